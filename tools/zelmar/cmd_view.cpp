// zelmar view FILE [--wait SECONDS] [--screenshot OUT.png] [--print-camera] [--touch]
//   [--inspector]: opens a window with a viewport that shows the model (the camera at
// its viewpoint or showing the whole model) and the navigation its NavigationInfo asks
// for (examine, walk, fly, 2D or none); the walk keys come from the user configuration.
// The scene runs its events and animations, and collides with its triangles. F8 shows
// the inspector (--inspector: from the start), --touch adds the on-screen joysticks.
// Escape closes the inspector, or quits. --wait, --screenshot and --print-camera are
// steps run in their order once the window is open (--wait keeps the window running
// for that many seconds, --screenshot writes the current frame, --print-camera prints
// the camera's world position and direction); after the last step the program exits.
// --ssao and --ssr turn on screen-space ambient occlusion and reflections; --quiet keeps
// the model's warnings off standard error. --help lists keys and mouse.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/user_config.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/bindable_stack.h"
#include "engine/transform/camera.h"
#include "engine/ui/keys_mouse.h"
#include "engine/ui/pointer_lock.h"
#include "engine/ui/user_interface.h"
#include "engine/viewport/model_viewport.h"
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

/* Escape closes the window; Page Down / Page Up bind the next / previous viewpoint of the
   model, Home goes back to the bound one (without viewpoints, to the examine
   navigation's home view); other input goes on to the viewport. */
class TViewViewport : public TZelmarModelViewport {
public:
  TViewViewport(TZelmarWindow &AWindow) : TZelmarModelViewport(nullptr), FWindow(AWindow) {}
  bool Press(const TInputPressRelease &Event) override
  {
    if (Event.IsKey(keyEscape)) {
      FWindow.Close();
      return true;
    }
    if (FScene && (Event.IsKey(keyPageDown) || Event.IsKey(keyNumpadPageDown)))
      return StepViewpoint(1);
    if (FScene && (Event.IsKey(keyPageUp) || Event.IsKey(keyNumpadPageUp)))
      return StepViewpoint(-1);
    if (FScene && (Event.IsKey(keyHome) || Event.IsKey(keyNumpadHome))) {
      if (FScene->ViewpointsCount() > 0)
        FScene->MoveToViewpoint(std::max(BoundViewpointIndex(), 0));
      else if (auto *Examine = dynamic_cast<TZelmarExamineNavigation *>(Navigation()))
        Examine->GoToHome();
      return true;
    }
    return TZelmarModelViewport::Press(Event);
  }
  void SetScene(TZelmarScene *Value) { FScene = Value; }

private:
  /* The index of the bound viewpoint in the scene's list, or -1. */
  Integer BoundViewpointIndex() const
  {
    const TAbstractViewpointNode *Bound = FScene->Viewpoints().Top();
    for (Integer I = 0; I < FScene->ViewpointsCount(); ++I)
      if (FScene->ViewpointNode(I) == Bound)
        return I;
    return -1;
  }
  bool StepViewpoint(Integer Step)
  {
    const Integer Count = FScene->ViewpointsCount();
    if (Count == 0)
      return true;
    const Integer Bound = BoundViewpointIndex();
    const Integer Next = Bound < 0 ? (Step > 0 ? 0 : Count - 1) : ((Bound + Step) % Count + Count) % Count;
    FScene->MoveToViewpoint(Next);
    return true;
  }

  TZelmarWindow &FWindow;
  TZelmarScene *FScene = nullptr;
};

const char *const ViewUsage =
    "usage: zelmar view FILE [--wait SECONDS] [--screenshot OUT.png] [--print-camera] "
    "[--touch] [--inspector] [--ssao] [--ssr] [--quiet]";

const char *const ViewHelp =
    "Usage: zelmar view FILE [--wait SECONDS] [--screenshot OUT.png] [--print-camera] [--touch]\n"
    "       [--inspector] [--ssao] [--ssr] [--quiet]\n"
    "Shows a model in a window (needs a display). Warnings about the model go to standard\n"
    "error (--quiet: none). The navigation follows the model's NavigationInfo type.\n"
    "Viewpoints:\n"
    "  Page Down / Page Up  the next / previous viewpoint of the model\n"
    "  Home                 back to the current viewpoint (without viewpoints, examine: the\n"
    "                       view along -Z at the whole model)\n"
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
    "--ssao, --ssr: screen-space ambient occlusion, screen-space reflections.\n"
    "F8 (or --inspector): the inspector (hierarchy, properties, log, profiler); F9 in it picks what is\n"
    "  selected under the mouse (nothing, a UI control, a 3D object).\n"
    "Escape closes the inspector, or quits. Walk keys are read from and saved to the user configuration "
    "(view/inputs/...).\n"
    "Steps, run in their order once the window is open (the program exits after the last):\n"
    "  --wait SECONDS       keep the window running (animations, navigation) for SECONDS\n"
    "  --screenshot OUT.png write the current frame\n"
    "  --print-camera       print the camera's world position and direction\n";

/* One step of the command line, run once the window is open. */
struct TViewStep {
  enum TKind { skWait, skScreenshot, skPrintCamera } Kind;
  double Seconds = 0;
  std::string FileName;
};

} // namespace

int RunView(const TArgs &Args)
{
  std::string FileName;
  std::vector<TViewStep> Steps;
  bool Touch = false, ShowInspector = false, Ssao = false, Ssr = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--help" || Args[I] == "-h") {
      std::fputs(ViewHelp, stdout);
      return 0;
    }
    if (Args[I] == "--screenshot" && I + 1 < Args.size())
      Steps.push_back({TViewStep::skScreenshot, 0, Args[++I]});
    else if (Args[I] == "--wait") {
      const std::string V = I + 1 < Args.size() ? Args[++I] : std::string();
      char *End = nullptr;
      const double Seconds = V.empty() ? -1 : std::strtod(V.c_str(), &End);
      if (V.empty() || End != V.c_str() + V.size() || !std::isfinite(Seconds) || Seconds < 0 ||
          Seconds > 3600)
        return Fail("view: --wait needs seconds (0 to 3600), not \"" + V + "\"");
      Steps.push_back({TViewStep::skWait, Seconds, ""});
    } else if (Args[I] == "--print-camera")
      Steps.push_back({TViewStep::skPrintCamera, 0, ""});
    else if (Args[I] == "--touch")
      Touch = true;
    else if (Args[I] == "--inspector")
      ShowInspector = true;
    else if (Args[I] == "--ssao")
      Ssao = true;
    else if (Args[I] == "--ssr")
      Ssr = true;
    else if (FileName.empty() && !Args[I].empty() && Args[I][0] != '-')
      FileName = Args[I];
    else
      return Fail(ViewUsage);
  }
  if (FileName.empty())
    return Fail(ViewUsage);
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("view: no display (DISPLAY is not set); run under X or Xvfb, or use zelmar render");

  TZelmarApplication &App = *Application();
  TZelmarWindow Window(nullptr);
  Window.SetCaption("Zelmar view - " + FileName + " (zelmar view --help lists the keys; Escape quits)");
  Window.SetWidth(800);
  Window.SetHeight(600);
  TViewViewport Viewport(Window);
  ShowModelWarnings();
  Viewport.SetScreenSpaceAmbientOcclusion(Ssao);
  Viewport.SetScreenSpaceReflections(Ssr);
  auto *Scene = new TZelmarScene(&Viewport);
  // What runs in time (interpolators, sensors, scripts, movies, skinning) runs here as in
  // "zelmar render --time"; walking and flying meet the triangles, not the scene's box.
  Scene->SetProcessEvents(true);
  Scene->SetPreciseCollisions(true);
  try {
    Scene->LoadUrl(FileName);
  } catch (const std::exception &E) {
    return FailLoading(FileName, E);
  }
  Window.SetCaption("Zelmar view - " + Scene->DisplayCaption() +
                    " (zelmar view --help lists the keys; Escape quits)");
  // The scene's time starts at 0 on load, as in "zelmar render --time": what render draws
  // at T seconds is what the view shows T seconds after it opened (a glTF animation, whose
  // sensor starts at time 0, plays).
  Scene->RestartTime(0);
  // The same viewport, camera and first frames as "zelmar render" draws offscreen.
  Viewport.ShowModel(Scene);
  Viewport.SetScene(Scene);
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
    Viewport.ShowFirstFrames(Window.Container());
    if (ShowInspector) {
      Window.Container().ToggleInspector();
      // A few frames, so that its panels are filled.
      for (int Frame = 0; Frame < 5; ++Frame)
        App.ProcessEvents(false, false);
    }
    for (const TViewStep &Step : Steps) {
      if (Window.Closed())
        break;
      switch (Step.Kind) {
      case TViewStep::skWait: {
        const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Step.Seconds);
        while (!Window.Closed() && std::chrono::steady_clock::now() < End)
          App.ProcessEvents(false, true);
        break;
      }
      case TViewStep::skScreenshot: {
        std::unique_ptr<TRGBImage> Image =
            Window.Container().SaveScreenRect(Rectangle(0, 0, Window.Width(), Window.Height()));
        SaveImage(*Image, Step.FileName);
        std::printf("%s: %dx%d written\n", Step.FileName.c_str(), Window.Width(), Window.Height());
        break;
      }
      case TViewStep::skPrintCamera: {
        TVector3 Position, Direction, Up;
        if (Viewport.Camera() != nullptr)
          Viewport.Camera()->GetWorldView(Position, Direction, Up);
        std::printf("camera: position %g %g %g direction %g %g %g\n", Position.X, Position.Y, Position.Z,
                    Direction.X, Direction.Y, Direction.Z);
        break;
      }
      }
      std::fflush(stdout);
    }
    if (Steps.empty())
      App.Run();
    else if (!Window.Closed())
      Window.Close();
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
