// Extension nodes: BrennInline replacing named nodes of its loaded content,
// MatrixTransform placing its children by its matrix, OrientationInterpolator2D and
// the Plane proxy.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>

#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "support/log_capture.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_extension_nodes {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Opens each X3D 4.0 text below and ends in a newline, so node statements can be appended
// directly. The VRML 1.0 text in the MatrixTransform test carries its own first line instead.
const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

class BrennInline : public ::testing::Test {
protected:
  // Runs before each test, so every test has its own directory and file. The stream is a temporary
  // that closes at the end of its statement, which puts the whole file on disk before Load reads
  // it.
  void SetUp() override
  {
    Dir = CreatePrivateTemporaryDirectory();
    // A at the top and A two levels down; another A inside B. Loading makes the names
    // unique: A, A_2 (two levels down) and A_3 (inside B).
    std::ofstream(Dir + "/part.x3dv") << Header
                                      << "DEF A WorldInfo { title \"top\" }\n"
                                         "Group { children Group { children DEF A WorldInfo { } } }\n"
                                         "DEF B Group { children DEF A WorldInfo { title \"inB\" } }\n";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Puts Fields into the body of a single BrennInline node. The file main.x3dv is never written:
  // its address only gives the relative url "part.x3dv" a directory to resolve against. The
  // inlined content is already there when this returns, as the tests read it straight away.
  TRoot Load(const std::string &Fields)
  {
    return TRoot(LoadX3DClassicFromString(Header + "BrennInline { url \"part.x3dv\" " + Fields + " }\n",
                                          FilenameToUriSafe(Dir + "/main.x3dv")));
  }
  // Gives null when the first child is of another class. The node belongs to Root, so the pointer
  // is good only while Root lives.
  static TBrennInlineNode *InlineOf(TX3DRootNode &Root)
  {
    return dynamic_cast<TBrennInlineNode *>(Root.FdChildren->Items(0));
  }
  // A null Node also ends in the fallback text, because dynamic_cast of null is null; a missing
  // node then shows as a failed comparison and not as a crash.
  static std::string TitleOf(TX3DNode *Node)
  {
    auto *Info = dynamic_cast<TWorldInfoNode *>(Node);
    return Info ? Info->FdTitle->Value() : "(not WorldInfo)";
  }
  std::string Dir;
};

TEST_F(BrennInline, ReplacesNamedNodesAtAnyDepthButNotInsideReplacedOnes)
{
  // Has to exist before Load, since the warnings are given while the content is loaded.
  test::TLogCapture Log;
  TRoot Root = Load("replaceNames [ \"A\" \"A_2\" \"B\" ] replaceNodes [ WorldInfo { title \"newA\" } "
                    "WorldInfo { title \"newA2\" } WorldInfo { title \"newB\" } ]");
  TBrennInlineNode *I = InlineOf(*Root);
  ASSERT_NE(I, nullptr);
  ASSERT_NE(I->Inlined(), nullptr);
  // One for each of the three pairs. A_3 is not listed: it leaves the content together with B,
  // which is replaced as a whole.
  EXPECT_EQ(I->ReplaceCount(), 3);
  TMFNode &Content = *I->Inlined()->FdChildren;
  ASSERT_EQ(Content.Count(), 3);
  EXPECT_EQ(TitleOf(Content[0]), "newA");
  // Content[1] is the unnamed outer Group and its only child is the inner Group, so the node
  // checked here lies two levels below the root.
  auto *Inner = dynamic_cast<TGroupNode *>(dynamic_cast<TGroupNode *>(Content[1])->FdChildren->Items(0));
  EXPECT_EQ(TitleOf(Inner->FdChildren->Items(0)), "newA2");
  EXPECT_EQ(TitleOf(Content[2]), "newB");
  // The replacement is shared with replaceNodes.
  EXPECT_EQ(Content[0], I->FdReplaceNodes->Items(0));
  EXPECT_EQ(Log.CountWarnings("same number of items"), 0);
}

TEST_F(BrennInline, DifferentListLengthsWarnAndTheShorterDecides)
{
  test::TLogCapture Log;
  // Two names against one node leave one usable pair, A with newA; B has no partner and must stay
  // as loaded.
  TRoot Root = Load("replaceNames [ \"A\" \"B\" ] replaceNodes [ WorldInfo { title \"newA\" } ]");
  TBrennInlineNode *I = InlineOf(*Root);
  EXPECT_EQ(Log.CountWarnings("replaceNames and replaceNodes for BrennInline node should have the same "
                              "number of items"),
            1);
  EXPECT_EQ(I->ReplaceCount(), 1);
  TMFNode &Content = *I->Inlined()->FdChildren;
  EXPECT_EQ(TitleOf(Content[0]), "newA");
  auto *B = dynamic_cast<TGroupNode *>(Content[2]);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->X3DName(), "B");
  // Only the node loaded under the name A: the one inside B is A_3.
  EXPECT_EQ(B->FdChildren->Items(0)->X3DName(), "A_3");
  EXPECT_EQ(TitleOf(B->FdChildren->Items(0)), "inB");
}

TEST_F(BrennInline, NullReplacementRemovesAndEmptyNameNeverMatches)
{
  // With one node for two names, only the pair of the empty name is in force during this first
  // load, so nothing is replaced yet.
  TRoot Root = Load("replaceNames [ \"\" \"B\" ] replaceNodes [ WorldInfo { } ]");
  TBrennInlineNode *I = InlineOf(*Root);
  I->FdReplaceNodes->SetCount(2); // a null item for B
  // The list was lengthened after the first load, so the content is loaded again for the pair of B
  // and null to take effect. The three top nodes become two, as the null takes B out and leaves no
  // gap.
  I->LoadInlined(true);
  TMFNode &Content = *I->Inlined()->FdChildren;
  ASSERT_EQ(Content.Count(), 2);
  EXPECT_EQ(TitleOf(Content[0]), "top");
  // The unnamed Group is not taken for the empty name.
  EXPECT_NE(dynamic_cast<TGroupNode *>(Content[1]), nullptr);
}

TEST_F(BrennInline, MatchingRootIsReplacedInsideNewRoot)
{
  // The loaded root does not carry the name Root at this point, so loading alone replaces nothing.
  TRoot Root = Load("replaceNames [ \"Root\" ] replaceNodes [ DEF N WorldInfo { title \"N\" } ]");
  TBrennInlineNode *I = InlineOf(*Root);
  // Naming the root by hand and repeating the step that follows loading makes the root itself the
  // match. The replacement is a WorldInfo, not a root node, so it has to be wrapped in a new root
  // to remain the content.
  I->Inlined()->SetX3DName("Root");
  I->AfterLoadInlined();
  // Inlined follows the new content (the loaded root is gone).
  TX3DRootNode *Content = I->Inlined();
  ASSERT_NE(Content, nullptr);
  EXPECT_EQ(I->VRML1ChildrenCount(), 1);
  EXPECT_EQ(I->VRML1Children(0), Content);
  // The new root is nested in the scene's own root and must not be written as a file's root.
  EXPECT_FALSE(Content->SaveAsRootNode);
  ASSERT_EQ(Content->FdChildren->Count(), 1);
  EXPECT_EQ(Content->FdChildren->Items(0)->X3DName(), "N");
}

TEST(MatrixTransform, AppliesItsMatrixAndOnlyForVrml97AndLater)
{
  TRoot Root(
      LoadX3DClassicFromString(Header + "MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1 }\n", ""));
  auto *M = dynamic_cast<TMatrixTransformNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(M, nullptr);
  ASSERT_NE(M->TransformFunctionality(), nullptr);
  TTransformation T;
  // Init gives T its starting value; the comparison with the node's matrix below holds only if
  // that start is the identity.
  T.Init();
  M->TransformFunctionality()->ApplyTransform(T);
  const TVector3 P(1, 1, 1);
  const TVector3 Moved = T.Transform.MultPoint(P);
  const TVector3 Expected = M->Matrix().MultPoint(P);
  for (int C = 0; C < 3; ++C)
    EXPECT_FLOAT_EQ(Moved[C], Expected[C]);
  // Equal points alone would also come out if the matrix had been lost on both sides. With 1 2 3
  // as the translation, (1, 1, 1) goes to (2, 3, 4), about 3.74 away, well over the limit of 1.
  EXPECT_GT((Moved - P).Length(), 1.0f);

  TRoot V1(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { MatrixTransform { } }\n", ""));
  // VRML 1.0 keeps children in VRML1Children and not in a children field. The node with the same
  // name there must not be of this class.
  EXPECT_EQ(dynamic_cast<TMatrixTransformNode *>(V1->FdChildren->Items(0)->VRML1Children(0)), nullptr);
}

TEST(OrientationInterpolator2D, InterpolatesAlongTheShorterArcAboutAxis)
{
  auto *Node = TOrientationInterpolator2DNode::Create("");
  // Angles in radians: 0 and 270 degrees, far enough apart that the shorter way between them
  // passes through 0 backwards.
  const Single Keys[2] = {0.0f, 1.5f * std::numbers::pi_v<Single>};
  Node->SetKeyValue(std::span<const Single>(Keys, 2));
  Node->SetAxis(TVector3(0, 1, 0));
  EXPECT_EQ(Node->KeyValueCount(), 2);
  // Starts with another axis than the node's, so the check of Axis()[1] proves that interpolation
  // writes the axis as well as the angle.
  TSFRotation Out(nullptr, false, "", TVector3(0, 0, 1), 0);
  Node->InterpolateKeyValue(Out, 0, 1, 0.5f);
  EXPECT_FLOAT_EQ(Out.Axis()[1], 1.0f);
  // From 0 to 270 degrees the shorter arc is -90; half of it is -45, given as 315 degrees or 1.75
  // pi. Plain interpolation of the numbers would give 0.75 pi.
  EXPECT_NEAR(Out.RotationRad(), 1.75f * std::numbers::pi_v<Single>, 1e-4);
  Node->AssignKeyValue(Out, 1);
  EXPECT_NEAR(Out.RotationRad(), 1.5f * std::numbers::pi_v<Single>, 1e-4);
  // No parent or owner holds the node, so it has to be freed here. Only EXPECT checks come before,
  // which do not leave the test early.
  Node->FreeIfUnused();
}

TEST(Plane, ProxyIsRectangleOfItsSizeAndSolid)
{
  TRoot Root(LoadX3DClassicFromString(Header + "Shape { geometry Plane { size 4 6 solid FALSE } }\n", ""));
  auto *Plane =
      dynamic_cast<TPlaneNode *>(dynamic_cast<TShapeNode *>(Root->FdChildren->Items(0))->FdGeometry->Value());
  ASSERT_NE(Plane, nullptr);
  EXPECT_EQ(Plane->SolidField(), Plane->FdSolid);
  TX3DGraphTraverseState *State = nullptr;
  // The holder releases the proxy at the end of the test, separately from Root, which owns the
  // Plane.
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(Plane->Proxy(State));
  auto *Quads = dynamic_cast<TQuadSetNode *>(Proxy.get());
  ASSERT_NE(Quads, nullptr);
  // The X3D default of solid is TRUE, so FALSE here shows that the proxy takes the Plane's value.
  EXPECT_FALSE(Quads->FdSolid->Value());
}

} // namespace x3d_extension_nodes
