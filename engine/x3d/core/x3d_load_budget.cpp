/*
 * Keeps one set of counts for nested loads, cleared only when a scope opens at depth zero.
 */
#include "engine/x3d/core/x3d_load_budget.h"

#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

namespace {
Integer GScopes = 0;
TX3DLoadCounts GCounts;
} // namespace

TX3DLoadBudgetScope::TX3DLoadBudgetScope()
{
  // The old depth decides: 0 clears the counts, 1 or more keeps what earlier loads added.
  if (GScopes++ == 0)
    GCounts = {};
}

TX3DLoadBudgetScope::~TX3DLoadBudgetScope()
{
  --GScopes;
}

TX3DLoadCounts &X3DLoadCounts()
{
  return GCounts;
}

Int64 CountDistinctNodes(TX3DNode *Root)
{
  struct TCount {
    Int64 Nodes = 0;
    void Add(TX3DNode *) { ++Nodes; }
  } Count;
  EnumerateDistinctNodes(Root, TX3DNodeProc::Method<&TCount::Add>(&Count));
  return Count.Nodes;
}

} // namespace zelmar
