// The interactive controls rendered under Xvfb: the stencil mask, the
// scrollbar, the edit's caret and every control once (pictures in
// ZELMAR_TEST_PICTURES when set).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/controls/checkbox.h"
#include "engine/controls/crosshair.h"
#include "engine/controls/design.h"
#include "engine/controls/edits.h"
#include "engine/controls/packed_groups.h"
#include "engine/controls/panels.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/sliders.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/ui/ui_services.h"
#include "gl/gl_test_support.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Size of the window, the container and the pictures alike, so control coordinates are pixel
// coordinates. Y counts from the bottom.
constexpr Integer W = 240, H = 120;

class InteractiveRenderTest : public testing::Test {
protected:
  void SetUp() override
  {
    // A skip in SetUp keeps the test body from running, so the bodies can rely on Window and
    // Container.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    Window = std::make_unique<THiddenGLWindow>(Requirements, W, H);
    Container = std::make_unique<THeadlessContainer>(W, H);
  }
  // Also runs after a skip, when both pointers are null. The container goes first, while the
  // window and its GL context still exist.
  void TearDown() override
  {
    Container.reset();
    Window.reset();
  }
  // The background is pure blue, so a blue pixel in a picture means that nothing was drawn there.
  // The picture is saved before the caller checks it, so a failing one can be looked at.
  std::unique_ptr<TRGBAlphaImage> Render(TZelmarUserInterface &Control, const std::string &Name)
  {
    auto Image = RenderControlToImage(*Container, Control, Rectangle(0, 0, W, H), TVector4(0, 0, 1, 1));
    if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"))
      SaveImage(*Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
    return Image;
  }
  static TVector4Byte At(const TRGBAlphaImage &Image, Cardinal X, Cardinal Y)
  {
    return *Image.PixelPtr(X, Y);
  }
  // Exact comparison with alpha left out. Sample points therefore have to keep some distance from
  // edges, where smoothing could blend the colours.
  static bool IsRed(const TVector4Byte &P) { return P.X == 255 && P.Y == 0 && P.Z == 0; }
  static bool IsBlue(const TVector4Byte &P) { return P.X == 0 && P.Y == 0 && P.Z == 255; }

  // Declared before Window, which is built from it, and so destroyed after it.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<THeadlessContainer> Container;
};

/* A full-size mask control: a 60 px circle in Mask, a red rectangle over everything. */
struct TMaskScene {
  // Circle and Red are made with Mask as their owner and are not deleted here.
  TZelmarMask Mask{nullptr};
  TZelmarShape *Circle;
  TZelmarRectangleControl *Red;
  TMaskScene()
  {
    Mask.SetFullSize(true);
    Circle = new TZelmarShape(&Mask);
    Circle->SetShapeType(stCircle);
    Circle->SetWidth(60);
    Circle->SetHeight(60);
    Circle->SetColor({0, 1, 0, 1});
    Circle->AnchorHorizontal(hpMiddle, 0);
    Circle->AnchorVertical(vpMiddle, 0);
    // What goes into Mask.Mask() gives the stencil its shape; what goes into Mask itself is the
    // content shown through it. The circle's green therefore appears only when the mask is drawn
    // for its own sake.
    Mask.Mask()->InsertFront(Circle);
    Red = new TZelmarRectangleControl(&Mask);
    Red->SetFullSize(true);
    Red->SetColor({1, 0, 0, 1});
    Mask.InsertFront(Red);
  }
};

TEST_F(InteractiveRenderTest, MaskShowsChildrenInsideOrOutsideTheCircle)
{
  // Without stencil bits the control draws its children whole, and the checks below would fail for
  // that reason alone.
  ASSERT_GT(GLFeatures()->StencilBits, 0);
  TMaskScene S;
  const Cardinal CX = W / 2, CY = H / 2;
  S.Mask.SetMaskRendering(mrChildrenWhereMask);
  auto Inside = Render(S.Mask, "mask_where_mask");
  EXPECT_TRUE(IsRed(At(*Inside, CX, CY)));
  // The radius is 30 px: 25 px from the centre is inside and 35 px outside. The point 25 right and
  // 25 up is about 35.4 px away, so it tells a disc from its bounding box.
  EXPECT_TRUE(IsRed(At(*Inside, CX + 25, CY)));
  EXPECT_TRUE(IsBlue(At(*Inside, CX + 35, CY)));
  EXPECT_TRUE(IsBlue(At(*Inside, CX + 25, CY + 25))); // the circle's corner box, outside the disc
  EXPECT_TRUE(IsBlue(At(*Inside, 2, 2)));

  S.Mask.SetMaskRendering(mrChildrenWhereNoMask);
  auto Outside = Render(S.Mask, "mask_where_no_mask");
  // Blue rather than green: the mask's shape must not leak into the picture.
  EXPECT_TRUE(IsBlue(At(*Outside, CX, CY)));
  EXPECT_TRUE(IsRed(At(*Outside, CX + 35, CY)));
  EXPECT_TRUE(IsRed(At(*Outside, 2, 2)));

  S.Mask.SetMaskRendering(mrMask);
  auto MaskOnly = Render(S.Mask, "mask_only");
  // Now the circle itself is drawn in its green, and the red child is not.
  EXPECT_EQ(At(*MaskOnly, CX, CY).Y, 255);
  EXPECT_EQ(At(*MaskOnly, CX, CY).X, 0);
  EXPECT_TRUE(IsBlue(At(*MaskOnly, 2, 2)));

  S.Mask.SetMaskRendering(mrChildrenIgnoreMask);
  auto Ignore = Render(S.Mask, "mask_ignored");
  EXPECT_TRUE(IsRed(At(*Ignore, CX, CY)));
  EXPECT_TRUE(IsRed(At(*Ignore, 2, 2)));

  // A context without stencil bits draws the children whole.
  S.Mask.SetMaskRendering(mrChildrenWhereMask);
  const Integer Bits = GLFeatures()->StencilBits;
  // Changes the record the controls read, not the context. It is put back right after the render,
  // before a check can fail.
  GLFeatures()->StencilBits = 0;
  auto NoStencil = Render(S.Mask, "mask_no_stencil");
  GLFeatures()->StencilBits = Bits;
  EXPECT_TRUE(IsRed(At(*NoStencil, 2, 2)));
  EXPECT_TRUE(IsRed(At(*NoStencil, CX, CY)));
}

TEST_F(InteractiveRenderTest, ScrollbarSliderFollowsThePosition)
{
  TZelmarScrollView View(nullptr);
  View.SetFullSize(true);
  auto *Content = new TZelmarRectangleControl(&View);
  Content->SetColor({1, 0, 0, 1});
  Content->SetWidth(100);
  // Content four times the view's height gives a slider a quarter of the track: 120 / 4 = 30 px.
  Content->SetHeight(4 * H);
  View.ScrollArea()->InsertFront(Content);
  Container->Controls().InsertFront(&View);
  Container->EventUpdate();
  ASSERT_TRUE(View.ScrollbarVisible());
  // Track x 220..240; slider 30 px tall at the top.
  auto Top = Render(View, "scrollbar_top");
  // The middle of the 20 px track. H - 15 and 15 are the middles of the slider's highest and
  // lowest place.
  const Cardinal X = W - 10;
  const TVector4Byte SliderTop = At(*Top, X, H - 15), TrackBottom = At(*Top, X, 15);
  // Slider and track are compared with each other, not with fixed colours, so the theme's shades
  // do not matter.
  EXPECT_NE(SliderTop.X, TrackBottom.X);
  EXPECT_TRUE(IsRed(At(*Top, 50, 50)));   // content
  EXPECT_TRUE(IsBlue(At(*Top, 150, 50))); // beside the content
  View.SetScroll(View.ScrollMax());
  Container->EventUpdate();
  auto Bottom = Render(View, "scrollbar_bottom");
  // At the end of the scroll range the two samples have changed places.
  EXPECT_EQ(At(*Bottom, X, 15).X, SliderTop.X);
  EXPECT_EQ(At(*Bottom, X, H - 15).X, TrackBottom.X);
  // View is local and dies before the fixture's container, so it has to be taken out first.
  Container->Controls().Remove(&View);
}

TEST_F(InteractiveRenderTest, EditShowsTextAndCaretWhenFocused)
{
  TZelmarEdit E(nullptr);
  E.SetWidth(200);
  E.SetLeft(10);
  E.SetBottom(40);
  E.SetText("Edit");
  Container->Controls().InsertFront(&E);
  auto Unfocused = Render(E, "edit_unfocused");
  // White inside, grey text somewhere in the left part.
  EXPECT_EQ(At(*Unfocused, 150, 40 + Cardinal(E.EffectiveHeight() / 2)).X, 255);
  // Counted over an area with a low limit, since the exact pixels depend on the font.
  Integer Dark = 0;
  for (Cardinal X = 14; X < 60; ++X)
    for (Cardinal Y = 44; Y < 70; ++Y)
      Dark += At(*Unfocused, X, Y).X < 120 ? 1 : 0;
  EXPECT_GT(Dark, 10);
  // Focused: a caret after the text; gone in the blink's second half.
  Container->EventMotion(InputMotion(TVector2(300, 300), TVector2(50, 50), {}, 0));
  Container->FlushPendingMotion();
  ASSERT_TRUE(E.Focused());
  auto Caret = Render(E, "edit_caret");
  // Sets the blink's clock directly instead of waiting. Text and focus stay as they were, so
  // pixels that differ between the two pictures belong to the caret.
  E.LifeTime = 0.75;
  auto NoCaret = Render(E, "edit_no_caret");
  Integer Differ = 0;
  for (Cardinal X = 14; X < 120; ++X)
    for (Cardinal Y = 44; Y < 70; ++Y)
      Differ += At(*Caret, X, Y).X != At(*NoCaret, X, Y).X ? 1 : 0;
  EXPECT_GT(Differ, 5);
  Container->Controls().Remove(&E);
}

TEST_F(InteractiveRenderTest, EveryControlDraws)
{
  TZelmarVerticalGroup Column(nullptr);
  Column.SetPadding(4);
  Column.SetSpacing(4);
  auto *Slider = new TZelmarFloatSlider(&Column);
  Slider->SetCaption("Volume");
  Slider->SetValue(0.5f);
  Column.InsertFront(Slider);
  auto *Row = new TZelmarHorizontalGroup(&Column);
  Row->SetSpacing(8);
  // Owner and parent differ here: Column owns the box, Row lays it out.
  auto *Box = new TZelmarCheckbox(&Column);
  Box->SetCaption("Music");
  Box->SetChecked(true);
  Box->SetTextColor({1, 1, 1, 1});
  Box->SetCheckboxColor({1, 1, 1, 1});
  Row->InsertFront(Box);
  auto *Ints = new TZelmarIntegerSlider(&Column);
  Ints->SetWidth(100);
  Ints->SetValue(7);
  Row->InsertFront(Ints);
  Column.InsertFront(Row);
  auto *Edit = new TZelmarEdit(&Column);
  Edit->SetWidth(200);
  Edit->SetPlaceholder("Your name");
  Column.InsertFront(Edit);
  auto *Cross = new TZelmarCrosshair(&Column);
  Cross->SetColor({1, 1, 0, 1});
  // Ends 10 px short of the right edge, so the 16 px wide box covers x 214..230. The vertical
  // place is left at its default, the middle.
  Cross->AnchorHorizontal(hpRight, -10);
  Container->Controls().InsertFront(&Column);
  // Owned by Column but put straight into the container, so that the group does not arrange it.
  Container->Controls().InsertFront(Cross);
  Container->EventUpdate();
  auto Image = Render(Column, "controls_column");
  auto CrossImage = Render(*Cross, "crosshair");
  // The slider's value text and the checkbox's white tick are there.
  Integer Light = 0;
  // Red and blue must both be high, because the background alone already has full blue.
  for (Cardinal X = 4; X < 30; ++X)
    for (Cardinal Y = 40; Y < 80; ++Y)
      Light += At(*Image, X, Y).X > 200 && At(*Image, X, Y).Z > 200 ? 1 : 0;
  EXPECT_GT(Light, 5);
  // The crosshair covers its 16 x 16 box at the right edge's middle, nothing beside it.
  Integer Covered = 0;
  for (Cardinal X = W - 26; X < W - 10; ++X)
    for (Cardinal Y = H / 2 - 8; Y < H / 2 + 8; ++Y)
      Covered += IsBlue(At(*CrossImage, X, Y)) ? 0 : 1;
  EXPECT_GT(Covered, 10);
  // x is 200 here, 14 px left of the box.
  EXPECT_TRUE(IsBlue(At(*CrossImage, W - 40, H / 2)));
  // Cross is owned by Column, so both leave the container before Column goes out of scope.
  Container->Controls().Remove(Cross);
  Container->Controls().Remove(&Column);
}

} // namespace
