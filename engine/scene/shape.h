#pragma once
// TShape: one geometry node with the traverse state it was found in, a leaf of the
// scene's shape tree. Boxes and counts are asked of the geometry node and cached;
// Changed invalidates what a change kind affects.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/boxes.h"
#include "engine/math/triangles.h"
#include "engine/scene/octree.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/fields/x3d_fields.h"

namespace zelmar {

class TAbstractGeometryNode;
class TShapeNode;
class TGeneratedShadowMapNode;
struct TTraversingInfo;

class TTriangleOctree;
class TShape;

enum class TShapeSpatialStructure { ssTriangles };
using TShapeSpatialStructures = TEnumSet<TShapeSpatialStructure>;

/* Delivers every triangle of Shape's geometry in the shape's local space. The render
   library installs the arrays generators' triangulation at start-up; until then (and for
   a geometry without a generator) a shape gives the two triangles of its box placeholder,
   the rectangle at its box's lowest z. */
using TShapeLocalTriangulator = void (*)(TShape &Shape, const TTriangleEvent &Callback,
                                         bool FrontFaceAlwaysCcw);
void SetShapeLocalTriangulator(TShapeLocalTriangulator Value);
/* The two triangles of the box placeholder (nothing for an empty box). */
void ShapeBoxPlaceholderTriangulate(TShape &Shape, const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw);

/* The limits a shape's triangle octree starts with: MaxDepth 10, LeafCapacity 32. */
TOctreeLimits &DefaultTriangleOctreeLimits();

/* The triangle's world geometry from its local one through its shape's transformation
   (the triangle's Shape is a TShape). */
void TriangleUpdateWorld(TTriangle &Triangle);

enum class TShapeValidity { svLocalBBox, svBBox, svVerticesCount, svTrianglesCount, svBoundingSphere };
using TShapeValidities = TEnumSet<TShapeValidity>;

class TShape : public TShapeTree {
  ZELMAR_CLASS_NAME(TShape)
public:
  /* State becomes owned by the shape; ParentInfo gives the geometry's three nearest parents. */
  TShape(TZelmarSceneCore *ParentScene, TAbstractGeometryNode *Geometry,
         std::unique_ptr<TX3DGraphTraverseState> State, const TTraversingInfo *ParentInfo);
  ~TShape() override;

  TAbstractGeometryNode *OriginalGeometry() const { return FOriginalGeometry; }
  TX3DGraphTraverseState &OriginalState() const { return *FOriginalState; }
  /* The geometry and state in use: the proxy's when the geometry has one (resolved on
     first use; an exception of the proxy leaves it unresolved). */
  TAbstractGeometryNode *Geometry();
  TX3DGraphTraverseState &State();
  /* The proxy geometry and its state; null when there is none. */
  TAbstractGeometryNode *ProxyGeometry();
  TX3DGraphTraverseState *ProxyState();
  /* The proxy's state when a proxy is already resolved; null otherwise (resolves nothing). */
  TX3DGraphTraverseState *ResolvedProxyState() const
  {
    return FProxyResolvedState != FOriginalState.get() ? FProxyResolvedState : nullptr;
  }
  /* The state in use once resolved; null before (resolves nothing). */
  const TX3DGraphTraverseState *ResolvedState() const { return FProxyResolvedState; }
  /* The X3D Shape node of the state; null for VRML 1.0 geometry. */
  TShapeNode *Node() const;

  /* Box in the shape's own space, and in scene space (through the state's transformation). */
  TBox3D LocalBoundingBox();
  TBox3D BoundingBox();
  Cardinal VerticesCount();
  Cardinal TrianglesCount();
  /* No invisible ancestor. */
  bool Visible() const;
  /* No collision-ignoring ancestor and the Shape node's "collision" is not NONE. */
  bool Collidable() const;

  TX3DNode *GeometryParentNode() const { return FGeometryParentNode; }
  TX3DNode *GeometryGrandParentNode() const { return FGeometryGrandParentNode; }
  TX3DNode *GeometryGrandGrandParentNode() const { return FGeometryGrandGrandParentNode; }
  /* Great-grandparent/grandparent/parent/geometry names, for logs. */
  std::string NiceName() const;

  /* Invalidates the caches that Changes affect; notifies the scene unless InactiveOnly. */
  void Changed(bool InactiveOnly, TX3DChanges Changes);
  /* The geometry changed in local space (CalledFromChangedCoord: only its coordinates). */
  void LocalGeometryChanged(bool CalledFromChangedCoord);
  /* Told by LocalGeometryChanged: whatever was made from the old geometry (vertex arrays
     of a renderer) must be made again. Nothing here. */
  virtual void GeometryArraysChanged() {}
  bool GeometryDynamic() const { return FGeometryDynamic; }
  const TShapeValidities &Validities() const { return FValidities; }

  // Triangles and their octree --------------------------------------------------------

  /* Every triangle of the geometry in local, respectively scene, space. */
  void LocalTriangulate(const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw);
  void Triangulate(const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw);
  const TShapeSpatialStructures &Spatial() const { return FSpatial; }
  /* ssTriangles leaving frees the triangle octree; entering builds it at once. */
  void SetSpatial(const TShapeSpatialStructures &Value);
  TOctreeLimits &TriangleOctreeLimits() { return FTriangleOctreeLimits; }
  /* The triangle octree, built on demand while Spatial holds ssTriangles; else null. A
     tree that would duplicate its triangles too often is replaced (with a warning) by the
     12 triangles of the local box, as is the tree of a Shape whose collision is BOX or NONE. */
  TTriangleOctree *InternalOctreeTriangles();
  /* Ray and segment queries through the triangle octree; a second query with the same Tag
     answers the stored result. */
  PTriangle RayCollision(Int64 Tag, TVector3 &Intersection, Single &IntersectionDistance,
                         const TVector3 &RayOrigin, const TVector3 &RayDirection,
                         bool ReturnClosestIntersection, PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle SegmentCollision(Int64 Tag, TVector3 &Intersection, Single &IntersectionDistance,
                             const TVector3 &Pos1, const TVector3 &Pos2, bool ReturnClosestIntersection,
                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  /* The shadow maps that fall on this shape, without repeats (filled by the shadow-map
     setup, shadow_map_setup.h; the lights' defaultShadowMap fields hold the nodes). */
  std::vector<TGeneratedShadowMapNode *> ShadowMaps;

  void Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable) override;
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfoWithoutChildren() override { return NiceName(); }

protected:
  Integer CalculateMaxShapesCount() override { return 1; }

private:
  void AssociateGeometryAndState();
  void ValidateGeometryState();
  void FreeProxy();
  void FreeOctree();
  std::unique_ptr<TTriangleOctree> CreateTriangleOctree();
  void AddBoxTriangles(TTriangleOctree &Octree);
  bool CollisionByBox() const;

  TAbstractGeometryNode *FOriginalGeometry;
  std::unique_ptr<TX3DGraphTraverseState> FOriginalState;
  TAbstractGeometryNode *FProxyResolvedGeometry = nullptr;
  TX3DGraphTraverseState *FProxyResolvedState = nullptr;
  TX3DNode *FGeometryParentNode = nullptr;
  TX3DNode *FGeometryGrandParentNode = nullptr;
  TX3DNode *FGeometryGrandGrandParentNode = nullptr;
  TShapeValidities FValidities;
  TBox3D FLocalBoundingBoxCache = TBox3D::Empty();
  TBox3D FBoundingBoxCache = TBox3D::Empty();
  Cardinal FVerticesCountCache = 0;
  Cardinal FTrianglesCountCache = 0;
  Integer FLocalGeometryChangedCount = 0;
  bool FGeometryDynamic = false;
  TOctreeLimits FTriangleOctreeLimits;
  std::unique_ptr<TTriangleOctree> FTriangleOctree;
  TShapeSpatialStructures FSpatial;
  Int64 FCollisionCacheTag = -1;
  PTriangle FCollisionCacheTriangle = nullptr;
  TVector3 FCollisionCacheIntersection{};
  Single FCollisionCacheDistance = 0;
};

} // namespace zelmar
