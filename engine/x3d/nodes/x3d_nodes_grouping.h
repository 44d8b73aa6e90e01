#pragma once
// The nodes of the X3D Grouping component: Group, StaticGroup, Switch and Transform.
// Their fields, accessors and registration are generated from tables/grouping.txt;
// their hand-written members stand in x3d_nodes_grouping_members.inc.

#include "engine/x3d/nodes/x3d_nodes_grouping_generated.h"
