#include "engine/transform/behavior.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/format.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

namespace zelmar {

namespace {

/* Classes whose BeforeRender was seen to be the empty base one. */
std::unordered_set<const TClassInfo *> &ClassesWithoutBeforeRender()
{
  static std::unordered_set<const TClassInfo *> Classes;
  return Classes;
}

} // namespace

TPhysicsHooks &PhysicsHooks()
{
  static TPhysicsHooks Hooks;
  return Hooks;
}

// TZelmarBehavior -----------------------------------------------------------------

TZelmarBehavior::TZelmarBehavior(TComponent *AOwner) : TZelmarComponent(AOwner) {}

TZelmarAbstractRootTransform *TZelmarBehavior::World() const
{
  return FParent ? FParent->World() : nullptr;
}

void TZelmarBehavior::SetListenWorldChange(bool Value)
{
  if (FListenWorldChange == Value)
    return;
  FListenWorldChange = Value;
  if (!FParent)
    return;
  if (Value) {
    if (!FParent->FWorldListeners)
      FParent->FWorldListeners = std::make_unique<TZelmarBehaviorList>();
    if (std::find(FParent->FWorldListeners->begin(), FParent->FWorldListeners->end(), this) ==
        FParent->FWorldListeners->end())
      FParent->FWorldListeners->push_back(this);
  } else if (FParent->FWorldListeners)
    std::erase(*FParent->FWorldListeners, this);
}

void TZelmarBehavior::Update(Single, TRemoveType &) {}

void TZelmarBehavior::BeforeRender(const TViewVectors &, const TTransformation &)
{
  ClassesWithoutBeforeRender().insert(&ClassInfo());
}

bool TZelmarBehavior::InternalOverridesBeforeRender() const
{
  return !ClassesWithoutBeforeRender().contains(&ClassInfo());
}

bool TZelmarBehavior::CanAttachToParent(TZelmarTransform *, std::string &ReasonWhyCannot)
{
  ReasonWhyCannot.clear();
  return true;
}

void TZelmarBehavior::BeforeDestruction()
{
  if (FParent) {
    TZelmarTransform *P = FParent;
    if (P->FBehaviorDetachedListeners)
      P->FBehaviorDetachedListeners->NotifyAll(this);
    if (FListenWorldChange && P->World())
      WorldBeforeDetach();
    ParentBeforeDetach();
    FParent = nullptr;
    P->InternalBehaviorDestroyed(this);
  }
  TZelmarComponent::BeforeDestruction();
}

// Behaviours of TZelmarTransform --------------------------------------------------

TZelmarBehavior *TZelmarTransform::Behaviors(Integer Index) const
{
  if (Index < 0 || Index >= BehaviorsCount())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  return FBehaviors[static_cast<size_t>(Index)];
}

Integer TZelmarTransform::BehaviorIndex(const TZelmarBehavior *Behavior) const
{
  const auto It = std::find(FBehaviors.begin(), FBehaviors.end(), Behavior);
  return It == FBehaviors.end() ? -1 : static_cast<Integer>(It - FBehaviors.begin());
}

void TZelmarTransform::InsertBehavior(Integer Index, TZelmarBehavior *Behavior)
{
  if (Behavior->FParent == this)
    return;
  std::string Reason;
  if (!Behavior->CanAttachToParent(this, Reason))
    throw Exception(Format("Cannot add behavior %s (%s) to %s (%s) because: %s",
                           {Behavior->Name(), Behavior->ClassName(), Name(), ClassName(), Reason}));
  if (Index < 0 || Index > BehaviorsCount())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  if (Behavior->FParent)
    Behavior->FParent->RemoveBehavior(Behavior);
  Index = std::min(Index, BehaviorsCount());
  FBehaviors.insert(FBehaviors.begin() + Index, Behavior);
  Behavior->FParent = this;
  UpdateCachedPhysicsBehaviors();
  Behavior->ParentAfterAttach();
  Behavior->ParentChanged();
  if (Behavior->FListenWorldChange && Behavior->FParent == this) {
    if (!FWorldListeners)
      FWorldListeners = std::make_unique<TZelmarBehaviorList>();
    if (std::find(FWorldListeners->begin(), FWorldListeners->end(), Behavior) == FWorldListeners->end())
      FWorldListeners->push_back(Behavior);
    if (FWorld)
      Behavior->WorldAfterAttach();
  }
  if (FBehaviorAttachedListeners)
    FBehaviorAttachedListeners->NotifyAll(Behavior);
  RecomputeOverridesBeforeRender();
}

void TZelmarTransform::RemoveBehavior(TZelmarBehavior *Behavior)
{
  if (Behavior->FParent != this)
    return;
  const Integer I = BehaviorIndex(Behavior);
  if (I < 0) {
    WriteWarningUncategorized(
        Format("Internal Error: Behavior %s %s has our parent, but is not present on FBehaviors list",
               {Behavior->Name(), Behavior->ClassName()}));
    return;
  }
  RemoveBehaviorIndex(I);
}

void TZelmarTransform::RemoveBehaviorIndex(Integer Index)
{
  TZelmarBehavior *B = Behaviors(Index);
  if (FBehaviorDetachedListeners)
    FBehaviorDetachedListeners->NotifyAll(B);
  if (B->FListenWorldChange && FWorld)
    B->WorldBeforeDetach();
  B->ParentBeforeDetach();
  B->FParent = nullptr;
  // The hooks above may have changed the list: delete the entry where it is now.
  const Integer At = BehaviorIndex(B);
  if (At >= 0)
    FBehaviors.erase(FBehaviors.begin() + At);
  UpdateCachedPhysicsBehaviors();
  B->ParentChanged();
  if (FWorldListeners)
    std::erase(*FWorldListeners, B);
  RecomputeOverridesBeforeRender();
}

void TZelmarTransform::InternalBehaviorDestroyed(TZelmarBehavior *Behavior)
{
  if (FWorldListeners)
    std::erase(*FWorldListeners, Behavior);
  std::erase(FBehaviors, Behavior);
  if (reinterpret_cast<TZelmarBehavior *>(FRigidBody) == Behavior)
    FRigidBody = nullptr;
  if (reinterpret_cast<TZelmarBehavior *>(FCollider) == Behavior)
    FCollider = nullptr;
  RecomputeOverridesBeforeRender();
}

TZelmarBehavior *TZelmarTransform::FindBehavior(const TClassInfo &BehaviorClass) const
{
  for (TZelmarBehavior *B : FBehaviors)
    if (BehaviorClass.IsInstance(B))
      return B;
  return nullptr;
}

TZelmarBehavior *TZelmarTransform::FindOrCreateBehavior(const TClassInfo &BehaviorClass)
{
  TZelmarBehavior *B = FindBehavior(BehaviorClass);
  if (!B) {
    TComponent *C = BehaviorClass.CreateComponent(this);
    B = dynamic_cast<TZelmarBehavior *>(C);
    if (!B) {
      delete C;
      throw EInvalidCast(Format("%s is not a behavior class", {BehaviorClass.Name()}));
    }
    AddBehavior(B);
  }
  return B;
}

namespace {

void CollectBehaviors(const TZelmarTransform &T, const TClassInfo &BehaviorClass, TZelmarBehaviorList &List)
{
  for (TZelmarBehavior *B : T.BehaviorsList())
    if (BehaviorClass.IsInstance(B))
      List.push_back(B);
  for (const TZelmarTransform *C : T.Children())
    CollectBehaviors(*C, BehaviorClass, List);
}

} // namespace

std::unique_ptr<TZelmarBehaviorList> TZelmarTransform::FindAllBehaviors(const TClassInfo &BehaviorClass) const
{
  auto List = std::make_unique<TZelmarBehaviorList>();
  CollectBehaviors(*this, BehaviorClass, *List);
  return List;
}

void TZelmarTransform::AddBehaviorAttachedListener(TComponent *CallbackObject,
                                                   const TDelegate<void(TComponent *)> &Callback)
{
  if (!FBehaviorAttachedListeners)
    FBehaviorAttachedListeners = new TZelmarComponentNotification(this);
  FBehaviorAttachedListeners->AddCallback(CallbackObject, Callback);
}

void TZelmarTransform::RemoveBehaviorAttachedListener(const TDelegate<void(TComponent *)> &Callback)
{
  if (FBehaviorAttachedListeners)
    FBehaviorAttachedListeners->RemoveCallback(Callback);
}

void TZelmarTransform::AddBehaviorDetachedListener(TComponent *CallbackObject,
                                                   const TDelegate<void(TComponent *)> &Callback)
{
  if (!FBehaviorDetachedListeners)
    FBehaviorDetachedListeners = new TZelmarComponentNotification(this);
  FBehaviorDetachedListeners->AddCallback(CallbackObject, Callback);
}

void TZelmarTransform::RemoveBehaviorDetachedListener(const TDelegate<void(TComponent *)> &Callback)
{
  if (FBehaviorDetachedListeners)
    FBehaviorDetachedListeners->RemoveCallback(Callback);
}

void TZelmarTransform::UpdateCachedPhysicsBehaviors()
{
  const TPhysicsHooks &Hooks = PhysicsHooks();
  FRigidBody = Hooks.RigidBodyClass
                   ? reinterpret_cast<TZelmarRigidBody *>(FindBehavior(Hooks.RigidBodyClass()))
                   : nullptr;
  FCollider = Hooks.ColliderClass ? reinterpret_cast<TZelmarCollider *>(FindBehavior(Hooks.ColliderClass()))
                                  : nullptr;
  if (FCollider)
    for (TZelmarTransform *P = FUniqueParent; P; P = P->FUniqueParent)
      P->FDescendantHasCollider = true;
  if (FRigidBody)
    for (TZelmarTransform *P = FUniqueParent; P; P = P->FUniqueParent)
      P->FDescendantHasRigidBody = true;
}

void TZelmarTransform::RecomputeOverridesBeforeRender()
{
  FOverridesBeforeRender = false;
  for (const TZelmarBehavior *B : FBehaviors)
    if (B->InternalOverridesBeforeRender()) {
      FOverridesBeforeRender = true;
      return;
    }
}

} // namespace zelmar
