/*
 * Runs the top node of a transform tree: it advances physics and the tree once per frame, answers
 * collision queries for the whole world and counts visible changes. Update first lets PhysicsStep
 * turn the frame time into fixed steps, then updates the children. The physics world appears on
 * the first InternalCreatePhysicsWorld call; until then stepping is skipped and physics casts
 * report no hit. Gravity follows the main camera, which is watched by an observer so that its
 * pointer is cleared when the camera is freed. Contact with rigid bodies goes through optional
 * hooks, each tested before use.
 */
#include "engine/transform/root_transform.h"

#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/base/timers.h"
#include "engine/transform/camera.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/physics_kit.h"
#include "engine/transform/physics_properties.h"

namespace zelmar {

namespace {

// Largest finite Single value.
constexpr Single MaxSingle = std::numeric_limits<Single>::max();
/* Most steps in one update when MaxPhysicsTicksPerUpdate is 0, so that a huge
   frequency or a long frame cannot stall the program. */
constexpr Cardinal SafetyMaxPhysicsTicksPerUpdate = 1000;

} // namespace

// The root is its own world, so it registers itself with AddToWorld, after the physics properties
// and the camera observer have been created.
TZelmarAbstractRootTransform::TZelmarAbstractRootTransform(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FPhysicsProperties = new TPhysicsProperties(this);
  FPhysicsProperties->SetSubComponent(true);
  FPhysicsProperties->SetName("PhysicsProperties");
  FPhysicsProperties->InternalSetRoot(this);
  FMainCameraObserver = new TFreeNotificationObserver(this);
  FMainCameraObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TZelmarAbstractRootTransform::MainCameraFreed>(this));
  AddToWorld(this);
}

TZelmarAbstractRootTransform::~TZelmarAbstractRootTransform()
{
  // While the root is whole (a root in automatic storage gets no BeforeDestruction).
  TearDownTree();
  // Comes after the tree is torn down, so only bodies still registered in the physics world are
  // left for it to detach.
  DestroyPhysicsWorld();
  // The camera may be freed after this object is gone (both owned by one owner).
  FMainCameraObserver->SetObserved(nullptr);
  FMainCamera = nullptr;
  FPressReleaseListeners.reset();
}

void TZelmarAbstractRootTransform::PublishProperties(TPropertyBuilder<TZelmarAbstractRootTransform> &P)
{
  using T = TZelmarAbstractRootTransform;
  P.Property("PhysicsProperties", &T::PhysicsProperties);
  // The defaults given here equal the initial values of FTimeScale and FPaused; change both places
  // together.
  P.Property("TimeScale", &T::TimeScale, &T::SetTimeScale).Default(1.0f);
  P.Property("Paused", &T::Paused, &T::SetPaused).Default(false);
}

void TZelmarAbstractRootTransform::SetMainCamera(TZelmarCamera *Value)
{
  if (FMainCamera == Value)
    return;
  FMainCameraObserver->SetObserved(Value);
  FMainCamera = Value;
  // The empty set names no kind of change, so in InternalVisibleChange it raises only the general
  // counter.
  VisibleChangeHere({});
}

// Called by the observer while the camera is being freed, so it only forgets the pointer and does
// not touch the camera. GravityUp then falls back to (0, 1, 0).
void TZelmarAbstractRootTransform::MainCameraFreed(TFreeNotificationObserver *)
{
  FMainCamera = nullptr;
}

TVector3 TZelmarAbstractRootTransform::GravityUp() const
{
  return FMainCamera ? FMainCamera->GravityUp() : TVector3(0, 1, 0);
}

Integer TZelmarAbstractRootTransform::GravityCoordinate() const
{
  // With the fallback up vector (0, 1, 0) this is 1; for (0, 0, -1) it is 2, as the sign does not
  // matter.
  return MaxAbsVectorCoord(GravityUp());
}

// The list is created on first use. A transform registered twice stays listed until it has been
// unregistered twice.
void TZelmarAbstractRootTransform::RegisterPressRelease(TZelmarTransform *Transform)
{
  if (!FPressReleaseListeners)
    FPressReleaseListeners = std::make_unique<TZelmarTransformList>();
  FPressReleaseListeners->Add(Transform);
}

void TZelmarAbstractRootTransform::UnregisterPressRelease(TZelmarTransform *Transform)
{
  if (!FPressReleaseListeners || FPressReleaseListeners->Remove(Transform) < 0)
    WriteWarningUncategorized(
        "Transformation called UnregisterPressRelease, but it was not listening to Press/Release");
}

// While this is false Update does not call PhysicsStep, so no time builds up and physics does not
// rush to catch up afterwards.
bool TZelmarAbstractRootTransform::PhysicsActive() const
{
  const TZelmarApplicationMode Mode = ApplicationMode();
  return FEnablePhysics && FPhysicsWorld &&
         (Mode == TZelmarApplicationMode::appRunning || Mode == TZelmarApplicationMode::appSimulation);
}

void TZelmarAbstractRootTransform::ClearExceptCameras()
{
  // Going backwards keeps the indices still to be visited valid after a deletion.
  for (Integer I = Count() - 1; I >= 0; --I) {
    // Deleting one child may make others leave the list as well, so the index is checked against
    // the current count before it is used.
    if (I >= Count())
      continue;
    if (!dynamic_cast<TZelmarCamera *>(Items(I)))
      FChildren.Delete(I);
  }
}

void TZelmarAbstractRootTransform::InternalVisibleChange(TVisibleChanges Changes)
{
  // The general counter rises on every call, whatever Changes holds; the other two rise only for
  // their own kind, and one call can raise both.
  ++FVisibleChangeCounter;
  if (Changes.Contains(vcVisibleGeometry))
    ++FVisibleGeometryChangeCounter;
  if (Changes.Contains(vcVisibleNonGeometry))
    ++FVisibleNonGeometryChangeCounter;
}

// World queries -------------------------------------------------------------------

bool TZelmarAbstractRootTransform::WorldBoxCollision(const TBox3D &Box) const
{
  return BoxCollision(Box, TTriangleIgnoreFunc());
}

bool TZelmarAbstractRootTransform::WorldSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2) const
{
  return SegmentCollision(Pos1, Pos2, TTriangleIgnoreFunc(), false);
}

bool TZelmarAbstractRootTransform::WorldSphereCollision(const TVector3 &Pos, Single Radius) const
{
  return SphereCollision(Pos, Radius, TTriangleIgnoreFunc());
}

bool TZelmarAbstractRootTransform::WorldSphereCollision2D(const TVector2 &Pos, Single Radius,
                                                          TCollisionDetails *Details) const
{
  return SphereCollision2D(Pos, Radius, TTriangleIgnoreFunc(), Details);
}

bool TZelmarAbstractRootTransform::WorldPointCollision2D(const TVector2 &Point) const
{
  return PointCollision2D(Point, TTriangleIgnoreFunc());
}

bool TZelmarAbstractRootTransform::WorldHeight(const TVector3 &Position, Single &AboveHeight,
                                               PTriangle &AboveGround) const
{
  // Height is measured along the current GravityUp, so turning the main camera's gravity changes
  // which way counts as down.
  return HeightCollision(Position, GravityUp(), TTriangleIgnoreFunc(), AboveHeight, AboveGround);
}

// Transparent shapes are passed over through the ignore callback, so glass does not block the view
// while an opaque shape does. The callback is bound to this object and is not const, which is why
// this query is not const either.
bool TZelmarAbstractRootTransform::WorldLineOfSight(const TVector3 &Pos1, const TVector3 &Pos2)
{
  return !SegmentCollision(
      Pos1, Pos2, TTriangleIgnoreFunc::Method<&TZelmarAbstractRootTransform::ShapeIsTransparent>(this), true);
}

std::unique_ptr<TRayCollision> TZelmarAbstractRootTransform::WorldRay(const TVector3 &RayOrigin,
                                                                      const TVector3 &RayDirection) const
{
  return RayCollision(RayOrigin, RayDirection, TTriangleIgnoreFunc());
}

TZelmarTransform *TZelmarAbstractRootTransform::WorldRayCast(const TVector3 &RayOrigin,
                                                             const TVector3 &RayDirection) const
{
  Single Distance;
  return WorldRayCast(RayOrigin, RayDirection, Distance);
}

TZelmarTransform *TZelmarAbstractRootTransform::WorldRayCast(const TVector3 &RayOrigin,
                                                             const TVector3 &RayDirection,
                                                             Single &Distance) const
{
  // Set before the cast so that a miss gives nullptr together with distance 0 and not an undefined
  // value.
  Distance = 0;
  const std::unique_ptr<TRayCollision> Answer = WorldRay(RayOrigin, RayDirection);
  if (!Answer || Answer->Count() == 0)
    return nullptr;
  Distance = Answer->Distance;
  // The first entry of the collision is the transform reported to the caller; the Count test above
  // guarantees that it exists.
  return (*Answer)[0].Item;
}

bool TZelmarAbstractRootTransform::WorldMoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                                    TVector3 &NewPos, bool IsRadius, Single Radius,
                                                    const TBox3D &OldBox, const TBox3D &NewBox,
                                                    bool BecauseOfGravity) const
{
  (void)BecauseOfGravity;
  bool Result = MoveCollisionWallSliding(OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox, NewBox,
                                         TTriangleIgnoreFunc());
  // The limit is tested on NewPos, the position after sliding, and not on the proposed one. It
  // looks at the point alone, not at the radius or box. When the limit refuses the move, NewPos
  // still holds the slid position, so callers must check the result before using it.
  if (Result && !FMoveLimit.IsEmpty())
    Result = FMoveLimit.Contains(NewPos);
  return Result;
}

bool TZelmarAbstractRootTransform::WorldMoveAllowed(const TVector3 &OldPos, const TVector3 &NewPos,
                                                    bool IsRadius, Single Radius, const TBox3D &OldBox,
                                                    const TBox3D &NewBox, bool BecauseOfGravity) const
{
  (void)BecauseOfGravity;
  bool Result = MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, TTriangleIgnoreFunc());
  // Same limit rule as in the sliding form, but here NewPos is the caller's own position and is
  // never altered.
  if (Result && !FMoveLimit.IsEmpty())
    Result = FMoveLimit.Contains(NewPos);
  return Result;
}

// Update and physics --------------------------------------------------------------

void TZelmarAbstractRootTransform::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  (void)RemoveMe;
  // Returns before the frame number is stored, so a root that starts to exist later in the same
  // frame can still be updated in it.
  if (!Exists())
    return;
  const QWord Frame = TFramesPerSecond::UpdateFrameNumber();
  // A second call in the same frame does nothing, so a world updated from several places does not
  // run at double speed.
  if (Frame == FUpdateFrameNumber)
    return;
  FUpdateFrameNumber = Frame;
  if (PhysicsActive())
    PhysicsStep(SecondsPassed);
  // The root has no parent list to be removed from here, so the request goes to a local variable
  // and the caller's RemoveMe stays unchanged. Any other value than rtNone is only reported.
  TRemoveType Ignored = rtNone;
  TZelmarTransform::Update(SecondsPassed, Ignored);
  if (Ignored != rtNone)
    WriteWarningUncategorized(
        "TZelmarAbstractRootTransform.Update: IgnoredRemoveMe is not rtNone, unexpected");
}

// Simulates in fixed steps, whatever the frame length. Time goes into FTimeAccumulator, whole
// steps are taken out, and the rest is used to blend between the last two stored states. With a
// step of 0.02 s and a frame of 0.05 s, two steps run, 0.01 s stays for the next frame and
// Interpolate gets 0.5.
void TZelmarAbstractRootTransform::PhysicsStep(Single SecondsPassed)
{
  FrameProfiler().Start(fmUpdatePhysics);
  // Stops the profiler on every way out, including the early return of the first call.
  struct TStop {
    ~TStop() { FrameProfiler().Stop(fmUpdatePhysics); }
  } Stop;
  TPhysicsWorld &W = *FPhysicsWorld;
  // Set on each call, so a new main camera or gravity strength takes effect with the next steps.
  // Up (0, 1, 0) and strength 10 give (0, -10, 0).
  W.SetGravity(-GravityUp() * FPhysicsProperties->GravityStrength());
  // The first call only records the starting poses, so that interpolation has a state to begin
  // from. The time of that frame is not simulated.
  if (!FPhysicsStarted) {
    W.StoreTransforms();
    W.Interpolate(0);
    FPhysicsStarted = true;
    return;
  }
  // A frame of non-finite or negative length simulates nothing.
  if (std::isfinite(SecondsPassed) && SecondsPassed > 0)
    FTimeAccumulator += SecondsPassed;
  const double Step = FPhysicsProperties->StepLength();
  Cardinal MaxSteps = FPhysicsProperties->MaxPhysicsTicksPerUpdate();
  if (MaxSteps == 0)
    MaxSteps = SafetyMaxPhysicsTicksPerUpdate;
  Cardinal Steps = 0;
  while (FTimeAccumulator >= Step) {
    FTimeAccumulator -= Step;
    // Must come before Step: it keeps the state that Interpolate blends from.
    W.StoreTransforms();
    W.Step(Step);
    ++Steps;
    // Applies only when the limit is reached and more whole steps are due. With a step of 0.02, a
    // limit of 1 and 0.05 s gathered, one step leaves 0.03 and fmod keeps 0.01. The simulation
    // then runs slower than real time, but the debt does not grow from frame to frame.
    if (FTimeAccumulator >= Step && Steps >= MaxSteps) {
      // Drop the whole steps still owed.
      FTimeAccumulator = std::fmod(FTimeAccumulator, Step);
      break;
    }
  }
  // The loop leaves less than one step in the accumulator, so the fraction is at least 0 and below
  // 1.
  W.Interpolate(static_cast<Single>(FTimeAccumulator / Step));
}

// The settings are copied from the physics properties only when the world is created; later calls
// return the same object untouched. Gravity is left out because PhysicsStep sets it.
TPhysicsWorld &TZelmarAbstractRootTransform::InternalCreatePhysicsWorld()
{
  if (!FPhysicsWorld) {
    FPhysicsWorld = CreatePhysicsWorld();
    FPhysicsWorld->SetFrequency(FPhysicsProperties->Frequency());
    FPhysicsWorld->SetRK4Integration(FPhysicsProperties->AngularVelocityRK4Integration(),
                                     FPhysicsProperties->LinearVelocityRK4Integration());
    const bool Continuous = FPhysicsProperties->ContinuousCollisionDetection();
    FPhysicsWorld->SetContinuous(Continuous, Continuous);
  }
  return *FPhysicsWorld;
}

void TZelmarAbstractRootTransform::DestroyPhysicsWorld()
{
  if (!FPhysicsWorld)
    return;
  // The bodies are gathered in a separate list first, so a hook that takes its body out of the
  // world does not disturb the loop.
  std::vector<TPhysicsBody *> Bodies;
  FPhysicsWorld->GetBodies(Bodies);
  // UserData links a physics body to its TZelmarRigidBody. Those components are told to let go
  // before the world is destroyed, or they would keep pointers into it.
  if (PhysicsHooks().RigidBodyDeinitialize)
    for (TPhysicsBody *Body : Bodies)
      if (Body->UserData)
        PhysicsHooks().RigidBodyDeinitialize(static_cast<TZelmarRigidBody *>(Body->UserData));
  FPhysicsWorld.reset();
}

namespace {

// Turns a physics hit into the public result. A miss gives the default result, and a hit on a body
// without UserData still reports distance, point and normal but leaves Transform at its default.
TRayCastResult CastResult(const TPhysicsCastHit &Hit)
{
  TRayCastResult R;
  if (!Hit.Hit)
    return R;
  R.Hit = true;
  if (Hit.Body && Hit.Body->UserData && PhysicsHooks().RigidBodyTransform)
    R.Transform = PhysicsHooks().RigidBodyTransform(static_cast<TZelmarRigidBody *>(Hit.Body->UserData));
  R.Distance = Hit.Distance;
  R.Point = Hit.Point;
  R.Normal = Hit.Normal;
  return R;
}

/* Makes IgnoreBody's shape unhittable by one kind of cast for its lifetime. */
class TIgnoreShape {
public:
  TIgnoreShape(TZelmarRigidBody *IgnoreBody, bool Sphere)
  {
    // Without a body, hook or shape FShape stays nullptr, and both constructor and destructor do
    // nothing.
    if (IgnoreBody && PhysicsHooks().RigidBodyShape)
      FShape = PhysicsHooks().RigidBodyShape(IgnoreBody);
    if (!FShape)
      return;
    FSphere = Sphere;
    // The old flag is saved because the shape may already have been unhittable; the destructor
    // puts back that value instead of always switching it on.
    FSaved = Sphere ? FShape->SphereCastable() : FShape->RayCastable();
    if (Sphere)
      FShape->SetSphereCastable(false);
    else
      FShape->SetRayCastable(false);
  }
  ~TIgnoreShape()
  {
    if (!FShape)
      return;
    if (FSphere)
      FShape->SetSphereCastable(FSaved);
    else
      FShape->SetRayCastable(FSaved);
  }
  TIgnoreShape(const TIgnoreShape &) = delete;
  TIgnoreShape &operator=(const TIgnoreShape &) = delete;

private:
  TPhysicsShape *FShape = nullptr;
  bool FSphere = false;
  bool FSaved = false;
};

} // namespace

TRayCastResult TZelmarAbstractRootTransform::PhysicsRayCast(const TVector3 &RayOrigin,
                                                            const TVector3 &RayDirection, Single MaxDistance,
                                                            Cardinal Layers,
                                                            TZelmarRigidBody *IgnoreBody) const
{
  if (!FPhysicsWorld)
    return {};
  // Lives until the cast result has been built, then restores the shape. The shape is really
  // changed during the cast, although this method is const.
  TIgnoreShape Ignore(IgnoreBody, false);
  return CastResult(FPhysicsWorld->RayCast(RayOrigin, RayDirection, MaxDistance, Layers));
}

TRayCastResult TZelmarAbstractRootTransform::PhysicsSphereCast(const TVector3 &RayOrigin, Single Radius,
                                                               const TVector3 &RayDirection,
                                                               Single MaxDistance, Cardinal Layers,
                                                               TZelmarRigidBody *IgnoreBody) const
{
  if (!FPhysicsWorld)
    return {};
  TIgnoreShape Ignore(IgnoreBody, true);
  // Only the sphere flag of the ignored shape is switched here; its ray flag stays as it was.
  return CastResult(FPhysicsWorld->SphereCast(RayOrigin, Radius, RayDirection, MaxDistance, Layers));
}

// Design --------------------------------------------------------------------------

TPropertySections TZelmarAbstractRootTransform::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "TimeScale" || PropertyName == "Paused" || PropertyName == "PhysicsProperties")
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

void TZelmarAbstractRootTransform::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarTransform::SerializeExtras(SerializationProcess);
  std::string BlendingSort;
  // The value is read only to detect data that still carries it; it is never stored in the root.
  SerializationProcess.SerializeString("BlendingSort", BlendingSort, false);
  if (!BlendingSort.empty()) {
    // Names the owner in the warning when it can: an owner called Viewport1 gives
    // "Viewport1.Items" in quotes, a missing or unnamed one the general text.
    const std::string Who = (Owner() && !Owner()->Name().empty()) ? "\"" + Owner()->Name() + ".Items\""
                                                                  : std::string("TZelmarViewport.Items");
    WriteWarningUncategorized(Format("%s uses \"BlendingSort\" = \"%s\", this is no longer supported on "
                                     "TZelmarAbstractRootTransform (Viewport.Items). Instead set "
                                     "TZelmarViewport.BlendingSort property.",
                                     {Who, BlendingSort}));
  }
}

} // namespace zelmar
