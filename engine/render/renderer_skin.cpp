#include "engine/render/renderer_skin.h"

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"

namespace zelmar {

namespace {

/* The joint texture of each skin drawn since the context opened (main thread only). */
struct TJointTexture {
  const TSkinNode *Skin = nullptr;
  GLuint Name = 0;
};
std::vector<TJointTexture> JointTextures;

} // namespace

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

Cardinal UploadJointTexture(const TSkinNode &Skin, const std::vector<TMatrix4> &JointMatrices, Integer Unit)
{
  GLuint *Name = nullptr;
  for (TJointTexture &Entry : JointTextures)
    if (Entry.Skin == &Skin)
      Name = &Entry.Name;
  if (Name == nullptr) {
    JointTextures.push_back(TJointTexture{&Skin, 0});
    Name = &JointTextures.back().Name;
  }
  glActiveTexture(GLenum(GL_TEXTURE0 + Unit));
  if (*Name == 0) {
    glGenTextures(1, Name);
    glBindTexture(GL_TEXTURE_2D, *Name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
  } else
    glBindTexture(GL_TEXTURE_2D, *Name);
  static_assert(sizeof(TMatrix4) == 16 * sizeof(float), "a joint matrix is four RGBA float texels");
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA32F), 4, GLsizei(JointMatrices.size()), 0, GL_RGBA, GL_FLOAT,
               JointMatrices.data());
  glActiveTexture(GL_TEXTURE0);
  return *Name;
}

void RecordSkinningCapabilities()
{
  const TGLFeatures *Features = GLFeatures();
  TSkinningCapabilities Capabilities;
  if (Features != nullptr) {
    Capabilities.ShadersCanSkin = Features->Shaders && Features->MaxSkinJointsInUniforms() > 0;
    Capabilities.MaxJointsInUniforms = Features->MaxSkinJointsInUniforms();
    Capabilities.MaxJointsInTexture = Features->MaxTextureSize;
    Capabilities.FloatJointTextures = Features->TextureFloat && Features->Version_3_0;
  }
  SetSkinningCapabilities(Capabilities);
}

void ForgetSkinningCapabilities()
{
  SetSkinningCapabilities(TSkinningCapabilities{});
  for (TJointTexture &Entry : JointTextures)
    if (Entry.Name != 0 && glDeleteTextures != nullptr)
      glDeleteTextures(1, &Entry.Name);
  JointTextures.clear();
}

} // namespace zelmar
