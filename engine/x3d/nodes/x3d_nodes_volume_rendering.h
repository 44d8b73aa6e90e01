#pragma once
// The nodes of the X3D Volume rendering component: the volume data nodes and render styles. They are read,
// kept, routed and written back, but not run. Generated from tables/volume_rendering.txt.

#include "engine/x3d/nodes/x3d_nodes_volume_rendering_generated.h"
