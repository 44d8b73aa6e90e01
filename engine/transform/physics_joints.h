#pragma once
// Joints: behaviours that constrain the rigid body of their transform, alone or
// against the body of a Connected transform, through one constraint of the
// physics kit. The constraint exists only while every body it needs has its
// collider, is made again when a parameter changes, and is freed before any of
// its bodies goes. Breakable joints break when the kit's load exceeds their
// thresholds. Main thread only.

#include <memory>
#include <string>

#include "engine/files/persistent_vectors.h"
#include "engine/transform/behavior.h"

namespace zelmar {

class TPhysicsConstraint;
class TZelmarRigidBody;

ZELMAR_DECLARE_EXCEPTION(EConnectedSameAsParent, Exception)

class TZelmarAbstractJoint : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarAbstractJoint, TZelmarBehavior)
public:
  explicit TZelmarAbstractJoint(TComponent *AOwner);
  ~TZelmarAbstractJoint() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractJoint> &P);
  /* The basic section: the break settings, the connection of two-body joints,
     and each kind's own anchors and settings. */
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  bool Breakable() const { return FBreakable; }
  void SetBreakable(bool Value);
  Single BreakThresholdForce() const { return FBreakThresholdForce; }
  void SetBreakThresholdForce(Single Value);
  Single BreakThresholdTorque() const { return FBreakThresholdTorque; }
  void SetBreakThresholdTorque(Single Value);
  /* The parent-side anchor, in the parent's coordinates. */
  const TVector3 &Anchor() const { return FAnchor; }
  void SetAnchor(const TVector3 &Value);

  /* The kit constraint, or nullptr. */
  TPhysicsConstraint *Constraint() const { return FConstraint.get(); }
  /* The kit broke the constraint (under a load above the thresholds). */
  bool Broken() const;

  void WorldAfterAttach() override;
  void WorldBeforeDetach() override;
  /* Renames the tool transforms too. */
  void SetName(const std::string &NewName) override;

  /* Tool transforms that show the joint's points and let the user move them
     (made through PhysicsHooks(); nothing happens when no library filled it).
     Each is made only when missing; they are never saved. */
  virtual void CreateVisualization();
  virtual void FreeVisualization();
  /* The tool of Anchor (a child of the parent), or nullptr. */
  TZelmarTransform *AnchorTool() const { return FAnchorTool; }

protected:
  /* Makes a tool named Name + Suffix under Under, at Value; nullptr without the hook. */
  TZelmarTransform *MakeTool(const char *Suffix, TZelmarTransform *Under, const TVector4 &Color,
                             const TDelegate<TVector3()> &Get, const TDelegate<void(const TVector3 &)> &Set,
                             const TVector3 &Value);
  static void FreeTool(TZelmarTransform *&Tool);
  static void MoveTool(TZelmarTransform *Tool, const TVector3 &Value);
  static void RenameTool(TZelmarTransform *Tool, const std::string &Expected);
  virtual std::unique_ptr<TPhysicsConstraint> CreateJoint() = 0;
  virtual bool CanInitializeJoint() const;
  void InitializeJoint();
  void DeinitializeJoint();
  void Reinitialize();
  TZelmarRigidBody *ParentBody() const { return FParentBody; }
  static bool BodyReady(const TZelmarRigidBody *Body);

private:
  void Subscribe(TZelmarRigidBody *Body);
  void Unsubscribe(TZelmarRigidBody *Body);
  void ParentBehaviorAdded(TComponent *Behavior);
  void ParentBehaviorRemoved(TComponent *Behavior);
  void ParentBodyInitialized(TComponent *Sender);
  void ParentBodyDeinitializing(TComponent *Sender);
  TVector3 GetAnchorValue() { return FAnchor; }
  void SetAnchorValue(const TVector3 &V) { SetAnchor(V); }

  bool FBreakable = false;
  Single FBreakThresholdForce = 0;
  Single FBreakThresholdTorque = 0;
  TVector3 FAnchor{0, 0, 0};
  TZelmarVector3Persistent *FAnchorPersistent = nullptr;
  TZelmarRigidBody *FParentBody = nullptr;
  TZelmarTransform *FSubscribedParent = nullptr;
  TZelmarTransform *FAnchorTool = nullptr;
  std::unique_ptr<TPhysicsConstraint> FConstraint;

public:
  TZelmarVector3Persistent *AnchorPersistent() const { return FAnchorPersistent; }
};

class TZelmarAbstractOneBodyJoint : public TZelmarAbstractJoint {
  ZELMAR_PUBLISHED(TZelmarAbstractOneBodyJoint, TZelmarAbstractJoint)
public:
  using TZelmarAbstractJoint::TZelmarAbstractJoint;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractOneBodyJoint> &P) { (void)P; }
};

class TZelmarAbstractTwoBodiesJoint : public TZelmarAbstractJoint {
  ZELMAR_PUBLISHED(TZelmarAbstractTwoBodiesJoint, TZelmarAbstractJoint)
public:
  explicit TZelmarAbstractTwoBodiesJoint(TComponent *AOwner);
  ~TZelmarAbstractTwoBodiesJoint() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractTwoBodiesJoint> &P);

  /* The other transform (nil: the joint holds its body to the world). Raises
     EConnectedSameAsParent for the joint's own parent. */
  TZelmarTransform *Connected() const { return FConnected; }
  virtual void SetConnected(TZelmarTransform *Value);
  bool ConnectedCollide() const { return FConnectedCollide; }
  virtual void SetConnectedCollide(bool Value);
  /* The Connected-side anchor in Connected's coordinates (world without Connected). */
  const TVector3 &ConnectedAnchor() const { return FConnectedAnchor; }
  void SetConnectedAnchor(const TVector3 &Value);
  TZelmarVector3Persistent *ConnectedAnchorPersistent() const { return FConnectedAnchorPersistent; }

  void ParentAfterAttach() override;
  void SetName(const std::string &NewName) override;
  /* Rope and distance joints also show ConnectedAnchor, in green, under Connected. */
  void CreateVisualization() override;
  void FreeVisualization() override;
  /* The tool of ConnectedAnchor (a child of Connected), or nullptr. */
  TZelmarTransform *ConnectedAnchorTool() const { return FConnectedAnchorTool; }

protected:
  bool CanInitializeJoint() const override;
  TZelmarRigidBody *ConnectedBody() const { return FConnectedBody; }
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void ConnectedBehaviorAdded(TComponent *Behavior);
  void ConnectedBehaviorRemoved(TComponent *Behavior);
  void ConnectedBodyInitialized(TComponent *Sender);
  void ConnectedBodyDeinitializing(TComponent *Sender);
  void ForgetConnected();
  TVector3 GetConnectedAnchorValue() { return FConnectedAnchor; }
  void SetConnectedAnchorValue(const TVector3 &V) { SetConnectedAnchor(V); }
  TZelmarTransform *FConnected = nullptr;
  TZelmarRigidBody *FConnectedBody = nullptr;
  bool FConnectedCollide = false;
  TVector3 FConnectedAnchor{0, 0, 0};
  TZelmarVector3Persistent *FConnectedAnchorPersistent = nullptr;
  TZelmarTransform *FConnectedAnchorTool = nullptr;
};

class TZelmarHingeJoint : public TZelmarAbstractTwoBodiesJoint {
  ZELMAR_PUBLISHED(TZelmarHingeJoint, TZelmarAbstractTwoBodiesJoint)
public:
  explicit TZelmarHingeJoint(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarHingeJoint> &P);
  /* Direction in the parent's coordinates. */
  const TVector3 &Axis() const { return FAxis; }
  void SetAxis(const TVector3 &Value);
  bool AngleLimits() const { return FAngleLimits; }
  void SetAngleLimits(bool Value);
  Single MinAngle() const { return FMinAngle; }
  void SetMinAngle(Single Value);
  Single MaxAngle() const { return FMaxAngle; }
  void SetMaxAngle(Single Value);
  TZelmarVector3Persistent *AxisPersistent() const { return FAxisPersistent; }

protected:
  std::unique_ptr<TPhysicsConstraint> CreateJoint() override;

private:
  void ApplyLimits();
  TVector3 GetAxisValue() { return FAxis; }
  void SetAxisValue(const TVector3 &V) { SetAxis(V); }
  TVector3 FAxis{0, 1, 0};
  bool FAngleLimits = false;
  Single FMinAngle = 0;
  Single FMaxAngle = 0;
  TZelmarVector3Persistent *FAxisPersistent = nullptr;
};

class TZelmarBallJoint : public TZelmarAbstractTwoBodiesJoint {
  ZELMAR_PUBLISHED(TZelmarBallJoint, TZelmarAbstractTwoBodiesJoint)
public:
  using TZelmarAbstractTwoBodiesJoint::TZelmarAbstractTwoBodiesJoint;
  static void PublishProperties(TPropertyBuilder<TZelmarBallJoint> &P) { (void)P; }

protected:
  std::unique_ptr<TPhysicsConstraint> CreateJoint() override;
};

/* Keeps the anchors at most Distance apart. */
class TZelmarRopeJoint : public TZelmarAbstractTwoBodiesJoint {
  ZELMAR_PUBLISHED(TZelmarRopeJoint, TZelmarAbstractTwoBodiesJoint)
public:
  using TZelmarAbstractTwoBodiesJoint::TZelmarAbstractTwoBodiesJoint;
  static void PublishProperties(TPropertyBuilder<TZelmarRopeJoint> &P);
  Single Distance() const { return FDistance; }
  void SetDistance(Single Value);

protected:
  std::unique_ptr<TPhysicsConstraint> CreateJoint() override;

private:
  Single FDistance = 0;
};

/* Keeps the anchors at their distance when the joint starts; a spring when FrequencyHz > 0. */
class TZelmarDistanceJoint : public TZelmarAbstractTwoBodiesJoint {
  ZELMAR_PUBLISHED(TZelmarDistanceJoint, TZelmarAbstractTwoBodiesJoint)
public:
  using TZelmarAbstractTwoBodiesJoint::TZelmarAbstractTwoBodiesJoint;
  static void PublishProperties(TPropertyBuilder<TZelmarDistanceJoint> &P);
  Single FrequencyHz() const { return FFrequencyHz; }
  void SetFrequencyHz(Single Value);
  Single DampingRatio() const { return FDampingRatio; }
  void SetDampingRatio(Single Value);

protected:
  std::unique_ptr<TPhysicsConstraint> CreateJoint() override;

private:
  Single FFrequencyHz = 0;
  Single FDampingRatio = 0;
};

/* Pulls the anchor towards TargetWorld like a spring, with at most MaxForce (0: no limit). */
class TZelmarGrabJoint : public TZelmarAbstractOneBodyJoint {
  ZELMAR_PUBLISHED(TZelmarGrabJoint, TZelmarAbstractOneBodyJoint)
public:
  explicit TZelmarGrabJoint(TComponent *AOwner);
  ~TZelmarGrabJoint() override;
  static void PublishProperties(TPropertyBuilder<TZelmarGrabJoint> &P);
  void SetName(const std::string &NewName) override;
  /* Also shows TargetWorld, in blue, under the world. */
  void CreateVisualization() override;
  void FreeVisualization() override;
  /* The tool of TargetWorld (a child of the world), or nullptr. */
  TZelmarTransform *TargetWorldTool() const { return FTargetWorldTool; }
  const TVector3 &TargetWorld() const { return FTargetWorld; }
  void SetTargetWorld(const TVector3 &Value);
  Single FrequencyHz() const { return FFrequencyHz; }
  void SetFrequencyHz(Single Value);
  Single DampingRatio() const { return FDampingRatio; }
  void SetDampingRatio(Single Value);
  Single MaxForce() const { return FMaxForce; }
  void SetMaxForce(Single Value);
  TZelmarVector3Persistent *TargetWorldPersistent() const { return FTargetWorldPersistent; }

protected:
  std::unique_ptr<TPhysicsConstraint> CreateJoint() override;

private:
  Single EffectiveMaxForce() const;
  TVector3 GetTargetValue() { return FTargetWorld; }
  void SetTargetValue(const TVector3 &V) { SetTargetWorld(V); }
  TVector3 FTargetWorld{0, 0, 0};
  Single FFrequencyHz = 5;
  Single FDampingRatio = 0.7f;
  Single FMaxForce = 0;
  TZelmarVector3Persistent *FTargetWorldPersistent = nullptr;
  TZelmarTransform *FTargetWorldTool = nullptr;
};

} // namespace zelmar
