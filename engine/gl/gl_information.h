#pragma once
// The process-wide description of the current OpenGL context: GLVersion and
// GLFeatures, built when a context becomes current and freed when the last one
// closes. Main thread only.

namespace zelmar {

class TGLVersion;
class TGLFeatures;

/* Version and capabilities of the current context; nullptr while none was initialized. */
TGLVersion *GLVersion();
TGLFeatures *GLFeatures();

/* When true, initialization logs the whole capability report instead of the
   one-line summary (default false). */
extern bool LogGLInformationVerbose;

/* Called right after a context was created and made current, before anything draws:
   loads the GL library when needed, replaces GLVersion and GLFeatures, and logs the
   "Rendering Initialized" report. Raises Exception "Failed to load OpenGL(ES) library"
   without glGetString; exceptions of the features detection leave GLFeatures nullptr. */
void InitializeGLInformation();

/* Frees GLVersion and GLFeatures (each becomes nullptr). The GL library's start-up
   registers it first in OnGLContextClose, so it runs after every other close callback. */
void FreeGLGlobals();

} // namespace zelmar
