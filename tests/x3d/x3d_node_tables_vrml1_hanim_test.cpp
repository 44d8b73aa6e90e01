// The VRML 1.0 and H-Anim node classes generated from their tables, checked against a
// golden list typed independently from the node definitions (not copied from the
// tables); VRML 1.0 grouping nodes reading their children; one type name giving the
// VRML 1.0 class in VRML 1.0 files and the X3D class in X3D files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/base/string_list.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "support/log_capture.h"
#include "x3d/x3d_node_tables_golden.h"

using namespace zelmar;
using namespace zelmar::test;

namespace x3d_node_tables_vrml1_hanim_test {

// Checks node classes in two ways. Rows of expected text, each with a type name, a major version,
// class names and the fields and events the class adds itself, go one by one through a
// parameterized test to the shared CheckOwnFieldsAndEvents. The other tests work on live nodes:
// they read short files from strings and inspect the resulting tree together with the captured
// log, or create nodes from their classes and look at defaults, child permissions and reported
// extensions. Nodes created directly sit in a THolder, which lets go of them when the scope ends,
// also when an ASSERT leaves the test early.
struct TGolden {
  const char *X3DType;
  // Turned into TX3DVersion{Major, 0} for the lookup and appended to the test name. The Switch row
  // uses 0 where the other VRML 1.0 rows use 1; the namesakes test below expects both versions to
  // give the same class for that name.
  Integer Major; // the file version the type name is looked up for
  const char *ClassName;
  // Own lists just what the class adds on top of this parent. The SpotLight row, for example, has
  // direction, dropOffRate and cutOffAngle but no location, because location is reached through
  // TAbstractPositionalLightNode, its parent.
  const char *ParentName;
  /* "name Type access default... change" for a field; "event name Type direction". */
  std::vector<const char *> Own;
};

// clang-format off
const std::vector<TGolden> Golden = {
  // VRML 1.0
  {"Cone", 1, "TConeNode_1", "TAbstractGeometryNode_1",
   {"parts SFBitMask inputOutput ALL chGeometry", "bottomRadius SFFloat inputOutput 1 chGeometry",
    "height SFFloat inputOutput 2 chGeometry"}},
  {"IndexedFaceSet", 1, "TIndexedFaceSetNode_1", "TIndexedFacesOrTrianglesNode_1",
   {"coordIndex MFLong inputOutput [ 0 ] chGeometry", "materialIndex MFLong inputOutput [ -1 ] chGeometry",
    "normalIndex MFLong inputOutput [ -1 ] chGeometry", "textureCoordIndex MFLong inputOutput [ -1 ] chGeometry",
    "radianceTransfer MFVec3f inputOutput [ ] chGeometry"}},
  {"FontStyle", 1, "TFontStyleNode_1", "TAbstractChildNode",
   {"size SFFloat inputOutput 10 chGeometryVRML1State", "family SFEnum inputOutput SERIF chGeometryVRML1State",
    "style SFBitMask inputOutput NONE chGeometryVRML1State", "blending SFBool inputOutput TRUE chGeometryVRML1State"}},
  {"Material", 1, "TMaterialNode_1", "TAbstractChildNode",
   {"ambientColor MFColor inputOutput [ 0.2 0.2 0.2 ] chVisibleNonGeometry",
    "diffuseColor MFColor inputOutput [ 0.8 0.8 0.8 ] chVisibleNonGeometry",
    "specularColor MFColor inputOutput [ 0 0 0 ] chVisibleNonGeometry",
    "emissiveColor MFColor inputOutput [ 0 0 0 ] chVisibleNonGeometry",
    "shininess MFFloat inputOutput [ 0.2 ] chVisibleNonGeometry",
    "transparency MFFloat inputOutput [ 0 ] chVisibleNonGeometry",
    "mirror MFFloat inputOutput [ 0 ] chVisibleNonGeometry",
    "reflSpecular MFColor inputOutput [ ] chVisibleNonGeometry",
    "reflDiffuse MFColor inputOutput [ ] chVisibleNonGeometry",
    "transSpecular MFColor inputOutput [ ] chVisibleNonGeometry",
    "transDiffuse MFColor inputOutput [ ] chVisibleNonGeometry",
    "reflSpecularExp MFFloat inputOutput [ 1000000 ] chVisibleNonGeometry",
    "transSpecularExp MFFloat inputOutput [ 1000000 ] chVisibleNonGeometry",
    "fogImmune SFBool inputOutput FALSE chVisibleNonGeometry"}},
  {"ShapeHints", 1, "TShapeHintsNode_1", "TAbstractChildNode",
   {"vertexOrdering SFEnum inputOutput UNKNOWN_ORDERING chVisibleVRML1State",
    "shapeType SFEnum inputOutput UNKNOWN_SHAPE_TYPE chVisibleVRML1State",
    "faceType SFEnum inputOutput CONVEX chVisibleVRML1State",
    "creaseAngle SFFloat inputOutput 0.5 chVisibleVRML1State"}},
  {"Texture2", 1, "TTexture2Node_1", "TAbstractTexture2DNode",
   {"filename SFString inputOutput \"\" chTextureImage", "image SFImage inputOutput 0 0 0 chTextureImage",
    "wrapS SFEnum inputOutput REPEAT chTexturePropertiesNode", "wrapT SFEnum inputOutput REPEAT chTexturePropertiesNode",
    "model SFEnum inputOutput DECAL chTexturePropertiesNode", "blendColor SFVec3f inputOutput 0 0 0 chTexturePropertiesNode"}},
  {"MatrixTransform", 1, "TMatrixTransformNode_1", "TAbstractTransformationNode_1",
   {"matrix SFMatrix inputOutput 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 chEverything"}},
  {"PerspectiveCamera", 1, "TPerspectiveCameraNode_1", "TAbstractCameraNode_1",
   {"position SFVec3f inputOutput 0 0 1 chViewpointVectors", "focalDistance SFFloat inputOutput 5 chVisibleNonGeometry",
    "heightAngle SFFloat inputOutput 0.785398163 chVisibleNonGeometry"}},
  {"SpotLight", 1, "TSpotLightNode_1", "TAbstractPositionalLightNode",
   {"direction SFVec3f inputOutput 0 0 -1 chLightLocationDirection",
    "dropOffRate SFFloat inputOutput 0 chVisibleNonGeometry",
    "cutOffAngle SFFloat inputOutput 0.785398163 chVisibleNonGeometry"}},
  {"Separator", 1, "TSeparatorNode_1", "TAbstractSeparatorNode_1",
   {"renderCulling SFEnum inputOutput AUTO chVisibleNonGeometry"}},
  {"Switch", 0, "TSwitchNode_1", "TAbstractChildNode", {"whichChild SFLong inputOutput -1 chEverything"}},
  {"WWWAnchor", 1, "TWWWAnchorNode_1", "TAbstractSeparatorNode_1",
   {"name SFString inputOutput \"\" chVisibleNonGeometry", "description SFString inputOutput \"\" chNone",
    "map SFEnum inputOutput NONE chVisibleNonGeometry"}},
  // H-Anim
  {"HAnimDisplacer", 4, "THAnimDisplacerNode", "TAbstractGeometricPropertyNode",
   {"coordIndex MFInt32 inputOutput [ ] chVisibleNonGeometry", "description SFString inputOutput \"\" chNone",
    "displacements MFVec3f inputOutput [ ] chVisibleNonGeometry", "name SFString inputOutput \"\" chVisibleNonGeometry",
    "weight SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"HAnimJoint", 4, "THAnimJointNode", "TAbstractGroupingNode",
   {"center SFVec3f inputOutput 0 0 0 chTransform", "description SFString inputOutput \"\" chNone",
    "displacers MFNode inputOutput [ ] chVisibleNonGeometry",
    "limitOrientation SFRotation inputOutput 0 0 1 0 chVisibleNonGeometry",
    "llimit MFFloat inputOutput [ ] chVisibleNonGeometry", "name SFString inputOutput \"\" chVisibleNonGeometry",
    "rotation SFRotation inputOutput 0 0 1 0 chTransform", "scale SFVec3f inputOutput 1 1 1 chTransform",
    "scaleOrientation SFRotation inputOutput 0 0 1 0 chTransform",
    "skinCoordIndex MFInt32 inputOutput [ ] chVisibleNonGeometry",
    "skinCoordWeight MFFloat inputOutput [ ] chVisibleNonGeometry",
    "stiffness MFFloat inputOutput [ 0, 0, 0 ] chVisibleNonGeometry",
    "translation SFVec3f inputOutput 0 0 0 chTransform", "ulimit MFFloat inputOutput [ ] chVisibleNonGeometry"}},
  {"HAnimMotion", 4, "THAnimMotionNode", "TAbstractChildNode",
   {"event next SFBool inputOnly", "event previous SFBool inputOnly",
    "channels SFString inputOutput \"\" chVisibleNonGeometry",
    "channelsEnabled MFBool inputOutput [ ] chVisibleNonGeometry",
    "description SFString inputOutput \"\" chVisibleNonGeometry", "enabled SFBool inputOutput TRUE chVisibleNonGeometry",
    "endFrame SFInt32 inputOutput 0 chVisibleNonGeometry", "frameDuration SFTime inputOutput 0.1 chVisibleNonGeometry",
    "frameIncrement SFInt32 inputOutput 1 chVisibleNonGeometry", "frameIndex SFInt32 inputOutput 0 chVisibleNonGeometry",
    "joints SFString inputOutput \"\" chVisibleNonGeometry", "loa SFInt32 inputOutput -1 chVisibleNonGeometry",
    "loop SFBool inputOutput FALSE chVisibleNonGeometry", "name SFString inputOutput \"\" chVisibleNonGeometry",
    "startFrame SFInt32 inputOutput 0 chVisibleNonGeometry", "values MFFloat inputOutput [ ] chVisibleNonGeometry",
    "event cycleTime SFTime outputOnly", "event elapsedTime SFTime outputOnly", "event frameCount SFInt32 outputOnly"}},
  {"HAnimSegment", 4, "THAnimSegmentNode", "TAbstractGroupingNode",
   {"centerOfMass SFVec3f inputOutput 0 0 0 chVisibleNonGeometry", "coord SFNode inputOutput NULL chVisibleNonGeometry",
    "description SFString inputOutput \"\" chNone", "displacers MFNode inputOutput [ ] chVisibleNonGeometry",
    "mass SFFloat inputOutput 0 chVisibleNonGeometry",
    "momentsOfInertia MFFloat inputOutput [ 0, 0, 0, 0, 0, 0, 0, 0, 0 ] chVisibleNonGeometry",
    "name SFString inputOutput \"\" chVisibleNonGeometry", "rotation SFRotation inputOutput 0 0 1 0 chTransform",
    "scale SFVec3f inputOutput 1 1 1 chTransform", "translation SFVec3f inputOutput 0 0 0 chTransform"}},
  {"HAnimSite", 4, "THAnimSiteNode", "TAbstractGroupingNode",
   {"center SFVec3f inputOutput 0 0 0 chTransform", "description SFString inputOutput \"\" chNone",
    "name SFString inputOutput \"\" chVisibleNonGeometry", "rotation SFRotation inputOutput 0 0 1 0 chTransform",
    "scale SFVec3f inputOutput 1 1 1 chTransform", "scaleOrientation SFRotation inputOutput 0 0 1 0 chTransform",
    "translation SFVec3f inputOutput 0 0 0 chTransform"}},
  // The VRML 97 H-Anim names add no fields.
  {"Joint", 2, "TJointNode", "THAnimJointNode", {}},
  {"Humanoid", 2, "THumanoidNode", "THAnimHumanoidNode", {}},
};
// clang-format on

struct THolder {
  // Must point to a live node when the holder goes out of scope, since the destructor calls
  // through it without a null check. Do not copy a holder: both copies would let go of the same
  // node.
  TX3DNode *Node;
  // Nodes in these holders are not placed in a field or under a VRML 1.0 parent, so nothing else
  // holds them and this call frees them. Once a node is given to a parent, the parent's hold
  // decides instead.
  ~THolder() { Node->FreeIfUnused(); }
};

class X3DNodeTablesVrml1HAnimGolden : public testing::TestWithParam<TGolden> {};

TEST_P(X3DNodeTablesVrml1HAnimGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  const TGolden &G = GetParam();
  // The row is repacked without Major, which travels separately as the version. For {"Joint", 2,
  // ...} the name Joint is looked up at version 2.0 and an empty Own means the class must add
  // nothing to THAnimJointNode.
  x3d_node_tables_golden::CheckOwnFieldsAndEvents({G.X3DType, G.ClassName, G.ParentName, G.Own},
                                                  TX3DVersion{G.Major, 0});
}

INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesVrml1HAnimGolden, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGolden> &Info) {
                           // GoogleTest wants names that are unique in the suite and made of
                           // letters, digits and underscores. Type and major version together give
                           // names such as Switch_0 and HAnimJoint_4; two rows sharing both would
                           // clash.
                           return std::string(Info.param.X3DType) + "_" + std::to_string(Info.param.Major);
                         });

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TEST(X3DNodeTablesVrml1, StructuredFileReadsWithItsChildrenAndNoWarning)
{
  // Declared before Root so that it is already capturing while the text is read; a capture started
  // later would miss the reader's warnings and the check for an empty text would prove nothing.
  TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString("#VRML V1.0 ascii\n"
                                      "Separator {\n"
                                      "  Material { diffuseColor [1 0 0] }\n"
                                      "  Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] }\n"
                                      "  IndexedFaceSet { coordIndex [0, 1, 2, -1] }\n"
                                      "  Cube {}\n"
                                      "}\n",
                                      "file:///models/a.wrl"));
  EXPECT_EQ(Log.WarningText(), "");
  // ASSERT rather than EXPECT, because the next statement takes Items(0) and must not run on an
  // empty list. The same holds for the null checks after the casts below.
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  auto *Separator = dynamic_cast<TSeparatorNode_1 *>(Root->FdChildren->Items(0));
  ASSERT_NE(Separator, nullptr);
  // One entry for each node written inside the braces, in file order: Material, Coordinate3,
  // IndexedFaceSet, Cube. The indices 0 to 3 used below depend on that order being kept.
  ASSERT_EQ(Separator->VRML1ChildrenCount(), 4);
  EXPECT_NE(dynamic_cast<TMaterialNode_1 *>(Separator->VRML1Children(0)), nullptr);
  auto *Coords = dynamic_cast<TCoordinate3Node_1 *>(Separator->VRML1Children(1));
  ASSERT_NE(Coords, nullptr);
  // The nine numbers of the point list are grouped in threes, so the count is 3 vectors and not 9
  // numbers.
  EXPECT_EQ(Coords->FdPoint->Count(), 3);
  auto *Faces = dynamic_cast<TIndexedFaceSetNode_1 *>(Separator->VRML1Children(2));
  ASSERT_NE(Faces, nullptr);
  // The closing -1 is stored as an ordinary item, so [0, 1, 2, -1] gives 4. The field's default is
  // [ 0 ] in the golden row; a count of 5 would mean that the file's values were appended to it
  // instead of replacing it.
  EXPECT_EQ(Faces->FdCoordIndex->Count(), 4);
  EXPECT_NE(dynamic_cast<TCubeNode_1 *>(Separator->VRML1Children(3)), nullptr);
}

TEST(X3DNodeTablesVrml1, X3DFileGetsTheX3DNamesakes)
{
  TLogCapture Log;
  TRoot Root(
      LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n"
                               "Group { children Transform { children Shape { geometry Cone {} } } }\n",
                               "file:///models/a.x3dv"));
  EXPECT_EQ(Log.WarningText(), "");
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  auto *Group = dynamic_cast<TGroupNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Group, nullptr);
  // In an X3D file the children are in the FdChildren field, so the separate list of VRML 1.0
  // children stays empty. Code that walks a tree has to know which of the two a node uses.
  EXPECT_EQ(Group->VRML1ChildrenCount(), 0);
  EXPECT_NE(dynamic_cast<TTransformNode *>(Group->FdChildren->Items(0)), nullptr);
  // Every name shared by both families: the VRML 1.0 class up to version 1, else the X3D one.
  for (const char *Name : {"Cone", "Cylinder", "DirectionalLight", "FontStyle", "Group", "IndexedFaceSet",
                           "IndexedLineSet", "Material", "MatrixTransform", "PointLight", "PointSet",
                           "Sphere", "SpotLight", "Switch", "Transform"}) {
    SCOPED_TRACE(Name);
    // Each name is asked for at 1.0 and at 3.2. For Cone the answers must be the classes named
    // TConeNode_1 and TConeNode, so the suffix _1 is what tells the families apart.
    const TX3DNodeClass Vrml1 = NodesManager()->FindClassByX3DType(Name, TX3DVersion{1, 0});
    const TX3DNodeClass X3D = NodesManager()->FindClassByX3DType(Name, TX3DVersion{3, 2});
    ASSERT_NE(Vrml1, nullptr);
    ASSERT_NE(X3D, nullptr);
    EXPECT_EQ(Vrml1->Name(), "T" + std::string(Name) + "Node_1");
    EXPECT_EQ(X3D->Name(), "T" + std::string(Name) + "Node");
    EXPECT_EQ(NodesManager()->FindClassByX3DType(Name, TX3DVersion{0, 0}), Vrml1); // Inventor
  }
  // LOD is asked for at version 1.0 alone and compared by class, not by name.
  EXPECT_EQ(NodesManager()->FindClassByX3DType("LOD", TX3DVersion{1, 0}), TLODNode_1::StaticClass());
  // These type names belong to VRML 1.0 only. At version 4.0 the lookup answers nullptr rather
  // than throwing or falling back to the older class, so callers have to test the result.
  for (const char *Name : {"Cube", "Separator", "Texture2"})
    EXPECT_EQ(NodesManager()->FindClassByX3DType(Name, TX3DVersion{4, 0}), nullptr) << Name;
}

TEST(X3DNodeTablesVrml1, GroupingNodesTakeChildrenAndLeafNodesRefuseThem)
{
  for (TX3DNodeClass Class : {TGroupNode_1::StaticClass(), TSeparatorNode_1::StaticClass(),
                              TSwitchNode_1::StaticClass(), TTransformSeparatorNode_1::StaticClass(),
                              TLODNode_1::StaticClass(), TWWWAnchorNode_1::StaticClass()}) {
    // The holder lives inside the loop body, so each pass frees its node before the next class is
    // tried.
    THolder H{CreateX3DNode(Class)};
    EXPECT_TRUE(H.Node->VRML1ChildrenAllowed()) << Class->Name();
    EXPECT_TRUE(H.Node->VRML1ChildrenParsingAllowed()) << Class->Name();
  }
  // Being allowed children and being allowed to parse them are two separate answers. The grouping
  // classes above say yes to both, WWWInline says yes to children but no to parsing, and Cube
  // already says no to children.
  THolder Inline{TWWWInlineNode_1::Create()}, Cube{TCubeNode_1::Create()};
  EXPECT_TRUE(Inline.Node->VRML1ChildrenAllowed());
  EXPECT_FALSE(Inline.Node->VRML1ChildrenParsingAllowed());
  EXPECT_FALSE(Cube.Node->VRML1ChildrenAllowed());

  TLogCapture Log;
  // Sphere inside Cube is a hard error: the reader throws EX3DParserError instead of warning and
  // skipping the child, so no tree at all comes back for TRoot to take over.
  EXPECT_THROW(TRoot(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { Cube { Sphere {} } }\n",
                                              "file:///models/b.wrl")),
               EX3DParserError);
}

TEST(X3DNodeTablesVrml1, ConstructorAdjustedDefaults)
{
  THolder Point{TPointLightNode_1::Create()}, Spot{TSpotLightNode_1::Create()},
      Inline{TWWWInlineNode_1::Create()};
  for (TX3DNode *Light : {Point.Node, Spot.Node}) {
    // The static_cast relies on both light classes descending from TAbstractPositionalLightNode; a
    // light without that parent must not be added to this loop.
    auto *Positional = static_cast<TAbstractPositionalLightNode *>(Light);
    EXPECT_TRUE(TVector3::PerfectlyEquals(Positional->FdLocation->Value(), TVector3(0, 0, 1)));
    // The value and the stored default must move together. If a constructor set only the value to
    // (0, 0, 1), the check above would still pass but an untouched light would count as changed.
    EXPECT_TRUE(Positional->FdLocation->EqualsDefaultValue());
  }
  auto &W = *static_cast<TWWWInlineNode_1 *>(Inline.Node);
  // A new WWWInline starts with a url list of one empty string, not with an empty list, and that
  // one-item list is also its default. Code that tests the count alone would take such a node for
  // one with a url.
  ASSERT_EQ(W.FdUrl->Items().Count(), 1);
  EXPECT_EQ(W.FdUrl->Items().Strings(0), "");
  EXPECT_TRUE(W.FdUrl->EqualsDefaultValue());
  EXPECT_TRUE(TVector3::PerfectlyEquals(W.FdBboxSize->Value(), TVector3(0, 0, 0)));
  EXPECT_TRUE(W.FdBboxSize->EqualsDefaultValue());

  THolder Texture{TTexture2Node_1::Create()};
  auto &T = *static_cast<TTexture2Node_1 *>(Texture.Node);
  // ListUsedExtensions adds to the list it is given, so each call gets a list of its own and the
  // counts stay independent.
  TZelmarStringList None, Changed;
  T.ListUsedExtensions(None);
  EXPECT_EQ(None.Count(), 0);
  // The default of blendColor is 0 0 0, so (1, 0, 0) is enough to make the field count as used. It
  // is then reported as type name, dot, field name.
  T.FdBlendColor->SetValue(TVector3(1, 0, 0));
  T.ListUsedExtensions(Changed);
  ASSERT_EQ(Changed.Count(), 1);
  EXPECT_EQ(Changed.Strings(0), "Texture2.blendColor");
}

TEST(X3DNodeTablesHAnim, HumanoidReadsTheOldSkeletonNameAndSegmentListsItsExtensions)
{
  TLogCapture Log;
  // The text uses the old field name humanoidBody, while the result is read from FdSkeleton below:
  // both names have to lead to the same field. The version in the header, 2.0, is what makes
  // Humanoid and Joint known type names here.
  TRoot Root(LoadX3DClassicFromString("#VRML V2.0 utf8\n"
                                      "Humanoid { humanoidBody Joint { name \"root\" } }\n",
                                      "file:///models/h.wrl"));
  // The only warning: the empty joints list is filled from the skeleton after reading.
  EXPECT_EQ(Log.WarningText(), "HAnimHumanoid.joints list was empty, fixed to list all 1 joints\n");
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  auto *Humanoid = dynamic_cast<THumanoidNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Humanoid, nullptr);
  ASSERT_EQ(Humanoid->FdSkeleton->Count(), 1);
  // The joint must have the VRML 97 class TJointNode, not merely its parent THAnimJointNode, which
  // the golden row shows to have the same fields.
  auto *Joint = dynamic_cast<TJointNode *>(Humanoid->FdSkeleton->Items(0));
  ASSERT_NE(Joint, nullptr);
  // The file gives the joint no DEF name, so "root" can only come from its name field.
  EXPECT_EQ(Joint->Name(), "root");

  THolder SegmentHolder{THAnimSegmentNode::Create()};
  auto &Segment = *static_cast<THAnimSegmentNode *>(SegmentHolder.Node);
  TZelmarStringList None, Moved;
  Segment.ListUsedExtensions(None);
  EXPECT_EQ(None.Count(), 0);
  // Translation defaults to 0 0 0, so moving the segment by 1 along Y makes the field differ from
  // its default. The fresh segment listed nothing, which shows that the list depends on values and
  // not on the fields existing.
  Segment.SetTranslation(TVector3(0, 1, 0));
  Segment.ListUsedExtensions(Moved);
  ASSERT_EQ(Moved.Count(), 1);
  EXPECT_EQ(Moved.Strings(0), "HAnimSegment.translation");
}

TEST(X3DNodeTablesHAnim, HumanoidViewpointsTakeSitesViewpointsAndViewpointGroups)
{
  TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n"
                                      "HAnimHumanoid { viewpoints [ HAnimSite { } Viewpoint { }\n"
                                      "  ViewpointGroup { children Viewpoint { } } ] }\n",
                                      "file:///models/h.x3dv"));
  // An empty text means that none of the three node types was refused with a warning. Unlike the
  // humanoid in the test above, this one has no skeleton, and no warning about joints is expected
  // either.
  EXPECT_EQ(Log.WarningText(), "");
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  auto *Humanoid = dynamic_cast<THAnimHumanoidNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Humanoid, nullptr);
  // The Viewpoint inside ViewpointGroup belongs to the group, so the field holds HAnimSite,
  // Viewpoint and ViewpointGroup: 3 items, not 4.
  EXPECT_EQ(Humanoid->FdViewpoints->Count(), 3);
}

} // namespace x3d_node_tables_vrml1_hanim_test
