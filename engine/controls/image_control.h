#pragma once
// TZelmarImageControl: one image in the control's rectangle, at the image's own
// size (times the UI scale) or stretched, optionally keeping proportions. How the
// image is drawn belongs to Content. Main thread only.

#include <memory>
#include <string>

#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarImagePersistent;
class TBorder;

enum TProportionalScaling : Byte { psNone, psEnclose, psFit };
inline constexpr const char *ProportionalScalingNames[] = {"psNone", "psEnclose", "psFit"};
constexpr TEnumTypeInfo EnumTypeInfo(TProportionalScaling)
{
  return {"TProportionalScaling", ProportionalScalingNames};
}

class TZelmarImageControl : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarImageControl, TZelmarUserInterface)
public:
  explicit TZelmarImageControl(TComponent *AOwner);
  ~TZelmarImageControl() override;
  static void PublishProperties(TPropertyBuilder<TZelmarImageControl> &P);

  TZelmarImagePersistent *Content() const { return FContent.get(); }
  const std::string &Url() const;
  void SetUrl(const std::string &Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  TProportionalScaling ProportionalScaling() const { return FProportionalScaling; }
  void SetProportionalScaling(TProportionalScaling Value);
  bool DetectScaleFromUrl() const { return FDetectScaleFromUrl; }
  void SetDetectScaleFromUrl(bool Value);
  /* Boolean view of ProportionalScaling: true is psFit. */
  bool Proportional() const { return FProportionalScaling != psNone; }
  void SetProportional(bool Value) { SetProportionalScaling(Value ? psFit : psNone); }
  const TVector4 &Color() const;
  void SetColor(const TVector4 &Value);
  TBorder *ProtectedSides() const;
  /* Protected sides (top, right, bottom, left) rounded to integers. */
  TVector4Integer Corners() const;
  void SetCorners(const TVector4Integer &Value);

  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void Render() override;
  void GLContextOpen() override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void ContentChanged(TObject *) { VisibleChange({chRectangle}); }

  std::unique_ptr<TZelmarImagePersistent> FContent;
  bool FStretch = false;
  TProportionalScaling FProportionalScaling = psNone;
  bool FDetectScaleFromUrl = false;
};

} // namespace zelmar
