#pragma once
// The URL services that engine/base calls but the data-access layer
// (engine/files) implements. engine/base declares them here as a table of
// function pointers with file-only defaults (plain file names and file://
// URLs); engine/files installs its own table with SetUrlServices in its
// start-up step and restores the defaults with ResetUrlServices at shutdown.
//
//   TUriExists e = UrlServices().UriExists(Url);
//
// The table is set at start-up and only read afterwards (main thread).

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

/* Reading a URL failed. */
ZELMAR_DECLARE_DATA_ERROR(EDownloadError, EDataError, TDataFailure::dfNotFound)
/* Writing to a URL failed, or its scheme cannot be written. */
ZELMAR_DECLARE_EXCEPTION(ESaveError, Exception)

/* Whether a URL exists, and what it is. */
enum TUriExists { ueNotExists, ueFile, ueDirectory, ueUnknown };

/* One entry reported by a file search. */
struct TFileInfo {
  std::string Name;         // the entry's name, without any directory
  std::string AbsoluteName; // local file name; empty when not from the local file system
  std::string Url;          // the entry's URL
  bool Directory = false;
  bool Symlink = false; // a symbolic link (local file system only)
  QWord Size = 0;       // bytes; 0 for directories and unknown sizes
};

enum TFindFilesOption {
  ffRecursive,       // descend into subdirectories
  ffDirContentsLast, // with ffRecursive: a directory's own matches after its subdirectories'
  ffReadAllFirst     // collect all matches first, then call the callback for each
};
using TFindFilesOptions = TEnumSet<TFindFilesOption>;

/* Called for each match; setting StopSearch ends the whole search. */
using TFoundFileProc = void (*)(const TFileInfo &FileInfo, void *Data, bool &StopSearch);
using TFoundFileMethod = TDelegate<void(const TFileInfo &FileInfo, bool &StopSearch)>;

/* The URL operations engine/base relies on. Every member is always set. */
struct TUrlServices {
  /* Empty URL or a scheme without a registered protocol: ueNotExists;
     a protocol without an existence test: ueUnknown. */
  TUriExists (*UriExists)(const std::string &Url);

  /* Lists the entries of directory Path (URL or file name) matching Mask
     ("*" and "?"), calling FileProc (when set) for each; directories only when
     FindDirectories, "." and ".." never. Returns the number of matches. */
  Integer (*FindFiles)(const std::string &Path, const std::string &Mask, bool FindDirectories,
                       TFoundFileProc FileProc, void *FileProcData, TFindFilesOptions Options);

  /* Opens Url for reading (no options) and returns a stream the caller owns,
     setting MimeType. Raises EDownloadError on failure. */
  TStreamPtr (*DownloadWithMimeType)(const std::string &Url, std::string &MimeType);

  /* Opens a stream writing to Url (no options), owned by the caller.
     Raises ESaveError for a scheme that cannot be written. */
  TStreamPtr (*UrlSaveStream)(const std::string &Url);

  /* Cuts the text after the last "#" off Url and returns it in Anchor
     (without the "#"); a data: URI stays whole with an empty Anchor. */
  void (*UriExtractAnchor)(std::string &Url, std::string &Anchor);

  /* The local file name of Url (no scheme, or a local scheme), else "". */
  std::string (*UriToFilenameSafe)(const std::string &Url);

  /* The last path component (percent-encoded) of Url made absolute, without its anchor. */
  std::string (*ExtractUriName)(const std::string &Url);

  /* Url as shown in messages: without user name and password, a data: URI
     without its contents, cut at a line break. */
  std::string (*UriDisplay)(const std::string &Url);
};

/* The services in use (the file-only defaults until engine/files installs its own). */
const TUrlServices &UrlServices();
/* Installs Services. Raises EInternalError when a member is null. */
void SetUrlServices(const TUrlServices &Services);
/* Goes back to the file-only defaults. */
void ResetUrlServices();
/* The file-only defaults: plain file names and file:// URLs, through POSIX. */
const TUrlServices &FileOnlyUrlServices();

/* FindFiles of the current services, stopping at the first match. Returns
   whether one was found and then fills FileInfo (else FileInfo is empty). */
bool UrlServicesFindFirstFile(const std::string &Path, const std::string &Mask, bool FindDirectories,
                              TFindFilesOptions Options, TFileInfo &FileInfo);

} // namespace zelmar
