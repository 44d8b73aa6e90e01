/*
 * Casts one ray per update from the parent's origin against Target and moves the parent to the hit
 * point. Update does the geometry in three spaces: the direction starts in the parent's own
 * coordinates, the ray is asked in the space of Target's unique parent, and the result is stored
 * in the space of the parent's unique parent. SetTarget and Notification keep FTarget from
 * dangling and re-arm the two warnings that Update logs once per Target.
 */
#include "engine/transform/stick_to_surface.h"

#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/boxes.h"
#include "engine/transform/collisions.h"
#include "engine/transform/transform.h"

namespace zelmar {

TZelmarStickToSurface::TZelmarStickToSurface(TComponent *AOwner) : TZelmarBehavior(AOwner)
{
  FDirectionPersistent = new TZelmarVector3Persistent(this);
  FDirectionPersistent->SetSubComponent(true);
  FDirectionPersistent->SetName("DirectionPersistent");
  // The wrapper stores no vector of its own here: its callbacks read and write FDirection, so
  // SetDirection and edits through the wrapper stay in step.
  FDirectionPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarStickToSurface::GetDirectionValue>(this));
  FDirectionPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarStickToSurface::SetDirectionValue>(this));
  FDirectionPersistent->SetDefaultValue(TVector3(0, -1, 0));
}

TZelmarStickToSurface::~TZelmarStickToSurface()
{
  // Takes this object off Target's free notification list, which would otherwise keep a pointer to
  // a destroyed behaviour.
  SetTarget(nullptr);
}

void TZelmarStickToSurface::PublishProperties(TPropertyBuilder<TZelmarStickToSurface> &P)
{
  using T = TZelmarStickToSurface;
  P.Property("DirectionPersistent", &T::DirectionPersistent);
  P.Property("OnlyAtDesign", &T::OnlyAtDesign, &T::SetOnlyAtDesign).Default(true);
  P.Property("Target", &T::Target, &T::SetTarget);
}

TPropertySections TZelmarStickToSurface::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "DirectionPersistent" || PropertyName == "Target" || PropertyName == "OnlyAtDesign")
    return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

void TZelmarStickToSurface::SetTarget(TZelmarTransform *Value)
{
  // Returning early also keeps the warnings silenced when the same Target is set again.
  if (FTarget == Value)
    return;
  if (FTarget != nullptr)
    FTarget->RemoveFreeNotification(this);
  FTarget = Value;
  if (FTarget != nullptr)
    FTarget->FreeNotification(this);
  FWarningCollidesWithSelfDone = false;
  FWarningTargetNotHitDone = false;
}

void TZelmarStickToSurface::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarBehavior::Notification(AComponent, Operation);
  // Target is already being destroyed, so the pointer is dropped without going through SetTarget.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FTarget) {
    FTarget = nullptr;
    FWarningCollidesWithSelfDone = false;
    FWarningTargetNotHitDone = false;
  }
}

bool TZelmarStickToSurface::CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot)
{
  if (!TZelmarBehavior::CanAttachToParent(NewParent, ReasonWhyCannot))
    return false;
  if (NewParent->FindBehavior(TZelmarStickToSurface::StaticClassInfo()) != nullptr) {
    ReasonWhyCannot = "Only one TZelmarStickToSurface behavior can be added to a given TZelmarTransform";
    return false;
  }
  return true;
}

void TZelmarStickToSurface::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarBehavior::Update(SecondsPassed, RemoveMe);
  TZelmarTransform *P = Parent();
  // UniqueParent is tested besides HasWorldTransform because the world itself has a world
  // transform but no parent, and the last line of this method needs that parent.
  if (!(InsideEditor() || !FOnlyAtDesign) || FTarget == nullptr || P == nullptr || !P->HasWorldTransform() ||
      P->UniqueParent() == nullptr || !FTarget->HasWorldTransform())
    return;

  // The ray goes in the space where Target's RayCollision takes it and answers:
  // Target's parent space (the world itself when Target is the world).
  TZelmarTransform *Space = FTarget->UniqueParent();
  const TVector3 WorldDirection = P->LocalToWorldDirection(FDirection);
  const TVector3 WorldOrigin = P->LocalToWorld(TVector3(0, 0, 0));
  const TVector3 D = Space != nullptr ? Space->WorldToLocalDirection(WorldDirection) : WorldDirection;
  const TVector3 O = Space != nullptr ? Space->WorldToLocal(WorldOrigin) : WorldOrigin;
  const TBox3D Box = FTarget->BoundingBox();
  // Backing up by the box diagonal lets a parent sunk below the surface still find it: with O (0,
  // 2, 0), D (0, -1, 0) and a diagonal of 10, the ray starts at (0, 12, 0). An empty box gives no
  // backing up.
  const Single L = Box.IsEmpty() ? 0 : Box.Diagonal();
  const std::unique_ptr<TRayCollision> Collision = FTarget->RayCollision(O - D * L, D, TTriangleIgnoreFunc());
  if (!Collision)
    return;

  const TRayCollisionNode *Hit = nullptr;
  for (Integer I = 0; I < Collision->Count(); ++I) {
    const TRayCollisionNode &Node = (*Collision)[I];
    // This test comes before the one for Target, so a list naming the parent ahead of Target stops
    // the update instead of sticking the parent to itself.
    if (Node.Item == P) {
      WriteWarningOnceFormat(
          FWarningCollidesWithSelfDone,
          "TZelmarStickToSurface \"%s\" with parent \"%s\": Testing for collision with Target "
          "\"%s\" resulted in a collision with ourselves, aborting. The object with "
          "TZelmarStickToSurface should not be a child of Target.",
          {Name(), P->Name(), FTarget->Name()});
      return;
    }
    if (Node.Item == FTarget) {
      Hit = &Node;
      break;
    }
  }
  if (Hit == nullptr) {
    WriteWarningOnceFormat(
        FWarningTargetNotHitDone,
        "TZelmarStickToSurface \"%s\" with parent \"%s\": Testing for collision with Target "
        "\"%s\" resolved, but Target not on colliders list",
        {Name(), P->Name(), FTarget->Name()});
    return;
  }
  const TVector3 WorldHit = Space != nullptr ? Space->LocalToWorld(Hit->Point) : Hit->Point;
  // Translation is expressed in the coordinates of the parent's unique parent, so the world hit is
  // converted with that node and not with P.
  P->SetTranslation(P->UniqueParent()->WorldToLocal(WorldHit));
}

} // namespace zelmar
