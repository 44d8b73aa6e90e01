#pragma once
// The nodes of the X3D Texturing3D and Cube map environmental texturing components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "ComposedCubeMapTexture". */
class TComposedCubeMapTextureNode : public TAbstractEnvironmentTextureNode {
  ZELMAR_X3D_NODE_CLASS(TComposedCubeMapTextureNode, TAbstractEnvironmentTextureNode)
};

/* "GeneratedCubeMapTexture". */
class TGeneratedCubeMapTextureNode : public TAbstractEnvironmentTextureNode {
  ZELMAR_X3D_NODE_CLASS(TGeneratedCubeMapTextureNode, TAbstractEnvironmentTextureNode)
};

/* "ImageCubeMapTexture". */
class TImageCubeMapTextureNode : public TAbstractEnvironmentTextureNode {
  ZELMAR_X3D_NODE_CLASS(TImageCubeMapTextureNode, TAbstractEnvironmentTextureNode)
};

/* "ComposedTexture3D". */
class TComposedTexture3DNode : public TAbstractTexture3DNode {
  ZELMAR_X3D_NODE_CLASS(TComposedTexture3DNode, TAbstractTexture3DNode)
};

/* "ImageTexture3D". */
class TImageTexture3DNode : public TAbstractTexture3DNode {
  ZELMAR_X3D_NODE_CLASS(TImageTexture3DNode, TAbstractTexture3DNode)
};

/* "PixelTexture3D". */
class TPixelTexture3DNode : public TAbstractTexture3DNode {
  ZELMAR_X3D_NODE_CLASS(TPixelTexture3DNode, TAbstractTexture3DNode)
};

/* "TextureTransform3D". */
class TTextureTransform3DNode : public TAbstractSingleTextureTransformNode {
  ZELMAR_X3D_NODE_CLASS(TTextureTransform3DNode, TAbstractSingleTextureTransformNode)
};

/* "TextureTransformMatrix3D". */
class TTextureTransformMatrix3DNode : public TAbstractSingleTextureTransformNode {
  ZELMAR_X3D_NODE_CLASS(TTextureTransformMatrix3DNode, TAbstractSingleTextureTransformNode)
};

/* "TextureCoordinate3D". */
class TTextureCoordinate3DNode : public TAbstractSingleTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TTextureCoordinate3DNode, TAbstractSingleTextureCoordinateNode)
};

/* "TextureCoordinate4D". */
class TTextureCoordinate4DNode : public TAbstractSingleTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TTextureCoordinate4DNode, TAbstractSingleTextureCoordinateNode)
};

} // namespace zelmar
