#pragma once
// The nodes of the X3D Texturing component. Generated from tables/texturing.txt.

#include "engine/x3d/nodes/x3d_nodes_texturing_generated.h"
