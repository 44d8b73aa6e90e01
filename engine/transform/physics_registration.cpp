/*
 * Connects the physics classes to the rest of the engine at start-up. It first fills a shared
 * table of callbacks, through which other code reaches rigid bodies, colliders and joints without
 * including their headers, and then registers the component classes with their menu-like captions.
 * Rigid bodies and colliders are registered twice, plain and as a 2D variant whose callback
 * adjusts the object after creation. Joints have one entry each.
 */
#include "engine/transform/physics_registration.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/files/serializable_components.h"
#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/physics_joints.h"
#include "engine/transform/physics_rigid_body.h"

namespace zelmar {

namespace {

// The lambdas capture nothing and only forward to the object they are given. The layer matrix
// tests its two hooks before use, so until this has run a layer change reaches no body.
void FillHooks()
{
  TPhysicsHooks &H = PhysicsHooks();
  H.RigidBodyClass = []() -> const TClassInfo & { return TZelmarRigidBody::StaticClassInfo(); };
  H.ColliderClass = []() -> const TClassInfo & { return TZelmarCollider::StaticClassInfo(); };
  H.JointClass = []() -> const TClassInfo & { return TZelmarAbstractJoint::StaticClassInfo(); };
  H.RigidBodyExists = [](TZelmarRigidBody *B) { return B->Exists(); };
  H.RigidBodyTransformChanged = [](TZelmarRigidBody *B) { B->InternalTransformChanged(); };
  H.RigidBodyExistsChanged = [](TZelmarRigidBody *B) { B->InternalExistsChanged(); };
  H.RigidBodyLayersChanged = [](TZelmarRigidBody *B) { B->InternalApplyLayers(); };
  H.RigidBodyDeinitialize = [](TZelmarRigidBody *B) { B->InternalDeinitializePhysics(); };
  H.RigidBodyTransform = [](TZelmarRigidBody *B) { return B->InternalTransform(); };
  H.RigidBodyShape = [](TZelmarRigidBody *B) { return B->InternalShape(); };
  H.ColliderScaleChanged = [](TZelmarCollider *C) { C->InternalScaleChanged(); };
}

// Registers the same class under another caption; only AfterCreate makes the result differ. The
// entry keeps a pointer to Class, so Class must outlive it, as the static class infos passed here
// do. Ownership of the entry moves to the registry.
void Register2D(const TClassInfo &Class, std::vector<std::string> Caption, void (*AfterCreate)(TObject *))
{
  auto Entry = std::make_unique<TRegisteredComponent>();
  Entry->ComponentClass = &Class;
  Entry->Caption = std::move(Caption);
  Entry->AfterCreate = TDelegate<void(TObject *)>::Function(AfterCreate);
  RegisterSerializableComponentInfo(std::move(Entry));
}

void Body2D(TObject *Sender)
{
  // The cast is unchecked. It holds because this callback is registered only with the rigid body
  // class, just as Collider2D is paired only with collider classes.
  static_cast<TZelmarRigidBody *>(Sender)->Setup2D();
}
void Collider2D(TObject *Sender)
{
  static_cast<TZelmarCollider *>(Sender)->SetMode2D(true);
}

} // namespace

void RegisterPhysicsComponents()
{
  FillHooks();
  RegisterSerializableComponent(TZelmarRigidBody::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Rigid Body"});
  Register2D(TZelmarRigidBody::StaticClassInfo(), {"Physics", "Rigid Body (2D)"}, &Body2D);
  const std::pair<const TClassInfo *, const char *> Colliders[] = {
      {&TZelmarBoxCollider::StaticClassInfo(), "Box"},
      {&TZelmarCapsuleCollider::StaticClassInfo(), "Capsule"},
      {&TZelmarPlaneCollider::StaticClassInfo(), "Plane"},
      {&TZelmarSphereCollider::StaticClassInfo(), "Sphere"},
      {&TZelmarMeshCollider::StaticClassInfo(), "Mesh"}};
  // Five classes give ten entries: the box, for example, appears as Physics, Collider, Box and as
  // Physics, Collider 2D, Box. A new collider kind needs just one more row in the table.
  for (const auto &[Class, Kind] : Colliders) {
    RegisterSerializableComponent(*Class, std::vector<std::string>{"Physics", "Collider", Kind});
    Register2D(*Class, {"Physics", "Collider 2D", Kind}, &Collider2D);
  }
  RegisterSerializableComponent(TZelmarRopeJoint::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Joint", "Rope"});
  RegisterSerializableComponent(TZelmarHingeJoint::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Joint", "Hinge"});
  RegisterSerializableComponent(TZelmarBallJoint::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Joint", "Ball"});
  RegisterSerializableComponent(TZelmarDistanceJoint::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Joint", "Distance"});
  RegisterSerializableComponent(TZelmarGrabJoint::StaticClassInfo(),
                                std::vector<std::string>{"Physics", "Joint", "Grab"});
}

} // namespace zelmar
