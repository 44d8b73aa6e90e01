#pragma once
// The default theme's images, compiled into the program: one function per image,
// returning the same shared image on every call (built on first use from its
// run-length packed planes). Callers never free or take ownership of them.

#include "engine/images/images.h"

namespace zelmar {

TZelmarImage *Panel();
TZelmarImage *WindowDarkTransparent();
TZelmarImage *Tooltip();
TZelmarImage *TooltipRounded();
TZelmarImage *ButtonPressed();
TZelmarImage *ButtonDisabled();
TZelmarImage *ButtonFocused();
TZelmarImage *ButtonNormal();
TZelmarImage *FrameWhite();
TZelmarImage *FrameWhiteBlack();
TZelmarImage *FrameYellow();
TZelmarImage *FrameYellowBlack();
TZelmarImage *FrameThickWhite();
TZelmarImage *FrameThickYellow();
TZelmarImage *TouchCtlInner();
TZelmarImage *TouchCtlOuter();
TZelmarImage *TouchCtlFlyInner();
TZelmarImage *TouchCtlFlyOuter();
TZelmarImage *Loading();
TZelmarImage *Crosshair1();
TZelmarImage *Crosshair2();
TZelmarImage *ScrollbarSlider();
TZelmarImage *SquareEmpty();
TZelmarImage *SquarePressedBackground();
TZelmarImage *SquareChecked();
TZelmarImage *SliderBackground();
TZelmarImage *SliderThumb();
TZelmarImage *PanelSeparator();
TZelmarImage *WindowDark();
TZelmarImage *WindowGray();
TZelmarImage *ScrollbarFrame();
TZelmarImage *Edit();

/* Frees the built images (the controls library's finalization). */
void FreeThemeImages();

namespace detail {
struct TThemeImageSource;
/* Builds the image of Source (the class follows its channel count); a plane that does
   not decode to exactly width x height bytes raises the decoder's exception. */
std::unique_ptr<TZelmarImage> BuildThemeImage(const TThemeImageSource &Source);
} // namespace detail

} // namespace zelmar
