// Fonts printed to the screen through the drawable image on Mesa under the
// display, read back and compared with the same text printed into a CPU image.
#include <gtest/gtest.h>

#include <memory>

#include "engine/fonts/bitmap_font.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/font_screen.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"
#include "fonts/font_test_support.h"
#include "gl/gl_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Window, projection and CPU image share this size, so pixels can be compared one to one.
constexpr Integer W = 256, H = 64;

// A hidden window with a black back buffer for one test. Construct it before printing to the
// screen, since it supplies the GL context.
class TTextWindow {
public:
  TTextWindow()
  {
    // Must come first: the render context used next exists once the window has opened its GL
    // context.
    Window = std::make_unique<THiddenGLWindow>(Requirements, W, H);
    TRenderContext &R = *RenderContext();
    R.SetViewport(Rectangle(0, 0, W, H));
    // Maps one unit to one pixel with the origin at the bottom left, as in the images.
    OrthoProjection(FloatRectangle(0, 0, W, H), -1, 1);
    R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  }
  /* The red channel of the back buffer. */
  std::unique_ptr<TGrayscaleImage> ReadRed()
  {
    // Prints may still wait in the batch; without the flush the pixels read back could lack them.
    TDrawableImage::FlushBatch();
    std::vector<TVector4Byte> Pixels(std::size_t(W * H));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
    auto Result = std::make_unique<TGrayscaleImage>(W, H);
    // glReadPixels delivers the bottom row first, the order of the image's own rows, so a straight
    // copy is enough.
    for (Integer I = 0; I < W * H; ++I)
      Result->Pixels()[I] = Pixels[std::size_t(I)].X;
    return Result;
  }
  // Declared before Window so that it is destroyed after it.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

std::unique_ptr<TGrayscaleImage> PrintToImage(TZelmarAbstractFont &Font, Single X, Single Y,
                                              std::string_view S)
{
  auto Image = std::make_unique<TGrayscaleImage>(W, H);
  Image->Clear(Byte(0));
  Font.SetTargetImage(Image.get());
  Font.Print(X, Y, TVector4(1, 1, 1, 1), S);
  // Takes the font off the image before the caller gets it; otherwise later prints would go on
  // into an image that may be freed.
  Font.SetTargetImage(nullptr);
  return Image;
}

} // namespace

TEST(FontsOnScreen, ScreenMatchesTheImagePath)
{
  ZELMAR_REQUIRE_DISPLAY();
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  const std::string Text = "Admiral Fudge \xE2\x86\x92 Crumb Bastion!";
  TTextWindow Window;
  Font.Print(4, 20, TVector4(1, 1, 1, 1), Text);
  const auto Screen = Window.ReadRed();
  const auto Cpu = PrintToImage(Font, 4, 20, Text);
  // Two blank images would also match, so the CPU image must show real ink.
  EXPECT_GT(InkCount(*Cpu), 200);
  // Blending on the GPU may round differently, hence a tolerance of 2 in 255.
  EXPECT_LE(MaxDifference(*Screen, *Cpu), 2);
}

TEST(FontsOnScreen, OneDrawCallPerColour)
{
  ZELMAR_REQUIRE_DISPLAY();
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  TTextWindow Window;
  const std::string Long(300, 'x');
  TDrawableImage::Statistics() = {};
  // This counter runs on across tests, so the checks compare with its value here; the batch
  // statistics are reset instead.
  const QWord Before = FontScreenDrawCount();
  Font.Print(0, 10, TVector4(1, 1, 1, 1), Long);
  TDrawableImage::FlushBatch();
  EXPECT_EQ(FontScreenDrawCount(), Before + 1);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 1);
  Font.SetOutline(1);
  TDrawableImage::Statistics() = {};
  Font.Print(0, 30, TVector4(1, 1, 1, 1), "outlined");
  TDrawableImage::FlushBatch();
  // One draw for the long text plus two for the outlined one, its outline and its fill.
  EXPECT_EQ(FontScreenDrawCount(), Before + 3);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 2);
}

TEST(FontsOnScreen, OutlineAndScaleMatchTheImagePath)
{
  ZELMAR_REQUIRE_DISPLAY();
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  Font.SetOutline(2);
  // The outline is white because red alone is read back; a black one would vanish against the
  // background.
  Font.SetOutlineColor(TVector4(1, 1, 1, 1));
  TTextWindow Window;
  Font.Print(3, 12, TVector4(1, 1, 1, 1), "Outline");
  EXPECT_LE(MaxDifference(*Window.ReadRed(), *PrintToImage(Font, 3, 12, "Outline")), 2);
}

TEST(FontsOnScreen, DistanceFieldAndContextClose)
{
  ZELMAR_REQUIRE_DISPLAY();
  ZELMAR_REQUIRE_DEJAVU();
  TZelmarFont Font(nullptr);
  // Set before the URL, so that the glyphs are already loaded as a distance field.
  Font.SetDistanceField(true);
  Font.SetUrl(DejaVuSans);
  ASSERT_TRUE(Font.FontData()->DistanceField());
  Font.SetSize(40);
  for (int Round = 0; Round < 2; ++Round) {
    // The second window works after the first one's context closed.
    TTextWindow Window;
    Font.Print(4, 12, TVector4(1, 1, 1, 1), "Field");
    const auto Screen = Window.ReadRed();
    // Asks for ink without comparing with the CPU path; the second round shows that the font
    // renews its GL resources in a new context.
    EXPECT_GT(InkCount(*Screen), 300) << Round;
  }
}

TEST(FontsOnScreen, BitmapFont)
{
  ZELMAR_REQUIRE_DISPLAY();
  auto Grid = std::make_unique<TRGBAlphaImage>(64, 64);
  Grid->Clear(TVector4Byte(255, 255, 255, 255));
  TZelmarBitmapFont F(nullptr);
  F.Load(std::move(Grid), 8, 8, 0, 0);
  TTextWindow Window;
  F.Print(10, 10, TVector4(1, 1, 1, 1), "!!!");
  const auto Screen = Window.ReadRed();
  // Three 8 x 8 cells side by side.
  EXPECT_EQ(InkCount(*Screen), 3 * 64);
  EXPECT_EQ(*Screen->PixelPtr(10, 10), 255);
  // The last pixel of the third cell: 10 + 3 x 8 - 1 = 33 across and 10 + 8 - 1 = 17 up. Column 34
  // is the first one outside.
  EXPECT_EQ(*Screen->PixelPtr(33, 17), 255);
  EXPECT_EQ(*Screen->PixelPtr(34, 10), 0);
}
