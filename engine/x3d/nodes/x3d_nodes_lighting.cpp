#include "engine/x3d/nodes/x3d_nodes_lighting.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TBackgroundNode, TAbstract3DBackgroundNode, "Background", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureBackgroundNode, TAbstract3DBackgroundNode, "TextureBackground", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TFogNode, TAbstractBindableNode, "Fog", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TDirectionalLightNode, TAbstractDirectionalLightNode, "DirectionalLight",
                              X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPointLightNode, TAbstractPointLightNode, "PointLight", X3DVersionAtLeast2,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSpotLightNode, TAbstractPositionalLightNode, "SpotLight", X3DVersionAtLeast2,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TEnvironmentLightNode, TAbstractLightNode, "EnvironmentLight", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLocalFogNode, TAbstractChildNode, "LocalFog", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TFogCoordinateNode, TAbstractGeometricPropertyNode, "FogCoordinate", nullptr,
                              true)

} // namespace zelmar
