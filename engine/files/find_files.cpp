/*
 * Turns a path or URL and a wildcard mask into one callback per matching entry, and returns how
 * many matched. The FindFiles overloads, the list builders and the first-match helpers differ
 * mainly in the callback they build, and all pass through Run, which picks a flat or a recursive
 * search. NonRecursive lists a single directory from the disk, the data directory information or a
 * registered protocol, while Recursive and Subdirectories call each other to walk the tree. One
 * StopSearch flag travels by reference through the whole descent, so a callback that sets it also
 * ends the loops of the outer levels.
 */
#include "engine/files/find_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/data_directory_information.h"
#include "engine/files/data_locations.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/uri.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

namespace {

/* One search: the callback and the directories already descended into
   (device and inode), so that cycles of directory links end. */
struct TSearch {
  // Limits only what is reported; Subdirectories does not look at it, so the descent is the same
  // either way.
  bool FindDirectories;
  TFoundFileMethod FileMethod;
  // Filled by Recursive for local paths only.
  std::set<std::pair<dev_t, ino_t>> Visited;
};

// The result ends in a slash, so callers can append an entry name directly. An empty Path means
// the current directory.
std::string LocalDirectory(const std::string &Path)
{
  std::string dir;
  if (Path.empty()) {
    std::error_code ec;
    dir = std::filesystem::current_path(ec).string();
  } else
    dir = UriToFilenameSafe(Path);
  if (dir.empty() || dir.back() != '/')
    dir += '/';
  return dir;
}

void Report(TSearch &S, const TFileInfo &Info, bool &StopSearch)
{
  // An empty method is allowed: callers count a match before reporting it, so such a search only
  // counts.
  if (S.FileMethod)
    S.FileMethod(Info, StopSearch);
}

Integer SearchLocal(const std::string &Path, const std::string &Mask, TSearch &S, bool &StopSearch)
{
  const std::string dir = LocalDirectory(Path);
  DIR *d = opendir(dir.c_str());
  // A directory that cannot be opened gives the same result as an empty one.
  if (!d)
    return 0;
  Integer count = 0;
  // Testing the flag here instead of returning from the loop lets closedir run after a stop too.
  while (!StopSearch) {
    const dirent *e = readdir(d);
    if (!e)
      break;
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !MatchesMask(name, Mask))
      continue;
    const std::string full = dir + name;
    struct stat lst, st;
    // An entry can vanish between readdir and lstat; it is then skipped and not counted.
    if (lstat(full.c_str(), &lst) != 0)
      continue;
    TFileInfo info;
    info.Symlink = S_ISLNK(lst.st_mode);
    // lstat describes the link itself and stat its target. For anything but a link the comma
    // expression copies lst, so st is filled whenever target is true. A dangling link leaves
    // target false and is reported as a non-directory of size 0.
    const bool target = info.Symlink ? stat(full.c_str(), &st) == 0 : (st = lst, true);
    info.Directory = target && S_ISDIR(st.st_mode);
    if (info.Directory && !S.FindDirectories)
      continue;
    info.Name = name;
    info.AbsoluteName = full;
    info.Size = (target && S_ISREG(st.st_mode)) ? static_cast<QWord>(st.st_size) : 0;
    info.Url = FilenameToUriSafe(full);
    // Counted before the callback runs, so the match that stops the search is part of the result.
    ++count;
    Report(S, info, StopSearch);
  }
  closedir(d);
  return count;
}

Integer NonRecursive(const std::string &Path, const std::string &Mask, TSearch &S, bool &StopSearch);

/* Runs Search with the matches' URLs written back as zelmar-config: URLs. */
template <class F> Integer ThroughConfigProxy(TSearch &S, F Search)
{
  struct TFindFilesZelmarConfigProxy {
    TSearch *Outer;
    void Found(const TFileInfo &Info, bool &StopSearch)
    {
      // Info is const and belongs to the inner search, so the URL is changed in a copy.
      TFileInfo copy = Info;
      copy.Url = MaybeUseConfigProtocol(Info.Url);
      Report(*Outer, copy, StopSearch);
    }
  } proxy{&S};
  // The method points at proxy on this stack frame, so inner must not be used after this function
  // returns.
  TSearch inner{S.FindDirectories, TFoundFileMethod::Method<&TFindFilesZelmarConfigProxy::Found>(&proxy), {}};
  // The inner search takes over the directories visited so far, and the second swap hands them
  // back with its own additions. Without this, a cycle of links crossing the config boundary would
  // not be noticed.
  std::swap(inner.Visited, S.Visited);
  const Integer n = Search(inner);
  std::swap(inner.Visited, S.Visited);
  return n;
}

// Both cases look like zero matches to the caller; only the log text tells a protocol without a
// listing from an unknown one.
void LogNoListing(const std::string &Protocol, const std::string &Path, bool Registered)
{
  WriteLog("FindFiles",
           FormatWithDot(
               Registered ? "Searching inside filesystem with protocol %s not possible, ignoring path \"%s\""
                          : "URL protocol %s not known, not searching inside \"%s\"",
               {Protocol, UriCaption(Path)}));
}

/* Lists a zelmar-data: directory from the data directory information. */
Integer SearchDataInformation(const std::string &Path, const std::string &Mask, TSearch &S, bool &StopSearch)
{
  // The cast gives null both when nothing is found and when the entry is not a directory, so
  // either case returns 0.
  const auto *dir = dynamic_cast<const TDirectoryInformation::TDirectory *>(
      DataDirectoryInformation()->FindEntry(UrlToPathInArchive(Path)));
  if (!dir)
    return 0;
  Integer count = 0;
  // Returns true only when the search must end; a name that fails the mask returns false and the
  // loops go on.
  auto report = [&](const std::string &Name, bool Directory, QWord Size) {
    if (!MatchesMask(Name, Mask))
      return false;
    TFileInfo info;
    info.Name = Name;
    // The URL keeps the protocol of Path and holds the encoded name, while Name stays unencoded
    // for mask matching.
    info.Url = UriIncludeSlash(Path) + UriEncodePath(Name);
    info.Directory = Directory;
    info.Size = Size;
    ++count;
    Report(S, info, StopSearch);
    return StopSearch;
  };
  if (S.FindDirectories)
    for (const auto &d : dir->Directories)
      if (report(d->Name, true, 0))
        return count;
  for (const auto &f : dir->Files)
    if (report(f->Name, false, f->Size))
      return count;
  return count;
}

Integer NonRecursive(const std::string &Path, const std::string &Mask, TSearch &S, bool &StopSearch)
{
  const std::string protocol = UriProtocol(Path);
  if (protocol.empty() || protocol == "file")
    return SearchLocal(Path, Mask, S, StopSearch);
  if (protocol == "zelmar-data") {
    if (UseDataDirectoryInformation())
      return SearchDataInformation(Path, Mask, S, StopSearch);
    // The resolved location may be a directory or the packed data archive.
    return NonRecursive(ResolveZelmarDataUrl(Path), Mask, S, StopSearch);
  }
  if (protocol == "zelmar-config") {
    const std::string resolved = ResolveZelmarConfigUrl(Path, false);
    // StopSearch is captured by reference, so a stop requested inside the proxy reaches the
    // caller's flag.
    return ThroughConfigProxy(S,
                              [&](TSearch &Inner) { return SearchLocal(resolved, Mask, Inner, StopSearch); });
  }
  const TRegisteredProtocol *p = FindUrlProtocol(protocol);
  if (!p || !p->FindFilesEvent) {
    LogNoListing(protocol, Path, p != nullptr);
    return 0;
  }
  // The event is not told about FindDirectories, so unwanted directories are dropped here, before
  // they are counted.
  struct TFindFiles_NonRecursiveEventUtility {
    TSearch *Outer;
    Integer Count = 0;
    void Found(const TFileInfo &Info, bool &StopSearch)
    {
      if (Info.Directory && !Outer->FindDirectories)
        return;
      ++Count;
      Report(*Outer, Info, StopSearch);
    }
  } adapter{&S};
  p->FindFilesEvent(Path, Mask,
                    TFoundFileMethod::Method<&TFindFiles_NonRecursiveEventUtility::Found>(&adapter),
                    StopSearch);
  return adapter.Count;
}

// Declared ahead because Subdirectories and Recursive call each other.
Integer Recursive(const std::string &Path, const std::string &Mask, TSearch &S, bool DirContentsLast,
                  bool &StopSearch);

// Calls Recursive for each child directory, whether or not its name fits Mask. With "*.png" a
// directory "textures" is still entered, and the mask is applied to what lies inside.
Integer Subdirectories(const std::string &Path, const std::string &Mask, TSearch &S, bool DirContentsLast,
                       bool &StopSearch)
{
  const std::string protocol = UriProtocol(Path);
  Integer count = 0;
  if (protocol.empty() || protocol == "file") {
    const std::string dir = LocalDirectory(Path);
    DIR *d = opendir(dir.c_str());
    if (!d)
      return 0;
    // The names are gathered and the handle closed before descending. Open handles therefore do
    // not pile up with the depth of the tree, and callbacks that change the directory cannot
    // disturb readdir.
    std::vector<std::string> subdirs;
    while (const dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      struct stat st;
      // stat follows links, so linked directories are entered as well; the Visited check in
      // Recursive ends the cycles this can cause.
      if (name == "." || name == ".." || stat((dir + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        continue;
      subdirs.push_back(name);
    }
    closedir(d);
    for (const auto &name : subdirs) {
      if (StopSearch)
        break;
      count += Recursive(FilenameToUriSafe(dir + name), Mask, S, DirContentsLast, StopSearch);
    }
    return count;
  }
  if (protocol == "zelmar-data") {
    // Recursive replaces the URL by its resolved location when the information is not in use, so
    // arriving here in that state means the invariant is broken.
    if (!UseDataDirectoryInformation())
      throw EInternalError("This case should cause recursive exit earlier in FindFiles_Recursive");
    const auto *dir = dynamic_cast<const TDirectoryInformation::TDirectory *>(
        DataDirectoryInformation()->FindEntry(UrlToPathInArchive(Path)));
    if (!dir)
      return 0;
    std::vector<std::string> names;
    for (const auto &d : dir->Directories)
      names.push_back(d->Name);
    for (const auto &name : names) {
      if (StopSearch)
        break;
      count += Recursive(UriIncludeSlash(Path) + name, Mask, S, DirContentsLast, StopSearch);
    }
    return count;
  }
  const TRegisteredProtocol *p = FindUrlProtocol(protocol);
  if (!p || !p->FindFilesEvent) {
    LogNoListing(protocol, Path, p != nullptr);
    return 0;
  }
  struct TFindFiles_RecursiveSearchSubdirectoriesUtility {
    std::vector<std::string> Dirs;
    void Found(const TFileInfo &Info, bool &)
    {
      if (Info.Directory)
        Dirs.push_back(Info.Url);
    }
  } adapter;
  // Collecting the children uses the mask "*" and a flag of its own, so the listing is complete
  // whatever Mask says. The caller's StopSearch is then tested before each descent.
  bool stop = false;
  p->FindFilesEvent(
      Path, "*", TFoundFileMethod::Method<&TFindFiles_RecursiveSearchSubdirectoriesUtility::Found>(&adapter),
      stop);
  for (const auto &url : adapter.Dirs) {
    if (StopSearch)
      break;
    count += Recursive(UriIncludeSlash(url), Mask, S, DirContentsLast, StopSearch);
  }
  return count;
}

Integer Recursive(const std::string &Path, const std::string &Mask, TSearch &S, bool DirContentsLast,
                  bool &StopSearch)
{
  const std::string protocol = UriProtocol(Path);
  if (protocol == "zelmar-data" && !UseDataDirectoryInformation())
    return Recursive(ResolveZelmarDataUrl(Path), Mask, S, DirContentsLast, StopSearch);
  if (protocol == "zelmar-config") {
    const std::string resolved = ResolveZelmarConfigUrl(Path, false);
    // One proxy covers the whole subtree: the descent below works on the resolved path, and each
    // URL is converted back on its way out.
    return ThroughConfigProxy(
        S, [&](TSearch &Inner) { return Recursive(resolved, Mask, Inner, DirContentsLast, StopSearch); });
  }
  if (protocol.empty() || protocol == "file") {
    struct stat st;
    // insert yields false in second when the directory is already in the set. Entries stay there
    // after the return, so a directory reachable by two paths is searched once even without a
    // cycle.
    if (stat(LocalDirectory(Path).c_str(), &st) == 0 && !S.Visited.insert({st.st_dev, st.st_ino}).second)
      return 0; // a directory already searched: a cycle of links
  }
  Integer count = 0;
  if (!DirContentsLast) {
    count += NonRecursive(Path, Mask, S, StopSearch);
    if (!StopSearch)
      count += Subdirectories(Path, Mask, S, DirContentsLast, StopSearch);
  } else {
    count += Subdirectories(Path, Mask, S, DirContentsLast, StopSearch);
    if (!StopSearch)
      count += NonRecursive(Path, Mask, S, StopSearch);
  }
  return count;
}

Integer Run(const std::string &Path, const std::string &Mask, bool FindDirectories,
            TFoundFileMethod FileMethod, TFindFilesOptions Options)
{
  if (Options.Contains(ffReadAllFirst)) {
    TFileInfoList list;
    struct TCollect {
      TFileInfoList *List;
      void Found(const TFileInfo &Info, bool &) { List->push_back(Info); }
    } collect{&list};
    // Options is a local copy; without removing the flag, the nested Run would take this branch
    // again without end.
    Options.Exclude(ffReadAllFirst);
    Run(Path, Mask, FindDirectories, TFoundFileMethod::Method<&TCollect::Found>(&collect), Options);
    if (FileMethod) {
      bool stop = false;
      // The callbacks start only after the search is complete, so files they create or delete do
      // not affect what is found.
      for (const auto &info : list) {
        FileMethod(info, stop);
        if (stop)
          break;
      }
    }
    // Counts the whole list even if the callback stopped early. With 5 matches and a stop at the
    // second, this returns 5, while a direct flat search would return 2.
    return static_cast<Integer>(list.size());
  }
  bool stop = false;
  TSearch s{FindDirectories, FileMethod, {}};
  if (Options.Contains(ffRecursive))
    return Recursive(Path, Mask, s, Options.Contains(ffDirContentsLast), stop);
  return NonRecursive(Path, Mask, s, stop);
}

// Binds a plain function and its Data pointer to the method form that Run expects. It must outlive
// the search, as the method points at it.
struct TProcAdapter {
  TFoundFileProc Proc;
  void *Data;
  void Found(const TFileInfo &Info, bool &StopSearch) { Proc(Info, Data, StopSearch); }
};

} // namespace

void TFileInfoList::SortByName()
{
  // strcoll follows the C locale set for the process; names that compare equal keep their
  // reporting order.
  std::stable_sort(begin(), end(), [](const TFileInfo &A, const TFileInfo &B) {
    return strcoll(A.Name.c_str(), B.Name.c_str()) < 0;
  });
}

bool MatchesMask(const std::string &Name, const std::string &Mask, bool IgnoreCase)
{
  // Iterative wildcard match with backtracking to the last "*".
  size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
  auto eq = [IgnoreCase](char A, char B) {
    return IgnoreCase ? AsciiLowerChar(A) == AsciiLowerChar(B) : A == B;
  };
  while (n < Name.size()) {
    // A "*" in the mask is never compared as a literal, even if Name has an asterisk at this
    // place.
    if (m < Mask.size() && (Mask[m] == '?' || (Mask[m] != '*' && eq(Mask[m], Name[n])))) {
      ++n;
      ++m;
    } else if (m < Mask.size() && Mask[m] == '*') {
      // The star first stands for an empty run; its place and the name position are kept for
      // retries.
      starM = m++;
      starN = n;
    } else if (starM != std::string::npos) {
      // On a mismatch the last star takes one more byte. For "abcbd" and "a*bd", the "b" at index
      // 1 fits but "c" does not match "d", so the star grows until "bd" matches at index 3.
      m = starM + 1;
      n = ++starN;
    } else
      return false;
  }
  // The name is used up, so only stars, which can match nothing, may remain. An empty mask thus
  // matches only an empty name.
  while (m < Mask.size() && Mask[m] == '*')
    ++m;
  return m == Mask.size();
}

void SplitPathAndMask(const std::string &PathAndMask, std::string &Path, std::string &Mask)
{
  const size_t k = PathAndMask.find_last_of("/\\");
  if (k == std::string::npos) {
    Path.clear();
    Mask = PathAndMask;
  } else {
    Path = PathAndMask.substr(0, k + 1);
    Mask = PathAndMask.substr(k + 1);
  }
  // Decoding after the split keeps an encoded slash in the mask from acting as a separator. Path
  // is left encoded.
  Mask = UriPercentDecode(Mask);
}

Integer FindFiles(const std::string &Path, const std::string &Mask, bool FindDirectories,
                  TFoundFileMethod FileMethod, TFindFilesOptions Options)
{
  return Run(Path, Mask, FindDirectories, FileMethod, Options);
}

Integer FindFiles(const std::string &PathAndMask, bool FindDirectories, TFoundFileMethod FileMethod,
                  TFindFilesOptions Options)
{
  std::string path, mask;
  SplitPathAndMask(PathAndMask, path, mask);
  return Run(path, mask, FindDirectories, FileMethod, Options);
}

Integer FindFiles(const std::string &Path, const std::string &Mask, bool FindDirectories,
                  TFoundFileProc FileProc, void *FileProcData, TFindFilesOptions Options)
{
  TProcAdapter a{FileProc, FileProcData};
  // A null FileProc becomes an empty method, as the adapter would otherwise call through the null
  // pointer.
  return Run(Path, Mask, FindDirectories,
             FileProc ? TFoundFileMethod::Method<&TProcAdapter::Found>(&a) : TFoundFileMethod(), Options);
}

Integer FindFiles(const std::string &PathAndMask, bool FindDirectories, TFoundFileProc FileProc,
                  void *FileProcData, TFindFilesOptions Options)
{
  std::string path, mask;
  SplitPathAndMask(PathAndMask, path, mask);
  return FindFiles(path, mask, FindDirectories, FileProc, FileProcData, Options);
}

std::unique_ptr<TFileInfoList> FindFilesList(const std::string &Path, const std::string &Mask,
                                             bool FindDirectories, TFindFilesOptions Options)
{
  auto list = std::make_unique<TFileInfoList>();
  struct TFindFilesListHelper {
    TFileInfoList *List;
    void Found(const TFileInfo &Info, bool &) { List->push_back(Info); }
  } helper{list.get()};
  Run(Path, Mask, FindDirectories, TFoundFileMethod::Method<&TFindFilesListHelper::Found>(&helper), Options);
  return list;
}

std::unique_ptr<TFileInfoList> FindFilesList(const std::string &PathAndMask, bool FindDirectories,
                                             TFindFilesOptions Options)
{
  std::string path, mask;
  SplitPathAndMask(PathAndMask, path, mask);
  return FindFilesList(path, mask, FindDirectories, Options);
}

bool FindFirstFile(const std::string &Path, const std::string &Mask, bool FindDirectories,
                   TFindFilesOptions Options, TFileInfo &FileInfo)
{
  struct TFindFirstFileHelper {
    TFileInfo *Result;
    bool Found = false;
    void OnFile(const TFileInfo &Info, bool &StopSearch)
    {
      *Result = Info;
      Found = true;
      StopSearch = true;
    }
  } helper{&FileInfo};
  // Clears what the caller passed in, so a result of false leaves a default entry rather than
  // stale data.
  FileInfo = TFileInfo();
  Run(Path, Mask, FindDirectories, TFoundFileMethod::Method<&TFindFirstFileHelper::OnFile>(&helper), Options);
  return helper.Found;
}

bool FindFirstFileIgnoreCase(const std::string &Path, const std::string &Mask, bool FindDirectories,
                             TFindFilesOptions Options, TFileInfo &FileInfo)
{
  struct TFindFirstFileIgnoreCaseHelper {
    TFileInfo *Result;
    std::string Mask;
    bool Found = false;
    void OnFile(const TFileInfo &Info, bool &StopSearch)
    {
      // The search itself matches case-sensitively, so it is run with "*" and the real mask is
      // applied here.
      if (!MatchesMask(Info.Name, Mask, true))
        return;
      *Result = Info;
      Found = true;
      StopSearch = true;
    }
  } helper{&FileInfo, Mask};
  FileInfo = TFileInfo();
  Run(Path, "*", FindDirectories, TFoundFileMethod::Method<&TFindFirstFileIgnoreCaseHelper::OnFile>(&helper),
      Options);
  return helper.Found;
}

bool SearchFileHard(const std::string &Path, const std::string &Base, std::string &NewBase)
{
  // NewBase differs from Base only when the listing below finds a name to repair.
  NewBase = Base;
  std::string path = Path;
  const std::string protocol = UriProtocol(Path);
  if (protocol == "file")
    path = UriToFilenameSafe(Path);
  else if (protocol == "zelmar-nx-contents" || protocol == "zelmar-nx-save")
    return UriFileExists(Path + Base);
  else if (!protocol.empty())
    return true;
  struct stat st;
  // Trying the exact name first avoids a listing, and prefers that file when others differ from it
  // only in case.
  if (stat((path + Base).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    return true;
  struct TSearchFileHardHelper {
    std::string Base;
    std::string Found;
    bool IsFound = false;
    void OnFile(const TFileInfo &Info, bool &StopSearch)
    {
      if (strcasecmp(Info.Name.c_str(), Base.c_str()) == 0) {
        Found = Info.Name;
        IsFound = true;
        StopSearch = true;
      }
    }
  } helper{Base, "", false};
  // The appended "*" becomes the mask when FindFiles splits at the last separator, so Path should
  // end in one. The first name equal but for case wins.
  FindFiles(path + "*", false, TFoundFileMethod::Method<&TSearchFileHardHelper::OnFile>(&helper), {});
  if (helper.IsFound)
    NewBase = helper.Found;
  return helper.IsFound;
}

} // namespace zelmar
