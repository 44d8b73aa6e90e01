#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TMaterialNode, TAbstractOneSidedMaterialNode, "Material", X3DVersionAtLeast2,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPhysicalMaterialNode, TAbstractOneSidedMaterialNode, "PhysicalMaterial",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TUnlitMaterialNode, TAbstractOneSidedMaterialNode, "UnlitMaterial", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTwoSidedMaterialNode, TAbstractMaterialNode, "TwoSidedMaterial", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TAcousticPropertiesNode, TAbstractAppearanceChildNode, "AcousticProperties",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TFillPropertiesNode, TAbstractAppearanceChildNode, "FillProperties", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLinePropertiesNode, TAbstractAppearanceChildNode, "LineProperties", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPointPropertiesNode, TAbstractAppearanceChildNode, "PointProperties", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TAppearanceNode, TAbstractAppearanceNode, "Appearance", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShapeNode, TAbstractShapeNode, "Shape", nullptr, true)

} // namespace zelmar
