// The render context's state cache on a real context (Mesa under the display of
// $DISPLAY): setting the same blend, depth and scissor state again must reach the
// driver zero times and cost a few nanoseconds per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench_gl_window.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"

using namespace zelmar;

namespace {

THiddenGLWindow *Window()
{
  return bench::GLWindow(256, 256);
}

void SetState(TRenderContext &R, const TRectangle &Clip)
{
  R.EnableBlending(bsSrcAlpha, bdOneMinusSrcAlpha);
  R.SetDepthTest(true);
  R.SetDepthFunc(dfLessEqual);
  R.ScissorEnable(Clip);
}

} // namespace

// Four state calls per iteration, all equal to the cached state; GL calls that reach
// the driver are counted (the counter trampolines cost nothing when never called).
static void BM_RedundantBlendDepthScissor(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TRenderContext &R = Window()->Render();
  const TRectangle Clip = Rectangle(8, 8, 128, 64);
  SetState(R, Clip); // the first time reaches the driver
  SetGLCallCounting(true);
  ResetGLCallCounts();
  for (auto _ : State) {
    SetState(R, Clip);
    benchmark::ClobberMemory();
  }
  State.counters["GLCalls"] = static_cast<double>(GLCallCount());
  State.counters["StateCalls"] = static_cast<double>(State.iterations() * 4);
  State.counters["ns/StateCall"] = benchmark::Counter(
      static_cast<double>(State.iterations() * 4), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetGLCallCounting(false);
  R.DisableBlending();
  R.SetDepthTest(false);
  R.ScissorDisable();
}
BENCHMARK(BM_RedundantBlendDepthScissor)->Iterations(1000000)->Unit(benchmark::kNanosecond);

// For comparison: the same four calls with a changing value, so each reaches the driver.
static void BM_ChangingBlendDepthScissor(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TRenderContext &R = Window()->Render();
  SetGLCallCounting(true);
  ResetGLCallCounts();
  bool Odd = false;
  for (auto _ : State) {
    Odd = !Odd;
    R.EnableBlending(Odd ? bsSrcAlpha : bsOne, bdOneMinusSrcAlpha);
    R.SetDepthTest(Odd);
    R.SetDepthFunc(Odd ? dfLessEqual : dfLess);
    R.ScissorEnable(Rectangle(Odd ? 8 : 9, 8, 128, 64));
  }
  State.counters["GLCalls"] = static_cast<double>(GLCallCount());
  State.counters["ns/StateCall"] = benchmark::Counter(
      static_cast<double>(State.iterations() * 4), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetGLCallCounting(false);
  R.DisableBlending();
  R.SetDepthTest(false);
  R.ScissorDisable();
}
BENCHMARK(BM_ChangingBlendDepthScissor)->Iterations(100000)->Unit(benchmark::kNanosecond);
