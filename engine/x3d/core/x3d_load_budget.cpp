#include "engine/x3d/core/x3d_load_budget.h"

#include <unordered_set>
#include <vector>

#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

namespace {
Integer GScopes = 0;
TX3DLoadCounts GCounts;
} // namespace

TX3DLoadBudgetScope::TX3DLoadBudgetScope()
{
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
  struct TWalk {
    std::vector<TX3DNode *> Pending;
    std::unordered_set<TX3DNode *> Seen;
    void *Push(TX3DNode *, TX3DNode *Child)
    {
      if (Child != nullptr && Seen.insert(Child).second)
        Pending.push_back(Child);
      return nullptr;
    }
  } Walk;
  if (Root == nullptr)
    return 0;
  Walk.Seen.insert(Root);
  Walk.Pending.push_back(Root);
  while (!Walk.Pending.empty()) {
    TX3DNode *Node = Walk.Pending.back();
    Walk.Pending.pop_back();
    Node->EnumerateDirectChildren(TEnumerateChildrenFunction::Method<&TWalk::Push>(&Walk));
  }
  return Int64(Walk.Seen.size());
}

} // namespace zelmar
