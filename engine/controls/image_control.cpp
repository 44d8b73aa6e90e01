#include "engine/controls/image_control.h"

#include <cmath>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/image_persistent.h"

namespace zelmar {

TZelmarImageControl::TZelmarImageControl(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FContent = std::make_unique<TZelmarImagePersistent>();
  FContent->OnChange = TNotifyEvent::Method<&TZelmarImageControl::ContentChanged>(this);
}

TZelmarImageControl::~TZelmarImageControl()
{
  FContent->OnChange = {};
}

void TZelmarImageControl::PublishProperties(TPropertyBuilder<TZelmarImageControl> &P)
{
  using T = TZelmarImageControl;
  P.Property("Url", &T::Url, &T::SetUrl).Sections({psBasic});
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false).Sections({psBasic});
  P.Property("ProportionalScaling", &T::ProportionalScaling, &T::SetProportionalScaling)
      .Default(psNone)
      .Sections({psBasic});
  P.Property("DetectScaleFromUrl", &T::DetectScaleFromUrl, &T::SetDetectScaleFromUrl).Default(false);
}

const std::string &TZelmarImageControl::Url() const
{
  return FContent->Url();
}

void TZelmarImageControl::SetUrl(const std::string &Value)
{
  FContent->SetUrl(Value);
}

void TZelmarImageControl::SetStretch(bool Value)
{
  if (FStretch != Value) {
    FStretch = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarImageControl::SetProportionalScaling(TProportionalScaling Value)
{
  if (FProportionalScaling != Value) {
    FProportionalScaling = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarImageControl::SetDetectScaleFromUrl(bool Value)
{
  if (FDetectScaleFromUrl != Value) {
    FDetectScaleFromUrl = Value;
    VisibleChange({chRender});
  }
}

const TVector4 &TZelmarImageControl::Color() const
{
  return FContent->Color();
}

void TZelmarImageControl::SetColor(const TVector4 &Value)
{
  FContent->SetColor(Value);
}

TBorder *TZelmarImageControl::ProtectedSides() const
{
  return FContent->ProtectedSides();
}

TVector4Integer TZelmarImageControl::Corners() const
{
  const TBorder &B = *ProtectedSides();
  return {Integer(std::lround(B.TotalTop())), Integer(std::lround(B.TotalRight())),
          Integer(std::lround(B.TotalBottom())), Integer(std::lround(B.TotalLeft()))};
}

void TZelmarImageControl::SetCorners(const TVector4Integer &Value)
{
  TBorder &B = *ProtectedSides();
  B.SetAllSides(0);
  B.SetTop(Single(Value[0]));
  B.SetRight(Single(Value[1]));
  B.SetBottom(Single(Value[2]));
  B.SetLeft(Single(Value[3]));
}

void TZelmarImageControl::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterface::ComputePreferredSize(PreferredWidth, PreferredHeight);
  Single IW = Single(FContent->Width()), IH = Single(FContent->Height());
  if (FDetectScaleFromUrl && FContent->ScaleFromUrl() != 1) {
    IW /= FContent->ScaleFromUrl();
    IH /= FContent->ScaleFromUrl();
  }
  if (!FStretch) {
    PreferredWidth = UIScale() * IW;
    PreferredHeight = UIScale() * IH;
    return;
  }
  if (FProportionalScaling == psNone || IW == 0 || IH == 0 || PreferredHeight == 0)
    return;
  const bool ImageNarrower = IW / IH < PreferredWidth / PreferredHeight;
  if ((FProportionalScaling == psFit) == ImageNarrower)
    PreferredWidth = IW * PreferredHeight / IH;
  else
    PreferredHeight = IH * PreferredWidth / IW;
}

void TZelmarImageControl::Render()
{
  TZelmarUserInterface::Render();
  FContent->PushDrawSettings(UIScale());
  FContent->Draw(RenderRect());
  FContent->PopDrawSettings();
}

void TZelmarImageControl::GLContextOpen()
{
  TZelmarUserInterface::GLContextOpen();
  if (FContent->DrawableImage() != nullptr)
    FContent->DrawableImage()->PrepareResources();
}

void TZelmarImageControl::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterface::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (!FStretch) {
    ResizeWidth = false;
    ResizeHeight = false;
    Reason +=
        (Reason.empty() ? "" : "\n") + std::string("Turn on \"TZelmarImageControl.Stretch\" to change size.");
  }
}

TPropertySections TZelmarImageControl::PropertySections(const std::string &PropertyName) const
{
  static const char *const Basic[] = {
      "Url",          "Stretch",        "ProportionalScaling", "ColorPersistent", "SmoothScaling",
      "AlphaChannel", "FlipHorizontal", "FlipVertical",        "ProtectedSides",  "RegionPersistent",
      "Rotation",     "Content"};
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
