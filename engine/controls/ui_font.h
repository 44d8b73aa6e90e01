#pragma once
// TZelmarUserInterfaceFont: the base of every control that prints text. It turns
// CustomFont (or the global UIFont), FontSize, FontScale, SmallFont, the outline
// and the UI scale into one effective font (Font) and calls FontChanged when that
// may have changed. Also the process-wide default UI font (the embedded 20 px
// font) and UIFont. Main thread only.

#include <memory>
#include <string>

#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarAbstractFont;
class TZelmarFontFamily;
class TZelmarColorPersistent;
class TZelmarImageControl;
class TZelmarLabelTooltip;

class TZelmarUserInterfaceFont : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarUserInterfaceFont, TZelmarUserInterface)
public:
  explicit TZelmarUserInterfaceFont(TComponent *AOwner);
  ~TZelmarUserInterfaceFont() override;
  static void PublishProperties(TPropertyBuilder<TZelmarUserInterfaceFont> &P);

  const std::string &Tooltip() const { return FTooltip; }
  void SetTooltip(const std::string &Value) { FTooltip = Value; }
  TZelmarAbstractFont *CustomFont() const { return FCustomFont; }
  void SetCustomFont(TZelmarAbstractFont *Value);
  Single FontSize() const { return FFontSize; }
  void SetFontSize(Single Value);
  Single FontScale() const { return FFontScale; }
  void SetFontScale(Single Value);
  Cardinal Outline() const { return FOutline; }
  void SetOutline(Cardinal Value);
  bool OutlineHighQuality() const { return FOutlineHighQuality; }
  void SetOutlineHighQuality(bool Value);
  const TVector4 &OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(const TVector4 &Value);
  TZelmarColorPersistent *OutlineColorPersistent() const { return FOutlineColorPersistent; }
  bool SmallFont() const { return FSmallFont; }
  void SetSmallFont(bool Value);

  /* The effective font: measure and print only through it. */
  TZelmarAbstractFont *Font();
  /* Anything feeding Font may have changed; the base reports chRectangle. */
  virtual void FontChanged();
  /* Copies CustomFont, FontSize and FontScale from Source. */
  void AssignFontSettings(TZelmarUserInterfaceFont &Source);

  void UIScaleChanged() override;
  void Render() override;
  bool HasTooltip() override;
  void SetTooltipExists(bool Value) override;
  /* Shows Tooltip in a box of the theme's tooltip image at TooltipPosition (container
     pixels), kept inside the container; nothing when TooltipControl is set. */
  void PositionTooltip(const TVector2 &TooltipPosition) override;
  /* The tooltip box and its label, made at the first PositionTooltip (nullptr before). */
  TZelmarImageControl *TooltipBackground() const { return FTooltipBackground; }
  TZelmarLabelTooltip *TooltipLabel() const { return FTooltipLabel; }
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void CustomFontSizeChanged(TObject *) { FontChanged(); }
  TVector4 GetOutlineColorValue() { return FOutlineColor; }
  void SetOutlineColorValue(const TVector4 &Value) { SetOutlineColor(Value); }
  template <class V> void ChangeFontSetting(V &Field, const V &Value);
  TZelmarAbstractFont *ContainerDefaultFont() const;

  std::string FTooltip;
  TZelmarAbstractFont *FCustomFont = nullptr;
  Single FFontSize = 0, FFontScale = 1;
  Cardinal FOutline = 0;
  bool FOutlineHighQuality = false;
  TVector4 FOutlineColor{0, 0, 0, 1};
  TZelmarColorPersistent *FOutlineColorPersistent = nullptr;
  bool FSmallFont = false;
  std::unique_ptr<TZelmarFontFamily> FCustomizedFont;
  TZelmarAbstractFont *FLastSeenUIFont = nullptr;
  TZelmarAbstractFont *FLastSeenContainerFont = nullptr;
  TZelmarImageControl *FTooltipBackground = nullptr; // owned as a component
  TZelmarLabelTooltip *FTooltipLabel = nullptr;      // owned as a component
};

/* The embedded 20 px UI font, made on first call. */
TZelmarAbstractFont *DefaultUIFont();
/* The global font of controls without a usable custom font (first DefaultUIFont). */
TZelmarAbstractFont *UIFont();
/* Replaces UIFont; font controls notice at their next render. Not owned. */
void SetUIFont(TZelmarAbstractFont *Value);
/* Gives Control and its descendants the default UI font as CustomFont. */
void UseFallbackThemeAndFont(TZelmarUserInterface *Control);
/* The controls library's finalization: UIFont becomes nil when it is the default one. */
void FreeDefaultUIFont();

} // namespace zelmar
