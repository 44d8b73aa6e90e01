/*
 * Declares stateless geometry routines that take their input as parameters and hand results back
 * by value or through reference parameters. A plane travels as one four-part vector, while a line,
 * ray or segment is either a start point with a vector or a pair of end points, so a caller has to
 * check which form a routine takes. The Try routines return bool and put their out arguments
 * first; those arguments hold a result only after true. Axis-aligned planes have their own Simple
 * family, which takes an axis and a value in place of the four coefficients.
 */
#pragma once
// Planes (TVector4 (A, B, C, D): A x + B y + C z + D = 0, positive on the side (A, B, C)
// points to), 3D and 2D lines, their intersections; segments, spheres, capsules and
// ray-shape tests. Try routines leave their out arguments unwritten on a miss.

#include "engine/base/exceptions.h"
#include "engine/math/vectors.h"

namespace zelmar {

// Parallel planes and parallel 2D lines raise separate types, so a handler can catch one without
// the other. TryLinesIntersection reports parallel 3D lines through its return value instead.
ZELMAR_DECLARE_EXCEPTION(EPlanesParallel, Exception)
ZELMAR_DECLARE_EXCEPTION(ELinesParallel, Exception)

// Planes ---------------------------------------------------------------------

void NormalizePlaneVar(TVector4 &Plane);
// Shifting a plane changes only D, by minus the dot product of (A, B, C) and the shift. The plane
// z = 5 is (0, 0, 1, -5); shifted by (0, 0, 2) it is z = 7, or (0, 0, 1, -7).
TVector4 PlaneMove(const TVector4 &Plane, const TVector3 &Move);
void PlaneMoveVar(TVector4 &Plane, const TVector3 &Move);
TVector4 PlaneAntiMove(const TVector4 &Plane, const TVector3 &Move);
TVector3 PlaneDirInDirection(const TVector4 &Plane, const TVector3 &Direction);
// Takes (A, B, C) alone: D shifts a plane without turning it, so it has no bearing on a question
// about directions.
TVector3 PlaneDirInDirection(const TVector3 &PlaneDir, const TVector3 &Direction);
TVector3 PlaneDirNotInDirection(const TVector4 &Plane, const TVector3 &Direction);
TVector3 PlaneDirNotInDirection(const TVector3 &PlaneDir, const TVector3 &Direction);
bool VectorsSamePlaneDirections(const TVector3 &V1, const TVector3 &V2, const TVector4 &Plane);
bool VectorsSamePlaneDirections(const TVector3 &V1, const TVector3 &V2, const TVector3 &PlaneDir);
bool PointsSamePlaneSides(const TVector3 &P1, const TVector3 &P2, const TVector4 &Plane);
bool VectorParallelToPlane(const TVector3 &V, const TVector4 &Plane);
TVector3 PointOnPlaneClosestToPoint(const TVector4 &Plane, const TVector3 &Point);
// A squared distance has to be compared with a squared limit: 9 for a limit of 3.
Single PointToPlaneDistanceSqr(const TVector3 &Point, const TVector4 &Plane);
Single PointToPlaneDistance(const TVector3 &Point, const TVector4 &Plane);
// Putting a point into the plane equation yields a distance only if (A, B, C) has length 1. With
// (0, 0, 2, -4) and a point at z = 5 the equation gives 6, though the plane z = 2 is 3 away.
Single PointToNormalizedPlaneDistance(const TVector3 &Point, const TVector4 &Plane);
Single PointToSimplePlaneDistance(const TVector3 &Point, T3DAxis PlaneConstCoord, Single PlaneConstValue);
/* The plane through the transformed point with the transformed (unnormalized) direction. */
TVector4 PlaneTransform(const TVector4 &Plane, const TMatrix4 &Matrix);

// Intersections with planes ------------------------------------------------------

/* Raises EPlanesParallel for parallel planes. */
void TwoPlanesIntersectionLine(const TVector4 &Plane0, const TVector4 &Plane1, TVector3 &Line0,
                               TVector3 &LineVector);
void TwoPlanesIntersectionLine(const TVector4Double &Plane0, const TVector4Double &Plane1,
                               TVector3Double &Line0, TVector3Double &LineVector);
// Three planes share exactly one point only if their directions are linearly independent: x = 1, y
// = 2 and z = 3 meet at (1, 2, 3).
TVector3 ThreePlanesIntersectionPoint(const TVector4 &Plane0, const TVector4 &Plane1, const TVector4 &Plane2);
TVector3Double ThreePlanesIntersectionPoint(const TVector4Double &Plane0, const TVector4Double &Plane1,
                                            const TVector4Double &Plane2);
// The type of the first argument selects the overload: a number receives the line parameter, a
// vector the point. The parameter counts lengths of LineVector, so it equals a distance only when
// that vector has length 1.
bool TryPlaneLineIntersection(Single &T, const TVector4 &Plane, const TVector3 &Line0,
                              const TVector3 &LineVector);
bool TryPlaneLineIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &Line0,
                              const TVector3 &LineVector);
bool TryPlaneLineIntersection(Double &T, const TVector4Double &Plane, const TVector3Double &Line0,
                              const TVector3Double &LineVector);
bool TryPlaneLineIntersection(TVector3Double &Intersection, const TVector4Double &Plane,
                              const TVector3Double &Line0, const TVector3Double &LineVector);
bool TryPlaneRayIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &RayOrigin,
                             const TVector3 &RayDirection);
bool TryPlaneRayIntersection(TVector3 &Intersection, Single &T, const TVector4 &Plane,
                             const TVector3 &RayOrigin, const TVector3 &RayDirection);
// The segment is a start and a vector here, so its far end is Segment0 + SegmentVector. The Simple
// segment routines take two end points of the same types, and the compiler can't tell the forms
// apart.
bool TryPlaneSegmentDirIntersection(TVector3 &Intersection, const TVector4 &Plane, const TVector3 &Segment0,
                                    const TVector3 &SegmentVector);
bool TryPlaneSegmentDirIntersection(TVector3 &Intersection, Single &T, const TVector4 &Plane,
                                    const TVector3 &Segment0, const TVector3 &SegmentVector);
bool TrySimplePlaneRayIntersection(Single &T, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                   const TVector3 &RayOrigin, const TVector3 &RayDirection);
bool TrySimplePlaneRayIntersection(TVector3 &Intersection, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                   const TVector3 &RayOrigin, const TVector3 &RayDirection);
/* Writes T whenever the direction's coordinate is not zero, also on a miss. */
bool TrySimplePlaneRayIntersection(TVector3 &Intersection, Single &T, T3DAxis PlaneConstCoord,
                                   Single PlaneConstValue, const TVector3 &RayOrigin,
                                   const TVector3 &RayDirection);
bool TrySimplePlaneSegmentIntersection(Single &T, T3DAxis PlaneConstCoord, Single PlaneConstValue,
                                       const TVector3 &Pos1, const TVector3 &Pos2);
bool TrySimplePlaneSegmentIntersection(TVector3 &Intersection, T3DAxis PlaneConstCoord,
                                       Single PlaneConstValue, const TVector3 &Pos1, const TVector3 &Pos2);
bool TrySimplePlaneSegmentIntersection(TVector3 &Intersection, Single &T, T3DAxis PlaneConstCoord,
                                       Single PlaneConstValue, const TVector3 &Pos1, const TVector3 &Pos2);

// Lines ------------------------------------------------------------------------

TVector3 PointOnLineClosestToPoint(const TVector3 &Line0, const TVector3 &LineVector, const TVector3 &Point);
TVector2 PointOnLineClosestToPoint(const TVector2 &Line0, const TVector2 &LineVector, const TVector2 &Point);
// Point comes first here but last in PointOnLineClosestToPoint. All three arguments share one
// type, so a wrong order still compiles.
Single LineToPointDistanceSqr(const TVector3 &Point, const TVector3 &Line0, const TVector3 &LineVector);
/* 2D line (A, B, C): A x + B y + C = 0. */
TVector3 LineOfPointAndDirection2D(const TVector2 &Point, const TVector2 &Direction);
TVector3 LineOfTwoDifferentPoints2D(const TVector2 &P1, const TVector2 &P2);
/* Raises ELinesParallel for exactly parallel lines. */
TVector2 Lines2DIntersection(const TVector3 &Line0, const TVector3 &Line1);
/* The point of the first line nearest to the second; false for parallel lines. */
bool TryLinesIntersection(TVector3 &Intersection, const TVector3 &Line0, const TVector3 &LineVector0,
                          const TVector3 &Line1, const TVector3 &LineVector1);

// Segments, spheres, ray-shape tests -----------------------------------------------

bool IsPointOnSegmentLineWithinSegment(const TVector3 &Point, const TVector3 &Pos1, const TVector3 &Pos2);
bool IsPointOnSegmentLineWithinSegment(const TVector2 &Point, const TVector2 &Pos1, const TVector2 &Pos2);
// Beyond an end the nearest point is that end, not a point of the infinite line. For the segment
// (0, 0, 0) to (10, 0, 0) and the point (13, 4, 0) the squared distance is 25, while the line
// itself gives 16.
Single PointToSegmentDistanceSqr(const TVector3 &Point, const TVector3 &Pos1, const TVector3 &Pos2);
bool SpheresCollision(const TVector3 &Center1, Single Radius1, const TVector3 &Center2, Single Radius2);
bool SegmentSphereCollision(const TVector3 &Pos1, const TVector3 &Pos2, const TVector3 &SphereCenter,
                            Single SphereRadius);
// A capsule is the set of points within CapsuleRadius of the segment, so touching a sphere amounts
// to the sphere's centre lying within the sum of both radii of that segment.
bool CapsuleSphereCollision(const TVector3 &Pos1, const TVector3 &Pos2, Single CapsuleRadius,
                            const TVector3 &SphereCenter, Single SphereRadius);
/* The smallest root >= 0 of A t^2 + B t + C = 0. */
bool TrySolveQuadraticNonNegativeRoot(Single &Root, Single A, Single B, Single C);
bool TrySphereRayIntersection(TVector3 &Intersection, const TVector3 &SphereCenter, Single SphereRadius,
                              const TVector3 &RayOrigin, const TVector3 &RayDirection);
// The cylinder is given by an axis and a radius with no length, so it has no end caps to hit.
bool TryCylinderRayIntersection(TVector3 &Intersection, const TVector3 &AxisOrigin,
                                const TVector3 &AxisDirection, Single CylinderRadius,
                                const TVector3 &RayOrigin, const TVector3 &RayDirection);

} // namespace zelmar
