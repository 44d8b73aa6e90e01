#include "engine/transform/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/base/timers.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/behavior.h"
#include "engine/transform/orientation.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/query_exclusion.h"
#include "engine/transform/root_transform.h"

namespace zelmar {

namespace {

TOrientationType GDefaultOrientation = otUpYDirectionZ;
Cardinal GNextTransformId = 0;
Cardinal GSlotsVersion = 0;
Integer GIncludeExcludedChildren = 0;
TTransformNodeBuilder *GTransformNodeBuilder = nullptr;

constexpr Single MaxSingle = std::numeric_limits<Single>::max();

void BumpStamp()
{
  ++TZelmarTransform::InternalChangeStamp;
}

[[gnu::noinline, gnu::cold]] void WarnTransformIdOverflow()
{
  WriteWarningUncategorized("Watch out, UpdateWorldTransformation overflows the NextTransformId");
}

/* The next world-matrix id (warns and wraps at the end of the range). */
inline Cardinal TakeTransformId()
{
  if (GNextTransformId == 0xFFFFFFFFu) {
    WarnTransformIdOverflow();
    GNextTransformId = 1;
  } else
    ++GNextTransformId;
  return GNextTransformId;
}

} // namespace

/* A world's nodes in parents-first order (a parent's slot is lower than its
   children's), reached from the world through unique parents, each once. Per
   slot: the node, its matrix caches, its parent's slot, the id of its current
   world matrices, what of its local transformation a world update reads, and
   whether it must be recomputed. Requests bring moved subtrees up to date in a
   linear pass over the slots that reads and writes only the table and the
   matrix caches; the pass runs in steps, each up to a little past the asked
   slot, so that a walk over the nodes in slot order finds each node's new
   matrices still in the cache. A node takes its id from its slot when asked. Rebuilt
   when the tree's shape or world membership changed and enough matrices were
   recomputed since (until then requests walk the tree as before). */
struct TWorldMatrixSlots {
  std::vector<const TZelmarTransform *> Node;
  std::vector<TTransformMatrices *> Matrices;
  std::vector<Integer> Parent;
  std::vector<Cardinal> Id;
  std::vector<TVector3> Translation;
  std::vector<unsigned char> OnlyTranslation;
  /* 0: current; DirtyFromParent: the parent changed; DirtyOwn: the local transformation changed. */
  std::vector<unsigned char> Dirty;
  /* The pass under way: its first slot (Node.size() when none) and the slot it
     goes on from (those before are current). Dirty stays set behind the
     frontier until the pass ends, for the children ahead to see. */
  size_t FirstDirty = 0;
  size_t Frontier = 0;
  /* The tree changed shape since the table was built (or it never was). */
  bool Stale = true;
  /* World matrices recomputed by walks while stale. */
  Cardinal StaleRecomputed = 0;

  static constexpr unsigned char DirtyFromParent = 1;
  static constexpr unsigned char DirtyOwn = 2;
  /* Which build of any world's table this is (process-wide, so that a node's
     record of the build that placed it names one table). */
  Cardinal Version = 0;
  /* A node's slot (from its FSlot and FSlotsVersion), or -1 when the table is
     stale or the node is not in it. */
  Integer SlotOf(Integer Slot, Cardinal NodeVersion) const
  {
    return !Stale && NodeVersion == Version ? Slot : -1;
  }
};

/* Slots one step of the pass goes past the asked one: enough to amortise the
   call, few enough that their nodes and matrices stay in the cache. */
constexpr size_t SlotsPassStep = 256;

/* World matrices from the parent's (nullptr: the node is the world, its world
   matrices are its local ones; the local ones must be current then and when
   not OnlyTranslation). */
[[gnu::always_inline]] inline void ComputeWorldMatrices(TTransformMatrices &M, const TTransformMatrices *PM,
                                                        bool OnlyTranslation, const TVector3 &Translation)
{
  if (!PM) {
    M.World = M.Local;
    M.WorldInverse = M.LocalInverse;
  } else if (OnlyTranslation) {
    // Parent x T(t) and T(-t) x parent inverse, without general products.
    M.World = PM->World;
    for (int R = 0; R < 4; ++R)
      M.World.Data[3][R] += PM->World.Data[0][R] * Translation.X + PM->World.Data[1][R] * Translation.Y +
                            PM->World.Data[2][R] * Translation.Z;
    M.WorldInverse = PM->WorldInverse;
    for (int C = 0; C < 4; ++C) {
      const Single W = PM->WorldInverse.Data[C][3];
      M.WorldInverse.Data[C][0] -= Translation.X * W;
      M.WorldInverse.Data[C][1] -= Translation.Y * W;
      M.WorldInverse.Data[C][2] -= Translation.Z * W;
    }
  } else {
    M.World = PM->World * M.Local;
    M.WorldInverse = M.LocalInverse * PM->WorldInverse;
  }
}

namespace {

/* A pool of matrix caches in blocks, main thread only. Never freed: a transform
   may be destroyed at any point of shutdown, and a block is plain memory. */
class TMatrixPool {
public:
  TTransformMatrices *Take()
  {
    if (FFree) {
      TTransformMatrices *Result = FFree;
      std::memcpy(&FFree, Result, sizeof(FFree));
      return Result;
    }
    if (FNext == FEnd) {
      constexpr size_t BlockCount = 1024;
      FNext = new TTransformMatrices[BlockCount];
      FEnd = FNext + BlockCount;
    }
    return FNext++;
  }
  /* The freed entry holds the link to the next free one. */
  void Give(TTransformMatrices *M)
  {
    std::memcpy(M, &FFree, sizeof(FFree));
    FFree = M;
  }

private:
  TTransformMatrices *FNext = nullptr;
  TTransformMatrices *FEnd = nullptr;
  TTransformMatrices *FFree = nullptr;
};

TMatrixPool &MatrixPool()
{
  static TMatrixPool *Pool = new TMatrixPool;
  return *Pool;
}

bool SameTolerant4(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(1e-4f, 1e-4f * std::min(std::fabs(A), std::fabs(B)));
}

} // namespace

// Shared helpers ------------------------------------------------------------------

TVector3 OrientationDefaultDirection(TOrientationType Orientation)
{
  switch (Orientation) {
  case otUpYDirectionMinusZ:
    return {0, 0, -1};
  case otUpYDirectionZ:
    return {0, 0, 1};
  case otUpZDirectionMinusY:
    return {0, -1, 0};
  case otUpZDirectionX:
    return {1, 0, 0};
  }
  return {0, 0, 1};
}

TVector3 OrientationDefaultUp(TOrientationType Orientation)
{
  switch (Orientation) {
  case otUpYDirectionMinusZ:
  case otUpYDirectionZ:
    return {0, 1, 0};
  case otUpZDirectionMinusY:
  case otUpZDirectionX:
    return {0, 0, 1};
  }
  return {0, 1, 0};
}

TOrientationType DefaultOrientation()
{
  return GDefaultOrientation;
}

void SetDefaultOrientation(TOrientationType Value)
{
  GDefaultOrientation = Value;
}

bool SameValueTolerant(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 0.0001f, 0.0001f);
}

bool SameVectorTolerant(const TVector3 &A, const TVector3 &B)
{
  return SameValueTolerant(A.X, B.X) && SameValueTolerant(A.Y, B.Y) && SameValueTolerant(A.Z, B.Z);
}

Single AverageScale(const TVector3 &Scale)
{
  const bool AllPositive = Scale.X >= 0 && Scale.Y >= 0 && Scale.Z >= 0;
  const bool AllNegative = Scale.X <= 0 && Scale.Y <= 0 && Scale.Z <= 0;
  if (AllPositive || AllNegative)
    return (Scale.X + Scale.Y + Scale.Z) / 3;
  return (std::fabs(Scale.X) + std::fabs(Scale.Y) + std::fabs(Scale.Z)) / 3;
}

Single AverageScale2D(const TVector3 &Scale)
{
  if ((Scale.X >= 0 && Scale.Y >= 0) || (Scale.X <= 0 && Scale.Y <= 0))
    return (Scale.X + Scale.Y) / 2;
  return (std::fabs(Scale.X) + std::fabs(Scale.Y)) / 2;
}

TTransformNodeBuilder *&TransformNodeBuilder()
{
  return GTransformNodeBuilder;
}

QWord TZelmarTransform::InternalChangeStamp = 1;

Cardinal &TZelmarTransform::InternalNextTransformId()
{
  return GNextTransformId;
}

Integer &TZelmarTransform::InternalIncludeExcludedChildren()
{
  return GIncludeExcludedChildren;
}

// Collision answers ---------------------------------------------------------------

Integer TRayCollision::IndexOfItem(const TZelmarTransform *Item) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if ((*this)[I].Item == Item)
      return static_cast<Integer>(I);
  return -1;
}

Integer TRayCollision::IndexOfItem(const TClassInfo &ItemClass) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if (ItemClass.IsInstance((*this)[I].Item))
      return static_cast<Integer>(I);
  return -1;
}

TZelmarTransform *TRayCollision::Transform() const
{
  TRayCollisionNode Node;
  return Info(Node) ? Node.Item : nullptr;
}

bool TRayCollision::Info(TRayCollisionNode &Node) const
{
  for (Int64 I = 0; I < Count(); ++I) {
    const TRayCollisionNode &N = (*this)[I];
    if (N.Item && !N.Item->ComponentStyle().Contains(csTransient)) {
      Node = N;
      return true;
    }
  }
  return false;
}

Integer TCollisionDetails::IndexOfItem(const TZelmarTransform *Item) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if ((*this)[I].Item == Item)
      return static_cast<Integer>(I);
  return -1;
}

void TCollisionDetails::Add(TZelmarTransform *Item)
{
  Add(TCollisionDetailsItem{Item});
}

// TZelmarTransformList ------------------------------------------------------------

void TZelmarTransformList::CheckIndex(Integer Index, Integer Limit) const
{
  if (Index < 0 || Index >= Limit)
    throw EListError(Format("List index (%d) out of bounds", {Index}));
}

TZelmarTransform *TZelmarTransformList::Items(Integer Index) const
{
  CheckIndex(Index, Count());
  return FItems[static_cast<size_t>(Index)];
}

void TZelmarTransformList::SetItems(Integer Index, TZelmarTransform *Item)
{
  CheckIndex(Index, Count());
  TZelmarTransform *Old = FItems[static_cast<size_t>(Index)];
  if (Old == Item)
    return;
  if (FOwner && Item && FOwner->FWorld)
    Item->CheckCanAddToWorld(FOwner->FWorld);
  FItems[static_cast<size_t>(Index)] = Item;
  if (FOwner) {
    if (Old)
      FOwner->ChildRemoved(Old);
    if (Item)
      FOwner->ChildAdded(Item);
  }
}

Integer TZelmarTransformList::Add(TZelmarTransform *Item)
{
  Insert(Count(), Item);
  return Count() - 1;
}

void TZelmarTransformList::Insert(Integer Index, TZelmarTransform *Item)
{
  CheckIndex(Index, Count() + 1);
  // Check the whole subtree before changing anything, so that a refusal leaves the tree as it was.
  if (FOwner && Item && FOwner->FWorld)
    Item->CheckCanAddToWorld(FOwner->FWorld);
  FItems.insert(FItems.begin() + Index, Item);
  if (FOwner && Item)
    FOwner->ChildAdded(Item);
}

Integer TZelmarTransformList::IndexOf(const TZelmarTransform *Item) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Integer TZelmarTransformList::Remove(TZelmarTransform *Item)
{
  const Integer I = IndexOf(Item);
  if (I >= 0)
    Delete(I);
  return I;
}

void TZelmarTransformList::Delete(Integer Index)
{
  CheckIndex(Index, Count());
  TZelmarTransform *Item = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  if (FOwner && Item)
    FOwner->ChildRemoved(Item);
}

void TZelmarTransformList::Clear()
{
  while (!FItems.empty())
    Delete(Count() - 1);
}

void TZelmarTransformList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

// Construction and destruction ----------------------------------------------------

TZelmarTransform::TZelmarTransform(TComponent *AOwner)
    : TZelmarComponent(AOwner), FMatrices(MatrixPool().Take()), FOrientation(GDefaultOrientation),
      FChildren(this)
{
}

TZelmarTransform::~TZelmarTransform()
{
  // A transform in automatic storage gets no BeforeDestruction.
  TearDownTree();
  if (FRegisteredGLContextClose) {
    ApplicationProperties().OnGLContextCloseObject().Remove(
        TNotifyEvent::Method<&TZelmarTransform::GLContextCloseEvent>(this));
    FRegisteredGLContextClose = false;
  }
  GLContextClose();
  MatrixPool().Give(FMatrices);
}

void TZelmarTransform::PublishProperties(TPropertyBuilder<TZelmarTransform> &P)
{
  using T = TZelmarTransform;
  P.Property("Exists", &T::Exists, &T::SetExists).Default(true);
  P.Property("Collides", &T::Collides, &T::SetCollides).Default(true);
  P.Property("Pickable", &T::Pickable, &T::SetPickable).Default(true);
  P.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  P.Property("CollisionSphereRadius", &T::CollisionSphereRadius, &T::SetCollisionSphereRadius).Default(0.0f);
  P.Property("CastShadows", &T::CastShadows, &T::SetCastShadows).Default(true);
  P.Property("RenderLayer", &T::RenderLayer, &T::SetRenderLayer)
      .Enum("TRenderLayer", {"rlParent", "rlBack", "rlFront"})
      .Default(rlParent);
  P.Property("CenterPersistent", &T::CenterPersistent);
  P.Property("RotationPersistent", &T::RotationPersistent);
  P.Property("ScalePersistent", &T::ScalePersistent);
  P.Property("ScaleOrientationPersistent", &T::ScaleOrientationPersistent);
  P.Property("TranslationPersistent", &T::TranslationPersistent);
  P.Property("DirectionPersistent", &T::DirectionPersistent);
  P.Property("UpPersistent", &T::UpPersistent);
}

namespace {

template <class TWrapper, class TOwnerT, class V>
TWrapper *MakePersistent(TOwnerT *Owner, const char *Name, typename TWrapper::TGetEvent Get,
                         typename TWrapper::TSetEvent Set, const V &Default)
{
  auto *W = new TWrapper(Owner);
  W->SetSubComponent(true);
  W->SetName(Name);
  W->SetGetValueCallback(Get);
  W->SetSetValueCallback(Set);
  W->SetDefaultValue(Default);
  return W;
}

} // namespace

// The wrappers are made on first use: a large tree then holds only what it uses.
#define ZELMAR_TRANSFORM_PERSISTENT(Getter, Field, Wrapper, Name, GetValue, SetValue, DefaultValue)          \
  Wrapper *TZelmarTransform::Getter() const                                                                  \
  {                                                                                                          \
    if (!Field) {                                                                                            \
      auto *Self = const_cast<TZelmarTransform *>(this);                                                     \
      Field = MakePersistent<Wrapper>(                                                                       \
          Self, Name, Wrapper::TGetEvent::Method<&TZelmarTransform::GetValue>(Self),                         \
          Wrapper::TSetEvent::Method<&TZelmarTransform::SetValue>(Self), DefaultValue);                      \
    }                                                                                                        \
    return Field;                                                                                            \
  }

ZELMAR_TRANSFORM_PERSISTENT(CenterPersistent, FCenterPersistent, TZelmarVector3Persistent, "CenterPersistent",
                            GetCenterValue, SetCenterValue, TVector3(0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(RotationPersistent, FRotationPersistent, TZelmarVector4RotationPersistent,
                            "RotationPersistent", GetRotationValue, SetRotationValue, TVector4(0, 0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(ScalePersistent, FScalePersistent, TZelmarVector3Persistent, "ScalePersistent",
                            GetScaleValue, SetScaleValue, TVector3(1, 1, 1))
ZELMAR_TRANSFORM_PERSISTENT(ScaleOrientationPersistent, FScaleOrientationPersistent, TZelmarVector4Persistent,
                            "ScaleOrientationPersistent", GetScaleOrientationValue, SetScaleOrientationValue,
                            TVector4(0, 0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(TranslationPersistent, FTranslationPersistent, TZelmarVector3Persistent,
                            "TranslationPersistent", GetTranslationValue, SetTranslationValue,
                            TVector3(0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(DirectionPersistent, FDirectionPersistent, TZelmarVector3Persistent,
                            "DirectionPersistent", GetDirectionValue, SetDirectionValue,
                            OrientationDefaultDirection(FOrientation))
ZELMAR_TRANSFORM_PERSISTENT(UpPersistent, FUpPersistent, TZelmarVector3Persistent, "UpPersistent", GetUpValue,
                            SetUpValue, OrientationDefaultUp(FOrientation))

#undef ZELMAR_TRANSFORM_PERSISTENT

void TZelmarTransform::BeforeDestruction()
{
  TearDownTree();
  TZelmarComponent::BeforeDestruction();
}

void TZelmarTransform::TearDownTree()
{
  if (FTreeTornDown)
    return;
  FTreeTornDown = true;
  while (FChildren.Count() > 0) {
    const Integer Before = FChildren.Count();
    FChildren.Delete(0);
    if (FChildren.Count() >= Before) {
      WriteWarningUncategorized(
          "During TZelmarTransform.BeforeDestruction, the number of children does not decrease -- this means "
          "that some TZelmarTransform destructor adds new TZelmarTransform instances. We break infinite loop "
          "by "
          "aborting normal destruction, but expect further problems. To avoid this warning, make sure your "
          "TZelmarTransform destructor does not create new TZelmarTransform instances.");
      break;
    }
  }
  ChangeWorld(nullptr);
  ProcessDelayedRemovals();
  for (Integer I = BehaviorsCount() - 1; I >= 0; --I)
    if (I < BehaviorsCount())
      RemoveBehaviorIndex(I);
  // Leave every list that still holds this node (in place of a free notification per parent).
  while (!FListedIn.empty())
    FListedIn.back()->FChildren.Remove(this);
}

void TZelmarTransform::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarComponent::Notification(AComponent, Operation);
}

// Children hooks ------------------------------------------------------------------

void TZelmarTransform::ChildAdded(TZelmarTransform *Child)
{
  Child->FListedIn.push_back(this);
  MarkSlotsStale(FWorld);
  MarkSlotsStale(Child->FWorld);
  if (FCountsAsParent) {
    Child->FUniqueParent = this;
    Child->SetInheritedExists(FExistsInRoot);
  }
  BumpStamp();
  if (FWorld)
    Child->AddToWorld(FWorld);
}

void TZelmarTransform::ChildRemoved(TZelmarTransform *Child)
{
  MarkSlotsStale(FWorld);
  MarkSlotsStale(Child->FWorld);
  if (FWorld && Child->FWorld == FWorld)
    Child->RemoveFromWorld(FWorld);
  if (Child->FUniqueParent == this) {
    Child->FUniqueParent = nullptr;
    Child->SetInheritedExists(true);
  }
  const auto It = std::find(Child->FListedIn.begin(), Child->FListedIn.end(), this);
  if (It != Child->FListedIn.end())
    Child->FListedIn.erase(It);
  BumpStamp();
}

TZelmarTransform *TZelmarTransform::Parent() const
{
  if (!FUniqueParent) {
    if (reinterpret_cast<const TZelmarTransform *>(FWorld) == this)
      throw ETransformParentUndefined(
          Format("Parent not available: This is the root node (%s %s).", {Name(), ClassName()}));
    throw ETransformParentUndefined(Format(
        "Parent (and WorldTransform) not available for %s %s.\n\nThis instance is not part of "
        "TZelmarRootTransform (Viewport.Items).\nOr it was (at some point in time) added multiple times to "
        "TZelmarRootTransform (Viewport.Items). References through TZelmarTransformReference are not counted "
        "here.\n\nTo have a Parent (and WorldTransform), add it exactly once to TZelmarRootTransform "
        "(Viewport.Items). You can still use TZelmarTransformReference to have more instances.",
        {Name(), ClassName()}));
  }
  return FUniqueParent;
}

void TZelmarTransform::SetParent(TZelmarTransform *Value)
{
  if (Value == FUniqueParent)
    return;
  if (FUniqueParent)
    FUniqueParent->Remove(this);
  if (Value)
    Value->Add(this);
}

void TZelmarTransform::RemoveDelayed(TZelmarTransform *Item, bool FreeItem)
{
  if (Item == this)
    throw Exception("Cannot remove the object from itself using RemoveDelayed");
  std::unique_ptr<TComponentList> &List = FreeItem ? FDelayedFree : FDelayedRemove;
  if (!List)
    List = std::make_unique<TComponentList>();
  if (List->IndexOf(Item) < 0)
    List->Add(Item);
}

void TZelmarTransform::ProcessDelayedRemovals()
{
  if (FDelayedRemove) {
    for (Integer I = FDelayedRemove->Count() - 1; I >= 0; --I) {
      if (I >= FDelayedRemove->Count())
        continue;
      auto *Item = static_cast<TZelmarTransform *>(FDelayedRemove->Items(I));
      FDelayedRemove->Delete(I);
      Remove(Item);
    }
  }
  if (FDelayedFree) {
    for (Integer I = FDelayedFree->Count() - 1; I >= 0; --I) {
      if (I >= FDelayedFree->Count())
        continue;
      TComponent *Item = FDelayedFree->Items(I);
      delete Item; // leaves the list and, through BeforeDestruction, the children
    }
  }
}

// World membership ----------------------------------------------------------------

void TZelmarTransform::CheckCanAddToWorld(TZelmarAbstractRootTransform *Value) const
{
  if (FWorld && FWorld != Value)
    throw ECannotAddToAnotherWorld(
        "Cannot add object existing in one TZelmarRootTransform to another. This usually means that your "
        "object "
        "is part of \"Viewport1.Items\", and you are adding it to \"Viewport2.Items\". You have to remove it "
        "from \"Viewport1.Items\" first, or set both \"Viewport1.Items\" and \"Viewport2.Items\" to be "
        "equal.");
  // A node already in Value had its subtree checked when it joined.
  if (FWorld == Value)
    return;
  for (const TZelmarTransform *C : FChildren)
    C->CheckCanAddToWorld(Value);
}

void TZelmarTransform::AddToWorld(TZelmarAbstractRootTransform *Value)
{
  if (FWorld == Value)
    ++FWorldReferences;
  else
    ChangeWorld(Value);
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->AddToWorld(Value);
}

void TZelmarTransform::RemoveFromWorld(TZelmarAbstractRootTransform *Value)
{
  if (FWorld != Value) {
    WriteWarningUncategorized(
        "TZelmarTransform.RemoveFromWorld: Removing from World you were not part of. This probably means "
        "that "
        "you added one TZelmarTransform instance to multiple TZelmarRootTransform trees, which is not "
        "allowed. "
        "Always remove TZelmarTransform from previous viewport (e.g. by \"Viewport1.Items.Remove(xxx)\") "
        "before adding to the new viewport.");
    // The count belongs to the node's real world: leave it, and do not walk a subtree this path never added.
    return;
  }
  if (FWorldReferences <= 1)
    ChangeWorld(nullptr);
  else
    --FWorldReferences;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->RemoveFromWorld(Value);
}

void TZelmarTransform::ChangeWorld(TZelmarAbstractRootTransform *Value)
{
  if (Value == FWorld)
    return;
  if (FWorld) {
    if (FListenPressRelease)
      FWorld->UnregisterPressRelease(this);
    if (FWorldListeners) {
      const TZelmarBehaviorList Listeners = *FWorldListeners;
      for (TZelmarBehavior *B : Listeners)
        B->WorldBeforeDetach();
    }
  }
  MarkSlotsStale(FWorld);
  MarkSlotsStale(Value);
  FWorld = Value;
  FWorldReferences = Value ? 1 : 0;
  BumpStamp();
  if (FWorld) {
    if (FWorldListeners) {
      const TZelmarBehaviorList Listeners = *FWorldListeners;
      for (TZelmarBehavior *B : Listeners)
        B->WorldAfterAttach();
    }
    if (FListenPressRelease)
      FWorld->RegisterPressRelease(this);
  }
}

void TZelmarTransform::SetListenPressRelease(bool Value)
{
  if (FListenPressRelease == Value)
    return;
  FListenPressRelease = Value;
  if (FWorld) {
    if (Value)
      FWorld->RegisterPressRelease(this);
    else
      FWorld->UnregisterPressRelease(this);
  }
}

void TZelmarTransform::VisibleChangeHere(TVisibleChanges Changes)
{
  if (FWorld)
    FWorld->InternalVisibleChange(Changes);
}

void TZelmarTransform::AddUpdateListener(const TNotifyEvent &Event)
{
  if (!FUpdateListeners)
    FUpdateListeners = std::make_unique<TNotifyEventList>();
  FUpdateListeners->Add(Event);
}

void TZelmarTransform::RemoveUpdateListener(const TNotifyEvent &Event)
{
  if (FUpdateListeners)
    FUpdateListeners->Remove(Event);
}

// Existence -----------------------------------------------------------------------

void TZelmarTransform::SetExists(bool Value)
{
  if (FExists == Value)
    return;
  FExists = Value;
  RecomputeExistsInRoot();
  if (FRigidBody && PhysicsHooks().RigidBodyExists && PhysicsHooks().RigidBodyExists(FRigidBody)) {
    const QWord Frame = TFramesPerSecond::UpdateFrameNumber();
    if (Frame == FExistsChangedFrame)
      WriteWarningUncategorized(Format(
          "%s:%s: The existence of this TZelmarTransform changed multiple times in a single frame and it "
          "uses "
          "physics (has TZelmarRigidBody and TZelmarCollider behaviors). This is not good for performance "
          "and "
          "right now can even cause physics simulation crashes, esp. when TZelmarCollider.AutoSize=true and "
          "animation may change LocalBoundingBox. Avoid changing the Exists of physical objects multiple "
          "times in "
          "a single Update.",
          {Name(), ClassName()}));
    FExistsChangedFrame = Frame;
  }
}

void TZelmarTransform::SetInheritedExists(bool Value)
{
  FParentExistsInRoot = Value;
  RecomputeExistsInRoot();
}

void TZelmarTransform::RecomputeExistsInRoot()
{
  const bool NewValue = FExists && FParentExistsInRoot;
  if (NewValue == FExistsInRoot)
    return;
  FExistsInRoot = NewValue;
  if (FCountsAsParent)
    for (Integer I = FChildren.Count() - 1; I >= 0; --I)
      FChildren.FItems[static_cast<size_t>(I)]->SetInheritedExists(NewValue);
  ExistsInRootChanged();
}

void TZelmarTransform::ExistsInRootChanged()
{
  if (FRigidBody && FWorld && FWorld->InternalPhysicsWorld() && PhysicsHooks().RigidBodyExistsChanged)
    PhysicsHooks().RigidBodyExistsChanged(FRigidBody);
}

// Local transformation ------------------------------------------------------------

void TZelmarTransform::SetCenter(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FCenter, Value))
    return;
  FCenter = Value;
  if (!(Value.X == 0 && Value.Y == 0 && Value.Z == 0))
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetRotation(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FRotation, Value))
    return;
  FRotation = Value;
  if (Value.W != 0)
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetScale(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FScale, Value))
    return;
  const bool OnlySignsChanged = SameTolerant4(std::fabs(FScale.X), std::fabs(Value.X)) &&
                                SameTolerant4(std::fabs(FScale.Y), std::fabs(Value.Y)) &&
                                SameTolerant4(std::fabs(FScale.Z), std::fabs(Value.Z));
  FScale = Value;
  if (!(Value.X == 1 && Value.Y == 1 && Value.Z == 1))
    FOnlyTranslation = false;
  TransformationChanged(!OnlySignsChanged);
  if (FWorld && FWorld->EnablePhysics())
    NotifyScaleChanged(true);
}

void TZelmarTransform::SetScaleOrientation(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FScaleOrientation, Value))
    return;
  FScaleOrientation = Value;
  if (Value.W != 0)
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetTranslation(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FTranslation, Value))
    return;
  FTranslation = Value;
  TransformationChanged(true);
}

void TZelmarTransform::SetTranslationXY(const TVector2 &Value)
{
  SetTranslation(TVector3(Value.X, Value.Y, FTranslation.Z));
}

void TZelmarTransform::Identity()
{
  SetCenter(TVector3(0, 0, 0));
  SetRotation(TVector4(0, 0, 0, 0));
  SetScale(TVector3(1, 1, 1));
  SetScaleOrientation(TVector4(0, 0, 0, 0));
  SetTranslation(TVector3(0, 0, 0));
}

void TZelmarTransform::TransformationChanged(bool UpdatePhysics)
{
  FLocalValid = false;
  FWorldValid = false;
  // In the world's table: the next request's pass recomputes this subtree.
  if (TWorldMatrixSlots *S = WorldSlots()) {
    const Integer Slot = S->SlotOf(FSlot, FSlotsVersion);
    if (Slot >= 0) {
      const auto I = static_cast<size_t>(Slot);
      // Behind the frontier of a pass that has computed slots: end that pass first
      // (before the stamp moves on: what it confirms is current only until this
      // change); this change starts the next.
      if (I < S->Frontier && S->Frontier > S->FirstDirty)
        UpdateSlots(*S, S->Node.size());
      S->Dirty[I] = TWorldMatrixSlots::DirtyOwn;
      S->Translation[I] = FTranslation;
      S->OnlyTranslation[I] = FOnlyTranslation;
      // A pass that has not started yet starts at the lowest changed slot.
      if (S->Frontier == S->FirstDirty || S->FirstDirty == S->Node.size())
        S->FirstDirty = S->Frontier = std::min(S->FirstDirty, I);
    }
  }
  BumpStamp();
  VisibleChangeHere({vcVisibleGeometry});
  if (UpdatePhysics && FWorld && FWorld->EnablePhysics())
    PushPhysicsTransform(true);
  ChangedTransform();
}

void TZelmarTransform::PushPhysicsTransform(bool Recursive)
{
  if (FRigidBody && PhysicsHooks().RigidBodyTransformChanged)
    PhysicsHooks().RigidBodyTransformChanged(FRigidBody);
  if (Recursive && FDescendantHasRigidBody)
    for (Integer I = 0; I < FChildren.Count(); ++I)
      FChildren.FItems[static_cast<size_t>(I)]->PushPhysicsTransform(true);
}

void TZelmarTransform::NotifyScaleChanged(bool Recursive)
{
  if (FCollider && PhysicsHooks().ColliderScaleChanged)
    PhysicsHooks().ColliderScaleChanged(FCollider);
  if (Recursive && FDescendantHasCollider)
    for (Integer I = 0; I < FChildren.Count(); ++I)
      FChildren.FItems[static_cast<size_t>(I)]->NotifyScaleChanged(true);
}

void TZelmarTransform::UpdateLocalCache() const
{
  FMatrices->Local = TMatrix4::Identity();
  FMatrices->LocalInverse = TMatrix4::Identity();
  TransformMatricesMult(FMatrices->Local, FMatrices->LocalInverse);
  FLocalValid = true;
}

const TMatrix4 &TZelmarTransform::Transform() const
{
  if (!FLocalValid)
    UpdateLocalCache();
  return FMatrices->Local;
}

const TMatrix4 &TZelmarTransform::InverseTransform() const
{
  if (!FLocalValid)
    UpdateLocalCache();
  return FMatrices->LocalInverse;
}

void TZelmarTransform::TransformMatrices(TMatrix4 &M, TMatrix4 &InvM) const
{
  M = TMatrix4::Identity();
  InvM = TMatrix4::Identity();
  TransformMatricesMult(M, InvM);
}

void TZelmarTransform::TransformMatricesMult(TMatrix4 &M, TMatrix4 &InvM) const
{
  zelmar::TransformMatricesMult(M, InvM, FCenter, FRotation, FScale, FScaleOrientation, FTranslation);
}

// Direction and up ----------------------------------------------------------------

TVector3 TZelmarTransform::Direction() const
{
  return RotatePointAroundAxis(FRotation, OrientationDefaultDirection(FOrientation));
}

TVector3 TZelmarTransform::Up() const
{
  return RotatePointAroundAxis(FRotation, OrientationDefaultUp(FOrientation));
}

TVector4 TZelmarTransform::RotationFromDirectionUp(const TVector3 &ADirection, const TVector3 &AUp) const
{
  return OrientationFromDirectionUp(ADirection, AUp, OrientationDefaultDirection(FOrientation),
                                    OrientationDefaultUp(FOrientation));
}

void TZelmarTransform::SetDirection(const TVector3 &Value)
{
  TVector3 NewUp = Up();
  MakeVectorOrthogonal(NewUp, Value);
  SetRotation(RotationFromDirectionUp(Value, NewUp));
}

void TZelmarTransform::SetUp(const TVector3 &Value)
{
  TVector3 NewDirection = Direction();
  MakeVectorOrthogonal(NewDirection, Value);
  SetRotation(RotationFromDirectionUp(NewDirection, Value));
}

void TZelmarTransform::SetUpAdjusted(const TVector3 &Value)
{
  TVector3 NewUp = Value;
  const TVector3 D = Direction();
  MakeVectorOrthogonal(NewUp, D);
  SetRotation(RotationFromDirectionUp(D, NewUp));
}

void TZelmarTransform::GetView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const
{
  APosition = FTranslation;
  ADirection = Direction();
  AUp = Up();
}

void TZelmarTransform::SetView(const TVector3 &ADirection, const TVector3 &AUp, bool AdjustUp)
{
  TVector3 D = ADirection, U = AUp;
  if (AdjustUp)
    MakeVectorOrthogonal(U, D);
  else
    MakeVectorOrthogonal(D, U);
  SetRotation(RotationFromDirectionUp(D, U));
}

void TZelmarTransform::SetView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                               bool AdjustUp)
{
  SetTranslation(APosition);
  SetView(ADirection, AUp, AdjustUp);
}

// World transformation ------------------------------------------------------------

TWorldMatrixSlots *TZelmarTransform::WorldSlots() const
{
  return FWorld ? static_cast<const TZelmarTransform *>(FWorld)->FMatrixSlots.get() : nullptr;
}

void TZelmarTransform::MarkSlotsStale(const TZelmarAbstractRootTransform *AWorld)
{
  if (AWorld) {
    TWorldMatrixSlots *S = static_cast<const TZelmarTransform *>(AWorld)->FMatrixSlots.get();
    if (S && !S->Stale) {
      // A rebuilt table learns what is stale from the nodes: end the pass under way.
      UpdateSlots(*S, S->Node.size());
      S->Stale = true;
    }
  }
}

void TZelmarTransform::RebuildSlots(const TZelmarTransform &AWorld, TWorldMatrixSlots &S)
{
  // The world's nodes, preorder from the world through unique parents, each once
  // (without recursion: deep trees), with their parents' indexes here.
  std::vector<const TZelmarTransform *> Found;
  std::vector<Integer> FoundParent;
  std::vector<std::pair<const TZelmarTransform *, Integer>> Stack;
  Stack.emplace_back(&AWorld, -1);
  while (!Stack.empty()) {
    const auto [N, ParentIndex] = Stack.back();
    Stack.pop_back();
    // A node listed twice in its parent is reached twice: the first visit counts.
    if (N->FSlot >= 0 && static_cast<size_t>(N->FSlot) < Found.size() &&
        Found[static_cast<size_t>(N->FSlot)] == N)
      continue;
    const auto Index = static_cast<Integer>(Found.size());
    N->FSlot = Index;
    Found.push_back(N);
    FoundParent.push_back(ParentIndex);
    for (size_t I = N->FChildren.FItems.size(); I-- > 0;) {
      const TZelmarTransform *C = N->FChildren.FItems[I];
      if (C && C != &AWorld && C->FUniqueParent == N && C->FWorld == AWorld.FWorld)
        Stack.emplace_back(C, Index);
    }
  }
  const size_t Count = Found.size();

  // Slots in the order of the nodes in memory where a parent comes first (nodes
  // made one after another then stream through the pass): a node whose parent is
  // not placed yet waits for it and follows it.
  std::vector<Integer> ByAddress(Count);
  for (size_t I = 0; I < Count; ++I)
    ByAddress[I] = static_cast<Integer>(I);
  std::sort(ByAddress.begin(), ByAddress.end(), [&Found](Integer A, Integer B) {
    return std::less<const TZelmarTransform *>()(Found[static_cast<size_t>(A)],
                                                 Found[static_cast<size_t>(B)]);
  });
  std::vector<Integer> SlotOf(Count, -1), FirstWaiting(Count, -1), NextWaiting(Count, -1);
  std::vector<Integer> Placing;
  Integer Placed = 0;
  for (const Integer I : ByAddress) {
    const Integer P = FoundParent[static_cast<size_t>(I)];
    if (P >= 0 && SlotOf[static_cast<size_t>(P)] < 0) {
      NextWaiting[static_cast<size_t>(I)] = FirstWaiting[static_cast<size_t>(P)];
      FirstWaiting[static_cast<size_t>(P)] = I;
      continue;
    }
    Placing.push_back(I);
    while (!Placing.empty()) {
      const Integer N = Placing.back();
      Placing.pop_back();
      SlotOf[static_cast<size_t>(N)] = Placed++;
      for (Integer W = FirstWaiting[static_cast<size_t>(N)]; W >= 0; W = NextWaiting[static_cast<size_t>(W)])
        Placing.push_back(W);
    }
  }

  if (++GSlotsVersion == 0)
    GSlotsVersion = 1;
  S.Version = GSlotsVersion;
  S.Node.assign(Count, nullptr);
  S.Matrices.assign(Count, nullptr);
  S.Parent.assign(Count, -1);
  S.Id.assign(Count, 0);
  S.Translation.assign(Count, TVector3(0, 0, 0));
  S.OnlyTranslation.assign(Count, 0);
  S.Dirty.assign(Count, 0);
  S.FirstDirty = Count;
  for (size_t I = 0; I < Count; ++I) {
    const TZelmarTransform *N = Found[I];
    const Integer P = FoundParent[I];
    const auto Slot = static_cast<size_t>(SlotOf[I]);
    N->FSlot = SlotOf[I];
    N->FSlotsVersion = S.Version;
    S.Node[Slot] = N;
    S.Matrices[Slot] = N->FMatrices;
    S.Parent[Slot] = P < 0 ? -1 : SlotOf[static_cast<size_t>(P)];
    S.Id[Slot] = N->FTransformId;
    S.Translation[Slot] = N->FTranslation;
    S.OnlyTranslation[Slot] = N->FOnlyTranslation;
    // Stale as the walk up would find it: invalid, or the parent has new matrices since.
    if (!N->FWorldValid)
      S.Dirty[Slot] = TWorldMatrixSlots::DirtyOwn;
    else if (P >= 0 && Found[static_cast<size_t>(P)]->FTransformId != N->FParentTransformId)
      S.Dirty[Slot] = TWorldMatrixSlots::DirtyFromParent;
    if (S.Dirty[Slot])
      S.FirstDirty = std::min(S.FirstDirty, Slot);
  }
  S.Frontier = S.FirstDirty;
  S.Stale = false;
  S.StaleRecomputed = 0;
}

void TZelmarTransform::UpdateSlots(TWorldMatrixSlots &S, size_t End)
{
  const size_t Count = S.Node.size();
  End = std::min(End, Count);
  TTransformMatrices *const *Matrices = S.Matrices.data();
  const Integer *Parent = S.Parent.data();
  unsigned char *Dirty = S.Dirty.data();
  if (S.FirstDirty >= Count)
    return;
  // Far enough ahead for the node and its matrices to arrive before their turn.
  constexpr size_t Ahead = 16;
  for (size_t I = S.Frontier; I < End; ++I) {
    const Integer P = Parent[I];
    const unsigned char D = Dirty[I];
    if (!D) {
      if (P < 0 || !Dirty[P])
        continue;
      Dirty[I] = TWorldMatrixSlots::DirtyFromParent;
    } else if (D == TWorldMatrixSlots::DirtyOwn) {
      // The local matrices the computation reads.
      const TZelmarTransform *N = S.Node[I];
      if (!N->FLocalValid && (P < 0 || !S.OnlyTranslation[I]))
        N->UpdateLocalCache();
    }
    if (I + Ahead < Count) {
      __builtin_prefetch(&S.Node[I + Ahead]->FWorldCheckedStamp, 1);
      TTransformMatrices *A = Matrices[I + Ahead];
      __builtin_prefetch(&A->World, 1);
      __builtin_prefetch(&A->WorldInverse, 1);
      __builtin_prefetch(&A->Local, 0);
      __builtin_prefetch(&A->LocalInverse, 0);
    }
    ComputeWorldMatrices(*Matrices[I], P < 0 ? nullptr : Matrices[P], S.OnlyTranslation[I], S.Translation[I]);
    S.Id[I] = TakeTransformId();
    {
      // Confirmed here, while its cache line is at hand: a walk over the nodes in
      // slot order then finds each one current without a call.
      const TZelmarTransform *N = S.Node[I];
      N->FTransformId = S.Id[I];
      if (P >= 0)
        N->FParentTransformId = S.Id[static_cast<size_t>(P)];
      N->FWorldValid = true;
      N->FWorldCheckedStamp = InternalChangeStamp;
    }
  }
  S.Frontier = std::max(S.Frontier, End);
  if (S.Frontier == Count) {
    std::fill(S.Dirty.begin() + static_cast<std::ptrdiff_t>(std::min(S.FirstDirty, Count)), S.Dirty.end(), 0);
    S.FirstDirty = Count;
  }
}

void TZelmarTransform::UpdateWorldTransformation() const
{
  // Nothing changed anywhere since this node last confirmed its matrices.
  if (WorldConfirmed())
    return;
  if (FWorld) {
    std::unique_ptr<TWorldMatrixSlots> &Slots = static_cast<TZelmarTransform *>(FWorld)->FMatrixSlots;
    if (Slots && !Slots->Stale) {
      const Integer Slot = Slots->SlotOf(FSlot, FSlotsVersion);
      if (Slot >= 0) {
        const auto I = static_cast<size_t>(Slot);
        // The pass under way, up to a little past this slot.
        if (I >= Slots->Frontier && Slots->FirstDirty < Slots->Node.size())
          UpdateSlots(*Slots, I + SlotsPassStep);
        // Current now: recomputed (and its ids written) by a pass, or unchanged
        // since; the pass and the table's build keep the node's ids equal to its slot's.
        FWorldValid = true;
        FWorldCheckedStamp = InternalChangeStamp;
        return;
      }
      // Not in the table: its walk finds every table node current.
      UpdateSlots(*Slots, Slots->Node.size());
    } else {
      // Walk as before; once enough matrices were recomputed this way, build the table.
      const Cardinal IdsBefore = GNextTransformId;
      UpdateWorldByWalk();
      if (!Slots)
        Slots = std::make_unique<TWorldMatrixSlots>();
      Slots->StaleRecomputed += GNextTransformId - IdsBefore;
      if (Slots->StaleRecomputed > 64 + Slots->Node.size() / 16)
        RebuildSlots(*FWorld, *Slots);
      return;
    }
  }
  UpdateWorldByWalk();
}

void TZelmarTransform::UpdateWorldByWalk() const
{
  // The usual case of a walk parents first: only this node is stale.
  if (reinterpret_cast<const TZelmarTransform *>(FWorld) != this && FUniqueParent &&
      FUniqueParent->WorldConfirmed()) {
    UpdateWorldFromParent();
    return;
  }
  // The path up to the first confirmed ancestor (or the world), walked without
  // recursion so that deep trees cannot exhaust the stack; computed top-down.
  constexpr size_t InlineCount = 32;
  const TZelmarTransform *Inline[InlineCount];
  std::vector<const TZelmarTransform *> More;
  size_t Count = 0;
  const TZelmarTransform *N = this;
  while (true) {
    if (Count < InlineCount)
      Inline[Count] = N;
    else
      More.push_back(N);
    ++Count;
    if (reinterpret_cast<const TZelmarTransform *>(N->FWorld) == N)
      break;
    const TZelmarTransform *P = N->Parent();
    if (P->WorldConfirmed())
      break;
    N = P;
  }
  for (size_t I = Count; I-- > 0;)
    (I < InlineCount ? Inline[I] : More[I - InlineCount])->UpdateWorldFromParent();
}

void TZelmarTransform::UpdateWorldFromParent() const
{
  const TZelmarTransform *P = nullptr;
  if (reinterpret_cast<const TZelmarTransform *>(FWorld) != this) {
    P = FUniqueParent;
    if (P->FTransformId != FParentTransformId)
      FWorldValid = false;
  }
  if (!FWorldValid)
    RecomputeWorld(P);
  FWorldCheckedStamp = TZelmarTransform::InternalChangeStamp;
}

void TZelmarTransform::RecomputeWorld(const TZelmarTransform *P) const
{
  FTransformId = TakeTransformId();
  if (P)
    FParentTransformId = P->FTransformId;
  if (!FLocalValid && (!P || !FOnlyTranslation))
    UpdateLocalCache();
  ComputeWorldMatrices(*FMatrices, P ? P->FMatrices : nullptr, FOnlyTranslation, FTranslation);
  FWorldValid = true;
}

bool TZelmarTransform::HasWorldTransform() const
{
  return FWorld && (reinterpret_cast<const TZelmarTransform *>(FWorld) == this || FUniqueParent);
}

TVector3 TZelmarTransform::WorldTranslation() const
{
  return TranslationFromMatrix(WorldTransform());
}

void TZelmarTransform::GetWorldView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const
{
  TVector3 T, S;
  TVector4 R;
  MatrixDecompose(WorldTransform(), T, R, S);
  APosition = T;
  ADirection = RotatePointAroundAxis(R, OrientationDefaultDirection(FOrientation));
  AUp = RotatePointAroundAxis(R, OrientationDefaultUp(FOrientation));
}

TViewVectors TZelmarTransform::GetWorldView() const
{
  TViewVectors V;
  GetWorldView(V.Translation, V.Direction, V.Up);
  return V;
}

void TZelmarTransform::SetWorldView(const TVector3 &APosition, const TVector3 &ADirection,
                                    const TVector3 &AUp, bool AdjustUp)
{
  if (!FUniqueParent) {
    SetView(APosition, ADirection, AUp, AdjustUp);
    return;
  }
  TVector3 D = ADirection, U = AUp;
  if (AdjustUp)
    MakeVectorOrthogonal(U, D);
  else
    MakeVectorOrthogonal(D, U);
  const TMatrix4 M = TranslationMatrix(APosition) * RotationMatrixRad(RotationFromDirectionUp(D, U));
  const TMatrix4 &ParentWorld = FUniqueParent->WorldTransform();
  TMatrix4 ParentInverse;
  if (std::fabs(ParentWorld.Determinant()) <= 1e-4f || !TryMatrixInverse(ParentWorld, ParentInverse)) {
    WriteWarningUncategorized(
        "Camera under non-reversible world transformation, cannot apply camera vectors reliably.");
    return;
  }
  TVector3 T, S;
  TVector4 R;
  MatrixDecompose(ParentInverse * M, T, R, S);
  SetTranslation(T);
  SetRotation(R);
  SetScale(S);
}

TVector3 TZelmarTransform::WorldDirection() const
{
  return FUniqueParent ? FUniqueParent->LocalToWorldDirection(Direction()) : Direction();
}

void TZelmarTransform::SetWorldDirection(const TVector3 &Value)
{
  SetDirection(FUniqueParent ? FUniqueParent->WorldToLocalDirection(Value) : Value);
}

TVector3 TZelmarTransform::WorldMiddle() const
{
  return FUniqueParent ? FUniqueParent->LocalToWorld(Middle()) : Middle();
}

TVector3 TZelmarTransform::LocalToWorld(const TVector3 &Point) const
{
  return MatTransformPoint(WorldTransform(), Point);
}

TVector3 TZelmarTransform::WorldToLocal(const TVector3 &Point) const
{
  return MatTransformPoint(WorldInverseTransform(), Point);
}

TVector3 TZelmarTransform::LocalToWorldDirection(const TVector3 &Dir) const
{
  return MatTransformDirection(WorldTransform(), Dir);
}

TVector3 TZelmarTransform::WorldToLocalDirection(const TVector3 &Dir) const
{
  return MatTransformDirection(WorldInverseTransform(), Dir);
}

Single TZelmarTransform::LocalToWorldDistance(Single D) const
{
  return D * Approximate3DScale(WorldTransform());
}

Single TZelmarTransform::WorldToLocalDistance(Single D) const
{
  const Single S = Approximate3DScale(WorldTransform());
  return S == 0 ? 0 : D / S;
}

TVector3 TZelmarTransform::OutsideToLocal(const TVector3 &Point) const
{
  return FOnlyTranslation ? Point - FTranslation : MatTransformPoint(InverseTransform(), Point);
}

TVector3 TZelmarTransform::LocalToOutside(const TVector3 &Point) const
{
  return FOnlyTranslation ? Point + FTranslation : MatTransformPoint(Transform(), Point);
}

// Bounding boxes ------------------------------------------------------------------

TBox3D TZelmarTransform::LocalBoundingBox() const
{
  TBox3D Result = TBox3D::Empty();
  if (!FExists)
    return Result;
  for (const TZelmarTransform *C : FChildren)
    if (!C->FExcludeFromParentBoundingBox || GIncludeExcludedChildren > 0)
      Result.Include(C->BoundingBox());
  return Result;
}

TBox3D TZelmarTransform::BoundingBox() const
{
  const TBox3D B = LocalBoundingBox();
  if (B.IsEmpty())
    return B;
  return FOnlyTranslation ? B.Translate(FTranslation) : B.Transform(Transform());
}

TBox3D TZelmarTransform::WorldBoundingBox() const
{
  const TBox3D B = LocalBoundingBox();
  return B.IsEmpty() ? B : B.Transform(WorldTransform());
}

// Input ---------------------------------------------------------------------------

bool TZelmarTransform::Press(const TInputPressRelease &Event)
{
  if (!FExists)
    return false;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    if (FChildren.FItems[static_cast<size_t>(I)]->Press(Event))
      return true;
  return false;
}

bool TZelmarTransform::Release(const TInputPressRelease &Event)
{
  if (!FExists)
    return false;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    if (FChildren.FItems[static_cast<size_t>(I)]->Release(Event))
      return true;
  return false;
}

bool TZelmarTransform::PointingDevicePress(const TRayCollisionNode &, Single)
{
  return false;
}

bool TZelmarTransform::PointingDeviceRelease(const TRayCollisionNode &, Single, bool)
{
  return false;
}

bool TZelmarTransform::PointingDeviceMove(const TRayCollisionNode &, Single)
{
  return false;
}

// Update --------------------------------------------------------------------------

void TZelmarTransform::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  (void)RemoveMe;
  Integer I = 0;
  while (I < BehaviorsCount()) {
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    TRemoveType Request = rtNone;
    B->Update(SecondsPassed, Request);
    if ((Request == rtRemove || Request == rtRemoveAndFree) && I < BehaviorsCount() &&
        FBehaviors[static_cast<size_t>(I)] == B) {
      RemoveBehaviorIndex(I);
      if (Request == rtRemoveAndFree)
        delete B;
    } else
      ++I;
  }
  ProcessDelayedRemovals();

  FDescendantHasCollider = false;
  FDescendantHasRigidBody = false;
  I = 0;
  while (I < FChildren.Count()) {
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    if (!C->FExists) {
      ++I;
      continue;
    }
    TRemoveType Request = rtNone;
    C->Update(SecondsPassed, Request);
    if (Request == rtRemove || Request == rtRemoveAndFree) {
      const Integer At =
          (I < FChildren.Count() && FChildren.FItems[static_cast<size_t>(I)] == C) ? I : FChildren.IndexOf(C);
      if (At >= 0)
        FChildren.Delete(At);
      if (Request == rtRemoveAndFree)
        delete C;
    } else {
      if (C->FCollider || C->FDescendantHasCollider)
        FDescendantHasCollider = true;
      if (C->FRigidBody || C->FDescendantHasRigidBody)
        FDescendantHasRigidBody = true;
      ++I;
    }
  }
  ProcessDelayedRemovals();
  if (FUpdateListeners)
    FUpdateListeners->CallAll(this);
  if (!InsideEditor())
    LegacyGravityUpdate(SecondsPassed);
}

// Rendering -----------------------------------------------------------------------

void TZelmarTransform::CallBeforeRender(TRenderParams &Params)
{
  if (!FOverridesBeforeRender || !Params.RenderingCamera)
    return;
  const TViewVectors View = Params.RenderingCamera->View;
  const TTransformation ParentTransformation = *Params.Transformation;
  bool Recompute = false;
  for (Integer I = 0; I < BehaviorsCount(); ++I) {
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    if (!B->InternalOverridesBeforeRender())
      continue;
    B->BeforeRender(View, ParentTransformation);
    if (I < BehaviorsCount() && FBehaviors[static_cast<size_t>(I)] == B &&
        !B->InternalOverridesBeforeRender())
      Recompute = true;
  }
  if (Recompute)
    RecomputeOverridesBeforeRender();
}

namespace {

void WarnNaNMatrix(const TZelmarTransform &T, const TMatrix4 &M)
{
  WriteLogMultiline(
      "Transform",
      Format("Inverse transform of \"%s\" (%s) matrix has NaN value inside:\n%s\n  Matrix source: Center %s, "
             "Rotation %s, Scale %s, ScaleOrientation %s, Translation %s",
             {T.Name(), T.ClassName(), M.ToRawString("  ", "%g"), T.Center().ToString(),
              T.Rotation().ToString(), T.Scale().ToString(), T.ScaleOrientation().ToString(),
              T.Translation().ToString()}));
}

/* Copies the walk's transformation and frustum, applies T's local transformation, and restores on exit. */
class TTransformedParams {
public:
  TTransformedParams(TZelmarTransform &T, TRenderParams &Params)
      : FParams(Params), FSavedTransformation(Params.Transformation), FSavedFrustum(Params.Frustum)
  {
    FTransformation = *Params.Transformation;
    if (Params.Frustum)
      FFrustum = *Params.Frustum;
    if (T.IgnoreParentScale())
      FTransformation.RemoveScale();
    if (T.OnlyTranslation()) {
      FTransformation.Translate(T.Translation());
      if (Params.Frustum)
        FFrustum.MoveVar(-T.Translation());
    } else {
      FTransformation.Multiply(T.Center(), T.Rotation(), T.Scale(), T.ScaleOrientation(), T.Translation());
      if (std::isnan(FTransformation.Transform.Data[0][0]))
        WarnNaNMatrix(T, FTransformation.Transform);
      if (Params.Frustum)
        FFrustum = FFrustum.Transform(T.Transform());
    }
    Params.Transformation = &FTransformation;
    if (Params.Frustum)
      Params.Frustum = &FFrustum;
  }
  ~TTransformedParams()
  {
    FParams.Transformation = FSavedTransformation;
    FParams.Frustum = FSavedFrustum;
  }
  TTransformedParams(const TTransformedParams &) = delete;
  TTransformedParams &operator=(const TTransformedParams &) = delete;

private:
  TRenderParams &FParams;
  const TTransformation *FSavedTransformation;
  const TFrustum *FSavedFrustum;
  TTransformation FTransformation;
  TFrustum FFrustum;
};

bool TranslationNearZero(const TVector3 &T)
{
  return std::fabs(T.X) <= 1e-4f && std::fabs(T.Y) <= 1e-4f && std::fabs(T.Z) <= 1e-4f;
}

} // namespace

void TZelmarTransform::Render(TRenderParams &Params)
{
  const bool SavedInsideOriginalTree = Params.InsideOriginalTree;
  Params.InsideOriginalTree = SavedInsideOriginalTree && FCountsAsParent;
  const Integer SavedDepthLayer = Params.DepthLayer;
  if (FRenderLayer != rlParent)
    Params.DepthLayer = FRenderLayer == rlBack ? 2 : 1;
  struct TRestore {
    TRenderParams &P;
    bool Inside;
    Integer Layer;
    ~TRestore()
    {
      P.InsideOriginalTree = Inside;
      P.DepthLayer = Layer;
    }
  } Restore{Params, SavedInsideOriginalTree, SavedDepthLayer};

  CallBeforeRender(Params);
  if (FOnlyTranslation && TranslationNearZero(FTranslation) && !FIgnoreParentScale) {
    LocalRender(Params);
    return;
  }
  TTransformedParams Transformed(*this, Params);
  LocalRender(Params);
}

void TZelmarTransform::RenderWithFrustum(const TFrustum &AFrustum, TRenderParams &Params)
{
  const TFrustum *Saved = Params.Frustum;
  Params.Frustum = &AFrustum;
  struct TRestore {
    TRenderParams &P;
    const TFrustum *F;
    ~TRestore() { P.Frustum = F; }
  } Restore{Params, Saved};
  Render(Params);
}

void TZelmarTransform::LocalRender(TRenderParams &Params)
{
  if (!CheckVisible())
    return;
  ProcessDelayedRemovals();
  const TZelmarTransformList &List = GetList();
  for (Integer I = 0; I < List.Count(); ++I)
    List.FItems[static_cast<size_t>(I)]->Render(Params);
}

void TZelmarTransform::RenderShadowVolume(TRenderParams &Params,
                                          TBaseShadowVolumeRenderer &ShadowVolumeRenderer)
{
  if (FOnlyTranslation && TranslationNearZero(FTranslation)) {
    LocalRenderShadowVolume(Params, ShadowVolumeRenderer);
    return;
  }
  TTransformedParams Transformed(*this, Params);
  LocalRenderShadowVolume(Params, ShadowVolumeRenderer);
}

void TZelmarTransform::LocalRenderShadowVolume(TRenderParams &Params,
                                               TBaseShadowVolumeRenderer &ShadowVolumeRenderer)
{
  if (!CheckVisible() || !FCastShadows)
    return;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->RenderShadowVolume(Params, ShadowVolumeRenderer);
}

void TZelmarTransform::PrepareResources(TPrepareResourcesOptions Options, TPrepareParams &Params)
{
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->PrepareResources(Options, Params);
  if (!FRegisteredGLContextClose) {
    ApplicationProperties().OnGLContextCloseObject().Add(
        TNotifyEvent::Method<&TZelmarTransform::GLContextCloseEvent>(this));
    FRegisteredGLContextClose = true;
  }
}

// Building an X3D node ------------------------------------------------------------

TX3DNode *TZelmarTransform::InternalBuildNode()
{
  TTransformNodeBuilder *Builder = GTransformNodeBuilder;
  if (!Builder)
    return nullptr;
  const auto NonZeroRotation = [](const TVector4 &R) {
    return (R.X == 0 && R.Y == 0 && R.Z == 0 && R.W == 0) ? TVector4(0, 0, 1, 0) : R;
  };
  TX3DNode *Node = Builder->CreateTransformNode(Name(), FTranslation, NonZeroRotation(FRotation), FScale,
                                                NonZeroRotation(FScaleOrientation), FCenter);
  try {
    if (TX3DNode *Inside = InternalBuildNodeInside())
      Builder->AddChild(Node, Inside);
    for (TZelmarTransform *C : FChildren)
      if (!C->ComponentStyle().Contains(csTransient))
        if (TX3DNode *ChildNode = C->InternalBuildNode())
          Builder->AddChild(Node, ChildNode);
  } catch (...) {
    Builder->FreeNode(Node);
    throw;
  }
  return Node;
}

// Serialization -------------------------------------------------------------------

void TZelmarTransform::ChildrenEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (Integer I = 0; I < FChildren.Count(); ++I) {
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      Proc(C);
  }
}

void TZelmarTransform::ChildrenAdd(TComponent *NewComponent)
{
  auto *C = dynamic_cast<TZelmarTransform *>(NewComponent);
  if (!C)
    throw EInvalidCast(Format("Children of %s must be TZelmarTransform, not %s",
                              {ClassName(), NewComponent ? NewComponent->ClassName() : "nil"}));
  Add(C);
}

void TZelmarTransform::ChildrenClear()
{
  for (Integer I = FChildren.Count() - 1; I >= 0; --I) {
    if (I >= FChildren.Count())
      continue;
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      delete C;
  }
}

void TZelmarTransform::BehaviorsEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (TZelmarBehavior *B : FBehaviors)
    if (!B->ComponentStyle().Contains(csSubComponent) && !B->ComponentStyle().Contains(csTransient))
      Proc(B);
}

void TZelmarTransform::BehaviorsAdd(TComponent *NewComponent)
{
  auto *B = dynamic_cast<TZelmarBehavior *>(NewComponent);
  if (!B)
    throw EInvalidCast(Format("Behaviors of %s must be TZelmarBehavior, not %s",
                              {ClassName(), NewComponent ? NewComponent->ClassName() : "nil"}));
  AddBehavior(B);
}

void TZelmarTransform::BehaviorsClear()
{
  for (Integer I = BehaviorsCount() - 1; I >= 0; --I) {
    if (I >= BehaviorsCount())
      continue;
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    if (!B->ComponentStyle().Contains(csSubComponent) && !B->ComponentStyle().Contains(csTransient))
      delete B;
  }
}

void TZelmarTransform::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  SerializationProcess.SerializeList(
      "Children",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarTransform::ChildrenEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarTransform::ChildrenAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarTransform::ChildrenClear>(this));
  SerializationProcess.SerializeList(
      "Behaviors",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarTransform::BehaviorsEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarTransform::BehaviorsAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarTransform::BehaviorsClear>(this));
}

TPropertySections TZelmarTransform::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Exists" || PropertyName == "CastShadows" || PropertyName == "RenderLayer")
    return {psBasic};
  if (PropertyName == "CenterPersistent" || PropertyName == "ScaleOrientationPersistent")
    return {psLayout};
  if (PropertyName == "RotationPersistent" || PropertyName == "ScalePersistent" ||
      PropertyName == "TranslationPersistent" || PropertyName == "DirectionPersistent" ||
      PropertyName == "UpPersistent")
    return {psBasic, psLayout};
  return TZelmarComponent::PropertySections(PropertyName);
}

void TZelmarTransform::CollectDesignWarnings(std::vector<std::string> &Lines)
{
  TZelmarComponent::CollectDesignWarnings(Lines);
  const bool HasBody = FRigidBody != nullptr;
  const bool HasCollider = PhysicsHooks().ColliderClass && FindBehavior(PhysicsHooks().ColliderClass());
  if (HasBody != HasCollider)
    Lines.push_back("Both TZelmarRigidBody and TZelmarCollider behaviors are required for physics to affect "
                    "this component.");
  if (HasBody && HasCollider) {
    if (!(FScale.X > 0 && FScale.Y > 0 && FScale.Z > 0 && SameTolerant4(FScale.X, FScale.Y) &&
          SameTolerant4(FScale.X, FScale.Z)))
      Lines.push_back("Physics engine only supports a uniform scale: all 3 scale components must be equal "
                      "and posititive.");
  } else if (PhysicsHooks().JointClass && FindBehavior(PhysicsHooks().JointClass()))
    Lines.push_back(
        "Physics joint only works if also TZelmarRigidBody and TZelmarCollider behaviors are present.");
}

} // namespace zelmar
