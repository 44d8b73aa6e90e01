// A screen of controls on a real context (Mesa under the display of $DISPLAY):
// 200 labels and 50 buttons in a 1280 x 960 container, one frame = update,
// before-render and render of the container, finished when its pixels are done
// (one pixel read back) and presented. Three cases side by side:
// - nothing changed: the labels and buttons print their cached layout and
//   measure no text ("measures_per_frame" must be 0); without and with the
//   container's batching of the UI pass;
// - every caption changed each frame: each control measures its text again;
// - the same 250 texts printed straight with the font, without controls: the
//   floor that the controls' own cost is compared with.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "engine/controls/button.h"
#include "engine/controls/label.h"
#include "engine/controls/ui_font.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/ui/container.h"

using namespace zelmar;

namespace {

constexpr int WindowWidth = 1280, WindowHeight = 960;
constexpr int LabelCount = 200, ButtonCount = 50;

bool HaveDisplay()
{
  const char *d = std::getenv("DISPLAY");
  return d && *d;
}

/* One context for the process; it closes after the benchmarks, before the engine. */
THiddenGLWindow *Window()
{
  static std::unique_ptr<TGLContextRequirements> Requirements;
  static std::unique_ptr<THiddenGLWindow> W;
  static bool Tried = false;
  if (!Tried) {
    Tried = true;
    if (HaveDisplay()) {
      Requirements = std::make_unique<TGLContextRequirements>(nullptr);
      W = std::make_unique<THiddenGLWindow>(*Requirements, WindowWidth, WindowHeight);
      bench::AtBenchmarksEnd([] {
        W.reset();
        Requirements.reset();
      });
    }
  }
  if (W)
    W->MakeCurrent();
  return W.get();
}

class TBenchContainer : public TZelmarContainer {
public:
  TBenchContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return WindowWidth; }
  Integer Height() const override { return WindowHeight; }
  bool GLInitialized() const override { return true; }
};

std::string LabelText(int I, int Frame)
{
  return "Tower " + std::to_string(I) + ": " + std::to_string(Frame % 1000) + " crumbs";
}

/* The screen: labels in a grid of 5 columns, buttons in a row of strips below them. */
struct TScreen {
  TBenchContainer Container;
  std::vector<TZelmarLabel *> Labels;
  std::vector<TZelmarButton *> Buttons;

  TScreen()
  {
    for (int I = 0; I < LabelCount; ++I) {
      auto *L = new TZelmarLabel(&Container);
      L->SetCaption(LabelText(I, 0));
      L->SetLeft(Single(10 + (I % 5) * 250));
      L->SetBottom(Single(300 + (I / 5) * 16));
      Labels.push_back(L);
      Container.Controls().InsertFront(L);
    }
    for (int I = 0; I < ButtonCount; ++I) {
      auto *B = new TZelmarButton(&Container);
      B->SetCaption("Build " + std::to_string(I));
      B->SetLeft(Single(10 + (I % 10) * 125));
      B->SetBottom(Single(10 + (I / 10) * 56));
      Buttons.push_back(B);
      Container.Controls().InsertFront(B);
    }
    // Drawn through the window's render context, which outlives the screen.
    Window()->Render().SetViewport(Rectangle(0, 0, WindowWidth, WindowHeight));
    Container.EventOpen(1);
    Container.EventResize();
  }
  ~TScreen() { Container.EventClose(0); }

  void Frame()
  {
    TDrawableImage::Statistics() = {};
    Container.EventUpdate();
    Container.EventBeforeRender();
    Container.EventRender();
    Byte Pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
    Window()->SwapBuffers();
    DrawCalls += TDrawableImage::Statistics().DrawCalls;
  }
  Integer DrawCalls = 0;
};

QWord Measures()
{
  return TZelmarLabel::MeasureCount() + TZelmarButton::MeasureCount();
}

void Report(benchmark::State &State, QWord MeasuresBefore, const TScreen &Screen, Integer DrawCallsBefore)
{
  State.counters["draw_calls_per_frame"] =
      State.iterations() ? double(Screen.DrawCalls - DrawCallsBefore) / double(State.iterations()) : 0;
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["measures_per_frame"] =
      State.iterations() ? double(Measures() - MeasuresBefore) / double(State.iterations()) : 0;
}

} // namespace

static void BM_ScreenNothingChanged(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TScreen Screen;
  Screen.Container.SetUserInterfaceBatching(State.range(0) != 0);
  // The first frame lays out and measures; at its render the font controls see
  // their font for the first time and lay out once more in the second.
  Screen.Frame();
  Screen.Frame();
  const QWord Before = Measures();
  const Integer DrawCallsBefore = Screen.DrawCalls;
  for (auto _ : State)
    Screen.Frame();
  Report(State, Before, Screen, DrawCallsBefore);
}
BENCHMARK(BM_ScreenNothingChanged)
    ->ArgName("batching")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

static void BM_ScreenEveryCaptionChanged(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TScreen Screen;
  Screen.Frame();
  Screen.Frame();
  const QWord Before = Measures();
  const Integer DrawCallsBefore = Screen.DrawCalls;
  int Frame = 0;
  for (auto _ : State) {
    ++Frame;
    for (int I = 0; I < LabelCount; ++I)
      Screen.Labels[I]->SetCaption(LabelText(I, Frame));
    for (int I = 0; I < ButtonCount; ++I)
      Screen.Buttons[I]->SetCaption((Frame & 1 ? "Build " : "Sell ") + std::to_string(I));
    Screen.Frame();
  }
  Report(State, Before, Screen, DrawCallsBefore);
}
BENCHMARK(BM_ScreenEveryCaptionChanged)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

static void BM_SameTextsPrintedWithoutControls(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TScreen Screen; // for the render context and the projection
  Screen.Frame();
  TZelmarAbstractFont *Font = UIFont();
  std::vector<std::string> Texts;
  for (int I = 0; I < LabelCount; ++I)
    Texts.push_back(LabelText(I, 0));
  for (int I = 0; I < ButtonCount; ++I)
    Texts.push_back("Build " + std::to_string(I));
  Integer DrawCalls = 0;
  for (auto _ : State) {
    TDrawableImage::Statistics() = {};
    Window()->Render().Clear({cbColor}, TVector4(0.1f, 0.1f, 0.1f, 1));
    TZelmarContainer::RenderControlPrepare(Rectangle(0, 0, WindowWidth, WindowHeight));
    for (int I = 0; I < LabelCount + ButtonCount; ++I)
      Font->Print(Single(10 + (I % 5) * 250), Single(10 + (I / 5) * 16), TVector4(1, 1, 1, 1), Texts[I]);
    Byte Pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
    Window()->SwapBuffers();
    DrawCalls += TDrawableImage::Statistics().DrawCalls;
  }
  State.counters["draw_calls_per_frame"] =
      State.iterations() ? double(DrawCalls) / double(State.iterations()) : 0;
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameTextsPrintedWithoutControls)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
