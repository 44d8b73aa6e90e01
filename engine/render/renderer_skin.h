#pragma once
// Skinned animation in the renderer: which shapes the vertex shader deforms, and the
// skinning capabilities of an open rendering context handed to the Skin nodes.

#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TX3DGraphTraverseState;
class TGeometryArrays;
class TSkinNode;

/* The joint matrices the vertex shader deforms State's shape with: its Skin lists the
   shape, chose the GPU, has one matrix per joint, and Arrays carry skin weights and joints.
   Null otherwise (the shape is drawn as its coordinates are). */
const std::vector<TMatrix4> *GpuSkinJointMatrices(const TX3DGraphTraverseState &State,
                                                  const TGeometryArrays &Arrays);

/* The GL texture of Skin's joint matrices (4 x joint count RGBA float texels: row J holds
   matrix J, one column per texel), made on first use and filled with JointMatrices; bound
   to texture unit Unit on return. Kept until the rendering context closes. */
Cardinal UploadJointTexture(const TSkinNode &Skin, const std::vector<TMatrix4> &JointMatrices, Integer Unit);

/* Records the skinning capabilities of the current context (GLFeatures) for the Skin
   nodes' choice; called when a rendering context opens. ForgetSkinningCapabilities (when
   it closes) makes every skin compute on the CPU again and frees the joint textures. */
void RecordSkinningCapabilities();
void ForgetSkinningCapabilities();

} // namespace zelmar
