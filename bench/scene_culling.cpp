// Collecting the visible shapes of a 50,000-shape scene with frustum culling, the way
// the renderer collects them each frame (the scene's visible shape list, each shape's
// box against the frustum), beside the same query through the scene's rendering
// octree. The camera looks into the middle of a 250 x 200 grid of boxes and sees
// roughly a tenth of them.
//
// Run with: taskset -c 0 build/release/bench/bench_scene_culling

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/math/frustum.h"
#include "engine/math/projection.h"
#include "engine/math/vectors.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

constexpr int GridX = 250, GridZ = 200;

std::string GridScene()
{
  std::string Text =
      "#X3D V3.2 utf8\nPROFILE Interchange\nDEF S Shape { geometry Box { size 0.5 0.5 0.5 } }\n";
  Text.reserve(std::size_t(GridX) * GridZ * 60);
  bool First = true;
  for (int X = 0; X < GridX; ++X)
    for (int Z = 0; Z < GridZ; ++Z) {
      if (First) {
        First = false;
        continue; // the DEF above is the first shape, at the origin
      }
      Text +=
          "Transform { translation " + std::to_string(X) + " 0 " + std::to_string(Z) + " children USE S }\n";
    }
  return Text;
}

TFrustum ViewFrustum()
{
  TFrustum Frustum;
  const TMatrix4 Projection = PerspectiveProjectionMatrixDeg(45, 4.0f / 3.0f, 0.1f, 1000);
  const TMatrix4 View =
      LookDirMatrix(TVector3(GridX / 2.0f, 3, -5), TVector3(0, -0.1f, 1), TVector3(0, 1, 0));
  Frustum.Init(Projection * View);
  return Frustum;
}

struct TVisibleCounter {
  Int64 Count = 0;
  void Item(Integer, bool) { ++Count; }
};

/* Counts the reports and the distinct items reported. */
struct TDistinctCounter {
  Int64 Count = 0, Distinct = 0;
  std::vector<bool> Seen;
  void Item(Integer I, bool)
  {
    ++Count;
    if (!Seen[std::size_t(I)]) {
      Seen[std::size_t(I)] = true;
      ++Distinct;
    }
  }
};

void BM_CollectVisibleShapesLinear(benchmark::State &State)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(GridScene(), ""), true);
  const TFrustum Frustum = ViewFrustum();
  std::vector<TShape *> Visible;
  Visible.reserve(GridX * GridZ);
  const TShapeList &Shapes = Scene.Shapes().TraverseList(true, true, false);
  for (auto _ : State) {
    Visible.clear();
    for (TShape *Shape : Shapes) {
      const TBox3D Box = Shape->BoundingBox();
      if (Box.IsEmpty() || Frustum.Box3DCollisionPossibleSimple(Box))
        Visible.push_back(Shape);
    }
    benchmark::DoNotOptimize(Visible.data());
  }
  State.counters["shapes"] = double(Shapes.Count());
  State.counters["visible"] = double(Visible.size());
}
BENCHMARK(BM_CollectVisibleShapesLinear)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CollectVisibleShapesOctree(benchmark::State &State)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.SetSpatial({TSceneSpatialStructure::ssRendering});
  Scene.Load(LoadX3DClassicFromString(GridScene(), ""), true);
  const TFrustum Frustum = ViewFrustum();
  TShapeOctree *Octree = Scene.InternalOctreeRendering();
  TVisibleCounter Counter;
  for (auto _ : State) {
    Counter.Count = 0;
    Octree->EnumerateCollidingOctreeItems(
        Frustum, TEnumerateOctreeItemsFunc::Method<&TVisibleCounter::Item>(&Counter));
    benchmark::DoNotOptimize(Counter.Count);
  }
  State.counters["shapes"] = double(Octree->ShapesList().Count());
  State.counters["visible"] = double(Counter.Count);
  TDistinctCounter Distinct;
  Distinct.Seen.assign(std::size_t(Octree->ShapesList().Count()), false);
  Octree->EnumerateCollidingOctreeItems(
      Frustum, TEnumerateOctreeItemsFunc::Method<&TDistinctCounter::Item>(&Distinct));
  State.counters["distinct"] = double(Distinct.Distinct);
  State.counters["leaf_entries/shape"] =
      double(Octree->TotalItemsInLeafs()) / double(Octree->ShapesList().Count());
}
BENCHMARK(BM_CollectVisibleShapesOctree)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
