#pragma once
// The nodes of the X3D NURBS component. Generated from tables/nurbs.txt.

#include "engine/x3d/nodes/x3d_nodes_nurbs_generated.h"
