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

/* When true (the default), the first context on Mesa's software rasterisers (llvmpipe,
   softpipe) makes glibc's malloc keep freed memory: such a driver allocates and frees
   megabytes of bins per frame, and with glibc's adaptive thresholds the freed top of
   the heap went back to the system and was faulted in again, zeroed, on the next frame
   (about 16 MB, 4,000 page faults, per frame of 10,000 shapes). It sets blocks of 4 MiB
   and more to be mapped apart (and so returned when freed) and up to 64 MiB of free
   heap top to be kept. Set false before the first context to leave malloc alone. */
extern bool KeepHeapForSoftwareRasterizer;

/* Called right after a context was created and made current, before anything draws:
   loads the GL library when needed, replaces GLVersion and GLFeatures, applies
   KeepHeapForSoftwareRasterizer, and logs the "Rendering Initialized" report. Raises Exception "Failed to
   load OpenGL(ES) library" without glGetString; exceptions of the features detection leave GLFeatures
   nullptr. */
void InitializeGLInformation();

/* Frees GLVersion and GLFeatures (each becomes nullptr). The GL library's start-up
   registers it first in OnGLContextClose, so it runs after every other close callback. */
void FreeGLGlobals();

} // namespace zelmar
