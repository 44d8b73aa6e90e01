#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

/* Fresh profilers and log; collects the warnings. */
class ProfilerTest : public testing::Test {
protected:
  void SetUp() override
  {
    FinalizeProfilers();
    FinalizeLog();
    FinalizeApplicationProperties();
    Capture.emplace(test::TLogCapture::lsLeaveLog);
  }
  void TearDown() override
  {
    Capture.reset();
    FinalizeProfilers();
    FinalizeLog();
    FinalizeApplicationProperties();
  }
  /* The messages of the warnings so far. */
  std::vector<std::string> Warnings() const { return Capture->WarningMessages(); }
  /* A record whose measurement seems to have started Seconds (and ProcessTicks) ago. */
  static TZelmarProfilerTime Aged(TZelmarProfilerTime T, double Seconds, QWord ProcessTicks = 0)
  {
    T.Start.Value -= static_cast<QWord>(Seconds * 1e6);
    T.ProcessStart.Value -= ProcessTicks;
    return T;
  }
  std::optional<test::TLogCapture> Capture;
};

/* S with every digit replaced by '9'. */
std::string Shape(std::string S)
{
  for (char &c : S)
    if (c >= '0' && c <= '9')
      c = '9';
  return S;
}

const std::string SummaryHeader =
    "Profile (speed of execution).\n"
    "Each line shows time, followed by [time spent in this process], followed by description.\n"
    "Lines are sorted within each group, to show the most expensive operation at the top.\n\n";

} // namespace

TEST_F(ProfilerTest, DisabledRecordsNothing)
{
  EXPECT_EQ(&Profiler(), &Profiler());
  EXPECT_FALSE(Profiler().Enabled());
  const TZelmarProfilerTime t = Profiler().Start("Load");
  EXPECT_EQ(t.Time, nullptr);
  EXPECT_FALSE(t.Start.IsSet());
  Profiler().Stop(t, true, false);
  EXPECT_TRUE(Profiler().Times().empty());
  EXPECT_EQ(Profiler().Summary(), SummaryHeader);
  EXPECT_EQ(RecentLogLineCount(), 0);
}

TEST_F(ProfilerTest, NestedMeasurementsAndSortedSummary)
{
  TZelmarProfiler &p = Profiler();
  p.SetEnabled(true);
  const auto load = p.Start("Load");
  const auto child = p.Start("Child");
  EXPECT_EQ(p.Stack().size(), 2u);
  p.Stop(Aged(child, 0.5, 45));
  const auto small = p.Start("Small");
  p.Stop(Aged(small, 0.1));
  p.Stop(Aged(load, 1.234, 110));
  EXPECT_TRUE(p.Stack().empty());
  ASSERT_EQ(p.Times().size(), 1u);
  ASSERT_TRUE(p.Times()[0]->Children);
  EXPECT_EQ(p.Times()[0]->Children->size(), 2u);
  const auto quick = p.Start("Quick");
  p.Stop(Aged(quick, 0.2));
  const auto open = p.Start("Open");
  (void)open;

  // Most expensive first in each group; the process time may gain one tick.
  const std::string s = p.Summary();
  ASSERT_EQ(s.rfind(SummaryHeader, 0), 0u);
  const std::string body = s.substr(SummaryHeader.size());
  EXPECT_EQ(Shape(body), "9.99 [9.99] - Load\n"
                         "> 9.99 [9.99] - Child\n"
                         "> 9.99 [9.99] - Small\n"
                         "9.99 [9.99] - Quick\n"
                         "UNFINISHED - Open\n");
  // The real time between Start and Stop adds to the aged seconds: allow for it.
  EXPECT_EQ(body.substr(0, 3), "1.2");
  EXPECT_NE(body.find("> 0.5"), std::string::npos);
  EXPECT_NE(body.find("> 0.1"), std::string::npos);
  EXPECT_NE(body.find("\n0.2"), std::string::npos);

  p.SetFloatPrintPrecision(3);
  const std::string precise = p.Summary().substr(SummaryHeader.size());
  EXPECT_EQ(Shape(precise.substr(0, 7)), "9.999 [");
  p.Clear();
  EXPECT_TRUE(p.Times().empty());
  EXPECT_TRUE(p.Stack().empty());
}

TEST_F(ProfilerTest, MismatchedStopWarnsAndEmptiesTheStack)
{
  TZelmarProfiler &p = Profiler();
  p.SetEnabled(true);
  const auto a = p.Start("A");
  const auto b = p.Start("B");
  p.Stop(a);
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{
                "Mismatched Profiler.Start/Stop calls, the currently stopped time measurement (A) is not the "
                "last measurement started (B). Use try...finally to always run \"Profiler.Stop\" for each "
                "\"Profiler.Start\"."});
  EXPECT_TRUE(p.Stack().empty());
  Capture->Clear();
  p.Stop(b);
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Cannot find in stack the start of \"B\", profiler information is "
                                     "corrupt, possible Access Violations errors later"});
  EXPECT_EQ(RecentLogLine(0).rfind("Warning: Cannot find in stack", 0), 0u);
}

TEST_F(ProfilerTest, StopTwiceWarnsAndTakesTheLongerTime)
{
  TZelmarProfiler &p = Profiler();
  p.SetEnabled(true);
  const auto a = p.Start("A");
  p.Stop(a);
  const double first = a.Time->Time;
  p.Stop(Aged(a, 1.0));
  EXPECT_EQ(Warnings().size(), 2u); // "multiple times", then the stack no longer holds it
  EXPECT_EQ(Warnings().at(0), "Called Stop on the same TZelmarProfilerTime instance (A) multiple times");
  EXPECT_GT(a.Time->Time, first);
  EXPECT_GE(a.Time->Time, 1.0);
}

TEST_F(ProfilerTest, LogSummaryOnlyForLongMeasurements)
{
  TZelmarProfiler &p = Profiler();
  p.SetEnabled(true);
  const auto Short = p.Start("Short");
  p.Stop(Short, true, true);
  // Real time only: far below the threshold, unless the thread was preempted in between.
  const Integer Logged = Short.Time->Time > 0.01 ? 1 : 0;
  EXPECT_EQ(RecentLogLineCount(), Logged);
  p.Stop(Aged(p.Start("Long"), 0.02), true, true);
  ASSERT_EQ(RecentLogLineCount(), Logged + 1);
  EXPECT_EQ(Shape(RecentLogLine(0)),
            "-------------------- Long begin\n9.99 [9.99] - Long\n-------------------- Long end\n");
  p.Stop(Aged(p.Start("Any"), 0.001), true, false);
  EXPECT_EQ(RecentLogLineCount(), Logged + 2);
  p.Stop(Aged(p.Start("Quiet"), 1), false, false);
  EXPECT_EQ(RecentLogLineCount(), Logged + 2);
}

// Frame profiler ---------------------------------------------------------------

TEST_F(ProfilerTest, FrameMetricMisuseWarns)
{
  TZelmarFrameProfiler &f = FrameProfiler();
  EXPECT_EQ(&f, &FrameProfiler());
  f.Start(fmRender); // disabled: nothing
  f.Stop(fmUpdate);
  EXPECT_TRUE(Warnings().empty());

  f.SetEnabled(true);
  f.StartFrame();
  f.Start(fmRender);
  f.Start(fmRender);
  f.Stop(fmRender);
  f.Stop(fmUpdatePhysics);
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "Frame metric 2 not stopped yet (but started again). Possible causes: mismatched Start/Stop "
                "calls, or broken by exception",
                "Frame metric 13 not started. Possible cause: called FrameProfiler.Enabled between "
                "Start/Stop, this can be ignored."}));
  Capture->Clear();
  f.Start(fmUpdate);
  f.StartFrame(); // ends the frame with fmUpdate still running
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Frame metric 10 not stopped within this frame. Possible causes: "
                                     "mismatched Start/Stop calls, or broken by exception"});
  Capture->Clear();
  f.Stop(fmUpdate); // the new frame cleared the started flags
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(ProfilerTest, NothingElseIsMeasuredWhileGeneratedTexturesUpdate)
{
  TZelmarFrameProfiler &f = FrameProfiler();
  f.SetEnabled(true);
  f.StartFrame();
  f.Start(fmUpdateGeneratedTextures);
  f.Start(fmRender);
  f.Stop(fmRender);
  f.Stop(fmRender);
  f.StartUser("inner");
  f.Stop(fmUpdateGeneratedTextures);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(f.MetricTime(fmRender), 0);
  EXPECT_GE(f.MetricTime(fmUpdateGeneratedTextures), 0);
  f.Start(fmRender); // measured again now
  f.Stop(fmRender);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ProfilerTest, UserMetricSlotsPerGroup)
{
  TZelmarFrameProfiler &f = FrameProfiler();
  f.SetEnabled(true);
  f.StartFrame();
  for (int i = 0; i < 16; ++i) {
    f.StartUser("m" + std::to_string(i));
    f.StopUser("m" + std::to_string(i));
  }
  EXPECT_TRUE(Warnings().empty());
  f.StartUser("m16");
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{
                "Cannot find slot to store user metrics m16. Increase MaxUserMetrics in ZelmarTimeUtils."});
  f.StartUser("m3"); // an existing name reuses its slot
  f.StopUser("m3");
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_GE(f.UserMetricTime("m3"), 0);
  try {
    f.UserMetricTime("m17");
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(), "Cannot find user metric \"m17\"");
  }
  // The render group has its own 16 slots.
  Capture->Clear();
  f.Start(fmRender);
  f.StartUser("r0");
  f.StopUser("r0");
  f.Stop(fmRender);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ProfilerTest, SummaryEverySixtyFramesAndNotAtTheWrap)
{
  TZelmarFrameProfiler &f = FrameProfiler();
  static int summaries = 0;
  static TObject *sender = nullptr;
  summaries = 0;
  f.SetOnSummaryAvailable(TNotifyEvent::Function([](TObject *Sender) {
    ++summaries;
    sender = Sender;
  }));
  f.SetEnabled(true);
  const auto frames = [&](int N) {
    for (int i = 0; i < N; ++i)
      f.StartFrame();
  };
  frames(61); // frames 0 .. 59 ended
  EXPECT_EQ(summaries, 0);
  frames(1); // frame 60 ended
  EXPECT_EQ(summaries, 1);
  EXPECT_EQ(sender, &f);
  frames(1002 - 62); // frame 999, then frame 0 of the second lap, ended
  EXPECT_EQ(summaries, 16);
  frames(60);
  EXPECT_EQ(summaries, 17);

  f.SetLogSummary(true);
  f.StartUser("tool");
  f.StopUser("tool");
  frames(60);
  ASSERT_GE(RecentLogLineCount(), 1);
  const std::string logged = RecentLogLine(0);
  EXPECT_EQ(logged.rfind("-------------------- FrameProfiler begin\nFrame time: ", 0), 0u) << logged;
  EXPECT_NE(logged.find("  - Swap / flush buffers (includes waiting for v-sync): "), std::string::npos);
  EXPECT_NE(logged.find("- Other:\n  - tool: "), std::string::npos) << logged;

  // Switching off resets; switching on again starts from frame 0.
  f.SetEnabled(false);
  EXPECT_EQ(f.FrameTime(), 0);
  f.SetEnabled(true);
  summaries = 0;
  frames(61);
  EXPECT_EQ(summaries, 0);
}

TEST_F(ProfilerTest, FrameSummaryText)
{
  TZelmarFrameProfiler &f = FrameProfiler();
  f.SetEnabled(true);
  f.StartFrame();
  f.Start(fmUpdate);
  f.StartUser("physics step");
  f.StopUser("physics step");
  f.Stop(fmUpdate);
  f.StartFrame();
  const std::string s = f.FrameSummary(0);
  EXPECT_EQ(s.rfind("Frame time: ", 0), 0u);
  EXPECT_NE(s.find("- BeforeRender: 0%\n- Render: 0% ("), std::string::npos) << s;
  EXPECT_NE(s.find("  - Update Physics: 0% (0.00000 secs)\n  - physics step: "), std::string::npos) << s;
  EXPECT_EQ(s.substr(s.size() - 9), "- Other:\n");
  // A frame never measured has no time: the percentages are 0, not undefined.
  const std::string empty = f.FrameSummary(5);
  EXPECT_NE(empty.find("- BeforeRender: 0%"), std::string::npos) << empty;
}
