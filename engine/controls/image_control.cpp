/*
 * Shows an image by delegating to an owned content object, which holds the URL, colour, flips and
 * protected sides, while the control itself keeps only the sizing choices. A change in the content
 * comes back through its OnChange callback and makes the control announce a new rectangle.
 * ComputePreferredSize derives the size from the image, and Render draws the content into whatever
 * rectangle resulted, so proportions are settled during sizing and not while drawing.
 */
#include "engine/controls/image_control.h"

#include <cmath>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/image_persistent.h"

namespace zelmar {

TZelmarImageControl::TZelmarImageControl(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FContent = std::make_unique<TZelmarImagePersistent>();
  // Setters that only forward to Content, such as SetUrl and SetColor, send no VisibleChange
  // themselves; they rely on this callback to reach the control.
  FContent->OnChange = TNotifyEvent::Method<&TZelmarImageControl::ContentChanged>(this);
}

TZelmarImageControl::~TZelmarImageControl()
{
  // Detached first, so that a notification raised while Content is being destroyed cannot reach a
  // control whose own destruction has begun.
  FContent->OnChange = {};
}

void TZelmarImageControl::PublishProperties(TPropertyBuilder<TZelmarImageControl> &P)
{
  using T = TZelmarImageControl;
  // Most properties live in Content and are published here too, in this order.
  P.Property("Content", &T::Content);
  P.Property("Url", &T::Url, &T::SetUrl).Sections({psBasic});
  P.Property(
       "AlphaChannel", [](T &Self) { return Self.Content()->AlphaChannel(); },
       [](T &Self, TAutoAlphaChannel V) { Self.Content()->SetAlphaChannel(V); })
      .Enum("TAutoAlphaChannel", {"acAuto", "acNone", "acTest", "acBlending"})
      .Default(acAuto);
  P.Property(
       "SmoothScaling", [](T &Self) { return Self.Content()->SmoothScaling(); },
       [](T &Self, bool V) { Self.Content()->SetSmoothScaling(V); })
      .Default(true);
  // The defaults of Stretch, ProportionalScaling and DetectScaleFromUrl repeat the field
  // initialisers in the header; change both together.
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false).Sections({psBasic});
  P.Property("ProportionalScaling", &T::ProportionalScaling, &T::SetProportionalScaling)
      .Default(psNone)
      .Sections({psBasic});
  P.Property(
       "Cache", [](T &Self) { return Self.Content()->Cache(); },
       [](T &Self, bool V) { Self.Content()->SetCache(V); })
      .Default(true);
  P.Property(
       "FlipHorizontal", [](T &Self) { return Self.Content()->FlipHorizontal(); },
       [](T &Self, bool V) { Self.Content()->SetFlipHorizontal(V); })
      .Default(false);
  P.Property(
       "FlipVertical", [](T &Self) { return Self.Content()->FlipVertical(); },
       [](T &Self, bool V) { Self.Content()->SetFlipVertical(V); })
      .Default(false);
  P.Property("ProtectedSides", &T::ProtectedSides);
  P.Property("DetectScaleFromUrl", &T::DetectScaleFromUrl, &T::SetDetectScaleFromUrl).Default(false);
  P.Property(
       "Rotation", [](T &Self) { return Self.Content()->Rotation(); },
       [](T &Self, Single V) { Self.Content()->SetRotation(V); })
      .Default(0.0f);
  P.Property(
       "Clip", [](T &Self) { return Self.Content()->Clip(); },
       [](T &Self, bool V) { Self.Content()->SetClip(V); })
      .Default(false);
  P.Property("ColorPersistent", [](T &Self) { return Self.Content()->ColorPersistent(); });
  P.Property("ClipLinePersistent", [](T &Self) { return Self.Content()->ClipLinePersistent(); });
  P.Property("RotationCenterPersistent", [](T &Self) { return Self.Content()->RotationCenterPersistent(); });
  P.Property("RegionPersistent", [](T &Self) { return Self.Content()->RegionPersistent(); });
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
  // Halves round away from zero, so a side of 2.5 is returned as 3 and fractions are lost when the
  // result is passed back to SetCorners.
  return {Integer(std::lround(B.TotalTop())), Integer(std::lround(B.TotalRight())),
          Integer(std::lround(B.TotalBottom())), Integer(std::lround(B.TotalLeft()))};
}

void TZelmarImageControl::SetCorners(const TVector4Integer &Value)
{
  TBorder &B = *ProtectedSides();
  // Cleared first, so that no earlier all-sides value stays in the totals that Corners reads.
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
  // With a URL scale of 2, an image of 200 x 100 pixels counts as 100 x 50 from here on.
  if (FDetectScaleFromUrl && FContent->ScaleFromUrl() != 1) {
    IW /= FContent->ScaleFromUrl();
    IH /= FContent->ScaleFromUrl();
  }
  // Without Stretch the base class's size is discarded: 100 x 50 at a UI scale of 1.5 gives 150 x
  // 75.
  if (!FStretch) {
    PreferredWidth = UIScale() * IW;
    PreferredHeight = UIScale() * IH;
    return;
  }
  // With psNone the stretched size stays as the base class computed it. The zero tests protect the
  // divisions below, for instance while no image is loaded.
  if (FProportionalScaling == psNone || IW == 0 || IH == 0 || PreferredHeight == 0)
    return;
  // Compares aspect ratios to choose which side to recompute. For a 200 x 100 image in a 300 x 300
  // area the image is not narrower: psFit keeps the width and gives 300 x 150, inside the area,
  // while psEnclose keeps the height and gives 600 x 300, covering it.
  const bool ImageNarrower = IW / IH < PreferredWidth / PreferredHeight;
  if ((FProportionalScaling == psFit) == ImageNarrower)
    PreferredWidth = IW * PreferredHeight / IH;
  else
    PreferredHeight = IH * PreferredWidth / IW;
}

void TZelmarImageControl::Render()
{
  TZelmarUserInterface::Render();
  // Push and pop must stay paired around Draw, so that the settings made for this UI scale end
  // with this draw.
  FContent->PushDrawSettings(UIScale());
  FContent->Draw(RenderRect());
  FContent->PopDrawSettings();
}

void TZelmarImageControl::GLContextOpen()
{
  TZelmarUserInterface::GLContextOpen();
  // There may be no drawable image yet. If there is one, its resources are prepared now and not
  // left to the first Render.
  if (FContent->DrawableImage() != nullptr)
    FContent->DrawableImage()->PrepareResources();
}

void TZelmarImageControl::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterface::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  // An unstretched control takes its size from the image, so a size dragged by the user would be
  // overridden. The reason goes on a new line if the base class already gave one.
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
  // Names must match those in PublishProperties exactly, including case. Unlisted ones, such as
  // "Clip" and "Cache", get the base class's sections.
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
