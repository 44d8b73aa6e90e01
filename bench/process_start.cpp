// Process start-up: the zelmar tool answering --version and --help (to
// /dev/null), beside /bin/true, the floor of starting any program on the machine.
// ZELMAR_TOOL in the environment names another build of the tool to run. The
// times are wall times: the child's CPU time is not the benchmark thread's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "bench_process.h"

using zelmar::bench::RunQuietly;

namespace {

void Run(benchmark::State &State, std::vector<const char *> Argv)
{
  for (auto _ : State)
    if (RunQuietly(Argv) < 0) {
      State.SkipWithError("the program failed");
      break;
    }
}

void BM_BinTrue(benchmark::State &State)
{
  Run(State, {"/bin/true"});
}
BENCHMARK(BM_BinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

const char *Tool()
{
  const char *Path = std::getenv("ZELMAR_TOOL");
  return Path && *Path ? Path : ZELMAR_TOOL;
}

void BM_ZelmarVersion(benchmark::State &State)
{
  Run(State, {Tool(), "--version"});
}
BENCHMARK(BM_ZelmarVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZelmarHelp(benchmark::State &State)
{
  Run(State, {Tool(), "--help"});
}
BENCHMARK(BM_ZelmarHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
