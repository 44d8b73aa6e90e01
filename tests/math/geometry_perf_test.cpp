// The branch-free and vectorised forms of ray/segment-triangle, box transform, frustum box
// tests and bounding boxes of packed vertices, compared bit for bit with the straightforward
// per-step forms: the engine's portable forms (geometry_kernels.h) for the boxes and the
// frustum, references kept here for the triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/geometry_kernels.h"
#include "engine/math/planes_lines.h"
#include "engine/math/projection.h"
#include "engine/math/triangles.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::TRandom;

namespace {

// References --------------------------------------------------------------------

bool RefPointInTriangle(const TVector3 &Point, const TTriangle3 &Triangle, const TVector3 &TriangleDir)
{
  // The point is written as corner 0 plus R * U plus S * W, and crossing with TriangleDir isolates
  // one weight at a time. TriangleDir need not be unit length, because its scale cancels between
  // numerator and denominator. For corners (0,0,0), (1,0,0), (0,1,0) and direction (0,0,1), WN is
  // (1,0,0) and UN is (0,-1,0), so R is the point's X and S is its Y.
  const TVector3 U = Triangle[1] - Triangle[0], W = Triangle[2] - Triangle[0], Q = Point - Triangle[0];
  const TVector3 WN = TVector3::CrossProduct(W, TriangleDir), UN = TVector3::CrossProduct(U, TriangleDir);
  // One denominator for both weights: W . (U x N) = -U . (W x N).
  const Single D = TVector3::DotProduct(U, WN);
  // The reciprocal is taken first and then multiplied. Dividing directly would round once instead
  // of twice, and could move a weight across its bound.
  const Single R = TVector3::DotProduct(Q, WN) * (1 / D);
  // The condition is written as a negated "inside" so that a NaN weight is rejected. A flat
  // triangle makes D zero, which turns R into an infinity or NaN, and both fail here.
  if (!(Extended(R) >= -0.0001L && R <= 1.0001f))
    return false;
  // The minus sign comes from reusing D: the denominator belonging to S is W . (U x N), which
  // equals -D.
  const Single S = TVector3::DotProduct(Q, UN) * (-1 / D);
  if (!(Extended(S) >= -0.0001L))
    return false;
  // This is the third edge. S has no upper bound of its own; the sum limits it, to about 1.0002
  // when R is at its lowest.
  return R + S <= 1.0001f;
}

// The outputs are written only after both the plane and the inside test succeed, so on a miss the
// caller's values stay as they were. The tests rely on this when they compare sentinels after
// misses.
bool RefTriangleRay(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle, const TVector4 &Plane,
                    const TVector3 &Origin, const TVector3 &Direction)
{
  // Locals are needed because the plane step can succeed for a point outside the triangle, and
  // that point must not reach the caller.
  TVector3 P;
  Single Param;
  if (!TryPlaneRayIntersection(P, Param, Plane, Origin, Direction) ||
      !RefPointInTriangle(P, Triangle, Plane.XYZ))
    return false;
  Intersection = P;
  T = Param;
  return true;
}

bool RefTriangleSegment(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle, const TVector4 &Plane,
                        const TVector3 &Segment0, const TVector3 &SegmentVector)
{
  TVector3 P;
  Single Param;
  if (!TryPlaneSegmentDirIntersection(P, Param, Plane, Segment0, SegmentVector) ||
      !RefPointInTriangle(P, Triangle, Plane.XYZ))
    return false;
  Intersection = P;
  T = Param;
  return true;
}

// Inputs ------------------------------------------------------------------------

/* Float for float the same bits; any NaN matches any NaN (the compiler may commute the operands
   of an addition or product, which picks another NaN's sign or payload). */
template <class T> bool SameBits(const T &A, const T &B)
{
  // A type whose size is not a whole number of Singles would have trailing bytes left out of the
  // comparison, so it is refused at compile time.
  static_assert(sizeof(T) % sizeof(Single) == 0);
  Single FA[sizeof(T) / sizeof(Single)], FB[sizeof(T) / sizeof(Single)];
  std::memcpy(FA, &A, sizeof(T));
  std::memcpy(FB, &B, sizeof(T));
  // Comparing bytes keeps 0.0 and -0.0 apart, which == would treat as equal.
  for (std::size_t I = 0; I < sizeof(T) / sizeof(Single); ++I)
    if (std::memcmp(&FA[I], &FB[I], sizeof(Single)) != 0 && !(std::isnan(FA[I]) && std::isnan(FB[I])))
      return false;
  return true;
}

/* Mostly ordinary values, often small grid values that land exactly on edges, faces and planes,
   sometimes signed zeros, infinities and NaN. */
class TValues {
public:
  explicit TValues(unsigned Seed) : FRandom(Seed) {}
  // About 45 in 100 draws are uniform in Range, 45 come from the half-step grid -2 to 2, and the
  // rest are special. The grid ignores Range, so a large Range still yields many small, repeated
  // coordinates.
  Single Value(Single Range, bool Special = true)
  {
    const int Kind = FRandom.Int(0, 99);
    if (Kind < 45)
      return FRandom.Float(-Range, Range);
    // With Special false, the draws from 90 up fall into the grid too, so the result is finite for
    // a finite Range.
    if (Kind < 90 || !Special)
      return FRandom.Int(-4, 4) * 0.5f;
    switch (Kind) {
    case 90:
    case 91:
    case 92:
      return 0.0f;
    case 93:
    case 94:
    case 95:
      return -0.0f;
    case 96:
      return std::numeric_limits<Single>::infinity();
    case 97:
      return -std::numeric_limits<Single>::infinity();
    default:
      return std::numeric_limits<Single>::quiet_NaN();
    }
  }
  TVector3 Vector(Single Range, bool Special = true)
  {
    // Braces guarantee that X, Y and Z are drawn in that order; function-call parentheses would
    // leave the order open.
    return {Value(Range, Special), Value(Range, Special), Value(Range, Special)};
  }
  // Returned by reference so that direct draws and Value() advance one shared sequence. A copy
  // would replay the same numbers.
  TRandom &Random() { return FRandom; }

private:
  TRandom FRandom;
};

// Recognisable start values for the outputs: if one form writes on a miss and the other does not,
// the comparison of bits shows it.
const TVector3 Sentinel3(12345, -777, 0.125f);
constexpr Single SentinelT = -4242;

// Tests -------------------------------------------------------------------------

TEST(GeometryFastPaths, RayAndSegmentTriangleMatchReference)
{
  TValues V(101);
  int Hits = 0;
  for (int I = 0; I < 300000; ++I) {
    // Special values are limited to one round in four. A single NaN coordinate can decide the
    // whole result, so using them everywhere would leave few rounds that exercise the ordinary
    // path.
    const bool Special = I % 4 == 0;
    const TTriangle3 Triangle = Triangle3(V.Vector(2, Special), V.Vector(2, Special), V.Vector(2, Special));
    // Both plane scales are covered: a third of the rounds use the unnormalised direction, the
    // others the unit normal.
    TVector4 Plane = I % 3 == 0 ? Triangle.DirectionPlane() : Triangle.Plane();
    // Here the plane is unrelated to the triangle and may hold infinities or NaN, so the forms
    // must agree even when the plane does not contain the corners.
    if (I % 50 == 0)
      Plane = Vector4(V.Vector(1), V.Value(1));
    const TVector3 Origin = V.Vector(3, Special), Direction = V.Vector(2, Special);

    TVector3 FastP = Sentinel3, RefP = Sentinel3;
    Single FastT = SentinelT, RefT = SentinelT;
    const bool Fast = TryTriangleRayCollision(FastP, FastT, Triangle, Plane, Origin, Direction);
    const bool Ref = RefTriangleRay(RefP, RefT, Triangle, Plane, Origin, Direction);
    ASSERT_EQ(Fast, Ref) << "ray " << I;
    ASSERT_TRUE(SameBits(FastP, RefP) && SameBits(FastT, RefT)) << "ray " << I;
    Hits += Fast;
    TVector3 PlainP = Sentinel3;
    Single PlainT = SentinelT;
    ASSERT_EQ(math_internal::TriangleRayCollisionPlain(PlainP, PlainT, Triangle, Plane, Origin, Direction),
              Ref)
        << "plain ray " << I;
    ASSERT_TRUE(SameBits(PlainP, RefP) && SameBits(PlainT, RefT)) << "plain ray " << I;

    // The reset matters because the segment uses the same origin and direction as the ray. Where
    // both hit, the values left by the ray would equal the expected ones and hide a segment form
    // that forgot to write them.
    FastP = RefP = Sentinel3;
    FastT = RefT = SentinelT;
    ASSERT_EQ(TryTriangleSegmentDirCollision(FastP, FastT, Triangle, Plane, Origin, Direction),
              RefTriangleSegment(RefP, RefT, Triangle, Plane, Origin, Direction))
        << "segment " << I;
    ASSERT_TRUE(SameBits(FastP, RefP) && SameBits(FastT, RefT)) << "segment " << I;

    // Even rounds take a point on the ray's own line, odd rounds an unrelated one. Points off the
    // plane are valid input for this comparison.
    const TVector3 Point = I % 2 ? V.Vector(2, Special) : Origin + Direction * V.Value(1, false);
    ASSERT_EQ(PointInTriangle(Point, Triangle, Plane.XYZ), RefPointInTriangle(Point, Triangle, Plane.XYZ))
        << "point " << I;
  }
  // Agreement on misses alone would prove little, so a minimum number of ray hits is required.
  EXPECT_GT(Hits, 5000);
}

TEST(GeometryFastPaths, RaysAtTriangleEdgesMatchReference)
{
  // Rays aimed at the float neighbours of points on edges and corners, where the inside
  // test's weights sit at their bounds, for triangles from tiny to huge and tilted planes.
  TRandom R(404);
  int Hits = 0, Misses = 0;
  // The extremes push Single arithmetic out of range on purpose. At 1e-30 the products in a cross
  // product are near 1e-60 and underflow to zero; at 1e18 a direction is near 1e36, and
  // multiplying it by another edge overflows.
  for (const Single Scale : {1e-30f, 1e-12f, 1e-3f, 1.0f, 7.5f, 1e5f, 1e12f, 1e18f}) {
    for (int I = 0; I < 4000; ++I) {
      const TTriangle3 Triangle =
          Triangle3(R.Vector3(-1, 1) * Scale, R.Vector3(-1, 1) * Scale, R.Vector3(-1, 1) * Scale);
      const TVector4 Plane = I % 2 ? Triangle.Plane() : Triangle.DirectionPlane();
      // A point on an edge (or a corner), moved by a few float steps along each axis.
      const int Edge = I % 3;
      // F = 0 puts the target on corner Edge itself; other values put it along the edge to the
      // next corner, with edge 2 wrapping round to corner 0.
      const Single F = I % 5 == 0 ? 0 : R.Float(0, 1);
      TVector3 Target = Triangle[Edge] * (1 - F) + Triangle[(Edge + 1) % 3] * F;
      // Steps counts towards zero from either side, so -2 means two neighbours downwards. Stepping
      // with nextafter keeps the shift at the rounding scale of the coordinate, whatever Scale is.
      for (int Axis = 0; Axis < 3; ++Axis)
        for (int Steps = R.Int(-3, 3); Steps != 0; Steps += Steps > 0 ? -1 : 1)
          Target.Data[Axis] = std::nextafter(Target.Data[Axis], Steps > 0 ? HUGE_VALF : -HUGE_VALF);
      const TVector3 Origin = Target + R.Vector3(-2, 2) * Scale;
      // Leaving the direction unnormalised puts the target at parameter 1, so the segment check
      // below also works at the very end of its range.
      const TVector3 Direction = Target - Origin;
      TVector3 FastP = Sentinel3, RefP = Sentinel3;
      Single FastT = SentinelT, RefT = SentinelT;
      const bool Fast = TryTriangleRayCollision(FastP, FastT, Triangle, Plane, Origin, Direction);
      ASSERT_EQ(Fast, RefTriangleRay(RefP, RefT, Triangle, Plane, Origin, Direction))
          << "scale " << Scale << " ray " << I;
      ASSERT_TRUE(SameBits(FastP, RefP) && SameBits(FastT, RefT)) << "scale " << Scale << " ray " << I;
      FastP = RefP = Sentinel3;
      FastT = RefT = SentinelT;
      ASSERT_EQ(TryTriangleSegmentDirCollision(FastP, FastT, Triangle, Plane, Origin, Direction),
                RefTriangleSegment(RefP, RefT, Triangle, Plane, Origin, Direction))
          << "scale " << Scale << " segment " << I;
      ASSERT_TRUE(SameBits(FastP, RefP) && SameBits(FastT, RefT)) << "scale " << Scale << " segment " << I;
      (Fast ? Hits : Misses)++;
    }
  }
  // Both sides of the edges are reached.
  EXPECT_GT(Hits, 3000);
  EXPECT_GT(Misses, 3000);
}

TEST(GeometryFastPaths, PointInTriangleLowerBoundNeighbours)
{
  // Weights R just around -0.0001: the triangle (0,0,0), (1,0,0), (0,1,0) gives R = X for points (X, Y, 0).
  const TTriangle3 T = Triangle3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Single X = -0.0001f;
  // Eight steps down from the start, then sixteen values going up, cover the start itself, eight
  // neighbours below it and seven above.
  for (int I = 0; I < 8; ++I)
    X = std::nextafter(X, -1.0f);
  for (int I = 0; I < 16; ++I, X = std::nextafter(X, 1.0f)) {
    EXPECT_EQ(PointInTriangle({X, 0.5f, 0}, T, {0, 0, 1}), RefPointInTriangle({X, 0.5f, 0}, T, {0, 0, 1}));
    // Swapping the coordinates places the other weight, S, at the bound. The denominator is 1 for
    // this triangle, so X reaches the comparison without rounding.
    EXPECT_EQ(PointInTriangle({0.5f, X, 0}, T, {0, 0, 1}), RefPointInTriangle({0.5f, X, 0}, T, {0, 0, 1}));
    // The expected value can be stated directly: with Y at 0.5 the other bounds are far away, and
    // only the lower bound on X decides.
    EXPECT_EQ(PointInTriangle2D(TVector2(X, 0.5f), T), Extended(X) >= -0.0001L);
  }
}

TEST(GeometryFastPaths, BoxTransformMatchesReference)
{
  TValues V(202);
  for (int I = 0; I < 100000; ++I) {
    const bool Special = I % 5 == 0;
    TMatrix4 M;
    for (auto &Column : M.Data)
      for (auto &E : Column)
        E = V.Value(3, Special);
    if (I % 4 != 0) { // mostly affine matrices, the common case
      // A negative zero still equals zero but has other bits, so a form that recognises affine
      // matrices must give the same result for both signs.
      M.Data[0][3] = I % 8 == 1 ? -0.0f : 0;
      M.Data[1][3] = M.Data[2][3] = 0;
      M.Data[3][3] = 1;
    }
    TVector3 A = V.Vector(5, Special), B = V.Vector(5, Special);
    // One round in seven skips the sorting, so boxes with a minimum above the maximum are
    // transformed as well.
    if (I % 7 != 0)
      for (int K = 0; K < 3; ++K)
        if (A.Data[K] > B.Data[K])
          std::swap(A.Data[K], B.Data[K]);
    const TBox3D Box{{A, B}};
    TBox3D Fast, Ref;
    bool FastRaised = false, RefRaised = false;
    // Raising is part of the compared behaviour: both forms must reject the same matrices. Only
    // this exception type is caught, so a different one fails the test.
    try {
      Fast = Box.Transform(M);
    } catch (const ETransformedResultInvalid &) {
      FastRaised = true;
    }
    try {
      Ref = math_internal::BoxTransformPlain(Box, M);
    } catch (const ETransformedResultInvalid &) {
      RefRaised = true;
    }
    ASSERT_EQ(FastRaised, RefRaised) << I;
    // After an exception the box was not assigned, so the results are compared only when neither
    // form raised.
    if (!FastRaised) {
      ASSERT_TRUE(SameBits(Fast, Ref)) << I << ": " << Fast.ToString() << " / " << Ref.ToString();
    }
  }
}

TEST(GeometryFastPaths, FrustumBoxTestsMatchReference)
{
  TValues V(303);
  TRandom &R = V.Random();
  int Counts[3] = {0, 0, 0};
  for (int I = 0; I < 2000; ++I) {
    TFrustum F;
    const TMatrix4 View = LookAtMatrix(R.Vector3(-10, 10), R.Vector3(-2, 2), R.UnitVector());
    switch (I % 4) {
    case 0:
      F.Init(PerspectiveProjectionMatrixRad(R.Float(0.3f, 2), R.Float(0.5f, 2), R.Float(0.1f, 1),
                                            R.Float(5, 100)),
             View);
      break;
    case 1:
      F.Init(PerspectiveProjectionMatrixRad(R.Float(0.3f, 2), R.Float(0.5f, 2), R.Float(0.1f, 1),
                                            0), // far plane at infinity
             View);
      break;
    case 2:
      F.Init(OrthoProjectionMatrix(FloatRectangle(-4, -3, 8, 6), -5, 20), View);
      break;
    default: // arbitrary planes, with zeros, infinities and NaN among the coefficients
      // The planes are written directly instead of through Init, so the flag for an infinite far
      // plane has to be set by hand as well.
      for (auto &Plane : F.Planes)
        Plane = Vector4(V.Vector(1), V.Value(3));
      F.FarPlaneAtInfinity = R.Int(0, 1) == 1;
      break;
    }
    for (int J = 0; J < 200; ++J) {
      const bool Special = J % 10 == 0;
      // The second vector may have negative components, so many of these boxes have a minimum
      // above their maximum on some axis.
      TVector3 A = V.Vector(8, Special), B = A + V.Vector(6, Special);
      if (J % 13 == 0)
        std::swap(A, B);
      // These boxes are ordered by construction and spread over a wider range, which adds small,
      // properly formed boxes to the mix.
      if (J % 17 == 0) {
        A = V.Vector(40, false);
        B = A + TVector3(R.Float(0, 3), R.Float(0, 3), R.Float(0, 3));
      }
      const TBox3D Box{{A, B}};
      const TFrustumCollisionPossible Fast = F.Box3DCollisionPossible(Box);
      ASSERT_EQ(Fast, math_internal::FrustumBoxCollisionPlain(F, Box)) << I << " " << J;
      ASSERT_EQ(F.Box3DCollisionPossibleSimple(Box), math_internal::FrustumBoxCollisionSimplePlain(F, Box))
          << I << " " << J;
      ++Counts[Fast];
    }
  }
  // Requires that each of the three outcomes occurs often enough for the agreement to mean
  // something.
  for (int C : Counts)
    EXPECT_GT(C, 1000);
}

TEST(GeometryFastPaths, PackedBoundingBoxMatchesReference)
{
  TValues V(404);
  TRandom &R = V.Random();
  std::vector<TVector3> Verts;
  for (int I = 0; I < 20000; ++I) {
    // Short lengths, zero included, exercise the leftovers of a loop that works in blocks; one
    // round in a hundred may use a long array.
    const int Count = I % 100 == 0 ? R.Int(0, 5000) : R.Int(0, 40);
    const int Mode = R.Int(0, 3);
    Verts.resize(Count);
    for (auto &P : Verts) {
      // Mode 1 matters for the sign of zero: 0.0 and -0.0 compare equal, so which one ends up in
      // the box depends on the order of comparisons, and both forms must keep the same one. Only
      // mode 3 admits infinities and NaN.
      switch (Mode) {
      case 0:
        P = V.Vector(100, false);
        break;
      case 1: // many equal extremes, both signed zeros among them
        for (auto &C : P.Data)
          C = R.Int(0, 3) == 0 ? 0.0f : R.Int(0, 2) == 0 ? -0.0f : R.Int(-2, 2) * 0.5f;
        break;
      default:
        P = V.Vector(100, Mode == 3);
        break;
      }
    }
    const TBox3D Ref = math_internal::BoundingBoxPlain(Verts.data(), Verts.size());
    const TBox3D Packed = CalculateBoundingBox(Verts.data(), Verts.size(), 0);
    ASSERT_TRUE(SameBits(Packed, Ref)) << I << ": " << Packed.ToString() << " / " << Ref.ToString();
    // A stride of 0 means tightly packed, so passing the vertex size explicitly must give the same
    // bits.
    ASSERT_TRUE(SameBits(CalculateBoundingBox(Verts.data(), Verts.size(), sizeof(TVector3)), Ref)) << I;
    // Dropping the first vertex needs at least two, so that the shifted range is not empty.
    if (Count > 1) { // a start that is not 16-byte aligned
      ASSERT_TRUE(SameBits(CalculateBoundingBox(Verts.data() + 1, Verts.size() - 1, 0),
                           math_internal::BoundingBoxPlain(Verts.data() + 1, Verts.size() - 1)))
          << I;
    }
  }
}

} // namespace
