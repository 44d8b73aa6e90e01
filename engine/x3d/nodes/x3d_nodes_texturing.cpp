#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TInternalReusedPixelTextureNode, TPixelTextureNode, "PixelTexture", nullptr,
                              true)

} // namespace zelmar
