#include "engine/x3d/nodes/x3d_nodes_grouping.h"

#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

void TSwitchNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdChildren->AddAlternativeName("choice", 2);
}

} // namespace zelmar
