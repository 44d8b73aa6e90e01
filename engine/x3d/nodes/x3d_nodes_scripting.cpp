#include "engine/x3d/nodes/x3d_nodes_scripting.h"

#include "engine/base/string_list.h"

namespace zelmar {

namespace {
const TX3DAccessTypes AllAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};
} // namespace

void TScriptNode::AfterCreate()
{
  TAbstractScriptNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
}

void TValueTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
}

void TValueTriggerNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractTriggerNode::ListUsedExtensions(List);
  List.Add(X3DType());
}

} // namespace zelmar
