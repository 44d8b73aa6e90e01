#pragma once
// Start-up and shutdown of the renderer library.

namespace zelmar {

/* Installs the shape triangulator and registers the renderer's components for designs
   (the scene, the primitives, the image transform) with their editor captions.
   After InitializeZelmarGl. */
void InitializeZelmarRender();
/* Undoes InitializeZelmarRender. */
void FinalizeZelmarRender();

} // namespace zelmar
