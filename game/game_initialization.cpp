/*
 * Opens the save store at start-up; shutdown stops the sounds before closing it.
 */
#include "game/game_initialization.h"

#include "game/game_sound.h"
#include "game/save_store.h"

namespace zelmar::game {

void InitializeZelmarGame()
{
  InitializeSaveStore();
}

void FinalizeZelmarGame()
{
  FinalizeGameSound();
  FinalizeSaveStore();
}

} // namespace zelmar::game
