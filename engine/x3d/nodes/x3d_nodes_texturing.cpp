#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TImageTextureNode, TAbstractTexture2DNode, "ImageTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMovieTextureNode, TAbstractTexture2DNode, "MovieTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPixelTextureNode, TAbstractTexture2DNode, "PixelTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TInternalReusedPixelTextureNode, TPixelTextureNode, "PixelTexture", nullptr,
                              true)

void TPixelTextureNode::CreateFieldsAndEvents()
{
  TAbstractTexture2DNode::CreateFieldsAndEvents();
  FdImage = AddField(new TSFImage(this, true, "image"), chTextureImage);
}
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMultiTextureNode, TAbstractTextureNode, "MultiTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureTransformNode, TAbstractSingleTextureTransformNode, "TextureTransform",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMultiTextureTransformNode, TAbstractTextureTransformNode,
                              "MultiTextureTransform", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureCoordinateGeneratorNode, TAbstractSingleTextureCoordinateNode,
                              "TextureCoordinateGenerator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureCoordinateNode, TAbstractSingleTextureCoordinateNode,
                              "TextureCoordinate", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMultiTextureCoordinateNode, TAbstractTextureCoordinateNode,
                              "MultiTextureCoordinate", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTexturePropertiesNode, TAbstractNode, "TextureProperties", nullptr, true)

} // namespace zelmar
