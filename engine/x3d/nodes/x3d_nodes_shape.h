#pragma once
// The nodes of the X3D Shape component: Shape, Appearance, the materials and the fill,
// line and point properties.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"

namespace zelmar {

/* "Material". */
class TMaterialNode : public TAbstractOneSidedMaterialNode {
  ZELMAR_X3D_NODE_CLASS(TMaterialNode, TAbstractOneSidedMaterialNode)
};

/* "PhysicalMaterial". */
class TPhysicalMaterialNode : public TAbstractOneSidedMaterialNode {
  ZELMAR_X3D_NODE_CLASS(TPhysicalMaterialNode, TAbstractOneSidedMaterialNode)
};

/* "UnlitMaterial". */
class TUnlitMaterialNode : public TAbstractOneSidedMaterialNode {
  ZELMAR_X3D_NODE_CLASS(TUnlitMaterialNode, TAbstractOneSidedMaterialNode)
};

/* "TwoSidedMaterial". */
class TTwoSidedMaterialNode : public TAbstractMaterialNode {
  ZELMAR_X3D_NODE_CLASS(TTwoSidedMaterialNode, TAbstractMaterialNode)
};

/* "AcousticProperties". */
class TAcousticPropertiesNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TAcousticPropertiesNode, TAbstractAppearanceChildNode)
};

/* "FillProperties". */
class TFillPropertiesNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TFillPropertiesNode, TAbstractAppearanceChildNode)
};

/* "LineProperties". */
class TLinePropertiesNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TLinePropertiesNode, TAbstractAppearanceChildNode)
};

/* "PointProperties". */
class TPointPropertiesNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TPointPropertiesNode, TAbstractAppearanceChildNode)
};

/* "Appearance". */
class TAppearanceNode : public TAbstractAppearanceNode {
  ZELMAR_X3D_NODE_CLASS(TAppearanceNode, TAbstractAppearanceNode)
};

/* "Shape". */
class TShapeNode : public TAbstractShapeNode {
  ZELMAR_X3D_NODE_CLASS(TShapeNode, TAbstractShapeNode)
};

} // namespace zelmar
