#pragma once
// The engine's own small interface to the rigid-body physics kit: a world, its
// bodies, their shapes and the constraints between them. The physics
// behaviours (rigid bodies, colliders, joints) and the world root use only
// this; one translation unit implements it over the kit library, whose names
// never appear in engine headers. Vectors and matrices pass as they are (no
// axis, order or unit conversion). Main thread only.

#include <memory>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/math/quaternions.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TPhysicsBody;
class TPhysicsShape;
class TPhysicsWorld;

enum class TPhysicsBodyType { Static, Kinematic, Dynamic };

/* A bit per layer: the groups a body is in and the groups it collides with. */
using TPhysicsGroups = Cardinal;

/* One cast's answer. */
struct TPhysicsCastHit {
  bool Hit = false;
  TPhysicsBody *Body = nullptr;
  Single Distance = 0;
  TVector3 Point{0, 0, 0};
  TVector3 Normal{0, 0, 0};
};

/* Triangles for a mesh shape: vertices, normals and index triples. */
struct TPhysicsMeshData {
  std::vector<TVector3> Vertices;
  std::vector<TVector3> Normals;
  /* Three vertex indexes and three normal indexes per triangle. */
  std::vector<Integer> VertexIndexes;
  std::vector<Integer> NormalIndexes;
  Integer TriangleCount() const { return static_cast<Integer>(VertexIndexes.size() / 3); }
};

/* A shape attached to one body. Freed by its owner (the collider) before the body. */
class TPhysicsShape {
public:
  virtual ~TPhysicsShape() = default;
  virtual void SetDensity(Single Value) = 0;
  virtual void SetRestitution(Single Value) = 0;
  virtual void SetFriction(Single Value) = 0;
  /* Collides with other shapes; is hit by ray casts; is hit by sphere casts. */
  virtual void SetCollision(bool Value) = 0;
  virtual bool Collision() const = 0;
  virtual void SetRayCastable(bool Value) = 0;
  virtual bool RayCastable() const = 0;
  virtual void SetSphereCastable(bool Value) = 0;
  virtual bool SphereCastable() const = 0;
  /* Placement relative to the body (translation and rotation only). */
  virtual void SetLocalTransform(const TMatrix4 &Value) = 0;
  /* The shape's world transformation, interpolated between the last two steps. */
  virtual TMatrix4 InterpolatedWorldTransform() const = 0;
  /* The same as a translation and a rotation (cheaper than taking the matrix apart). */
  virtual void InterpolatedWorldPose(TVector3 &Translation, TQuaternion &Rotation) const = 0;
  /* Takes the current pose as the previous one too (so interpolation starts there). */
  virtual void ResetPreviousTransform() = 0;
  virtual TPhysicsBody &Body() const = 0;
};

/* A contact of a body with another one during the last step. */
struct TPhysicsContact {
  TPhysicsBody *Other;
  /* The bodies touch (penetration or distance within the kit's margin). */
  bool Colliding;
};

class TPhysicsBody {
public:
  virtual ~TPhysicsBody() = default;
  /* Back-reference to the engine object that made the body. */
  void *UserData = nullptr;

  virtual TPhysicsWorld &World() const = 0;
  virtual void SetBodyType(TPhysicsBodyType Value) = 0;
  virtual TPhysicsBodyType BodyType() const = 0;
  virtual void SetGravityScale(Single Value) = 0;
  /* Axes 0..2 whose translation or rotation is locked. */
  virtual void SetLockTranslation(Byte Axes) = 0;
  virtual void SetLockRotation(Byte Axes) = 0;
  /* Takes part in the simulation. */
  virtual void SetActive(bool Value) = 0;
  virtual void SetSensor(bool Value) = 0;
  virtual void SetContinuous(bool Value) = 0;
  virtual void SetCollisionGroups(TPhysicsGroups Groups, TPhysicsGroups CollideWith) = 0;
  /* Mass (0: computed from the shapes' densities and volumes); applied by UpdateMassData. */
  virtual void SetForcedMass(Single Value) = 0;
  virtual void UpdateMassData() = 0;
  virtual Single Mass() const = 0;
  virtual void SetLinearDamping(Single Value) = 0;
  virtual void SetAngularDamping(Single Value) = 0;
  /* Speed limits per step (0: none). */
  virtual void SetMaxLinearVelocityPerStep(Single Value) = 0;
  virtual void SetMaxAngularVelocityPerStep(Single Value) = 0;
  virtual void SetLinearVelocity(const TVector3 &Value) = 0;
  virtual TVector3 LinearVelocity() const = 0;
  virtual void SetAngularVelocity(const TVector3 &Value) = 0;
  virtual TVector3 AngularVelocity() const = 0;
  /* World transformation of the body (translation and rotation). */
  virtual void SetWorldTransform(const TMatrix4 &Value) = 0;
  virtual TMatrix4 WorldTransform() const = 0;
  virtual void WakeUp() = 0;
  virtual bool Awake() const = 0;
  virtual void AddForceAtPosition(const TVector3 &Force, const TVector3 &Position) = 0;
  virtual void AddForce(const TVector3 &Force, bool InLocalCoordinates) = 0;
  virtual void AddTorque(const TVector3 &Torque) = 0;
  virtual void ApplyImpulse(const TVector3 &Impulse, const TVector3 &Point) = 0;

  virtual std::unique_ptr<TPhysicsShape> CreatePlane(const TVector3 &Normal, Single Distance) = 0;
  virtual std::unique_ptr<TPhysicsShape> CreateBox(const TVector3 &HalfExtents) = 0;
  virtual std::unique_ptr<TPhysicsShape> CreateSphere(Single Radius) = 0;
  /* Axis along local Y; Height is the length of the cylindrical part. */
  virtual std::unique_ptr<TPhysicsShape> CreateCapsule(Single Radius, Single Height) = 0;
  virtual std::unique_ptr<TPhysicsShape> CreateMesh(const TPhysicsMeshData &Mesh) = 0;

  /* The contacts of the last step. */
  virtual void GetContacts(std::vector<TPhysicsContact> &Contacts) const = 0;
  /* Called after each step while set. */
  TDelegate<void(TPhysicsBody *Body)> OnPostStep;
};

/* A constraint between one or two bodies; breaks (and stays broken) when its
   thresholds are exceeded while breakable. */
class TPhysicsConstraint {
public:
  virtual ~TPhysicsConstraint() = default;
  virtual void SetBreakable(bool Value) = 0;
  virtual void SetBreakThresholdForce(Single Value) = 0;
  virtual void SetBreakThresholdTorque(Single Value) = 0;
  virtual bool Broken() const = 0;
  // Hinge
  virtual void SetHingeAxis(const TVector3 &WorldAxis) { (void)WorldAxis; }
  virtual void SetHingeLimits(bool Enabled, Single Lower, Single Upper)
  {
    (void)Enabled;
    (void)Lower;
    (void)Upper;
  }
  // Grab
  virtual void SetTarget(const TVector3 &WorldTarget) { (void)WorldTarget; }
  virtual void SetMaxForce(Single Value) { (void)Value; }
};

class TPhysicsWorld {
public:
  virtual ~TPhysicsWorld() = default;
  virtual void SetGravity(const TVector3 &Value) = 0;
  virtual TVector3 Gravity() const = 0;
  virtual void SetFrequency(Single Value) = 0;
  virtual Single Frequency() const = 0;
  virtual void SetContinuous(bool MotionClamping, bool AgainstDynamics) = 0;
  virtual void SetRK4Integration(bool Angular, bool Linear) = 0;
  /* Solver iterations per step. */
  virtual void SetSolverIterations(Integer Value) = 0;

  virtual std::unique_ptr<TPhysicsBody> CreateBody() = 0;
  /* Every body of the world. */
  virtual void GetBodies(std::vector<TPhysicsBody *> &Bodies) const = 0;

  /* Remembers every body's transformation as the previous one. */
  virtual void StoreTransforms() = 0;
  /* Advances by DeltaTime seconds (one step). */
  virtual void Step(double DeltaTime) = 0;
  /* Poses between previous and current, at Fraction (0..1). */
  virtual void Interpolate(Single Fraction) = 0;

  virtual TPhysicsCastHit RayCast(const TVector3 &Origin, const TVector3 &Direction, Single MaxDistance,
                                  TPhysicsGroups Groups) = 0;
  virtual TPhysicsCastHit SphereCast(const TVector3 &Origin, Single Radius, const TVector3 &Direction,
                                     Single MaxDistance, TPhysicsGroups Groups) = 0;

  // Constraints (bodies must belong to this world; Connected may be null for one-body joints).
  virtual std::unique_ptr<TPhysicsConstraint> CreateHinge(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                          const TVector3 &WorldAnchor,
                                                          const TVector3 &WorldAxis, bool LimitsEnabled,
                                                          Single Lower, Single Upper,
                                                          bool CollideConnected) = 0;
  virtual std::unique_ptr<TPhysicsConstraint> CreateBallSocket(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                               const TVector3 &WorldAnchor,
                                                               bool CollideConnected) = 0;
  /* Keeps the anchors (each in its body's space) at most MaxLength apart. */
  virtual std::unique_ptr<TPhysicsConstraint> CreateRope(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                         const TVector3 &LocalAnchor,
                                                         const TVector3 &ConnectedLocalAnchor,
                                                         Single MaxLength, bool CollideConnected) = 0;
  /* Keeps the anchors at their starting distance, softly when FrequencyHz > 0. */
  virtual std::unique_ptr<TPhysicsConstraint> CreateDistance(TPhysicsBody &Body, TPhysicsBody *Connected,
                                                             const TVector3 &LocalAnchor,
                                                             const TVector3 &ConnectedLocalAnchor,
                                                             Single FrequencyHz, Single DampingRatio,
                                                             bool CollideConnected) = 0;
  /* Pulls a body's anchor towards a world target like a spring. */
  virtual std::unique_ptr<TPhysicsConstraint> CreateGrab(TPhysicsBody &Body, const TVector3 &WorldAnchor,
                                                         Single FrequencyHz, Single DampingRatio,
                                                         Single MaxForce) = 0;
};

/* A new world of the kit. */
std::unique_ptr<TPhysicsWorld> CreatePhysicsWorld();

} // namespace zelmar
