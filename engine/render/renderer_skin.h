#pragma once
// Skinned animation in the renderer: which shapes the vertex shader deforms, and the
// skinning capabilities of an open rendering context handed to the Skin nodes.

#include <vector>

#include "engine/math/vectors.h"

namespace zelmar {

class TX3DGraphTraverseState;
class TGeometryArrays;

/* The joint matrices the vertex shader deforms State's shape with: its Skin lists the
   shape, chose the GPU, has one matrix per joint, and Arrays carry skin weights and joints.
   Null otherwise (the shape is drawn as its coordinates are). */
const std::vector<TMatrix4> *GpuSkinJointMatrices(const TX3DGraphTraverseState &State,
                                                  const TGeometryArrays &Arrays);

/* Records the skinning capabilities of the current context (GLFeatures) for the Skin
   nodes' choice; called when a rendering context opens. ForgetSkinningCapabilities (when
   it closes) makes every skin compute on the CPU again. */
void RecordSkinningCapabilities();
void ForgetSkinningCapabilities();

} // namespace zelmar
