#pragma once
// The nodes of the X3D Followers component: the chasers and dampers. They are read, kept, routed
// and written back, but not run. Generated from tables/followers.txt.

#include "engine/x3d/nodes/x3d_nodes_followers_generated.h"
