#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TAppearanceNode, TAbstractAppearanceNode, "Appearance", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShapeNode, TAbstractShapeNode, "Shape", nullptr, true)

} // namespace zelmar
