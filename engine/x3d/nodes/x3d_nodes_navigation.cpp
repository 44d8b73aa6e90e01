#include "engine/x3d/nodes/x3d_nodes_navigation.h"

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

void TCollisionNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdEnabled->AddAlternativeName("collide", 2);
}

void TLODNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdChildren->AddAlternativeName("level", 2);
}

} // namespace zelmar
