// OpenSceneGraph's viewer (libopenscenegraph-dev) on the scene of bench/render_shapes.cpp:
// N shapes on a square grid in the XY plane, one box geometry of size 0.5 and one
// material (diffuse 1 0.5 0) used N times, each under its own transform, lit by the
// viewer's headlight, seen through the camera our scene chooses for the same model
// (SceneCamera). BM_OsgShapesFps draws into 640 x 480 and waits for each frame (counter
// "fps"), as BM_RenderShapesFps does; BM_OsgShapesCallgrind dumps the callgrind counts of
// 10 frames after the first, as BM_RenderShapesCallgrind; BM_OsgShapesCpu draws into 8 x 8 (counter
// "us/shape"), as BM_RenderShapesCpu does. Run the two programs alternately, under the
// same display.
//
// OpenSceneGraph is linked into this benchmark only; when configure does not find it,
// the benchmarks say so and skip.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(Name)
#endif

#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_classic_reader.h"

#ifdef ZELMAR_BENCH_OSG
#include <osg/GL>
#include <osg/Geode>
#include <osg/GraphicsContext>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgViewer/Viewer>
#endif

using namespace zelmar;

namespace {

enum class TRunMode { Cpu, Fps, Callgrind };

int GridSide(int Count)
{
  int Side = 1;
  while (Side * Side < Count)
    ++Side;
  return Side;
}

/* The same model as bench/render_shapes.cpp's GridScene, for the camera only. */
std::string GridScene(int Count)
{
  std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\n"
                     "DEF S Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } } "
                     "geometry Box { size 0.5 0.5 0.5 } }\n";
  const int Side = GridSide(Count);
  for (int i = 1; i < Count; ++i)
    Text += "Transform { translation " + std::to_string(i % Side) + " " + std::to_string(i / Side) +
            " 0 children USE S }\n";
  return Text;
}

#ifdef ZELMAR_BENCH_OSG

/* Waits for the frame to be drawn (llvmpipe draws on its own threads). With
   $ZELMAR_BENCH_OSG_SNAPSHOT set, the first frame is also saved there (binary PPM) to look
   at what OpenSceneGraph drew. */
struct TFinishDrawing : osg::Camera::DrawCallback {
  int Width, Height;
  mutable bool Saved = false;
  TFinishDrawing(int AWidth, int AHeight) : Width(AWidth), Height(AHeight) {}
  void operator()(osg::RenderInfo &) const override
  {
    glFinish();
    const char *Snapshot = std::getenv("ZELMAR_BENCH_OSG_SNAPSHOT");
    if (Saved || Snapshot == nullptr)
      return;
    Saved = true;
    std::vector<unsigned char> Pixels(std::size_t(Width) * std::size_t(Height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    if (std::FILE *F = std::fopen(Snapshot, "wb")) {
      std::fprintf(F, "P6\n%d %d\n255\n", Width, Height);
      for (int Y = Height - 1; Y >= 0; --Y)
        std::fwrite(&Pixels[std::size_t(Y) * std::size_t(Width) * 3], 1, std::size_t(Width) * 3, F);
      std::fclose(F);
    }
  }
};

std::unique_ptr<osgViewer::Viewer> MakeViewer(int Count, int Width, int Height)
{
  osg::ref_ptr<osg::Group> Root = new osg::Group;
  osg::ref_ptr<osg::Material> Material = new osg::Material;
  Material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 0.5f, 0, 1));
  Root->getOrCreateStateSet()->setAttributeAndModes(Material);
  osg::ref_ptr<osg::Geode> Box = new osg::Geode;
  Box->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), 0.5f)));
  const int Side = GridSide(Count);
  for (int i = 0; i < Count; ++i) {
    osg::ref_ptr<osg::MatrixTransform> Transform =
        new osg::MatrixTransform(osg::Matrix::translate(i % Side, i / Side, 0));
    Transform->addChild(Box);
    Root->addChild(Transform);
  }

  osg::ref_ptr<osg::GraphicsContext::Traits> Traits = new osg::GraphicsContext::Traits;
  Traits->readDISPLAY();
  Traits->setUndefinedScreenDetailsToDefaultScreen();
  Traits->x = 0;
  Traits->y = 0;
  Traits->width = Width;
  Traits->height = Height;
  Traits->windowDecoration = false;
  Traits->doubleBuffer = true;
  Traits->pbuffer = true;
  osg::ref_ptr<osg::GraphicsContext> Context = osg::GraphicsContext::createGraphicsContext(Traits);
  if (!Context.valid()) {
    // No pbuffer: a window of that size.
    Traits->pbuffer = false;
    Context = osg::GraphicsContext::createGraphicsContext(Traits);
  }
  if (!Context.valid())
    return nullptr;

  auto Viewer = std::make_unique<osgViewer::Viewer>();
  Viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
  osg::Camera *Camera = Viewer->getCamera();
  Camera->setGraphicsContext(Context);
  Camera->setViewport(new osg::Viewport(0, 0, Width, Height));
  Camera->setClearColor(osg::Vec4(0, 0, 0, 1));
  Camera->setFinalDrawCallback(new TFinishDrawing(Width, Height));
  // Every shape is drawn, however small (our renderer has no small-feature culling).
  Camera->setCullingMode(Camera->getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
  // The camera our renderer uses for the same model.
  TZelmarScene Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(GridScene(Count), ""), true);
  const TRenderCamera View = SceneCamera(Scene, float(Width) / float(Height));
  Camera->setViewMatrix(osg::Matrixd(&View.Matrix.Data[0][0]));
  Camera->setProjectionMatrix(osg::Matrixd(&View.ProjectionMatrix.Data[0][0]));
  Camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  Viewer->setLightingMode(osg::View::HEADLIGHT);
  Viewer->setSceneData(Root);
  Viewer->realize();
  return Viewer;
}

void RunOsg(benchmark::State &State, int Width, int Height, TRunMode Mode)
{
  const bool Fps = Mode == TRunMode::Fps;
  const int Count = int(State.range(0));
  auto Viewer = MakeViewer(Count, Width, Height);
  if (!Viewer) {
    State.SkipWithError("OpenSceneGraph made no GL context (is DISPLAY set?)");
    return;
  }
  Viewer->frame(); // compiles the GL objects
  if (Mode == TRunMode::Callgrind) {
    for (auto _ : State) {
      Viewer->frame();
      CALLGRIND_ZERO_STATS;
      for (int I = 0; I < 10; ++I)
        Viewer->frame();
      CALLGRIND_DUMP_STATS_AT("steady-frames");
    }
    State.counters["shapes"] = Count;
    return;
  }
  for (auto _ : State)
    Viewer->frame();
  State.counters["shapes"] = Count;
  if (Fps)
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  else
    State.counters["us/shape"] = benchmark::Counter(
        double(State.iterations()) * Count * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#else

void RunOsg(benchmark::State &State, int, int, TRunMode)
{
  State.SkipWithError("built without OpenSceneGraph (libopenscenegraph-dev not found at configure time)");
}

#endif

} // namespace

static void BM_OsgShapesCpu(benchmark::State &State)
{
  RunOsg(State, 8, 8, TRunMode::Cpu);
}
BENCHMARK(BM_OsgShapesCpu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_OsgShapesCallgrind(benchmark::State &State)
{
  RunOsg(State, 8, 8, TRunMode::Callgrind);
}
BENCHMARK(BM_OsgShapesCallgrind)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_OsgShapesFps(benchmark::State &State)
{
  RunOsg(State, 640, 480, TRunMode::Fps);
}
BENCHMARK(BM_OsgShapesFps)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
