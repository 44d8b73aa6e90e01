/*
 * Drives a headless container with made-up pointer, touch, time and message input and checks the
 * order of updates, the layout that hit tests see, UI scale, tooltips and gestures. Recording
 * controls append to a log shared within a test: "Front.Update+" means that Update got HandleInput
 * true, a minus that it got false. Acting controls change the layout from inside a pass, to show
 * that rectangles kept for the pass do not go stale. The touch-device flag is shared by the whole
 * process, so tests that set it put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/messaging.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TLog = std::vector<std::string>;

// Keeps the entries that contain ".Update", so the expectations do not depend on what else the
// controls log.
TLog Updates(const TLog &Log)
{
  TLog Result;
  for (const std::string &S : Log)
    if (S.find(".Update") != std::string::npos)
      Result.push_back(S);
  return Result;
}

TEST(ContainerUpdate, EveryControlOnceFrontFirstChildrenBeforeParent)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Back(Log, "Back"), Parent(Log, "Parent"), Child(Log, "Child"), Gone(Log, "Gone");
  Back.SetFullSize(true);
  Parent.InsertFront(&Child);
  // Gone is frontmost but does not exist, so it must leave no entry among the updates.
  Gone.SetExists(false);
  C.Controls().InsertFront(&Back);
  C.Controls().InsertFront(&Parent);
  C.Controls().InsertFront(&Gone);
  C.SetInternalMousePosition(TVector2(400, 400));
  // By handling the press at (5, 5) Child captures the pointer, and keeps it because no release
  // follows.
  Child.HandlePress = true;
  C.EventPress(InputMouseButton(TVector2(5, 5), buttonLeft, 0));
  // The pointer is moved away again: outside Parent and Child, still inside the full-size Back.
  C.SetInternalMousePosition(TVector2(400, 400));
  Log.clear();
  C.EventUpdate();
  // The captured child first, once, with the shared HandleInput; in the tree,
  // controls not under the pointer get HandleInput false.
  EXPECT_EQ(Updates(Log), (TLog{"Child.Update+", "Parent.Update-", "Back.Update+"}));
  Log.clear();
  C.EventUpdate();
  // Two passes, two updates: the captured Child is not updated a second time at its place in the
  // tree.
  EXPECT_EQ(Child.UpdateCount, 2);
}

/* Consumes the input in its update. */
class TConsumingControl : public TRecordingControl {
public:
  using TRecordingControl::TRecordingControl;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    // The base call records HandleInput as it came in, so it has to run before the flag is
    // cleared; otherwise the log would show "Front.Update-".
    TRecordingControl::Update(SecondsPassed, HandleInput);
    HandleInput = false;
  }
};

TEST(ContainerUpdate, HandleInputPassesFrontToBack)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Back(Log, "Back");
  TConsumingControl Front(Log, "Front");
  Back.SetFullSize(true);
  Front.SetFullSize(true);
  C.Controls().InsertFront(&Back);
  // The control inserted last is in front, so Front is updated first and the false it leaves
  // behind reaches Back.
  C.Controls().InsertFront(&Front);
  C.EventUpdate();
  EXPECT_EQ(Updates(Log), (TLog{"Front.Update+", "Back.Update-"}));
}

/* Runs Action once, from its first update or pointer motion. */
class TActingControl : public TRecordingControl {
public:
  using TRecordingControl::TRecordingControl;
  std::function<void()> Action;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    TRecordingControl::Update(SecondsPassed, HandleInput);
    Act();
  }
  // Returns false whatever the base class answers, so the motion goes on to the controls behind
  // this one.
  bool Motion(const TInputMotion &Event) override
  {
    TRecordingControl::Motion(Event);
    Act();
    return false;
  }

private:
  // The exchange empties Action before the call, so a nested update or motion does not run it
  // again. The callable being run is a temporary that lives until the call ends, so it may assign
  // a new Action meanwhile.
  void Act()
  {
    if (Action)
      std::exchange(Action, nullptr)();
  }
};

/* The passes keep each parent's rectangle for its children's hit tests; what a control's own
   code changes meanwhile must reach the hit tests after it. Parent (400 wide, under the pointer)
   holds Front (updated first, under the pointer) and Back (a quarter of Parent's width, just left
   of the pointer): the change makes Back reach the pointer. */
/* Parent (400 wide) holding Front (its width, updated first) and Back (a quarter of it). */
struct TParentBackFront {
  // The order of declaration matters: members are destroyed in reverse, so the controls go before
  // the log they write to and the container they are in.
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Parent{Log, "Parent"}, Back{Log, "Back"};
  TActingControl Front{Log, "Front"};
  // Parent and Front are 400 wide, Back is 400 * 0.25 = 100. With the pointer at x = 150, Front is
  // hit and Back is missed until something changes.
  TParentBackFront()
  {
    Parent.SetWidth(400);
    Front.SetWidthFraction(1);
    Back.SetWidthFraction(0.25f);
    Parent.InsertFront(&Back);
    Parent.InsertFront(&Front);
    C.Controls().InsertFront(&Parent);
  }
};

// Back has to reach past x = 150. Growing Parent to 800 makes it 200 wide; moving Parent by 100
// puts it at 100 to 200; a container of 1600 gives Parent half, 800, and Back 200 again; scale 2
// turns Parent's 400 into 800.
TEST(ContainerUpdate, HitTestsSeeLayoutChangedByAControlMidPass)
{
  struct TCase {
    const char *Name;
    // Setup runs before a first, settling update; Change runs from Front's own code in the middle
    // of the pass under test.
    std::function<void(THeadlessContainer &, TZelmarUserInterface &)> Setup, Change;
    bool BackUnderPointer;
  };
  auto None = [](THeadlessContainer &, TZelmarUserInterface &) {};
  const TCase Cases[] = {
      {"nothing changes", None, None, false},
      {"parent grows", None, [](THeadlessContainer &, TZelmarUserInterface &P) { P.SetWidth(800); }, true},
      {"parent moves", None,
       [](THeadlessContainer &, TZelmarUserInterface &P) { P.SetTranslation(TVector2(100, 0)); }, true},
      {"container grows", [](THeadlessContainer &, TZelmarUserInterface &P) { P.SetWidthFraction(0.5f); },
       [](THeadlessContainer &C, TZelmarUserInterface &) { C.W = 1600; }, true},
      {"parent's UI scale",
       [](THeadlessContainer &C, TZelmarUserInterface &P) {
         C.SetUIScaling(usExplicitScale);
         C.SetUIExplicitScale(2);
         P.SetEnableUIScaling(false);
       },
       [](THeadlessContainer &, TZelmarUserInterface &P) { P.SetEnableUIScaling(true); }, true},
  };
  for (const TCase &Case : Cases)
    for (const bool ByMotion : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (ByMotion ? ", pointer motion" : ", update"));
      TParentBackFront Tree;
      THeadlessContainer &C = Tree.C;
      TLog &Log = Tree.Log;
      TRecordingControl &Parent = Tree.Parent, &Back = Tree.Back;
      TActingControl &Front = Tree.Front;
      Case.Setup(C, Parent);
      // Controls pick up the container's UI scale here, so a scale set by Setup is in place before
      // the pass under test.
      C.EventBeforeRender();
      C.EventUpdate();
      Log.clear();
      // Set after the settling update, which would otherwise use it up, since Action runs once.
      Front.Action = [&] { Case.Change(C, Parent); };
      if (ByMotion) {
        // Front gets the motion first, changes the layout and lets it through, so Back counts it
        // if it now lies under (150, 50). The flush has the motion delivered before the count is
        // read.
        C.EventMotion(InputMotion(TVector2(140, 50), TVector2(150, 50), {}, 0));
        C.FlushPendingMotion();
        EXPECT_EQ(Back.MotionCount, Case.BackUnderPointer ? 1 : 0);
      } else {
        C.SetInternalMousePosition(TVector2(150, 50));
        C.EventUpdate();
        EXPECT_EQ(Updates(Log),
                  (TLog{"Front.Update+", Case.BackUnderPointer ? "Back.Update+" : "Back.Update-",
                        "Parent.Update+"}));
      }
      // The rectangles the pass kept are let go: the tree answers as computed afresh.
      EXPECT_EQ(Back.RenderRect().Contains(TVector2(150, 50)), Case.BackUnderPointer);
    }
}

/* A view takes the container's UI scale at once: a scale changed by a control's update reaches
   the hit tests of the view's children after it. */
TEST(ContainerUpdate, ContainerScaleChangedMidPassReachesAView)
{
  THeadlessContainer C;
  TLog Log;
  TZelmarView View(nullptr);
  TRecordingControl Back(Log, "Back");
  TActingControl Front(Log, "Front");
  C.SetUIScaling(usExplicitScale);
  View.SetFullSize(false);
  View.SetWidth(200);
  Front.SetWidthFraction(1);
  Back.SetWidthFraction(0.5f);
  View.InsertFront(&Back);
  View.InsertFront(&Front);
  C.Controls().InsertFront(&View);
  C.SetInternalMousePosition(TVector2(150, 50));
  C.EventUpdate();
  Log.clear();
  // Scale 2 makes View 400 and Back 200 wide, so the pointer at x = 150, outside a Back of 100, is
  // now inside it.
  Front.Action = [&] { C.SetUIExplicitScale(2); };
  C.EventUpdate();
  EXPECT_EQ(Updates(Log), (TLog{"Front.Update+", "Back.Update+"}));
  EXPECT_FLOAT_EQ(Back.RenderRect().Width, 200);
}

/* A pass started from a control's own code (a pointer motion delivered from an update) keeps
   rectangles of the same controls; its change of layout reaches the outer pass too. */
TEST(ContainerUpdate, NestedPassChangingLayoutReachesTheOuterPass)
{
  TParentBackFront Tree;
  THeadlessContainer &C = Tree.C;
  TLog &Log = Tree.Log;
  TRecordingControl &Parent = Tree.Parent, &Back = Tree.Back;
  TActingControl &Front = Tree.Front;
  C.SetInternalMousePosition(TVector2(150, 50));
  C.EventUpdate();
  Log.clear();
  // Front's update delivers a motion, and Front's handler for that motion widens Parent to 800.
  // Back, now 200 wide, gets the motion in the inner pass and must then be found under the pointer
  // by the outer update as well.
  Front.Action = [&] {
    Front.Action = [&] { Parent.SetWidth(800); };
    C.EventMotion(InputMotion(TVector2(150, 50), TVector2(151, 50), {}, 0));
    C.FlushPendingMotion();
  };
  C.EventUpdate();
  EXPECT_EQ(Updates(Log), (TLog{"Front.Update+", "Back.Update+", "Parent.Update+"}));
  EXPECT_EQ(Back.MotionCount, 1);
  EXPECT_TRUE(Back.RenderRect().Contains(TVector2(151, 50)));
  EXPECT_FLOAT_EQ(Back.RenderRect().Width, 200);
}

// Enclosing takes the smaller ratio of container to reference size, fitting the larger: 1920 x
// 1200 against 1600 x 900 gives 1.2 and 1.333. Auto orientation turns the reference with the
// container, so 900 x 1600 gives 1. A zero reference width leaves the height to decide, 1800 / 900
// = 2, and a container without size gives 1.
TEST(ContainerUpdate, UIScaleFor)
{
  struct TCase {
    TUIScaling Mode;
    Single RefW, RefH, W, H, Expected;
  };
  const TCase Cases[] = {
      {usEncloseReferenceSize, 1600, 900, 1920, 1080, 1.2f},
      {usEncloseReferenceSize, 1600, 900, 1920, 1200, 1.2f},
      {usFitReferenceSize, 1600, 900, 1920, 1200, 1920.0f / 1600 > 1200.0f / 900 ? 1.2f : 1200.0f / 900},
      {usEncloseReferenceSizeAutoOrientation, 1600, 900, 900, 1600, 1.0f},
      {usEncloseReferenceSizeAutoOrientation, 1600, 900, 1000, 1000, 1000.0f / 1600},
      {usEncloseReferenceSize, 0, 900, 1920, 1800, 2.0f},
      {usEncloseReferenceSize, 1600, 900, 0, 0, 1.0f},
      {usNone, 1600, 900, 1920, 1080, 1.0f},
  };
  for (const TCase &c : Cases)
    EXPECT_FLOAT_EQ(TZelmarContainer::UIScaleFor(c.Mode, c.RefW, c.RefH, 1, 96, c.W, c.H), c.Expected)
        << int(c.Mode) << " " << c.W << "x" << c.H;
  // An explicit scale is returned as given and needs no reference size; the DPI scale is relative
  // to 96, so 144 gives 1.5.
  EXPECT_FLOAT_EQ(TZelmarContainer::UIScaleFor(usExplicitScale, 0, 0, 3, 96, 10, 10), 3);
  EXPECT_FLOAT_EQ(TZelmarContainer::UIScaleFor(usDpiScale, 0, 0, 1, 144, 10, 10), 1.5f);
  EXPECT_THROW(TZelmarContainer::UIScaleFor(static_cast<TUIScaling>(42), 0, 0, 1, 96, 1, 1), EInternalError);
}

TEST(ContainerUpdate, ScaleBeforeTheContextAndOnResize)
{
  THeadlessContainer C(1920, 1080);
  // While the container is not open its size is not used: a scale based on size stays 1, but an
  // explicit one applies straight away.
  C.Open = false;
  C.SetUIReferenceWidth(1600);
  C.SetUIReferenceHeight(900);
  C.SetUIScaling(usEncloseReferenceSize);
  EXPECT_FLOAT_EQ(C.UIScale(), 1);
  C.SetUIScaling(usExplicitScale);
  C.SetUIExplicitScale(2);
  EXPECT_FLOAT_EQ(C.UIScale(), 2);
  C.Open = true;
  C.SetUIScaling(usEncloseReferenceSize);
  EXPECT_FLOAT_EQ(C.UIScale(), 1.2f);
  C.W = 3200;
  C.H = 1800;
  // W and H were written directly, so this event is what makes the container compute the scale
  // again: 3200 / 1600 = 2.
  C.EventResize();
  EXPECT_FLOAT_EQ(C.UIScale(), 2);
  EXPECT_FLOAT_EQ(C.UnscaledWidth(), 1600);
  // Controls pick the scale up lazily, before rendering.
  TZelmarUserInterface A(nullptr);
  C.Controls().InsertFront(&A);
  EXPECT_FLOAT_EQ(A.UIScale(), 2);
  // A took the scale when it was inserted. A later change reaches it with EventBeforeRender, so it
  // still answers 2 until then.
  C.SetUIScaling(usNone);
  EXPECT_FLOAT_EQ(A.UIScale(), 2);
  C.EventBeforeRender();
  EXPECT_FLOAT_EQ(A.UIScale(), 1);
}

TEST(ContainerUpdate, TooltipAfterRestingAndOnlyWithAFingerOnTouch)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Tip(Log, "Tip"), Owner(Log, "Owner");
  Tip.SetExists(false);
  Owner.SetTooltipControl(&Tip);
  Owner.SetFullSize(true);
  C.Controls().InsertFront(&Owner);
  C.Controls().InsertFront(&Tip);
  // The wait starts from this position: 0.5 s is too short, 0.5 + 0.6 = 1.1 s is enough. The later
  // move to (105, 105) is about 7 pixels, under the limit of 10, and does not restart it.
  C.EventMotion(InputMotion(TVector2(1, 1), TVector2(100, 100), {}, 0));
  C.EventUpdate();
  C.Clock.Advance(0.5);
  C.EventUpdate();
  EXPECT_EQ(C.TooltipControl(), nullptr);
  C.Clock.Advance(0.6);
  C.EventMotion(InputMotion(TVector2(100, 100), TVector2(105, 105), {}, 0));
  C.EventUpdate();
  // TooltipControl gives the control that owns the tooltip, not Tip itself; Tip is shown by
  // switching its Exists on.
  EXPECT_EQ(C.TooltipControl(), &Owner);
  EXPECT_TRUE(Tip.Exists());
  EXPECT_FALSE(C.AllowSuspendForInput());
  // Moving farther than 10 pixels hides it at once.
  C.EventMotion(InputMotion(TVector2(105, 105), TVector2(120, 100), {}, 0));
  C.EventUpdate();
  EXPECT_EQ(C.TooltipControl(), nullptr);
  EXPECT_FALSE(Tip.Exists());

  // Failed EXPECTs do not end the test, so the reset of this flag at the end is still reached.
  ApplicationProperties().SetTouchDevice(true);
  C.Clock.Advance(2);
  C.EventUpdate();
  C.Clock.Advance(2);
  C.EventUpdate();
  EXPECT_EQ(C.TooltipControl(), nullptr);
  C.EventPress(InputMouseButton(TVector2(120, 100), buttonLeft, 0));
  // Lets the container see the finger before the clock moves on, so that the next 2 s count as
  // resting.
  C.EventUpdate();
  C.Clock.Advance(2);
  C.EventUpdate();
  EXPECT_EQ(C.TooltipControl(), &Owner);
  ApplicationProperties().SetTouchDevice(false);
}

// One refusing control is enough, even nested as B is in A. Once B does not exist, its answer no
// longer counts.
TEST(ContainerUpdate, AllowSuspendForInputAsksEveryControl)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl A(Log, "A"), B(Log, "B");
  A.InsertFront(&B);
  C.Controls().InsertFront(&A);
  EXPECT_TRUE(C.AllowSuspendForInput());
  B.AllowSuspend = false;
  EXPECT_FALSE(C.AllowSuspendForInput());
  B.SetExists(false);
  EXPECT_TRUE(C.AllowSuspendForInput());
}

TEST(ContainerUpdate, SafeBordersMessage)
{
  THeadlessContainer C;
  C.SetUIScaling(usExplicitScale);
  C.SetUIExplicitScale(2);
  struct TCount {
    int N = 0;
    void Changed(TZelmarContainer *) { ++N; }
  } Count;
  C.OnSafeBorderChanged = TContainerObjectEvent::Method<&TCount::Changed>(&Count);
  // Two numbers are too few, and "x" is not a number: neither message is accepted, and the count
  // of 1 below shows that neither raised the event.
  EXPECT_FALSE(Messaging()->OnReceive().ExecuteAll({"safe-borders", "1", "2"}, nullptr));
  EXPECT_FALSE(Messaging()->OnReceive().ExecuteAll({"safe-borders", "1", "2", "x", "4"}, nullptr));
  EXPECT_TRUE(Messaging()->OnReceive().ExecuteAll({"safe-borders", "40", "2", "6", "8"}, nullptr));
  EXPECT_EQ(Count.N, 1);
  // The status bar height stays 40 as sent, while SafeBorder is divided by the UI scale: 40 / 2 =
  // 20 and 8 / 2 = 4.
  EXPECT_EQ(C.StatusBarHeight(), 40);
  EXPECT_FLOAT_EQ(C.SafeBorder().X, 20);
  EXPECT_FLOAT_EQ(C.SafeBorder().W, 4);
}

// Touches, inspector gesture ---------------------------------------------------------------

TEST(PointerLockAndTouches, TouchList)
{
  TTouchList T;
  T.RemoveFingerIndex(3);
  EXPECT_EQ(T.Count(), 0);
  EXPECT_EQ(T.GetFingerIndexPosition(3).X, 0);
  T.SetFingerIndexPosition(3, TVector2(1, 2));
  T.SetFingerIndexPosition(5, TVector2(3, 4));
  // A finger index already in the list has its position replaced, so the count stays at 2.
  T.SetFingerIndexPosition(3, TVector2(7, 8));
  EXPECT_EQ(T.Count(), 2);
  EXPECT_EQ(T.GetFingerIndexPosition(3).X, 7);
  T.RemoveFingerIndex(3);
  EXPECT_EQ(T.FindFingerIndex(3), -1);
  // The result is the place in the list, not the finger number: with 3 gone, finger 5 moves from
  // place 1 to 0.
  EXPECT_EQ(T.FindFingerIndex(5), 0);
}

TEST(PointerLockAndTouches, InspectorGestureNeedsTheWholeTime)
{
  THeadlessContainer C;
  TInputInspector I(nullptr);
  I.PressFingers = 3;
  ApplicationProperties().SetTouchDevice(true);
  for (int f = 0; f < 3; ++f)
    C.EventPress(InputMouseButton(TVector2(10.0f * f, 10), buttonLeft, f));
  EXPECT_FALSE(I.IsGestureActivated(C, 0.6f));
  for (int f = 0; f < 3; ++f)
    C.EventRelease(InputMouseButton(TVector2(10.0f * f, 10), buttonLeft, f));
  // Asking with no finger down clears the time gathered so far. Otherwise the next 0.6 s would
  // bring the sum to more than 1 s and activate the gesture too early.
  EXPECT_FALSE(I.IsGestureActivated(C, 0.1f));
  for (int f = 0; f < 3; ++f)
    C.EventPress(InputMouseButton(TVector2(10.0f * f, 10), buttonLeft, f));
  EXPECT_FALSE(I.IsGestureActivated(C, 0.6f));
  // 0.6 + 0.4 = 1 s of unbroken pressing is enough.
  EXPECT_TRUE(I.IsGestureActivated(C, 0.4f));
  ApplicationProperties().SetTouchDevice(false);
  // The three fingers are still down and 2 s would be plenty, but without a touch device the
  // gesture does not count.
  EXPECT_FALSE(I.IsGestureActivated(C, 2));

  TInputInspector Debug(nullptr);
  Debug.Key = keyF8;
  Debug.PressFingers = 3;
  EXPECT_EQ(Debug.ToString(), "F8 / Press 3 fingers");
  Debug.Modifiers = {mkCtrl, mkAlt};
  EXPECT_EQ(Debug.ToString(), "Ctrl+Alt+F8 / Press 3 fingers");
  Debug.Key = keyNone;
  EXPECT_EQ(Debug.ToString(), "Press 3 fingers");
  // With keyNone the F8 press does not match, although the modifiers do.
  EXPECT_TRUE(Debug.IsPressed(InputKey(TVector2(0, 0), keyF8, "", {mkCtrl, mkAlt})) == false);
}

} // namespace
