/*
 * Holds one geometry with its traverse state and derives everything else on demand: the proxy
 * geometry, boxes, counts and the triangle octree. Each derived value is built at the first
 * request and kept until Changed, LocalGeometryChanged or a transformation update drops it, so
 * those methods decide what is still valid. Most queries go through the lazily resolved proxy, and
 * the octree is filled from the local triangulation or from the faces of the box. Triangles are
 * kept in local coordinates, which lets a shape move without a new octree. Collision queries also
 * remember their last answer under a tag.
 */
#include "engine/scene/shape.h"

#include <utility>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/scene/callable_delegate.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/triangle_octree.h"
#include "engine/scene/shape_geometry.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"

namespace zelmar {

namespace {

// While null, LocalTriangulate falls back to the box placeholder.
TShapeLocalTriangulator GShapeLocalTriangulator = nullptr;
// Handed out by reference, so it can be changed from outside; a shape takes it in its constructor,
// and later changes do not reach an octree already built.
TOctreeLimits GDefaultTriangleOctreeLimits{10, 32};

} // namespace

void SetShapeLocalTriangulator(TShapeLocalTriangulator Value)
{
  GShapeLocalTriangulator = Value;
}

TOctreeLimits &DefaultTriangleOctreeLimits()
{
  return GDefaultTriangleOctreeLimits;
}

// Stands in for a real triangulation with a flat rectangle on the lower Z side of the local box,
// facing +Z. The loop fans out from V[0]: a box from (0, 0, 0) to (2, 1, 3) gives (0,0) (2,0)
// (2,1) and (0,0) (2,1) (0,1), both at z = 0. An empty box gives no triangles.
void ShapeBoxPlaceholderTriangulate(TShape &Shape, const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw)
{
  (void)FrontFaceAlwaysCcw;
  const TBox3D Box = Shape.LocalBoundingBox();
  if (Box.IsEmpty())
    return;
  const Single Z = Box.Data[0].Z;
  const TVector3 V[4] = {TVector3(Box.Data[0].X, Box.Data[0].Y, Z), TVector3(Box.Data[1].X, Box.Data[0].Y, Z),
                         TVector3(Box.Data[1].X, Box.Data[1].Y, Z),
                         TVector3(Box.Data[0].X, Box.Data[1].Y, Z)};
  const TVector3 N(0, 0, 1);
  const TVector4 T(0, 0, 0, 1);
  for (Integer I = 0; I < 2; ++I)
    Callback(&Shape, Triangle3(V[0], V[I + 1], V[I + 2]), Triangle3(N, N, N), TTriangle4{{T, T, T}},
             TFaceIndex{-1, -1});
}

// Expects Triangle.Shape to be a TShape. Plane and area are taken from the transformed corners and
// not converted from the local ones, because scaling changes both. Needed again whenever the
// shape's transformation changes.
void TriangleUpdateWorld(TTriangle &Triangle)
{
  auto *Shape = static_cast<TShape *>(Triangle.Shape);
  const TMatrix4 &M = Shape->State().Transformation.Transform;
  TTriangleGeometry &W = Triangle.WorldGeometry;
  for (Integer I = 0; I < 3; ++I)
    W.Position.Data[I] = M.MultPoint(Triangle.LocalGeometry.Position.Data[I]);
  W.Plane = W.Position.Plane();
  W.Area = W.Position.Area();
}

TShape::TShape(TZelmarSceneCore *ParentScene, TAbstractGeometryNode *Geometry,
               std::unique_ptr<TX3DGraphTraverseState> State, const TTraversingInfo *ParentInfo)
    : TShapeTree(ParentScene), FOriginalGeometry(Geometry), FOriginalState(std::move(State)),
      FTriangleOctreeLimits(DefaultTriangleOctreeLimits())
{
  AssociateGeometryAndState();
  // Remembers up to three enclosing nodes, nearest first, and stops at the first missing level.
  // NiceName builds its path from them.
  if (ParentInfo != nullptr) {
    FGeometryParentNode = ParentInfo->Node;
    if (ParentInfo->ParentInfo != nullptr) {
      FGeometryGrandParentNode = ParentInfo->ParentInfo->Node;
      if (ParentInfo->ParentInfo->ParentInfo != nullptr)
        FGeometryGrandGrandParentNode = ParentInfo->ParentInfo->ParentInfo->Node;
    }
  }
}

TShape::~TShape()
{
  FreeProxy();
  // The associations end in the base destructor, from the nodes remembered there:
  // the geometry and state nodes may be gone by now.
  FreeOctree();
}

void TShape::AssociateGeometryAndState()
{
  for (TX3DNode *Node : ShapeAssociatedNodes(FOriginalGeometry, *FOriginalState))
    AssociateNode(Node);
}

// A non-null resolved geometry marks the work as done. When there is no proxy both pointers name
// the originals, so Geometry and State have something to return in either case.
void TShape::ValidateGeometryState()
{
  if (FProxyResolvedGeometry != nullptr)
    return;
  TX3DGraphTraverseState *ProxyState = FOriginalState.get();
  // May replace ProxyState by a state of its own, which this shape then owns and FreeProxy
  // deletes.
  TAbstractGeometryNode *Proxy = GeometryProxy(FOriginalGeometry, ProxyState);
  if (Proxy != nullptr) {
    FProxyResolvedGeometry = Proxy;
    FProxyResolvedState = ProxyState;
  } else {
    FProxyResolvedGeometry = FOriginalGeometry;
    FProxyResolvedState = FOriginalState.get();
  }
}

// Geometry and state are checked separately, since a proxy can go on using the original state, and
// what equals the original must not be freed here. Anything obtained earlier from Geometry, State,
// ProxyGeometry or ProxyState may dangle after this call; the next request resolves them again.
void TShape::FreeProxy()
{
  if (ChangesLogging && ((FProxyResolvedGeometry != nullptr && FProxyResolvedGeometry != FOriginalGeometry) ||
                         (FProxyResolvedState != nullptr && FProxyResolvedState != FOriginalState.get())))
    WriteLog("X3D changes", std::string("Releasing the Proxy geometry of ") + FOriginalGeometry->ClassName());
  if (FProxyResolvedGeometry != nullptr && FProxyResolvedGeometry != FOriginalGeometry)
    FreeGeometryProxy(FProxyResolvedGeometry);
  if (FProxyResolvedState != nullptr && FProxyResolvedState != FOriginalState.get())
    delete FProxyResolvedState;
  FProxyResolvedGeometry = nullptr;
  FProxyResolvedState = nullptr;
}

TAbstractGeometryNode *TShape::Geometry()
{
  ValidateGeometryState();
  return FProxyResolvedGeometry;
}

TX3DGraphTraverseState &TShape::State()
{
  ValidateGeometryState();
  return *FProxyResolvedState;
}

TAbstractGeometryNode *TShape::ProxyGeometry()
{
  ValidateGeometryState();
  return FProxyResolvedGeometry != FOriginalGeometry ? FProxyResolvedGeometry : nullptr;
}

TX3DGraphTraverseState *TShape::ProxyState()
{
  ValidateGeometryState();
  // Decided by the geometry, not the state, so a proxy that shares the original state still
  // reports one.
  return FProxyResolvedGeometry != FOriginalGeometry ? FProxyResolvedState : nullptr;
}

TShapeNode *TShape::Node() const
{
  // Null when there is no shape node or it is of another kind; callers have to check.
  return dynamic_cast<TShapeNode *>(FOriginalState->ShapeNode);
}

// Independent of the transformation, so it survives a move of the shape. The flag is set after the
// value is stored; a raise in between leaves the box unknown and the next call tries again.
TBox3D TShape::LocalBoundingBox()
{
  if (!FValidities.Contains(TShapeValidity::svLocalBBox)) {
    FLocalBoundingBoxCache =
        GeometryLocalBoundingBox(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svLocalBBox);
  }
  return FLocalBoundingBoxCache;
}

// Kept under its own flag because a transformation change spoils this box and not the local one.
TBox3D TShape::BoundingBox()
{
  if (!FValidities.Contains(TShapeValidity::svBBox)) {
    FBoundingBoxCache =
        GeometryBoundingBox(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svBBox);
  }
  return FBoundingBoxCache;
}

Cardinal TShape::VerticesCount()
{
  if (!FValidities.Contains(TShapeValidity::svVerticesCount)) {
    FVerticesCountCache =
        GeometryVerticesCount(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svVerticesCount);
  }
  return FVerticesCountCache;
}

Cardinal TShape::TrianglesCount()
{
  if (!FValidities.Contains(TShapeValidity::svTrianglesCount)) {
    FTrianglesCountCache =
        GeometryTrianglesCount(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svTrianglesCount);
  }
  return FTrianglesCountCache;
}

bool TShape::Visible() const
{
  return FOriginalState->InsideInvisible == 0;
}

bool TShape::Collidable() const
{
  if (FOriginalState->InsideIgnoreCollision != 0)
    return false;
  const TAbstractShapeNode *ShapeNode = FOriginalState->ShapeNode;
  // Without a shape node nothing can switch collisions off, so the geometry collides.
  return ShapeNode == nullptr || ShapeNode->Collision() != scNone;
}

std::string TShape::NiceName() const
{
  std::string Result = GeometryAsNode(FOriginalGeometry)->DescriptiveName();
  // Each parent is put in front of the text so far: geometry D inside C, B and A becomes A/B/C/D.
  for (const TX3DNode *Parent :
       {FGeometryParentNode, FGeometryGrandParentNode, FGeometryGrandGrandParentNode}) {
    if (Parent == nullptr)
      break;
    Result = Parent->X3DName() + "/" + Result;
  }
  return Result;
}

// Translates a set of changes into the least that must be dropped. The groups overlap on purpose:
// a coordinate change passes through the proxy, box and local geometry steps, while a
// transformation change only spoils the world box and sphere and keeps the octree. A new kind of
// change has to be added to every group whose kept data depends on it.
void TShape::Changed(bool InactiveOnly, TX3DChanges Changes)
{
  const TX3DChanges ProxyChanges{chCoordinate,
                                 chNormal,
                                 chTangent,
                                 chVisibleVRML1State,
                                 chGeometryVRML1State,
                                 chTextureCoordinate,
                                 chGeometry,
                                 chGeometryFontChanged,
                                 chFontStyle,
                                 chFontStyleFontChanged,
                                 chWireframe};
  // The proxy was built from the old values; the next request makes a new one.
  if (!(Changes * ProxyChanges).Empty())
    FreeProxy();
  const TX3DChanges BoxChanges{chTransform,           chCoordinate, chGeometryVRML1State,   chGeometry,
                               chGeometryFontChanged, chFontStyle,  chFontStyleFontChanged, chEverything};
  if (!(Changes * BoxChanges).Empty()) {
    FValidities.Exclude(TShapeValidity::svBBox);
    FValidities.Exclude(TShapeValidity::svBoundingSphere);
  }
  if (Changes.Contains(chCoordinate))
    LocalGeometryChanged(true);
  const TX3DChanges LocalChanges{chGeometryVRML1State,   chGeometry, chGeometryFontChanged, chFontStyle,
                                 chFontStyleFontChanged, chWireframe};
  if (!(Changes * LocalChanges).Empty())
    LocalGeometryChanged(false);
  // Per-vertex values go into the arrays too (the geometry itself stays).
  const TX3DChanges ArrayChanges{chNormal, chTangent, chTextureCoordinate, chColorNode};
  if (!(Changes * ArrayChanges).Empty())
    GeometryArraysChanged();
  // A Text node makes its font texture again for the new font.
  if (Changes.Contains(chGeometryFontChanged) || Changes.Contains(chFontStyleFontChanged))
    if (auto *Text = dynamic_cast<TTextNode *>(FOriginalGeometry))
      Text->ReleaseFontTexture();
  // A changed explicit box affects both boxes, but the triangles only when they were made from the
  // box. An octree of real triangles stays.
  if (Changes.Contains(chBBox)) {
    FValidities.Exclude(TShapeValidity::svLocalBBox);
    FValidities.Exclude(TShapeValidity::svBBox);
    if (CollisionByBox())
      FreeOctree();
  }
  if (ParentScene() != nullptr && !InactiveOnly)
    ParentScene()->VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
}

void TShape::LocalGeometryChanged(bool CalledFromChangedCoord)
{
  (void)CalledFromChangedCoord;
  // The first change is taken as a single edit; from the second on the geometry counts as dynamic.
  if (FLocalGeometryChangedCount == 0)
    FLocalGeometryChangedCount = 1;
  else
    FGeometryDynamic = true;
  if (FTriangleOctree) {
    // A box octree from an explicit bbox does not follow the geometry.
    const TShapeNode *ShapeNode = Node();
    if (!CollisionByBox() || ShapeNode == nullptr || ShapeNode->BBox().IsEmpty())
      FreeOctree();
  }
  // Drops every kept value at once, including the counts, since all of them derive from the
  // geometry.
  FValidities = {};
  GeometryArraysChanged();
}

// Triangles and their octree -------------------------------------------------------------

void TShape::LocalTriangulate(const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw)
{
  if (GShapeLocalTriangulator != nullptr)
    GShapeLocalTriangulator(*this, Callback, FrontFaceAlwaysCcw);
  else
    ShapeBoxPlaceholderTriangulate(*this, Callback, FrontFaceAlwaysCcw);
}

void TShape::Triangulate(const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw)
{
  // A reference into the current state, so the callback must not do anything that releases the
  // proxy while triangles are still coming.
  const TMatrix4 &M = State().Transformation.Transform;
  auto ToWorld = CallableDelegate<void(TObject *, const TTriangle3 &, const TTriangle3 &, const TTriangle4 &,
                                       const TFaceIndex &)>(
      [&](TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal, const TTriangle4 &TexCoord,
          const TFaceIndex &Face) {
        TTriangle3 World;
        for (Integer I = 0; I < 3; ++I)
          World.Data[I] = M.MultPoint(Position.Data[I]);
        // Only positions are moved to world space. Normals and texture coordinates are passed on
        // as the local triangulation gave them.
        Callback(Shape, World, Normal, TexCoord, Face);
      });
  LocalTriangulate(ToWorld.Delegate(), FrontFaceAlwaysCcw);
}

// Shapes with scNone count too: they are not collidable, yet an octree can still be asked for, and
// the box keeps it down to twelve triangles.
bool TShape::CollisionByBox() const
{
  const TShapeNode *ShapeNode = Node();
  return ShapeNode != nullptr && (ShapeNode->Collision() == scBox || ShapeNode->Collision() == scNone);
}

void TShape::SetSpatial(const TShapeSpatialStructures &Value)
{
  if (Value == FSpatial)
    return;
  const bool Old = FSpatial.Contains(TShapeSpatialStructure::ssTriangles);
  const bool New = Value.Contains(TShapeSpatialStructure::ssTriangles);
  // Has to be stored before the octree is requested, because InternalOctreeTriangles returns null
  // while the set lacks ssTriangles.
  FSpatial = Value;
  if (Old && !New)
    FreeOctree();
  if (!Old && New)
    InternalOctreeTriangles();
}

// The octree stays owned by the shape, and the pointer is good only until FreeOctree. Null means
// triangles were not asked for through SetSpatial.
TTriangleOctree *TShape::InternalOctreeTriangles()
{
  if (!FSpatial.Contains(TShapeSpatialStructure::ssTriangles))
    return nullptr;
  if (!FTriangleOctree) {
    if (ChangesLogging)
      WriteLog("X3D changes (octree)", "Creating octree for shape " + NiceName());
    const TZelmarProfilerTime Time = Profiler().Start("Creating octree for shape " + NiceName());
    FTriangleOctree = CreateTriangleOctree();
    Profiler().Stop(Time);
  }
  return FTriangleOctree.get();
}

void TShape::AddBoxTriangles(TTriangleOctree &Octree)
{
  const TBox3D Box = LocalBoundingBox();
  if (Box.IsEmpty())
    return;
  const TVector4 T(0, 0, 0, 1);
  const TTriangle4 TexCoord{{T, T, T}};
  // Two triangles per face; the normal of each face points out of the box (the lower
  // face's along -axis).
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    // Axis, A1 and A2 follow each other cyclically, which makes them right-handed: for Axis 1 they
    // are Y, Z and X. Going C00, C10, C11 therefore turns counter-clockwise around +Axis, and the
    // lower side needs the reverse order.
    const Integer A1 = (Axis + 1) % 3, A2 = (Axis + 2) % 3;
    for (Integer Side = 0; Side < 2; ++Side) {
      auto Corner = [&](Integer I1, Integer I2) {
        TVector3 V;
        V[Axis] = Box.Data[Side][Axis];
        V[A1] = Box.Data[I1][A1];
        V[A2] = Box.Data[I2][A2];
        return V;
      };
      TVector3 N(0, 0, 0);
      N[Axis] = Side == 0 ? -1.0f : 1.0f;
      const TTriangle3 Normal = Triangle3(N, N, N);
      const TVector3 C00 = Corner(0, 0), C10 = Corner(1, 0), C11 = Corner(1, 1), C01 = Corner(0, 1);
      // Counter-clockwise seen from outside.
      if (Side == 1) {
        Octree.AddItemTriangle(this, Triangle3(C00, C10, C11), Normal, TexCoord, TFaceIndex{-1, -1});
        Octree.AddItemTriangle(this, Triangle3(C00, C11, C01), Normal, TexCoord, TFaceIndex{-1, -1});
      } else {
        Octree.AddItemTriangle(this, Triangle3(C00, C11, C10), Normal, TexCoord, TFaceIndex{-1, -1});
        Octree.AddItemTriangle(this, Triangle3(C00, C01, C11), Normal, TexCoord, TFaceIndex{-1, -1});
      }
    }
  }
}

std::unique_ptr<TTriangleOctree> TShape::CreateTriangleOctree()
{
  // Built over the local box and filled with local triangles, so moving the shape does not make it
  // stale.
  auto Octree = std::make_unique<TTriangleOctree>(FTriangleOctreeLimits, LocalBoundingBox());
  Octree->SetSplitsOnlyWorthwhileAxes(true);
  if (CollisionByBox()) {
    AddBoxTriangles(*Octree);
    return Octree;
  }
  try {
    Octree->Triangles().reserve(TrianglesCount());
    // All at once: a top-down build (the same tree, quicker); the duplication limit is
    // met, if at all, in EndAddingTriangles.
    Octree->BeginAddingTriangles();
    LocalTriangulate(TTriangleEvent::Method<&TTriangleOctree::AddItemTriangle>(Octree.get()), false);
    Octree->EndAddingTriangles();
  } catch (const EOctreeMaxDuplicationError &E) {
    WriteWarningUncategorized(
        Format("Octree for scene %s falling back to resolving collisions with a bounding box. Reason:\n%s",
               {ParentScene() != nullptr ? ParentScene()->Name() : std::string("(unset ParentScene)"),
                std::string(E.what())}));
    // Starts afresh because the failed octree may already hold part of the real triangles.
    // CollisionByBox stays false for this shape, so the next geometry change frees the box version
    // and the real triangles are tried again.
    Octree = std::make_unique<TTriangleOctree>(FTriangleOctreeLimits, LocalBoundingBox());
    AddBoxTriangles(*Octree);
  }
  return Octree;
}

void TShape::FreeOctree()
{
  if (!FTriangleOctree)
    return;
  // The scene is told while the octree still exists, so it can let go of anything that refers to
  // it.
  if (ParentScene() != nullptr)
    ParentScene()->InternalShapeOctreeFreed(*this);
  FTriangleOctree.reset();
  // The remembered triangle belongs to the octree just freed. -1 marks the cache as empty, so
  // queries must not use it as their tag.
  FCollisionCacheTag = -1;
  FCollisionCacheTriangle = nullptr;
}

PTriangle TShape::RayCollision(Int64 Tag, TVector3 &Intersection, Single &IntersectionDistance,
                               const TVector3 &RayOrigin, const TVector3 &RayDirection,
                               bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                               bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  // The tag stands for one whole query. With a repeated tag the other arguments are not compared
  // and the stored answer is returned, a miss included, so each new ray needs a new tag.
  if (Tag != FCollisionCacheTag) {
    TTriangleOctree *Octree = InternalOctreeTriangles();
    FCollisionCacheTriangle =
        Octree == nullptr
            ? nullptr
            : Octree->RayCollision(FCollisionCacheIntersection, FCollisionCacheDistance, RayOrigin,
                                   RayDirection, ReturnClosestIntersection, TriangleToIgnore,
                                   IgnoreMarginAtStart, TrianglesToIgnoreFunc);
    FCollisionCacheTag = Tag;
  }
  // On a miss both output values are left untouched; the caller has to look at the returned
  // pointer first.
  if (FCollisionCacheTriangle != nullptr) {
    Intersection = FCollisionCacheIntersection;
    IntersectionDistance = FCollisionCacheDistance;
  }
  return FCollisionCacheTriangle;
}

PTriangle TShape::SegmentCollision(Int64 Tag, TVector3 &Intersection, Single &IntersectionDistance,
                                   const TVector3 &Pos1, const TVector3 &Pos2, bool ReturnClosestIntersection,
                                   PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  // Uses the same cache as RayCollision, so a tag spent on a ray must not be used again for a
  // segment.
  if (Tag != FCollisionCacheTag) {
    TTriangleOctree *Octree = InternalOctreeTriangles();
    FCollisionCacheTriangle =
        Octree == nullptr ? nullptr
                          : Octree->SegmentCollision(FCollisionCacheIntersection, FCollisionCacheDistance,
                                                     Pos1, Pos2, ReturnClosestIntersection, TriangleToIgnore,
                                                     IgnoreMarginAtStart, TrianglesToIgnoreFunc);
    FCollisionCacheTag = Tag;
  }
  if (FCollisionCacheTriangle != nullptr) {
    Intersection = FCollisionCacheIntersection;
    IntersectionDistance = FCollisionCacheDistance;
  }
  return FCollisionCacheTriangle;
}

void TShape::Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
{
  (void)OnlyActive;
  // Each filter that is switched on has to be met; with all of them off the shape is added in any
  // case.
  if ((OnlyVisible && !Visible()) || (OnlyCollidable && !Collidable()))
    return;
  List.Add(this);
}

void TShape::FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation)
{
  // Both states are updated because boxes and triangulation may read either one. Writing into the
  // existing proxy state avoids building the proxy again for a mere move.
  FOriginalState->Transformation = ParentTransformation;
  if (FProxyResolvedState != nullptr && FProxyResolvedState != FOriginalState.get())
    FProxyResolvedState->Transformation = ParentTransformation;
  FValidities.Exclude(TShapeValidity::svBBox);
  FValidities.Exclude(TShapeValidity::svBoundingSphere);
  // Only ever set, never reset, so one flag can gather the result over many shapes; the caller
  // clears it beforehand.
  AnythingChanged = true;
}

} // namespace zelmar
