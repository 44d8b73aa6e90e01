#pragma once
// The packed planes of the default theme's images (written by "zelmar theme-images").

#include <cstddef>

#include "engine/base/base_types.h"

namespace zelmar::detail {

struct TThemeImagePlane {
  const Byte *Data;
  std::size_t Size;
};

struct TThemeImageSource {
  const char *Name;
  /* Bytes per pixel: 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA; one plane each. */
  Integer Channels;
  Integer Width, Height;
  TThemeImagePlane Planes[4];
};

inline constexpr Integer ThemeImageCount = 32;
extern const TThemeImageSource ThemeImageSources[ThemeImageCount];

} // namespace zelmar::detail
