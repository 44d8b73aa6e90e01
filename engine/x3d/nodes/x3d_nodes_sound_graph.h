#pragma once
// The nodes of the X3D X3D 4 sound graph component: the sources, processing, channel and destination nodes.
// They are read, kept, routed and written back, but not run. Generated from tables/sound_graph.txt.

#include "engine/x3d/nodes/x3d_nodes_sound_graph_generated.h"
