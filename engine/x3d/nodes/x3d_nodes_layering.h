#pragma once
// The nodes of the X3D Layering component: Layer, LayerSet and Viewport. They are read, kept, routed
// and written back, but not run. Generated from tables/layering.txt.

#include "engine/x3d/nodes/x3d_nodes_layering_generated.h"
