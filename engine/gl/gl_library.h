#pragma once
// The OpenGL, GLX and GLU libraries, opened at run time, and the entry points
// resolved from them (the tables of gl_entry_points.h and glx_entry_points.h).
// Also the counting of GL calls that reach the driver, for tests and benchmarks.
// Main thread only.

#include <string>
#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar {

/* Opens "libGL.so.1" and "libGLU.so.1" when not yet open (a library that cannot be
   opened stays closed, and its entry points null), then resolves every GLX, GLU and
   GL entry point. Reopening is never needed: the libraries stay loaded until exit. */
void LoadGLLibrary();
/* Whether libGL is open. */
bool GLLibraryLoaded();

/* The address of a GL or GLX function: glXGetProcAddress, then glXGetProcAddressARB,
   then libGL's symbol table; null when none of them knows the name (or libGL is closed). */
void *GLGetProcAddress(const char *Name);

/* Resolves every GL entry point again (each stays null when unknown). */
void LoadGLEntryPoints();

/* With a current context: reads its extension list (GL_NUM_EXTENSIONS names through
   glGetStringi on GL 3.0 and later, else the GL_EXTENSIONS string) and sets the
   presence flag of every extension name the engine knows. */
void LoadGLExtensionFlags();
/* The presence flag of one known extension (as the last LoadGLExtensionFlags set it).
   Raises EInternalError for a name that is not in the engine's table. */
bool GLExtensionFlag(std::string_view Name);

/* While on, every resolved GL entry point goes through a trampoline that counts its
   calls; off (the default) the engine calls the driver directly. */
void SetGLCallCounting(bool Value);
bool GLCallCounting();
/* Calls counted since the last reset: all entry points, or one by name (0 for an
   unknown name). */
QWord GLCallCount();
QWord GLCallCount(std::string_view EntryPoint);
void ResetGLCallCounts();

} // namespace zelmar
