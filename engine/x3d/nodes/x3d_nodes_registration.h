#pragma once
// The registration of the node classes with NodesManager, one procedure per X3D
// component (and per extension set), each registering its classes in a fixed order.
// RegisterX3DNodeClasses runs them all in the start-up order: the VRML 1.0 classes
// first, so that they precede their X3D namesakes.

#include "engine/base/base_types.h"

namespace zelmar {

/* The step, in animation frames, between the frames sampled for the bounding box of a
   skinned animation; 0 switches that off. 30 once the extension nodes are registered. */
extern Integer SkinnedAnimationBoundingBoxFrameStep;

/* VRML 1.0 engine extensions. */
void RegisterVRML1ExtensionNodes();
/* VRML 1.0. */
void RegisterVRML1Nodes();
/* VRML 97 H-Anim. */
void RegisterVRML97HAnimNodes();
/* engine extensions. */
void RegisterEngineExtensionNodes();
/* InstantReality compatibility extensions. */
void RegisterInstantRealityNodes();
/* Core. */
void RegisterCoreNodes();
/* Time. */
void RegisterTimeNodes();
/* Networking. */
void RegisterNetworkingNodes();
/* Grouping. */
void RegisterGroupingNodes();
/* Rendering. */
void RegisterRenderingNodes();
/* Shape. */
void RegisterShapeNodes();
/* Geometry3D. */
void RegisterGeometry3DNodes();
/* Geometry2D. */
void RegisterGeometry2DNodes();
/* Text. */
void RegisterTextNodes();
/* Sound. */
void RegisterSoundNodes();
/* Lighting. */
void RegisterLightingNodes();
/* Texturing. */
void RegisterTexturingNodes();
/* Interpolation. */
void RegisterInterpolationNodes();
/* cubic Bezier interpolators. */
void RegisterCubicBezierNodes();
/* Pointing device sensor. */
void RegisterPointingDeviceSensorNodes();
/* Key device sensor. */
void RegisterKeyDeviceSensorNodes();
/* Environmental sensor. */
void RegisterEnvironmentalSensorNodes();
/* Navigation. */
void RegisterNavigationNodes();
/* Environmental effects. */
void RegisterEnvironmentalEffectsNodes();
/* H-Anim. */
void RegisterHAnimNodes();
/* NURBS. */
void RegisterNURBSNodes();
/* Scripting. */
void RegisterScriptingNodes();
/* Event utilities. */
void RegisterEventUtilitiesNodes();
/* Programmable shaders. */
void RegisterShadersNodes();
/* CAD geometry. */
void RegisterCADGeometryNodes();
/* Texturing3D. */
void RegisterTexturing3DNodes();
/* Cube map environmental texturing. */
void RegisterCubeMapTexturingNodes();
/* The components read, kept, routed and written back without being run: DIS,
   Geospatial, Layering, Layout, Rigid body physics, Picking sensor, Followers, Particle
   systems, Texture projection, X3D 4 sound graph, Volume rendering. */
void RegisterDISNodes();
void RegisterGeospatialNodes();
void RegisterLayeringNodes();
void RegisterLayoutNodes();
void RegisterRigidBodyPhysicsNodes();
void RegisterPickingNodes();
void RegisterFollowersNodes();
void RegisterParticleSystemsNodes();
void RegisterTextureProjectorNodes();
void RegisterSoundGraphNodes();
void RegisterVolumeRenderingNodes();

/* Every procedure above, in start-up order. */
void RegisterX3DNodeClasses();

} // namespace zelmar
