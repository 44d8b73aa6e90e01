#pragma once
// Reading and writing data by URL: Download opens any URL for reading through
// the protocol registry (with its MIME type, optionally into memory or
// decompressed), UrlSaveStream opens a URL for writing.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

enum class TStreamOption { soForceMemoryStream, soGzip };
using TStreamOptions = TEnumSet<TStreamOption>;
enum class TSaveStreamOption { ssoGzip };
using TSaveStreamOptions = TEnumSet<TSaveStreamOption>;

/* Every Download logs the URL it loads (category "Loading"). */
extern bool LogAllLoading;
/* The most bytes that gzip data read into memory may decompress to
   (soGzip with soForceMemoryStream); more raises EDownloadError. */
extern Int64 MaxDecompressedSize;

enum class THttpMethod { hmGet, hmPost, hmPut, hmDelete, hmOptions, hmHead };
enum class TDownloadStatus { dsNotStarted, dsDownloading, dsError, dsSuccess };

class TZelmarDownload;
using TDownloadFinishedEvent = TDelegate<void(TZelmarDownload *Sender, bool &FreeSender)>;

/* A download by URL. Protocols with a read event complete inside Start. */
class TZelmarDownload : public TObject {
  ZELMAR_CLASS_NAME(TZelmarDownload)
public:
  TZelmarDownload() = default;
  ~TZelmarDownload() override;
  TZelmarDownload(const TZelmarDownload &) = delete;
  TZelmarDownload &operator=(const TZelmarDownload &) = delete;

  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value) { FUrl = Value; }
  const std::string &FinalUrl() const { return FFinalUrl; }
  THttpMethod HttpMethod() const { return FHttpMethod; }
  void SetHttpMethod(THttpMethod Value) { FHttpMethod = Value; }
  TDownloadFinishedEvent OnFinish() const { return FOnFinish; }
  void SetOnFinish(TDownloadFinishedEvent Value) { FOnFinish = Value; }
  TStreamOptions Options() const { return FOptions; }
  void SetOptions(TStreamOptions Value) { FOptions = Value; }
  bool ForceSynchronous() const { return FForceSynchronous; }
  void SetForceSynchronous(bool Value) { FForceSynchronous = Value; }
  bool OwnsContents() const { return FOwnsContents; }
  void SetOwnsContents(bool Value) { FOwnsContents = Value; }

  TDownloadStatus Status() const { return FStatus; }
  const std::string &ErrorMessage() const { return FErrorMessage; }
  TStream *Contents() const { return FContents; }
  const std::string &MimeType() const { return FMimeType; }
  Int64 TotalBytes() const { return FTotalBytes; }
  Int64 DownloadedBytes() const { return FDownloadedBytes; }

  /* Resolves the URL, picks the protocol and reads. Raises EDownloadError for
     an unknown protocol or one that cannot be read. */
  void Start();
  /* Returns when Status is no longer dsDownloading. */
  void WaitForFinish();

protected:
  virtual void DoFinish();

private:
  void ReleaseContents();
  [[noreturn]] void Fail(const std::string &Message);
  std::string FUrl, FFinalUrl;
  THttpMethod FHttpMethod = THttpMethod::hmGet;
  TDownloadFinishedEvent FOnFinish;
  TDownloadStatus FStatus = TDownloadStatus::dsNotStarted;
  std::string FErrorMessage;
  TStream *FContents = nullptr;
  bool FOwnsContents = true;
  TStreamOptions FOptions;
  Int64 FTotalBytes = -1, FDownloadedBytes = 0;
  std::string FMimeType, FUrlExtensionMimeType;
  bool FForceSynchronous = false;
  bool FFreed = false;
};

/* Opens a URL for reading; the caller owns the stream. Raises EDownloadError. */
TStreamPtr Download(const std::string &Url, TStreamOptions Options = {});
TStreamPtr DownloadWithMimeType(const std::string &Url, TStreamOptions Options, std::string &MimeType);
TStreamPtr DownloadToMemory(const std::string &Url);
/* Opens a URL for writing; the caller owns the stream and completes the write
   by finishing (FinishStream) or freeing it. Raises ESaveError. */
TStreamPtr UrlSaveStream(const std::string &Url, TSaveStreamOptions Options = {});
/* Writes a stream to a URL through its protocol: a memory stream whole, any
   other stream from its position to its end. */
void StreamSaveToUrl(TStream &Stream, const std::string &Url);

} // namespace zelmar
