#include "game/game_initialization.h"

#include "game/game_sound.h"
#include "game/save_store.h"

namespace zelmar::game {

void InitializeZelmarGame() {}

void FinalizeZelmarGame()
{
  FinalizeGameSound();
  SaveData = TSaveData{};
}

} // namespace zelmar::game
