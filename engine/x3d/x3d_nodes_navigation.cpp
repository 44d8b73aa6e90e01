/*
 * Defines the class information of the abstract viewpoint base and of the NavigationInfo node.
 */
#include "engine/x3d/x3d_nodes_navigation.h"

namespace zelmar {

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractViewpointNode, TAbstractBindableNode, "X3DViewpointNode")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNavigationInfoNode, TAbstractBindableNode, "NavigationInfo", nullptr, true)

} // namespace zelmar
