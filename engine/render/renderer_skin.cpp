#include "engine/render/renderer_skin.h"

#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"

namespace zelmar {

const std::vector<TMatrix4> *GpuSkinJointMatrices(const TX3DGraphTraverseState &State,
                                                  const TGeometryArrays &Arrays)
{
  if (!Arrays.HasSkinWeights() || !Arrays.HasSkinJoints() || !State.IsSkinnedShape())
    return nullptr;
  const TSkinNode &Skin = *State.Skin;
  if (Skin.InternalMeshCalculation() == mcCpu)
    return nullptr;
  const std::vector<TMatrix4> &Matrices = Skin.JointMatrices();
  if (Matrices.empty() || Matrices.size() != std::size_t(Skin.FdJoints->Count()))
    return nullptr;
  return &Matrices;
}

void RecordSkinningCapabilities()
{
  const TGLFeatures *Features = GLFeatures();
  TSkinningCapabilities Capabilities;
  if (Features != nullptr) {
    Capabilities.ShadersCanSkin = Features->Shaders && Features->MaxSkinJointsInUniforms() > 0;
    Capabilities.MaxJointsInUniforms = Features->MaxSkinJointsInUniforms();
    Capabilities.MaxJointsInTexture = Features->MaxTextureSize;
    // The renderer passes the joint matrices as uniforms only (no joint texture yet).
    Capabilities.FloatJointTextures = false;
  }
  SetSkinningCapabilities(Capabilities);
}

void ForgetSkinningCapabilities()
{
  SetSkinningCapabilities(TSkinningCapabilities{});
}

} // namespace zelmar
