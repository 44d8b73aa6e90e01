#pragma once
// Start-up and shutdown of the model loaders library.

namespace zelmar {

/* Nothing to register yet: the model formats join the registry once it exists.
   After InitializeZelmarImages. */
void InitializeZelmarLoaders();
/* Undoes InitializeZelmarLoaders. */
void FinalizeZelmarLoaders();

} // namespace zelmar
