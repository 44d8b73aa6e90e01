#include "engine/x3d/x3d_initialization.h"

#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_model_formats.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_registration.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"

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

namespace {

/* Frees the globals of the X3D library. */
void FinalizeX3DGlobals()
{
  FinalizeModelFormats();
  FreeTraverseGlobals();
  FreeSharedX3DCache();
  FreeDefaultFonts();
  FreeNodesManager();
  FreeAnyNodeDestructionNotifications();
  FinalizeX3DFieldsManager();
}

} // namespace

void FinalizeZelmarX3D()
{
  // They may hold fonts, textures or sounds of their own.
  FreeClassDefaultNodes();
  FreeX3DNodeCreationPlans();
  // Font textures, models, images or videos still shared: the globals stay until the
  // last of them is released.
  if (TX3DFontTexturesCache *Cache = SharedX3DCache(); Cache && !Cache->Empty()) {
    Cache->OnEmpty = FinalizeX3DGlobals;
    return;
  }
  FinalizeX3DGlobals();
}

} // namespace zelmar
