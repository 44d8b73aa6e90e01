/*
 * Drives a headless container with made-up press, release, key, motion and update events and
 * checks which controls hear them, in what order, and who holds the capture, the focus and the
 * cursor afterwards. Recording controls append entries such as "Child.Press" to a shared log,
 * which the tests compare with the expected sequence and clear between steps. Motions are held
 * back by the container, so a test must call EventUpdate or FlushPendingMotion, or send another
 * event, before it checks their effect. The later tests free or remove controls while an event is
 * still being dispatched, or while they are in the focus list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TLog = std::vector<std::string>;

// The same value serves a press and a release; the container method it is passed to decides which
// of the two happens.
TInputPressRelease Click(Single X, Single Y, Integer Finger = 0)
{
  return InputMouseButton(TVector2(X, Y), buttonLeft, Finger);
}

/* The entries of Log that end with Suffix. */
TLog Only(const TLog &Log, const std::string &Suffix)
{
  TLog Result;
  // The size test must come first: for an entry shorter than Suffix the unsigned subtraction would
  // wrap and compare would throw. The dot in a suffix matters: ".Press" keeps "Child.Press" but
  // drops "Child.PreviewPress".
  for (const std::string &S : Log)
    if (S.size() >= Suffix.size() && S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
      Result.push_back(S);
  return Result;
}

/* A parent (200 x 200 at the origin) with a child (50 x 50 at the origin) and a full-size control behind. */
struct TTree {
  // Members are destroyed in reverse order, so the controls go first, while the log they write to
  // and the container they sit in still exist.
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Back{Log, "Back"}, Parent{Log, "Parent"}, Child{Log, "Child"};
  TTree()
  {
    Parent.SetWidth(200);
    Parent.SetHeight(200);
    Child.SetWidth(50);
    Child.SetHeight(50);
    Back.SetFullSize(true);
    // Child belongs to Parent and is not a top-level control, so C.Controls() counts two. Parent
    // is inserted after Back and therefore lies in front of it.
    Parent.InsertFront(&Child);
    C.Controls().InsertFront(&Back);
    C.Controls().InsertFront(&Parent);
  }
};

TEST(ContainerDispatch, PreviewBeforeChildrenPressAfterFrontFirst)
{
  TTree T;
  // The point (10, 10) lies in all three controls. No handler returns true, so the press travels
  // through everything: previews go from parent to child, presses from child to parent, and Back
  // is asked after Parent's whole subtree is done.
  EXPECT_FALSE(T.C.EventPress(Click(10, 10)));
  EXPECT_EQ(T.Log, (TLog{"Parent.PreviewPress", "Child.PreviewPress", "Child.Press", "Parent.Press",
                         "Back.PreviewPress", "Back.Press"}));
  // Outside Parent only the full-size control is asked; keys use the pointer position too.
  T.Log.clear();
  T.C.EventPress(InputKey(TVector2(500, 500), keyA, "a"));
  EXPECT_EQ(T.Log, (TLog{"Back.PreviewPress", "Back.Press"}));
}

TEST(ContainerDispatch, CapturedControlGetsTheReleaseAlone)
{
  TTree T;
  // A press that returns true makes the container capture the control for that finger, here finger
  // 0.
  T.Child.HandlePress = true;
  EXPECT_TRUE(T.C.EventPress(Click(10, 10)));
  EXPECT_EQ(T.C.CapturedControl(0), &T.Child);
  T.Log.clear();
  // Released far away, over Back: only the child hears it.
  EXPECT_FALSE(T.C.EventRelease(InputMouseButton(TVector2(700, 500), buttonLeft, 0)));
  EXPECT_EQ(T.Log, (TLog{"Child.PreviewRelease", "Child.Release"}));
  // The release ended the capture although no handler accepted it (EventRelease returned false).
  EXPECT_EQ(T.C.CapturedControl(0), nullptr);
  // Without capture the release goes through the tree.
  T.Log.clear();
  T.C.EventRelease(InputMouseButton(TVector2(700, 500), buttonLeft, 0));
  EXPECT_EQ(T.Log, (TLog{"Back.PreviewRelease", "Back.Release"}));
}

TEST(ContainerDispatch, PreviewPressHandledSkipsChildrenAndCaptures)
{
  TTree T;
  T.Parent.HandlePreviewPress = true;
  EXPECT_TRUE(T.C.EventPress(Click(10, 10)));
  // Accepting the preview stops everything after it: neither Child nor Back is asked, and Parent
  // does not even get its own Press.
  EXPECT_EQ(T.Log, (TLog{"Parent.PreviewPress"}));
  EXPECT_EQ(T.C.CapturedControl(0), &T.Parent);
  // A key press is never captured.
  T.C.EventRelease(Click(10, 10));
  // Parent still accepts previews, so this key press is handled too. The earlier release matters,
  // as the click's capture would otherwise still be there.
  T.C.EventPress(InputKey(TVector2(10, 10), keyA, "a"));
  EXPECT_EQ(T.C.CapturedControl(0), nullptr);
}

TEST(ContainerDispatch, TwoFingersKeepTheirCaptures)
{
  TTree T;
  T.Child.HandlePress = true;
  T.Back.HandlePress = true;
  // Captures are kept per finger index: finger 1 lands on Child, while finger 2 at (600, 400) is
  // outside Parent and reaches Back.
  T.C.EventPress(Click(10, 10, 1));
  T.C.EventPress(Click(600, 400, 2));
  EXPECT_EQ(T.C.CapturedControl(1), &T.Child);
  EXPECT_EQ(T.C.CapturedControl(2), &T.Back);
}

/* Removes another control from the container in its press handler. */
class TRemovingControl : public TRecordingControl {
public:
  using TRecordingControl::TRecordingControl;
  // Removed in this order, null ones skipped. They are taken out of the container, not freed.
  TZelmarUserInterface *Victim = nullptr, *Victim2 = nullptr;
  bool Press(const TInputPressRelease &Event) override
  {
    TRecordingControl::Press(Event);
    // Read once before the loop, because a victim may be this control or its parent, and then the
    // control is no longer in the container for the next removal.
    TZelmarContainer *C = Container();
    for (TZelmarUserInterface *V : {Victim, Victim2})
      if (V)
        C->Controls().Remove(V);
    return false;
  }
};

TEST(ContainerDispatch, HandlerRemovingControlsIsSafe)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Back(Log, "Back"), Parent(Log, "Parent");
  TRemovingControl Remover(Log, "Remover");
  Back.SetFullSize(true);
  Parent.SetFullSize(true);
  Remover.SetFullSize(true);
  C.Controls().InsertFront(&Back);
  C.Controls().InsertFront(&Parent);
  Parent.InsertFront(&Remover);
  // The child takes its own parent out of the container: the parent still
  // finishes its press, the loop goes on below it.
  Remover.Victim = &Parent;
  EXPECT_FALSE(C.EventPress(Click(1, 1)));
  EXPECT_EQ(Log, (TLog{"Parent.PreviewPress", "Remover.PreviewPress", "Remover.Press", "Parent.Press",
                       "Back.PreviewPress", "Back.Press"}));
  // Back is the one left: Parent went, and Remover went with it as its child.
  EXPECT_EQ(C.Controls().Count(), 1);
  // A top-level control removing everything below it and itself: the loop just ends.
  C.Controls().InsertFront(&Remover);
  Remover.Victim = &Back;
  Remover.Victim2 = &Remover;
  Log.clear();
  C.EventPress(Click(1, 1));
  // Back was removed before the loop reached it, so it logs nothing.
  EXPECT_EQ(Log, (TLog{"Remover.PreviewPress", "Remover.Press"}));
  EXPECT_EQ(C.Controls().Count(), 0);
}

TEST(ContainerDispatch, MotionsCoalesceUntilSomethingElseHappens)
{
  TTree T;
  for (int i = 0; i < 10; ++i) {
    // Step i goes from 10 + i to 11 + i, so the ten motions together run from 10 to 20.
    TInputMotion M = InputMotion(TVector2(10.0f + i, 10), TVector2(11.0f + i, 10), {}, 0);
    // Set separately from the positions, so that its sum (10 times 1) is checked on its own.
    M.Movement = TVector2(1, 0);
    T.C.EventMotion(M);
  }
  EXPECT_EQ(T.Child.MotionCount, 0);
  T.C.EventUpdate();
  // One call stands for all ten motions: it keeps the first old position and the last new one,
  // with Delta 20 - 10 = 10.
  ASSERT_EQ(T.Child.MotionCount, 1);
  EXPECT_EQ(T.Child.LastMotion.OldPosition.X, 10);
  EXPECT_EQ(T.Child.LastMotion.Position.X, 20);
  EXPECT_EQ(T.Child.LastMotion.Delta.X, 10);
  EXPECT_EQ(T.Child.LastMotion.Movement.X, 10);
  EXPECT_EQ(T.C.MousePosition().X, 20);

  // Another set of held buttons delivers the pending motion first, in order.
  T.Log.clear();
  T.C.EventMotion(InputMotion(TVector2(20, 10), TVector2(21, 10), {}, 0));
  T.C.EventMotion(InputMotion(TVector2(21, 10), TVector2(22, 10), {buttonLeft}, 0));
  // One call came from the update above and one from 20 -> 21. The motion 21 -> 22 has the left
  // button held, cannot be merged with it, and is still waiting.
  EXPECT_EQ(T.Child.MotionCount, 2);
  EXPECT_EQ(T.Child.LastMotion.Position.X, 21);
  // A press delivers the waiting motion before it is dispatched itself, so controls know the
  // pointer is at 22 when they hear the press.
  T.C.EventPress(Click(22, 10));
  EXPECT_EQ(T.Child.MotionCount, 3);
  EXPECT_EQ(T.Child.LastMotion.Position.X, 22);
  EXPECT_EQ(T.Log.front(), "Child.Motion");
}

TEST(ContainerDispatch, MotionGoesChildrenFirstAndToTheCapturedControl)
{
  TTree T;
  T.C.EventMotion(InputMotion(TVector2(5, 5), TVector2(10, 10), {}, 0));
  T.C.FlushPendingMotion();
  // Filtered because focus changes are written to the same log.
  EXPECT_EQ(Only(T.Log, ".Motion"), (TLog{"Child.Motion", "Parent.Motion", "Back.Motion"}));
  T.Child.HandlePress = true;
  T.C.EventPress(Click(10, 10));
  T.Log.clear();
  T.C.EventMotion(InputMotion(TVector2(10, 10), TVector2(700, 500), {buttonLeft}, 0));
  T.C.FlushPendingMotion();
  // The point (700, 500) is over Back alone, yet Back hears nothing while Child holds the capture.
  EXPECT_EQ(Only(T.Log, ".Motion"), (TLog{"Child.Motion"}));
}

/* Leaves the press unhandled but captures its finger, as a navigation starting a drag. */
class TDragFollower : public TRecordingControl {
public:
  using TRecordingControl::TRecordingControl;
  bool Press(const TInputPressRelease &Event) override
  {
    TRecordingControl::Press(Event);
    Container()->Capture(static_cast<Cardinal>(Event.FingerIndex), this);
    return false;
  }
};

TEST(ContainerDispatch, CaptureByAnUnhandledPressFollowsTheDragOutside)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Back{Log, "Back"};
  TDragFollower Follower{Log, "Follower"};
  Back.SetFullSize(true);
  Follower.SetWidth(100);
  Follower.SetHeight(100);
  C.Controls().InsertFront(&Back);
  C.Controls().InsertFront(&Follower);
  // The press goes on to the controls behind, unhandled.
  EXPECT_FALSE(C.EventPress(Click(10, 10)));
  // A capture set in the middle of a press does not cut that press short: Back is still asked.
  EXPECT_EQ(Only(Log, ".Press"), (TLog{"Follower.Press", "Back.Press"}));
  EXPECT_EQ(C.CapturedControl(0), &Follower);
  // Outside the follower the drag still reaches it, and it alone.
  Log.clear();
  C.EventMotion(InputMotion(TVector2(10, 10), TVector2(600, 400), {buttonLeft}, 0));
  C.FlushPendingMotion();
  EXPECT_EQ(Only(Log, ".Motion"), (TLog{"Follower.Motion"}));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Follower.LastMotion.Position, TVector2(600, 400)));
  Log.clear();
  C.EventRelease(InputMouseButton(TVector2(600, 400), buttonLeft, 0));
  // The release also reaches the follower at (600, 400), far outside its 100 x 100 area.
  EXPECT_EQ(Log, (TLog{"Follower.PreviewRelease", "Follower.Release"}));
  EXPECT_EQ(C.CapturedControl(0), nullptr);
  // After the release motions outside go to the controls under the pointer again.
  Log.clear();
  C.EventMotion(InputMotion(TVector2(600, 400), TVector2(610, 400), {}, 0));
  C.FlushPendingMotion();
  EXPECT_EQ(Only(Log, ".Motion"), (TLog{"Back.Motion"}));
  // A null control drops a capture.
  C.Capture(3, &Follower);
  C.Capture(3, nullptr);
  EXPECT_EQ(C.CapturedControl(3), nullptr);
  C.Controls().Remove(&Follower);
  C.Controls().Remove(&Back);
}

TEST(ContainerDispatch, ActiveEditHearsKeysFirstWherever)
{
  TTree T;
  TLog &Log = T.Log;
  TRecordingControl Edit(Log, "Edit");
  // Placed away from the pointer at (10, 10), so whatever Edit hears comes from being the active
  // edit and not from its position.
  Edit.SetLeft(600);
  Edit.SetBottom(500);
  T.C.Controls().InsertFront(&Edit);
  T.C.SetActiveEdit(&Edit, "", false);
  Log.clear();
  T.C.EventPress(InputKey(TVector2(10, 10), keyA, "a"));
  // When the edit leaves the key unhandled, the usual pass through the controls under the pointer
  // follows.
  EXPECT_EQ(Log, (TLog{"Edit.PreviewPress", "Edit.Press", "Parent.PreviewPress", "Child.PreviewPress",
                       "Child.Press", "Parent.Press", "Back.PreviewPress", "Back.Press"}));
  Edit.HandlePress = true;
  Log.clear();
  EXPECT_TRUE(T.C.EventPress(InputKey(TVector2(10, 10), keyB, "b")));
  EXPECT_EQ(Log, (TLog{"Edit.PreviewPress", "Edit.Press"}));
  // The edit is updated once per frame although it is also in the tree.
  Log.clear();
  T.C.EventUpdate();
  EXPECT_EQ(Edit.UpdateCount, 1);
  T.C.ClearActiveEdit(&Edit);
  EXPECT_EQ(T.C.ActiveEdit(), nullptr);
}

TEST(ContainerDispatch, ForceNoneCursorOnlyWithFocus)
{
  TTree T;
  T.Child.SetCursor(mcForceNone);
  T.Parent.SetCursor(mcHand);
  T.C.EventMotion(InputMotion(TVector2(1, 1), TVector2(10, 10), {}, 0));
  T.C.FlushPendingMotion();
  // Child lies in front of Parent, so its cursor wins over mcHand.
  EXPECT_EQ(T.C.AppliedCursor, mcForceNone);
  T.C.HasFocus = false;
  // Assigning HasFocus sends no event, so the cursor is recomputed by hand here.
  T.C.UpdateFocusAndMouseCursor();
  EXPECT_EQ(T.C.AppliedCursor, mcDefault);
  T.C.HasFocus = true;
  // The point (100, 100) is outside the 50 x 50 child but inside Parent.
  T.C.EventMotion(InputMotion(TVector2(10, 10), TVector2(100, 100), {}, 0));
  T.C.FlushPendingMotion();
  EXPECT_EQ(T.C.AppliedCursor, mcHand);
  // The override beats the cursor of the control under the pointer, and an update applies it
  // without any motion.
  T.C.SetOverrideCursor(mcWait);
  T.C.EventUpdate();
  EXPECT_EQ(T.C.AppliedCursor, mcWait);
}

TEST(ContainerDispatch, FocusFollowsThePointer)
{
  TTree T;
  T.C.EventMotion(InputMotion(TVector2(1, 1), TVector2(10, 10), {}, 0));
  T.C.FlushPendingMotion();
  EXPECT_EQ(T.C.Focus().Count(), 3);
  // The focus list runs from back to front, so its front control is the last item.
  EXPECT_EQ(T.C.FocusFront(), &T.Child);
  EXPECT_TRUE(T.Child.Focused());
  T.Log.clear();
  T.C.EventMotion(InputMotion(TVector2(10, 10), TVector2(100, 100), {}, 0));
  T.C.FlushPendingMotion();
  // The last entry, so the focus is recomputed after the motion has gone through the controls.
  EXPECT_EQ(T.Log.back(), "Child.FocusLost");
  EXPECT_EQ(T.C.FocusFront(), &T.Parent);
}

TEST(ContainerDispatch, TouchesFollowTheDevice)
{
  TTree T;
  T.C.EventPress(Click(10, 10, 0));
  T.C.EventRelease(Click(12, 12, 0));
  // Without a touch device the pointer stays known after the release, at the place where the
  // button was let go.
  ASSERT_EQ(T.C.TouchesCount(), 1);
  EXPECT_EQ(T.C.Touches().GetFingerIndexPosition(0).X, 12);
  // This setting is shared by the whole process, so it is put back at the end; otherwise later
  // tests would run as on a touch device.
  ApplicationProperties().SetTouchDevice(true);
  T.C.EventPress(Click(30, 30, 1));
  EXPECT_EQ(T.C.TouchesCount(), 2);
  T.C.EventRelease(Click(30, 30, 1));
  // On a touch device a lifted finger is gone; -1 means that its index was not found.
  EXPECT_EQ(T.C.Touches().FindFingerIndex(1), -1);
  ApplicationProperties().SetTouchDevice(false);
}

TEST(ContainerDispatch, NotExistingOrCulledControlsGetNothing)
{
  TTree T;
  T.Parent.SetExists(false);
  T.C.EventPress(Click(10, 10));
  // Child is skipped along with its parent, although its own exists flag was not changed.
  EXPECT_EQ(T.Log, (TLog{"Back.PreviewPress", "Back.Press"}));
  T.Parent.SetExists(true);
  // A zero width leaves nothing to hit, so Child drops out while Parent is asked as usual.
  T.Child.SetWidth(0);
  T.Log.clear();
  T.C.EventPress(Click(10, 10));
  EXPECT_EQ(T.Log, (TLog{"Parent.PreviewPress", "Parent.Press", "Back.PreviewPress", "Back.Press"}));
}

TEST(ContainerDispatch, InspectorKeyToggles)
{
  TTree T;
  InputInspector().Key = keyF8;
  T.C.CreatesInspector = true;
  // An extra modifier means that the shortcut does not match, so the key goes to the controls,
  // which leave it unhandled.
  EXPECT_FALSE(T.C.EventPress(InputKey(TVector2(10, 10), keyF8, "", {mkCtrl})));
  EXPECT_EQ(T.C.Inspector(), nullptr);
  EXPECT_TRUE(T.C.EventPress(InputKey(TVector2(10, 10), keyF8, "")));
  ASSERT_NE(T.C.Inspector(), nullptr);
  // The last item of Controls is the front one, so the inspector lies over everything else.
  EXPECT_EQ(T.C.Controls()[T.C.Controls().Count() - 1], T.C.Inspector());
  EXPECT_TRUE(T.C.EventPress(InputKey(TVector2(10, 10), keyF8, "")));
  EXPECT_EQ(T.C.Inspector(), nullptr);
  EXPECT_EQ(T.C.Controls().Count(), 2);
  // The shortcut is global too and must not stay set for other tests.
  InputInspector().Key = keyNone;
}

// Freeing controls inside their own events ---------------------------------------------

/* Frees itself (or another control) from its own press handler. */
class TSelfFreeingControl : public TRecordingControl {
public:
  using TRecordingControl::TRecordingControl;
  TZelmarUserInterface *ToFree = nullptr;
  bool UseFreeDelayed = false;
  bool Press(const TInputPressRelease &Event) override
  {
    TRecordingControl::Press(Event);
    if (UseFreeDelayed)
      ApplicationProperties().FreeDelayed(ToFree);
    else
      delete ToFree;
    // Returning true makes the container go on to capture this control after its handler has
    // already asked for the free. No member is read between the delete and this line.
    return true;
  }
};

TEST(ContainerDispatch, ControlFreedInItsOwnHandlerIsFreedAfterTheDispatch)
{
  test::TLogCapture Warnings;
  THeadlessContainer C;
  TLog Log;
  auto *Button = new TSelfFreeingControl(Log, "Button");
  Button->ToFree = Button;
  C.Controls().InsertFront(Button);
  bool Freed = false;
  // Learns of the destruction through a free notification, so the test need not touch the Button
  // pointer afterwards.
  struct TFlag : public TComponent {
    bool *Flag;
    TFlag(bool *F) : TComponent(nullptr), Flag(F) {}
    void Notification(TComponent *, TOperation Operation) override
    {
      if (Operation == opRemove)
        *Flag = true;
    }
  } Watch(&Freed);
  Button->FreeNotification(&Watch);
  // The press handler frees the button; the dispatch goes on touching it
  // (capture bookkeeping), then frees it. AddressSanitizer checks the order.
  EXPECT_TRUE(C.EventPress(Click(10, 10)));
  // Nothing runs between EventPress and this check, so the free took place before EventPress
  // returned.
  EXPECT_TRUE(Freed);
  EXPECT_EQ(C.Controls().Count(), 0);
  // The handled press would leave finger 0 captured by Button; a freed control must not remain
  // there as a dangling pointer.
  EXPECT_EQ(C.CapturedControl(0), nullptr);
  EXPECT_EQ(Warnings.CountWarnings("is being destroyed while processing its own event \"Press\""), 1);
}

TEST(ContainerDispatch, ParentFreedByChildHandlerIsFreedAfterTheDispatch)
{
  THeadlessContainer C;
  TLog Log;
  auto *Parent = new TRecordingControl(Log, "Parent");
  auto *Child = new TSelfFreeingControl(Log, "Child", Parent);
  Child->ToFree = Parent;
  Parent->InsertFront(Child);
  C.Controls().InsertFront(Parent);
  EXPECT_TRUE(C.EventPress(Click(10, 10)));
  EXPECT_EQ(C.Controls().Count(), 0);
  // Child handled the press, so Parent gets its preview but no Press.
  EXPECT_EQ(Log, (TLog{"Parent.PreviewPress", "Child.PreviewPress", "Child.Press"}));
}

TEST(ContainerDispatch, FreeDelayedInHandlerFreesAfterTheEvent)
{
  THeadlessContainer C;
  TLog Log;
  auto *Button = new TSelfFreeingControl(Log, "Button");
  Button->ToFree = Button;
  Button->UseFreeDelayed = true;
  C.Controls().InsertFront(Button);
  EXPECT_TRUE(C.EventPress(Click(10, 10)));
  // Unlike a plain delete, FreeDelayed leaves the button alive and captured after the event. It
  // goes away, along with its capture, when FreeDelayedComponents runs.
  EXPECT_EQ(C.CapturedControl(0), Button);
  ApplicationProperties().FreeDelayedComponents();
  EXPECT_EQ(C.Controls().Count(), 0);
  EXPECT_EQ(C.CapturedControl(0), nullptr);
}

// Pointer lock -------------------------------------------------------------------------------

TEST(ContainerDispatch, PointerLockControlHearsFirstAndMotionIsRecentred)
{
  // The size fixes the centre at (400, 300), on which all the numbers below depend.
  THeadlessContainer C(800, 600);
  TLog Log;
  TRecordingControl Look(Log, "Look"), Other(Log, "Other");
  Look.SetWidth(10);
  Look.SetHeight(10);
  Other.SetFullSize(true);
  // Look is small, in a corner away from the pointer and behind Other, so hearing the key first
  // can come from the lock alone.
  C.Controls().InsertFront(&Look);
  C.Controls().InsertFront(&Other);
  C.PointerLock().SetControl(&Look);
  C.PointerLock().SetLocked(true);
  EXPECT_EQ(C.PointerLockCursor(), mcForceNone);
  C.EventPress(InputKey(TVector2(400, 300), keyW, "w"));
  EXPECT_EQ(Log, (TLog{"Look.PreviewPress", "Look.Press", "Other.PreviewPress", "Other.Press"}));

  // Near the centre the delta passes as is.
  C.EventMotion(InputMotion(TVector2(400, 300), TVector2(410, 300), {}, 0));
  C.FlushPendingMotion();
  EXPECT_EQ(Look.LastMotion.Delta.X, 10);
  // Far out: the pointer is moved back to the centre.
  C.EventMotion(InputMotion(TVector2(410, 300), TVector2(700, 300), {}, 0));
  C.FlushPendingMotion();
  // The full 700 - 410 = 290 is delivered; recentring does not shorten the motion that caused it.
  EXPECT_EQ(Look.LastMotion.Delta.X, 290);
  ASSERT_EQ(C.PointerMoves.size(), 1u);
  EXPECT_EQ(C.PointerMoves[0].X, 400);
  // The jump back (700 -> 400) is not a user movement.
  C.EventMotion(InputMotion(TVector2(700, 300), TVector2(405, 300), {}, 0));
  C.FlushPendingMotion();
  // Measured from the centre, 405 - 400 = 5, and not from the old position, which would give -295.
  EXPECT_EQ(Look.LastMotion.Delta.X, 5);
  // Unfocused: zero deltas, no pointer moves.
  C.HasFocus = false;
  C.EventMotion(InputMotion(TVector2(405, 300), TVector2(790, 300), {buttonLeft}, 0));
  C.FlushPendingMotion();
  // The raw delta would be 790 - 405 = 385. The motion still reaches Look, but with nothing to
  // turn by.
  EXPECT_EQ(Look.LastMotion.Delta.X, 0);
  EXPECT_EQ(C.PointerMoves.size(), 1u);
  C.PointerLock().SetLocked(false);
  EXPECT_EQ(C.PointerLockCursor(), mcDefault);
}

} // namespace

TEST(ContainerDispatch, FreedControlsLeaveTheFocusInOrder)
{
  // Nine full-size controls under the pointer, in three panels; freed one by one in
  // different orders, Focus keeps the others in order, and the next motion finds them.
  const std::vector<std::vector<int>> Orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {4, 0, 8, 2, 6, 1, 7, 3, 5}};
  for (const std::vector<int> &Order : Orders) {
    THeadlessContainer C;
    // Declared after the container, so any controls left are destroyed while it still exists.
    std::vector<std::unique_ptr<TZelmarUserInterface>> Controls;
    // Controls 0, 3 and 6 are panels in the container; each other one goes into the panel before
    // it, for example 4 into 4 - 4 % 3 = 3.
    for (int i = 0; i < 9; ++i) {
      Controls.push_back(std::make_unique<TZelmarUserInterface>(nullptr));
      Controls.back()->SetFullSize(true);
      if (i % 3 == 0)
        C.Controls().InsertFront(Controls.back().get());
      else
        Controls[static_cast<size_t>(i - i % 3)]->InsertFront(Controls.back().get());
    }
    C.EventMotion(InputMotion(TVector2(1, 1), TVector2(10, 10), {}, 0));
    C.FlushPendingMotion();
    ASSERT_EQ(C.Focus().Count(), 9);
    // The container's own order is the reference; the test checks that removals keep it.
    std::vector<TZelmarUserInterface *> Expected(C.Focus().begin(), C.Focus().end());
    for (size_t k = 0; k < Order.size(); ++k) {
      // Expected must be pruned before the reset below, because the walk up through Parent() reads
      // the control about to be freed.
      TZelmarUserInterface *Freed = Controls[static_cast<size_t>(Order[k])].get();
      // A panel takes its children out of the container with it.
      std::erase_if(Expected, [&](TZelmarUserInterface *E) {
        for (TZelmarUserInterface *P = E; P; P = P->Parent())
          if (P == Freed)
            return true;
        return false;
      });
      // Freeing a panel leaves its children alive in Controls but outside the container. In the
      // first order, freeing 0 drops 0, 1 and 2 from Expected, and freeing 1 and 2 afterwards
      // changes nothing.
      Controls[static_cast<size_t>(Order[k])].reset();
      EXPECT_EQ(std::vector<TZelmarUserInterface *>(C.Focus().begin(), C.Focus().end()), Expected);
      EXPECT_EQ(C.FocusFront(), Expected.empty() ? nullptr : Expected.back());
      // Halfway through, a motion rebuilds the focus from the remaining tree, which must agree
      // with the list kept up by removals. The three orders leave 3, 5 and 4 controls at this
      // point.
      if (k == 3) {
        C.EventMotion(InputMotion(TVector2(10, 10), TVector2(11, 11), {}, 0));
        C.FlushPendingMotion();
        EXPECT_EQ(C.Focus().Count(), static_cast<Integer>(Expected.size()));
        for (TZelmarUserInterface *F : C.Focus())
          EXPECT_TRUE(F->Focused());
      }
    }
  }
}
