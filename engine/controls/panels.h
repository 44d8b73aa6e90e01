/*
 * Declares controls whose state is a handful of drawing settings read again on each Render. Where
 * a colour is published, a persistent sub-object made in the constructor calls back into private
 * accessors, so an edit through it takes the same path as a call of the public setter.
 */
#pragma once
// Controls that only draw: TZelmarPanel (the theme's panel with vertical
// separators), TZelmarRectangleControl (a colour or a tinted theme image,
// optionally swallowing input), TZelmarShape (a filled and/or outlined
// rectangle, ellipse or triangle) and TZelmarSimpleBackground (clears the
// colour buffer). Main thread only.

#include <vector>

#include "engine/controls/theme.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarPanel : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarPanel, TZelmarUserInterface)
public:
  using TZelmarUserInterface::TZelmarUserInterface;
  // Publishes nothing of its own; the separators are filled in from code.
  static void PublishProperties(TPropertyBuilder<TZelmarPanel> &) {}
  static constexpr Single SeparatorSize = 2;
  /* X positions (unscaled, from the left edge) of separator lines. */
  std::vector<Single> VerticalSeparators;
  void Render() override;
};

// Drawing uses either FColor alone or the theme image tinted by it. FUseThemeImage makes the
// choice, so FThemeImage is kept but has no effect while the flag is off.
class TZelmarRectangleControl : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarRectangleControl, TZelmarUserInterface)
public:
  explicit TZelmarRectangleControl(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarRectangleControl> &P);
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  TThemeImage ThemeImage() const { return FThemeImage; }
  void SetThemeImage(TThemeImage Value);
  bool UseThemeImage() const { return FUseThemeImage; }
  void SetUseThemeImage(bool Value);
  // When set, Press, Release and Motion return true whatever the base class answers.
  bool InterceptInput = false;
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }

  void Render() override;
  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  TVector4 GetColorValue() { return FColor; }
  // Goes through SetColor and not straight to the field, so that a colour written by the
  // persistent object also requests a redraw.
  void SetColorValue(const TVector4 &Value) { SetColor(Value); }
  TVector4 FColor{1, 1, 1, 1};
  TThemeImage FThemeImage = tiWindow;
  bool FUseThemeImage = false;
  // Created in the constructor with this control passed as the owner.
  TZelmarColorPersistent *FColorPersistent = nullptr;
};

// The values index ShapeTypeNames, so both lists must keep the same order and length. A new shape
// also needs handling in DrawFilled and DrawOutline, which throw on types they do not know.
enum TShapeType : Byte {
  stRectangle,
  stCircle,
  stTriangleUp,
  stTriangleDown,
  stTriangleRight,
  stTriangleLeft
};
inline constexpr const char *ShapeTypeNames[] = {"stRectangle",    "stCircle",        "stTriangleUp",
                                                 "stTriangleDown", "stTriangleRight", "stTriangleLeft"};
// Only the type of the argument matters: it selects this overload for TShapeType, and the value is
// not read.
constexpr TEnumTypeInfo EnumTypeInfo(TShapeType)
{
  return {"TShapeType", ShapeTypeNames};
}

// Combines a fill and an outline, each switched separately. FOutlineThick changes the technique to
// two nested fills instead of lines, and only while both other flags are on. The outline width is
// stored unscaled.
class TZelmarShape : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarShape, TZelmarUserInterface)
public:
  explicit TZelmarShape(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarShape> &P);
  TShapeType ShapeType() const { return FShapeType; }
  void SetShapeType(TShapeType Value) { Change(FShapeType, Value); }
  bool Filled() const { return FFilled; }
  void SetFilled(bool Value) { Change(FFilled, Value); }
  bool Outline() const { return FOutline; }
  void SetOutline(bool Value) { Change(FOutline, Value); }
  Single OutlineWidth() const { return FOutlineWidth; }
  void SetOutlineWidth(Single Value) { Change(FOutlineWidth, Value); }
  bool OutlineThick() const { return FOutlineThick; }
  void SetOutlineThick(bool Value) { Change(FOutlineThick, Value); }
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  const TVector4 &OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(const TVector4 &Value);
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }
  TZelmarColorPersistent *OutlineColorPersistent() const { return FOutlineColorPersistent; }

  void Render() override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  template <class V> void Change(V &Field, const V &Value);
  void DrawFilled(const TFloatRectangle &R, const TVector4 &Color, bool GrowTip);
  void DrawOutline(const TFloatRectangle &R);
  TVector4 GetColorValue() { return FColor; }
  void SetColorValue(const TVector4 &Value) { SetColor(Value); }
  TVector4 GetOutlineColorValue() { return FOutlineColor; }
  void SetOutlineColorValue(const TVector4 &Value) { SetOutlineColor(Value); }
  TShapeType FShapeType = stRectangle;
  bool FFilled = true, FOutline = false, FOutlineThick = false;
  Single FOutlineWidth = 1;
  TVector4 FColor{1, 1, 1, 1}, FOutlineColor{0, 0, 0, 1};
  TZelmarColorPersistent *FColorPersistent = nullptr;
  TZelmarColorPersistent *FOutlineColorPersistent = nullptr;
};

// Paints by clearing, so its place in the drawing order matters: what was drawn earlier in the
// cleared area is lost.
class TZelmarSimpleBackground : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarSimpleBackground, TZelmarUserInterface)
public:
  explicit TZelmarSimpleBackground(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarSimpleBackground> &) {}
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  void Render() override;

private:
  TVector4 FColor{0, 0, 0, 1};
};

} // namespace zelmar
