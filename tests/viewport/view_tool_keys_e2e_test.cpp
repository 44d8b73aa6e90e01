// "zelmar view" on an X server of the test's own, played by a user through XTEST: held
// walk keys move the eye over a floor at the avatar's height (also next to pillars
// taller than the avatar), step up a stair, stop at a wall, fall off an edge; flying has
// no gravity and stops at the wall too; Escape first closes the inspector, then quits.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"
#include "window/private_x_server.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A key held for a time, after a pause from the window's appearance or the last release;
   Key 0: the left mouse button held with the pointer DragY pixels above the middle. */
struct THeldKey {
  KeySym Key;
  int PauseMs;
  int HoldMs;
  int DragY = 0;
};

struct TViewRun {
  TProcessResult Process;
  bool WindowSeen = false;
};

/* Runs "zelmar view File Steps..." on Server and plays Keys into its window. */
TViewRun RunViewWithKeys(const TPrivateXServer &Server, const std::string &File,
                         const std::vector<std::string> &Steps, const std::vector<THeldKey> &Keys)
{
  std::vector<std::string> Args{"view", File};
  Args.insert(Args.end(), Steps.begin(), Steps.end());
  auto Process = std::async(
      std::launch::async, [&] { return RunProcess(ZelmarToolPath(), Args, "", {"DISPLAY=" + Server.Name}); });
  TViewRun Run;
  if (Display *D = XOpenDisplay(Server.Name.c_str())) {
    if (const ::Window W = WaitForViewableWindow(D, 800, 600)) {
      Run.WindowSeen = true;
      int X = 0, Y = 0;
      ::Window Child;
      XTranslateCoordinates(D, W, DefaultRootWindow(D), 400, 300, &X, &Y, &Child);
      XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
      XSetInputFocus(D, W, RevertToPointerRoot, CurrentTime);
      XSync(D, False);
      for (const THeldKey &K : Keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(K.PauseMs));
        if (K.Key == 0) {
          XTestFakeButtonEvent(D, 1, True, CurrentTime);
          XSync(D, False);
          for (int Step = 1; Step <= 10; ++Step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            XTestFakeMotionEvent(D, DefaultScreen(D), X, Y - K.DragY * Step / 10, CurrentTime);
            XSync(D, False);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(K.HoldMs));
          XTestFakeButtonEvent(D, 1, False, CurrentTime);
          XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
          XSync(D, False);
          continue;
        }
        XTestFakeKeyEvent(D, XKeysymToKeycode(D, K.Key), True, CurrentTime);
        XSync(D, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(K.HoldMs));
        XTestFakeKeyEvent(D, XKeysymToKeycode(D, K.Key), False, CurrentTime);
        XSync(D, False);
      }
    }
    XCloseDisplay(D);
  }
  Run.Process = Process.get();
  return Run;
}

struct TCamera {
  bool Found = false;
  float X = 0, Y = 0, Z = 0;
};

/* The last "camera: position X Y Z ..." line of Output. */
TCamera LastCamera(const std::string &Output)
{
  TCamera C;
  for (const std::string &Line : SplitLines(Output)) {
    float X, Y, Z;
    if (std::sscanf(Line.c_str(), "camera: position %f %f %f", &X, &Y, &Z) == 3)
      C = {true, X, Y, Z};
  }
  return C;
}

// A 40 x 40 ground with its top at y = 0, two pillars of 3 m beside the way, a stair
// 0.3 m high from z = 7 to z = -3 and a wall 3 m high at z = -8.
const char *const WorldModel = R"(#X3D V3.2 utf8
PROFILE Interchange
NavigationInfo { type "WALK" speed 5 avatarSize [0.25 1.6 0.75] headlight TRUE }
Viewpoint { position 0 1.6 10 }
Transform { translation 0 -0.5 0 children Shape { geometry Box { size 40 1 40 } } }
Transform { translation -5 1.5 8 children Shape { geometry Box { size 1 3 1 } } }
Transform { translation 5 1.5 8 children Shape { geometry Box { size 1 3 1 } } }
Transform { translation 0 0.15 2 children Shape { geometry Box { size 6 0.3 10 } } }
Transform { translation 0 1.5 -8 children Shape { geometry Box { size 20 3 0.5 } } }
)";

// The small floor of a user's report: 10 x 10, its top at y = -4.5, from z = 25 to 35.
const char *const SmallFloorModel = R"(#X3D V3.2 utf8
PROFILE Interchange
NavigationInfo { type "WALK" speed 5 }
Viewpoint { position 0 -3 30 }
Transform { translation 0 -5 30 children Shape { geometry Box { size 10 1 10 } } }
)";

class ViewToolKeys : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!Server.Ready())
      GTEST_SKIP() << Server.Error;
  }
  TPrivateXServer Server{false, "1024x768x24"};
  TTempDir Dir;
};

} // namespace

TEST_F(ViewToolKeys, StandingStillTheEyeIsAtTheAvatarHeightBesidePillars)
{
  WriteFile(Dir.File("world.x3dv"), WorldModel);
  const TViewRun R = RunViewWithKeys(Server, Dir.File("world.x3dv"), {"--wait", "1.5", "--print-camera"}, {});
  ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
  const TCamera C = LastCamera(R.Process.Output);
  ASSERT_TRUE(C.Found) << R.Process.Output;
  // Not the top of the world's box (3 m) plus the height.
  EXPECT_NEAR(C.Y, 1.6f, 0.1f);
  EXPECT_NEAR(C.Z, 10.0f, 0.01f);
}

// Forward is W, or Up: each moves along the view direction and keeps the eye on the floor.
TEST_F(ViewToolKeys, HeldForwardKeysWalkOnTheSmallFloor)
{
  WriteFile(Dir.File("floor.x3dv"), SmallFloorModel);
  for (const KeySym Key : {KeySym(XK_w), KeySym(XK_Up)}) {
    SCOPED_TRACE(XKeysymToString(Key));
    const TViewRun R =
        RunViewWithKeys(Server, Dir.File("floor.x3dv"), {"--wait", "3", "--print-camera"}, {{Key, 500, 500}});
    ASSERT_TRUE(R.WindowSeen);
    ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
    const TCamera C = LastCamera(R.Process.Output);
    ASSERT_TRUE(C.Found) << R.Process.Output;
    EXPECT_LT(C.Z, 29.0f) << "moved forward (along -Z)";
    EXPECT_GT(C.Z, 25.0f) << "still over the floor";
    EXPECT_NEAR(C.Y, -2.9f, 0.15f) << "the avatar height over the floor's top";
    EXPECT_NEAR(C.X, 0.0f, 0.01f);
  }
}

// A left drag upwards walks forward too.
TEST_F(ViewToolKeys, ForwardDragWalksOnTheSmallFloor)
{
  WriteFile(Dir.File("floor.x3dv"), SmallFloorModel);
  const TViewRun R =
      RunViewWithKeys(Server, Dir.File("floor.x3dv"), {"--wait", "3", "--print-camera"}, {{0, 500, 500, 60}});
  ASSERT_TRUE(R.WindowSeen);
  ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
  const TCamera C = LastCamera(R.Process.Output);
  ASSERT_TRUE(C.Found) << R.Process.Output;
  EXPECT_LT(C.Z, 29.5f) << "moved forward (along -Z)";
  EXPECT_GT(C.Z, 25.0f) << "still over the floor";
  EXPECT_NEAR(C.Y, -2.9f, 0.15f) << "the avatar height over the floor's top";
}

TEST_F(ViewToolKeys, WalkingOffTheEdgeFalls)
{
  WriteFile(Dir.File("floor.x3dv"), SmallFloorModel);
  const TViewRun R =
      RunViewWithKeys(Server, Dir.File("floor.x3dv"), {"--wait", "5", "--print-camera"}, {{XK_w, 500, 2500}});
  ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
  const TCamera C = LastCamera(R.Process.Output);
  ASSERT_TRUE(C.Found) << R.Process.Output;
  EXPECT_LT(C.Z, 25.0f) << "past the floor's far edge";
  EXPECT_LT(C.Y, -5.0f) << "fell below the floor";
}

TEST_F(ViewToolKeys, StepsUpTheStairAndStopsAtTheWall)
{
  WriteFile(Dir.File("world.x3dv"), WorldModel);
  {
    // 5 m per second for about a second: on the stair.
    const TViewRun R = RunViewWithKeys(Server, Dir.File("world.x3dv"), {"--wait", "3.5", "--print-camera"},
                                       {{XK_w, 500, 1000}});
    ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
    const TCamera C = LastCamera(R.Process.Output);
    ASSERT_TRUE(C.Found) << R.Process.Output;
    ASSERT_LT(C.Z, 6.0f);
    ASSERT_GT(C.Z, -2.0f);
    EXPECT_NEAR(C.Y, 1.9f, 0.1f) << "on the stair, 0.3 m higher";
  }
  {
    const TViewRun R = RunViewWithKeys(Server, Dir.File("world.x3dv"), {"--wait", "6", "--print-camera"},
                                       {{XK_w, 500, 4000}});
    ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
    const TCamera C = LastCamera(R.Process.Output);
    ASSERT_TRUE(C.Found) << R.Process.Output;
    EXPECT_GT(C.Z, -7.75f) << "stopped by the wall";
    EXPECT_LT(C.Z, -5.0f) << "walked up to the wall";
    EXPECT_NEAR(C.Y, 1.6f, 0.1f) << "down from the stair again";
  }
}

TEST_F(ViewToolKeys, EscapeClosesTheInspectorThenQuits)
{
  WriteFile(Dir.File("floor.x3dv"), SmallFloorModel);
  // One Escape: the inspector goes, the view runs on to its last step.
  const TViewRun One =
      RunViewWithKeys(Server, Dir.File("floor.x3dv"), {"--inspector", "--wait", "3", "--print-camera"},
                      {{XK_Escape, 500, 50}});
  ASSERT_EQ(One.Process.ExitStatus, 0) << One.Process.Error;
  EXPECT_TRUE(LastCamera(One.Process.Output).Found) << "one Escape did not quit";
  // Two: it quits before the last step.
  const TViewRun Two =
      RunViewWithKeys(Server, Dir.File("floor.x3dv"), {"--inspector", "--wait", "3", "--print-camera"},
                      {{XK_Escape, 500, 50}, {XK_Escape, 300, 50}});
  ASSERT_EQ(Two.Process.ExitStatus, 0) << Two.Process.Error;
  EXPECT_FALSE(LastCamera(Two.Process.Output).Found) << "the second Escape quits";
}

// Flying: no gravity (the eye stays 3 m up), held W moves along the view and the wall stops it.
TEST_F(ViewToolKeys, FlyingStopsAtTheWallWithoutFalling)
{
  std::string Fly = WorldModel;
  Fly.replace(Fly.find("\"WALK\""), 6, "\"FLY\"");
  Fly.replace(Fly.find("position 0 1.6 10"), 17, "position 0 3 10");
  WriteFile(Dir.File("fly.x3dv"), Fly);
  const TViewRun R =
      RunViewWithKeys(Server, Dir.File("fly.x3dv"), {"--wait", "6", "--print-camera"}, {{XK_w, 500, 4000}});
  ASSERT_EQ(R.Process.ExitStatus, 0) << R.Process.Error;
  const TCamera C = LastCamera(R.Process.Output);
  ASSERT_TRUE(C.Found) << R.Process.Output;
  EXPECT_NEAR(C.Y, 3.0f, 0.05f) << "no gravity";
  EXPECT_GT(C.Z, -7.75f) << "stopped by the wall";
  EXPECT_LT(C.Z, -5.0f) << "flew up to the wall";
}
