#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/application_properties.h"
#include "engine/base/limits.h"
#include "engine/files/download.h"
#include "engine/files/http_reader.h"
#include "engine/files/url_protocols.h"
#include "files/http_test_server.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::THttpRequest;
using zelmar::test::THttpTestServer;
using TConnection = THttpTestServer::TConnection;

namespace {

std::string ContentsOf(TZelmarDownload &D)
{
  if (!D.Contents())
    return "<none>";
  D.Contents()->SetPosition(0);
  std::string r(static_cast<size_t>(D.Contents()->Size()), '\0');
  D.Contents()->ReadBuffer(r.data(), static_cast<Int64>(r.size()));
  return r;
}

/* Waits (polling the way frames do) until Done() or 20 s. */
template <class F> bool WaitUntil(F Done)
{
  for (int i = 0; i < 2000 && !Done(); ++i) {
    ApplicationProperties().OnUpdate().CallAll(&ApplicationProperties()); // one frame
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Done();
}

void Chunked(TConnection &C, const std::vector<std::string> &Chunks, int DelayMs)
{
  if (!C.Send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n"
              "Connection: close\r\n\r\n"))
    return;
  for (const std::string &c : Chunks) {
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", c.size());
    if (!C.Send(size + c + "\r\n"))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
  }
  C.Send("0\r\n\r\n");
}

class Http : public testing::Test {
protected:
  void SetUp() override
  {
    for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      unsetenv(v);
    S.Handle("/hello.txt", [](const THttpRequest &, TConnection &C) {
      C.Respond(200, "OK", {"Content-Type:  text/plain ; charset=utf-8", "X-Test: 1"}, "hello world");
    });
    for (int i = 1; i <= 3; ++i)
      S.Handle("/r" + std::to_string(i), [this, i](const THttpRequest &, TConnection &C) {
        // Relative and absolute Locations alternate.
        const std::string next = i == 1 ? "/hello.txt" : "/r" + std::to_string(i - 1);
        C.Respond(302, "Found", {"Location: " + (i % 2 ? next : S.Url(next))}, "moved");
      });
    S.Handle("/loop",
             [](const THttpRequest &, TConnection &C) { C.Respond(301, "Moved", {"Location: /loop"}, ""); });
    S.Handle("/to-file", [](const THttpRequest &, TConnection &C) {
      C.Respond(302, "Found", {"Location: file:///etc/passwd"}, "");
    });
    S.Handle("/missing", [](const THttpRequest &, TConnection &C) {
      C.Respond(404, "Not Found", {"Content-Type: text/html", "X-Why: gone"}, "<p>no</p>");
    });
    S.Handle("/created", [](const THttpRequest &, TConnection &C) {
      C.Respond(201, "Created", {"Content-Type: application/json"}, "{}");
    });
    S.Handle("/empty", [](const THttpRequest &, TConnection &C) { C.Respond(204, "No Content", {}, ""); });
    S.Handle("/chunked", [](const THttpRequest &, TConnection &C) {
      Chunked(C, {"aaaa", "bbbbbbbb", "cc", "dddddddddddd"}, 150);
    });
    S.Handle("/slow", [](const THttpRequest &, TConnection &C) {
      if (!C.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n"))
        return;
      while (C.Send(std::string(16, 'x')))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    S.Handle("/big",
             [](const THttpRequest &, TConnection &C) { C.Respond(200, "OK", {}, std::string(5000, 'b')); });
    S.Handle("/bigchunked", [](const THttpRequest &, TConnection &C) {
      Chunked(C, std::vector<std::string>(10, std::string(500, 'c')), 1);
    });
    S.Handle("/data.json", [](const THttpRequest &, TConnection &C) { C.Respond(200, "OK", {}, "png?"); });
    S.Handle("/generic.json", [](const THttpRequest &, TConnection &C) {
      C.Respond(200, "OK", {"Content-Type: application/octet-stream"}, "png!");
    });
    S.Handle("/generic.unknownext", [](const THttpRequest &, TConnection &C) {
      C.Respond(200, "OK", {"Content-Type: application/octet-stream"}, "?");
    });
    S.Handle("/echo", [](const THttpRequest &R, TConnection &C) {
      C.Respond(200, "OK", {"Content-Type: text/plain", "X-Method: " + R.Method},
                R.Method == "HEAD"
                    ? ""
                    : R.Method + " " + R.Header("X-Custom") + " " + R.Header("Content-Type") + "|" + R.Body,
                R.Method != "HEAD");
    });
  }
  void TearDown() override
  {
    Limits() = SavedLimits;
    EnableBlockingDownloads = false;
    FinalizeHttpReader();
  }

  /* Runs a download to its end through WaitForFinish. */
  std::unique_ptr<TZelmarDownload> Get(const std::string &Url, THttpMethod Method = THttpMethod::hmGet)
  {
    auto d = std::make_unique<TZelmarDownload>();
    d->SetUrl(Url);
    d->SetHttpMethod(Method);
    d->Start();
    d->WaitForFinish();
    return d;
  }

  THttpTestServer S;
  test::TLogCapture Log;
  const TZelmarLimits SavedLimits = Limits();
};

} // namespace

TEST_F(Http, GetReportsMimeTypeHeadersAndLogs)
{
  auto d = Get(S.Url("/hello.txt"));
  ASSERT_EQ(d->Status(), TDownloadStatus::dsSuccess) << d->ErrorMessage();
  EXPECT_EQ(ContentsOf(*d), "hello world");
  EXPECT_EQ(d->MimeType(), "text/plain"); // parameters after ";" dropped, trimmed
  EXPECT_EQ(d->HttpResponseCode(), 200);
  EXPECT_EQ(d->FinalUrl(), S.Url("/hello.txt"));
  EXPECT_EQ(d->DownloadedBytes(), 11);
  EXPECT_EQ(d->TotalBytes(), 11);
  ASSERT_NE(d->HttpResponseHeaders(), nullptr);
  EXPECT_GE(d->HttpResponseHeaders()->IndexOf("X-Test: 1"), 0);
  EXPECT_EQ(Log.CountLines("Network: Downloading \"" + S.Url("/hello.txt") + "\""), 1);
  EXPECT_EQ(Log.CountLines("Network: Successfully downloaded \"" + S.Url("/hello.txt") +
                           "\", MIME type \"text/plain\", HTTP response code 200"),
            1);
}

TEST_F(Http, RedirectChainEndsAtLastDestination)
{
  auto d = Get(S.Url("/r3"));
  ASSERT_EQ(d->Status(), TDownloadStatus::dsSuccess) << d->ErrorMessage();
  EXPECT_EQ(d->FinalUrl(), S.Url("/hello.txt"));
  EXPECT_EQ(ContentsOf(*d), "hello world"); // not a redirect's body
  EXPECT_EQ(Log.CountLines("Following HTTP redirect to"), 3);
  EXPECT_EQ(Log.CountLines("Following HTTP redirect to \"" + S.Url("/r1") + "\""), 1);
  EXPECT_EQ(S.RequestCount(), 4);
}

TEST_F(Http, RedirectBudgetIsASetting)
{
  Limits().HttpMaxRedirects = 2;
  auto d = Get(S.Url("/r3")); // three hops
  EXPECT_EQ(d->Status(), TDownloadStatus::dsError);
  EXPECT_EQ(S.RequestCount(), 3); // the first request and 2 hops
  Limits().HttpMaxRedirects = 3;
  auto ok = Get(S.Url("/r3"));
  EXPECT_EQ(ok->Status(), TDownloadStatus::dsSuccess) << ok->ErrorMessage();
}

TEST_F(Http, RedirectsAreLimited)
{
  auto loop = Get(S.Url("/loop"));
  EXPECT_EQ(loop->Status(), TDownloadStatus::dsError);
  EXPECT_LE(S.RequestCount(), 11); // the first request and at most 10 hops
  EXPECT_EQ(loop->ErrorMessage().rfind("Error when downloading \"" + S.Url("/loop") + "\": ", 0), 0u);

  auto toFile = Get(S.Url("/to-file"));
  EXPECT_EQ(toFile->Status(), TDownloadStatus::dsError);
  EXPECT_EQ(ContentsOf(*toFile), "");
}

TEST_F(Http, ErrorStatusKeepsResponse)
{
  auto d = Get(S.Url("/missing"));
  EXPECT_EQ(d->Status(), TDownloadStatus::dsError);
  EXPECT_EQ(d->HttpResponseCode(), 404);
  ASSERT_NE(d->HttpResponseHeaders(), nullptr);
  EXPECT_GE(d->HttpResponseHeaders()->IndexOf("X-Why: gone"), 0);
  EXPECT_NE(d->ErrorMessage().find("Unexpected response status code: 404"), std::string::npos);
  EXPECT_EQ(
      Log.CountLines("Network: Failed to download \"" + S.Url("/missing") + "\", HTTP response code 404"), 1);
}

TEST_F(Http, EverySuccessStatusSucceeds)
{
  struct {
    const char *Path;
    Integer Code;
    THttpMethod Method;
    const char *Body;
  } cases[] = {
      {"/created", 201, THttpMethod::hmPost, "{}"},
      {"/empty", 204, THttpMethod::hmDelete, ""},
      {"/echo", 200, THttpMethod::hmHead, ""},
  };
  for (const auto &c : cases) {
    auto d = Get(S.Url(c.Path), c.Method);
    EXPECT_EQ(d->Status(), TDownloadStatus::dsSuccess) << c.Path << ": " << d->ErrorMessage();
    EXPECT_EQ(d->HttpResponseCode(), c.Code) << c.Path;
    EXPECT_EQ(ContentsOf(*d), c.Body) << c.Path;
  }
  auto head = Get(S.Url("/echo"), THttpMethod::hmHead);
  ASSERT_NE(head->HttpResponseHeaders(), nullptr);
  EXPECT_GE(head->HttpResponseHeaders()->IndexOf("X-Method: HEAD"), 0);
}

TEST_F(Http, ChunkedBodyWithoutLengthReportsProgress)
{
  TZelmarDownload d;
  d.SetUrl(S.Url("/chunked"));
  d.Start();
  Int64 seenMidway = 0;
  ASSERT_TRUE(WaitUntil([&] {
    if (d.Status() == TDownloadStatus::dsDownloading && d.DownloadedBytes() > 0 && seenMidway == 0) {
      seenMidway = d.DownloadedBytes();
      EXPECT_EQ(d.TotalBytes(), -1);
    }
    return d.Status() != TDownloadStatus::dsDownloading;
  }));
  EXPECT_GT(seenMidway, 0);
  EXPECT_LT(seenMidway, 26);
  ASSERT_EQ(d.Status(), TDownloadStatus::dsSuccess) << d.ErrorMessage();
  EXPECT_EQ(ContentsOf(d), "aaaabbbbbbbbccdddddddddddd");
  EXPECT_EQ(d.TotalBytes(), -1);
  EXPECT_EQ(d.DownloadedBytes(), 26);
}

TEST_F(Http, MimeTypeFromUrlExtension)
{
  auto noType = Get(S.Url("/data.json"));
  EXPECT_EQ(noType->MimeType(), "application/json");

  TZelmarDownload d;
  d.SetUrl(S.Url("/generic.json"));
  d.Start();
  d.WaitForFinish();
  EXPECT_EQ(d.MimeType(), "application/json");
  EXPECT_EQ(Log.CountLines("Server reports generic MIME type \"application/octet-stream\""), 1);
  d.Start();
  d.WaitForFinish();
  EXPECT_EQ(d.MimeType(), "application/json");
  EXPECT_EQ(Log.CountLines("Server reports generic MIME type"), 1); // warned once per component

  auto unknown = Get(S.Url("/generic.unknownext"));
  EXPECT_EQ(unknown->MimeType(), "application/octet-stream");
}

TEST_F(Http, RequestMethodsHeadersAndBodies)
{
  TZelmarDownload post;
  post.SetUrl(S.Url("/echo"));
  post.SetHttpMethod(THttpMethod::hmPost);
  post.HttpPostData().Add("a=1 2");
  post.HttpPostData().Add("b=x&y");
  post.HttpHeader("X-Custom", "yes");
  post.Start();
  post.WaitForFinish();
  EXPECT_EQ(ContentsOf(post), "POST yes application/x-www-form-urlencoded|a=1+2&b=x%26y");

  TZelmarDownload put;
  put.SetUrl(S.Url("/echo"));
  put.SetHttpMethod(THttpMethod::hmPut);
  put.HttpRequestBody().WriteBuffer("payload", 7);
  put.Start();
  // The request was copied at Start: changing it now changes nothing.
  put.HttpRequestBody().Clear();
  put.WaitForFinish();
  EXPECT_EQ(ContentsOf(put), "PUT  |payload");

  auto options = Get(S.Url("/echo"), THttpMethod::hmOptions);
  EXPECT_EQ(ContentsOf(*options), "OPTIONS  |");
}

TEST_F(Http, FreeingRightAfterStartIsSafe)
{
  auto d = std::make_unique<TZelmarDownload>();
  d->SetUrl(S.Url("/echo"));
  d->SetHttpMethod(THttpMethod::hmPost);
  d->HttpRequestBody().WriteBuffer("body", 4);
  d->HttpHeader("X-Custom", "h");
  d->Start();
  d.reset();
  ASSERT_TRUE(WaitUntil([&] { return RunningHttpDownloads() == 0; }));
  // The request reached the server whole, or the thread stopped before sending it.
  for (const THttpRequest &r : S.Requests()) {
    EXPECT_EQ(r.Body, "body");
    EXPECT_EQ(r.Header("X-Custom"), "h");
  }
}

TEST_F(Http, FreeingDuringTransferInterruptsIt)
{
  bool finished = false;
  struct TFinish {
    bool *Finished;
    void Done(TZelmarDownload *, bool &) { *Finished = true; }
  } handler{&finished};
  auto d = std::make_unique<TZelmarDownload>();
  d->SetUrl(S.Url("/slow"));
  d->SetOnFinish(TDownloadFinishedEvent::Method<&TFinish::Done>(&handler));
  d->Start();
  ASSERT_TRUE(WaitUntil([&] { return d->DownloadedBytes() > 0; }));
  EXPECT_EQ(d->TotalBytes(), 100000000);
  d.reset(); // returns without waiting for the transfer
  EXPECT_EQ(Log.CountLines("Network: Interrupting download in-progress of \"" + S.Url("/slow") + "\""), 1);
  ASSERT_TRUE(
      WaitUntil([&] { return RunningHttpDownloads() == 0 && S.FinishedConnections() == S.RequestCount(); }));
  EXPECT_FALSE(finished);
}

TEST_F(Http, ShutdownJoinsRunningDownloads)
{
  TZelmarDownload d;
  d.SetUrl(S.Url("/slow"));
  d.Start();
  ASSERT_TRUE(WaitUntil([&] { return d.DownloadedBytes() > 0; }));
  FinalizeHttpReader();
  EXPECT_EQ(RunningHttpDownloads(), 0);
  d.WaitForFinish();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsError);
  EXPECT_NE(d.ErrorMessage().find("Download interrupted"), std::string::npos);
}

TEST_F(Http, BodySizeIsCapped)
{
  Limits().MaxDownloadSize = 1000;
  auto declared = Get(S.Url("/big")); // refused from its Content-Length
  EXPECT_EQ(declared->Status(), TDownloadStatus::dsError);
  EXPECT_NE(declared->ErrorMessage().find("exceeds the limit of 1000 bytes (MaxDownloadSize)"),
            std::string::npos);
  EXPECT_LE(declared->DownloadedBytes(), 1000);

  auto streamed = Get("http://user:secret@" + S.Url("/bigchunked").substr(7)); // stopped while receiving
  EXPECT_EQ(streamed->Status(), TDownloadStatus::dsError);
  EXPECT_NE(streamed->ErrorMessage().find("exceeds the limit of 1000 bytes (MaxDownloadSize)"),
            std::string::npos);
  // The message names the URL, without its user information.
  EXPECT_NE(streamed->ErrorMessage().find("\"" + S.Url("/bigchunked") + "\""), std::string::npos)
      << streamed->ErrorMessage();
  EXPECT_EQ(streamed->ErrorMessage().find("secret"), std::string::npos) << streamed->ErrorMessage();
  EXPECT_LE(streamed->DownloadedBytes(), 1000);
}

TEST_F(Http, WholeRequestIsBoundedInTime)
{
  // "/slow" keeps sending (fast enough for the low-speed check) and never ends.
  Limits().HttpTimeout = 1;
  const std::string url = S.Url("/slow");
  auto d = Get("http://user:secret@" + url.substr(7));
  EXPECT_EQ(d->Status(), TDownloadStatus::dsError);
  EXPECT_NE(d->ErrorMessage().find("took longer than the limit of 1 seconds (HttpTimeout)"),
            std::string::npos)
      << d->ErrorMessage();
  EXPECT_NE(d->ErrorMessage().find("\"" + url + "\""), std::string::npos) << d->ErrorMessage();
  EXPECT_EQ(d->ErrorMessage().find("secret"), std::string::npos) << d->ErrorMessage();
}

TEST_F(Http, SynchronousDownloadOnlyWhenEnabled)
{
  try {
    Download(S.Url("/hello.txt"));
    FAIL() << "no exception";
  } catch (const EDownloadError &E) {
    EXPECT_NE(std::string(E.what()).find("synchronously is not enabled"), std::string::npos);
  }
  EXPECT_EQ(S.RequestCount(), 0);

  EnableBlockingDownloads = true;
  std::string mime;
  TStreamPtr s = DownloadWithMimeType(S.Url("/r1"), {TStreamOption::soForceMemoryStream}, mime);
  EXPECT_EQ(mime, "text/plain");
  EXPECT_EQ(s->Size(), 11);
  EXPECT_EQ(RunningHttpDownloads(), 0); // ran in this thread
  try {
    Download(S.Url("/missing"));
    FAIL() << "no exception";
  } catch (const EDownloadError &E) {
    EXPECT_NE(std::string(E.what()).find("404"), std::string::npos);
  }
}

TEST_F(Http, UserInformationNeverLogged)
{
  const std::string url = "http://alice:s3cret@127.0.0.1:" + std::to_string(S.Port()) + "/missing";
  auto d = Get(url);
  EXPECT_EQ(d->Status(), TDownloadStatus::dsError);
  EXPECT_EQ(d->ErrorMessage().find("s3cret"), std::string::npos);
  ASSERT_FALSE(Log.Lines().empty());
  for (const std::string &line : Log.Lines())
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(Http, ConnectionRefused)
{
  int port;
  {
    THttpTestServer closed;
    port = closed.Port();
  }
  auto d = Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  EXPECT_EQ(d->Status(), TDownloadStatus::dsError);
  EXPECT_EQ(d->HttpResponseCode(), 0);
}
