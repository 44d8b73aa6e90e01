#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TComposedCubeMapTextureNode, TAbstractEnvironmentTextureNode,
                              "ComposedCubeMapTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TGeneratedCubeMapTextureNode, TAbstractEnvironmentTextureNode,
                              "GeneratedCubeMapTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TImageCubeMapTextureNode, TAbstractEnvironmentTextureNode,
                              "ImageCubeMapTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TComposedTexture3DNode, TAbstractTexture3DNode, "ComposedTexture3D", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TImageTexture3DNode, TAbstractTexture3DNode, "ImageTexture3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPixelTexture3DNode, TAbstractTexture3DNode, "PixelTexture3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureTransform3DNode, TAbstractSingleTextureTransformNode,
                              "TextureTransform3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureTransformMatrix3DNode, TAbstractSingleTextureTransformNode,
                              "TextureTransformMatrix3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureCoordinate3DNode, TAbstractSingleTextureCoordinateNode,
                              "TextureCoordinate3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureCoordinate4DNode, TAbstractSingleTextureCoordinateNode,
                              "TextureCoordinate4D", nullptr, true)

} // namespace zelmar
