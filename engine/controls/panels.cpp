/*
 * Draws four simple controls and publishes their properties. The setters store a value only when
 * it differs and then report chRender, so a change asks for a redraw and not for a new layout.
 * Each Render calls the base class first and then paints into RenderRect, except for the
 * background, which clears the colour buffer. Published colours are persistent sub-objects whose
 * callbacks read the control's field and write through its setter.
 */
#include "engine/controls/panels.h"

#include <array>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/image_persistent.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"

namespace zelmar {

namespace {

TZelmarColorPersistent *MakeColorPersistent(TZelmarUserInterface *Owner, const char *Name,
                                            TZelmarColorPersistent::TGetEvent Get,
                                            TZelmarColorPersistent::TSetEvent Set)
{
  auto *P = new TZelmarColorPersistent(Owner);
  P->SetSubComponent(true);
  P->SetName(Name);
  P->SetGetValueCallback(Get);
  P->SetSetValueCallback(Set);
  // Has to come after the callbacks, so that the default is the colour the owner holds at this
  // moment. The owner's colour field must already be initialised by then, which the member
  // initialisers ensure.
  P->SetDefaultValue(P->Value()); // unchanged values are not saved
  return P;
}

bool IsTriangle(TShapeType T)
{
  return T == stTriangleUp || T == stTriangleDown || T == stTriangleRight || T == stTriangleLeft;
}

std::array<TVector2, 3> TrianglePoints(TShapeType Type, const TFloatRectangle &T)
{
  // Each case lists its corners counter-clockwise with Y pointing up, and the tip lies in the
  // middle of the named side. A rectangle at (0, 0) of 10 by 20 gives (0, 0), (10, 0), (5, 20) for
  // stTriangleUp.
  const Single MidX = T.Left + T.Width / 2, MidY = T.Bottom + T.Height / 2;
  switch (Type) {
  case stTriangleUp:
    return {{{T.Left, T.Bottom}, {T.Right(), T.Bottom}, {MidX, T.Top()}}};
  case stTriangleDown:
    return {{{T.Right(), T.Top()}, {T.Left, T.Top()}, {MidX, T.Bottom}}};
  case stTriangleRight:
    return {{{T.Left, T.Bottom}, {T.Right(), MidY}, {T.Left, T.Top()}}};
  case stTriangleLeft:
    return {{{T.Right(), T.Top()}, {T.Left, MidY}, {T.Right(), T.Bottom}}};
  default:
    throw EInternalError("DrawTriangleCore only useful for triangle shapes");
  }
}

} // namespace

void TZelmarPanel::Render()
{
  TZelmarUserInterface::Render();
  const Single U = UIScale();
  const TFloatRectangle R = RenderRect();
  ThemeOf(*this).Draw(R, tiPanel, U);
  // Separators keep this margin above and below. At a scale of 2 it is 16, so a panel 100 high
  // gets separators 68 high, and one of 32 or less gets none, as nothing would remain of their
  // height.
  const Single M = 8 * U;
  if (R.Height <= 2 * M)
    return;
  const Single W = Single(ThemeOf(*this).ImagePersistent(tiPanelSeparator)->Width());
  for (Single S : VerticalSeparators)
    ThemeOf(*this).Draw(TFloatRectangle{R.Left + U * S, R.Bottom + M, W, R.Height - 2 * M}, tiPanelSeparator,
                        U);
}

TZelmarRectangleControl::TZelmarRectangleControl(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FColorPersistent = MakeColorPersistent(
      this, "ColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarRectangleControl::GetColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarRectangleControl::SetColorValue>(this));
}

void TZelmarRectangleControl::PublishProperties(TPropertyBuilder<TZelmarRectangleControl> &P)
{
  using T = TZelmarRectangleControl;
  P.Property("ThemeImage", &T::ThemeImage, &T::SetThemeImage).Default(tiWindow);
  P.Property("UseThemeImage", &T::UseThemeImage, &T::SetUseThemeImage).Default(false);
  // InterceptInput is a plain public field without accessors, so lambdas take their place. Setting
  // it reports no change, since it alters nothing that is drawn.
  P.Property(
       "InterceptInput", [](T &Self) { return Self.InterceptInput; },
       [](T &Self, bool V) { Self.InterceptInput = V; })
      .Default(false);
  P.Property("ColorPersistent", &T::ColorPersistent).Sections({psBasic});
}

void TZelmarRectangleControl::SetColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarRectangleControl::SetThemeImage(TThemeImage Value)
{
  if (FThemeImage != Value) {
    FThemeImage = Value;
    VisibleChange({chRender});
  }
}

void TZelmarRectangleControl::SetUseThemeImage(bool Value)
{
  if (FUseThemeImage != Value) {
    FUseThemeImage = Value;
    VisibleChange({chRender});
  }
}

void TZelmarRectangleControl::Render()
{
  TZelmarUserInterface::Render();
  if (FUseThemeImage)
    ThemeOf(*this).DrawColored(RenderRect(), FThemeImage, UIScale(), FColor);
  else
    DrawRectangle(RenderRect(), FColor);
}

bool TZelmarRectangleControl::Press(const TInputPressRelease &Event)
{
  // The base class goes first and is called in every case; with InterceptInput on, the event
  // counts as handled even if the base declined it. Release and Motion follow the same pattern.
  return TZelmarUserInterface::Press(Event) || InterceptInput;
}

bool TZelmarRectangleControl::Release(const TInputPressRelease &Event)
{
  return TZelmarUserInterface::Release(Event) || InterceptInput;
}

bool TZelmarRectangleControl::Motion(const TInputMotion &Event)
{
  return TZelmarUserInterface::Motion(Event) || InterceptInput;
}

TPropertySections TZelmarRectangleControl::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "ColorPersistent")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

TZelmarShape::TZelmarShape(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FColorPersistent = MakeColorPersistent(
      this, "ColorPersistent", TZelmarColorPersistent::TGetEvent::Method<&TZelmarShape::GetColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarShape::SetColorValue>(this));
  FOutlineColorPersistent = MakeColorPersistent(
      this, "OutlineColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarShape::GetOutlineColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarShape::SetOutlineColorValue>(this));
}

void TZelmarShape::PublishProperties(TPropertyBuilder<TZelmarShape> &P)
{
  using T = TZelmarShape;
  P.Property("ShapeType", &T::ShapeType, &T::SetShapeType).Default(stRectangle).Sections({psBasic});
  P.Property("Filled", &T::Filled, &T::SetFilled).Default(true).Sections({psBasic});
  P.Property("Outline", &T::Outline, &T::SetOutline).Default(false).Sections({psBasic});
  P.Property("OutlineWidth", &T::OutlineWidth, &T::SetOutlineWidth).Default(1.0f).Sections({psBasic});
  P.Property("OutlineThick", &T::OutlineThick, &T::SetOutlineThick).Default(false).Sections({psBasic});
  P.Property("ColorPersistent", &T::ColorPersistent).Sections({psBasic});
  P.Property("OutlineColorPersistent", &T::OutlineColorPersistent).Sections({psBasic});
}

template <class V> void TZelmarShape::Change(V &Field, const V &Value)
{
  if (Field != Value) {
    Field = Value;
    VisibleChange({chRender});
  }
}

// The template body is visible only here, while the header's inline setters call it from other
// translation units, so each field type used there is instantiated explicitly. A setter for a new
// type needs another line here, or linking fails.
template void TZelmarShape::Change(TShapeType &, const TShapeType &);
template void TZelmarShape::Change(bool &, const bool &);
template void TZelmarShape::Change(Single &, const Single &);

void TZelmarShape::SetColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarShape::SetOutlineColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FOutlineColor, Value)) {
    FOutlineColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarShape::DrawFilled(const TFloatRectangle &R, const TVector4 &Color, bool GrowTip)
{
  switch (FShapeType) {
  case stRectangle:
    DrawRectangle(R, Color);
    return;
  case stCircle:
    // Half the width and half the height act as separate radii, so a rectangle that is not square
    // gives an ellipse.
    DrawCircle(R.Center(), R.Width / 2, R.Height / 2, Color, 32);
    return;
  case stTriangleUp:
  case stTriangleDown:
  case stTriangleRight:
  case stTriangleLeft: {
    TFloatRectangle T = R;
    // Comes on top of the growth made by Render: an outline width of 3 at scale 1 has already
    // grown the rectangle by 1.5, and the tip's side gets 6 more.
    if (GrowTip) {
      // The band must stay visible around the sharp tip.
      const Single Tip = 2 * UIScale() * FOutlineWidth;
      if (FShapeType == stTriangleUp)
        T = T.GrowTop(Tip);
      else if (FShapeType == stTriangleDown)
        T = T.GrowBottom(Tip);
      else if (FShapeType == stTriangleRight)
        T = T.GrowRight(Tip);
      else
        T = T.GrowLeft(Tip);
    }
    const auto Points = TrianglePoints(FShapeType, T);
    DrawPrimitive2D(pmTriangles, std::span<const TVector2>(Points), Color);
    return;
  }
  default:
    throw EInternalError("TZelmarShape.Render: ShapeType not implemented");
  }
}

void TZelmarShape::DrawOutline(const TFloatRectangle &R)
{
  const Single OW = UIScale() * FOutlineWidth;
  switch (FShapeType) {
  case stRectangle:
    DrawRectangleOutline(R, FOutlineColor, OW);
    return;
  case stCircle:
    DrawCircleOutline(R.Center(), R.Width / 2, R.Height / 2, FOutlineColor, OW, 32);
    return;
  default:
    if (!IsTriangle(FShapeType))
      throw EInternalError("TZelmarShape.Render: ShapeType not implemented (Outline, not thick)");
    const auto Points = TrianglePoints(FShapeType, R);
    DrawPrimitive2D(pmLineLoop, std::span<const TVector2>(Points), FOutlineColor, bsSrcAlpha,
                    bdOneMinusSrcAlpha, false, OW);
  }
}

void TZelmarShape::Render()
{
  TZelmarUserInterface::Render();
  const TFloatRectangle R = RenderRect();
  const Single OW = UIScale() * FOutlineWidth;
  // A thick outline is made of two fills, so it needs all three flags. Without Filled,
  // OutlineThick has no effect and the outline is drawn as lines below.
  if (FFilled && FOutline && FOutlineThick) {
    // The outline colour goes down first and the smaller fill covers its middle, leaving a band
    // around the edge; the reverse order would hide the fill. A scaled width of 4 grows the first
    // shape by 2 and shrinks the second by 2.
    DrawFilled(R.Grow(OW / 2), FOutlineColor, IsTriangle(FShapeType));
    DrawFilled(R.Grow(-OW / 2), FColor, false);
    return;
  }
  if (FFilled)
    DrawFilled(R, FColor, false);
  if (FOutline)
    DrawOutline(R);
}

TPropertySections TZelmarShape::PropertySections(const std::string &PropertyName) const
{
  // The names must match the strings in PublishProperties exactly; a name not found here gets the
  // sections the base class assigns.
  static const char *const Basic[] = {"ShapeType",   "ColorPersistent", "OutlineColorPersistent",
                                      "Filled",      "Outline",         "OutlineWidth",
                                      "OutlineThick"};
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

TZelmarSimpleBackground::TZelmarSimpleBackground(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  // A zero size does not limit the drawing, as Render never looks at this control's rectangle.
  SetWidth(0);
  SetHeight(0);
}

void TZelmarSimpleBackground::SetColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarSimpleBackground::Render()
{
  TZelmarUserInterface::Render();
  // Without a render context nothing is cleared. Only the colour buffer is named, so the call asks
  // for no change to depth or stencil.
  if (RenderContext() != nullptr)
    RenderContext()->Clear(TClearBuffers{cbColor}, FColor);
}

} // namespace zelmar
