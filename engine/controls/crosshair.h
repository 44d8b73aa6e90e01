/*
 * Keeps a shape and a colour that Render turns into one theme image. The colour can be set
 * directly or through ColorPersistent, and both ways end in SetColor, which reports the change.
 */
#pragma once
// TZelmarCrosshair: one of the theme's two crosshair images, tinted, 16 x 16
// units in the middle of its parent. Main thread only.

#include "engine/ui/user_interface.h"

namespace zelmar {

enum TZelmarCrosshairShape : Byte { csCross, csCrossRect };
// Indexed by the enum's value, so the names must stay in the enum's order: csCrossRect is 1 and
// finds the second entry.
inline constexpr const char *CrosshairShapeNames[] = {"csCross", "csCrossRect"};
constexpr TEnumTypeInfo EnumTypeInfo(TZelmarCrosshairShape)
{
  return {"TZelmarCrosshairShape", CrosshairShapeNames};
}

class TZelmarCrosshair : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarCrosshair, TZelmarUserInterface)
public:
  explicit TZelmarCrosshair(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarCrosshair> &P);

  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  TZelmarCrosshairShape Shape() const { return FShape; }
  void SetShape(TZelmarCrosshairShape Value);
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }

  void Render() override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  TVector4 GetColorValue() { return FColor; }
  void SetColorValue(const TVector4 &Value) { SetColor(Value); }

  TVector4 FColor{1, 1, 1, 1};
  TZelmarCrosshairShape FShape = csCross;
  // Created in the constructor with this control as its owner, so no destructor here deletes it.
  TZelmarColorPersistent *FColorPersistent = nullptr;
};

} // namespace zelmar
