// The Navigation and Programmable shaders node classes generated from their tables,
// checked against a golden list typed from the X3D node definitions (not copied from the
// tables): the fields and events each class adds, in order, with type, access, default
// (classic encoding) and change kind, and the default container field.

#include "x3d/x3d_node_tables_golden.h"

using namespace zelmar;

namespace navigation_shaders_golden {

// Shadows the helper header's struct of the same name and adds the default container field, which
// the shared check does not handle. The test copies the other four members into the helper's
// struct and compares Container itself, so a new row here needs all five values in this order.
struct TGoldenNode {
  // Serves as the registry lookup key for version 4.0 and as the name of the generated test case,
  // so no two rows may share it.
  const char *X3DType;
  const char *ClassName;
  // The immediate parent class, not just some ancestor: the check compares it with the name of
  // Class->Parent(). Fields inherited from that parent stay out of Own.
  const char *ParentName;
  // The parent's field that receives the node when a file names none, such as "shaders" for
  // ComposedShader but "parts" for ShaderPart.
  const char *Container;
  /* "name Type access default... change" for a field; "event name Type direction". */
  std::vector<const char *> Own;
};

// clang-format off
const std::vector<TGoldenNode> Golden = {
  // Navigation
  {"Billboard", "TBillboardNode", "TAbstractGroupingNode", "children",
   {"axisOfRotation SFVec3f inputOutput 0 1 0 chVisibleNonGeometry"}},
  {"Collision", "TCollisionNode", "TAbstractGroupingNode", "children",
   {"enabled SFBool inputOutput TRUE chEverything", "event collideTime SFTime outputOnly",
    "event isActive SFBool outputOnly", "proxy SFNode initializeOnly NULL chEverything"}},
  {"LOD", "TLODNode", "TAbstractGroupingNode", "children",
   {"event level_changed SFInt32 outputOnly", "center SFVec3f initializeOnly 0 0 0 chRedisplay",
    "forceTransitions SFBool initializeOnly FALSE chVisibleNonGeometry", "range MFFloat initializeOnly [ ] chRedisplay"}},
  {"NavigationInfo", "TNavigationInfoNode", "TAbstractBindableNode", "children",
   {"avatarSize MFFloat inputOutput [ 0.25, 1.6, 0.75 ] chNavigationInfo", "headlight SFBool inputOutput TRUE chHeadLightOn",
    "speed SFFloat inputOutput 1 chNavigationInfo", "transitionTime SFTime inputOutput 1 chVisibleNonGeometry",
    "transitionType MFString inputOutput \"LINEAR\" chVisibleNonGeometry",
    "type MFString inputOutput [ \"EXAMINE\", \"ANY\" ] chNavigationInfo",
    "visibilityLimit SFFloat inputOutput 0 chVisibleNonGeometry", "event transitionComplete SFBool outputOnly",
    "blendingSort SFString inputOutput \"AUTO\" chRedisplay", "timeOriginAtLoad SFBool initializeOnly FALSE chVisibleNonGeometry",
    "headBobbing SFFloat inputOutput 0.02 chNavigationInfo", "headBobbingTime SFFloat inputOutput 0.5 chNavigationInfo",
    "headlightNode SFNode inputOutput NULL chVisibleNonGeometry"}},
  {"OrthoViewpoint", "TOrthoViewpointNode", "TAbstractViewpointNode", "children",
   {"fieldOfView MFFloat inputOutput [ -1, -1, 1, 1 ] chViewpointProjection",
    "position SFVec3f inputOutput 0 0 10 chViewpointVectors"}},
  {"Viewpoint", "TViewpointNode", "TAbstractViewpointNode", "children",
   {"fieldOfView SFFloat inputOutput 0.7853982 chViewpointProjection", "position SFVec3f inputOutput 0 0 10 chViewpointVectors",
    "fieldOfViewForceVertical SFBool inputOutput FALSE chViewpointProjection"}},
  {"ViewpointGroup", "TViewpointGroupNode", "TAbstractChildNode", "children",
   {"center SFVec3f inputOutput 0 0 0 chVisibleNonGeometry", "children MFNode inputOutput [ ] chVisibleNonGeometry",
    "description SFString inputOutput \"\" chNone", "displayed SFBool inputOutput TRUE chVisibleNonGeometry",
    "retainUserOffsets SFBool inputOutput FALSE chVisibleNonGeometry", "size SFVec3f inputOutput 0 0 0 chVisibleNonGeometry"}},
  // Programmable shaders
  {"ComposedShader", "TComposedShaderNode", "TAbstractShaderNode", "shaders",
   {"parts MFNode inputOutput [ ] chEverything", "uniformMissing SFString initializeOnly \"WARNING\" chEverything"}},
  {"FloatVertexAttribute", "TFloatVertexAttributeNode", "TAbstractVertexAttributeNode", "attrib",
   {"value MFFloat inputOutput [ ] chVisibleNonGeometry", "numComponents SFInt32 initializeOnly 4 chVisibleNonGeometry"}},
  {"PackagedShader", "TPackagedShaderNode", "TAbstractShaderNode", "shaders",
   {"url MFString inputOutput [ ] chVisibleNonGeometry"}},
  {"ProgramShader", "TProgramShaderNode", "TAbstractShaderNode", "shaders",
   {"programs MFNode inputOutput [ ] chVisibleNonGeometry"}},
  {"ShaderPart", "TShaderPartNode", "TAbstractNode", "parts",
   {"url MFString inputOutput [ ] chEverything", "type SFString initializeOnly \"VERTEX\" chEverything"}},
  {"ShaderProgram", "TShaderProgramNode", "TAbstractNode", "programs",
   {"url MFString inputOutput [ ] chVisibleNonGeometry", "type SFString initializeOnly \"VERTEX\" chVisibleNonGeometry"}},
};
// clang-format on

class X3DNodeTablesNavigationShaders : public testing::TestWithParam<TGoldenNode> {};

// Runs once per row. For Collision the shared check splits Own into two fields (enabled, proxy)
// and two events (collideTime, isActive) and compares each group with the last two fields and last
// two events of a new node. Order therefore matters within each group, while the way fields and
// events are interleaved in the row does not.
TEST_P(X3DNodeTablesNavigationShaders, OwnFieldsAndEventsMatchTheDefinitions)
{
  const TGoldenNode &G = GetParam();
  // Brace initialization goes by position, so Container is dropped here and Own lands in the
  // helper's fourth member.
  x3d_node_tables_golden::CheckOwnFieldsAndEvents({G.X3DType, G.ClassName, G.ParentName, G.Own});
  const TX3DNodeClass Class = NodesManager()->FindClassByX3DType(G.X3DType, TX3DVersion{4, 0});
  // A failed ASSERT inside the helper returns from the helper only, and this body goes on. The
  // class therefore has to be checked again before a node is made from it.
  ASSERT_NE(Class, nullptr);
  // The holder's destructor calls FreeIfUnused when the body ends, whether or not the comparison
  // below succeeds.
  x3d_node_tables_golden::TNodeHolder Holder{CreateX3DNode(Class)};
  EXPECT_EQ(Holder.Node->DefaultContainerField(), G.Container);
}

// ValuesIn copies the rows, and each becomes a separate case, so one wrong table entry does not
// hide the results of the others.
INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesNavigationShaders, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           // GoogleTest requires unique parameter names made of letters, digits
                           // and underscores; X3D type names such as LOD meet that and make a
                           // failing node easy to find or filter.
                           return std::string(Info.param.X3DType);
                         });

} // namespace navigation_shaders_golden
