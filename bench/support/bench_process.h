#pragma once
// Running a program from a benchmark (bench/support/bench_process.cpp): its output
// goes to /dev/null, and the caller gets whether it succeeded and its peak memory.

#include <vector>

namespace zelmar::bench {

/* Runs Argv (Argv[0] a path, or a name looked up in PATH when SearchPath) and waits for
   it: the child's peak resident memory in kB, or -1 when it cannot start or exits with
   an error. */
long RunQuietly(std::vector<const char *> Argv, bool SearchPath = false);

} // namespace zelmar::bench
