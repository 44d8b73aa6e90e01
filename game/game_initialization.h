#pragma once
// Start-up and shutdown of the game library, called after the engine's.

namespace zelmar::game {

/* Opens the save store for writing; the sound table starts on first use. */
void InitializeZelmarGame();
/* Stops the sound table and closes the save store (its data forgotten, no more writes). */
void FinalizeZelmarGame();

} // namespace zelmar::game
