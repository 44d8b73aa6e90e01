#pragma once
// The nodes of the X3D Sound component: AudioClip and Sound. Generated from
// tables/sound.txt.

#include "engine/x3d/nodes/x3d_nodes_sound_generated.h"
