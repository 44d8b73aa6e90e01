#pragma once
// The nodes of the X3D Navigation component: Billboard, Collision, LOD, NavigationInfo,
// OrthoViewpoint, Viewpoint and ViewpointGroup. Their fields, accessors and registration
// are generated from tables/navigation.txt; their hand-written members stand in
// x3d_nodes_navigation_members.inc. X3DViewpointNode is in x3d_nodes_abstract_viewpoint.h.

#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_navigation_generated.h"
