/*
 * Measures how long code takes, in two independent ways. One profiler keeps a tree of named
 * measurements: DoStart() hangs a new node under the innermost one still running, DoStop() fills
 * in its seconds, and the summary methods print the tree. The other keeps a ring of frames, each
 * an array of seconds per slot: StartSlot() and StopSlot() add to the current frame, and
 * StartFrame() closes it, reports it when due and moves on. Both depend on paired starts and
 * stops, and log a warning on a mismatch instead of raising.
 */
#include "engine/base/profiler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"

namespace zelmar {

namespace detail {

TGlobalOwner<TZelmarProfiler> GProfiler;
TGlobalOwner<TZelmarFrameProfiler> GFrameProfiler;

TZelmarProfiler &CreateProfiler()
{
  if (!GProfiler)
    GProfiler = std::make_unique<TZelmarProfiler>();
  return *GProfiler;
}

TZelmarFrameProfiler &CreateFrameProfiler()
{
  if (!GFrameProfiler)
    GFrameProfiler = std::make_unique<TZelmarFrameProfiler>();
  return *GFrameProfiler;
}

} // namespace detail

// References obtained from Profiler() or FrameProfiler() dangle after this. A later call to either
// one builds a new, disabled profiler without the old measurements.
void FinalizeProfilers()
{
  detail::GProfiler.reset();
  detail::GFrameProfiler.reset();
}

// TZelmarProfiler ---------------------------------------------------------------------

TZelmarProfilerTime TZelmarProfiler::DoStart(std::string_view Description)
{
  auto time = std::make_unique<TTime>();
  time->Description = Description;
  // The raw pointer stays valid after the move below, because the node lives on the heap and only
  // its owner changes. The stack and the returned record both refer to the node this way.
  TTime *result = time.get();
  if (FStack.empty()) {
    FTimes.push_back(std::move(time));
  } else {
    TTime *parent = FStack.back();
    if (!parent->Children)
      parent->Children = std::make_unique<TTimes>();
    parent->Children->push_back(std::move(time));
  }
  FStack.push_back(result);
  TZelmarProfilerTime r;
  // The clocks are read last, so that allocating and linking the node is not counted in the
  // measurement.
  r.Start = TimerNow();
  r.ProcessStart = ProcessTimerNow();
  r.Time = result;
  return r;
}

void TZelmarProfiler::DoStop(const TZelmarProfilerTime &TimeStart, bool LogSummary, bool OnlyLogLong)
{
  TTime *t = TimeStart.Time;
  if (t->Finished)
    WriteWarningUncategorizedFormat(
        "Called Stop on the same TZelmarProfilerTime instance (%s) multiple times", {t->Description});
  t->Finished = true;
  // A repeated Stop only warns and then overwrites the seconds, now counted from the same start up
  // to the later call.
  t->Time = TimeStart.Start.SecondsPassed();
  t->ProcessTime = TimeStart.ProcessStart.SecondsPassed();

  // The summary is built before the stack is touched. Children still running at this point are
  // printed as UNFINISHED.
  if (LogSummary && (!OnlyLogLong || t->Time > 0.01)) {
    std::string summary;
    AppendSummary(summary, *t, "");
    WriteLogMultiline(t->Description, summary);
  }

  if (!FStack.empty() && FStack.back() == t) {
    FStack.pop_back();
    return;
  }
  // An empty stack has no last measurement to name here; that case gets the other warning below.
  if (!FStack.empty())
    WriteWarningUncategorizedFormat(
        "Mismatched Profiler.Start/Stop calls, the currently stopped time measurement (%s) is not the last "
        "measurement started (%s). Use try...finally to always run \"Profiler.Stop\" for each "
        "\"Profiler.Start\".",
        {t->Description, FStack.back()->Description});
  // Everything started after t is dropped together with it. With A, B, C on the stack, stopping A
  // empties the stack, and a later Stop of B still records its time but warns that its start
  // cannot be found.
  auto it = std::find(FStack.begin(), FStack.end(), t);
  if (it != FStack.end())
    FStack.erase(it, FStack.end());
  else
    WriteWarningUncategorizedFormat("Cannot find in stack the start of \"%s\", profiler information is "
                                    "corrupt, possible Access Violations "
                                    "errors later",
                                    {t->Description});
}

void TZelmarProfiler::AppendSummary(std::string &Result, TTime &Time, const std::string &Indent)
{
  Result += Indent;
  if (Time.Finished) {
    // The precision is spliced into the format text: with 2 it becomes "%.2f [%.2f] - %s".
    const std::string p = std::to_string(FFloatPrintPrecision);
    Result +=
        FormatWithDot("%." + p + "f [%." + p + "f] - %s", {Time.Time, Time.ProcessTime, Time.Description});
  } else {
    Result += FormatWithDot("UNFINISHED - %s", {Time.Description});
  }
  Result += "\n";
  if (Time.Children)
    AppendSummary(Result, *Time.Children, Indent + "> ");
}

void TZelmarProfiler::AppendSummary(std::string &Result, TTimes &Times, const std::string &Indent)
{
  // Sorts the stored list itself, not a copy, so Times() shows the new order afterwards. A
  // measurement that was never stopped still has Time 0 and therefore sinks to the end of its
  // group.
  std::sort(Times.begin(), Times.end(), [](const auto &A, const auto &B) { return A->Time > B->Time; });
  for (auto &t : Times)
    AppendSummary(Result, *t, Indent);
}

std::string TZelmarProfiler::Summary()
{
  std::string result =
      "Profile (speed of execution).\n"
      "Each line shows time, followed by [time spent in this process], followed by description.\n"
      "Lines are sorted within each group, to show the most expensive operation at the top.\n\n";
  AppendSummary(result, FTimes, "");
  return result;
}

void TZelmarProfiler::Clear()
{
  // The stack holds plain pointers into the tree, so both must be emptied together. A record
  // returned by Start() before this call must not be passed to Stop() after it, because its
  // measurement is gone.
  FStack.clear();
  FTimes.clear();
}

// TZelmarFrameProfiler ------------------------------------------------------------------

namespace {

// The first slot after the frame total and the 13 fixed metrics, that is 14. The groups then take
// slots 14 to 29 (render), 30 to 45 (update) and 46 to 61 (other).
constexpr Integer FirstUserSlot = 1 + TZelmarFrameProfiler::MetricCount;

/* 100 * Part / Whole, nearest integer with halves to even; 0 when not finite. */
Integer Percent(double Part, double Whole)
{
  const double v = std::nearbyint(100.0 * Part / Whole);
  // A frame total of 0 gives NaN or infinity, and converting such a value, or one too large for
  // Integer, would be undefined behaviour.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<Integer>::max())
    return 0;
  return static_cast<Integer>(v);
}

} // namespace

// The whole ring is allocated and zeroed up front, so recording a frame never allocates.
TZelmarFrameProfiler::TZelmarFrameProfiler() : FFrames(FrameCount, TFrame{}) {}

void TZelmarFrameProfiler::SetEnabled(bool Value)
{
  if (FEnabled == Value)
    return;
  FEnabled = Value;
  // Clearing frame 0 is enough, because StartFrame() zeroes each other frame before entering it.
  // User metric names survive, so they keep their slots when profiling is switched on again.
  if (!Value) {
    FCurrentFrame = 0;
    FFirstFrame = 0;
    FFrames[0].fill(0);
    FStarted.fill(false);
  }
}

void TZelmarFrameProfiler::StartSlot(Integer Slot)
{
  // While generated textures are being updated, other slots ignore both Start and Stop. Rendering
  // done for a texture is thus counted only as texture time, not also under the render metrics.
  const Integer genTextures = fmUpdateGeneratedTextures + 1;
  if (Slot != genTextures && FStarted[genTextures])
    return;
  // The earlier start time is kept, so the running measurement goes on as if this call had not
  // happened.
  if (FStarted[static_cast<size_t>(Slot)]) {
    WriteWarningUncategorizedFormat("Frame metric %d not stopped yet (but started again). Possible causes: "
                                    "mismatched Start/Stop calls, or broken by exception",
                                    {Slot});
    return;
  }
  FStarted[static_cast<size_t>(Slot)] = true;
  FStartTimes[static_cast<size_t>(Slot)] = TimerNow();
}

void TZelmarFrameProfiler::StopSlot(Integer Slot)
{
  const Integer genTextures = fmUpdateGeneratedTextures + 1;
  // Mirrors the test in StartSlot(): a Start that was ignored must have its Stop ignored too, or
  // it would warn here.
  if (Slot != genTextures && FStarted[genTextures])
    return;
  if (!FStarted[static_cast<size_t>(Slot)]) {
    WriteWarningUncategorizedFormat(
        "Frame metric %d not started. Possible cause: called FrameProfiler.Enabled "
        "between Start/Stop, this can be ignored.",
        {Slot});
    return;
  }
  // Adds instead of assigning, so a metric run several times in one frame gets the sum: 2 ms and 3
  // ms give 5 ms.
  FFrames[static_cast<size_t>(FCurrentFrame)][static_cast<size_t>(Slot)] +=
      FStartTimes[static_cast<size_t>(Slot)].SecondsPassed();
  FStarted[static_cast<size_t>(Slot)] = false;
}

Integer TZelmarFrameProfiler::UserSlot(std::string_view Name)
{
  // The group follows from what is running now, with render taking precedence over update. The
  // same name used in two groups gets two slots, so a user metric has to be stopped in the same
  // phase in which it was started.
  const Integer group = FStarted[fmRender + 1] ? 0 : FStarted[fmUpdate + 1] ? 1 : 2;
  auto &names = FUserMetricNames[static_cast<size_t>(group)];
  Integer index = -1;
  for (Integer i = 0; i < MaxUserMetrics && index < 0; ++i)
    if (names[static_cast<size_t>(i)] == Name)
      index = i;
  // The name is new to this group, so it claims the first free entry. Entries are never released;
  // a 17th distinct name in one group finds no room.
  for (Integer i = 0; i < MaxUserMetrics && index < 0; ++i)
    if (names[static_cast<size_t>(i)].empty()) {
      names[static_cast<size_t>(i)] = Name;
      index = i;
    }
  if (index < 0) {
    WriteWarningUncategorizedFormat("Cannot find slot to store user metrics %s. Increase MaxUserMetrics in "
                                    "ZelmarTimeUtils.",
                                    {Name});
    return -1;
  }
  // For example, the third name of the update group has index 2 and lands in slot 14 + 16 * 1 + 2
  // = 32.
  return FirstUserSlot + MaxUserMetrics * group + index;
}

void TZelmarFrameProfiler::StartUserSlot(std::string_view Name)
{
  const Integer slot = UserSlot(Name);
  if (slot >= 0)
    StartSlot(slot);
}

void TZelmarFrameProfiler::StopUserSlot(std::string_view Name)
{
  const Integer slot = UserSlot(Name);
  if (slot >= 0)
    StopSlot(slot);
}

double TZelmarFrameProfiler::UserMetricTime(std::string_view Name)
{
  // The lookup also depends on the current group and claims a slot for an unknown name, which then
  // reads as 0 seconds.
  const Integer slot = UserSlot(Name);
  if (slot < 0)
    throw Exception(Format("Cannot find user metric \"%s\"", {Name}));
  return SlotTime(slot);
}

void TZelmarFrameProfiler::StartFrame()
{
  if (!FEnabled)
    return;
  // False on the first call after enabling, when there is no frame to close yet.
  if (FStarted[0]) {
    TFrame &frame = FFrames[static_cast<size_t>(FCurrentFrame)];
    frame[0] = FStartTimes[0].SecondsPassed();
    for (Integer s = 1; s < SlotCount; ++s)
      if (FStarted[static_cast<size_t>(s)]) {
        WriteWarningUncategorizedFormat("Frame metric %d not stopped within this frame. Possible causes: "
                                        "mismatched Start/Stop calls, or broken by exception",
                                        {s});
        // Added directly and not through StopSlot(), which would skip the other slots while the
        // texture metric is running.
        frame[static_cast<size_t>(s)] += FStartTimes[static_cast<size_t>(s)].SecondsPassed();
      }
    // Counts ring indexes, not frames since the last summary. With the default of 60, summaries
    // come at indexes 60, 120 and so on to 960, then again at 60 of the next lap. The test for a
    // positive interval also keeps the modulo from dividing by zero.
    if (FCurrentFrame > 0 && FFramesBetweenSummaries > 0 && FCurrentFrame % FFramesBetweenSummaries == 0) {
      // The handler runs before the ring advances, so FrameTime() and MetricTime() still return
      // the frame just finished.
      if (FOnSummaryAvailable)
        FOnSummaryAvailable(this);
      if (FLogSummary)
        WriteLogMultiline("FrameProfiler", FrameSummary(FCurrentFrame));
    }
    FCurrentFrame = (FCurrentFrame + 1) % FrameCount;
    FFrames[static_cast<size_t>(FCurrentFrame)].fill(0);
    // The flags must be cleared before slot 0 is started again, or StartSlot() would take it for a
    // repeated start.
    FStarted.fill(false);
    // After index 999 the ring wraps to 0 and overwrites the oldest frame, so the oldest index
    // moves on to 1.
    if (FFirstFrame == FCurrentFrame)
      FFirstFrame = (FFirstFrame + 1) % FrameCount;
  }
  StartSlot(0);
}

std::string TZelmarFrameProfiler::FrameSummary(Integer Frame) const
{
  const TFrame &f = FFrames[static_cast<size_t>(Frame)];
  const double total = f[0];
  auto slot = [&](TFrameMetric M) { return f[static_cast<size_t>(M) + 1]; };
  // Percentages relate to the whole frame, also for the indented lines. Nested metrics overlap, so
  // the lines can add up to more than 100.
  auto pct = [&](TFrameMetric M) { return Percent(slot(M), total); };
  auto userLines = [&](Integer Group) {
    std::string s;
    for (Integer i = 0; i < MaxUserMetrics; ++i) {
      const std::string &name = FUserMetricNames[static_cast<size_t>(Group)][static_cast<size_t>(i)];
      // Names outlive the frame that introduced them, so a user metric that did not run in this
      // frame is listed with 0%.
      if (!name.empty())
        s += Format(
            "  - %s: %d%%\n",
            {name, Percent(f[static_cast<size_t>(FirstUserSlot + MaxUserMetrics * Group + i)], total)});
    }
    return s;
  };
  const std::string renderUser = userLines(0), updateUser = userLines(1), otherUser = userLines(2);
  // The arguments must follow the order of the lines in the text, which differs from the enum:
  // swap and flush is printed after the renderer. A total of 0.02 secs is shown as 50 FPS.
  return FormatWithDot("Frame time: %f secs (we should have %f FPS based on this):\n"
                       "- BeforeRender: %d%%\n"
                       "- Render: %d%% (%f secs, we should have %f \"only render FPS\" based on this)\n"
                       "  - DrawPrimitive2D: %d%%\n"
                       "  - TDrawableImage.DrawNoBatch: %d%%\n"
                       "  - TZelmarScene.Render: %d%%\n"
                       "    - ShapesFilter: %d%%\n"
                       "  - Sorting shapes in TShapesRenderer.Render: %d%%\n"
                       "  - TRenderer: %d%%\n"
                       "  - Swap / flush buffers (includes waiting for v-sync): %d%%\n"
                       "%s"
                       "- Update: %d%%\n"
                       "  - TZelmarScene.UpdateGeneratedTextures: %d%%\n"
                       "  - TZelmarSceneCore.Update: %d%%\n"
                       "  - Update Physics: %d%% (%.5f secs)\n"
                       "%s"
                       "- Other:\n"
                       "%s",
                       {total,
                        1.0 / total,
                        pct(fmBeforeRender),
                        pct(fmRender),
                        slot(fmRender),
                        1.0 / slot(fmRender),
                        pct(fmDrawPrimitive2D),
                        pct(fmDrawImage),
                        pct(fmRenderScene),
                        pct(fmRenderShapesFilter),
                        pct(fmRenderCollectedShapesSort),
                        pct(fmRenderCoreRenderer),
                        pct(fmRenderSwapFlush),
                        renderUser,
                        pct(fmUpdate),
                        pct(fmUpdateGeneratedTextures),
                        pct(fmUpdateScene),
                        pct(fmUpdatePhysics),
                        slot(fmUpdatePhysics),
                        updateUser,
                        otherUser});
}

} // namespace zelmar
