// Freeing a graph in which one node is USE'd N times ("DEF S Shape { geometry Box { } }" then
// N x "Transform { children USE S }"), beside Coin3D (libcoin-dev, linked into this benchmark
// only) unreferencing the same file read by SoDB::readAll. The engine frees the bare node
// graph and, separately, a scene loaded from it (its shape tree, then the graph). The goal:
// time linear in N and no slower than Coin3D.
//
// BM_UseFreeRatio reports the minimum thread CPU time of three rounds of each:
// engine_graph_ms, engine_scene_ms, coin_ms and the ratios to Coin3D.
//
// Run with: taskset -c 0 build/release/bench/bench_x3d_use_free

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include "engine/base/streams.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "support/bench_main.h"

using namespace zelmar;

namespace {

std::string UseText(long N)
{
  std::string S = "#VRML V2.0 utf8\nDEF S Shape { geometry Box { } }\n";
  S.reserve(static_cast<std::size_t>(N) * 40 + 64);
  for (long I = 0; I < N; ++I)
    S += "Transform { children USE S }\n";
  return S;
}

double ThreadSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

void InitCoin()
{
  static bool Done = false;
  if (Done)
    return;
  Done = true;
  SoDB::init();
  bench::AtBenchmarksEnd([] { SoDB::finish(); });
}

double EngineGraphFree(const std::string &T)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(T, ""));
  const double Start = ThreadSeconds();
  Root.reset();
  return ThreadSeconds() - Start;
}

double EngineSceneFree(const std::string &T)
{
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->Load(LoadX3DClassicFromString(T, ""), true);
  const double Start = ThreadSeconds();
  Scene.reset();
  return ThreadSeconds() - Start;
}

double CoinFree(benchmark::State &State, const std::string &T)
{
  InitCoin();
  SoInput In;
  In.setBuffer(T.data(), T.size());
  SoSeparator *Root = SoDB::readAll(&In);
  if (!Root) {
    State.SkipWithError("Coin3D could not read the file");
    return 0;
  }
  Root->ref();
  const double Start = ThreadSeconds();
  Root->unref();
  return ThreadSeconds() - Start;
}

void BM_UseFreeRatio(benchmark::State &State)
{
  const long N = State.range(0);
  const std::string Text = UseText(N);
  double Graph = 1e30, Scene = 1e30, Coin = 1e30;
  for (auto _ : State)
    for (int Round = 0; Round < 3; ++Round) {
      Graph = std::min(Graph, EngineGraphFree(Text));
      Scene = std::min(Scene, EngineSceneFree(Text));
      Coin = std::min(Coin, CoinFree(State, Text));
    }
  State.counters["uses"] = double(N);
  State.counters["engine_graph_ms"] = Graph * 1e3;
  State.counters["engine_scene_ms"] = Scene * 1e3;
  State.counters["coin_ms"] = Coin * 1e3;
  State.counters["graph/coin"] = Graph / Coin;
  State.counters["scene/coin"] = Scene / Coin;
}
BENCHMARK(BM_UseFreeRatio)->Arg(5000)->Arg(50000)->Arg(150000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
