// The main loop on a real window (under the display of $DISPLAY): one empty loop
// step (no event pending, nothing invalidated) costs a few microseconds, and an
// idle window uses no CPU because the loop blocks in the X event wait.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/window/application.h"
#include "engine/window/window.h"

using namespace zelmar;

namespace {

bool HaveDisplay()
{
  const char *d = std::getenv("DISPLAY");
  return d && *d;
}

double ThreadCpuSeconds()
{
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

std::unique_ptr<TZelmarWindow> OpenIdleWindow()
{
  auto W = std::make_unique<TZelmarWindow>(nullptr);
  W->SetWidth(320);
  W->SetHeight(240);
  W->SetAutoRedisplay(false);
  W->Open();
  // Render the first frame and take the map and expose events.
  for (int i = 0; i < 100; ++i)
    Application()->ProcessEvents(false, false);
  return W;
}

void Close(std::unique_ptr<TZelmarWindow> &W)
{
  W.reset();
}

} // namespace

// A loop step that finds no event and nothing to render, without the frame-rate limiter.
static void BM_EmptyLoopStep(benchmark::State &State)
{
  if (!HaveDisplay()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  auto W = OpenIdleWindow();
  for (auto _ : State)
    benchmark::DoNotOptimize(Application()->ProcessEvents(false, false));
  Close(W);
}
BENCHMARK(BM_EmptyLoopStep)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// Application.Run on an idle window for 5 s (another thread asks the window to close
// through the window manager's protocol): the CPU time of the loop's thread.
static void BM_IdleWindowFiveSeconds(benchmark::State &State)
{
  if (!HaveDisplay()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  auto W = OpenIdleWindow();
  const unsigned long Xid = W->WindowXID();
  double Cpu = 0;
  for (auto _ : State) {
    std::thread Closer([Xid] {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      Display *D = XOpenDisplay(nullptr);
      XEvent E{};
      E.xclient.type = ClientMessage;
      E.xclient.window = Xid;
      E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
      E.xclient.format = 32;
      E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
      XSendEvent(D, Xid, False, NoEventMask, &E);
      XCloseDisplay(D);
    });
    const double Start = ThreadCpuSeconds();
    Application()->Run();
    Cpu = ThreadCpuSeconds() - Start;
    Closer.join();
  }
  State.counters["loop_cpu_ms"] = Cpu * 1000;
  Close(W);
}
BENCHMARK(BM_IdleWindowFiveSeconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
