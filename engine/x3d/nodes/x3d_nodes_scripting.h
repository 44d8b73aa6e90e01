#pragma once
// The Script node and the nodes of the X3D Event utilities component. Generated from
// tables/scripting.txt and tables/event_utilities.txt; hand-written members in
// x3d_nodes_scripting_members.inc and x3d_nodes_event_utilities_members.inc.

#include "engine/x3d/nodes/x3d_nodes_event_utilities_generated.h"
#include "engine/x3d/nodes/x3d_nodes_scripting_generated.h"
