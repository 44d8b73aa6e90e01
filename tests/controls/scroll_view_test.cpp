// Scroll views through the headless container: layout of the scrollbar, keys,
// wheel, track clicks, scrollbar and content dragging, inertia on the test clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/scroll_view.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Feeds presses, motions and clock steps to a scroll view in a headless container and checks the
// scroll position that results. TScrollFixture builds the view over a recording control; its Frame
// moves the test clock and then updates, and its Move sends a motion and flushes it. Position runs
// from 0 at the top to the content height minus the view height, and most expected numbers follow
// from that range. State carries over inside a test, so the order of its steps matters.
TInputPressRelease Button(Single X, Single Y)
{
  return InputMouseButton(TVector2(X, Y), buttonLeft, 0);
}

/* A 200 x 100 view at the origin over a content of ContentHeight: the track is
   x 180..200, y 0..100. */
struct TScrollFixture {
  THeadlessContainer C;
  TZelmarScrollView View{nullptr};
  // Declared before Content, which is constructed with it and records into it.
  std::vector<std::string> Log;
  TRecordingControl Content{Log, "Content"};

  // The default of 400 over a view of 100 gives a scroll range of 300 and a slider a quarter of
  // the track long.
  explicit TScrollFixture(Single ContentHeight = 400)
  {
    View.SetWidth(200);
    View.SetHeight(100);
    Content.SetWidth(200);
    Content.SetHeight(ContentHeight);
    View.ScrollArea()->InsertFront(&Content);
    C.Controls().InsertFront(&View);
    C.EventUpdate();
  }
  void Frame(double Seconds = 0.1)
  {
    // The clock moves first, so the update that follows sees Seconds as elapsed time.
    C.Clock.Advance(Seconds);
    C.EventUpdate();
  }
  void Move(TVector2 From, TVector2 To, TZelmarMouseButtons Pressed = {buttonLeft})
  {
    C.EventMotion(InputMotion(From, To, Pressed, 0));
    // Without the flush the motion could still be pending when the test reads the position.
    C.FlushPendingMotion();
  }
};

TEST(ScrollView, ScrollbarLayoutFollowsThePosition)
{
  TScrollFixture T;
  EXPECT_EQ(T.View.GetPageSize(), 100);
  EXPECT_EQ(T.View.GetCompleteSize(), 400);
  EXPECT_EQ(T.View.ScrollMax(), 300);
  ASSERT_TRUE(T.View.ScrollbarVisible());
  const TFloatRectangle Track = T.View.ScrollbarFrameRect();
  EXPECT_FLOAT_EQ(Track.Left, 180);
  EXPECT_FLOAT_EQ(Track.Width, 20);
  EXPECT_FLOAT_EQ(Track.Height, 100);
  // Track height times page over content: 100 x 100 / 400 = 25. With y growing upwards, scroll 0
  // puts its bottom at 100 - 25 = 75.
  EXPECT_FLOAT_EQ(T.View.ScrollbarSliderRect().Height, 25);
  EXPECT_FLOAT_EQ(T.View.ScrollbarSliderRect().Bottom, 75); // at the top
  T.View.SetScroll(1000);
  // The position is clamped to the range, 400 - 100 = 300.
  EXPECT_EQ(T.View.GetScroll(), 300);
  T.Frame();
  EXPECT_FLOAT_EQ(T.View.ScrollbarSliderRect().Bottom, 0);
  // The content moved up: its top is at the view's top plus the scroll.
  EXPECT_FLOAT_EQ(T.Content.RenderRect().Top(), 100 + 300);

  T.View.ScrollBarLeft = true;
  T.View.SetScrollbarVerticalMargin(10);
  T.Frame();
  EXPECT_FLOAT_EQ(T.View.ScrollbarFrameRect().Left, 0);
  EXPECT_FLOAT_EQ(T.View.ScrollbarFrameRect().Bottom, 10);
  // The margin is taken off at both ends: 100 - 2 x 10 = 80.
  EXPECT_FLOAT_EQ(T.View.ScrollbarFrameRect().Height, 80);

  // A huge content keeps the slider at the theme's minimum.
  T.Content.SetHeight(100000);
  T.Frame();
  // In proportion it would be 80 x 100 / 100000 = 0.08 pixels, too small to grab.
  EXPECT_FLOAT_EQ(T.View.ScrollbarSliderRect().Height, 20);
}

TEST(ScrollView, ShortContentHasNoScrollbarAndTakesNoKeys)
{
  // Zero also covers a content with no height at all to divide by.
  for (Single Height : {50.0f, 0.0f}) {
    TScrollFixture T(Height);
    EXPECT_FALSE(T.View.ScrollbarVisible()) << Height;
    // Shifts the area directly, bypassing SetScroll; the next frame must bring the position back
    // to 0.
    T.View.ScrollArea()->SetTranslation({0, 30});
    T.Frame();
    EXPECT_EQ(T.View.GetScroll(), 0);
    // With nothing to scroll the events are reported as unhandled.
    EXPECT_FALSE(T.C.EventPress(InputKey(TVector2(10, 10), keyPageDown, "")));
    EXPECT_FALSE(T.C.EventPress(InputMouseWheel(TVector2(10, 10), -1, true)));
  }
}

TEST(ScrollView, KeysAndWheel)
{
  TScrollFixture T;
  const TVector2 P(50, 50);
  struct TCase {
    TInputPressRelease Event;
    Single Expected;
  };
  // The cases run in sequence, each starting where the last one ended. A wheel step is 20 units,
  // so 2 steps up from 300 give 260, and one step down from 0 gives 20.
  const TCase Cases[] = {{InputKey(P, keyPageDown, ""), 100}, {InputKey(P, keyNumpadPageDown, ""), 200},
                         {InputKey(P, keyPageUp, ""), 100},   {InputKey(P, keyEnd, ""), 300},
                         {InputMouseWheel(P, 2, true), 260},  {InputKey(P, keyHome, ""), 0},
                         {InputMouseWheel(P, -1, true), 20}};
  for (const TCase &Case : Cases) {
    EXPECT_TRUE(T.C.EventPress(Case.Event)) << Case.Event.Description();
    EXPECT_FLOAT_EQ(T.View.GetScroll(), Case.Expected) << Case.Event.Description();
  }
  // The last argument false makes the wheel horizontal, which the view leaves alone.
  EXPECT_FALSE(T.C.EventPress(InputMouseWheel(P, 1, false)));
  // Held arrows scroll KeyScrollSpeed units per second and take the input.
  T.C.Pressed().KeyDown(keyArrowDown, "");
  T.Frame(0.1);
  // Starting from the 20 left by the last case, 0.1 s adds 20, a speed of 200 units per second.
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 40);
  T.C.Pressed().KeyUp(keyArrowDown);
  T.C.Pressed().KeyDown(keyNumpadUp, "");
  bool HandleInput = true;
  // Called directly to see HandleInput, which goes from true to false when a held key is used. In
  // 0.05 s the position drops by 10.
  T.View.Update(0.05f, HandleInput);
  EXPECT_FALSE(HandleInput);
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 30);
}

TEST(ScrollView, TrackClicksPageAndNeverReachTheContent)
{
  TScrollFixture T;
  T.View.SetScroll(150);
  T.Frame();
  // Slider at 37.5 .. 62.5.
  EXPECT_FLOAT_EQ(T.View.ScrollbarSliderRect().Bottom, 37.5f);
  // Drops what was recorded so far, so that the loop below judges only these clicks.
  T.Log.clear();
  EXPECT_TRUE(T.C.EventPress(Button(190, 80)));
  // 80 lies above the slider, so the click goes up one page of 100 units.
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 50);
  T.C.EventRelease(Button(190, 80));
  EXPECT_TRUE(T.C.EventPress(Button(200, 0))); // the track's corner counts
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 150);
  T.C.EventRelease(Button(200, 0));
  for (const std::string &S : T.Log)
    EXPECT_NE(S, "Content.Press");

  // On the slider: a drag; 10 pixels down scroll 10 x 400 / 100 units.
  T.Frame();
  EXPECT_TRUE(T.C.EventPress(Button(190, 50)));
  EXPECT_TRUE(T.View.DraggingScrollbar());
  T.Move({190, 50}, {190, 40});
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 190);
  T.C.EventRelease(Button(190, 40));
  EXPECT_FALSE(T.View.DraggingScrollbar());
}

TEST(ScrollView, ContentDragCoastsForHalfASecond)
{
  TScrollFixture T;
  T.Frame();
  EXPECT_TRUE(T.C.EventPress(Button(50, 50)));
  // The view captures the pointer, not the content under it, so later motions reach the view.
  EXPECT_EQ(T.C.CapturedControl(0), &T.View);
  T.Move({50, 50}, {50, 70});
  // The content follows the pointer one to one: moving up by 20 scrolls by 20, whereas dragging
  // the slider goes the other way and is multiplied.
  EXPECT_FLOAT_EQ(T.View.GetScroll(), 20);
  // The speed is measured in a frame between the motion and the release.
  T.Frame(0.1); // button held: speed 20 / 0.1
  EXPECT_NEAR(T.View.DragSpeed(), 200, 1e-3);
  T.C.EventRelease(Button(50, 70));
  // Speed falls linearly from 200 to 0 over 0.5 s: 16, 12, 8, 4 more units.
  const Single Expected[] = {36, 48, 56, 60, 60, 60};
  for (Single E : Expected) {
    T.Frame(0.1);
    EXPECT_NEAR(T.View.GetScroll(), E, 1e-3);
  }
  // A key scroll stops coasting at once.
  T.C.EventPress(Button(50, 50));
  T.Move({50, 50}, {50, 150});
  T.Frame(0.1);
  T.C.EventRelease(Button(50, 150));
  // The drag left a speed of 1000, so without the stop the next frame would move away from 0
  // again.
  T.C.EventPress(InputKey(TVector2(50, 50), keyHome, ""));
  T.Frame(0.1);
  EXPECT_EQ(T.View.GetScroll(), 0);
}

TEST(ScrollView, CoastingStopsAtTheEnd)
{
  TScrollFixture T;
  T.View.SetScroll(290);
  T.Frame();
  T.C.EventPress(Button(50, 50));
  T.Move({50, 50}, {50, 55});
  T.Frame(0.01); // 500 units per second
  T.C.EventRelease(Button(50, 55));
  T.Frame(0.1);
  // The drag reached 295; the next step would be 400 x 0.1 = 40 units and is cut at 300.
  EXPECT_EQ(T.View.GetScroll(), 300);
  // Only 0.1 s has passed, but reaching the end sets the time to the full 0.5 s, which ends the
  // coasting.
  EXPECT_DOUBLE_EQ(T.View.TimeSinceDraggingStopped(), 0.5);
}

TEST(ScrollView, HighlightRisesAndFades)
{
  TScrollFixture T;
  T.C.EventPress(InputKey(TVector2(50, 50), keyPageDown, ""));
  T.Frame(0.1);
  EXPECT_FLOAT_EQ(T.View.ScrollbarActive(), 0.8f); // fading: 0.1 s after the scroll
  // It lost 0.2 in the first 0.1 s, so one more second is well past the end of the fade and must
  // not take it below 0.
  for (Integer I = 0; I < 10; ++I)
    T.Frame(0.1);
  EXPECT_EQ(T.View.ScrollbarActive(), 0);
  // An idle view asks for no redraws.
  const Integer Before = T.C.Invalidations;
  for (Integer I = 0; I < 5; ++I)
    T.Frame(0.1);
  EXPECT_EQ(T.C.Invalidations, Before);
  TScrollFixture Short(10);
  const Integer ShortBefore = Short.C.Invalidations;
  for (Integer I = 0; I < 5; ++I)
    Short.Frame(0.1);
  EXPECT_EQ(Short.C.Invalidations, ShortBefore);
}

TEST(ScrollView, ManualViewClampsAndReports)
{
  TZelmarScrollViewManual M(nullptr);
  Integer Changes = 0;
  struct TCounter {
    Integer *Count;
    void Changed(TObject *) { ++*Count; }
  } Counter{&Changes};
  M.OnChange = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  EXPECT_EQ(M.PageSize(), 1);
  EXPECT_EQ(M.CompleteSize(), 10);
  M.SetScroll(20);
  // The range is complete size minus page size, 10 - 1 = 9.
  EXPECT_EQ(M.GetScroll(), 9);
  EXPECT_EQ(Changes, 1);
  M.SetScroll(30); // clamps to the same 9: no report
  EXPECT_EQ(Changes, 1);
  // Shrinking the range moves the position from 9 to 5 - 1 = 4, which counts as a change and is
  // reported.
  M.SetCompleteSize(5);
  EXPECT_EQ(M.GetScroll(), 4);
  EXPECT_EQ(Changes, 2);
  M.SetPageSize(5);
  EXPECT_EQ(M.GetScroll(), 0);
  EXPECT_EQ(Changes, 3);
}

TEST(ScrollView, AreaOnlyAsTheViewsOwn)
{
  TZelmarScrollView View(nullptr);
  EXPECT_EQ(View.ScrollArea()->Name(), "ScrollArea");
  EXPECT_TRUE(View.ClipChildren());
  EXPECT_TRUE(View.ScrollArea()->AutoSizeToChildren());
  // Even a real scroll view passed as the owner does not make the area acceptable.
  for (TComponent *Owner : {static_cast<TComponent *>(nullptr), static_cast<TComponent *>(&View)}) {
    try {
      TZelmarScrollArea Area(Owner);
      // FAIL() returns from the test and does not throw, so the handler below cannot swallow it.
      FAIL();
    } catch (const Exception &E) {
      EXPECT_EQ(std::string(E.what()), "TZelmarScrollArea can only be created as a subcomponent of "
                                       "TZelmarScrollView, do not create it yourself");
    }
  }
}

} // namespace
