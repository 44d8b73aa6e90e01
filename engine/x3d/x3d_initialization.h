#pragma once
// Start-up and shutdown of the X3D library.

namespace zelmar {

/* After InitializeZelmarImages. The field layer needs no start-up work: its
   registry is created on first use. */
void InitializeZelmarX3D();
/* Frees what the X3D library created (the field class registry). */
void FinalizeZelmarX3D();

} // namespace zelmar
