// Triangulating large concave polygons by ear cutting (TriangulateFace), beside
// the GLU tessellator of Mesa on the same polygons. Two shapes: a star (every other vertex reflex) and a comb
// (deep parallel notches, the ear search's harder case).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <GL/glu.h>

#include "engine/math/triangulation.h"
#include "engine/math/vectors.h"

using namespace zelmar;

namespace {

// Builds a star and a comb of a requested size and times two triangulators on them, reporting
// triangle and vertex counts so the results can be compared. Each shape function is a template
// argument of both benchmarks, which build the polygon before the timed loop. Both sides count
// through callbacks rather than store triangles: the ear cutter calls a counter object once per
// triangle, GLU a free function once per vertex.
std::vector<TVector3> Star(int Count)
{
  std::vector<TVector3> Result;
  for (int i = 0; i < Count; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i) / float(Count);
    const float Radius = i % 2 ? 0.6f : 1.0f;
    Result.push_back(Vector3(Radius * std::cos(Angle), Radius * std::sin(Angle), 0));
  }
  return Result;
}

/* Teeth of width 1 and height 10 with gaps of width 1 on a base of height 1, counter-clockwise. */
std::vector<TVector3> Comb(int Count)
{
  // Each tooth accounts for four vertices, so Count is rounded down to a multiple of 4: 64 gives
  // 16 teeth and 1 + 16 * 2 + 15 * 2 + 1 = 64 vertices.
  const int Teeth = Count / 4;
  std::vector<TVector3> Result;
  Result.push_back(Vector3(float(2 * Teeth), 0, 0));
  for (int t = Teeth - 1; t >= 0; --t) {
    const float X = float(2 * t);
    Result.push_back(Vector3(X + 1, 11, 0));
    Result.push_back(Vector3(X, 11, 0));
    // The leftmost tooth has no notch to its left; the outline goes from its top straight down to
    // the origin.
    if (t > 0) {
      Result.push_back(Vector3(X, 1, 0));
      Result.push_back(Vector3(X - 1, 1, 0));
    }
  }
  Result.push_back(Vector3(0, 0, 0));
  return Result;
}

struct TCounter {
  int Triangles = 0;
  void Add(const TVector3Integer &) { ++Triangles; }
};

template <std::vector<TVector3> (*Shape)(int)> void BM_EarCutting(benchmark::State &State)
{
  const std::vector<TVector3> Polygon = Shape(int(State.range(0)));
  TCounter Counter;
  const auto Proc = TTriangulatorProc::Method<&TCounter::Add>(&Counter);
  for (auto _ : State) {
    // Reset per run, so the reported count is that of one triangulation, not a sum over
    // iterations.
    Counter.Triangles = 0;
    TriangulateFace(nullptr, Integer(Polygon.size()), Polygon.data(), Integer(Polygon.size()), Proc, 0);
    benchmark::DoNotOptimize(Counter.Triangles);
  }
  State.counters["triangles"] = Counter.Triangles;
  State.counters["vertices"] = double(Polygon.size());
}

void GLAPIENTRY GluBegin(GLenum) {}
void GLAPIENTRY GluVertex(void *, void *Data)
{
  // Data is the pointer given to gluTessBeginPolygon, which GLU passes on to the _DATA form of a
  // callback.
  ++*static_cast<int *>(Data);
}
void GLAPIENTRY GluEdgeFlag(GLboolean) {}
void GLAPIENTRY GluEnd() {}

template <std::vector<TVector3> (*Shape)(int)> void BM_GluTessellator(benchmark::State &State)
{
  const std::vector<TVector3> Polygon = Shape(int(State.range(0)));
  // GLU reads doubles, so the conversion is done once, outside the timing.
  std::vector<GLdouble> Coordinates;
  for (const TVector3 &V : Polygon)
    Coordinates.insert(Coordinates.end(), {V.X, V.Y, V.Z});
  GLUtesselator *Tess = gluNewTess();
  // An edge-flag callback makes GLU give separate triangles only, like the ear cutter.
  gluTessCallback(Tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY *)()>(&GluBegin));
  gluTessCallback(Tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY *)()>(&GluVertex));
  gluTessCallback(Tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<void(GLAPIENTRY *)()>(&GluEdgeFlag));
  gluTessCallback(Tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY *)()>(&GluEnd));
  // Both shapes lie in the z = 0 plane; giving the normal spares GLU from computing one.
  gluTessNormal(Tess, 0, 0, 1);
  int Vertices = 0;
  for (auto _ : State) {
    Vertices = 0;
    gluTessBeginPolygon(Tess, &Vertices);
    gluTessBeginContour(Tess);
    for (std::size_t i = 0; i < Polygon.size(); ++i)
      gluTessVertex(Tess, &Coordinates[3 * i], &Vertices);
    gluTessEndContour(Tess);
    gluTessEndPolygon(Tess);
    benchmark::DoNotOptimize(Vertices);
  }
  gluDeleteTess(Tess);
  // GLU reports separate triangles, three vertices each: 186 calls make 62 triangles, the n - 2 of
  // a simple polygon with 64 vertices.
  State.counters["triangles"] = Vertices / 3;
  State.counters["vertices"] = double(Polygon.size());
}

} // namespace

BENCHMARK(BM_EarCutting<Star>)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(BM_EarCutting<Comb>)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(BM_GluTessellator<Star>)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(BM_GluTessellator<Comb>)->Arg(64)->Arg(512)->Arg(2048);
