#pragma once
// TZelmarStickToSurface: a behaviour that keeps its parent transform on the surface
// of another transform, Target. Every update it casts a ray from the parent's
// origin along Direction (in the parent's own coordinates, down by default),
// starting outside Target, and moves the parent's Translation to where the ray
// hits Target. By default (OnlyAtDesign) it works only inside the editor, where
// it helps placing objects on the ground; with OnlyAtDesign false it runs in
// the game too.
//
//   auto *Stick = new TZelmarStickToSurface(Owner);
//   Stick->SetTarget(Terrain);
//   Stick->SetOnlyAtDesign(false);
//   Tree->AddBehavior(Stick);   // the tree stands on the terrain below it
//
// The parent must not be a child of Target (the ray would hit the parent itself:
// a warning is logged once per Target). Freeing Target clears it. Only one per
// transform. Main thread only.

#include <string>

#include "engine/math/vectors.h"
#include "engine/transform/behavior.h"

namespace zelmar {

class TZelmarVector3Persistent;

class TZelmarStickToSurface : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarStickToSurface, TZelmarBehavior)
public:
  explicit TZelmarStickToSurface(TComponent *AOwner);
  ~TZelmarStickToSurface() override;
  static void PublishProperties(TPropertyBuilder<TZelmarStickToSurface> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The surface; free-notified. Changing it allows the warnings again. */
  TZelmarTransform *Target() const { return FTarget; }
  void SetTarget(TZelmarTransform *Value);
  bool OnlyAtDesign() const { return FOnlyAtDesign; }
  void SetOnlyAtDesign(bool Value) { FOnlyAtDesign = Value; }
  /* The ray's direction in the parent's own coordinates. */
  const TVector3 &Direction() const { return FDirection; }
  void SetDirection(const TVector3 &Value) { FDirection = Value; }
  TZelmarVector3Persistent *DirectionPersistent() const { return FDirectionPersistent; }

  bool CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot) override;
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  TVector3 GetDirectionValue() { return FDirection; }
  void SetDirectionValue(const TVector3 &Value) { FDirection = Value; }

  TZelmarTransform *FTarget = nullptr;
  bool FOnlyAtDesign = true;
  TVector3 FDirection{0, -1, 0};
  TZelmarVector3Persistent *FDirectionPersistent = nullptr;
  bool FWarningCollidesWithSelfDone = false;
  bool FWarningTargetNotHitDone = false;
};

} // namespace zelmar
