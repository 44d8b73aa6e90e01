#pragma once
// A small unmapped X window with a GLX context, made with plain Xlib: enough for
// the tool and the tests to open a real rendering context on a display without
// the window library. Opening lowers the requirements step by step (multisampling,
// then stencil, then depth) while the context cannot be made. Main thread only.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/gl/x_handles.h"

namespace zelmar {

class TGLContextGlx;
class TGLContextRequirements;
class TRenderContext;

class THiddenGLWindow : public TObject {
  ZELMAR_CLASS_NAME(THiddenGLWindow)
public:
  /* Opens the display (an empty name: $DISPLAY), the context and the window, makes
     it current with its own render context as RenderContext, and runs
     InitializeGLInformation; the first open window notifies the application
     properties that a context is open. Requirements is left as it was met. Raises
     Exception "XOpenDisplay could not open display "NAME"", EGLContextNotPossible,
     EXlibError or what the GL information raises. */
  THiddenGLWindow(TGLContextRequirements &Requirements, Integer Width = 64, Integer Height = 64,
                  const std::string &DisplayName = "");
  /* The last open window notifies that the context closes (freeing the GL globals). */
  ~THiddenGLWindow() override;
  THiddenGLWindow(const THiddenGLWindow &) = delete;
  THiddenGLWindow &operator=(const THiddenGLWindow &) = delete;

  /* Makes the context current and its render context the global RenderContext. */
  void MakeCurrent();
  void SwapBuffers();

  TRenderContext &Render() { return *FRender; }
  TGLContextGlx &Context() { return *FContext; }
  TXDisplay *Display() const { return FDisplay; }
  TXID Window() const { return FWindow; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }

private:
  void Close();

  TXDisplay *FDisplay = nullptr;
  TXID FWindow = 0;
  TXID FColormap = 0;
  Integer FWidth, FHeight;
  bool FNotifiedOpen = false;
  std::unique_ptr<TGLContextGlx> FContext;
  std::unique_ptr<TRenderContext> FRender;
};

} // namespace zelmar
