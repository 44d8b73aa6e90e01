#include "engine/base/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/process_runner.h"
#include "engine/base/stream_utils.h"
#include "engine/base/streams.h"
#include "engine/base/text_utils.h"
#include "engine/base/url_services.h"

namespace zelmar {

namespace {

/* S without the control characters and spaces at both ends. */
std::string Trim(const std::string &S)
{
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ')
    --e;
  return S.substr(b, e - b);
}

struct TFileUtilsState {
  bool Initialized = false;
  std::string ExeName;
  std::string DataOverride, ConfigOverride, ConfigFallback;
  bool PicturesComputed = false;
  std::string Pictures;
};

TFileUtilsState &State()
{
  static TFileUtilsState state;
  return state;
}

std::string CurrentDirectory()
{
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE)
      return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool DirectoryExists(const std::string &Name)
{
  struct stat st;
  return stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string TemporaryDirectory()
{
  const char *dir = std::getenv("TMPDIR");
  return EnsureTrailingPathDelimiter(dir && *dir ? dir : "/tmp");
}

/* The application name made safe to use inside a file name. */
std::string TemporaryNameBase()
{
  std::string name = ProgramApplicationName();
  for (char &c : name)
    if (c == '/')
      c = '_';
  return name.empty() ? "zelmar" : name;
}

void CheckedFailure(const std::string &Message, bool WarningOnly)
{
  if (WarningOnly)
    WriteWarning("File", Message);
  else
    throw ERemoveFailed(Message);
}

struct TRemoveDirData {
  bool WarningOnly;
};

void RemoveDirEntry(const TFileInfo &FileInfo, void *Data, bool &)
{
  const bool warningOnly = static_cast<TRemoveDirData *>(Data)->WarningOnly;
  if (FileInfo.Directory && !FileInfo.Symlink)
    RemoveDirRecursively(FileInfo.AbsoluteName, warningOnly);
  else
    DeleteFileChecked(FileInfo.AbsoluteName, warningOnly);
}

/* Carries the two paths of CopyDirectoryTree through the file search. */
struct TCopyDirectoryHandler {
  std::string SourcePath, DestinationPath; // absolute, ending with "/"
};

void CopyDirectoryEntry(const TFileInfo &FileInfo, void *Data, bool &)
{
  const auto *h = static_cast<TCopyDirectoryHandler *>(Data);
  const std::string &f = FileInfo.AbsoluteName;
  if (f.compare(0, h->SourcePath.size(), h->SourcePath) != 0)
    throw Exception("Cannot copy directory, filename in source directory (\"" + f +
                    "\") does not have prefix of this directory (\"" + h->SourcePath + "\")");
  const std::string target = h->DestinationPath + f.substr(h->SourcePath.size());
  ForceDirectoriesChecked(ExtractFilePath(target));
  CopyFileContents(f, target);
}

/* Carries the running total of DirectoryTreeSize through the file search. */
struct TDirectorySizeHelper {
  Int64 TotalSize = 0;
};

void AddDirectorySize(const TFileInfo &FileInfo, void *Data, bool &)
{
  static_cast<TDirectorySizeHelper *>(Data)->TotalSize += static_cast<Int64>(FileInfo.Size);
}

} // namespace

// Start-up -----------------------------------------------------------------

void InitializeFileUtils(const std::string &ProgramParameter0)
{
  TFileUtilsState &s = State();
  s.Initialized = true;
  s.ExeName = ProgramParameter0;
  const std::string link = "/proc/" + std::to_string(getpid()) + "/exe";
  std::vector<char> buf(4096);
  const ssize_t n = readlink(link.c_str(), buf.data(), buf.size());
  if (n > 0 && static_cast<size_t>(n) < buf.size())
    s.ExeName.assign(buf.data(), static_cast<size_t>(n));
  else
    WriteWarningUncategorized("Cannot read \"" + link + "\" (to get ExeName on Linux)");
}

void FinalizeFileUtils()
{
  State() = TFileUtilsState();
}

// Executable and application locations -------------------------------------

std::string ExeName()
{
  if (!State().Initialized)
    InitializeFileUtils("");
  if (State().ExeName.empty())
    throw EExeNameNotAvailable("ExeName: Cannot obtain FileName of executable of this program");
  return State().ExeName;
}

std::string ProgramApplicationName()
{
  return GetApplicationName();
}

std::string ApplicationDataUrl(const std::string &Path)
{
  return "zelmar-data:/" + Path;
}
std::string ApplicationConfigUrl(const std::string &Path)
{
  return "zelmar-config:/" + Path;
}
std::string ApplicationConfigRootUrl()
{
  return "zelmar-config:/";
}
std::string ApplicationConfigFileUrl(const std::string &Suffix)
{
  return "zelmar-config:/" + ProgramApplicationName() + Suffix;
}

const std::string &ApplicationDataOverride()
{
  return State().DataOverride;
}
void SetApplicationDataOverride(const std::string &Value)
{
  State().DataOverride = Value;
}
const std::string &ApplicationConfigOverride()
{
  return State().ConfigOverride;
}
void SetApplicationConfigOverride(const std::string &Value)
{
  State().ConfigOverride = Value;
}
const std::string &ApplicationConfigFallback()
{
  return State().ConfigFallback;
}
void SetApplicationConfigFallback(const std::string &Value)
{
  State().ConfigFallback = Value;
}

std::string UserHomePath()
{
  const char *home = std::getenv("HOME");
  return EnsureTrailingPathDelimiter(home ? home : "");
}

std::string ExpandTilde(const std::string &S)
{
  if (S == "~") {
    std::string home = UserHomePath();
    home.pop_back();
    return home;
  }
  if (S.size() > 1 && S[0] == '~')
    return UserHomePath() + S.substr(2);
  return S;
}

std::string XdgUserDirectory(const std::string &Kind)
{
  std::string result = UserHomePath();
  const std::string program = FindProgram("xdg-user-dir");
  if (program.empty())
    return result;
  std::string output, errors;
  int status = -1;
  try {
    TZelmarProcess process;
    process.SetExecutable(program);
    process.Parameters() = {Kind};
    process.SetOptions({poUsePipes});
    process.Execute();
    status = process.ReadAllOutput(output, errors);
  } catch (const EProcess &) {
    status = -1;
  }
  if (status != 0) {
    WriteWarningUncategorized("xdg-user-dir call failed");
    return result;
  }
  output = Trim(output);
  if (!output.empty() && DirectoryExists(output))
    result = EnsureTrailingPathDelimiter(output);
  return result;
}

std::string UserPicturesPath()
{
  TFileUtilsState &s = State();
  if (!s.PicturesComputed) {
    s.Pictures = XdgUserDirectory("PICTURES");
    s.PicturesComputed = true;
  }
  return s.Pictures;
}

// Files and directories ---------------------------------------------------

bool IsRegularFile(const std::string &FileName)
{
  struct stat st;
  return !FileName.empty() && stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void DeleteFileChecked(const std::string &FileName, bool WarningOnly)
{
  if (unlink(FileName.c_str()) != 0)
    CheckedFailure("Cannot delete file \"" + FileName + "\"", WarningOnly);
}

void RemoveDirChecked(const std::string &DirName, bool WarningOnly)
{
  if (rmdir(DirName.c_str()) != 0)
    CheckedFailure("Cannot remove directory \"" + DirName + "\"", WarningOnly);
}

void ForceDirectoriesChecked(const std::string &DirName)
{
  const auto fail = [&]() { throw Exception("Cannot create directory \"" + DirName + "\""); };
  if (DirName.empty())
    fail();
  std::string path;
  size_t pos = 0;
  while (pos <= DirName.size()) {
    size_t slash = DirName.find('/', pos);
    if (slash == std::string::npos)
      slash = DirName.size();
    path = DirName.substr(0, slash);
    pos = slash + 1;
    if (path.empty() || DirectoryExists(path))
      continue;
    if (mkdir(path.c_str(), 0777) != 0 && !(errno == EEXIST && DirectoryExists(path)))
      fail();
  }
}

void CopyFileContents(const std::string &SourceFileName, const std::string &DestFileName)
{
  TFileStream source(SourceFileName, fmOpenRead);
  TFileStream dest(DestFileName, fmCreate);
  const Int64 size = source.Size();
  if (size > 0)
    dest.CopyFrom(source, size);
}

void MoveFileOrCopy(const std::string &SourceFileName, const std::string &DestFileName)
{
  if (std::rename(SourceFileName.c_str(), DestFileName.c_str()) == 0)
    return;
  WriteLog("File",
           "Cannot rename/move from \"" + SourceFileName + "\" to \"" + DestFileName +
               "\", assuming it's because they are on different disks, trying slower copy+delete approach");
  CopyFileContents(SourceFileName, DestFileName);
  DeleteFileChecked(SourceFileName, false);
}

void RemoveDirRecursively(const std::string &DirName, bool WarningOnly)
{
  TRemoveDirData data{WarningOnly};
  // All entries are listed before any is removed.
  UrlServices().FindFiles(DirName, "*", true, &RemoveDirEntry, &data, {ffReadAllFirst});
  RemoveDirChecked(DirName, WarningOnly);
}

void CopyDirectoryTree(const std::string &SourcePath, const std::string &DestinationPath)
{
  TCopyDirectoryHandler handler;
  handler.SourcePath = EnsureTrailingPathDelimiter(ExpandFileName(EnsureTrailingPathDelimiter(SourcePath)));
  handler.DestinationPath =
      EnsureTrailingPathDelimiter(ExpandFileName(EnsureTrailingPathDelimiter(DestinationPath)));
  UrlServices().FindFiles(handler.SourcePath, "*", false, &CopyDirectoryEntry, &handler,
                          {ffRecursive, ffReadAllFirst});
}

Int64 DirectoryTreeSize(const std::string &Path)
{
  TDirectorySizeHelper helper;
  UrlServices().FindFiles(Path, "*", false, &AddDirectorySize, &helper, {ffRecursive});
  return helper.TotalSize;
}

std::string ReadUrlToString(const std::string &Url, std::string &MimeType)
{
  const TStreamPtr stream = UrlServices().DownloadWithMimeType(Url, MimeType);
  return ReadStreamToString(*stream, Limits().MaxReadToEndSize);
}

std::string ReadUrlToString(const std::string &Url)
{
  std::string mimeType;
  return ReadUrlToString(Url, mimeType);
}

void WriteStringToUrl(const std::string &Url, const std::string &Contents)
{
  const TStreamPtr stream = UrlServices().UrlSaveStream(Url);
  if (!Contents.empty())
    stream->WriteBuffer(Contents.data(), static_cast<Int64>(Contents.size()));
}

// Paths, programs and temporary names ---------------------------------------

std::string ExpandFileName(const std::string &FileName)
{
  std::string name = FileName;
  if (name.empty() || name[0] != '/')
    name = EnsureTrailingPathDelimiter(CurrentDirectory()) + name;
  const bool trailing = name.size() > 1 && name.back() == '/';
  std::vector<std::string> parts;
  size_t pos = 1;
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    if (slash == std::string::npos)
      slash = name.size();
    const std::string part = name.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string &p : parts)
    result += "/" + p;
  if (result.empty())
    return "/";
  if (trailing)
    result += "/";
  return result;
}

std::string ParentDirectoryPath(const std::string &FileName, bool MakeAbsolute)
{
  std::string name = MakeAbsolute ? ExpandFileName(FileName) : FileName;
  if (!name.empty() && name.back() == '/')
    name.pop_back();
  const std::string result = ExtractFilePath(name);
  return result.empty() ? "/" : result;
}

std::string CombineFilePaths(const std::string &BasePath, const std::string &RelativePath)
{
  if (!RelativePath.empty() && RelativePath[0] == '/')
    return RelativePath;
  std::string base = BasePath, relative = RelativePath;
  for (;;) {
    if (relative.compare(0, 2, "./") == 0)
      relative.erase(0, 2);
    else if (relative.compare(0, 3, "../") == 0) {
      relative.erase(0, 3);
      // The parent: a trailing "/" is dropped first, so "/a/b/" goes to "/a".
      if (base.size() > 1 && base.back() == '/')
        base.pop_back();
      const size_t slash = base.rfind('/');
      base = slash == std::string::npos ? "" : (slash == 0 ? "/" : base.substr(0, slash));
    } else
      break;
  }
  if (base.empty())
    return relative;
  return EnsureTrailingPathDelimiter(base) + relative;
}

std::string SearchInPath(const std::string &FileName, bool IncludeCurrentDir)
{
  if (IncludeCurrentDir && IsRegularFile(FileName))
    return FileName;
  const char *pathEnv = std::getenv("PATH");
  if (!pathEnv)
    return "";
  const std::string path = pathEnv;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string::npos)
      colon = path.size();
    const std::string dir = path.substr(pos, colon - pos);
    pos = colon + 1;
    if (dir.empty())
      continue;
    const std::string candidate = EnsureTrailingPathDelimiter(dir) + FileName;
    if (IsRegularFile(candidate))
      return candidate;
  }
  return "";
}

std::string FindProgram(const std::string &ExeName)
{
  const std::string found = SearchInPath(ExeName, false);
  return found.empty() ? "" : ExpandFileName(found);
}

std::string NextFreeFileName(const std::string &Prefix, const std::string &SuffixFormat)
{
  // An unknown answer counts as taken: a name is free only when surely absent.
  // Where existence can never be told, give up rather than search forever.
  constexpr Integer MaxUnknown = 1000;
  Integer unknown = 0;
  for (Integer counter = 0; counter < INT32_MAX; ++counter) {
    const std::string name = Prefix + Format(SuffixFormat, {counter});
    const TUriExists exists = UrlServices().UriExists(name);
    if (exists == ueNotExists)
      return name;
    if (exists == ueUnknown && ++unknown >= MaxUnknown)
      throw Exception("Cannot find a free file name for \"" + Prefix + SuffixFormat +
                      "\": whether the names exist cannot be determined");
  }
  throw Exception("Cannot find a free file name for \"" + Prefix + SuffixFormat + "\"");
}

std::string NextFreeFileName(const std::string &SuffixFormat)
{
  return NextFreeFileName("", SuffixFormat);
}

std::string TemporaryFileNameChecked()
{
  std::string name = TemporaryDirectory() + TemporaryNameBase() + "_XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC); // created new and private (0600)
  if (fd < 0)
    throw Exception("Cannot create temporary file \"" + name + "\": " + std::strerror(errno));
  close(fd);
  return name;
}

std::string TemporaryFilePrefix()
{
  std::string dir = TemporaryDirectory() + TemporaryNameBase() + "_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) // created new and private (0700)
    throw Exception("Cannot create temporary directory \"" + dir + "\": " + std::strerror(errno));
  std::random_device device;
  std::uniform_int_distribution<Integer> random(0, 2147483646);
  return dir + "/" + TemporaryNameBase() + "_" + std::to_string(random(device)) + "_";
}

} // namespace zelmar
