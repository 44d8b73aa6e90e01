#pragma once
// ZIP archives: open one for reading (from a URL or a seekable stream) or
// create one for writing, register it as a URL protocol so that its members
// are read, written, tested and listed by URL, and pack a directory tree into
// a new archive. Member names are UTF-8, "/"-separated, case-sensitive
// everywhere (reading, existence and listing). Members read into memory are
// limited to Limits().MaxDecompressedSize bytes. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/streams.h"
#include "engine/files/find_files.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EZipNotOpen, Exception)

class TZelmarZip : public TObject {
  ZELMAR_CLASS_NAME(TZelmarZip)
public:
  /* A write through the protocol: added as a member when finished
     (FinishStream) or freed, unless the archive was freed first. */
  class TMemoryStreamSaveOnDestroy : public TMemoryStream, public TFinishableStream {
    ZELMAR_CLASS_NAME(TMemoryStreamSaveOnDestroy)
  public:
    TMemoryStreamSaveOnDestroy(const std::string &PathInZip, TZelmarZip *Zip);
    ~TMemoryStreamSaveOnDestroy() override;
    /* Raises EZipNotOpen when the archive is not open for writing. */
    void Finish() override;
    const std::string &PathInZip() const { return FPathInZip; }

  private:
    friend class TZelmarZip;
    std::string FPathInZip;
    TZelmarZip *FZip;
  };

  TZelmarZip();
  /* Detaches unfinished protocol writes (with a warning), closes, unregisters. */
  ~TZelmarZip() override;
  TZelmarZip(const TZelmarZip &) = delete;
  TZelmarZip &operator=(const TZelmarZip &) = delete;

  /* Opens the archive at a URL for reading. Raises EDownloadError. */
  void Open(const std::string &Url);
  /* Opens the archive in Stream for reading (a stream that cannot tell its
     size is read into memory first). Raises EDownloadError for data that is
     not a ZIP archive or whose central directory is damaged. */
  void Open(TStream *Stream, bool OwnsStream);
  void Open(TStreamHolder Stream);
  /* Starts a new archive for writing. */
  void OpenEmpty();
  void Close();

  bool IsOpenForReading() const { return FReader != nullptr; }
  bool IsOpenForWriting() const { return FWriting; }
  bool IsOpen() const { return IsOpenForReading() || IsOpenForWriting(); }
  /* Whether the stream read from is freed with the archive (false when closed). */
  bool OwnsSourceStream() const;

  /* The member file names (no directory entries): those added for writing,
     then those of the archive read, each in archive order. */
  const std::vector<std::string> &Files() const { return FFiles; }

  /* A new memory stream with the member's data. Raises EZipNotOpen when not
     open for reading, EDownloadError when there is no such member, when it is
     larger than Limits().MaxDecompressedSize, when its data does not match the
     size or CRC-32 its entry declares, or when it cannot be read. */
  TStreamPtr Read(const std::string &PathInZip);
  /* Adds a member from a stream (from its position; copied unless OwnsStream).
     A path ending with "/" adds a directory entry. Raises EZipNotOpen. */
  void Write(const std::string &PathInZip, TStream *Stream, bool OwnsStream);
  void Write(const std::string &PathInZip, TStreamPtr Stream);
  /* Adds a member from a URL: a local file is read when the archive is saved. */
  void Write(const std::string &PathInZip, const std::string &Url);
  /* Writes the archive to a URL; it stays open for writing. Raises EZipNotOpen,
     ESaveError or Exception. */
  void Save(const std::string &Url);

  /* Makes the members reachable as Protocol:/path. Raises Exception when
     registered already; the registry raises for a taken or invalid name. */
  void RegisterUrlProtocol(const std::string &Protocol);
  void UnregisterUrlProtocol();
  const std::string &RegisteredProtocol() const { return FRegisteredProtocol; }

  /* The protocol events. */
  TStreamPtr ReadUrl(const std::string &Url, std::string &MimeType);
  TStreamPtr WriteUrl(const std::string &Url);
  TUriExists UrlExists(const std::string &Url);
  void FindFiles(const std::string &UrlPath, const std::string &Mask, TFoundFileMethod FileEvent,
                 bool &StopSearch);

private:
  struct TReader;
  struct TPendingEntry {
    std::string Name;
    std::unique_ptr<TStream> Data; // null for a local file or a directory
    std::string LocalFile;
  };
  void OpenSource(TStreamHolder Stream, const std::string &Url);
  void AddPending(const std::string &PathInZip, TStreamPtr Data);
  /* " (\"URL\")" of the archive opened by URL, for messages; empty otherwise. */
  std::string InArchive() const;
  void RebuildFiles();
  void CheckWritable(const char *Message) const;
  void WriteFinished(TMemoryStreamSaveOnDestroy *Stream);
  /* The index of the member named Path among the reader's entries, -1 when none. */
  Int64 FindMember(const std::string &Path) const;
  /* The uncompressed size of a file member (0 when unknown). */
  QWord MemberSize(const std::string &Path) const;

  std::vector<TMemoryStreamSaveOnDestroy *> FUnfinishedWrites;
  std::string FRegisteredProtocol;
  std::vector<std::string> FFiles;
  std::vector<std::string> FDirectories; // directory entries, without the trailing "/"
  std::unique_ptr<TReader> FReader;
  /* The URL opened, for messages (empty when opened from a stream). */
  std::string FUrl;
  bool FWriting = false;
  std::vector<TPendingEntry> FPending;
};

/* Packs every file below a local directory into a new archive at ZipUrl;
   member names start with the directory's own name when IncludeDirectoryName.
   The archive itself is skipped when it lies inside the directory. */
void ZipDirectory(const std::string &ZipUrl, const std::string &DirectoryUrl, bool IncludeDirectoryName);

} // namespace zelmar
