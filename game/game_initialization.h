#pragma once
// Start-up and shutdown of the game library, called after the engine's.

namespace zelmar::game {

/* Nothing to register yet; the save store and the sound table start on first use. */
void InitializeZelmarGame();
/* Stops the sound table and forgets the save data. */
void FinalizeZelmarGame();

} // namespace zelmar::game
