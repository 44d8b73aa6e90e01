#pragma once
// The nodes of the X3D Geometry2D and Text components. Generated from
// tables/geometry2d.txt and tables/text.txt; hand-written members in
// x3d_nodes_geometry2d_members.inc.

#include "engine/x3d/nodes/x3d_nodes_geometry2d_generated.h"
#include "engine/x3d/nodes/x3d_nodes_text_generated.h"
