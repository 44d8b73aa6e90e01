// The box of a shape deformed by a Skin follows the skinned pose. On the GPU the
// coordinates keep their bind pose, so the box is computed from the joint matrices
// (the points skinned on the CPU for the box only) and follows each move of the joints;
// a shape's own bboxSize box is kept as given.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/string_utils.h"
#include "engine/math/boxes.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Two joints, three points at (1 0 0) in a Skin placed 10 along X; joint 1 stands at
   (0 2 0). Point 1 follows both joints by half, point 2 joint 1. */
std::string TwoJointsScene(const std::string &ShapeSettings)
{
  std::ifstream File(std::string(ZELMAR_TEST_DATA_DIR) + "/x3d/skin_two_joints.x3dv");
  std::stringstream Text;
  Text << File.rdbuf();
  std::string Result = Text.str();
  ReplaceAllInPlace(Result, "shapes DEF SkinShape Shape {", "shapes DEF SkinShape Shape { " + ShapeSettings,
                    false);
  return Result;
}

void ExpectBox(const TBox3D &Got, const TVector3 &Min, const TVector3 &Max, const std::string &What)
{
  ASSERT_FALSE(Got.IsEmpty()) << What;
  EXPECT_TRUE(TVector3::Equals(Got.Data[0], Min, 1e-4f)) << What << ": " << Got.Data[0].ToString();
  EXPECT_TRUE(TVector3::Equals(Got.Data[1], Max, 1e-4f)) << What << ": " << Got.Data[1].ToString();
}

struct TBoxCase {
  const char *Name;
  TSkinningCapabilities Capabilities;
  std::string ShapeSettings;
  TInternalMeshCalculation Mode;
  /* The scene's box after joint 1 turned a quarter about Z. */
  TVector3 Min, Max;
};

} // namespace

TEST(SkinBoundingBox, FollowsTheSkinnedPoseOnTheCpuAndOnTheGpu)
{
  const TSkinningCapabilities Saved = SkinningCapabilities();
  const TSkinningCapabilities Gpu{true, 128, 16384, false}, GpuTexture{true, 128, 16384, true};
  // Joint 1 turned a quarter about Z at (0 2 0): point 2 goes to (2 3 0), point 1 to
  // (1.5 1.5 0); point 0 stays. The Skin stands 10 along X.
  const TBoxCase Cases[] = {
      {"cpu", TSkinningCapabilities{}, "", mcCpu, TVector3(11, 0, 0), TVector3(12, 3, 0)},
      {"gpu, uniforms", Gpu, "", mcGpuUniforms, TVector3(11, 0, 0), TVector3(12, 3, 0)},
      {"gpu, texture", GpuTexture, "", mcGpuTexture, TVector3(11, 0, 0), TVector3(12, 3, 0)},
      {"gpu with the shape's own box", Gpu, "bboxCenter 0 0 0 bboxSize 4 4 4", mcGpuUniforms,
       TVector3(8, -2, -2), TVector3(12, 2, 2)},
  };
  for (const TBoxCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLogCapture Log;
    SetSkinningCapabilities(Case.Capabilities);
    TZelmarSceneCore Scene(nullptr);
    Scene.Load(LoadX3DClassicFromString(TwoJointsScene(Case.ShapeSettings), ""), true);
    Scene.SetProcessEvents(true);
    auto *Skin = dynamic_cast<TSkinNode *>(
        Scene.RootNode()->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
    auto *Joint1 = dynamic_cast<TTransformNode *>(
        Scene.RootNode()->FindNodeByName(TTransformNode::StaticClass(), "Joint1", false));
    auto *Points = dynamic_cast<TCoordinateNode *>(
        Scene.RootNode()->FindNodeByName(TCoordinateNode::StaticClass(), "SkinPoints", false));
    ASSERT_TRUE(Skin && Joint1 && Points);
    Scene.AdvanceTime(0.1);
    if (Case.ShapeSettings.empty())
      ExpectBox(Scene.BoundingBox(), TVector3(11, 0, 0), TVector3(11, 0, 0), "at rest");
    Joint1->FdRotation->Send(TVector4(0, 0, 1, 1.5707963f));
    Scene.AdvanceTime(0.1);
    EXPECT_EQ(Skin->InternalMeshCalculation(), Case.Mode);
    ExpectBox(Scene.BoundingBox(), Case.Min, Case.Max, "turned");
    if (Case.Mode != mcCpu) {
      EXPECT_TRUE(TVector3::Equals(Points->FdPoint->Items().Items(2), TVector3(1, 0, 0), 1e-6f))
          << "the coordinates keep the bind pose on the GPU";
    }
    // Turning back: the box follows again.
    Joint1->FdRotation->Send(TVector4(0, 0, 1, 0));
    Scene.AdvanceTime(0.1);
    if (Case.ShapeSettings.empty())
      ExpectBox(Scene.BoundingBox(), TVector3(11, 0, 0), TVector3(11, 0, 0), "back at rest");
    EXPECT_EQ(Log.WarningText(), "");
  }
  SetSkinningCapabilities(Saved);
}
