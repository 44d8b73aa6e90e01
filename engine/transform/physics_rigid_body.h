#pragma once
// TZelmarRigidBody: the behaviour that puts its parent transform into the
// physics simulation of its world. With the transform's collider it owns one
// body of the physics kit, moves the parent where the simulation puts a
// dynamic body, teleports the kit body when code moves the transform, reports
// collisions and offers forces, impulses and casts. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/quaternions.h"
#include "engine/transform/behavior.h"
#include "engine/transform/physics_properties.h"

namespace zelmar {

class TPhysicsBody;
class TPhysicsShape;
class TZelmarCollider;
class TZelmarComponentNotification;

enum TCollisionDetection { cdDiscrete, cdContinuous };

/* The two transforms of a collision: [0] the body whose event runs, [1] the other one. */
struct TPhysicsCollisionDetails {
  TZelmarTransform *Transforms[2] = {nullptr, nullptr};
  TZelmarTransform *OtherTransform() const { return Transforms[1]; }
};
using TCollisionEvent = TDelegate<void(const TPhysicsCollisionDetails &Details)>;

/* Axes 0..2 as bits (bit 0: X). */
using TAxes = Byte;

class TZelmarRigidBody : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarRigidBody, TZelmarBehavior)
public:
  explicit TZelmarRigidBody(TComponent *AOwner);
  ~TZelmarRigidBody() override;
  static void PublishProperties(TPropertyBuilder<TZelmarRigidBody> &P);

  bool Dynamic() const { return FDynamic; }
  void SetDynamic(bool Value);
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool Value);
  bool Trigger() const { return FTrigger; }
  void SetTrigger(bool Value);
  TCollisionDetection CollisionDetection() const { return FCollisionDetection; }
  void SetCollisionDetection(TCollisionDetection Value);
  TPhysicsLayer Layer() const { return FLayer; }
  /* Raises EInternalError for a layer outside 0..19. */
  void SetLayer(TPhysicsLayer Value);
  bool Gravity() const { return FGravity; }
  void SetGravity(bool Value);
  TAxes LockTranslation() const { return FLockTranslation; }
  void SetLockTranslation(TAxes Value);
  TAxes LockRotation() const { return FLockRotation; }
  void SetLockRotation(TAxes Value);
  bool Exists() const { return FExists; }
  void SetExists(bool Value);
  Single AngularVelocityDamp() const { return FAngularVelocityDamp; }
  void SetAngularVelocityDamp(Single Value);
  Single MaxAngularVelocity() const { return FMaxAngularVelocity; }
  void SetMaxAngularVelocity(Single Value);
  Single LinearVelocityDamp() const { return FLinearVelocityDamp; }
  void SetLinearVelocityDamp(Single Value);
  Single MaxLinearVelocity() const { return FMaxLinearVelocity; }
  void SetMaxLinearVelocity(Single Value);
  const TVector3 &LinearVelocity() const { return FLinearVelocity; }
  void SetLinearVelocity(const TVector3 &Value);
  const TVector3 &AngularVelocity() const { return FAngularVelocity; }
  void SetAngularVelocity(const TVector3 &Value);
  TZelmarVector3Persistent *LinearVelocityPersistent() const { return FLinearVelocityPersistent; }
  TZelmarVector3Persistent *AngularVelocityPersistent() const { return FAngularVelocityPersistent; }

  /* Collision events; they run inside the physics step, once per step. Changes
     to bodies and colliders made by a handler are safe (the kit world is not
     walked while they run). */
  const TCollisionEvent &OnCollisionEnter() const { return FOnCollisionEnter; }
  void SetOnCollisionEnter(const TCollisionEvent &Value);
  const TCollisionEvent &OnCollisionStay() const { return FOnCollisionStay; }
  void SetOnCollisionStay(const TCollisionEvent &Value);
  const TCollisionEvent &OnCollisionExit() const { return FOnCollisionExit; }
  void SetOnCollisionExit(const TCollisionEvent &Value);

  /* Casts in the coordinates of the parent's parent, ignoring this body's own shape. */
  TRayCastResult PhysicsRayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection, Single MaxDistance,
                                TPhysicsLayers Layers = AllPhysicsLayers);
  TRayCastResult PhysicsSphereCast(const TVector3 &RayOrigin, Single Radius, const TVector3 &RayDirection,
                                   Single MaxDistance, TPhysicsLayers Layers = AllPhysicsLayers);
  void AddForceAtPosition(const TVector3 &Force, const TVector3 &Position);
  void AddForce(const TVector3 &Force, bool ForceInLocalCoordinates);
  void AddTorque(const TVector3 &Torque);
  void ApplyImpulse(const TVector3 &Impulse, const TVector3 &Point);
  void WakeUp();
  bool IsAwake() const;
  /* The transforms whose bodies touch this one now (owned by this body). */
  const std::vector<TZelmarTransform *> &GetCollidingTransforms();
  /* LockTranslation Z, LockRotation X and Y. */
  void Setup2D();

  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void WorldAfterAttach() override;
  void WorldBeforeDetach() override;
  bool CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot) override;

  // For colliders, joints, the world and the transform.
  TPhysicsBody *InternalBody() const { return FBody.get(); }
  bool InternalInitialized() const { return FState != TState::None; }
  bool InternalInitializedWithCollider() const { return FState == TState::WithCollider; }
  TZelmarTransform *InternalTransform() const { return FTransform; }
  TPhysicsShape *InternalShape() const;
  /* The collider of the parent appeared (initialises it when waiting for one). */
  void InternalColliderAppeared();
  /* The collider must build its shape again. */
  void InternalReinitializeCollider();
  void InternalDeinitializeCollider();
  void InternalDeinitializePhysics();
  void InternalTransformChanged();
  void InternalExistsChanged();
  void InternalApplyLayers();
  /* Exists, a parent, and the parent exists in its root. */
  bool InternalEffectivelyExists() const;
  /* Called after the body got its collider, and before it loses it (for joints). */
  void InternalAddInitializedListener(TComponent *Object, const TDelegate<void(TComponent *)> &Event);
  void InternalRemoveInitializedListener(const TDelegate<void(TComponent *)> &Event);
  void InternalAddDeinitializingListener(TComponent *Object, const TDelegate<void(TComponent *)> &Event);
  void InternalRemoveDeinitializingListener(const TDelegate<void(TComponent *)> &Event);

private:
  enum class TState { None, WithoutCollider, WithCollider };
  void InitializePhysics();
  void InitializeCollider();
  void ApplyBodyType();
  void UpdateHook();
  void PostStep(TPhysicsBody *Body);
  TVector3 Masked(const TVector3 &V, TAxes Locked) const;
  /* Once per initialisation, when the parent is in its world more than once. */
  void WarnMultipleInstances();
  TVector3 GetLinearVelocityValue() { return FLinearVelocity; }
  TVector3 GetAngularVelocityValue() { return FAngularVelocity; }
  void SetLinearVelocityValue(const TVector3 &V) { SetLinearVelocity(V); }
  void SetAngularVelocityValue(const TVector3 &V) { SetAngularVelocity(V); }
  void RemoveTouching(TZelmarRigidBody *Other);
  TRayCastResult Cast(bool Sphere, const TVector3 &RayOrigin, Single Radius, const TVector3 &RayDirection,
                      Single MaxDistance, TPhysicsLayers Layers);

  bool FDynamic = true;
  bool FAnimated = false;
  bool FTrigger = false;
  TCollisionDetection FCollisionDetection = cdDiscrete;
  TPhysicsLayer FLayer = 0;
  bool FGravity = true;
  TAxes FLockTranslation = 0;
  TAxes FLockRotation = 0;
  bool FExists = true;
  Single FAngularVelocityDamp = 0.1f;
  Single FMaxAngularVelocity = 0;
  Single FLinearVelocityDamp = 0.1f;
  Single FMaxLinearVelocity = 0;
  TVector3 FLinearVelocity{0, 0, 0};
  TVector3 FAngularVelocity{0, 0, 0};
  TZelmarVector3Persistent *FLinearVelocityPersistent = nullptr;
  TZelmarVector3Persistent *FAngularVelocityPersistent = nullptr;
  TCollisionEvent FOnCollisionEnter, FOnCollisionStay, FOnCollisionExit;

  TState FState = TState::None;
  TZelmarCollider *FCollider = nullptr;
  std::unique_ptr<TPhysicsBody> FBody;
  TZelmarTransform *FTransform = nullptr;
  std::vector<TZelmarRigidBody *> FPrevious, FCurrent;
  std::vector<TZelmarTransform *> FCollidingTransforms;
  TZelmarComponentNotification *FInitializedListeners = nullptr;
  TZelmarComponentNotification *FDeinitializingListeners = nullptr;
  bool FDuringSetTransformation = false;
  /* The pose Update last gave the transform: a body at rest gives the same one
     again, and the transform need not change. Under a parent with the identity
     transformation the body's translation and rotation, else the matrix
     relative to the parent. */
  enum class TSynced { None, Direct, Matrix };
  TSynced FSynced = TSynced::None;
  TVector3 FSyncedTranslation{0, 0, 0};
  TQuaternion FSyncedRotation{0, 0, 0, 1};
  TMatrix4 FSyncedPose;
  bool FMultipleInstancesWarningDone = false;
  /* Cleared by the destructor: collision handlers may free the body. */
  std::shared_ptr<bool> FAlive;
};

} // namespace zelmar
