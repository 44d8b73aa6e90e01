// The physics kit (physics_kit.h) over Bullet. The only file that sees Bullet
// headers. Bodies enter the Bullet world once they have a shape; rope, distance
// and grab joints are constraints of our own on Bullet's solver.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/exceptions.h"
#include "engine/transform/physics_kit.h"

namespace zelmar {

namespace {

// Wraps a Bullet dynamics world, its rigid bodies and their single shapes, and its joints behind
// the abstract physics classes. A body created from the world only gets marked for entry when it
// has a shape and is active; the next step or cast then adds it to Bullet. Each frame is meant to
// run StoreTransforms, then Step, then Interpolate, which blends the stored pose with the new one.
// Step also marks the contact caches stale, and the first GetContacts refills them for the whole
// world. The world keeps plain pointers to bodies and constraints, so these must be destroyed
// before it, and shapes before their body.
constexpr Single Pi = 3.14159265358979f;
/* Contact points at most this far apart count as touching (Bullet keeps points a little apart too). */
constexpr btScalar TouchDistance = 0.001f;
/* Speeds under which a body may fall asleep (after two seconds). */
constexpr btScalar SleepLinear = 0.05f;
constexpr btScalar SleepAngular = 0.05f;

btVector3 ToBt(const TVector3 &V)
{
  return btVector3(V.X, V.Y, V.Z);
}
TVector3 FromBt(const btVector3 &V)
{
  return TVector3(V.x(), V.y(), V.z());
}

// Both libraries are handed 16 floats in column order, so no transposing is needed. Bullet keeps
// only the 3x3 basis and the origin; the bottom row of the matrix is dropped and comes back as 0,
// 0, 0, 1.
btTransform ToBt(const TMatrix4 &M)
{
  btTransform T;
  T.setFromOpenGLMatrix(&M.Data[0][0]);
  return T;
}

TMatrix4 FromBt(const btTransform &T)
{
  TMatrix4 M;
  T.getOpenGLMatrix(&M.Data[0][0]);
  return M;
}

/* A finite length for casts: Bullet's ray tests misbehave with huge values. */
Single CastLength(Single MaxDistance)
{
  constexpr Single Longest = 1e7f;
  if (!std::isfinite(MaxDistance) || MaxDistance > Longest)
    return Longest;
  return std::max(MaxDistance, 0.0f);
}

class TBulletWorld;
class TBulletBody;

// A shape carries the engine's switches and its pose relative to the body, while friction,
// restitution and the contact flag are written straight to the Bullet body. That works because a
// body accepts just one shape at a time. It refers to its body, which therefore has to outlive it.
class TBulletShape final : public TPhysicsShape {
public:
  TBulletShape(TBulletBody &ABody, std::unique_ptr<btCollisionShape> AShape, Single AVolume,
               std::unique_ptr<btTriangleMesh> AMesh = nullptr)
      : FBody(ABody), FShape(std::move(AShape)), FMesh(std::move(AMesh)), FVolume(AVolume)
  {
  }
  ~TBulletShape() override;

  // Only stored: the mass changes at the next UpdateMassData of the body.
  void SetDensity(Single Value) override { FDensity = Value; }
  void SetRestitution(Single Value) override;
  void SetFriction(Single Value) override;
  void SetCollision(bool Value) override;
  bool Collision() const override { return FCollision; }
  void SetRayCastable(bool Value) override { FRayCastable = Value; }
  bool RayCastable() const override { return FRayCastable; }
  void SetSphereCastable(bool Value) override { FSphereCastable = Value; }
  bool SphereCastable() const override { return FSphereCastable; }
  void SetLocalTransform(const TMatrix4 &Value) override;
  // Meant for drawing: it is based on the pose the last Interpolate produced, not on the current
  // simulated one.
  TMatrix4 InterpolatedWorldTransform() const override;
  void InterpolatedWorldPose(TVector3 &Translation, TQuaternion &Rotation) const override;
  void ResetPreviousTransform() override;
  TPhysicsBody &Body() const override;

  btCollisionShape *Shape() const { return FShape.get(); }
  Single Density() const { return FDensity; }
  Single Volume() const { return FVolume; }
  const btTransform &Local() const { return FLocal; }
  bool HasLocal() const { return FHasLocal; }

private:
  TBulletBody &FBody;
  std::unique_ptr<btCollisionShape> FShape;
  // The triangles of a mesh shape, null for other shapes. Bullet's mesh shape points into this
  // data instead of copying it, so it is kept for as long as the shape.
  std::unique_ptr<btTriangleMesh> FMesh;
  // Zero for planes and meshes, which get no mass from density.
  Single FVolume;
  Single FDensity = 1;
  bool FCollision = true;
  bool FRayCastable = true;
  bool FSphereCastable = true;
  // Pose of the shape relative to the body. Bullet's transform is the body's pose times this one.
  btTransform FLocal = btTransform::getIdentity();
  // False while FLocal is the identity, which lets the pose functions skip a matrix product or an
  // inverse.
  bool FHasLocal = false;
};

// Owns one Bullet rigid body and caches the settings that Bullet loses or wants again whenever the
// body re-enters the world or changes type or mass. Bullet's body sits at the pose of the shape,
// not at the engine's body pose; BodyTransform and SetWorldTransform convert between the two, so
// poses should not be read from Bullet directly.
class TBulletBody final : public TPhysicsBody {
public:
  explicit TBulletBody(TBulletWorld &AWorld);
  ~TBulletBody() override;

  TPhysicsWorld &World() const override;
  void SetBodyType(TPhysicsBodyType Value) override;
  TPhysicsBodyType BodyType() const override { return FType; }
  void SetGravityScale(Single Value) override;
  Single GravityScale() const { return FGravityScale; }
  void SetLockTranslation(Byte Axes) override;
  void SetLockRotation(Byte Axes) override;
  void SetActive(bool Value) override;
  void SetSensor(bool Value) override;
  void SetContinuous(bool Value) override;
  void SetCollisionGroups(TPhysicsGroups Groups, TPhysicsGroups CollideWith) override;
  // Takes effect at the next UpdateMassData; zero or less means the mass comes from density and
  // volume.
  void SetForcedMass(Single Value) override { FForcedMass = Value; }
  void UpdateMassData() override;
  Single Mass() const override { return FMass; }
  void SetLinearDamping(Single Value) override;
  void SetAngularDamping(Single Value) override;
  void SetMaxLinearVelocityPerStep(Single Value) override;
  void SetMaxAngularVelocityPerStep(Single Value) override;
  void SetLinearVelocity(const TVector3 &Value) override { FBody->setLinearVelocity(ToBt(Value)); }
  TVector3 LinearVelocity() const override { return FromBt(FBody->getLinearVelocity()); }
  void SetAngularVelocity(const TVector3 &Value) override { FBody->setAngularVelocity(ToBt(Value)); }
  TVector3 AngularVelocity() const override { return FromBt(FBody->getAngularVelocity()); }
  void SetWorldTransform(const TMatrix4 &Value) override;
  TMatrix4 WorldTransform() const override { return FromBt(BodyTransform()); }
  // The argument forces the activation, so static and kinematic bodies are activated as well.
  void WakeUp() override { FBody->activate(true); }
  bool Awake() const override { return FBody->isActive(); }
  void AddForceAtPosition(const TVector3 &Force, const TVector3 &Position) override;
  void AddForce(const TVector3 &Force, bool InLocalCoordinates) override;
  void AddTorque(const TVector3 &Torque) override;
  void ApplyImpulse(const TVector3 &Impulse, const TVector3 &Point) override;

  std::unique_ptr<TPhysicsShape> CreatePlane(const TVector3 &Normal, Single Distance) override;
  std::unique_ptr<TPhysicsShape> CreateBox(const TVector3 &HalfExtents) override;
  std::unique_ptr<TPhysicsShape> CreateSphere(Single Radius) override;
  std::unique_ptr<TPhysicsShape> CreateCapsule(Single Radius, Single Height) override;
  std::unique_ptr<TPhysicsShape> CreateMesh(const TPhysicsMeshData &Mesh) override;

  void GetContacts(std::vector<TPhysicsContact> &Contacts) const override;

  // Kit-internal.
  btRigidBody &Bt() const { return *FBody; }
  TBulletShape *Shape() const { return FShape; }
  // Attach and the destructor of the shape call these two, so that FShape is either null or points
  // at a living shape.
  void ShapeAttached(TBulletShape *Shape);
  void ShapeDetached(TBulletShape *Shape);
  void ShapeLocalChanged();
  /* The body's own transformation (Bullet holds the shape's, which differs by the shape's local one). */
  btTransform BodyTransform() const;
  // Remembers the start of the blend; it has to run before the step moves the body.
  void StorePrevious() { FPrevious = BodyTransform(); }
  void Interpolate(Single Fraction);
  const btTransform &Interpolated() const { return FInterpolated; }
  /* The rotation of Interpolated (as blended, when it was). */
  btQuaternion InterpolatedRotation() const
  {
    // Returning the blended quaternion itself spares a trip through the matrix and back.
    return FInterpolatedRotationKnown ? FInterpolatedRotation : FInterpolated.getRotation();
  }
  // Makes both ends of the blend the current pose, so that a teleported body is not drawn sliding
  // from its old place.
  void ResetPrevious()
  {
    FPrevious = BodyTransform();
    FInterpolated = FPrevious;
    FInterpolatedRotationKnown = false;
  }
  void ClampVelocities();
  std::vector<TPhysicsContact> &ContactsCache() { return FContacts; }
  // Tells whether the body wants to be simulated; it may still be waiting for EnterPending.
  bool InWorld() const { return FInWorld; }
  /* Enters Bullet's world if it should be there and is not yet. */
  void EnterBulletWorld();

private:
  std::unique_ptr<TPhysicsShape> Attach(std::unique_ptr<btCollisionShape> Shape, Single Volume,
                                        std::unique_ptr<btTriangleMesh> Mesh = nullptr);
  void ApplyFlags();
  void ApplyFactors();
  void AddToWorld();
  void RemoveFromWorld();

  TBulletWorld &FWorld;
  // Stands in as the collision shape while the body has none, since Bullet's body keeps a bare
  // pointer to its shape. Declared before FBody, it is destroyed after it.
  btEmptyShape FEmptyShape;
  std::unique_ptr<btRigidBody> FBody;
  std::unique_ptr<btCompoundShape> FCompound;
  TBulletShape *FShape = nullptr;
  TPhysicsBodyType FType = TPhysicsBodyType::Dynamic;
  Single FGravityScale = 1;
  // One bit per axis: bit 0 for X, bit 1 for Y, bit 2 for Z.
  Byte FLockTranslation = 0;
  Byte FLockRotation = 0;
  bool FActive = true;
  bool FSensor = false;
  bool FContinuous = false;
  // Handed to Bullet only when the body is added to its world, so a change needs a removal and a
  // new entry.
  TPhysicsGroups FGroups = 1;
  TPhysicsGroups FCollideWith = 1;
  Single FForcedMass = 0;
  Single FMass = 0;
  // Limits on the movement within one step, in units and in radians; zero means no limit.
  Single FMaxLinearPerStep = 0;
  Single FMaxAngularPerStep = 0;
  /* Should take part in the simulation (has a shape and is active). */
  bool FInWorld = false;
  /* Is in Bullet's world: bodies enter it at the next step or query (see TBulletWorld::EnterPending). */
  bool FInBullet = false;
  btTransform FPrevious = btTransform::getIdentity();
  btTransform FInterpolated = btTransform::getIdentity();
  btQuaternion FInterpolatedRotation = btQuaternion::getIdentity();
  bool FInterpolatedRotationKnown = false;
  // Filled by the world's UpdateContacts and current only after it ran; the entries point at other
  // bodies, which BodyDestroyed removes when one goes away.
  std::vector<TPhysicsContact> FContacts;
};

// Holds Bullet's world and the lists of living bodies and constraints. It owns neither: whoever
// called a Create function holds the object, and its constructor and destructor register and
// unregister it here. Bodies are kept in the order of creation, which is also the order in which
// they enter Bullet.
class TBulletWorld final : public TPhysicsWorld {
public:
  TBulletWorld();
  ~TBulletWorld() override;

  void SetGravity(const TVector3 &Value) override;
  TVector3 Gravity() const override { return FGravity; }
  // Stored for the engine to read back; the length of a step comes from the argument of Step.
  // Zero, negative and non-finite values leave the old frequency.
  void SetFrequency(Single Value) override
  {
    if (std::isfinite(Value) && Value > 0)
      FFrequency = Value;
  }
  Single Frequency() const override { return FFrequency; }
  void SetContinuous(bool MotionClamping, bool AgainstDynamics) override
  {
    // Bodies read this in SetContinuous, so a change reaches a body when that is called again or a
    // shape is attached.
    FContinuousEnabled = MotionClamping;
    (void)AgainstDynamics;
  }
  void SetRK4Integration(bool Angular, bool Linear) override
  {
    // Bullet integrates semi-implicitly; the switches are kept for the engine only.
    (void)Angular;
    (void)Linear;
  }
  void SetSolverIterations(Integer Value) override
  {
    // At least one iteration, since with none the solver would enforce neither contacts nor
    // joints.
    FWorld->getSolverInfo().m_numIterations = std::max<Integer>(1, Value);
  }

  std::unique_ptr<TPhysicsBody> CreateBody() override { return std::make_unique<TBulletBody>(*this); }
  void GetBodies(std::vector<TPhysicsBody *> &Bodies) const override
  {
    // Hands out borrowed pointers, each valid until its body is destroyed.
    Bodies.assign(FBodies.begin(), FBodies.end());
  }

  void StoreTransforms() override;
  void Step(double DeltaTime) override;
  void Interpolate(Single Fraction) override;

  TPhysicsCastHit RayCast(const TVector3 &Origin, const TVector3 &Direction, Single MaxDistance,
                          TPhysicsGroups Groups) override;
  TPhysicsCastHit SphereCast(const TVector3 &Origin, Single Radius, const TVector3 &Direction,
                             Single MaxDistance, TPhysicsGroups Groups) override;

  std::unique_ptr<TPhysicsConstraint> CreateHinge(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                  const TVector3 &WorldAnchor, const TVector3 &WorldAxis,
                                                  bool LimitsEnabled, Single Lower, Single Upper,
                                                  bool CollideConnected) override;
  std::unique_ptr<TPhysicsConstraint> CreateBallSocket(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                       const TVector3 &WorldAnchor,
                                                       bool CollideConnected) override;
  std::unique_ptr<TPhysicsConstraint> CreateRope(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                 const TVector3 &LocalAnchor,
                                                 const TVector3 &ConnectedLocalAnchor, Single MaxLength,
                                                 bool CollideConnected) override;
  std::unique_ptr<TPhysicsConstraint> CreateDistance(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                     const TVector3 &LocalAnchor,
                                                     const TVector3 &ConnectedLocalAnchor, Single FrequencyHz,
                                                     Single DampingRatio, bool CollideConnected) override;
  std::unique_ptr<TPhysicsConstraint> CreateGrab(TPhysicsBody &Body, const TVector3 &WorldAnchor,
                                                 Single FrequencyHz, Single DampingRatio,
                                                 Single MaxForce) override;

  btDiscreteDynamicsWorld &Bt() const { return *FWorld; }
  bool ContinuousEnabled() const { return FContinuousEnabled; }
  void BodyCreated(TBulletBody *Body) { FBodies.push_back(Body); }
  void BodyDestroyed(TBulletBody *Body);
  /* A body wants to enter Bullet's world. */
  void BodyPending() { FPending = true; }
  /* Bodies enter Bullet's world once complete (shape, mass, flags and pose set),
     in the order they were created: setting a body up moves it in and out of
     the world several times, which would reorder Bullet's lists and cost time. */
  void EnterPending();
  /* Fills every body's contact cache from the last step, once per step. */
  void UpdateContacts();
  // Never zero, since Step refuses such lengths: the velocity limits divide by it. Before the
  // first step it is 1/60.
  double LastStep() const { return FLastStep; }
  void ConstraintCreated(class TBulletConstraint *C) { FConstraints.push_back(C); }
  void ConstraintDestroyed(class TBulletConstraint *C)
  {
    FConstraints.erase(std::remove(FConstraints.begin(), FConstraints.end(), C), FConstraints.end());
  }

private:
  // The order of these five matters: the world uses the other four through bare pointers, and
  // members are destroyed from the last to the first, so the world goes before what it depends on.
  std::unique_ptr<btDefaultCollisionConfiguration> FConfiguration;
  std::unique_ptr<btCollisionDispatcher> FDispatcher;
  std::unique_ptr<btDbvtBroadphase> FBroadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> FSolver;
  std::unique_ptr<btDiscreteDynamicsWorld> FWorld;
  std::vector<TBulletBody *> FBodies;
  std::vector<class TBulletConstraint *> FConstraints;
  TVector3 FGravity{0, -9.81f, 0};
  Single FFrequency = 60;
  bool FContinuousEnabled = true;
  // Cleared by Step and set by UpdateContacts, so that many GetContacts calls between two steps
  // cost one walk over Bullet's manifolds.
  bool FContactsValid = false;
  // Set when a body asks to enter, so that EnterPending costs nothing when there is no newcomer.
  bool FPending = false;
  double FLastStep = 1.0 / 60.0;
};

// TBulletShape ----------------------------------------------------------------------

TBulletShape::~TBulletShape()
{
  // Runs before the members are freed, so Bullet has let go of the shape by the time it is
  // deleted.
  FBody.ShapeDetached(this);
}

void TBulletShape::SetRestitution(Single Value)
{
  FBody.Bt().setRestitution(Value);
}
void TBulletShape::SetFriction(Single Value)
{
  FBody.Bt().setFriction(Value);
}

void TBulletShape::SetCollision(bool Value)
{
  FCollision = Value;
  int Flags = FBody.Bt().getCollisionFlags();
  // A shape without collision passes through everything but stays in the world for queries.
  if (Value)
    Flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    Flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  FBody.Bt().setCollisionFlags(Flags);
}

void TBulletShape::SetLocalTransform(const TMatrix4 &Value)
{
  // The pose has to be read before FLocal changes, because BodyTransform divides the old local
  // pose out of Bullet's transform. Writing it back at the end moves the shape and leaves the body
  // where it was.
  const btTransform Body = FBody.BodyTransform();
  FLocal = ToBt(Value);
  FHasLocal = !(FLocal.getOrigin().isZero() && FLocal.getRotation() == btQuaternion::getIdentity());
  FBody.ShapeLocalChanged();
  TMatrix4 M = FromBt(Body);
  FBody.SetWorldTransform(M);
}

TMatrix4 TBulletShape::InterpolatedWorldTransform() const
{
  if (!FHasLocal)
    return FromBt(FBody.Interpolated());
  return FromBt(FBody.Interpolated() * FLocal);
}

// Gives the same pose as InterpolatedWorldTransform but as translation and quaternion. Without a
// local pose it takes the blended quaternion directly; with one the rotation has to come from the
// combined transform.
void TBulletShape::InterpolatedWorldPose(TVector3 &Translation, TQuaternion &Rotation) const
{
  btVector3 Origin;
  btQuaternion Q;
  if (FHasLocal) {
    const btTransform T = FBody.Interpolated() * FLocal;
    Origin = T.getOrigin();
    Q = T.getRotation();
  } else {
    Origin = FBody.Interpolated().getOrigin();
    Q = FBody.InterpolatedRotation();
  }
  Translation = FromBt(Origin);
  Rotation = TQuaternion(Q.x(), Q.y(), Q.z(), Q.w());
}

void TBulletShape::ResetPreviousTransform()
{
  FBody.ResetPrevious();
}

TPhysicsBody &TBulletShape::Body() const
{
  return FBody;
}

// TBulletBody -----------------------------------------------------------------------

TBulletBody::TBulletBody(TBulletWorld &AWorld) : FWorld(AWorld)
{
  // The mass of 1 is provisional until UpdateMassData runs. The null is the motion state: poses
  // are read from the body after a step instead of being reported by Bullet.
  btRigidBody::btRigidBodyConstructionInfo Info(1, nullptr, &FEmptyShape);
  FBody = std::make_unique<btRigidBody>(Info);
  // The way back from Bullet's objects to ours: contacts and casts cast this pointer to
  // TBulletBody.
  FBody->setUserPointer(this);
  // Sleep only when nearly still: a slow pendulum must keep swinging.
  FBody->setSleepingThresholds(SleepLinear, SleepAngular);
  // Gravity per body (scaled); the world must not overwrite it when the body enters.
  FBody->setFlags(FBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  SetGravityScale(1);
  FWorld.BodyCreated(this);
}

TBulletBody::~TBulletBody()
{
  // Bullet must drop the body before it is freed, and its contacts go with it. Only then is it
  // taken off the world's list and out of the contact caches of the others.
  RemoveFromWorld();
  FWorld.BodyDestroyed(this);
}

TPhysicsWorld &TBulletBody::World() const
{
  return FWorld;
}

// Records the wish to enter and leaves the actual entry to EnterPending. It does nothing for a
// body that is already in, has no shape or is inactive, so callers need not check.
void TBulletBody::AddToWorld()
{
  if (FInWorld || !FShape || !FActive)
    return;
  FInWorld = true;
  FWorld.BodyPending();
}

void TBulletBody::RemoveFromWorld()
{
  if (!FInWorld)
    return;
  // A body that never got past the pending state is not known to Bullet and must not be removed
  // from it.
  if (FInBullet)
    FWorld.Bt().removeRigidBody(FBody.get());
  FInWorld = false;
  FInBullet = false;
}

void TBulletBody::EnterBulletWorld()
{
  if (!FInWorld || FInBullet)
    return;
  // The groups are fixed at this call, as are the flags that decide how Bullet files the body,
  // which is why changes to them go through RemoveFromWorld and AddToWorld.
  FWorld.Bt().addRigidBody(FBody.get(), static_cast<int>(FGroups), static_cast<int>(FCollideWith));
  FInBullet = true;
}

// Bullet holds body times local, so multiplying by the inverse of local on the right gives the
// body back. Example: with a local offset of (0, 1, 0) and an unrotated body at (5, 0, 0), Bullet
// holds (5, 1, 0) and this returns (5, 0, 0).
btTransform TBulletBody::BodyTransform() const
{
  const btTransform &T = FBody->getWorldTransform();
  if (FShape && FShape->HasLocal())
    return T * FShape->Local().inverse();
  return T;
}

void TBulletBody::SetWorldTransform(const TMatrix4 &Value)
{
  btTransform T = ToBt(Value);
  // Rebuilding the basis from a quaternion makes it a pure rotation, which Bullet expects; scale
  // in the incoming matrix does not reach the body.
  T.setBasis(btMatrix3x3(T.getRotation()));
  if (FShape && FShape->HasLocal())
    T = T * FShape->Local();
  FBody->setWorldTransform(T);
  // Bullet keeps a second pose for its own interpolation; it has to follow a teleport too.
  FBody->setInterpolationWorldTransform(T);
  // Refreshes the bounding box so that a cast made before the next step finds the body at its new
  // place. Outside Bullet's world there is no box to refresh.
  if (FInBullet)
    FWorld.Bt().updateSingleAabb(FBody.get());
}

void TBulletBody::ShapeLocalChanged()
{
  // Bullet places the shape itself; the body's own pose is derived from it.
}

// Translates type, sensor and collision settings into Bullet's flags. It is run again after each
// change of mass, because Bullet's setMassProps itself sets or clears the static flag depending on
// whether the mass is zero.
void TBulletBody::ApplyFlags()
{
  int Flags = FBody->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  switch (FType) {
  case TPhysicsBodyType::Static:
    Flags |= btCollisionObject::CF_STATIC_OBJECT;
    break;
  case TPhysicsBodyType::Kinematic:
    Flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    break;
  case TPhysicsBodyType::Dynamic:
    break;
  }
  // A sensor reports contacts without being pushed. The case that matches neither branch, a shape
  // with collision switched off, leaves the bit as it is, so the choice made in
  // TBulletShape::SetCollision survives.
  if (FSensor)
    Flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else if (!FShape || FShape->Collision())
    Flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  FBody->setCollisionFlags(Flags);
  // A kinematic body is moved from outside, so it is kept from falling asleep however slow it is.
  FBody->setActivationState(FType == TPhysicsBodyType::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

// The body leaves the world first, because Bullet files static and moving bodies differently when
// they are added. The mass follows the type: it is zero unless the body is dynamic.
void TBulletBody::SetBodyType(TPhysicsBodyType Value)
{
  if (FType == Value)
    return;
  const bool Was = FInWorld;
  RemoveFromWorld();
  FType = Value;
  ApplyFlags();
  UpdateMassData();
  if (Was)
    AddToWorld();
}

// Gives the body its own share of the world's gravity. SetGravity calls it with the unchanged
// scale to spread a new gravity, for example -9.81 at a scale of 0.5 gives -4.905.
void TBulletBody::SetGravityScale(Single Value)
{
  FGravityScale = Value;
  FBody->setGravity(ToBt(FWorld.Gravity() * Value));
}

// A factor of 0 cancels movement along, or turning about, a world axis. Example: FLockTranslation
// 5 has bits 0 and 2 set, so the linear factor becomes (0, 1, 0) and the body moves along Y only.
void TBulletBody::ApplyFactors()
{
  btVector3 Linear(1, 1, 1), Angular(1, 1, 1);
  for (int i = 0; i < 3; ++i) {
    if (FLockTranslation & (1u << i))
      Linear[i] = 0;
    if (FLockRotation & (1u << i))
      Angular[i] = 0;
  }
  FBody->setLinearFactor(Linear);
  FBody->setAngularFactor(Angular);
}

void TBulletBody::SetLockTranslation(Byte Axes)
{
  FLockTranslation = Axes;
  ApplyFactors();
}

void TBulletBody::SetLockRotation(Byte Axes)
{
  FLockRotation = Axes;
  ApplyFactors();
}

// An inactive body leaves Bullet's world altogether, so neither casts nor contacts see it, but it
// keeps its shape and settings.
void TBulletBody::SetActive(bool Value)
{
  if (FActive == Value)
    return;
  FActive = Value;
  if (Value)
    AddToWorld();
  else
    RemoveFromWorld();
}

void TBulletBody::SetSensor(bool Value)
{
  FSensor = Value;
  ApplyFlags();
}

// The sizes depend on the shape, so ShapeAttached calls this again with the stored wish. Example:
// a sphere of radius 1 gets a threshold and a swept radius of 0.5, so the sweep starts once it
// moves more than 0.5 in a step. Two zeros switch the sweep off.
void TBulletBody::SetContinuous(bool Value)
{
  FContinuous = Value;
  if (Value && FShape && FWorld.ContinuousEnabled()) {
    btVector3 Center;
    btScalar Radius;
    FShape->Shape()->getBoundingSphere(Center, Radius);
    FBody->setCcdMotionThreshold(Radius * 0.5f);
    FBody->setCcdSweptSphereRadius(Radius * 0.5f);
  } else {
    FBody->setCcdMotionThreshold(0);
    FBody->setCcdSweptSphereRadius(0);
  }
}

void TBulletBody::SetCollisionGroups(TPhysicsGroups Groups, TPhysicsGroups CollideWith)
{
  if (FGroups == Groups && FCollideWith == CollideWith)
    return;
  FGroups = Groups;
  FCollideWith = CollideWith;
  // Re-entry is deferred, so several changes in a row before a step add the body to Bullet just
  // once.
  if (FInWorld) {
    RemoveFromWorld();
    AddToWorld();
  }
}

// Sets mass and inertia, then restores all that depends on them. A forced mass wins over density
// times volume; for example a box with half extents of 0.5 has volume 1 and so weighs its density.
// Call it after changing the density, the forced mass or the shape.
void TBulletBody::UpdateMassData()
{
  btScalar NewMass = 0;
  btVector3 Inertia(0, 0, 0);
  // Static and kinematic bodies, bodies without a shape and shapes Bullet cannot move, such as
  // planes and triangle meshes, keep a mass of zero.
  if (FType == TPhysicsBodyType::Dynamic && FShape && !FShape->Shape()->isNonMoving()) {
    NewMass = FForcedMass > 0 ? FForcedMass : FShape->Density() * FShape->Volume();
    // The negated comparison also catches NaN. A dynamic body needs a positive mass, so a zero,
    // negative or infinite result becomes 1.
    if (!(NewMass > 0) || !std::isfinite(NewMass))
      NewMass = 1;
    FBody->getCollisionShape()->calculateLocalInertia(NewMass, Inertia);
  }
  FMass = NewMass;
  const bool Was = FInWorld;
  RemoveFromWorld();
  FBody->setMassProps(NewMass, Inertia);
  FBody->updateInertiaTensor();
  // The order matters: setMassProps has just touched the static flag, which would turn a kinematic
  // body of zero mass into a static one. Gravity is set again because Bullet stores it as a force
  // computed from the mass, and the axis factors because they are combined with the inverse mass.
  ApplyFlags();
  SetGravityScale(FGravityScale);
  ApplyFactors();
  if (Was)
    AddToWorld();
}

void TBulletBody::SetLinearDamping(Single Value)
{
  // Bullet sets both dampings in one call, so the other one is read and passed back. Damping is a
  // fraction, hence the range from 0 to 1.
  FBody->setDamping(std::clamp<btScalar>(Value, 0, 1), FBody->getAngularDamping());
}

void TBulletBody::SetAngularDamping(Single Value)
{
  FBody->setDamping(FBody->getLinearDamping(), std::clamp<btScalar>(Value, 0, 1));
}

void TBulletBody::SetMaxLinearVelocityPerStep(Single Value)
{
  FMaxLinearPerStep = Value;
}
void TBulletBody::SetMaxAngularVelocityPerStep(Single Value)
{
  FMaxAngularPerStep = Value;
}

// Runs after each step and turns the limits per step into speeds. Example: a limit of 2 at a step
// of 1/60 allows 120 units per second, so (0, -240, 0) is scaled to (0, -120, 0) with its
// direction kept.
void TBulletBody::ClampVelocities()
{
  const btScalar Dt = static_cast<btScalar>(FWorld.LastStep());
  if (FMaxLinearPerStep > 0) {
    const btVector3 V = FBody->getLinearVelocity();
    const btScalar Max = FMaxLinearPerStep / Dt;
    // Comparing squares avoids a square root for bodies within the limit, and a length that passes
    // the test is above zero, so the division is valid.
    if (V.length2() > Max * Max)
      FBody->setLinearVelocity(V * (Max / V.length()));
  }
  if (FMaxAngularPerStep > 0) {
    const btVector3 W = FBody->getAngularVelocity();
    const btScalar Max = FMaxAngularPerStep / Dt;
    if (W.length2() > Max * Max)
      FBody->setAngularVelocity(W * (Max / W.length()));
  }
}

void TBulletBody::AddForceAtPosition(const TVector3 &Force, const TVector3 &Position)
{
  // The point is given in world space, while Bullet wants it relative to the centre of mass; a
  // point away from the centre also produces a torque.
  FBody->applyForce(ToBt(Force), ToBt(Position) - FBody->getCenterOfMassPosition());
}

void TBulletBody::AddForce(const TVector3 &Force, bool InLocalCoordinates)
{
  btVector3 F = ToBt(Force);
  if (InLocalCoordinates)
    F = BodyTransform().getBasis() * F;
  FBody->applyCentralForce(F);
}

void TBulletBody::AddTorque(const TVector3 &Torque)
{
  FBody->applyTorque(ToBt(Torque));
}

void TBulletBody::ApplyImpulse(const TVector3 &Impulse, const TVector3 &Point)
{
  // Unlike a force, an impulse changes the velocities at once instead of during the next step.
  FBody->applyImpulse(ToBt(Impulse), ToBt(Point) - FBody->getCenterOfMassPosition());
}

// Shared end of the Create functions. It throws when a shape is present, and the new Bullet shape
// is then freed by its unique_ptr. The caller owns the result; the body keeps a bare pointer until
// the shape is destroyed.
std::unique_ptr<TPhysicsShape> TBulletBody::Attach(std::unique_ptr<btCollisionShape> Shape, Single Volume,
                                                   std::unique_ptr<btTriangleMesh> Mesh)
{
  if (FShape)
    throw EInternalError("TPhysicsBody: the body has a shape already");
  auto Result = std::make_unique<TBulletShape>(*this, std::move(Shape), Volume, std::move(Mesh));
  ShapeAttached(Result.get());
  return Result;
}

void TBulletBody::ShapeAttached(TBulletShape *Shape)
{
  // Read while FShape still has its old value, since the result depends on it. Further down, the
  // Bullet shape must be set before UpdateMassData, which asks it for the inertia, and AddToWorld
  // comes last so that a complete body enters.
  const btTransform Pose = BodyTransform();
  RemoveFromWorld();
  FShape = Shape;
  FBody->setCollisionShape(Shape->Shape());
  ApplyFlags();
  SetContinuous(FContinuous);
  TMatrix4 M = FromBt(Pose);
  SetWorldTransform(M);
  UpdateMassData();
  ResetPrevious();
  AddToWorld();
}

void TBulletBody::ShapeDetached(TBulletShape *Shape)
{
  // Ignores a shape that is not the attached one.
  if (FShape != Shape)
    return;
  const btTransform Pose = BodyTransform();
  RemoveFromWorld();
  FShape = nullptr;
  FBody->setCollisionShape(&FEmptyShape);
  // With no shape left, Bullet's transform is read as the body's pose, so the offset of the shape
  // has to be taken out here.
  FBody->setWorldTransform(Pose);
}

std::unique_ptr<TPhysicsShape> TBulletBody::CreatePlane(const TVector3 &Normal, Single Distance)
{
  // A zero normal has no plane: the plane faces +Y then.
  btVector3 N = ToBt(Normal);
  if (N.fuzzyZero() || !std::isfinite(N.length2()))
    N = btVector3(0, 1, 0);
  else
    N.normalize();
  // The plane consists of the points whose product with the unit normal equals Distance; the
  // distance is used as given even when the normal had to be normalized.
  return Attach(std::make_unique<btStaticPlaneShape>(N, Distance), 0);
}

std::unique_ptr<TPhysicsShape> TBulletBody::CreateBox(const TVector3 &HalfExtents)
{
  // Half extents are half the sides, so the product of the three is multiplied by 2 * 2 * 2.
  const Single Volume = 8 * HalfExtents.X * HalfExtents.Y * HalfExtents.Z;
  auto Box = std::make_unique<btBoxShape>(ToBt(HalfExtents));
  return Attach(std::move(Box), Volume);
}

std::unique_ptr<TPhysicsShape> TBulletBody::CreateSphere(Single Radius)
{
  return Attach(std::make_unique<btSphereShape>(Radius), 4.0f / 3.0f * Pi * Radius * Radius * Radius);
}

std::unique_ptr<TPhysicsShape> TBulletBody::CreateCapsule(Single Radius, Single Height)
{
  // Height is the cylinder between the centres of the two caps, so the whole capsule measures
  // Height plus twice Radius along Y. Example: radius 1 and height 2 give 6.28 for the cylinder
  // and 4.19 for the caps, 10.47 together.
  const Single Volume = Pi * Radius * Radius * Height + 4.0f / 3.0f * Pi * Radius * Radius * Radius;
  return Attach(std::make_unique<btCapsuleShape>(Radius, Height), Volume);
}

std::unique_ptr<TPhysicsShape> TBulletBody::CreateMesh(const TPhysicsMeshData &Mesh)
{
  const Integer Count = Mesh.TriangleCount();
  // A mesh without triangles gets an empty shape, so the body still counts as having one and no
  // tree is built over nothing.
  if (Count == 0)
    return Attach(std::make_unique<btEmptyShape>(), 0);
  auto Triangles = std::make_unique<btTriangleMesh>();
  const auto VertexCount = static_cast<Int64>(Mesh.Vertices.size());
  for (Integer T = 0; T < Count; ++T) {
    btVector3 P[3];
    for (int i = 0; i < 3; ++i) {
      // Indices are widened to 64 bits before the range check, and the check comes before the
      // vertex is read. If it throws, the triangles collected so far are freed and the body stays
      // without a shape.
      const Int64 Index = Mesh.VertexIndexes[static_cast<size_t>(T) * 3 + static_cast<size_t>(i)];
      if (Index < 0 || Index >= VertexCount)
        throw EInternalError("TPhysicsBody.CreateMesh: vertex index out of range");
      P[i] = ToBt(Mesh.Vertices[static_cast<size_t>(Index)]);
    }
    Triangles->addTriangle(P[0], P[1], P[2]);
  }
  auto Shape = std::make_unique<btBvhTriangleMeshShape>(Triangles.get(), true);
  // Moving the pointer does not move the mesh itself, so the address the shape received one line
  // earlier stays valid.
  return Attach(std::move(Shape), 0, std::move(Triangles));
}

// Blends from the stored pose at 0 to the current pose at 1: the origin linearly and the rotation
// by slerp. Example: an origin that moved from X 0 to X 4 gives X 1 at a fraction of 0.25.
// Fractions outside the range take the nearer end, so nothing is extrapolated.
void TBulletBody::Interpolate(Single Fraction)
{
  const btTransform Current = BodyTransform();
  // Cleared first because the early returns below copy a whole transform; the quaternion from an
  // earlier blend would no longer match it.
  FInterpolatedRotationKnown = false;
  // A body that did not move (asleep, static): nothing to blend.
  if (Current == FPrevious) {
    FInterpolated = Current;
    return;
  }
  if (Fraction <= 0) {
    FInterpolated = FPrevious;
    return;
  }
  if (Fraction >= 1) {
    FInterpolated = Current;
    return;
  }
  FInterpolated.setOrigin(FPrevious.getOrigin().lerp(Current.getOrigin(), Fraction));
  FInterpolatedRotation = FPrevious.getRotation().slerp(Current.getRotation(), Fraction);
  FInterpolated.setRotation(FInterpolatedRotation);
  FInterpolatedRotationKnown = true;
}

void TBulletBody::GetContacts(std::vector<TPhysicsContact> &Contacts) const
{
  FWorld.UpdateContacts();
  Contacts = FContacts;
}

// Constraints -----------------------------------------------------------------------

class TBulletConstraint : public TPhysicsConstraint {
public:
  TBulletConstraint(TBulletWorld &AWorld, std::unique_ptr<btTypedConstraint> AConstraint,
                    bool CollideConnected)
      : FWorld(AWorld), FConstraint(std::move(AConstraint))
  {
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    FWorld.Bt().addConstraint(FConstraint.get(), !CollideConnected);
    FWorld.ConstraintCreated(this);
  }
  ~TBulletConstraint() override
  {
    FWorld.Bt().removeConstraint(FConstraint.get());
    FWorld.ConstraintDestroyed(this);
  }
  void SetBreakable(bool Value) override
  {
    FBreakable = Value;
    ApplyThreshold();
  }
  void SetBreakThresholdForce(Single Value) override
  {
    FForce = Value;
    ApplyThreshold();
  }
  void SetBreakThresholdTorque(Single Value) override
  {
    FTorque = Value;
    ApplyThreshold();
  }
  // Bullet itself disables a constraint whose impulse reaches the threshold, so its enabled state
  // is the record of the break.
  bool Broken() const override { return !FConstraint->isEnabled(); }
  /* The step length changed: thresholds are impulses per step. */
  void ApplyThreshold()
  {
    // Bullet breaks on one impulse sum per step: the force threshold times the step.
    // Without a force threshold the torque one stands in.
    const Single Threshold = FForce > 0 ? FForce : FTorque;
    // Example: a force of 600 at a step of 1/60 becomes an impulse of 10. An infinite threshold
    // means the joint cannot break. Step calls this again for every constraint when the step
    // length changes, before it simulates.
    if (FBreakable && Threshold > 0)
      FConstraint->setBreakingImpulseThreshold(Threshold * static_cast<btScalar>(FWorld.LastStep()));
    else
      FConstraint->setBreakingImpulseThreshold(SIMD_INFINITY);
  }

protected:
  btTypedConstraint &Bt() const { return *FConstraint; }
  TBulletWorld &FWorld;

private:
  std::unique_ptr<btTypedConstraint> FConstraint;
  bool FBreakable = false;
  Single FForce = 0;
  Single FTorque = 0;
};

class THingeConstraint final : public TBulletConstraint {
public:
  using TBulletConstraint::TBulletConstraint;
  void SetHingeAxis(const TVector3 &WorldAxis) override
  {
    // The cast holds because CreateHinge, which makes these objects, passes a btHingeConstraint.
    auto &H = static_cast<btHingeConstraint &>(Bt());
    btVector3 Axis = ToBt(WorldAxis);
    // An axis of zero length gives no direction; the old axis stays.
    if (Axis.fuzzyZero())
      return;
    Axis.normalize();
    // The transpose of a rotation is its inverse, so this turns the world axis into the frame of
    // the first body.
    btVector3 AxisInA = H.getRigidBodyA().getWorldTransform().getBasis().transpose() * Axis;
    btVector3 AxisInB = H.getRigidBodyB().getWorldTransform().getBasis().transpose() * Axis;
    H.setAxis(AxisInA);
    (void)AxisInB;
  }
  void SetHingeLimits(bool Enabled, Single Lower, Single Upper) override
  {
    auto &H = static_cast<btHingeConstraint &>(Bt());
    // Limits are angles in radians. Bullet treats a lower limit above the upper one as no limit,
    // which is what 1 and -1 stand for.
    if (Enabled)
      H.setLimit(Lower, Upper);
    else
      H.setLimit(1, -1);
  }
};

/* Keeps two anchors at most (rope) or exactly (distance) Length apart; soft when
   Frequency > 0; the grab pulls an anchor to a world target with at most MaxForce. */
class TAnchorsConstraint final : public btTypedConstraint {
public:
  enum class TKind { Rope, Distance, Grab };
  TAnchorsConstraint(TKind AKind, btRigidBody &A, btRigidBody &B, const btVector3 &AAnchorA,
                     const btVector3 &AAnchorB, btScalar ALength)
      : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, A, B), Kind(AKind), AnchorA(AAnchorA),
        AnchorB(AAnchorB), Length(ALength)
  {
  }
  TKind Kind;
  btVector3 AnchorA, AnchorB; // body-local; for a fixed B: world
  btScalar Length;
  btScalar Frequency = 0, Damping = 0, MaxForce = SIMD_INFINITY;

  btVector3 WorldA() const { return m_rbA.getCenterOfMassTransform() * AnchorA; }
  btVector3 WorldB() const { return m_rbB.getCenterOfMassTransform() * AnchorB; }

  void getInfo1(btConstraintInfo1 *Info) override
  {
    Info->nub = 0;
    if (Kind == TKind::Grab) {
      Info->m_numConstraintRows = 3;
      return;
    }
    // Anchors that coincide define no direction and would make getInfo2 divide by zero, so they
    // get no row. Example: a rope of length 2 is left out of the solver below a distance of 1, and
    // from 1 on it takes one row.
    const btScalar D = (WorldB() - WorldA()).length();
    // A slack rope still takes part when it could go taut within the next steps.
    Info->m_numConstraintRows = (Kind == TKind::Rope && D < Length * 0.5f) || D < SIMD_EPSILON ? 0 : 1;
  }

  void getInfo2(btConstraintInfo2 *Info) override
  {
    const btVector3 PA = WorldA(), PB = WorldB();
    const btVector3 RA = PA - m_rbA.getCenterOfMassPosition();
    const btVector3 RB = PB - m_rbB.getCenterOfMassPosition();
    btScalar Erp = Info->erp, Cfm = 0;
    if (Frequency > 0) {
      // Spring and damper as error reduction and softness (like a mass-spring at the anchor).
      const btScalar InvMass = m_rbA.getInvMass() + m_rbB.getInvMass();
      // Spring and damper scale with the combined mass of both bodies, so a frequency gives the
      // same swing for light and heavy ones. Two immovable bodies have no inverse mass and fall
      // back to 1.
      const btScalar M = InvMass > 0 ? 1 / InvMass : 1;
      const btScalar H = 1 / Info->fps;
      const btScalar Omega = 2 * SIMD_PI * Frequency;
      const btScalar K = M * Omega * Omega, C = 2 * M * Damping * Omega;
      const btScalar Denominator = H * K + C;
      if (Denominator > 0) {
        // Example: mass 1, frequency 1, damping 1 and a step of 1/60 give K about 39.5 and C about
        // 12.6, so the denominator is 13.2 and about 5 percent of the error is corrected per step.
        // Frequency 0 skips this and leaves a rigid constraint with the solver's own rate.
        Erp = H * K / Denominator;
        Cfm = 1 / Denominator / H;
      }
    }
    if (Kind == TKind::Grab) {
      // One row for each world axis pulls the anchor towards the target. The terms of the second
      // body are not filled in, since CreateGrab makes it Bullet's fixed body.
      for (int i = 0; i < 3; ++i) {
        // Bullet lays its rows out rowskip numbers apart, and each array has to be indexed with
        // that stride.
        const int Row = i * Info->rowskip;
        btVector3 N(0, 0, 0);
        N[i] = 1;
        Info->m_J1linearAxis[Row + 0] = N[0];
        Info->m_J1linearAxis[Row + 1] = N[1];
        Info->m_J1linearAxis[Row + 2] = N[2];
        const btVector3 Ang = RA.cross(N);
        Info->m_J1angularAxis[Row + 0] = Ang[0];
        Info->m_J1angularAxis[Row + 1] = Ang[1];
        Info->m_J1angularAxis[Row + 2] = Ang[2];
        Info->m_constraintError[Row] = Info->fps * Erp * (PB[i] - PA[i]);
        Info->cfm[Row] = Cfm;
        // The solver limits impulses, so the force is multiplied by the step length: 600 at 60
        // steps per second becomes 10. The limit applies to each axis separately.
        const btScalar MaxImpulse = MaxForce / Info->fps;
        Info->m_lowerLimit[Row] = -MaxImpulse;
        Info->m_upperLimit[Row] = MaxImpulse;
      }
      return;
    }
    // The direction runs from the first anchor to the second and the second body gets the opposite
    // signs, so the row measures how fast the anchors approach, and a positive impulse pulls them
    // together.
    btVector3 N = PB - PA;
    const btScalar D = N.length();
    N /= D;
    const btVector3 AngA = RA.cross(N), AngB = RB.cross(N);
    for (int i = 0; i < 3; ++i) {
      Info->m_J1linearAxis[i] = N[i];
      Info->m_J1angularAxis[i] = AngA[i];
      Info->m_J2linearAxis[i] = -N[i];
      Info->m_J2angularAxis[i] = -AngB[i];
    }
    // A slack rope lets the anchors close the gap in one step and no more
    // (speculative, so that it never overshoots its length); a taut one or a
    // distance pulls the error back at the error reduction rate.
    if (Kind == TKind::Rope && D < Length)
      Info->m_constraintError[0] = Info->fps * (D - Length);
    else
      Info->m_constraintError[0] = Info->fps * Erp * (D - Length);
    Info->cfm[0] = Cfm;
    // A rope only pulls.
    Info->m_lowerLimit[0] = Kind == TKind::Rope ? 0 : -SIMD_INFINITY;
    Info->m_upperLimit[0] = SIMD_INFINITY;
  }

  // Bullet requires these two; the settings are plain fields here, so there is nothing to pass on.
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }
};

class TAnchorsKitConstraint final : public TBulletConstraint {
public:
  // Taking a TAnchorsConstraint here is what makes the cast in Anchors valid.
  TAnchorsKitConstraint(TBulletWorld &AWorld, std::unique_ptr<TAnchorsConstraint> C, bool CollideConnected)
      : TBulletConstraint(AWorld, std::move(C), CollideConnected)
  {
  }
  void SetTarget(const TVector3 &WorldTarget) override { Anchors().AnchorB = ToBt(WorldTarget); }
  // Read by the grab only; ropes and distances do not look at it.
  void SetMaxForce(Single Value) override { Anchors().MaxForce = Value; }

private:
  TAnchorsConstraint &Anchors() const { return static_cast<TAnchorsConstraint &>(Bt()); }
};

// The cast is unchecked: the body must come from this kit.
btRigidBody &BodyOf(TPhysicsBody &B)
{
  return static_cast<TBulletBody &>(B).Bt();
}

// TBulletWorld ----------------------------------------------------------------------

TBulletWorld::TBulletWorld()
{
  FConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
  // Several contact points at once for a box on a plane or on another box: with
  // one new point per step a landing box turns and slides.
  FConfiguration->setPlaneConvexMultipointIterations();
  FConfiguration->setConvexConvexMultipointIterations();
  FDispatcher = std::make_unique<btCollisionDispatcher>(FConfiguration.get());
  FBroadphase = std::make_unique<btDbvtBroadphase>();
  FSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
  FWorld = std::make_unique<btDiscreteDynamicsWorld>(FDispatcher.get(), FBroadphase.get(), FSolver.get(),
                                                     FConfiguration.get());
  FWorld->setGravity(ToBt(FGravity));
}

TBulletWorld::~TBulletWorld()
{
  // Bodies and constraints are owned by the engine and freed before the world.
  while (FWorld->getNumConstraints() > 0)
    FWorld->removeConstraint(FWorld->getConstraint(0));
  // Counting down keeps the index valid while the array shrinks.
  for (int i = FWorld->getNumCollisionObjects() - 1; i >= 0; --i)
    FWorld->removeCollisionObject(FWorld->getCollisionObjectArray()[i]);
}

void TBulletWorld::EnterPending()
{
  if (!FPending)
    return;
  FPending = false;
  // Walks all bodies in creation order; those already in Bullet and those that do not want to
  // enter return at once.
  for (TBulletBody *B : FBodies)
    B->EnterBulletWorld();
}

void TBulletWorld::BodyDestroyed(TBulletBody *Body)
{
  // Its contacts went with it (it left Bullet's world first): the caches of the
  // others stay valid once they forget it.
  FBodies.erase(std::remove(FBodies.begin(), FBodies.end(), Body), FBodies.end());
  for (TBulletBody *B : FBodies) {
    auto &C = B->ContactsCache();
    // Without this, a cache that is still marked valid would hand out a pointer to the destroyed
    // body.
    C.erase(std::remove_if(C.begin(), C.end(), [Body](const TPhysicsContact &X) { return X.Other == Body; }),
            C.end());
  }
}

void TBulletWorld::SetGravity(const TVector3 &Value)
{
  if (Value.X == FGravity.X && Value.Y == FGravity.Y && Value.Z == FGravity.Z)
    return;
  FGravity = Value;
  FWorld->setGravity(ToBt(Value));
  // Bodies ignore the gravity of Bullet's world, so each one has to be given the new value times
  // its own scale.
  for (TBulletBody *B : FBodies)
    B->SetGravityScale(B->GravityScale());
}

void TBulletWorld::StoreTransforms()
{
  for (TBulletBody *B : FBodies)
    B->StorePrevious();
}

// Advances by exactly one step and then runs the handlers. A zero, negative or non-finite time is
// ignored and keeps the last step length, on which velocity limits and break thresholds depend.
void TBulletWorld::Step(double DeltaTime)
{
  if (!(DeltaTime > 0) || !std::isfinite(DeltaTime))
    return;
  if (DeltaTime != FLastStep) {
    FLastStep = DeltaTime;
    for (TBulletConstraint *C : FConstraints)
      C->ApplyThreshold();
  }
  EnterPending();
  const auto Dt = static_cast<btScalar>(DeltaTime);
  // With zero substeps Bullet simulates the given time in a single step and does not split or
  // accumulate it; cutting frame time into steps is up to the caller.
  FWorld->stepSimulation(Dt, 0, Dt);
  // Comes before the handlers, so that contacts they ask for are those of this step.
  FContactsValid = false;
  for (TBulletBody *B : FBodies)
    B->ClampVelocities();
  // Handlers may free bodies: walk a copy and skip those that went away.
  std::vector<TBulletBody *> WithHook;
  for (TBulletBody *B : FBodies)
    if (B->OnPostStep)
      WithHook.push_back(B);
  for (TBulletBody *B : WithHook)
    if (std::find(FBodies.begin(), FBodies.end(), B) != FBodies.end() && B->OnPostStep)
      B->OnPostStep(B);
}

void TBulletWorld::UpdateContacts()
{
  if (FContactsValid)
    return;
  FContactsValid = true;
  for (TBulletBody *B : FBodies)
    B->ContactsCache().clear();
  const int Count = FDispatcher->getNumManifolds();
  for (int i = 0; i < Count; ++i) {
    const btPersistentManifold *M = FDispatcher->getManifoldByIndexInternal(i);
    bool Touching = false;
    // Bullet creates contact points before surfaces meet, so a manifold alone does not mean
    // touching. One point within the tolerance is enough, and a negative distance means the bodies
    // overlap.
    for (int j = 0; j < M->getNumContacts() && !Touching; ++j)
      Touching = M->getContactPoint(j).getDistance() <= TouchDistance;
    if (!Touching)
      continue;
    auto *A = static_cast<TBulletBody *>(M->getBody0()->getUserPointer());
    auto *B = static_cast<TBulletBody *>(M->getBody1()->getUserPointer());
    if (!A || !B)
      continue;
    // Each touching pair is entered on both sides, so either body finds the other in its own list.
    A->ContactsCache().push_back({B, true});
    B->ContactsCache().push_back({A, true});
  }
}

void TBulletWorld::Interpolate(Single Fraction)
{
  for (TBulletBody *B : FBodies)
    B->Interpolate(Fraction);
}

// Replaces Bullet's filter: an object counts if its group is in the mask of the cast and its shape
// allows casts. The object's own collide-with mask has no say, so bodies can be hit that collide
// with nothing.
struct TRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool Sphere = false;
  bool needsCollision(btBroadphaseProxy *Proxy) const override
  {
    if (!(Proxy->m_collisionFilterGroup & m_collisionFilterMask))
      return false;
    auto *Object = static_cast<btCollisionObject *>(Proxy->m_clientObject);
    auto *Body = static_cast<TBulletBody *>(Object->getUserPointer());
    return Body && Body->Shape() && (Sphere ? Body->Shape()->SphereCastable() : Body->Shape()->RayCastable());
  }
};

struct TSweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  bool needsCollision(btBroadphaseProxy *Proxy) const override
  {
    if (!(Proxy->m_collisionFilterGroup & m_collisionFilterMask))
      return false;
    auto *Object = static_cast<btCollisionObject *>(Proxy->m_clientObject);
    auto *Body = static_cast<TBulletBody *>(Object->getUserPointer());
    // The body's shape is checked as well because the switch for sphere casts is kept there.
    return Body && Body->Shape() && Body->Shape()->SphereCastable();
  }
};

TPhysicsCastHit TBulletWorld::RayCast(const TVector3 &Origin, const TVector3 &Direction, Single MaxDistance,
                                      TPhysicsGroups Groups)
{
  TPhysicsCastHit Result;
  btVector3 Dir = ToBt(Direction);
  // A direction of zero or non-finite length returns a result without a hit, as normalizing it
  // would yield NaN.
  if (Dir.fuzzyZero() || !std::isfinite(Dir.length2()))
    return Result;
  Dir.normalize();
  const Single Length = CastLength(MaxDistance);
  const btVector3 From = ToBt(Origin), To = From + Dir * Length;
  TRayCallback Callback(From, To);
  // Bodies created or changed since the last step must be in Bullet's world, or the ray would miss
  // them.
  EnterPending();
  Callback.m_collisionFilterGroup = -1;
  Callback.m_collisionFilterMask = static_cast<int>(Groups);
  FWorld->rayTest(From, To, Callback);
  if (!Callback.hasHit())
    return Result;
  Result.Hit = true;
  Result.Body = static_cast<TBulletBody *>(Callback.m_collisionObject->getUserPointer());
  // The fraction refers to the capped length, not to MaxDistance. Example: 0.25 of a length of 100
  // is a distance of 25.
  Result.Distance = Callback.m_closestHitFraction * Length;
  Result.Point = FromBt(Callback.m_hitPointWorld);
  Result.Normal = FromBt(Callback.m_hitNormalWorld);
  return Result;
}

TPhysicsCastHit TBulletWorld::SphereCast(const TVector3 &Origin, Single Radius, const TVector3 &Direction,
                                         Single MaxDistance, TPhysicsGroups Groups)
{
  TPhysicsCastHit Result;
  btVector3 Dir = ToBt(Direction);
  if (Dir.fuzzyZero() || !std::isfinite(Dir.length2()) || !(Radius > 0) || !std::isfinite(Radius))
    return Result;
  Dir.normalize();
  const Single Length = CastLength(MaxDistance);
  btSphereShape Sphere(Radius);
  btTransform From = btTransform::getIdentity(), To = btTransform::getIdentity();
  From.setOrigin(ToBt(Origin));
  To.setOrigin(ToBt(Origin) + Dir * Length);
  TSweepCallback Callback(From.getOrigin(), To.getOrigin());
  EnterPending();
  Callback.m_collisionFilterGroup = -1;
  Callback.m_collisionFilterMask = static_cast<int>(Groups);
  // Moves the sphere from one pose to the other without turning it, as both have an identity
  // rotation.
  FWorld->convexSweepTest(&Sphere, From, To, Callback);
  if (!Callback.hasHit())
    return Result;
  Result.Hit = true;
  Result.Body = static_cast<TBulletBody *>(Callback.m_hitCollisionObject->getUserPointer());
  // This is how far the centre of the sphere travelled, while Point lies on the surface that was
  // hit. Example: a sphere of radius 1 that meets a wall 10 away head on reports 9.
  Result.Distance = Callback.m_closestHitFraction * Length;
  Result.Point = FromBt(Callback.m_hitPointWorld);
  Result.Normal = FromBt(Callback.m_hitNormalWorld);
  return Result;
}

std::unique_ptr<TPhysicsConstraint> TBulletWorld::CreateHinge(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                              const TVector3 &WorldAnchor,
                                                              const TVector3 &WorldAxis, bool LimitsEnabled,
                                                              Single Lower, Single Upper,
                                                              bool CollideConnected)
{
  btRigidBody &A = BodyOf(Body);
  btVector3 Axis = ToBt(WorldAxis);
  if (Axis.fuzzyZero())
    Axis = btVector3(0, 1, 0);
  Axis.normalize();
  // The inverse poses turn the world anchor and axis into the frame of each body as it stands now,
  // so bodies must be in place before they are joined. The axis takes the rotation only.
  const btTransform InvA = A.getCenterOfMassTransform().inverse();
  std::unique_ptr<btHingeConstraint> H;
  if (Connected) {
    btRigidBody &B = BodyOf(*Connected);
    const btTransform InvB = B.getCenterOfMassTransform().inverse();
    H = std::make_unique<btHingeConstraint>(A, B, InvA * ToBt(WorldAnchor), InvB * ToBt(WorldAnchor),
                                            InvA.getBasis() * Axis, InvB.getBasis() * Axis);
  } else
    H = std::make_unique<btHingeConstraint>(A, InvA * ToBt(WorldAnchor), InvA.getBasis() * Axis);
  if (LimitsEnabled)
    H->setLimit(Lower, Upper);
  return std::make_unique<THingeConstraint>(*this, std::move(H), CollideConnected);
}

std::unique_ptr<TPhysicsConstraint> TBulletWorld::CreateBallSocket(TPhysicsBody &Body,
                                                                   TPhysicsBody *Connected,
                                                                   const TVector3 &WorldAnchor,
                                                                   bool CollideConnected)
{
  btRigidBody &A = BodyOf(Body);
  const btVector3 PivotA = A.getCenterOfMassTransform().inverse() * ToBt(WorldAnchor);
  std::unique_ptr<btPoint2PointConstraint> P;
  if (Connected) {
    btRigidBody &B = BodyOf(*Connected);
    P = std::make_unique<btPoint2PointConstraint>(A, B, PivotA,
                                                  B.getCenterOfMassTransform().inverse() * ToBt(WorldAnchor));
  } else
    P = std::make_unique<btPoint2PointConstraint>(A, PivotA);
  return std::make_unique<TBulletConstraint>(*this, std::move(P), CollideConnected);
}

std::unique_ptr<TPhysicsConstraint> TBulletWorld::CreateRope(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                             const TVector3 &LocalAnchor,
                                                             const TVector3 &ConnectedLocalAnchor,
                                                             Single MaxLength, bool CollideConnected)
{
  // Bullet's fixed body has an identity pose, so the second anchor of a rope tied to it is read as
  // a world position.
  btRigidBody &B = Connected ? BodyOf(*Connected) : btTypedConstraint::getFixedBody();
  auto C = std::make_unique<TAnchorsConstraint>(TAnchorsConstraint::TKind::Rope, BodyOf(Body), B,
                                                ToBt(LocalAnchor), ToBt(ConnectedLocalAnchor),
                                                std::max(MaxLength, 0.0f));
  return std::make_unique<TAnchorsKitConstraint>(*this, std::move(C), CollideConnected);
}

std::unique_ptr<TPhysicsConstraint> TBulletWorld::CreateDistance(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                                 const TVector3 &LocalAnchor,
                                                                 const TVector3 &ConnectedLocalAnchor,
                                                                 Single FrequencyHz, Single DampingRatio,
                                                                 bool CollideConnected)
{
  btRigidBody &A = BodyOf(Body);
  btRigidBody &B = Connected ? BodyOf(*Connected) : btTypedConstraint::getFixedBody();
  auto C = std::make_unique<TAnchorsConstraint>(TAnchorsConstraint::TKind::Distance, A, B, ToBt(LocalAnchor),
                                                ToBt(ConnectedLocalAnchor), 0);
  // The anchors are to keep the distance they have at this moment. It can be measured only after
  // the constraint exists, which is why it is created with a length of 0.
  C->Length = (C->WorldB() - C->WorldA()).length();
  C->Frequency = std::max(FrequencyHz, 0.0f);
  C->Damping = std::max(DampingRatio, 0.0f);
  return std::make_unique<TAnchorsKitConstraint>(*this, std::move(C), CollideConnected);
}

std::unique_ptr<TPhysicsConstraint> TBulletWorld::CreateGrab(TPhysicsBody &Body, const TVector3 &WorldAnchor,
                                                             Single FrequencyHz, Single DampingRatio,
                                                             Single MaxForce)
{
  btRigidBody &A = BodyOf(Body);
  auto C = std::make_unique<TAnchorsConstraint>(
      TAnchorsConstraint::TKind::Grab, A, btTypedConstraint::getFixedBody(),
      A.getCenterOfMassTransform().inverse() * ToBt(WorldAnchor), ToBt(WorldAnchor), 0);
  C->Frequency = std::max(FrequencyHz, 0.0f);
  C->Damping = std::max(DampingRatio, 0.0f);
  C->MaxForce = MaxForce;
  return std::make_unique<TAnchorsKitConstraint>(*this, std::move(C), false);
}

} // namespace

std::unique_ptr<TPhysicsWorld> CreatePhysicsWorld()
{
  return std::make_unique<TBulletWorld>();
}

} // namespace zelmar
