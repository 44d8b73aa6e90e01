#pragma once
// The nodes of the X3D Shape component: Shape, Appearance, the materials and the fill,
// line and point properties. All but Appearance and Shape are generated from
// tables/shape.txt.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_shape_generated.h"

namespace zelmar {

/* "Appearance". */
class TAppearanceNode : public TAbstractAppearanceNode {
  ZELMAR_X3D_NODE_CLASS(TAppearanceNode, TAbstractAppearanceNode)
};

/* "Shape". */
class TShapeNode : public TAbstractShapeNode {
  ZELMAR_X3D_NODE_CLASS(TShapeNode, TAbstractShapeNode)
};

} // namespace zelmar
