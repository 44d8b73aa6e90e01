#pragma once
// The reader interface of asynchronous downloads: a protocol whose record
// names a reader class (http, https) is read by an instance of it, which
// TZelmarDownload starts and then polls on the main thread until it reports
// dsSuccess or dsError.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/base/string_list.h"
#include "engine/files/download.h"

namespace zelmar {

class TUrlAsynchronousReader : public TObject {
  ZELMAR_CLASS_NAME(TUrlAsynchronousReader)
public:
  TUrlAsynchronousReader() = default;
  TUrlAsynchronousReader(const TUrlAsynchronousReader &) = delete;
  TUrlAsynchronousReader &operator=(const TUrlAsynchronousReader &) = delete;

  // The request, set before Start. The objects behind the pointers belong to
  // the caller and are valid only during Start: a reader copies what it needs.
  std::string Url;
  bool ForceSynchronous = false;
  THttpMethod HttpMethod = THttpMethod::hmGet;
  const TStringList *HttpPostData = nullptr;
  const TStringList *HttpHeadersKeys = nullptr;
  const TStringList *HttpHeadersValues = nullptr;
  TStream *HttpRequestBody = nullptr;
  /* The MIME type of the URL's extension (empty when unknown), computed on the
     main thread for readers that work elsewhere. */
  std::string UrlMimeType;

  // Progress and results, filled by Start and Update.
  TDownloadStatus Status = TDownloadStatus::dsNotStarted;
  Int64 DownloadedBytes = 0;
  Int64 TotalBytes = -1;
  TStreamPtr Contents;
  std::string ErrorMessage;
  std::string MimeType;
  Integer HttpResponseCode = 0;
  std::unique_ptr<TZelmarStringList> HttpResponseHeaders;
  std::string FinalUrl;

  /* Begins reading: the base sets Status to dsDownloading and TotalBytes to -1;
     descendants call it first. With ForceSynchronous the work ends inside. */
  virtual void Start();
  /* Refreshes the progress and, once finished, sets Status and the results. */
  virtual void Update() {}
  /* Called by WaitForFinish before each Update. */
  virtual void WaitStep() {}
};

} // namespace zelmar
