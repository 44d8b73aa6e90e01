// Theme, theme images, the font control base and the controls' layout and
// input, without a rendering context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/controls/theme.h"
#include "engine/controls/theme_images.h"
#include "engine/controls/theme_images_data.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/image_persistent.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A label that remembers the changes it reports. */
class TRecordingLabel : public TZelmarLabel {
public:
  using TZelmarLabel::TZelmarLabel;
  // Starts empty for a new label, since virtual calls made while the base class is being
  // constructed don't reach the override below.
  std::vector<TZelmarUserInterfaceChanges> Changes;
  void VisibleChange(TZelmarUserInterfaceChanges Ch, bool ByChildren = false) override
  {
    // The base class handles the change first, so the label reacts as an ordinary one and the
    // recording only adds to it.
    TZelmarLabel::VisibleChange(Ch, ByChildren);
    Changes.push_back(Ch);
  }
};

class TCountingButton : public TZelmarButton {
public:
  using TZelmarButton::TZelmarButton;
  Integer Clicks = 0;
  void Clicked() override
  {
    // Keeps the normal click handling, then counts.
    TZelmarButton::Clicked();
    ++Clicks;
  }
};

TEST(ThemeImages, SharedImagesWithTheirClassSizeAndUrl)
{
  TZelmarImage *P = Panel();
  // A second call gives the same object: the image is shared, so tests read it and neither change
  // nor delete it.
  EXPECT_EQ(P, Panel());
  EXPECT_EQ(P->Url(), "embedded-image:/Panel");
  EXPECT_EQ(P->Width(), 4u);
  EXPECT_EQ(P->Height(), 256u);
  EXPECT_EQ(P->PixelSize(), 2u);
  TZelmarImage *S = PanelSeparator();
  EXPECT_EQ(S->PixelSize(), 1u);
  EXPECT_EQ(S->Size(), 16u);
  // The engraved line: dark beside light.
  EXPECT_EQ(S->RawPixels()[0], 99);
  EXPECT_EQ(S->RawPixels()[1], 221);
  struct TCase {
    // A function instead of an image, so that the image is fetched when its case runs and not
    // while the table is built.
    TZelmarImage *(*Image)();
    Cardinal Width, Height, PixelSize;
  };
  const TCase Cases[] = {
      {&ButtonNormal, 8, 256, 2},      {&Tooltip, 16, 16, 3},  {&FrameYellowBlack, 16, 16, 4},
      {&TouchCtlOuter, 150, 150, 4},   {&Loading, 237, 50, 2}, {&ScrollbarSlider, 18, 130, 2},
      {&SliderBackground, 128, 64, 4}, {&Edit, 5, 5, 3},       {&SquareChecked, 24, 24, 4}};
  for (const TCase &C : Cases) {
    TZelmarImage *I = C.Image();
    EXPECT_EQ(I->Width(), C.Width) << I->Url();
    EXPECT_EQ(I->Height(), C.Height) << I->Url();
    EXPECT_EQ(I->PixelSize(), C.PixelSize) << I->Url();
  }
}

TEST(ThemeImages, LooksFollowTheDesign)
{
  // Button: light bevel at the top left, dark at the bottom right, translucent inside.
  TZelmarImage *B = ButtonNormal();
  // The colour runs from 0 to 1. The tolerance of 1e-3 is less than one byte step, 1 / 255 or
  // about 0.0039, so a value off by one would fail.
  EXPECT_NEAR(B->GetColor(0, 128)[0], 221 / 255.0f, 1e-3);
  EXPECT_NEAR(B->GetColor(7, 128)[0], 99 / 255.0f, 1e-3);
  EXPECT_NEAR(B->GetColor(4, 128)[3], 204 / 255.0f, 1e-3);
  EXPECT_GT(B->GetColor(4, 250)[0], B->GetColor(4, 5)[0]);
  // Pressed inverts the bevel.
  EXPECT_NEAR(ButtonPressed()->GetColor(0, 128)[0], 99 / 255.0f, 1e-3);
  // The "Loading" caption: transparent corners, some opaque text in the middle row.
  TZelmarImage *L = Loading();
  EXPECT_EQ(L->GetColor(0, 0)[3], 0);
  Single MaxAlpha = 0;
  // Row 25 is the middle of the 50 rows. The whole row is searched, because which columns the
  // letters cover is not fixed here.
  for (Cardinal X = 0; X < L->Width(); ++X)
    MaxAlpha = std::max(MaxAlpha, L->GetColor(X, 25)[3]);
  EXPECT_GT(MaxAlpha, 0.9f);
}

TEST(ThemeImages, WrongStreamLengthFails)
{
  static const Byte Short[] = {3, 7}; // 3 bytes where 16 are expected
  // The expected 16 bytes are the product of the three numbers, 1 * 2 * 8. The check has to
  // compare the unpacked length with it, or the image would be left partly filled.
  detail::TThemeImageSource Source{"Broken", 1, 2, 8, {{Short, sizeof(Short)}}};
  try {
    detail::BuildThemeImage(Source);
    // Reached when nothing was thrown. FAIL doesn't throw, so the handler below can't hide it.
    FAIL();
  } catch (const Exception &E) {
    EXPECT_NE(std::string(E.what()).find("Decompressed stream size"), std::string::npos) << E.what();
  }
}

TEST(Theme, CornersImagesAndDialogFont)
{
  TZelmarTheme T(nullptr);
  EXPECT_TRUE(TVector4::PerfectlyEquals(T.Corners(tiButtonNormal), {2, 2, 2, 2}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(T.Corners(tiScrollbarSlider), {3, 3, 3, 3}));
  EXPECT_EQ(T.ImagePersistent(tiSliderBackground)->ProtectedSidesScaling(), pssMatchHeight);
  T.SetCorners(tiButtonNormal, {1, 2, 3, 4});
  // The four sides now differ, so they are held one by one and the common value is 0.
  EXPECT_EQ(T.ImagePersistent(tiButtonNormal)->ProtectedSides()->AllSides(), 0);
  EXPECT_TRUE(TVector4::PerfectlyEquals(T.Corners(tiButtonNormal), {1, 2, 3, 4}));

  // Two theme entries may use one image by default. Replacing it for the label must change that
  // entry and leave the group's alone.
  EXPECT_EQ(T.Images(tiLabel), T.Images(tiGroup));
  T.SetImages(tiLabel, FrameWhite());
  EXPECT_EQ(T.Images(tiLabel), FrameWhite());
  EXPECT_EQ(T.Images(tiGroup), FrameWhiteBlack());

  // Not deleted here, as the theme takes the font over. The pointer must not be used after the
  // theme lets go of it.
  auto *Font = new TZelmarFont(nullptr);
  T.SetDialogFont(Font);
  T.SetDialogFont(Font); // the same font: kept, not freed
  EXPECT_EQ(T.DialogFont(), Font);
  // Owned: freed by the replacement (the sanitizer would report a leak otherwise).
  T.SetDialogFont(nullptr);
  EXPECT_EQ(T.DialogFont(), nullptr);

  // Overrides what was set before: the label image was FrameWhite until this call.
  T.UseLightDialogs();
  EXPECT_EQ(T.Images(tiWindow), WindowGray());
  EXPECT_EQ(T.Images(tiLabel), FrameYellowBlack());
  EXPECT_TRUE(TVector4::PerfectlyEquals(T.DialogTextColor, {0, 0, 0, 1}));
}

TEST(Theme, CustomThemeAndFallback)
{
  TZelmarPanel Panel(nullptr);
  // The constructor argument makes the panel the owner, which frees the label; InsertFront makes
  // it the parent. These are separate relations, and the fallback below travels through the
  // second.
  auto *Label = new TZelmarLabel(&Panel);
  Panel.InsertFront(Label);
  EXPECT_EQ(&ThemeOf(*Label), &Theme());
  UseFallbackThemeAndFont(&Panel);
  EXPECT_EQ(&ThemeOf(Panel), &FallbackTheme());
  EXPECT_EQ(&ThemeOf(*Label), &FallbackTheme());
  EXPECT_EQ(Label->CustomFont(), DefaultUIFont());

  // A freed custom theme is forgotten: the global theme again.
  auto *Own = new TZelmarTheme(nullptr);
  // Takes the place of the fallback theme that the label got from the call on its panel.
  Label->SetCustomTheme(Own);
  EXPECT_EQ(&ThemeOf(*Label), Own);
  delete Own;
  EXPECT_EQ(Label->CustomTheme(), nullptr);
  // The panel still uses the fallback theme, yet the label returns to the global one: a label
  // without a custom theme doesn't ask its parent.
  EXPECT_EQ(&ThemeOf(*Label), &Theme());
}

TEST(FontControl, EffectiveFont)
{
  TZelmarLabel L(nullptr);
  EXPECT_EQ(L.Font(), UIFont());
  EXPECT_EQ(UIFont(), DefaultUIFont());
  const Single BaseSize = DefaultUIFont()->EffectiveSize();
  EXPECT_EQ(BaseSize, 20);
  L.SetFontScale(2);
  // A scaled label can't resize the shared font, so it gets a font family that wraps it with a
  // size of its own: 2 * 20 = 40.
  auto *Family = dynamic_cast<TZelmarFontFamily *>(L.Font());
  ASSERT_NE(Family, nullptr);
  EXPECT_EQ(Family->Size(), 2 * BaseSize);
  EXPECT_EQ(Family->Regular(), DefaultUIFont());
  L.SetFontSize(30);
  L.SetFontScale(0.5f);
  L.SetSmallFont(true);
  // The settings multiply: 30 * 0.5 = 15, and the small font halves that to 7.5.
  EXPECT_EQ(L.Font()->Size(), 7.5f);

  TZelmarLabel Outlined(nullptr);
  Outlined.SetOutline(2);
  // An outline is another setting that the shared font can't carry, so this label gets a family as
  // well.
  auto *O = dynamic_cast<TZelmarFontFamily *>(Outlined.Font());
  ASSERT_NE(O, nullptr);
  EXPECT_TRUE(O->CustomizeOutline());

  // A freed custom font is forgotten and the size recomputed.
  TRecordingLabel C(nullptr);
  auto *Custom = new TZelmarFont(nullptr);
  C.SetCustomFont(Custom);
  EXPECT_EQ(C.Font(), UIFont()); // not loaded: skipped
  // Drops the changes reported by setting the font, so that those seen below come from the
  // deletion.
  C.Changes.clear();
  delete Custom;
  EXPECT_EQ(C.CustomFont(), nullptr);
  // Stops the test before back() would be called on an empty vector.
  ASSERT_FALSE(C.Changes.empty());
  EXPECT_TRUE(C.Changes.back().Contains(chRectangle));
}

TEST(Label, PreferredSize)
{
  TZelmarAbstractFont *F = UIFont();
  TZelmarLabel L(nullptr);
  L.SetCaption("Hello\nwide world");
  EXPECT_EQ(L.Text().size(), 2u);
  EXPECT_EQ(L.Caption(), "Hello\nwide world");
  Single W = 0, H = 0;
  L.ComputePreferredSize(W, H);
  EXPECT_EQ(W, F->TextWidth("wide world"));
  // Two rows, one line spacing of 2 between them, and the descender below the last row.
  EXPECT_EQ(H, 2 * F->Height() + 2 + F->DescenderHeight());
  L.SetPadding(3);
  L.SetPaddingHorizontal(2);
  L.ComputePreferredSize(W, H);
  // The general and the horizontal padding add up to 3 + 2 = 5 on each side. Vertically only the 3
  // applies, above and below.
  EXPECT_EQ(W, F->TextWidth("wide world") + 2 * 5);
  EXPECT_EQ(H, 2 * F->Height() + 2 + F->DescenderHeight() + 2 * 3);

  TZelmarLabel Empty(nullptr);
  Empty.ComputePreferredSize(W, H);
  EXPECT_EQ(W, 0);
  // Without lines there is no spacing to count either, so just the descender remains and the
  // height can't become negative.
  EXPECT_EQ(H, F->DescenderHeight());
}

TEST(Label, WrapsAtMaxWidthMinusPadding)
{
  TZelmarLabel L(nullptr);
  L.SetCaption("aaa aaa aaa aaa aaa aaa aaa aaa aaa aaa aaa aaa");
  // The text itself gets 100 - 2 * 10 = 80. The preferred width includes the padding, which is why
  // it is compared with the full 100.
  L.SetMaxWidth(100);
  L.SetPaddingHorizontal(10);
  Single W = 0, H = 0;
  L.ComputePreferredSize(W, H);
  EXPECT_LE(W, 100);
  EXPECT_GT(H, 3 * UIFont()->Height());
  // Padding wider than MaxWidth: no wrapping, one line.
  L.SetPaddingHorizontal(60);
  L.ComputePreferredSize(W, H);
  EXPECT_EQ(H, UIFont()->Height() + 2 * 0 + UIFont()->DescenderHeight());
}

TEST(Label, SizeChangesReportRectangle)
{
  TRecordingLabel L(nullptr);
  // Setters as plain function pointers, run one after another on the same label. Each gives its
  // property a new value, and exactly one change is expected per call, so a setter that reports
  // twice fails too.
  const std::vector<void (*)(TRecordingLabel &)> Setters = {[](TRecordingLabel &C) { C.SetPaddingHorizontal(4); },
                                                            [](TRecordingLabel &C) { C.SetPaddingVertical(4); },
                                                            [](TRecordingLabel &C) { C.SetPadding(4); },
                                                            [](TRecordingLabel &C) { C.SetLineSpacing(7); },
                                                            [](TRecordingLabel &C) { C.SetCaption("x"); },
                                                            [](TRecordingLabel &C) { C.SetMaxWidth(50); }};
  for (std::size_t I = 0; I < Setters.size(); ++I) {
    L.Changes.clear();
    Setters[I](L);
    ASSERT_EQ(L.Changes.size(), 1u) << "setter " << I;
    EXPECT_TRUE(L.Changes[0].Contains(chRectangle)) << "setter " << I;
  }
}

TEST(FontControl, TooltipBoxStaysInsideTheContainer)
{
  THeadlessContainer C(800, 600);
  auto *Button = new TZelmarButton(&C);
  C.Controls().InsertFront(Button);
  Button->SetTooltip("Fire the cannon");
  Button->PositionTooltip({790, 590});
  TZelmarImageControl *Box = Button->TooltipBackground();
  ASSERT_NE(Box, nullptr);
  // The last control in the list is the front one, so the box covers the others.
  EXPECT_EQ(C.Controls().Items(C.Controls().Count() - 1), Box);
  EXPECT_TRUE(Box->ComponentStyle().Contains(csTransient));
  EXPECT_EQ(Button->TooltipLabel()->Caption(), "Fire the cannon");
  EXPECT_TRUE(TVector4::PerfectlyEquals(Button->TooltipLabel()->Color(), Theme().TooltipTextColor));
  // The box is the label and 5 pixels around it, moved back inside the container.
  const Single W = Box->EffectiveWidth(), H = Box->EffectiveHeight();
  EXPECT_EQ(W, Button->TooltipLabel()->EffectiveWidth() + 10);
  EXPECT_EQ(H, Button->TooltipLabel()->EffectiveHeight() + 10);
  // At (790, 590) the box would stick out to the right and at the top. It is moved to where its
  // far edges meet 800 and 600.
  EXPECT_TRUE(TVector2::PerfectlyEquals(Box->Translation(), TVector2(800 - W, 600 - H)));
  Button->PositionTooltip({-20, 30});
  EXPECT_TRUE(TVector2::PerfectlyEquals(Box->Translation(), TVector2(0, 30)));
  // UI scale 2: the position is divided by it.
  C.SetUIScaling(usExplicitScale);
  C.SetUIExplicitScale(2);
  Box->CheckUIScaleChanged(); // the render pass does this before the tooltip
  // Window position (100, 40) divided by the scale 2 gives (50, 20) in UI units.
  Button->PositionTooltip({100, 40});
  EXPECT_TRUE(TVector2::PerfectlyEquals(Box->Translation(), TVector2(50, 20)));

  Button->SetTooltipExists(false);
  // Hiding keeps the object: the same pointer is used for showing the box again.
  EXPECT_FALSE(Box->Exists());
  Button->SetTooltipExists(true);
  EXPECT_TRUE(Box->Exists());
  // The box goes with its control.
  delete Button;
  // Count 0 covers both, as the button and its tooltip box were in the list. Box is dangling from
  // here on.
  EXPECT_EQ(C.Controls().Count(), 0);
}

TEST(Designs, ControlsKeepTheirPublishedPropertiesThroughADesign)
{
  // Owns the controls made below, so none is deleted by hand. The panel holds them as children,
  // and it is that tree which gets written.
  TComponent Owner(nullptr);
  auto *Panel = new TZelmarPanel(&Owner);
  Panel->SetName("Root");
  auto *B = new TZelmarButton(&Owner);
  B->SetName("Fire");
  B->SetCaption("Fire");
  B->SetTooltip("Fire the cannon");
  B->MinImageWidth = 12;
  B->CaptionTranslate = false;
  // The wrapper writes through to the plain tint array. After loading, the value is read from that
  // array, which checks both directions.
  B->TintPersistent(TZelmarButton::bsPressed)->SetValue({1, 0, 0, 1});
  B->CustomColorPersistent(TZelmarButton::bsNormal)->SetValue({0, 1, 0, 0.5f});
  B->CustomTextColorPersistent()->SetValue({0, 0, 1, 1});
  Panel->InsertFront(B);
  auto *I = new TZelmarImageControl(&Owner);
  I->SetName("Picture");
  I->Content()->SetFlipHorizontal(true);
  I->Content()->SetRotation(0.5f);
  I->Content()->ColorPersistent()->SetValue({0.5f, 0.5f, 0.5f, 1});
  I->ProtectedSides()->SetAllSides(3);
  Panel->InsertFront(I);
  auto *L = new TZelmarLabel(&Owner);
  L->SetName("Note");
  L->SetHtml(true);
  Panel->InsertFront(L);
  // A colour differing from the default in only some components.
  auto *R = new TZelmarRectangleControl(&Owner);
  R->SetName("Red");
  R->SetColor({1, 0, 0, 1});
  Panel->InsertFront(R);

  const std::string Text = ComponentToJsonText(Panel);
  EXPECT_NE(Text.find("\"TintPressedPersistent\""), std::string::npos) << Text;
  EXPECT_EQ(Text.find("\"TintNormalPersistent\""), std::string::npos) << Text; // default: not written
  EXPECT_EQ(Text.find("\"Tags\""), std::string::npos) << Text;

  // A second owner keeps the loaded tree apart from the first, which is still alive.
  TComponent Owner2(nullptr);
  auto *Loaded = dynamic_cast<TZelmarPanel *>(ComponentLoadFromString(Text, &Owner2));
  ASSERT_NE(Loaded, nullptr);
  // The order of children survives as well, so the indexes below follow the order of insertion:
  // button, image, label, rectangle.
  ASSERT_EQ(Loaded->ControlsCount(), 4);
  auto *B2 = dynamic_cast<TZelmarButton *>(Loaded->Controls(0));
  ASSERT_NE(B2, nullptr);
  EXPECT_EQ(B2->Tooltip(), "Fire the cannon");
  EXPECT_EQ(B2->MinImageWidth, 12);
  EXPECT_FALSE(B2->CaptionTranslate);
  EXPECT_TRUE(TVector4::PerfectlyEquals(B2->Tints[TZelmarButton::bsPressed], {1, 0, 0, 1}));
  // This tint was not in the text, so it must come from the button's own default.
  EXPECT_TRUE(TVector4::PerfectlyEquals(B2->Tints[TZelmarButton::bsNormal], {1, 1, 1, 1}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(B2->CustomColor(TZelmarButton::bsNormal), {0, 1, 0, 0.5f}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(B2->CustomTextColor, {0, 0, 1, 1}));
  auto *I2 = dynamic_cast<TZelmarImageControl *>(Loaded->Controls(1));
  ASSERT_NE(I2, nullptr);
  EXPECT_TRUE(I2->Content()->FlipHorizontal());
  EXPECT_EQ(I2->Content()->Rotation(), 0.5f);
  EXPECT_TRUE(TVector4::PerfectlyEquals(I2->Color(), {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(I2->ProtectedSides()->AllSides(), 3);
  auto *L2 = dynamic_cast<TZelmarLabel *>(Loaded->Controls(2));
  ASSERT_NE(L2, nullptr);
  EXPECT_TRUE(L2->Html());
  auto *R2 = dynamic_cast<TZelmarRectangleControl *>(Loaded->Controls(3));
  ASSERT_NE(R2, nullptr);
  EXPECT_TRUE(TVector4::PerfectlyEquals(R2->Color(), {1, 0, 0, 1}));
}

TEST(Label, WhiteTextFromThemeAtCreation)
{
  // The theme is shared by the whole test program, so the flag is put back right after the label
  // is made. The label staying white afterwards shows that the flag is read at creation.
  Theme().LabelTextWhite = true;
  TZelmarLabel White(nullptr);
  Theme().LabelTextWhite = false;
  EXPECT_TRUE(TVector4::PerfectlyEquals(White.Color(), {1, 1, 1, 1}));
  TZelmarLabel Black(nullptr);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Black.Color(), {0, 0, 0, 1}));
}

TEST(Button, PreferredSize)
{
  TZelmarAbstractFont *F = UIFont();
  TZelmarButton B(nullptr);
  B.SetCaption("OK");
  Single W = 0, H = 0;
  B.ComputePreferredSize(W, H);
  // Padding takes 20 in total in each direction. The text adds its width and the font height,
  // without the descender that a label counts.
  EXPECT_EQ(W, 20 + F->TextWidth("OK"));
  EXPECT_EQ(H, 20 + F->Height());
  B.SetMinWidth(200);
  B.ComputePreferredSize(W, H);
  EXPECT_EQ(W, 200);
  B.SetAutoSizeWidth(false);
  // W goes in and comes out: with automatic width off, the caller's value passes through
  // unchanged.
  W = 77;
  B.ComputePreferredSize(W, H);
  EXPECT_EQ(W, 77);
  // Minimum image sizes count without an image.
  TZelmarButton I(nullptr);
  I.SetCaption("OK");
  I.MinImageWidth = 30;
  I.MinImageHeight = 60;
  // Image above the caption: the wider of the two decides the width, while the height adds the
  // image's 60 and a gap of 10. With ilLeft the roles of width and height are swapped.
  I.SetImageLayout(ilTop);
  I.ComputePreferredSize(W, H);
  EXPECT_EQ(W, std::max(20 + F->TextWidth("OK"), 20 + 30.0f));
  EXPECT_EQ(H, 20 + F->Height() + 60 + 10);
  I.SetImageLayout(ilLeft);
  I.ComputePreferredSize(W, H);
  EXPECT_EQ(W, 20 + F->TextWidth("OK") + 30 + 10);
  EXPECT_EQ(H, std::max(20 + F->Height(), 20 + 60.0f));
}

/* A button 100 x 50 at (10, 10) in a headless container, counting clicks. */
struct TButtonScene {
  THeadlessContainer C;
  TCountingButton B{nullptr};
  TButtonScene()
  {
    B.SetCaption("Go");
    B.SetAutoSize(false);
    B.SetLeft(10);
    B.SetBottom(10);
    B.SetWidth(100);
    B.SetHeight(50);
    C.Controls().InsertFront(&B);
  }
  // The container keeps a plain pointer to B, which is a member declared after C and so destroyed
  // before it. Taking B out first leaves no pointer to a dead control.
  ~TButtonScene() { C.Controls().Remove(&B); }
  static TInputPressRelease Mouse(Single X, Single Y, Integer Finger = 0)
  {
    return InputMouseButton(TVector2(X, Y), buttonLeft, Finger);
  }
  void MoveTo(Single X, Single Y, Integer Finger = 0)
  {
    // The motion starts from the position the container has on record, so successive moves join
    // up.
    C.EventMotion(InputMotion(C.MousePosition(), TVector2(X, Y), {buttonLeft}, Finger));
  }
};

TEST(Button, ClickTracking)
{
  TButtonScene S;
  S.MoveTo(20, 20);
  EXPECT_TRUE(S.C.EventPress(TButtonScene::Mouse(20, 20)));
  EXPECT_TRUE(S.B.Pressed());
  EXPECT_EQ(S.C.CapturedControl(0), &S.B);
  bool HandleInput = true;
  // While pressed, the button claims the input of the frame by clearing the flag.
  S.B.Update(0.01f, HandleInput);
  EXPECT_FALSE(HandleInput);
  EXPECT_TRUE(S.C.EventRelease(TButtonScene::Mouse(20, 20)));
  EXPECT_FALSE(S.B.Pressed());
  EXPECT_EQ(S.B.Clicks, 1);

  // Released outside: no click.
  S.C.EventPress(TButtonScene::Mouse(20, 20));
  // The button captured the pointer on the press, so it still gets this release and springs back,
  // but the position is outside and no click is counted.
  S.C.EventRelease(TButtonScene::Mouse(500, 500));
  EXPECT_EQ(S.B.Clicks, 1);
  EXPECT_FALSE(S.B.Pressed());

  // Disabled: presses ignored.
  S.B.SetEnabled(false);
  EXPECT_FALSE(S.C.EventPress(TButtonScene::Mouse(20, 20)));
  EXPECT_EQ(S.B.State(), TZelmarButton::bsDisabled);
  // A button set as pressed by code shows that state even when disabled.
  S.B.SetPressed(true);
  EXPECT_EQ(S.B.State(), TZelmarButton::bsPressed);
}

TEST(Button, PointerLeavingCancelsAndParentDraggingLimit)
{
  TButtonScene S;
  S.MoveTo(20, 20);
  S.C.EventPress(TButtonScene::Mouse(20, 20));
  // Stands for the pointer leaving. It cancels the press, so the release that follows is no click.
  S.B.SetFocused(false);
  EXPECT_FALSE(S.B.Pressed());
  S.C.EventRelease(TButtonScene::Mouse(20, 20));
  EXPECT_EQ(S.B.Clicks, 0);

  S.B.EnableParentDragging = true;
  S.B.SetFocused(true);
  ASSERT_TRUE(S.B.Press(TButtonScene::Mouse(20, 20)));
  EXPECT_TRUE(S.B.Motion(InputMotion(TVector2(20, 20), TVector2(40, 20), {buttonLeft}, 0)));
  EXPECT_TRUE(S.B.Pressed());
  // The distance is measured from the press at (20, 20). This step is just 1 pixel, but it brings
  // the total from 20 to 21, which is over the limit, and the button gives up the press so that a
  // parent can drag.
  EXPECT_FALSE(S.B.Motion(InputMotion(TVector2(40, 20), TVector2(41, 20), {buttonLeft}, 0)));
  EXPECT_FALSE(S.B.Pressed());
}

TEST(ImageControl, PreferredSizeTable)
{
  struct TCase {
    bool Stretch;
    TProportionalScaling Scaling;
    Single GivenW, GivenH, W, H;
  };
  // The image is 200 x 100 and the given area 100 x 100. Fitting scales by min(0.5, 1) to 100 x
  // 50, enclosing by max(0.5, 1) to 200 x 100. Without stretching the image keeps its size, and
  // plain stretching takes the area as it is.
  const TCase Cases[] = {{false, psNone, 100, 100, 200, 100},
                         {true, psFit, 100, 100, 100, 50},
                         {true, psEnclose, 100, 100, 200, 100},
                         {true, psNone, 100, 100, 100, 100}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE("stretch " + std::to_string(C.Stretch) + ", scaling " + std::to_string(int(C.Scaling)));
    TZelmarImageControl I(nullptr);
    I.Content()->SetImage(std::unique_ptr<TEncodedImage>(std::make_unique<TRGBImage>(200, 100)));
    I.SetStretch(C.Stretch);
    I.SetProportionalScaling(C.Scaling);
    // Both variables carry the given size in and the preferred size out, so they are set anew for
    // each case.
    Single W = C.GivenW, H = C.GivenH;
    I.ComputePreferredSize(W, H);
    EXPECT_EQ(W, C.W) << int(C.Scaling);
    EXPECT_EQ(H, C.H) << int(C.Scaling);
  }
  TZelmarImageControl Empty(nullptr);
  Single W = 5, H = 5;
  Empty.ComputePreferredSize(W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  Empty.SetCorners({1, 2, 3, 4});
  EXPECT_EQ(Empty.Corners(), TVector4Integer(1, 2, 3, 4));
  // The on/off property is another way to set the scaling mode: true means psFit.
  Empty.SetProportional(true);
  EXPECT_EQ(Empty.ProportionalScaling(), psFit);
}

TEST(RectangleControl, InterceptInputBlocksWhatIsBehind)
{
  THeadlessContainer C;
  std::vector<std::string> Log;
  TRecordingControl Back(Log, "Back");
  Back.SetFullSize(true);
  TZelmarRectangleControl R(nullptr);
  R.SetFullSize(true);
  C.Controls().InsertFront(&Back);
  // Inserted after Back and so in front of it, which gives it the first chance at a press.
  C.Controls().InsertFront(&R);
  C.EventPress(InputMouseButton(TVector2(5, 5), buttonLeft, 0));
  EXPECT_FALSE(Log.empty());
  Log.clear();
  R.InterceptInput = true;
  // Uses another finger, because the press with finger 0 was never released and may still be bound
  // to the control that took it.
  C.EventPress(InputMouseButton(TVector2(5, 5), buttonLeft, 1));
  EXPECT_TRUE(Log.empty());
  // Both controls are locals declared after the container and would be destroyed before it, so
  // they are taken out while they exist.
  C.Controls().Remove(&R);
  C.Controls().Remove(&Back);
}

} // namespace
