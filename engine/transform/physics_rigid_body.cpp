/*
 * Ties a transform to a body of the physics kit and keeps the two in agreement. The state runs
 * from None through WithoutCollider to WithCollider: attaching to a world creates the body, and a
 * collider on the same transform completes it; teardown goes the same way back. Settings live in
 * fields, so they can be changed without a body and are applied when one is made. While the
 * simulation runs, Update copies the pose of a dynamic body to the transform, and
 * InternalTransformChanged carries outside moves to the body. After each step PostStep compares
 * contacts with the previous ones to raise enter, stay and exit events.
 */
#include "engine/transform/physics_rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/math/quaternions.h"
#include "engine/math/transformation.h"
#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_kit.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

namespace zelmar {

TZelmarRigidBody::TZelmarRigidBody(TComponent *AOwner) : TZelmarBehavior(AOwner)
{
  SetListenWorldChange(true);
  FLinearVelocityPersistent = new TZelmarVector3Persistent(this);
  FLinearVelocityPersistent->SetName("LinearVelocityPersistent");
  FLinearVelocityPersistent->SetSubComponent(true);
  // The persistent vectors hold no velocity of their own here: they read and write through these
  // callbacks.
  FLinearVelocityPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarRigidBody::GetLinearVelocityValue>(this));
  FLinearVelocityPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarRigidBody::SetLinearVelocityValue>(this));
  FAngularVelocityPersistent = new TZelmarVector3Persistent(this);
  FAngularVelocityPersistent->SetName("AngularVelocityPersistent");
  FAngularVelocityPersistent->SetSubComponent(true);
  FAngularVelocityPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarRigidBody::GetAngularVelocityValue>(this));
  FAngularVelocityPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarRigidBody::SetAngularVelocityValue>(this));
}

// Physics goes first, while the members it uses still exist. Clearing the shared flag then tells a
// PostStep loop that is still running for this object that it must not touch the object again.
TZelmarRigidBody::~TZelmarRigidBody()
{
  if (FState != TState::None)
    InternalDeinitializePhysics();
  if (FAlive)
    *FAlive = false;
}

void TZelmarRigidBody::PublishProperties(TPropertyBuilder<TZelmarRigidBody> &P)
{
  using T = TZelmarRigidBody;
  P.Property("Dynamic", &T::Dynamic, &T::SetDynamic).Default(true);
  P.Property("Animated", &T::Animated, &T::SetAnimated).Default(false);
  P.Property("Trigger", &T::Trigger, &T::SetTrigger).Default(false);
  P.Property("Gravity", &T::Gravity, &T::SetGravity).Default(true);
  P.Property("LockTranslation", &T::LockTranslation, &T::SetLockTranslation).Default(0);
  P.Property("Exists", &T::Exists, &T::SetExists).Default(true);
  P.Property("AngularVelocityPersistent", &T::AngularVelocityPersistent);
  P.Property("AngularVelocityDamp", &T::AngularVelocityDamp, &T::SetAngularVelocityDamp).Default(0.1f);
  P.Property("MaxAngularVelocity", &T::MaxAngularVelocity, &T::SetMaxAngularVelocity).Default(0.0f);
  P.Property("LinearVelocityPersistent", &T::LinearVelocityPersistent);
  P.Property("LinearVelocityDamp", &T::LinearVelocityDamp, &T::SetLinearVelocityDamp).Default(0.1f);
  P.Property("MaxLinearVelocity", &T::MaxLinearVelocity, &T::SetMaxLinearVelocity).Default(0.0f);
  P.Property("CollisionDetection", &T::CollisionDetection, &T::SetCollisionDetection)
      .Default(cdDiscrete)
      .Enum("TCollisionDetection", {"cdDiscrete", "cdContinuous"});
  P.Property("LockRotation", &T::LockRotation, &T::SetLockRotation).Default(0);
  P.Property("Layer", &T::Layer, &T::SetLayer).Default(0);
}

// The list repeats the names from PublishProperties. A new property that is missing here gets
// whatever section the base class answers.
TPropertySections TZelmarRigidBody::PropertySections(const std::string &PropertyName) const
{
  static const char *const Basic[] = {"Dynamic",
                                      "Animated",
                                      "Trigger",
                                      "Gravity",
                                      "LockTranslation",
                                      "Exists",
                                      "AngularVelocityPersistent",
                                      "AngularVelocityDamp",
                                      "MaxAngularVelocity",
                                      "LinearVelocityPersistent",
                                      "LinearVelocityDamp",
                                      "MaxLinearVelocity",
                                      "CollisionDetection",
                                      "LockRotation",
                                      "Layer"};
  for (const char *N : Basic)
    if (PropertyName == N)
      return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

// Settings ---------------------------------------------------------------------------

void TZelmarRigidBody::ApplyBodyType()
{
  if (!FBody)
    return;
  // Dynamic wins over Animated: with both set the body is dynamic, and Animated matters only once
  // Dynamic is off.
  FBody->SetBodyType(FDynamic    ? TPhysicsBodyType::Dynamic
                     : FAnimated ? TPhysicsBodyType::Kinematic
                                 : TPhysicsBodyType::Static);
}

void TZelmarRigidBody::SetDynamic(bool Value)
{
  if (FDynamic == Value)
    return;
  FDynamic = Value;
  // The body is rebuilt instead of switched in place. The new one takes its settings and
  // velocities from the fields, and listeners see a full deinitialize and initialize. In state
  // None the value just waits for the first initialization.
  if (FState != TState::None) {
    InternalDeinitializePhysics();
    InitializePhysics();
  }
}

void TZelmarRigidBody::SetAnimated(bool Value)
{
  if (FAnimated == Value)
    return;
  FAnimated = Value;
  if (FState != TState::None) {
    InternalDeinitializePhysics();
    InitializePhysics();
  }
}

void TZelmarRigidBody::SetTrigger(bool Value)
{
  if (FTrigger == Value)
    return;
  FTrigger = Value;
  if (FBody)
    FBody->SetSensor(Value);
}

void TZelmarRigidBody::SetCollisionDetection(TCollisionDetection Value)
{
  if (FCollisionDetection == Value)
    return;
  FCollisionDetection = Value;
  if (FBody)
    FBody->SetContinuous(Value == cdContinuous);
}

void TZelmarRigidBody::SetLayer(TPhysicsLayer Value)
{
  // Checked before anything is stored, so a refused layer leaves the old one in force. A larger
  // value would also shift past the 20 layer bits.
  if (Value >= PhysicsLayerCount)
    throw EInternalError("TZelmarRigidBody.SetLayer: layer out of range 0..19");
  if (FLayer == Value)
    return;
  FLayer = Value;
  InternalApplyLayers();
}

// Gives the body its own layer as a single bit and the layers it collides with as a mask. Layer 2
// in a default matrix sends 4 and 4. It runs when the body is created, when its layer changes and
// when the matrix changes.
void TZelmarRigidBody::InternalApplyLayers()
{
  if (!FBody || !FTransform || !FTransform->World())
    return;
  const TPhysicsLayers With = FTransform->World()->PhysicsProperties()->LayerCollisions()->Mask(FLayer);
  FBody->SetCollisionGroups(1u << FLayer, With);
}

void TZelmarRigidBody::SetGravity(bool Value)
{
  if (FGravity == Value)
    return;
  FGravity = Value;
  if (FBody)
    FBody->SetGravityScale(Value ? 1.0f : 0.0f);
}

void TZelmarRigidBody::SetLockTranslation(TAxes Value)
{
  // Only the three axis bits are kept, bit 0 for X, 1 for Y and 2 for Z. A value of 12 becomes 4,
  // which locks Z alone.
  Value &= 7;
  if (FLockTranslation == Value)
    return;
  FLockTranslation = Value;
  if (FBody) {
    FBody->SetLockTranslation(Value);
    // Without a collider the update can wait: InitializeCollider refreshes the mass data when the
    // shape arrives.
    if (FState == TState::WithCollider)
      FBody->UpdateMassData();
  }
}

void TZelmarRigidBody::SetLockRotation(TAxes Value)
{
  Value &= 7;
  if (FLockRotation == Value)
    return;
  FLockRotation = Value;
  if (FBody) {
    FBody->SetLockRotation(Value);
    if (FState == TState::WithCollider)
      FBody->UpdateMassData();
  }
}

void TZelmarRigidBody::SetExists(bool Value)
{
  if (FExists == Value)
    return;
  FExists = Value;
  if (FState != TState::None)
    InternalExistsChanged();
}

void TZelmarRigidBody::SetAngularVelocityDamp(Single Value)
{
  FAngularVelocityDamp = Value;
  if (FBody)
    FBody->SetAngularDamping(Value);
}

void TZelmarRigidBody::SetLinearVelocityDamp(Single Value)
{
  FLinearVelocityDamp = Value;
  if (FBody)
    FBody->SetLinearDamping(Value);
}

void TZelmarRigidBody::SetMaxAngularVelocity(Single Value)
{
  FMaxAngularVelocity = Value;
  // The property is a limit per second while the kit wants one per step, so the value is divided
  // by the step rate. A limit of 6 at 60 steps per second becomes 0.1.
  if (FBody)
    FBody->SetMaxAngularVelocityPerStep(Value / FBody->World().Frequency());
}

void TZelmarRigidBody::SetMaxLinearVelocity(Single Value)
{
  FMaxLinearVelocity = Value;
  if (FBody)
    FBody->SetMaxLinearVelocityPerStep(Value / FBody->World().Frequency());
}

// Zeroes the components whose axis bit is set. (1, 2, 3) with Locked = 4 gives (1, 2, 0).
TVector3 TZelmarRigidBody::Masked(const TVector3 &V, TAxes Locked) const
{
  TVector3 R = V;
  for (int i = 0; i < 3; ++i)
    if (Locked & (1u << i))
      R[i] = 0;
  return R;
}

void TZelmarRigidBody::SetLinearVelocity(const TVector3 &Value)
{
  // The field keeps the full value and only the body gets the masked one. The next Update that
  // reads the body back replaces the field with the simulated velocity.
  FLinearVelocity = Value;
  if (FBody) {
    FBody->SetLinearVelocity(Masked(Value, FLockTranslation));
    // A sleeping body would not react to its new velocity, so it is woken. Setting zero doesn't
    // wake it, which lets a resting body stay asleep.
    if (!Value.IsZero())
      FBody->WakeUp();
  }
}

void TZelmarRigidBody::SetAngularVelocity(const TVector3 &Value)
{
  FAngularVelocity = Value;
  if (FBody) {
    FBody->SetAngularVelocity(Masked(Value, FLockRotation));
    if (!Value.IsZero())
      FBody->WakeUp();
  }
}

// Locks movement along Z (4) and rotation around X and Y (1 | 2 = 3). The body can then slide in
// the XY plane and turn around Z only.
void TZelmarRigidBody::Setup2D()
{
  SetLockTranslation(1u << 2);
  SetLockRotation((1u << 0) | (1u << 1));
}

// The body's own flag is not enough: the transform must exist in the root as well. Without a
// parent the answer is false.
bool TZelmarRigidBody::InternalEffectivelyExists() const
{
  return FExists && Parent() && Parent()->ExistsInRoot();
}

TPhysicsShape *TZelmarRigidBody::InternalShape() const
{
  return FCollider ? FCollider->InternalShape() : nullptr;
}

// Life cycle -------------------------------------------------------------------------

void TZelmarRigidBody::WorldAfterAttach()
{
  TZelmarBehavior::WorldAfterAttach();
  if (World())
    InitializePhysics();
}

// Physics is torn down before the base class handles the detach, because the exit events sent
// during teardown need Parent().
void TZelmarRigidBody::WorldBeforeDetach()
{
  if (FState != TState::None)
    InternalDeinitializePhysics();
  TZelmarBehavior::WorldBeforeDetach();
}

bool TZelmarRigidBody::CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot)
{
  if (!TZelmarBehavior::CanAttachToParent(NewParent, ReasonWhyCannot))
    return false;
  // Collision handling and the collider both look for one body per transform, so a second one is
  // refused here with a reason instead of failing later.
  if (NewParent->FindBehavior(TZelmarRigidBody::StaticClassInfo())) {
    ReasonWhyCannot = "Only one TZelmarRigidBody behavior can be added to a given TZelmarTransform";
    return false;
  }
  return true;
}

// Creates the body and applies the stored settings, then tries to add the collider. The checks
// that can refuse the transform come before the body is created, so a throw from them leaves the
// state at None.
void TZelmarRigidBody::InitializePhysics()
{
  TZelmarTransform *P = Parent();
  if (!P)
    throw Exception("Cannot initialize physics in behavior not added to transform.");
  FMultipleInstancesWarningDone = false;
  // A transform without a unique parent has no single place in the world, so a simulated pose
  // could not be written back to it.
  if (!P->UniqueParent())
    throw EMultipleReferencesInWorld(
        "Cannot use physics on " + P->Name() +
        ". Reason is either:\n  1. It is the root transformation (Viewport.Items). You should instead: move "
        "the "
        "rigid body and collider behaviors to some child TZelmarTransform.\n  2  It is inserted multiple "
        "times "
        "into the Viewport.Items. You should instead: Duplicate (clone) the instance. Or use "
        "TZelmarTransformReference to refer to the TZelmarTransform multiple times (and attach "
        "collider/rigid "
        "body to TZelmarTransformReference).");
  // Must be set before InternalApplyLayers below, which returns without doing anything when
  // FTransform is null.
  FTransform = P;
  TPhysicsWorld &W = P->World()->InternalCreatePhysicsWorld();
  FBody = W.CreateBody();
  // This pointer is the way back from a kit body to its component; contact handling casts UserData
  // to TZelmarRigidBody.
  FBody->UserData = this;
  ApplyBodyType();
  FBody->SetGravityScale(FGravity ? 1.0f : 0.0f);
  FBody->SetLockRotation(FLockRotation);
  FBody->SetLockTranslation(FLockTranslation);
  FBody->SetActive(InternalEffectivelyExists());
  FBody->SetContinuous(FCollisionDetection == cdContinuous);
  InternalApplyLayers();
  FBody->SetSensor(FTrigger);
  // InitializeCollider throws in state None, so the state moves on first. If the transform has no
  // collider yet, the body stays in this state until InternalColliderAppeared.
  FState = TState::WithoutCollider;
  InitializeCollider();
}

// Takes the body from WithoutCollider to WithCollider. A missing collider is no error and changes
// nothing, but a different collider while the old one is still attached throws:
// InternalDeinitializeCollider has to run first.
void TZelmarRigidBody::InitializeCollider()
{
  if (FState == TState::None)
    throw Exception("InitializeCollider: Trying to add collider but rigid body not initialized.");
  TZelmarCollider *New = Parent() ? Parent()->Collider() : nullptr;
  if (New != FCollider && FCollider)
    throw Exception("Reinitialize with new collider but old one not deinitialized.");
  if (!New)
    return;
  New->InternalCreateShape(*FBody, *this);
  // Stored only after the shape was created, so an exception from that call doesn't leave
  // FCollider set.
  FCollider = New;
  // Completing the body.
  FBody->SetForcedMass(New->Mass());
  FBody->UpdateMassData();
  // Velocities set before the body was complete, or kept from a body that was rebuilt, take effect
  // here. Locked axes are masked out, and the body is woken so that it starts moving.
  if (!FAngularVelocity.IsZero() || !FLinearVelocity.IsZero()) {
    FBody->SetAngularVelocity(Masked(FAngularVelocity, FLockRotation));
    FBody->SetLinearVelocity(Masked(FLinearVelocity, FLockTranslation));
    FBody->WakeUp();
  }
  FBody->SetLinearDamping(FLinearVelocityDamp);
  FBody->SetMaxLinearVelocityPerStep(FMaxLinearVelocity / FBody->World().Frequency());
  FBody->SetAngularDamping(FAngularVelocityDamp);
  FBody->SetMaxAngularVelocityPerStep(FMaxAngularVelocity / FBody->World().Frequency());
  // The state has to change before the next call, because InternalTransformChanged ignores a body
  // that is not WithCollider.
  FState = TState::WithCollider;
  InternalTransformChanged();
  UpdateHook();
  // Notified last, so listeners find a body with shape, mass, pose and event hook in place.
  if (FInitializedListeners)
    FInitializedListeners->NotifyAll(this);
}

void TZelmarRigidBody::InternalColliderAppeared()
{
  if (FState == TState::WithoutCollider)
    InitializeCollider();
}

// Rebuilds the shape while the body itself stays. It also works when the collider has gone: the
// second call then finds none and the state remains WithoutCollider.
void TZelmarRigidBody::InternalReinitializeCollider()
{
  if (FState == TState::None)
    return;
  InternalDeinitializeCollider();
  InitializeCollider();
}

// Both lists hold plain pointers, so a body that loses its shape or is destroyed must be taken out
// of them. That also keeps PostStep from reporting a second exit for it.
void TZelmarRigidBody::RemoveTouching(TZelmarRigidBody *Other)
{
  FPrevious.erase(std::remove(FPrevious.begin(), FPrevious.end(), Other), FPrevious.end());
  FCurrent.erase(std::remove(FCurrent.begin(), FCurrent.end(), Other), FCurrent.end());
}

void TZelmarRigidBody::InternalDeinitializeCollider()
{
  // Told first, while shape and body are still there for the listeners to use.
  if (FState == TState::WithCollider && FDeinitializingListeners)
    FDeinitializingListeners->NotifyAll(this);
  if (FCollider) {
    std::vector<TPhysicsContact> Contacts;
    FBody->GetContacts(Contacts);
    for (const TPhysicsContact &C : Contacts) {
      auto *Other = static_cast<TZelmarRigidBody *>(C.Other->UserData);
      if (!Other || Other == this || !C.Colliding)
        continue;
      // The other body gets its exit event now, since after this it forgets the pair and its next
      // PostStep would find nothing to report. Transforms[0] is the receiver's own transform and
      // Transforms[1] the one that leaves. This body's own exit handler is not called.
      if (Other->FOnCollisionExit && Other->Parent() && Parent()) {
        TPhysicsCollisionDetails Details;
        Details.Transforms[0] = Other->Parent();
        Details.Transforms[1] = Parent();
        Other->FOnCollisionExit(Details);
      }
      Other->RemoveTouching(this);
    }
    // Anything else that still remembers this body forgets it.
    std::vector<TPhysicsBody *> Bodies;
    // The contact list covers only pairs touching now. A pair that separated after the last
    // comparison may still be in another body's lists, hence the pass over the whole world.
    FBody->World().GetBodies(Bodies);
    for (TPhysicsBody *B : Bodies)
      if (B->UserData && B->UserData != this)
        static_cast<TZelmarRigidBody *>(B->UserData)->RemoveTouching(this);
    FPrevious.clear();
    FCurrent.clear();
    FCollider->InternalFreeShape();
    FCollider = nullptr;
  }
  if (FState == TState::WithCollider)
    FState = TState::WithoutCollider;
}

// Harmless to call twice, as state None returns at once. The shape is released before its body,
// and from then on the setters find no body and only store their values.
void TZelmarRigidBody::InternalDeinitializePhysics()
{
  if (FState == TState::None)
    return;
  InternalDeinitializeCollider();
  FBody.reset();
  FTransform = nullptr;
  FState = TState::None;
}

void TZelmarRigidBody::InternalAddInitializedListener(TComponent *Object,
                                                      const TDelegate<void(TComponent *)> &Event)
{
  // Made on first use and owned by this component, so a body nobody listens to carries no list.
  if (!FInitializedListeners)
    FInitializedListeners = new TZelmarComponentNotification(this);
  FInitializedListeners->AddCallback(Object, Event);
}

void TZelmarRigidBody::InternalRemoveInitializedListener(const TDelegate<void(TComponent *)> &Event)
{
  if (FInitializedListeners)
    FInitializedListeners->RemoveCallback(Event);
}

void TZelmarRigidBody::InternalAddDeinitializingListener(TComponent *Object,
                                                         const TDelegate<void(TComponent *)> &Event)
{
  if (!FDeinitializingListeners)
    FDeinitializingListeners = new TZelmarComponentNotification(this);
  FDeinitializingListeners->AddCallback(Object, Event);
}

void TZelmarRigidBody::InternalRemoveDeinitializingListener(const TDelegate<void(TComponent *)> &Event)
{
  if (FDeinitializingListeners)
    FDeinitializingListeners->RemoveCallback(Event);
}

// Following the transform and the simulation -----------------------------------------

void TZelmarRigidBody::InternalTransformChanged()
{
  // A move from outside makes the cached pose stale. Without this reset, a body whose pose equals
  // the cached one would be skipped by Update and the transform would keep the foreign position.
  if (!FDuringSetTransformation)
    FSynced = TSynced::None;
  // Update sets the flag while it writes the simulated pose to the transform. Returning here stops
  // that pose from going straight back to the body.
  if (FDuringSetTransformation || FState != TState::WithCollider)
    return;
  TZelmarTransform *P = Parent();
  WarnMultipleInstances();
  TVector3 Translation, Scale;
  TVector4 Rotation;
  MatrixDecompose(P->WorldTransform(), Translation, Rotation, Scale);
  // Scale is left out, since the body's pose is made of translation and rotation only.
  FBody->SetWorldTransform(TranslationMatrix(Translation) * RotationMatrixRad(Rotation));
  // Update shows interpolated poses. After a jump, the previous pose must not take part, or the
  // transform would glide from the old place.
  if (TPhysicsShape *S = InternalShape())
    S->ResetPreviousTransform();
}

void TZelmarRigidBody::WarnMultipleInstances()
{
  TZelmarTransform *P = Parent();
  // Shown once per initialization, because InitializePhysics clears the flag. The count is checked
  // again on later moves and updates, as references can be added after the body was created.
  if (P && P->WorldReferences() > 1)
    WriteWarningOnce(
        FMultipleInstancesWarningDone,
        "Physics on " + P->Name() +
            " cannot work reliably. Reason: it is present multiple times inside the Viewport, because it is "
            "inside \"TZelmarTransformReference.Reference\".\n  Possible solutions:\n  A. Duplicate (clone) "
            "the "
            "instance, thus not use TZelmarTransformReference.\n  B. Alternatively, keep using "
            "TZelmarTransformReference, but attach the TZelmarXxxCollider and TZelmarRigidBody components to "
            "a "
            "transformation higher in the tree, that is: not within the "
            "\"TZelmarTransformReference.Reference\".");
}

// Brings the body and its shape in line with the effective existence. The three shape switches are
// set along with the body's own, so a hidden object neither collides nor answers ray or sphere
// casts.
void TZelmarRigidBody::InternalExistsChanged()
{
  if (!FBody)
    return;
  const bool Value = InternalEffectivelyExists();
  FBody->SetActive(Value);
  if (TPhysicsShape *S = InternalShape()) {
    S->SetCollision(Value);
    S->SetRayCastable(Value);
    S->SetSphereCastable(Value);
  }
  // Sizing is done when the object exists again, not while it is hidden.
  if (Value && FCollider)
    FCollider->InternalAutoSize();
}

// Copies the simulated pose to the transform and the velocities to the fields. It applies to
// dynamic bodies only; for the other types the transform leads and the body follows through
// InternalTransformChanged.
void TZelmarRigidBody::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarBehavior::Update(SecondsPassed, RemoveMe);
  TZelmarTransform *P = Parent();
  // An editor designing or pausing the simulation: the transforms are the editor's.
  const TZelmarApplicationMode Mode = ApplicationMode();
  const bool EditorHolds =
      Mode == TZelmarApplicationMode::appDesign || Mode == TZelmarApplicationMode::appSimulationPaused;
  if (EditorHolds || !P || (P->World() && !P->World()->EnablePhysics()) || !FDynamic) {
    // Meanwhile the transform may move without its body.
    FSynced = TSynced::None;
    return;
  }
  WarnMultipleInstances();
  TPhysicsShape *S = InternalShape();
  FDuringSetTransformation = true;
  try {
    if (S && P->UniqueParent()) {
      const TMatrix4 &ParentInverse = P->UniqueParent()->WorldInverseTransform();
      // The quick way applies when nothing lies between world and transform: the parent's inverse
      // is exactly the identity and the collider has no offset of its own.
      if (!FCollider->InternalHasLocalTransform() &&
          TMatrix4::PerfectlyEquals(ParentInverse, TMatrix4::Identity())) {
        // The body's pose is the transform's: no matrices to take apart.
        TVector3 Translation;
        TQuaternion Rotation;
        // FSynced tells which cached pose is valid. Coming from the matrix way, or after an
        // outside move, it isn't Direct, so the pose is written even if the numbers happen to
        // match.
        S->InterpolatedWorldPose(Translation, Rotation);
        // A body at rest: the transform shows this pose already.
        if (FSynced != TSynced::Direct || !TVector3::PerfectlyEquals(Translation, FSyncedTranslation) ||
            !TVector4::PerfectlyEquals(Rotation.Data(), FSyncedRotation.Data())) {
          P->InternalSetTranslationRotation(Translation, Rotation.LazyNormalize().ToAxisAngle());
          FSyncedTranslation = Translation;
          FSyncedRotation = Rotation;
          FSynced = TSynced::Direct;
        }
      } else {
        // The shape's world pose is parent * transform * collider offset, so the transform is
        // found by removing the outer two. With a shape at (12, 1, 0), a parent at (10, 0, 0) and
        // an offset of (0, 1, 0) the result is (2, 0, 0).
        TMatrix4 M = ParentInverse * S->InterpolatedWorldTransform();
        if (FCollider->InternalHasLocalTransform())
          M = M * FCollider->InternalInverseLocalTransform();
        if (FSynced != TSynced::Matrix || !TMatrix4::PerfectlyEquals(M, FSyncedPose)) {
          TVector3 Translation, Scale;
          TVector4 Rotation;
          // Only rotation and translation are written back. The decomposed scale is dropped and
          // the transform keeps its own.
          MatrixDecompose(M, Translation, Rotation, Scale);
          P->SetRotation(Rotation);
          P->SetTranslation(Translation);
          FSyncedPose = M;
          FSynced = TSynced::Matrix;
        }
      }
    }
  } catch (...) {
    // If the flag stayed set after an exception, later moves from outside would never reach the
    // body.
    FDuringSetTransformation = false;
    throw;
  }
  FDuringSetTransformation = false;
  if (FBody) {
    // Reading the velocities back keeps the fields current, so a body rebuilt by SetDynamic or
    // SetAnimated goes on at its last known speed.
    FLinearVelocity = FBody->LinearVelocity();
    FAngularVelocity = FBody->AngularVelocity();
  }
}

// Collisions -------------------------------------------------------------------------

void TZelmarRigidBody::SetOnCollisionEnter(const TCollisionEvent &Value)
{
  FOnCollisionEnter = Value;
  UpdateHook();
}

void TZelmarRigidBody::SetOnCollisionStay(const TCollisionEvent &Value)
{
  FOnCollisionStay = Value;
  UpdateHook();
}

void TZelmarRigidBody::SetOnCollisionExit(const TCollisionEvent &Value)
{
  FOnCollisionExit = Value;
  UpdateHook();
}

// The body calls PostStep only while at least one handler is set, which saves the contact
// comparison for the others. InitializeCollider calls this too, because handlers may have been set
// before there was a body.
void TZelmarRigidBody::UpdateHook()
{
  if (!FBody)
    return;
  if (FOnCollisionEnter || FOnCollisionStay || FOnCollisionExit)
    FBody->OnPostStep = TDelegate<void(TPhysicsBody *)>::Method<&TZelmarRigidBody::PostStep>(this);
  else
    FBody->OnPostStep = {};
}

// Sorts contacts into events by comparing them with the last step. If bodies 1 and 2 were
// remembered and 2 and 3 touch now, then 2 gets stay, 3 gets enter and 1 gets exit. The calls are
// collected first and made afterwards, because a handler may change the very lists being compared.
void TZelmarRigidBody::PostStep(TPhysicsBody *Body)
{
  (void)Body;
  FCurrent.clear();
  std::vector<TPhysicsContact> Contacts;
  FBody->GetContacts(Contacts);
  enum TKind { Enter, Stay, Exit };
  std::vector<std::pair<TKind, TZelmarRigidBody *>> Calls;
  for (const TPhysicsContact &C : Contacts) {
    if (!C.Colliding || !C.Other->UserData)
      continue;
    auto *Other = static_cast<TZelmarRigidBody *>(C.Other->UserData);
    // Two bodies can appear in more than one contact; each pair counts once.
    if (std::find(FCurrent.begin(), FCurrent.end(), Other) != FCurrent.end())
      continue;
    FCurrent.push_back(Other);
    auto It = std::find(FPrevious.begin(), FPrevious.end(), Other);
    if (It != FPrevious.end()) {
      Calls.push_back({Stay, Other});
      // Bodies found again are removed, so whatever is left in FPrevious after the loop has
      // stopped touching.
      FPrevious.erase(It);
    } else
      Calls.push_back({Enter, Other});
  }
  for (TZelmarRigidBody *Other : FPrevious)
    Calls.push_back({Exit, Other});
  // Updated before any handler runs, so a body removed by a handler is taken out of the list that
  // the next step will use.
  FPrevious = FCurrent;

  // Handlers may change or free bodies (also this one): stop when this body
  // went away, skip bodies that were freed meanwhile.
  auto Alive = FAlive ? FAlive : (FAlive = std::make_shared<bool>(true));
  std::vector<TPhysicsBody *> Bodies;
  for (const auto &[Kind, Other] : Calls) {
    // The local shared pointer outlives this object, and the flag is tested first because the
    // other two tests read members. A handler may also have dropped the body or detached the
    // transform, which ends the remaining calls too.
    if (!*Alive || !FBody || !Parent())
      return;
    FBody->World().GetBodies(Bodies);
    // The pointer is only compared with the bodies the world still has. It is not dereferenced
    // until a match shows that the component is still there.
    const bool OtherAlive = std::any_of(Bodies.begin(), Bodies.end(),
                                        [Other = Other](TPhysicsBody *B) { return B->UserData == Other; });
    if (!OtherAlive || !Other->Parent())
      continue;
    TPhysicsCollisionDetails Details;
    Details.Transforms[0] = Parent();
    Details.Transforms[1] = Other->Parent();
    switch (Kind) {
    case Enter:
      if (FOnCollisionEnter) {
        // The warning does not hold the event back; the handler runs either way.
        if (!InternalEffectivelyExists())
          WriteWarningUncategorized(
              "TZelmarRigidBody: Calling OnCollisionEnter when 1st TZelmarRigidBody has "
              "Exists=false, submit a bug with testcase");
        if (!Other->InternalEffectivelyExists())
          WriteWarningUncategorized(
              "TZelmarRigidBody: Calling OnCollisionEnter when 2nd TZelmarRigidBody has "
              "Exists=false, submit a bug with testcase");
        FOnCollisionEnter(Details);
      }
      break;
    case Stay:
      if (FOnCollisionStay)
        FOnCollisionStay(Details);
      break;
    case Exit:
      if (FOnCollisionExit)
        FOnCollisionExit(Details);
      break;
    }
  }
}

// Reads the contacts as they are now, so it works without any event handler. The result is a
// member that each call refills: copy it if it must survive the next call. Each transform is
// listed once, and without a body the list is empty.
const std::vector<TZelmarTransform *> &TZelmarRigidBody::GetCollidingTransforms()
{
  FCollidingTransforms.clear();
  if (!FBody)
    return FCollidingTransforms;
  std::vector<TPhysicsContact> Contacts;
  FBody->GetContacts(Contacts);
  for (const TPhysicsContact &C : Contacts) {
    if (!C.Colliding || !C.Other->UserData)
      continue;
    TZelmarTransform *T = static_cast<TZelmarRigidBody *>(C.Other->UserData)->Parent();
    if (T &&
        std::find(FCollidingTransforms.begin(), FCollidingTransforms.end(), T) == FCollidingTransforms.end())
      FCollidingTransforms.push_back(T);
  }
  return FCollidingTransforms;
}

// Casts and forces -------------------------------------------------------------------

TRayCastResult TZelmarRigidBody::Cast(bool Sphere, const TVector3 &RayOrigin, Single Radius,
                                      const TVector3 &RayDirection, Single MaxDistance, TPhysicsLayers Layers)
{
  const char *What = Sphere ? "cast a sphere" : "cast a ray";
  if (FState == TState::None) {
    WriteWarningUncategorized(
        std::string("Attempt to ") + What +
        " from TZelmarRigidBody not connected to any TZelmarTransform. Possibly you forgot to "
        "add it using TZelmarTransform.AddBehavior.");
    return {};
  }
  // FTransform can be used here without a null test: it is set before the state leaves None and
  // cleared together with the return to None.
  if (!FTransform->World()) {
    WriteWarningUncategorized(
        std::string("Attempt to ") + What +
        " from TZelmarRigidBody not connected to any World. Possibly you forgot to add the "
        "TZelmarTransform to TZelmarViewport.Items.");
    return {};
  }
  TVector3 Origin = RayOrigin, Direction = RayDirection;
  Single Distance = MaxDistance, R = Radius;
  TZelmarTransform *Space = FTransform->UniqueParent();
  // With a parent scaled evenly by 2, a MaxDistance of 5 becomes 10 in the world, and a hit at
  // world distance 4 is returned as 2. Without a unique parent the values are taken as world
  // values.
  if (Space) {
    Origin = Space->LocalToWorld(RayOrigin);
    Direction = Space->LocalToWorldDirection(RayDirection);
    Distance = Space->LocalToWorldDistance(MaxDistance);
    R = Space->LocalToWorldDistance(Radius);
  }
  TZelmarAbstractRootTransform *W = FTransform->World();
  TRayCastResult Result = Sphere ? W->PhysicsSphereCast(Origin, R, Direction, Distance, Layers, this)
                                 : W->PhysicsRayCast(Origin, Direction, Distance, Layers, this);
  // A miss is returned as it came, since its zero point and normal would turn into something else
  // when converted.
  if (Result.Hit && Space) {
    Result.Distance = Space->WorldToLocalDistance(Result.Distance);
    Result.Point = Space->WorldToLocal(Result.Point);
    Result.Normal = Space->WorldToLocalDirection(Result.Normal);
  }
  return Result;
}

TRayCastResult TZelmarRigidBody::PhysicsRayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                                Single MaxDistance, TPhysicsLayers Layers)
{
  return Cast(false, RayOrigin, 0, RayDirection, MaxDistance, Layers);
}

TRayCastResult TZelmarRigidBody::PhysicsSphereCast(const TVector3 &RayOrigin, Single Radius,
                                                   const TVector3 &RayDirection, Single MaxDistance,
                                                   TPhysicsLayers Layers)
{
  return Cast(true, RayOrigin, Radius, RayDirection, MaxDistance, Layers);
}

// The force functions share one pattern: a missing body gives a warning, a body that doesn't
// effectively exist is skipped silently, and after the call the body is woken so that a sleeping
// one reacts.
void TZelmarRigidBody::AddForceAtPosition(const TVector3 &Force, const TVector3 &Position)
{
  if (!FBody) {
    WriteWarningUncategorized("Attempting to add force before physics engine initialization.");
    return;
  }
  if (!InternalEffectivelyExists())
    return;
  FBody->AddForceAtPosition(Force, Position);
  WakeUp();
}

void TZelmarRigidBody::AddForce(const TVector3 &Force, bool ForceInLocalCoordinates)
{
  if (!FBody) {
    WriteWarningUncategorized("Attempting to add force before physics engine initialization.");
    return;
  }
  if (!InternalEffectivelyExists())
    return;
  // The flag is handed on to the kit, which deals with the choice of coordinates; the force is not
  // converted here.
  FBody->AddForce(Force, ForceInLocalCoordinates);
  WakeUp();
}

void TZelmarRigidBody::AddTorque(const TVector3 &Torque)
{
  if (!FBody) {
    WriteWarningUncategorized("Attempting to add torque before physics engine initialization.");
    return;
  }
  if (!InternalEffectivelyExists())
    return;
  FBody->AddTorque(Torque);
  WakeUp();
}

void TZelmarRigidBody::ApplyImpulse(const TVector3 &Impulse, const TVector3 &Point)
{
  if (!FBody) {
    WriteWarningUncategorized("Attempting to apply impulse before physics engine initialization.");
    return;
  }
  if (!InternalEffectivelyExists())
    return;
  FBody->ApplyImpulse(Impulse, Point);
  WakeUp();
}

void TZelmarRigidBody::WakeUp()
{
  if (!FBody) {
    WriteWarningUncategorized("Cannot awake a body before physics engine initialization");
    return;
  }
  FBody->WakeUp();
}

// Without a body the answer is false and, unlike in WakeUp, there is no warning, so it can be
// asked at any time.
bool TZelmarRigidBody::IsAwake() const
{
  return FBody && FBody->Awake();
}

} // namespace zelmar
