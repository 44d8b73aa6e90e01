// Process start-up: the zelmar tool answering --version and --help (to
// /dev/null), beside /bin/true, the floor of starting any program on the machine.
// ZELMAR_TOOL in the environment names another build of the tool to run. The
// times are wall times: the child's CPU time is not the benchmark thread's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char **environ;

namespace {

/* Starts Argv[0] with its output to /dev/null and waits for it; false when it fails. */
bool RunQuietly(std::vector<const char *> Argv)
{
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid;
  const int Error =
      posix_spawn(&Pid, Argv[0], &Actions, nullptr, const_cast<char *const *>(Argv.data()), environ);
  posix_spawn_file_actions_destroy(&Actions);
  int Status = 0;
  return Error == 0 && waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

void Run(benchmark::State &State, std::vector<const char *> Argv)
{
  for (auto _ : State)
    if (!RunQuietly(Argv)) {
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
