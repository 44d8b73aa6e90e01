#pragma once
// TShapeOctree: the shapes of one scene indexed by their boxes in the scene's
// coordinates. A scene keeps one over the shapes it renders (frustum culling) and one
// over its collidable shapes (precise collisions). Every node keeps the indexes of the
// shapes below it, so a subtree inside the frustum is reported at once. Collision
// queries descend to leaves, bring the query into each shape's local coordinates, ask
// the shape's triangle octree and bring the answer back: triangles come back with
// their world geometry refreshed into scene coordinates.
//
// Main thread only.

#include <memory>
#include <string>

#include "engine/scene/base_triangle_octree.h"
#include "engine/scene/shape_tree.h"

namespace zelmar {

class TShapeOctree;

class TShapeOctreeNode : public TBaseTrianglesOctreeNode {
  ZELMAR_CLASS_NAME(TShapeOctreeNode)
public:
  using TBaseTrianglesOctreeNode::TBaseTrianglesOctreeNode;

  /* The shape's box grown by 0.0001 on every side. */
  TBox3D ItemBoundingBox(Integer ItemIndex) override;
  /* Into every child of the box's range. */
  void PutItemIntoSubNodes(Integer ItemIndex) override;
  /* Chooses the axes to split (those along which at most half of the leaf's shapes would
     land in both halves), then subdivides only when some axis is split, the shapes would
     land in at most MaxChildrenPerShape children each on average, and the tree's
     duplication would stay within its limit. Large shapes that overlap (the parts of one
     model) stay together in one leaf instead of being copied into every child down to
     the depth limit, and a flat world is not split along its height. */
  bool SubdivisionWorthwhile() override;
  static constexpr Integer MaxChildrenPerShape = 2;

  PTriangle CommonSphereLeaf(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonSphere2DLeaf(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                              const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                          const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                          PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;

  // The answers' world geometry is refreshed from their shapes.
  PTriangle SphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle SphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                             const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle RayCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                         PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;

private:
  TShapeOctree &Tree() const;
  template <class TLocal> PTriangle VolumeLeaf(TLocal Local);
  template <class TLocal>
  PTriangle LineLeaf(TVector3 &Intersection, Single &IntersectionDistance, bool ReturnClosestIntersection,
                     TLocal Local);
};

class TShapeOctree : public TBaseTrianglesOctree {
  ZELMAR_CLASS_NAME(TShapeOctree)
public:
  /* An empty tree over a copy of Shapes; the caller adds the items. */
  TShapeOctree(const TOctreeLimits &Limits, const TBox3D &Box, const TShapeList &Shapes);
  ~TShapeOctree() override;

  std::string ItemsStatistics() const override;
  Int64 TotalItemsInOctree() const override;
  /* Every triangle of every shape, with its world geometry current. */
  void EnumerateTriangles(const TEnumerateTriangleFunc &Func) override;
  Cardinal TrianglesCount() const override;

  TShapeOctreeNode *TreeRoot() const { return static_cast<TShapeOctreeNode *>(TOctree::TreeRoot()); }
  const TShapeList &ShapesList() const { return FShapesList; }

private:
  TShapeList FShapesList;
};

} // namespace zelmar
