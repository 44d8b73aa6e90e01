// A Skin in a scene that casts shadow volumes deforms its shadow-casting shapes on the CPU
// (the shadow volumes are built from the CPU vertices); without a main light for shadow
// volumes, with the scene's shadows off, or with shapes that cast no shadows, the GPU.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"

using namespace zelmar;

namespace {

std::string SkinScene(bool MainLight, bool ShadowCaster)
{
  return std::string("#X3D V4.0 utf8\nPROFILE Full\n") +
         (MainLight ? "DirectionalLight { shadowVolumes TRUE shadowVolumesMain TRUE }\n" : "") +
         R"(DEF J Transform { }
DEF TheSkin Skin {
  joints USE J
  skeleton Transform { children USE J }
  shapes Shape {
    appearance Appearance { shadowCaster )" +
         (ShadowCaster ? "TRUE" : "FALSE") + R"( }
    geometry IndexedTriangleSet {
      index [0 1 2]
      coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
      skinWeights0 [1 0 0 0, 1 0 0 0, 1 0 0 0]
      skinJoints0 [0 0 0 0, 0 0 0 0, 0 0 0 0]
    }
  }
}
)";
}

struct TShadowCase {
  const char *Name;
  bool MainLight, ShadowCaster, CastShadows;
  TInternalMeshCalculation Expected;
};

} // namespace

TEST(SkinShadowVolumes, ShadowVolumeCastersStayOnTheCpu)
{
  const TSkinningCapabilities Saved = SkinningCapabilities();
  SetSkinningCapabilities(TSkinningCapabilities{true, 128, 16384, false});
  const TShadowCase Cases[] = {
      {"main light and a casting shape", true, true, true, mcCpu},
      {"no main light", false, true, true, mcGpuUniforms},
      {"shape casts no shadows", true, false, true, mcGpuUniforms},
      {"scene casts no shadows", true, true, false, mcGpuUniforms},
  };
  for (const TShadowCase &C : Cases) {
    TZelmarSceneCore Scene(nullptr);
    Scene.Load(LoadX3DClassicFromString(SkinScene(C.MainLight, C.ShadowCaster), ""), true);
    Scene.SetCastShadows(C.CastShadows);
    auto *Skin = dynamic_cast<TSkinNode *>(
        Scene.RootNode()->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
    ASSERT_NE(Skin, nullptr) << C.Name;
    EXPECT_EQ(Scene.CastsShadowVolumes(), C.MainLight && C.CastShadows) << C.Name;
    Skin->UpdateSkin();
    EXPECT_EQ(Skin->InternalMeshCalculation(), C.Expected) << C.Name;
  }
  SetSkinningCapabilities(Saved);
}
