#pragma once
// Start-up and shutdown of the sound library.

namespace zelmar {

/* Registers TZelmarSound for designs ("Sound"). */
void InitializeZelmarAudio();
/* Destroys the sound engine and frees the sound format registry. */
void FinalizeZelmarAudio();

} // namespace zelmar
