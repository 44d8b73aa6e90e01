/*
 * Checks which program is chosen to open a web address, a file or a directory, and which arguments
 * it gets. Each test puts the openers it wants into a PATH directory of its own, calls the engine
 * and reads the record left by the script that ran. Programs are started without waiting, so a
 * record is polled for, and its absence is judged after a short delay. The last test starts no
 * program and reads the shared message channel instead.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/messaging.h"
#include "engine/base/open_document.h"
#include "engine/base/process_runner.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using test::ReadFile;
using test::TScopedChdir;
using test::TScopedEnv;
using test::TTempDir;
using test::WriteFile;

/* A PATH holding only fake openers; each records its arguments (one per line)
   in <record dir>/<its name> and exits. No real opener ever runs. */
class OpenDocumentTest : public testing::Test {
protected:
  // Bin must be declared before Path: members are built in this order, and Path takes its value
  // from Bin's directory.
  TTempDir Bin, Records, Files;
  TScopedEnv Path{"PATH", Bin.Path()};

  // The openers are child processes that no test waits for, so finished ones are collected here.
  void TearDown() override { ReapFinishedProcesses(); }

  void AddOpener(const std::string &Name, const std::string &Dir = "")
  {
    const std::string file = (Dir.empty() ? Bin.Path() : Dir) + "/" + Name;
    const std::string record = Records.File(Name);
    // The script writes to a temporary name and then renames it, so Recorded never reads a
    // half-written record. mv has its full path because PATH holds only the fake openers.
    WriteFile(file, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                        ".tmp'\n/bin/mv '" + record + ".tmp' '" + record + "'\n");
    chmod(file.c_str(), 0755);
  }

  /* The arguments the opener Name was started with (waits for it to finish). */
  std::vector<std::string> Recorded(const std::string &Name)
  {
    const std::string record = Records.File(Name);
    // Waits at most 1000 * 10 ms, about ten seconds. After that the list is empty and the caller's
    // comparison fails instead of hanging.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    if (!std::filesystem::exists(record))
      return lines;
    const std::string text = ReadFile(record);
    // Each argument ends with a newline, so "a b" stays one entry and an empty argument gives an
    // empty entry.
    size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
      lines.push_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    return lines;
  }

  /* Whether nothing was recorded by any opener (after giving them time to run). */
  bool NothingStarted()
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return std::filesystem::is_empty(Records.Path());
  }

  std::string Document(const std::string &Name, mode_t Mode = 0644)
  {
    WriteFile(Files.File(Name), "doc");
    // Set explicitly, because the umask limits the mode a new file gets.
    chmod(Files.File(Name).c_str(), Mode);
    return Files.File(Name);
  }
};

using Args = std::vector<std::string>;

TEST_F(OpenDocumentTest, WebUrlGoesToTheFirstBrowser)
{
  AddOpener("firefox");
  AddOpener("opera");
  std::string browser;
  ASSERT_TRUE(FindBrowser(browser));
  EXPECT_EQ(browser, Bin.File("firefox"));
  EXPECT_TRUE(OpenUrl("https://user:pw@example.com/a?b=1#c"));
  EXPECT_EQ(Recorded("firefox"), Args{"https://user:pw@example.com/a?b=1#c"});
}

TEST_F(OpenDocumentTest, EndOfOptionsWhereTheOpenerTakesIt)
{
  // This opener gets "--" before the address, while firefox above gets the address alone.
  AddOpener("opera");
  EXPECT_TRUE(OpenUrl("mailto:someone@example.com"));
  EXPECT_EQ(Recorded("opera"), (Args{"--", "mailto:someone@example.com"}));
}

TEST_F(OpenDocumentTest, NoBrowserStartsNothing)
{
  std::string browser;
  EXPECT_FALSE(FindBrowser(browser));
  EXPECT_EQ(browser, "");
  EXPECT_FALSE(OpenUrl("http://example.com/"));
  EXPECT_TRUE(NothingStarted());
}

TEST_F(OpenDocumentTest, RefusedUrls)
{
  // An opener is available, so a refusal comes from the address itself: text that looks like an
  // option, a scheme that is not accepted, an executable file in any spelling, a missing file or
  // an empty string.
  AddOpener("xdg-open");
  const std::string exe = Document("run.sh", 0755);
  for (const std::string &url :
       {std::string("-oProxyCommand=x"), std::string("--help"), std::string("javascript:alert(1)"),
        std::string("ftp://example.com/x"), std::string("zelmar-unknown:/x#a"), exe, "file://" + exe,
        "file://" + exe + "#anchor", Files.File("missing.txt"), std::string("")})
    EXPECT_FALSE(OpenUrl(url)) << url;
  EXPECT_TRUE(NothingStarted());
}

TEST_F(OpenDocumentTest, LocalFilesGoToTheDesktopOpener)
{
  AddOpener("xdg-open");
  const std::string doc = Document("notes.txt");
  EXPECT_TRUE(OpenUrl(doc));
  EXPECT_EQ(Recorded("xdg-open"), Args{doc});
}

TEST_F(OpenDocumentTest, FileUrlWithAnchorGoesToTheBrowser)
{
  // Both openers exist, so it is the anchor that sends this file to the browser, with the address
  // unchanged.
  AddOpener("sensible-browser");
  AddOpener("kfmclient");
  const std::string doc = Document("page.html");
  EXPECT_TRUE(OpenUrl("file://" + doc + "#section"));
  EXPECT_EQ(Recorded("sensible-browser"), Args{"file://" + doc + "#section"});
  EXPECT_FALSE(std::filesystem::exists(Records.File("kfmclient")));
}

TEST_F(OpenDocumentTest, OpenDocument)
{
  AddOpener("kfmclient");
  EXPECT_FALSE(OpenDocument(Files.File("missing.txt")));
  EXPECT_FALSE(OpenDocument(Document("tool", 0700)));
  EXPECT_TRUE(NothingStarted());
  // Directories normally have execute bits too, yet they are not refused like the executable file
  // above.
  EXPECT_TRUE(OpenDocument(Files.Path())); // a directory
  EXPECT_EQ(Recorded("kfmclient"), (Args{"--", Files.Path()}));
}

TEST_F(OpenDocumentTest, ProgramsInTheCurrentDirectoryAreNeverUsed)
{
  // Declared outside the inner block so that the directory outlives the time spent in it. PATH
  // holds no opener here, so a hit could only come from the current directory.
  TTempDir cwd;
  AddOpener("firefox", cwd.Path());
  AddOpener("xdg-open", cwd.Path());
  {
    TScopedChdir cd(cwd.Path());
    std::string browser;
    EXPECT_FALSE(FindBrowser(browser));
    EXPECT_FALSE(OpenUrl("http://example.com/"));
    EXPECT_FALSE(OpenDocument(Document("a.txt")));
  }
  EXPECT_TRUE(NothingStarted());
}

TEST_F(OpenDocumentTest, RunCommandNoWait)
{
  AddOpener("tool");
  RunCommandNoWait("tool", {"a b", "-c"});
  EXPECT_EQ(Recorded("tool"), (Args{"a b", "-c"}));
  // A program that cannot be found is reported to the caller, even though nobody waits for the
  // command.
  EXPECT_THROW(RunCommandNoWait("zelmar-missing-tool", {}), Exception);
}

TEST(OpenDocumentMessages, GoToTheMessageChannel)
{
  TMessaging *m = Messaging();
  ASSERT_NE(m, nullptr);
  Vibrate(200);
  EXPECT_EQ(m->LastSent(), std::string("vibrate\x01"
                                       "200"));
  // The empty second argument keeps its place as two separators in a row, so the receiver can
  // still tell the parts by position.
  ShareText("T", "", "C");
  EXPECT_EQ(m->LastSent(), std::string("share-text\x01T\x01\x01"
                                       "C"));
  OnScreenNotification("hi");
  EXPECT_EQ(m->LastSent(), std::string("on-screen-notification\x01hi"));
}

} // namespace
} // namespace zelmar
