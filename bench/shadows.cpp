// Shadow-volume data: silhouette extraction (plane sides of every triangle from a point
// light, then the silhouette from the manifold edges) and edge pairing of a mesh, through
// the hash map against the linear search through pending border edges written here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/math/triangles.h"
#include "engine/math/vectors.h"
#include "engine/render/shadow_edges.h"

using namespace zelmar;

namespace {

/* A closed, bumpy sphere-like mesh of about 2 * N * N triangles (latitude-longitude grid,
   poles as fans), counter-clockwise from outside. */
std::vector<TTriangle3> BumpySphere(int N)
{
  std::vector<TVector3> P;
  const auto At = [&](int Lat, int Lon) -> TVector3 {
    if (Lat == 0)
      return {0, 0, 1};
    if (Lat == N)
      return {0, 0, -1};
    const double Theta = M_PI * Lat / N, Phi = 2 * M_PI * (Lon % N) / N;
    const double R = 1 + 0.05 * std::sin(7 * Theta) * std::cos(5 * Phi);
    return {Single(R * std::sin(Theta) * std::cos(Phi)), Single(R * std::sin(Theta) * std::sin(Phi)),
            Single(R * std::cos(Theta))};
  };
  std::vector<TTriangle3> T;
  for (int Lat = 0; Lat < N; ++Lat)
    for (int Lon = 0; Lon < N; ++Lon) {
      const TVector3 A = At(Lat, Lon), B = At(Lat + 1, Lon), C = At(Lat + 1, Lon + 1), D = At(Lat, Lon + 1);
      // At the poles one of the two triangles of a cell is degenerate.
      if (Lat != 0)
        T.push_back(Triangle3(A, B, D));
      if (Lat != N - 1)
        T.push_back(Triangle3(D, B, C));
    }
  return T;
}

/* Pairing by a linear search through the pending border edges (quadratic). */
void PairLinear(const std::vector<TTriangle3> &Triangles, std::vector<TEdge> &Manifold,
                std::vector<TEdge> &Border)
{
  Manifold.clear();
  Border.clear();
  for (std::size_t I = 0; I < Triangles.size(); ++I)
    for (Cardinal V = 0; V < 3; ++V) {
      const TVector3 &A = Triangles[I][Integer(V)], &B = Triangles[I][Integer((V + 1) % 3)];
      std::size_t E = 0;
      while (E < Border.size() &&
             !(TVector3::PerfectlyEquals(Border[E].V0, B) && TVector3::PerfectlyEquals(Border[E].V1, A)))
        ++E;
      if (E < Border.size()) {
        Border[E].Triangles[1] = Integer(I);
        Manifold.push_back(Border[E]);
        Border[E] = Border.back();
        Border.pop_back();
      } else {
        TEdge Edge;
        Edge.VertexIndex = V;
        Edge.Triangles[0] = Integer(I);
        Edge.V0 = A;
        Edge.V1 = B;
        Border.push_back(Edge);
      }
    }
}

void BM_SilhouetteExtraction(benchmark::State &State)
{
  const std::vector<TTriangle3> Mesh = BumpySphere(int(State.range(0)));
  std::vector<TEdge> Manifold, Border;
  CalculateEdges(Mesh, Manifold, Border);
  std::vector<Byte> Side;
  std::vector<TSilhouetteEdge> Silhouette;
  Silhouette.reserve(Mesh.size());
  const TVector4 Light(3, 2, 4, 1);
  for (auto _ : State) {
    Silhouette.clear();
    TrianglesPlaneSides(Mesh, Light, Side);
    benchmark::DoNotOptimize(AppendSilhouetteEdges(Mesh, Side, Manifold, Border, false, Silhouette));
  }
  State.counters["triangles/s"] =
      benchmark::Counter(double(Mesh.size()) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["triangles"] = double(Mesh.size());
  State.counters["silhouette edges"] = double(Silhouette.size());
}
BENCHMARK(BM_SilhouetteExtraction)->Arg(724)->Unit(benchmark::kMicrosecond);

/* Mesh of about 2 * N * N triangles (N = 224: 100k), in mesh order or shuffled. */
std::vector<TTriangle3> PairingMesh(bool Shuffled, int N)
{
  std::vector<TTriangle3> Mesh = BumpySphere(N);
  if (Shuffled)
    std::shuffle(Mesh.begin(), Mesh.end(), std::mt19937(5));
  return Mesh;
}

void BM_EdgePairingHash(benchmark::State &State)
{
  const std::vector<TTriangle3> Mesh = PairingMesh(State.range(0) != 0, int(State.range(1)));
  std::vector<TEdge> Manifold, Border;
  for (auto _ : State)
    CalculateEdges(Mesh, Manifold, Border);
  State.counters["triangles"] = double(Mesh.size());
  State.counters["manifold"] = double(Manifold.size());
  State.counters["border"] = double(Border.size());
}
BENCHMARK(BM_EdgePairingHash)->Args({0, 224})->Args({1, 224})->Args({1, 100})->Unit(benchmark::kMillisecond);

void BM_EdgePairingLinear(benchmark::State &State)
{
  const std::vector<TTriangle3> Mesh = PairingMesh(State.range(0) != 0, int(State.range(1)));
  std::vector<TEdge> Manifold, Border;
  for (auto _ : State)
    PairLinear(Mesh, Manifold, Border);
  State.counters["triangles"] = double(Mesh.size());
  State.counters["manifold"] = double(Manifold.size());
}
// Shuffled, the linear search is quadratic: 100k triangles would take minutes, so the
// shuffled case runs on 20k triangles, the mesh order on 100k triangles in mesh order.
BENCHMARK(BM_EdgePairingLinear)->Args({0, 224})->Args({1, 100})->Unit(benchmark::kMillisecond);

} // namespace
