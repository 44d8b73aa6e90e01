// zelmar view FILE [--screenshot OUT.png] [WxH]: opens a window with a viewport that
// shows the model (the camera at its viewpoint or showing the whole model) and an
// examine navigation: drag to rotate, wheel or right drag to zoom, Escape quits.
// With --screenshot one frame is drawn, written to OUT.png, and the program exits.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/keys_mouse.h"
#include "engine/ui/user_interface.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Escape closes the window; other input goes on to the viewport. */
class TViewViewport : public TZelmarViewport {
public:
  TViewViewport(TZelmarWindow &AWindow) : TZelmarViewport(nullptr), FWindow(AWindow) { SetFullSize(true); }
  bool Press(const TInputPressRelease &Event) override
  {
    if (Event.IsKey(keyEscape)) {
      FWindow.Close();
      return true;
    }
    return TZelmarViewport::Press(Event);
  }

private:
  TZelmarWindow &FWindow;
};

} // namespace

int RunView(const TArgs &Args)
{
  std::string FileName, Screenshot;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--screenshot" && I + 1 < Args.size())
      Screenshot = Args[++I];
    else if (FileName.empty() && !Args[I].empty() && Args[I][0] != '-')
      FileName = Args[I];
    else
      return Fail("usage: zelmar view FILE [--screenshot OUT.png]");
  }
  if (FileName.empty())
    return Fail("usage: zelmar view FILE [--screenshot OUT.png]");
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("view: no display (DISPLAY is not set); run under X or Xvfb, or use zelmar render");

  TZelmarApplication &App = *Application();
  TZelmarWindow Window(nullptr);
  Window.SetCaption("Zelmar view - " + FileName + " (drag to rotate, wheel to zoom, Escape quits)");
  Window.SetWidth(800);
  Window.SetHeight(600);
  TViewViewport Viewport(Window);
  auto *Scene = new TZelmarScene(&Viewport);
  try {
    Scene->LoadUrl(FileName);
  } catch (const std::exception &E) {
    return Fail("view: cannot load \"" + FileName + "\": " + E.what());
  }
  Viewport.Items()->Add(Scene);
  auto *Navigation = new TZelmarExamineNavigation(&Viewport);
  Viewport.SetNavigation(Navigation);
  Window.Container().Controls().InsertFront(&Viewport);
  App.SetMainWindow(&Window);
  int Result = 0;
  try {
    Window.Open();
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
  Window.Container().Controls().Remove(&Viewport);
  App.SetMainWindow(nullptr);
  return Result;
}

} // namespace zelmar::tool
