#pragma once
// Start-up and shutdown of the transform library.

namespace zelmar {

/* Sets the unit's process-wide values (default orientation, the identity
   transformation of render parameters) and registers the transform, design,
   reference and camera classes for design files. After InitializeZelmarFiles. */
void InitializeZelmarTransform();
/* Undoes InitializeZelmarTransform. */
void FinalizeZelmarTransform();

} // namespace zelmar
