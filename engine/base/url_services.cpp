/*
 * Implements the URL services for plain file names and file: URLs on top of POSIX calls, and holds
 * the table through which the services are reached. Most operations first turn the URL into a
 * local file name, where an empty result means the URL cannot be served here. File searches list
 * one directory at a time and share one search record across all levels, so a stop request from
 * the callback ends the whole walk. The current table starts as a copy of the defaults and can be
 * replaced or restored as a whole.
 */
#include "engine/base/url_services.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

/* The scheme of Url (lower case as written), or "" when it has none. */
std::string SchemeOf(const std::string &Url)
{
  if (Url.empty() || !std::isalpha(static_cast<unsigned char>(Url[0])))
    return "";
  for (size_t i = 1; i < Url.size(); ++i) {
    const char c = Url[i];
    if (c == ':')
      return Url.substr(0, i);
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
      return "";
  }
  return "";
}

// Compares without regard to case. The final test requires both texts to end together, so "files"
// does not match "file".
bool SameText(const std::string &A, const char *B)
{
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  return i == A.size() && B[i] == 0;
}

// "a%20b" becomes "a b". A "%" without two hex digits after it is kept literally, so malformed
// input never fails.
std::string PercentDecode(const std::string &S)
{
  std::string result;
  result.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '%' && i + 2 < S.size()) {
      const int h = HexDigitValue(S[i + 1]), l = HexDigitValue(S[i + 2]);
      if (h >= 0 && l >= 0) {
        result += static_cast<char>(h * 16 + l);
        // Skips the two digits; the loop's own increment skips the "%".
        i += 2;
        continue;
      }
    }
    result += S[i];
  }
  return result;
}

/* Percent-encodes the characters of a path that a URL cannot hold literally. */
std::string PercentEncodePath(const std::string &S)
{
  std::string result;
  for (const char c : S) {
    const auto u = static_cast<unsigned char>(c);
    // "%", "#" and "?" are not in the list, so they are encoded and a file name containing them
    // survives the trip to a URL and back. A space, byte 32, becomes "%20".
    if (std::isalnum(u) || std::string_view("-_.~!$&'()*+,;=:@/").find(c) != std::string_view::npos)
      result += c;
    else {
      result += '%';
      result += HexDigitChar(u >> 4);
      result += HexDigitChar(u & 15);
    }
  }
  return result;
}

std::string CurrentDirectory()
{
  std::vector<char> buf(4096);
  // ERANGE means only that the path did not fit, so the buffer doubles from 4096 to 8192 and so
  // on. Other errors give "".
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE)
      return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string AbsoluteFileName(const std::string &FileName)
{
  if (!FileName.empty() && FileName[0] == '/')
    return FileName;
  std::string dir = CurrentDirectory();
  if (dir.empty() || dir.back() != '/')
    dir += '/';
  return dir + FileName;
}

std::string FilenameToUri(const std::string &FileName)
{
  return "file://" + PercentEncodePath(AbsoluteFileName(FileName));
}

std::string DefaultUriToFilenameSafe(const std::string &Url)
{
  const std::string scheme = SchemeOf(Url);
  if (scheme.empty())
    return Url;
  if (!SameText(scheme, "file"))
    return "";
  std::string rest = Url.substr(scheme.size() + 1);
  // The anchor is cut before decoding, so an encoded "%23" stays part of the file name.
  const size_t hash = rest.find('#');
  if (hash != std::string::npos)
    rest.erase(hash);
  if (rest.compare(0, 2, "//") == 0) {
    // file://host/path: only the local host is ours.
    const size_t slash = rest.find('/', 2);
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!host.empty() && !SameText(host, "localhost"))
      return "";
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  std::string name = PercentDecode(rest);
  // A file name ends at its first NUL: "%00" would name another file.
  return name.find('\0') == std::string::npos ? name : std::string();
}

TUriExists DefaultUriExists(const std::string &Url)
{
  if (Url.empty())
    return ueNotExists;
  const std::string fileName = DefaultUriToFilenameSafe(Url);
  if (fileName.empty())
    return ueNotExists; // no protocol known here for this scheme
  // stat follows symbolic links, so a link whose target is gone counts as not existing. Anything
  // present that is not a directory is reported as ueFile.
  struct stat st;
  if (stat(fileName.c_str(), &st) != 0)
    return ueNotExists;
  if (S_ISDIR(st.st_mode))
    return ueDirectory;
  return ueFile;
}

TStreamPtr DefaultDownloadWithMimeType(const std::string &Url, std::string &MimeType)
{
  MimeType.clear();
  const std::string fileName = DefaultUriToFilenameSafe(Url);
  if (fileName.empty())
    throw EDownloadError("Cannot download URL \"" + Url + "\": no protocol registered for its scheme");
  // On POSIX a directory can be opened for reading and fails only at the first read, so it is
  // refused here. If stat itself fails, opening the file reports the problem.
  struct stat st;
  if (stat(fileName.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw EDownloadError("Cannot read \"" + fileName + "\": it is a directory");
  try {
    return std::make_unique<TFileStream>(fileName, fmOpenRead);
  } catch (const EFOpenError &e) {
    // Callers are promised EDownloadError, so the stream's own open error is converted with its
    // message kept.
    throw EDownloadError(e.Message());
  }
}

TStreamPtr DefaultUrlSaveStream(const std::string &Url)
{
  const std::string fileName = DefaultUriToFilenameSafe(Url);
  if (fileName.empty())
    throw ESaveError("Cannot save URL \"" + Url + "\": no protocol registered for its scheme");
  return std::make_unique<TFileStream>(fileName, fmCreate);
}

// "a#b#c" is split into "a#b" and "c". A data: URI is left alone since a "#" may belong to its
// contents.
void DefaultUriExtractAnchor(std::string &Url, std::string &Anchor)
{
  Anchor.clear();
  if (SameText(SchemeOf(Url), "data"))
    return;
  const size_t hash = Url.rfind('#');
  if (hash == std::string::npos)
    return;
  Anchor = Url.substr(hash + 1);
  Url.erase(hash);
}

// The anchor goes first, because converting a plain name to a URL would encode its "#". "dir/my
// file.txt#x" gives "my%20file.txt", and a URL ending in a slash gives "".
std::string DefaultExtractUriName(const std::string &Url)
{
  std::string url = Url, anchor;
  DefaultUriExtractAnchor(url, anchor);
  if (SchemeOf(url).empty())
    url = FilenameToUri(url);
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string DefaultUriDisplay(const std::string &Url)
{
  std::string result = Url;
  const size_t br = result.find_first_of("\r\n");
  if (br != std::string::npos)
    result = result.substr(0, br) + "...";
  if (SameText(SchemeOf(result), "data")) {
    const size_t comma = result.find(',');
    return comma == std::string::npos ? result : result.substr(0, comma) + ",...";
  }
  // The user information ends at the authority's last "@".
  const size_t authority = result.find("//");
  // Only a "//" directly after the scheme's colon opens an authority; one later in the text is
  // part of a path.
  if (authority == std::string::npos || authority != SchemeOf(result).size() + 1)
    return result;
  const size_t end = std::min(result.find('/', authority + 2), result.size());
  const size_t at = result.rfind('@', end - 1);
  if (at != std::string::npos && at >= authority + 2)
    result.erase(authority + 2, at + 1 - (authority + 2));
  return result;
}

/* Wildcard match with "*" (any run) and "?" (one character), case-sensitive. */
bool WildcardMatches(const char *Mask, const char *Name)
{
  // These remember the latest "*" and where its run began. On a mismatch the run grows by one
  // character and matching resumes after the star. For "*b" and "abab" the first "b" matches too
  // early, so the run is extended until the last "b" ends both texts.
  const char *starMask = nullptr, *starName = nullptr;
  while (*Name) {
    if (*Mask == '*') {
      starMask = ++Mask;
      starName = Name;
    } else if (*Mask == '?' || *Mask == *Name) {
      ++Mask;
      ++Name;
    } else if (starMask) {
      Mask = starMask;
      Name = ++starName;
    } else
      return false;
  }
  while (*Mask == '*')
    ++Mask;
  return *Mask == 0;
}

// Passed by reference through every level of a search, so StopSearch set in a deep directory is
// seen by all the loops above it.
struct TLocalSearch {
  std::string Mask;
  bool FindDirectories;
  TFoundFileProc FileProc;
  void *FileProcData;
  bool DirContentsLast;
  bool StopSearch = false;
};

// The trailing slash lets callers append an entry name directly. An empty Path means the current
// directory; an empty result means there is no local directory to search.
std::string DirectoryOf(const std::string &Path)
{
  std::string dir = Path.empty() ? CurrentDirectory() : DefaultUriToFilenameSafe(Path);
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

// Reads all names and closes the directory before returning, so no handle stays open during
// callbacks or recursion. A directory that cannot be opened looks empty, and names keep the order
// readdir gives.
std::vector<std::string> ListDirectory(const std::string &Directory)
{
  std::vector<std::string> names;
  DIR *d = opendir(Directory.c_str());
  if (!d)
    return names;
  while (const dirent *e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(d);
  return names;
}

Integer SearchNonRecursive(const std::string &Path, TLocalSearch &S)
{
  const std::string scheme = SchemeOf(Path);
  if (!scheme.empty() && !SameText(scheme, "file"))
    return 0;
  const std::string dir = DirectoryOf(Path);
  if (dir.empty())
    return 0;
  Integer count = 0;
  for (const std::string &name : ListDirectory(dir)) {
    if (S.StopSearch)
      break;
    if (!WildcardMatches(S.Mask.c_str(), name.c_str()))
      continue;
    struct stat st;
    // lstat describes a link itself, which is what lets Symlink be set; a link to a directory
    // therefore has Directory false. An entry that vanished since the listing is skipped.
    if (lstat((dir + name).c_str(), &st) != 0)
      continue;
    TFileInfo info;
    info.Name = name;
    info.AbsoluteName = dir + name;
    info.Symlink = S_ISLNK(st.st_mode);
    info.Directory = S_ISDIR(st.st_mode);
    if (info.Directory && !S.FindDirectories)
      continue;
    info.Size = info.Directory ? 0 : static_cast<QWord>(st.st_size);
    info.Url = FilenameToUri(info.AbsoluteName);
    // Counted before the callback runs, so the match that stops the search is included in the
    // result.
    ++count;
    if (S.FileProc)
      S.FileProc(info, S.FileProcData, S.StopSearch);
  }
  return count;
}

Integer SearchRecursive(const std::string &Path, TLocalSearch &S)
{
  Integer count = 0;
  const auto subdirectories = [&]() {
    const std::string scheme = SchemeOf(Path);
    if (!scheme.empty() && !SameText(scheme, "file"))
      return;
    const std::string dir = DirectoryOf(Path);
    if (dir.empty())
      return;
    // The mask is not applied to the directories descended into, so "*.txt" also finds files below
    // a directory named "sub".
    for (const std::string &name : ListDirectory(dir)) {
      if (S.StopSearch)
        break;
      struct stat st;
      if (stat((dir + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        count += SearchRecursive(FilenameToUri(dir + name), S);
    }
  };
  if (S.DirContentsLast) {
    subdirectories();
    if (!S.StopSearch)
      count += SearchNonRecursive(Path, S);
  } else {
    count += SearchNonRecursive(Path, S);
    if (!S.StopSearch)
      subdirectories();
  }
  return count;
}

void CollectToList(const TFileInfo &FileInfo, void *Data, bool &)
{
  static_cast<std::vector<TFileInfo> *>(Data)->push_back(FileInfo);
}

// With ffReadAllFirst the search runs once more through this function without that option,
// collecting copies, and only then calls FileProc. A stop then ends the calls but not the count,
// which still covers all matches.
Integer DefaultFindFiles(const std::string &Path, const std::string &Mask, bool FindDirectories,
                         TFoundFileProc FileProc, void *FileProcData, TFindFilesOptions Options)
{
  if (Options.Contains(ffReadAllFirst)) {
    std::vector<TFileInfo> all;
    const Integer count = DefaultFindFiles(Path, Mask, FindDirectories, &CollectToList, &all,
                                           Options - TFindFilesOptions{ffReadAllFirst});
    if (FileProc) {
      bool stop = false;
      for (const TFileInfo &info : all) {
        FileProc(info, FileProcData, stop);
        if (stop)
          break;
      }
    }
    return count;
  }
  TLocalSearch s{Mask, FindDirectories, FileProc, FileProcData, Options.Contains(ffDirContentsLast)};
  return Options.Contains(ffRecursive) ? SearchRecursive(Path, s) : SearchNonRecursive(Path, s);
}

// The order must follow the members of TUrlServices. The last three share one signature, so the
// compiler would not notice them being swapped.
constexpr TUrlServices DefaultServices = {
    &DefaultUriExists,        &DefaultFindFiles,         &DefaultDownloadWithMimeType, &DefaultUrlSaveStream,
    &DefaultUriExtractAnchor, &DefaultUriToFilenameSafe, &DefaultExtractUriName,       &DefaultUriDisplay,
};

// Initialised at compile time, so constructors of static objects in other files can already use
// the table.
constinit TUrlServices CurrentServices = DefaultServices;

struct TFirstFile {
  TFileInfo Info;
  bool Found = false;
};

// Data must point to a TFirstFile. Setting StopSearch keeps a later match from replacing the
// first.
void TakeFirstFile(const TFileInfo &FileInfo, void *Data, bool &StopSearch)
{
  auto *first = static_cast<TFirstFile *>(Data);
  first->Info = FileInfo;
  first->Found = true;
  StopSearch = true;
}

} // namespace

const TUrlServices &UrlServices()
{
  return CurrentServices;
}

// The members are called without a null test, so an incomplete table is refused here. The check
// precedes the assignment, so a refused table leaves the current one in force.
void SetUrlServices(const TUrlServices &Services)
{
  if (!Services.UriExists || !Services.FindFiles || !Services.DownloadWithMimeType ||
      !Services.UrlSaveStream || !Services.UriExtractAnchor || !Services.UriToFilenameSafe ||
      !Services.ExtractUriName || !Services.UriDisplay)
    throw EInternalError("SetUrlServices: every URL service must be set");
  CurrentServices = Services;
}

void ResetUrlServices()
{
  CurrentServices = DefaultServices;
}

const TUrlServices &FileOnlyUrlServices()
{
  return DefaultServices;
}

bool UrlServicesFindFirstFile(const std::string &Path, const std::string &Mask, bool FindDirectories,
                              TFindFilesOptions Options, TFileInfo &FileInfo)
{
  // Starts with Found false, so a search without a match overwrites FileInfo with an empty record
  // instead of leaving the caller's old data.
  TFirstFile first;
  UrlServices().FindFiles(Path, Mask, FindDirectories, &TakeFirstFile, &first, Options);
  FileInfo = first.Found ? first.Info : TFileInfo();
  return first.Found;
}

} // namespace zelmar
