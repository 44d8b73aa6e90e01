#pragma once
// TZelmarBillboard: a behaviour that turns its parent transform to face the camera
// every time the parent is rendered. With MatchCameraDirection the parent's
// Direction becomes the reverse of the camera's direction (every billboard of a
// view is parallel to the screen); otherwise it points from the parent's
// Translation to the camera. With a non-zero AxisOfRotation the parent turns only
// around that axis (given in the parent's parent space) and stays upright; with
// (0, 0, 0) it turns freely and its up follows the camera's. The parent's Center
// is reset to (0, 0, 0).
//
//   auto *Billboard = new TZelmarBillboard(Owner);
//   Tree->AddBehavior(Billboard);  // the tree turns around +Y toward the viewer
//
// Only one billboard per transform. Main thread only.

#include <string>

#include "engine/math/vectors.h"
#include "engine/transform/behavior.h"

namespace zelmar {

class TZelmarVector3Persistent;

class TZelmarBillboard : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarBillboard, TZelmarBehavior)
public:
  explicit TZelmarBillboard(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarBillboard> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  bool MatchCameraDirection() const { return FMatchCameraDirection; }
  void SetMatchCameraDirection(bool Value) { FMatchCameraDirection = Value; }
  /* Only stored: the next render uses it. */
  const TVector3 &AxisOfRotation() const { return FAxisOfRotation; }
  void SetAxisOfRotation(const TVector3 &Value) { FAxisOfRotation = Value; }
  TZelmarVector3Persistent *AxisOfRotationPersistent() const { return FAxisOfRotationPersistent; }

  bool CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot) override;
  void BeforeRender(const TViewVectors &CameraView, const TTransformation &ParentTransformation) override;

private:
  TVector3 GetAxisOfRotationValue() { return FAxisOfRotation; }
  void SetAxisOfRotationValue(const TVector3 &Value) { FAxisOfRotation = Value; }

  bool FMatchCameraDirection = true;
  TVector3 FAxisOfRotation{0, 1, 0};
  TZelmarVector3Persistent *FAxisOfRotationPersistent = nullptr;
};

} // namespace zelmar
