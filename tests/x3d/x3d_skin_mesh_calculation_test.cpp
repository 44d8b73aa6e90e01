// Where a Skin deforms its meshes: the choice table (GPU capabilities, the scene's render
// options, shadow volumes -> mode) and the Skin node asking it with its own joint count.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Checks how a skin decides between deforming on the CPU, on the GPU with joint matrices in
// uniforms, or on the GPU with them in a texture. A table drives ChooseSkinMeshCalculation
// directly, with one capability set and one input for each row. A second test loads a real Skin,
// switches the process-wide capabilities through a guard and calls UpdateSkin, since the node
// picks its mode during that call. This first set is all zeros and false, meaning no GPU support.
const TSkinningCapabilities NoGpu{};
// The members are, in order: whether shaders can skin, the most joints that fit in uniforms, the
// most that fit in a texture, and whether float textures work.
const TSkinningCapabilities UniformsOnly{true, 128, 16384, false};
const TSkinningCapabilities WithFloatTextures{true, 128, 16384, true};
// With 64 in the texture and 128 in uniforms, 100 joints fit only the uniforms and 129 fit
// neither.
const TSkinningCapabilities SmallTextures{true, 128, 64, true};

struct TChoiceCase {
  const char *Name;
  TSkinningCapabilities Capabilities;
  // Holds the joint count, whether shaders are allowed, and whether the shape casts shadow
  // volumes, in that order.
  TSkinMeshCalculationInput Input;
  TInternalMeshCalculation Expected;
  // True only when the joint count itself ruled out the GPU; a skin kept on the CPU by the options
  // has false, even with 500 joints.
  bool TooManyJoints;
};

const TChoiceCase ChoiceCases[] = {
    {"no context: cpu", NoGpu, {2, true, false}, mcCpu, false},
    {"shaders that cannot skin: cpu", {false, 128, 16384, true}, {2, true, false}, mcCpu, false},
    {"uniforms fit", UniformsOnly, {2, true, false}, mcGpuUniforms, false},
    {"exactly the uniform limit", UniformsOnly, {128, true, false}, mcGpuUniforms, false},
    {"float textures preferred", WithFloatTextures, {2, true, false}, mcGpuTexture, false},
    {"200 joints in a float texture", WithFloatTextures, {200, true, false}, mcGpuTexture, false},
    {"200 joints without float textures", UniformsOnly, {200, true, false}, mcCpu, true},
    {"past the texture, within the uniforms", SmallTextures, {100, true, false}, mcGpuUniforms, false},
    {"past both limits", SmallTextures, {129, true, false}, mcCpu, true},
    {"options forbid shaders", WithFloatTextures, {2, false, false}, mcCpu, false},
    {"shadow volume caster", WithFloatTextures, {2, true, true}, mcCpu, false},
    {"options forbid: no joint warning", UniformsOnly, {500, false, false}, mcCpu, false},
    {"no joints", UniformsOnly, {0, true, false}, mcGpuUniforms, false},
};

class SkinMeshCalculationChoice : public testing::TestWithParam<TChoiceCase> {};

/* The skin's mode for a capability set; restores the process-wide capabilities. */
class CapabilitiesGuard {
public:
  explicit CapabilitiesGuard(const TSkinningCapabilities &Value) : FSaved(SkinningCapabilities())
  {
    SetSkinningCapabilities(Value);
  }
  ~CapabilitiesGuard() { SetSkinningCapabilities(FSaved); }

private:
  TSkinningCapabilities FSaved;
};

/* A Skin with JointCount joints (all one Transform in the skeleton) and one shape. */
TX3DRootNode *SkinWithJoints(int JointCount)
{
  std::string Joints;
  // The first item defines J and the rest reuse it, so 200 joints are 200 references to one node.
  for (int I = 0; I < JointCount; ++I)
    Joints += I == 0 ? "DEF J Transform { } " : "USE J ";
  return LoadX3DClassicFromString(R"(#X3D V4.0 utf8
PROFILE Full
DEF TheSkin Skin {
  joints [ )" + Joints + R"( ]
  skeleton Transform { children USE J }
  shapes Shape {
    geometry IndexedTriangleSet {
      index [0 1 2]
      coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
      skinWeights0 [1 0 0 0, 1 0 0 0, 1 0 0 0]
      skinJoints0 [0 0 0 0, 0 0 0 0, 0 0 0 0]
    }
  }
}
)",
                                  "");
}

} // namespace

TEST_P(SkinMeshCalculationChoice, Table)
{
  const TChoiceCase &C = GetParam();
  // Starts as the opposite of the expected value, so the check passes only if the function writes
  // the flag in every case, also when it is false.
  bool TooMany = !C.TooManyJoints;
  EXPECT_EQ(ChooseSkinMeshCalculation(C.Capabilities, C.Input, TooMany), C.Expected) << C.Name;
  EXPECT_EQ(TooMany, C.TooManyJoints) << C.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinMeshCalculationChoice, testing::ValuesIn(ChoiceCases),
                         [](const testing::TestParamInfo<TChoiceCase> &Info) {
                           std::string Name;
                           // Test names may hold only letters, digits and underscores, so "no
                           // context: cpu" becomes no_context__cpu. The cast keeps isalnum away
                           // from negative char values, which it does not accept.
                           for (const char *P = Info.param.Name; *P != '\0'; ++P)
                             Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
                           return Name;
                         });

/* Outside a scene nothing forbids the GPU: the skin follows the capabilities, warns once
   when its joints fit nowhere, and its geometry then is deformed on the CPU. */
TEST(SkinNodeMeshCalculation, NodeChoosesByItsJointCountAndWarnsOnce)
{
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(SkinWithJoints(200));
  auto *Skin = dynamic_cast<TSkinNode *>(Root->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
  ASSERT_NE(Skin, nullptr);
  ASSERT_EQ(Skin->FdJoints->Count(), 200);
  EXPECT_EQ(Skin->InternalMeshCalculation(), mcCpu) << "before the first update";
  {
    CapabilitiesGuard Guard(WithFloatTextures);
    Skin->UpdateSkin();
    EXPECT_EQ(Skin->InternalMeshCalculation(), mcGpuTexture);
    EXPECT_EQ(Skin->CpuShapeUpdates(), 0);
  }
  {
    CapabilitiesGuard Guard(UniformsOnly);
    // Two updates deform the one shape twice, so the counter goes from 0 to 2, yet the warning
    // below must appear once.
    Skin->UpdateSkin();
    Skin->UpdateSkin();
    EXPECT_EQ(Skin->InternalMeshCalculation(), mcCpu);
    EXPECT_EQ(Skin->CpuShapeUpdates(), 2);
  }
  EXPECT_EQ(Log.CountWarnings("Too many joints (200) to perform skinning on GPU using shaders. The current "
                              "GPU capabilities allow only 128 joints in uniforms, and 16384 joints in "
                              "texture."),
            1)
      << Log.WarningText();
}
