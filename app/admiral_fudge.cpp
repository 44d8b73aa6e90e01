// Admiral Fudge's Crumb Bastion: names the application, opens the 1280 x 720
// window and runs the loop; the play view is made once the GL context exists.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/engine_initialization.h"
#include "engine/files/data_locations.h"
#include "engine/files/uri.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "game/game_initialization.h"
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
  if (std::filesystem::is_directory(ADML_SOURCE_DATA))
    SetApplicationDataOverride(FilenameToUriSafe(ADML_SOURCE_DATA));
}

void ProjectSettings()
{
  SetApplicationName("admiral_fudge");
  ApplicationProperties().SetCaption("Admiral Fudge\u2019s Crumb Bastion");
  ApplicationProperties().SetVersion("0.14");
  Application()->ParseStandardOptions();
  StartLog();
  UseSourceDataWhenNotInstalled();
  ApplicationProperties().InitializeRelease();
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
    ProjectSettings();
    GameStartup();
    Window->OpenThenRun();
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
