#pragma once
// The hidden GL window a benchmark program draws into (Mesa under $DISPLAY).
//
// A program using it ends with ZELMAR_BENCHMARK_MAIN_GL(): the window must close at
// the end of main, while the engine's GL state is whole. Closed from a static
// destructor at exit, its close callbacks reach engine statics (the 2D drawing's
// shared buffers, the GL globals) that were created after the window, and so were
// destroyed before it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/engine_initialization.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_initialization.h"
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

/* One Width x Height context for the whole program, made current; null without
   a display. The size of the first call holds. */
inline THiddenGLWindow *GLWindow(int Width, int Height)
{
  TGLWindowState &S = GLWindowState();
  if (!S.Tried) {
    S.Tried = true;
    const char *D = std::getenv("DISPLAY");
    if (D && *D) {
      InitializeZelmarGl();
      S.Requirements = std::make_unique<TGLContextRequirements>(nullptr);
      S.Window = std::make_unique<THiddenGLWindow>(*S.Requirements, Width, Height);
    }
  }
  if (S.Window)
    S.Window->MakeCurrent();
  return S.Window.get();
}

/* Closes the window of GLWindow (its context first), if open. */
inline void CloseGLWindow()
{
  TGLWindowState &S = GLWindowState();
  S.Window.reset();
  S.Requirements.reset();
}

} // namespace zelmar::bench

/* The main of a benchmark program that uses GLWindow, in place of benchmark_main's:
   starts the engine, runs the benchmarks, then closes the window and shuts the engine down. */
#define ZELMAR_BENCHMARK_MAIN_GL()                                                                           \
  int main(int argc, char **argv)                                                                            \
  {                                                                                                          \
    ::benchmark::Initialize(&argc, argv);                                                                    \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))                                                \
      return 1;                                                                                              \
    ::zelmar::InitializeZelmarEngine(argc, argv);                                                            \
    ::benchmark::RunSpecifiedBenchmarks();                                                                   \
    ::zelmar::bench::CloseGLWindow();                                                                        \
    ::zelmar::FinalizeZelmarEngine();                                                                        \
    ::benchmark::Shutdown();                                                                                 \
    return 0;                                                                                                \
  }                                                                                                          \
  static_assert(true, "")
