#pragma once
// The node of the X3D Time component: TimeSensor, the clock of animations.
// Generated from tables/time.txt; hand-written members in x3d_nodes_time_members.inc.

#include "engine/x3d/nodes/x3d_nodes_time_generated.h"
