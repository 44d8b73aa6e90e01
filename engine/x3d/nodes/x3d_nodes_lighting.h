#pragma once
// The nodes of the X3D Lighting and Environmental effects components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

/* "Background". */
class TBackgroundNode : public TAbstract3DBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TBackgroundNode, TAbstract3DBackgroundNode)
};

/* "TextureBackground". */
class TTextureBackgroundNode : public TAbstract3DBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TTextureBackgroundNode, TAbstract3DBackgroundNode)
};

/* "Fog". */
class TFogNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TFogNode, TAbstractBindableNode)
};

/* "DirectionalLight". */
class TDirectionalLightNode : public TAbstractDirectionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TDirectionalLightNode, TAbstractDirectionalLightNode)
};

/* "PointLight". */
class TPointLightNode : public TAbstractPointLightNode {
  ZELMAR_X3D_NODE_CLASS(TPointLightNode, TAbstractPointLightNode)
};

/* "SpotLight". */
class TSpotLightNode : public TAbstractPositionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TSpotLightNode, TAbstractPositionalLightNode)
};

/* "EnvironmentLight". */
class TEnvironmentLightNode : public TAbstractLightNode {
  ZELMAR_X3D_NODE_CLASS(TEnvironmentLightNode, TAbstractLightNode)
};

/* "LocalFog". */
class TLocalFogNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TLocalFogNode, TAbstractChildNode)
};

/* "FogCoordinate". */
class TFogCoordinateNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TFogCoordinateNode, TAbstractGeometricPropertyNode)
};

} // namespace zelmar
