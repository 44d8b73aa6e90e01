#pragma once
// The nodes of the X3D Event utilities component (filters, toggles, triggers and
// sequencers) and the engine's ValueTrigger. Generated from tables/event_utilities.txt;
// hand-written members in x3d_nodes_event_utilities_members.inc.

#include "engine/x3d/nodes/x3d_nodes_event_utilities_generated.h"
