#pragma once
// Profilers: TZelmarProfiler (nested named time measurements, reached through
// Profiler()) and TZelmarFrameProfiler (per-frame metrics, through
// FrameProfiler()). Both are off until Enabled is set; when off every call
// returns at once. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/global_owner.h"
#include "engine/base/object.h"
#include "engine/base/timers.h"

namespace zelmar {

struct TZelmarProfilerTime;

class TZelmarProfiler : public TObject {
  ZELMAR_CLASS_NAME(TZelmarProfiler)
public:
  class TTime;
  /* Owning list of measurements. */
  using TTimes = std::vector<std::unique_ptr<TTime>>;

  /* One measurement: wall and process seconds, and the measurements started
     while it ran. */
  class TTime : public TObject {
    ZELMAR_CLASS_NAME(TTime)
  public:
    std::string Description;
    double Time = 0;
    double ProcessTime = 0;
    bool Finished = false;
    /* Created on the first child. */
    std::unique_ptr<TTimes> Children;
  };

  /* Record measurements only when true. */
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  /* Digits after the decimal point in summaries (default 2). */
  Integer FloatPrintPrecision() const { return FFloatPrintPrecision; }
  void SetFloatPrintPrecision(Integer Value) { FFloatPrintPrecision = Value; }

  /* Starts a measurement; when disabled, a record without measurement. */
  inline TZelmarProfilerTime Start(std::string_view Description);
  /* Ends the measurement; with LogSummary (and, with OnlyLogLong, when it took
     over 0.01 s) logs its summary. Nothing for a record without measurement. */
  inline void Stop(const TZelmarProfilerTime &TimeStart, bool LogSummary = false, bool OnlyLogLong = false);

  /* All measurements as an indented tree, most expensive first within each group. */
  std::string Summary();
  /* Destroys all measurements and empties the stack. */
  void Clear();

  /* The top-level measurements. */
  const TTimes &Times() const { return FTimes; }
  /* The measurements started and not stopped, innermost last. */
  const std::vector<TTime *> &Stack() const { return FStack; }

private:
  TZelmarProfilerTime DoStart(std::string_view Description);
  void DoStop(const TZelmarProfilerTime &TimeStart, bool LogSummary, bool OnlyLogLong);
  void AppendSummary(std::string &Result, TTimes &Times, const std::string &Indent);
  void AppendSummary(std::string &Result, TTime &Time, const std::string &Indent);

  bool FEnabled = false;
  Integer FFloatPrintPrecision = 2;
  TTimes FTimes;
  std::vector<TTime *> FStack;
};

/* Returned by TZelmarProfiler::Start and passed to Stop. */
struct TZelmarProfilerTime {
  TTimerResult Start;
  TProcessTimerResult ProcessStart;
  /* Null when nothing is measured. */
  TZelmarProfiler::TTime *Time = nullptr;
};

inline TZelmarProfilerTime TZelmarProfiler::Start(std::string_view Description)
{
  if (!FEnabled)
    return {};
  return DoStart(Description);
}

inline void TZelmarProfiler::Stop(const TZelmarProfilerTime &TimeStart, bool LogSummary, bool OnlyLogLong)
{
  if (TimeStart.Time)
    DoStop(TimeStart, LogSummary, OnlyLogLong);
}

/* The fixed metrics of a frame, in slot order. */
enum TFrameMetric {
  fmBeforeRender,
  fmRender,
  fmDrawPrimitive2D,
  fmDrawImage,
  fmRenderSwapFlush,
  fmRenderScene,
  fmRenderShapesFilter,
  fmRenderCollectedShapesSort,
  fmRenderCoreRenderer,
  fmUpdate,
  fmUpdateGeneratedTextures,
  fmUpdateScene,
  fmUpdatePhysics,
};

class TZelmarFrameProfiler : public TObject {
  ZELMAR_CLASS_NAME(TZelmarFrameProfiler)
public:
  using TFrameMetric = zelmar::TFrameMetric;
  static constexpr Integer MetricCount = 13;
  static constexpr Integer MaxUserMetrics = 16;
  /* Slot 0: the whole frame; 1..13: the metrics; then 16 user slots each for
     the render, update and other groups. */
  static constexpr Integer SlotCount = 1 + MetricCount + 3 * MaxUserMetrics;
  static constexpr Integer FrameCount = 1000;

  TZelmarFrameProfiler();

  bool Enabled() const { return FEnabled; }
  /* Switching off resets the ring to one zeroed frame and stops every slot. */
  void SetEnabled(bool Value);
  /* How often the summary is produced (default 60 frames). */
  Integer FramesBetweenSummaries() const { return FFramesBetweenSummaries; }
  void SetFramesBetweenSummaries(Integer Value) { FFramesBetweenSummaries = Value; }
  /* Called, with this object, when a summary is due. */
  const TNotifyEvent &OnSummaryAvailable() const { return FOnSummaryAvailable; }
  void SetOnSummaryAvailable(const TNotifyEvent &Value) { FOnSummaryAvailable = Value; }
  /* Write the summary to the log when due. */
  bool LogSummary() const { return FLogSummary; }
  void SetLogSummary(bool Value) { FLogSummary = Value; }

  void Start(TFrameMetric Metric)
  {
    if (FEnabled)
      StartSlot(Metric + 1);
  }
  void Stop(TFrameMetric Metric)
  {
    if (FEnabled)
      StopSlot(Metric + 1);
  }
  /* Start / stop the user metric Name of the current group (render, update or other). */
  void StartUser(std::string_view Name)
  {
    if (FEnabled)
      StartUserSlot(Name);
  }
  void StopUser(std::string_view Name)
  {
    if (FEnabled)
      StopUserSlot(Name);
  }
  /* Ends the frame being measured and begins the next. */
  void StartFrame();

  /* Seconds of the current frame so far. */
  double FrameTime() const { return SlotTime(0); }
  double MetricTime(TFrameMetric Metric) const { return SlotTime(Metric + 1); }
  /* Raises Exception "Cannot find user metric "Name"" when no slot can be had. */
  double UserMetricTime(std::string_view Name);
  /* The frame summary text of the frame at ring index Frame. */
  std::string FrameSummary(Integer Frame) const;

private:
  using TFrame = std::array<double, SlotCount>;
  double SlotTime(Integer Slot) const
  {
    return FFrames[static_cast<size_t>(FCurrentFrame)][static_cast<size_t>(Slot)];
  }
  void StartSlot(Integer Slot);
  void StartUserSlot(std::string_view Name);
  void StopUserSlot(std::string_view Name);
  void StopSlot(Integer Slot);
  /* The slot of a user metric, allocating it; -1 (with a warning) when the group is full. */
  Integer UserSlot(std::string_view Name);

  bool FEnabled = false;
  std::vector<TFrame> FFrames;
  std::array<bool, SlotCount> FStarted{};
  std::array<TTimerResult, SlotCount> FStartTimes{};
  Integer FCurrentFrame = 0;
  Integer FFirstFrame = 0;
  std::array<std::array<std::string, MaxUserMetrics>, 3> FUserMetricNames;
  Integer FFramesBetweenSummaries = 60;
  TNotifyEvent FOnSummaryAvailable;
  bool FLogSummary = false;
};

namespace detail {
extern TGlobalOwner<TZelmarProfiler> GProfiler;
extern TGlobalOwner<TZelmarFrameProfiler> GFrameProfiler;
TZelmarProfiler &CreateProfiler();
TZelmarFrameProfiler &CreateFrameProfiler();
} // namespace detail

/* The singletons, created on the first call. */
inline TZelmarProfiler &Profiler()
{
  return detail::GProfiler ? *detail::GProfiler : detail::CreateProfiler();
}
inline TZelmarFrameProfiler &FrameProfiler()
{
  return detail::GFrameProfiler ? *detail::GFrameProfiler : detail::CreateFrameProfiler();
}
/* Destroys both singletons (called by FinalizeTimeUtils). */
void FinalizeProfilers();

} // namespace zelmar
