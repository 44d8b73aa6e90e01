#pragma once
// Time measurement: the monotonic microsecond timer, the process timer,
// millisecond ticks, dates, the frame-rate counter TFramesPerSecond, and the
// process-wide pseudo-random generator (thread-safe).

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

/* Microseconds of the monotonic clock; the origin is arbitrary. */
struct TTimerResult {
  QWord Value = 0;
  /* Seconds from this value to now. */
  double SecondsPassed() const;
  bool IsSet() const { return Value != 0; }
};

/* Timer units per second. */
inline constexpr QWord TimerFrequency = 1000000;

TTimerResult TimerNow();
/* (Later - Earlier) as a wrapping unsigned difference, in seconds: a Later below
   Earlier gives a huge positive number. */
double TimerSecondsBetween(TTimerResult Later, TTimerResult Earlier);

/* Clock ticks of the process (the times() call), 100 per second. */
struct TProcessTimerResult {
  QWord Value = 0;
  /* Process seconds from this value to now. */
  double SecondsPassed() const;
};

TProcessTimerResult ProcessTimerNow();
double ProcessTimerSecondsBetween(TProcessTimerResult Later, TProcessTimerResult Earlier);
/* Begin stores ProcessTimerNow in one process-wide variable; End returns the
   seconds since then. */
void ProcessTimerBegin();
double ProcessTimerEnd();

/* Milliseconds of the wall clock, never going backwards: when the clock was set
   back, the last value is returned (and a "Time" log line written). */
QWord GetTickCount64();
/* Whether SecondTime is at least TimeDelay milliseconds after FirstTime, allowing
   for a wrapped 32-bit counter. */
bool TimeTickSecondLater(QWord FirstTime, QWord SecondTime, QWord TimeDelay);
inline QWord TimeTickDiff(QWord FirstTime, QWord SecondTime)
{
  return SecondTime - FirstTime;
}
inline QWord MilliSecTimesAdd(QWord A, QWord B)
{
  return A + B;
}
inline QWord MilliSecTimesSubtract(QWord A, QWord B)
{
  return A - B;
}

/* Days since 1899-12-30, the time of day as the fraction. */
using TDateTime = double;

/* "YYYY-MM-DD at hh:nn:ss". */
std::string DateTimeToAtStr(TDateTime DateTime);
/* "YYYY-MM-DD". */
std::string DateToIsoStr(TDateTime DateTime);
/* "hh:nn:ss", 24-hour. */
std::string TimeToLongStr(TDateTime DateTime);
/* The current local date and time. */
TDateTime CurrentDateTime();
TDateTime CurrentDate();
TDateTime YesterdayDate();
TDateTime TomorrowDate();

/* Frame-rate counter of one UI container: the clamped seconds passed between
   update steps, and the real and render-only frame rates, recomputed once per
   second. Main thread only. */
class TFramesPerSecond : public TObject {
  ZELMAR_CLASS_NAME(TFramesPerSecond)
public:
  TFramesPerSecond() = default;

  /* Once per container update: computes SecondsPassed, and the rates once per second. */
  void UpdateStep();
  void RenderBegin();
  void RenderEnd();
  /* The application waits for events instead of rendering. */
  void Sleeping() { FSleepingNow = true; }
  /* The next UpdateStep reports 0 seconds (after a long pause that is not play time). */
  void ZeroNextSecondsPassed() { FZeroNextSecondsPassed = true; }

  double OnlyRenderFps() const { return FOnlyRenderFps; }
  double RealFps() const { return FRealFps; }
  double SecondsPassed() const { return FSecondsPassed; }
  /* Upper bound of SecondsPassed; 0 or less switches the clamp off. */
  double MaxSensibleSecondsPassed() const { return FMaxSensibleSecondsPassed; }
  void SetMaxSensibleSecondsPassed(double Value) { FMaxSensibleSecondsPassed = Value; }
  /* The application idled during the last measuring second. */
  bool WasSleeping() const { return FWasSleeping; }

  /* Number of update steps so far, process-wide (starts at 1). */
  static QWord UpdateFrameNumber() { return FUpdateFrameNumber; }
  /* UpdateFrameNumber when the last rendering began. */
  static QWord RenderFrameNumber() { return FRenderFrameNumber; }

  std::string ToString() const;

protected:
  /* The clock; tests replace it. */
  virtual TTimerResult Now() const { return TimerNow(); }

private:
  double FOnlyRenderFps = 60;
  double FRealFps = 60;
  double FSecondsPassed = static_cast<double>(1.0f / 60.0f);
  bool FZeroNextSecondsPassed = true;
  TTimerResult FLastUpdateTime;
  TTimerResult FWindowStart;
  TTimerResult FRenderStart;
  QWord FFramesRendered = 0;
  QWord FRenderTime = 0;
  double FMaxSensibleSecondsPassed = 0.5;
  bool FWasSleeping = false;
  bool FSleepingNow = false;

  static inline QWord FUpdateFrameNumber = 1;
  static inline QWord FRenderFrameNumber = 1;
};

/* Seeds the process-wide random generator (Random, SetRandomSeed in numeric_utils.h)
   with the current time in whole seconds since the Unix epoch. */
void Randomize();

/* Start-up of the time utilities: seeds the random generator. */
void InitializeTimeUtils();
/* Shutdown: destroys the profiler singletons. */
void FinalizeTimeUtils();

namespace detail {
/* The value GetTickCount64 returned last (tests simulate a clock set back). */
void SetLastTickCount64(QWord Value);
} // namespace detail

} // namespace zelmar
