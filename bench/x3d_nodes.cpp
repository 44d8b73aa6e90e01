// X3D nodes: creating a graph of nodes and freeing it through the lifetime rules,
// and deep-copying it. The node layer needs no start-up for this.

#include <benchmark/benchmark.h>

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"

using namespace zelmar;

namespace {

/* A MetadataSet tree: Fanout children per set, Depth levels; the leaves are
   MetadataString nodes, every set also holds one shared leaf. */
TMetadataSetNode *MakeTree(int Depth, int Fanout, TX3DNode *Shared)
{
  TMetadataSetNode *Set = TMetadataSetNode::Create("S");
  for (int I = 0; I < Fanout; ++I)
    Set->FdValue->Add(Depth > 1 ? static_cast<TX3DNode *>(MakeTree(Depth - 1, Fanout, Shared))
                                : TMetadataStringNode::Create("L"));
  Set->FdValue->Add(Shared);
  return Set;
}

int CountNodes(int Depth, int Fanout)
{
  int Count = 1, Level = 1;
  for (int D = 0; D < Depth; ++D) {
    Level *= Fanout;
    Count += Level;
  }
  return Count + 1;
}

void BM_CreateAndFreeTree(benchmark::State &State)
{
  const int Depth = 4, Fanout = 10; // 11112 nodes
  for (auto _ : State) {
    TX3DNode *Shared = TMetadataStringNode::Create("Shared");
    TX3DNode *Root = MakeTree(Depth, Fanout, Shared);
    Root->FreeIfUnused();
  }
  State.SetItemsProcessed(State.iterations() * CountNodes(Depth, Fanout));
}
BENCHMARK(BM_CreateAndFreeTree)->Unit(benchmark::kMillisecond);

void BM_DeepCopyTree(benchmark::State &State)
{
  const int Depth = 4, Fanout = 10;
  TX3DNode *Shared = TMetadataStringNode::Create("Shared");
  TX3DNode *Root = MakeTree(Depth, Fanout, Shared);
  for (auto _ : State) {
    TX3DNode *Copy = Root->DeepCopy();
    State.PauseTiming();
    Copy->FreeIfUnused();
    State.ResumeTiming();
  }
  Root->FreeIfUnused();
  State.SetItemsProcessed(State.iterations() * CountNodes(Depth, Fanout));
}
BENCHMARK(BM_DeepCopyTree)->Unit(benchmark::kMillisecond);

} // namespace
