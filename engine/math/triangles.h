#pragma once
// Triangles: normals, planes, areas, barycentric coordinates, indexed polygons,
// tangents; point, segment, ray and sphere tests against a triangle; the octree's
// triangle record with its one-entry result cache.

#include <string>
#include <type_traits>

#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/math/vectors.h"

namespace zelmar {

struct TTriangle2 {
  TVector2 Data[3];
  TVector2 &operator[](Integer I) { return Data[I]; }
  const TVector2 &operator[](Integer I) const { return Data[I]; }
  std::string ToString() const;
};

struct TTriangle3 {
  using TIndex = Integer;
  TVector3 Data[3];

  TVector3 &operator[](TIndex I) { return Data[I]; }
  const TVector3 &operator[](TIndex I) const { return Data[I]; }
  TVector3 Items(TIndex I) const { return Data[I]; }
  void SetItems(TIndex I, const TVector3 &Value) { Data[I] = Value; }

  /* (V2 - V1) x (V0 - V1), not normalized. */
  TVector3 Direction() const { return TVector3::CrossProduct(Data[2] - Data[1], Data[0] - Data[1]); }
  TVector3 Normal() const { return Direction().Normalize(); }
  bool IsValid() const { return Direction().LengthSqr() > 0; }
  TVector4 DirectionPlane() const;
  /* Unit normal plane when the triangle is valid. */
  TVector4 Plane() const;
  Single Area() const;
  Single AreaSqr() const;
  TTriangle3 Transform(const TMatrix4 &M) const;
  /* Uniform over the area, from the engine's random generator. */
  TVector3 RandomPoint() const;
  TVector3 Barycentric(const TVector3 &Point) const;
  std::string ToString() const;
};

struct TTriangle4 {
  TVector4 Data[3];
  TVector4 &operator[](Integer I) { return Data[I]; }
  const TVector4 &operator[](Integer I) const { return Data[I]; }
  std::string ToString() const;
};

using PTriangle2 = TTriangle2 *;
using PTriangle3 = TTriangle3 *;
using PTriangle4 = TTriangle4 *;

/* The face of a shape's geometry a triangle comes from: inclusive positions in its index list. */
struct TFaceIndex {
  Integer FirstIndex, LastIndex;
};

static_assert(std::is_trivially_copyable_v<TTriangle3> && sizeof(TTriangle3) == 36);

constexpr TTriangle2 Triangle2(const TVector2 &P0, const TVector2 &P1, const TVector2 &P2)
{
  return {{P0, P1, P2}};
}
constexpr TTriangle3 Triangle3(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2)
{
  return {{P0, P1, P2}};
}

TVector3 TriangleDirection(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2);
TVector3 TriangleNormal(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2);
TVector4 TriangleDirectionPlane(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2);
inline TVector3 TriangleDirection(const TTriangle3 &T)
{
  return T.Direction();
}
inline TVector3 TriangleNormal(const TTriangle3 &T)
{
  return T.Normal();
}
inline TVector4 TriangleDirectionPlane(const TTriangle3 &T)
{
  return T.DirectionPlane();
}
inline TVector4 TrianglePlane(const TTriangle3 &T)
{
  return T.Plane();
}
inline Single TriangleArea(const TTriangle3 &T)
{
  return T.Area();
}
inline TTriangle3 TriangleTransform(const TTriangle3 &T, const TMatrix4 &M)
{
  return T.Transform(M);
}
inline TVector3 TriangleBarycentric(const TTriangle3 &T, const TVector3 &Point)
{
  return T.Barycentric(Point);
}
inline std::string TriangleToString(const TTriangle3 &T)
{
  return T.ToString();
}

/* Normal of the triangle of three indexed vertices; vertex I at Verts + I * VertsStride bytes
   (stride 0: packed). An index outside 0 .. VertsCount - 1 gives the zero vector, the normal
   of a degenerate triangle, without reading. */
TVector3 IndexedTriangleNormal(const TVector3Cardinal &Indexes, const TVector3 *Verts, Cardinal VertsCount,
                               Cardinal VertsStride);
/* Normal of a convex polygon as a fan over its usable indexes (0 .. VertsCount - 1). */
TVector3 IndexedPolygonNormal(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                              Integer VertsCount, Integer VertsStride,
                              const TVector3 &ResultForIncorrectPoly);
TVector3 IndexedPolygonNormal(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                              Integer VertsCount, const TVector3 &ResultForIncorrectPoly);
Single IndexedPolygonArea(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                          Integer VertsCount, Integer VertsStride);
Single IndexedPolygonArea(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                          Integer VertsCount);
/* Positive when the points run counter-clockwise. */
Single SignedPolygonArea2D(const TVector2 *Points, Integer Count);
Single PolygonArea2D(const TVector2 *Points, Integer Count);
/* Unit tangent (IsTangent) or bitangent of a textured triangle; false when it cannot be computed. */
bool CalculateTangent(bool IsTangent, TVector3 &Tangent, const TTriangle3 &Triangle3D,
                      const TTriangle2 &TriangleTexCoord);
/* The same; Tangent.W is 1 in every case. */
bool CalculateTangent(bool IsTangent, TVector4 &Tangent, const TTriangle3 &Triangle3D,
                      const TTriangle2 &TriangleTexCoord);

// Collisions -------------------------------------------------------------------

/* For a point in the triangle's plane: inside, edges included with a 0.0001 tolerance. */
bool PointInTriangle(const TVector3 &Point, const TTriangle3 &Triangle, const TVector3 &TriangleDir);
bool PointInTriangle2D(const TVector2 &Point, const TTriangle2 &Triangle);
bool PointInTriangle2D(const TVector2 &Point, const TTriangle3 &Triangle);
bool IsTriangleSegmentCollision(const TTriangle3 &Triangle, const TVector4 &TrianglePlane,
                                const TVector3 &Pos1, const TVector3 &Pos2);
bool IsTriangleSegmentCollision(const TTriangle3 &Triangle, const TVector3 &Pos1, const TVector3 &Pos2);
bool TryTriangleSegmentCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                                 const TVector4 &TrianglePlane, const TVector3 &Pos1, const TVector3 &Pos2);
bool TryTriangleSegmentDirCollision(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                    const TVector4 &TrianglePlane, const TVector3 &Segment0,
                                    const TVector3 &SegmentVector);
bool TryTriangleSegmentDirCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                                    const TVector4 &TrianglePlane, const TVector3 &Segment0,
                                    const TVector3 &SegmentVector);
bool TryTriangleRayCollision(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                             const TVector4 &TrianglePlane, const TVector3 &RayOrigin,
                             const TVector3 &RayDirection);
bool TryTriangleRayCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                             const TVector4 &TrianglePlane, const TVector3 &RayOrigin,
                             const TVector3 &RayDirection);
bool IsTriangleSphereCollision(const TTriangle3 &Triangle, const TVector4 &TrianglePlane,
                               const TVector3 &SphereCenter, Single SphereRadius);
bool IsTriangleSphereCollision(const TTriangle3 &Triangle, const TVector3 &SphereCenter, Single SphereRadius);
bool IsTriangleSphereCollision2D(const TTriangle2 &Triangle, const TVector2 &SphereCenter,
                                 Single SphereRadius);
bool IsTriangleSphereCollision2D(const TTriangle3 &Triangle, const TVector2 &SphereCenter,
                                 Single SphereRadius);

/* One triangle in its shape's own and world coordinates. */
struct TTriangleGeometry {
  TTriangle3 Position;
  Single Area;
  /* The unit-normal plane; its XYZ is the unit normal. */
  TVector4 Plane;
  TVector3 PlaneNormal() const { return Plane.XYZ; }
};

/* Counts the triangle tests actually computed (statistics only). Main thread. */
extern Integer TriangleTestsCounter;

/* One more triangle test: after 2^31 tests the count wraps around, never overflows. */
inline void CountTriangleTest()
{
  TriangleTestsCounter = Integer(Cardinal(TriangleTestsCounter) + 1u);
}

/* A triangle of a shape's octree, with a one-entry cache of the last query's result. */
struct TTriangle {
  TTriangleGeometry LocalGeometry;
  TTriangleGeometry WorldGeometry;
  TObject *Shape;
  Int64 CacheTag;
  bool CacheHit;
  TVector3 CacheIntersection;
  Single CacheDistance;
  TTriangle3 Normal;
  TTriangle4 TexCoord;
  TFaceIndex Face;

  void Init(TObject *AShape, const TTriangle3 &Position, const TTriangle3 &ANormal,
            const TTriangle4 &ATexCoord, const TFaceIndex &AFace);
  bool SegmentDirHit(TVector3 &Intersection, Single &Distance, const TVector3 &Segment0,
                     const TVector3 &SegmentVector, Int64 Tag);
  bool RayHit(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
              const TVector3 &RayDirection, Int64 Tag);
  TVector3 InterpolatedNormalRaw(const TVector3 &Point) const;
  TVector3 InterpolatedNormal(const TVector3 &Point) const;
  TVector4 InterpolatedTexCoord(const TVector3 &Point) const;
  TVector2 InterpolatedTexCoord2D(const TVector3 &Point) const;
};

using PTriangle = TTriangle *;
using TTriangleIgnoreFunc = TDelegate<bool(TObject *Sender, PTriangle Triangle)>;
using TTriangleEvent = TDelegate<void(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                                      const TTriangle4 &TexCoord, const TFaceIndex &Face)>;

} // namespace zelmar
