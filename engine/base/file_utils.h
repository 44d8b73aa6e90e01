#pragma once
// Files and application directories: the executable's name, the application's
// data and configuration URLs, the user's home and picture directories, file and
// directory operations with consistent failure reports, the program search along
// PATH, private temporary files, whole-file reading and writing by URL, and path
// arithmetic. Main thread only.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EExeNameNotAvailable, Exception)
ZELMAR_DECLARE_EXCEPTION(ERemoveFailed, Exception)

/* Start-up: the executable name becomes ProgramParameter0, then the target of
   /proc/<pid>/exe when that link can be read. Shutdown releases the strings. */
void InitializeFileUtils(const std::string &ProgramParameter0);
void FinalizeFileUtils();

// Executable and application locations -------------------------------------

/* The executable's file name. Raises EExeNameNotAvailable when unknown. */
std::string ExeName();
/* The application name: the executable's name without directory and extension. */
std::string ProgramApplicationName();
std::string ApplicationDataUrl(const std::string &Path);   // "zelmar-data:/" + Path
std::string ApplicationConfigUrl(const std::string &Path); // "zelmar-config:/" + Path
std::string ApplicationConfigRootUrl();                    // "zelmar-config:/"
/* "zelmar-config:/" + ProgramApplicationName + Suffix. */
std::string ApplicationConfigFileUrl(const std::string &Suffix);

/* Locations the URL layer resolves zelmar-data:/ and zelmar-config:/ against when set. */
const std::string &ApplicationDataOverride();
void SetApplicationDataOverride(const std::string &Value);
const std::string &ApplicationConfigOverride();
void SetApplicationConfigOverride(const std::string &Value);
const std::string &ApplicationConfigFallback();
void SetApplicationConfigFallback(const std::string &Value);

/* $HOME ending with "/". */
std::string UserHomePath();
/* "~" -> home without the final "/"; "~/x" -> home + "x"; anything else unchanged. */
std::string ExpandTilde(const std::string &S);
/* The user's directory of Kind ("PICTURES", ...) from xdg-user-dir, ending with "/";
   the home path when the program is missing, fails or names no directory. */
std::string XdgUserDirectory(const std::string &Kind);
/* XdgUserDirectory("PICTURES"), computed once. */
std::string UserPicturesPath();

// Files and directories ---------------------------------------------------

/* Exists and is not a directory (links followed). */
bool IsRegularFile(const std::string &FileName);
/* Failure: warning (category "File") when WarningOnly, else ERemoveFailed. */
void DeleteFileChecked(const std::string &FileName, bool WarningOnly = false);
void RemoveDirChecked(const std::string &DirName, bool WarningOnly = false);
/* Creates DirName and its missing parents; raises Exception on failure. */
void ForceDirectoriesChecked(const std::string &DirName);
/* Copies the whole source into the (created or truncated) destination. */
void CopyFileContents(const std::string &SourceFileName, const std::string &DestFileName);
/* Renames, or copies and deletes when renaming fails (different disks). */
void MoveFileOrCopy(const std::string &SourceFileName, const std::string &DestFileName);
/* Deletes a tree; symbolic links are removed, never followed. */
void RemoveDirRecursively(const std::string &DirName, bool WarningOnly = false);
/* Copies every file below SourcePath to the same place below DestinationPath. */
void CopyDirectoryTree(const std::string &SourcePath, const std::string &DestinationPath);
/* Sum of the sizes of all files below Path. */
Int64 DirectoryTreeSize(const std::string &Path);

/* The whole content of Url (through the URL services), at most Limits().MaxReadToEndSize
   bytes (else EReadError). */
std::string ReadUrlToString(const std::string &Url, std::string &MimeType);
std::string ReadUrlToString(const std::string &Url);
/* Writes Contents to Url (through the URL services). */
void WriteStringToUrl(const std::string &Url, const std::string &Contents);

// Paths, programs and temporary names ---------------------------------------

/* The directory part (ending with "/") of FileName without its trailing "/";
   "/" when it has none. */
std::string ParentDirectoryPath(const std::string &FileName, bool MakeAbsolute = true);
/* RelativePath resolved against BasePath ("./" and "../" prefixes applied). */
std::string CombineFilePaths(const std::string &BasePath, const std::string &RelativePath);
/* FileName in the current directory (IncludeCurrentDir) or the first PATH
   directory holding it as a regular file; "" when not found. */
std::string SearchInPath(const std::string &FileName, bool IncludeCurrentDir);
/* SearchInPath along PATH only, made absolute; "" when not found. */
std::string FindProgram(const std::string &ExeName);
/* The first Prefix + Format(SuffixFormat, [Counter]), Counter = 0, 1, ..., that
   surely does not exist (an unknown existence answer counts as taken). */
std::string NextFreeFileName(const std::string &Prefix, const std::string &SuffixFormat);
std::string NextFreeFileName(const std::string &SuffixFormat);
/* Creates a new empty private (mode 0600) file with a unique name in the
   temporary directory and returns its name. */
std::string TemporaryFileNameChecked();
/* Creates a new private (mode 0700) directory in the temporary directory and
   returns a prefix inside it ("<dir>/<application name>_"); files named with
   the prefix cannot clash with anyone else's. The caller removes the directory
   (ParentDirectoryPath of the prefix) when done. */
std::string TemporaryFilePrefix();

/* FileName made absolute against the current directory, "." and ".." resolved. */
std::string ExpandFileName(const std::string &FileName);

} // namespace zelmar
