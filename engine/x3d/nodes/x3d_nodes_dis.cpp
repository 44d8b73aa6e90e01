/*
 * Attaches a TUrlFunctionality to the mapping node after its base class setup.
 */
#include "engine/x3d/nodes/x3d_nodes_dis.h"

#include <memory>

#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

void TDISEntityTypeMappingNode::AfterCreate()
{
  TAbstractInfoNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

} // namespace zelmar
