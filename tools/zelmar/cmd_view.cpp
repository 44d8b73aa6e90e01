// zelmar view FILE [--screenshot OUT.png] [--touch] [--inspector]: opens a window
// with a viewport that shows the model (the camera at its viewpoint or showing the
// whole model) and the navigation its NavigationInfo asks for (examine, walk, fly,
// 2D or none); the walk keys come from the user configuration. F8 shows the
// inspector (--inspector: from the start), --touch adds the on-screen joysticks.
// Escape quits. With --screenshot one frame is drawn, written to OUT.png, and the
// program exits. --help lists keys and mouse.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/user_config.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/keys_mouse.h"
#include "engine/ui/pointer_lock.h"
#include "engine/ui/user_interface.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Escape closes the window; other input goes on to the viewport. */
class TViewViewport : public TZelmarAutoNavigationViewport {
public:
  TViewViewport(TZelmarWindow &AWindow) : TZelmarAutoNavigationViewport(nullptr), FWindow(AWindow)
  {
    SetFullSize(true);
    SetAutoNavigation(true);
  }
  bool Press(const TInputPressRelease &Event) override
  {
    if (Event.IsKey(keyEscape)) {
      FWindow.Close();
      return true;
    }
    return TZelmarAutoNavigationViewport::Press(Event);
  }

private:
  TZelmarWindow &FWindow;
};

const char *const ViewHelp =
    "usage: zelmar view FILE [--screenshot OUT.png] [--touch] [--inspector]\n"
    "Shows a model in a window. The navigation follows the model's NavigationInfo type.\n"
    "Examine (the default):\n"
    "  left drag            rotate (Shift+left or middle drag: move, Ctrl+left or right drag: zoom)\n"
    "  wheel, + / -         zoom\n"
    "  arrows               spin (Space or a click stops it); Ctrl+arrows move\n"
    "  two fingers          pinch to zoom, pan to move\n"
    "Walk and fly:\n"
    "  W / S or Up / Down   forward / backward;  A / D  step left / right\n"
    "  Left / Right         turn (Ctrl: slower)\n"
    "  Space / C            jump / crouch (flying: up / down)\n"
    "  Shift                run;  + / -  faster / slower\n"
    "  left drag            walk and turn; right drag: step sideways, up and down\n"
    "2D: left drag moves, the wheel zooms.\n"
    "--touch: on-screen joysticks (drag a lever) drive the navigation.\n"
    "F8 (or --inspector): the inspector (hierarchy, properties, log, profiler); F9 in it picks what is\n"
    "  selected under the mouse (nothing, a UI control, a 3D object).\n"
    "Escape quits. Walk keys are read from and saved to the user configuration (view/inputs/...).\n";

} // namespace

int RunView(const TArgs &Args)
{
  std::string FileName, Screenshot;
  bool Touch = false, ShowInspector = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--help" || Args[I] == "-h") {
      std::fputs(ViewHelp, stdout);
      return 0;
    }
    if (Args[I] == "--screenshot" && I + 1 < Args.size())
      Screenshot = Args[++I];
    else if (Args[I] == "--touch")
      Touch = true;
    else if (Args[I] == "--inspector")
      ShowInspector = true;
    else if (FileName.empty() && !Args[I].empty() && Args[I][0] != '-')
      FileName = Args[I];
    else
      return Fail("usage: zelmar view FILE [--screenshot OUT.png] [--touch] [--inspector]");
  }
  if (FileName.empty())
    return Fail("usage: zelmar view FILE [--screenshot OUT.png] [--touch] [--inspector]");
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("view: no display (DISPLAY is not set); run under X or Xvfb, or use zelmar render");

  TZelmarApplication &App = *Application();
  TZelmarWindow Window(nullptr);
  Window.SetCaption("Zelmar view - " + FileName + " (zelmar view --help lists the keys; Escape quits)");
  Window.SetWidth(800);
  Window.SetHeight(600);
  TViewViewport Viewport(Window);
  // The camera starts at the model's viewpoint (or a view of the whole model) and
  // follows the viewpoints it binds.
  Viewport.SetAutoCamera(true);
  auto *Scene = new TZelmarScene(&Viewport);
  try {
    Scene->LoadUrl(FileName);
  } catch (const std::exception &E) {
    return Fail("view: cannot load \"" + FileName + "\": " + E.what());
  }
  Window.SetCaption("Zelmar view - " + Scene->DisplayCaption() +
                    " (zelmar view --help lists the keys; Escape quits)");
  Viewport.Items()->Add(Scene);
  Viewport.AssignDefaultNavigation();
  TZelmarConfig &Config = UserConfig();
  Config.Load();
  Viewport.OwnWalkNavigation()->Inputs().LoadFromConfig(Config, "view");
  Window.Container().Controls().InsertFront(&Viewport);
  TZelmarTouchNavigation TouchNavigation(nullptr);
  if (Touch) {
    TouchNavigation.SetFullSize(true);
    TouchNavigation.SetViewport(&Viewport);
    TouchNavigation.SetAutoTouchInterface(true);
    Window.Container().Controls().InsertFront(&TouchNavigation);
  }
  InputInspector().Key = keyF8;
  App.SetMainWindow(&Window);
  int Result = 0;
  try {
    Window.Open();
    if (ShowInspector) {
      Window.Container().ToggleInspector();
      // A few frames, so that its panels are filled.
      for (int Frame = 0; Frame < 5; ++Frame)
        App.ProcessEvents(false, false);
    }
    if (!Screenshot.empty()) {
      std::unique_ptr<TRGBImage> Image =
          Window.Container().SaveScreenRect(Rectangle(0, 0, Window.Width(), Window.Height()));
      SaveImage(*Image, Screenshot);
      std::printf("%s: %dx%d written\n", Screenshot.c_str(), Window.Width(), Window.Height());
      Window.Close();
    } else {
      App.Run();
    }
  } catch (const std::exception &E) {
    Result = Fail(std::string("view: ") + E.what());
  }
  Viewport.OwnWalkNavigation()->Inputs().SaveToConfig(Config, "view");
  Config.Save();
  Window.Container().Controls().Remove(&TouchNavigation);
  TouchNavigation.SetViewport(nullptr);
  Window.Container().Controls().Remove(&Viewport);
  App.SetMainWindow(nullptr);
  return Result;
}

} // namespace zelmar::tool
