#pragma once
// Start-up and shutdown of the model loaders library.

namespace zelmar {

/* Registers the loading of the material properties file each time a rendering
   context opens. After InitializeZelmarImages and InitializeZelmarGl. */
void InitializeZelmarLoaders();
/* Undoes InitializeZelmarLoaders and frees the process-wide material properties. */
void FinalizeZelmarLoaders();

} // namespace zelmar
