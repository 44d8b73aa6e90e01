#pragma once
// TTriangleOctree: the triangles of one shape indexed for precise collisions. The
// tree owns its triangle list; its items are positions in that list. Coordinates
// are the shape's local ones: the leaf tests use each triangle's local geometry.

#include <vector>

#include "engine/scene/base_triangle_octree.h"

namespace zelmar {

class TTriangleOctree;

class TTriangleOctreeNode : public TBaseTrianglesOctreeNode {
  ZELMAR_CLASS_NAME(TTriangleOctreeNode)
public:
  using TBaseTrianglesOctreeNode::TBaseTrianglesOctreeNode;

  /* The box of the triangle's three local vertices. */
  TBox3D ItemBoundingBox(Integer ItemIndex) override;
  /* Into each child of the box's range that the triangle itself touches; into every
     child of the range when it touches none of them. */
  void PutItemIntoSubNodes(Integer ItemIndex) override;

  PTriangle CommonSphereLeaf(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonSphere2DLeaf(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  /* The first accepted hit, or with ReturnClosestIntersection the nearest (the first
     of equal distances). A hit at the start point is refused with IgnoreMarginAtStart. */
  PTriangle CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                              const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                          const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                          PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;

private:
  TTriangleOctree &Tree() const;
  bool Accepted(PTriangle Triangle, PTriangle TriangleToIgnore,
                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  template <class THit>
  PTriangle LineLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Start,
                     bool ReturnClosestIntersection, PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, THit Hit);
};

class TTriangleOctree : public TBaseTrianglesOctree {
  ZELMAR_CLASS_NAME(TTriangleOctree)
public:
  TTriangleOctree(const TOctreeLimits &Limits, const TBox3D &Box);
  /* With the default limits: MaxDepth 10, LeafCapacity 20. */
  explicit TTriangleOctree(const TBox3D &Box);
  ~TTriangleOctree() override;

  /* Adds one triangle (a TTriangleEvent). A degenerate triangle (no area) is skipped.
     Reserve Triangles() beforehand to the expected count. May raise
     EOctreeMaxDuplicationError. */
  void AddItemTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                       const TTriangle4 &TexCoord, const TFaceIndex &Face);

  std::string ItemsStatistics() const override;
  Int64 TotalItemsInOctree() const override;
  /* Every triangle in list order; world geometry is not updated. */
  void EnumerateTriangles(const TEnumerateTriangleFunc &Func) override;
  Cardinal TrianglesCount() const override;

  TTriangleOctreeNode *TreeRoot() const { return static_cast<TTriangleOctreeNode *>(TOctree::TreeRoot()); }
  /* Item i of the tree is Triangles()[i]. */
  std::vector<TTriangle> &Triangles() { return FTriangles; }
  const std::vector<TTriangle> &Triangles() const { return FTriangles; }

private:
  std::vector<TTriangle> FTriangles;
};

} // namespace zelmar
