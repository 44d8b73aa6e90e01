// Sprites stepped by the test's own clock: frame rectangles on the sheet, frame-
// rate playback, custom animations and the guards against bad timing data.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_images.h"
#include "engine/images/images.h"

using namespace zelmar;

namespace {

// Steps sprites through times chosen by the test, so the expected frame can be worked out by hand.
// Each sprite gets a sheet made only for its size; nothing is drawn. Time enters through Update or
// SetTime, and the tests then read the current frame, which comes either from the frame rate or
// from the selected sequence of timed steps.
std::unique_ptr<TDrawableImage> Sheet(Cardinal Width, Cardinal Height)
{
  // Ownership of the new image passes through the unique_ptr and the wrapper into the drawable.
  return std::make_unique<TDrawableImage>(
      TOwnedOrBorrowed<TEncodedImage>(std::unique_ptr<TEncodedImage>(new TRGBAlphaImage(Width, Height))),
      false);
}

/* The test's clock: advances the sprite in fixed steps. */
struct TTestClock {
  // A reference, so the sprite must outlive the clock.
  TSprite &Sprite;
  // Seconds is the length of one step: Advance(0.1, 3) makes three updates of 0.1, not one of 0.3.
  void Advance(double Seconds, int Steps = 1)
  {
    for (int I = 0; I < Steps; ++I)
      Sprite.Update(Seconds);
  }
};

} // namespace

TEST(Sprites, FrameRectangles)
{
  TSprite Sprite(Sheet(256, 128), 16, 8, 32, 64, true, false);
  EXPECT_EQ(Sprite.OutWidth, 32);
  // With 8 frames in a row, frame 9 is column 1 of the second row from the top: left 1 * 32 = 32,
  // bottom 128 - 2 * 64 = 0.
  Sprite.SetCurrentFrame(9);
  const TFloatRectangle R = Sprite.FrameRect();
  EXPECT_EQ(R.Left, 32);
  EXPECT_EQ(R.Bottom, 0);
  EXPECT_EQ(R.Width, 32);
  EXPECT_EQ(R.Height, 64);
  Sprite.SetCurrentFrame(16); // FrameCount: ignored
  EXPECT_EQ(Sprite.CurrentFrame(), 9u);

  TSprite Gaps(Sheet(100, 100), 4, 2, 32, 32, true, false);
  // Rows are counted down from the top: 100 - 2 (margin) - 1 (gap) - 32 = 65. With GapBelow the
  // first row has no gap above it, which gives 66.
  Gaps.MarginTop = 2;
  Gaps.GapY = 1;
  EXPECT_EQ(Gaps.FrameRect().Bottom, 65);
  Gaps.GapBelow = true;
  EXPECT_EQ(Gaps.FrameRect().Bottom, 66);

  // With zero frames in a row an index cannot be split into row and column.
  EXPECT_THROW(TSprite(Sheet(8, 8), 1, 0, 8, 8, true, false), EArgumentException);
}

TEST(Sprites, FrameRatePlayback)
{
  TSprite Sprite(Sheet(64, 16), 4, 4, 16, 16, true, true);
  Sprite.SetFramesPerSecond(10);
  TTestClock Clock{Sprite};
  Clock.Advance(0.1, 3);
  EXPECT_EQ(Sprite.CurrentFrame(), 3u);
  Clock.Advance(0.1);
  EXPECT_EQ(Sprite.CurrentFrame(), 0u); // looped
  Sprite.Pause();
  Clock.Advance(0.25);
  EXPECT_EQ(Sprite.CurrentFrame(), 0u);
  Sprite.Play();
  Sprite.SetTime(1e12); // a huge jump stays in range
  EXPECT_LT(Sprite.CurrentFrame(), 4u);

  TSprite Once(Sheet(64, 16), 4, 4, 16, 16, false, true);
  Once.SetFramesPerSecond(10);
  // 5 seconds at 10 frames per second is frame 50, past the end of a sprite that does not loop.
  Once.Update(5);
  EXPECT_EQ(Once.CurrentFrame(), 3u); // the last frame held

  TSprite Empty(Sheet(64, 16), 0, 4, 16, 16, true, true);
  Empty.Update(1.5);
  EXPECT_EQ(Empty.CurrentFrame(), 0u);
}

TEST(Sprites, CustomAnimations)
{
  TSprite Sprite(Sheet(64, 16), 8, 4, 16, 16, false, true);
  Sprite.SetFramesPerSecond(10);
  const Cardinal Cells[] = {3, 4};
  // Plain cells take their length from the frame rate: two cells of 1/10 s last 0.2 s, against 8 /
  // 10 = 0.8 s for the whole sheet.
  const Integer Index = Sprite.AddSequence(Cells);
  EXPECT_DOUBLE_EQ(Sprite.Duration(), 0.8);
  ASSERT_TRUE(Sprite.SelectSequence(Index));
  EXPECT_NEAR(Sprite.Duration(), 0.2, 1e-6);
  Sprite.Update(0.35);
  EXPECT_EQ(Sprite.CurrentFrame(), 4u);
  EXPECT_FALSE(Sprite.Playing());

  // A refused index leaves the active sequence as it was; -1 is accepted and returns to frame-rate
  // playback.
  EXPECT_FALSE(Sprite.SelectSequence(5));
  EXPECT_FALSE(Sprite.SelectSequence(-2));
  EXPECT_EQ(Sprite.ActiveSequence(), Index);
  EXPECT_TRUE(Sprite.SelectSequence(-1));
  // Needed because the sequence ran to its end and stopped playing.
  Sprite.Play();
  Sprite.SetTime(0.15);
  EXPECT_EQ(Sprite.CurrentFrame(), 1u); // frame-rate playback again
}

TEST(Sprites, LoopingAnimationAndHugeJumps)
{
  TSprite Sprite(Sheet(64, 16), 8, 4, 16, 16, true, true);
  // The steps add up to exactly 1 second and begin at 0, 0.5 and 0.75.
  const TSpriteAnimationFrame Steps[] = {{5, 0.5f}, {6, 0.25f}, {7, 0.25f}};
  Sprite.SelectSequence(Sprite.AddSequence(Steps));
  TTestClock Clock{Sprite};
  Clock.Advance(0.6);
  EXPECT_EQ(Sprite.CurrentFrame(), 6u);
  Clock.Advance(0.25);
  EXPECT_EQ(Sprite.CurrentFrame(), 7u);
  // The total is now 1.1 s, which is 0.1 s into the second cycle.
  Clock.Advance(0.25);
  EXPECT_EQ(Sprite.CurrentFrame(), 5u);
  // A jump of a billion cycles lands on the right step without walking them.
  Sprite.Update(1e9 + 0.8);
  // The total is 1e9 + 1.9 s, so 0.9 s into a cycle, within the last step.
  EXPECT_EQ(Sprite.CurrentFrame(), 7u);
  EXPECT_TRUE(Sprite.Playing());
}

TEST(Sprites, StepsWithoutPositiveDurationDoNotHang)
{
  TSprite Sprite(Sheet(64, 16), 8, 4, 16, 16, true, true);
  // A cycle of zero length cannot be divided into the time; the first step stays.
  const TSpriteAnimationFrame Zero[] = {{1, 0}, {2, 0}};
  Sprite.SelectSequence(Sprite.AddSequence(Zero));
  Sprite.Update(10);
  EXPECT_EQ(Sprite.CurrentFrame(), 1u);
  const TSpriteAnimationFrame Negative[] = {{3, -1}, {4, 0.5f}};
  Sprite.SelectSequence(Sprite.AddSequence(Negative));
  Sprite.Update(1e6);
  EXPECT_LT(Sprite.CurrentFrame(), 5u);
  Sprite.Update(std::numeric_limits<double>::infinity());
  // Durations too small to move the start time at this magnitude.
  const TSpriteAnimationFrame Tiny[] = {{5, 0}, {6, 1e-30f}};
  // Leaves the infinite time behind, which no later step could move.
  Sprite.SetTime(0);
  Sprite.SelectSequence(Sprite.AddSequence(Tiny));
  Sprite.Update(1e6 + 0.3);
  Sprite.Update(0.7);
  EXPECT_TRUE(Sprite.CurrentFrame() == 5u || Sprite.CurrentFrame() == 6u);
  // A rate of zero gives cells no usable length, so the first one is held.
  Sprite.SetFramesPerSecond(0);
  const Cardinal Cells[] = {1, 2};
  Sprite.SelectSequence(Sprite.AddSequence(Cells));
  Sprite.SetTime(3);
  EXPECT_EQ(Sprite.CurrentFrame(), 1u);
}
