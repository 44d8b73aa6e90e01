// Controls rendered under Xvfb through RenderControlToImage: a few telling pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/controls/button.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/ui/ui_services.h"
#include "gl/gl_test_support.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

class ControlsRenderTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Skipping in SetUp keeps the test body from running, but TearDown still runs; there it resets
    // two null pointers, which does nothing.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    Window = std::make_unique<THiddenGLWindow>(Requirements, 200, 100);
    Container = std::make_unique<THeadlessContainer>(200, 100);
  }
  void TearDown() override
  {
    // Goes before the window, in reverse order of creation, so that the GL context still exists
    // while the container is destroyed.
    Container.reset();
    Window.reset();
  }
  std::unique_ptr<TRGBAlphaImage> Render(TZelmarUserInterface &Control, const std::string &Name)
  {
    // The background is pure blue, so a translucent control shows a raised blue part and untouched
    // pixels read 0, 0, 255.
    auto Image = RenderControlToImage(*Container, Control, Rectangle(0, 0, 200, 100), TVector4(0, 0, 1, 1));
    // Pictures are written only when the variable names a directory. It must exist already, as
    // nothing here creates it.
    if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"))
      SaveImage(*Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
    return Image;
  }
  static TVector4Byte At(const TRGBAlphaImage &Image, Cardinal X, Cardinal Y)
  {
    return *Image.PixelPtr(X, Y);
  }

  // Declared before Window, which is built from it, and therefore destroyed after it.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<THeadlessContainer> Container;
};

TEST_F(ControlsRenderTest, ButtonStatesShowTheirBevel)
{
  TZelmarButton B(nullptr);
  B.SetCaption("OK");
  B.SetAutoSize(false);
  B.SetLeft(10);
  B.SetBottom(10);
  B.SetWidth(100);
  B.SetHeight(60);
  auto Normal = Render(B, "button_normal");
  // Light bevel on the left, dark on the right; the inside is grey over blue.
  EXPECT_EQ(At(*Normal, 10, 40).X, 221);
  // The last column of the button: left 10 plus width 100 minus 1.
  EXPECT_EQ(At(*Normal, 109, 40).X, 99);
  EXPECT_GT(At(*Normal, 40, 40).Z, At(*Normal, 40, 40).X);
  EXPECT_EQ(At(*Normal, 5, 5).Z, 255); // background outside
  // Some caption pixel is dark.
  bool Dark = false;
  // Searches around the centre of the button, where the caption stands. The limit of 60 is below
  // the bevel's dark 99, so a hit comes from the text.
  for (Cardinal X = 45; X < 75; ++X)
    for (Cardinal Y = 30; Y < 50; ++Y)
      Dark = Dark || At(*Normal, X, Y).X < 60;
  EXPECT_TRUE(Dark);
  B.SetPressed(true);
  auto Pressed = Render(B, "button_pressed");
  EXPECT_EQ(At(*Pressed, 10, 40).X, 99);
  EXPECT_EQ(At(*Pressed, 109, 40).X, 221);
}

TEST_F(ControlsRenderTest, LabelPanelAndShape)
{
  TZelmarPanel P(nullptr);
  P.SetWidth(200);
  P.SetHeight(100);
  P.VerticalSeparators = {50};
  auto Panel = Render(P, "panel");
  // The separator is a dark column with a light one beside it, starting at the given 50.
  EXPECT_EQ(At(*Panel, 50, 50).X, 99);
  EXPECT_EQ(At(*Panel, 51, 50).X, 221);
  EXPECT_NE(At(*Panel, 50, 4).X, 99); // separators keep 8 pixels from the edges

  TZelmarShape S(nullptr);
  S.SetShapeType(stCircle);
  S.SetOutline(true);
  S.SetOutlineThick(true);
  S.SetOutlineWidth(4);
  S.SetWidth(100);
  S.SetHeight(100);
  S.SetColor({1, 0, 0, 1});
  auto Shape = Render(S, "shape");
  EXPECT_EQ(At(*Shape, 50, 50).X, 255); // inside: red
  // A circle 100 wide touches the top edge at X = 50, so this pixel lies within the 4 pixels of
  // outline.
  EXPECT_EQ(At(*Shape, 50, 99).X, 0);   // on the rim: black
  EXPECT_EQ(At(*Shape, 50, 99).Z, 0);
  EXPECT_EQ(At(*Shape, 150, 50).Z, 255); // outside: background

  TZelmarLabel L(nullptr);
  L.SetCaption("Hello");
  L.SetColor({1, 1, 0, 1});
  auto Label = Render(L, "label");
  bool Yellow = false;
  // The exact glyph pixels depend on the font, so one pixel of nearly full yellow is enough. Edge
  // pixels blended with the blue background fail the limit on Z.
  for (Cardinal X = 0; X < 60; ++X)
    for (Cardinal Y = 0; Y < 30; ++Y)
      Yellow = Yellow || (At(*Label, X, Y).X > 200 && At(*Label, X, Y).Y > 200 && At(*Label, X, Y).Z < 60);
  EXPECT_TRUE(Yellow);
}

} // namespace
