/*
 * Unpacks the built-in images on demand and keeps each in a cache slot for later calls. Every
 * public image function passes a fixed index to Cached, which calls BuildThemeImage only while
 * that slot is empty. The cache owns the images, so the returned pointers hold until
 * FreeThemeImages empties the slots.
 */
#include "engine/controls/theme_images.h"

#include <array>
#include <memory>

#include "engine/base/global_owner.h"
#include "engine/controls/theme_images_data.h"
#include "engine/images/embedded_data.h"

namespace zelmar {

namespace {

std::array<TGlobalOwner<TZelmarImage>, detail::ThemeImageCount> Cache;

// Index is a position in ThemeImageSources, not a TThemeImage value: Tooltip is 2 here, while
// tiTooltip is 14. If the build throws, the slot stays empty and the next call tries again.
TZelmarImage *Cached(Integer Index)
{
  if (!Cache[std::size_t(Index)])
    Cache[std::size_t(Index)] = detail::BuildThemeImage(detail::ThemeImageSources[Index]);
  return Cache[std::size_t(Index)].get();
}

} // namespace

std::unique_ptr<TZelmarImage> detail::BuildThemeImage(const TThemeImageSource &Source)
{
  std::unique_ptr<TZelmarImage> Image;
  switch (Source.Channels) {
  case 1:
    Image = std::make_unique<TGrayscaleImage>(Cardinal(Source.Width), Cardinal(Source.Height));
    break;
  case 2:
    Image = std::make_unique<TGrayscaleAlphaImage>(Cardinal(Source.Width), Cardinal(Source.Height));
    break;
  case 3:
    Image = std::make_unique<TRGBImage>(Cardinal(Source.Width), Cardinal(Source.Height));
    break;
  case 4:
    Image = std::make_unique<TRGBAlphaImage>(Cardinal(Source.Width), Cardinal(Source.Height));
    break;
  default:
    throw EInternalError("Theme image with an invalid channel count");
  }
  TChannelsSplit Split;
  Split.Data.resize(std::size_t(Source.Channels));
  // Bytes per plane: a 10 x 10 image with 4 channels has 400 bytes, so each plane takes 100. The
  // plane count and this size are set before DataAllocate, which gets no arguments.
  Split.DataSize = Integer(Image->Size()) / Source.Channels;
  Split.DataAllocate();
  // Each channel is packed on its own, so the planes are unpacked one by one and then interleaved
  // into the image's pixels.
  for (Integer C = 0; C < Source.Channels; ++C)
    RleDecompress(Source.Planes[C].Data, Cardinal(Source.Planes[C].Size), Split.Data[std::size_t(C)].get(),
                  Split.DataSize);
  DataChannelsCombine(Image->RawPixels(), Integer(Image->Size()), Source.Channels, Split);
  Image->SetUrl(std::string("embedded-image:/") + Source.Name);
  return Image;
}

TZelmarImage *Panel()
{
  return Cached(0);
}

TZelmarImage *WindowDarkTransparent()
{
  return Cached(1);
}

TZelmarImage *Tooltip()
{
  return Cached(2);
}

TZelmarImage *TooltipRounded()
{
  return Cached(3);
}

TZelmarImage *ButtonPressed()
{
  return Cached(4);
}

TZelmarImage *ButtonDisabled()
{
  return Cached(5);
}

TZelmarImage *ButtonFocused()
{
  return Cached(6);
}

TZelmarImage *ButtonNormal()
{
  return Cached(7);
}

TZelmarImage *FrameWhite()
{
  return Cached(8);
}

// Default for both tiLabel and tiGroup, which therefore share one image object; changing its
// pixels shows in both.
TZelmarImage *FrameWhiteBlack()
{
  return Cached(9);
}

TZelmarImage *FrameYellow()
{
  return Cached(10);
}

TZelmarImage *FrameYellowBlack()
{
  return Cached(11);
}

TZelmarImage *FrameThickWhite()
{
  return Cached(12);
}

TZelmarImage *FrameThickYellow()
{
  return Cached(13);
}

TZelmarImage *TouchCtlInner()
{
  return Cached(14);
}

TZelmarImage *TouchCtlOuter()
{
  return Cached(15);
}

TZelmarImage *TouchCtlFlyInner()
{
  return Cached(16);
}

TZelmarImage *TouchCtlFlyOuter()
{
  return Cached(17);
}

TZelmarImage *Loading()
{
  return Cached(18);
}

TZelmarImage *Crosshair1()
{
  return Cached(19);
}

TZelmarImage *Crosshair2()
{
  return Cached(20);
}

TZelmarImage *ScrollbarSlider()
{
  return Cached(21);
}

TZelmarImage *SquareEmpty()
{
  return Cached(22);
}

TZelmarImage *SquarePressedBackground()
{
  return Cached(23);
}

TZelmarImage *SquareChecked()
{
  return Cached(24);
}

TZelmarImage *SliderBackground()
{
  return Cached(25);
}

TZelmarImage *SliderThumb()
{
  return Cached(26);
}

TZelmarImage *PanelSeparator()
{
  return Cached(27);
}

TZelmarImage *WindowDark()
{
  return Cached(28);
}

// Not a starting default of any theme slot; UseLightDialogs puts it in tiWindow.
TZelmarImage *WindowGray()
{
  return Cached(29);
}

TZelmarImage *ScrollbarFrame()
{
  return Cached(30);
}

TZelmarImage *Edit()
{
  return Cached(31);
}

// Pointers handed out earlier dangle after this, including those in a theme that still exists. A
// later call to an image function builds a fresh image.
void FreeThemeImages()
{
  for (auto &Image : Cache)
    Image.reset();
}

} // namespace zelmar
