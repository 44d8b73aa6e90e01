// The UI control tree without drawing: a container with N controls in panels
// nested five deep. One update + before-render + render pass with nothing
// changed, one pointer motion reaching every control, and the layout of the
// whole tree after a resize. The "per_control" counter is the time per
// control; it must stay flat as N grows (linear cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

using namespace zelmar;

namespace {

class TBenchContainer : public TZelmarContainer {
public:
  TBenchContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return W; }
  Integer Height() const override { return H; }
  Integer W = 1600, H = 900;
};

/* Controls that answer no event, so every dispatch visits the whole tree. */
struct TTree {
  TBenchContainer Container;
  TComponent Owner{nullptr};
  std::vector<TZelmarUserInterface *> All;

  explicit TTree(int Count)
  {
    const int Depth = 5;
    // Fan-out so that the five levels hold about Count controls.
    int FanOut = 1;
    while (true) {
      long Total = 0, Level = 1;
      for (int d = 0; d < Depth; ++d) {
        Level *= FanOut;
        Total += Level;
      }
      if (Total >= Count)
        break;
      ++FanOut;
    }
    std::vector<TZelmarUserInterface *> Parents{nullptr};
    for (int d = 0; d < Depth && static_cast<int>(All.size()) < Count; ++d) {
      std::vector<TZelmarUserInterface *> Next;
      for (TZelmarUserInterface *P : Parents)
        for (int i = 0; i < FanOut && static_cast<int>(All.size()) < Count; ++i) {
          auto *C = new TZelmarUserInterface(&Owner);
          // Full size: every control lies under the pointer; fractions depend on the container size.
          if ((i & 1) == 0)
            C->SetFullSize(true);
          else {
            C->SetWidthFraction(1);
            C->SetHeightFraction(1);
          }
          if (P)
            P->InsertFront(C);
          else
            Container.Controls().InsertFront(C);
          All.push_back(C);
          Next.push_back(C);
        }
      Parents = std::move(Next);
    }
  }
};

void SetPerControl(benchmark::State &State, size_t Count)
{
  State.counters["per_control"] =
      benchmark::Counter(static_cast<double>(Count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["controls"] = static_cast<double>(Count);
}

void BM_UpdateAndRenderUnchanged(benchmark::State &State)
{
  TTree T(static_cast<int>(State.range(0)));
  T.Container.EventUpdate();
  for (auto _ : State) {
    T.Container.EventUpdate();
    T.Container.EventBeforeRender();
    T.Container.EventRender();
  }
  SetPerControl(State, T.All.size());
}
BENCHMARK(BM_UpdateAndRenderUnchanged)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_PointerMotion(benchmark::State &State)
{
  TTree T(static_cast<int>(State.range(0)));
  Single X = 100;
  for (auto _ : State) {
    T.Container.EventMotion(InputMotion(TVector2(X, 100), TVector2(X + 1, 100), {}, 0));
    T.Container.FlushPendingMotion();
    X = X > 1000 ? 100 : X + 1;
  }
  SetPerControl(State, T.All.size());
}
BENCHMARK(BM_PointerMotion)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterResize(benchmark::State &State)
{
  TTree T(static_cast<int>(State.range(0)));
  bool Flip = false;
  double Sum = 0;
  for (auto _ : State) {
    T.Container.W = Flip ? 1600 : 1280;
    T.Container.H = Flip ? 900 : 720;
    Flip = !Flip;
    T.Container.EventResize();
    for (TZelmarUserInterface *C : T.All)
      Sum += C->RenderRect().Width;
  }
  benchmark::DoNotOptimize(Sum);
  SetPerControl(State, T.All.size());
}
BENCHMARK(BM_LayoutAfterResize)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_FreeTree(benchmark::State &State)
{
  // The pointer over every control, so that all of them are in the focus lists when
  // the tree is freed.
  size_t Count = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto T = std::make_unique<TTree>(static_cast<int>(State.range(0)));
    T->Container.EventMotion(InputMotion(TVector2(100, 100), TVector2(101, 100), {}, 0));
    T->Container.EventUpdate();
    Count = T->All.size();
    State.ResumeTiming();
    T.reset();
  }
  SetPerControl(State, Count);
}
BENCHMARK(BM_FreeTree)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace
