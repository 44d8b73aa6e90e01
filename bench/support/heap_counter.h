#pragma once
// Heap allocations of the benchmark process, counted by the replaced global
// operator new of heap_counter.cpp (linked only into the benchmarks that read them):
//
//   const long Before = HeapAllocations();
//   ... the measured work ...
//   State.counters["allocs"] = double(HeapAllocations() - Before);

/* Blocks taken through operator new so far (every thread). */
long HeapAllocations();
/* Bytes asked of operator new so far (every thread). */
long HeapBytes();
