// X3D animation and geometry: a time step of the scene with many TimeSensors routed
// into PositionInterpolators (time per interpolator, heap allocations per step after
// warm-up, counted by heap_counter.h), a step of a scene with nothing animated (its
// allocations), and the geometry work that
// a shape's first use does (the proxy of a Sphere and of an ElevationGrid, the box of
// an IndexedFaceSet), each beside a plain loop doing the same arithmetic into plain
// arrays (the ratio is what to watch).
//
// Run with: taskset -c 0,1 build/release/bench/bench_x3d_animation

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "heap_counter.h"

using namespace zelmar;

namespace {

/* Counts the values sent, so the interpolators have a receiver and compute. */
struct TAnimationSink {
  long Count = 0;
  void Receive(TX3DEvent &, const TX3DField &, const TX3DTime &) { ++Count; }
};

/* N TimeSensors (looping, cycle 1 to 2 s) each routed into its PositionInterpolator
   of 4 keys; one iteration moves the scene's time forward by 1/60 s. With
   ToTransforms each interpolator's value_changed goes on by a route to the
   set_translation of a Transform holding a Box, as in a real animated scene (the scene
   then updates that transform's shapes); without, a plain receiver counts the values. */
void TimeStep(benchmark::State &State, bool ToTransforms)
{
  const int N = static_cast<int>(State.range(0));
  std::string Text = "#X3D V3.2 utf8\nPROFILE Immersive\n";
  for (int I = 0; I < N; ++I) {
    const std::string S = std::to_string(I);
    Text += "DEF C" + S + " TimeSensor { loop TRUE cycleInterval " + std::to_string(1 + (I % 100) / 100.0) +
            " }\nDEF P" + S +
            " PositionInterpolator { key [0 0.3 0.7 1] keyValue [0 0 0, 1 2 3, -1 0 2, 0 0 0] }\n"
            "ROUTE C" +
            S + ".fraction_changed TO P" + S + ".set_fraction\n";
    if (ToTransforms)
      Text += "DEF T" + S + " Transform { children Shape { geometry Box { } } }\nROUTE P" + S +
              ".value_changed TO T" + S + ".set_translation\n";
  }
  TZelmarSceneCore Scene(nullptr);
  TX3DRootNode *Root = LoadX3DClassicFromString(Text, "");
  TAnimationSink Sink;
  for (Integer I = 0; I < Root->FdChildren->Count(); ++I)
    if (auto *P = dynamic_cast<TPositionInterpolatorNode *>(Root->FdChildren->Items(I)))
      P->EventValue_changed->AddNotification(TX3DEventReceive::Method<&TAnimationSink::Receive>(&Sink));
  Scene.Load(Root, true, {TSceneLoadOption::slDisableResetTime});
  Scene.SetProcessEvents(true);
  Scene.RestartTime(0);
  Double Time = 0;
  for (int Warm = 0; Warm < 10; ++Warm)
    Scene.MoveTimeForwardTo(Time += 1.0 / 60);
  Sink.Count = 0;
  const long Before = HeapAllocations();
  for (auto _ : State)
    Scene.MoveTimeForwardTo(Time += 1.0 / 60);
  const double Steps = double(State.iterations());
  State.counters["allocs/step"] = benchmark::Counter(double(HeapAllocations() - Before) / Steps);
  State.counters["values/step"] = benchmark::Counter(double(Sink.Count) / Steps);
  State.counters["time/interpolator"] = benchmark::Counter(
      double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TimeStepSensorsAndInterpolators(benchmark::State &State)
{
  TimeStep(State, false);
}
BENCHMARK(BM_TimeStepSensorsAndInterpolators)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TimeStepSensorsInterpolatorsAndTransforms(benchmark::State &State)
{
  TimeStep(State, true);
}
BENCHMARK(BM_TimeStepSensorsInterpolatorsAndTransforms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/* A scene with nothing animated: N Transforms each holding a Box, and a TimeSensor that is
   not enabled routed through an interpolator to one of them. A step then only moves the
   scene's time: no heap allocation (allocs/step). */
void BM_TimeStepNothingAnimated(benchmark::State &State)
{
  const int N = static_cast<int>(State.range(0));
  std::string Text = "#X3D V3.2 utf8\nPROFILE Immersive\n"
                     "DEF C TimeSensor { enabled FALSE loop TRUE }\n"
                     "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 1 2 3] }\n"
                     "ROUTE C.fraction_changed TO P.set_fraction\n";
  for (int I = 0; I < N; ++I)
    Text += "DEF T" + std::to_string(I) + " Transform { translation " + std::to_string(I) +
            " 0 0 children Shape { geometry Box { } } }\n";
  Text += "ROUTE P.value_changed TO T0.set_translation\n";
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(Text, ""), true, {TSceneLoadOption::slDisableResetTime});
  Scene.SetProcessEvents(true);
  Scene.RestartTime(0);
  Double Time = 0;
  for (int Warm = 0; Warm < 10; ++Warm)
    Scene.MoveTimeForwardTo(Time += 1.0 / 60);
  const long Before = HeapAllocations();
  for (auto _ : State)
    Scene.MoveTimeForwardTo(Time += 1.0 / 60);
  State.counters["allocs/step"] =
      benchmark::Counter(double(HeapAllocations() - Before) / double(State.iterations()));
}
BENCHMARK(BM_TimeStepNothingAnimated)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sphere proxy -------------------------------------------------------------------------------

void BM_SphereProxy(benchmark::State &State)
{
  TSphereNode *Sphere = TSphereNode::Create("", "");
  Sphere->FdSlices->SetValue(1024);
  Sphere->FdStacks->SetValue(512);
  for (auto _ : State) {
    TX3DGraphTraverseState *NoState = nullptr;
    TAbstractGeometryNode *Proxy = Sphere->Proxy(NoState);
    benchmark::DoNotOptimize(Proxy);
    Proxy->FreeIfUnused();
  }
  Sphere->FreeIfUnused();
}
BENCHMARK(BM_SphereProxy)->Unit(benchmark::kMillisecond);

/* The same points, normals, texture coordinates and faces (3 or 4 indices and -1)
   into plain vectors. */
void BM_SphereProxyPlainLoop(benchmark::State &State)
{
  const int N = 1024, M = 512;
  const float R = 1;
  for (auto _ : State) {
    std::vector<TVector3> Points, Normals;
    std::vector<TVector2> TexCoords;
    std::vector<int> Index;
    for (int I = 0; I <= M; ++I) {
      const double Polar = std::numbers::pi * I / M;
      const float Y = float(std::cos(Polar)), Across = float(std::sin(Polar));
      for (int J = 0; J <= N; ++J) {
        const double U = double(J) / N, Angle = 2 * std::numbers::pi * U;
        const TVector3 Normal(float(std::sin(Angle)) * Across, Y, float(std::cos(Angle)) * Across);
        Points.push_back(Normal * R);
        Normals.push_back(Normal);
        TexCoords.push_back(TVector2(float(U), 1 - float(I) / M));
      }
    }
    const auto At = [](int I, int J) { return I * (N + 1) + J; };
    for (int J = 0; J < N; ++J) {
      Index.insert(Index.end(), {At(0, J), At(1, J), At(1, J + 1), -1});
      Index.insert(Index.end(), {At(M - 1, J), At(M, J), At(M - 1, J + 1), -1});
    }
    for (int I = 1; I + 1 < M; ++I)
      for (int J = 0; J < N; ++J)
        Index.insert(Index.end(), {At(I, J), At(I + 1, J), At(I + 1, J + 1), At(I, J + 1), -1});
    benchmark::DoNotOptimize(Points.data());
    benchmark::DoNotOptimize(Normals.data());
    benchmark::DoNotOptimize(TexCoords.data());
    benchmark::DoNotOptimize(Index.data());
  }
}
BENCHMARK(BM_SphereProxyPlainLoop)->Unit(benchmark::kMillisecond);

// ElevationGrid proxy ------------------------------------------------------------------------

const int GridSize = 1000; // 1000 x 1000 = 1M heights

void BM_ElevationGridProxy(benchmark::State &State)
{
  TElevationGridNode *Grid = TElevationGridNode::Create("", "");
  Grid->FdXDimension->SetValue(GridSize);
  Grid->FdZDimension->SetValue(GridSize);
  TSingleList &Heights = Grid->FdHeight->Items();
  Heights.SetCount(Int64(GridSize) * GridSize);
  for (Int64 I = 0; I < Heights.Count(); ++I)
    Heights[I] = float(I % 37) * 0.1f;
  for (auto _ : State) {
    TX3DGraphTraverseState *NoState = nullptr;
    TAbstractGeometryNode *Proxy = Grid->Proxy(NoState);
    benchmark::DoNotOptimize(Proxy);
    Proxy->FreeIfUnused();
  }
  Grid->FreeIfUnused();
}
BENCHMARK(BM_ElevationGridProxy)->Unit(benchmark::kMillisecond);

/* The grid's points and quads (4 indices and -1) into plain vectors. */
void BM_ElevationGridProxyPlainLoop(benchmark::State &State)
{
  std::vector<float> Heights(std::size_t(GridSize) * GridSize);
  for (std::size_t I = 0; I < Heights.size(); ++I)
    Heights[I] = float(I % 37) * 0.1f;
  for (auto _ : State) {
    std::vector<TVector3> Points;
    std::vector<int> Index;
    for (int Z = 0; Z < GridSize; ++Z)
      for (int X = 0; X < GridSize; ++X)
        Points.push_back(TVector3(float(X), Heights[std::size_t(X + Z * GridSize)], float(Z)));
    for (int Z = 1; Z < GridSize; ++Z)
      for (int X = 1; X < GridSize; ++X)
        Index.insert(Index.end(), {X - 1 + (Z - 1) * GridSize, X - 1 + Z * GridSize, X + Z * GridSize,
                                   X + (Z - 1) * GridSize, -1});
    benchmark::DoNotOptimize(Points.data());
    benchmark::DoNotOptimize(Index.data());
  }
}
BENCHMARK(BM_ElevationGridProxyPlainLoop)->Unit(benchmark::kMillisecond);

// IndexedFaceSet box -------------------------------------------------------------------------

const int BoxPoints = 1 << 20;

TVector3 BoxPoint(int I)
{
  return TVector3(float(I % 1013) - 500, float(I % 997) * 0.5f, float(I % 1009) - 300);
}

void BM_IndexedFaceSetBox(benchmark::State &State)
{
  TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", "");
  TCoordinateNode *Coord = TCoordinateNode::Create("", "");
  Faces->FdCoord->SetValue(Coord);
  TVector3List &Points = Coord->FdPoint->Items();
  for (int I = 0; I < BoxPoints; ++I)
    Points.Add(BoxPoint(I));
  TX3DGraphTraverseState Traverse;
  for (auto _ : State)
    benchmark::DoNotOptimize(Faces->LocalBoundingBox(Traverse, nullptr, nullptr));
  Faces->FreeIfUnused();
}
BENCHMARK(BM_IndexedFaceSetBox)->Unit(benchmark::kMillisecond);

void BM_IndexedFaceSetBoxPlainLoop(benchmark::State &State)
{
  std::vector<TVector3> Points;
  for (int I = 0; I < BoxPoints; ++I)
    Points.push_back(BoxPoint(I));
  for (auto _ : State) {
    TVector3 Min = Points[0], Max = Points[0];
    for (const TVector3 &P : Points) {
      Min.X = std::min(Min.X, P.X);
      Min.Y = std::min(Min.Y, P.Y);
      Min.Z = std::min(Min.Z, P.Z);
      Max.X = std::max(Max.X, P.X);
      Max.Y = std::max(Max.Y, P.Y);
      Max.Z = std::max(Max.Z, P.Z);
    }
    benchmark::DoNotOptimize(Min);
    benchmark::DoNotOptimize(Max);
  }
}
BENCHMARK(BM_IndexedFaceSetBoxPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
