#include "engine/x3d/x3d_initialization.h"

#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_model_formats.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_registration.h"

namespace zelmar {

void InitializeZelmarX3D()
{
  CreateAnyNodeDestructionNotifications();
  const TX3DFieldClass NodeFields[] = {TSFNode::StaticClass(), TMFNode::StaticClass()};
  X3DFieldsManager().RegisterClasses(NodeFields);
  CreateNodesManager();
  RegisterX3DNodeClasses();
  CreateSharedX3DCache();
  CreateTraverseGlobals();
  RegisterX3DModelFormats();
}

void FinalizeZelmarX3D()
{
  FinalizeModelFormats();
  FreeTraverseGlobals();
  FreeSharedX3DCache();
  FreeNodesManager();
  FreeAnyNodeDestructionNotifications();
  FinalizeX3DFieldsManager();
}

} // namespace zelmar
