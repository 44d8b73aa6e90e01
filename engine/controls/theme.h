#pragma once
// TZelmarTheme: the look of the standard controls (26 nine-slice images with
// protected corners, fallback colours, the dialog font, the loading screen's
// settings, scrollbar sizes). Theme() is the global theme every control uses,
// FallbackTheme() a second one the program never restyles. Main thread only.

#include <array>
#include <memory>

#include "engine/base/component.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/container.h"

namespace zelmar {

class TZelmarImage;
class TZelmarImagePersistent;
class TZelmarAbstractFont;

enum TThemeImage : Byte {
  tiPanel,
  tiPanelSeparator,
  tiButtonPressed,
  tiButtonDisabled,
  tiButtonFocused,
  tiButtonNormal,
  tiWindow,
  tiScrollbarFrame,
  tiScrollbarSlider,
  tiSliderBackground,
  tiSliderThumb,
  tiLabel,
  tiGroup,
  tiActiveFrame,
  tiTooltip,
  tiTouchCtlInner,
  tiTouchCtlOuter,
  tiTouchCtlFlyInner,
  tiTouchCtlFlyOuter,
  tiCrosshair1,
  tiCrosshair2,
  tiSquareEmpty,
  tiSquareChecked,
  tiSquarePressedBackground,
  tiLoading,
  tiEdit
};
inline constexpr Integer ThemeImageKindCount = 26;

inline constexpr const char *ThemeImageNames[] = {"tiPanel",
                                                  "tiPanelSeparator",
                                                  "tiButtonPressed",
                                                  "tiButtonDisabled",
                                                  "tiButtonFocused",
                                                  "tiButtonNormal",
                                                  "tiWindow",
                                                  "tiScrollbarFrame",
                                                  "tiScrollbarSlider",
                                                  "tiSliderBackground",
                                                  "tiSliderThumb",
                                                  "tiLabel",
                                                  "tiGroup",
                                                  "tiActiveFrame",
                                                  "tiTooltip",
                                                  "tiTouchCtlInner",
                                                  "tiTouchCtlOuter",
                                                  "tiTouchCtlFlyInner",
                                                  "tiTouchCtlFlyOuter",
                                                  "tiCrosshair1",
                                                  "tiCrosshair2",
                                                  "tiSquareEmpty",
                                                  "tiSquareChecked",
                                                  "tiSquarePressedBackground",
                                                  "tiLoading",
                                                  "tiEdit"};
constexpr TEnumTypeInfo EnumTypeInfo(TThemeImage)
{
  return {"TThemeImage", ThemeImageNames};
}

class TZelmarTheme : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarTheme, TZelmarComponent)
public:
  explicit TZelmarTheme(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarTheme> &) {}
  ~TZelmarTheme() override;

  TVector4 TooltipTextColor{0, 0, 0, 1};
  TVector4 TextColor{0, 0, 0, 1};
  TVector4 DisabledTextColor{0.33f, 0.33f, 0.33f, 1};
  TVector4 DialogTextColor{1, 1, 1, 1};
  TVector4 DialogInputTextColor{0.33f, 1, 1, 1};
  TVector4 DialogBackgroundTint{0, 0, 0, 0.25f};
  TVector3 DialogBackgroundOpaqueColor{0.33f, 0.33f, 0.33f};
  TVector4 LoadingBackgroundColor{0, 0, 0, 1};
  TVector4 LoadingImageColor{1, 1, 1, 1};
  TUIScaling LoadingUIScaling = usEncloseReferenceSize;
  Single LoadingUIReferenceWidth = 1600;
  Single LoadingUIReferenceHeight = 900;
  Single LoadingUIExplicitScale = 0;
  Single ScrollBarWidth = 20;
  Single ScrollBarSliderMinimumHeight = 20;
  bool ErrorDialogBackground = false;
  bool LabelTextWhite = false;
  bool OwnsDialogFont = true;

  TZelmarAbstractFont *DialogFont() const { return FDialogFont; }
  void SetDialogFont(TZelmarAbstractFont *Value);

  /* The kind's current CPU image (nullptr when it has none). */
  TZelmarImage *Images(TThemeImage ImageType) const;
  /* Gives the kind a new image; the theme never frees the previous one. */
  void SetImages(TThemeImage ImageType, TZelmarImage *Value);
  bool OwnsImages(TThemeImage ImageType) const;
  void SetOwnsImages(TThemeImage ImageType, bool Value);
  TZelmarImagePersistent *ImagePersistent(TThemeImage ImageType) const;
  /* Protected sides (top, right, bottom, left), each AllSides + the side. */
  TVector4 Corners(TThemeImage ImageType) const;
  void SetCorners(TThemeImage ImageType, const TVector4 &Value);

  void Draw(const TFloatRectangle &Rect, TThemeImage ImageType, Single UIScale = 1);
  void Draw(const TRectangle &Rect, TThemeImage ImageType, Single UIScale = 1);
  void DrawColored(const TFloatRectangle &Rect, TThemeImage ImageType, Single UIScale, const TVector4 &Color);
  void DrawColored(const TRectangle &Rect, TThemeImage ImageType, Single UIScale, const TVector4 &Color);

  /* Light dialogs: dark text on a grey window, a yellow label frame. */
  void UseLightDialogs();

private:
  struct TKind;
  std::array<std::unique_ptr<TKind>, ThemeImageKindCount> FKinds;
  TZelmarAbstractFont *FDialogFont = nullptr;
};

/* The global theme of every control without CustomTheme. */
TZelmarTheme &Theme();
/* The theme Control draws with: its CustomTheme when that is a theme, else Theme(). */
TZelmarTheme &ThemeOf(const TZelmarUserInterface &Control);
/* The theme internal tools switch to; the program never changes it. */
TZelmarTheme &FallbackTheme();
/* Frees both themes (the controls library's finalization). */
void FreeThemes();

} // namespace zelmar
