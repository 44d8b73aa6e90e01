#pragma once
// The nodes of the X3D Programmable shaders component. Their fields, accessors and
// registration are generated from tables/shaders.txt; their hand-written members stand in
// x3d_nodes_shaders_members.inc.

#include "engine/x3d/nodes/x3d_nodes_shaders_generated.h"
