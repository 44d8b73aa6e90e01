#include "engine/files/download.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/callback_lists.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/files/async_download.h"
#include "engine/files/data_locations.h"
#include "engine/files/gzip_stream.h"
#include "engine/files/mime_types.h"
#include "engine/files/save_file_stream.h"

namespace zelmar {

bool LogAllLoading = false;

namespace {

/* Copies Source to a new memory stream until a read gives 0 bytes (a
   forward-only stream does not know its size, and a device or FIFO reports 0);
   at most Limit bytes of the budget named Budget. */
std::unique_ptr<TMemoryStream> ReadToMemory(TStream &Source, Int64 Limit, const char *Budget,
                                            const std::string &Url)
{
  auto tooLarge = [&]() {
    return EDownloadError(FormatWithDot("Data of \"%s\" exceeds the limit of %d bytes (%s)",
                                        {UriDisplay(Url), Limit, std::string(Budget)}),
                          TDataFailure::dfTooLarge);
  };
  auto mem = std::make_unique<TMemoryStream>();
  TMemoryStream *m = mem.get();
  try {
    ReadStreamToEnd(Source, Limit, [m](Int64 Size) {
      m->SetSize(Size);
      return m->Memory();
    });
  } catch (const EStreamError &E) { // the read's budget, or a gzip stream's own
    if (E.Failure() == TDataFailure::dfTooLarge)
      throw tooLarge();
    throw;
  }
  mem->SetPosition(0);
  return mem;
}

TStreamPtr ApplyOptions(TStreamPtr S, TStreamOptions Options, const std::string &Url)
{
  if (Options.Contains(TStreamOption::soGzip)) {
    auto gz = std::make_unique<TGZFileStream>(std::move(S), false);
    if (Options.Contains(TStreamOption::soForceMemoryStream))
      return ReadToMemory(*gz, std::max<Int64>(Limits().MaxDecompressedSize, 0), "MaxDecompressedSize", Url);
    return gz;
  }
  if (Options.Contains(TStreamOption::soForceMemoryStream)) {
    if (dynamic_cast<TMemoryStream *>(S.get()))
      return S;
    return ReadToMemory(*S, std::max<Int64>(Limits().MaxReadToEndSize, 0), "MaxReadToEndSize", Url);
  }
  return S;
}

} // namespace

TZelmarDownload::TZelmarDownload(TComponent *AOwner) : TZelmarComponent(AOwner) {}

TZelmarDownload::~TZelmarDownload()
{
  *FAlive = false;
  ReleaseContents();
  FreeReader();
  if (FRegisteredForUpdates)
    if (TZelmarApplicationProperties *app = ApplicationProperties(false))
      app->OnUpdate().Remove(TNotifyEvent::Method<&TZelmarDownload::UpdateEvent>(this));
}

void TZelmarDownload::SetContentsWithOptions(TStreamPtr S)
{
  FContents = ApplyOptions(std::move(S), FOptions, FFinalUrl);
}

void TZelmarDownload::ReleaseContents()
{
  FContents.reset();
}

void TZelmarDownload::Fail(const std::string &Message)
{
  FStatus = TDownloadStatus::dsError;
  FErrorMessage = Message;
  throw EDownloadError(Message);
}

void TZelmarDownload::Start()
{
  TCallScope scope(*this);
  ReleaseContents();
  FreeReader();
  FErrorMessage.clear();
  FErrorFailure = TDataFailure::dfNotFound;
  FErrorPosition = TDataPosition();
  FMimeType.clear();
  FTotalBytes = -1;
  FDownloadedBytes = 0;
  FStatus = TDownloadStatus::dsDownloading;
  if (!FRegisteredForUpdates) {
    ApplicationProperties().OnUpdate().Add(TNotifyEvent::Method<&TZelmarDownload::UpdateEvent>(this));
    FRegisteredForUpdates = true;
  }

  FFinalUrl = FUrl;
  std::string protocol = UriProtocol(FFinalUrl);
  if (protocol == "zelmar-data") {
    FFinalUrl = ResolveZelmarDataUrl(FFinalUrl);
    protocol = UriProtocol(FFinalUrl);
  }
  if (protocol == "zelmar-config") {
    FFinalUrl = ResolveZelmarConfigUrl(FFinalUrl, true);
    protocol = UriProtocol(FFinalUrl);
  }
  if (LogAllLoading)
    WriteLog("Loading", "Loading \"" + UriDisplay(FFinalUrl) + "\"");

  const TRegisteredProtocol *p = FindUrlProtocol(protocol);
  if (!p)
    Fail(FormatWithDot("Downloading from protocol \"%s\" is not supported", {protocol}));
  FUrlExtensionMimeType = p->MimeTypeFromUrlExtension() ? UriMimeType(FFinalUrl) : "";
  if (p->AsynchronousReader) {
    StartReader(p->AsynchronousReader());
    return;
  }
  if (!p->ReadEvent)
    Fail(FormatWithDot("Cannot read URLs with protocol \"%s\"", {protocol}));

  try {
    std::string mime;
    TStreamPtr s = p->ReadEvent(FFinalUrl, mime);
    FMimeType = mime;
    SetContentsWithOptions(std::move(s));
    FStatus = TDownloadStatus::dsSuccess;
    try {
      FTotalBytes = FDownloadedBytes = FContents->Size();
    } catch (const std::exception &) {
      FTotalBytes = -1;
      FDownloadedBytes = 0;
    }
  } catch (const std::exception &E) {
    FStatus = TDownloadStatus::dsError;
    FErrorMessage =
        FormatWithDot("Error when downloading \"%s\": ", {UriDisplay(FUrl)}) + ExceptionDescription(E);
    if (const auto *data = dynamic_cast<const EDataError *>(&E)) {
      FErrorFailure = data->Failure();
      FErrorPosition = data->Position();
    }
  }
  DoFinish();
}

void TZelmarDownload::DoFinish()
{
  if (!FOnFinish)
    return;
  bool freeSender = false;
  FOnFinish(this, freeSender);
  if (freeSender)
    FFreeRequested = true;
}

TStreamPtr DownloadWithMimeType(const std::string &Url, TStreamOptions Options, std::string &MimeType)
{
  MimeType.clear();
  TZelmarDownload d;
  d.SetUrl(Url);
  d.SetOptions(Options);
  d.SetForceSynchronous(true);
  try {
    d.Start();
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
  d.WaitForFinish();
  if (d.Status() == TDownloadStatus::dsError)
    throw EDownloadError(d.ErrorMessage(), Url, d.ErrorPosition(), d.ErrorFailure());
  MimeType = d.MimeType();
  return d.ExtractContents();
}

TStreamPtr Download(const std::string &Url, TStreamOptions Options)
{
  std::string mime;
  return DownloadWithMimeType(Url, Options, mime);
}

TStreamPtr DownloadToMemory(const std::string &Url)
{
  return Download(Url, {TStreamOption::soForceMemoryStream});
}

TStreamPtr UrlSaveStream(const std::string &Url, TSaveStreamOptions Options)
{
  const std::string protocol = UriProtocol(Url);
  if (protocol == "zelmar-data")
    return UrlSaveStream(ResolveZelmarDataUrl(Url), Options);
  if (protocol == "zelmar-config")
    return UrlSaveStream(ResolveZelmarConfigUrl(Url, false), Options);
  const TRegisteredProtocol *p = FindUrlProtocol(protocol);
  if (!p)
    throw ESaveError(FormatWithDot("Saving of URL with protocol \"%s\" not possible", {protocol}));
  if (!p->WriteEvent)
    throw ESaveError(FormatWithDot("Cannot write URLs with protocol \"%s\"", {protocol}));
  TStreamPtr s = p->WriteEvent(Url);
  if (Options.Contains(TSaveStreamOption::ssoGzip))
    return std::make_unique<TGZFileStream>(std::move(s), true);
  return s;
}

void StreamSaveToUrl(TStream &Stream, const std::string &Url)
{
  TStreamPtr dest = UrlSaveStream(Url);
  if (auto *mem = dynamic_cast<TMemoryStream *>(&Stream)) {
    dest->WriteBuffer(mem->Memory(), mem->Size());
  } else {
    std::vector<Byte> buf(100000);
    Int64 n;
    while ((n = Stream.Read(buf.data(), static_cast<Int64>(buf.size()))) > 0)
      dest->WriteBuffer(buf.data(), n);
  }
  FinishStream(*dest);
}

} // namespace zelmar
