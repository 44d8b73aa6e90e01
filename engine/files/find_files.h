#pragma once
// Listing directories given by URL with wildcard masks ("*" and "?"),
// recursively when asked, on local files, zelmar-data:, zelmar-config: and
// every protocol that offers a listing; and case repair of file names.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/url_services.h"

namespace zelmar {

class TFileInfoList : public std::vector<TFileInfo> {
public:
  /* Sorts by Name (locale-aware, case-sensitive). */
  void SortByName();
};

/* Reports the entries of Path matching Mask; returns how many matched.
   Directories are reported only with FindDirectories (and are descended
   into with ffRecursive either way). */
Integer FindFiles(const std::string &Path, const std::string &Mask, bool FindDirectories,
                  TFoundFileProc FileProc, void *FileProcData, TFindFilesOptions Options);
Integer FindFiles(const std::string &PathAndMask, bool FindDirectories, TFoundFileProc FileProc,
                  void *FileProcData, TFindFilesOptions Options);
Integer FindFiles(const std::string &Path, const std::string &Mask, bool FindDirectories,
                  TFoundFileMethod FileMethod, TFindFilesOptions Options);
Integer FindFiles(const std::string &PathAndMask, bool FindDirectories, TFoundFileMethod FileMethod,
                  TFindFilesOptions Options);

/* The matches in reporting order; the caller owns the list. */
std::unique_ptr<TFileInfoList> FindFilesList(const std::string &Path, const std::string &Mask,
                                             bool FindDirectories, TFindFilesOptions Options);
std::unique_ptr<TFileInfoList> FindFilesList(const std::string &PathAndMask, bool FindDirectories,
                                             TFindFilesOptions Options);

bool FindFirstFile(const std::string &Path, const std::string &Mask, bool FindDirectories,
                   TFindFilesOptions Options, TFileInfo &FileInfo);
bool FindFirstFileIgnoreCase(const std::string &Path, const std::string &Mask, bool FindDirectories,
                             TFindFilesOptions Options, TFileInfo &FileInfo);

/* Whether Path + Base exists, repairing the letter case of Base on disk. */
bool SearchFileHard(const std::string &Path, const std::string &Base, std::string &NewBase);

/* Splits at the last "/" or "\"; the mask is percent-decoded. */
void SplitPathAndMask(const std::string &PathAndMask, std::string &Path, std::string &Mask);

/* Wildcard match with "*" (any run of bytes) and "?" (one byte). */
bool MatchesMask(const std::string &Name, const std::string &Mask, bool IgnoreCase = false);

} // namespace zelmar
