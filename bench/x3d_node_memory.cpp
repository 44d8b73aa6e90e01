// X3D node memory: the object size and the heap bytes of one Group and one
// Transform node with all their fields and events ("bytes/node", counted by the
// replaced operator new), creating 1M Transform nodes, and reading a classic file of N DEF'd Group nodes
// (each with its own name) as the parser does for large scenes. The allocation
// counters replace the global operator new, aligned forms included.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

using namespace zelmar;

namespace {

std::atomic<long> Allocations{0};
std::atomic<long> AllocatedBytes{0};

template <class TNode> void NodeMemory(benchmark::State &State)
{
  long Bytes = 0, Count = 0;
  for (auto _ : State) {
    const long Before = AllocatedBytes.load(), BeforeCount = Allocations.load();
    TX3DNode *Node = TNode::Create("N");
    Bytes = AllocatedBytes.load() - Before;
    Count = Allocations.load() - BeforeCount;
    Node->FreeIfUnused();
  }
  State.counters["sizeof"] = double(sizeof(TNode));
  State.counters["bytes/node"] = double(Bytes);
  State.counters["allocs/node"] = double(Count);
}
BENCHMARK(NodeMemory<TGroupNode>)->Name("BM_NodeMemory/Group");
BENCHMARK(NodeMemory<TTransformNode>)->Name("BM_NodeMemory/Transform");

/* Creating and then freeing many Transform nodes, as a reader does for a large scene. */
void BM_CreateTransforms(benchmark::State &State)
{
  const long N = State.range(0);
  std::vector<TX3DNode *> Nodes;
  Nodes.reserve(static_cast<std::size_t>(N));
  for (auto _ : State) {
    for (long I = 0; I < N; ++I)
      Nodes.push_back(TTransformNode::Create(""));
    State.PauseTiming();
    for (TX3DNode *Node : Nodes)
      Node->FreeIfUnused();
    Nodes.clear();
    State.ResumeTiming();
  }
  State.counters["nodes/s"] =
      benchmark::Counter(double(N) * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateTransforms)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ReadDEFNodes(benchmark::State &State)
{
  const long N = State.range(0);
  std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\n";
  Text.reserve(static_cast<size_t>(N) * 24 + 64);
  for (long I = 0; I < N; ++I)
    Text += "DEF G" + std::to_string(I) + " Group { }\n";
  for (auto _ : State) {
    TX3DRootNode *Root = LoadX3DClassicFromString(Text, "");
    State.PauseTiming();
    Root->FreeIfUnused();
    State.ResumeTiming();
  }
  State.counters["nodes"] = double(N);
}
BENCHMARK(BM_ReadDEFNodes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

void *operator new(std::size_t Size)
{
  Allocations.fetch_add(1, std::memory_order_relaxed);
  AllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
  if (void *P = std::malloc(Size ? Size : 1))
    return P;
  throw std::bad_alloc();
}

void *operator new(std::size_t Size, std::align_val_t Alignment)
{
  Allocations.fetch_add(1, std::memory_order_relaxed);
  AllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
  const std::size_t A = static_cast<std::size_t>(Alignment);
  if (void *P = std::aligned_alloc(A, (Size + A - 1) / A * A))
    return P;
  throw std::bad_alloc();
}

void operator delete(void *P, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t) noexcept
{
  std::free(P);
}
