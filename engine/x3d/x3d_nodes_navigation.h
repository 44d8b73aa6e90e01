#pragma once
// The bindable nodes of the Navigation component that other node classes build on:
// X3DViewpointNode (the base of the viewpoints and the VRML 1.0 cameras) and
// NavigationInfo.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/x3d_nodes_abstract.h"

namespace zelmar {

/* "X3DViewpointNode". */
class TAbstractViewpointNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractViewpointNode, TAbstractBindableNode)
public:
};

/* "NavigationInfo". */
class TNavigationInfoNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TNavigationInfoNode, TAbstractBindableNode)
public:
};

} // namespace zelmar
