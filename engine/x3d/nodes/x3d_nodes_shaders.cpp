#include "engine/x3d/nodes/x3d_nodes_shaders.h"

#include <memory>

#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

const char *const ShaderTypeNames[3] = {"VERTEX", "GEOMETRY", "FRAGMENT"};
const char *const UniformMissingNames[2] = {"WARNING", "IGNORE"};

namespace {
const TX3DAccessTypes AllAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};
} // namespace

void TComposedShaderNode::AfterCreate()
{
  TAbstractShaderNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
}

void TPackagedShaderNode::AfterCreate()
{
  TAbstractShaderNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TShaderPartNode::AfterCreate()
{
  TAbstractNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TShaderProgramNode::AfterCreate()
{
  TAbstractNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

} // namespace zelmar
