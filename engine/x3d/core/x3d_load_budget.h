#pragma once
// What the models that one outermost document loads (Inline, InlineGeometry) may add
// together: the reader of a document opens a scope, and the loads nested in it share
// its counts, so that a document fanning out into many Inlines, each fanning out
// again, stops at Limits().X3DMaxInlinedFiles files and Limits().X3DMaxNodes nodes
// instead of multiplying without bound. Main thread only.

#include "engine/base/base_types.h"

namespace zelmar {

struct TX3DLoadCounts {
  Int64 Files = 0; // models loaded by Inline nodes
  Int64 Nodes = 0; // nodes of those models
};

/* Opens the counts of an outermost load (fresh) or joins the open ones. */
class TX3DLoadBudgetScope {
public:
  TX3DLoadBudgetScope();
  ~TX3DLoadBudgetScope();
  TX3DLoadBudgetScope(const TX3DLoadBudgetScope &) = delete;
  TX3DLoadBudgetScope &operator=(const TX3DLoadBudgetScope &) = delete;
};

/* The counts of the open scope (meaningful while one is open). */
TX3DLoadCounts &X3DLoadCounts();

class TX3DNode;
/* The distinct nodes of the graph under Root (each once, however many USE name it). */
Int64 CountDistinctNodes(TX3DNode *Root);

} // namespace zelmar
