// Checkbox toggling through the container's press and release path; timers on
// the per-frame update.

#include <gtest/gtest.h>

#include <string>

#include "engine/controls/checkbox.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

struct TCheckboxFixture {
  THeadlessContainer C;
  TZelmarCheckbox Box{nullptr};
  Integer Changes = 0;
  // Counts the OnChange calls, which tells a click from a change made by code.
  void Changed(TObject *) { ++Changes; }
  TCheckboxFixture()
  {
    Box.SetCaption("Sound");
    Box.OnChange = TNotifyEvent::Method<&TCheckboxFixture::Changed>(this);
    C.Controls().InsertFront(&Box);
  }
  // One event value serves for press and release alike, as the container method it is passed to
  // makes the difference.
  TInputPressRelease Click(Single X, Single Y) { return InputMouseButton(TVector2(X, Y), buttonLeft, 0); }
};

TEST(Checkbox, SizedToSquareAndLabel)
{
  TCheckboxFixture T;
  const Single LabelWidth = T.Box.Label()->EffectiveWidth();
  EXPECT_GT(LabelWidth, 20);
  // The default square of 24 and margin of 10 come before the text. The text width is measured,
  // not written down, because it depends on the font.
  EXPECT_FLOAT_EQ(T.Box.EffectiveWidth(), 24 + 10 + LabelWidth);
  EXPECT_FLOAT_EQ(T.Box.EffectiveHeight(), std::max(24.0f, T.Box.Label()->EffectiveHeight()));
  T.Box.SetCheckboxSize(40);
  T.Box.SetCaptionMargin(5);
  EXPECT_FLOAT_EQ(T.Box.EffectiveWidth(), 40 + 5 + LabelWidth);
  EXPECT_FLOAT_EQ(T.Box.Label()->Translation().X, 45);
  // Without auto-sizing the width no longer follows the content and falls back to the control's
  // own 100.
  T.Box.SetAutoSize(false);
  EXPECT_EQ(T.Box.EffectiveWidth(), 100);
  // Both flags start as allowed, so a false W afterwards was set by the call.
  bool W = true, H = true;
  std::string Reason;
  T.Box.SetAutoSize(true);
  T.Box.DesignTimeResizeAllowed(W, H, Reason);
  EXPECT_FALSE(W);
  EXPECT_NE(Reason.find("Turn off \"TZelmarCheckbox.AutoSize\" to change size."), std::string::npos);
}

TEST(Checkbox, ClickTogglesReleaseOutsideDoesNot)
{
  TCheckboxFixture T;
  EXPECT_TRUE(T.C.EventPress(T.Click(5, 5)));
  EXPECT_TRUE(T.Box.Pressed());
  EXPECT_TRUE(T.Box.ImagePressed()->Exists());
  // A release one pixel away still counts as a click, since it is inside the box.
  T.C.EventRelease(T.Click(6, 5));
  EXPECT_TRUE(T.Box.Checked());
  EXPECT_FALSE(T.Box.Pressed());
  EXPECT_FALSE(T.Box.ImagePressed()->Exists());
  EXPECT_TRUE(T.Box.ImageChecked()->Exists());
  EXPECT_FALSE(T.Box.ImageEmpty()->Exists());
  EXPECT_EQ(T.Changes, 1);

  // Pressed, moved away, released: the press ends, the state stays.
  T.C.EventPress(T.Click(5, 5));
  T.C.EventMotion(InputMotion(TVector2(5, 5), TVector2(400, 400), {buttonLeft}, 0));
  // Delivers the motion now, so that the box has seen the pointer leave before the release
  // arrives.
  T.C.FlushPendingMotion();
  T.C.EventRelease(T.Click(400, 400));
  EXPECT_TRUE(T.Box.Checked());
  EXPECT_FALSE(T.Box.ImagePressed()->Exists());
  EXPECT_EQ(T.Changes, 1);

  // From code: no OnChange.
  T.Box.SetChecked(false);
  EXPECT_TRUE(T.Box.ImageEmpty()->Exists());
  EXPECT_EQ(T.Changes, 1);
}

TEST(Checkbox, SpaceTogglesOnlyWithThePointerOver)
{
  TCheckboxFixture T;
  const TInputPressRelease SpaceOver = InputKey(TVector2(5, 5), keySpace, " ");
  EXPECT_TRUE(T.C.EventPress(SpaceOver));
  T.C.EventRelease(SpaceOver);
  EXPECT_TRUE(T.Box.Checked());
  // A key event carries the pointer position. These calls go straight to the box, since through
  // the container a pointer at (500, 500) wouldn't reach it. The key is taken, but the state
  // stays.
  const TInputPressRelease EnterElsewhere = InputKey(TVector2(500, 500), keyEnter, "\r");
  EXPECT_TRUE(T.Box.Press(EnterElsewhere));
  EXPECT_TRUE(T.Box.Release(EnterElsewhere));
  EXPECT_TRUE(T.Box.Checked());
  EXPECT_EQ(T.Changes, 1);
  // Other keys are not taken.
  EXPECT_FALSE(T.Box.Press(InputKey(TVector2(5, 5), keyA, "a")));
}

TEST(Checkbox, ColoursAndFontReachTheParts)
{
  TZelmarCheckbox B(nullptr);
  B.SetCheckboxColor({1, 0, 0, 1});
  B.SetTextColor({0, 1, 0, 1});
  B.SetFontSize(30);
  B.SetTooltip("tip");
  // One colour setting feeds several images, so more than one is checked.
  EXPECT_TRUE(TVector4::PerfectlyEquals(B.ImageChecked()->Color(), {1, 0, 0, 1}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(B.ImagePressed()->Color(), {1, 0, 0, 1}));
  EXPECT_TRUE(TVector4::PerfectlyEquals(B.Label()->Color(), {0, 1, 0, 1}));
  EXPECT_EQ(B.Label()->FontSize(), 30);
  EXPECT_EQ(B.Label()->Tooltip(), "tip");
  EXPECT_TRUE(B.Label()->ComponentStyle().Contains(csTransient));
  EXPECT_EQ(B.GetMainText(), "");
}

struct TTimerFixture {
  Integer Fired = 0;
  void Fire(TObject *) { ++Fired; }
};

TEST(Timer, IntervalsWithAndWithoutCatchingUp)
{
  struct TCase {
    bool CounteractDelays;
    Integer Fired;
    Double Remaining;
  };
  // An update of 1.6 s with an interval of 0.5 s: when catching up, three firings use 1.5 s and
  // the 0.1 s left over shortens the next wait to 0.4. Otherwise there is one firing and a full
  // new wait of 0.5.
  for (const TCase &Case : {TCase{true, 3, 0.4}, TCase{false, 1, 0.5}}) {
    TTimerFixture F;
    TZelmarTimer T(nullptr);
    T.OnTimer = TNotifyEvent::Method<&TTimerFixture::Fire>(&F);
    T.CounteractDelays = Case.CounteractDelays;
    T.SetIntervalSeconds(0.5);
    bool HandleInput = true;
    T.Update(1.6f, HandleInput);
    EXPECT_EQ(F.Fired, Case.Fired);
    // 1.6f is not exactly 1.6, hence the tolerance.
    EXPECT_NEAR(T.TimeRemaining(), Case.Remaining, 1e-6);
  }
}

TEST(Timer, ZeroIntervalFiresEveryFrameThroughTheContainer)
{
  THeadlessContainer C;
  TTimerFixture F;
  TZelmarTimer T(nullptr);
  T.OnTimer = TNotifyEvent::Method<&TTimerFixture::Fire>(&F);
  C.Controls().InsertFront(&T);
  for (Integer I = 0; I < 3; ++I) {
    C.Clock.Advance(0.02);
    C.EventUpdate();
  }
  EXPECT_EQ(F.Fired, 3);
  // The container's clock drives it: 1 s in 0.1 s frames fires a 0.25 s timer 3 times
  // (the first firing comes 0.25 s after the interval was set, then every 0.35 s).
  T.SetIntervalSeconds(0.25);
  F.Fired = 0;
  // A firing can come only at the end of a frame, so a wait of 0.25 s ends after 0.3 s at the
  // earliest, and three such waits fit into the ten frames.
  for (Integer I = 0; I < 10; ++I) {
    C.Clock.Advance(0.1);
    C.EventUpdate();
  }
  EXPECT_EQ(F.Fired, 3);
}

TEST(Timer, TinyIntervalCannotLoopForever)
{
  TTimerFixture F;
  TZelmarTimer T(nullptr);
  T.OnTimer = TNotifyEvent::Method<&TTimerFixture::Fire>(&F);
  T.CounteractDelays = true;
  // Catching up one interval at a time would take about 1e300 steps, and subtracting 1e-300 from 1
  // doesn't even change a Double. The test passes by returning at all; how often the timer fires
  // is left open beyond the first time.
  T.SetIntervalSeconds(1e-300);
  bool HandleInput = true;
  T.Update(1, HandleInput);
  EXPECT_GE(F.Fired, 1);
}

} // namespace
