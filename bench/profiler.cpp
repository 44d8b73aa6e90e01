// Cost of the profilers on the paths every frame and every load take.
// A disabled profiler must cost no more than a few nanoseconds per call.
#include <benchmark/benchmark.h>

#include "engine/base/profiler.h"
#include "engine/base/timers.h"

using namespace zelmar;

static void BM_ProfilerDisabledStartStop(benchmark::State &State)
{
  Profiler().SetEnabled(false);
  for (auto _ : State) {
    TZelmarProfilerTime t = Profiler().Start("Loading image zelmar-data:/gfx/tin.png");
    benchmark::DoNotOptimize(t);
    Profiler().Stop(t);
  }
}
BENCHMARK(BM_ProfilerDisabledStartStop);

static void BM_FrameProfilerDisabledStartStop(benchmark::State &State)
{
  FrameProfiler().SetEnabled(false);
  for (auto _ : State) {
    FrameProfiler().Start(fmRender);
    FrameProfiler().Stop(fmRender);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameProfilerDisabledStartStop);

static void BM_FrameProfilerDisabledUserMetric(benchmark::State &State)
{
  FrameProfiler().SetEnabled(false);
  for (auto _ : State) {
    FrameProfiler().StartUser("physics step");
    FrameProfiler().StopUser("physics step");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameProfilerDisabledUserMetric);

// For comparison: what an enabled measurement costs (mostly the clock reads).
static void BM_FrameProfilerEnabledStartStop(benchmark::State &State)
{
  FrameProfiler().SetEnabled(true);
  FrameProfiler().StartFrame();
  for (auto _ : State) {
    FrameProfiler().Start(fmRender);
    FrameProfiler().Stop(fmRender);
  }
  FrameProfiler().SetEnabled(false);
}
BENCHMARK(BM_FrameProfilerEnabledStartStop);

static void BM_TimerNow(benchmark::State &State)
{
  for (auto _ : State)
    benchmark::DoNotOptimize(TimerNow());
}
BENCHMARK(BM_TimerNow);
