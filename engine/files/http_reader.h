#pragma once
// Reading http and https URLs through libcurl: TFpHttpClientReader, the
// asynchronous reader of those protocols. Each asynchronous request runs in a
// thread of its own and publishes its progress under a lock; a forced
// synchronous request runs in the calling thread. Redirects are followed (to
// http and https only); https verifies the peer's certificate and host name.
// Redirects, timeouts and the response body size are bounded by Limits()
// (limits.h), read when a request starts. The main thread starts, polls and
// frees readers.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/files/async_download.h"

namespace zelmar {

ZELMAR_DECLARE_DATA_ERROR(EHttpClient, EDataError, TDataFailure::dfNotFound)

/* Synchronous http and https downloads (Download, ForceSynchronous) are
   refused unless this is true. */
extern bool EnableBlockingDownloads;

/* Told, on the calling thread, how a synchronous http or https download goes: the URL
   (as shown to the user), the bytes received so far and the total (-1 when unknown),
   as libcurl reports progress, and once more with Done at its end (failed or not).
   Must not raise (it runs inside libcurl's callbacks). Null: nothing is told. */
using TBlockingDownloadProgress = void (*)(const std::string &Url, Int64 Received, Int64 Total, bool Done);
extern TBlockingDownloadProgress BlockingDownloadProgress;

/* Asked before any http or https request starts (on the main thread): an empty answer
   lets it go, any other text refuses it with that text as the error message, before a
   connection is made. Null: every request goes. */
using THttpRequestFilter = std::string (*)(const std::string &Url);
extern THttpRequestFilter HttpRequestFilter;

class TFpHttpClientJob;

class TFpHttpClientReader : public TUrlAsynchronousReader {
  ZELMAR_CLASS_NAME(TFpHttpClientReader)
public:
  TFpHttpClientReader() = default;
  /* A running request is told to stop and left to end on its own thread
     (FinalizeHttpReader waits for it); this returns at once. */
  ~TFpHttpClientReader() override;

  /* Copies the request into a job and runs it (in a new thread, or here
     when ForceSynchronous). */
  void Start() override;
  void Update() override;

  static std::unique_ptr<TUrlAsynchronousReader> Create();

private:
  void TakeResults(TFpHttpClientJob &Job);
  std::shared_ptr<TFpHttpClientJob> FJob; // of the running thread
};

/* The number of download threads not joined yet (for tests). */
Integer RunningHttpDownloads();
/* Asks every running download to stop and joins the threads, waiting at most
   Limits().HttpShutdownTimeout seconds; a thread that does not end by then is left
   running with a warning. Program end. */
void FinalizeHttpReader();

} // namespace zelmar
