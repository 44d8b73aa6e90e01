#pragma once
// Start-up and shutdown of the user-interface library.

namespace zelmar {

/* After InitializeZelmarGl; a second call does nothing. */
void InitializeZelmarUi();
/* Undoes InitializeZelmarUi (nothing when not initialized). */
void FinalizeZelmarUi();

} // namespace zelmar
