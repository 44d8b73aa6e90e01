/*
 * Keeps the physics settings of one root transform and passes changes on to the simulation while
 * it runs. The setters here store the new value first, then look for a running simulation world
 * through the root; without one, the stored field is all that changes. The layer matrix takes
 * another route: it climbs from its owner to the root, finds the rigid bodies there and has them
 * apply their collision groups again. Loading a matrix ends in the same notification, sent once
 * after the masks are complete.
 */
#include "engine/transform/physics_properties.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/transform/behavior.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/physics_kit.h"
#include "engine/transform/root_transform.h"

namespace zelmar {

// TZelmarLayerCollisions ----------------------------------------------------------

TZelmarLayerCollisions::TZelmarLayerCollisions(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  // FMasks has no initializer in the class, so this loop gives each mask its first value. Layer 3,
  // for example, starts as 1 << 3 = 8.
  for (Integer I = 0; I < PhysicsLayerCount; ++I)
    FMasks[static_cast<size_t>(I)] = 1u << I;
}

bool TZelmarLayerCollisions::Collides(TPhysicsLayer Layer1, TPhysicsLayer Layer2) const
{
  // One row is enough because the matrix is kept symmetric. An index Layer1 of 20 or more makes
  // at() throw.
  return (FMasks.at(Layer1) >> Layer2) & 1u;
}

TPhysicsLayers TZelmarLayerCollisions::Mask(TPhysicsLayer Layer) const
{
  return FMasks.at(Layer);
}

void TZelmarLayerCollisions::SetCollides(TPhysicsLayer Layer1, TPhysicsLayer Layer2, bool Value)
{
  // Both rows are looked up before either is written, so a layer out of range throws with the
  // matrix untouched. When Layer1 equals Layer2 both references name the same mask and the second
  // write repeats the first.
  Cardinal &M1 = FMasks.at(Layer1);
  Cardinal &M2 = FMasks.at(Layer2);
  if (Value) {
    M1 |= 1u << Layer2;
    M2 |= 1u << Layer1;
  } else {
    M1 &= ~(1u << Layer2);
    M2 &= ~(1u << Layer1);
  }
  Changed();
}

// Does nothing until the owner chain reaches a root and the hooks are filled. Nothing is lost by
// that, since a rigid body reads its mask from here when it is initialized.
void TZelmarLayerCollisions::Changed()
{
  auto *Properties = dynamic_cast<TPhysicsProperties *>(Owner());
  if (!Properties)
    return;
  auto *Root = dynamic_cast<TZelmarAbstractRootTransform *>(Properties->Owner());
  if (!Root || !PhysicsHooks().RigidBodyClass || !PhysicsHooks().RigidBodyLayersChanged)
    return;
  const std::unique_ptr<TZelmarBehaviorList> Bodies = Root->FindAllBehaviors(PhysicsHooks().RigidBodyClass());
  for (TZelmarBehavior *B : *Bodies)
    PhysicsHooks().RigidBodyLayersChanged(reinterpret_cast<TZelmarRigidBody *>(B));
}

void TZelmarLayerCollisions::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  bool AnyChange = false;
  for (Integer I = 0; I < PhysicsLayerCount; ++I) {
    Cardinal &Mask = FMasks[static_cast<size_t>(I)];
    const Cardinal Default = 1u << I;
    Integer Value = static_cast<Integer>(Mask);
    // If the process leaves Value alone, Read equals Mask and nothing is reported as changed.
    SerializationProcess.SerializeInteger(Format("Collides%d", {I}), Value, Mask != Default);
    // Only the 20 layer bits mean anything; a file cannot set others.
    const Cardinal Read = static_cast<Cardinal>(Value) & AllPhysicsLayers;
    if (Read != Mask) {
      Mask = Read;
      AnyChange = true;
    }
  }
  // A pair set on one side only is completed, never dropped. If mask 3 is read as 40 (bits 3 and
  // 5) while mask 5 is 32 (bit 5 only), mask 5 becomes 32 | 8 = 40.
  for (Integer I = 0; I < PhysicsLayerCount; ++I)
    for (Integer J = 0; J < PhysicsLayerCount; ++J) {
      const bool IJ = (FMasks[static_cast<size_t>(I)] >> J) & 1u;
      const bool JI = (FMasks[static_cast<size_t>(J)] >> I) & 1u;
      if (IJ != JI) {
        FMasks[static_cast<size_t>(I)] |= 1u << J;
        FMasks[static_cast<size_t>(J)] |= 1u << I;
        AnyChange = true;
      }
    }
  // Told once at the end, so that bodies don't pick up a matrix that is half read or still
  // one-sided.
  if (AnyChange)
    Changed();
}

// TZelmarLayerNames ---------------------------------------------------------------

void TZelmarLayerNames::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  for (Integer I = 0; I < PhysicsLayerCount; ++I) {
    std::string &N = FNames[static_cast<size_t>(I)];
    SerializationProcess.SerializeString(Format("Name%d", {I}), N, !N.empty());
    std::string &D = FDescriptions[static_cast<size_t>(I)];
    SerializationProcess.SerializeString(Format("Description%d", {I}), D, !D.empty());
  }
}

// TPhysicsProperties --------------------------------------------------------------

TPhysicsProperties::TPhysicsProperties(TComponent *AOwner) : TComponent(AOwner)
{
  FLayerNames = new TZelmarLayerNames(this);
  FLayerNames->SetName("LayerNames");
  FLayerNames->SetSubComponent(true);
  // The owner passed here is what Changed later casts to TPhysicsProperties to find the root.
  FLayerCollisions = new TZelmarLayerCollisions(this);
  FLayerCollisions->SetName("LayerCollisions");
  FLayerCollisions->SetSubComponent(true);
}

// The defaults equal the field initializers in the class. Keep the two in step, or a value left
// out as default would not match what a new object holds.
void TPhysicsProperties::PublishProperties(TPropertyBuilder<TPhysicsProperties> &P)
{
  using T = TPhysicsProperties;
  P.Property("AngularVelocityRK4Integration", &T::AngularVelocityRK4Integration,
             &T::SetAngularVelocityRK4Integration)
      .Default(false);
  P.Property("LinearVelocityRK4Integration", &T::LinearVelocityRK4Integration,
             &T::SetLinearVelocityRK4Integration)
      .Default(false);
  P.Property("Frequency", &T::Frequency, &T::SetFrequency).Default(60.0f);
  P.Property("GravityStrength", &T::GravityStrength, &T::SetGravityStrength).Default(9.81f);
  P.Property("MaxPhysicsTicksPerUpdate", &T::MaxPhysicsTicksPerUpdate, &T::SetMaxPhysicsTicksPerUpdate)
      .Default(5);
  P.Property("ContinuousCollisionDetection", &T::ContinuousCollisionDetection,
             &T::SetContinuousCollisionDetection)
      .Default(true);
  P.Property("LayerCollisions", &T::LayerCollisions);
  P.Property("LayerNames", &T::LayerNames);
}

namespace {

// Null when no root is set or the root has no simulation world; the setters then only store.
TPhysicsWorld *KitWorld(const TPhysicsProperties &P)
{
  return P.InternalRoot() ? P.InternalRoot()->InternalPhysicsWorld() : nullptr;
}

} // namespace

void TPhysicsProperties::SetFrequency(Single Value)
{
  // A NaN compares unequal to everything, so it passes this test and is caught by the finite check
  // below.
  if (Value == FFrequency)
    return;
  // A zero, negative or non-finite rate makes the step length infinite or
  // negative, and the step loop would never end.
  if (!std::isfinite(Value) || Value <= 0) {
    WriteWarningUncategorized(Format("Physics frequency must be a finite value > 0, ignoring %g (keeping %g)",
                                     {Value, FFrequency}));
    return;
  }
  FFrequency = Value;
  // Kept in double and changed together with the frequency: 50 steps per second give a length of
  // 0.02.
  FStepLength = 1.0 / static_cast<double>(Value);
  if (TPhysicsWorld *W = KitWorld(*this))
    W->SetFrequency(Value);
}

void TPhysicsProperties::SetContinuousCollisionDetection(bool Value)
{
  if (Value == FContinuousCollisionDetection)
    return;
  FContinuousCollisionDetection = Value;
  if (TPhysicsWorld *W = KitWorld(*this))
    W->SetContinuous(Value, Value);
}

// The world takes both integration switches in one call, so the stored value of the other one is
// sent along unchanged.
void TPhysicsProperties::SetAngularVelocityRK4Integration(bool Value)
{
  if (Value == FAngularVelocityRK4Integration)
    return;
  FAngularVelocityRK4Integration = Value;
  if (TPhysicsWorld *W = KitWorld(*this))
    W->SetRK4Integration(FAngularVelocityRK4Integration, FLinearVelocityRK4Integration);
}

void TPhysicsProperties::SetLinearVelocityRK4Integration(bool Value)
{
  if (Value == FLinearVelocityRK4Integration)
    return;
  FLinearVelocityRK4Integration = Value;
  if (TPhysicsWorld *W = KitWorld(*this))
    W->SetRK4Integration(FAngularVelocityRK4Integration, FLinearVelocityRK4Integration);
}

} // namespace zelmar
