/*
 * Keeps a physics constraint in step with the joint behaviour that describes it. Joints listen to
 * their parent transform and its rigid body, and two-body joints also to the connected transform
 * and its body. Each of these events ends in Reinitialize, which builds a constraint through the
 * virtual CreateJoint if CanInitializeJoint allows it, or in DeinitializeJoint, which drops it.
 * Setters store the value first, then either push it to the live constraint or rebuild. Optional
 * marker tools mirror the points and write back through the same setters, so those setters must
 * return early on an unchanged value.
 */
#include "engine/files/persistent_vectors.h"
#include "engine/transform/physics_joints.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/transform/physics_hooks.h"
#include "engine/transform/physics_kit.h"
#include "engine/transform/physics_rigid_body.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

namespace zelmar {

namespace {

using TEvent = TDelegate<void(TComponent *)>;

// The tolerance is 1e-4 near zero and grows with the smaller magnitude. 0 and 0.00005 count as
// equal; for 50000 and 50003 the tolerance is 5, so they do too, while 5 and 5.001 differ because
// the tolerance there is only 0.0005.
bool ApproxEqual(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(1e-4f, 1e-4f * std::min(std::fabs(A), std::fabs(B)));
}

} // namespace

// TZelmarAbstractJoint -----------------------------------------------------------------

TZelmarAbstractJoint::TZelmarAbstractJoint(TComponent *AOwner) : TZelmarBehavior(AOwner)
{
  SetListenWorldChange(true);
  FAnchorPersistent = NewPersistentWrapper<TZelmarVector3Persistent>(
      this, "AnchorPersistent",
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarAbstractJoint::GetAnchorValue>(this),
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarAbstractJoint::SetAnchorValue>(this),
      TVector3(0, 0, 0));
}

// The tool holds delegates bound to this joint, so it must go before the joint does. Virtual calls
// no longer reach derived classes here, which is why each derived destructor frees its own tool.
TZelmarAbstractJoint::~TZelmarAbstractJoint()
{
  FreeTool(FAnchorTool);
  DeinitializeJoint();
}

// Returns nullptr when no library filled the hook or there is no transform to hang the tool under;
// callers store that result, and the other tool helpers accept a null tool.
TZelmarTransform *TZelmarAbstractJoint::MakeTool(const char *Suffix, TZelmarTransform *Under,
                                                 const TVector4 &Color, const TDelegate<TVector3()> &Get,
                                                 const TDelegate<void(const TVector3 &)> &Set,
                                                 const TVector3 &Value)
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  if (!Hooks.CreateJointTool || !Under)
    return nullptr;
  TZelmarTransform *Tool = Hooks.CreateJointTool(this, Get, Set, Color);
  Tool->SetName(Name() + Suffix);
  Under->Add(Tool);
  // The hook stores Value in the joint before it moves the tool. Value is the joint's current one,
  // so the setter finds nothing changed and no constraint is rebuilt.
  Hooks.SetJointToolValue(Tool, Value);
  Hooks.DesignTreeChanged = true;
  return Tool;
}

// Takes the pointer by reference so that the caller's field is cleared with the tool. A second
// call is then harmless, and CreateVisualization can make the tool again.
void TZelmarAbstractJoint::FreeTool(TZelmarTransform *&Tool)
{
  if (!Tool)
    return;
  delete Tool;
  Tool = nullptr;
  PhysicsHooks().DesignTreeChanged = true;
}

void TZelmarAbstractJoint::MoveTool(TZelmarTransform *Tool, const TVector3 &Value)
{
  if (Tool && PhysicsHooks().SetJointToolValue)
    PhysicsHooks().SetJointToolValue(Tool, Value);
}

// The flag is raised only for a real change of name, so setting the same name again does not
// report a changed hierarchy.
void TZelmarAbstractJoint::RenameTool(TZelmarTransform *Tool, const std::string &Expected)
{
  if (Tool && Tool->Name() != Expected) {
    Tool->SetName(Expected);
    PhysicsHooks().DesignTreeChanged = true;
  }
}

// Can be called repeatedly: an existing tool is kept, and one that could not be made earlier is
// tried again.
void TZelmarAbstractJoint::CreateVisualization()
{
  if (!FAnchorTool)
    FAnchorTool = MakeTool(
        "_Anchor", Parent(), TVector4(1, 0, 0, 1),
        TDelegate<TVector3()>::Method<&TZelmarAbstractJoint::GetAnchorValue>(this),
        TDelegate<void(const TVector3 &)>::Method<&TZelmarAbstractJoint::SetAnchorValue>(this), FAnchor);
}

void TZelmarAbstractJoint::FreeVisualization()
{
  FreeTool(FAnchorTool);
}

void TZelmarAbstractJoint::SetName(const std::string &NewName)
{
  TZelmarBehavior::SetName(NewName);
  RenameTool(FAnchorTool, Name() + "_Anchor");
}

// Collects the names that belong in the basic section: the break settings for every joint, the
// connection for two-body joints, then the row of Kinds for the class. Names not collected fall
// through to the inherited answer. A new joint class needs its own row for its properties to show
// up as basic.
TPropertySections TZelmarAbstractJoint::PropertySections(const std::string &PropertyName) const
{
  struct TKind {
    const char *ClassName;
    std::initializer_list<const char *> Basic;
  };
  static const TKind Kinds[] = {
      {"TZelmarHingeJoint", {"AnchorPersistent", "AngleLimits", "MinAngle", "MaxAngle", "AxisPersistent"}},
      {"TZelmarRopeJoint", {"AnchorPersistent", "ConnectedAnchorPersistent", "Distance"}},
      {"TZelmarBallJoint", {"AnchorPersistent"}},
      {"TZelmarDistanceJoint",
       {"AnchorPersistent", "ConnectedAnchorPersistent", "DampingRatio", "FrequencyHz"}},
      {"TZelmarGrabJoint",
       {"TargetWorldPersistent", "AnchorPersistent", "DampingRatio", "FrequencyHz", "MaxForce"}},
  };
  std::vector<const char *> Basic = {"Breakable", "BreakThresholdForce", "BreakThresholdTorque"};
  if (dynamic_cast<const TZelmarAbstractTwoBodiesJoint *>(this))
    Basic.insert(Basic.end(), {"Connected", "ConnectedCollide"});
  // The class name is compared exactly, so a class derived from a listed joint does not inherit
  // that joint's row.
  for (const TKind &K : Kinds)
    if (ClassName() == K.ClassName)
      Basic.insert(Basic.end(), K.Basic);
  for (const char *N : Basic)
    if (PropertyName == N)
      return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

void TZelmarAbstractJoint::PublishProperties(TPropertyBuilder<TZelmarAbstractJoint> &P)
{
  using T = TZelmarAbstractJoint;
  P.Property("Breakable", &T::Breakable, &T::SetBreakable).Default(false);
  P.Property("BreakThresholdForce", &T::BreakThresholdForce, &T::SetBreakThresholdForce).Default(0.0f);
  P.Property("BreakThresholdTorque", &T::BreakThresholdTorque, &T::SetBreakThresholdTorque).Default(0.0f);
  P.Property("AnchorPersistent", &T::AnchorPersistent);
}

// The state lives in the constraint: without one the answer is false, and a rebuild discards the
// old constraint together with its broken state.
bool TZelmarAbstractJoint::Broken() const
{
  return FConstraint && FConstraint->Broken();
}

bool TZelmarAbstractJoint::BodyReady(const TZelmarRigidBody *Body)
{
  return Body && Body->InternalInitializedWithCollider();
}

// Guards what InitializeJoint and CreateJoint dereference unchecked: the parent body, ready with
// its collider, and the world. Overrides may add conditions but must keep these.
bool TZelmarAbstractJoint::CanInitializeJoint() const
{
  return BodyReady(FParentBody) && World();
}

// Call only after CanInitializeJoint returned true.
void TZelmarAbstractJoint::InitializeJoint()
{
  FConstraint = CreateJoint();
  // A sleeping body would otherwise not react to the new constraint until something else woke it.
  FParentBody->WakeUp();
  // A new constraint knows nothing of the joint's fields. The setters reach only a constraint that
  // exists, so values set earlier are handed over here.
  FConstraint->SetBreakable(FBreakable);
  FConstraint->SetBreakThresholdForce(FBreakThresholdForce);
  FConstraint->SetBreakThresholdTorque(FBreakThresholdTorque);
}

void TZelmarAbstractJoint::DeinitializeJoint()
{
  FConstraint.reset();
}

// The old constraint goes first even if no new one can be built, so none survives with outdated
// settings or bodies. If the conditions are not met yet, a later initialised event of a body
// brings control back here.
void TZelmarAbstractJoint::Reinitialize()
{
  DeinitializeJoint();
  if (CanInitializeJoint())
    InitializeJoint();
}

// Unsubscribe must name the same two methods, since the listeners are removed by their delegate.
void TZelmarAbstractJoint::Subscribe(TZelmarRigidBody *Body)
{
  Body->InternalAddInitializedListener(this,
                                       TEvent::Method<&TZelmarAbstractJoint::ParentBodyInitialized>(this));
  Body->InternalAddDeinitializingListener(
      this, TEvent::Method<&TZelmarAbstractJoint::ParentBodyDeinitializing>(this));
}

void TZelmarAbstractJoint::Unsubscribe(TZelmarRigidBody *Body)
{
  Body->InternalRemoveInitializedListener(TEvent::Method<&TZelmarAbstractJoint::ParentBodyInitialized>(this));
  Body->InternalRemoveDeinitializingListener(
      TEvent::Method<&TZelmarAbstractJoint::ParentBodyDeinitializing>(this));
}

// Takes the first rigid body only; later ones are ignored while it is held. The constraint is not
// built here but when the body reports that it is initialised.
void TZelmarAbstractJoint::ParentBehaviorAdded(TComponent *Behavior)
{
  if (auto *Body = dynamic_cast<TZelmarRigidBody *>(Behavior); Body && !FParentBody) {
    FParentBody = Body;
    Subscribe(Body);
  }
}

// The constraint refers to the body, so it is dropped while the body is still known, and the
// listeners are removed before the pointer is cleared.
void TZelmarAbstractJoint::ParentBehaviorRemoved(TComponent *Behavior)
{
  if (Behavior && Behavior == FParentBody) {
    DeinitializeJoint();
    Unsubscribe(FParentBody);
    FParentBody = nullptr;
  }
}

void TZelmarAbstractJoint::ParentBodyInitialized(TComponent *Sender)
{
  (void)Sender;
  Reinitialize();
}

// Runs before the kit body goes away; a constraint kept beyond this point would refer to a body
// that no longer exists.
void TZelmarAbstractJoint::ParentBodyDeinitializing(TComponent *Sender)
{
  (void)Sender;
  DeinitializeJoint();
}

void TZelmarAbstractJoint::WorldAfterAttach()
{
  TZelmarBehavior::WorldAfterAttach();
  // Remembered so that WorldBeforeDetach removes the listeners from the very transform they were
  // added to, without relying on Parent().
  FSubscribedParent = Parent();
  FSubscribedParent->AddBehaviorAttachedListener(
      this, TEvent::Method<&TZelmarAbstractJoint::ParentBehaviorAdded>(this));
  FSubscribedParent->AddBehaviorDetachedListener(
      this, TEvent::Method<&TZelmarAbstractJoint::ParentBehaviorRemoved>(this));
  // A body attached before the joint sends no attached event any more, so it is picked up
  // directly. It may also be initialised already, hence the immediate attempt; if it is not,
  // CanInitializeJoint refuses and the body's event triggers the build later.
  FParentBody = Parent()->RigidBody();
  if (FParentBody) {
    Subscribe(FParentBody);
    Reinitialize();
  }
}

// Undoes WorldAfterAttach. Tools and constraint go first, while the world and the body are still
// reachable, and the inherited detach comes last. FreeVisualization is virtual, so tools of
// derived joints are freed as well.
void TZelmarAbstractJoint::WorldBeforeDetach()
{
  FreeVisualization();
  DeinitializeJoint();
  if (FSubscribedParent) {
    FSubscribedParent->RemoveBehaviorAttachedListener(
        TEvent::Method<&TZelmarAbstractJoint::ParentBehaviorAdded>(this));
    FSubscribedParent->RemoveBehaviorDetachedListener(
        TEvent::Method<&TZelmarAbstractJoint::ParentBehaviorRemoved>(this));
    FSubscribedParent = nullptr;
  }
  if (FParentBody) {
    Unsubscribe(FParentBody);
    FParentBody = nullptr;
  }
  TZelmarBehavior::WorldBeforeDetach();
}

// Breaking can be changed on a live constraint, so this setter and the two threshold setters do
// not rebuild; without a constraint, the stored value waits for InitializeJoint.
void TZelmarAbstractJoint::SetBreakable(bool Value)
{
  if (FBreakable == Value)
    return;
  FBreakable = Value;
  if (FConstraint)
    FConstraint->SetBreakable(Value);
}

void TZelmarAbstractJoint::SetBreakThresholdForce(Single Value)
{
  if (FBreakThresholdForce == Value)
    return;
  FBreakThresholdForce = Value;
  if (FConstraint)
    FConstraint->SetBreakThresholdForce(Value);
}

void TZelmarAbstractJoint::SetBreakThresholdTorque(Single Value)
{
  if (FBreakThresholdTorque == Value)
    return;
  FBreakThresholdTorque = Value;
  if (FConstraint)
    FConstraint->SetBreakThresholdTorque(Value);
}

// The anchor is an argument when the constraint is created, so a change means a rebuild.
void TZelmarAbstractJoint::SetAnchor(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FAnchor, Value))
    return;
  // Must be stored before MoveTool: the tool writes the value back through this setter, and the
  // comparison above then ends the round trip instead of recursing.
  FAnchor = Value;
  MoveTool(FAnchorTool, Value);
  Reinitialize();
}

// TZelmarAbstractTwoBodiesJoint --------------------------------------------------------

TZelmarAbstractTwoBodiesJoint::TZelmarAbstractTwoBodiesJoint(TComponent *AOwner)
    : TZelmarAbstractJoint(AOwner)
{
  FConnectedAnchorPersistent = NewPersistentWrapper<TZelmarVector3Persistent>(
      this, "ConnectedAnchorPersistent",
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarAbstractTwoBodiesJoint::GetConnectedAnchorValue>(
          this),
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarAbstractTwoBodiesJoint::SetConnectedAnchorValue>(
          this),
      TVector3(0, 0, 0));
}

// The connected transform and its body hold listeners that point to this joint, so they are
// removed here; otherwise their next event would call a destroyed object. The base destructor
// drops the constraint again, which does nothing the second time.
TZelmarAbstractTwoBodiesJoint::~TZelmarAbstractTwoBodiesJoint()
{
  FreeTool(FConnectedAnchorTool);
  DeinitializeJoint();
  if (FConnected)
    ForgetConnected();
}

void TZelmarAbstractTwoBodiesJoint::PublishProperties(TPropertyBuilder<TZelmarAbstractTwoBodiesJoint> &P)
{
  using T = TZelmarAbstractTwoBodiesJoint;
  P.Property("Connected", &T::Connected, &T::SetConnected);
  P.Property("ConnectedCollide", &T::ConnectedCollide, &T::SetConnectedCollide).Default(false);
  P.Property("ConnectedAnchorPersistent", &T::ConnectedAnchorPersistent);
}

// Without Connected the parent body alone is enough, and CreateJoint passes a null second body.
// With Connected set, its body must be ready too; until then there is no constraint at all, rather
// than one that ignores the connected side.
bool TZelmarAbstractTwoBodiesJoint::CanInitializeJoint() const
{
  return TZelmarAbstractJoint::CanInitializeJoint() && (!FConnected || BodyReady(FConnectedBody));
}

// Removes every link to the connected side: body listeners, transform listeners and the free
// notification. It leaves the constraint alone, so a caller that may have one drops it first.
void TZelmarAbstractTwoBodiesJoint::ForgetConnected()
{
  if (FConnectedBody) {
    FConnectedBody->InternalRemoveInitializedListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyInitialized>(this));
    FConnectedBody->InternalRemoveDeinitializingListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyDeinitializing>(this));
    FConnectedBody = nullptr;
  }
  if (FConnected) {
    FConnected->RemoveBehaviorAttachedListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorAdded>(this));
    FConnected->RemoveBehaviorDetachedListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorRemoved>(this));
    FConnected->RemoveFreeNotification(this);
    FConnected = nullptr;
  }
}

// Refuses the joint's own parent before anything is changed, so the previous connection survives
// the exception. While the joint has no parent this check cannot catch the case; ParentAfterAttach
// does so later.
void TZelmarAbstractTwoBodiesJoint::SetConnected(TZelmarTransform *Value)
{
  if (Value && Value == Parent())
    throw EConnectedSameAsParent("Can't set Connected to behavior Parent.");
  if (Value == FConnected)
    return;
  DeinitializeJoint();
  ForgetConnected();
  // Set before the body is taken over below, because CanInitializeJoint reads it during the
  // rebuild.
  FConnected = Value;
  if (!Value)
    return;
  // Makes the transform report its destruction to Notification, which then clears the pointer.
  Value->FreeNotification(this);
  Value->AddBehaviorAttachedListener(
      this, TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorAdded>(this));
  Value->AddBehaviorDetachedListener(
      this, TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorRemoved>(this));
  // A body that is already there sends no attached event, so it is handed over as if it had just
  // been added. ForgetConnected has cleared the old body, so the guard in ConnectedBehaviorAdded
  // lets it in.
  if (Value->RigidBody())
    ConnectedBehaviorAdded(Value->RigidBody());
  else
    Reinitialize();
}

// Handles the destruction of the connected transform. The tool hangs under the connected body's
// transform and the constraint refers to its body, so both go before the pointers are cleared.
void TZelmarAbstractTwoBodiesJoint::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarAbstractJoint::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FConnected) {
    FreeTool(FConnectedAnchorTool);
    DeinitializeJoint();
    FConnectedBody = nullptr; // its lists go with it
    FConnected = nullptr;
  }
}

// Unlike ParentBehaviorAdded this tries to build at once, because SetConnected also calls it for a
// body that may have been initialised long ago.
void TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorAdded(TComponent *Behavior)
{
  if (auto *Body = dynamic_cast<TZelmarRigidBody *>(Behavior); Body && !FConnectedBody) {
    FConnectedBody = Body;
    Body->InternalAddInitializedListener(
        this, TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyInitialized>(this));
    Body->InternalAddDeinitializingListener(
        this, TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyDeinitializing>(this));
    Reinitialize();
  }
}

// Connected stays set, so the joint waits without a constraint until another body is added to that
// transform.
void TZelmarAbstractTwoBodiesJoint::ConnectedBehaviorRemoved(TComponent *Behavior)
{
  if (Behavior && Behavior == FConnectedBody) {
    DeinitializeJoint();
    FConnectedBody->InternalRemoveInitializedListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyInitialized>(this));
    FConnectedBody->InternalRemoveDeinitializingListener(
        TEvent::Method<&TZelmarAbstractTwoBodiesJoint::ConnectedBodyDeinitializing>(this));
    FConnectedBody = nullptr;
  }
}

void TZelmarAbstractTwoBodiesJoint::ConnectedBodyInitialized(TComponent *Sender)
{
  (void)Sender;
  Reinitialize();
}

void TZelmarAbstractTwoBodiesJoint::ConnectedBodyDeinitializing(TComponent *Sender)
{
  (void)Sender;
  DeinitializeJoint();
}

// The flag is given to the kit only when the constraint is created, so changing it rebuilds.
void TZelmarAbstractTwoBodiesJoint::SetConnectedCollide(bool Value)
{
  if (FConnectedCollide == Value)
    return;
  FConnectedCollide = Value;
  Reinitialize();
}

void TZelmarAbstractTwoBodiesJoint::SetConnectedAnchor(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FConnectedAnchor, Value))
    return;
  FConnectedAnchor = Value;
  MoveTool(FConnectedAnchorTool, Value);
  Reinitialize();
}

// The second marker is made only for rope and distance joints, the two whose CreateJoint uses
// ConnectedAnchor. It sits under the connected body's transform because that point is in its
// coordinates. Calling this again after a body has been added supplies a marker that was skipped.
void TZelmarAbstractTwoBodiesJoint::CreateVisualization()
{
  TZelmarAbstractJoint::CreateVisualization();
  const bool ShowsConnected =
      dynamic_cast<TZelmarRopeJoint *>(this) || dynamic_cast<TZelmarDistanceJoint *>(this);
  if (!FConnectedAnchorTool && ShowsConnected && FConnectedBody && FConnectedBody->Parent())
    FConnectedAnchorTool = MakeTool(
        "_ConnectedAnchor", FConnectedBody->Parent(), TVector4(0, 1, 0, 1),
        TDelegate<TVector3()>::Method<&TZelmarAbstractTwoBodiesJoint::GetConnectedAnchorValue>(this),
        TDelegate<void(const TVector3 &)>::Method<&TZelmarAbstractTwoBodiesJoint::SetConnectedAnchorValue>(
            this),
        FConnectedAnchor);
}

void TZelmarAbstractTwoBodiesJoint::FreeVisualization()
{
  FreeTool(FConnectedAnchorTool);
  TZelmarAbstractJoint::FreeVisualization();
}

// The tool's name is built from the joint's name, so the inherited call has to come first.
void TZelmarAbstractTwoBodiesJoint::SetName(const std::string &NewName)
{
  TZelmarAbstractJoint::SetName(NewName);
  RenameTool(FConnectedAnchorTool, Name() + "_ConnectedAnchor");
}

// Catches a joint whose Connected was set first and which was then added to that same transform.
// The link is dropped before the throw, so the joint is not left connected to its own parent.
void TZelmarAbstractTwoBodiesJoint::ParentAfterAttach()
{
  TZelmarAbstractJoint::ParentAfterAttach();
  if (FConnected && Parent() == FConnected) {
    ForgetConnected();
    throw Exception("Connected is the same as Parent of TZelmarAbstractTwoBodiesJoint, this is not allowed");
  }
}

// Concrete joints ----------------------------------------------------------------------

TZelmarHingeJoint::TZelmarHingeJoint(TComponent *AOwner) : TZelmarAbstractTwoBodiesJoint(AOwner)
{
  FAxisPersistent = NewPersistentWrapper<TZelmarVector3Persistent>(
      this, "AxisPersistent",
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarHingeJoint::GetAxisValue>(this),
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarHingeJoint::SetAxisValue>(this), TVector3(0, 1, 0));
}

void TZelmarHingeJoint::PublishProperties(TPropertyBuilder<TZelmarHingeJoint> &P)
{
  using T = TZelmarHingeJoint;
  P.Property("AngleLimits", &T::AngleLimits, &T::SetAngleLimits).Default(false);
  P.Property("MinAngle", &T::MinAngle, &T::SetMinAngle).Default(0.0f);
  P.Property("MaxAngle", &T::MaxAngle, &T::SetMaxAngle).Default(0.0f);
  P.Property("AxisPersistent", &T::AxisPersistent);
}

// Anchor and axis are converted to world coordinates with the parent's transformation at this
// moment; the rope and distance joints pass local points instead.
std::unique_ptr<TPhysicsConstraint> TZelmarHingeJoint::CreateJoint()
{
  TPhysicsBody *Other = ConnectedBody() ? ConnectedBody()->InternalBody() : nullptr;
  return World()->InternalPhysicsWorld()->CreateHinge(
      *ParentBody()->InternalBody(), Other, Parent()->LocalToWorld(Anchor()),
      Parent()->LocalToWorldDirection(FAxis), FAngleLimits, FMinAngle, FMaxAngle, ConnectedCollide());
}

// The live hinge is turned without a rebuild. Parent() is used only when there is a constraint,
// which implies that the joint is attached.
void TZelmarHingeJoint::SetAxis(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FAxis, Value))
    return;
  FAxis = Value;
  if (Constraint())
    Constraint()->SetHingeAxis(Parent()->LocalToWorldDirection(FAxis));
}

// The kit takes the switch and both angles in one call, so a change to any of the three sends them
// all.
void TZelmarHingeJoint::ApplyLimits()
{
  if (Constraint())
    Constraint()->SetHingeLimits(FAngleLimits, FMinAngle, FMaxAngle);
}

void TZelmarHingeJoint::SetAngleLimits(bool Value)
{
  if (FAngleLimits == Value)
    return;
  FAngleLimits = Value;
  ApplyLimits();
}

void TZelmarHingeJoint::SetMinAngle(Single Value)
{
  if (FMinAngle == Value)
    return;
  FMinAngle = Value;
  ApplyLimits();
}

void TZelmarHingeJoint::SetMaxAngle(Single Value)
{
  if (FMaxAngle == Value)
    return;
  FMaxAngle = Value;
  ApplyLimits();
}

// Same world-space anchor as the hinge, but without axis or limits.
std::unique_ptr<TPhysicsConstraint> TZelmarBallJoint::CreateJoint()
{
  TPhysicsBody *Other = ConnectedBody() ? ConnectedBody()->InternalBody() : nullptr;
  return World()->InternalPhysicsWorld()->CreateBallSocket(
      *ParentBody()->InternalBody(), Other, Parent()->LocalToWorld(Anchor()), ConnectedCollide());
}

void TZelmarRopeJoint::PublishProperties(TPropertyBuilder<TZelmarRopeJoint> &P)
{
  P.Property("Distance", &TZelmarRopeJoint::Distance, &TZelmarRopeJoint::SetDistance).Default(0.0f);
}

// Changes within the tolerance neither store nor rebuild: from 2 to 2.0001 nothing happens, from 2
// to 2.01 the rope is built again. Skipped values are not stored, so a series of tiny steps still
// takes effect once their sum exceeds the tolerance.
void TZelmarRopeJoint::SetDistance(Single Value)
{
  if (ApproxEqual(FDistance, Value))
    return;
  FDistance = Value;
  Reinitialize();
}

std::unique_ptr<TPhysicsConstraint> TZelmarRopeJoint::CreateJoint()
{
  TPhysicsBody *Other = ConnectedBody() ? ConnectedBody()->InternalBody() : nullptr;
  return World()->InternalPhysicsWorld()->CreateRope(*ParentBody()->InternalBody(), Other, Anchor(),
                                                     ConnectedAnchor(), FDistance, ConnectedCollide());
}

void TZelmarDistanceJoint::PublishProperties(TPropertyBuilder<TZelmarDistanceJoint> &P)
{
  using T = TZelmarDistanceJoint;
  P.Property("DampingRatio", &T::DampingRatio, &T::SetDampingRatio).Default(0.0f);
  P.Property("FrequencyHz", &T::FrequencyHz, &T::SetFrequencyHz).Default(0.0f);
}

// Frequency and damping are fixed when the constraint is created, so both setters rebuild, and
// both skip changes within the tolerance of ApproxEqual.
void TZelmarDistanceJoint::SetFrequencyHz(Single Value)
{
  if (ApproxEqual(FFrequencyHz, Value))
    return;
  FFrequencyHz = Value;
  Reinitialize();
}

void TZelmarDistanceJoint::SetDampingRatio(Single Value)
{
  if (ApproxEqual(FDampingRatio, Value))
    return;
  FDampingRatio = Value;
  Reinitialize();
}

std::unique_ptr<TPhysicsConstraint> TZelmarDistanceJoint::CreateJoint()
{
  TPhysicsBody *Other = ConnectedBody() ? ConnectedBody()->InternalBody() : nullptr;
  return World()->InternalPhysicsWorld()->CreateDistance(*ParentBody()->InternalBody(), Other, Anchor(),
                                                         ConnectedAnchor(), FFrequencyHz, FDampingRatio,
                                                         ConnectedCollide());
}

TZelmarGrabJoint::TZelmarGrabJoint(TComponent *AOwner) : TZelmarAbstractOneBodyJoint(AOwner)
{
  FTargetWorldPersistent = NewPersistentWrapper<TZelmarVector3Persistent>(
      this, "TargetWorldPersistent",
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarGrabJoint::GetTargetValue>(this),
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarGrabJoint::SetTargetValue>(this),
      TVector3(0, 0, 0));
}

void TZelmarGrabJoint::PublishProperties(TPropertyBuilder<TZelmarGrabJoint> &P)
{
  using T = TZelmarGrabJoint;
  P.Property("TargetWorldPersistent", &T::TargetWorldPersistent);
  P.Property("DampingRatio", &T::DampingRatio, &T::SetDampingRatio).Default(0.7f);
  P.Property("FrequencyHz", &T::FrequencyHz, &T::SetFrequencyHz).Default(5.0f);
  P.Property("MaxForce", &T::MaxForce, &T::SetMaxForce).Default(0.0f);
}

// 0 stands for no limit and becomes the largest Single, about 3.4e38; any other value, such as
// 250, is passed on as it is.
Single TZelmarGrabJoint::EffectiveMaxForce() const
{
  return FMaxForce == 0 ? std::numeric_limits<Single>::max() : FMaxForce;
}

std::unique_ptr<TPhysicsConstraint> TZelmarGrabJoint::CreateJoint()
{
  TPhysicsBody &Body = *ParentBody()->InternalBody();
  // The grabbed point comes from the kit body's own transformation, not from the parent transform
  // as in the hinge and ball joints.
  auto Result = World()->InternalPhysicsWorld()->CreateGrab(Body, Body.WorldTransform().MultPoint(Anchor()),
                                                            FFrequencyHz, FDampingRatio, EffectiveMaxForce());
  // Creation takes the grabbed point but not the target, so the stored target is set here;
  // otherwise one chosen before the constraint existed would be lost on every rebuild.
  Result->SetTarget(FTargetWorld);
  return Result;
}

TZelmarGrabJoint::~TZelmarGrabJoint()
{
  FreeTool(FTargetWorldTool);
}

void TZelmarGrabJoint::CreateVisualization()
{
  TZelmarAbstractOneBodyJoint::CreateVisualization();
  // The marker hangs under the world's root because the target is in world coordinates; it must
  // not move along with the grabbed body.
  if (!FTargetWorldTool && World())
    FTargetWorldTool = MakeTool(
        "_TargetWorld", World(), TVector4(0, 0, 1, 1),
        TDelegate<TVector3()>::Method<&TZelmarGrabJoint::GetTargetValue>(this),
        TDelegate<void(const TVector3 &)>::Method<&TZelmarGrabJoint::SetTargetValue>(this), FTargetWorld);
}

void TZelmarGrabJoint::FreeVisualization()
{
  FreeTool(FTargetWorldTool);
  TZelmarAbstractOneBodyJoint::FreeVisualization();
}

void TZelmarGrabJoint::SetName(const std::string &NewName)
{
  TZelmarAbstractOneBodyJoint::SetName(NewName);
  RenameTool(FTargetWorldTool, Name() + "_TargetWorld");
}

// Meant to be cheap enough for repeated calls: the live constraint gets the new target and is not
// rebuilt.
void TZelmarGrabJoint::SetTargetWorld(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FTargetWorld, Value))
    return;
  FTargetWorld = Value;
  MoveTool(FTargetWorldTool, Value);
  if (Constraint()) {
    Constraint()->SetTarget(Value);
    // A body that has come to rest at the old target may be asleep and would not follow the new
    // one.
    ParentBody()->WakeUp();
  }
}

// Compares exactly, unlike the distance joint, so even the smallest change of frequency or damping
// rebuilds the constraint.
void TZelmarGrabJoint::SetFrequencyHz(Single Value)
{
  if (FFrequencyHz == Value)
    return;
  FFrequencyHz = Value;
  Reinitialize();
}

void TZelmarGrabJoint::SetDampingRatio(Single Value)
{
  if (FDampingRatio == Value)
    return;
  FDampingRatio = Value;
  Reinitialize();
}

void TZelmarGrabJoint::SetMaxForce(Single Value)
{
  if (FMaxForce == Value)
    return;
  FMaxForce = Value;
  // Goes through EffectiveMaxForce as creation does, so that setting 0 on a live joint lifts the
  // limit instead of allowing no force at all.
  if (Constraint())
    Constraint()->SetMaxForce(EffectiveMaxForce());
}

} // namespace zelmar
