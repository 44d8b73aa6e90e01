/*
 * Checks tick counts, timers, date texts and the frame rate counter, mostly with fixed values
 * instead of waiting. The frame rate tests move a fake clock by hand, which makes their numbers
 * exact. The timer tests use a fixture that resets the log, because some of them count the lines a
 * call writes. Tests that read the real clock allow for time passing between two reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/timers.h"

using namespace zelmar;

namespace {

/* A TFramesPerSecond reading a clock the test moves. */
class TFakeClockFps : public TFramesPerSecond {
public:
  // Counts microseconds, as Advance shows by multiplying seconds by 1e6.
  QWord Clock = 5000000; // 5 s: the first step's measuring window is over
  // Rounds instead of truncating, so a product that falls just short of a whole microsecond does
  // not lose one.
  void Advance(double Seconds) { Clock += static_cast<QWord>(std::llround(Seconds * 1e6)); }

protected:
  TTimerResult Now() const override { return {Clock}; }
};

} // namespace

// Outside the anonymous namespace: the tests derive from it in the unity batch.
class TimersTest : public testing::Test {
protected:
  // Clears the log before each test, since expectations such as "one line after the first call"
  // need to start from an empty one.
  void SetUp() override { FinalizeLog(); }
  void TearDown() override { FinalizeLog(); }
};

TEST_F(TimersTest, TimeTickSecondLater)
{
  struct TCase {
    // Asks whether at least Delay milliseconds lie between First and Second: 1000 to 1500
    // satisfies 500, 1000 to 1499 does not.
    QWord First, Second, Delay;
    bool Expected, LogsSwapped;
  };
  // A 32-bit millisecond counter starts again at 0 after this many ticks. From wrap - 296 to 200
  // the elapsed time is 296 + 200 = 496, enough for 400. First 100 with Second 50 is logged too
  // but answered with false.
  const QWord wrap = QWord(1) << 32;
  const TCase cases[] = {
      {1000, 1500, 500, true, false},
      {1000, 1499, 500, false, false},
      {0, 0, 0, true, false},
      {100, 50, 10, false, true},
      {200, 300, 400, false, false}, // D < 0 without a wrap
      {wrap - 296, 200, 400, true, true},
      // Exactly 400 ms across a wrapped 32-bit counter: the wrap is 2^32.
      {wrap - 200, 200, 400, true, true},
      {wrap - 199, 200, 400, false, true},
  };
  for (const auto &c : cases) {
    // Earlier rows have already written lines, so the count before and after the call is compared.
    const Integer before = RecentLogLineCount();
    EXPECT_EQ(TimeTickSecondLater(c.First, c.Second, c.Delay), c.Expected)
        << c.First << " " << c.Second << " " << c.Delay;
    EXPECT_EQ(RecentLogLineCount() > before, c.LogsSwapped);
    if (c.LogsSwapped) {
      EXPECT_EQ(RecentLogLine(0).rfind("Time: FirstTime > SecondTime for TimeTickSecondLater.", 0), 0u);
    }
  }
  // The earlier time comes first here, whereas MilliSecTimesSubtract below takes the later one
  // first.
  EXPECT_EQ(TimeTickDiff(10, 25), 15u);
  EXPECT_EQ(MilliSecTimesAdd(10, 25), 35u);
  EXPECT_EQ(MilliSecTimesSubtract(25, 10), 15u);
}

TEST_F(TimersTest, GetTickCount64NeverGoesBackwards)
{
  const QWord now = GetTickCount64();
  EXPECT_GE(GetTickCount64(), now);
  const QWord future = now + 3600 * 1000;
  // The following calls must return this stored value rather than the lower real clock.
  detail::SetLastTickCount64(future); // as if the wall clock was set back by an hour
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(GetTickCount64(), future);
    EXPECT_EQ(RecentLogLineCount(), i); // one line per call
    EXPECT_EQ(RecentLogLine(0),
              "Time: Detected gettimeofday() going backwards on Unix, workarounding. This is known "
              "to happen on some Android devices or WSL (Linux inside Windows).\n");
  }
  // The stored value outlives the test. Left an hour ahead, it would hold back later calls to
  // GetTickCount64.
  detail::SetLastTickCount64(0);
}

TEST_F(TimersTest, TimerDifferencesWrapUnsigned)
{
  EXPECT_DOUBLE_EQ(TimerSecondsBetween({3500000}, {1000000}), 2.5);
  // 0 minus 1 wraps to 2^64 - 1 ticks, a huge positive time and not a negative one.
  EXPECT_DOUBLE_EQ(TimerSecondsBetween({0}, {1}), static_cast<double>(~QWord(0)) / 1e6);
  // Process timers count hundredths of a second: 200 ticks make 2 seconds.
  EXPECT_DOUBLE_EQ(ProcessTimerSecondsBetween({250}, {50}), 2.0);
  EXPECT_DOUBLE_EQ(ProcessTimerSecondsBetween({0}, {1}), static_cast<double>(~QWord(0)) / 100);
  const TTimerResult t = TimerNow();
  EXPECT_TRUE(t.IsSet());
  EXPECT_FALSE(TTimerResult().IsSet());
  EXPECT_GE(t.SecondsPassed(), 0.0);
  // A clock that stepped back by one microsecond would wrap to about 1.8e13 seconds, far above
  // this limit.
  EXPECT_LT(t.SecondsPassed(), 1e6); // monotonic: not wrapped
  ProcessTimerBegin();
  EXPECT_GE(ProcessTimerEnd(), 0.0);
}

TEST_F(TimersTest, Dates)
{
  struct TCase {
    // Whole days since 1899-12-30, with the time of day as fraction: 0.75 is 18:00. 1900 was not a
    // leap year, so day 60 is 28 February and day 61 is 1 March.
    TDateTime Value;
    const char *Expected;
  };
  const TCase cases[] = {
      {0, "1899-12-30 at 00:00:00"},
      {45000.5, "2023-03-15 at 12:00:00"},
      {36526.75, "2000-01-01 at 18:00:00"},
      {2000.0 / 86400, "1899-12-30 at 00:33:20"},
      {1 - 0.0001 / 86400, "1899-12-31 at 00:00:00"}, // rounded to milliseconds
      {-1.25, "1899-12-29 at 06:00:00"},              // whole days towards zero, time from the fraction
      {60.0, "1900-02-28 at 00:00:00"},
      {61.0, "1900-03-01 at 00:00:00"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DateTimeToAtStr(c.Value), c.Expected) << c.Value;

  const TDateTime today = CurrentDate();
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_EQ(YesterdayDate(), today - 1);
  EXPECT_EQ(TomorrowDate(), today + 1);
  const TDateTime now = CurrentDateTime();
  EXPECT_GE(now, today);
  // The clock is read separately for both values. The extra 0.001 day, about 86 seconds, tolerates
  // midnight falling between the reads.
  EXPECT_LT(now, today + 1.001);
  EXPECT_GT(now, 45000); // after 2023
}

TEST(FramesPerSecond, SecondsPassedIsZeroFirstThenClamped)
{
  TFakeClockFps fps;
  // Before the first step a default of 1/60 second applies, here with the rounding of a
  // single-precision float.
  EXPECT_DOUBLE_EQ(fps.SecondsPassed(), 0.01666666753590107);
  EXPECT_DOUBLE_EQ(fps.RealFps(), 60);
  EXPECT_DOUBLE_EQ(fps.OnlyRenderFps(), 60);
  EXPECT_DOUBLE_EQ(fps.MaxSensibleSecondsPassed(), 0.5);

  // The counter is static and other tests advance it too, so only its increase can be checked.
  const QWord frame = TFramesPerSecond::UpdateFrameNumber();
  fps.UpdateStep();
  EXPECT_EQ(fps.SecondsPassed(), 0);
  EXPECT_EQ(TFramesPerSecond::UpdateFrameNumber(), frame + 1);

  fps.Advance(0.02);
  fps.UpdateStep();
  EXPECT_NEAR(fps.SecondsPassed(), 0.02, 1e-9);

  fps.Advance(2);
  fps.UpdateStep();
  EXPECT_EQ(fps.SecondsPassed(), 0.5);

  // 0 turns the limit off, so the same 2 seconds now pass unclamped.
  fps.SetMaxSensibleSecondsPassed(0);
  fps.Advance(2);
  fps.UpdateStep();
  EXPECT_EQ(fps.SecondsPassed(), 2);

  // Affects exactly one step. The 0.1 s that pass during it are dropped, not added to the
  // following step.
  fps.ZeroNextSecondsPassed();
  fps.Advance(0.1);
  fps.UpdateStep();
  EXPECT_EQ(fps.SecondsPassed(), 0);
  fps.Advance(0.1);
  fps.UpdateStep();
  EXPECT_NEAR(fps.SecondsPassed(), 0.1, 1e-9);
}

TEST(FramesPerSecond, RatesOverOneMeasuringSecond)
{
  TFakeClockFps fps;
  fps.UpdateStep(); // the first step recomputes over the clock's whole age
  EXPECT_EQ(fps.RealFps(), 0);
  EXPECT_EQ(fps.OnlyRenderFps(), 0);
  EXPECT_EQ(fps.ToString(), "no frames rendered");

  for (int i = 0; i < 10; ++i) {
    fps.RenderBegin();
    EXPECT_EQ(TFramesPerSecond::RenderFrameNumber(), TFramesPerSecond::UpdateFrameNumber());
    fps.Advance(0.01);
    fps.RenderEnd();
    fps.Advance(0.09);
    // Holds back the tenth update so that the rates can be checked while just 0.9 s have been
    // measured. After it, ten frames in 1.0 s give 10, and ten frames in 10 * 0.01 s of rendering
    // give 100.
    if (i < 9)
      fps.UpdateStep();
  }
  // 0.9 s passed: not recomputed yet.
  EXPECT_EQ(fps.RealFps(), 0);
  fps.UpdateStep(); // 1.0 s after the window started
  EXPECT_DOUBLE_EQ(fps.RealFps(), 10);
  EXPECT_DOUBLE_EQ(fps.OnlyRenderFps(), 100);
  EXPECT_EQ(fps.ToString(), "10.00 (only render: 100.00)");

  fps.RenderBegin();
  fps.Advance(0.01);
  fps.RenderEnd();
  // Marks the current measuring window. The text then replaces the real rate, which would be
  // misleadingly low, and the mark is gone after a further window without this call.
  fps.Sleeping();
  fps.Advance(0.99);
  fps.UpdateStep();
  EXPECT_TRUE(fps.WasSleeping());
  EXPECT_EQ(fps.ToString(), "no need to render all frames (only render: 100.00)");
  fps.Advance(1);
  fps.UpdateStep();
  EXPECT_FALSE(fps.WasSleeping());
}

TEST(TimeUtilsStartUp, SeedsTheRandomGeneratorWithTheTimeInSeconds)
{
  // Retry when a second boundary falls between the two time reads.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    InitializeTimeUtils();
    const double a = Random(), b = Random();
    if (std::time(nullptr) != before)
      continue;
    // Seeding again with the same second must repeat both numbers, which shows that
    // InitializeTimeUtils used exactly this seed.
    SetRandomSeed(static_cast<QWord>(before));
    EXPECT_EQ(Random(), a);
    EXPECT_EQ(Random(), b);
    return;
  }
  FAIL() << "the clock kept crossing second boundaries";
}
