#pragma once
// TZelmarAbstractRootTransform: the top of one transform tree, the "world"
// every node in it points to. It holds the world-wide settings (time scale,
// pause, physics properties and the physics world), the main camera that gives
// the gravity direction, the counters of visible changes anywhere in the tree,
// the transforms that want every press and release, world-level forms of the
// collision queries, and the function (set by the viewport showing the world) that
// draws the world from another view for the textures generated from it. Main thread
// only.

#include <functional>
#include <memory>
#include <string>

#include "engine/transform/render_params.h"
#include "engine/transform/transform.h"

namespace zelmar {

// Defined by the renderer (engine/render).
struct TRenderCamera;
struct TGeneratedViewSettings;

/* Draws the world as Camera sees it into the bound target, with Settings; the viewport,
   the projection matrix and a cleared target are set up by the caller. */
using TRenderFromViewFunction = std::function<void(const TRenderCamera &Camera, TRenderTarget Target,
                                                   const TGeneratedViewSettings &Settings)>;

class TZelmarCamera;
class TPhysicsProperties;
class TFreeNotificationObserver;
class TPhysicsWorld;
struct TRayCastResult;

class TZelmarAbstractRootTransform : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarAbstractRootTransform, TZelmarTransform)
public:
  explicit TZelmarAbstractRootTransform(TComponent *AOwner);
  ~TZelmarAbstractRootTransform() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractRootTransform> &P);

  /* The settings of the world's physics (a sub-component). */
  TPhysicsProperties *PhysicsProperties() const { return FPhysicsProperties; }
  /* Multiplies the seconds the viewport passes to Update. */
  Single TimeScale() const { return FTimeScale; }
  void SetTimeScale(Single Value) { FTimeScale = Value; }
  bool Paused() const { return FPaused; }
  void SetPaused(bool Value) { FPaused = Value; }
  /* Physics may act in this world. */
  bool EnablePhysics() const { return FEnablePhysics; }
  void SetEnablePhysics(bool Value) { FEnablePhysics = Value; }
  /* When not empty, a move is allowed only when its final position lies inside. */
  const TBox3D &MoveLimit() const { return FMoveLimit; }
  void SetMoveLimit(const TBox3D &Value) { FMoveLimit = Value; }
  /* Gives the gravity direction; cleared when the camera is freed. */
  TZelmarCamera *MainCamera() const { return FMainCamera; }
  void SetMainCamera(TZelmarCamera *Value);
  Int64 VisibleChangeCounter() const { return FVisibleChangeCounter; }
  Int64 VisibleGeometryChangeCounter() const { return FVisibleGeometryChangeCounter; }
  Int64 VisibleNonGeometryChangeCounter() const { return FVisibleNonGeometryChangeCounter; }
  /* Grows when the main camera of a viewport showing this world moved (the viewport
     tells it, with InternalCameraChanged, which also counts a visible change). */
  Int64 CameraChangeCounter() const { return FCameraChangeCounter; }
  void InternalCameraChanged()
  {
    ++FCameraChangeCounter;
    ++FVisibleChangeCounter;
  }
  /* The near and far planes of the last projection of the viewport showing this world
     (0 before; far 0 also for a perspective without far plane). */
  Single ProjectionNear() const { return FProjectionNear; }
  Single ProjectionFar() const { return FProjectionFar; }
  void InternalSetProjectionNearFar(Single Near, Single Far)
  {
    FProjectionNear = Near;
    FProjectionFar = Far;
  }
  /* Draws this world from another view (the generated textures of its scenes render
     through it); empty while no viewport that can draw shows the world. */
  const TRenderFromViewFunction &InternalRenderEverything() const { return FRenderEverything; }
  void InternalSetRenderEverything(TRenderFromViewFunction Value) { FRenderEverything = std::move(Value); }

  /* The main camera's GravityUp, or (0, 1, 0). */
  TVector3 GravityUp() const;
  /* Index of the largest absolute component of GravityUp. */
  Integer GravityCoordinate() const;

  /* Appends (duplicates allowed). */
  void RegisterPressRelease(TZelmarTransform *Transform);
  /* Removes the first occurrence; warns when absent. */
  void UnregisterPressRelease(TZelmarTransform *Transform);
  /* The listeners, in registration order (nullptr before the first). */
  const TZelmarTransformList *PressReleaseListeners() const { return FPressReleaseListeners.get(); }

  /* EnablePhysics, the physics world exists, and the editor does not suspend physics. */
  bool PhysicsActive() const;
  /* Removes every child that is not a camera, last to first. */
  void ClearExceptCameras();

  /* Whether the triangle's shape is transparent (the concrete root answers). */
  virtual bool ShapeIsTransparent(TObject *Sender, PTriangle Triangle) = 0;

  // World queries
  bool WorldBoxCollision(const TBox3D &Box) const;
  bool WorldSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2) const;
  bool WorldSphereCollision(const TVector3 &Pos, Single Radius) const;
  bool WorldSphereCollision2D(const TVector2 &Pos, Single Radius, TCollisionDetails *Details = nullptr) const;
  bool WorldPointCollision2D(const TVector2 &Point) const;
  bool WorldHeight(const TVector3 &Position, Single &AboveHeight, PTriangle &AboveGround) const;
  bool WorldLineOfSight(const TVector3 &Pos1, const TVector3 &Pos2);
  std::unique_ptr<TRayCollision> WorldRay(const TVector3 &RayOrigin, const TVector3 &RayDirection) const;
  TZelmarTransform *WorldRayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection) const;
  TZelmarTransform *WorldRayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                 Single &Distance) const;
  bool WorldMoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                        bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                        bool BecauseOfGravity) const;
  bool WorldMoveAllowed(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                        const TBox3D &OldBox, const TBox3D &NewBox, bool BecauseOfGravity) const;

  /* The queries above with one transform's subtree left out (it counts as not
     existing for the query), without changing any state. */
  bool InternalWorldHeightExcluding(const TZelmarTransform *Excluded, const TVector3 &Position,
                                    Single &AboveHeight, PTriangle &AboveGround) const;

  /* The physics step, then the tree update; once per frame. */
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;

  // Physics (the world object is created when the first rigid body needs it).
  /* The physics world, or nullptr. */
  TPhysicsWorld *InternalPhysicsWorld() const { return FPhysicsWorld.get(); }
  /* Creates the physics world when missing. */
  TPhysicsWorld &InternalCreatePhysicsWorld();
  /* Casts in world coordinates; IgnoreBody's shape is not hit. */
  TRayCastResult PhysicsRayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection, Single MaxDistance,
                                Cardinal Layers, TZelmarRigidBody *IgnoreBody) const;
  TRayCastResult PhysicsSphereCast(const TVector3 &RayOrigin, Single Radius, const TVector3 &RayDirection,
                                   Single MaxDistance, Cardinal Layers, TZelmarRigidBody *IgnoreBody) const;

  /* Counters bumped by VisibleChangeHere of the world's nodes. */
  void InternalVisibleChange(TVisibleChanges Changes);

private:
  void MainCameraFreed(TFreeNotificationObserver *Sender);
  void PhysicsStep(Single SecondsPassed);
  void DestroyPhysicsWorld();

  TPhysicsProperties *FPhysicsProperties = nullptr;
  Single FTimeScale = 1;
  bool FPaused = false;
  bool FEnablePhysics = true;
  TBox3D FMoveLimit = TBox3D::Empty();
  TZelmarCamera *FMainCamera = nullptr;
  TFreeNotificationObserver *FMainCameraObserver = nullptr;
  Int64 FVisibleChangeCounter = 0;
  Int64 FVisibleGeometryChangeCounter = 0;
  Int64 FVisibleNonGeometryChangeCounter = 0;
  Int64 FCameraChangeCounter = 0;
  Single FProjectionNear = 0, FProjectionFar = 0;
  TRenderFromViewFunction FRenderEverything;
  std::unique_ptr<TZelmarTransformList> FPressReleaseListeners;
  std::unique_ptr<TPhysicsWorld> FPhysicsWorld;
  bool FPhysicsStarted = false;
  double FTimeAccumulator = 0;
  QWord FUpdateFrameNumber = 0;
};

} // namespace zelmar
