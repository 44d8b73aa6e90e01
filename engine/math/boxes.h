#pragma once
// TBox3D: the axis-aligned box, empty when Min.X > Max.X (X alone decides); its
// measures, collisions, transformation, and the boxes of vertex data.

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/math/rectangles.h"
#include "engine/math/triangles.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EBox3DEmpty, Exception)

/* Where a box lies relative to a plane: pcOutside = every point has a positive plane value,
   pcInside = every point negative, pcNone = the box is empty. */
enum TPlaneCollision { pcIntersecting, pcOutside, pcInside, pcNone };

using TBoxCorners = TVector3[8];

struct TBox3D {
  /* Data[0] the minimum corner, Data[1] the maximum corner. */
  TVector3 Data[2];

  static constexpr TBox3D Empty() { return {{TVector3(0, 0, 0), TVector3(-1, -1, -1)}}; }
  static TBox3D FromCenterSize(const TVector3 &Center, const TVector3 &Size);

  constexpr bool IsEmpty() const { return Data[0].X > Data[1].X; }
  bool IsEmptyOrZero() const { return IsEmpty() || TVector3::PerfectlyEquals(Data[0], Data[1]); }
  /* Raises EBox3DEmpty "Empty box 3d: no middle point, no sizes etc." for an empty box. */
  void CheckNonEmpty() const;
  TVector3 Min() const;
  TVector3 Max() const;
  void SetMin(const TVector3 &Value);
  void SetMax(const TVector3 &Value);
  void ToCenterSize(TVector3 &ACenter, TVector3 &ASize) const;

  TVector3 Center() const;
  TVector3 Size() const;
  Single SizeX() const;
  Single SizeY() const;
  Single SizeZ() const;
  Single AverageSize() const;
  Single AverageSize(bool AllowZero, Single EmptyBoxSize) const;
  Single AverageSize2D(bool AllowZero, Integer IgnoreIndex, Single EmptyBoxSize) const;
  Single MaxSize() const;
  Single MaxSize(bool AllowZero, Single EmptyBoxSize) const;
  Single MinSize() const;
  Single SurfaceArea(bool AllowZero, Single EmptyBoxArea) const;
  Single Diagonal() const;
  Single Radius() const;
  Single Radius2D(Integer IgnoreIndex) const;

  void Enlarge(Single Delta);
  void Enlarge(const TVector3 &Delta);
  TBox3D Enlarged(Single Delta) const;
  TBox3D Enlarged(const TVector3 &Delta) const;
  TBox3D Translate(const TVector3 &V) const;
  TBox3D TranslateBack(const TVector3 &V) const;
  void Include(const TBox3D &Box2);
  void Include(const TVector3 &Point);
  /* Every point, as Include with a point; an empty list changes nothing. */
  void Include(const TVector3 *Points, std::size_t Count);
  void Include(const TVector3List &Points);

  bool Contains(const TVector3 &Point) const;
  bool Contains2D(const TVector2 &Point) const;
  bool Contains2D(const TVector3 &Point, Integer IgnoreIndex) const;
  void ClampPoint(TVector3 &Point) const;
  void Corners(TBoxCorners &AllPoints) const;
  bool Equals(const TBox3D &Box2) const;
  bool Equals(const TBox3D &Box2, Single Epsilon) const;
  TFloatRectangle RectangleXY() const;
  TFloatRectangle RectangleXZ() const;
  std::string ToString() const;
  std::string ToRawString() const;

  // Collisions and transforms.
  TBox3D Transform(const TMatrix4 &Matrix) const;
  bool TryRayEntry(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
                   const TVector3 &RayDirection) const;
  bool TryRayEntry(TVector3 &Intersection, const TVector3 &RayOrigin, const TVector3 &RayDirection) const;
  bool TryRayEntry(Single &Distance, const TVector3 &RayOrigin, const TVector3 &RayDirection) const;
  bool TryRayHit(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
                 const TVector3 &RayDirection) const;
  bool TryRayHit(TVector3 &Intersection, const TVector3 &RayOrigin, const TVector3 &RayDirection) const;
  bool SegmentHitsFaces(const TVector3 &Pos1, const TVector3 &Pos2) const;
  TPlaneCollision ClassifyByPlane(const TVector4 &Plane) const;
  bool EntirelyInsidePlane(const TVector4 &Plane) const;
  bool EntirelyOutsidePlane(const TVector4 &Plane) const;
  bool OverlapsTriangle(const TTriangle3 &Triangle) const;
  bool Overlaps(const TBox3D &Box2) const;
  void EnclosingSphere(TVector3 &SphereCenter, Single &RadiusSqr) const;
  bool SphereInExpandedBox(const TVector3 &SphereCenter, Single SphereRadius) const;
  bool OverlapsSphere(const TVector3 &SphereCenter, Single SphereRadius) const;
  bool OverlapsSphere2D(const TVector2 &SphereCenter, Single SphereRadius) const;
  TVector3 FarthestCorner(const TVector3 &Direction) const;
  TVector3 NearestCorner(const TVector3 &Direction) const;
  TVector4 FarthestCornerPlane(const TVector3 &Direction) const;
  TVector4 NearestCornerPlane(const TVector3 &Direction) const;
  Single PointDistanceSqr(const TVector3 &Point) const;
  Single PointDistance(const TVector3 &Point) const;
  void CornerDistances(const TVector3 &Point, Single &MinDistance, Single &MaxDistance) const;
  void DirectionDistances(const TVector3 &Point, const TVector3 &Direction, Single &MinDistance,
                          Single &MaxDistance) const;
  TFloatRectangle ProjectionRectangle(const TVector3 &Position, const TVector3 &Direction,
                                      const TVector3 &Side, const TVector3 &Up) const;
};

static_assert(std::is_trivially_copyable_v<TBox3D> && sizeof(TBox3D) == 24);

/* The two corners of a box indexed by a Boolean: [false] the minimum, [true] the maximum. It
   names the storage of TBox3D::Data, so that per coordinate the corner is picked by the result
   of a comparison: const TBox3DBool &B = Box.Data; Far.X = B[Normal.X >= 0].X. */
using TBox3DBool = TVector3[2];
static_assert(std::is_same_v<decltype(TBox3D::Data), TBox3DBool>);

using PBox3D = TBox3D *;
using TBox3DEvent = TDelegate<TBox3D()>;

constexpr TBox3D Box3D(const TVector3 &Min, const TVector3 &Max)
{
  return {{Min, Max}};
}
inline TBox3D Box3DFromCenterSize(const TVector3 &Center, const TVector3 &Size)
{
  return TBox3D::FromCenterSize(Center, Size);
}
TBox3D Box3DAroundPoint(const TVector3 &Point, Single Size);
TBox3D Box3DAroundSphere(const TVector3 &Center, Single Radius);
TBox3D operator+(const TBox3D &Box, const TVector3 &V);
TBox3D operator+(const TVector3 &V, const TBox3D &Box);
/* The union. */
TBox3D operator+(const TBox3D &Box1, const TBox3D &Box2);
/* Non-empty boxes first in increasing Min.Z, empty boxes last. */
Integer CompareByMinZ(const TBox3D &A, const TBox3D &B);
/* The plane test of OverlapsTriangle for a box centred at the origin, in double precision. */
bool CenteredBoxOverlapsPlane(const TVector3 &HalfSize, const TVector4 &Plane);

// Boxes of vertex data --------------------------------------------------------------

using TGetVertexFromIndexFunc = TDelegate<TVector3(Integer Index)>;
/* A negative result: no vertex at that position. */
using TGetIndexFromIndexNumFunc = TDelegate<Integer(Integer IndexNum)>;

TBox3D CalculateBoundingBox(const TGetVertexFromIndexFunc &GetVertex, Cardinal VertsCount);
/* Vertex I at Verts + I * VertsStride bytes (stride 0: packed); offsets are computed in
   pointer-sized arithmetic, so arrays past 2 GiB are read correctly. */
TBox3D CalculateBoundingBox(const TVector3 *Verts, std::size_t VertsCount, std::size_t VertsStride);
TBox3D CalculateBoundingBox(const TVector3 *Verts, std::size_t VertsCount, std::size_t VertsStride,
                            const TMatrix4 &Transform);
TBox3D CalculateBoundingBox(const TVector3List &Verts);
TBox3D CalculateBoundingBox(const TVector3List &Verts, const TMatrix4 &Transform);
/* The empty box for an empty list. */
TBox3D Box3DFromPoints(const TVector3List &Points);
TBox3D CalculateBoundingBoxFromIndices(const TGetIndexFromIndexNumFunc &GetVertIndex,
                                       Integer VertsIndicesCount, const TGetVertexFromIndexFunc &GetVertex);
TBox3D CalculateBoundingBoxFromIndices(const TGetIndexFromIndexNumFunc &GetVertIndex,
                                       Integer VertsIndicesCount, const TGetVertexFromIndexFunc &GetVertex,
                                       const TMatrix4 &Transform);
TBox3D TriangleBoundingBox(const TTriangle3 &Triangle);

} // namespace zelmar
