#pragma once
// Where a Skin node deforms its meshes: on the processor, or in the vertex shader with
// the joint matrices as uniforms or in a float joint texture. The choice depends on
// process-wide GPU capabilities, recorded when a rendering context opens.

#include <cstdint>

namespace zelmar {

enum TInternalMeshCalculation { mcCpu, mcGpuUniforms, mcGpuTexture };

/* What the GPU of the open rendering context can do for skinning. All false / 0 while
   no context was opened (then every skin is deformed on the CPU). */
struct TSkinningCapabilities {
  /* The generated shaders can do skinning at all. */
  bool ShadersCanSkin = false;
  /* The largest joint count whose matrices fit in the vertex shader's uniforms. */
  std::int32_t MaxJointsInUniforms = 0;
  /* The largest joint count a joint texture can hold (the maximum texture size). */
  std::int32_t MaxJointsInTexture = 0;
  /* Float textures can be used for the joint texture. */
  bool FloatJointTextures = false;
};

/* The process-wide capabilities (main thread only). */
const TSkinningCapabilities &SkinningCapabilities();
void SetSkinningCapabilities(const TSkinningCapabilities &Value);

/* What a skin with the given joint count is asked to do. */
struct TSkinMeshCalculationInput {
  std::int32_t JointCount = 0;
  /* The scene's render options allow skinning in shaders (true without a scene or
     without render options). */
  bool OptionsAllowShaders = true;
  /* The scene casts shadow volumes and some shape of the skin casts shadows (shadow
     volumes are computed from the CPU-side vertices). */
  bool ShadowVolumeCaster = false;
};

/* The choice: mcCpu when the GPU cannot skin, the options forbid shaders or a shadow
   volume needs the vertices; else mcGpuTexture when float joint textures can be used
   and the joints fit the texture; else mcGpuUniforms when they fit the uniforms; else
   mcCpu with TooManyJoints set (the caller warns). */
TInternalMeshCalculation ChooseSkinMeshCalculation(const TSkinningCapabilities &Capabilities,
                                                   const TSkinMeshCalculationInput &Input,
                                                   bool &TooManyJoints);

} // namespace zelmar
