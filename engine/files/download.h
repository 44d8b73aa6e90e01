#pragma once
// Reading and writing data by URL: Download opens any URL for reading through
// the protocol registry (with its MIME type, optionally into memory or
// decompressed), UrlSaveStream opens a URL for writing.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/base/string_list.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

enum class TStreamOption { soForceMemoryStream, soGzip };
using TStreamOptions = TEnumSet<TStreamOption>;
enum class TSaveStreamOption { ssoGzip };
using TSaveStreamOptions = TEnumSet<TSaveStreamOption>;

/* Every Download logs the URL it loads (category "Loading"). */
extern bool LogAllLoading;

enum class THttpMethod { hmGet, hmPost, hmPut, hmDelete, hmOptions, hmHead };
enum class TDownloadStatus { dsNotStarted, dsDownloading, dsError, dsSuccess };

class TZelmarDownload;
class TUrlAsynchronousReader;
using TDownloadFinishedEvent = TDelegate<void(TZelmarDownload *Sender, bool &FreeSender)>;

/* A download by URL. Protocols with a read event complete inside Start;
   protocols with an asynchronous reader (http, https) run in the background
   and are polled every frame (ApplicationProperties().OnUpdate) or by
   WaitForFinish, which report progress and finally call OnFinish.
   Main thread only. */
class TZelmarDownload : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarDownload, TZelmarComponent)
public:
  explicit TZelmarDownload(TComponent *AOwner = nullptr);
  ~TZelmarDownload() override;

  /* Url, HttpMethod, OnFinish and Options cannot change while downloading
     (Exception; setting the current value is allowed). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  const std::string &FinalUrl() const { return FFinalUrl; }
  THttpMethod HttpMethod() const { return FHttpMethod; }
  void SetHttpMethod(THttpMethod Value);
  TDownloadFinishedEvent OnFinish() const { return FOnFinish; }
  void SetOnFinish(TDownloadFinishedEvent Value);
  TStreamOptions Options() const { return FOptions; }
  void SetOptions(TStreamOptions Value);
  bool ForceSynchronous() const { return FForceSynchronous; }
  void SetForceSynchronous(bool Value) { FForceSynchronous = Value; }

  TDownloadStatus Status() const { return FStatus; }
  const std::string &ErrorMessage() const { return FErrorMessage; }
  /* Of a failed download: what went wrong and where, when the reader said so
     (dfNotFound and an unknown position otherwise). */
  TDataFailure ErrorFailure() const { return FErrorFailure; }
  const TDataPosition &ErrorPosition() const { return FErrorPosition; }
  /* The downloaded stream, owned by the component: freed when it is freed or
     restarted, unless a caller took it with ExtractContents. */
  TStream *Contents() const { return FContents.get(); }
  /* Gives Contents to the caller (null when there is none); the component
     forgets it. */
  TStreamPtr ExtractContents() { return std::move(FContents); }
  const std::string &MimeType() const { return FMimeType; }
  Int64 TotalBytes() const { return FTotalBytes; }
  Int64 DownloadedBytes() const { return FDownloadedBytes; }

  /* Form fields ("name=value") of a POST; created empty on first use. */
  TStringList &HttpPostData();
  /* Adds a request header. */
  void HttpHeader(const std::string &Key, const std::string &Value);
  /* The request body; created empty on first use. */
  TMemoryStream &HttpRequestBody();
  /* The HTTP status of the last finished asynchronous download, 0 before. */
  Integer HttpResponseCode() const { return FHttpResponseCode; }
  /* The response headers ("Name: value") of the last finished asynchronous
     download; null before. */
  TStringList *HttpResponseHeaders() const { return FHttpResponseHeaders.get(); }

  /* Resolves the URL, picks the protocol and reads (or starts the reader).
     Raises EDownloadError for an unknown protocol or one that cannot be read.
     The request settings are copied: they may change, and the component may
     be freed, as soon as Start returns. */
  void Start();
  /* Polls until Status is no longer dsDownloading. Returns at once when
     OnFinish freed the component. */
  void WaitForFinish();

protected:
  /* Calls OnFinish. When the handler sets FreeSender, the component is freed
     as soon as the outermost Start, WaitForFinish or per-frame update running
     on it returns (so an override may still use it after calling this one);
     the caller must not touch it afterwards. */
  virtual void DoFinish();

private:
  /* Brackets every call into the component that may reach OnFinish. A
     component that OnFinish asked to free is freed when the outermost of them
     returns; one destroyed by anyone during such a call is not touched again. */
  class TCallScope {
  public:
    explicit TCallScope(TZelmarDownload &Download) : FDownload(Download), FAlive(Download.FAlive)
    {
      ++Download.FCallDepth;
    }
    ~TCallScope()
    {
      if (!*FAlive || --FDownload.FCallDepth > 0 || !FDownload.FFreeRequested)
        return;
      // OnFinish handed the component back: it goes here, leaving its owner
      // (if any) and the update callbacks.
      std::unique_ptr<TZelmarDownload> freed(&FDownload);
    }
    TCallScope(const TCallScope &) = delete;
    TCallScope &operator=(const TCallScope &) = delete;
    /* False once the component was destroyed or is to be freed. */
    bool Usable() const { return *FAlive && !FDownload.FFreeRequested; }

  private:
    TZelmarDownload &FDownload;
    std::shared_ptr<bool> FAlive;
  };

  void ReleaseContents();
  void FreeReader();
  [[noreturn]] void Fail(const std::string &Message);
  void SetContentsWithOptions(TStreamPtr S);
  void StartReader(std::unique_ptr<TUrlAsynchronousReader> Reader);
  /* The per-frame poll of a running reader. */
  void Update();
  void UpdateEvent(TObject *);
  void FixGenericMimeType();
  void CheckNotDownloading(bool Changes, const char *Message) const;

  std::string FUrl, FFinalUrl;
  THttpMethod FHttpMethod = THttpMethod::hmGet;
  TDownloadFinishedEvent FOnFinish;
  TDownloadStatus FStatus = TDownloadStatus::dsNotStarted;
  std::string FErrorMessage;
  TDataFailure FErrorFailure = TDataFailure::dfNotFound;
  TDataPosition FErrorPosition;
  TStreamPtr FContents;
  TStreamOptions FOptions;
  Int64 FTotalBytes = -1, FDownloadedBytes = 0;
  std::string FMimeType, FUrlExtensionMimeType;
  std::unique_ptr<TUrlAsynchronousReader> FReader;
  bool FRegisteredForUpdates = false;
  std::unique_ptr<TZelmarStringList> FHttpPostData, FHttpHeadersKeys, FHttpHeadersValues;
  std::unique_ptr<TMemoryStream> FHttpRequestBody;
  Integer FHttpResponseCode = 0;
  std::unique_ptr<TZelmarStringList> FHttpResponseHeaders;
  bool FWarnedGenericMimeType = false;
  bool FForceSynchronous = false;
  /* False once the component is destroyed: calls in progress (TCallScope)
     hold a copy and never touch a component freed under them. */
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  Integer FCallDepth = 0;
  /* OnFinish set FreeSender: freed when FCallDepth returns to 0. */
  bool FFreeRequested = false;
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
