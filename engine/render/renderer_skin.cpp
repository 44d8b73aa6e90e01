/*
 * Connects skinned shapes with the GPU: it tells whether joint matrices can be used by shaders,
 * keeps the joint texture and reports what the context can do. JointTextureName makes the GL
 * texture on first use and hands it to the texture node as its renderer resource. Later contents
 * arrive through that resource's UpdateTextureContentsRgbaFloat, so the texture name stays the
 * same while the joints move.
 */
#include "engine/render/renderer_skin.h"

#include <cstdint>
#include <memory>
#include <span>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/images/images.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"

namespace zelmar {

namespace {

/* The GL texture of a Skin's joint texture node, owned by that node (freed with it or
   when the rendering context closes). */
class TJointTextureResource : public TInternalRendererResource {
  ZELMAR_CLASS_NAME(TJointTextureResource)
public:
  GLuint Name = 0;
  ~TJointTextureResource() override
  {
    // The entry point is tested as well, since it may be null when GL is not loaded.
    if (Name != 0 && glDeleteTextures != nullptr)
      glDeleteTextures(1, &Name);
  }
  void UpdateTextureContentsRgbaFloat(Integer Width, Integer Height, std::span<const TVector4> Data) override
  {
    // The data must fill the image exactly: 4 x 2 needs 8 vectors. Otherwise the old contents stay
    // and Uploads does not grow.
    if (Name == 0 || std::size_t(Width) * std::size_t(Height) != Data.size())
      return;
    GLint Previous = 0;
    // The caller's binding on the active unit is put back afterwards, so an update between draws
    // does not disturb it.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &Previous);
    glBindTexture(GL_TEXTURE_2D, Name);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA32F), Width, Height, 0, GL_RGBA, GL_FLOAT, Data.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(Previous));
    ++Uploads;
  }
  std::int64_t Uploads = 0;
};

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
  // There must be one matrix per joint: 20 joints with 19 matrices give null, since a vertex could
  // otherwise name a joint that has no matrix. The pointer returned below refers to the Skin's own
  // list, so it must not outlive it.
  if (Matrices.empty() || Matrices.size() != std::size_t(Skin.FdJoints->Count()))
    return nullptr;
  return &Matrices;
}

Cardinal JointTextureName(const TSkinNode &Skin)
{
  TPixelTextureNode *Node = Skin.InternalJointTexture();
  if (Node == nullptr)
    return 0;
  if (auto *Existing = dynamic_cast<TJointTextureResource *>(Node->InternalRendererResource()))
    return Existing->Name;
  auto Resource = std::make_unique<TJointTextureResource>();
  glGenTextures(1, &Resource->Name);
  GLint Previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &Previous);
  glBindTexture(GL_TEXTURE_2D, Resource->Name);
  // Texels are numbers, not colours, so filtering must not blend neighbours. The minification
  // filter also matters because only level 0 is uploaded: the GL default expects mipmaps and would
  // leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
  glBindTexture(GL_TEXTURE_2D, GLuint(Previous));
  // The first contents: the node's image (filled by the Skin's last update).
  if (auto *Image = dynamic_cast<const TRGBAlphaFloatImage *>(&Node->FdImage->Value()))
    Resource->UpdateTextureContentsRgbaFloat(
        Integer(Image->Width()), Integer(Image->Height()),
        std::span<const TVector4>(Image->Pixels(), std::size_t(Image->Width()) * Image->Height()));
  // Read before release() below, which leaves Resource empty and passes ownership to the node.
  const Cardinal Name = Resource->Name;
  Node->SetInternalRendererResource(Resource.release());
  return Name;
}

std::int64_t JointTextureUploads(const TSkinNode &Skin)
{
  TPixelTextureNode *Node = Skin.InternalJointTexture();
  auto *Resource = Node ? dynamic_cast<TJointTextureResource *>(Node->InternalRendererResource()) : nullptr;
  // -1 means that no GL texture was made yet, while 0 means one that has received no contents.
  // Asking does not create it.
  return Resource ? Resource->Uploads : -1;
}

void RecordSkinningCapabilities()
{
  const TGLFeatures *Features = GLFeatures();
  TSkinningCapabilities Capabilities;
  // Without a context's features the default capabilities are recorded, the same ones that
  // ForgetSkinningCapabilities sets.
  if (Features != nullptr) {
    Capabilities.ShadersCanSkin = Features->Shaders && Features->MaxSkinJointsInUniforms() > 0;
    Capabilities.MaxJointsInUniforms = Features->MaxSkinJointsInUniforms();
    Capabilities.MaxJointsInTexture = Features->MaxTextureSize;
    // Both are required, since the upload uses the GL_RGBA32F format.
    Capabilities.FloatJointTextures = Features->TextureFloat && Features->Version_3_0;
  }
  SetSkinningCapabilities(Capabilities);
}

void ForgetSkinningCapabilities()
{
  SetSkinningCapabilities(TSkinningCapabilities{});
}

} // namespace zelmar
