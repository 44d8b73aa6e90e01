#pragma once
// Start-up and shutdown of the transform library.

namespace zelmar {

/* Nothing to register yet: the transform and camera classes join the design
   registry once they exist. After InitializeZelmarFiles. */
void InitializeZelmarTransform();
/* Undoes InitializeZelmarTransform. */
void FinalizeZelmarTransform();

} // namespace zelmar
