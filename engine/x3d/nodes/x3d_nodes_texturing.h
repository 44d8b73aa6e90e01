#pragma once
// The nodes of the X3D Texturing component.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "ImageTexture". */
class TImageTextureNode : public TAbstractTexture2DNode {
  ZELMAR_X3D_NODE_CLASS(TImageTextureNode, TAbstractTexture2DNode)
};

/* "MovieTexture". */
class TMovieTextureNode : public TAbstractTexture2DNode {
  ZELMAR_X3D_NODE_CLASS(TMovieTextureNode, TAbstractTexture2DNode)
};

/* "PixelTexture". */
class TPixelTextureNode : public TAbstractTexture2DNode {
  ZELMAR_X3D_NODE_CLASS(TPixelTextureNode, TAbstractTexture2DNode)
public:
  /* image: SFImage, inputOutput, 0 0 0, chTextureImage. */
  TSFImage *FdImage = nullptr;

protected:
  void CreateFieldsAndEvents() override;
};

/* A PixelTexture that the engine makes and shares itself (the glyph images of the
   font-texture cache); never read from a file, written as PixelTexture. */
class TInternalReusedPixelTextureNode : public TPixelTextureNode {
  ZELMAR_X3D_NODE_CLASS(TInternalReusedPixelTextureNode, TPixelTextureNode)
};

/* "MultiTexture". */
class TMultiTextureNode : public TAbstractTextureNode {
  ZELMAR_X3D_NODE_CLASS(TMultiTextureNode, TAbstractTextureNode)
};

/* "TextureTransform". */
class TTextureTransformNode : public TAbstractSingleTextureTransformNode {
  ZELMAR_X3D_NODE_CLASS(TTextureTransformNode, TAbstractSingleTextureTransformNode)
};

/* "MultiTextureTransform". */
class TMultiTextureTransformNode : public TAbstractTextureTransformNode {
  ZELMAR_X3D_NODE_CLASS(TMultiTextureTransformNode, TAbstractTextureTransformNode)
};

/* "TextureCoordinateGenerator". */
class TTextureCoordinateGeneratorNode : public TAbstractSingleTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TTextureCoordinateGeneratorNode, TAbstractSingleTextureCoordinateNode)
};

/* "TextureCoordinate". */
class TTextureCoordinateNode : public TAbstractSingleTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TTextureCoordinateNode, TAbstractSingleTextureCoordinateNode)
};

/* "MultiTextureCoordinate". */
class TMultiTextureCoordinateNode : public TAbstractTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TMultiTextureCoordinateNode, TAbstractTextureCoordinateNode)
};

/* "TextureProperties". */
class TTexturePropertiesNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TTexturePropertiesNode, TAbstractNode)
};

} // namespace zelmar
