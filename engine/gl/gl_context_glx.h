#pragma once
// TGLContextGlx: the GLX rendering context of one X11 window. Chooses a visual
// (through a framebuffer configuration on GLX 1.3 and later) that satisfies the
// requirements, creates the context (legacy, GLX 1.3, or GLX_ARB_create_context for
// a core or debug profile), shares GL objects with the first context of the
// process, makes it current and swaps. Main thread only.

#include "engine/gl/gl_context.h"
#include "engine/gl/x_handles.h"

namespace zelmar {

/* Mesa's software driver keeps heap blocks referenced only from its own static
   data, and libGL unloads the driver when a display closes; the leak checker of
   sanitizer builds then reports those blocks. Holding the driver loaded for the
   whole process keeps them reachable. Every GLX visual choice calls it first;
   harmless when the driver is not there. */
void HoldSoftwareGLDriverLoaded();

class TGLContextGlx : public TGLContext {
  ZELMAR_CLASS_NAME(TGLContextGlx)
public:
  TGLContextGlx() = default;
  ~TGLContextGlx() override;

  /* Logs the GLX information and chooses FBConfig and VisualInfo. Raises Exception
     without GLX, EGLContextNotPossible when nothing matches the requirements. */
  void InitializeVisual(const TGLContextRequirements &Requirements);
  /* XFree of VisualInfo (when set). */
  void FreeVisual();

  /* glXMakeCurrent on WindowXID; failing fails the check "glXMakeCurrent". */
  void MakeCurrent() override;
  void SwapBuffers() override;

  // Set by the window before use.
  TXDisplay *Display = nullptr;
  int Screen = 0;
  /* The drawable of MakeCurrent and SwapBuffers, set before each call. */
  TXID WindowXID = 0;

  // Chosen by InitializeVisual and ContextCreate.
  TGLXContextHandle Context = nullptr;
  bool HasGlx13 = false;
  TGLXFBConfigHandle FBConfig = nullptr;
  /* An XVisualInfo * (freed by FreeVisual). */
  void *VisualInfo = nullptr;

protected:
  void ContextCreate(const TGLContextRequirements &Requirements) override;
  void ContextDestroy() override;

private:
  bool FHasArbMultisample = false;
  bool FHasCreateContext = false;
  bool FHasCreateContextProfile = false;
};

} // namespace zelmar
