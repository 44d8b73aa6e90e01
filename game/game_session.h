#pragma once
// TGameSession: the game from the program's start to its end, without any
// drawing: the model of the running game, the screens, the autoplay bot, the
// frame update that turns real seconds into simulation steps, the test
// switches ADML_... read at start, and the request to end the program. The play
// view holds one and draws it; tests drive one headless. Main thread only.

#include <memory>

#include "engine/base/base_types.h"
#include "game/auto_play_bot.h"
#include "game/game_model.h"
#include "game/game_screens.h"

namespace zelmar::game {

class TGameSession {
public:
  /* Model: the game's model, a plain TGameModel when null (tests pass one that watches its steps). */
  explicit TGameSession(std::unique_ptr<TGameModel> AModel = nullptr);
  TGameSession(const TGameSession &) = delete;
  TGameSession &operator=(const TGameSession &) = delete;

  TGameModel &Model() { return *FModel; }
  const TGameModel &Model() const { return *FModel; }
  TGameScreens &Screens() { return FScreens; }
  const TGameScreens &Screens() const { return FScreens; }
  TAutoPlayBot &Bot() { return FBot; }

  /* Seconds after which the program ends, 0 never (ADML_QUITAFTER). */
  Single QuitAfter = 0;
  /* Real seconds since the start (with ADML_FRAMETIME, frames times that). */
  Single RunTime = 0;
  /* ADML_FRAMETIME, 0 for the real frame time. */
  Single FrameTime = 0;
  /* ADML_SAVERUN wave, 0 none. */
  Integer SaveRunAt = 0;
  /* ADML_HOLDWAVE wave, 0 none. */
  Integer HoldAt = 0;
  /* What the title screen says about the save file once (it was damaged and a
     copy kept); empty when there is nothing to say, cleared once the player has
     seen the title and left it. */
  std::string SaveNotice;

  /* Seeds the generator, builds the level, loads the save store and the sound
     table, applies the switches and opens the title. */
  void Start();
  /* Stores a resumed unfinished run and banks the score. */
  void Stop();
  /* One frame: clocks, the end of the program, the switches, the bot and the
     simulation steps of SecondsPassed real seconds. */
  void Update(Single SecondsPassed);
  /* The switches read after the title menu opened, in their order. */
  void ApplyStartSwitches();

  /* Whether the program was asked to end (ADML_QUITAFTER, ADML_SAVERUN, "Quit"). */
  bool TerminateRequested() const { return FTerminateRequested; }
  /* Asks the application to end, and again on every later frame until it does
     (a request made before the application's loop runs ends it too). */
  void RequestTerminate();
  /* Called by RequestTerminate; null: only TerminateRequested is set. */
  void (*OnTerminate)() = nullptr;

private:
  std::unique_ptr<TGameModel> FModel;
  TGameScreens FScreens;
  TAutoPlayBot FBot;
  bool FTerminateRequested = false;
  bool FSaveNoticeShown = false;
  bool FHolding = false;
};

} // namespace zelmar::game
