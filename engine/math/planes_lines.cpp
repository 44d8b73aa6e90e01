/*
 * Computes intersections, closest points, distances and collisions of planes, lines, rays,
 * segments, spheres and cylinders, keeping no state between calls. A plane is a 4-vector with X*x
 * + Y*y + Z*z + W = 0 for its points; a 2D line is a 3-vector with X*x + Y*y + Z = 0. The plane
 * tests solve for a parameter T, check it against the range of a ray (T >= 0) or segment (0 to 1)
 * and return start + vector * T. Templates hold the arithmetic shared by the Single and Double
 * overloads. Segment and capsule collisions use the closest point on a line, sphere and cylinder
 * rays one quadratic solver.
 */
#include "engine/math/planes_lines.h"

#include <cmath>

namespace zelmar {

namespace {

// The normal part of the plane equation alone. Callers add Plane.W when P is a point and leave it
// out when P is a direction, since a direction has no position.
template <class T> T PlaneDot(const TGenericVector4<T> &Plane, const TGenericVector3<T> &P)
{
  return Plane.X * P.X + Plane.Y * P.Y + Plane.Z * P.Z;
}

// Puts Line0 + LineVector * T into the plane equation and solves for T. For the plane (0, 0, 1,
// -5), Line0 (0, 0, 1) and LineVector (0, 0, 2), K is 2 and T is -(1 - 5) / 2 = 2, which is the
// point at z = 5. Result is not written when the line is parallel to the plane, even if it lies in
// it.
template <class T>
bool TryPlaneLineT(T &Result, const TGenericVector4<T> &Plane, const TGenericVector3<T> &Line0,
                   const TGenericVector3<T> &LineVector)
{
  const T K = PlaneDot(Plane, LineVector);
  if (ScalarIsZero(K))
    return false;
  Result = -(PlaneDot(Plane, Line0) + Plane.W) / K;
  return true;
}

template <class T>
void TwoPlanesLine(const TGenericVector4<T> &P0, const TGenericVector4<T> &P1, TGenericVector3<T> &Line0,
                   TGenericVector3<T> &LineVector)
{
  LineVector = TGenericVector3<T>::CrossProduct(P0.XYZ, P1.XYZ);
  // The line moves most along its largest coordinate, so it is sure to cross the plane where that
  // coordinate is 0. The conversion to Double lets one call serve both instantiations.
  const Integer I = MaxAbsVectorCoord(TVector3Double(LineVector.X, LineVector.Y, LineVector.Z));
  if (ScalarIsZero(LineVector.Data[I]))
    throw EPlanesParallel("Unable to calculate intersection line of two planes " + P0.ToRawString("%g") +
                          " and " + P1.ToRawString("%g") + " because " + "planes are parallel");
  Line0.Data[I] = 0;
  T3DAxis A, B;
  OtherTwoAxes(I, A, B);
  // Scaling one plane by K and adding it to the other cancels coordinate A and leaves B. The
  // divisor for B equals LineVector.Data[I] over the A coefficient, up to sign, so the parallel
  // test above keeps it from being 0. The branches differ in which plane has an A coefficient fit
  // to divide by.
  if (!ScalarIsZero(P0.Data[A])) {
    const T K = -P1.Data[A] / P0.Data[A];
    Line0.Data[B] = -(P0.W * K + P1.W) / (P0.Data[B] * K + P1.Data[B]);
    Line0.Data[A] = -(P0.Data[B] * Line0.Data[B] + P0.W) / P0.Data[A];
  } else if (!ScalarIsZero(P1.Data[A])) {
    const T K = -P0.Data[A] / P1.Data[A];
    Line0.Data[B] = -(P1.W * K + P0.W) / (P1.Data[B] * K + P0.Data[B]);
    Line0.Data[A] = -(P1.Data[B] * Line0.Data[B] + P1.W) / P1.Data[A];
  } else
    throw Exception("Cannot calculate intersection line of two planes");
}

// Cuts the line shared by the first two planes with the third. Raises EPlanesParallel when the
// first two are parallel, and a plain Exception when their line is parallel to the third.
template <class T>
TGenericVector3<T> ThreePlanesPoint(const TGenericVector4<T> &P0, const TGenericVector4<T> &P1,
                                    const TGenericVector4<T> &P2)
{
  TGenericVector3<T> Line0, LineVector;
  TwoPlanesLine(P0, P1, Line0, LineVector);
  T Param;
  if (!TryPlaneLineT(Param, P2, Line0, LineVector))
    throw Exception(
        "Cannot calculate intersection point of three planes :intersection line of first two planes "
        "is parallel to the 3rd plane");
  return Line0 + LineVector * Param;
}

/* Both sides are on the same side when either value is within the zero tolerance. */
bool SameSides(Single D1, Single D2)
{
  if (ScalarIsZero(D1) || ScalarIsZero(D2))
    return true;
  return (D1 > 0) == (D2 > 0);
}

} // namespace

// Scales W together with the normal, so the plane keeps its points: (0, 0, 2, -10) becomes (0, 0,
// 1, -5). The normal must not be zero, as its length is a divisor.
void NormalizePlaneVar(TVector4 &Plane)
{
  const Single R = 1 / std::sqrt(Plane.X * Plane.X + Plane.Y * Plane.Y + Plane.Z * Plane.Z);
  Plane = Plane * R;
}

// Moving every point by Move changes the normal part of the equation by normal * Move, and W takes
// up the difference. The plane z = 5, (0, 0, 1, -5), moved by (0, 0, 2) gets W = -7, that is z =
// 7. This holds for a normal of any length.
TVector4 PlaneMove(const TVector4 &Plane, const TVector3 &Move)
{
  TVector4 R = Plane;
  R.W = Plane.W - PlaneDot(Plane, Move);
  return R;
}

void PlaneMoveVar(TVector4 &Plane, const TVector3 &Move)
{
  Plane.W -= PlaneDot(Plane, Move);
}

// The inverse of PlaneMove: the sign of the W correction is turned round.
TVector4 PlaneAntiMove(const TVector4 &Plane, const TVector3 &Move)
{
  TVector4 R = Plane;
  R.W = Plane.W + PlaneDot(Plane, Move);
  return R;
}

// Flips PlaneDir when it points against Direction. A perpendicular Direction gives a dot product
// of 0 and leaves PlaneDir as it is, here and in PlaneDirNotInDirection.
TVector3 PlaneDirInDirection(const TVector3 &PlaneDir, const TVector3 &Direction)
{
  return TVector3::DotProduct(Direction, PlaneDir) < 0 ? -PlaneDir : PlaneDir;
}
TVector3 PlaneDirInDirection(const TVector4 &Plane, const TVector3 &Direction)
{
  return PlaneDirInDirection(Plane.XYZ, Direction);
}
TVector3 PlaneDirNotInDirection(const TVector3 &PlaneDir, const TVector3 &Direction)
{
  return TVector3::DotProduct(Direction, PlaneDir) > 0 ? -PlaneDir : PlaneDir;
}
TVector3 PlaneDirNotInDirection(const TVector4 &Plane, const TVector3 &Direction)
{
  return PlaneDirNotInDirection(Plane.XYZ, Direction);
}

// A vector parallel to the plane, within the zero tolerance, agrees with any other vector.
bool VectorsSamePlaneDirections(const TVector3 &V1, const TVector3 &V2, const TVector3 &PlaneDir)
{
  return SameSides(TVector3::DotProduct(V1, PlaneDir), TVector3::DotProduct(V2, PlaneDir));
}
bool VectorsSamePlaneDirections(const TVector3 &V1, const TVector3 &V2, const TVector4 &Plane)
{
  return VectorsSamePlaneDirections(V1, V2, Plane.XYZ);
}

bool PointsSamePlaneSides(const TVector3 &P1, const TVector3 &P2, const TVector4 &Plane)
{
  return SameSides(PlaneDot(Plane, P1) + Plane.W, PlaneDot(Plane, P2) + Plane.W);
}

bool VectorParallelToPlane(const TVector3 &V, const TVector4 &Plane)
{
  return VectorsPerpendicular(V, Plane.XYZ);
}

// Steps from Point along the normal. Dividing by the squared length makes up for a normal that is
// not unit: for (0, 0, 2, -10) and a point at z = 8, T is -(16 - 10) / 4 = -1.5, and 8 - 1.5 * 2 =
// 5.
TVector3 PointOnPlaneClosestToPoint(const TVector4 &Plane, const TVector3 &Point)
{
  const Single T = -(PlaneDot(Plane, Point) + Plane.W) / Plane.XYZ.LengthSqr();
  return Point + Plane.XYZ * T;
}

// V is the distance times the length of the normal, so its square is divided by the squared
// length; no square root is needed.
Single PointToPlaneDistanceSqr(const TVector3 &Point, const TVector4 &Plane)
{
  const Single V = PlaneDot(Plane, Point) + Plane.W;
  return V * V / Plane.XYZ.LengthSqr();
}

Single PointToPlaneDistance(const TVector3 &Point, const TVector4 &Plane)
{
  return std::fabs(PlaneDot(Plane, Point) + Plane.W) / std::sqrt(Plane.XYZ.LengthSqr());
}

// Requires a unit normal, as nothing is divided out: (0, 0, 2, -10) and a point at z = 8 would
// give 6, where PointToPlaneDistance gives 3.
Single PointToNormalizedPlaneDistance(const TVector3 &Point, const TVector4 &Plane)
{
  return std::fabs(PlaneDot(Plane, Point) + Plane.W);
}

Single PointToSimplePlaneDistance(const TVector3 &Point, T3DAxis PlaneConstCoord, Single PlaneConstValue)
{
  return std::fabs(Point.Data[PlaneConstCoord] - PlaneConstValue);
}

// Transforms one point of the plane and its normal, then picks W so that the new point satisfies
// the new equation.
TVector4 PlaneTransform(const TVector4 &Plane, const TMatrix4 &Matrix)
{
  // The point lies on the axis where the normal is largest, so the divisor is non-zero for any
  // non-zero normal. For (0, 0, 2, -10) it is (0, 0, 5).
  const Integer I = MaxAbsVectorCoord(Plane.XYZ);
  TVector3 PlanePoint = TVector3::Zero();
  PlanePoint.Data[I] = -Plane.W / Plane.Data[I];
  const TVector3 NewPoint = Matrix.MultPoint(PlanePoint);
  const TVector3 NewDir = Matrix.MultDirection(Plane.XYZ);
  return {NewDir.X, NewDir.Y, NewDir.Z, -TVector3::DotProduct(NewPoint, NewDir)};
}

void TwoPlanesIntersectionLine(const TVector4 &Plane0, const TVector4 &Plane1, TVector3 &Line0,
                               TVector3 &LineVector)
{
  TwoPlanesLine(Plane0, Plane1, Line0, LineVector);
}
void TwoPlanesIntersectionLine(const TVector4Double &Plane0, const TVector4Double &Plane1,
                               TVector3Double &Line0, TVector3Double &LineVector)
{
  TwoPlanesLine(Plane0, Plane1, Line0, LineVector);
}
TVector3 ThreePlanesIntersectionPoint(const TVector4 &Plane0, const TVector4 &Plane1, const TVector4 &Plane2)
{
  return ThreePlanesPoint(Plane0, Plane1, Plane2);
}
TVector3Double ThreePlanesIntersectionPoint(const TVector4Double &Plane0, const TVector4Double &Plane1,
                                            const TVector4Double &Plane2)
{
  return ThreePlanesPoint(Plane0, Plane1, Plane2);
}

bool TryPlaneLineIntersection(Single &T, const TVector4 &Plane, const TVector3 &Line0,
                              const TVector3 &LineVector)
{
  return TryPlaneLineT(T, Plane, Line0, LineVector);
}
bool TryPlaneLineIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &Line0,
                              const TVector3 &LineVector)
{
  Single T;
  if (!TryPlaneLineT(T, Plane, Line0, LineVector))
    return false;
  Intersection = Line0 + LineVector * T;
  return true;
}
bool TryPlaneLineIntersection(Double &T, const TVector4Double &Plane, const TVector3Double &Line0,
                              const TVector3Double &LineVector)
{
  return TryPlaneLineT(T, Plane, Line0, LineVector);
}
bool TryPlaneLineIntersection(TVector3Double &Intersection, const TVector4Double &Plane,
                              const TVector3Double &Line0, const TVector3Double &LineVector)
{
  Double T;
  if (!TryPlaneLineT(T, Plane, Line0, LineVector))
    return false;
  Intersection = Line0 + LineVector * T;
  return true;
}

// T and Intersection are written only on success, so a caller's earlier values survive a miss. The
// negated comparison also rejects a Param that is NaN.
bool TryPlaneRayIntersection(TVector3 &Intersection, Single &T, const TVector4 &Plane,
                             const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  Single Param;
  if (!TryPlaneLineT(Param, Plane, RayOrigin, RayDirection) || !(Param >= 0))
    return false;
  T = Param;
  Intersection = RayOrigin + RayDirection * Param;
  return true;
}
bool TryPlaneRayIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &RayOrigin,
                             const TVector3 &RayDirection)
{
  Single T;
  return TryPlaneRayIntersection(Intersection, T, Plane, RayOrigin, RayDirection);
}

// T is a fraction of SegmentVector, so both ends (0 and 1) count as hits. As for the ray, the
// outputs stay untouched on a miss.
bool TryPlaneSegmentDirIntersection(TVector3 &Intersection, Single &T, const TVector4 &Plane,
                                    const TVector3 &Segment0, const TVector3 &SegmentVector)
{
  Single Param;
  if (!TryPlaneLineT(Param, Plane, Segment0, SegmentVector) || !(Param >= 0 && Param <= 1))
    return false;
  T = Param;
  Intersection = Segment0 + SegmentVector * Param;
  return true;
}
bool TryPlaneSegmentDirIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &Segment0,
                                    const TVector3 &SegmentVector)
{
  Single T;
  return TryPlaneSegmentDirIntersection(Intersection, T, Plane, Segment0, SegmentVector);
}

// Works on the one coordinate the plane fixes. T is assigned before its sign is tested, so unlike
// in TryPlaneRayIntersection it can change although the result is false.
bool TrySimplePlaneRayIntersection(Single &T, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                   const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  if (ScalarIsZero(RayDirection.Data[PlaneConstCoord]))
    return false;
  T = (PlaneConstValue - RayOrigin.Data[PlaneConstCoord]) / RayDirection.Data[PlaneConstCoord];
  return T >= 0;
}
bool TrySimplePlaneRayIntersection(TVector3 &Intersection, Single &T, T3DAxis PlaneConstCoord,
                                   Single PlaneConstValue, const TVector3 &RayOrigin,
                                   const TVector3 &RayDirection)
{
  if (!TrySimplePlaneRayIntersection(T, PlaneConstCoord, PlaneConstValue, RayOrigin, RayDirection))
    return false;
  Intersection = RayOrigin + RayDirection * T;
  return true;
}
bool TrySimplePlaneRayIntersection(TVector3 &Intersection, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                   const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  Single T;
  return TrySimplePlaneRayIntersection(Intersection, T, PlaneConstCoord, PlaneConstValue, RayOrigin,
                                       RayDirection);
}

// Ends at 2 and 6 on the fixed coordinate and a plane at 3 give T = (3 - 2) / 4 = 0.25. T may be
// written on a miss outside the segment; a segment parallel to the plane leaves it alone.
bool TrySimplePlaneSegmentIntersection(Single &T, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                       const TVector3 &Pos1, const TVector3 &Pos2)
{
  const Single V = Pos2.Data[PlaneConstCoord] - Pos1.Data[PlaneConstCoord];
  if (ScalarIsZero(V))
    return false;
  T = (PlaneConstValue - Pos1.Data[PlaneConstCoord]) / V;
  return T >= 0 && T <= 1;
}
bool TrySimplePlaneSegmentIntersection(TVector3 &Intersection, Single &T, T3DAxis PlaneConstCoord,
                                       Single PlaneConstValue, const TVector3 &Pos1, const TVector3 &Pos2)
{
  if (!TrySimplePlaneSegmentIntersection(T, PlaneConstCoord, PlaneConstValue, Pos1, Pos2))
    return false;
  Intersection = Pos1 + (Pos2 - Pos1) * T;
  return true;
}
bool TrySimplePlaneSegmentIntersection(TVector3 &Intersection, T3DAxis PlaneConstCoord,
                                       Single PlaneConstValue, const TVector3 &Pos1, const TVector3 &Pos2)
{
  Single T;
  return TrySimplePlaneSegmentIntersection(Intersection, T, PlaneConstCoord, PlaneConstValue, Pos1, Pos2);
}

// Projects Point on the line; dividing by the squared length allows a LineVector of any non-zero
// length.
TVector3 PointOnLineClosestToPoint(const TVector3 &Line0, const TVector3 &LineVector, const TVector3 &Point)
{
  const Single T =
      TVector3::DotProduct(Point - Line0, LineVector) / TVector3::DotProduct(LineVector, LineVector);
  return Line0 + LineVector * T;
}

TVector2 PointOnLineClosestToPoint(const TVector2 &Line0, const TVector2 &LineVector, const TVector2 &Point)
{
  const Single T =
      TVector2::DotProduct(Point - Line0, LineVector) / TVector2::DotProduct(LineVector, LineVector);
  return Line0 + LineVector * T;
}

Single LineToPointDistanceSqr(const TVector3 &Point, const TVector3 &Line0, const TVector3 &LineVector)
{
  return PointsDistanceSqr(Point, PointOnLineClosestToPoint(Line0, LineVector, Point));
}

// Builds a normal perpendicular to Direction, then sets Z so that Point satisfies the equation.
// Direction (4, 2) through (2, 3) gives I = 0 and the line (0.5, -1, 2): 0.5 * 2 - 3 + 2 = 0.
// Dividing by the larger coordinate keeps the quotient within -1 to 1; Direction must not be zero.
TVector3 LineOfPointAndDirection2D(const TVector2 &Point, const TVector2 &Direction)
{
  const Integer I = MaxAbsVectorCoord(Direction);
  TVector3 R;
  R.Data[1 - I] = -1;
  R.Data[I] = Direction.Data[1 - I] / Direction.Data[I];
  R.Z = -(R.X * Point.X + R.Y * Point.Y);
  return R;
}

TVector3 LineOfTwoDifferentPoints2D(const TVector2 &P1, const TVector2 &P2)
{
  return LineOfPointAndDirection2D(P1, P2 - P1);
}

// Eliminates one unknown, dividing by the larger coefficient of Line0, which must have a non-zero
// one. For (0.5, -1, 2) and (1, 0, -4) the second branch runs: Den = -1, X = 4, Y = 4. Parallel
// lines are detected by an exact comparison with 0, without a tolerance.
TVector2 Lines2DIntersection(const TVector3 &Line0, const TVector3 &Line1)
{
  const Single A0 = Line0.X, B0 = Line0.Y, C0 = Line0.Z, A1 = Line1.X, B1 = Line1.Y, C1 = Line1.Z;
  Single X, Y;
  if (std::fabs(B0) < std::fabs(A0)) {
    const Single R = A1 / A0, Den = B0 * R - B1;
    if (Den == 0)
      throw ELinesParallel("Lines are parallel, Lines2DIntersection not possible");
    Y = -(C0 * R - C1) / Den;
    X = -(B0 * Y + C0) / A0;
  } else {
    const Single R = B1 / B0, Den = A0 * R - A1;
    if (Den == 0)
      throw ELinesParallel("Lines are parallel, Lines2DIntersection not possible");
    X = -(C0 * R - C1) / Den;
    Y = -(A0 * X + C0) / B0;
  }
  return {X, Y};
}

bool TryLinesIntersection(TVector3 &Intersection, const TVector3 &Line0, const TVector3 &LineVector0,
                          const TVector3 &Line1, const TVector3 &LineVector1)
{
  const TVector3 Nrm = TVector3::CrossProduct(LineVector0, LineVector1);
  if (Nrm.IsZero())
    return false;
  // The axes are not made unit length. That does no harm, because W below is a ratio of values
  // measured on the same axis.
  const TVector3 AxisX = AnyOrthogonalVector(Nrm);
  const TVector3 AxisY = TVector3::CrossProduct(Nrm, AxisX);
  auto Project = [&](const TVector3 &Q) {
    return TVector2(TVector3::DotProduct(AxisX, Q), TVector3::DotProduct(AxisY, Q));
  };
  const TVector2 P0 = Project(Line0), D0 = Project(LineVector0);
  const TVector2 Q = Lines2DIntersection(LineOfPointAndDirection2D(P0, D0),
                                         LineOfPointAndDirection2D(Project(Line1), Project(LineVector1)));
  const Integer I = MaxAbsVectorCoord(D0);
  const Single W = (Q.Data[I] - P0.Data[I]) / D0.Data[I];
  Intersection = Line0 + LineVector0 * W;
  return true;
}

// Point must already lie on the line of the segment, since just the coordinate in which the ends
// differ most is compared. The ends count as inside and may come in either order.
template <class TVec> static bool WithinSegment(const TVec &Point, const TVec &Pos1, const TVec &Pos2)
{
  const Integer I = MaxAbsVectorCoord(Pos1 - Pos2);
  return (Pos1.Data[I] <= Point.Data[I] && Point.Data[I] <= Pos2.Data[I]) ||
         (Pos2.Data[I] <= Point.Data[I] && Point.Data[I] <= Pos1.Data[I]);
}

bool IsPointOnSegmentLineWithinSegment(const TVector3 &Point, const TVector3 &Pos1, const TVector3 &Pos2)
{
  return WithinSegment(Point, Pos1, Pos2);
}
bool IsPointOnSegmentLineWithinSegment(const TVector2 &Point, const TVector2 &Pos1, const TVector2 &Pos2)
{
  return WithinSegment(Point, Pos1, Pos2);
}

// Uses the closest point of the whole line when it falls inside the segment, else the nearer end.
// With Pos1 equal to Pos2 the projection divides 0 by 0; comparisons with NaN are false, so the
// ends decide.
Single PointToSegmentDistanceSqr(const TVector3 &Point, const TVector3 &Pos1, const TVector3 &Pos2)
{
  const TVector3 Closest = PointOnLineClosestToPoint(Pos1, Pos2 - Pos1, Point);
  if (IsPointOnSegmentLineWithinSegment(Closest, Pos1, Pos2))
    return PointsDistanceSqr(Closest, Point);
  return std::fmin(PointsDistanceSqr(Pos2, Point), PointsDistanceSqr(Pos1, Point));
}

// Compares squares to avoid a square root; spheres that just touch collide.
bool SpheresCollision(const TVector3 &Center1, Single Radius1, const TVector3 &Center2, Single Radius2)
{
  const Single R = Radius1 + Radius2;
  return PointsDistanceSqr(Center1, Center2) <= R * R;
}

// Testing the ends first settles the cases where the closest point of the line falls outside the
// segment, so afterwards just the inner part matters.
bool SegmentSphereCollision(const TVector3 &Pos1, const TVector3 &Pos2, const TVector3 &SphereCenter,
                            Single SphereRadius)
{
  const Single R2 = SphereRadius * SphereRadius;
  if (PointsDistanceSqr(Pos1, SphereCenter) <= R2 || PointsDistanceSqr(Pos2, SphereCenter) <= R2)
    return true;
  const TVector3 Closest = PointOnLineClosestToPoint(Pos1, Pos2 - Pos1, SphereCenter);
  return IsPointOnSegmentLineWithinSegment(Closest, Pos1, Pos2) &&
         PointsDistanceSqr(Closest, SphereCenter) <= R2;
}

// Moves the sphere's radius over to the capsule, leaving a point against a segment: radii 1 and 2
// collide up to a centre distance of 3.
bool CapsuleSphereCollision(const TVector3 &Pos1, const TVector3 &Pos2, Single CapsuleRadius,
                            const TVector3 &SphereCenter, Single SphereRadius)
{
  const Single R = SphereRadius + CapsuleRadius;
  return PointToSegmentDistanceSqr(SphereCenter, Pos1, Pos2) <= R * R;
}

// Gives the smallest root that is not negative. A = 1, B = -6, C = 5 has the roots 1 and 5 and
// gives 1; with C = -7 they are -1 and 7, and it gives 7.
bool TrySolveQuadraticNonNegativeRoot(Single &Root, Single A, Single B, Single C)
{
  const Single Delta = B * B - (4 * A) * C;
  if (Delta < 0)
    return false;
  if (Delta == 0) {
    Root = -B / (2 * A);
    return Root >= 0;
  }
  const Single S = std::sqrt(Delta);
  Single X1 = (-B - S) / (2 * A), X2 = (-B + S) / (2 * A);
  // A negative A makes the root with -S the larger one, and the tests below rely on ascending
  // order.
  if (X1 > X2)
    std::swap(X1, X2);
  if (X1 >= 0) {
    Root = X1;
    return true;
  }
  if (X2 >= 0) {
    Root = X2;
    return true;
  }
  return false;
}

// Solves for the T at which the ray is SphereRadius away from the centre. From (-5, 0, 0) along
// (1, 0, 0) to a sphere of radius 2 at the origin, A = 1, B = -10, C = 21 and T = 3, the point
// (-2, 0, 0). A ray that starts inside gets its exit point.
bool TrySphereRayIntersection(TVector3 &Intersection, const TVector3 &SphereCenter, Single SphereRadius,
                              const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  const TVector3 Rel = RayOrigin - SphereCenter;
  const Single A = TVector3::DotProduct(RayDirection, RayDirection);
  const Single B = (2 * RayDirection.X) * Rel.X + (2 * RayDirection.Y) * Rel.Y + (2 * RayDirection.Z) * Rel.Z;
  const Single C = TVector3::DotProduct(Rel, Rel) - SphereRadius * SphereRadius;
  Single T;
  if (!TrySolveQuadraticNonNegativeRoot(T, A, B, C))
    return false;
  Intersection = RayOrigin + RayDirection * T;
  return true;
}

// The cylinder has no ends. A cross product with the unit Axis has the length of the part
// perpendicular to it, so the quadratic sets the distance from the axis equal to CylinderRadius.
bool TryCylinderRayIntersection(TVector3 &Intersection, const TVector3 &AxisOrigin,
                                const TVector3 &AxisDirection, Single CylinderRadius,
                                const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  // Without unit length, WA and DA would be scaled by the axis length while CylinderRadius would
  // not.
  const TVector3 Axis = AxisDirection.Normalize();
  const TVector3 W = RayOrigin - AxisOrigin;
  const TVector3 DA = TVector3::CrossProduct(RayDirection, Axis), WA = TVector3::CrossProduct(W, Axis);
  const Single A = DA.LengthSqr();
  const Single B = 2 * TVector3::DotProduct(WA, DA);
  const Single C = WA.LengthSqr() - CylinderRadius * CylinderRadius;
  Single T;
  // For a ray exactly parallel to the axis A and B are 0, so the solver divides 0 by 0, and its >=
  // 0 test on the NaN reports no hit.
  if (!TrySolveQuadraticNonNegativeRoot(T, A, B, C))
    return false;
  Intersection = RayOrigin + RayDirection * T;
  return true;
}

} // namespace zelmar
