#pragma once
// The hidden GL window a benchmark program draws into (Mesa under $DISPLAY).
//
// The window closes at the end of the common main, after the benchmarks and
// before the engine shuts down, while the engine's GL state is whole. Closed from a
// static destructor at exit, its close callbacks would reach engine statics (the 2D
// drawing's shared buffers, the GL globals) that were created after the window, and
// so were destroyed before it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench_main.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"

namespace zelmar::bench {

struct TGLWindowState {
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
  bool Tried = false;
};

inline TGLWindowState &GLWindowState()
{
  static TGLWindowState State;
  return State;
}

/* Closes the window of GLWindow (its context first), if open. */
inline void CloseGLWindow()
{
  TGLWindowState &S = GLWindowState();
  S.Window.reset();
  S.Requirements.reset();
}

/* One Width x Height context for the whole program, made current; null without
   a display. The size of the first call holds. */
inline THiddenGLWindow *GLWindow(int Width, int Height)
{
  TGLWindowState &S = GLWindowState();
  if (!S.Tried) {
    S.Tried = true;
    const char *D = std::getenv("DISPLAY");
    if (D && *D) {
      S.Requirements = std::make_unique<TGLContextRequirements>(nullptr);
      S.Window = std::make_unique<THiddenGLWindow>(*S.Requirements, Width, Height);
      AtBenchmarksEnd(&CloseGLWindow);
    }
  }
  if (S.Window)
    S.Window->MakeCurrent();
  return S.Window.get();
}

} // namespace zelmar::bench
