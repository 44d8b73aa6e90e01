#pragma once
// The nodes of the X3D Picking sensor component: the pick sensors and PickableGroup. They are read, kept,
// routed and written back, but not run. Generated from tables/picking.txt.

#include "engine/x3d/nodes/x3d_nodes_picking_generated.h"
