#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

void TComposedCubeMapTextureNode::AfterCreate()
{
  TAbstractEnvironmentTextureNode::AfterCreate();
  // The sides are named with a "Texture" suffix in X3D 4 files.
  FdBack->AddAlternativeName("backTexture", 4);
  FdBottom->AddAlternativeName("bottomTexture", 4);
  FdFront->AddAlternativeName("frontTexture", 4);
  FdLeft->AddAlternativeName("leftTexture", 4);
  FdRight->AddAlternativeName("rightTexture", 4);
  FdTop->AddAlternativeName("topTexture", 4);
}

} // namespace zelmar
