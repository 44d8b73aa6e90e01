#pragma once
// Start-up and shutdown of the viewport library.

namespace zelmar {

/* Makes the inspector key open TZelmarInspector. After InitializeZelmarUi. */
void InitializeZelmarViewport();
/* Undoes InitializeZelmarViewport. */
void FinalizeZelmarViewport();

} // namespace zelmar
