// TStringList::Sort of 100k and 1M random words beside std::sort of the same words in a
// std::vector<std::string>. The list sorts stably and, by default, ignoring ASCII case;
// std::sort compares bytes and is not stable. Copying the unsorted words is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/base/string_list.h"

using namespace zelmar;

namespace {

/* Count words of 4 .. 20 letters of both cases, the same for every run. */
std::vector<std::string> Words(std::size_t Count)
{
  std::mt19937 Random(42);
  const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> Result(Count);
  for (std::string &W : Result) {
    W.resize(4 + Random() % 17);
    for (char &C : W)
      C = Letters[Random() % 52];
  }
  return Result;
}

void BM_StringListSort(benchmark::State &State, bool CaseSensitive)
{
  const std::vector<std::string> W = Words(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    TStringList L;
    L.SetCaseSensitive(CaseSensitive);
    L.SetCapacity(static_cast<Integer>(W.size()));
    for (const std::string &S : W)
      L.Add(S);
    State.ResumeTiming();
    L.Sort();
    benchmark::DoNotOptimize(L[0]);
    State.PauseTiming();
    L.Clear();
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
}

void BM_StdSortStrings(benchmark::State &State)
{
  const std::vector<std::string> W = Words(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    std::vector<std::string> V = W;
    State.ResumeTiming();
    std::sort(V.begin(), V.end());
    benchmark::DoNotOptimize(V[0]);
    State.PauseTiming();
    V = {};
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
}

} // namespace

BENCHMARK_CAPTURE(BM_StringListSort, IgnoreCase, false)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_StringListSort, CaseSensitive, true)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_StdSortStrings)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
