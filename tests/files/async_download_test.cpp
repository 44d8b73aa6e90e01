/*
 * Takes downloads through success, failure and early freeing, with the test itself deciding when a
 * frame passes. Start gets a reader from the factory registered for the URL's protocol; the update
 * callbacks then poll that reader until it ends, and the end is reported through OnFinish to a
 * recorder. Two fake readers, reached by the "slow" and "failing" protocols, make each state
 * change fall on a known step. The last test uses a real HTTP transfer instead, to free a download
 * while data is still arriving.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/base/application_properties.h"
#include "engine/files/async_download.h"
#include "engine/files/download.h"
#include "engine/files/http_reader.h"
#include "engine/files/url_protocols.h"
#include "files/http_test_server.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::THttpRequest;
using zelmar::test::THttpTestServer;

namespace {

// No main loop runs here, so a started download advances when a test calls this or WaitForFinish.
void Frame()
{
  ApplicationProperties().OnUpdate().CallAll(&ApplicationProperties());
}

/* Counts OnFinish calls and optionally frees the sender. */
struct TFinishRecorder {
  int Calls = 0;
  TDownloadStatus StatusSeen = TDownloadStatus::dsNotStarted;
  bool Free = false;
  void Finished(TZelmarDownload *Sender, bool &FreeSender)
  {
    ++Calls;
    StatusSeen = Sender->Status();
    FreeSender = Free;
  }
  // The event keeps a pointer to this recorder, so the recorder has to stay alive and in place for
  // as long as a download may still report to it.
  TDownloadFinishedEvent Event() { return TDownloadFinishedEvent::Method<&TFinishRecorder::Finished>(this); }
};

/* A reader whose Start fails. */
class TFailingReader : public TUrlAsynchronousReader {
public:
  void Start() override
  {
    TUrlAsynchronousReader::Start();
    throw Exception("no thread for you");
  }
  static std::unique_ptr<TUrlAsynchronousReader> Create() { return std::make_unique<TFailingReader>(); }
};

/* A reader finishing on its second Update, with a generic MIME type. */
class TSlowReader : public TUrlAsynchronousReader {
public:
  // The first call leaves the status alone and the second completes everything at once. A download
  // thus needs two polls: still dsDownloading after one frame, dsSuccess after two.
  void Update() override
  {
    if (++Updates < 2)
      return;
    Status = TDownloadStatus::dsSuccess;
    MimeType = "application/octet-stream";
    FinalUrl = Url;
    Contents = std::make_unique<TStringStream>("slow");
  }
  int Updates = 0;
  static std::unique_ptr<TUrlAsynchronousReader> Create() { return std::make_unique<TSlowReader>(); }
};

class AsyncDownload : public testing::Test {
protected:
  void SetUp() override
  {
    RegisterUrlProtocol("failing", {}, {}, true)->AsynchronousReader = &TFailingReader::Create;
    RegisterUrlProtocol("slow", {}, {}, true)->AsynchronousReader = &TSlowReader::Create;
  }
  // The protocols are registered globally, so they are removed here for the next test's SetUp to
  // register them again.
  void TearDown() override
  {
    UnregisterUrlProtocol("failing");
    UnregisterUrlProtocol("slow");
  }
  test::TLogCapture Log;
};

} // namespace

// A setter compares before it refuses: the empty options and empty handler pass because they equal
// what is set, while a different value throws and leaves the old one in place.
TEST_F(AsyncDownload, PropertiesAreGuardedWhileDownloading)
{
  TZelmarDownload d;
  TFinishRecorder r;
  d.SetUrl("slow:/a.json");
  d.Start();
  ASSERT_EQ(d.Status(), TDownloadStatus::dsDownloading);
  d.SetUrl("slow:/a.json"); // the current value is allowed
  d.SetHttpMethod(THttpMethod::hmGet);
  d.SetOptions({});
  d.SetOnFinish({});
  EXPECT_EQ(MessageOf([&] { d.SetUrl("slow:/b.json"); }), "Cannot change URL when downloading");
  EXPECT_EQ(d.Url(), "slow:/a.json");
  EXPECT_EQ(MessageOf([&] { d.SetHttpMethod(THttpMethod::hmPost); }),
            "Cannot change HTTP method when downloading");
  EXPECT_EQ(d.HttpMethod(), THttpMethod::hmGet);
  EXPECT_EQ(MessageOf([&] { d.SetOptions({TStreamOption::soGzip}); }),
            "Cannot change Options when downloading");
  EXPECT_EQ(MessageOf([&] { d.SetOnFinish(r.Event()); }),
            "Cannot change OnFinish when downloading, you have to set it before Start to be reliable");
  // Unguarded.
  d.SetForceSynchronous(false);
  EXPECT_EQ(d.HttpPostData().Count(), 0);
  EXPECT_EQ(d.HttpResponseHeaders(), nullptr);
  // No frame is run in this test, so the wait itself has to poll the reader through its two
  // updates.
  d.WaitForFinish();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsSuccess);
  d.SetUrl("slow:/b.json"); // allowed again
}

TEST_F(AsyncDownload, PolledEveryFrame)
{
  TFinishRecorder r;
  auto *d = new TZelmarDownload();
  d->SetUrl("slow:/model.json");
  d->SetOnFinish(r.Event());
  d->Start();
  // Counted after Start, so the download's own callback is included; once it is freed the count
  // must be one lower.
  const Integer callbacks = ApplicationProperties().OnUpdate().Count();
  Frame();
  EXPECT_EQ(d->Status(), TDownloadStatus::dsDownloading);
  EXPECT_EQ(r.Calls, 0);
  Frame();
  EXPECT_EQ(r.Calls, 1);
  EXPECT_EQ(r.StatusSeen, TDownloadStatus::dsSuccess);
  EXPECT_EQ(d->MimeType(), "application/json"); // generic type replaced by the extension's
  EXPECT_EQ(Log.CountLines("Server reports generic MIME type \"application/octet-stream\" for URL "
                           "\"slow:/model.json\", using instead MIME type \"application/json\" from the URL "
                           "extension"),
            1);
  Frame(); // nothing more happens
  EXPECT_EQ(r.Calls, 1);

  // OnFinish frees the component: its update callback goes with it.
  r.Free = true;
  // A second Start on the same component gets a new reader whose update count begins at 0, so two
  // frames are needed again.
  d->Start();
  Frame();
  Frame();
  EXPECT_EQ(r.Calls, 2);
  EXPECT_EQ(ApplicationProperties().OnUpdate().Count(), callbacks - 1);
  Frame();
}

TEST_F(AsyncDownload, WaitForFinishReturnsWhenOnFinishFrees)
{
  TFinishRecorder r;
  r.Free = true;
  auto *d = new TZelmarDownload();
  d->SetUrl("slow:/x.json");
  d->SetOnFinish(r.Event());
  d->Start();
  d->WaitForFinish(); // must not touch the freed component
  EXPECT_EQ(r.Calls, 1);
}

// No frame and no wait follow Start: the status is final and OnFinish has already been called when
// it returns.
TEST_F(AsyncDownload, LocalFileFinishesInsideStart)
{
  test::TTempDir dir;
  test::WriteFile(dir.File("a.txt"), "abc");
  TFinishRecorder r;
  TZelmarDownload d;
  d.SetUrl(FilenameToUriSafe(dir.File("a.txt")));
  d.SetOnFinish(r.Event());
  d.Start();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsSuccess);
  EXPECT_EQ(r.Calls, 1);
  EXPECT_EQ(d.HttpResponseHeaders(), nullptr);
}

// The reader's exception does not leave Start; its text ends up in ErrorMessage and OnFinish is
// still called, once. The blocking Download reports the same failure by throwing.
TEST_F(AsyncDownload, ReaderThatCannotStartEndsInError)
{
  TFinishRecorder r;
  TZelmarDownload d;
  d.SetUrl("failing:/x");
  d.SetOnFinish(r.Event());
  d.Start();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsError);
  EXPECT_EQ(r.Calls, 1);
  EXPECT_EQ(r.StatusSeen, TDownloadStatus::dsError);
  EXPECT_NE(d.ErrorMessage().find("no thread for you"), std::string::npos);
  d.WaitForFinish(); // returns at once
  EXPECT_THROW(Download("failing:/x"), EDownloadError);
}

TEST_F(AsyncDownload, OwnerFreesRunningDownload)
{
  // With a proxy set in the environment, the request could go there instead of to the local test
  // server.
  for (const char *v : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"})
    unsetenv(v);
  THttpTestServer server;
  server.Handle("/slow", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    if (!C.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n"))
      return;
    // At 5 bytes per 20 ms the promised 1000000 bytes would take over an hour, so the transfer is
    // certainly unfinished when the owner is deleted. The loop ends once Send fails.
    while (C.Send("....."))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  TFinishRecorder r;
  auto *owner = new TZelmarComponent(nullptr);
  auto *d = new TZelmarDownload(owner);
  d->SetUrl(server.Url("/slow"));
  d->SetOnFinish(r.Event());
  d->Start();
  // Waits for the first bytes, at most about 20 s (2000 rounds of 10 ms), so that the deletion
  // hits an active transfer and not one still connecting.
  for (int i = 0; i < 2000 && d->DownloadedBytes() == 0; ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(d->DownloadedBytes(), 0);
  // Frees the download too, so d is dangling from here on. The next frame must neither reach it
  // nor call OnFinish.
  delete owner;
  Frame();
  EXPECT_EQ(r.Calls, 0);
  FinalizeHttpReader();
  EXPECT_EQ(RunningHttpDownloads(), 0);
}
