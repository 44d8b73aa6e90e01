#pragma once
// The engine's own extension nodes and the extension nodes known from other X3D
// browsers.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

/* "CommonSurfaceShader". */
class TCommonSurfaceShaderNode : public TAbstractShaderNode {
  ZELMAR_X3D_NODE_CLASS(TCommonSurfaceShaderNode, TAbstractShaderNode)
};

/* "GeneratedShadowMap". */
class TGeneratedShadowMapNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TGeneratedShadowMapNode, TAbstractSingleTextureNode)
};

/* "RenderedTexture". */
class TRenderedTextureNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TRenderedTextureNode, TAbstractSingleTextureNode)
};

/* "ShaderTexture". */
class TShaderTextureNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TShaderTextureNode, TAbstractSingleTextureNode)
};

/* "BlendMode". */
class TBlendModeNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TBlendModeNode, TAbstractAppearanceChildNode)
};

/* "BrennAppearance". */
class TBrennAppearanceNode : public TAppearanceNode {
  ZELMAR_X3D_NODE_CLASS(TBrennAppearanceNode, TAppearanceNode)
};

/* "ImageBackground". */
class TImageBackgroundNode : public TAbstractBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TImageBackgroundNode, TAbstractBackgroundNode)
};

/* "Environment". */
class TEnvironmentNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TEnvironmentNode, TAbstractBindableNode)
};

/* "BrennNavigationInfo". */
class TBrennNavigationInfoNode : public TNavigationInfoNode {
  ZELMAR_X3D_NODE_CLASS(TBrennNavigationInfoNode, TNavigationInfoNode)
};

/* "MatrixTransform". */
class TMatrixTransformNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TMatrixTransformNode, TAbstractGroupingNode)
};

/* "BrennInline". */
class TBrennInlineNode : public TInlineNode {
  ZELMAR_X3D_NODE_CLASS(TBrennInlineNode, TInlineNode)
};

/* "OrientationInterpolator2D"; interpolates SFRotation values. */
class TOrientationInterpolator2DNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TOrientationInterpolator2DNode, TAbstractCommonInterpolatorNode)
};

/* "Converter". */
class TConverterNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TConverterNode, TAbstractChildNode)
};

/* "Effect". */
class TEffectNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TEffectNode, TAbstractChildNode)
};

/* "Logger". */
class TLoggerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TLoggerNode, TAbstractChildNode)
};

/* "ScreenEffect". */
class TScreenEffectNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TScreenEffectNode, TAbstractChildNode)
};

/* "Skin". */
class TSkinNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TSkinNode, TAbstractChildNode)
};

/* "Toggler". */
class TTogglerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTogglerNode, TAbstractChildNode)
};

/* "ProjectedTextureCoordinate". */
class TProjectedTextureCoordinateNode : public TAbstractSingleTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TProjectedTextureCoordinateNode, TAbstractSingleTextureCoordinateNode)
};

/* "MultiGeneratedTextureCoordinate". */
class TMultiGeneratedTextureCoordinateNode : public TMultiTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TMultiGeneratedTextureCoordinateNode, TMultiTextureCoordinateNode)
};

/* "Plane". */
class TPlaneNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPlaneNode, TAbstractGeometryNode)
};

/* "Teapot". */
class TTeapotNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTeapotNode, TAbstractGeometryNode)
};

/* "Text3D". */
class TText3DNode : public TTextNode {
  ZELMAR_X3D_NODE_CLASS(TText3DNode, TTextNode)
};

/* "EffectPart". */
class TEffectPartNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TEffectPartNode, TAbstractNode)
};

/* "ViewpointMirror". */
class TViewpointMirrorNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TViewpointMirrorNode, TAbstractNode)
};

} // namespace zelmar
