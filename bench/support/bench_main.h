#pragma once
// The common main of every benchmark program (bench/support/bench_main.cpp):
// the engine libraries start before the benchmarks run, as in a program, and
// shut down after them. A benchmark never starts a library itself.

#include <functional>

namespace zelmar::bench {

/* Runs Step after the benchmarks, before the engine shuts down, in reverse order
   of registration: for what must go while the engine's state is whole (a GL
   window whose close reaches the GL globals). */
void AtBenchmarksEnd(std::function<void()> Step);

} // namespace zelmar::bench
