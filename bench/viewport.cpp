// The viewport's cost over the bare renderer, on Mesa (under $DISPLAY) at 1280 x 720:
// a scene of 10,000 shapes (one Box and one appearance used under 10,000 Transforms)
// drawn each frame while the camera turns around it. BM_ViewportFrame runs a
// container with a full-size viewport whose examine navigation turns the camera
// (its 3D-mouse input), the container's update, before-render and render;
// BM_BareRendererFrame draws the same scene with a TRenderer from the same moving
// camera, as "zelmar render" does. Both wait for the frame (glFinish); the counters
// are "fps" and the CPU time column is the whole process (llvmpipe's threads too).
// The goal: the viewport's frame at most 1.1 x the bare one.
//
// BM_ViewStartup: "zelmar view MODEL --screenshot OUT.png" as a process, from start
// to the written first frame, for a 10 MB model (a generated X3D grid); goal < 2 s.
// ZELMAR_TOOL in the environment names another build of the tool to run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_gl_window.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"

#include "bench_process.h"

using namespace zelmar;

using zelmar::bench::RunQuietly;

namespace {

constexpr int Width = 1280, Height = 720;
/* The camera turns by this angle (radians) per frame around the scene's vertical axis. */
constexpr Single TurnPerFrame = 0.01f;

THiddenGLWindow *Window()
{
  return bench::GLWindow(Width, Height);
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

class TBenchContainer : public TZelmarContainer {
public:
  TBenchContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return ::Width; }
  Integer Height() const override { return ::Height; }
  bool GLInitialized() const override { return true; }
};

void BM_ViewportFrame(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  const int Count = int(State.range(0));
  {
    TBenchContainer Container;
    TZelmarViewport Viewport(nullptr);
    Viewport.SetFullSize(true);
    auto *Scene = new TZelmarScene(&Viewport);
    Scene->Load(LoadX3DClassicFromString(GridScene(Count), ""), true);
    Viewport.Items()->Add(Scene);
    TZelmarExamineNavigation Navigation(nullptr);
    Navigation.SetRotationAccelerate(false);
    Viewport.SetNavigation(&Navigation);
    Container.Controls().InsertFront(&Viewport);
    Window()->Render().SetViewport(Rectangle(0, 0, Width, Height));
    Container.EventOpen(1);
    Container.EventResize();
    const auto Frame = [&] {
      // The 3D-mouse input turns the model by RotationSpeed x SecondsPassed x Angle.
      Navigation.SensorRotation(0, 1, 0, TurnPerFrame, 1);
      Container.EventUpdate();
      Container.EventBeforeRender();
      Container.EventRender();
      glFinish();
    };
    Frame(); // places the camera, fills the caches
    for (auto _ : State)
      Frame();
    // The same work as the bare frame: the shapes drawn in the last frame.
    State.counters["shapes"] = Viewport.Statistics().ShapesRendered;
    Container.Controls().Remove(&Viewport);
    Container.EventClose(0);
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ViewportFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_BareRendererFrame(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  const int Count = int(State.range(0));
  TRendererCache Cache;
  auto Scene = std::make_unique<TZelmarScene>(nullptr);
  Scene->Load(LoadX3DClassicFromString(GridScene(Count), ""), true);
  TRenderCamera Camera = SceneCamera(*Scene, Single(Width) / Single(Height));
  const TBox3D Box = Scene->LocalBoundingBox();
  const TVector3 Center = Box.Center();
  const TVector3 Start = Camera.Position - Center;
  Single Angle = 0;
  Integer Rendered = 0;
  const auto Frame = [&] {
    Angle += TurnPerFrame;
    const Single C = std::cos(Angle), S = std::sin(Angle);
    Camera.Position = Center + TVector3(C * Start.X + S * Start.Z, Start.Y, -S * Start.X + C * Start.Z);
    Camera.Direction = (Center - Camera.Position).Normalize();
    Camera.Matrix = LookDirMatrix(Camera.Position, Camera.Direction, Camera.Up);
    RenderContext()->SetViewport(Rectangle(0, 0, Width, Height));
    RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
    TRenderer Renderer(Cache);
    Scene->Render(Renderer, Camera, TMatrix4::Identity());
    Rendered = Renderer.ShapesRendered();
    glFinish();
  };
  Frame();
  for (auto _ : State)
    Frame();
  Scene->GLContextClose();
  State.counters["shapes"] = Rendered;
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareRendererFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

const char *Tool()
{
  const char *Path = std::getenv("ZELMAR_TOOL");
  return Path && *Path ? Path : ZELMAR_TOOL;
}

/* An X3D file of about 10 MB: one IndexedFaceSet, a Side x Side grid of quads. */
std::string WriteTenMegabyteModel(const std::string &Dir)
{
  const std::string File = Dir + "/grid.x3dv";
  std::FILE *F = std::fopen(File.c_str(), "wb");
  if (F == nullptr)
    return "";
  const int Side = 445;
  std::fputs("#X3D V3.2 utf8\nPROFILE Interchange\nShape { appearance Appearance { material Material { } }\n"
             "geometry IndexedFaceSet { coord Coordinate { point [\n",
             F);
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X)
      std::fprintf(F, "%.3f %.3f %.4f,\n", X * 0.01, Y * 0.01, 0.05 * std::sin(X * 0.1) * std::cos(Y * 0.1));
  std::fputs("] }\ncoordIndex [\n", F);
  for (int Y = 0; Y + 1 < Side; ++Y)
    for (int X = 0; X + 1 < Side; ++X) {
      const int I = Y * Side + X;
      std::fprintf(F, "%d %d %d %d -1,\n", I, I + 1, I + Side + 1, I + Side);
    }
  std::fputs("] } }\n", F);
  std::fclose(F);
  return File;
}

void BM_ViewStartup(benchmark::State &State)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0') {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  char Template[] = "/tmp/zelmar-bench-view-XXXXXX";
  const char *Dir = mkdtemp(Template);
  if (Dir == nullptr) {
    State.SkipWithError("no temporary directory");
    return;
  }
  const std::string Model = WriteTenMegabyteModel(Dir), Out = std::string(Dir) + "/first-frame.png";
  State.counters["model_MB"] = double(std::filesystem::file_size(Model)) / 1e6;
  for (auto _ : State)
    if (RunQuietly({Tool(), "view", Model.c_str(), "--screenshot", Out.c_str()}) < 0) {
      State.SkipWithError("zelmar view failed");
      break;
    }
  std::filesystem::remove_all(Dir);
}
BENCHMARK(BM_ViewStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
