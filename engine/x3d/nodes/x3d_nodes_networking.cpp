#include "engine/x3d/nodes/x3d_nodes_networking.h"

#include <memory>

#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

void TAnchorNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TInlineNode::AfterCreate()
{
  TAbstractInternalGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TInlineNode::AfterLoadInlined() {}

void TInlineGeometryNode::AfterCreate()
{
  TAbstractGeometryNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TLoadSensorNode::AfterCreate()
{
  TAbstractNetworkSensorNode::AfterCreate();
  FdWatchList->AddAlternativeName("children", 4);
}

} // namespace zelmar
