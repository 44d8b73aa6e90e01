// X3D node memory: the object size and the heap bytes of one Group and one
// Transform node with all their fields and events ("bytes/node", counted by
// heap_counter.h, aligned forms included, the node's own allocation from the node
// memory's count), creating 1M Transform nodes, and reading a classic file of N DEF'd
// Group nodes (each with its own name) as the parser does for large scenes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "heap_counter.h"

using namespace zelmar;

namespace {

/* A node made alone, with the name "N" (as DEF N), or without one (as in "Group { }"). */
template <class TNode, bool Named = true> void NodeMemory(benchmark::State &State)
{
  long Bytes = 0, Count = 0;
  for (auto _ : State) {
    // The node's own allocation is carved from the node memory's chunks.
    const TX3DNodeMemoryTaken NodesBefore = X3DNodeMemoryTakenSoFar();
    const long Before = HeapBytes(), BeforeCount = HeapAllocations();
    TX3DNode *Node = TNode::Create(Named ? "N" : "");
    const TX3DNodeMemoryTaken NodesAfter = X3DNodeMemoryTakenSoFar();
    Bytes = HeapBytes() - Before + static_cast<long>(NodesAfter.Bytes - NodesBefore.Bytes);
    Count =
        HeapAllocations() - BeforeCount + static_cast<long>(NodesAfter.Allocations - NodesBefore.Allocations);
    Node->FreeIfUnused();
  }
  State.counters["sizeof"] = double(sizeof(TNode));
  State.counters["bytes/node"] = double(Bytes);
  State.counters["allocs/node"] = double(Count);
}
BENCHMARK(NodeMemory<TGroupNode>)->Name("BM_NodeMemory/Group");
BENCHMARK(NodeMemory<TTransformNode>)->Name("BM_NodeMemory/Transform");
BENCHMARK(NodeMemory<TGroupNode, false>)->Name("BM_NodeMemory/GroupUnnamed");
BENCHMARK(NodeMemory<TTransformNode, false>)->Name("BM_NodeMemory/TransformUnnamed");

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
