#pragma once
// The hidden GL window a benchmark program draws into (Mesa under $DISPLAY).

#include <cstdlib>
#include <memory>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_initialization.h"
#include "engine/gl/hidden_gl_window.h"

namespace zelmar::bench {

/* One Width x Height context for the whole program, made current; null without
   a display. The size of the first call holds. */
inline THiddenGLWindow *GLWindow(int Width, int Height)
{
  static std::unique_ptr<TGLContextRequirements> Requirements;
  static std::unique_ptr<THiddenGLWindow> W;
  static bool Tried = false;
  if (!Tried) {
    Tried = true;
    const char *D = std::getenv("DISPLAY");
    if (D && *D) {
      InitializeZelmarGl();
      Requirements = std::make_unique<TGLContextRequirements>(nullptr);
      W = std::make_unique<THiddenGLWindow>(*Requirements, Width, Height);
    }
  }
  if (W)
    W->MakeCurrent();
  return W.get();
}

} // namespace zelmar::bench
