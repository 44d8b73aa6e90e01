// The triangle octree's closest-hit ray query beside a brute-force loop over the same
// triangles, for a terrain-like mesh (a height field) of Size x Size x 2 triangles.
// Size 708 gives about 1M triangles: the build (goal: at most 1 s) and incoherent rays
// (random origins and directions; goal: at least 0.5 M rays per second on one core).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/triangle_octree.h"

using namespace zelmar;

namespace {

struct TMesh {
  std::vector<TTriangle3> Triangles;
  std::unique_ptr<TTriangleOctree> Tree;
  std::vector<TVector3> Origins, Directions;
};

TMesh MakeMesh(int Size)
{
  TMesh M;
  auto Height = [](float X, float Z) { return std::sin(X * 0.3f) * std::cos(Z * 0.2f) * 2; };
  for (int X = 0; X < Size; ++X)
    for (int Z = 0; Z < Size; ++Z) {
      const TVector3 A(float(X), Height(float(X), float(Z)), float(Z));
      const TVector3 B(float(X + 1), Height(float(X + 1), float(Z)), float(Z));
      const TVector3 C(float(X), Height(float(X), float(Z + 1)), float(Z + 1));
      const TVector3 D(float(X + 1), Height(float(X + 1), float(Z + 1)), float(Z + 1));
      M.Triangles.push_back(Triangle3(A, B, C));
      M.Triangles.push_back(Triangle3(B, D, C));
    }
  M.Tree = std::make_unique<TTriangleOctree>(
      TOctreeLimits{10, 32}, Box3D(TVector3(0, -3, 0), TVector3(float(Size), 3, float(Size))));
  M.Tree->Triangles().reserve(M.Triangles.size());
  for (const TTriangle3 &T : M.Triangles)
    M.Tree->AddItemTriangle(nullptr, T, TTriangle3{}, TTriangle4{}, TFaceIndex{-1, -1});
  std::mt19937 Random(4);
  std::uniform_real_distribution<float> P(0, float(Size)), Dir(-1, 1);
  for (int I = 0; I < 1024; ++I) {
    M.Origins.push_back(TVector3(P(Random), 5, P(Random)));
    M.Directions.push_back(TVector3(Dir(Random), -1, Dir(Random)));
  }
  return M;
}

const TMesh &Mesh(int Size)
{
  static std::unique_ptr<TMesh> Cached;
  static int CachedSize = -1;
  if (CachedSize != Size) {
    Cached = std::make_unique<TMesh>(MakeMesh(Size));
    CachedSize = Size;
  }
  return *Cached;
}

void BM_RayClosest_Octree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::size_t I = 0, Hits = 0;
  for (auto _ : State) {
    Single Distance;
    Hits += M.Tree->RayCollision(Distance, M.Origins[I], M.Directions[I], true, nullptr, false, nullptr) !=
            nullptr;
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % M.Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
}

void BM_RayClosest_BruteForce(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::vector<TVector4> Planes;
  for (const TTriangle3 &T : M.Triangles)
    Planes.push_back(T.Plane());
  std::size_t I = 0, Hits = 0;
  for (auto _ : State) {
    bool Found = false;
    Single Best = 0;
    for (std::size_t K = 0; K < M.Triangles.size(); ++K) {
      TVector3 Point;
      Single T;
      if (TryTriangleRayCollision(Point, T, M.Triangles[K], Planes[K], M.Origins[I], M.Directions[I]) &&
          (!Found || T < Best)) {
        Found = true;
        Best = T;
      }
    }
    Hits += Found;
    benchmark::DoNotOptimize(Best);
    I = (I + 1) % M.Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
}

void BM_Build_Octree(benchmark::State &State)
{
  for (auto _ : State)
    benchmark::DoNotOptimize(MakeMesh(int(State.range(0))).Tree->TotalLeafNodes());
}

/* The tree build alone, over triangles made beforehand. */
void BM_Build_OctreeOnly(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  const TBox3D Box = M.Tree->TreeRoot()->Box();
  for (auto _ : State) {
    TTriangleOctree Tree(TOctreeLimits{10, 32}, Box);
    Tree.Triangles().reserve(M.Triangles.size());
    for (const TTriangle3 &T : M.Triangles)
      Tree.AddItemTriangle(nullptr, T, TTriangle3{}, TTriangle4{}, TFaceIndex{-1, -1});
    benchmark::DoNotOptimize(Tree.TotalLeafNodes());
  }
  State.counters["triangles"] = double(M.Triangles.size());
  State.counters["leaves"] = double(M.Tree->TotalLeafNodes());
  State.counters["nonleaves"] = double(M.Tree->TotalNonLeafNodes());
  State.counters["duplication"] = double(M.Tree->TotalItemsInLeafs()) / double(M.Triangles.size());
}

/* Rays from random points above the terrain in random downward-ish directions, each
   query a new ray (no coherence between consecutive rays). */
void BM_RayIncoherent_Octree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::mt19937 Random(7);
  const float Size = float(State.range(0));
  std::uniform_real_distribution<float> P(0, Size), Dir(-1, 1), Height(-2.5f, 6);
  std::vector<TVector3> Origins, Directions;
  for (int I = 0; I < 65536; ++I) {
    Origins.push_back(TVector3(P(Random), Height(Random), P(Random)));
    Directions.push_back(TVector3(Dir(Random), Dir(Random), Dir(Random)));
  }
  std::size_t I = 0, Hits = 0;
  const Integer TestsBefore = TriangleTestsCounter;
  for (auto _ : State) {
    Single Distance;
    Hits +=
        M.Tree->RayCollision(Distance, Origins[I], Directions[I], true, nullptr, false, nullptr) != nullptr;
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
  State.counters["tests_per_ray"] = double(TriangleTestsCounter - TestsBefore) / double(State.iterations());
  State.counters["rays_per_second"] =
      benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RayClosest_Octree)->Arg(32)->Arg(128);
BENCHMARK(BM_RayClosest_BruteForce)->Arg(32)->Arg(128);
BENCHMARK(BM_Build_Octree)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build_OctreeOnly)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RayIncoherent_Octree)->Arg(708);
