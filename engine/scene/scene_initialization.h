#pragma once
// Start-up and shutdown of the scene library.

namespace zelmar {

/* Nothing to register yet: the octrees hold no process-wide state but the
   collision query tag counter, which starts at 0. After InitializeZelmarMath. */
void InitializeZelmarScene();
/* Undoes InitializeZelmarScene. */
void FinalizeZelmarScene();

} // namespace zelmar
