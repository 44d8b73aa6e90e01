/*
 * Draws a tinted theme image that depends on the shape. The setters report a visible change only
 * for a new value, and Render reads shape and colour afresh each time. The colour is published
 * through a sub-object whose callbacks lead to SetColor, so a loaded colour takes the same path as
 * one set in code.
 */
#include "engine/controls/crosshair.h"

#include "engine/controls/controls_common.h"
#include "engine/controls/theme.h"
#include "engine/files/persistent_vectors.h"

namespace zelmar {

TZelmarCrosshair::TZelmarCrosshair(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  // FColor still holds its initial opaque white here, which becomes the default that is not
  // stored.
  FColorPersistent = MakeColorPersistent(
      this, "ColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarCrosshair::GetColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarCrosshair::SetColorValue>(this), FColor);
  // These values are repeated as defaults in PublishProperties; change both together, or a value
  // left out as default would load as a different one.
  SetWidth(16);
  SetHeight(16);
  AnchorHorizontal(hpMiddle, 0);
  AnchorVertical(vpMiddle, 0);
}

void TZelmarCrosshair::PublishProperties(TPropertyBuilder<TZelmarCrosshair> &P)
{
  using T = TZelmarCrosshair;
  P.Property("Width", &T::Width, &T::SetWidth).Default(16.0f).Sections({psLayout});
  P.Property("Height", &T::Height, &T::SetHeight).Default(16.0f).Sections({psLayout});
  P.Property("HorizontalAnchorSelf", &T::HorizontalAnchorSelf, &T::SetHorizontalAnchorSelf)
      .Default(hpMiddle)
      .Sections({psLayout});
  P.Property("HorizontalAnchorParent", &T::HorizontalAnchorParent, &T::SetHorizontalAnchorParent)
      .Default(hpMiddle)
      .Sections({psLayout});
  P.Property("VerticalAnchorSelf", &T::VerticalAnchorSelf, &T::SetVerticalAnchorSelf)
      .Default(vpMiddle)
      .Sections({psLayout});
  P.Property("VerticalAnchorParent", &T::VerticalAnchorParent, &T::SetVerticalAnchorParent)
      .Default(vpMiddle)
      .Sections({psLayout});
  P.Property("Shape", &T::Shape, &T::SetShape).Default(csCross);
  P.Property("ColorPersistent", &T::ColorPersistent);
}

void TZelmarCrosshair::SetColor(const TVector4 &Value)
{
  // The comparison is exact, so even a tiny difference in one component counts as a new colour.
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarCrosshair::SetShape(TZelmarCrosshairShape Value)
{
  if (FShape != Value) {
    FShape = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarCrosshair::Render()
{
  TZelmarUserInterface::Render();
  // A third shape would need its own case here, since anything but csCross draws tiCrosshair2.
  ThemeOf(*this).DrawColored(RenderRect(), FShape == csCross ? tiCrosshair1 : tiCrosshair2, UIScale(),
                             FColor);
}

TPropertySections TZelmarCrosshair::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "ColorPersistent" || PropertyName == "Shape")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
