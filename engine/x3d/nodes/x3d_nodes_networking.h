#pragma once
// The nodes of the X3D Networking component: Anchor, Inline, InlineGeometry,
// InlineLoadControl and LoadSensor. Generated from tables/networking.txt;
// hand-written members in x3d_nodes_networking_members.inc.

#include "engine/x3d/nodes/x3d_nodes_networking_generated.h"
