// The shape renderer's cost per shape on Mesa (under $DISPLAY): a scene of N shapes
// (one Box geometry and one appearance used N times, each under its own Transform, so
// every shape after the first hits the arrays cache and the program cache) drawn with
// TZelmarScene::Render. BM_RenderShapesCpu draws into an 8 x 8 viewport, so the time is
// the CPU side (per-shape counter "us/shape"; the goal is 2 to 5 us); BM_RenderShapesFps
// draws into 640 x 480 and waits for the frame (counter "fps"). BM_RenderShapesCallgrind
// draws 10 frames after two warm-up frames; under valgrind's callgrind it dumps the counts
// of those 10 frames alone ("steady-frames"), free of the first frame's compiling.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(Name)
#endif

#include "bench_gl_window.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

THiddenGLWindow *Window()
{
  return bench::GLWindow(640, 480);
}

/* Count shapes on a square grid in the XY plane. */
std::string GridScene(int Count)
{
  std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\n"
                     "DEF S Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } } "
                     "geometry Box { size 0.5 0.5 0.5 } }\n";
  int Side = 1;
  while (Side * Side < Count)
    ++Side;
  for (int i = 1; i < Count; ++i)
    Text += "Transform { translation " + std::to_string(i % Side) + " " + std::to_string(i / Side) +
            " 0 children USE S }\n";
  return Text;
}

struct TBenchScene {
  TRendererCache Cache;
  std::unique_ptr<TZelmarScene> Scene;
  TRenderCamera Camera;
  ~TBenchScene()
  {
    if (Scene)
      Scene->GLContextClose();
  }
};

std::unique_ptr<TBenchScene> MakeScene(int Count, Integer Width, Integer Height)
{
  auto B = std::make_unique<TBenchScene>();
  B->Scene = std::make_unique<TZelmarScene>(nullptr);
  B->Scene->Load(LoadX3DClassicFromString(GridScene(Count), ""), true);
  B->Camera = SceneCamera(*B->Scene, Single(Width) / Single(Height));
  return B;
}

void DrawFrame(TBenchScene &B, Integer Width, Integer Height, Integer &ShapesRendered)
{
  RenderContext()->SetViewport(Rectangle(0, 0, Width, Height));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
  TRenderer Renderer(B.Cache);
  B.Scene->Render(Renderer, B.Camera, TMatrix4::Identity());
  ShapesRendered = Renderer.ShapesRendered();
}

/* The scene of State.range(0) shapes for a Width x Height view; null (the benchmark
   skipped) without an X display. */
std::unique_ptr<TBenchScene> SceneOrSkip(benchmark::State &State, Integer Width, Integer Height)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return nullptr;
  }
  return MakeScene(int(State.range(0)), Width, Height);
}

} // namespace

static void BM_RenderShapesCpu(benchmark::State &State)
{
  const int Count = int(State.range(0));
  auto B = SceneOrSkip(State, 8, 8);
  if (!B)
    return;
  Integer Rendered = 0;
  DrawFrame(*B, 8, 8, Rendered); // fills the caches
  glFinish();
  // Each frame waits for its drawing, as bench/render_shapes_osg.cpp's viewer does: without
  // that Mesa queues frame after frame and the time tells its queueing, not our work.
  for (auto _ : State) {
    DrawFrame(*B, 8, 8, Rendered);
    glFinish();
  }
  glFinish();
  State.counters["shapes"] = Rendered;
  State.counters["us/shape"] = benchmark::Counter(double(State.iterations()) * Count * 1e-6,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderShapesCpu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RenderShapesCallgrind(benchmark::State &State)
{
  auto B = SceneOrSkip(State, 8, 8);
  if (!B)
    return;
  Integer Rendered = 0;
  for (auto _ : State) {
    for (int I = 0; I < 2; ++I)
      DrawFrame(*B, 8, 8, Rendered);
    glFinish();
    CALLGRIND_ZERO_STATS;
    for (int I = 0; I < 10; ++I) {
      DrawFrame(*B, 8, 8, Rendered);
      glFinish();
    }
    CALLGRIND_DUMP_STATS_AT("steady-frames");
  }
  State.counters["shapes"] = Rendered;
}
BENCHMARK(BM_RenderShapesCallgrind)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_RenderShapesFps(benchmark::State &State)
{
  auto B = SceneOrSkip(State, 640, 480);
  if (!B)
    return;
  Integer Rendered = 0;
  DrawFrame(*B, 640, 480, Rendered);
  glFinish();
  for (auto _ : State) {
    DrawFrame(*B, 640, 480, Rendered);
    glFinish();
  }
  State.counters["shapes"] = Rendered;
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderShapesFps)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
