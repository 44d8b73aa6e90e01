// The on-screen joysticks without a display: which levers each touch interface
// makes, the automatic choice from the navigation type, the inputs a pulled lever
// gives in each mode (also beyond its ring), the finger that owns a lever, what a
// design file keeps, and the navigations those inputs move.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/base/streams.h"
#include "engine/files/component_json_factory.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"

using namespace zelmar;

namespace touch_navigation_test {

using TTouchControl = TZelmarTouchNavigation::TZelmarTouchControl;

// Drives the touch levers with made-up press, motion and release events, and checks them at two
// levels. The earlier tests read a lever's own state or the sensor input it adds; the later ones
// put a viewport, a navigation and a touch navigation together in TWorld and check how far the
// camera or the model moves. Pulls are mostly given as parts of MaxOffsetDistance, so the expected
// numbers do not depend on the size of the theme's images. An Update of the touch navigation is
// what carries a held lever's pull to the navigation.
bool Same(const TVector2 &A, const TVector2 &B)
{
  return TVector2::PerfectlyEquals(A, B);
}
// Compares exactly, without a tolerance, so it suits values that are stored or left untouched, not
// computed ones.
bool Same(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}

// Gives the controls a fixed area of 400 x 300 without opening a window.
class THeadlessContainer : public TZelmarContainer {
public:
  THeadlessContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 400; }
  Integer Height() const override { return 300; }
};

/* Presses finger Finger on the lever and drags it by Pull. */
void PullLever(TTouchControl &Control, const TVector2 &Pull, Integer Finger = 0)
{
  // The lever's offset is the drag measured from the press, so the starting point does not affect
  // the result.
  const TVector2 Start(50, 50);
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(Control.Press(InputMouseButton(Start, buttonLeft, Finger)));
  ASSERT_TRUE(Control.Motion(InputMotion(Start, Start + Pull, {buttonLeft}, Finger)));
}

TEST(TouchNavigation, LeversOfEachInterface)
{
  struct TCase {
    const char *Name;
    TTouchInterface Interface;
    bool Left, Right;
    TZelmarTouchCtlMode LeftMode, RightMode;
  };
  // Where a lever is absent its mode is only a filler, as the mode is compared only for levers
  // that exist.
  const TCase Cases[] = {
      {"none", tiNone, false, false, ctcmWalking, ctcmWalking},
      {"walk", tiWalk, false, true, ctcmWalking, ctcmWalking},
      {"walk and rotate", tiWalkRotate, true, true, ctcmWalking, ctcmHeadRotation},
      {"fly and walk", tiFlyWalk, true, true, ctcmFlyUpdown, ctcmWalking},
      {"pan", tiPan, false, true, ctcmWalking, ctcmPanXY},
  };
  for (const TCase &C : Cases) {
    TZelmarTouchNavigation Touch(nullptr);
    // The scale is set before any lever exists, so this checks that new levers take it over. The
    // next test sets it afterwards.
    Touch.SetScale(2);
    Touch.SetTouchInterface(C.Interface);
    ASSERT_EQ(Touch.LeftControl() != nullptr, C.Left) << C.Name;
    ASSERT_EQ(Touch.RightControl() != nullptr, C.Right) << C.Name;
    // Each bool counts as 0 or 1: "walk" expects 0 + 1 = 1 control, "none" expects 0.
    EXPECT_EQ(Touch.ControlsCount(), Integer(C.Left) + Integer(C.Right)) << C.Name;
    if (TTouchControl *L = Touch.LeftControl()) {
      EXPECT_EQ(L->TouchMode(), C.LeftMode) << C.Name;
      EXPECT_EQ(L->Position(), tpLeft) << C.Name;
      EXPECT_EQ(L->Scale(), 2) << C.Name;
      EXPECT_EQ(L->Owner(), &Touch) << C.Name;
      EXPECT_EQ(L->HorizontalAnchorParent(), hpLeft) << C.Name;
      EXPECT_TRUE(Same(L->Translation(), TVector2(24, 24))) << C.Name;
    }
    if (TTouchControl *R = Touch.RightControl()) {
      EXPECT_EQ(R->TouchMode(), C.RightMode) << C.Name;
      EXPECT_EQ(R->Position(), tpRight) << C.Name;
      EXPECT_EQ(R->HorizontalAnchorParent(), hpRight) << C.Name;
      EXPECT_EQ(R->HorizontalAnchorSelf(), hpRight) << C.Name;
      // X is negative because the lever is anchored to the right edge and has to move inwards from
      // it.
      EXPECT_TRUE(Same(R->Translation(), TVector2(-24, 24))) << C.Name;
    }
  }
}

TEST(TouchNavigation, ChangingTheInterfaceKeepsTheLeversStillNeeded)
{
  TZelmarTouchNavigation Touch(nullptr);
  Touch.SetTouchInterface(tiWalkRotate);
  // The address is remembered to show that the same object survives the change, not an equal new
  // one.
  TTouchControl *Right = Touch.RightControl();
  ASSERT_NE(Right, nullptr);
  Touch.SetTouchInterface(tiWalk);
  EXPECT_EQ(Touch.LeftControl(), nullptr) << "the left lever is freed";
  EXPECT_EQ(Touch.RightControl(), Right) << "the right one is kept";
  // The kept lever changes its mode in place, from head rotation to walking.
  EXPECT_EQ(Right->TouchMode(), ctcmWalking);
  EXPECT_EQ(Touch.ControlsCount(), 1);
  Touch.SetScale(1.5f);
  EXPECT_EQ(Right->Scale(), 1.5f) << "the scale reaches existing levers";
}

TEST(TouchNavigation, AutomaticInterfaceFollowsTheNavigationType)
{
  TZelmarAutoNavigationViewport Viewport(nullptr);
  Viewport.SetNavigationType(TNavigationType::ntWalk);
  TZelmarTouchNavigation Touch(nullptr);
  Touch.SetViewport(&Viewport);
  EXPECT_EQ(Touch.TouchInterface(), tiNone) << "nothing automatic yet";
  // Turning the automatic choice on applies it at once; a later change of the navigation type
  // waits for the next Update.
  Touch.SetAutoTouchInterface(true);
  EXPECT_EQ(Touch.TouchInterface(), tiWalk);
  EXPECT_EQ(Touch.LeftControl(), nullptr);
  ASSERT_NE(Touch.RightControl(), nullptr);
  EXPECT_EQ(Touch.RightControl()->TouchMode(), ctcmWalking);

  Viewport.SetNavigationType(TNavigationType::ntFly);
  EXPECT_EQ(Touch.TouchInterface(), tiWalk) << "changes on the next update";
  bool HandleInput = true;
  Touch.Update(0.01f, HandleInput);
  EXPECT_EQ(Touch.TouchInterface(), tiFlyWalk);
  ASSERT_NE(Touch.LeftControl(), nullptr);
  EXPECT_EQ(Touch.LeftControl()->TouchMode(), ctcmFlyUpdown);
  EXPECT_EQ(Touch.RightControl()->TouchMode(), ctcmWalking);

  struct TCase {
    TNavigationType Type;
    TTouchInterface Expected;
  };
  // The interface for examining is a setting. Examine and turntable must both use it, while 2D and
  // none get no levers.
  Touch.SetAutoExamineTouchInterface(tiWalkRotate);
  // The expected values alternate between levers and none, so each step has to bring a real change
  // and cannot pass on what the step before left behind.
  for (const TCase &C :
       {TCase{TNavigationType::ntExamine, tiWalkRotate}, TCase{TNavigationType::nt2D, tiNone},
        TCase{TNavigationType::ntTurntable, tiWalkRotate}, TCase{TNavigationType::ntNone, tiNone}}) {
    Viewport.SetNavigationType(C.Type);
    Touch.Update(0.01f, HandleInput);
    EXPECT_EQ(Touch.TouchInterface(), C.Expected) << int(C.Type);
  }
  Touch.SetViewport(nullptr);
}

TEST(TouchNavigation, InputsOfAPulledLeverInEachMode)
{
  // Serves only to learn the ring's reach, which the levers made in the loop share.
  TTouchControl Probe(nullptr);
  const Double M = Probe.MaxOffsetDistance();
  ASSERT_GT(M, 0) << "the theme's ring is wider than its lever";
  const Double Deg = std::numbers::pi / 180;
  struct TCase {
    const char *Name;
    TZelmarTouchCtlMode Mode;
    TTouchSensorInput Expected; // for a pull of (M, M / 2)
  };
  // The pull is a full ring to the right and half a ring up. Walking gives X = 200 x 1 / 1.5 =
  // 133.3 and Z = -200 x 0.5 = -100. Side rotation turns the sideways part into RotationY = -10.
  // Head rotation also turns the upward part into RotationX = 10 x 0.5 = 5. Flying puts 200 x 0.5
  // = 100 in Y, and panning negates both directions.
  const TCase Cases[] = {
      {"walking", ctcmWalking, {200 / 1.5, 0, -100, 20, 0, 0, 0, 0}},
      {"walking with side rotation", ctcmWalkWithSideRot, {0, 0, -100, 20, 0, -10, 0, Deg}},
      {"head rotation", ctcmHeadRotation, {0, 0, 0, 0, 5, -10, 0, Deg}},
      {"fly up and down", ctcmFlyUpdown, {0, 100, 0, 20, 0, 0, 0, 0}},
      {"pan", ctcmPanXY, {-200, -100, 0, 5, 0, 0, 0, 0}},
  };
  for (const TCase &C : Cases) {
    // A new lever for each case, so no pull or held finger carries over to the next.
    TTouchControl Control(nullptr);
    Control.SetTouchMode(C.Mode);
    PullLever(Control, TVector2(Single(M), Single(M / 2)));
    TTouchSensorInput I;
    Control.AddInput(I);
    const TTouchSensorInput &E = C.Expected;
    EXPECT_NEAR(I.TranslationX, E.TranslationX, 1e-3) << C.Name;
    EXPECT_NEAR(I.TranslationY, E.TranslationY, 1e-3) << C.Name;
    EXPECT_NEAR(I.TranslationZ, E.TranslationZ, 1e-3) << C.Name;
    // Compared exactly because it is fixed by the mode and does not depend on the pull.
    EXPECT_EQ(I.TranslationLength, E.TranslationLength) << C.Name;
    EXPECT_NEAR(I.RotationX, E.RotationX, 1e-4) << C.Name;
    EXPECT_NEAR(I.RotationY, E.RotationY, 1e-4) << C.Name;
    EXPECT_EQ(I.RotationZ, 0) << C.Name;
    EXPECT_NEAR(I.RotationAngle, E.RotationAngle, 1e-9) << C.Name;
  }
}

TEST(TouchNavigation, ALeverBeyondItsRingIsDrawnAtTheEdgeButKeepsPushing)
{
  TTouchControl Control(nullptr);
  const Single M = Control.MaxOffsetDistance();
  // A 3-4-5 triangle: the pull is 5 rings long, and shortened to one ring it becomes (0.6, 0.8) of
  // M.
  PullLever(Control, TVector2(3 * M, 4 * M));
  EXPECT_TRUE(Same(Control.LeverOffset(), TVector2(3 * M, 4 * M)));
  const TVector2 Drawn = Control.LimitedLeverOffset();
  EXPECT_NEAR(Drawn.Length(), M, 1e-3f);
  EXPECT_NEAR(Drawn.X, 0.6f * M, 1e-3f);
  EXPECT_NEAR(Drawn.Y, 0.8f * M, 1e-3f);
  TTouchSensorInput I;
  Control.AddInput(I);
  // Four rings up give -200 x 4 = -800, and three rings to the right give 200 x 3 / 1.5 = 400. An
  // input taken from the drawn offset would be only a fifth of that.
  EXPECT_NEAR(I.TranslationZ, -800, 1e-2) << "the input grows with the whole pull";
  EXPECT_NEAR(I.TranslationX, 400, 1e-2);
}

TEST(TouchNavigation, OnlyTheGrabbingFingerMovesAndReleasesTheLever)
{
  TTouchControl Control(nullptr);
  // Finger 1 and not the default 0, so that finger 0 can play the stranger below.
  PullLever(Control, TVector2(10, 20), 1);
  EXPECT_EQ(Control.DragFinger(), 1);
  const TVector2 P(60, 70);
  EXPECT_FALSE(Control.Motion(InputMotion(P, P + TVector2(5, 5), {buttonLeft}, 0))) << "another finger";
  EXPECT_FALSE(Control.Release(InputMouseButton(P, buttonLeft, 0)));
  EXPECT_TRUE(Same(Control.LeverOffset(), TVector2(10, 20))) << "the lever stays where it is";
  EXPECT_EQ(Control.DragFinger(), 1);
  EXPECT_FALSE(Control.Press(InputKey(P, keyA, "a"))) << "keys do not grab it";
  EXPECT_TRUE(Control.Release(InputMouseButton(P, buttonLeft, 1)));
  // Releasing puts the lever back in the middle, so the next Update gets no input from it.
  EXPECT_TRUE(Same(Control.LeverOffset(), TVector2(0, 0)));
  // -1 means that no finger holds the lever. It cannot be 0, which is a real finger.
  EXPECT_EQ(Control.DragFinger(), -1);
  EXPECT_FALSE(Control.Motion(InputMotion(P, P + TVector2(5, 5), {}, 1))) << "nothing held";
}

TEST(TouchNavigation, DesignFilesKeepTheChoiceButNotTheLevers)
{
  const auto Saved = [](TZelmarTouchNavigation &Touch) {
    TMemoryStream Stream;
    ComponentSave(&Touch, Stream);
    // The stream's size is passed along, as its memory need not end in a zero byte.
    return std::string(reinterpret_cast<const char *>(Stream.Memory()), size_t(Stream.Size()));
  };
  TZelmarTouchNavigation Touch(nullptr);
  Touch.SetTouchInterface(tiWalkRotate);
  std::string Text = Saved(Touch);
  // The quotes belong to the search: without them the name would also be found inside
  // "AutoTouchInterface", and the check for its absence further down would fail.
  EXPECT_NE(Text.find("\"TouchInterface\""), std::string::npos) << Text;
  EXPECT_EQ(Text.find("TZelmarTouchControl"), std::string::npos) << "levers are transient: " << Text;

  TZelmarAutoNavigationViewport Viewport(nullptr);
  Viewport.SetNavigationType(TNavigationType::ntWalk);
  Touch.SetViewport(&Viewport);
  Touch.SetAutoTouchInterface(true);
  Text = Saved(Touch);
  // With the automatic choice on, the interface follows from the viewport, so only the switch is
  // saved and not its current result.
  EXPECT_EQ(Text.find("\"TouchInterface\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"AutoTouchInterface\""), std::string::npos) << Text;
  Touch.SetViewport(nullptr);
}

/* A viewport in a headless container with a navigation, its camera at (0, 3, 0)
   looking along -Z, and a touch navigation driving it. */
template <class TNavigation> struct TWorld {
  // The controls are members, not heap objects, and are destroyed in reverse order: Touch first,
  // Container last. The destructor undoes the links between them before that starts.
  THeadlessContainer Container;
  TZelmarViewport Viewport{nullptr};
  TNavigation Navigation{nullptr};
  TZelmarTouchNavigation Touch{nullptr};
  TWorld()
  {
    Viewport.SetFullSize(true);
    // Off so that the camera placed below is the one the tests measure from.
    Viewport.SetAutoCamera(false);
    Viewport.SetNavigation(&Navigation);
    Container.Controls().InsertFront(&Viewport);
    Viewport.Camera()->SetWorldView(TVector3(0, 3, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                    TVector3(0, 1, 0));
    Touch.SetFullSize(true);
    Touch.SetViewport(&Viewport);
  }
  ~TWorld()
  {
    // Touch lets go of the viewport and the container's list drops it while all of them still
    // exist.
    Touch.SetViewport(nullptr);
    Container.Controls().Remove(&Viewport);
  }
  void Update(Single SecondsPassed)
  {
    bool HandleInput = true;
    // Only the touch navigation is stepped, not the container, so any movement of the camera comes
    // from the levers.
    Touch.Update(SecondsPassed, HandleInput);
  }
};

TEST(TouchNavigation, LeversDriveTheWalkNavigation)
{
  TWorld<TZelmarWalkNavigation> World;
  TZelmarWalkNavigation *Walk = &World.Navigation;
  // With gravity on, the camera could change its height by itself and spoil the checks of Y.
  Walk->Gravity = false;
  Walk->MoveSpeed = 2;
  World.Touch.SetTouchInterface(tiFlyWalk);
  const Single M = World.Touch.RightControl()->MaxOffsetDistance();

  // A full pull up of the walking lever: Z = -200, Length 20, moving forward for
  // 200 x 0.5 x 20 / 5000 = 0.4 s at the move speed.
  PullLever(*World.Touch.RightControl(), TVector2(0, M));
  // 0.4 s at speed 2 gives 0.8 units forward, which is along -Z.
  World.Update(0.5f);
  TVector3 P = World.Viewport.Camera()->Translation();
  EXPECT_NEAR(P.Z, -0.8f, 1e-4f);
  EXPECT_NEAR(P.X, 0, 1e-5f);
  EXPECT_NEAR(P.Y, 3, 1e-5f);

  // Half a pull to the right strafes right: X = 100 / 1.5.
  World.Touch.RightControl()->Release(InputMouseButton(TVector2(), buttonLeft, 0));
  // The camera goes back to its start so that the next distance is measured from zero again.
  World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
  PullLever(*World.Touch.RightControl(), TVector2(M / 2, 0));
  World.Update(0.5f);
  P = World.Viewport.Camera()->Translation();
  // 2 x 66.7 x 0.5 x 20 / 5000 is about 0.267 units.
  EXPECT_NEAR(P.X, 2 * (100 / 1.5f) * 0.5f * 20 / 5000, 1e-4f);
  EXPECT_NEAR(P.Z, 0, 1e-5f);
  World.Touch.RightControl()->Release(InputMouseButton(TVector2(), buttonLeft, 0));

  // The fly lever down: Y = -200 lowers the camera; a tiny pull does nothing.
  World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
  PullLever(*World.Touch.LeftControl(), TVector2(0, -M));
  World.Update(0.5f);
  // The same 0.4 s at speed 2 as in the forward case, now downwards: 3 - 0.8 = 2.2.
  EXPECT_NEAR(World.Viewport.Camera()->Translation().Y, 3 - 0.8f, 1e-4f);
  World.Touch.LeftControl()->Release(InputMouseButton(TVector2(), buttonLeft, 0));
  // A fiftieth of the ring gives an input of just 200 / 50 = 4. The camera was not put back, so
  // the height must stay at 2.2.
  PullLever(*World.Touch.LeftControl(), TVector2(0, M / 50));
  World.Update(0.5f);
  EXPECT_NEAR(World.Viewport.Camera()->Translation().Y, 3 - 0.8f, 1e-6f) << "within the dead zone";
  World.Touch.LeftControl()->Release(InputMouseButton(TVector2(), buttonLeft, 0));

  // Head rotation: a full pull to the right turns right by 10 x 1 degree x 2 x 0.5.
  World.Touch.SetTouchInterface(tiWalkRotate);
  PullLever(*World.Touch.RightControl(), TVector2(M, 0));
  World.Update(0.5f);
  const TVector3 D = World.Viewport.Camera()->Direction();
  // The angle is 0 when looking along -Z. A turn to the right makes D.X positive and therefore the
  // angle negative: -10 degrees.
  EXPECT_NEAR(std::atan2(-D.X, -D.Z), -10 * std::numbers::pi / 180, 1e-4);

  // Without ni3dMouse the levers do nothing.
  Walk->SetInput({niNormal});
  World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
  World.Touch.SetTouchInterface(tiWalk);
  PullLever(*World.Touch.RightControl(), TVector2(0, M));
  World.Update(0.5f);
  // An exact comparison: the same pull moved the camera by 0.8 at the top of this test and must
  // not move it at all here.
  EXPECT_TRUE(Same(World.Viewport.Camera()->Translation(), TVector3(0, 3, 0)));
}

TEST(TouchNavigation, ThePanLeverMovesTheExaminedModel)
{
  TWorld<TZelmarExamineNavigation> World;
  TZelmarExamineNavigation *Examine = &World.Navigation;
  // The box is 2 wide, and panning scales with that size, so a different box changes the expected
  // distance.
  Examine->SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}});
  World.Touch.SetTouchInterface(tiPan);
  const Single M = World.Touch.RightControl()->MaxOffsetDistance();
  // Taken before the pull, because the checks are about the change and not about where the model
  // starts.
  const TExamineVectors Before = Examine->ExamineVectors();
  // A full pull to the right: X = -200, Length 5, so the model moves by
  // box size 2 x -200 x 0.5 x 5 / 5000 = -0.2 along X; the camera goes the other way.
  PullLever(*World.Touch.RightControl(), TVector2(M, 0));
  World.Update(0.5f);
  const TExamineVectors After = Examine->ExamineVectors();
  EXPECT_NEAR(After.Translation.X - Before.Translation.X, -0.2f, 1e-4f);
  EXPECT_NEAR(After.Translation.Y, Before.Translation.Y, 1e-5f);
  // The camera started at X = 0, so its position is also the distance it moved.
  EXPECT_NEAR(World.Viewport.Camera()->Translation().X, 0.2f, 1e-4f);
}

TEST(ExamineNavigation, SensorRotationTurnsAroundEachAxisBeyondTheDeadZone)
{
  TWorld<TZelmarExamineNavigation> World;
  TZelmarExamineNavigation *Examine = &World.Navigation;
  Examine->SetAutoCenterOfRotation(false);
  // The centre lies 5 units straight ahead of the camera. The automatic centre is switched off
  // above so that this one is used.
  Examine->SetCenterOfRotation(TVector3(0, 3, -5));
  // Y = 1 for 0.5 s at 90 degrees per second: a quarter turn of the model around Y.
  EXPECT_TRUE(Examine->SensorRotation(0.3, 1, 0, std::numbers::pi, 0.5f));
  const TVector3 P = World.Viewport.Camera()->Translation();
  // The camera circles the centre at a distance of 5: from 5 behind it, at (0, 3, 0), to 5 left of
  // it, at (-5, 3, -5). The 0.3 around X lies within the dead zone and adds no tilt.
  EXPECT_NEAR(P.X, -5, 1e-4f) << P.ToString();
  EXPECT_NEAR(P.Z, -5, 1e-4f) << P.ToString();
  Examine->SetRotationEnabled(false);
  // With rotation disabled the call reports the input as not handled, even for a value that turned
  // the model above.
  EXPECT_FALSE(Examine->SensorRotation(0, 1, 0, 1, 1));
}

} // namespace touch_navigation_test
