// A scene shown in a window reloads its model when the file changed while the window
// was not focused: the window checks the watched files when it gains the focus (the
// X server's FocusIn), and the file monitor reloads the scene. On a private X server,
// whose focus the test moves.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/files/file_monitor.h"
#include "engine/render/renderable_scene.h"
#include "engine/viewport/viewport.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "gl/gl_test_support.h"
#include "support/engine_fixture.h"
#include "support/test_env.h"
#include "window/private_x_server.h"

namespace zelmar {
namespace {

using namespace std::chrono_literals;

std::string TitledWorld(const std::string &Title)
{
  return "#X3D V3.2 utf8\nPROFILE Interchange\nWorldInfo { title \"" + Title +
         "\" }\n"
         "Shape { geometry Box { } }\n";
}

void SetModified(const std::string &FileName, time_t Seconds)
{
  const struct timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, FileName.c_str(), Times, 0), 0);
}

class SceneReloadOnFocusGL : public test::TEngineTest {
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    ZELMAR_REQUIRE_DISPLAY();
    Server = std::make_unique<test::TPrivateXServer>(false);
    ASSERT_TRUE(Server->Ready()) << Server->Error;
    Application()->XDisplayName = Server->Name;
    // As after the debug start-up: files may be watched, and are compared on focus.
    FileMonitor().MakePossiblyEnabled();
    FileMonitor().SetEnabled(true);
    User = XOpenDisplay(Server->Name.c_str());
    ASSERT_NE(User, nullptr);
  }
  void TearDown() override
  {
    if (User != nullptr)
      XCloseDisplay(User);
    TEngineTest::TearDown();
    Server.reset();
  }
  /* Gives the keyboard focus to the X window Target (the root: away from every window). */
  void Focus(::Window Target)
  {
    XSetInputFocus(User, Target, RevertToPointerRoot, CurrentTime);
    XSync(User, False);
  }
  /* Runs the application's loop until Done or 10 s passed. */
  bool ProcessUntil(const std::function<bool()> &Done)
  {
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    while (!Done() && std::chrono::steady_clock::now() < Deadline) {
      Application()->ProcessEvents(false, false);
      std::this_thread::sleep_for(1ms);
    }
    return Done();
  }
  std::unique_ptr<test::TPrivateXServer> Server;
  Display *User = nullptr;
  test::TTempDir Dir;
};

TEST_F(SceneReloadOnFocusGL, GainingTheFocusReloadsAChangedModel)
{
  const std::string File = Dir.File("hall.x3dv");
  test::WriteFile(File, TitledWorld("Hall"));
  SetModified(File, 1000000000);
  TZelmarWindow Window(nullptr);
  Window.SetWidth(200);
  Window.SetHeight(150);
  TZelmarViewport Viewport(nullptr);
  Viewport.SetFullSize(true);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->LoadUrl(File);
  Viewport.Items()->Add(Scene);
  Window.Container().Controls().InsertFront(&Viewport);
  Window.Open();
  Focus(Window.WindowXID());
  ASSERT_TRUE(ProcessUntil([&] { return Window.Focused(); }));
  ASSERT_EQ(Scene->DisplayCaption(), "Hall");

  Focus(DefaultRootWindow(User));
  ASSERT_TRUE(ProcessUntil([&] { return !Window.Focused(); }));
  test::WriteFile(File, TitledWorld("Hall, repainted"));
  SetModified(File, 1000000100);
  EXPECT_EQ(Scene->DisplayCaption(), "Hall") << "nothing looks at the file while the window is away";
  Focus(Window.WindowXID());
  ASSERT_TRUE(ProcessUntil([&] { return Window.Focused(); }));
  EXPECT_EQ(Scene->DisplayCaption(), "Hall, repainted") << "the focus check reloaded the scene";
  EXPECT_EQ(Scene->ShapesActiveCount(), 1u);
  Window.Close();
}

} // namespace
} // namespace zelmar
