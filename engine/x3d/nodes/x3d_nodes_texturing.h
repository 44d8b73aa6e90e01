#pragma once
// The nodes of the X3D Texturing component. Generated from tables/texturing.txt.

#include "engine/x3d/nodes/x3d_nodes_texturing_generated.h"

namespace zelmar {

/* A PixelTexture that the engine makes and shares itself (the glyph images of the
   font-texture cache); never read from a file, written as PixelTexture. */
class TInternalReusedPixelTextureNode : public TPixelTextureNode {
  ZELMAR_X3D_NODE_CLASS(TInternalReusedPixelTextureNode, TPixelTextureNode)
};

} // namespace zelmar

namespace zelmar {

/* An ImageTexture url that is an absolute file name (no protocol, one leading "/")
   is warned about after it loads (default true). */
extern bool WarnOnAbsoluteFilenames;

} // namespace zelmar
