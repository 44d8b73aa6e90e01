// A VRML 1.0 Texture2 drawn on Mesa: its filename (a PNG made in a temporary directory)
// textures the Cube after it; a missing file gives a warning and the inline image.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Draws the same textured Cube twice, once with a texture file that exists and once with one that
// does not, and reads a pixel from the left and right halves. The two cases use different colour
// pairs, so a colour tells which source was drawn, and the count of logged warnings tells whether
// the fallback was reported.
TEST(RenderVRML1Texture, Texture2FileElseInlineImageOnTheCube)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  TRGBImage Picture(2, 1);
  *Picture.PixelPtr(0, 0) = TVector3Byte(255, 0, 0);
  *Picture.PixelPtr(1, 0) = TVector3Byte(0, 0, 255);
  // Saved beside scene.wrl, because the scene names the picture by a relative filename.
  SaveImage(Picture, FilenameToUriSafe(Dir.File("picture.png")));
  struct TCase {
    const char *Name;
    std::string Texture;
    TVector3Byte Left, Right;
    int Warnings;
  };
  const TCase Cases[] = {
      {"file", "filename \"picture.png\"", {255, 0, 0}, {0, 0, 255}, 0},
      // Inline: RGB pixels, green left, yellow right.
      {"missing file, inline image",
       "filename \"missing.png\" image 2 1 3 0x00FF00 0xFFFF00",
       {0, 255, 0},
       {255, 255, 0},
       1},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Opened with "wb", so the second case replaces the first case's scene.
    WriteText(Dir.File("scene.wrl"), "#VRML V1.0 ascii\n"
                                     "Separator {\n"
                                     "  PerspectiveCamera { position 0 0 3 }\n"
                                     "  Material { diffuseColor 1 1 1 }\n"
                                     "  Texture2 { " +
                                         C.Texture +
                                         " wrapS CLAMP wrapT CLAMP }\n"
                                         "  Cube { width 4 height 4 depth 0.1 }\n"
                                         "}\n");
    // Created inside the loop and before the drawing, so that a case counts only its own loading
    // warnings.
    TLogCapture Log;
    constexpr Integer Width = 40, Height = 30;
    const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.wrl"), Width, Height);
    // The Cube overfills the view, so both columns hit its front face. They fall at about 0.27 and
    // 0.75 of the texture's width, near the texel centres 0.25 and 0.75, where linear filtering
    // mixes in little of the other colour.
    const TVector3Byte Left = At(*Image, 8, Height / 2), Right = At(*Image, Width - 8, Height / 2);
    EXPECT_TRUE(Near(Left, C.Left, 12)) << Show(Left);
    EXPECT_TRUE(Near(Right, C.Right, 12)) << Show(Right);
    EXPECT_EQ(Log.CountWarnings("when loading texture from URL"), C.Warnings) << Log.WarningText();
  }
}
