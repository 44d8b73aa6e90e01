// X3D traversal: a 1M-node VRML 1.0 graph (Separators of Groups of state nodes and
// cubes) traversed with state through the global state stack, beside the stateless
// enumeration of the same graph. The states are reused: no heap allocation per node.

#include <benchmark/benchmark.h>

#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

using namespace zelmar;

namespace {

/* Root Separator; 1000 Groups; each with 999 children alternating Material and Cube. */
TX3DNode *MakeGraph(Integer &Count)
{
  TSeparatorNode_1 *Root = TSeparatorNode_1::Create("Root");
  Root->SetVRML1ChildrenAllowed(true);
  Count = 1;
  for (int G = 0; G < 1000; ++G) {
    TGroupNode_1 *Group = TGroupNode_1::Create();
    Group->SetVRML1ChildrenAllowed(true);
    Root->VRML1ChildAdd(Group);
    ++Count;
    for (int I = 0; I < 999; ++I) {
      Group->VRML1ChildAdd(I % 2 ? static_cast<TX3DNode *>(TCubeNode_1::Create())
                                 : static_cast<TX3DNode *>(TMaterialNode_1::Create()));
      ++Count;
    }
  }
  return Root;
}

struct TGraph {
  Integer Count = 0;
  TX3DNode *Root = nullptr;
  TGraph() { Root = MakeGraph(Count); }
};

TGraph &Graph()
{
  static TGraph G;
  return G;
}

struct TCounter {
  Integer Visits = 0;
  TX3DNode *LastMaterial = nullptr;
  void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
  {
    ++Visits;
    LastMaterial = Stack.Top().VRML1State().Material();
    return nullptr;
  }
  void Proc(TX3DNode *) { ++Visits; }
};

void BM_TraverseWithState(benchmark::State &State)
{
  TGraph &G = Graph();
  for (auto _ : State) {
    TCounter C;
    G.Root->Traverse(TX3DNode::StaticClass(), TTraversingFunc::Method<&TCounter::Visit>(&C));
    benchmark::DoNotOptimize(C.LastMaterial);
    if (C.Visits != G.Count)
      State.SkipWithError("wrong visit count");
  }
  State.SetItemsProcessed(State.iterations() * G.Count);
}
BENCHMARK(BM_TraverseWithState)->Unit(benchmark::kMillisecond);

void BM_EnumerateNodesAll(benchmark::State &State)
{
  TGraph &G = Graph();
  for (auto _ : State) {
    TCounter C;
    G.Root->EnumerateNodes(TX3DNodeProc::Method<&TCounter::Proc>(&C), false);
    benchmark::DoNotOptimize(C.Visits);
  }
  State.SetItemsProcessed(State.iterations() * G.Count);
}
BENCHMARK(BM_EnumerateNodesAll)->Unit(benchmark::kMillisecond);

} // namespace
