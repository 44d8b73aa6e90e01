/*
 * Opens an X display, looks for a visual and a GLX context under ever lower requirements, then
 * creates a window on that visual and announces the first open context to the application.
 * Construction and Close mirror each other: Close also tidies up after a constructor that failed
 * half way, so it tests what exists before releasing it. OpenWindows is shared between the windows
 * and decides which of them announces opening and closing.
 */
#include "engine/gl/hidden_gl_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/gl_context_glx.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/render_context.h"
#include "engine/gl/xlib_support.h"

namespace zelmar {

namespace {

Integer OpenWindows = 0;

} // namespace

THiddenGLWindow::THiddenGLWindow(TGLContextRequirements &Requirements, Integer Width, Integer Height,
                                 const std::string &DisplayName)
    : FWidth(Width), FHeight(Height)
{
  Check(Width > 0 && Height > 0, "THiddenGLWindow: width and height must be positive");
  const char *Name = DisplayName.empty() ? nullptr : DisplayName.c_str();
  FDisplay = XOpenDisplay(Name);
  if (!FDisplay)
    throw Exception(Format("XOpenDisplay could not open display \"%s\"", {XDisplayName(Name)}));
  try {
    const int Screen = DefaultScreen(FDisplay);
    for (;;) {
      FContext = std::make_unique<TGLContextGlx>();
      FContext->Display = FDisplay;
      FContext->Screen = Screen;
      try {
        FContext->InitializeVisual(Requirements);
        FContext->Initialize(Requirements);
        break;
      } catch (const EGLContextNotPossible &) {
        // The failed context is dropped before the next try; the exception goes on to the caller
        // once nothing is left to lower.
        FContext.reset();
        if (!LowerContextRequirements(Requirements))
          throw;
      }
    }

    auto *Visual = static_cast<XVisualInfo *>(FContext->VisualInfo);
    const ::Window Root = RootWindow(FDisplay, Screen);
    FColormap = XCreateColormap(FDisplay, Root, Visual->visual, AllocNone);
    XSetWindowAttributes Attributes{};
    Attributes.border_pixel = 0;
    // A window whose visual differs from its parent's needs its own colormap and an explicit
    // border pixel. With the inherited defaults X may answer XCreateWindow with BadMatch.
    Attributes.colormap = FColormap;
    FWindow =
        XCreateWindow(FDisplay, Root, 0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height), 0,
                      Visual->depth, InputOutput, Visual->visual, CWBorderPixel | CWColormap, &Attributes);
    SyncAndCheckXlibErrors(FDisplay);

    FRender = std::make_unique<TRenderContext>(nullptr);
    MakeCurrent();
    InitializeGLInformation();
    // Set before the count rises, so that when the notification raises, Close still takes this
    // window off the count.
    FNotifiedOpen = true;
    if (OpenWindows++ == 0)
      ApplicationProperties().NotifyGLContextOpen();
    FRender->SetViewport(Rectangle(0, 0, static_cast<Cardinal>(Width), static_cast<Cardinal>(Height)));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    Close();
    throw;
  }
}

THiddenGLWindow::~THiddenGLWindow()
{
  Close();
}

void THiddenGLWindow::MakeCurrent()
{
  FContext->WindowXID = FWindow;
  FContext->MakeCurrent();
  SetRenderContext(FRender.get());
}

void THiddenGLWindow::SwapBuffers()
{
  FContext->WindowXID = FWindow;
  FContext->SwapBuffers();
}

void THiddenGLWindow::Close()
{
  // Runs from the destructor too: report, never raise.
  try {
    // The notification below may free GL objects, which needs this context to be the current one.
    if (FContext && FContext->Initialized() && FWindow)
      MakeCurrent();
    if (FNotifiedOpen) {
      FNotifiedOpen = false;
      if (--OpenWindows == 0)
        ApplicationProperties().NotifyGLContextClose();
    } else if (OpenWindows == 0)
      FreeGLGlobals(); // a failed open leaves no description of a context behind
  } catch (const std::exception &E) {
    WriteWarning("OpenGL context", std::string("Closing the hidden window: ") + E.what());
  }
  // Cleared before FRender is destroyed, or the global would point at a dead object.
  if (RenderContext() == FRender.get())
    SetRenderContext(nullptr);
  FRender.reset();
  if (FContext) {
    FContext->Finalize();
    FContext.reset();
  }
  if (FWindow) {
    XDestroyWindow(FDisplay, FWindow);
    FWindow = 0;
  }
  if (FColormap) {
    XFreeColormap(FDisplay, FColormap);
    FColormap = 0;
  }
  if (FDisplay) {
    XCloseDisplay(FDisplay);
    FDisplay = nullptr;
  }
}

} // namespace zelmar
