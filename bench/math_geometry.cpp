// Geometry queries: ray-triangle, box transform, frustum box test, bounding boxes of large
// vertex arrays and the merge of nearby points. The vectorised routines run next to their
// portable forms (the *_Plain benchmarks), which they must beat to be kept.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/geometry_kernels.h"
#include "engine/math/projection.h"
#include "engine/math/triangles.h"
#include "engine/math/vector_lists.h"

using namespace zelmar;

namespace {

// The Plain template argument picks the portable kernel or the public routine at compile time, so
// the choice costs nothing inside the timed loop. Fixed seeds give both forms the same inputs. The
// small cases are built before timing and visited as a ring, whose index mask needs Count to be a
// power of two, while the bounding box and memcpy runs share one large vertex array that is built
// on first use.
constexpr int Count = 4096;

// Plane must be the plane of Triangle, because the engine's ray test receives both. It is computed
// along with the case, which keeps its cost out of the timing; MollerTrumbore does not use it.
struct TRayCase {
  TTriangle3 Triangle;
  TVector4 Plane;
  TVector3 Origin, Direction;
};

std::vector<TRayCase> RayCases()
{
  std::mt19937 Engine(3);
  std::uniform_real_distribution<float> D(-1, 1);
  std::vector<TRayCase> Result(Count);
  for (auto &C : Result) {
    C.Triangle = Triangle3({D(Engine), D(Engine), D(Engine)}, {D(Engine), D(Engine), D(Engine)},
                           {D(Engine), D(Engine), D(Engine)});
    C.Plane = C.Triangle.Plane();
    // Rays start at Z = 5, above triangles that lie between -1 and 1, and go down with a small
    // sideways slope. They reach that layer after 4 to 6 units of the parameter, drifting at most
    // 0.2 * 6 = 1.2 along X or Y, so the cases mix hits and misses. Direction is not normalised.
    C.Origin = TVector3(D(Engine), D(Engine), 5);
    C.Direction = TVector3(D(Engine) * 0.2f, D(Engine) * 0.2f, -1);
  }
  return Result;
}

/* The plain two-sided Moller-Trumbore test, as a reference point. */
bool MollerTrumbore(const TVector3 &Origin, const TVector3 &Direction, const TTriangle3 &T, Single &Distance)
{
  // Solves Origin + Distance * Direction = T[0] + U * E1 + V * E2 by Cramer's rule, sharing the
  // cross products P and Q between the unknowns.
  const TVector3 E1 = T[1] - T[0], E2 = T[2] - T[0];
  const TVector3 P = TVector3::CrossProduct(Direction, E2);
  const Single Det = TVector3::DotProduct(E1, P);
  // A determinant near zero means that the ray runs almost parallel to the triangle or that the
  // triangle is degenerate, and dividing by it would give useless values. Taking the absolute
  // value lets both facings through. The limit is absolute, so it depends on the scale of the
  // edges and of Direction.
  if (std::fabs(Det) < 1e-8f)
    return false;
  const Single InvDet = 1 / Det;
  const TVector3 S = Origin - T[0];
  const Single U = TVector3::DotProduct(S, P) * InvDet;
  if (U < 0 || U > 1)
    return false;
  const TVector3 Q = TVector3::CrossProduct(S, E1);
  const Single V = TVector3::DotProduct(Direction, Q) * InvDet;
  // U and V may each be below 1 and the point still be outside: U = 0.7 and V = 0.4 add up to 1.1,
  // past the edge opposite T[0].
  if (V < 0 || U + V > 1)
    return false;
  // Measured in multiples of Direction's length. It is written even when negative, that is, when
  // the triangle lies behind the origin and the result is false; the earlier returns leave it
  // untouched.
  Distance = TVector3::DotProduct(E2, Q) * InvDet;
  return Distance >= 0;
}

template <bool Plain> void BM_RayTriangle_Zelmar(benchmark::State &State)
{
  const auto Cases = RayCases();
  int I = 0;
  for (auto _ : State) {
    const TRayCase &C = Cases[I];
    TVector3 Intersection;
    Single T;
    bool Hit = Plain ? math_internal::TriangleRayCollisionPlain(Intersection, T, C.Triangle, C.Plane,
                                                                C.Origin, C.Direction)
                     : TryTriangleRayCollision(Intersection, T, C.Triangle, C.Plane, C.Origin, C.Direction);
    benchmark::DoNotOptimize(Hit);
    benchmark::DoNotOptimize(Intersection);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_RayTriangle_Zelmar<false>)->Name("BM_RayTriangle_Zelmar");
BENCHMARK(BM_RayTriangle_Zelmar<true>)->Name("BM_RayTriangle_Zelmar_Plain");

void BM_RayTriangle_MollerTrumbore(benchmark::State &State)
{
  const auto Cases = RayCases();
  int I = 0;
  for (auto _ : State) {
    const TRayCase &C = Cases[I];
    // An early miss leaves T unwritten, so it starts at 0 and the point computed below is then
    // simply the origin.
    Single T = 0;
    bool Hit = MollerTrumbore(C.Origin, C.Direction, C.Triangle, T);
    TVector3 Intersection = C.Origin + C.Direction * T;
    benchmark::DoNotOptimize(Hit);
    benchmark::DoNotOptimize(Intersection);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_RayTriangle_MollerTrumbore);

/* Boxes all around the scene, or (Near) around the point the frustum looks at, mostly visible. */
std::vector<TBox3D> RandomBoxes(bool Near = false)
{
  std::mt19937 Engine(4);
  // P places the minimum corner and S gives the edge lengths. Lengths start at 0.1, so the maximum
  // corner always lies above the minimum and no box is empty or flat.
  std::uniform_real_distribution<float> P(Near ? -6 : -120, Near ? 6 : 120), S(0.1f, Near ? 2 : 20);
  std::vector<TBox3D> Result(Count);
  for (auto &B : Result) {
    const TVector3 Min(P(Engine), P(Engine), P(Engine));
    B = Box3D(Min, Min + TVector3(S(Engine), S(Engine), S(Engine)));
  }
  return Result;
}

template <bool Plain> void BM_BoxTransform(benchmark::State &State)
{
  const auto Boxes = RandomBoxes();
  // Scaling applies first, then rotation, then translation. The tilted axis leaves no zero in the
  // 3 x 3 part, so each output axis depends on all three input axes.
  const TMatrix4 M =
      TranslationMatrix(1, 2, 3) * RotationMatrixRad(0.7f, {1, 2, 3}) * ScalingMatrix({2, 1, 3});
  int I = 0;
  for (auto _ : State) {
    TBox3D R = Plain ? math_internal::BoxTransformPlain(Boxes[I], M) : Boxes[I].Transform(M);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_BoxTransform<false>)->Name("BM_BoxTransform");
BENCHMARK(BM_BoxTransform<true>)->Name("BM_BoxTransform_Plain");

TFrustum BenchFrustum()
{
  TFrustum F;
  // The view goes from (3, 4, 20) towards the origin, about 20.6 units away, which is also the
  // middle of the range RandomBoxes draws its corners from.
  F.Init(PerspectiveProjectionMatrixRad(1, 1.6f, 0.5f, 100), LookAtMatrix({3, 4, 20}, {0, 0, 0}, {0, 1, 0}));
  return F;
}

/* Arg 0: boxes all around (most culled at the first planes), 1: boxes in view. */
template <bool Plain> void BM_FrustumBox(benchmark::State &State)
{
  const auto Boxes = RandomBoxes(State.range(0) == 1);
  const TFrustum F = BenchFrustum();
  int I = 0;
  for (auto _ : State) {
    auto R =
        Plain ? math_internal::FrustumBoxCollisionPlain(F, Boxes[I]) : F.Box3DCollisionPossible(Boxes[I]);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_FrustumBox<false>)->Name("BM_FrustumBox")->Arg(0)->Arg(1);
BENCHMARK(BM_FrustumBox<true>)->Name("BM_FrustumBox_Plain")->Arg(0)->Arg(1);

// Uses the same boxes and frustum as BM_FrustumBox for the same Arg, so the times of the two tests
// can be compared directly.
template <bool Plain> void BM_FrustumBoxSimple(benchmark::State &State)
{
  const auto Boxes = RandomBoxes(State.range(0) == 1);
  const TFrustum F = BenchFrustum();
  int I = 0;
  for (auto _ : State) {
    bool R = Plain ? math_internal::FrustumBoxCollisionSimplePlain(F, Boxes[I])
                   : F.Box3DCollisionPossibleSimple(Boxes[I]);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_FrustumBoxSimple<false>)->Name("BM_FrustumBoxSimple")->Arg(0)->Arg(1);
BENCHMARK(BM_FrustumBoxSimple<true>)->Name("BM_FrustumBoxSimple_Plain")->Arg(0)->Arg(1);

// Ten million vertices of three floats take about 120 MB, more than usual processor caches hold,
// so these runs measure memory speed as well as arithmetic.
constexpr std::size_t BigCount = 10000000;

const std::vector<TVector3> &BigVertices()
{
  // Built once, on the first call, and kept until the program ends. Callers fetch it before their
  // timed loop, so the generation is not measured.
  static const std::vector<TVector3> Vertices = [] {
    std::mt19937 Engine(5);
    std::uniform_real_distribution<float> D(-100, 100);
    std::vector<TVector3> V(BigCount);
    for (auto &P : V)
      P = {D(Engine), D(Engine), D(Engine)};
    return V;
  }();
  return Vertices;
}

template <bool Plain> void BM_CalculateBoundingBox10M(benchmark::State &State)
{
  const auto &V = BigVertices();
  for (auto _ : State) {
    TBox3D B = Plain ? math_internal::BoundingBoxPlain(V.data(), V.size())
                     : CalculateBoundingBox(V.data(), V.size(), 0);
    benchmark::DoNotOptimize(B);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(BigCount * sizeof(TVector3)));
}
BENCHMARK(BM_CalculateBoundingBox10M<false>)
    ->Name("BM_CalculateBoundingBox10M")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateBoundingBox10M<true>)
    ->Name("BM_CalculateBoundingBox10M_Plain")
    ->Unit(benchmark::kMillisecond);

// A yardstick for the bounding box runs: it reads the same vertices and reports the same byte
// count, though it also has to write them.
void BM_Memcpy10MVertices(benchmark::State &State)
{
  const auto &V = BigVertices();
  std::vector<TVector3> Copy(V.size());
  for (auto _ : State) {
    std::memcpy(Copy.data(), V.data(), V.size() * sizeof(TVector3));
    benchmark::DoNotOptimize(Copy.data());
    // DoNotOptimize on the pointer alone does not make the copied bytes count as used; the clobber
    // does, so the memcpy has to be carried out.
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(BigCount * sizeof(TVector3)));
}
BENCHMARK(BM_Memcpy10MVertices)->Unit(benchmark::kMillisecond);

void BM_MergeNearbyPoints1M(benchmark::State &State)
{
  std::mt19937 Engine(6);
  std::uniform_real_distribution<float> D(-100, 100);
  std::vector<TVector3> Points(1000000);
  for (auto &P : Points)
    P = {D(Engine), D(Engine), D(Engine)};
  for (auto _ : State) {
    State.PauseTiming();
    // Merging works on the list itself, so each iteration takes a fresh copy of Points, with the
    // clock stopped while it is made. Reusing one list would time later merges on points already
    // merged.
    TVector3List List(Points);
    State.ResumeTiming();
    // A million points in a cube 200 wide is about one per cube of side 2, so at 0.5 few points
    // have a neighbour to merge with and the time goes mostly into searching.
    Cardinal Merged = List.MergeNearbyPoints(0.5f);
    benchmark::DoNotOptimize(Merged);
  }
}
BENCHMARK(BM_MergeNearbyPoints1M)->Unit(benchmark::kMillisecond);

} // namespace
