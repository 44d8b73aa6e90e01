#pragma once
// Skinned animation in the renderer: which shapes the vertex shader deforms, and the
// skinning capabilities of an open rendering context handed to the Skin nodes.

#include <cstdint>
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

/* The GL texture of Skin's joint texture node (InternalJointTexture: 4 x joint count
   RGBA float texels, row J holds matrix J, one column per texel): the node's renderer
   resource, made on first use from the node's image. Later contents come from the Skin
   itself when its joints move (never refilled per draw). Freed with the node or when the
   rendering context closes. */
Cardinal JointTextureName(const TSkinNode &Skin);
/* How many times the GL texture of Skin's joint texture was filled (-1: none made yet). */
std::int64_t JointTextureUploads(const TSkinNode &Skin);

/* Records the skinning capabilities of the current context (GLFeatures) for the Skin
   nodes' choice; called when a rendering context opens. ForgetSkinningCapabilities (when
   it closes) makes every skin compute on the CPU again. */
void RecordSkinningCapabilities();
void ForgetSkinningCapabilities();

} // namespace zelmar
