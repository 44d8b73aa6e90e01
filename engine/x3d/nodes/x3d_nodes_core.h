#pragma once
// The nodes of the X3D Core component: the metadata nodes, which hold named, typed
// values in the metadata field of any node, and WorldInfo. None of their fields
// changes what a scene shows (change kind chNone). Generated from tables/core.txt.

#include "engine/x3d/nodes/x3d_nodes_core_generated.h"
