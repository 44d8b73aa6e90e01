/*
 * Renders small control trees into a hidden 64 x 48 OpenGL window and compares pixels, rectangles
 * and draw counters with values worked out by hand. The fixture builds the window first, then a
 * headless container. A test either inserts controls and renders frames through the container, or
 * hands one control to RenderControlToImage and reads the returned image. The small control
 * classes make a render observable by counting it, painting a known colour, drawing an image or
 * recording rectangles. Without an X display the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "engine/ui/ui_services.h"
#include "engine/ui/user_interface.h"
#include "gl/gl_test_support.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Counts its renders. */
class TFilledControl : public TZelmarUserInterface {
public:
  // Color is kept but Render does not draw it, so the container's background stays visible through
  // this control.
  explicit TFilledControl(const TVector4 &AColor) : TZelmarUserInterface(nullptr), Color(AColor) {}
  TVector4 Color;
  int Renders = 0;
  void Render() override { ++Renders; }
};

/* Fills its inner rectangle with Color. */
class TPaintedControl : public TZelmarUserInterface {
public:
  explicit TPaintedControl(const TVector4 &AColor) : TZelmarUserInterface(nullptr), Color(AColor) {}
  TVector4 Color;
  void Render() override { DrawRectangle(RenderRect(), Color); }
};

/* Draws Image twice per render. */
class TImageControl : public TZelmarUserInterface {
public:
  explicit TImageControl(TDrawableImage &AImage) : TZelmarUserInterface(nullptr), Image(AImage) {}
  // Held by reference: the image has to outlive the control.
  TDrawableImage &Image;
  void Render() override
  {
    // The two 8 x 8 squares touch at x = 8 and use the same image, which lets batching merge them
    // into one draw call.
    Image.Draw(FloatRectangle(0, 0, 8, 8));
    Image.Draw(FloatRectangle(8, 0, 8, 8));
  }
};

/* Keeps the rectangles it had while it rendered. */
class TRectRecorder : public TZelmarUserInterface {
public:
  TRectRecorder() : TZelmarUserInterface(nullptr) {}
  TFloatRectangle Seen, SeenWithBorder;
  void Render() override
  {
    Seen = RenderRect();
    SeenWithBorder = RenderRectWithBorder();
  }
};

/* The colour at (X, Y), origin bottom-left, as "r,g,b,a". */
std::string Rgba(const TRGBAlphaImage &Image, Cardinal X, Cardinal Y)
{
  const TVector4Byte P = *Image.PixelPtr(X, Y);
  return std::to_string(P.X) + "," + std::to_string(P.Y) + "," + std::to_string(P.Z) + "," +
         std::to_string(P.W);
}

/* Saves Image under $ZELMAR_TEST_PICTURES (when set) for a person to look at. */
void Keep(const TRGBAlphaImage &Image, const std::string &Name)
{
  if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"))
    SaveImage(Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
}

// Owns the window and the container for one test. Controls are locals of the test body, so they
// are destroyed before TearDown, while the container and the GL context still exist.
class ContainerRenderTest : public testing::Test {
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp at once, so Window and Container stay null; TearDown still
    // runs and has to cope with that.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    Window = std::make_unique<THiddenGLWindow>(Requirements, 64, 48);
    Container = std::make_unique<THeadlessContainer>(64, 48);
    Container->SetBackgroundColor(TVector4(1, 0, 0, 1));
  }
  void TearDown() override
  {
    // Container goes before Window so that whatever it releases still finds a GL context; the
    // error check sits between the two because it needs the context as well.
    Container.reset();
    if (Window)
      CheckGLErrors("end of test");
    Window.reset();
  }
  /* The colour at (X, Y), origin bottom-left, as "r,g,b". */
  static std::string At(const TRGBImage &Image, Cardinal X, Cardinal Y)
  {
    const TVector3Byte P = *Image.PixelPtr(X, Y);
    return std::to_string(P.X) + "," + std::to_string(P.Y) + "," + std::to_string(P.Z);
  }

  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<THeadlessContainer> Container;
};

TEST_F(ContainerRenderTest, BackgroundAndScreenshot)
{
  TFilledControl Control(TVector4(0, 0, 1, 1));
  Container->Controls().InsertFront(&Control);
  std::unique_ptr<TRGBImage> Image = Container->SaveScreenImage();
  ASSERT_EQ(Image->Width(), 64u);
  ASSERT_EQ(Image->Height(), 48u);
  EXPECT_EQ(At(*Image, 2, 2), "255,0,0");
  // (63, 47) is the last column and row of the window, so the clear has to cover all of it.
  EXPECT_EQ(At(*Image, 63, 47), "255,0,0");
  // Each SaveScreenImage renders a frame of its own, hence one more render per call.
  EXPECT_EQ(Control.Renders, 1);
  Container->SetBackgroundColor(TVector4(0, 1, 0, 1));
  Image = Container->SaveScreenImage();
  EXPECT_EQ(At(*Image, 30, 30), "0,255,0");
  EXPECT_EQ(Control.Renders, 2);
}

// While the tree renders, each control's position comes from its parent's, kept for
// the pass: the same as computed alone through every ancestor, for anchors,
// translations, fractions and borders; a move after the pass is seen by the next.
TEST_F(ContainerRenderTest, PositionsInTheRenderPassAreThoseComputedAlone)
{
  std::vector<std::unique_ptr<TRectRecorder>> Chain;
  for (int Depth = 0; Depth < 7; ++Depth) {
    auto C = std::make_unique<TRectRecorder>();
    C->SetTranslation(TVector2(0.1f * Single(Depth + 1), 0.3f + 0.7f * Single(Depth)));
    // Depths 0, 3 and 6 fill the parent, 1 and 4 take fractions of it, 2 and 5 have a fixed size;
    // odd depths also get a border.
    if (Depth % 3 == 0)
      C->SetFullSize(true);
    else if (Depth % 3 == 1) {
      C->SetWidthFraction(0.9f);
      C->SetHeightFraction(0.85f);
      C->SetHorizontalAnchorSelf(hpMiddle);
      C->SetHorizontalAnchorParent(hpMiddle);
      C->SetVerticalAnchorSelf(vpTop);
      C->SetVerticalAnchorParent(vpTop);
    } else {
      C->SetWidth(40.3f);
      C->SetHeight(30.7f);
      C->SetHorizontalAnchorSelf(hpRight);
      C->SetHorizontalAnchorParent(hpRight);
    }
    if (Depth % 2 == 1)
      C->Border().SetAllSides(1.3f);
    // Each control goes inside the one before it, so an error in a kept position would be passed
    // down to the deeper levels.
    if (Chain.empty())
      Container->Controls().InsertFront(C.get());
    else
      Chain.back()->InsertFront(C.get());
    Chain.push_back(std::move(C));
  }
  for (int Pass = 0; Pass < 2; ++Pass) {
    Container->EventBeforeRender();
    Container->EventRender();
    for (const auto &C : Chain) {
      const TFloatRectangle Alone = C->RenderRect(), AloneWithBorder = C->RenderRectWithBorder();
      // EXPECT_EQ on floats allows no rounding difference: the kept position must come out exactly
      // as the one computed alone.
      EXPECT_EQ(C->Seen.Left, Alone.Left);
      EXPECT_EQ(C->Seen.Bottom, Alone.Bottom);
      EXPECT_EQ(C->Seen.Width, Alone.Width);
      EXPECT_EQ(C->SeenWithBorder.Left, AloneWithBorder.Left);
      EXPECT_EQ(C->SeenWithBorder.Bottom, AloneWithBorder.Bottom);
      // Empty rectangles could agree without proving anything.
      EXPECT_FALSE(Alone.IsEmpty());
    }
    if (Pass == 0) {
      // Moving depth 2 by 3.5 shifts its descendants too, so the deepest control has to follow at
      // once, without a new pass. Adding 3.5 to the final position may round differently, hence
      // EXPECT_FLOAT_EQ here. The second pass then repeats the exact comparison with the new
      // layout.
      const Single Before = Chain.back()->Seen.Left;
      Chain[2]->SetTranslation(Chain[2]->Translation() + TVector2(3.5f, 0));
      EXPECT_FLOAT_EQ(Chain.back()->RenderRect().Left, Before + 3.5f);
    }
  }
  EXPECT_FLOAT_EQ(Chain.back()->Seen.Left, Chain.back()->RenderRect().Left);
  // Destroys the deepest control first, so that no parent goes before its child; a vector's own
  // destructor does not promise that order.
  while (!Chain.empty())
    Chain.pop_back();
}

// The window is 64 wide, so Left 100 puts Parent outside it and Left 10 brings it back. Culling is
// set on Parent alone, and Child is skipped along with it.
TEST_F(ContainerRenderTest, CulledControlIsSkippedUntilItIsBack)
{
  TFilledControl Parent(TVector4(0, 0, 1, 1)), Child(TVector4(0, 1, 0, 1));
  Parent.SetCulling(true);
  Parent.SetLeft(100);
  Parent.InsertFront(&Child);
  Container->Controls().InsertFront(&Parent);
  Container->EventBeforeRender();
  Container->EventRender();
  EXPECT_EQ(Parent.Renders, 0);
  EXPECT_EQ(Child.Renders, 0);
  EXPECT_FALSE(Parent.Visible());
  // Culled: no events either.
  EXPECT_FALSE(Container->PassEvents(&Parent, TVector2(110, 10)));
  // No EventBeforeRender follows this move, so EventRender itself has to notice that Parent is
  // inside again.
  Parent.SetLeft(10);
  Container->EventRender();
  EXPECT_EQ(Parent.Renders, 1);
  EXPECT_EQ(Child.Renders, 1);
  EXPECT_TRUE(Parent.Visible());
}

// Control covers x 10 to 29 and y 5 to 14, and the probes sit on both sides of its edges: (29, 14)
// is its last pixel, (30, 14) and (29, 15) are the first ones past it.
TEST_F(ContainerRenderTest, RenderControlToImageKeepsTheBackgroundWhereNothingIsDrawn)
{
  TPaintedControl Control(TVector4(0, 0, 1, 1));
  Control.SetLeft(10);
  Control.SetBottom(5);
  Control.SetWidth(20);
  Control.SetHeight(10);
  for (const TVector4 &Background : {TVector4(0, 0, 0, 0), TVector4(0, 1, 0, 1)}) {
    // Control was never inserted into Container; the helper does the attaching itself, and has to
    // manage it again in the second round.
    std::unique_ptr<TRGBAlphaImage> Image =
        RenderControlToImage(*Container, Control, Rectangle(0, 0, 40, 30), Background);
    ASSERT_EQ(Image->Width(), 40u);
    ASSERT_EQ(Image->Height(), 30u);
    const std::string Back = Background.W == 0 ? "0,0,0,0" : "0,255,0,255";
    EXPECT_EQ(Rgba(*Image, 0, 0), Back);
    EXPECT_EQ(Rgba(*Image, 9, 10), Back);
    EXPECT_EQ(Rgba(*Image, 10, 5), "0,0,255,255");
    EXPECT_EQ(Rgba(*Image, 29, 14), "0,0,255,255");
    EXPECT_EQ(Rgba(*Image, 30, 14), Back);
    EXPECT_EQ(Rgba(*Image, 29, 15), Back);
    EXPECT_EQ(Rgba(*Image, 39, 29), Back);
    Keep(*Image, "render_control_background");
  }
  // Detached again, and the window's own viewport is back.
  EXPECT_EQ(Control.Container(), nullptr);
  EXPECT_FALSE(Control.GLInitialized());
  // The image was 40 x 30, so a viewport left over from it would give those numbers instead.
  const TRectangle Viewport = RenderContext()->Viewport();
  EXPECT_EQ(Viewport.Width, 64);
  EXPECT_EQ(Viewport.Height, 48);
  CheckGLErrors("after RenderControlToImage");
}

TEST_F(ContainerRenderTest, BorderStripsUnderTheControl)
{
  TPaintedControl Parent(TVector4(0, 0, 1, 1));
  Parent.SetLeft(8);
  Parent.SetBottom(4);
  Parent.SetWidth(30);
  Parent.SetHeight(20);
  Parent.Border().SetTop(1);
  // The sides add up: the top becomes 1 + 2 = 3, the others 2. That leaves (10, 6) 26 x 15 of the
  // 30 x 20 control as the inner rectangle.
  Parent.Border().SetAllSides(2);
  Parent.SetBorderColor(TVector4(1, 1, 1, 1));
  std::unique_ptr<TRGBAlphaImage> Image =
      RenderControlToImage(*Container, Parent, Rectangle(0, 0, 48, 32), TVector4(0, 0, 0, 1));
  Keep(*Image, "render_control_border");
  const std::string White = "255,255,255,255", Blue = "0,0,255,255", Black = "0,0,0,255";
  // Top strip (8, 21) 30 x 3, bottom (8, 4) 30 x 2, right (36, 6) 2 x 15, left (8, 6) 2 x 15.
  struct TCase {
    Cardinal X, Y;
    std::string Color;
  };
  // Probes are opposite corners of each strip, points of the inner rectangle up to its last pixel
  // (35, 20), then one pixel outside each edge of the control, such as (7, 10) left of x = 8.
  for (const TCase &c : std::vector<TCase>{{8, 23, White},
                                           {37, 21, White},
                                           {8, 4, White},
                                           {37, 5, White},
                                           {36, 6, White},
                                           {37, 20, White},
                                           {8, 6, White},
                                           {9, 20, White},
                                           {10, 6, Blue},
                                           {35, 20, Blue},
                                           {10, 20, Blue},
                                           {22, 12, Blue},
                                           {7, 10, Black},
                                           {38, 10, Black},
                                           {20, 3, Black},
                                           {20, 24, Black}})
    EXPECT_EQ(Rgba(*Image, c.X, c.Y), c.Color) << c.X << "," << c.Y;

  // A transparent border draws nothing; its sizes still shrink the inner rectangle.
  Parent.SetBorderColor(TVector4(1, 1, 1, 0));
  Image = RenderControlToImage(*Container, Parent, Rectangle(0, 0, 48, 32), TVector4(0, 0, 0, 1));
  EXPECT_EQ(Rgba(*Image, 8, 23), Black);
  EXPECT_EQ(Rgba(*Image, 9, 20), Black);
  EXPECT_EQ(Rgba(*Image, 10, 6), Blue);
}

// Child is placed from Parent's inner corner (12, 12): left 12 + 10 = 22, bottom 12 - 8 = 4. It
// covers x 22 to 51 and y 4 to 13 and so sticks out to the right and below.
TEST_F(ContainerRenderTest, ClipChildrenCutsChildrenButNotTheBorder)
{
  TPaintedControl Parent(TVector4(0, 0, 1, 1)), Child(TVector4(1, 0, 0, 1));
  Parent.SetLeft(10);
  Parent.SetBottom(10);
  Parent.SetWidth(20);
  Parent.SetHeight(20);
  Parent.Border().SetAllSides(2);
  Parent.SetBorderColor(TVector4(1, 1, 1, 1));
  Child.SetLeft(10);
  Child.SetBottom(-8);
  Child.SetWidth(30);
  Child.SetHeight(10);
  Parent.InsertFront(&Child);
  const std::string White = "255,255,255,255", Red = "255,0,0,255", Black = "0,0,0,255";
  // Unclipped: the child covers the parent's right and bottom border and beyond.
  std::unique_ptr<TRGBAlphaImage> Image =
      RenderControlToImage(*Container, Parent, Rectangle(0, 0, 64, 48), TVector4(0, 0, 0, 1));
  EXPECT_EQ(Rgba(*Image, 40, 8), Red);
  EXPECT_EQ(Rgba(*Image, 29, 11), Red);
  Parent.SetClipChildren(true);
  Image = RenderControlToImage(*Container, Parent, Rectangle(0, 0, 64, 48), TVector4(0, 0, 0, 1));
  Keep(*Image, "render_control_clip");
  // Clipped to the inner rectangle (12, 12) 16 x 16; the border stays white.
  EXPECT_EQ(Rgba(*Image, 22, 12), Red);
  EXPECT_EQ(Rgba(*Image, 27, 13), Red);
  // (29, 11) lies in the corner of the border: the child painted it red before, and with clipping
  // the border shows there again.
  EXPECT_EQ(Rgba(*Image, 29, 11), White);
  EXPECT_EQ(Rgba(*Image, 22, 10), White);
  // Both points are inside Child but outside Parent.
  EXPECT_EQ(Rgba(*Image, 40, 8), Black);
  EXPECT_EQ(Rgba(*Image, 22, 5), Black);
  // No scissor is left behind.
  TRectangle Scissor;
  EXPECT_FALSE(RenderContext()->FinalScissor(Scissor));
}

TEST_F(ContainerRenderTest, BatchingAndDrawStatistics)
{
  auto Pixels = std::make_unique<TRGBImage>(2, 2);
  Pixels->Clear(Vector4Byte(255, 255, 0, 255));
  // Picture takes over the pixels. It is declared before Control, which refers to it, and is
  // therefore destroyed after it.
  TDrawableImage Picture(TOwnedOrBorrowed<TEncodedImage>(std::move(Pixels)), false);
  TImageControl Control(Picture);
  Container->Controls().InsertFront(&Control);
  // Leftover counts put in beforehand: a frame that added to them would end at 52.
  TDrawableImage::Statistics().ImageDraws = 50;
  TDrawableImage::Statistics().DrawCalls = 50;
  Container->EventRender();
  // Counted from zero each frame: two draws, one GL call each.
  EXPECT_EQ(TDrawableImage::Statistics().ImageDraws, 2);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 2);
  // Batching joins both squares into one GL call, while ImageDraws still counts the two draws the
  // control asked for.
  Container->SetUserInterfaceBatching(true);
  std::unique_ptr<TRGBImage> Screen = Container->SaveScreenImage();
  EXPECT_EQ(TDrawableImage::Statistics().ImageDraws, 2);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 1);
  EXPECT_EQ(TDrawableImage::BatchingLevel(), 0);
  // The batch was flushed before the frame ended.
  EXPECT_EQ(At(*Screen, 4, 4), "255,255,0");
  // x = 4 is in the first square (0 to 7), x = 12 in the second (8 to 15), and x = 20 is beyond
  // both, where the red background shows.
  EXPECT_EQ(At(*Screen, 12, 4), "255,255,0");
  EXPECT_EQ(At(*Screen, 20, 4), "255,0,0");
  Container->Controls().Remove(&Control);
}

} // namespace
