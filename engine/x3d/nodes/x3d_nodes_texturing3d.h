#pragma once
// The nodes of the X3D Texturing3D and Cube map environmental texturing components.
// Generated from tables/texturing3d.txt and tables/cube_map_texturing.txt; hand-written
// members in x3d_nodes_cube_map_texturing_members.inc.

#include "engine/x3d/nodes/x3d_nodes_cube_map_texturing_generated.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d_generated.h"
