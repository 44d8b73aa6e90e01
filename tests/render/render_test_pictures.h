// Helpers of the GL render tests: the display check, scene files written to a temp
// dir, pixels read from the top, and the comparison with reviewed pictures in
// tests/data/render (each channel within 3, at most 0.1 % of pixels off;
// ZELMAR_UPDATE_GOLDEN=1 rewrites the picture instead: look at it before committing).

#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"

namespace zelmar::test {

inline bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

inline void WriteText(const std::string &FileName, const std::string &Text)
{
  std::FILE *F = std::fopen(FileName.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
}

/* Pixel at X from the left, Y from the top (images keep their bottom row first). */
inline TVector3Byte At(const TRGBImage &Image, Integer X, Integer Y)
{
  return Image.Pixels()[std::size_t(Image.Height() - 1 - Cardinal(Y)) * Image.Width() + std::size_t(X)];
}

inline std::string Show(const TVector3Byte &P)
{
  return std::to_string(P.X) + " " + std::to_string(P.Y) + " " + std::to_string(P.Z);
}

inline bool Near(const TVector3Byte &A, const TVector3Byte &B, Integer Tolerance)
{
  return std::abs(A.X - B.X) <= Tolerance && std::abs(A.Y - B.Y) <= Tolerance &&
         std::abs(A.Z - B.Z) <= Tolerance;
}

/* Compares Image with tests/data/render/Name.png (or rewrites it). */
inline void ExpectGolden(const TRGBImage &Image, const std::string &Name)
{
  const std::string Golden = std::string(ZELMAR_TEST_DATA_DIR) + "/render/" + Name + ".png";
  if (const char *Update = std::getenv("ZELMAR_UPDATE_GOLDEN"); Update != nullptr && *Update == '1') {
    SaveImage(Image, Golden);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(Golden)) << Golden << " missing; run with ZELMAR_UPDATE_GOLDEN=1";
  const auto Loaded = LoadImage(Golden);
  const auto *Expected = dynamic_cast<const TRGBImage *>(Loaded.get());
  ASSERT_NE(Expected, nullptr);
  ASSERT_EQ(Expected->Width(), Image.Width());
  ASSERT_EQ(Expected->Height(), Image.Height());
  Integer Off = 0;
  const std::size_t Count = std::size_t(Image.Width()) * Image.Height();
  for (std::size_t i = 0; i < Count; ++i)
    if (!Near(Expected->Pixels()[i], Image.Pixels()[i], 3))
      ++Off;
  EXPECT_LE(std::size_t(Off) * 1000, Count) << Name << ": " << Off << " pixels differ from " << Golden;
}

/* The scene file drawn offscreen at Width x Height on a dark grey background, in a hidden
   window of its own; the renderer cache must end empty. */
inline std::unique_ptr<TRGBImage> RenderFileOffscreen(const std::string &FileName, Integer Width,
                                                      Integer Height)
{
  std::unique_ptr<TRGBImage> Image;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(FileName);
    Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
  }
  EXPECT_TRUE(Cache.Empty());
  return Image;
}

} // namespace zelmar::test
