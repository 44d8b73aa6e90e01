/*
 * Spawns a child with its output discarded, waits for it, and folds exit status and resource usage
 * into one number.
 */
#include "bench_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace zelmar::bench {

long RunQuietly(std::vector<const char *> Argv, bool SearchPath)
{
  // The spawn calls need a null-terminated array; Argv is a by-value copy, so the caller's vector
  // stays unchanged.
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid;
  char *const *Args = const_cast<char *const *>(Argv.data());
  const int Error = SearchPath ? posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Args, environ)
                               : posix_spawn(&Pid, Argv[0], &Actions, nullptr, Args, environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Error != 0)
    return -1;
  int Status = 0;
  struct rusage Usage {};
  // WEXITSTATUS is meaningful only after WIFEXITED, so a child killed by a signal gives -1 too.
  if (wait4(Pid, &Status, 0, &Usage) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return -1;
  return Usage.ru_maxrss;
}

} // namespace zelmar::bench
