#pragma once
// Start-up and shutdown of the window library.

namespace zelmar {

/* After InitializeZelmarUi; a second call does nothing. */
void InitializeZelmarWindow();
/* Frees the application (closing its windows and the display connection); the
   accessor Application() then returns nullptr until the next start-up. */
void FinalizeZelmarWindow();

} // namespace zelmar
