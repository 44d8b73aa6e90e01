/*
 * Declares the backgrounds, fogs and light sources that set how a scene is lit and what surrounds
 * it. The backgrounds share one base, while the lights derive from different light bases according
 * to their kind.
 */
#pragma once
// The nodes of the X3D Lighting and Environmental effects components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/x3d_nodes_abstract.h"
#include "engine/x3d/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/x3d_nodes_abstract_lights.h"

namespace zelmar {

/* "Background". */
class TBackgroundNode : public TAbstract3DBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TBackgroundNode, TAbstract3DBackgroundNode)
public:
};

/* "TextureBackground". */
class TTextureBackgroundNode : public TAbstract3DBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TTextureBackgroundNode, TAbstract3DBackgroundNode)
public:
};

/* "Fog". */
class TFogNode : public TAbstractBindableNode {
  // Fog is bindable: in X3D just one fog, the top of its binding stack, is active at a time.
  ZELMAR_X3D_NODE_CLASS(TFogNode, TAbstractBindableNode)
public:
};

/* "DirectionalLight". */
class TDirectionalLightNode : public TAbstractDirectionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TDirectionalLightNode, TAbstractDirectionalLightNode)
public:
};

/* "PointLight". */
class TPointLightNode : public TAbstractPointLightNode {
  ZELMAR_X3D_NODE_CLASS(TPointLightNode, TAbstractPointLightNode)
public:
};

/* "SpotLight". */
class TSpotLightNode : public TAbstractPositionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TSpotLightNode, TAbstractPositionalLightNode)
public:
};

/* "EnvironmentLight". */
class TEnvironmentLightNode : public TAbstractLightNode {
  ZELMAR_X3D_NODE_CLASS(TEnvironmentLightNode, TAbstractLightNode)
public:
};

/* "LocalFog". */
class TLocalFogNode : public TAbstractChildNode {
  // Derives from the child node base and not from the bindable one as Fog does; it takes effect by
  // its place in the scene.
  ZELMAR_X3D_NODE_CLASS(TLocalFogNode, TAbstractChildNode)
public:
};

/* "FogCoordinate". */
class TFogCoordinateNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TFogCoordinateNode, TAbstractGeometricPropertyNode)
public:
};

} // namespace zelmar
