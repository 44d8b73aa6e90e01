#pragma once
// The nodes of the X3D Particle systems component: ParticleSystem, its emitters and physics models. They are
// read, kept, routed and written back, but not run. Generated from tables/particle_systems.txt.

#include "engine/x3d/nodes/x3d_nodes_particle_systems_generated.h"
