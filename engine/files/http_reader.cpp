/*
 * Downloads http and https resources through libcurl for a reader object that the main thread
 * polls. Start copies the request and its limits into a shared job, which runs on its own thread
 * or, for a synchronous request, on the calling one. During the transfer, libcurl's callbacks
 * collect headers and body in the job and watch its Terminated flag. Update copies the progress
 * under the job's Lock and, once Finished is set, joins the thread and takes the results. A
 * process-wide table keeps the threads not yet joined, so that a reader can be destroyed without
 * waiting for its download; FinalizeHttpReader stops what is left.
 */
#include "engine/files/http_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include <curl/curl.h>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/files/dyn_lib.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

// Checked by Start for readers with ForceSynchronous set; asynchronous downloads ignore it.
bool EnableBlockingDownloads = false;
// Called on the thread that runs a blocking download: during the transfer with false as the last
// argument, then once with true, also after a failure. An unknown total is passed as -1.
TBlockingDownloadProgress BlockingDownloadProgress = nullptr;
// Asked with the URL before a request starts. An empty result lets it go on; any other text
// refuses it and becomes the reader's ErrorMessage.
THttpRequestFilter HttpRequestFilter = nullptr;

/* One request with its inputs (copied on the main thread), its progress
   (guarded by Lock while it runs) and its results (read by the main thread
   once Finished). Shared by the reader and the thread running it. */
class TFpHttpClientJob {
public:
  std::string Url, DisplayUrl, UrlMimeType;
  THttpMethod HttpMethod = THttpMethod::hmGet;
  std::vector<std::pair<std::string, std::string>> Headers;
  bool HasFormData = false;
  std::string FormData;
  bool HasRequestBody = false;
  std::string RequestBody;
  // A negative value means no limit; 0 is a real limit that permits only an empty body.
  Int64 MaxBodySize = -1;
  // The times are in seconds, and a Timeout of 0 sets no limit on the whole request. Start
  // replaces these defaults with the values from Limits().
  long MaxRedirects = 10, ConnectTimeout = 30, LowSpeedTime = 60, Timeout = 0;

  std::mutex Lock;
  Int64 DownloadedBytes = 0; // guarded by Lock
  Int64 TotalBytes = -1;     // guarded by Lock
  std::string MimeType;      // guarded by Lock
  std::string FinalUrl;      // guarded by Lock

  // Set by the main thread to ask for a stop. The callbacks look at it, so the transfer ends at
  // the next callback and not at once.
  std::atomic<bool> Terminated{false};
  // Set by the download thread after Execute has returned, so whoever sees it true may read the
  // results below. A blocking job never sets it.
  std::atomic<bool> Finished{false};
  bool Orphaned = false; // main thread only: the reader is gone
  bool Blocking = false; // runs on the calling thread (BlockingDownloadProgress is told)

  bool Success = false;
  std::unique_ptr<TMemoryStream> Contents = std::make_unique<TMemoryStream>();
  std::string ErrorMessage;
  Integer HttpResponseCode = 0;
  std::unique_ptr<TZelmarStringList> HttpResponseHeaders;

  /* Runs the request in the current thread and fills the results. Never raises. */
  void Execute() noexcept;

private:
  void Run();
  void HeaderLine(std::string Line);
  void HeadersComplete();
  bool WriteBody(const char *Data, size_t Size);
  static size_t WriteCallback(char *Data, size_t Size, size_t Count, void *Job);
  static size_t HeaderCallback(char *Data, size_t Size, size_t Count, void *Job);
  static int ProgressCallback(void *Job, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static size_t ReadCallback(char *Buffer, size_t Size, size_t Count, void *Job);
  static curl_socket_t OpenSocketCallback(void *Job, curlsocktype Purpose, curl_sockaddr *Address);

  // Borrowed from the handle that Run owns; the header methods use it while the transfer runs.
  CURL *FCurl = nullptr;
  long FStatus = 0;
  // Counts the status lines seen, so that HeaderLine can tell the first response from the ones
  // that follow it.
  int FStatusLines = 0;
  std::vector<std::string> FHeaders;
  size_t FReadPosition = 0;
  // Set when the announced length or the received bytes pass MaxBodySize. Run checks it first,
  // because libcurl itself would report just a write error.
  bool FTooLarge = false;
  // The text of an exception caught in a callback, kept here until Run can raise it again outside
  // libcurl's C code.
  std::string FCallbackError;
};

namespace {

/* libcurl, opened at the first request: a program that downloads nothing
   never loads it nor the many libraries it brings. Kept open to the end, as a
   download thread may outlive FinalizeHttpReader. */
struct TCurlApi {
  std::unique_ptr<TDynLib> Lib;
  decltype(&::curl_global_init) GlobalInit = nullptr;
  decltype(&::curl_global_cleanup) GlobalCleanup = nullptr;
  decltype(&::curl_easy_init) EasyInit = nullptr;
  decltype(&::curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&::curl_easy_setopt) EasySetopt = nullptr;
  decltype(&::curl_easy_perform) EasyPerform = nullptr;
  decltype(&::curl_easy_getinfo) EasyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&::curl_slist_append) SlistAppend = nullptr;
  decltype(&::curl_slist_free_all) SlistFreeAll = nullptr;
};

/* The download threads not joined yet. Created on first use and never freed,
   so that a thread left running at program end never touches freed memory. */
struct TDownloadThreads {
  struct TEntry {
    std::shared_ptr<TFpHttpClientJob> Job;
    std::thread Thread;
  };
  // Held while a job's Finished is set, to pair with the wait on Done in FinalizeHttpReader. It
  // does not guard Entries.
  std::mutex Mutex;
  std::condition_variable Done;
  std::vector<TEntry> Entries; // changed on the main thread only
  bool CurlInitialized = false;
  TCurlApi Curl; // filled on the main thread before the first request starts
};

TDownloadThreads &Threads()
{
  static TDownloadThreads *threads = new TDownloadThreads;
  return *threads;
}

/* The functions of libcurl, once EnsureCurlInitialized has loaded it. */
const TCurlApi &CurlApi()
{
  return Threads().Curl;
}

/* Opens libcurl and finds its functions; raises EHttpClient when it cannot. */
void LoadCurl(TCurlApi &Api)
{
  // Filled as a local and moved into Api after the last symbol is found, so a failed load leaves
  // Api.Lib null and the next request tries again from the start.
  TCurlApi loaded;
  try {
    loaded.Lib = TDynLib::Load("libcurl.so.4");
    // F is deduced from each field, so every symbol is cast to the exact function type declared in
    // curl.h.
    auto find = [&loaded]<class F>(F &Function, const char *Name) {
      Function = reinterpret_cast<F>(loaded.Lib->Symbol(Name));
    };
    find(loaded.GlobalInit, "curl_global_init");
    find(loaded.GlobalCleanup, "curl_global_cleanup");
    find(loaded.EasyInit, "curl_easy_init");
    find(loaded.EasyCleanup, "curl_easy_cleanup");
    find(loaded.EasySetopt, "curl_easy_setopt");
    find(loaded.EasyPerform, "curl_easy_perform");
    find(loaded.EasyGetinfo, "curl_easy_getinfo");
    find(loaded.EasyStrerror, "curl_easy_strerror");
    find(loaded.SlistAppend, "curl_slist_append");
    find(loaded.SlistFreeAll, "curl_slist_free_all");
  } catch (const EDynLibError &E) {
    throw EHttpClient("Cannot load libcurl: " + E.Message());
  }
  Api = std::move(loaded);
}

// Called by Start on the main thread before a job exists. If the global initialization fails, the
// library stays loaded and the flag stays false, so the next request repeats the initialization
// alone.
void EnsureCurlInitialized()
{
  TDownloadThreads &t = Threads();
  if (t.CurlInitialized)
    return;
  if (!t.Curl.Lib)
    LoadCurl(t.Curl);
  const CURLcode c = CurlApi().GlobalInit(CURL_GLOBAL_DEFAULT);
  if (c != CURLE_OK)
    throw EHttpClient(std::string("Cannot initialize libcurl: ") + CurlApi().EasyStrerror(c));
  t.CurlInitialized = true;
}

// Callers come here after seeing Finished, so the join waits only for the thread's last few steps.
// A job that is not in the table, as after FinalizeHttpReader has emptied it, is ignored.
void JoinThread(const std::shared_ptr<TFpHttpClientJob> &Job)
{
  auto &entries = Threads().Entries;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->Job == Job) {
      if (it->Thread.joinable())
        it->Thread.join();
      entries.erase(it);
      return;
    }
}

/* Joins the finished threads whose readers are gone. */
void ReapOrphans()
{
  auto &entries = Threads().Entries;
  for (size_t i = 0; i < entries.size();) {
    // Both flags are needed: a finished job that still has a reader is left for that reader's
    // Update or destructor, and an unfinished one would make the join block.
    if (entries[i].Job->Orphaned && entries[i].Job->Finished) {
      entries[i].Thread.join();
      // The next entry moves into slot i, so i must not advance here.
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    } else
      ++i;
  }
}

// Also the regular occasion for collecting the threads of destroyed readers, which have nobody
// else to join them.
void StartThread(const std::shared_ptr<TFpHttpClientJob> &Job)
{
  ReapOrphans();
  TDownloadThreads &t = Threads();
  // The lambda holds its own shared_ptr, so the job lives until the thread is done even if the
  // reader is gone.
  std::thread thread([Job] {
    Job->Execute();
    {
      // Setting the flag under the mutex keeps the change from falling between the check and the
      // sleep of the wait in FinalizeHttpReader, where the notification would be lost.
      std::lock_guard<std::mutex> lock(Threads().Mutex);
      Job->Finished = true;
    }
    Threads().Done.notify_all();
  });
  t.Entries.push_back({Job, std::move(thread)});
}

// Strips blanks and line ends on both sides: for " a b\r\n", b is 1 and e is 3, so 3 characters,
// "a b", are returned. Text made up of blanks alone gives "".
std::string Trim(const std::string &S)
{
  const size_t b = S.find_first_not_of(" \t\r\n");
  if (b == std::string::npos)
    return "";
  const size_t e = S.find_last_not_of(" \t\r\n");
  return S.substr(b, e - b + 1);
}

bool StartsWithIgnoreCase(const std::string &S, const char *Prefix)
{
  const size_t n = std::strlen(Prefix);
  return S.size() >= n && strncasecmp(S.c_str(), Prefix, n) == 0;
}

std::string SynchronousRefusedMessage()
{
  return "Downloading network resources (from \"http\" or \"https\"  protocols) synchronously is not "
         "enabled. "
         "Set global EnableBlockingDownloads:=true to enable it or use asynchronous TZelmarDownload.";
}

} // namespace

// TFpHttpClientJob ------------------------------------------------------------------

void TFpHttpClientJob::Execute() noexcept
{
  // An exception leaving a thread's function would end the program, so each one becomes Success =
  // false and a message that names the URL in its display form.
  try {
    Run();
  } catch (const std::exception &E) {
    Success = false;
    ErrorMessage = FormatWithDot("Error when downloading \"%s\": ", {DisplayUrl}) + ExceptionDescription(E);
  } catch (...) {
    Success = false;
    ErrorMessage =
        FormatWithDot("Error when downloading \"%s\": ", {DisplayUrl}) + ExceptionDescriptionUnknown();
  }
}

void TFpHttpClientJob::Run()
{
  {
    std::lock_guard<std::mutex> lock(Lock);
    FinalUrl = Url;
  }
  // Frees the header list and the handle on every way out of Run, including the throws below. The
  // list has to live through EasyPerform, since libcurl keeps the pointer and does not copy it.
  struct TCurlHandles {
    CURL *Curl = CurlApi().EasyInit();
    curl_slist *Headers = nullptr;
    ~TCurlHandles()
    {
      CurlApi().SlistFreeAll(Headers);
      if (Curl)
        CurlApi().EasyCleanup(Curl);
    }
  } h;
  if (!h.Curl)
    throw EHttpClient("Cannot create a libcurl handle");
  FCurl = h.Curl;
  CURL *c = h.Curl;
  char errorBuffer[CURL_ERROR_SIZE] = "";

  CurlApi().EasySetopt(c, CURLOPT_URL, Url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would not work with several threads.
  CurlApi().EasySetopt(c, CURLOPT_NOSIGNAL, 1L);
  CurlApi().EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  CurlApi().EasySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  CurlApi().EasySetopt(c, CURLOPT_MAXREDIRS, MaxRedirects);
  // Redirects are held to the same two schemes, so a server cannot send the request on to, say, a
  // file URL.
  CurlApi().EasySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  CurlApi().EasySetopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeout);
  // Together with the next option: a transfer slower than 1 byte per second for LowSpeedTime
  // seconds is given up as stalled.
  CurlApi().EasySetopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  CurlApi().EasySetopt(c, CURLOPT_LOW_SPEED_TIME, LowSpeedTime);
  if (Timeout > 0)
    CurlApi().EasySetopt(c, CURLOPT_TIMEOUT, Timeout);
  // Lets libcurl refuse early when the server announces a larger size. A body of unannounced size
  // is checked by WriteBody as it arrives.
  if (MaxBodySize >= 0)
    CurlApi().EasySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodySize));
  CurlApi().EasySetopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  CurlApi().EasySetopt(c, CURLOPT_WRITEFUNCTION, &WriteCallback);
  CurlApi().EasySetopt(c, CURLOPT_WRITEDATA, this);
  CurlApi().EasySetopt(c, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  CurlApi().EasySetopt(c, CURLOPT_HEADERDATA, this);
  CurlApi().EasySetopt(c, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
  CurlApi().EasySetopt(c, CURLOPT_XFERINFODATA, this);
  // libcurl calls the progress function only with this set to 0. Without it, a stalled download
  // would not notice Terminated.
  CurlApi().EasySetopt(c, CURLOPT_NOPROGRESS, 0L);
  CurlApi().EasySetopt(c, CURLOPT_OPENSOCKETFUNCTION, &OpenSocketCallback);
  CurlApi().EasySetopt(c, CURLOPT_OPENSOCKETDATA, this);

  for (const auto &[name, value] : Headers)
    // "Name;" is how libcurl sends a header with an empty value.
    h.Headers = CurlApi().SlistAppend(h.Headers, (value.empty() ? name + ";" : name + ": " + value).c_str());

  // A POST counts as having a body even when it is empty, so its size of 0 is given explicitly and
  // libcurl does not look for data elsewhere.
  const bool sendBody = HasRequestBody || HttpMethod == THttpMethod::hmPost;
  // An explicit request body wins over form data, and form data is used for POST alone. This is a
  // reference to a member, which matters because libcurl does not copy POSTFIELDS.
  const std::string &body =
      (HttpMethod == THttpMethod::hmPost && !HasRequestBody && HasFormData) ? FormData : RequestBody;
  switch (HttpMethod) {
  case THttpMethod::hmGet:
    CurlApi().EasySetopt(c, CURLOPT_HTTPGET, 1L);
    break;
  case THttpMethod::hmPost:
    CurlApi().EasySetopt(c, CURLOPT_POST, 1L);
    break;
  case THttpMethod::hmPut:
    CurlApi().EasySetopt(c, CURLOPT_UPLOAD, 1L);
    CurlApi().EasySetopt(c, CURLOPT_READFUNCTION, &ReadCallback);
    CurlApi().EasySetopt(c, CURLOPT_READDATA, this);
    CurlApi().EasySetopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(RequestBody.size()));
    // A name with a colon and no value removes the header, so libcurl does not send "Expect:
    // 100-continue" and wait for the answer before the upload.
    h.Headers = CurlApi().SlistAppend(h.Headers, "Expect:");
    break;
  case THttpMethod::hmDelete:
    CurlApi().EasySetopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    break;
  case THttpMethod::hmOptions:
    CurlApi().EasySetopt(c, CURLOPT_CUSTOMREQUEST, "OPTIONS");
    break;
  case THttpMethod::hmHead:
    CurlApi().EasySetopt(c, CURLOPT_NOBODY, 1L);
    break;
  default:
    throw EInternalError("HttpMethod=?");
  }
  if (sendBody && HttpMethod != THttpMethod::hmPut) {
    CurlApi().EasySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    CurlApi().EasySetopt(c, CURLOPT_POSTFIELDS, body.c_str());
  }
  if (h.Headers)
    CurlApi().EasySetopt(c, CURLOPT_HTTPHEADER, h.Headers);

  // Blocks until the transfer ends; the callbacks run on this same thread in the meantime.
  const CURLcode result = CurlApi().EasyPerform(c);

  // Stays 0 when no response arrived. The code and headers are stored before the checks below, so
  // a failed request still hands them to the reader.
  long code = 0;
  CurlApi().EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &code);
  HttpResponseCode = static_cast<Integer>(code);
  HttpResponseHeaders = std::make_unique<TZelmarStringList>();
  for (const std::string &line : FHeaders)
    HttpResponseHeaders->Add(line);
  char *effective = nullptr;
  if (CurlApi().EasyGetinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    std::lock_guard<std::mutex> lock(Lock);
    FinalUrl = effective;
  }

  // The order of these checks matters: a callback that stops the transfer shows up in libcurl as a
  // general abort or write error, so the specific causes are tested before the plain result.
  if (FTooLarge || result == CURLE_FILESIZE_EXCEEDED)
    throw EHttpClient(
        FormatWithDot("Response body exceeds the limit of %d bytes (MaxDownloadSize)", {MaxBodySize}),
        TDataFailure::dfTooLarge);
  if (Terminated && (result == CURLE_ABORTED_BY_CALLBACK || result == CURLE_WRITE_ERROR))
    throw EHttpClient("Download interrupted");
  if (!FCallbackError.empty())
    throw EHttpClient(FCallbackError);
  // The connection and low-speed limits end with this same code, so the elapsed time tells them
  // apart. With a Timeout of 60, an end at 59.9 s gives 60.15 and is reported as the overall
  // limit; a failed connection after 30 s gets libcurl's own message.
  if (result == CURLE_OPERATION_TIMEDOUT && Timeout > 0) {
    double seconds = 0;
    CurlApi().EasyGetinfo(c, CURLINFO_TOTAL_TIME, &seconds);
    // curl ends at the limit by its own clock, which may read a little under it.
    if (seconds + 0.25 >= static_cast<double>(Timeout))
      throw EHttpClient(FormatWithDot("The request took longer than the limit of %d seconds (HttpTimeout)",
                                      {static_cast<Int64>(Timeout)}));
  }
  if (result != CURLE_OK)
    throw EHttpClient(errorBuffer[0] ? std::string(errorBuffer)
                                     : std::string(CurlApi().EasyStrerror(result)));
  // libcurl counts a 404 as a completed transfer, so the status has to be checked separately.
  if (code < 200 || code > 299)
    throw EHttpClient(FormatWithDot("Unexpected response status code: %d", {HttpResponseCode}));
  // The stream stands at its end after the last write; the reader gets it ready to be read from
  // the start.
  Contents->SetPosition(0);
  Success = true;
}

// Receives one header line at a time, with its line end. A status line starts a new response, an
// empty line ends its headers, and the others are collected in FHeaders.
void TFpHttpClientJob::HeaderLine(std::string Line)
{
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
    Line.pop_back();
  if (Line.starts_with("HTTP/")) {
    // A new response: after a redirect, libcurl already reports the new URL.
    if (FStatusLines > 0) {
      char *effective = nullptr;
      if (CurlApi().EasyGetinfo(FCurl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        std::string previous;
        {
          std::lock_guard<std::mutex> lock(Lock);
          previous = FinalUrl;
          FinalUrl = effective;
        }
        // An interim answer such as 100 also leads here but leaves the URL as it was, so it is not
        // logged as a redirect.
        if (previous != effective)
          WriteLog("Network", FormatWithDot("Following HTTP redirect to \"%s\"", {UriDisplay(effective)}));
      }
    }
    ++FStatusLines;
    FHeaders.clear();
    Contents->Clear(); // only the last response's body counts
    const size_t space = Line.find(' ');
    // For "HTTP/1.1 200 OK" the space is at 8 and atol reads "200 OK" as 200. A line without a
    // space gives 0, which HeadersComplete treats as neither success nor redirect.
    FStatus = space == std::string::npos ? 0 : std::atol(Line.c_str() + space + 1);
    return;
  }
  if (Line.empty()) {
    HeadersComplete();
    return;
  }
  // A line that starts with a blank continues the header before it and is joined to it with one
  // space.
  if ((Line[0] == ' ' || Line[0] == '\t') && !FHeaders.empty())
    FHeaders.back() += " " + Trim(Line);
  else
    FHeaders.push_back(Line);
}

void TFpHttpClientJob::HeadersComplete()
{
  // Interim answers are followed by another response, whose length and type are the ones that
  // count.
  if (FStatus >= 100 && FStatus < 200)
    return;
  if (FStatus >= 300 && FStatus < 400)
    return; // a redirect (or a final 3xx answer, which fails anyway)
  curl_off_t length = -1;
  CurlApi().EasyGetinfo(FCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // Only marks the job; HeaderCallback then returns 0, which ends the transfer before the body is
  // received.
  if (MaxBodySize >= 0 && length > MaxBodySize)
    FTooLarge = true;
  std::string mime;
  if (FStatus >= 200 && FStatus < 300) {
    for (const std::string &h : FHeaders)
      if (StartsWithIgnoreCase(h, "Content-Type:")) {
        // The prefix is 13 characters long. "Content-Type: text/html; charset=utf-8" becomes
        // "text/html"; with no semicolon the whole value is kept, and if the header is repeated
        // the last one counts.
        mime = h.substr(13);
        mime = Trim(mime.substr(0, mime.find(';')));
      }
    if (mime.empty())
      mime = UrlMimeType;
  }
  std::lock_guard<std::mutex> lock(Lock);
  // libcurl gives -1 for an unknown length; a length of 0 is also passed on as -1.
  TotalBytes = length > 0 ? static_cast<Int64>(length) : -1;
  MimeType = mime;
}

// Appends one chunk, or returns false to stop the transfer. With a limit of 100 and 90 bytes held,
// a chunk of 10 is still taken, while one of 11 is refused whole.
bool TFpHttpClientJob::WriteBody(const char *Data, size_t Size)
{
  if (Terminated || FTooLarge)
    return false;
  if (MaxBodySize >= 0 && Contents->Size() + static_cast<Int64>(Size) > MaxBodySize) {
    FTooLarge = true;
    return false;
  }
  Contents->WriteBuffer(Data, static_cast<Int64>(Size));
  std::lock_guard<std::mutex> lock(Lock);
  DownloadedBytes = Contents->Size();
  return true;
}

size_t TFpHttpClientJob::WriteCallback(char *Data, size_t Size, size_t Count, void *Job)
{
  auto *job = static_cast<TFpHttpClientJob *>(Job);
  try {
    // Returning a count other than the one offered makes libcurl stop with a write error.
    // Exceptions are caught here because they must not pass through its C code.
    return job->WriteBody(Data, Size * Count) ? Size * Count : 0;
  } catch (const std::exception &E) {
    job->FCallbackError = ExceptionDescription(E);
  } catch (...) {
    job->FCallbackError = ExceptionDescriptionUnknown();
  }
  return 0;
}

size_t TFpHttpClientJob::HeaderCallback(char *Data, size_t Size, size_t Count, void *Job)
{
  auto *job = static_cast<TFpHttpClientJob *>(Job);
  try {
    job->HeaderLine(std::string(Data, Size * Count));
    return job->FTooLarge || job->Terminated ? 0 : Size * Count;
  } catch (const std::exception &E) {
    job->FCallbackError = ExceptionDescription(E);
  } catch (...) {
    job->FCallbackError = ExceptionDescriptionUnknown();
  }
  return 0;
}

int TFpHttpClientJob::ProgressCallback(void *Job, curl_off_t Total, curl_off_t Received, curl_off_t,
                                       curl_off_t)
{
  auto *job = static_cast<TFpHttpClientJob *>(Job);
  if (job->Blocking && BlockingDownloadProgress)
    BlockingDownloadProgress(job->DisplayUrl, Int64(Received), Total > 0 ? Int64(Total) : -1, false);
  // A nonzero result makes libcurl end with CURLE_ABORTED_BY_CALLBACK, which Run turns into
  // "Download interrupted".
  return job->Terminated ? 1 : 0;
}

size_t TFpHttpClientJob::ReadCallback(char *Buffer, size_t Size, size_t Count, void *Job)
{
  auto *job = static_cast<TFpHttpClientJob *>(Job);
  if (job->Terminated)
    return CURL_READFUNC_ABORT;
  // Hands out the body in pieces of the size libcurl asks for. Once all of it is sent, n is 0,
  // which tells libcurl that the upload is complete.
  const size_t n = std::min(Size * Count, job->RequestBody.size() - job->FReadPosition);
  std::memcpy(Buffer, job->RequestBody.data() + job->FReadPosition, n);
  job->FReadPosition += n;
  return n;
}

curl_socket_t TFpHttpClientJob::OpenSocketCallback(void *, curlsocktype, curl_sockaddr *Address)
{
  // Programs the engine starts must not inherit the connection.
  return socket(Address->family, Address->socktype | SOCK_CLOEXEC, Address->protocol);
}

// TFpHttpClientReader ----------------------------------------------------------------

std::unique_ptr<TUrlAsynchronousReader> TFpHttpClientReader::Create()
{
  return std::make_unique<TFpHttpClientReader>();
}

TFpHttpClientReader::~TFpHttpClientReader()
{
  if (!FJob)
    return;
  // Set before Finished is tested, so a download still running is asked to stop in either case.
  FJob->Terminated = true;
  if (FJob->Finished) {
    JoinThread(FJob);
    return;
  }
  WriteLog("Network", FormatWithDot("Interrupting download in-progress of \"%s\"", {UriDisplay(Url)}));
  // The thread is not waited for here, which would block the main thread; ReapOrphans joins it
  // once it has finished.
  FJob->Orphaned = true;
}

void TFpHttpClientReader::Start()
{
  TUrlAsynchronousReader::Start();
  // A refusal sets the status and returns with FJob still null, so later calls of Update do
  // nothing.
  if (ForceSynchronous && !EnableBlockingDownloads) {
    Status = TDownloadStatus::dsError;
    ErrorMessage = SynchronousRefusedMessage();
    return;
  }
  CheckFileAccessSafe(Url);
  if (HttpRequestFilter)
    if (std::string Refused = HttpRequestFilter(Url); !Refused.empty()) {
      Status = TDownloadStatus::dsError;
      ErrorMessage = std::move(Refused);
      return;
    }
  WriteLog("Network", FormatWithDot("Downloading \"%s\"", {UriDisplay(Url)}));
  EnsureCurlInitialized();

  auto job = std::make_shared<TFpHttpClientJob>();
  job->Url = Url;
  job->DisplayUrl = UriDisplay(Url);
  job->UrlMimeType = UrlMimeType;
  job->HttpMethod = HttpMethod;
  if (HttpHeadersKeys)
    for (Integer i = 0; i < HttpHeadersKeys->Count(); ++i)
      job->Headers.emplace_back(HttpHeadersKeys->Strings(i),
                                HttpHeadersValues && i < HttpHeadersValues->Count()
                                    ? HttpHeadersValues->Strings(i)
                                    : std::string());
  if (HttpPostData) {
    job->HasFormData = true;
    for (Integer i = 0; i < HttpPostData->Count(); ++i) {
      if (i > 0)
        job->FormData += '&';
      job->FormData +=
          UriEncodeForm(HttpPostData->Names(i)) + "=" + UriEncodeForm(HttpPostData->ValueFromIndex(i));
    }
  }
  // An empty stream counts as no body, so form data can still be used. The caller's position in
  // the stream is put back after the copy.
  if (HttpRequestBody && HttpRequestBody->Size() > 0) {
    job->HasRequestBody = true;
    const Int64 position = HttpRequestBody->Position();
    HttpRequestBody->SetPosition(0);
    job->RequestBody.resize(static_cast<size_t>(HttpRequestBody->Size()));
    HttpRequestBody->ReadBuffer(job->RequestBody.data(), static_cast<Int64>(job->RequestBody.size()));
    HttpRequestBody->SetPosition(position);
  }
  // The job's thread never reads Limits(): it gets its budgets here.
  const TZelmarLimits &limits = Limits();
  job->MaxBodySize = limits.MaxDownloadSize;
  job->MaxRedirects = limits.HttpMaxRedirects;
  job->ConnectTimeout = limits.HttpConnectTimeout;
  job->LowSpeedTime = limits.HttpLowSpeedTime;
  // A negative setting becomes 0, which Run takes as no overall limit.
  job->Timeout = std::max(limits.HttpTimeout, 0);

  // FJob stays null on this path: the results are taken before Start returns, and nothing is left
  // for Update or the destructor.
  if (ForceSynchronous) {
    job->Blocking = true;
    job->Execute();
    if (BlockingDownloadProgress)
      BlockingDownloadProgress(job->DisplayUrl, job->Contents->Size(), job->TotalBytes, true);
    TakeResults(*job);
    return;
  }
  StartThread(job);
  FJob = job;
}

void TFpHttpClientReader::Update()
{
  if (!FJob)
    return;
  if (FJob->Finished) {
    // Moving FJob out first makes this happen once; the next Update finds it null and keeps the
    // final status.
    std::shared_ptr<TFpHttpClientJob> job = std::move(FJob);
    JoinThread(job);
    TakeResults(*job);
    return;
  }
  std::lock_guard<std::mutex> lock(FJob->Lock);
  DownloadedBytes = FJob->DownloadedBytes;
  TotalBytes = FJob->TotalBytes;
  MimeType = FJob->MimeType;
}

// For a job that has ended, and once per job, since it moves the contents and headers out. A
// failed download also hands over what it received, along with the error.
void TFpHttpClientReader::TakeResults(TFpHttpClientJob &Job)
{
  {
    std::lock_guard<std::mutex> lock(Job.Lock);
    TotalBytes = Job.TotalBytes;
    MimeType = Job.MimeType;
    FinalUrl = Job.FinalUrl;
  }
  // Read before the move on the next line, which leaves Job.Contents null.
  DownloadedBytes = Job.Contents->Size();
  Contents = std::move(Job.Contents);
  HttpResponseCode = Job.HttpResponseCode;
  HttpResponseHeaders = std::move(Job.HttpResponseHeaders);
  if (Job.Success) {
    Status = TDownloadStatus::dsSuccess;
    WriteLog("Network",
             FormatWithDot("Successfully downloaded \"%s\", MIME type \"%s\", HTTP response code %d",
                           {UriDisplay(Url), MimeType, HttpResponseCode}));
  } else {
    Status = TDownloadStatus::dsError;
    ErrorMessage = Job.ErrorMessage;
    WriteLog("Network", FormatWithDot("Failed to download \"%s\", HTTP response code %d",
                                      {UriDisplay(Url), HttpResponseCode}));
  }
}

// Shutdown ------------------------------------------------------------------------------

Integer RunningHttpDownloads()
{
  // Finished downloads that their readers have not collected yet are still in the table, so they
  // count too.
  ReapOrphans();
  return static_cast<Integer>(Threads().Entries.size());
}

void FinalizeHttpReader()
{
  TDownloadThreads &t = Threads();
  // All are told to stop before the wait begins, so they wind down side by side and share a single
  // timeout.
  for (auto &e : t.Entries)
    e.Job->Terminated = true;
  // A negative setting becomes 0: the jobs are then checked once, without waiting.
  const Integer timeout = std::max(Limits().HttpShutdownTimeout, 0);
  {
    std::unique_lock<std::mutex> lock(t.Mutex);
    // The wait releases the mutex, which the threads need to set Finished. It ends early once
    // every job is done; an empty table passes at once.
    t.Done.wait_for(lock, std::chrono::seconds(timeout), [&t] {
      for (const auto &e : t.Entries)
        if (!e.Job->Finished)
          return false;
      return true;
    });
  }
  bool leftRunning = false;
  for (auto &e : t.Entries) {
    if (e.Job->Finished)
      e.Thread.join();
    else {
      WriteWarning("Network",
                   FormatWithDot("Download of \"%s\" did not stop in %d seconds, leaving its thread running",
                                 {e.Job->DisplayUrl, timeout}));
      // A std::thread destroyed while still joinable ends the program, so it must be detached
      // before the table is cleared. Its job stays alive through the thread's own shared_ptr.
      e.Thread.detach();
      leftRunning = true;
    }
  }
  t.Entries.clear();
  // A thread left running may still be inside libcurl, so the global cleanup is skipped then.
  // After a cleanup, a later request can initialize libcurl again without loading the library
  // anew.
  if (t.CurlInitialized && !leftRunning) {
    CurlApi().GlobalCleanup();
    t.CurlInitialized = false;
  }
}

} // namespace zelmar
