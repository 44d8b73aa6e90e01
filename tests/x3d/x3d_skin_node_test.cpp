// The Skin node read from a classic-encoding fixture: its children and traverse state,
// the joint matrices from the joints' placement, and the CPU deformation of its shapes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/transformation.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

void ExpectPoint(const TVector3 &Got, const TVector3 &Expected, const std::string &What)
{
  EXPECT_NEAR(Got.X, Expected.X, 1e-5) << What;
  EXPECT_NEAR(Got.Y, Expected.Y, 1e-5) << What;
  EXPECT_NEAR(Got.Z, Expected.Z, 1e-5) << What;
}

constexpr Single QuarterTurn = 1.5707963f;

class SkinNodeTest : public testing::Test {
protected:
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root{LoadNode(std::string(ZELMAR_TEST_DATA_DIR) + "/x3d/skin_two_joints.x3dv")};

  template <class T> T *Named(const std::string &Name)
  {
    return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
  }
  TSkinNode *Skin() { return Named<TSkinNode>("TheSkin"); }
  TTransformNode *Joint(int Index) { return Named<TTransformNode>("Joint" + std::to_string(Index)); }
  const TVector3List &Points() { return Named<TCoordinateNode>("SkinPoints")->FdPoint->Items(); }
};

struct TChildList {
  std::vector<TX3DNode *> Children;
  void *Add(TX3DNode *, TX3DNode *Child)
  {
    Children.push_back(Child);
    return nullptr;
  }
};

TEST_F(SkinNodeTest, ChildrenAreSkeletonThenShapes)
{
  ASSERT_NE(Skin(), nullptr);
  TChildList List;
  Skin()->EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TChildList::Add>(&List));
  EXPECT_EQ(List.Children,
            (std::vector<TX3DNode *>{Named<TX3DNode>("Skeleton"), Named<TX3DNode>("SkinShape")}));
}

struct TSkinOfShapes {
  std::vector<TSkinNode *> Seen;
  void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &StateStack, TTraversingInfo *, bool &)
  {
    Seen.push_back(StateStack.Top().Skin);
    return nullptr;
  }
};

TEST_F(SkinNodeTest, ShapesBelowTheSkinKnowItFromTheirState)
{
  TSkinOfShapes Shapes;
  Root->Traverse(TAbstractShapeNode::StaticClass(), TTraversingFunc::Method<&TSkinOfShapes::Visit>(&Shapes));
  EXPECT_EQ(Shapes.Seen, std::vector<TSkinNode *>{Skin()});
}

TEST_F(SkinNodeTest, RestPoseKeepsThePoints)
{
  Skin()->UpdateSkin();
  ASSERT_EQ(Skin()->JointMatrices().size(), 2u);
  for (int I = 0; I < 3; ++I)
    ExpectPoint(Points().Items(I), TVector3(1, 0, 0), "point " + std::to_string(I));
  EXPECT_EQ(Log.WarningText(), "");
}

TEST_F(SkinNodeTest, HalfWeightedVertexAveragesTheTwoJoints)
{
  Skin()->UpdateSkin(); // stores the bind pose
  // Joint 1 turns a quarter about Z at (0 2 0): (1 0 0) goes to (2 3 0).
  Joint(1)->FdRotation->SetValue(TVector4(0, 0, 1, QuarterTurn));
  Skin()->UpdateSkin();
  ExpectPoint(Points().Items(0), TVector3(1, 0, 0), "joint 0 only");
  ExpectPoint(Points().Items(1), TVector3(1.5f, 1.5f, 0), "half and half");
  ExpectPoint(Points().Items(2), TVector3(2, 3, 0), "joint 1 only");

  // Moving joint 0 too: the later update starts again from the bind pose.
  Joint(0)->FdTranslation->SetValue(TVector3(1, 0, 0));
  Skin()->UpdateSkin();
  ExpectPoint(Points().Items(0), TVector3(2, 0, 0), "joint 0 only, moved");
  ExpectPoint(Points().Items(1), TVector3(2, 1.5f, 0), "half and half, both moved");
  ExpectPoint(Points().Items(2), TVector3(2, 3, 0), "joint 1 only, unchanged");
  EXPECT_EQ(Log.WarningText(), "");
}

TEST_F(SkinNodeTest, BadJointIndexSkipsTheShapeWithOneWarning)
{
  Skin()->UpdateSkin();
  Named<TIndexedLineSetNode>("SkinLines")
      ->SetSkinJoints0(std::vector<std::int32_t>{0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0});
  Joint(0)->FdTranslation->SetValue(TVector3(1, 0, 0));
  Skin()->UpdateSkin();
  Skin()->UpdateSkin();
  EXPECT_EQ(Log.CountWarnings("joint index 5 (of vertex 1) is outside the 2 joints"), 1) << Log.WarningText();
  for (int I = 0; I < 3; ++I)
    ExpectPoint(Points().Items(I), TVector3(1, 0, 0), "untouched point " + std::to_string(I));
}

TEST_F(SkinNodeTest, MismatchedInverseBindMatricesAreIgnoredWithOneWarning)
{
  Skin()->FdInverseBindMatrices->Items().SetCount(1);
  Skin()->UpdateSkin();
  Skin()->UpdateSkin();
  EXPECT_EQ(Log.CountWarnings("Count of TSkinNode.inverseBindMatrices (1) does not match count of "
                              "TSkinNode.joints (2)"),
            1)
      << Log.WarningText();
  // Without the inverse bind matrices joint 1's matrix lifts its point by 2.
  ExpectPoint(Points().Items(2), TVector3(1, 2, 0), "joint 1 without inverse bind");
}

TEST_F(SkinNodeTest, JointOutsideTheSceneFallsBackToIdentityWithOneWarning)
{
  TTransformNode *Loose = TTransformNode::Create("Loose"); // the joints list owns it
  Loose->FdTranslation->SetValue(TVector3(5, 0, 0));
  Skin()->FdJoints->Replace(1, Loose);
  Skin()->UpdateSkin();
  Skin()->UpdateSkin();
  EXPECT_EQ(Log.CountWarnings("Joint Loose is not present in the scene"), 1) << Log.WarningText();
  // The skeleton's inverse placement (back 10 along X) times the identity times joint 1's
  // inverse bind matrix (down by 2).
  ExpectPoint(Points().Items(2), TVector3(-9, -2, 0), "joint without placement");
}

} // namespace
