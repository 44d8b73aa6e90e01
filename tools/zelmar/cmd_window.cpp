// zelmar window [--fullscreen | --window | --geometry WxH+X+Y] [--display NAME] ...
// Opens a window, clears it to a colour, writes every key and mouse press to the
// standard output and the log, and quits on Escape (or when the window is closed).
// The first program to run on a new machine: it shows that X11, GLX and input work.
#include <cstdio>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"
#include "engine/ui/keys_mouse.h"
#include "engine/ui/user_interface.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

void Report(const std::string &Line)
{
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
  WriteLog("Input", Line);
}

/* Covers the window and reports every press and release; Escape closes the window. */
class TInputReporter : public TZelmarUserInterface {
public:
  explicit TInputReporter(TZelmarWindow &AWindow) : TZelmarUserInterface(nullptr), FWindow(AWindow)
  {
    SetFullSize(true);
  }
  bool Press(const TInputPressRelease &Event) override
  {
    Report("press: " + Event.Description());
    if (Event.IsKey(keyEscape))
      FWindow.Close();
    return true;
  }
  bool Release(const TInputPressRelease &Event) override
  {
    Report("release: " + Event.Description());
    return true;
  }

private:
  TZelmarWindow &FWindow;
};

} // namespace

int RunWindow(const TArgs &Args)
{
  // The standard option parser prints the options and ends the program.
  if (AsksForHelp(Args))
    std::fputs("Usage: zelmar window [OPTIONS]\n\n"
               "Opens a window that shows the keys and mouse buttons pressed in it; Escape quits.\n\n",
               stdout);
  // The window and application options come from the subcommand's arguments.
  std::vector<std::string> Items{Parameters()[0]};
  Items.insert(Items.end(), Args.begin(), Args.end());
  Parameters().Assign(Items);

  int Result = 0;
  {
    TZelmarApplication &App = *Application();
    TZelmarWindow Window(nullptr);
    Window.SetCaption("Zelmar window - press keys, Escape quits");
    Window.SetWidth(640);
    Window.SetHeight(480);
    Window.SetAutoRedisplay(false);
    Window.Container().SetBackgroundColor(TVector4(0.1f, 0.35f, 0.45f, 1.0f));
    TInputReporter Reporter(Window);
    Window.Container().Controls().InsertFront(&Reporter);
    App.SetMainWindow(&Window);
    App.ParseStandardOptions();
    if (Parameters().High() > 0) {
      Result = Fail("window: unknown argument \"" + Parameters()[1] + "\"");
    } else {
      Window.Open();
      Report("open: " + std::to_string(Window.Width()) + "x" + std::to_string(Window.Height()) + " at " +
             std::to_string(Window.Left()) + "," + std::to_string(Window.Top()));
      App.Run();
      Report("closed");
    }
    App.SetMainWindow(nullptr);
  }
  return Result;
}

} // namespace zelmar::tool
