/*
 * Keeps files as a list of paths with their contents and serves them through the events of a
 * registered URL protocol. A write hands out a memory stream that reports back when it is finished
 * or freed, and its data becomes a stored file at that moment. The file system tracks the streams
 * still being written, so whichever side is freed first, the other is not left with a dangling
 * pointer. Directories are not stored: existence tests and listings derive them from the paths.
 */
#include "engine/files/memory_filesystem.h"

#include <algorithm>
#include <set>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/global_owner.h"
#include "engine/files/mime_types.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

namespace {

TGlobalOwner<TZelmarMemoryFileSystem> WebConfigStore;

} // namespace

std::string UrlToPathInArchive(const std::string &Url)
{
  const TUriParts p = ParseUri(Url, true);
  std::string path = p.Path + p.Document;
  // "scratch:/dir/a.txt" becomes "dir/a.txt", the form in which paths are stored and compared.
  if (path.starts_with("/"))
    path.erase(0, 1);
  return path;
}

// TMemoryStreamSaveOnDestroy ---------------------------------------------------

TZelmarMemoryFileSystem::TMemoryStreamSaveOnDestroy::TMemoryStreamSaveOnDestroy(
    const std::string &Path, TZelmarMemoryFileSystem *Owner)
    : FPath(Path), FOwner(Owner)
{
}

TZelmarMemoryFileSystem::TMemoryStreamSaveOnDestroy::~TMemoryStreamSaveOnDestroy()
{
  // An exception leaving a destructor would end the program, so a failed store becomes a warning
  // here. A caller that must know about the failure calls Finish itself first.
  try {
    Finish();
  } catch (const std::exception &E) {
    WriteWarning("", "Cannot store \"" + FPath + "\" in TZelmarMemoryFileSystem: " + ExceptionDescription(E));
  }
}

void TZelmarMemoryFileSystem::TMemoryStreamSaveOnDestroy::Finish()
{
  if (!FOwner)
    return;
  TZelmarMemoryFileSystem *owner = FOwner;
  // Cleared before the store, so that the destructor does nothing after an explicit Finish, even
  // one that raised. Data written to the stream after Finish is therefore not stored.
  FOwner = nullptr;
  owner->WriteFinished(this);
}

// TZelmarMemoryFileSystem --------------------------------------------------------

TZelmarMemoryFileSystem::TZelmarMemoryFileSystem() = default;

TZelmarMemoryFileSystem::~TZelmarMemoryFileSystem()
{
  for (TMemoryStreamSaveOnDestroy *s : FUnfinishedWrites) {
    WriteWarning("", FormatWithDot("Unfinished writing to TZelmarMemoryFileSystem file \"%s\", aborting "
                                   "because TZelmarMemoryFileSystem is destroyed",
                                   {s->FPath}));
    // The caller still owns the stream; without an owner its later Finish or destructor does not
    // touch the freed file system.
    s->FOwner = nullptr;
  }
  FUnfinishedWrites.clear();
  UnregisterUrlProtocol();
}

void TZelmarMemoryFileSystem::RegisterUrlProtocol(const std::string &Protocol)
{
  if (!FRegisteredProtocol.empty())
    throw Exception(FormatWithDot(
        "Cannot register TZelmarMemoryFileSystem as URL protocol \"%s\", already registered \"%s\"",
        {Protocol, FRegisteredProtocol}));
  // The events are bound to this object's address, so the protocol has to be unregistered before
  // the object goes, as the destructor does.
  TRegisteredProtocol *p =
      zelmar::RegisterUrlProtocol(Protocol, TUrlReadEvent::Method<&TZelmarMemoryFileSystem::ReadUrl>(this),
                                  TUrlWriteEvent::Method<&TZelmarMemoryFileSystem::WriteUrl>(this), true);
  p->ExistsEvent = TUrlExistsEvent::Method<&TZelmarMemoryFileSystem::UrlExists>(this);
  p->FindFilesEvent = TUrlFindFilesEvent::Method<&TZelmarMemoryFileSystem::FindFiles>(this);
  // Set last: when the registry refuses the name, this object stays unregistered and will not
  // unregister a protocol that belongs to someone else.
  FRegisteredProtocol = Protocol;
}

void TZelmarMemoryFileSystem::UnregisterUrlProtocol()
{
  if (FRegisteredProtocol.empty())
    return;
  zelmar::UnregisterUrlProtocol(FRegisteredProtocol);
  FRegisteredProtocol.clear();
}

// The pointer leads into FFiles and is good only until a file is added.
TZelmarMemoryFileSystem::TFile *TZelmarMemoryFileSystem::FindFile(const std::string &Path)
{
  for (TFile &f : FFiles)
    if (f.Path == Path)
      return &f;
  return nullptr;
}

TStreamPtr TZelmarMemoryFileSystem::ReadUrl(const std::string &Url, std::string &MimeType)
{
  const std::string path = UrlToPathInArchive(Url);
  const TFile *f = FindFile(path);
  if (!f)
    throw EDownloadError(FormatWithDot(
        "Cannot read URL \"%s\", path \"%s\" not found in TZelmarMemoryFileSystem", {UriDisplay(Url), path}));
  // The reader gets a copy, so storing the file again does not disturb a stream already handed
  // out.
  auto result = std::make_unique<TMemoryStream>();
  result->WriteBuffer(f->Contents->Memory(), f->Contents->Size());
  result->SetPosition(0);
  MimeType = UriMimeType(Url);
  return result;
}

TStreamPtr TZelmarMemoryFileSystem::WriteUrl(const std::string &Url)
{
  auto s = std::make_unique<TMemoryStreamSaveOnDestroy>(UrlToPathInArchive(Url), this);
  // A plain pointer, not ownership. Until the write finishes, the path keeps its former contents,
  // or stays absent; of two writes to one path, the last to finish wins.
  FUnfinishedWrites.push_back(s.get());
  return s;
}

void TZelmarMemoryFileSystem::WriteFinished(TMemoryStreamSaveOnDestroy *Stream)
{
  std::erase(FUnfinishedWrites, Stream);
  // Writing leaves the position at the end, and StoreFile copies from the position onwards.
  Stream->SetPosition(0);
  StoreFile(Stream->FPath, *Stream);
}

void TZelmarMemoryFileSystem::StoreFile(const std::string &Path, TStream &Stream)
{
  TFile *f = FindFile(Path);
  if (!f) {
    FFiles.push_back({Path, std::make_unique<TMemoryStream>()});
    // Taken after push_back, which may move the elements. A replaced file keeps its place in the
    // list instead, so FileNames keeps the order of first storing.
    f = &FFiles.back();
  } else
    f->Contents->Clear();
  const Int64 size = Stream.Size();
  f->Contents->CopyFrom(Stream, size - Stream.Position());
  f->Contents->SetPosition(0);
  WriteLog("", FormatWithDot("Stored \"%s\" (size %s) in TZelmarMemoryFileSystem, total size of "
                             "TZelmarMemoryFileSystem now: %s",
                             {Path, SizeToText(f->Contents->Size()), SizeToText(TotalSize())}));
}

Int64 TZelmarMemoryFileSystem::TotalSize() const
{
  Int64 total = 0;
  for (const TFile &f : FFiles)
    total += f.Contents->Size();
  return total;
}

std::vector<std::string> TZelmarMemoryFileSystem::FileNames() const
{
  std::vector<std::string> names;
  for (const TFile &f : FFiles)
    names.push_back(f.Path);
  return names;
}

TUriExists TZelmarMemoryFileSystem::UrlExists(const std::string &Url)
{
  std::string path = UrlToPathInArchive(Url);
  if (path.empty())
    return ueDirectory;
  // The slash stops partial names from matching: with "dir/a.txt" stored, "dir" is a directory but
  // "di" does not exist. The root counts as a directory even with no files.
  const std::string dirPrefix = path.ends_with("/") ? path : path + "/";
  for (const TFile &f : FFiles) {
    if (f.Path == path)
      return ueFile;
    if (f.Path.starts_with(dirPrefix))
      return ueDirectory;
  }
  return ueNotExists;
}

void TZelmarMemoryFileSystem::FindFiles(const std::string &UrlPath, const std::string &Mask,
                                        TFoundFileMethod FileEvent, bool &StopSearch)
{
  const std::string dirUrl = UriIncludeSlash(UrlPath);
  const std::string prefix = UrlToPathInArchive(dirUrl);
  std::set<std::string> reportedDirectories;
  // Index loop: a handler may store files meanwhile.
  for (size_t i = 0; i < FFiles.size(); ++i) {
    // A copy, because a reference would dangle if the handler stored a file and FFiles grew.
    const std::string path = FFiles[i].Path;
    if (!path.starts_with(prefix))
      continue;
    const std::string rest = path.substr(prefix.size());
    TFileInfo info;
    const size_t slash = rest.find('/');
    // With "dir/a.txt", "dir/sub/b.txt" and "dir/sub/c.txt" stored, listing "dir" reports the file
    // "a.txt" and the directory "sub" once; the set drops the second "sub".
    if (slash != std::string::npos) {
      info.Name = rest.substr(0, slash);
      if (info.Name.empty() || !MatchesMask(info.Name, Mask) || !reportedDirectories.insert(info.Name).second)
        continue;
      info.Directory = true;
    } else {
      if (rest.empty() || !MatchesMask(rest, Mask))
        continue;
      info.Name = rest;
      info.Size = static_cast<QWord>(FFiles[i].Contents->Size());
    }
    info.Url = dirUrl + UriEncodePath(info.Name);
    FileEvent(info, StopSearch);
    if (StopSearch)
      return;
  }
}

// Web configuration store ------------------------------------------------------------

std::string WebConfigUrl()
{
  if (!WebConfigStore) {
    auto store = std::make_unique<TZelmarMemoryFileSystem>();
    store->RegisterUrlProtocol("zelmar-internal-web-config");
    // Handed over after registering, so a failed registration leaves no half-made store behind.
    WebConfigStore = std::move(store);
  }
  return "zelmar-internal-web-config:/";
}

void FinalizeWebConfig()
{
  WebConfigStore.reset();
}

} // namespace zelmar
