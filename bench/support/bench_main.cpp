// The common main of every benchmark program: starts the engine libraries the
// program links, runs the benchmarks, then the registered end steps, and shuts
// the engine down.
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/engine_initialization.h"

namespace zelmar::bench {

namespace {

std::vector<std::function<void()>> &EndSteps()
{
  static std::vector<std::function<void()>> Steps;
  return Steps;
}

} // namespace

void AtBenchmarksEnd(std::function<void()> Step)
{
  EndSteps().push_back(std::move(Step));
}

} // namespace zelmar::bench

int main(int argc, char **argv)
{
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  // Benchmarks never play to a sound card (OpenAL Soft reads this when it opens a device).
  setenv("ALSOFT_DRIVERS", "null", 0);
  zelmar::InitializeZelmarEngine(argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  auto &Steps = zelmar::bench::EndSteps();
  while (!Steps.empty()) {
    auto Step = std::move(Steps.back());
    Steps.pop_back();
    Step();
  }
  zelmar::FinalizeZelmarEngine();
  ::benchmark::Shutdown();
  return 0;
}
