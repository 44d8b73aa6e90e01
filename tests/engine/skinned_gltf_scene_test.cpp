// A real skinned glTF model (the glTF 2 "simple skin" sample of Debian's assimp-testmodels)
// loaded through the model format registry and played by the scene: the animation's
// joint rotation deforms the mesh, and its precomputed bounding box reaches the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/render_options.h"
#include "engine/math/boxes.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const std::string SimpleSkin = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";

bool Finite(const TVector3 &V)
{
  return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

class SimpleSkinScene : public testing::Test {
protected:
  void SetUp() override
  {
    if (!std::filesystem::exists(SimpleSkin))
      GTEST_SKIP() << "assimp-testmodels not installed (" << SimpleSkin << ")";
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadNode(SimpleSkin), true);
    Scene->SetProcessEvents(true);
    Skin = dynamic_cast<TSkinNode *>(Scene->RootNode()->TryFindNode(TSkinNode::StaticClass(), false));
    ASSERT_NE(Skin, nullptr);
    ASSERT_EQ(Skin->FdShapes->Count(), 1);
    Shape = dynamic_cast<TAbstractShapeNode *>(Skin->FdShapes->Items(0));
    ASSERT_NE(Shape, nullptr);
    ASSERT_NE(Shape->Geometry(), nullptr);
    Coord = dynamic_cast<TCoordinateNode *>(Shape->Geometry()->CoordField()->Value());
    ASSERT_NE(Coord, nullptr);
    ASSERT_EQ(Coord->FdPoint->Items().Count(), 10);
  }

  TVector3 Point(Integer Index) const { return Coord->FdPoint->Items().Items(Index); }

  std::unique_ptr<TZelmarSceneCore> Scene;
  TSkinNode *Skin = nullptr;
  TAbstractShapeNode *Shape = nullptr;
  TCoordinateNode *Coord = nullptr;
};

} // namespace

/* The model: a strip of 10 vertices from (0, 0) to (1, 2), bound with an offset of -0.5
   in X (its inverse bind matrices), so that the skinned rest pose spans -0.5..0.5; the
   upper joint at (0, 1) turns about Z to 90 degrees at 1 s, back at 2.5 s. Vertex 9 follows
   the upper joint only, vertex 0 the lower one. */
TEST_F(SimpleSkinScene, PlayingTheAnimationMovesTheSkinnedVertices)
{
  TLogCapture Log;
  ASSERT_TRUE(Scene->PlayAnimation("unnamed", true));
  Scene->AdvanceTime(0.001);
  const TVector3 Start = Point(9);
  EXPECT_TRUE(TVector3::Equals(Start, TVector3(0.5f, 2, 0), 0.01f)) << Start.ToString();
  EXPECT_TRUE(TVector3::Equals(Point(0), TVector3(-0.5f, 0, 0), 1e-4f)) << Point(0).ToString();

  Scene->AdvanceTime(0.999);
  const TVector3 Turned = Point(9);
  EXPECT_TRUE(TVector3::Equals(Turned, TVector3(-1, 1.5f, 0), 1e-3f)) << Turned.ToString();
  EXPECT_TRUE(TVector3::Equals(Point(0), TVector3(-0.5f, 0, 0), 1e-4f)) << "the lower joint stays";
  for (Integer I = 0; I < Coord->FdPoint->Items().Count(); I++)
    EXPECT_TRUE(Finite(Point(I))) << I;

  // At 2.5 s the joint is back at rest; then on, looping past the end of the animation.
  Scene->AdvanceTime(1.5);
  EXPECT_TRUE(TVector3::Equals(Point(9), TVector3(0.5f, 2, 0), 1e-3f)) << Point(9).ToString();
  for (int Step = 0; Step < 20; Step++) {
    Scene->AdvanceTime(0.37);
    for (Integer I = 0; I < Coord->FdPoint->Items().Count(); I++)
      ASSERT_TRUE(Finite(Point(I))) << I << " at step " << Step;
  }
  // The only warning: the sample has no normals for its lit material (once, not per step).
  EXPECT_EQ(Log.CountWarnings("Normal vectors are not provided for a skinned geometry"), 1)
      << Log.WarningText();
  EXPECT_EQ(Log.Warnings().size(), 1u) << Log.WarningText();
}

/* Starting the animation gives the shape the box computed at load over the animation's
   sampled poses (every 30th key time and the last one: here the first and the last of
   12, both the rest pose: -0.5..0.5 by 0..2). The scene keeps its wall-clock time: at
   time 0 the sensor (startTime 0) would already be running before the request. */
TEST_F(SimpleSkinScene, StartingTheAnimationSetsItsBoundingBox)
{
  auto *Trigger = Scene->RootNode()->TryFindNode(TValueTriggerNode::StaticClass(), false);
  ASSERT_NE(Trigger, nullptr);
  Shape->SetBBox(TBox3D::Empty());
  ASSERT_TRUE(Scene->PlayAnimation("unnamed", true));
  Scene->AdvanceTime(0.01);
  const TBox3D Box = Shape->BBox();
  ASSERT_FALSE(Box.IsEmpty());
  EXPECT_TRUE(TVector3::Equals(Box.Data[0], TVector3(-0.5f, 0, 0), 1e-4f)) << Box.ToString();
  EXPECT_TRUE(TVector3::Equals(Box.Data[1], TVector3(0.5f, 2, 0), 1e-4f)) << Box.ToString();
}

namespace {

/* The scene as with a rendering context that skins with uniforms; restored after. */
class SimpleSkinOnGpu : public SimpleSkinScene {
protected:
  void SetUp() override
  {
    Saved = SkinningCapabilities();
    SimpleSkinScene::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    for (Integer I = 0; I < Coord->FdPoint->Items().Count(); I++)
      BindPose.push_back(Point(I));
  }
  void TearDown() override { SetSkinningCapabilities(Saved); }
  static void GpuCanSkin() { SetSkinningCapabilities(TSkinningCapabilities{true, 128, 16384, false}); }
  void ExpectBindPose(const std::string &When)
  {
    for (Integer I = 0; I < Coord->FdPoint->Items().Count(); I++)
      EXPECT_TRUE(TVector3::Equals(Point(I), BindPose[std::size_t(I)], 1e-6f)) << I << " " << When;
  }

  TSkinningCapabilities Saved;
  std::vector<TVector3> BindPose;
};

} // namespace

/* On the GPU the skin computes its joint matrices but leaves the coordinates alone: the
   renderer deforms them. The matrices applied to the bind pose give the bent strip. */
TEST_F(SimpleSkinOnGpu, GpuModeLeavesTheCoordinatesAlone)
{
  GpuCanSkin();
  ASSERT_TRUE(Scene->PlayAnimation("unnamed", true));
  Scene->AdvanceTime(0.001);
  Scene->AdvanceTime(0.999);
  EXPECT_EQ(Skin->InternalMeshCalculation(), mcGpuUniforms);
  EXPECT_EQ(Skin->CpuShapeUpdates(), 0);
  ExpectBindPose("at 1 s");
  ASSERT_EQ(Skin->JointMatrices().size(), std::size_t(Skin->FdJoints->Count()));
  TMFVec4f *Weights = nullptr;
  TMFInt32 *Joints = nullptr;
  ASSERT_TRUE(Shape->Geometry()->SkinWeightsJoints(Weights, Joints));
  std::vector<TVector3> Bent(BindPose.size());
  bool Warned = false;
  ASSERT_TRUE(SkinPointsOnCpu(Skin->JointMatrices(), Weights->Items().Span(), Joints->Items().Span(),
                              BindPose, Bent, "strip", Warned));
  EXPECT_TRUE(TVector3::Equals(Bent[9], TVector3(-1, 1.5f, 0), 1e-3f)) << Bent[9].ToString();
}

/* SkinnedAnimationShaders off in the scene's render options keeps the CPU. */
TEST_F(SimpleSkinOnGpu, RenderOptionsCanKeepTheCpu)
{
  GpuCanSkin();
  TZelmarRenderOptions Options(nullptr);
  Options.SetSkinnedAnimationShaders(false);
  Scene->SetEffectiveRenderOptions(&Options);
  ASSERT_TRUE(Scene->PlayAnimation("unnamed", true));
  Scene->AdvanceTime(0.001);
  Scene->AdvanceTime(0.999);
  EXPECT_EQ(Skin->InternalMeshCalculation(), mcCpu);
  EXPECT_GT(Skin->CpuShapeUpdates(), 0);
  EXPECT_TRUE(TVector3::Equals(Point(9), TVector3(-1, 1.5f, 0), 1e-3f)) << Point(9).ToString();
  Scene->SetEffectiveRenderOptions(nullptr);
}

/* Animated on the CPU first (no rendering context yet), then on the GPU: the bind pose
   comes back once, with one log line, and the CPU stops deforming. */
TEST_F(SimpleSkinOnGpu, SwitchingToTheGpuRestoresTheBindPose)
{
  TLogCapture Log;
  SetSkinningCapabilities(TSkinningCapabilities{});
  ASSERT_TRUE(Scene->PlayAnimation("unnamed", true));
  Scene->AdvanceTime(0.001);
  Scene->AdvanceTime(0.999);
  ASSERT_EQ(Skin->InternalMeshCalculation(), mcCpu);
  ASSERT_FALSE(TVector3::Equals(Point(9), BindPose[9], 1e-3f));
  const Int64 CpuUpdates = Skin->CpuShapeUpdates();
  GpuCanSkin();
  Scene->AdvanceTime(0.1);
  Scene->AdvanceTime(0.1);
  EXPECT_EQ(Skin->InternalMeshCalculation(), mcGpuUniforms);
  EXPECT_EQ(Skin->CpuShapeUpdates(), CpuUpdates);
  ExpectBindPose("after the switch");
  EXPECT_EQ(Log.CountLines("was doing skinned animation on CPU, now it will do it on GPU"), 1)
      << Log.LogText();
}
