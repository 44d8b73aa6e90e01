// The design-time navigations without a display: the walk one flies at speed 10 with
// E and Q, a held right button turns on mouse look and gives the wheel the speed
// (shown by the indicator, which fades), the release gives the wheel back to zoom;
// the examine one has no spin inertia, the 2D one moves with the right button; the
// viewport keeps its design-time choices.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/design_navigations.h"
#include "engine/viewport/viewport.h"

using namespace zelmar;

namespace design_navigations_test {

class THeadlessContainer : public TZelmarContainer {
public:
  THeadlessContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 400; }
  Integer Height() const override { return 300; }
};

// A viewport filling the container, with the navigation under test attached. Members are destroyed
// in reverse order, the navigation first and the container last, and the destructor takes the
// viewport out of the controls before that begins.
template <class TNavigation> struct TWorld {
  THeadlessContainer Container;
  TZelmarViewport Viewport{nullptr};
  TNavigation Navigation{nullptr};
  TWorld()
  {
    Viewport.SetFullSize(true);
    Viewport.SetAutoCamera(false);
    Viewport.SetNavigation(&Navigation);
    Container.Controls().InsertFront(&Viewport);
    // The camera starts at Z = 5 and looks along negative Z at the origin, so zooming in shows as
    // a smaller Z and turning as a nonzero X of the direction.
    Viewport.Camera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                    TVector3(0, 1, 0));
  }
  ~TWorld() { Container.Controls().Remove(&Viewport); }
};

TEST(DesignNavigation, WalkDefaults)
{
  TZelmarWalkNavigationDesign W(nullptr);
  EXPECT_EQ(W.Input(), (TNavigationInputs{niNormal, ni3dMouse}));
  EXPECT_FALSE(W.Gravity);
  EXPECT_EQ(W.MoveSpeed, 10);
  EXPECT_EQ(W.MinAngleFromGravityUp, 0);
  EXPECT_TRUE(W.ZoomEnabled());
  EXPECT_FALSE(W.CheckCollisions());
  EXPECT_FALSE(W.MouseLook());
  for (const auto &[Shortcut, Key] :
       {std::pair<const TInputShortcut *, TKey>{&W.Input_Jump, keyE}, {&W.Input_Crouch, keyQ}}) {
    // Only Key1 is set, so the comparison also fails if a shortcut has a further key or mouse
    // binding. Current and default must both match, or restoring the defaults would bring back
    // other keys.
    TInputBinding Expected;
    Expected.Key1 = Key;
    EXPECT_TRUE(Shortcut->Current() == Expected) << Shortcut->Name();
    EXPECT_TRUE(Shortcut->Default() == Expected) << Shortcut->Name();
  }
  EXPECT_FALSE(W.SpeedRectangle()->Exists());
  EXPECT_TRUE(W.SpeedRectangle()->ComponentStyle().Contains(csTransient));
}

TEST(DesignNavigation, RightButtonLooksAroundAndTheWheelSetsTheSpeed)
{
  TWorld<TZelmarWalkNavigationDesign> World;
  // Events go straight to the navigation, not through the container, so the test must also call
  // Update itself.
  TZelmarWalkNavigationDesign &W = World.Navigation;
  W.SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}}); // something to zoom to
  // The middle of the 400x300 container.
  const TVector2 P(200, 150);
  const TVector3 Before = World.Viewport.Camera()->Translation();
  ASSERT_TRUE(W.Press(InputMouseButton(P, buttonRight, 0)));
  EXPECT_TRUE(W.MouseLook());
  EXPECT_FALSE(W.ZoomEnabled());
  EXPECT_TRUE(W.Input_MoveSpeedInc.IsMouseWheel(mwUp));
  EXPECT_TRUE(W.Input_MoveSpeedDec.IsMouseWheel(mwDown));
  // The wheel is added to the speed shortcut; its key binding stays usable.
  EXPECT_TRUE(W.Input_MoveSpeedInc.IsKey(keyNumpadPlus, ""));

  // The wheel changes the speed instead of zooming, and the indicator shows it.
  ASSERT_TRUE(W.Press(InputMouseWheel(P, 1, true)));
  EXPECT_GT(W.MoveSpeed, 10);
  EXPECT_TRUE(TVector3::PerfectlyEquals(World.Viewport.Camera()->Translation(), Before)) << "no zoom";
  bool HandleInput = true;
  W.Update(0.01f, HandleInput);
  EXPECT_TRUE(W.SpeedRectangle()->Exists());
  // Calling rfind with position 0 tests for a prefix. A caption starting with "Speed 10." also
  // bounds the step: one notch raises the speed from 10 to less than 11.
  EXPECT_EQ(W.SpeedLabel()->Caption().rfind("Speed 10.", 0), 0u) << W.SpeedLabel()->Caption();
  // 0.25 is the indicator's unfaded alpha, the wheel having turned just before.
  EXPECT_FLOAT_EQ(W.SpeedRectangle()->Color().W, 0.25f);

  ASSERT_TRUE(W.Release(InputMouseButton(P, buttonRight, 0)));
  EXPECT_FALSE(W.MouseLook());
  EXPECT_TRUE(W.ZoomEnabled());
  EXPECT_FALSE(W.Input_MoveSpeedInc.IsMouseWheel(mwUp)) << "the current binding is cleared";
  EXPECT_EQ(W.Input_MoveSpeedInc.Default().MouseWheel, mwUp) << "the default stays";
  ASSERT_TRUE(W.Press(InputMouseWheel(P, 1, true)));
  EXPECT_LT(World.Viewport.Camera()->Translation().Z, Before.Z) << "the wheel zooms again";
}

TEST(DesignNavigation, SpeedIndicatorFades)
{
  struct TCase {
    double Seconds;
    Single Expected;
  };
  // Full alpha holds up to 0.25 seconds, then falls to 0 at 1 second and stays there. 0.625 is
  // halfway between: (1 - 0.625) / 0.75 = 0.5.
  for (const TCase &C : {TCase{0, 1}, TCase{0.25, 1}, TCase{0.625, 0.5f}, TCase{1, 0}, TCase{3, 0}})
    EXPECT_NEAR(SpeedIndicatorAlpha(1, C.Seconds), C.Expected, 1e-6f) << C.Seconds;
  // The first argument scales the result: 0.25 * 0.5 = 0.125.
  EXPECT_NEAR(SpeedIndicatorAlpha(0.25f, 0.625), 0.125f, 1e-6f);
}

TEST(DesignNavigation, ExamineWithoutInertiaAnd2DMovesWithTheRightButton)
{
  {
    TWorld<TZelmarExamineNavigationDesign> Examine;
    TZelmarExamineNavigationDesign &E = Examine.Navigation;
    EXPECT_FALSE(E.RotationAccelerate());
    EXPECT_FALSE(E.CheckCollisions());
    E.SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}});
    EXPECT_EQ(E.MouseButtonRotate(), buttonRight);
    EXPECT_TRUE(E.Input_Rotate.IsMouseButton(buttonRight, {}));
    EXPECT_FALSE(E.Input_Rotate.IsMouseButton(buttonLeft, {}));
    // Moving shares the right button with rotating and needs Shift, so a plain right drag must not
    // match Input_Move.
    EXPECT_TRUE(E.Input_Move.IsMouseButton(buttonRight, {mkShift}));
    EXPECT_FALSE(E.Input_Move.IsMouseButton(buttonRight, {}));
    EXPECT_FALSE(E.Input_Zoom.IsMouseButton(buttonRight, {})) << "no drag zooms";
    EXPECT_FALSE(E.Input_Zoom.IsMouseButton(buttonLeft, {mkCtrl}));
    EXPECT_EQ(E.Input_Zoom.Default().Mouse1.Button, buttonRight) << "the default stays";
    // A right drag turns the view, a left drag does nothing.
    const TVector2 P(200, 150);
    TVector3 Pos, Dir, Up;
    E.Press(InputMouseButton(P, buttonLeft, 0));
    // The result of Motion tells whether the drag was used. The button is pressed first and
    // released afterwards so that the two drags do not mix.
    EXPECT_FALSE(E.Motion(InputMotion(P, P + TVector2(40, 0), {buttonLeft}, 0)));
    E.Release(InputMouseButton(P, buttonLeft, 0));
    E.Press(InputMouseButton(P, buttonRight, 0));
    EXPECT_TRUE(E.Motion(InputMotion(P, P + TVector2(40, 0), {buttonRight}, 0)));
    Examine.Viewport.Camera()->GetWorldView(Pos, Dir, Up);
    // The direction started with X = 0. Either sign passes, as only the turn matters and not its
    // side.
    EXPECT_GT(std::fabs(Dir.X), 0.01f) << "turned";
  }

  TWorld<TZelmar2DNavigationDesign> World;
  TZelmar2DNavigationDesign &N = World.Navigation;
  EXPECT_EQ(N.MouseButtonMove(), buttonRight);
  N.SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}});
  const TVector2 P(200, 150);
  const TVector3 Before = World.Viewport.Camera()->Translation();
  N.Press(InputMouseButton(P, buttonLeft, 0));
  EXPECT_FALSE(N.Motion(InputMotion(P, P + TVector2(50, 0), {buttonLeft}, 0))) << "a left drag does nothing";
  N.Release(InputMouseButton(P, buttonLeft, 0));
  N.Press(InputMouseButton(P, buttonRight, 0));
  EXPECT_TRUE(N.Motion(InputMotion(P, P + TVector2(50, 0), {buttonRight}, 0)));
  // Dragging 50 to the right moves the camera to the left, from X = 0 to a negative X.
  EXPECT_LT(World.Viewport.Camera()->Translation().X, Before.X) << "the view follows the drag";
}

TEST(DesignNavigation, ViewportKeepsItsDesignChoices)
{
  TZelmarViewport V(nullptr);
  EXPECT_EQ(V.InternalDesignNavigationType(), 0);
  V.SetInternalDesignNavigationType(2);
  EXPECT_EQ(V.InternalDesignNavigationType(), 2);
  // The chosen type is kept as a number even though no navigation object exists for it here.
  EXPECT_EQ(V.InternalDesignNavigation(), nullptr) << "no design navigations outside the editor";
  EXPECT_FALSE(V.InternalGridAxis());
  V.SetInternalGridAxis(true);
  EXPECT_TRUE(V.InternalGridAxis());
}

} // namespace design_navigations_test
