// Reading a generated 50 MB VRML 97 file (Transforms holding Shapes with an IndexedFaceSet of
// a 10x10 grid of points, over 1M coordinates in all) by the engine's classic reader, beside
// Coin3D's SoDB::readAll (libcoin-dev, linked into this benchmark only) on the same bytes in
// memory. The goals: at least 50 MB/s, and no slower than Coin3D.
//
// BM_Vrml97ReadRatio runs the two in alternating rounds and reports the minimum CPU time of
// each (the thread's CPU clock; freeing the graphs not counted), MB/s, their ratio, and the heap
// bytes each holds after reading divided by the nodes of the file (glibc mallinfo2, the same
// measure for both, plus the blocks of the engine's node memory in use: nodes are carved from
// regions of their own, which mallinfo2 does not see).
//
// BM_Vrml97ReadDEFRatio does the same for a file of DEF'd Group nodes, each with its own
// name ("DEF G<n> Group { }"): the DEF name table and the per-node overhead of the reader;
// BM_Vrml97ReadDEFEngine reads 1M of them (the goal: under 2 s).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include "engine/base/carved_memory.h"
#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "support/bench_main.h"

using namespace zelmar;

namespace {

constexpr int GridSize = 10;  // points per side of each IndexedFaceSet
constexpr int ShapeNodes = 5; // Transform, Shape, Appearance, Material, IndexedFaceSet (+ Coordinate)

struct TGenerated {
  std::string Text;
  long Nodes = 0;
  long Coordinates = 0;
};

const TGenerated &Generated()
{
  static const TGenerated G = [] {
    TGenerated R;
    std::string &S = R.Text;
    S.reserve(52 * 1000 * 1000);
    S = "#VRML V2.0 utf8\n# generated\n";
    char Buf[64];
    for (long N = 0; S.size() < 50 * 1000 * 1000; ++N) {
      S += "DEF T" + std::to_string(N) + " Transform {\n  translation " + std::to_string(N % 100) + " " +
           std::to_string(N / 100 % 100) + " " + std::to_string(N / 10000) +
           "\n  children [\n    Shape {\n      appearance Appearance { material Material { diffuseColor 0.8 "
           "0.2 0." +
           std::to_string(N % 10) +
           " } }\n      geometry IndexedFaceSet {\n        coord Coordinate { point [\n";
      for (int Y = 0; Y < GridSize; ++Y) {
        S += "          ";
        for (int X = 0; X < GridSize; ++X) {
          const int Len = std::snprintf(Buf, sizeof(Buf), "%.4f %.4f %.4f, ", X * 0.1 + (N % 7) * 0.001,
                                        Y * 0.1, ((X * 7 + Y * 3 + N) % 11) * 0.01);
          S.append(Buf, static_cast<std::size_t>(Len));
        }
        S += "\n";
      }
      S += "        ] }\n        coordIndex [\n";
      for (int Y = 0; Y + 1 < GridSize; ++Y) {
        S += "          ";
        for (int X = 0; X + 1 < GridSize; ++X) {
          const int I = Y * GridSize + X;
          S += std::to_string(I) + " " + std::to_string(I + 1) + " " + std::to_string(I + 1 + GridSize) +
               " " + std::to_string(I + GridSize) + " -1 ";
        }
        S += "\n";
      }
      S += "        ]\n      }\n    }\n  ]\n}\n";
      R.Nodes += ShapeNodes + 1;
      R.Coordinates += GridSize * GridSize;
    }
    return R;
  }();
  return G;
}

double ThreadSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* The heap's bytes in use, and the node memory pool's blocks in use. */
double HeapBytes()
{
  const struct mallinfo2 M = mallinfo2();
  return double(M.uordblks) + double(M.hblkhd) + double(CarvedPoolState().BlocksInUse() * CarvedBlockSize);
}

struct TRound {
  double Seconds = 0;
  double Bytes = 0; // heap held after reading
};

void InitCoin()
{
  static bool Done = false;
  if (Done)
    return;
  Done = true;
  SoDB::init();
  bench::AtBenchmarksEnd([] { SoDB::finish(); });
}

/* N DEF'd empty Group nodes. */
std::string DEFText(long N)
{
  std::string S = "#VRML V2.0 utf8\n";
  S.reserve(static_cast<std::size_t>(N) * 24 + 64);
  for (long I = 0; I < N; ++I)
    S += "DEF G" + std::to_string(I) + " Group { }\n";
  return S;
}

TRound EngineRound(const std::string &T)
{
  TReadOnlyMemoryStream Stream(T.data(), static_cast<Int64>(T.size()));
  TRound R;
  const double Heap = HeapBytes();
  const double Start = ThreadSeconds();
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromStream(Stream, ""));
  R.Seconds = ThreadSeconds() - Start;
  R.Bytes = HeapBytes() - Heap;
  benchmark::DoNotOptimize(Root.get());
  return R;
}

TRound CoinRound(benchmark::State &State, const std::string &T)
{
  InitCoin();
  TRound R;
  const double Heap = HeapBytes();
  const double Start = ThreadSeconds();
  SoSeparator *Root = nullptr;
  {
    SoInput In;
    In.setBuffer(T.data(), T.size());
    Root = SoDB::readAll(&In);
    if (Root)
      Root->ref();
  }
  R.Seconds = ThreadSeconds() - Start;
  R.Bytes = HeapBytes() - Heap;
  if (!Root)
    State.SkipWithError("Coin3D could not read the file");
  else
    Root->unref();
  return R;
}

void ReadRatio(benchmark::State &State, const TGenerated &G)
{
  TRound Engine{1e30, 0}, Coin{1e30, 0};
  for (auto _ : State)
    for (int Round = 0; Round < 3; ++Round) {
      const TRound E = EngineRound(G.Text), C = CoinRound(State, G.Text);
      if (E.Seconds < Engine.Seconds)
        Engine = E;
      if (C.Seconds < Coin.Seconds)
        Coin = C;
    }
  const double MB = double(G.Text.size()) / 1e6;
  State.counters["MB"] = MB;
  State.counters["nodes"] = double(G.Nodes);
  State.counters["coordinates"] = double(G.Coordinates);
  State.counters["engine_ms"] = Engine.Seconds * 1e3;
  State.counters["coin_ms"] = Coin.Seconds * 1e3;
  State.counters["engine_MB/s"] = MB / Engine.Seconds;
  State.counters["coin_MB/s"] = MB / Coin.Seconds;
  State.counters["engine/coin"] = Engine.Seconds / Coin.Seconds;
  State.counters["engine_bytes/node"] = Engine.Bytes / double(G.Nodes);
  State.counters["coin_bytes/node"] = Coin.Bytes / double(G.Nodes);
}

void BM_Vrml97ReadRatio(benchmark::State &State)
{
  ReadRatio(State, Generated());
}
BENCHMARK(BM_Vrml97ReadRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Vrml97ReadEngine(benchmark::State &State)
{
  for (auto _ : State)
    State.SetIterationTime(EngineRound(Generated().Text).Seconds);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Generated().Text.size()));
}
BENCHMARK(BM_Vrml97ReadEngine)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Vrml97ReadCoin(benchmark::State &State)
{
  for (auto _ : State)
    State.SetIterationTime(CoinRound(State, Generated().Text).Seconds);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Generated().Text.size()));
}
BENCHMARK(BM_Vrml97ReadCoin)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Vrml97ReadDEFRatio(benchmark::State &State)
{
  const long N = State.range(0);
  const std::string Text = DEFText(N);
  TRound Engine{1e30, 0}, Coin{1e30, 0};
  for (auto _ : State)
    for (int Round = 0; Round < 3; ++Round) {
      const TRound E = EngineRound(Text), C = CoinRound(State, Text);
      if (E.Seconds < Engine.Seconds)
        Engine = E;
      if (C.Seconds < Coin.Seconds)
        Coin = C;
    }
  State.counters["nodes"] = double(N);
  State.counters["engine_ms"] = Engine.Seconds * 1e3;
  State.counters["coin_ms"] = Coin.Seconds * 1e3;
  State.counters["engine/coin"] = Engine.Seconds / Coin.Seconds;
  State.counters["engine_bytes/node"] = Engine.Bytes / double(N);
  State.counters["coin_bytes/node"] = Coin.Bytes / double(N);
}
// Coin3D frees a graph of many named nodes in time quadratic in their number: the
// comparison stays at 100k nodes, the engine alone reads 1M.
BENCHMARK(BM_Vrml97ReadDEFRatio)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Vrml97ReadDEFEngine(benchmark::State &State)
{
  const std::string Text = DEFText(State.range(0));
  for (auto _ : State)
    State.SetIterationTime(EngineRound(Text).Seconds);
  State.counters["nodes"] = double(State.range(0));
}
BENCHMARK(BM_Vrml97ReadDEFEngine)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
