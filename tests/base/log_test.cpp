/*
 * Tests the log inside the test process. Before StartLog, lines are only remembered; StartLog
 * writes the header and replays the last ten, and from then on a line goes to the target and to
 * the OnLog listeners at once. Warnings reach OnWarning even before the start. The log, its
 * settings and the application properties are shared by the whole process, so the fixture resets
 * them around each test. The last tests add and remove listeners while lines are being written,
 * from other threads or from within a listener.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* Each test starts with a fresh log and application properties. */
class LogTest : public testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    // This comes first because in TearDown the log may still point to a stream that was a local of
    // the test body and is already destroyed; nothing may be logged before this call.
    FinalizeLog();
    FinalizeApplicationProperties();
    SetLogTimePrefix(ltNone);
    SetLogStackTrace(false);
    SetLogStandardOutputAllowed(true);
    SetLogFileName("");
  }
  /* S with every digit replaced by '9', to compare texts holding dates and times. */
  static std::string Shape(std::string S)
  {
    // For example, "12:34:56> C: m" becomes "99:99:99> C: m", which still checks the layout and
    // the number of digits.
    for (char &c : S)
      if (c >= '0' && c <= '9')
        c = '9';
    return S;
  }
  static void ExpectHeader(const std::vector<std::string> &L, const std::string &Name,
                           const std::string &Version)
  {
    // The index steps over the version line only when there is a version, so the header takes six
    // lines with one and five without.
    size_t i = 0;
    ASSERT_GE(L.size(), 5u);
    EXPECT_EQ(L[i++], "Log for \"" + Name + "\".");
    if (!Version.empty()) {
      EXPECT_EQ(L[i++], "  Version: " + Version + ".");
    }
    EXPECT_EQ(Shape(L[i++]), "  Started on 9999-99-99 at 99:99:99.");
    EXPECT_EQ(L[i++], "  Zelmar Game Engine version: 7.0-alpha.3.snapshot.");
    EXPECT_EQ(L[i++], "  Compiled with " + CompilerDescription() + ".");
    EXPECT_EQ(L[i++], "  Platform: " + PlatformDescription() + ".");
  }
};

} // namespace

TEST_F(LogTest, HeaderThenTheLastTenRememberedLinesOldestFirst)
{
  SetApplicationName("demo");
  ApplicationProperties().SetVersion("1.2");
  EXPECT_EQ(LogOutput(), "<logging-not-initialized>");
  for (int i = 1; i <= 12; ++i)
    WriteLog("Sound", "line " + std::to_string(i));
  EXPECT_EQ(RecentLogLineCount(), 10);
  EXPECT_EQ(RecentLogLine(0), "Sound: line 12\n");
  EXPECT_EQ(RecentLogLine(9), "Sound: line 3\n");
  EXPECT_THROW(RecentLogLine(10), EArgumentOutOfRangeException);

  TStringStream target;
  StartLog(&target);
  EXPECT_TRUE(LogStarted());
  EXPECT_EQ(LogOutput(), "<custom-stream>");
  const auto lines = test::SplitLines(target.DataString());
  ExpectHeader(lines, "demo", "1.2");
  ASSERT_EQ(lines.size(), 16u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(lines[6 + static_cast<size_t>(i)], "Sound: line " + std::to_string(i + 3));

  // After the start lines go to the target at once, and are still remembered.
  WriteLog("Sound", "after");
  EXPECT_EQ(test::SplitLines(target.DataString()).back(), "Sound: after");
  EXPECT_EQ(RecentLogLine(0), "Sound: after\n");
}

TEST_F(LogTest, NoVersionLineWithoutVersionAndSecondStartKeepsTheTarget)
{
  SetApplicationName("demo");
  TStringStream first, second;
  StartLog(&first);
  StartLog(&second);
  WriteLogUncategorized("x");
  EXPECT_EQ(second.Size(), 0);
  const auto lines = test::SplitLines(first.DataString());
  ExpectHeader(lines, "demo", "");
  // Five header lines and "x"; a header repeated by the second StartLog would raise the count.
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.back(), "x");
}

TEST_F(LogTest, LineForms)
{
  // Write makes one logging call and Line is the newest remembered entry expected after it. An
  // empty Line marks a call that must write nothing.
  struct TCase {
    std::function<void()> Write;
    std::string Line;
    std::string Warning; // "Category: Message" given to OnWarning, empty for none
  };
  // The flags belong to the caller: a true one silences the call, and a false one is set to true
  // by the call that warns, as checked after the loop.
  bool done = true, notDone = false;
  const TCase cases[] = {
      {[] { WriteLog("", "alone"); }, "alone\n", ""},
      {[] { WriteLog("Cat", "msg"); }, "Cat: msg\n", ""},
      {[] { WriteLogUncategorized("two\nlines"); }, "two\nlines\n", ""},
      {[] {
         // Without a precision %f prints two decimals here, so 1.5 gives "1.50".
         WriteLogFormat("Cat", "%d and %f", {3, 1.5});
       },
       "Cat: 3 and 1.50\n", ""},
      {[] { WriteLogUncategorizedFormat("%s!", {"hey"}); }, "hey!\n", ""},
      {[] { WriteWarning("", "x"); }, "Warning: x\n", ": x"},
      {[] { WriteWarning("Images", "x"); }, "Warning: Images: x\n", "Images: x"},
      {[] { WriteWarningUncategorized("y"); }, "Warning: y\n", ": y"},
      {[] { WriteWarningFormat("Sound", "%.1f s", {2.0}); }, "Warning: Sound: 2.0 s\n", "Sound: 2.0 s"},
      {[] { WriteWarningUncategorizedFormat("n=%d", {7}); }, "Warning: n=7\n", ": n=7"},
      {[&] { WriteWarningOnce(notDone, "once"); }, "Warning: once\n", ": once"},
      {[&] { WriteWarningOnce(done, "never"); }, "", ""},
      {[&] { WriteWarningOnceFormat(done, "never %d", {1}); }, "", ""},
  };
  test::TLogCapture warnings(test::TLogCapture::lsLeaveLog);
  for (const auto &c : cases) {
    const Integer countBefore = RecentLogLineCount();
    const std::string before = countBefore ? RecentLogLine(0) : "";
    // Emptied before each call, so that the list holds just the warning of that call.
    warnings.Clear();
    c.Write();
    if (c.Line.empty()) {
      EXPECT_EQ(RecentLogLineCount(), countBefore);
    } else {
      EXPECT_EQ(RecentLogLine(0), c.Line);
    }
    EXPECT_EQ(warnings.Warnings(),
              c.Warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Warning})
        << c.Line;
  }
  EXPECT_TRUE(notDone);

  bool d1 = false, d2 = false;
  // With a category the once forms build the same line as the plain warnings do.
  WriteWarningOnce(d1, "Cat", "msg");
  EXPECT_EQ(RecentLogLine(0), "Warning: Cat: msg\n");
  WriteWarningOnceFormat(d2, "Cat", "%d", {5});
  EXPECT_EQ(RecentLogLine(0), "Warning: Cat: 5\n");
  EXPECT_TRUE(d1 && d2);
  // A format item that does not match raises instead of warning.
  EXPECT_THROW(WriteWarningFormat("C", "%f", {1}), EConvertError);
}

TEST_F(LogTest, MultilineIsOneFramedEntry)
{
  struct TCase {
    std::string Text, Expected;
  };
  // One line end closing the text, LF or CR LF, belongs to its last line, so "a\nb\n" and "a\nb"
  // give the same entry. A second one counts as an empty line and is kept, and an empty text
  // leaves one empty line between the marks.
  const TCase cases[] = {
      {"a\nb\n", "-------------------- Dump begin\na\nb\n-------------------- Dump end\n"},
      {"a\nb", "-------------------- Dump begin\na\nb\n-------------------- Dump end\n"},
      {"a\r\n", "-------------------- Dump begin\na\n-------------------- Dump end\n"},
      {"a\n\n", "-------------------- Dump begin\na\n\n-------------------- Dump end\n"},
      {"", "-------------------- Dump begin\n\n-------------------- Dump end\n"},
  };
  for (const auto &c : cases) {
    WriteLogMultiline("Dump", c.Text);
    EXPECT_EQ(RecentLogLine(0), c.Expected);
  }
}

TEST_F(LogTest, TimePrefixes)
{
  SetLogTimePrefix(ltTime);
  WriteLog("C", "m");
  EXPECT_EQ(Shape(RecentLogLine(0)), "99:99:99> C: m\n");
  // With a time prefix a dump makes two entries: first the prefix alone on its line, now at index
  // 1, then the frame without a prefix at index 0.
  WriteLogMultiline("Dump", "x\n");
  EXPECT_EQ(Shape(RecentLogLine(1)), "99:99:99> \n");
  EXPECT_EQ(RecentLogLine(0), "-------------------- Dump begin\nx\n-------------------- Dump end\n");
  SetLogTimePrefix(ltDateTime);
  WriteWarning("", "w");
  EXPECT_EQ(Shape(RecentLogLine(0)), "9999-99-99 99:99:99> Warning: w\n");
}

TEST_F(LogTest, StackTraceIsAppended)
{
  SetLogStackTrace(true);
  WriteLog("C", "m");
  const std::string s = RecentLogLine(0);
  // The trace differs from build to build, so only its surroundings are checked: the message comes
  // first, more text follows, and an empty line closes the entry.
  EXPECT_EQ(s.rfind("C: m\n", 0), 0u);
  EXPECT_GT(s.size(), 20u);
  EXPECT_EQ(s.substr(s.size() - 2), "\n\n");
}

TEST_F(LogTest, EveryTextGoesToOnLog)
{
  SetApplicationName("demo");
  // Static, so that the lambda can reach it without a capture. It therefore outlives a run of the
  // test and is cleared first.
  static std::vector<std::string> got;
  got.clear();
  ApplicationProperties().OnLog().Add(TLogEvent::Function([](const std::string &M) { got.push_back(M); }));
  WriteLog("Early", "one"); // not started: remembered only
  EXPECT_TRUE(got.empty());
  TStringStream target;
  StartLog(&target);
  ASSERT_EQ(got.size(), 6u); // five header lines (no version) and the replayed line
  EXPECT_EQ(got[0], "Log for \"demo\".\n");
  EXPECT_EQ(got[5], "Early: one\n");
  // The three lines of a dump reach the listener as one text.
  WriteLogMultiline("M", "x");
  EXPECT_EQ(got.back(), "-------------------- M begin\nx\n-------------------- M end\n");
}

TEST_F(LogTest, CallbackExceptionReachesTheWriter)
{
  TStringStream target;
  StartLog(&target);
  ApplicationProperties().OnLog().Add(
      TLogEvent::Function([](const std::string &) { throw ECheckFailed("cb"); }));
  EXPECT_THROW(WriteLog("C", "m"), ECheckFailed);
  // The throwing listener has to go before the next write, which would raise again. That write
  // also shows that the exception left no lock held and the target still in use.
  ApplicationProperties().OnLog().Clear();
  WriteLog("C", "again"); // the log still works
  EXPECT_EQ(test::SplitLines(target.DataString()).back(), "C: again");
}

TEST_F(LogTest, UnwritableLogFileLeavesTheLogNotStarted)
{
  test::TLogCapture warnings(test::TLogCapture::lsLeaveLog);
  test::TTempDir dir;
  const std::string bad = dir.File("missing/sub/x.log");
  SetLogFileName(bad);
  EXPECT_NO_THROW(StartLog());
  EXPECT_FALSE(LogStarted());
  EXPECT_EQ(LogOutput(), "<logging-not-initialized>");
  // The failure is reported as an ordinary warning, so it is remembered like other lines written
  // before the start and is also given to OnWarning.
  EXPECT_EQ(RecentLogLine(0), "Warning: Log: Cannot create log file \"" + bad + "\"\n");
  EXPECT_EQ(warnings.Warnings(), std::vector<std::string>{"Log: Cannot create log file \"" + bad + "\""});

  // A later start with a good file replays the warning.
  const std::string good = dir.File("good.log");
  SetLogFileName(good);
  StartLog();
  EXPECT_TRUE(LogStarted());
  EXPECT_EQ(LogOutput(), good);
  WriteLog("After", "start");
  FinalizeLog(); // closes the file
  const auto lines = test::SplitLines(test::ReadFile(good));
  // Guards the index size() - 2 below against wrapping round on a short file.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Warning: Log: Cannot create log file \"" + bad + "\"");
  EXPECT_EQ(lines.back(), "After: start");
}

TEST_F(LogTest, LogFileIsTruncated)
{
  test::TTempDir dir;
  const std::string file = dir.File("app.log");
  // The old content is much longer than a header, so writing over it without truncating would
  // leave some of it behind.
  test::WriteFile(file, std::string(10000, 'z'));
  SetLogFileName(file);
  StartLog();
  FinalizeLog();
  const std::string s = test::ReadFile(file);
  EXPECT_EQ(s.find('z'), std::string::npos);
  EXPECT_EQ(s.rfind("Log for \"", 0), 0u);
}

TEST_F(LogTest, DefaultFileInTheConfigurationDirectoryWhenStandardOutputIsNotAllowed)
{
  test::TTempDir dir;
  // Puts the configuration directory inside the temporary one, so the test does not write to the
  // user's own.
  test::TScopedEnv xdg("XDG_CONFIG_HOME", dir.Path());
  SetApplicationName("demo_app");
  SetLogStandardOutputAllowed(false);
  StartLog();
  // The application name serves twice, as the directory and as the file name; StartLog has to
  // create the directory, since the temporary one starts without it.
  const std::string expected = dir.Path() + "/demo_app/demo_app.log";
  EXPECT_EQ(LogOutput(), expected);
  WriteLog("C", "in file");
  FinalizeLog();
  const auto lines = test::SplitLines(test::ReadFile(expected));
  ExpectHeader(lines, "demo_app", "");
  EXPECT_EQ(lines.back(), "C: in file");
}

TEST_F(LogTest, ConfigurationDirectoryThatCannotBeCreatedRaises)
{
  test::TTempDir dir;
  // A plain file in place of the directory makes creating anything below it fail, even for a user
  // whom permissions would not stop.
  test::WriteFile(dir.File("plain"), "not a directory");
  test::TScopedEnv xdg("XDG_CONFIG_HOME", dir.File("plain"));
  SetApplicationName("demo_app");
  SetLogStandardOutputAllowed(false);
  // Unlike a log file that cannot be created, which ends in a warning, this failure raises out of
  // StartLog.
  try {
    StartLog();
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(std::string(E.what()),
              "Cannot create directory for config file: \"" + dir.File("plain") + "/demo_app/\"");
  }
  EXPECT_FALSE(LogStarted());
}

TEST_F(LogTest, ConcurrentWritersNeverMixLines)
{
  TStringStream target;
  StartLog(&target);
  const int threads = 4, perThread = 500;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < perThread; ++i)
        WriteLog("T" + std::to_string(t),
                 "line " + std::to_string(i) + " of a message long enough to interleave");
    });
  for (auto &w : workers)
    w.join();
  // Read only after the joins, when no thread can be writing to the stream.
  const auto lines = test::SplitLines(target.DataString());
  ASSERT_EQ(lines.size(), 5u + threads * perThread);
  // next[t] is the number that the next line of thread t must carry. Lines of different threads
  // may alternate in any way, so the order is checked for each thread on its own.
  std::vector<int> next(threads, 0);
  for (size_t i = 5; i < lines.size(); ++i) {
    int t = -1, n = -1;
    char rest[64] = {};
    // The width 63 leaves room in rest for the closing zero. A line torn by another thread would
    // give fewer than three items or a different rest.
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "T%d: line %d %63[^\n]", &t, &n, rest), 3) << lines[i];
    ASSERT_TRUE(t >= 0 && t < threads) << lines[i];
    EXPECT_EQ(std::string(rest), "of a message long enough to interleave");
    EXPECT_EQ(n, next[static_cast<size_t>(t)]++); // each thread's lines in order
  }
  EXPECT_EQ(RecentLogLineCount(), 10);
}

namespace {

/* A listener object that the main thread creates, registers, removes and frees
   while other threads log: a call after its removal would touch freed memory. */
struct TShortLivedListener {
  // Atomic because several worker threads may call the same listener.
  std::atomic<int> Calls{0};
  void Line(const std::string &) { ++Calls; }
  void Warning(const std::string &, const std::string &) { ++Calls; }
  /* Removes itself from OnLog on whichever thread calls it. */
  void LineOnce(const std::string &)
  {
    // Counted first, so that the object is not touched after its entry is removed.
    ++Calls;
    ApplicationProperties().OnLog().Remove(TLogEvent::Method<&TShortLivedListener::LineOnce>(this));
  }
};

// Globals, so that listeners without a capture can count in them; they are set to zero when the
// test starts.
std::atomic<int> GPermanentLines{0};
std::atomic<int> GPermanentWarnings{0};

} // namespace

TEST_F(LogTest, ListenersChangeWhileOtherThreadsLog)
{
  TStringStream target;
  StartLog(&target);
  GPermanentLines = 0;
  GPermanentWarnings = 0;
  // The listeners are added after StartLog, so the header is not part of their counts.
  TZelmarApplicationProperties &app = ApplicationProperties();
  app.OnLog().Add(TLogEvent::Function([](const std::string &) { ++GPermanentLines; }));
  // A warning listener that logs, and a log listener that logs (its own lines
  // go to the target only).
  app.OnWarning().Add(TWarningEvent::Function([](const std::string &, const std::string &M) {
    ++GPermanentWarnings;
    WriteLog("Listener", "saw " + M);
  }));
  // Were a line written inside an OnLog listener passed to OnLog again, this listener would call
  // itself without end.
  app.OnLog().Add(TLogEvent::Function([](const std::string &) { WriteLog("Echo", "a line went by"); }));

  const int threads = 4, perThread = 300;
  std::atomic<int> running{threads};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&running] {
      for (int i = 0; i < perThread; ++i) {
        WriteLog("Worker", "line");
        WriteWarning("Worker", "warning");
      }
      --running;
    });
  int rounds = 0;
  // Runs as long as a worker is logging, to make the changes to the lists overlap with calls, and
  // for at least 50 rounds even if the workers finish early.
  while (running > 0 || rounds < 50) {
    auto listener = std::make_unique<TShortLivedListener>();
    app.OnLog().Add(TLogEvent::Method<&TShortLivedListener::Line>(listener.get()));
    app.OnWarning().Add(TWarningEvent::Method<&TShortLivedListener::Warning>(listener.get()));
    app.OnLog().Add(TLogEvent::Method<&TShortLivedListener::LineOnce>(listener.get()));
    std::this_thread::yield();
    // Remove has to wait for a call of this entry that is running on another thread. Merely taking
    // it off the list would let that call go on using the listener after it is freed.
    app.OnLog().Remove(TLogEvent::Method<&TShortLivedListener::Line>(listener.get()));
    app.OnWarning().Remove(TWarningEvent::Method<&TShortLivedListener::Warning>(listener.get()));
    // A worker may have called LineOnce already, which removed the entry, so removing an absent
    // one must do no harm.
    app.OnLog().Remove(TLogEvent::Method<&TShortLivedListener::LineOnce>(listener.get()));
    listener.reset(); // no call may be running or follow
    ++rounds;
  }
  for (auto &w : workers)
    w.join();

  // Every text: the workers' lines and warnings and the warning listener's lines.
  EXPECT_EQ(GPermanentLines, threads * perThread * 3);
  EXPECT_EQ(GPermanentWarnings, threads * perThread);
  // What is left is the counting listener and the echo; a third entry would be a short-lived
  // listener that was not removed.
  EXPECT_EQ(app.OnLog().Count(), 2);
  EXPECT_EQ(app.OnWarning().Count(), 1);
  const auto lines = test::SplitLines(target.DataString());
  // Each of the 4 * 300 rounds gives a line, a warning and the line of the warning listener, 3600
  // texts in all. With their echoes and the five header lines that makes 7205.
  EXPECT_EQ(lines.size(), 5u + 2 * threads * perThread * 3); // each text and its echo
}

TEST_F(LogTest, ListenerRemovingItselfAndOthersWhileCalled)
{
  TStringStream target;
  StartLog(&target);
  TShortLivedListener once, other;
  TZelmarApplicationProperties &app = ApplicationProperties();
  // Static, so that the lambda below can name its target without a capture.
  static TShortLivedListener *victim;
  victim = &other;
  // The order of the three additions matters. On the first write, once removes itself, which must
  // not make the pass skip the next entry; that one removes other just before its turn, so other
  // is not called at all.
  app.OnLog().Add(TLogEvent::Method<&TShortLivedListener::LineOnce>(&once));
  app.OnLog().Add(TLogEvent::Function([](const std::string &) {
    ApplicationProperties().OnLog().Remove(TLogEvent::Method<&TShortLivedListener::Line>(victim));
  }));
  app.OnLog().Add(TLogEvent::Method<&TShortLivedListener::Line>(&other));
  WriteLog("C", "first");
  // Now the remaining listener asks to remove an entry that is already gone, which must leave the
  // list as it is.
  WriteLog("C", "second");
  EXPECT_EQ(once.Calls, 1);
  EXPECT_EQ(other.Calls, 0);
  EXPECT_EQ(app.OnLog().Count(), 1);
}
