#pragma once
// The nodes of the X3D Layout component: Layout, LayoutGroup, LayoutLayer, ScreenFontStyle and ScreenGroup.
// They are read, kept, routed and written back, but not run. Generated from tables/layout.txt.

#include "engine/x3d/nodes/x3d_nodes_layout_generated.h"
