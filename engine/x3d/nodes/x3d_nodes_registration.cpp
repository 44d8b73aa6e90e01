#include "engine/x3d/nodes/x3d_nodes_registration.h"

#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_sound.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

Integer SkinnedAnimationBoundingBoxFrameStep = 0;

void RegisterVRML1ExtensionNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TIndexedTriangleMeshNode_1::StaticClass(), TRotationXYZNode_1::StaticClass()});
}

void RegisterVRML1Nodes()
{
  NodesManager()->RegisterNodeClasses({TAsciiTextNode_1::StaticClass(),
                                       TConeNode_1::StaticClass(),
                                       TCubeNode_1::StaticClass(),
                                       TCylinderNode_1::StaticClass(),
                                       TIndexedFaceSetNode_1::StaticClass(),
                                       TIndexedLineSetNode_1::StaticClass(),
                                       TPointSetNode_1::StaticClass(),
                                       TSphereNode_1::StaticClass(),
                                       TCoordinate3Node_1::StaticClass(),
                                       TFontStyleNode_1::StaticClass(),
                                       TInfoNode_1::StaticClass(),
                                       TLODNode_1::StaticClass(),
                                       TMaterialNode_1::StaticClass(),
                                       TMaterialBindingNode_1::StaticClass(),
                                       TNormalBindingNode_1::StaticClass(),
                                       TTexture2Node_1::StaticClass(),
                                       TTexture2TransformNode_1::StaticClass(),
                                       TTextureCoordinate2Node_1::StaticClass(),
                                       TShapeHintsNode_1::StaticClass(),
                                       TMatrixTransformNode_1::StaticClass(),
                                       TRotationNode_1::StaticClass(),
                                       TScaleNode_1::StaticClass(),
                                       TTransformNode_1::StaticClass(),
                                       TTranslationNode_1::StaticClass(),
                                       TOrthographicCameraNode_1::StaticClass(),
                                       TPerspectiveCameraNode_1::StaticClass(),
                                       TDirectionalLightNode_1::StaticClass(),
                                       TPointLightNode_1::StaticClass(),
                                       TSpotLightNode_1::StaticClass(),
                                       TGroupNode_1::StaticClass(),
                                       TSeparatorNode_1::StaticClass(),
                                       TSwitchNode_1::StaticClass(),
                                       TTransformSeparatorNode_1::StaticClass(),
                                       TWWWAnchorNode_1::StaticClass(),
                                       TWWWInlineNode_1::StaticClass()});
}

void RegisterVRML97HAnimNodes() {}

void RegisterEngineExtensionNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TText3DNode::StaticClass(), TBlendModeNode::StaticClass(), TBrennAppearanceNode::StaticClass(),
       TBrennInlineNode::StaticClass(), TBrennNavigationInfoNode::StaticClass(),
       TGeneratedShadowMapNode::StaticClass(), TProjectedTextureCoordinateNode::StaticClass(),
       TScreenEffectNode::StaticClass(), TMultiGeneratedTextureCoordinateNode::StaticClass(),
       TEffectNode::StaticClass(), TEffectPartNode::StaticClass(), TShaderTextureNode::StaticClass(),
       TViewpointMirrorNode::StaticClass(), TOrientationInterpolator2DNode::StaticClass(),
       TSkinNode::StaticClass()});
  SkinnedAnimationBoundingBoxFrameStep = 30;
}

void RegisterInstantRealityNodes()
{
  NodesManager()->RegisterNodeClasses({TMatrixTransformNode::StaticClass(), TTeapotNode::StaticClass(),
                                       TLoggerNode::StaticClass(), TConverterNode::StaticClass(),
                                       TRenderedTextureNode::StaticClass(), TPlaneNode::StaticClass(),
                                       TTogglerNode::StaticClass(), TCommonSurfaceShaderNode::StaticClass(),
                                       TImageBackgroundNode::StaticClass(), TEnvironmentNode::StaticClass()});
}

void RegisterRenderingNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TClipPlaneNode::StaticClass(), TColorNode::StaticClass(), TColorRGBANode::StaticClass(),
       TCoordinateNode::StaticClass(), TIndexedLineSetNode::StaticClass(),
       TIndexedTriangleFanSetNode::StaticClass(), TIndexedTriangleSetNode::StaticClass(),
       TIndexedTriangleStripSetNode::StaticClass(), TLineSetNode::StaticClass(), TNormalNode::StaticClass(),
       TTangentNode::StaticClass(), TPointSetNode::StaticClass(), TTriangleFanSetNode::StaticClass(),
       TTriangleSetNode::StaticClass(), TTriangleStripSetNode::StaticClass()});
}

void RegisterShapeNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TAppearanceNode::StaticClass(), TFillPropertiesNode::StaticClass(), TLinePropertiesNode::StaticClass(),
       TMaterialNode::StaticClass(), TPhysicalMaterialNode::StaticClass(),
       TPointPropertiesNode::StaticClass(), TShapeNode::StaticClass(), TTwoSidedMaterialNode::StaticClass(),
       TUnlitMaterialNode::StaticClass(), TAcousticPropertiesNode::StaticClass()});
}

void RegisterGeometry3DNodes()
{
  NodesManager()->RegisterNodeClasses({TBoxNode::StaticClass(), TConeNode::StaticClass(),
                                       TCylinderNode::StaticClass(), TElevationGridNode::StaticClass(),
                                       TExtrusionNode::StaticClass(), TIndexedFaceSetNode::StaticClass(),
                                       TSphereNode::StaticClass()});
}

void RegisterGeometry2DNodes()
{
  NodesManager()->RegisterNodeClasses({TArc2DNode::StaticClass(), TArcClose2DNode::StaticClass(),
                                       TCircle2DNode::StaticClass(), TDisk2DNode::StaticClass(),
                                       TPolyline2DNode::StaticClass(), TPolypoint2DNode::StaticClass(),
                                       TRectangle2DNode::StaticClass(), TTriangleSet2DNode::StaticClass()});
}

void RegisterTextNodes()
{
  NodesManager()->RegisterNodeClasses({TFontStyleNode::StaticClass(), TTextNode::StaticClass()});
}

void RegisterSoundNodes()
{
  NodesManager()->RegisterNodeClasses({TAudioClipNode::StaticClass(), TSoundNode::StaticClass()});
}

void RegisterLightingNodes()
{
  NodesManager()->RegisterNodeClasses({TDirectionalLightNode::StaticClass(), TPointLightNode::StaticClass(),
                                       TSpotLightNode::StaticClass(), TEnvironmentLightNode::StaticClass()});
}

void RegisterTexturingNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TImageTextureNode::StaticClass(), TMovieTextureNode::StaticClass(), TMultiTextureNode::StaticClass(),
       TMultiTextureCoordinateNode::StaticClass(), TMultiTextureTransformNode::StaticClass(),
       TPixelTextureNode::StaticClass(), TTextureCoordinateNode::StaticClass(),
       TTextureCoordinateGeneratorNode::StaticClass(), TTexturePropertiesNode::StaticClass(),
       TTextureTransformNode::StaticClass()});
}

void RegisterInterpolationNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TColorInterpolatorNode::StaticClass(), TColorSetInterpolatorNode::StaticClass(),
       TCoordinateInterpolatorNode::StaticClass(), TCoordinateInterpolator2DNode::StaticClass(),
       TEaseInEaseOutNode::StaticClass(), TNormalInterpolatorNode::StaticClass(),
       TOrientationInterpolatorNode::StaticClass(), TPositionInterpolatorNode::StaticClass(),
       TPositionInterpolator2DNode::StaticClass(), TScalarInterpolatorNode::StaticClass(),
       TSplinePositionInterpolatorNode::StaticClass(), TSplinePositionInterpolator2DNode::StaticClass(),
       TSplineScalarInterpolatorNode::StaticClass(), TSquadOrientationInterpolatorNode::StaticClass(),
       TVectorInterpolatorNode::StaticClass()});
}

void RegisterCubicBezierNodes()
{
  NodesManager()->RegisterNodeClasses({TCubicBezier2DOrientationInterpolatorNode::StaticClass(),
                                       TCubicBezierPositionInterpolatorNode::StaticClass(),
                                       TCubicBezierCoordinateInterpolatorNode::StaticClass()});
}

void RegisterPointingDeviceSensorNodes()
{
  NodesManager()->RegisterNodeClasses({TCylinderSensorNode::StaticClass(), TPlaneSensorNode::StaticClass(),
                                       TSphereSensorNode::StaticClass(), TTouchSensorNode::StaticClass()});
}

void RegisterKeyDeviceSensorNodes()
{
  NodesManager()->RegisterNodeClasses({TKeySensorNode::StaticClass(), TStringSensorNode::StaticClass()});
}

void RegisterEnvironmentalSensorNodes()
{
  NodesManager()->RegisterNodeClasses({TProximitySensorNode::StaticClass(),
                                       TTransformSensorNode::StaticClass(),
                                       TVisibilitySensorNode::StaticClass()});
}

void RegisterEnvironmentalEffectsNodes()
{
  NodesManager()->RegisterNodeClasses({TBackgroundNode::StaticClass(), TFogNode::StaticClass(),
                                       TFogCoordinateNode::StaticClass(), TLocalFogNode::StaticClass(),
                                       TTextureBackgroundNode::StaticClass()});
}

void RegisterHAnimNodes()
{
  NodesManager()->RegisterNodeClasses({THAnimDisplacerNode::StaticClass(), THAnimHumanoidNode::StaticClass(),
                                       THAnimJointNode::StaticClass(), THAnimMotionNode::StaticClass(),
                                       THAnimSegmentNode::StaticClass(), THAnimSiteNode::StaticClass()});
}

void RegisterNURBSNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TContour2DNode::StaticClass(), TContourPolyline2DNode::StaticClass(),
       TCoordinateDoubleNode::StaticClass(), TNurbsCurveNode::StaticClass(), TNurbsCurve2DNode::StaticClass(),
       TNurbsOrientationInterpolatorNode::StaticClass(), TNurbsPatchSurfaceNode::StaticClass(),
       TNurbsPositionInterpolatorNode::StaticClass(), TNurbsSetNode::StaticClass(),
       TNurbsSurfaceInterpolatorNode::StaticClass(), TNurbsSweptSurfaceNode::StaticClass(),
       TNurbsSwungSurfaceNode::StaticClass(), TNurbsTextureCoordinateNode::StaticClass(),
       TNurbsTrimmedSurfaceNode::StaticClass()});
}

void RegisterScriptingNodes()
{
  NodesManager()->RegisterNodeClasses({TScriptNode::StaticClass()});
}

void RegisterEventUtilitiesNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TBooleanFilterNode::StaticClass(), TBooleanSequencerNode::StaticClass(),
       TBooleanToggleNode::StaticClass(), TBooleanTriggerNode::StaticClass(),
       TIntegerSequencerNode::StaticClass(), TIntegerTriggerNode::StaticClass(),
       TTimeTriggerNode::StaticClass(), TValueTriggerNode::StaticClass()});
}

void RegisterCADGeometryNodes()
{
  NodesManager()->RegisterNodeClasses({TCADAssemblyNode::StaticClass(), TCADFaceNode::StaticClass(),
                                       TCADLayerNode::StaticClass(), TCADPartNode::StaticClass(),
                                       TIndexedQuadSetNode::StaticClass(), TQuadSetNode::StaticClass()});
}

void RegisterTexturing3DNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TComposedTexture3DNode::StaticClass(), TImageTexture3DNode::StaticClass(),
       TPixelTexture3DNode::StaticClass(), TTextureCoordinate3DNode::StaticClass(),
       TTextureCoordinate4DNode::StaticClass(), TTextureTransformMatrix3DNode::StaticClass(),
       TTextureTransform3DNode::StaticClass()});
}

void RegisterCubeMapTexturingNodes()
{
  NodesManager()->RegisterNodeClasses({TComposedCubeMapTextureNode::StaticClass(),
                                       TGeneratedCubeMapTextureNode::StaticClass(),
                                       TImageCubeMapTextureNode::StaticClass()});
}

void RegisterX3DNodeClasses()
{
  RegisterVRML1ExtensionNodes();
  RegisterVRML1Nodes();
  RegisterVRML97HAnimNodes();
  RegisterEngineExtensionNodes();
  RegisterInstantRealityNodes();
  RegisterCoreNodes();
  RegisterTimeNodes();
  RegisterNetworkingNodes();
  RegisterGroupingNodes();
  RegisterRenderingNodes();
  RegisterShapeNodes();
  RegisterGeometry3DNodes();
  RegisterGeometry2DNodes();
  RegisterTextNodes();
  RegisterSoundNodes();
  RegisterLightingNodes();
  RegisterTexturingNodes();
  RegisterInterpolationNodes();
  RegisterCubicBezierNodes();
  RegisterPointingDeviceSensorNodes();
  RegisterKeyDeviceSensorNodes();
  RegisterEnvironmentalSensorNodes();
  RegisterNavigationNodes();
  RegisterEnvironmentalEffectsNodes();
  RegisterHAnimNodes();
  RegisterNURBSNodes();
  RegisterScriptingNodes();
  RegisterEventUtilitiesNodes();
  RegisterShadersNodes();
  RegisterCADGeometryNodes();
  RegisterTexturing3DNodes();
  RegisterCubeMapTexturingNodes();
}

} // namespace zelmar
