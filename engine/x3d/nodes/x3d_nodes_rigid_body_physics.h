#pragma once
// The nodes of the X3D Rigid body physics component: rigid bodies, joints, collidables and collision nodes.
// They are read, kept, routed and written back, but not run. Generated from tables/rigid_body_physics.txt.

#include "engine/x3d/nodes/x3d_nodes_rigid_body_physics_generated.h"
