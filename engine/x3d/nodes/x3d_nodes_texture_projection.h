#pragma once
// The nodes of the X3D Texture projection component: TextureProjector and TextureProjectorParallel. They are
// read, kept, routed and written back, but not run. Generated from tables/texture_projection.txt.

#include "engine/x3d/nodes/x3d_nodes_texture_projection_generated.h"
