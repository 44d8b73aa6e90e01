/*
 * Runs a download by lending its request settings to a protocol reader, polling that reader and
 * taking over its results. StartReader hands over the request, Update copies progress and finishes
 * the download, and UpdateEvent and WaitForFinish are two ways of driving Update. The request
 * setters refuse changes while the status is dsDownloading. DoFinish comes last on both the
 * success and failure paths, after the reader is gone.
 */
#include "engine/files/async_download.h"

#include <chrono>
#include <thread>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/mime_types.h"

namespace zelmar {

void TUrlAsynchronousReader::Start()
{
  Status = TDownloadStatus::dsDownloading;
  TotalBytes = -1;
}

// The asynchronous half of TZelmarDownload ---------------------------------------

void TZelmarDownload::CheckNotDownloading(bool Changes, const char *Message) const
{
  // Assigning the value already held is allowed even during a download.
  if (Changes && FStatus == TDownloadStatus::dsDownloading)
    throw Exception(Message);
}

void TZelmarDownload::SetUrl(const std::string &Value)
{
  CheckNotDownloading(Value != FUrl, "Cannot change URL when downloading");
  FUrl = Value;
}

void TZelmarDownload::SetHttpMethod(THttpMethod Value)
{
  CheckNotDownloading(Value != FHttpMethod, "Cannot change HTTP method when downloading");
  FHttpMethod = Value;
}

void TZelmarDownload::SetOnFinish(TDownloadFinishedEvent Value)
{
  CheckNotDownloading(
      !(Value == FOnFinish),
      "Cannot change OnFinish when downloading, you have to set it before Start to be reliable");
  FOnFinish = Value;
}

void TZelmarDownload::SetOptions(TStreamOptions Value)
{
  CheckNotDownloading(!(Value == FOptions), "Cannot change Options when downloading");
  FOptions = Value;
}

TStringList &TZelmarDownload::HttpPostData()
{
  // Merely asking for the list creates it, and from then on StartReader passes a non-null pointer
  // even when the list is empty.
  if (!FHttpPostData)
    FHttpPostData = std::make_unique<TZelmarStringList>();
  return *FHttpPostData;
}

void TZelmarDownload::HttpHeader(const std::string &Key, const std::string &Value)
{
  // Both lists are created and extended together, so a key and its value share an index and one
  // null test covers both.
  if (!FHttpHeadersKeys) {
    FHttpHeadersKeys = std::make_unique<TZelmarStringList>();
    FHttpHeadersValues = std::make_unique<TZelmarStringList>();
  }
  FHttpHeadersKeys->Add(Key);
  FHttpHeadersValues->Add(Value);
}

TMemoryStream &TZelmarDownload::HttpRequestBody()
{
  if (!FHttpRequestBody)
    FHttpRequestBody = std::make_unique<TMemoryStream>();
  return *FHttpRequestBody;
}

void TZelmarDownload::FreeReader()
{
  // The status is left alone; without a reader, Update does nothing and WaitForFinish ends its
  // loop.
  FReader.reset();
}

void TZelmarDownload::StartReader(std::unique_ptr<TUrlAsynchronousReader> Reader)
{
  // FStatus is not set on success, and Update ignores the reader unless it is dsDownloading. A
  // reader that finishes inside Start is still collected by Update.
  FReader = std::move(Reader);
  TUrlAsynchronousReader &r = *FReader;
  r.Url = FFinalUrl;
  r.UrlMimeType = UriMimeType(FFinalUrl);
  r.ForceSynchronous = FForceSynchronous;
  r.HttpMethod = FHttpMethod;
  r.HttpPostData = FHttpPostData.get();
  r.HttpHeadersKeys = FHttpHeadersKeys.get();
  r.HttpHeadersValues = FHttpHeadersValues.get();
  r.HttpRequestBody = FHttpRequestBody.get();
  try {
    r.Start();
  } catch (const std::exception &E) {
    // Never stay "downloading" with nothing running.
    FReader.reset();
    FStatus = TDownloadStatus::dsError;
    FErrorMessage =
        FormatWithDot("Error when downloading \"%s\": ", {UriDisplay(FUrl)}) + ExceptionDescription(E);
    DoFinish();
    // The reader that r refers to is already destroyed, so the lines below must not run.
    return;
  }
  // The request objects were copied by Start: nothing refers to ours now.
  r.HttpPostData = nullptr;
  r.HttpHeadersKeys = r.HttpHeadersValues = nullptr;
  r.HttpRequestBody = nullptr;
}

void TZelmarDownload::FixGenericMimeType()
{
  if (FMimeType != "application/octet-stream" || FUrlExtensionMimeType.empty())
    return;
  // Update copies the reader's MIME type again at each poll, so without this flag the warning
  // would repeat every time.
  if (!FWarnedGenericMimeType) {
    FWarnedGenericMimeType = true;
    WriteWarning("",
                 FormatWithDot(
                     "Server reports generic MIME type \"%s\" for URL \"%s\", using instead MIME type \"%s\" "
                     "from the URL extension",
                     {FMimeType, UriDisplay(FFinalUrl), FUrlExtensionMimeType}));
  }
  FMimeType = FUrlExtensionMimeType;
}

void TZelmarDownload::Update()
{
  if (FStatus != TDownloadStatus::dsDownloading || !FReader)
    return;
  TUrlAsynchronousReader &r = *FReader;
  r.Update();
  FStatus = r.Status;
  FDownloadedBytes = r.DownloadedBytes;
  FTotalBytes = r.TotalBytes;
  FMimeType = r.MimeType;
  FixGenericMimeType();
  if (FStatus != TDownloadStatus::dsSuccess && FStatus != TDownloadStatus::dsError)
    return;
  // Results are moved out while the reader still exists; r dangles once FReader is reset below.
  TStreamPtr contents = std::move(r.Contents);
  FHttpResponseCode = r.HttpResponseCode;
  FHttpResponseHeaders = std::move(r.HttpResponseHeaders);
  FFinalUrl = r.FinalUrl;
  if (FStatus == TDownloadStatus::dsError)
    FErrorMessage = r.ErrorMessage;
  FReader.reset();
  // A reader may finish without contents. Contents it supplies are kept even when the status is
  // dsError.
  if (contents)
    SetContentsWithOptions(std::move(contents));
  DoFinish();
}

void TZelmarDownload::UpdateEvent(TObject *)
{
  TCallScope scope(*this);
  Update();
}

void TZelmarDownload::WaitForFinish()
{
  TCallScope scope(*this);
  while (FStatus == TDownloadStatus::dsDownloading && FReader) {
    FReader->WaitStep();
    Update();
    // Update may have run DoFinish, after which this object may no longer be usable, so the scope
    // is asked before any member is read again.
    if (!scope.Usable())
      return;
    // The pause keeps the wait from spinning, and is skipped once the download has ended.
    if (FStatus == TDownloadStatus::dsDownloading)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

} // namespace zelmar
