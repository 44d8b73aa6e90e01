// Planes, lines, segments, spheres, boxes, triangles, frustum and ray windows.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/planes_lines.h"
#include "engine/math/projection.h"
#include "engine/math/rays.h"
#include "engine/math/triangles.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::TRandom;
using math_test::VectorNear;

namespace {

bool Same4(const TVector4 &A, const TVector4 &B)
{
  return TVector4::Equals(A, B);
}

/* An icosphere of radius 1 around the origin: an icosahedron subdivided Levels times. */
std::vector<TTriangle3> Icosphere(int Levels)
{
  // The golden ratio, about 1.618. With it the twelve points below are the corners of a regular
  // icosahedron, each at distance sqrt(1 + T * T), about 1.902, until they are normalised.
  const float T = (1 + std::sqrt(5.0f)) / 2;
  std::vector<TVector3> V = {{-1, T, 0},  {1, T, 0},  {-1, -T, 0}, {1, -T, 0}, {0, -1, T},  {0, 1, T},
                             {0, -1, -T}, {0, 1, -T}, {T, 0, -1},  {T, 0, 1},  {-T, 0, -1}, {-T, 0, 1}};
  for (auto &P : V)
    P = P.Normalize();
  // Corners run counterclockwise seen from outside. Face {0, 11, 5}, for example, has the
  // direction (-2, 2, 2) before normalising, which points away from the origin.
  std::vector<std::array<int, 3>> F = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  // Each level replaces a face by four, so five levels give 20 * 4^5 = 20480 triangles. Zero
  // levels return the plain icosahedron.
  for (int L = 0; L < Levels; ++L) {
    // Remembers the midpoint created for each edge, so the two faces sharing an edge use one
    // vertex instead of two copies. Edges are new on every level, so the map starts empty each
    // time.
    std::map<std::pair<int, int>, int> Mid;
    auto Middle = [&](int A, int B) {
      // Sorting the two indices makes the key independent of direction, since neighbouring faces
      // walk their shared edge in opposite ways. std::minmax returns references here, which stay
      // valid because A and B are the lambda's own parameters.
      const auto Key = std::minmax(A, B);
      const auto It = Mid.find(Key);
      if (It != Mid.end())
        return It->second;
      // The middle of a chord lies inside the sphere, so it is pushed back out to radius 1.
      // Without this, subdividing would leave the shape an icosahedron.
      V.push_back(((V[A] + V[B]) * 0.5f).Normalize());
      return Mid[Key] = int(V.size()) - 1;
    };
    std::vector<std::array<int, 3>> Next;
    for (const auto &Face : F) {
      // A, B and C lie on edges 0-1, 1-2 and 2-0. The three corner triangles and the central one
      // below keep the winding of the parent face.
      const int A = Middle(Face[0], Face[1]), B = Middle(Face[1], Face[2]), C = Middle(Face[2], Face[0]);
      Next.push_back({Face[0], A, C});
      Next.push_back({Face[1], B, A});
      Next.push_back({Face[2], C, B});
      Next.push_back({A, B, C});
    }
    // Replaced only after the loop, which is still reading F while Next grows.
    F = Next;
  }
  std::vector<TTriangle3> Result;
  for (const auto &Face : F)
    Result.push_back(Triangle3(V[Face[0]], V[Face[1]], V[Face[2]]));
  return Result;
}

} // namespace

TEST(PlanesLines, WorkedExamples)
{
  // The normal has length 2, so all four coefficients are halved. Scaling W along with the normal
  // keeps the plane at z = -2.
  TVector4 P(0, 0, 2, 4);
  NormalizePlaneVar(P);
  EXPECT_TRUE(Same4(P, {0, 0, 1, 2}));
  // Moving z = 0 up by 5 gives z - 5 = 0, hence W = -5. The opposite move below gives +5.
  EXPECT_TRUE(Same4(PlaneMove({0, 0, 1, 0}, {0, 0, 5}), {0, 0, 1, -5}));
  EXPECT_TRUE(Same4(PlaneAntiMove({0, 0, 1, 0}, {0, 0, 5}), {0, 0, 1, 5}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(PlaneDirInDirection(TVector3(0, 0, 1), {0, 0, -1}), {0, 0, -1}));
  // For a direction lying in the plane neither side is preferred, and the normal is returned
  // unflipped.
  EXPECT_TRUE(TVector3::PerfectlyEquals(PlaneDirInDirection(TVector3(0, 0, 1), {1, 0, 0}), {0, 0, 1}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(PlaneDirNotInDirection(TVector3(0, 0, 1), {0, 0, 1}), {0, 0, -1}));
  EXPECT_TRUE(PointsSamePlaneSides({0, 0, 1}, {0, 0, 2}, {0, 0, 1, 0}));
  EXPECT_FALSE(PointsSamePlaneSides({0, 0, 1}, {0, 0, -2}, {0, 0, 1, 0}));
  // A point exactly on the plane counts as being on the same side as any other point.
  EXPECT_TRUE(PointsSamePlaneSides({0, 0, 1}, {5, 5, 0}, {0, 0, 1, 0}));
  EXPECT_TRUE(VectorsSamePlaneDirections({0, 0, 1}, {1, 0, 0}, TVector4(0, 0, 1, 0)));
  EXPECT_TRUE(VectorParallelToPlane({1, 0, 0}, {0, 0, 1, 5}));
  EXPECT_FALSE(VectorParallelToPlane({1, 0, 1}, {0, 0, 1, 5}));
  EXPECT_TRUE(VectorNear({1, 1, 2}, PointOnPlaneClosestToPoint({0, 0, 2, -4}, {1, 1, 7}), 1e-6f));
  // At z = 7 the plane expression is 2 * 7 - 4 = 10, and dividing by the normal's length 2 gives
  // 5. The variant for normalised planes skips that division, so for this plane it returns 10:
  // callers must normalise first.
  EXPECT_FLOAT_EQ(PointToPlaneDistance({1, 1, 7}, {0, 0, 2, -4}), 5);
  EXPECT_FLOAT_EQ(PointToPlaneDistanceSqr({1, 1, 7}, {0, 0, 2, -4}), 25);
  EXPECT_FLOAT_EQ(PointToNormalizedPlaneDistance({1, 1, 7}, {0, 0, 2, -4}), 10);
  // A simple plane is given by a coordinate index and a constant: here y = 5, at distance 3 from y
  // = 2.
  EXPECT_EQ(PointToSimplePlaneDistance({1, 2, 3}, 1, 5), 3);
  EXPECT_TRUE(Same4(PlaneTransform({0, 0, 1, 0}, TranslationMatrix(0, 0, 3)), {0, 0, 1, -3}));

  TVector3 Line0, LineVector;
  // The planes are z = -2 and y = 1. The line's direction is the cross product of their normals in
  // argument order, so swapping the planes would reverse it.
  TwoPlanesIntersectionLine(TVector4(0, 0, 1, 2), TVector4(0, 1, 0, -1), Line0, LineVector);
  EXPECT_TRUE(TVector3::Equals(LineVector, {-1, 0, 0}));
  EXPECT_TRUE(TVector3::Equals(Line0, {0, 1, -2}));
  try {
    TwoPlanesIntersectionLine(TVector4(0, 0, 1, 0), TVector4(0, 0, 2, 5), Line0, LineVector);
    // Reached only when nothing was thrown; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const EPlanesParallel &E) {
    EXPECT_STREQ(E.what(),
                 "Unable to calculate intersection line of two planes 0 0 1 0 and 0 0 2 5 because planes "
                 "are parallel");
  }
  EXPECT_TRUE(VectorNear(
      {1, 2, 3}, ThreePlanesIntersectionPoint(TVector4(1, 0, 0, -1), {0, 1, 0, -2}, {0, 0, 1, -3}), 1e-6f));
  try {
    // The first two planes meet in a line along z, and the third plane, x = 3, is parallel to that
    // line, so no single point exists.
    ThreePlanesIntersectionPoint(TVector4(1, 0, 0, -1), {0, 1, 0, -2}, {1, 0, 0, -3});
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(),
                 "Cannot calculate intersection point of three planes :intersection line of first two "
                 "planes is parallel to the 3rd plane");
  }
  const TVector3Double D =
      ThreePlanesIntersectionPoint(TVector4Double(1, 0, 0, -1), {0, 1, 0, -2}, {0, 0, 1, -3});
  EXPECT_EQ(D.Z, 3);

  // Marker values that show below which failing calls leave their outputs alone.
  Single T = 99;
  TVector3 I(9, 9, 9);
  EXPECT_TRUE(TryPlaneLineIntersection(T, {0, 0, 1, 0}, {0, 0, 5}, {0, 0, -1}));
  EXPECT_EQ(T, 5);
  // A direction component of 0.00005 along the normal is already treated as parallel, which avoids
  // huge and inaccurate parameters.
  EXPECT_FALSE(TryPlaneLineIntersection(I, {0, 0, 1, 0}, {0, 0, 5}, {1, 0, 0.00005f}));
  EXPECT_FALSE(TryPlaneRayIntersection(I, T, {0, 0, 1, 0}, {0, 0, 5}, {0, 0, 1}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(I, {9, 9, 9}));
  EXPECT_TRUE(TryPlaneRayIntersection(I, T, {0, 0, 1, 0}, {1, 1, 0}, {0, 0, 1}));
  EXPECT_EQ(T, 0);
  EXPECT_TRUE(TryPlaneSegmentDirIntersection(I, T, {0, 0, 1, 0}, {0, 0, 1}, {0, 0, -1}));
  EXPECT_EQ(T, 1);
  // The segment ends just above the plane: the parameter would be 1 / 0.999, slightly over 1.
  // Touching with the end point, as in the previous call, still counts as a hit.
  EXPECT_FALSE(TryPlaneSegmentDirIntersection(I, {0, 0, 1, 0}, {0, 0, 1}, {0, 0, -0.999f}));

  T = 99;
  // The simple-plane form writes T even when the hit lies behind the ray: -10 here. Only the
  // parallel case below leaves T unchanged, so T must not be read as a sign of success.
  EXPECT_FALSE(TrySimplePlaneRayIntersection(I, T, 2, 10, {0, 0, 0}, {0, 0, -1}));
  EXPECT_EQ(T, -10);
  T = 99;
  EXPECT_FALSE(TrySimplePlaneRayIntersection(I, T, 2, 10, {0, 0, 0}, {1, 2, 0}));
  EXPECT_EQ(T, 99);
  EXPECT_TRUE(TrySimplePlaneSegmentIntersection(I, T, 0, 1, {0, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(T, 0.5f);
  EXPECT_TRUE(TVector3::PerfectlyEquals(I, {1, 1, 1}));

  EXPECT_TRUE(TVector3::PerfectlyEquals(PointOnLineClosestToPoint(TVector3(0, 0, 0), {2, 0, 0}, {5, 3, 0}),
                                        {5, 0, 0}));
  EXPECT_EQ(LineToPointDistanceSqr({5, 3, 0}, {0, 0, 0}, {2, 0, 0}), 9);
  // The line is A * x + B * y + C = 0. With slope 1/2 that is 0.5 * x - y = 0, and (2, 1)
  // satisfies it. A vertical line has no slope and takes the separate form -x + C = 0.
  EXPECT_TRUE(TVector3::PerfectlyEquals(LineOfTwoDifferentPoints2D({0, 0}, {2, 1}), {0.5f, -1, 0}));
  const TVector3 Vertical = LineOfTwoDifferentPoints2D({0, 0}, {0, 3});
  EXPECT_TRUE(Vertical.X == -1 && Vertical.Y == 0 && Vertical.Z == 0);
  EXPECT_TRUE(TVector2::PerfectlyEquals(Lines2DIntersection({1, 0, -2}, {0, 1, -3}), {2, 3}));
  try {
    Lines2DIntersection({1, 0, -2}, {2, 0, -7});
    FAIL();
  } catch (const ELinesParallel &E) {
    EXPECT_STREQ(E.what(), "Lines are parallel, Lines2DIntersection not possible");
  }
  // These lines do not actually meet: they pass 1 apart in z. The result is the point on the first
  // line closest to the second, so success does not prove a true crossing.
  EXPECT_TRUE(TryLinesIntersection(I, {0, 0, 0}, {1, 0, 0}, {3, 0, 1}, {0, 1, 0}));
  EXPECT_TRUE(VectorNear({3, 0, 0}, I, 1e-5f));
  EXPECT_FALSE(TryLinesIntersection(I, {0, 0, 0}, {1, 0, 0}, {3, 0, 1}, {2, 0, 0}));
}

TEST(SegmentsSpheres, WorkedExamples)
{
  EXPECT_TRUE(IsPointOnSegmentLineWithinSegment(TVector3(1, 0, 0), {0, 0, 0}, {2, 0, 0}));
  EXPECT_TRUE(IsPointOnSegmentLineWithinSegment(TVector3(2, 0, 0), {2, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(IsPointOnSegmentLineWithinSegment(TVector3(3, 0, 0), {0, 0, 0}, {2, 0, 0}));
  // X = 99 is accepted because only the coordinate in which the segment is longest is checked,
  // here y: 2 lies between 0 and 4. The caller must already know that the point is on the line.
  EXPECT_TRUE(IsPointOnSegmentLineWithinSegment(TVector3(99, 2, 0), {0, 0, 0}, {0, 4, 1}));
  EXPECT_EQ(PointToSegmentDistanceSqr({1, 1, 0}, {0, 0, 0}, {2, 0, 0}), 1);
  EXPECT_EQ(PointToSegmentDistanceSqr({3, 0, 0}, {0, 0, 0}, {2, 0, 0}), 1);
  EXPECT_EQ(PointToSegmentDistanceSqr({-2, 0, 0}, {0, 0, 0}, {2, 0, 0}), 4);
  // A segment of zero length is treated as a point, giving 2 * 2 = 4 rather than a division by
  // zero.
  EXPECT_EQ(PointToSegmentDistanceSqr({1, 1, 3}, {1, 1, 1}, {1, 1, 1}), 4);
  EXPECT_TRUE(SpheresCollision({0, 0, 0}, 1, {3, 0, 0}, 2));
  EXPECT_FALSE(SpheresCollision({0, 0, 0}, 1, {3, 0, 0}, 1.9f));
  EXPECT_TRUE(SegmentSphereCollision({-5, 0.5f, 0}, {5, 0.5f, 0}, {0, 0, 0}, 1));
  EXPECT_FALSE(SegmentSphereCollision({2, 0, 0}, {3, 0, 0}, {0, 0, 0}, 1));
  // The capsule and sphere radii add up to 3, exactly the distance from the sphere's centre to the
  // axis, and touching counts as a collision.
  EXPECT_TRUE(CapsuleSphereCollision({0, 0, 0}, {10, 0, 0}, 1, {5, 3, 0}, 2));

  Single Root = 99;
  // The roots are 1 and 2, and the smaller non-negative one is wanted. With roots 1 and -2 in the
  // next call the negative one is skipped.
  EXPECT_TRUE(TrySolveQuadraticNonNegativeRoot(Root, 1, -3, 2));
  EXPECT_EQ(Root, 1);
  EXPECT_TRUE(TrySolveQuadraticNonNegativeRoot(Root, 1, 1, -2));
  EXPECT_EQ(Root, 1);
  Root = 99;
  EXPECT_FALSE(TrySolveQuadraticNonNegativeRoot(Root, 1, 3, 2));
  EXPECT_EQ(Root, 99);
  // A double root is stored before its sign is judged: Root becomes -1 although the call fails.
  // With two negative roots, as above, Root stays untouched.
  EXPECT_FALSE(TrySolveQuadraticNonNegativeRoot(Root, 1, 2, 1));
  EXPECT_EQ(Root, -1);
  Root = 99;
  EXPECT_FALSE(TrySolveQuadraticNonNegativeRoot(Root, 1, 0, 1));
  EXPECT_EQ(Root, 99);
  // A negative leading coefficient reverses the order in which the formula yields the roots 1 and
  // 2; the smaller one must still be chosen.
  EXPECT_TRUE(TrySolveQuadraticNonNegativeRoot(Root, -1, 3, -2));
  EXPECT_EQ(Root, 1);

  TVector3 I;
  EXPECT_TRUE(TrySphereRayIntersection(I, {0, 0, 0}, 1, {-5, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(VectorNear({-1, 0, 0}, I, 1e-6f));
  // From inside the sphere the entry point lies behind the ray, so the exit point is returned.
  EXPECT_TRUE(TrySphereRayIntersection(I, {0, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(VectorNear({1, 0, 0}, I, 1e-6f));
  EXPECT_FALSE(TrySphereRayIntersection(I, {0, 0, 0}, 1, {-5, 0, 0}, {-1, 0, 0}));
  EXPECT_TRUE(TrySphereRayIntersection(I, {0, 0, 0}, 1, {-5, 0, 0}, {2, 0, 0}));
  EXPECT_TRUE(VectorNear({-1, 0, 0}, I, 1e-6f));
  // The cylinder is infinite along its axis: the hit at y = 7 is accepted although the axis vector
  // only reaches from 0 to 2.
  EXPECT_TRUE(TryCylinderRayIntersection(I, {0, 0, 0}, {0, 2, 0}, 1, {-5, 7, 0}, {1, 0, 0}));
  EXPECT_TRUE(VectorNear({-1, 7, 0}, I, 1e-5f));
  EXPECT_TRUE(TryCylinderRayIntersection(I, {0, 0, 0}, {1, 0, 1}, 1, {3, 0, -3}, {-1, 0, 1}));
  EXPECT_TRUE(VectorNear({0.70711f, 0, -0.70711f}, I, 1e-4f));
}

TEST(Boxes, WorkedExamples)
{
  EXPECT_TRUE(Box3D({1, 0, 0}, {0, 5, 5}).IsEmpty());
  // A reversed Y range alone is not reported as empty, while the reversed X range above is. A box
  // that must count as empty therefore needs its X range reversed.
  EXPECT_FALSE(Box3D({0, 1, 0}, {5, 0, 5}).IsEmpty());
  EXPECT_EQ(TBox3D::Empty().ToString(), "EMPTY");
  EXPECT_EQ(Box3D({0, 0, 0}, {1, 2, 3}).ToString(), "(Min: 0 0 0) - (Max: 1 2 3)");
  EXPECT_EQ(Box3D({0, 0, 0}, {1.5f, 2, 3}).ToRawString(), "(Min: 0 0 0) - (Max: 1.5 2 3)");
  TBox3D B = TBox3D::Empty();
  B.Include(TVector3(1, 2, 3));
  EXPECT_TRUE(B.IsEmptyOrZero());
  EXPECT_TRUE(B.Size().IsPerfectlyZero());
  // The first argument tells whether a zero size is acceptable. If not, the second argument is
  // returned in its place.
  EXPECT_EQ(B.AverageSize(false, 1), 1);
  EXPECT_EQ(B.AverageSize(true, 1), 0);
  EXPECT_FALSE(TBox3D::FromCenterSize({0, 0, 0}, {2, 0, 2}).IsEmpty());
  EXPECT_TRUE(TBox3D::FromCenterSize({0, 0, 0}, {2, -0.001f, 2}).IsEmpty());
  EXPECT_TRUE(Box3DAroundPoint({1, 1, 1}, 0).IsEmptyOrZero());
  EXPECT_TRUE(Box3DAroundPoint({1, 1, 1}, -1).IsEmpty());
  const TBox3D R = Box3D({-1, -2, -3}, {1, 1, 1});
  // The radius is measured from the origin to the farthest corner, here (-1, -2, -3): 1 + 4 + 9 =
  // 14. Radius2D(2) drops z, leaving 1 + 4 = 5.
  EXPECT_FLOAT_EQ(R.Radius(), std::sqrt(14.0f));
  EXPECT_FLOAT_EQ(R.Radius2D(2), std::sqrt(5.0f));
  // An empty box holds minimum 0 and maximum -1, and Enlarge moves these numbers without checking
  // for emptiness. By 0.25 they become -0.25 and -0.75, still empty; by 0.5 both become -0.5, and
  // the box turns into a point.
  TBox3D E = TBox3D::Empty();
  E.Enlarge(0.25f);
  EXPECT_TRUE(E.IsEmpty());
  E = TBox3D::Empty();
  E.Enlarge(0.5f);
  EXPECT_TRUE(E.Equals(Box3D({-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}), 0));
  EXPECT_FALSE(Box3D({0, 0, 0}, {1, 1, 1}).Equals(Box3D({0, 0, 0}, {1, 1, 1.0000001f}), 0));
  EXPECT_TRUE(Box3D({0, 0, 0}, {1, 1, 1}).Equals(Box3D({0, 0, 0}, {1, 1, 1.0000001f})));
  EXPECT_EQ(CompareByMinZ(TBox3D::Empty(), TBox3D::Empty()), 0);
  // Empty boxes sort after non-empty ones and equal to each other, which keeps the ordering
  // consistent.
  EXPECT_EQ(CompareByMinZ(R, TBox3D::Empty()), -1);
  EXPECT_EQ(CompareByMinZ(TBox3D::Empty(), R), 1);
  try {
    (void)TBox3D::Empty().Min();
    FAIL();
  } catch (const EBox3DEmpty &Ex) {
    EXPECT_STREQ(Ex.what(), "Empty box 3D (Box.IsEmpty), cannot get minimum point");
  }
  try {
    (void)TBox3D::Empty().Center();
    FAIL();
  } catch (const EBox3DEmpty &Ex) {
    EXPECT_STREQ(Ex.what(), "Empty box 3d: no middle point, no sizes etc.");
  }
  // These measures return 0 for an empty box, whereas Min() and Center() above throw.
  EXPECT_EQ(TBox3D::Empty().Diagonal(), 0);
  EXPECT_EQ(TBox3D::Empty().Radius(), 0);
  EXPECT_TRUE((TBox3D::Empty() + R).Equals(R, 0) && (R + TBox3D::Empty()).Equals(R, 0));
  EXPECT_THROW(R.Radius2D(3), EInternalError);
}

TEST(Boxes, BoolIndexedCorners)
{
  TBox3D Box = Box3D({-1, -2, -3}, {4, 5, 6});
  TBox3DBool &B = Box.Data;
  EXPECT_TRUE(TVector3::PerfectlyEquals(B[false], TVector3(-1, -2, -3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(B[true], TVector3(4, 5, 6)));
  // The corner farthest along a direction, picked per coordinate by a comparison, is the one of
  // the eight corners with the largest dot product.
  TRandom Random(55);
  for (int I = 0; I < 100; ++I) {
    const TVector3 N = Random.Vector3(-1, 1);
    // Each comparison selects the maximum for a non-negative component and the minimum otherwise,
    // so each of the three products is as large as it can be. Rounding preserves that order, which
    // is why the check below needs no tolerance.
    const TVector3 Far(B[N.X >= 0].X, B[N.Y >= 0].Y, B[N.Z >= 0].Z);
    TBoxCorners Corners;
    Box.Corners(Corners);
    for (const TVector3 &C : Corners)
      EXPECT_LE(TVector3::DotProduct(C, N), TVector3::DotProduct(Far, N));
  }
  // The same storage: writing through it changes the box.
  B[true].Y = 7;
  EXPECT_EQ(Box.Max().Y, 7);
}

TEST(Boxes, CollisionsWorkedExamples)
{
  const TBox3D Unit = Box3D({0, 0, 0}, {1, 1, 1});
  const TBox3D B = Box3D({0, 0, 0}, {1, 2, 3});
  EXPECT_TRUE(B.Transform(TMatrix4::Identity()).Equals(B, 0));
  // A quarter turn about z maps (x, y) to (-y, x), so the y range 0 to 2 becomes the x range -2 to
  // 0.
  TMatrix4 Rz = TMatrix4::Zero();
  Rz.SetRows(0, {0, -1, 0, 0});
  Rz.SetRows(1, {1, 0, 0, 0});
  Rz.SetRows(2, {0, 0, 1, 0});
  Rz.SetRows(3, {0, 0, 0, 1});
  EXPECT_TRUE(B.Transform(Rz).Equals(Box3D({-2, 0, 0}, {0, 1, 3}), 0));
  TMatrix4 Half = TMatrix4::Identity();
  // With 2 in the last element the transformed points get W = 2, and the division by W halves the
  // box.
  Half.Data[3][3] = 2;
  EXPECT_TRUE(B.Transform(Half).Equals(Box3D({0, 0, 0}, {0.5f, 1, 1.5f}), 0));

  TVector3 I;
  Single Distance;
  EXPECT_TRUE(Unit.TryRayEntry(I, Distance, {-1, 0.5f, 0.5f}, {1, 0, 0}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(I, {0, 0.5f, 0.5f}));
  EXPECT_EQ(Distance, 1);
  // The distance is a multiple of the direction vector: with a direction of length 2 the face 1
  // away is reached at 0.5.
  EXPECT_TRUE(Unit.TryRayEntry(Distance, {-1, 0.5f, 0.5f}, {2, 0, 0}));
  EXPECT_EQ(Distance, 0.5f);
  // From inside, TryRayEntry reports the face through which the ray leaves, while TryRayHit below
  // reports distance 0. The choice matters to callers whose rays may start in the box.
  EXPECT_TRUE(Unit.TryRayEntry(I, Distance, {0.5f, 0.5f, 0.5f}, {1, 0, 0}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(I, {1, 0.5f, 0.5f}));
  EXPECT_TRUE(Unit.TryRayHit(I, Distance, {0.5f, 0.5f, 0.5f}, {1, 0, 0}));
  EXPECT_EQ(Distance, 0);
  EXPECT_TRUE(Unit.TryRayEntry(I, {-1, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(Unit.TryRayEntry(I, {-1, 0.5f, 0.5f}, {-1, 0, 0}));
  // A segment lying wholly inside crosses no face, so the result is false although it is within
  // the box.
  EXPECT_FALSE(Unit.SegmentHitsFaces({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}));
  EXPECT_TRUE(Unit.SegmentHitsFaces({0.5f, 0.5f, 0.5f}, {2, 0.5f, 0.5f}));

  // Inside means the negative side of the plane: x - 2 is below zero for the whole box. A box that
  // merely touches the plane, as with x - 1, counts as intersecting.
  EXPECT_EQ(Unit.ClassifyByPlane({1, 0, 0, -2}), pcInside);
  EXPECT_EQ(Unit.ClassifyByPlane({1, 0, 0, 1}), pcOutside);
  EXPECT_EQ(Unit.ClassifyByPlane({1, 0, 0, -0.5f}), pcIntersecting);
  EXPECT_EQ(Unit.ClassifyByPlane({1, 0, 0, -1}), pcIntersecting);
  EXPECT_EQ(TBox3D::Empty().ClassifyByPlane({1, 0, 0, -1}), pcNone);
  EXPECT_TRUE(Unit.EntirelyInsidePlane({1, 0, 0, -2}));
  EXPECT_TRUE(Unit.EntirelyOutsidePlane({1, 0, 0, 1}));

  EXPECT_TRUE(Unit.OverlapsTriangle(Triangle3({-1, 0.5f, 1}, {2, 0.5f, 1}, {0.5f, 2, 1})));
  // A gap of 0.000005 above the top face is still an overlap, because the test has a small
  // tolerance; the gap of 0.001 below exceeds it.
  EXPECT_TRUE(Unit.OverlapsTriangle(
      Triangle3({0.2f, 0.2f, 1.000005f}, {0.8f, 0.2f, 1.000005f}, {0.5f, 0.8f, 1.000005f})));
  EXPECT_FALSE(
      Unit.OverlapsTriangle(Triangle3({0.2f, 0.2f, 1.001f}, {0.8f, 0.2f, 1.001f}, {0.5f, 0.8f, 1.001f})));
  EXPECT_TRUE(Unit.Overlaps(Box3D({1, 1, 0}, {2, 2, 1})));
  EXPECT_TRUE(Unit.OverlapsSphere({2, 0.5f, 0.5f}, 1));
  // The squared distance to the corner is 3 * 0.8 * 0.8 = 1.92, more than 1. SphereInExpandedBox
  // accepts the same sphere, because it only checks 1.8 against 2 on each axis; it is a coarser
  // test that lets more through near corners.
  EXPECT_FALSE(Unit.OverlapsSphere({1.8f, 1.8f, 1.8f}, 1));
  EXPECT_TRUE(Unit.SphereInExpandedBox({1.8f, 1.8f, 1.8f}, 1));
  Single MinD, MaxD;
  Unit.CornerDistances({0.5f, 0.5f, 0.5f}, MinD, MaxD);
  EXPECT_EQ(MinD, 0);
  EXPECT_FLOAT_EQ(MaxD, std::sqrt(0.75f));
  // The minimum is the distance to the nearest corner, 1 + 0.25 + 0.25 = 1.5 squared, and not to
  // the nearest face, which is only 1 away. Inside the box it is 0.
  Unit.CornerDistances({2, 0.5f, 0.5f}, MinD, MaxD);
  EXPECT_FLOAT_EQ(MinD, std::sqrt(1.5f));
  EXPECT_FLOAT_EQ(MaxD, std::sqrt(4.5f));
  Unit.DirectionDistances({-1, 0, 0}, {1, 0, 0}, MinD, MaxD);
  EXPECT_EQ(MinD, 1);
  EXPECT_EQ(MaxD, 2);
  // Distances along the direction are signed: the x range 0 to 1 seen from x = 2 lies between -2
  // and -1.
  Unit.DirectionDistances({2, 0, 0}, {1, 0, 0}, MinD, MaxD);
  EXPECT_EQ(MinD, -2);
  EXPECT_EQ(MaxD, -1);
  EXPECT_THROW(TBox3D::Empty().PointDistance({0, 0, 0}), EBox3DEmpty);
  EXPECT_FLOAT_EQ(Unit.PointDistance({4, 5, 0.5f}), 5);
}

TEST(Boxes, OverlapsTriangleAgreesWithSampling)
{
  // Dense sampling of the triangle proves an overlap; the test must never miss one, and a
  // triangle whose samples all stay well away from the box must not overlap.
  TRandom Random(17);
  int Overlapping = 0;
  for (int Case = 0; Case < 1500; ++Case) {
    const TBox3D Box = Box3D({0, 0, 0}, Random.Vector3(0.2f, 2));
    const TVector3 C = Random.Vector3(-1, 3);
    const TTriangle3 T = Triangle3(C + Random.Vector3(-1.5f, 1.5f), C + Random.Vector3(-1.5f, 1.5f),
                                   C + Random.Vector3(-1.5f, 1.5f));
    bool SampleInside = false;
    Single NearestSqr = 1e30f;
    constexpr int N = 60;
    // Walks a triangular grid of weights. Keeping I + J at most N leaves the weight of corner 0
    // non-negative, so the samples stay within the triangle.
    for (int I = 0; I <= N; ++I)
      for (int J = 0; I + J <= N; ++J) {
        const Single A = Single(I) / N, B = Single(J) / N;
        const TVector3 P = T[0] * (1 - A - B) + T[1] * A + T[2] * B;
        SampleInside = SampleInside || Box.Contains(P);
        NearestSqr = std::fmin(NearestSqr, Box.PointDistanceSqr(P));
      }
    const bool Result = Box.OverlapsTriangle(T);
    // Samples give two one-sided proofs. A triangle that comes close without a sample inside is
    // left undecided, since it could still touch the box between samples.
    if (SampleInside) {
      EXPECT_TRUE(Result) << Case;
    }
    // Samples are at most about 3 * 3 / 60 apart: anything farther than that cannot touch.
    if (NearestSqr > 0.2f * 0.2f) {
      EXPECT_FALSE(Result) << Case;
    }
    Overlapping += Result;
  }
  EXPECT_GT(Overlapping, 100);
}

TEST(BoundingBoxes, VertexData)
{
  const TVector3 One(1, 2, 3);
  EXPECT_TRUE(CalculateBoundingBox(&One, 1, 0).IsEmptyOrZero());
  EXPECT_TRUE(CalculateBoundingBox(&One, 0, 0).IsEmpty());
  // Positions stand at the even places, with unrelated vectors between them. A stride of 24 bytes
  // skips those; if one were read, the 9s would show up in the box.
  const std::vector<TVector3> Interleaved = {{1, 0, 0},    {9, 9, 9},  {-1, 2, 3},
                                             {-9, -9, -9}, {0, -5, 1}, {9, 9, 9}};
  const TBox3D Positions = CalculateBoundingBox(Interleaved.data(), 3, 24);
  EXPECT_TRUE(Positions.Equals(Box3D({-1, -5, 0}, {1, 2, 3}), 0));
  EXPECT_TRUE(CalculateBoundingBox(Interleaved.data(), 6, 0)
                  .Equals(CalculateBoundingBox(Interleaved.data(), 6, 12), 0));
  EXPECT_TRUE(CalculateBoundingBox(Interleaved.data(), 3, 24, TranslationMatrix(1, 1, 1))
                  .Equals(Positions.Translate({1, 1, 1}), 0));

  struct TSource {
    std::vector<Integer> Indexes;
    std::vector<TVector3> Verts;
    Integer Index(Integer N) { return Indexes[N]; }
    TVector3 Vertex(Integer I) { return Verts[I]; }
  } Source{{-1, 2, -1, 0}, {{1, 1, 1}, {50, 50, 50}, {-1, 3, 0}}};
  // The callbacks refer to Source itself, so it must outlive them, and the new Indexes assigned
  // further down are seen without rebuilding them.
  const auto GetIndex = TGetIndexFromIndexNumFunc::Method<&TSource::Index>(&Source);
  const auto GetVertex = TGetVertexFromIndexFunc::Method<&TSource::Vertex>(&Source);
  EXPECT_TRUE(
      CalculateBoundingBoxFromIndices(GetIndex, 4, GetVertex).Equals(Box3D({-1, 1, 0}, {1, 3, 1}), 0));
  EXPECT_TRUE(CalculateBoundingBoxFromIndices(GetIndex, 4, GetVertex, TranslationMatrix(1, 0, 0))
                  .Equals(Box3D({0, 1, 0}, {2, 3, 1}), 0));
  Source.Indexes = {-1, -1};
  EXPECT_TRUE(CalculateBoundingBoxFromIndices(GetIndex, 2, GetVertex).IsEmpty());
  EXPECT_TRUE(CalculateBoundingBox(GetVertex, 3).Equals(Box3D({-1, 1, 0}, {50, 50, 50}), 0));
  EXPECT_TRUE(TriangleBoundingBox(Triangle3({0, 5, 1}, {2, -1, 1}, {1, 0, 3}))
                  .Equals(Box3D({0, -1, 1}, {2, 5, 3}), 0));
  TBox3D Box = TBox3D::Empty();
  Box.Include(Interleaved.data(), 0);
  EXPECT_TRUE(Box.IsEmpty());
}

TEST(Triangles, WorkedExamples)
{
  const TTriangle3 T = Triangle3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(TVector3::PerfectlyEquals(T.Direction(), {0, 0, 1}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T.Normal(), {0, 0, 1}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(T.Plane(), {0, 0, 1, -0.0f}));
  EXPECT_EQ(T.Area(), 0.5f);
  EXPECT_EQ(T.AreaSqr(), 0.25f);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Triangle3({0, 0, 0}, {0, 1, 0}, {1, 0, 0}).Normal(), {0, 0, -1}));
  // The three corners lie on one line. The normal then comes out as zero instead of the NaN that
  // normalising a zero vector could give.
  const TTriangle3 Flat = Triangle3({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  EXPECT_FALSE(Flat.IsValid());
  EXPECT_TRUE(Flat.Normal().IsPerfectlyZero());
  EXPECT_EQ(Flat.Area(), 0);
  // The weights follow the order of the corners and sum to 1: the first is 1 - 0.25 - 0.25.
  EXPECT_TRUE(TVector3::Equals(T.Barycentric({0.25f, 0.25f, 0}), {0.5f, 0.25f, 0.25f}));
  EXPECT_TRUE(TVector3::Equals(T.Barycentric({1, 0, 0}), {0, 1, 0}));
  EXPECT_EQ(T.ToString(), "0 0 0\n1 0 0\n0 1 0\n");
  for (int I = 0; I < 100; ++I) {
    const TVector3 P = T.RandomPoint();
    EXPECT_TRUE(PointInTriangle(P, T, T.Direction()));
  }

  const std::vector<TVector3> Square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Beyond refers to vertex 4 of a four-vertex array, one past the end, and Two has too few
  // corners for an area. Both make the polygon normal fall back to the value supplied by the
  // caller.
  const Integer All[] = {0, 1, 2, 3}, Two[] = {0, 1}, Beyond[] = {0, 1, 4};
  const TVector3 Bad(7, 7, 7);
  EXPECT_TRUE(TVector3::Equals(IndexedPolygonNormal(All, 4, Square.data(), 4, Bad), {0, 0, 1}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(IndexedPolygonNormal(Two, 2, Square.data(), 4, Bad), Bad));
  EXPECT_TRUE(TVector3::PerfectlyEquals(IndexedPolygonNormal(Beyond, 3, Square.data(), 4, Bad), Bad));
  EXPECT_FLOAT_EQ(IndexedPolygonArea(All, 4, Square.data(), 4), 1);
  // Indexed triangle normal checks its indexes against the vertex count.
  EXPECT_TRUE(TVector3::Equals(IndexedTriangleNormal({0, 1, 2}, Square.data(), 4, 0), {0, 0, 1}));
  EXPECT_TRUE(IndexedTriangleNormal({0, 1, 4}, Square.data(), 4, 0).IsPerfectlyZero());
  // This is -1 stored as unsigned. It must be caught by the range check before any vertex address
  // is computed from it.
  EXPECT_TRUE(IndexedTriangleNormal({0, 1, 0xFFFFFFFFu}, Square.data(), 4, 12).IsPerfectlyZero());

  const TVector2 Ccw[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Cw[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Counterclockwise order gives a positive area and clockwise a negative one; PolygonArea2D drops
  // the sign.
  EXPECT_EQ(SignedPolygonArea2D(Ccw, 4), 1);
  EXPECT_EQ(SignedPolygonArea2D(Cw, 4), -1);
  EXPECT_EQ(PolygonArea2D(Cw, 4), 1);
  EXPECT_EQ(SignedPolygonArea2D(Ccw, 2), 0);

  TVector3 Tangent;
  const TTriangle2 Tex = Triangle2({0, 0}, {1, 0}, {0, 1});
  // The flag selects the texture axis. Here the first texture coordinate grows along x and the
  // second along y, so the tangents are (1, 0, 0) and (0, 1, 0).
  EXPECT_TRUE(CalculateTangent(true, Tangent, T, Tex));
  EXPECT_TRUE(TVector3::Equals(Tangent, {1, 0, 0}));
  EXPECT_TRUE(CalculateTangent(false, Tangent, T, Tex));
  EXPECT_TRUE(TVector3::Equals(Tangent, {0, 1, 0}));
  EXPECT_FALSE(CalculateTangent(true, Tangent, T, Triangle2({1, 1}, {1, 1}, {1, 1})));
  TVector4 Tangent4(0, 0, 0, 0);
  // Equal texture coordinates give no direction to follow, so the call fails. W is nevertheless
  // set to 1.
  EXPECT_FALSE(CalculateTangent(true, Tangent4, T, Triangle2({1, 1}, {1, 1}, {1, 1})));
  EXPECT_EQ(Tangent4.W, 1);
}

TEST(TriangleCollisions, WorkedExamples)
{
  const TTriangle3 T = Triangle3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const TVector3 N = T.Direction();
  EXPECT_TRUE(PointInTriangle({0.25f, 0.25f, 0}, T, N));
  EXPECT_TRUE(PointInTriangle({0.5f, 0.5f, 0}, T, N));
  // The weights add up to 1.00004, within the tolerance of 1.0001. This lets points on a shared
  // edge pass despite rounding.
  EXPECT_TRUE(PointInTriangle({0.50004f, 0.5f, 0}, T, N));
  EXPECT_FALSE(PointInTriangle({0.6f, 0.6f, 0}, T, N));
  EXPECT_FALSE(PointInTriangle({-0.01f, 0.5f, 0}, T, N));
  EXPECT_TRUE(PointInTriangle2D(TVector2(0.25f, 0.25f), T));
  EXPECT_FALSE(PointInTriangle2D(TVector2(0.6f, 0.6f), T));

  TVector3 I;
  Single Param;
  const TVector4 Plane = T.Plane();
  EXPECT_TRUE(TryTriangleSegmentDirCollision(I, Param, T, Plane, {0.2f, 0.2f, 1}, {0, 0, -2}));
  EXPECT_TRUE(VectorNear({0.2f, 0.2f, 0}, I, 1e-6f));
  EXPECT_EQ(Param, 0.5f);
  EXPECT_FALSE(TryTriangleSegmentCollision(I, T, Plane, {0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.5f}));
  EXPECT_FALSE(IsTriangleSegmentCollision(T, {0.2f, 0.2f, 1}, {0.3f, 0.2f, 1}));
  EXPECT_TRUE(IsTriangleSegmentCollision(T, {0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}));
  EXPECT_TRUE(TryTriangleRayCollision(I, Param, T, Plane, {0.2f, 0.2f, 1}, {0, 0, -1}));
  EXPECT_EQ(Param, 1);
  EXPECT_FALSE(TryTriangleRayCollision(I, T, Plane, {0.2f, 0.2f, 1}, {0, 0, 1}));

  EXPECT_TRUE(IsTriangleSphereCollision(T, {0.2f, 0.2f, 1}, 1));
  // The centre projects outside the triangle, so the nearest feature is corner 0, at sqrt(0.09 +
  // 0.09 + 0.01), about 0.436. Checking only the plane and the interior would miss this case.
  EXPECT_TRUE(IsTriangleSphereCollision(T, {-0.3f, -0.3f, 0.1f}, 0.5f));
  EXPECT_TRUE(IsTriangleSphereCollision(T, {0.5f, -0.1f, 0}, 0.2f));
  EXPECT_FALSE(IsTriangleSphereCollision(T, {2, 2, 0}, 0.1f));
  EXPECT_TRUE(IsTriangleSphereCollision2D(T, TVector2(0.2f, 0.2f), 0.001f));
  EXPECT_FALSE(IsTriangleSphereCollision2D(T, TVector2(2, 2), 0.1f));

  TTriangle Tri;
  TTriangle4 Tex{};
  Tri.Init(nullptr, T, Triangle3({0, 0, 1}, {0, 0, 1}, {0, 0, 1}), Tex, {0, 2});
  // After Init the tag is -1, so the first query below, with tag 7, does not match and is really
  // computed.
  EXPECT_EQ(Tri.CacheTag, -1);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tri.LocalGeometry.Plane, T.Plane()));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tri.WorldGeometry.Plane, Tri.LocalGeometry.Plane));
  // The counter is shared by all triangles, so the checks use the difference from this value
  // rather than an absolute count.
  const Integer Before = TriangleTestsCounter;
  Single Distance;
  EXPECT_TRUE(Tri.SegmentDirHit(I, Distance, {0.2f, 0.2f, 1}, {0, 0, -2}, 7));
  EXPECT_EQ(TriangleTestsCounter, Before + 1);
  TVector3 I2;
  Single D2;
  // This segment would miss, yet the tag 7 makes the triangle return the stored answer without
  // looking at the arguments. A tag must therefore stand for exactly one ray or segment; tag 8
  // below forces a new computation.
  EXPECT_TRUE(Tri.SegmentDirHit(I2, D2, {5, 5, 5}, {0, 0, 1}, 7));
  EXPECT_EQ(TriangleTestsCounter, Before + 1);
  EXPECT_TRUE(TVector3::PerfectlyEquals(I, I2) && Distance == D2);
  EXPECT_FALSE(Tri.RayHit(I2, D2, {5, 5, 5}, {0, 0, 1}, 8));
  EXPECT_EQ(TriangleTestsCounter, Before + 2);
  EXPECT_TRUE(TVector3::Equals(Tri.InterpolatedNormal({0.2f, 0.2f, 0}), {0, 0, 1}));
}

TEST(TriangleCollisions, RaysAgainstIcosphere)
{
  // Rays from outside towards random points inside the unit sphere: the nearest triangle hit
  // lies within the icosphere's flattening of the analytic sphere.
  const std::vector<TTriangle3> Sphere = Icosphere(5);
  // Kept parallel to Sphere, one plane per triangle at the same index, so the planes are not
  // recomputed for each of the hundred rays.
  std::vector<TVector4> Planes;
  for (const auto &T : Sphere)
    Planes.push_back(T.Plane());
  TRandom Random(23);
  for (int Case = 0; Case < 100; ++Case) {
    const TVector3 Origin = Random.UnitVector() * 5;
    // Staying within radius 0.9 keeps targets well inside the faceted sphere, so every ray must
    // hit and grazing rays, where flattening matters most, are avoided.
    const TVector3 Target = Random.UnitVector() * Random.Float(0, 0.9f);
    // Unit length makes the ray parameter equal to the distance, which allows the comparison with
    // PointsDistance below.
    const TVector3 Direction = (Target - Origin).Normalize();
    Single Best = 1e30f;
    TVector3 BestPoint;
    bool Hit = false;
    for (size_t I = 0; I < Sphere.size(); ++I) {
      TVector3 P;
      Single T;
      // A ray crosses the sphere on entering and on leaving, so the smallest parameter must be
      // kept to obtain the near side.
      if (TryTriangleRayCollision(P, T, Sphere[I], Planes[I], Origin, Direction) && T < Best) {
        Best = T;
        BestPoint = P;
        Hit = true;
      }
    }
    ASSERT_TRUE(Hit) << Case;
    TVector3 Analytic;
    ASSERT_TRUE(TrySphereRayIntersection(Analytic, {0, 0, 0}, 1, Origin, Direction));
    EXPECT_NEAR(Best, PointsDistance(Origin, Analytic), 1e-3) << Case;
    EXPECT_NEAR(BestPoint.Length(), 1, 1e-3) << Case;
  }
}

TEST(Frustum, WorkedExamples)
{
  TFrustum F;
  // With an identity matrix the frustum is the cube from -1 to 1. Plane normals point inwards: the
  // left plane is x + 1, positive inside.
  F.Init(TMatrix4::Identity());
  EXPECT_FALSE(F.FarPlaneAtInfinity);
  EXPECT_TRUE(Same4(F.Planes[fpLeft], {1, 0, 0, 1}));
  EXPECT_TRUE(Same4(F.Planes[fpRight], {-1, 0, 0, 1}));
  EXPECT_TRUE(Same4(F.Planes[fpTop], {0, -1, 0, 1}));
  EXPECT_TRUE(Same4(F.Planes[fpFar], {0, 0, -1, 1}));
  EXPECT_EQ(F.SphereCollisionPossible({0, 0, 0}, 0.25f), fcInsideFrustum);
  // The centre is 0.2 outside the right plane and the radius is 0.25, so the sphere crosses it. At
  // x = 2 the centre is 1 outside, too far to reach.
  EXPECT_EQ(F.SphereCollisionPossible({1.2f, 0, 0}, 0.25f), fcSomeCollisionPossible);
  EXPECT_EQ(F.SphereCollisionPossible({2, 0, 0}, 0.25f), fcNoCollision);
  EXPECT_TRUE(F.SphereCollisionPossibleSimple({1.2f, 0, 0}, 0.25f));
  EXPECT_FALSE(F.SphereCollisionPossibleSimple({2, 0, 0}, 0.25f));
  EXPECT_TRUE(F.Box3DCollisionPossibleSimple(Box3D({1, 0, 0}, {2, 1, 1})));
  EXPECT_EQ(F.Box3DCollisionPossible(TBox3D::Empty()), fcNoCollision);
  EXPECT_FALSE(F.Box3DCollisionPossibleSimple(TBox3D::Empty()));
  EXPECT_EQ(F.Box3DCollisionPossible(Box3D({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})), fcInsideFrustum);
  TFrustumPoints P;
  F.CalculatePoints(P);
  EXPECT_TRUE(Same4(P[0], {-1, 1, -1, 1}));
  EXPECT_TRUE(Same4(P[2], {1, -1, -1, 1}));
  EXPECT_TRUE(Same4(P[7], {-1, -1, 1, 1}));
  EXPECT_TRUE(F.DirectionInside({0, 0, 0}));
  const TFrustum Moved = F.Move({1, 0, 0});
  // The left side moves from x = -1 to x = 0, so W becomes 0; the right side moves to x = 2.
  EXPECT_TRUE(Same4(Moved.Planes[fpLeft], {1, 0, 0, 0}));
  EXPECT_TRUE(Same4(Moved.Planes[fpRight], {-1, 0, 0, 2}));
  EXPECT_EQ(F.ToString("  ").substr(0, 10), "  1 0 0 1\n");

  TFrustum Inf;
  Inf.Init(PerspectiveProjectionMatrixRad(1, 1, 0.1f, 0), TMatrix4::Identity());
  EXPECT_TRUE(Inf.FarPlaneAtInfinity);
  // Loops over planes end at LastPlane(), which leaves the far plane out when it is at infinity.
  EXPECT_EQ(Inf.LastPlane(), fpNear);
  EXPECT_EQ(Inf.SphereCollisionPossible({0, 0, -5}, 0.01f), fcInsideFrustum);
  const std::string S = Inf.ToString("");
  EXPECT_EQ(S.substr(S.size() - 41), "(no far plane, frustum goes to infinity)\n");
  Inf.CalculatePoints(P);
  // Far corners at infinity are returned as directions with W = 0, so dividing by W is not allowed
  // for them.
  EXPECT_EQ(P[4].W, 0);

  // Transforming by M and by the inverse route agree: a local point is inside exactly when
  // its transformed point is inside the original frustum.
  TFrustum Persp;
  Persp.Init(PerspectiveProjectionMatrixRad(1, 1.5f, 0.1f, 100),
             LookAtMatrix({1, 2, 3}, {0, 0, 0}, {0, 1, 0}));
  const TMatrix4 T = TranslationMatrix(1, -2, 0.5f) * RotationMatrixRad(0.4f, {1, 1, 0});
  TMatrix4 TInv;
  ASSERT_TRUE(TryMatrixInverse(T, TInv));
  // Takes a local-to-world matrix and yields the frustum in local space without inverting
  // anything; Transform needs the inverse to reach the same frustum.
  const TFrustum Local = Persp.TransformByInverse(T);
  const TFrustum Local2 = Persp.Transform(TInv);
  TRandom Random(5);
  for (int I = 0; I < 500; ++I) {
    const TVector3 X = Random.Vector3(-20, 20);
    const TVector3 World = T.MultPoint(X);
    for (int Pl = fpLeft; Pl <= fpFar; ++Pl) {
      // The signed plane values are compared, not just which side a point is on, so a change in
      // the scale of a plane would also be noticed.
      const Single Expected = TVector3::DotProduct(Persp.Planes[Pl].XYZ, World) + Persp.Planes[Pl].W;
      EXPECT_NEAR(TVector3::DotProduct(Local.Planes[Pl].XYZ, X) + Local.Planes[Pl].W, Expected, 1e-3);
      EXPECT_NEAR(TVector3::DotProduct(Local2.Planes[Pl].XYZ, X) + Local2.Planes[Pl].W, Expected, 1e-3);
    }
  }
}

TEST(RaysWindow, WorkedExamples)
{
  const float Pi = std::numbers::pi_v<float>;
  TVector3 Origin, Direction;
  // Angles of 90 degrees make the view reach from -1 to 1 at distance 1. In a 2 by 2 window the
  // centre of pixel (0, 0) is therefore at (-0.5, -0.5).
  TProjection Persp{ptPerspective, {Pi / 2, Pi / 2}, TFloatRectangle::Empty(), 1, 100};
  PrimaryRay(0, 0, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, Persp, Origin, Direction);
  EXPECT_TRUE(VectorNear(TVector3(-0.5f, -0.5f, -1).Normalize(), Direction, 1e-6f));
  // Half a pixel is added to the coordinates, so 0.5 lands on 1, the middle of a window 2 wide,
  // and the ray runs straight ahead.
  PrimaryRay(0.5f, 0.5f, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, Persp, Origin, Direction);
  EXPECT_TRUE(VectorNear({0, 0, -1}, Direction, 1e-6f));
  // In the orthographic case the pixel shifts the origin and the direction stays the same, the
  // reverse of perspective.
  TProjection Ortho{ptOrthographic, {}, FloatRectangle(-1, -1, 2, 2), 1, 100};
  PrimaryRay(0, 0, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, Ortho, Origin, Direction);
  EXPECT_TRUE(VectorNear({-0.5f, -0.5f, 0}, Origin, 1e-6f));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Direction, {0, 0, -1}));
  PrimaryRay(0, 0, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 1}, Persp, Origin, Direction);
  EXPECT_TRUE(VectorNear(TVector3(-0.70711f, -0.70711f, -1).Normalize(), Direction, 1e-4f));
  // The rectangle is measured on the near plane at distance 1, so these bounds describe the same
  // view as the 90 degree perspective above.
  TProjection Frustum{ptFrustum, {}, FloatRectangle(-1, -1, 2, 2), 1, 100};
  PrimaryRay(0, 0, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, Frustum, Origin, Direction);
  EXPECT_TRUE(VectorNear(TVector3(-0.5f, -0.5f, -1).Normalize(), Direction, 1e-6f));
  TProjection Bad = Persp;
  // A value outside the enumeration must raise an error instead of returning with the origin and
  // direction unset.
  Bad.ProjectionType = static_cast<TProjectionTypeCore>(7);
  EXPECT_THROW(PrimaryRay(0, 0, 2, 2, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, Bad, Origin, Direction),
               EInternalError);
}
