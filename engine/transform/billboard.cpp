#include "engine/transform/billboard.h"

#include "engine/files/persistent_vectors.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/transform/transform.h"

namespace zelmar {

TZelmarBillboard::TZelmarBillboard(TComponent *AOwner) : TZelmarBehavior(AOwner)
{
  FAxisOfRotationPersistent = new TZelmarVector3Persistent(this);
  FAxisOfRotationPersistent->SetSubComponent(true);
  FAxisOfRotationPersistent->SetName("AxisOfRotationPersistent");
  FAxisOfRotationPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarBillboard::GetAxisOfRotationValue>(this));
  FAxisOfRotationPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarBillboard::SetAxisOfRotationValue>(this));
  FAxisOfRotationPersistent->SetDefaultValue(TVector3(0, 1, 0));
}

void TZelmarBillboard::PublishProperties(TPropertyBuilder<TZelmarBillboard> &P)
{
  using T = TZelmarBillboard;
  P.Property("AxisOfRotationPersistent", &T::AxisOfRotationPersistent);
  P.Property("MatchCameraDirection", &T::MatchCameraDirection, &T::SetMatchCameraDirection).Default(true);
}

TPropertySections TZelmarBillboard::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "AxisOfRotationPersistent" || PropertyName == "MatchCameraDirection")
    return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

bool TZelmarBillboard::CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot)
{
  if (!TZelmarBehavior::CanAttachToParent(NewParent, ReasonWhyCannot))
    return false;
  if (NewParent->FindBehavior(TZelmarBillboard::StaticClassInfo()) != nullptr) {
    ReasonWhyCannot = "Only one TZelmarBillboard behavior can be added to a given TZelmarTransform";
    return false;
  }
  return true;
}

void TZelmarBillboard::BeforeRender(const TViewVectors &CameraView,
                                    const TTransformation &ParentTransformation)
{
  TZelmarTransform *P = Parent();
  if (P == nullptr)
    return;
  const TMatrix4 &Inv = ParentTransformation.InverseTransform;
  const TVector3 Direction = FMatchCameraDirection ? -Inv.MultDirection(CameraView.Direction)
                                                   : Inv.MultPoint(CameraView.Translation) - P->Translation();
  P->SetCenter(TVector3(0, 0, 0));
  // A camera exactly at the parent, or straight along the axis, gives no facing:
  // the orientation stays as it was.
  if (FAxisOfRotation.IsPerfectlyZero()) {
    const TVector3 Up = Inv.MultDirection(CameraView.Up);
    if (!Direction.IsPerfectlyZero() && !VectorsParallel(Direction, Up))
      P->SetView(Direction, Up, true);
  } else if (!Direction.IsPerfectlyZero() && !VectorsParallel(Direction, FAxisOfRotation))
    P->SetView(Direction, FAxisOfRotation, false);
}

} // namespace zelmar
