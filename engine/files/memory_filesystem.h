#pragma once
// Files kept in memory and reachable through a URL protocol of a chosen name:
// once registered as "scratch", scratch:/dir/a.txt can be written with
// UrlSaveStream, read with Download, tested with UriExists and listed with
// FindFiles. Names are case-sensitive everywhere (reading, writing, existence
// and listing), like the local file system's. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/files/find_files.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"

namespace zelmar {

class TZelmarMemoryFileSystem : public TObject {
  ZELMAR_CLASS_NAME(TZelmarMemoryFileSystem)
public:
  /* A write in progress: its data is stored when it is finished (FinishStream)
     or freed, unless the file system was freed first. */
  class TMemoryStreamSaveOnDestroy : public TMemoryStream, public TFinishableStream {
    ZELMAR_CLASS_NAME(TMemoryStreamSaveOnDestroy)
  public:
    TMemoryStreamSaveOnDestroy(const std::string &Path, TZelmarMemoryFileSystem *Owner);
    ~TMemoryStreamSaveOnDestroy() override;
    void Finish() override;
    const std::string &Path() const { return FPath; }

  private:
    friend class TZelmarMemoryFileSystem;
    std::string FPath;
    TZelmarMemoryFileSystem *FOwner;
  };

  TZelmarMemoryFileSystem();
  /* Detaches unfinished writes (with a warning), unregisters, frees the files. */
  ~TZelmarMemoryFileSystem() override;
  TZelmarMemoryFileSystem(const TZelmarMemoryFileSystem &) = delete;
  TZelmarMemoryFileSystem &operator=(const TZelmarMemoryFileSystem &) = delete;

  /* Registers the file system as a URL protocol. Raises Exception when it is
     registered already; the registry raises for a taken or invalid name. */
  void RegisterUrlProtocol(const std::string &Protocol);
  void UnregisterUrlProtocol();
  const std::string &RegisteredProtocol() const { return FRegisteredProtocol; }

  /* The protocol events. ReadUrl raises EDownloadError for a missing file. */
  TStreamPtr ReadUrl(const std::string &Url, std::string &MimeType);
  TStreamPtr WriteUrl(const std::string &Url);
  TUriExists UrlExists(const std::string &Url);
  void FindFiles(const std::string &UrlPath, const std::string &Mask, TFoundFileMethod FileEvent,
                 bool &StopSearch);

  /* Stores the stream's contents, from its position, under Path (relative,
     "/"-separated, decoded, no leading "/"), replacing a file of that name. */
  void StoreFile(const std::string &Path, TStream &Stream);
  /* The sum of the sizes of all stored files. */
  Int64 TotalSize() const;
  /* The stored paths in the order they were first stored. */
  std::vector<std::string> FileNames() const;

private:
  struct TFile {
    std::string Path;
    std::unique_ptr<TMemoryStream> Contents;
  };
  TFile *FindFile(const std::string &Path);
  void WriteFinished(TMemoryStreamSaveOnDestroy *Stream);

  std::vector<TMemoryStreamSaveOnDestroy *> FUnfinishedWrites;
  std::vector<TFile> FFiles;
  std::string FRegisteredProtocol;
};

/* The path inside a memory file system or ZIP archive named by a URL: path and
   document, decoded, without one leading "/" (params and anchor ignored). */
std::string UrlToPathInArchive(const std::string &Url);

/* The configuration location of web builds: a memory file system registered
   as "zelmar-internal-web-config", created on the first call. */
std::string WebConfigUrl();
/* Frees the web configuration store (program end). */
void FinalizeWebConfig();

} // namespace zelmar
