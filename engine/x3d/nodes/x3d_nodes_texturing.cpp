#include "engine/x3d/nodes/x3d_nodes_texturing.h"

#include "engine/x3d/fields/x3d_fields_image.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TInternalReusedPixelTextureNode, TPixelTextureNode, "PixelTexture", nullptr,
                              true)

void TPixelTextureNode::AfterCreate()
{
  TAbstractTexture2DNode::AfterCreate();
  FdImage = AddField(new TSFImage(this, true, "image"), chTextureImage);
}

} // namespace zelmar
