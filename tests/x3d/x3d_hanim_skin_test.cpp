// H-Anim joints and skin deformation read from a classic-encoding fixture, and the CPU
// skinning step of the Skin node: weighted joint matrices and joint index checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

void ExpectNear(const TVector3 &Got, const TVector3 &Expected)
{
  EXPECT_NEAR(Got.X, Expected.X, 1e-5);
  EXPECT_NEAR(Got.Y, Expected.Y, 1e-5);
  EXPECT_NEAR(Got.Z, Expected.Z, 1e-5);
}

TMatrix4 Translation(const TVector3 &T)
{
  // The first index of Data is the column, so the fourth column holds the offset. Translation(2,
  // 0, 0) takes (1, 1, 1) to (3, 1, 1).
  TMatrix4 M = TMatrix4::Identity();
  M.Data[3][0] = T.X;
  M.Data[3][1] = T.Y;
  M.Data[3][2] = T.Z;
  return M;
}

// The visitor does nothing: the traversal is run for what it causes on its way, namely the update
// of joints and skin points that the tests read afterwards.
struct TTraverseAll {
  void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &, TTraversingInfo *, bool &) { return nullptr; }
};

void TraverseAll(TX3DNode *Root)
{
  TTraverseAll All;
  Root->Traverse(TX3DNode::StaticClass(), TTraversingFunc::Method<&TTraverseAll::Visit>(&All));
}

class HAnimFixtureTest : public testing::Test {
protected:
  // Must stay declared before Root. Members are initialised in this order, so the capture is
  // already running when the file is read, and the warnings of reading are counted.
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root{
      LoadNode(std::string(ZELMAR_TEST_DATA_DIR).append("/x3d/hanim_moving_joint.x3dv"))};

  // Gives null both when no such node is found and when it has another type, as the cast then
  // fails.
  template <class T> T *Named(const std::string &Name)
  {
    return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
  }
  // Refers to the list inside the coordinate node, so a call after a traversal sees the deformed
  // points. It does not check that the node was found.
  const TVector3List &SkinPoints() { return Named<TCoordinateNode>("SkinPoints")->FdPoint->Items(); }
};

TEST_F(HAnimFixtureTest, ReadingFixesJointsAndWarnsOncePerBadIndex)
{
  auto *Body = Named<THAnimHumanoidNode>("Body");
  ASSERT_NE(Body, nullptr);
  // The joint list is put right during reading, so both joints are expected here in order,
  // together with one warning about the correction.
  ASSERT_EQ(Body->FdJoints->Count(), 2);
  EXPECT_EQ(Body->FdJoints->Items(0), Named<THAnimJointNode>("Root"));
  EXPECT_EQ(Body->FdJoints->Items(1), Named<THAnimJointNode>("Arm"));
  EXPECT_EQ(Log.CountWarnings("fixed to list all 2 joints"), 1) << Log.WarningText();
  // Indices 7 and 9 of the arm: one warning for the joint, naming the first.
  EXPECT_EQ(Log.CountWarnings("skinCoord refers to not existing coordinate index"), 1) << Log.WarningText();
  // Three coordinates make 0 to 2 the valid indices. The text must name 7, the first bad one, and
  // 9 must not add a warning of its own.
  EXPECT_EQ(Log.CountWarnings("index 7 (while we have only 3 skin coordinates"), 1) << Log.WarningText();
  const auto *Records = Body->VertexJoints();
  ASSERT_NE(Records, nullptr);
  // One record per skin coordinate, holding the joints that move it. Dropped indices must leave no
  // records behind, so the size stays 3.
  ASSERT_EQ(Records->size(), 3u);
  EXPECT_EQ((*Records)[1].Joints.size(), 1u);
  // The arm's second index has weight 0.5, the weight list ends there.
  EXPECT_FLOAT_EQ((*Records)[2].Weights[0], 0.5f);
}

TEST_F(HAnimFixtureTest, MovingJointDeformsTheSkin)
{
  TraverseAll(Root.get());
  // Point 1 follows the arm's turn about (1 0 0); point 2 by half; point 0 stays.
  ExpectNear(SkinPoints().Items(0), TVector3(0, 0, 0));
  // The point rests at (2, 0, 0), which is (1, 0, 0) away from the centre. A quarter turn makes
  // that offset (0, 1, 0), giving (1, 1, 0).
  ExpectNear(SkinPoints().Items(1), TVector3(1, 1, 0));
  // Half the weight gives the middle between the rest position (2, 0, 0) and the turned one (1, 1,
  // 0).
  ExpectNear(SkinPoints().Items(2), TVector3(1.5f, 0.5f, 0));

  // The joint moves back: the skin returns to its rest positions.
  Named<THAnimJointNode>("Arm")->FdRotation->SetValue(TVector4(0, 0, 1, 0));
  TraverseAll(Root.get());
  // The points are computed from the rest positions and not from the last result; otherwise an
  // angle of 0 would leave them where the former turn had put them.
  ExpectNear(SkinPoints().Items(1), TVector3(2, 0, 0));
  ExpectNear(SkinPoints().Items(2), TVector3(2, 0, 0));
}

TEST_F(HAnimFixtureTest, ChildJointCentreFollowsItsParent)
{
  auto *RootJoint = Named<THAnimJointNode>("Root");
  auto *Arm = Named<THAnimJointNode>("Arm");
  // Only the parent is moved. The arm keeps the turn it has from the fixture, so the result has to
  // combine both joints.
  RootJoint->FdTranslation->SetValue(TVector3(0, 3, 0));
  TraverseAll(Root.get());
  // The centre in use is carried along by the parent, (1, 0, 0) + (0, 3, 0). The rest centre must
  // stay unchanged, as it is the base for the next computation.
  ExpectNear(Arm->Center(), TVector3(1, 3, 0));
  ExpectNear(Arm->RestCenter(), TVector3(1, 0, 0));
  // The skin point of the arm: rest (2 0 0), turned about the moved centre and lifted.
  ExpectNear(SkinPoints().Items(1), TVector3(1, 4, 0));
}

// The transform is applied directly, without a traversal. With no humanoid around it the joint
// must leave the matrix alone: had its translation been used, the point would be at (6, 2, 3).
TEST(HAnimNodes, JointOutsideHumanoidDoesNotTransform)
{
  TX3DNodeOwner<THAnimJointNode> Joint(THAnimJointNode::Create("Loose"));
  Joint->FdTranslation->SetValue(TVector3(5, 0, 0));
  TTransformation T;
  T.Init();
  Joint->TransformFunctionality()->ApplyTransform(T);
  ExpectNear(T.Transform.MultPoint(TVector3(1, 2, 3)), TVector3(1, 2, 3));
}

// Skin node CPU step ----------------------------------------------------------------------------

TEST(SkinCpu, TwoJointsWithHalfWeightsAverageTheirTransforms)
{
  const std::vector<TMatrix4> Matrices = {TMatrix4::Identity(), Translation(TVector3(2, 0, 0)),
                                          Translation(TVector3(0, 4, 0))};
  const std::vector<TVector4> Weights = {TVector4(0.5f, 0.5f, 0, 0), TVector4(0, 0, 0, 0)};
  // Four joint indices per vertex, matched by position with the four weights. Vertex 0 uses joints
  // 1 and 2 by half; its other two slots name joint 0 with weight 0.
  const std::vector<std::int32_t> Joints = {1, 2, 0, 0, 0, 0, 0, 0};
  const std::vector<TVector3> Bind = {TVector3(1, 1, 1), TVector3(3, 3, 3)};
  std::vector<TVector3> Out(2);
  // The flag belongs to the caller and lasts over several calls. The first call sets it, so the
  // second one skins the same data without repeating the warning.
  bool ZeroWarned = false;
  TLogCapture Log;
  ASSERT_TRUE(SkinPointsOnCpu(Matrices, Weights, Joints, Bind, Out, "G", ZeroWarned));
  // The average of (1 1 1) moved by (2 0 0) and by (0 4 0); joint 0 with weight 0 adds nothing.
  ExpectNear(Out[0], TVector3(2, 3, 1));
  // All weights 0: joint 0 fully, with one warning.
  ExpectNear(Out[1], TVector3(3, 3, 3));
  EXPECT_TRUE(ZeroWarned);
  ASSERT_TRUE(SkinPointsOnCpu(Matrices, Weights, Joints, Bind, Out, "G", ZeroWarned));
  EXPECT_EQ(Log.CountWarnings("zero weights"), 1);
}

// One unusable input together with the part of the warning that must name its cause. Name also
// becomes part of the test name, so it has to be unique and without spaces.
struct TBadSkinCase {
  const char *Name;
  std::vector<std::int32_t> Joints;
  std::vector<TVector4> Weights;
  const char *Warning;
};

class SkinCpuBadInputTest : public testing::TestWithParam<TBadSkinCase> {};

TEST_P(SkinCpuBadInputTest, ShapeSkippedWithOneWarning)
{
  // Two matrices, so the valid joint indices are 0 and 1.
  const std::vector<TMatrix4> Matrices = {TMatrix4::Identity(), Translation(TVector3(2, 0, 0))};
  const std::vector<TVector3> Bind = {TVector3(1, 1, 1), TVector3(3, 3, 3)};
  // The output starts with values that skinning would not produce here. In the case where just
  // vertex 1 is bad, an unchanged first point shows that all input is checked before anything is
  // written.
  std::vector<TVector3> Out = {TVector3(7, 7, 7), TVector3(8, 8, 8)};
  bool ZeroWarned = false;
  TLogCapture Log;
  EXPECT_FALSE(
      SkinPointsOnCpu(Matrices, GetParam().Weights, GetParam().Joints, Bind, Out, "Mesh", ZeroWarned));
  // The total is checked as well as the text, so a second warning with other words also fails the
  // test.
  EXPECT_EQ(Log.Warnings().size(), 1u) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings(GetParam().Warning), 1) << Log.WarningText();
  ExpectNear(Out[0], TVector3(7, 7, 7));
  ExpectNear(Out[1], TVector3(8, 8, 8));
}

// The weights sum to 1, so the warning for zero weights cannot add itself to the one expected.
const TVector4 HalfHalf(0.5f, 0.5f, 0, 0);

// Two vertices need two weight vectors and 2 * 4 = 8 joint indices; the last two cases give one
// vector and six indices. In IndexPastJoints the 2 is the sixth entry, so it belongs to vertex 1,
// slot 1.
INSTANTIATE_TEST_SUITE_P(
    SkinCpu, SkinCpuBadInputTest,
    testing::Values(
        TBadSkinCase{
            "IndexPastJoints", {0, 1, 0, 0, 0, 2, 0, 0}, {HalfHalf, HalfHalf}, "joint index 2 (of vertex 1)"},
        TBadSkinCase{
            "NegativeIndex", {-1, 1, 0, 0, 0, 1, 0, 0}, {HalfHalf, HalfHalf}, "joint index -1 (of vertex 0)"},
        TBadSkinCase{"TooFewWeights", {0, 1, 0, 0, 0, 1, 0, 0}, {HalfHalf}, "JOINTS_0 and WEIGHTS_0"},
        TBadSkinCase{"TooFewJoints", {0, 1, 0, 0, 0, 1}, {HalfHalf, HalfHalf}, "JOINTS_0 and WEIGHTS_0"}),
    [](const testing::TestParamInfo<TBadSkinCase> &Info) { return Info.param.Name; });

} // namespace

/* The blended skinning gives the sums of the matrix operators to the bit: weights with
   zeros, weights that do not sum to one (the point then divided by W), joints with a
   projective row; normals and tangents by the blended 3x3 part. */
TEST(SkinPointsOnCpu, BlendsAsTheMatrixOperators)
{
  std::vector<TMatrix4> Matrices;
  for (int J = 0; J < 5; ++J) {
    // Uneven values make a mistaken row, column or joint show in the result. The offset runs from
    // -1.7 to 2.0: for J, C and Row all 0 the entry is 1 - 1.7 = -0.7. Row 3 is left alone, so
    // these matrices stay affine apart from joint 4.
    TMatrix4 M = TMatrix4::Identity();
    for (int C = 0; C < 4; ++C)
      for (int Row = 0; Row < 3; ++Row)
        M.Data[C][Row] += 0.37f * float((J * 7 + C * 3 + Row * 5) % 11) - 1.7f;
    if (J == 4)
      M.Data[0][3] = 0.01f; // projective: the point is divided by W
    Matrices.push_back(M);
  }
  // Vertex 3 has weights that sum to 0.8, so its W is 0.8 before the division. Vertex 1 rests
  // wholly on joint 4, where X = -1 gives W = 1 - 0.01 = 0.99.
  const std::vector<TVector4> Weights = {
      {0.5f, 0.25f, 0.125f, 0.125f}, {1, 0, 0, 0},       {0, 0, 0.3f, 0.7f},
      {0.2f, 0.2f, 0.2f, 0.2f},      {0.1f, 0, 0.9f, 0}, {0, 1, 0, 0}};
  const std::vector<std::int32_t> Joints = {0, 1, 2, 3, 4, 0, 0, 0, 1, 2, 3, 4,
                                            2, 2, 3, 3, 3, 4, 1, 0, 4, 1, 2, 3};
  const std::vector<TVector3> Bind = {{1, 2, 3},  {-1, 0.5f, 2}, {0.25f, -3, 1},
                                      {4, 4, -4}, {0, 0, 1},     {2, -1, 0}};
  std::vector<TVector3> BindNormals, Out(Bind.size()), Normals(Bind.size());
  std::vector<TVector4> BindTangents, Tangents(Bind.size());
  for (const TVector3 &P : Bind) {
    // The directions are the position's components in another order, for example (1, 2, 3) gives
    // the normal (3, 1, 2). They are not of unit length, so the comparison also requires that
    // skinning does not normalise them.
    BindNormals.push_back(TVector3(P.Z, P.X, P.Y));
    BindTangents.push_back(TVector4(P.Y, P.Z, P.X, -1));
  }
  bool ZeroWarned = false;
  ASSERT_TRUE(SkinVerticesOnCpu(Matrices, Weights, Joints, Bind, Out,
                                TSkinnedDirections{BindNormals, Normals, BindTangents, Tangents}, "G",
                                ZeroWarned));
  for (std::size_t I = 0; I < Bind.size(); ++I) {
    const TVector4 &W = Weights[I];
    const std::int32_t *J = &Joints[4 * I];
    // The order of the sum, from slot 3 down to slot 0, is part of the expectation. Adding floats
    // in another order can round differently, and the results are compared for equality without
    // tolerance.
    const TMatrix4 M = Matrices[std::size_t(J[3])] * W.W + Matrices[std::size_t(J[2])] * W.Z +
                       Matrices[std::size_t(J[1])] * W.Y + Matrices[std::size_t(J[0])] * W.X;
    const TVector3 P = M.MultPoint(Bind[I]);
    // Directions use the three axis columns alone: no translation is added and there is no
    // division by W.
    const auto Direction = [&M](const TVector3 &D) {
      return TVector3(M.Data[0][0] * D.X + M.Data[1][0] * D.Y + M.Data[2][0] * D.Z,
                      M.Data[0][1] * D.X + M.Data[1][1] * D.Y + M.Data[2][1] * D.Z,
                      M.Data[0][2] * D.X + M.Data[1][2] * D.Y + M.Data[2][2] * D.Z);
    };
    const TVector3 N = Direction(BindNormals[I]);
    const TVector3 T = Direction(BindTangents[I].XYZ);
    for (int K = 0; K < 3; ++K) {
      EXPECT_EQ(P.Data[K], Out[I].Data[K]) << I << " " << K;
      EXPECT_EQ(N.Data[K], Normals[I].Data[K]) << I << " " << K;
      EXPECT_EQ(T.Data[K], Tangents[I].Data[K]) << I << " " << K;
    }
    // The fourth component of a tangent is a sign and not a coordinate, so it must come through
    // unchanged.
    EXPECT_EQ(-1.0f, Tangents[I].W);
  }
  // No vertex has four zero weights, so the fallback to joint 0 must not have been used.
  EXPECT_FALSE(ZeroWarned);
}
