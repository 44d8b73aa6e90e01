// Admiral Fudge's Crumb Bastion: names the application, opens the 1280 x 720
// window and runs the loop; the play view is made once the GL context exists.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"
#include "engine/engine_initialization.h"
#include "engine/files/data_locations.h"
#include "engine/files/uri.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "game/game_initialization.h"
#include "game/game_switches.h"
#include "game/view_play.h"

using namespace zelmar;

namespace {

TZelmarWindow *Window = nullptr;
game::TViewPlay *ViewPlay = nullptr;

void ApplicationInitialize()
{
  ViewPlay = new game::TViewPlay(Application());
  ViewPlay->Session().OnTerminate = [] { Application()->Terminate(); };
  Window->Container().SetView(ViewPlay);
}

/* Run from the build tree too: when the detected data location holds no game
   data, read the source tree's. */
void UseSourceDataWhenNotInstalled()
{
  const std::string Detected = UriToFilenameSafe(ResolveZelmarDataUrl("zelmar-data:/gfx/tin.png"));
  if (!Detected.empty() && std::filesystem::exists(Detected))
    return;
  if (std::filesystem::is_directory(ADML_SOURCE_DATA)) {
    SetApplicationDataOverride(FilenameToUriSafe(ADML_SOURCE_DATA));
    // The engine's log line names the detected path, which is not the one used.
    WriteLog("Path", "Program data path is \"" + ApplicationDataOverride() +
                         "\" (the game's data in the source tree: the detected path has none)");
  }
}

/* "--help": the engine's options, where the log goes and the ADML_ switches. */
std::string HelpText()
{
  return Application()->HelpText() +
         "\n\nThe log goes to admiral_fudge.log in the configuration folder "
         "($XDG_CONFIG_HOME/admiral_fudge/,\nor ~/.config/admiral_fudge/ when XDG_CONFIG_HOME is not set; "
         "the "
         "settings and saves are in\nadmiral_fudge.conf there), to FILE with --log-file FILE, or to the "
         "standard output with\nZELMAR_LOG=stdout.\n\n"
         "Environment switches (for automated play-throughs and screenshots; a switch is set\n"
         "when it is not empty, numbers outside a range are clamped into it):\n" +
         game::GameSwitchesHelp();
}

/* Whether "--help" or "-h" is among the program's arguments. */
bool AsksForHelp()
{
  for (Integer I = 1; I <= Parameters().High(); ++I)
    if (Parameters()[I] == "--help" || Parameters()[I] == "-h")
      return true;
  return false;
}

/* False when it answered --help (the program then ends with exit code 0). */
bool ProjectSettings()
{
  SetApplicationName("admiral_fudge");
  ApplicationProperties().SetCaption("Admiral Fudge\u2019s Crumb Bastion");
  ApplicationProperties().SetVersion("0.14");
  if (AsksForHelp()) {
    std::fputs((HelpText() + "\n").c_str(), stdout);
    return false;
  }
  Application()->ParseStandardOptions();
  // Without --log-file and ZELMAR_LOG=stdout the log goes to the configuration folder's
  // admiral_fudge.log, not to the standard output.
  const char *LogVariable = std::getenv("ZELMAR_LOG");
  if (!(LogVariable && std::string(LogVariable) == "stdout"))
    SetLogStandardOutputAllowed(false);
  StartLog();
  UseSourceDataWhenNotInstalled();
  ApplicationProperties().InitializeRelease();
  return true;
}

/* After every option was taken: anything left is an error (exit code 2). */
bool NoArgumentsLeft()
{
  if (Parameters().High() < 1)
    return true;
  const std::string &First = Parameters()[1];
  std::fprintf(stderr,
               "admiral_fudge: %s \"%s\"\nUsage: admiral_fudge [OPTIONS]   (admiral_fudge --help lists the "
               "options and the ADML_ switches)\n",
               First.starts_with("-") ? "unknown option" : "unexpected argument", First.c_str());
  return false;
}

void GameStartup()
{
  Application()->OnInitialize = TProcedure::Function(&ApplicationInitialize);
  Window = new TZelmarWindow(Application());
  Application()->SetMainWindow(Window);
  Window->SetWidth(1280);
  Window->SetHeight(720);
  // The game draws in 2D only: without a depth and a stencil buffer Mesa's software
  // rasteriser does about an eighth less work per frame.
  Window->DepthBits = 0;
  Window->StencilBits = 0;
  // Images and rectangles, circles and lines go to GL in batches.
  Window->Container().SetUserInterfaceBatching(true);
  Window->ParseWindowOptions();
}

/* The reverse of GameStartup and ApplicationInitialize, before the game's and the
   engine's finalisation: the play view stops (a resumed run is stored, the run's
   score banked) while the save data is still the player's, then the view and the
   window go. */
void GameShutdown()
{
  if (Window && ViewPlay)
    Window->Container().SetView(nullptr);
  delete ViewPlay;
  ViewPlay = nullptr;
  delete Window;
  Window = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
  int Result = 0;
  try {
    InitializeZelmarEngine(argc, argv);
    game::InitializeZelmarGame();
    if (!ProjectSettings())
      Result = 0; // --help
    else {
      GameStartup();
      if (NoArgumentsLeft())
        Window->OpenThenRun();
      else
        Result = 2;
    }
  } catch (const std::exception &E) {
    std::fprintf(stderr, "admiral_fudge: %s\n", ExceptionDescription(E).c_str());
    Result = 1;
  }
  try {
    GameShutdown();
  } catch (const std::exception &E) {
    std::fprintf(stderr, "admiral_fudge: %s\n", ExceptionDescription(E).c_str());
    Result = 1;
  }
  try {
    game::FinalizeZelmarGame();
    FinalizeZelmarEngine();
  } catch (const std::exception &E) {
    std::fprintf(stderr, "admiral_fudge: %s\n", ExceptionDescription(E).c_str());
    Result = 1;
  }
  return Result;
}
