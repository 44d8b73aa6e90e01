#pragma once
// Start-up and shutdown of the OpenGL library.

namespace zelmar {

/* Installs the X error handler and registers FreeGLGlobals at the front of the
   application properties' OnGLContextClose (so it runs after every other close
   callback). Opens nothing: libGL is loaded when the first context needs it.
   After InitializeZelmarImages; a second call does nothing. */
void InitializeZelmarGl();
/* Undoes InitializeZelmarGl (nothing when not initialized); frees what is left of
   the GL globals. */
void FinalizeZelmarGl();

} // namespace zelmar
