#pragma once
// How the transform node reaches the physics behaviours without knowing them:
// the physics units of this library fill these entries at start-up. Each entry
// may be null (no physics registered); the node then skips the call.

#include <string>

#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarRigidBody;
class TZelmarCollider;
class TZelmarTransform;
class TPhysicsShape;
class TZelmarAbstractJoint;

struct TPhysicsHooks {
  /* The classes the node caches as RigidBody and Collider, and the joint base class. */
  const TClassInfo &(*RigidBodyClass)() = nullptr;
  const TClassInfo &(*ColliderClass)() = nullptr;
  const TClassInfo &(*JointClass)() = nullptr;
  /* The rigid body's own Exists. */
  bool (*RigidBodyExists)(TZelmarRigidBody *Body) = nullptr;
  /* The body's transform got a new world transformation (unless the body moves it itself). */
  void (*RigidBodyTransformChanged)(TZelmarRigidBody *Body) = nullptr;
  /* ExistsInRoot of the body's transform changed. */
  void (*RigidBodyExistsChanged)(TZelmarRigidBody *Body) = nullptr;
  /* The world's layer matrix changed: the body applies its collision groups again. */
  void (*RigidBodyLayersChanged)(TZelmarRigidBody *Body) = nullptr;
  /* Deinitialises the body (the world is being torn down). */
  void (*RigidBodyDeinitialize)(TZelmarRigidBody *Body) = nullptr;
  /* The transform the body was initialised for, or nullptr. */
  TZelmarTransform *(*RigidBodyTransform)(TZelmarRigidBody *Body) = nullptr;
  /* The kit shape of the body's collider, or nullptr. */
  TPhysicsShape *(*RigidBodyShape)(TZelmarRigidBody *Body) = nullptr;
  /* The scale of the collider's transform or of an ancestor changed. */
  void (*ColliderScaleChanged)(TZelmarCollider *Collider) = nullptr;

  /* Collider wireframes (filled by the render library). CreateColliderVisualization
     makes the transient primitive that shows Collider's shape, without owner,
     prepared as a tool transform, or nullptr for a kind with none; the collider
     adds it under its visualisation root. UpdateColliderVisualization brings it in
     line with the collider's sizes times Factor. */
  TZelmarTransform *(*CreateColliderVisualization)(TZelmarCollider *Collider) = nullptr;
  void (*UpdateColliderVisualization)(TZelmarCollider *Collider, TZelmarTransform *Primitive,
                                      Single Factor) = nullptr;

  /* Joint tools (filled by the render library, which has the marker primitives).
     CreateJointTool makes a transient tool without owner for Joint, reading and
     writing its point through Get and Set, with the marker colour Color. */
  TZelmarTransform *(*CreateJointTool)(TZelmarAbstractJoint *Joint, const TDelegate<TVector3()> &Get,
                                       const TDelegate<void(const TVector3 &)> &Set,
                                       const TVector4 &Color) = nullptr;
  /* Moves a tool made by CreateJointTool to Value (storing it in the joint first). */
  void (*SetJointToolValue)(TZelmarTransform *Tool, const TVector3 &Value) = nullptr;

  /* Set to true by code that adds, removes or renames tool transforms an editor
     would show in its hierarchy; nothing in the engine reads it. */
  bool DesignTreeChanged = false;
};

TPhysicsHooks &PhysicsHooks();

} // namespace zelmar
