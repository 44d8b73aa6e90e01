#pragma once
// Start-up and shutdown of the renderer library.

namespace zelmar {

/* Nothing to register yet: the renderer's caches and defaults join here once they exist.
   After InitializeZelmarGl. */
void InitializeZelmarRender();
/* Undoes InitializeZelmarRender. */
void FinalizeZelmarRender();

} // namespace zelmar
