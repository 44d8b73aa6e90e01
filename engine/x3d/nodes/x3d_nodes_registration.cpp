/*
 * Hands the node classes of the X3D and VRML dialects to the shared nodes manager, so that one
 * call to RegisterX3DNodeClasses covers them. The functions defined here pass lists of class
 * references, obtained from StaticClass(), to NodesManager(); no node is created along the way.
 * The remaining components have register functions of their own, which the master function calls
 * in turn. Apart from the manager, the only state touched is SkinnedAnimationBoundingBoxFrameStep,
 * which changes as a side effect of registering the engine's extension nodes.
 */
#include "engine/x3d/nodes/x3d_nodes_registration.h"

#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_dis.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_followers.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_geospatial.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_layering.h"
#include "engine/x3d/nodes/x3d_nodes_layout.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_particle_systems.h"
#include "engine/x3d/nodes/x3d_nodes_picking.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_rigid_body_physics.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_sound.h"
#include "engine/x3d/nodes/x3d_nodes_sound_graph.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texture_projection.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "engine/x3d/nodes/x3d_nodes_volume_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

// Stays 0 until RegisterEngineExtensionNodes runs, which sets it to 30. Code that reads it before
// registration therefore sees a different value from code that reads it afterwards.
Integer SkinnedAnimationBoundingBoxFrameStep = 0;

// These two classes carry the _1 suffix of the VRML 1 nodes but are kept out of the list in
// RegisterVRML1Nodes. Both functions have to run for the full set of _1 classes named in this file
// to reach the manager.
void RegisterVRML1ExtensionNodes()
{
  NodesManager()->RegisterNodeClasses(
      {TIndexedTriangleMeshNode_1::StaticClass(), TRotationXYZNode_1::StaticClass()});
}

// The _1 suffix keeps these C++ classes apart from later ones with the same base name:
// TMatrixTransformNode_1 is listed here, while TMatrixTransformNode is a separate class registered
// by RegisterInstantRealityNodes. Dropping the suffix from an entry can still compile, yet it
// would register the other class and leave the VRML 1 one out.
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

// The VRML 97 humanoid classes are distinct from the THAnim ones in RegisterHAnimNodes, so a
// change to one family does not carry over to the other. Five classes here have a prefixed
// counterpart there, for example TJointNode and THAnimJointNode.
void RegisterVRML97HAnimNodes()
{
  NodesManager()->RegisterNodeClasses({TDisplacerNode::StaticClass(), THumanoidNode::StaticClass(),
                                       TJointNode::StaticClass(), TSegmentNode::StaticClass(),
                                       TSiteNode::StaticClass()});
}

// Unlike the other register functions defined here, this one does more than fill the manager: it
// also switches on a global setting. Moving a class from this list to another function is harmless
// to that setting, but leaving out the whole call is not.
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
  // Runs only once the classes are registered, so an exception from RegisterNodeClasses would
  // leave the step as it was. The assignment is unconditional: a caller that sets the step to 10
  // and then registers ends up with 30, so a custom value has to be set after registration.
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

// Has one class more than RegisterVRML97HAnimNodes, because THAnimMotionNode has no unprefixed
// counterpart in that list.
void RegisterHAnimNodes()
{
  NodesManager()->RegisterNodeClasses({THAnimDisplacerNode::StaticClass(), THAnimHumanoidNode::StaticClass(),
                                       THAnimJointNode::StaticClass(), THAnimMotionNode::StaticClass(),
                                       THAnimSegmentNode::StaticClass(), THAnimSiteNode::StaticClass()});
}

// The single entry point for filling the manager. The calls run one after another with no result
// to check and no rollback: if one of them throws, the earlier components stay registered and the
// later ones are never reached. A new component needs its own call here, since including its
// header above does not by itself add its classes through this function.
void RegisterX3DNodeClasses()
{
  // The first five calls go to functions defined above and cover the older dialects and the
  // extensions; the X3D components follow. By the time RegisterInstantRealityNodes starts,
  // SkinnedAnimationBoundingBoxFrameStep has already gone from 0 to 30.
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
  // The sixth function defined in this file, called here among the X3D components rather than
  // beside its VRML 97 counterpart.
  RegisterHAnimNodes();
  // NURBS belongs before the group below because its nodes do run: curves and surfaces are drawn
  // through proxies, and the interpolators evaluate points.
  RegisterNURBSNodes();
  RegisterScriptingNodes();
  RegisterEventUtilitiesNodes();
  RegisterShadersNodes();
  RegisterCADGeometryNodes();
  RegisterTexturing3DNodes();
  RegisterCubeMapTexturingNodes();
  // The components that are read, kept, routed and written back without being run.
  RegisterDISNodes();
  RegisterGeospatialNodes();
  RegisterLayeringNodes();
  RegisterLayoutNodes();
  RegisterRigidBodyPhysicsNodes();
  RegisterPickingNodes();
  RegisterFollowersNodes();
  RegisterParticleSystemsNodes();
  RegisterTextureProjectorNodes();
  RegisterSoundGraphNodes();
  RegisterVolumeRenderingNodes();
}

} // namespace zelmar
