// Sliders driven through the headless container: clicks, drags, arrows, snapping.

#include <gtest/gtest.h>

#include <string>

#include "engine/controls/sliders.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Sends clicks, drags and arrow keys through a headless container to float and integer sliders and
// checks their values and change reports. XAt turns a fraction of the range into the x of a click,
// which holds only for a slider at the origin with its default size. TSliderFixture counts
// OnChange calls for the sliders passed to its Add. Values set by pointer or key are rounded and
// kept in the range, while SetValue takes what it is given.
TInputPressRelease Click(Single X, Single Y)
{
  return InputMouseButton(TVector2(X, Y), buttonLeft, 0);
}

/* A 200 x 30 slider at the origin: the thumb is 30 wide, so the pointer maps
   [15, 185] to the fraction [0, 1]. */
Single XAt(Single Fraction)
{
  // The thumb's centre travels 200 - 30 = 170 pixels, so fraction 0.5 is x 100, the slider's
  // middle.
  return 15 + 170 * Fraction;
}

struct TSliderFixture {
  THeadlessContainer C;
  Integer Changes = 0;
  void Changed(TObject *) { ++Changes; }
  template <class T> void Add(T &S)
  {
    // The callback holds a pointer to this fixture, so the fixture must outlive any change made to
    // the slider.
    S.OnChange = TNotifyEvent::Method<&TSliderFixture::Changed>(this);
    C.Controls().InsertFront(&S);
  }
};

TEST(Sliders, DefaultsAndValueText)
{
  TZelmarFloatSlider F(nullptr);
  EXPECT_EQ(F.Width(), 200);
  EXPECT_EQ(F.Height(), 30);
  EXPECT_EQ(F.Min(), 0);
  EXPECT_EQ(F.Max(), 1);
  EXPECT_EQ(F.Value(), 0);
  EXPECT_TRUE(F.DisplayValue);
  F.SetValue(1.0f / 3);
  // At most five decimals are printed, and trailing zeros are dropped, as the next two values
  // show.
  EXPECT_EQ(F.ValueToStr(), "0.33333");
  F.SetValue(0.5f);
  EXPECT_EQ(F.ValueToStr(), "0.5");
  F.SetValue(1);
  EXPECT_EQ(F.ValueToStr(), "1");
  // Code may put the value outside the range; nothing clamps it.
  F.SetValue(7);
  EXPECT_EQ(F.Value(), 7);

  TZelmarIntegerSlider I(nullptr);
  EXPECT_EQ(I.Max(), 10);
  I.SetValue(-3);
  EXPECT_EQ(I.ValueToStr(), "-3");
}

TEST(Sliders, ClickSnapsToMultipleHalvesUp)
{
  TSliderFixture T;
  TZelmarFloatSlider S(nullptr);
  S.MultipleOf = 0.25f;
  T.Add(S);
  struct TCase {
    Single Fraction, Expected;
  };
  // 0.4 / 0.25 = 1.6 rounds to 2 steps, 0.5; 0.9 / 0.25 = 3.6 rounds to 4 steps, 1.0.
  for (const TCase &Case : {TCase{0.3f, 0.25f}, TCase{0.4f, 0.5f}, TCase{0.0f, 0.0f}, TCase{0.9f, 1.0f}}) {
    EXPECT_TRUE(T.C.EventPress(Click(XAt(Case.Fraction), 15)));
    EXPECT_FLOAT_EQ(S.Value(), Case.Expected) << Case.Fraction;
    T.C.EventRelease(Click(XAt(Case.Fraction), 15));
  }
  // One report per press; the releases add none.
  EXPECT_EQ(T.Changes, 4);
  // Negative values snap away from zero too; then the range clamps.
  S.SetMin(-1);
  // -0.125 / 0.25 = -0.5 is an exact half and goes to -1 step; -0.4 in the next line goes to 0.
  EXPECT_FLOAT_EQ(S.RoundAndClamp(-0.125f), -0.25f);
  EXPECT_FLOAT_EQ(S.RoundAndClamp(-0.1f), 0.0f);
  EXPECT_FLOAT_EQ(S.RoundAndClamp(-3), -1);
}

TEST(Sliders, IntegerClickRoundsAndDragFollows)
{
  TSliderFixture T;
  TZelmarIntegerSlider S(nullptr);
  T.Add(S);
  EXPECT_TRUE(T.C.EventPress(Click(XAt(0.26f), 15)));
  EXPECT_EQ(S.Value(), 3); // 2.6 rounded
  EXPECT_EQ(T.C.CapturedControl(0), &S);
  // The drag reaches the slider also outside it: the press captured the pointer.
  T.C.EventMotion(InputMotion(TVector2(XAt(0.26f), 15), TVector2(XAt(0.71f), 300), {buttonLeft}, 0));
  T.C.FlushPendingMotion();
  EXPECT_EQ(S.Value(), 7);
  // A pointer far left of the slider counts as fraction 0, not as a negative value.
  T.C.EventMotion(InputMotion(TVector2(XAt(0.71f), 300), TVector2(-500, 300), {buttonLeft}, 0));
  T.C.FlushPendingMotion();
  EXPECT_EQ(S.Value(), 0);
  // One for the press and one for each of the two motions.
  EXPECT_EQ(T.Changes, 3);
  // A motion without the button does nothing.
  T.C.EventRelease(Click(0, 15));
  T.C.EventMotion(InputMotion(TVector2(0, 15), TVector2(XAt(1), 15), {}, 0));
  T.C.FlushPendingMotion();
  EXPECT_EQ(S.Value(), 0);
}

TEST(Sliders, ArrowsStepAndStopAtTheEnds)
{
  TSliderFixture T;
  TZelmarFloatSlider S(nullptr);
  T.Add(S);
  const TInputPressRelease Right = InputKey(TVector2(10, 10), keyArrowRight, "");
  const TInputPressRelease Left = InputKey(TVector2(10, 10), keyArrowLeft, "");
  EXPECT_TRUE(T.C.EventPress(Right));
  EXPECT_FLOAT_EQ(S.Value(), 0.01f);
  // More presses than the range needs, so the surplus has to stop at exactly 1.
  for (Integer I = 0; I < 150; ++I)
    T.C.EventPress(Right);
  EXPECT_EQ(S.Value(), 1);
  S.MultipleOf = 0.3f;
  T.C.EventPress(Left);
  // The arrow now steps by MultipleOf but does not snap to it: 1 - 0.3 = 0.7, not a multiple of
  // 0.3.
  EXPECT_FLOAT_EQ(S.Value(), 0.7f);
  for (Integer I = 0; I < 5; ++I)
    T.C.EventPress(Left);
  // 0.7, 0.4, 0.1, and then the clamp to 0; the last two presses move nothing.
  EXPECT_EQ(S.Value(), 0);
  // OnChange fires for every handled key, moved or not.
  EXPECT_EQ(T.Changes, 157);
  EXPECT_FALSE(T.C.EventPress(InputKey(TVector2(10, 10), keyA, "a")));

  TZelmarIntegerSlider I(nullptr);
  // Inserted in front of S at the same place, so the keys now go to this slider.
  T.C.Controls().InsertFront(&I);
  I.SetValue(9);
  T.C.EventPress(Right);
  T.C.EventPress(Right);
  EXPECT_EQ(I.Value(), 10);
}

TEST(Sliders, EmptyRangeAndHeldArrows)
{
  TSliderFixture T;
  TZelmarFloatSlider S(nullptr);
  T.Add(S);
  // With equal ends the range has no width, and a click anywhere must still give the one value
  // allowed.
  S.SetMin(0.5f);
  S.SetMax(0.5f);
  T.C.EventPress(Click(XAt(0.8f), 15));
  EXPECT_EQ(S.Value(), 0.5f);

  bool HandleInput = true;
  S.Update(0.1f, HandleInput);
  EXPECT_TRUE(HandleInput);
  T.C.Pressed().KeyDown(keyArrowLeft, "");
  // HandleInput is still true from the call above, so the held arrow alone turns it false.
  S.Update(0.1f, HandleInput);
  EXPECT_FALSE(HandleInput);
}

TEST(Sliders, LinkedVariableFollowsEveryChange)
{
  // Declared before the slider that keeps its address, so it outlives the slider. Its 0.75 becomes
  // the starting value.
  Single Volume = 0.75f;
  THeadlessContainer C;
  TZelmarFloatSlider S(nullptr, &Volume, 0, 2, {});
  EXPECT_EQ(S.Value(), 0.75f);
  EXPECT_EQ(S.Max(), 2);
  C.Controls().InsertFront(&S);
  C.EventPress(Click(XAt(1), 15));
  EXPECT_EQ(Volume, 2);

  Integer Lives = 4;
  TZelmarIntegerSlider I(nullptr, &Lives, 1, 5, {});
  C.Controls().InsertFront(&I);
  // This slider was inserted in front of the first and takes the key, stepping from 4 to its
  // maximum of 5.
  C.EventPress(InputKey(TVector2(10, 10), keyArrowRight, ""));
  EXPECT_EQ(Lives, 5);
}

} // namespace
