// The scene's shape octrees and its answers to the transform tree's collision queries:
// through the octrees with PreciseCollisions, else against the scene's own box.

#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/triangle_octree.h"

namespace zelmar {

namespace {

// Stands for "no ground found": LocalHeightCollision starts from it, so that any real height found
// later is the lower one.
constexpr Single MaxSingle = std::numeric_limits<Single>::max();

// True when the segment touches the box, also when it lies wholly inside. The ray runs along Pos2
// - Pos1 without normalising, so Distance is a fraction of the segment and 1 is Pos2. From x = 0
// to x = 4, a face at x = 3 gives 0.75 and hits, while a face at x = 6 gives 1.5 and misses.
bool BoxSegmentCollision(const TBox3D &Box, const TVector3 &Pos1, const TVector3 &Pos2)
{
  if (Box.IsEmpty())
    return false;
  if (Box.Contains(Pos1) || Box.Contains(Pos2))
    return true;
  TVector3 Intersection;
  Single Distance = 0;
  return Box.TryRayEntry(Intersection, Distance, Pos1, Pos2 - Pos1) && Distance <= 1;
}

/* The box's entrance along the ray: distance 0 at the origin when it starts inside. */
bool BoxRayEntrance(const TBox3D &Box, const TVector3 &RayOrigin, const TVector3 &RayDirection,
                    TVector3 &Point, Single &Distance)
{
  // Point and Distance are left as the caller set them: LocalHeightCollision counts on its
  // MaxSingle staying there after a miss on an empty box.
  if (Box.IsEmpty())
    return false;
  if (Box.Contains(RayOrigin)) {
    Point = RayOrigin;
    Distance = 0;
    return true;
  }
  return Box.TryRayEntry(Point, Distance, RayOrigin, RayDirection);
}

} // namespace

// Settings and octrees ------------------------------------------------------------------

void TZelmarSceneCore::SetPreciseCollisions(bool Value)
{
  if (Value == FPreciseCollisions)
    return;
  FPreciseCollisions = Value;
  UpdateSpatialFromPreciseCollisions();
}

// The editor wants both octrees whatever the property says. The constructor calls this too, as
// SetPreciseCollisions returns early for an unchanged value.
void TZelmarSceneCore::UpdateSpatialFromPreciseCollisions()
{
  if (FPreciseCollisions || InsideEditor())
    SetSpatial({TSceneSpatialStructure::ssRendering, TSceneSpatialStructure::ssDynamicCollisions});
  else
    SetSpatial({});
}

// Frees what is no longer wanted at once, but builds the shape octrees lazily, at their first
// request. Only the triangle structures of the shapes are asked for here, when collisions are
// switched on.
void TZelmarSceneCore::SetSpatial(const TSceneSpatialStructures &Value)
{
  if (Value == FSpatial)
    return;
  const TSceneSpatialStructures Old = FSpatial;
  if (Old.Contains(TSceneSpatialStructure::ssRendering) &&
      !Value.Contains(TSceneSpatialStructure::ssRendering))
    FOctreeRendering.reset();
  const bool OldCollisions = Old.Contains(TSceneSpatialStructure::ssDynamicCollisions);
  const bool NewCollisions = Value.Contains(TSceneSpatialStructure::ssDynamicCollisions);
  // Stored before UpdateShapesSpatial runs, since that method reads FSpatial and would return at
  // once with the old value.
  FSpatial = Value;
  if (OldCollisions && !NewCollisions) {
    FOctreeDynamicCollisions.reset();
    for (TShape *Shape : FShapes->TraverseList(false, false, false))
      Shape->SetSpatial({});
  }
  if (!OldCollisions && NewCollisions) {
    const TZelmarProfilerTime Time = Profiler().Start("Creating ssTriangles octrees for all shapes");
    UpdateShapesSpatial();
    Profiler().Stop(Time);
  }
}

// ChangedAll calls this as well, because a rebuild makes new shapes that know nothing of the
// scene's setting. The walk includes inactive shapes, so those under a Switch child not chosen now
// are prepared for the day it is.
void TZelmarSceneCore::UpdateShapesSpatial()
{
  if (!FSpatial.Contains(TSceneSpatialStructure::ssDynamicCollisions))
    return;
  for (TShape *Shape : FShapes->TraverseList(false, false, false))
    if (Shape->Collidable())
      Shape->SetSpatial({TShapeSpatialStructure::ssTriangles});
}

// The flags of TraverseList ask for active, visible and collidable shapes, in this order. The
// collision tree therefore holds active collidable shapes even when they are invisible, and the
// rendering tree holds active visible ones even when they do not collide.
std::unique_ptr<TShapeOctree> TZelmarSceneCore::CreateShapeOctree(bool Collidable) const
{
  // A failure frees the half-built tree (unique_ptr) and propagates: the next request
  // tries again.
  const TShapeList &Shapes = FShapes->TraverseList(true, !Collidable, Collidable);
  auto Octree = std::make_unique<TShapeOctree>(FShapeOctreeLimits, LocalBoundingBoxNoChildren(), Shapes);
  // Items are indices into ShapesList, not pointers. A shape with an empty box has no place in
  // space and is left out of the tree, though it keeps its index.
  for (Integer I = 0; I < Octree->ShapesList().Count(); ++I)
    if (!Octree->ShapesList()[I]->BoundingBox().IsEmpty())
      Octree->TreeRoot()->AddItem(I);
  if (ChangesLogging)
    WriteLog("X3D changes (octree)",
             Collidable ? "OctreeDynamicCollisions updated" : "OctreeRendering updated");
  return Octree;
}

// Null means that the structure is switched off, not that it is empty. Otherwise the tree is built
// at the first request after FreeShapeOctrees, so several changes between two queries cost one
// build.
TShapeOctree *TZelmarSceneCore::InternalOctreeRendering() const
{
  if (!FSpatial.Contains(TSceneSpatialStructure::ssRendering))
    return nullptr;
  if (!FOctreeRendering)
    FOctreeRendering = CreateShapeOctree(false);
  return FOctreeRendering.get();
}

TShapeOctree *TZelmarSceneCore::InternalOctreeDynamicCollisions() const
{
  if (!FSpatial.Contains(TSceneSpatialStructure::ssDynamicCollisions))
    return nullptr;
  if (!FOctreeDynamicCollisions)
    FOctreeDynamicCollisions = CreateShapeOctree(true);
  return FOctreeDynamicCollisions.get();
}

// Frees the two trees over shapes; the triangle octree inside each shape is left alone. Pointers
// got from the two getters are invalid after this.
void TZelmarSceneCore::FreeShapeOctrees()
{
  FOctreeRendering.reset();
  FOctreeDynamicCollisions.reset();
}

// FTriangleUnderPointer may point to a triangle of this shape, which must not be used once the
// shape's octree is gone. A triangle of another shape keeps the pointer state.
void TZelmarSceneCore::InternalShapeOctreeFreed(TShape &Shape)
{
  if (FTriangleUnderPointer != nullptr && FTriangleUnderPointer->Shape == &Shape)
    ClearPointerState();
}

// Collisions ------------------------------------------------------------------------------

bool TZelmarSceneCore::BoxMoveAllowed(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                      Single Radius, const TBox3D &OldBox, const TBox3D &NewBox) const
{
  // The scene is treated as one solid box, and the answer depends on whether the mover touches it
  // before and after the move. IsRadius chooses a sphere at each position; otherwise the two given
  // boxes are compared, and an empty one touches nothing.
  const TBox3D Box = LocalBoundingBoxNoChildren();
  bool OldHit, NewHit;
  if (IsRadius) {
    OldHit = !Box.IsEmpty() && Box.OverlapsSphere(OldPos, Radius);
    NewHit = !Box.IsEmpty() && Box.OverlapsSphere(NewPos, Radius);
  } else {
    OldHit = !Box.IsEmpty() && !OldBox.IsEmpty() && Box.Overlaps(OldBox);
    NewHit = !Box.IsEmpty() && !NewBox.IsEmpty() && Box.Overlaps(NewBox);
  }
  if (NewHit && !OldHit)
    return false;
  // Already inside: refusing every move would trap the mover, so only one that brings it nearer to
  // Middle is refused. From distance 5 to 4 the test is 25 > 16 and the move is refused; from 4 to
  // 5, or at equal distance, it is allowed.
  if (NewHit && OldHit) {
    const TVector3 M = Middle();
    return !(PointsDistanceSqr(M, OldPos) > PointsDistanceSqr(M, NewPos));
  }
  if (OldHit)
    return true;
  // Neither end touches the box, but a long move can still jump across it, so the path between the
  // two positions is tested as well. This test ignores the radius and the boxes.
  return !BoxSegmentCollision(Box, OldPos, NewPos);
}

// Children are asked first, through the inherited method, then the scene's own shapes or box; the
// smaller height wins. Both outputs are set on every path, also when nothing is hit.
bool TZelmarSceneCore::LocalHeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                            Single &AboveHeight, PTriangle &AboveGround) const
{
  if (!CheckCollides()) {
    AboveHeight = MaxSingle;
    AboveGround = nullptr;
    return false;
  }
  bool Result = TZelmarTransform::LocalHeightCollision(Position, GravityUp, TrianglesToIgnoreFunc,
                                                       AboveHeight, AboveGround);
  Single OwnHeight = MaxSingle;
  PTriangle OwnGround = nullptr;
  bool OwnHit;
  if (UseInternalOctreeCollisions()) {
    OwnHit = InternalOctreeCollisions()->HeightCollision(Position, GravityUp, nullptr, TrianglesToIgnoreFunc,
                                                         OwnHeight, OwnGround);
  } else {
    // Gravity pulls against GravityUp, so the ray goes down along -GravityUp. A position inside
    // the box gets height 0. The box has no triangles: OwnGround stays null, so a true result may
    // come with a null AboveGround.
    TVector3 Point;
    OwnHit = BoxRayEntrance(LocalBoundingBoxNoChildren(), Position, -GravityUp, Point, OwnHeight);
  }
  // The strict comparison keeps the child's triangle when both heights are equal.
  if (OwnHit && OwnHeight < AboveHeight) {
    Result = true;
    AboveHeight = OwnHeight;
    AboveGround = OwnGround;
  }
  return Result;
}

bool TZelmarSceneCore::LocalMoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                                     TVector3 &NewPos, bool IsRadius, Single Radius,
                                                     const TBox3D &OldBox, const TBox3D &NewBox,
                                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  // Set first because only the octree's MoveCollision can write another position. Without
  // collisions or with the plain box the mover gets the proposed position, and the box then allows
  // or refuses it without sliding.
  NewPos = ProposedNewPos;
  if (!CheckCollides())
    return true;
  const bool Allowed =
      UseInternalOctreeCollisions()
          ? InternalOctreeCollisions()->MoveCollision(OldPos, ProposedNewPos, NewPos, IsRadius, Radius,
                                                      OldBox, NewBox, nullptr, TrianglesToIgnoreFunc)
          : BoxMoveAllowed(OldPos, ProposedNewPos, IsRadius, Radius, OldBox, NewBox);
  return Allowed && TZelmarTransform::LocalMoveCollision(OldPos, ProposedNewPos, IsRadius, Radius, OldBox,
                                                         NewBox, TrianglesToIgnoreFunc);
}

bool TZelmarSceneCore::LocalMoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                          Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return true;
  // The scene's own answer comes first, and the children are asked only if it allows the move. One
  // refusal is enough.
  const bool Allowed =
      UseInternalOctreeCollisions()
          ? InternalOctreeCollisions()->MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox,
                                                      nullptr, TrianglesToIgnoreFunc)
          : BoxMoveAllowed(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox);
  return Allowed && TZelmarTransform::LocalMoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox,
                                                         TrianglesToIgnoreFunc);
}

bool TZelmarSceneCore::LocalSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                             bool ALineOfSight) const
{
  // A line-of-sight query is also stopped by a scene that exists but does not collide; other
  // segment queries need CheckCollides.
  if (!(CheckCollides() || (ALineOfSight && Exists())))
    return false;
  const bool Own =
      UseInternalOctreeCollisions()
          ? InternalOctreeCollisions()->IsSegmentCollision(Pos1, Pos2, nullptr, false, TrianglesToIgnoreFunc)
          : BoxSegmentCollision(LocalBoundingBoxNoChildren(), Pos1, Pos2);
  return Own || TZelmarTransform::LocalSegmentCollision(Pos1, Pos2, TrianglesToIgnoreFunc, ALineOfSight);
}

bool TZelmarSceneCore::LocalSphereCollision(const TVector3 &Pos, Single Radius,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  const TBox3D Box = LocalBoundingBoxNoChildren();
  const bool Own =
      UseInternalOctreeCollisions()
          ? InternalOctreeCollisions()->IsSphereCollision(Pos, Radius, nullptr, TrianglesToIgnoreFunc)
          : !Box.IsEmpty() && Box.OverlapsSphere(Pos, Radius);
  return Own || TZelmarTransform::LocalSphereCollision(Pos, Radius, TrianglesToIgnoreFunc);
}

bool TZelmarSceneCore::LocalSphereCollision2D(const TVector2 &Pos, Single Radius,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                              TCollisionDetails *Details) const
{
  if (!CheckCollides())
    return false;
  const TBox3D Box = LocalBoundingBoxNoChildren();
  const bool Own =
      UseInternalOctreeCollisions()
          ? InternalOctreeCollisions()->IsSphereCollision2D(Pos, Radius, nullptr, TrianglesToIgnoreFunc)
          : !Box.IsEmpty() && Box.OverlapsSphere2D(Pos, Radius);
  if (Own) {
    // Details may be null. It is cleared so that it names this scene alone; when the scene itself
    // is not hit, the inherited query gets it untouched.
    if (Details != nullptr) {
      Details->Clear();
      Details->Add(const_cast<TZelmarSceneCore *>(this));
    }
    return true;
  }
  return TZelmarTransform::LocalSphereCollision2D(Pos, Radius, TrianglesToIgnoreFunc, Details);
}

bool TZelmarSceneCore::LocalPointCollision2D(const TVector2 &Point,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  const TBox3D Box = LocalBoundingBoxNoChildren();
  const bool Own = UseInternalOctreeCollisions()
                       ? InternalOctreeCollisions()->IsPointCollision2D(Point, nullptr, TrianglesToIgnoreFunc)
                       : !Box.IsEmpty() && Box.Contains2D(Point);
  return Own || TZelmarTransform::LocalPointCollision2D(Point, TrianglesToIgnoreFunc);
}

bool TZelmarSceneCore::LocalBoxCollision(const TBox3D &ABox,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  const TBox3D Box = LocalBoundingBoxNoChildren();
  // The octree test is given ABox as it is; the box test needs both boxes to be non-empty before
  // it compares them.
  const bool Own = UseInternalOctreeCollisions()
                       ? InternalOctreeCollisions()->IsBoxCollision(ABox, nullptr, TrianglesToIgnoreFunc)
                       : !Box.IsEmpty() && !ABox.IsEmpty() && Box.Overlaps(ABox);
  return Own || TZelmarTransform::LocalBoxCollision(ABox, TrianglesToIgnoreFunc);
}

std::unique_ptr<TRayCollision>
TZelmarSceneCore::LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  // Rays ask CheckPickable, not CheckCollides as the other queries do, so the two settings can
  // differ for one scene.
  if (!CheckPickable())
    return nullptr;
  std::unique_ptr<TRayCollision> Own;
  TVector3 Point;
  Single Distance = 0;
  PTriangle Triangle = nullptr;
  bool Hit;
  if (UseInternalOctreeCollisions()) {
    Triangle = InternalOctreeCollisions()->RayCollision(Point, Distance, RayOrigin, RayDirection, true,
                                                        nullptr, false, TrianglesToIgnoreFunc);
    Hit = Triangle != nullptr;
  } else
    Hit = BoxRayEntrance(LocalBoundingBoxNoChildren(), RayOrigin, RayDirection, Point, Distance);
  if (Hit) {
    Own = std::make_unique<TRayCollision>();
    Own->Distance = Distance;
    TRayCollisionNode Node{};
    Node.Item = const_cast<TZelmarSceneCore *>(this);
    Node.Point = Point;
    // Null when the scene's box was hit and not a triangle, so readers of the node must check it.
    Node.Triangle = Triangle;
    Node.RayOrigin = RayOrigin;
    Node.RayDirection = RayDirection;
    Own->Add(Node);
  }
  std::unique_ptr<TRayCollision> Children =
      TZelmarTransform::LocalRayCollision(RayOrigin, RayDirection, TrianglesToIgnoreFunc);
  // The nearer of the two hits is returned, and the other is freed by its unique_ptr. At equal
  // distance the scene's own hit stays.
  if (Children && (!Own || Children->Distance < Own->Distance))
    return Children;
  return Own;
}

} // namespace zelmar
