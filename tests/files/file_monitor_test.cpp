/*
 * Drives the file monitor singleton through its whole life: a URL is watched with a callback,
 * CheckChanges compares the file's modification time with the stored one, and a difference calls
 * the callbacks registered for that file. The monitor has to be made possibly enabled before the
 * first Watch, and enabled before changes are looked for. Since this state is shared by the
 * process, the fixture rebuilds the monitor around each test. File times are set by hand where the
 * comparison matters, so no test has to wait for the clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/files/data_locations.h"
#include "engine/files/file_monitor.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::TTempDir;
using zelmar::test::WriteFile;

namespace {

/* Log lines are remembered even before the log starts. */
bool RecentLogContains(const std::string &Text)
{
  // Matches any part of a line, so callers can leave out the parts of a message they do not care
  // about.
  for (Integer i = 0; i < RecentLogLineCount(); ++i)
    if (RecentLogLine(i).find(Text) != std::string::npos)
      return true;
  return false;
}

/* A watcher counting its calls. */
struct TWatcher {
  int Calls = 0;
  std::string Url; // unwatched by SelfUnwatch
  void Changed() { ++Calls; }
  void SelfUnwatch()
  {
    ++Calls;
    // Runs while the monitor is calling its callbacks, so the entry goes away in the middle of
    // that run.
    TZelmarFileMonitor::Unwatch(Url, SelfUnwatchEvent());
  }
  // The event holds a pointer to this watcher, which must stay alive while changes can still reach
  // it. Tests build the event anew for Unwatch, so two events with the same object and method have
  // to compare equal.
  TSimpleNotifyEvent Event() { return TSimpleNotifyEvent::Method<&TWatcher::Changed>(this); }
  TSimpleNotifyEvent SelfUnwatchEvent() { return TSimpleNotifyEvent::Method<&TWatcher::SelfUnwatch>(this); }
};

/* Sets the modification time of a file (seconds since the epoch). */
void Touch(const std::string &FileName, time_t Seconds)
{
  // The first element is the access time and the second the modification time; both get the same
  // value.
  const struct timespec times[2] = {{Seconds, 0}, {Seconds, 0}};
  // A failed ASSERT leaves this function but not the calling test.
  ASSERT_EQ(utimensat(AT_FDCWD, FileName.c_str(), times, 0), 0);
}

// Gives each test an enabled monitor and one existing file, a.txt, with its URL. Nothing is
// watched yet.
class FileMonitorTest : public testing::Test {
protected:
  void SetUp() override
  {
    // A fresh, enabled monitor for each test.
    FinalizeFileMonitor();
    InitializeFileMonitor();
    // Must come before any Watch; after one has been turned away, this call raises.
    FileMonitor().MakePossiblyEnabled();
    FileMonitor().SetEnabled(true);
    WriteFile(dir.File("a.txt"), "a");
    url = FilenameToUriSafe(dir.File("a.txt"));
  }
  void TearDown() override
  {
    // Also runs after a test that has already finalized the monitor, so finalizing twice has to
    // work. The new instance is there for whatever test runs next.
    FinalizeFileMonitor();
    InitializeFileMonitor();
  }
  TTempDir dir;
  std::string url;
};

} // namespace

TEST_F(FileMonitorTest, DormantUntilPossiblyEnabled)
{
  // Drops the monitor that SetUp enabled, because this test needs one still in its initial state.
  FinalizeFileMonitor();
  InitializeFileMonitor();
  TWatcher w;
  EXPECT_FALSE(FileMonitor().Watch(url, w.Event()));
  // The refused watcher is not stored, so it could never be notified later. That is why enabling
  // after it raises instead of silently missing changes.
  EXPECT_TRUE(FileMonitor().Files().empty());
  EXPECT_EQ(
      MessageOf([] { FileMonitor().MakePossiblyEnabled(); }),
      "Too late to call FileMonitor.MakePossiblyEnabled, some file already called Watch (and we optimized it "
      "out, assuming FileMonitor.PossiblyEnabled = false).");

  // The application's debug initialization is what makes it possible.
  FinalizeFileMonitor();
  FinalizeApplicationProperties();
  InitializeFileMonitor();
  EXPECT_FALSE(FileMonitor().PossiblyEnabled());
  ApplicationProperties().InitializeDebug();
  EXPECT_TRUE(FileMonitor().PossiblyEnabled());
  FinalizeApplicationProperties();
}

TEST_F(FileMonitorTest, WhatCanBeWatched)
{
  TWatcher w;
  // Neither an http nor a data URL names a local file whose modification time could be compared,
  // so Watch returns false.
  EXPECT_FALSE(FileMonitor().Watch("http://example.com/a.txt", w.Event()));
  EXPECT_FALSE(FileMonitor().Watch("data:text/plain,abc", w.Event()));
  EXPECT_TRUE(FileMonitor().Watch(url, w.Event()));

  // A zelmar-data: URL shares the entry of the file it resolves to.
  const std::string oldOverride = ApplicationDataOverride();
  // With this override zelmar-data:/a.txt resolves to the a.txt in the temporary directory, the
  // file already watched through its own URL.
  SetApplicationDataOverride(FilenameToUriSafe(dir.Path()) + "/");
  EXPECT_TRUE(FileMonitor().Watch("zelmar-data:/a.txt", w.Event()));
  EXPECT_EQ(FileMonitor().Files().size(), 1u);
  // The same event registered twice is kept twice: one entry, two callbacks.
  EXPECT_EQ(FileMonitor().Files().begin()->second->OnChanged.Count(), 2);
  // Has to run before the override is put back, since the URL is resolved again to find its entry.
  // One of the two equal callbacks is removed, leaving 1.
  TZelmarFileMonitor::Unwatch("zelmar-data:/a.txt", w.Event());
  SetApplicationDataOverride(oldOverride);
  EXPECT_EQ(FileMonitor().Files().begin()->second->OnChanged.Count(), 1);
}

TEST_F(FileMonitorTest, ChangesFireEveryWatcherOnce)
{
  // Fixes the time before Watch stores it, so the first check below finds no difference.
  Touch(dir.File("a.txt"), 1000000);
  TWatcher one, two;
  ASSERT_TRUE(FileMonitor().Watch(url, one.Event()));
  ASSERT_TRUE(FileMonitor().Watch(url, two.Event()));
  FileMonitor().CheckChanges();
  EXPECT_EQ(one.Calls, 0);

  Touch(dir.File("a.txt"), 2000000);
  FileMonitor().CheckChanges();
  EXPECT_EQ(one.Calls, 1);
  EXPECT_EQ(two.Calls, 1);
  EXPECT_TRUE(RecentLogContains("File Monitor: Notified about change of URL \"" + UriDisplay(url) +
                                "\" because last modification time changed"));
  // The previous check stored the new time, so the same change is not reported again.
  FileMonitor().CheckChanges();
  EXPECT_EQ(one.Calls, 1);

  // Unwatching one keeps the other.
  TZelmarFileMonitor::Unwatch(url, one.Event());
  Touch(dir.File("a.txt"), 3000000);
  FileMonitor().CheckChanges();
  EXPECT_EQ(one.Calls, 1);
  EXPECT_EQ(two.Calls, 2);

  // While disabled nothing is compared; enabling compares at once.
  FileMonitor().SetEnabled(false);
  Touch(dir.File("a.txt"), 4000000);
  FileMonitor().CheckChanges();
  EXPECT_EQ(two.Calls, 2);
  // Without any CheckChanges call, enabling finds the time moved from 3000000 to 4000000 and
  // notifies.
  FileMonitor().SetEnabled(true);
  EXPECT_EQ(two.Calls, 3);

  // A deleted file has time 0: a change.
  std::remove(dir.File("a.txt").c_str());
  FileMonitor().CheckChanges();
  EXPECT_EQ(two.Calls, 4);

  TZelmarFileMonitor::Unwatch(url, two.Event());
  // The entry of a URL goes away together with its last callback.
  EXPECT_TRUE(FileMonitor().Files().empty());
}

TEST_F(FileMonitorTest, CallbackUnwatchingItselfWhileRunning)
{
  Touch(dir.File("a.txt"), 1000000);
  TWatcher self, other;
  self.Url = url;
  // Registered first, so it removes itself before the other watcher has had its turn in the same
  // run.
  ASSERT_TRUE(FileMonitor().Watch(url, self.SelfUnwatchEvent()));
  ASSERT_TRUE(FileMonitor().Watch(url, other.Event()));
  Touch(dir.File("a.txt"), 2000000);
  FileMonitor().CheckChanges();
  EXPECT_EQ(self.Calls, 1);
  EXPECT_EQ(other.Calls, 1); // still called in the same run
  // The reference is valid while the entry exists; the second watcher, still registered, keeps it
  // there.
  const auto &info = *FileMonitor().Files().at(url);
  EXPECT_EQ(info.OnChanged.Count(), 1); // the cleared entry was deleted after the run
  EXPECT_EQ(info.CallbackDepth, 0);

  Touch(dir.File("a.txt"), 3000000);
  FileMonitor().CheckChanges();
  EXPECT_EQ(self.Calls, 1);
  EXPECT_EQ(other.Calls, 2);
}

TEST_F(FileMonitorTest, ExplicitChangesAndXmlWrites)
{
  TWatcher w;
  const std::string xmlUrl = FilenameToUriSafe(dir.File("doc.xml"));
  ASSERT_TRUE(FileMonitor().Watch(xmlUrl, w.Event())); // not created yet
  TXMLDocument doc;
  doc.CreateDocumentElement("root");
  UrlWriteXml(doc, xmlUrl);
  // Writing the document notifies at once, without a CheckChanges call.
  EXPECT_EQ(w.Calls, 1);
  EXPECT_TRUE(RecentLogContains("Notified about change of URL \"" + xmlUrl +
                                "\" because changed explicitly by the editor"));
  FileMonitor().CheckChanges(); // the new time was stored: no second call
  EXPECT_EQ(w.Calls, 1);
  FileMonitor().Changed(url); // not watched: nothing
  EXPECT_EQ(w.Calls, 1);
}

TEST_F(FileMonitorTest, UnwatchWarningsAndShutdown)
{
  TWatcher w;
  {
    test::TLogCapture m;
    TZelmarFileMonitor::Unwatch(url, w.Event());
    // The text stops at the resolved URL, so just the beginning of the warning is compared.
    EXPECT_EQ(m.CountWarnings("File Monitor: Cannot unwatch URL \"" + UriDisplay(url) + "\" (resolves to \""),
              1);
  }

  FinalizeFileMonitor();
  // Unwatch is static, so objects that outlive the monitor can still call it. After finalization
  // it writes a log line and does not touch the singleton.
  TZelmarFileMonitor::Unwatch(url, w.Event());
  EXPECT_TRUE(RecentLogContains("File Monitor: Unwatching URL \"" + url +
                                "\" after finalization of this unit is done, this is normal -> ignoring"));
  test::TLogCapture m;
  FileMonitor();
  FileMonitor();
  // Two accesses give one warning, so late users do not flood the log.
  EXPECT_EQ(m.CountWarnings("Accessing FileMonitor singleton after finalization of this unit is done."), 1);
}

TEST_F(FileMonitorTest, UrlWatchFollowsTheComponentUrl)
{
  WriteFile(dir.File("b.txt"), "b");
  const std::string other = FilenameToUriSafe(dir.File("b.txt"));
  TWatcher w;
  TUrlWatch watch;
  // The callback has to be set before the first ChangeUrl, which registers it.
  watch.Init(w.Event());
  std::string field;
  // ChangeUrl takes the component's own field by reference, stores the new URL in it and moves the
  // watch along.
  watch.ChangeUrl(field, url);
  EXPECT_EQ(field, url);
  EXPECT_TRUE(watch.Watching);
  watch.ChangeUrl(field, other);
  EXPECT_EQ(FileMonitor().Files().count(url), 0u);
  EXPECT_EQ(FileMonitor().Files().count(other), 1u);
  // The old file is unwatched even though the new URL cannot be watched, so no stale entry
  // remains.
  watch.ChangeUrl(field, "http://example.com/x");
  EXPECT_FALSE(watch.Watching);
  EXPECT_TRUE(FileMonitor().Files().empty());
  watch.Unwatch(field); // not watching: nothing to do, no warning
  EXPECT_FALSE(watch.Watching);
}
