// The viewport's navigations driven by a user played through XTEST on a private X
// server: a mouse drag turns the examine camera by the angle the drag's length
// gives, held keys move and turn the walking camera by speed x time held, mouse
// look turns by the sensitivity per pixel, the wheel zooms along the direction, the
// home key restores the home view, a drag of an orthographic 2D view keeps the
// world under the pointer, and a long fall turns the camera and lands on the floor.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/ui/pointer_lock.h"
#include "engine/controls/button.h"
#include "engine/controls/checkbox.h"
#include "engine/controls/label.h"
#include "engine/controls/packed_groups.h"
#include "engine/controls/panels.h"
#include "engine/controls/sliders.h"
#include "engine/render/renderable_scene.h"
#include "engine/script/script_parser.h"
#include "engine/transform/camera.h"
#include "engine/viewport/debug_overlay.h"
#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/mouse_look_navigation.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "window/private_x_server.h"

namespace zelmar {
namespace {

using namespace std::chrono_literals;

// The fixture gives its tests a real window on a private X server and plays the user from a second
// connection. Input goes from TUser through the server to the application's loop, which runs only
// while ProcessFor or ProcessUntil spins it, so a test has to wait after an action before it looks
// at the result. Frame times vary from run to run; the TTimed navigations therefore add up the
// seconds an input was in effect, and the expected movement is the speed times that sum. TUser and
// the window share the position constants below. Viewports and navigations are locals of the
// tests, while the window lives until TearDown, so a viewport is taken out of the window's
// controls at the end of its test.
constexpr int WindowLeft = 20, WindowTop = 30, WindowWidth = 400, WindowHeight = 300;

/* A second connection that plays the user through XTEST. */
class TUser {
public:
  // D is null when the server cannot be reached. The methods pass it to Xlib unchecked, so SetUp
  // asserts it before the first use.
  explicit TUser(const std::string &Name) : D(XOpenDisplay(Name.c_str())) {}
  ~TUser()
  {
    if (D)
      XCloseDisplay(D);
  }
  // The destructor closes D, so a copy would close the same connection twice.
  TUser(const TUser &) = delete;
  TUser &operator=(const TUser &) = delete;
  /* Gives the keyboard focus to the top-level window under the pointer (there is no
     window manager to do it). */
  void FocusWindowUnderPointer()
  {
    ::Window Root, Child;
    int RootX, RootY, X, Y;
    unsigned Mask;
    // Xlib writes through each of these pointers, so all the variables are needed although only
    // Child is read. Child is the top-level window that holds the pointer, or None over the bare
    // root; in that case the focus stays where it was.
    XQueryPointer(D, DefaultRootWindow(D), &Root, &Child, &RootX, &RootY, &X, &Y, &Mask);
    if (Child != None)
      XSetInputFocus(D, Child, RevertToPointerRoot, CurrentTime);
    // Xlib buffers requests. XSync sends them and waits until the server has worked through them,
    // so the application's next pass can already find the result; False keeps the events queued on
    // this connection.
    XSync(D, False);
  }
  /* Turns the wheel one notch up (Up) or down. */
  void Wheel(bool Up)
  {
    // X reports the wheel as buttons: 4 is up, 5 is down, and one press with its release is one
    // notch.
    Button(Up ? 4 : 5, true);
    Button(Up ? 4 : 5, false);
  }
  /* Moves the pointer to (X, Y) of the window, Y down. */
  void MoveTo(int X, int Y)
  {
    // XTEST takes positions of the whole screen, so the window's origin is added: the window's
    // middle (200, 150) is sent as (220, 180). This holds only while SetUp places the window at
    // the same constants. The last argument is a delay, and CurrentTime is 0, so the event is
    // played at once.
    XTestFakeMotionEvent(D, DefaultScreen(D), WindowLeft + X, WindowTop + Y, CurrentTime);
    XSync(D, False);
  }
  void Button(unsigned Number, bool Down)
  {
    XTestFakeButtonEvent(D, Number, Down ? True : False, CurrentTime);
    XSync(D, False);
  }
  void Key(KeySym Sym, bool Down)
  {
    // XTEST plays keycodes, so the symbol is first looked up in the server's keyboard map.
    // Modifiers are not added: a test that wants Ctrl with an arrow presses both keys itself.
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, Sym), Down ? True : False, CurrentTime);
    XSync(D, False);
  }
  Display *D;
};

/* A walk navigation that adds up the frame times during which its forward and
   left-turn keys were held. */
class TTimedWalkNavigation : public TZelmarWalkNavigation {
public:
  TTimedWalkNavigation() : TZelmarWalkNavigation(nullptr) {}
  // In seconds, over the whole life of the object; nothing resets them, so a test reads them after
  // a single press of the key.
  Single ForwardSeconds = 0, LeftRotateSeconds = 0;
  // The time is added before the inherited Update runs, so both see the same key state and the
  // same SecondsPassed, and HandleInput is read before the inherited code can change it. Counting
  // afterwards could take in a frame that moved nothing.
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    if (HandleInput && Container() != nullptr) {
      if (Input_Forward.IsPressed(*Container()))
        ForwardSeconds += SecondsPassed;
      if (Input_LeftRotate.IsPressed(*Container()))
        LeftRotateSeconds += SecondsPassed;
    }
    TZelmarWalkNavigation::Update(SecondsPassed, HandleInput);
  }
};

/* A walk navigation that adds up the frame times during which the left button was
   held with the pointer at Held (container pixels). */
class TTimedDragWalkNavigation : public TZelmarWalkNavigation {
public:
  TTimedDragWalkNavigation() : TZelmarWalkNavigation(nullptr) {}
  // Compared exactly, so it must be the very pixel where the pointer comes to rest. Frames in
  // which the pointer is still on its way do not count.
  TVector2 Held{};
  Single HeldSeconds = 0;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    if (Container() != nullptr && Container()->MousePressed().Contains(buttonLeft) &&
        TVector2::PerfectlyEquals(Container()->MousePosition(), Held))
      HeldSeconds += SecondsPassed;
    TZelmarWalkNavigation::Update(SecondsPassed, HandleInput);
  }
};

/* An examine navigation that adds up the frame times during which Ctrl and its
   Input_MoveXInc were held. */
class TTimedExamineNavigation : public TZelmarExamineNavigation {
public:
  TTimedExamineNavigation() : TZelmarExamineNavigation(nullptr) {}
  Single MoveXIncSeconds = 0;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    // The modifiers must be exactly Ctrl: with Shift held as well the sets differ and the frame is
    // not counted.
    if (HandleInput && Container() != nullptr && Input_MoveXInc.IsPressed(*Container()) &&
        Container()->Pressed().ModifiersDown() == TModifierKeys{mkCtrl})
      MoveXIncSeconds += SecondsPassed;
    TZelmarExamineNavigation::Update(SecondsPassed, HandleInput);
  }
};

/* A touch navigation that adds up the frame times during which its right lever
   was pulled by Pull. */
class TTimedTouchNavigation : public TZelmarTouchNavigation {
public:
  TTimedTouchNavigation() : TZelmarTouchNavigation(nullptr) {}
  // While this is zero it equals the offset of a lever at rest, and the resting time is counted
  // too. A test therefore sets Pull first and then clears PulledSeconds.
  TVector2 Pull{};
  Single PulledSeconds = 0;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    if (RightControl() != nullptr && TVector2::PerfectlyEquals(RightControl()->LeverOffset(), Pull))
      PulledSeconds += SecondsPassed;
    TZelmarTouchNavigation::Update(SecondsPassed, HandleInput);
  }
};

class ViewportInputGL : public test::TEngineTest {
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    ZELMAR_REQUIRE_DISPLAY();
    FServer = std::make_unique<test::TPrivateXServer>(false);
    // A fatal failure in SetUp keeps the test's body from running, but TearDown still runs.
    ASSERT_TRUE(FServer->Ready()) << FServer->Error;
    // The name has to be in place before the window opens, so that the window appears on the
    // private server, the same one that TUser connects to.
    Application()->XDisplayName = FServer->Name;
    Window = std::make_unique<TZelmarWindow>(nullptr);
    Window->SetLeft(WindowLeft);
    Window->SetTop(WindowTop);
    Window->SetWidth(WindowWidth);
    Window->SetHeight(WindowHeight);
    Window->Open();
    User = std::make_unique<TUser>(FServer->Name);
    ASSERT_NE(User->D, nullptr);
    // Without a window manager the keyboard focus follows the pointer.
    User->MoveTo(WindowWidth / 2, WindowHeight / 2);
    ProcessFor(50ms);
  }
  void TearDown() override
  {
    // After a SetUp that stopped early these pointers may still be empty, and reset() does nothing
    // then. The order matters: the user's connection and the window go first and the server last,
    // when nothing is left that could still talk to it.
    User.reset();
    Window.reset();
    TEngineTest::TearDown();
    FServer.reset();
  }
  /* Runs the application's loop for about Duration. */
  void ProcessFor(std::chrono::milliseconds Duration)
  {
    // The steady clock is not moved by changes of the system time, so the wait cannot be cut short
    // or stretched by them.
    const auto End = std::chrono::steady_clock::now() + Duration;
    while (std::chrono::steady_clock::now() < End) {
      Application()->ProcessEvents(false, false);
      std::this_thread::sleep_for(1ms);
    }
  }
  /* Runs the loop until Done or 10 s passed. */
  bool ProcessUntil(const std::function<bool()> &Done)
  {
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    // Done is asked before the first pass, so a condition that already holds processes no events.
    // It is called again and again, which the fall test uses to sample values on each pass.
    while (!Done() && std::chrono::steady_clock::now() < Deadline) {
      Application()->ProcessEvents(false, false);
      std::this_thread::sleep_for(1ms);
    }
    // Asked once more, so a condition that came true in the last pass before the deadline still
    // counts as success.
    return Done();
  }
  TMemoryStream LogStream; // the log's target, alive until the engine's restart
  std::unique_ptr<test::TPrivateXServer> FServer;
  std::unique_ptr<TZelmarWindow> Window;
  std::unique_ptr<TUser> User;
};

/* The angle around +Y that turns -Z into Direction's horizontal part. */
Single HeadingAngle(const TVector3 &Direction)
{
  // Y is ignored. Looking along -Z gives 0, along -X (to the left) +pi/2 and along +X -pi/2. The
  // result wraps at pi, so a turn can be read from it only while it stays below half a circle.
  return std::atan2(-Direction.X, -Direction.Z);
}

// The press is made over the viewport, and the pointer then leaves it with the button still down.
// If the capture works, the turn goes on growing in proportion to the whole drag and the control
// under the pointer hears nothing.
TEST_F(ViewportInputGL, ADragThatLeavesTheViewportKeepsTurningIt)
{
  // The viewport covers the left half; the right half is another control that takes
  // every motion it gets.
  TZelmarViewport Viewport(nullptr);
  Viewport.SetWidth(WindowWidth / 2);
  Viewport.SetHeight(WindowHeight);
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TZelmarExamineNavigation Navigation(nullptr);
  Navigation.SetTurntable(true);
  // The comparison needs a turn that depends on the drag's length alone, so acceleration is off
  // and the centre of rotation is fixed at the origin instead of being chosen automatically.
  Navigation.SetRotationAccelerate(false);
  Navigation.SetAutoCenterOfRotation(false);
  Navigation.SetCenterOfRotation(TVector3(0, 0, 0));
  Viewport.SetNavigation(&Navigation);
  struct TMotionEater : TZelmarUserInterface {
    using TZelmarUserInterface::TZelmarUserInterface;
    Integer Motions = 0;
    bool Motion(const TInputMotion &) override
    {
      // Counts what arrives and returns true to claim it. Without the capture the drag's later
      // motions would end up in this counter.
      ++Motions;
      return true;
    }
  } Right(nullptr);
  Right.SetLeft(WindowWidth / 2);
  Right.SetWidth(WindowWidth / 2);
  Right.SetHeight(WindowHeight);
  Window->Container().Controls().InsertFront(&Viewport);
  Window->Container().Controls().InsertFront(&Right);
  ProcessFor(50ms);

  // The viewport ends at x = 200. The first move goes to 190, still inside; the four steps after
  // it go to 220, 250, 280 and 310, over the other control.
  const int Y = WindowHeight / 2, X0 = 150;
  const auto Heading = [&] {
    TVector3 P, D, U;
    Viewport.Camera()->GetWorldView(P, D, U);
    return HeadingAngle(D);
  };
  User->MoveTo(X0, Y);
  ProcessFor(30ms);
  User->Button(1, true);
  ProcessUntil([&] { return Window->Container().MousePressed().Contains(buttonLeft); });
  // Index 0 is the one the mouse's press is kept under. The navigation, a child of the viewport,
  // holds the capture, not the viewport itself.
  EXPECT_EQ(Window->Container().CapturedControl(0), &Navigation);
  User->MoveTo(X0 + 40, Y);
  ProcessFor(30ms);
  const Single Inside = Heading();
  // Inside is the divisor of the ratio below, so it has to be clearly different from zero.
  EXPECT_GT(std::fabs(Inside), 0.01f);
  // Over the other control: the drag still turns the view, by the same rule.
  for (int Step = 1; Step <= 4; ++Step) {
    User->MoveTo(X0 + 40 + 30 * Step, Y);
    ProcessFor(10ms);
  }
  const Single Outside = Heading();
  // Both headings are measured from the start, where the heading is 0, so the angle per pixel
  // cancels out: 40 + 4 x 30 = 160 pixels against 40 gives 4. The whole turn has to stay below pi,
  // where HeadingAngle wraps.
  EXPECT_NEAR(Outside / Inside, 160.0f / 40.0f, 0.05f) << Inside << " " << Outside;
  EXPECT_EQ(Right.Motions, 0) << "the drag's motions went to the navigation alone";
  User->Button(1, false);
  ASSERT_TRUE(ProcessUntil([&] { return !Window->Container().MousePressed().Contains(buttonLeft); }));
  EXPECT_EQ(Window->Container().CapturedControl(0), nullptr);
  // Without a button the motions over the other control are its own again.
  User->MoveTo(X0 + 200, Y);
  ProcessFor(30ms);
  EXPECT_GT(Right.Motions, 0);
  // Exact equality is meant: after the release nothing may touch the camera, not even by a
  // rounding error.
  EXPECT_EQ(Heading(), Outside);
  Window->Container().Controls().Remove(&Right);
  Window->Container().Controls().Remove(&Viewport);
}

// The full width of the viewport stands for a full turn, so 100 of 400 pixels give 2 pi x 100 /
// 400 = pi/2. The remaining checks show that the camera moved on a circle around the centre
// instead of turning on the spot.
TEST_F(ViewportInputGL, ATurntableDragTurnsByTheDragsShareOfTheWidth)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TZelmarExamineNavigation Navigation(nullptr);
  Navigation.SetTurntable(true);
  Navigation.SetRotationAccelerate(false);
  Navigation.SetAutoCenterOfRotation(false);
  Navigation.SetCenterOfRotation(TVector3(0, 0, 0));
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);

  // A quarter of the width to the right, in several motions: a turn of pi/2 around
  // the vertical axis through the centre of rotation.
  const int Y = WindowHeight / 2, X0 = 100, Dx = WindowWidth / 4;
  User->MoveTo(X0, Y);
  ProcessFor(30ms);
  User->Button(1, true);
  ProcessUntil([&] { return Window->Container().MousePressed().Contains(buttonLeft); });
  for (int Step = 1; Step <= 5; ++Step) {
    User->MoveTo(X0 + Dx * Step / 5, Y);
    ProcessFor(10ms);
  }
  User->Button(1, false);
  ASSERT_TRUE(ProcessUntil([&] { return !Window->Container().MousePressed().Contains(buttonLeft); }));
  // Makes sure the last motion has arrived before the camera is read; a lost step would otherwise
  // look like a wrong angle. X is the same in the window and in the container, only Y is flipped.
  ASSERT_EQ(Window->Container().MousePosition().X, X0 + Dx);

  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  // The model turned by +pi/2, so the camera went the other way round it.
  EXPECT_NEAR(std::fabs(HeadingAngle(D)), Single(M_PI) / 2, 1e-3f) << D.ToString();
  EXPECT_NEAR(P.Length(), 5, 1e-3f) << "the camera stays at its distance from the centre";
  EXPECT_NEAR(P.Y, 0, 1e-3f);
  // The centre is the origin, so P normalized points from the centre to the camera. A product of
  // -1 means that the camera looks exactly the opposite way, back at the centre.
  EXPECT_NEAR(TVector3::DotProduct(D, P.Normalize()), -1, 1e-3f) << "and keeps looking at the centre";
  Window->Container().Controls().Remove(&Viewport);
}

// The time a key is really held cannot be set exactly, so 0.3 s is only a lower limit. The
// expected distance comes from the time the navigation counted, including frames between the limit
// and the release.
TEST_F(ViewportInputGL, HeldKeysMoveAndTurnBySpeedTimesTime)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  const TVector3 Start(1, 2, 3);
  Viewport.Camera()->SetWorldView(Start, TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  TTimedWalkNavigation Navigation;
  Navigation.Gravity = false; // flying: nothing but the keys moves the camera
  // Both factors differ from 1, so leaving either out would show: 2 x 1.5 = 3 units per second, or
  // 0.9 units in 0.3 s.
  Navigation.MoveSpeed = 2;
  Navigation.MoveHorizontalSpeed = 1.5f;
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);

  User->Key(XK_Up, true);
  ASSERT_TRUE(ProcessUntil([&] { return Navigation.ForwardSeconds > 0.3f; }));
  User->Key(XK_Up, false);
  // The camera moves until the release has been seen. Only then do its position and ForwardSeconds
  // cover the same frames.
  ASSERT_TRUE(ProcessUntil([&] { return !Window->Container().Pressed().Keys(keyArrowUp); }));
  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  const Single Expected = Navigation.MoveSpeed * Navigation.MoveHorizontalSpeed * Navigation.ForwardSeconds;
  // Forward is -Z here, so Z falls as the camera advances and the difference is positive.
  EXPECT_NEAR(Start.Z - P.Z, Expected, 1e-3f);
  EXPECT_NEAR(P.X, Start.X, 1e-4f);
  EXPECT_NEAR(P.Y, Start.Y, 1e-4f);

  User->Key(XK_Left, true);
  ASSERT_TRUE(ProcessUntil([&] { return Navigation.LeftRotateSeconds > 0.2f; }));
  User->Key(XK_Left, false);
  ASSERT_TRUE(ProcessUntil([&] { return !Window->Container().Pressed().Keys(keyArrowLeft); }));
  Viewport.Camera()->GetWorldView(P, D, U);
  // The walk before did not change the heading of 0, so the whole heading comes from the left key,
  // and a turn to the left is positive.
  EXPECT_NEAR(HeadingAngle(D), Navigation.RotationHorizontalSpeed * Navigation.LeftRotateSeconds, 1e-3f)
      << D.ToString();
  Window->Container().Controls().Remove(&Viewport);
}

TEST_F(ViewportInputGL, DraggingTheTouchLeverWalksForward)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.SetBackgroundColor(TVector4(0.2f, 0.3f, 0.5f, 1));
  Viewport.Camera()->SetWorldView(TVector3(0, 1, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TZelmarWalkNavigation Navigation(nullptr);
  Navigation.Gravity = false;
  Navigation.MoveSpeed = 3;
  Viewport.SetNavigation(&Navigation);
  TTimedTouchNavigation Touch;
  Touch.SetFullSize(true);
  Touch.SetViewport(&Viewport);
  Touch.SetAutoTouchInterface(true);
  Window->Container().Controls().InsertFront(&Viewport);
  // Inserted after the viewport and so in front of it: a press on the lever has to reach the touch
  // control before the viewport's own navigation can take it for a drag.
  Window->Container().Controls().InsertFront(&Touch);
  ProcessFor(50ms);
  ASSERT_EQ(Touch.TouchInterface(), tiFlyWalk) << "flying: up-down lever left, walking lever right";
  TZelmarTouchNavigation::TZelmarTouchControl *Lever = Touch.RightControl();
  ASSERT_NE(Lever, nullptr);
  const TFloatRectangle R = Lever->RenderRect();
  ASSERT_GT(R.Width, 0);
  EXPECT_NEAR(R.Left + R.Width, WindowWidth - 24, 1e-3f) << "24 pixels from the bottom right corner";
  EXPECT_NEAR(R.Bottom, 24, 1e-3f);

  // Grab the lever in its middle and pull it up by half its travel.
  const Single M = Lever->MaxOffsetDistance();
  // Rounded down to whole pixels, because the pointer moves by whole pixels and Pull is compared
  // exactly. For M = 61 the pull is 30 pixels.
  const int Dy = int(M / 2);
  Touch.Pull = TVector2(0, Single(Dy));
  // The lever at rest matched the zero Pull until now, so the time counted so far is thrown away.
  Touch.PulledSeconds = 0;
  const TVector2 Middle = R.Center();
  // RenderRect counts Y from the bottom of the container and TUser from the top of the window,
  // hence the flip here and the minus sign in the pull below.
  const int X = int(Middle.X), Y = WindowHeight - int(Middle.Y);
  User->MoveTo(X, Y);
  ProcessFor(30ms);
  User->Button(1, true);
  // The pull starts only when the lever holds finger 0, the mouse. A motion that came before the
  // press would not drag it.
  ASSERT_TRUE(ProcessUntil([&] { return Lever->DragFinger() == 0; })) << "the lever takes the press";
  User->MoveTo(X, Y - Dy);
  ASSERT_TRUE(ProcessUntil([&] { return Touch.PulledSeconds > 0.3f; }));
  // A picture is saved only if the variable names a directory, and while the lever is still pulled
  // so that it shows in the picture.
  if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"); Dir != nullptr && *Dir != 0)
    Window->Container().SaveScreen(std::string("file://") + Dir + "/touch_lever_pulled.png");
  User->Button(1, false);
  ASSERT_TRUE(ProcessUntil([&] { return Lever->DragFinger() == -1; }));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Lever->LeverOffset(), TVector2(0, 0))) << "the lever springs back";

  // Z = -Dy x 200 / M with Length 20: forward at MoveSpeed x |Z| x 20 / 5000 per second.
  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  // If Dy is half of M, then |Z| is 100 and the speed is 3 x 100 x 20 / 5000 = 1.2 units per
  // second, about 0.36 units in 0.3 s. Using the real Dy and M keeps the result right when M / 2
  // is not a whole number.
  const Single Expected = Navigation.MoveSpeed * (Single(Dy) * 200 / M) * 20 / 5000 * Touch.PulledSeconds;
  EXPECT_NEAR(-P.Z, Expected, 1e-3f);
  EXPECT_NEAR(P.X, 0, 1e-4f);
  EXPECT_NEAR(P.Y, 1, 1e-4f);
  EXPECT_TRUE(Touch.MouseOverTouchGizmo(Window->Container())) << "the pointer is still over the ring";
  User->MoveTo(WindowWidth / 2, WindowHeight / 2);
  ASSERT_TRUE(ProcessUntil([&] { return !Touch.MouseOverTouchGizmo(Window->Container()); }))
      << "the pointer left the lever";
  Window->Container().Controls().Remove(&Touch);
  Window->Container().Controls().Remove(&Viewport);
  Touch.SetViewport(nullptr);
}

TEST_F(ViewportInputGL, TheInspectorKeyShowsTheTransformsPropertiesAndLog)
{
  // The shortcut is shared by the whole process. It is set back to keyNone at the end so that F8
  // does not open an inspector in a later test.
  InputInspector().Key = keyF8;
  StartLog(&LogStream);
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetName("MainViewport");
  Viewport.SetFullSize(true);
  auto *Group = new TZelmarTransform(&Viewport);
  Group->SetName("Group");
  auto *Child = new TZelmarTransform(&Viewport);
  Child->SetName("Child");
  Group->Add(Child);
  Viewport.Items()->Add(Group);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(30ms);

  // The inspector opens in front of the other controls, and the front one is last in the list.
  // While it is closed the last control is the viewport, the cast fails and the result is null. It
  // is looked up on each call because F8 adds and removes it.
  const auto Inspector = [&]() -> TZelmarInspector * {
    TInternalChildrenControls &Controls = Window->Container().Controls();
    return Controls.Count() == 0 ? nullptr : dynamic_cast<TZelmarInspector *>(Controls[Controls.Count() - 1]);
  };
  User->Key(XK_F8, true);
  User->Key(XK_F8, false);
  ASSERT_TRUE(ProcessUntil([&] { return Inspector() != nullptr; })) << "F8 opens the inspector";
  TZelmarInspector *I = Inspector();
  const std::vector<std::string> Lines = I->HierarchyLines();
  // Two spaces of indent for each level, then the name and the class. The camera was given no
  // name, so its line starts with the colon.
  const std::vector<std::string> Expected{"MainViewport: TZelmarViewport", "  Items: TZelmarRootTransform",
                                          "    : TZelmarCamera", "    Group: TZelmarTransform",
                                          "      Child: TZelmarTransform"};
  EXPECT_EQ(Lines, Expected);
  ASSERT_EQ(I->HierarchyComponents().size(), Expected.size());
  // Lines and components run in parallel: after the viewport, its root transform and the camera,
  // index 3 is Group in both lists.
  EXPECT_EQ(I->HierarchyComponents()[3], Group);

  I->SetSelectedComponent(Child);
  const std::vector<std::string> Properties = I->PropertyLines();
  EXPECT_NE(std::find(Properties.begin(), Properties.end(), "Name: Child"), Properties.end());
  WriteLog("InspectorTest", "a line for the log panel");
  ASSERT_FALSE(I->LogLines().empty());
  EXPECT_NE(I->LogLines().back().find("a line for the log panel"), std::string::npos);
  // Freeing the selected component clears the selection.
  delete Child;
  EXPECT_EQ(I->SelectedComponent(), nullptr);
  ProcessFor(30ms);

  User->Key(XK_F8, true);
  User->Key(XK_F8, false);
  ASSERT_TRUE(ProcessUntil([&] { return Inspector() == nullptr; })) << "F8 again closes it";
  Window->Container().Controls().Remove(&Viewport);
  InputInspector().Key = keyNone;
}

TEST_F(ViewportInputGL, TheInspectorsPanelsLogProfilerAndOptions)
{
  InputInspector().Key = keyF8;
  StartLog(&LogStream);
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(30ms);
  const auto Inspector = [&]() -> TZelmarInspector * {
    TInternalChildrenControls &Controls = Window->Container().Controls();
    return Controls.Count() == 0 ? nullptr : dynamic_cast<TZelmarInspector *>(Controls[Controls.Count() - 1]);
  };
  // Sends one F8 and waits until the inspector is there or gone, as Open asks. False means that
  // the state was not reached within the time limit of ProcessUntil.
  const auto Toggle = [&](bool Open) {
    User->Key(XK_F8, true);
    User->Key(XK_F8, false);
    return ProcessUntil([&] { return (Inspector() != nullptr) == Open; });
  };
  ASSERT_TRUE(Toggle(true));
  TZelmarInspector *I = Inspector();
  for (const char *Panel : {"Hierarchy", "Properties", "Log", "Profiler"})
    EXPECT_TRUE(I->PanelShown(Panel)) << Panel;
  // The parts of the inspector are looked up by their design names. A part of another type makes
  // the cast to a reference throw std::bad_cast, so a changed design ends the test here and does
  // not go unnoticed.
  EXPECT_FALSE(dynamic_cast<TZelmarHorizontalGroup &>(*I->DesignComponent("HorizontalGroupShow")).Exists())
      << "no show buttons while every panel is shown";
  EXPECT_FLOAT_EQ(I->Opacity(), 0.9f);
  auto &HelpLabel = dynamic_cast<TZelmarLabel &>(*I->DesignComponent("LabelInspectorHelp"));
  ProcessFor(30ms);
  EXPECT_TRUE(HelpLabel.Exists());
  EXPECT_EQ(HelpLabel.Caption(), "Hide inspector: F8");

  // The log's close button, clicked by the user.
  auto &LogHide = dynamic_cast<TZelmarButton &>(*I->DesignComponent("ButtonLogHide"));
  const TVector2 Middle = LogHide.RenderRect().Center();
  User->MoveTo(int(Middle.X), WindowHeight - int(Middle.Y));
  ProcessFor(30ms);
  // The loop runs between the press and the release so that the button sees them as two events in
  // separate passes, like a real click.
  User->Button(1, true);
  ProcessFor(30ms);
  User->Button(1, false);
  ASSERT_TRUE(ProcessUntil([&] { return !I->PanelShown("Log"); })) << "X hides the log";
  EXPECT_TRUE(dynamic_cast<TZelmarButton &>(*I->DesignComponent("ButtonLogShow")).Exists());
  EXPECT_FALSE(dynamic_cast<TZelmarButton &>(*I->DesignComponent("ButtonHierarchyShow")).Exists());
  I->SetPanelShown("Hierarchy", false);
  auto &Slider = dynamic_cast<TZelmarFloatSlider &>(*I->DesignComponent("SliderOpacity"));
  // The value is set and the handler called directly, in place of a user who drags the slider. The
  // handler carries the value on to the inspector's opacity and to the alpha (W) of the panels'
  // colour.
  Slider.SetValue(0.5f);
  Slider.OnChange(&Slider);
  EXPECT_FLOAT_EQ(I->Opacity(), 0.5f);
  EXPECT_FLOAT_EQ(dynamic_cast<TZelmarRectangleControl &>(*I->DesignComponent("RectOptions")).Color().W,
                  0.5f);

  // F9 three times: back to nothing selected automatically.
  const auto Pressed = [&](const char *Name) {
    return dynamic_cast<TZelmarButton &>(*I->DesignComponent(Name)).Pressed();
  };
  EXPECT_TRUE(Pressed("ButtonAutoSelectNothing"));
  // The mode goes round through 0, 1, 2 and back to 0. Waiting for each value before the next F9
  // keeps the three presses apart.
  for (Integer Expected : {1, 2, 0}) {
    User->Key(XK_F9, true);
    User->Key(XK_F9, false);
    ASSERT_TRUE(ProcessUntil([&] { return I->AutoSelect() == Expected; })) << Expected;
  }
  EXPECT_TRUE(Pressed("ButtonAutoSelectNothing"));
  EXPECT_FALSE(Pressed("ButtonAutoSelectUi"));
  EXPECT_FALSE(Pressed("ButtonAutoSelectTransform"));

  // The log keeps 99 lines and a notice, but counts every line.
  I->ClearLog();
  for (int Line = 1; Line <= 150; ++Line)
    WriteLog("InspectorTest", "line " + std::to_string(Line));
  ProcessFor(30ms);
  auto &Lines = dynamic_cast<TZelmarVerticalGroup &>(*I->DesignComponent("LogsVerticalGroup"));
  // The limit counts the notice as one of the children, so it leaves room for one line less than
  // its value.
  EXPECT_EQ(Lines.ControlsCount(), TZelmarInspector::MaxLogChildren);
  EXPECT_TRUE(dynamic_cast<TZelmarLabel &>(*I->DesignComponent("LabelEarlierLogsRemoved")).Exists());
  // At least 150, not exactly: other parts of the engine may write to the same log meanwhile. The
  // header is compared with the same count for this reason.
  EXPECT_GE(I->LogCount(), 150);
  EXPECT_EQ(dynamic_cast<TZelmarLabel &>(*I->DesignComponent("LabelLogHeader")).Caption(),
            "Log (" + std::to_string(I->LogCount()) + ")");
  auto *Last = dynamic_cast<TZelmarLabel *>(Lines.Controls(Lines.ControlsCount() - 1));
  ASSERT_NE(Last, nullptr);
  EXPECT_NE(Last->Caption().find("line 150"), std::string::npos) << Last->Caption();

  // The profiler's ring keeps the last 100 samples, oldest first.
  for (int K = 0; K < 150; ++K)
    I->AddProfilerSample({0.1f, 0.05f, 0.3f, 0.2f, Single(K)});
  // The fifth value of each sample carries its number. Of the samples 0 to 149 the last 100 are 50
  // to 149, so index 4 must read 50 in the first and 149 in the last.
  const std::vector<TZelmarInspector::TProfilerSample> Samples = I->ProfilerSamples();
  ASSERT_EQ(Samples.size(), size_t(TZelmarInspector::ProfilerSampleCount));
  EXPECT_EQ(Samples.front()[4], 50);
  EXPECT_EQ(Samples.back()[4], 149);
  ProcessFor(30ms);
  if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"); Dir != nullptr && *Dir != 0)
    Window->Container().SaveScreen(std::string("file://") + Dir + "/debug_overlay_panels.png");

  // Automatic selection of UI controls: a control that is not selectable on hover
  // never is, its child that is still is; the inspector itself never.
  TZelmarUserInterface Box(nullptr), Inner(nullptr);
  Box.SetName("Box");
  Box.SetEditorSelectOnHover(false);
  Box.SetLeft(20);
  Box.SetBottom(20);
  Box.SetWidth(100);
  Box.SetHeight(100);
  Inner.SetName("Inner");
  Inner.SetWidth(30);
  Inner.SetHeight(30);
  Box.InsertFront(&Inner);
  Window->Container().Controls().InsertFront(&Box);
  ProcessFor(30ms);
  // Box covers 20 to 120 on both axes, and Inner, at its lower left corner, 20 to 50. The point
  // (25, 25) lies in both and gives Inner; (100, 100) lies in Box alone, which is passed over for
  // the viewport behind it.
  EXPECT_EQ(I->ControlUnder(TVector2(25, 25)), &Inner);
  EXPECT_EQ(I->ControlUnder(TVector2(100, 100)), &Viewport) << "not the box: the viewport below it";
  I->SetAutoSelect(1);
  User->MoveTo(25, WindowHeight - 25);
  ASSERT_TRUE(ProcessUntil([&] { return I->SelectedComponent() == &Inner; }));
  // Switched off before the controls go away, because the pointer stays where it is and would go
  // on selecting whatever lies under it.
  I->SetAutoSelect(0);
  Box.RemoveControl(&Inner);
  Window->Container().Controls().Remove(&Box);

  // "More" shows the statistics, with the viewport under the mouse.
  auto &More = dynamic_cast<TZelmarCheckbox &>(*I->DesignComponent("CheckboxProfilerMore"));
  More.SetChecked(true);
  More.OnChange(&More);
  EXPECT_TRUE(dynamic_cast<TZelmarRectangleControl &>(*I->DesignComponent("RectStatsMore")).Exists());
  ProcessFor(30ms);
  // The pointer still rests at (25, 25), and with Box removed the viewport is what lies there. It
  // has no name and no scenes, hence the empty quotes and 0 shapes.
  const std::string Stats = dynamic_cast<TZelmarLabel &>(*I->DesignComponent("LabelStatsMore")).Caption();
  EXPECT_NE(Stats.find("TDrawableImage.Statistics: Draw calls:"), std::string::npos) << Stats;
  EXPECT_NE(Stats.find("Viewport \"\":\nShapes 0"), std::string::npos) << Stats;
  More.SetChecked(false);
  More.OnChange(&More);

  // Without an inspector key there is no help line.
  InputInspector().Key = keyNone;
  ProcessFor(30ms);
  EXPECT_FALSE(HelpLabel.Exists());
  // Toggle works by pressing F8, so the key must be back before the inspector can be closed and
  // opened.
  InputInspector().Key = keyF8;

  // The next inspector opens with the same panels hidden and the same opacity.
  ASSERT_TRUE(Toggle(false));
  ASSERT_TRUE(Toggle(true));
  I = Inspector();
  EXPECT_FALSE(I->PanelShown("Log"));
  EXPECT_FALSE(I->PanelShown("Hierarchy"));
  EXPECT_TRUE(I->PanelShown("Properties"));
  EXPECT_TRUE(dynamic_cast<TZelmarButton &>(*I->DesignComponent("ButtonLogShow")).Exists());
  EXPECT_TRUE(dynamic_cast<TZelmarButton &>(*I->DesignComponent("ButtonHierarchyShow")).Exists());
  EXPECT_FLOAT_EQ(I->Opacity(), 0.5f);
  EXPECT_FLOAT_EQ(dynamic_cast<TZelmarFloatSlider &>(*I->DesignComponent("SliderOpacity")).Value(), 0.5f);
  // The hidden panels and the opacity outlive the inspector, so the starting state is put back
  // before it closes; a later test would otherwise open with two panels missing.
  I->SetPanelShown("Log", true);
  I->SetPanelShown("Hierarchy", true);
  I->SetOpacity(0.9f);
  ASSERT_TRUE(Toggle(false));
  Window->Container().Controls().Remove(&Viewport);
  InputInspector().Key = keyNone;
}

/* The angle of Direction above the horizontal plane (Y up). */
Single PitchAngle(const TVector3 &Direction)
{
  // Rounding can leave the Y of a normalized vector slightly outside -1 to 1, where asin gives
  // NaN, hence the clamp. Straight down gives -pi/2, level 0.
  return std::asin(std::clamp(Direction.Normalize().Y, -1.0f, 1.0f));
}

TEST_F(ViewportInputGL, MouseLookTurnsBySensitivityPerPixel)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 1, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TZelmarWalkNavigation Navigation(nullptr);
  Navigation.SetName("Look");
  Navigation.Gravity = false;
  // The two sensitivities differ, so swapped axes would show: 40 pixels to the right give 0.08
  // radians and 20 pixels down 0.06.
  Navigation.SetMouseLookHorizontalSensitivity(0.002f);
  Navigation.SetMouseLookVerticalSensitivity(0.003f);
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);
  TZelmarAbstractPointerLock &Lock = Window->Container().PointerLock();
  EXPECT_EQ(Lock.Control(), nullptr) << "no lock without MouseLook";
  // The lock is asked for only once the window has the keyboard focus, which has to be given by
  // hand on this server.
  User->FocusWindowUnderPointer();
  ASSERT_TRUE(ProcessUntil([&] { return Window->Container().Focused(); }));
  Navigation.SetMouseLook(true);
  ASSERT_TRUE(ProcessUntil([&] { return Lock.Control() == &Navigation && Lock.Locked(); }));
  EXPECT_TRUE(Navigation.UsingMouseLook());
  EXPECT_FALSE(Navigation.MouseDraggingEnabled()) << "mouse look replaces dragging";

  // 40 pixels right and 20 down from the middle, in small steps (no button held);
  // the pointer stays well within the lock's recentring margin.
  int X = WindowWidth / 2, Y = WindowHeight / 2;
  // Moves by (Dx, Dy) window pixels in four steps from where the last glide ended. Steps in
  // between are rounded toward zero, but the last is exact: for Dy = -10 they are -2, -5, -7 and
  // -10, so no pixel is lost from the sum.
  const auto Glide = [&](int Dx, int Dy) {
    const int X0 = X, Y0 = Y;
    for (int Step = 1; Step <= 4; ++Step) {
      User->MoveTo(X0 + Dx * Step / 4, Y0 + Dy * Step / 4);
      ProcessFor(10ms);
    }
    X = X0 + Dx;
    Y = Y0 + Dy;
    // Both coordinates: a glide that moves along one axis only is not over when the
    // other one already holds its end.
    ProcessUntil([&] {
      const TVector2 M = Window->Container().MousePosition();
      return M.X == Single(X) && M.Y == Single(WindowHeight - Y);
    });
  };
  Glide(40, 20);
  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  EXPECT_NEAR(HeadingAngle(D), -40 * 0.002f, 1e-4f) << "to the right: " << D.ToString();
  EXPECT_NEAR(PitchAngle(D), -20 * 0.003f, 1e-4f) << "pointer down looks down";
  EXPECT_TRUE(TVector3::PerfectlyEquals(P, TVector3(0, 1, 0))) << "mouse look never moves";

  // Inverted: the pointer going up (by 10) looks down further.
  Navigation.SetInvertVerticalMouseLook(true);
  Glide(0, -10);
  Viewport.Camera()->GetWorldView(P, D, U);
  // The pitch adds up: 20 pixels down before and 10 up now, which inverted also look down, make 30
  // x 0.003 = 0.09 radians below the horizon. The heading keeps its value because the pointer
  // moved along Y only.
  EXPECT_NEAR(PitchAngle(D), -30 * 0.003f, 1e-4f);
  EXPECT_NEAR(HeadingAngle(D), -40 * 0.002f, 1e-4f);

  // A second navigation that wants the lock is told it cannot have it and does not
  // take it; turning mouse look off gives the lock back.
  TZelmarWalkNavigation Second(nullptr);
  Second.SetName("Second");
  Second.Gravity = false;
  Viewport.InsertFront(&Second);
  test::TLogCapture Log(test::TLogCapture::lsLeaveLog);
  Second.SetMouseLook(true);
  ProcessFor(30ms);
  EXPECT_EQ(Lock.Control(), &Navigation);
  // Many frames passed in those 30 ms, and comparing the whole list shows that just one warning
  // was written.
  EXPECT_EQ(Log.WarningMessages(),
            std::vector<std::string>{
                "Multiple components try to control pointer lock at the same time, this is not "
                "possible: Look(TZelmarWalkNavigation) and Second(TZelmarWalkNavigation)"})
      << "once, not every frame";
  // Second still has mouse look switched on. It leaves the viewport before the lock is released,
  // so that it is not there to take it over.
  Viewport.RemoveControl(&Second);
  Navigation.SetMouseLook(false);
  EXPECT_EQ(Lock.Control(), nullptr);
  EXPECT_FALSE(Lock.Locked());

  // Taken again (logged on request), and given back when the viewport leaves the window.
  {
    test::TLogCapture Lines;
    SetPointerLockLogging(true);
    Navigation.SetMouseLook(true);
    EXPECT_TRUE(Lock.Locked());
    // The navigation is not removed itself but leaves the window together with its viewport, and
    // this alone must release the lock.
    Window->Container().Controls().Remove(&Viewport);
    SetPointerLockLogging(false);
    EXPECT_EQ(Lock.Control(), nullptr);
    EXPECT_FALSE(Lock.Locked());
    EXPECT_EQ(Lines.CountLines("Pointer lock (MouseLook) activation by Look(TZelmarWalkNavigation)"), 1)
        << Lines.LogText();
    EXPECT_EQ(
        Lines.CountLines("Pointer lock (MouseLook) release by Look(TZelmarWalkNavigation) due to Container "
                         "change"),
        1)
        << Lines.LogText();
  }
  EXPECT_TRUE(Navigation.MouseLook()) << "the navigation still wants it";

  // A navigation freed while it holds the lock gives it back.
  Window->Container().Controls().InsertFront(&Viewport);
  // Mouse look stayed on while the viewport was out of the window, so the navigation takes the
  // lock again without being asked.
  ASSERT_TRUE(ProcessUntil([&] { return Lock.Control() == &Navigation; }));
  // Made on the heap so that it can be destroyed while it holds the lock. Navigation has to let go
  // first, since the lock has one holder at a time.
  auto *Owned = new TZelmarWalkNavigation(nullptr);
  Owned->Gravity = false;
  Navigation.SetMouseLook(false);
  Viewport.InsertFront(Owned);
  Owned->SetMouseLook(true);
  ASSERT_TRUE(ProcessUntil([&] { return Lock.Control() == Owned; }));
  delete Owned;
  EXPECT_EQ(Lock.Control(), nullptr);
  EXPECT_FALSE(Lock.Locked());
  Window->Container().Controls().Remove(&Viewport);
}

TEST_F(ViewportInputGL, TheWheelZoomsAlongTheDirectionAndHomeRestoresTheHomeView)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  TZelmarExamineNavigation Navigation(nullptr);
  Navigation.Input_Home.Assign(keyHome);
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  const TBox3D Box{{TVector3(-1, -2, -3), TVector3(1, 2, 3)}}; // average size 4
  Navigation.Init(Box, 0.1f);
  TVector3 HomeP, HomeD, HomeU;
  // Init has just placed the camera in the home view. Reading the view back here saves calculating
  // it a second time.
  Viewport.Camera()->GetWorldView(HomeP, HomeD, HomeU);
  EXPECT_TRUE(TVector3::Equals(HomeD, TVector3(0, 0, -1)));
  EXPECT_EQ(Navigation.Input_ZoomIn.Description(), "wheel \"up\"");
  EXPECT_EQ(Navigation.Input_ZoomOut.Description(), "wheel \"down\"");
  ProcessFor(50ms);

  // One notch in: the camera moves along its direction by the box's average size / 30.
  const auto Position = [&] { return Viewport.Camera()->Translation(); };
  User->Wheel(true);
  ASSERT_TRUE(ProcessUntil([&] { return !TVector3::PerfectlyEquals(Position(), HomeP); }));
  // The box measures 2, 4 and 6, on average 4, so one notch is 4 / 30, about 0.133 units. The
  // camera looks along -Z, so zooming in makes Z smaller.
  EXPECT_NEAR(HomeP.Z - Position().Z, 4.0f / 30, 1e-4f);
  EXPECT_NEAR(Position().X, HomeP.X, 1e-5f);
  const TVector3 In = Position();
  User->Wheel(false);
  ASSERT_TRUE(ProcessUntil([&] { return !TVector3::PerfectlyEquals(Position(), In); }));
  EXPECT_NEAR(Position().Z, HomeP.Z, 1e-4f) << "one notch out comes back";

  // Elsewhere, then the Home key: the home view of the navigation box.
  Viewport.Camera()->SetWorldView(TVector3(7, 8, 9), TVector3(1, 0, 0), TVector3(0, 0, 1), TVector3(0, 1, 0));
  User->Key(XK_Home, true);
  User->Key(XK_Home, false);
  // The key also restores the direction and up vectors, which the view set just before had
  // changed; they are checked once the position shows that the key has arrived.
  ASSERT_TRUE(ProcessUntil([&] { return TVector3::Equals(Position(), HomeP); }));
  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  EXPECT_TRUE(TVector3::Equals(D, HomeD)) << D.ToString();
  EXPECT_TRUE(TVector3::Equals(U, HomeU)) << U.ToString();
  EXPECT_TRUE(TVector3::Equals(Viewport.Camera()->GravityUp(), TVector3(0, 1, 0)));
  Window->Container().Controls().Remove(&Viewport);
}

TEST_F(ViewportInputGL, ControlArrowsMoveTheModelByKeysMoveSpeed)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TTimedExamineNavigation Navigation;
  Navigation.SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}}); // average size 2
  Navigation.SetKeysMoveSpeed(0.5f);
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);
  // Ctrl goes down first and up last, so the arrow is not held without it. An arrow on its own
  // would not be counted by the navigation and could leave a rotation behind.
  User->Key(XK_Control_L, true);
  User->Key(XK_Right, true);
  ASSERT_TRUE(ProcessUntil([&] { return Navigation.MoveXIncSeconds > 0.3f; }));
  User->Key(XK_Right, false);
  User->Key(XK_Control_L, false);
  ASSERT_TRUE(ProcessUntil([&] { return Window->Container().Pressed().ModifiersDown().Empty(); }));
  // The model moved along +X by 2 x 0.5 units per second: the camera the other way.
  const TVector3 P = Viewport.Camera()->Translation();
  // With an average size of 2 and a speed of 0.5 the model moves 1 unit per second, so after 0.3 s
  // the camera stands near x = -0.3.
  EXPECT_NEAR(-P.X, 2 * 0.5f * Navigation.MoveXIncSeconds, 1e-4f);
  EXPECT_NEAR(P.Y, 0, 1e-5f);
  EXPECT_NEAR(P.Z, 5, 1e-5f);
  EXPECT_TRUE(Navigation.RotationVelocity().IsPerfectlyZero()) << "Ctrl+arrows do not spin";
  Window->Container().Controls().Remove(&Viewport);
}

TEST_F(ViewportInputGL, DraggingAnOrthographicViewKeepsTheWorldUnderThePointer)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  Viewport.Camera()->SetProjectionType(ptOrthographic);
  Viewport.Camera()->Orthographic()->SetWidth(20);
  TZelmar2DNavigation Navigation(nullptr);
  Navigation.SetNavigationBox(
      TBox3D{{TVector3(-10, -10, -1), TVector3(10, 10, 1)}}); // average size 20 / 3 x 7
  // The first drag must come out exact in spite of this factor; only the second one, without exact
  // movement, is scaled by it.
  Navigation.SetDragMoveSpeed(2);
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);

  // A left drag by (60, 30) pixels (Y up), in steps.
  const auto Drag = [&](int X, int Y) {
    // Takes window pixels with Y down, so subtracting from Y moves the pointer up. Five steps of
    // 12 and 6 pixels make up the (60, 30).
    User->MoveTo(X, Y);
    ProcessFor(30ms);
    User->Button(1, true);
    ProcessUntil([&] { return Window->Container().MousePressed().Contains(buttonLeft); });
    for (int Step = 1; Step <= 5; ++Step) {
      User->MoveTo(X + 60 * Step / 5, Y - 30 * Step / 5);
      ProcessFor(10ms);
    }
    User->Button(1, false);
    ProcessUntil([&] { return !Window->Container().MousePressed().Contains(buttonLeft); });
  };
  // The same two points in container pixels, with Y up: the drag goes from (100, 150) to (160,
  // 180).
  const TVector2 Start(100, Single(WindowHeight - 150)), End(160, Single(WindowHeight - 120));
  // Converted before the drag, because the result depends on the camera. Afterwards the end
  // position has to convert to this same world point.
  const TVector2 Grabbed = Viewport.PositionTo2DWorld(Start, true);
  Drag(100, 150);
  ASSERT_EQ(Window->Container().MousePosition().X, End.X);
  const TVector2 Under = Viewport.PositionTo2DWorld(End, true);
  EXPECT_NEAR(Under.X, Grabbed.X, 1e-3f) << "the grabbed point follows the pointer exactly";
  EXPECT_NEAR(Under.Y, Grabbed.Y, 1e-3f);
  EXPECT_NEAR(Viewport.Camera()->Translation().Z, 10, 1e-5f);

  // Without ExactMovement: DragMoveSpeed x the box's average size / (2 x DPI) per pixel.
  Navigation.SetExactMovement(false);
  const TVector3 Before = Viewport.Camera()->Translation();
  Drag(100, 150);
  // The sides 20, 20 and 2 average 14. At 96 dpi this gives 2 x 14 / (2 x 96), about 0.146 units
  // per pixel, so the drag moves the camera by 8.75 and 4.375 units, against the pointer's
  // direction.
  const Single PerPixel =
      2 * Navigation.EffectiveNavigationBox().AverageSize(false, 1) / (2 * Window->Container().Dpi());
  const TVector3 After = Viewport.Camera()->Translation();
  EXPECT_NEAR(Before.X - After.X, 60 * PerPixel, 1e-3f);
  EXPECT_NEAR(Before.Y - After.Y, 30 * PerPixel, 1e-3f);
  Window->Container().Controls().Remove(&Viewport);
}

TEST_F(ViewportInputGL, TheInteractShortcutIsGlobal)
{
  TInputShortcut *Interact = AllInputs().FindName("interact");
  ASSERT_NE(Interact, nullptr);
  EXPECT_EQ(Interact->Caption(), "Interact (press, open door)");
  EXPECT_EQ(Interact->Group(), igOther);
  EXPECT_EQ(Interact->Description(), "mouse \"left\"");
  EXPECT_EQ(InputsInGroup(igOther).FindName("interact"), Interact);
  // Scripts describe the global shortcuts by name.
  const auto Shortcut = [](const std::string &Name) {
    // The name is put into the expression as it is, so it must not hold a quote. An unknown name
    // is not an error but gives a text that says so, and the last check shows that upper and lower
    // case count as different.
    TZelScriptExpressionOwner E = ParseExpression("shortcut('" + Name + "')");
    auto *S = dynamic_cast<TZelScriptString *>(E->Execute());
    return S != nullptr ? S->Value() : std::string("(not a string)");
  };
  EXPECT_EQ(Shortcut("interact"), "mouse \"left\"");
  EXPECT_EQ(Shortcut("Interact"), "(shortcut name \"Interact\" undefined)");
}

TEST_F(ViewportInputGL, ALongFallTurnsTheCameraAndLandsOnTheFloor)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
  // A green floor slab whose top is at y = 0.
  auto *Floor = new TZelmarScene(&Viewport);
  // The box is 1 high and centred at -0.5, so it reaches from -1 to 0. Its diffuse colour is black
  // and the green is emitted, so the pixel checked at the end does not depend on lights.
  Floor->Load(
      LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n"
                               "Transform { translation 0 -0.5 0 children Shape { appearance Appearance "
                               "{ material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } "
                               "geometry Box { size 200 1 200 } } }\n",
                               ""),
      true);
  Viewport.Items()->Add(Floor);
  Viewport.Camera()->SetWorldView(TVector3(0, 30, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TZelmarWalkNavigation Navigation(nullptr);
  // Without bobbing the eye height stays steady and can be compared with PreferredHeight.
  Navigation.HeadBobbing = 0;
  std::vector<Single> Falls;
  Single MaxWobble = 0;
  Integer TurnSign = 0;
  // Heights are collected in a list, not kept in one variable, so that a second report for the
  // same fall would be noticed.
  Navigation.OnFall = [&](TZelmarNavigation *, Single Height) { Falls.push_back(Height); };
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  // The wobble and the turn exist only during the effect and are back at zero afterwards, so they
  // are sampled on each pass. The sign is kept only when it is not 0, which would otherwise
  // overwrite the side already seen.
  ASSERT_TRUE(ProcessUntil([&] {
    MaxWobble = std::max(MaxWobble, std::fabs(Navigation.FallWobbleAngle()));
    if (Navigation.FallTurnSign() != 0)
      TurnSign = Navigation.FallTurnSign();
    return !Falls.empty();
  }));
  ASSERT_EQ(Falls.size(), 1u);
  // The reported height is the distance really fallen, from 30 down to where the camera is now.
  // The tolerance leaves room for movement between the report and this reading.
  EXPECT_NEAR(Falls[0], 30 - Viewport.Camera()->Translation().Y, 0.2f);
  EXPECT_GT(Falls[0], 27) << "from 30 units to near the eye height";
  EXPECT_GT(MaxWobble, 0) << "a fast fall wobbles";
  ASSERT_NE(TurnSign, 0) << "and turns to a side";
  const TVector3 D = Viewport.Camera()->Direction();
  // The side is not fixed, so the heading is multiplied by the sign: a turn to either side gives a
  // positive number, which must exceed 5 degrees.
  EXPECT_GT(TurnSign * HeadingAngle(D), 5 * Single(M_PI) / 180) << D.ToString();
  EXPECT_NEAR(D.Y, 0, 1e-4f) << "the camera stays level";
  // Standing: the eye at the preferred height, the effect over.
  ASSERT_TRUE(ProcessUntil([&] { return Navigation.OnGround() && Navigation.FallWobbleAngle() == 0; }));
  EXPECT_FALSE(Navigation.Falling());
  EXPECT_EQ(Navigation.FallTurnSign(), 0);
  EXPECT_NEAR(Viewport.Camera()->Translation().Y, Navigation.PreferredHeight, 0.02f);
  ProcessFor(50ms);
  // Asks for a new frame now that the effect is over, so that the picture shows the final view.
  Window->Container().Invalidate();
  ProcessFor(50ms);
  if (const char *Dir = std::getenv("ZELMAR_TEST_PICTURES"); Dir != nullptr && *Dir != 0)
    Window->Container().SaveScreen(std::string("file://") + Dir + "/walk_landed.png");
  // Looking along the floor from 1.6 above it: green below the horizon, sky above.
  const std::unique_ptr<TRGBImage> Screen = Window->Container().SaveScreenImage();
  ASSERT_NE(Screen, nullptr);
  // Rows from the bottom.
  const TVector3Byte Ground = *Screen->PixelPtr(WindowWidth / 2, 10);
  const TVector3Byte Sky = *Screen->PixelPtr(WindowWidth / 2, WindowHeight - 10);
  EXPECT_GT(Ground.Y, 200) << int(Ground.X) << " " << int(Ground.Y) << " " << int(Ground.Z);
  EXPECT_GT(Sky.Z, 200) << int(Sky.X) << " " << int(Sky.Y) << " " << int(Sky.Z);
  Window->Container().Controls().Remove(&Viewport);
  // Standing on the floor for the frames since the landing has not reported another fall.
  EXPECT_EQ(Falls.size(), 1u);
}

TEST_F(ViewportInputGL, AWalkDragBeyondTheDeadZoneWalksAtItsSpeed)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 1, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  TTimedDragWalkNavigation Navigation;
  Navigation.Gravity = false;
  Navigation.MoveSpeed = 2;
  Viewport.SetNavigation(&Navigation);
  Window->Container().Controls().InsertFront(&Viewport);
  ProcessFor(50ms);
  const int X = 200, Y = 150;
  const auto Drag = [&](int Dy, Single Seconds) {
    User->MoveTo(X, Y);
    ProcessFor(30ms);
    User->Button(1, true);
    ProcessUntil([&] { return Window->Container().MousePressed().Contains(buttonLeft); });
    // Up by Dy pixels (Y down on the screen, up in the container).
    Navigation.Held = Window->Container().MousePosition() + TVector2(0, Single(Dy));
    // Cleared while the button is down but the pointer has not moved yet, so only time at the full
    // distance counts. Held is built from the position after the press has been seen, when the
    // pointer is known to rest at the start.
    Navigation.HeldSeconds = 0;
    User->MoveTo(X, Y - Dy);
    ProcessUntil([&] { return Navigation.HeldSeconds > Seconds; });
    User->Button(1, false);
    ProcessUntil([&] { return !Window->Container().MousePressed().Contains(buttonLeft); });
  };
  // This drag is also held for 0.2 s, enough for a movement to show if the dead zone did not stop
  // it.
  Drag(4, 0.2f);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Viewport.Camera()->Translation(), TVector3(0, 1, 0)))
      << "4 pixels are within the dead zone";
  // 25 pixels: (25 - 5) x 0.01 = 0.2 of the move speed, forward.
  Drag(25, 0.3f);
  const TVector3 P = Viewport.Camera()->Translation();
  // A fifth of the speed 2 is 0.4 units per second, about 0.12 units in 0.3 s. The first drag left
  // the camera at z = 0, so the whole distance comes from this one.
  EXPECT_NEAR(-P.Z, 0.2f * 2 * Navigation.HeldSeconds, 1e-3f);
  EXPECT_NEAR(P.X, 0, 1e-5f);
  EXPECT_NEAR(P.Y, 1, 1e-5f);
  Window->Container().Controls().Remove(&Viewport);
}

} // namespace
} // namespace zelmar
