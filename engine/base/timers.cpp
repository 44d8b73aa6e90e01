/*
 * Reads the system clocks and turns them into durations, ticks, calendar dates and frame rates.
 * Durations and TFramesPerSecond use the monotonic timer, while GetTickCount64 and the date
 * functions read the wall clock. Dates pass through a pair of inverse conversions between civil
 * dates and day numbers, with Decode splitting a TDateTime for the text functions. A frame counter
 * expects UpdateStep once per update and RenderBegin before RenderEnd for each rendering;
 * UpdateStep then closes the measuring window. Process-wide state consists of the process timer's
 * start, the last tick value under its mutex, and the two frame numbers.
 */
#include "engine/base/timers.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>

#include <sys/time.h>
#include <sys/times.h>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/profiler.h"

namespace zelmar {

namespace {

constexpr double ProcessTimerFrequency = 100.0;
constexpr double MSecsPerDay = 86400000.0;

TProcessTimerResult GProcessTimerBegin;

std::mutex GTickMutex;
// Highest tick handed out so far, unless SetLastTickCount64 replaced it; read and written only
// under GTickMutex.
QWord GLastTickCount64 = 0;

/* Days from 1970-01-01 to the civil date (proleptic Gregorian). */
Int64 DaysFromCivil(Int64 Y, unsigned M, unsigned D)
{
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  Y -= M <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // gives era -1 and yoe 399.
  const Int64 era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(Y - era * 400);
  // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31, May (306 + 2) / 5 =
  // 61. For 1970-01-01 the month is 10 and doy is 306.
  const unsigned doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<Int64>(doe) - 719468;
}

// Inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4 and doe 135080; that gives yoe
// 369, doy 306 and mp 10, hence January 1 of 1600 + 369 + 1 = 1970.
void CivilFromDays(Int64 Z, Int64 &Y, unsigned &M, unsigned &D)
{
  Z += 719468;
  const Int64 era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(Z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 does not reach the next year
  // too early.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  D = doy - (153 * mp + 2) / 5 + 1;
  M = mp < 10 ? mp + 3 : mp - 9;
  // Needs M already set: January and February go back to the following civil year.
  Y = static_cast<Int64>(yoe) + era * 400 + (M <= 2);
}

// Day 0 of TDateTime (1899-12-30) counted from the Unix epoch.
const Int64 DateTimeEpochDays = DaysFromCivil(1899, 12, 30);

struct TDecodedDateTime {
  Int64 Year;
  unsigned Month, Day, Hour, Minute, Second;
};

/* Whole days towards zero and the time from the absolute fraction, rounded to
   milliseconds, as the platform's decoding does. */
TDecodedDateTime Decode(TDateTime DateTime)
{
  TDecodedDateTime r{1899, 12, 30, 0, 0, 0};
  // Such values decode as day 0 at midnight; the limit also keeps the cast to Int64 below within
  // range.
  if (!std::isfinite(DateTime) || std::fabs(DateTime) > 1e9)
    return r;
  double whole = std::trunc(DateTime);
  // The fraction counts forward even for negative values: -1.25 is 1899-12-29 at 06:00, not 18:00
  // of the day before.
  double ms = std::nearbyint(std::fabs(DateTime - whole) * MSecsPerDay);
  // Rounding can fill up the day. 1.9999999999 gives 86400000 ms, which becomes 0 ms of day 2
  // (1900-01-01) instead of hour 24. Below zero the day moves away from zero.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    whole += DateTime >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<Int64>(whole) + DateTimeEpochDays, r.Year, r.Month, r.Day);
  const Int64 secs = static_cast<Int64>(ms) / 1000;
  r.Hour = static_cast<unsigned>(secs / 3600);
  r.Minute = static_cast<unsigned>(secs / 60 % 60);
  r.Second = static_cast<unsigned>(secs % 60);
  return r;
}

} // namespace

// Timers ---------------------------------------------------------------------------

TTimerResult TimerNow()
{
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return {static_cast<QWord>(ts.tv_sec) * 1000000 + static_cast<QWord>(ts.tv_nsec) / 1000};
}

double TimerSecondsBetween(TTimerResult Later, TTimerResult Earlier)
{
  return static_cast<double>(Later.Value - Earlier.Value) / static_cast<double>(TimerFrequency);
}

double TTimerResult::SecondsPassed() const
{
  return TimerSecondsBetween(TimerNow(), *this);
}

TProcessTimerResult ProcessTimerNow()
{
  tms t;
  return {static_cast<QWord>(times(&t))};
}

double ProcessTimerSecondsBetween(TProcessTimerResult Later, TProcessTimerResult Earlier)
{
  return static_cast<double>(Later.Value - Earlier.Value) / ProcessTimerFrequency;
}

double TProcessTimerResult::SecondsPassed() const
{
  return ProcessTimerSecondsBetween(ProcessTimerNow(), *this);
}

void ProcessTimerBegin()
{
  // There is one start value, so a second Begin replaces the first and nested measurements are not
  // possible.
  GProcessTimerBegin = ProcessTimerNow();
}

double ProcessTimerEnd()
{
  return GProcessTimerBegin.SecondsPassed();
}

// Millisecond ticks -----------------------------------------------------------------

QWord GetTickCount64()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  const QWord now = static_cast<QWord>(tv.tv_sec) * 1000 + static_cast<QWord>(tv.tv_usec) / 1000;
  QWord last;
  {
    std::lock_guard lock(GTickMutex);
    if (now >= GLastTickCount64) {
      GLastTickCount64 = now;
      return now;
    }
    // Copied under the lock and returned after it is released, so WriteLog runs without holding
    // the mutex. Until the wall clock catches up, each call returns this same value and logs
    // again.
    last = GLastTickCount64;
  }
  WriteLog("Time",
           "Detected gettimeofday() going backwards on Unix, workarounding. This is known to happen on "
           "some Android devices or WSL (Linux inside Windows).");
  return last;
}

void detail::SetLastTickCount64(QWord Value)
{
  // A value ahead of the wall clock sends the next GetTickCount64 into its backwards branch; a
  // lower one is simply overwritten there.
  std::lock_guard lock(GTickMutex);
  GLastTickCount64 = Value;
}

bool TimeTickSecondLater(QWord FirstTime, QWord SecondTime, QWord TimeDelay)
{
  if (SecondTime < FirstTime)
    WriteLog("Time", "FirstTime > SecondTime for TimeTickSecondLater. Maybe 32-bit GetTickCount just wrapped "
                     "(Windows XP? Otherwise, 64-bit GetTickCount64 should always be used), or maybe you "
                     "swapped arguments for TimeTickSecondLater.");
  // Signed, so a delay longer than SecondTime shows as a negative number. With times 1000 and 1500
  // and a delay of 500, d is 1000 and the answer is true.
  const Int64 d = static_cast<Int64>(SecondTime - TimeDelay);
  const Int64 first = static_cast<Int64>(FirstTime);
  if (d >= 0)
    return d >= first;
  // Without a wrap, a negative d means that less than TimeDelay has passed even since tick 0, so
  // also since FirstTime.
  if (SecondTime >= FirstTime)
    return false;
  // A wrapped 32-bit counter: the second time is 2^32 further on.
  return d + (Int64(1) << 32) >= first;
}

// Dates -------------------------------------------------------------------------------

std::string DateToIsoStr(TDateTime DateTime)
{
  const TDecodedDateTime d = Decode(DateTime);
  return Format("%.4d-%.2d-%.2d", {d.Year, d.Month, d.Day});
}

std::string TimeToLongStr(TDateTime DateTime)
{
  const TDecodedDateTime d = Decode(DateTime);
  return Format("%.2d:%.2d:%.2d", {d.Hour, d.Minute, d.Second});
}

std::string DateTimeToAtStr(TDateTime DateTime)
{
  // Both halves decode the same value, so a time that rounds up to midnight appears with the
  // following date.
  return DateToIsoStr(DateTime) + " at " + TimeToLongStr(DateTime);
}

TDateTime CurrentDateTime()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  const time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  // The date and the time of day come from one clock reading, so they cannot fall on different
  // sides of midnight. tm_year counts from 1900 and tm_mon from 0.
  const Int64 days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                   static_cast<unsigned>(local.tm_mday)) -
                     DateTimeEpochDays;
  const double msOfDay = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) * 1000.0 +
                         static_cast<double>(tv.tv_usec / 1000);
  return static_cast<double>(days) + msOfDay / MSecsPerDay;
}

TDateTime CurrentDate()
{
  return std::trunc(CurrentDateTime());
}

TDateTime YesterdayDate()
{
  return CurrentDate() - 1;
}

TDateTime TomorrowDate()
{
  return CurrentDate() + 1;
}

// TFramesPerSecond ------------------------------------------------------------------------

void TFramesPerSecond::UpdateStep()
{
  const TTimerResult now = Now();
  // The flag starts out true, so the first step reports 0 instead of measuring from an unset
  // FLastUpdateTime.
  if (FZeroNextSecondsPassed) {
    FSecondsPassed = 0;
    FZeroNextSecondsPassed = false;
  } else {
    FSecondsPassed = TimerSecondsBetween(now, FLastUpdateTime);
    // With the default limit, a stall of 3 seconds is reported as 0.5.
    if (FMaxSensibleSecondsPassed > 0 && FSecondsPassed > FMaxSensibleSecondsPassed)
      FSecondsPassed = FMaxSensibleSecondsPassed;
  }
  // Stored after a zeroed step too, so the skipped pause does not reappear in the next one.
  FLastUpdateTime = now;
  ++FUpdateFrameNumber;

  const TTimerResult now2 = Now();
  const double window = TimerSecondsBetween(now2, FWindowStart);
  // The window closes only in an update step and may last longer than a second, hence the division
  // by its real length. 120 frames in 2 seconds give 60; if rendering them took 600000
  // microseconds, the render-only rate is 200.
  if (window >= 1.0) {
    FRealFps = static_cast<double>(FFramesRendered) / window;
    // A single Sleeping call marks the whole window; the flag is cleared below for the next one.
    FWasSleeping = FSleepingNow;
    FOnlyRenderFps = FRenderTime > 0
                         ? static_cast<double>(TimerFrequency) * static_cast<double>(FFramesRendered) /
                               static_cast<double>(FRenderTime)
                         : 0;
    FWindowStart = now2;
    FFramesRendered = 0;
    FRenderTime = 0;
    FSleepingNow = false;
  }
}

void TFramesPerSecond::RenderBegin()
{
  FRenderStart = Now();
  FRenderFrameNumber = FUpdateFrameNumber;
}

void TFramesPerSecond::RenderEnd()
{
  ++FFramesRendered;
  // Relies on the start stored by RenderBegin, which is not cleared: a RenderEnd without its own
  // Begin would count the earlier time again.
  FRenderTime += Now().Value - FRenderStart.Value;
}

std::string TFramesPerSecond::ToString() const
{
  // Both rates start at 60, so they are 0 only after a window closed without any rendered frame.
  if (FRealFps == 0 && FOnlyRenderFps == 0)
    return "no frames rendered";
  std::string s =
      FWasSleeping ? std::string("no need to render all frames") : FormatWithDot("%f", {FRealFps});
  return s + FormatWithDot(" (only render: %f)", {FOnlyRenderFps});
}

// Random ----------------------------------------------------------------------------------

void Randomize()
{
  // The seed changes once per second, so two starts within the same second get the same random
  // sequence.
  SetRandomSeed(static_cast<QWord>(std::time(nullptr)));
}

void InitializeTimeUtils()
{
  Randomize();
}

void FinalizeTimeUtils()
{
  FinalizeProfilers();
}

} // namespace zelmar
