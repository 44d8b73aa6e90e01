#include "engine/x3d/nodes/x3d_nodes_extensions.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TCommonSurfaceShaderNode, TAbstractShaderNode, "CommonSurfaceShader", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TGeneratedShadowMapNode, TAbstractSingleTextureNode, "GeneratedShadowMap",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TRenderedTextureNode, TAbstractSingleTextureNode, "RenderedTexture", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShaderTextureNode, TAbstractSingleTextureNode, "ShaderTexture", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBlendModeNode, TAbstractAppearanceChildNode, "BlendMode", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBrennAppearanceNode, TAppearanceNode, "BrennAppearance", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TImageBackgroundNode, TAbstractBackgroundNode, "ImageBackground", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TEnvironmentNode, TAbstractBindableNode, "Environment", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBrennNavigationInfoNode, TNavigationInfoNode, "BrennNavigationInfo", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMatrixTransformNode, TAbstractGroupingNode, "MatrixTransform",
                              X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBrennInlineNode, TInlineNode, "BrennInline", nullptr, false)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TOrientationInterpolator2DNode, TAbstractCommonInterpolatorNode,
                              "OrientationInterpolator2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TConverterNode, TAbstractChildNode, "Converter", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TEffectNode, TAbstractChildNode, "Effect", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLoggerNode, TAbstractChildNode, "Logger", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TScreenEffectNode, TAbstractChildNode, "ScreenEffect", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSkinNode, TAbstractChildNode, "Skin", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTogglerNode, TAbstractChildNode, "Toggler", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TProjectedTextureCoordinateNode, TAbstractSingleTextureCoordinateNode,
                              "ProjectedTextureCoordinate", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMultiGeneratedTextureCoordinateNode, TMultiTextureCoordinateNode,
                              "MultiGeneratedTextureCoordinate", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPlaneNode, TAbstractGeometryNode, "Plane", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTeapotNode, TAbstractGeometryNode, "Teapot", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TText3DNode, TTextNode, "Text3D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TEffectPartNode, TAbstractNode, "EffectPart", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TViewpointMirrorNode, TAbstractNode, "ViewpointMirror", nullptr, true)

} // namespace zelmar
