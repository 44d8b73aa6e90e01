// The Skin node read from a classic-encoding fixture: its children and traverse state,
// the joint matrices from the joints' placement, and the CPU deformation of its shapes
// (points, normals and tangents).

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/transformation.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_classic_reader.h"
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
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "engine/images/images.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Moves joints and checks where the skinned points, normals, tangents and joint matrices end up.
// The fixture loads one scene with two joints and looks nodes up by name; the later tests build a
// one-triangle skin from text. The pose tests follow one order: a first UpdateSkin stores the bind
// pose, then a joint is changed, and a further UpdateSkin deforms again from that stored pose and
// not from the last result. Expected warnings are counted after repeated updates, so a message
// logged on each update would fail. Points are compared within 1e-5 because the rotations use a
// rounded quarter turn.
void ExpectPoint(const TVector3 &Got, const TVector3 &Expected, const std::string &What)
{
  EXPECT_NEAR(Got.X, Expected.X, 1e-5) << What;
  EXPECT_NEAR(Got.Y, Expected.Y, 1e-5) << What;
  EXPECT_NEAR(Got.Z, Expected.Z, 1e-5) << What;
}

// Pi / 2; rotation values are an axis followed by an angle in radians.
constexpr Single QuarterTurn = 1.5707963f;

class SkinNodeTest : public testing::Test {
protected:
  // Declared before Root, so it is already capturing while the scene loads and outlives the graph.
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root{LoadNode(std::string(ZELMAR_TEST_DATA_DIR) + "/x3d/skin_two_joints.x3dv")};

  // Gives null when no node of class T has this name, so the first test asserts on Skin() before
  // using it.
  template <class T> T *Named(const std::string &Name)
  {
    return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
  }
  TSkinNode *Skin() { return Named<TSkinNode>("TheSkin"); }
  TTransformNode *Joint(int Index) { return Named<TTransformNode>("Joint" + std::to_string(Index)); }
  // Refers to the live point list of the scene: UpdateSkin on the CPU writes its results here, so
  // the values change between calls.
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
  // With no joint moved, each placement cancels its inverse bind matrix, so all three points stay
  // at (1 0 0) whatever their weights.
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
  // Relative to joint 1 the point is (1 -2 0), the quarter turn makes it (2 1 0), and adding (0 2
  // 0) back gives (2 3 0). The half-weighted point is the mean of both joints' results, ((1 0 0) +
  // (2 3 0)) / 2 = (1.5 1.5 0).
  ExpectPoint(Points().Items(1), TVector3(1.5f, 1.5f, 0), "half and half");
  ExpectPoint(Points().Items(2), TVector3(2, 3, 0), "joint 1 only");

  // Moving joint 0 too: the later update starts again from the bind pose.
  Joint(0)->FdTranslation->SetValue(TVector3(1, 0, 0));
  Skin()->UpdateSkin();
  ExpectPoint(Points().Items(0), TVector3(2, 0, 0), "joint 0 only, moved");
  // Mean of (2 0 0) and (2 3 0). Starting from the previous results instead would add the earlier
  // motion a second time.
  ExpectPoint(Points().Items(1), TVector3(2, 1.5f, 0), "half and half, both moved");
  ExpectPoint(Points().Items(2), TVector3(2, 3, 0), "joint 1 only, unchanged");
  EXPECT_EQ(Log.WarningText(), "");
}

TEST_F(SkinNodeTest, BadJointIndexSkipsTheShapeWithOneWarning)
{
  Skin()->UpdateSkin();
  // Four indices belong to each vertex; the 5 sits in the second slot of vertex 1, and only joints
  // 0 and 1 exist.
  Named<TIndexedLineSetNode>("SkinLines")
      ->SetSkinJoints0(std::vector<std::int32_t>{0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0});
  Joint(0)->FdTranslation->SetValue(TVector3(1, 0, 0));
  Skin()->UpdateSkin();
  Skin()->UpdateSkin();
  EXPECT_EQ(Log.CountWarnings("joint index 5 (of vertex 1) is outside the 2 joints"), 1) << Log.WarningText();
  // Joint 0 has moved by 1 along X, so vertex 0 with its valid indices would be at (2 0 0) if the
  // shape were partly deformed; one bad index leaves the whole shape alone.
  for (int I = 0; I < 3; ++I)
    ExpectPoint(Points().Items(I), TVector3(1, 0, 0), "untouched point " + std::to_string(I));
}

TEST_F(SkinNodeTest, MismatchedInverseBindMatricesAreIgnoredWithOneWarning)
{
  // Leaves one matrix for two joints. Joint 1 stands at (0 2 0), and with nothing to cancel that
  // placement its point goes from (1 0 0) to (1 2 0).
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
  // The 5 must not show in the result: the point (1 0 0) becomes (1 -2 0) by the inverse bind
  // matrix, stays there under the identity and ends at (-9 -2 0) by the skeleton's inverse.
  Loose->FdTranslation->SetValue(TVector3(5, 0, 0));
  Skin()->FdJoints->Replace(1, Loose);
  Skin()->UpdateSkin();
  Skin()->UpdateSkin();
  EXPECT_EQ(Log.CountWarnings("Joint Loose is not present in the scene"), 1) << Log.WarningText();
  // The skeleton's inverse placement (back 10 along X) times the identity times joint 1's
  // inverse bind matrix (down by 2).
  ExpectPoint(Points().Items(2), TVector3(-9, -2, 0), "joint without placement");
}

/* Records what the Skin sends to the renderer's texture of its joint texture node. */
class TRecordingJointTexture : public TInternalRendererResource {
public:
  std::vector<TVector4> Last;
  Integer Width = 0, Height = 0, Updates = 0;
  void UpdateTextureContentsRgbaFloat(Integer W, Integer H, std::span<const TVector4> Data) override
  {
    Width = W;
    Height = H;
    Last.assign(Data.begin(), Data.end());
    ++Updates;
  }
};

/* Texel (Column, Row) of the joint texture holds column Column of matrix Row. */
void ExpectTexelsAreMatrices(std::span<const TVector4> Texels, const std::vector<TMatrix4> &Matrices)
{
  // Checked first because the loops below index Texels by the matrix count.
  ASSERT_EQ(Texels.size(), Matrices.size() * 4);
  // Texels run matrix by matrix, four columns each: column 2 of joint 1 is texel 1 * 4 + 2 = 6.
  // Values are compared exactly, as they are copied and not computed.
  for (std::size_t J = 0; J < Matrices.size(); ++J)
    for (int C = 0; C < 4; ++C)
      for (int R = 0; R < 4; ++R)
        EXPECT_EQ(Texels[J * 4 + std::size_t(C)][R], Matrices[J].Data[C][R]) << "joint " << J;
}

// Goes through three stages in order: CPU mode, texture mode without a renderer texture, and
// texture mode with one. JointTextureUpdates counts across all of them, so its expected value runs
// 0, 1, 2.
TEST_F(SkinNodeTest, JointTextureNodeIsRefilledOnlyInTheTextureModeWhenJointsMove)
{
  TPixelTextureNode *Texture = Skin()->InternalJointTexture();
  ASSERT_NE(Texture, nullptr);
  // As made: a 1 x 1 float image read without filtering, clamped.
  auto *Start = dynamic_cast<TRGBAlphaFloatImage *>(&Texture->FdImage->Value());
  ASSERT_NE(Start, nullptr);
  EXPECT_EQ(Start->Width(), 1u);
  EXPECT_EQ(Start->Height(), 1u);
  auto *Properties = dynamic_cast<TTexturePropertiesNode *>(Texture->FdTextureProperties->Value());
  ASSERT_NE(Properties, nullptr);
  // Filtering would blend neighbouring texels, that is, mix columns of the matrices; nearest
  // sampling returns each one as stored.
  EXPECT_EQ(Properties->FdMagnificationFilter->Value(), "NEAREST_PIXEL");
  EXPECT_EQ(Properties->FdMinificationFilter->Value(), "NEAREST_PIXEL");
  EXPECT_EQ(Properties->BoundaryModeS(), bmClampToEdge);
  EXPECT_EQ(Properties->BoundaryModeT(), bmClampToEdge);
  EXPECT_TRUE(Properties->GuiTexture());

  // On the CPU the texture is left alone.
  Skin()->UpdateSkin();
  EXPECT_EQ(Skin()->InternalMeshCalculation(), mcCpu);
  EXPECT_EQ(Skin()->JointTextureUpdates(), 0);

  // The capabilities are shared by the whole process, so the old set is kept and put back at the
  // end.
  const TSkinningCapabilities Saved = SkinningCapabilities();
  SetSkinningCapabilities(TSkinningCapabilities{true, 128, 16384, true});
  // No joint has moved since the last update, yet the switch to texture mode must still fill the
  // image, which held a single texel.
  Skin()->UpdateSkin();
  EXPECT_EQ(Skin()->InternalMeshCalculation(), mcGpuTexture);
  EXPECT_EQ(Skin()->JointTextureUpdates(), 1);
  // No renderer texture yet: the image holds the matrices (4 texels a joint) and the
  // texture is to be loaded again.
  auto *Image = dynamic_cast<TRGBAlphaFloatImage *>(&Texture->FdImage->Value());
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->Width(), 4u);
  EXPECT_EQ(Image->Height(), 2u);
  ExpectTexelsAreMatrices(std::span<const TVector4>(Image->Pixels(), 8), Skin()->JointMatrices());
  EXPECT_FALSE(Texture->IsTextureLoaded());

  // With a renderer texture, a move of a joint goes straight there.
  auto *Recording = new TRecordingJointTexture;
  // The texture keeps this pointer and releases it in FreeInternalRendererResource below, so the
  // test does not delete it and reads Recording before that.
  Texture->SetInternalRendererResource(Recording);
  Joint(1)->FdRotation->SetValue(TVector4(0, 0, 1, QuarterTurn));
  Skin()->UpdateSkin();
  EXPECT_EQ(Recording->Updates, 1);
  EXPECT_EQ(Recording->Width, 4);
  EXPECT_EQ(Recording->Height, 2);
  ExpectTexelsAreMatrices(Recording->Last, Skin()->JointMatrices());
  // Counts both ways of updating: the refilled image and the direct send.
  EXPECT_EQ(Skin()->JointTextureUpdates(), 2);
  SetSkinningCapabilities(Saved);
  Texture->FreeInternalRendererResource();
  EXPECT_EQ(Log.WarningText(), "");
}

/* One triangle skinned by one joint, with the given appearance, normal and tangent
   fields (classic text, each may be empty). */
TX3DRootNode *TriangleSkin(const std::string &Appearance, const std::string &Normal,
                           const std::string &Tangent)
{
  // An empty argument leaves its field out of the text. The skeleton comes before joints because
  // USE needs the DEF of Joint0 to be read first. The caller takes ownership of the root.
  return LoadX3DClassicFromString(R"(#X3D V4.0 utf8
PROFILE Full
DEF TheSkin Skin {
  skeleton Transform { children DEF Joint0 Transform { } }
  joints USE Joint0
  shapes Shape {
    )" + Appearance + R"(
    geometry IndexedTriangleSet {
      index [0 1 2]
      coord DEF Points Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
      )" + Normal + "\n" + Tangent + R"(
      skinWeights0 [1 0 0 0, 1 0 0 0, 1 0 0 0]
      skinJoints0 [0 0 0 0, 0 0 0 0, 0 0 0 0]
    }
  }
}
)",
                                  "");
}

/* The joint turns a quarter about Z and scales by 2: points, normals and the XYZ of the
   tangents follow (directions by the 3x3 part, not re-normalised), the tangents' W stays. */
TEST(SkinNodeDirections, NormalsAndTangentsFollowTheJoints)
{
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(
      TriangleSkin("appearance Appearance { material Material { } }",
                   "normal DEF N Normal { vector [0 0 1, 1 0 0, 1 0 0] }",
                   "tangent DEF T Tangent { vector [1 0 0 -1, 1 0 0 1, 0 1 0 1] }"));
  auto *Skin = dynamic_cast<TSkinNode *>(Root->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
  auto *Joint =
      dynamic_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "Joint0", false));
  auto *Normals = dynamic_cast<TNormalNode *>(Root->FindNodeByName(TNormalNode::StaticClass(), "N", false));
  auto *Tangents =
      dynamic_cast<TTangentNode *>(Root->FindNodeByName(TTangentNode::StaticClass(), "T", false));
  auto *Points =
      dynamic_cast<TCoordinateNode *>(Root->FindNodeByName(TCoordinateNode::StaticClass(), "Points", false));
  ASSERT_TRUE(Skin && Joint && Normals && Tangents && Points);
  Skin->UpdateSkin(); // stores the bind pose
  Joint->FdRotation->SetValue(TVector4(0, 0, 1, QuarterTurn));
  Joint->FdScale->SetValue(TVector3(2, 2, 2));
  for (int Update = 0; Update < 2; ++Update) { // the second starts again from the bind pose
    Skin->UpdateSkin();
    // (1 0 0) is scaled to (2 0 0) and turned to (0 2 0). Normal 0 lies on the turning axis, so
    // only its length changes, to 2; tangent 2 goes from (0 1 0) to (-2 0 0).
    ExpectPoint(Points->FdPoint->Items().Items(1), TVector3(0, 2, 0), "point 1");
    ExpectPoint(Normals->FdVector->Items().Items(0), TVector3(0, 0, 2), "normal 0");
    ExpectPoint(Normals->FdVector->Items().Items(1), TVector3(0, 2, 0), "normal 1");
    const TVector4 T0 = Tangents->FdVector->Items().Items(0), T2 = Tangents->FdVector->Items().Items(2);
    ExpectPoint(TVector3(T0.X, T0.Y, T0.Z), TVector3(0, 2, 0), "tangent 0");
    EXPECT_EQ(T0.W, -1);
    ExpectPoint(TVector3(T2.X, T2.Y, T2.Z), TVector3(-2, 0, 0), "tangent 2");
    EXPECT_EQ(T2.W, 1);
  }
  EXPECT_EQ(Log.WarningText(), "");
}

TEST(SkinNodeDirections, MissingOrMismatchedDirectionsWarnOnceAndThePointsStillMove)
{
  // The appearance decides what counts as missing: lighting needs normals, a normal map needs
  // tangents as well, and a shape without an appearance needs neither.
  const std::string Lit = "appearance Appearance { material Material { } }";
  const std::string NormalMapped = "appearance Appearance { material PhysicalMaterial { normalTexture "
                                   "PixelTexture { image 1 1 3 0xFF0000 } } }";
  const std::string Normals = "normal Normal { vector [0 0 1, 0 0 1, 0 0 1] }";
  struct TCase {
    const char *Name;
    std::string Appearance, Normal, Tangent;
    const char *Warning; // "" for none
  } Cases[] = {
      {"two normals for three points", "", "normal Normal { vector [0 0 1, 0 0 1] }", "",
       "coords and normals counts different"},
      {"two tangents for three points", "", Normals, "tangent Tangent { vector [1 0 0 1, 1 0 0 1] }",
       "coords and tangents counts different"},
      {"lit without normals", Lit, "", "", "Normal vectors are not provided for a skinned geometry"},
      {"normal map without tangents", NormalMapped, Normals, "",
       "Tangent vectors are not provided for a skinned geometry"},
      {"unlit without normals", "", "", "", ""},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(TriangleSkin(C.Appearance, C.Normal, C.Tangent));
    auto *Skin = dynamic_cast<TSkinNode *>(Root->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
    auto *Joint =
        dynamic_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "Joint0", false));
    auto *Points = dynamic_cast<TCoordinateNode *>(
        Root->FindNodeByName(TCoordinateNode::StaticClass(), "Points", false));
    ASSERT_TRUE(Skin && Joint && Points);
    Skin->UpdateSkin();
    // Moves point 1 from (1 0 0) to (1 0 5), which must also happen in the rows whose normals or
    // tangents cannot be used.
    Joint->FdTranslation->SetValue(TVector3(0, 0, 5));
    Skin->UpdateSkin();
    Skin->UpdateSkin();
    ExpectPoint(Points->FdPoint->Items().Items(1), TVector3(1, 0, 5), "point 1");
    if (*C.Warning != '\0') {
      EXPECT_EQ(Log.CountWarnings(C.Warning), 1) << Log.WarningText();
    }
    // The total shows that no row logs anything beyond its own message, even after three updates.
    EXPECT_EQ(Log.Warnings().size(), *C.Warning != '\0' ? 1u : 0u) << Log.WarningText();
  }
}

} // namespace
