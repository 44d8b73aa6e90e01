// The Navigation and Programmable shaders node classes generated from their tables,
// checked against a golden list typed from the X3D node definitions (not copied from the
// tables): the fields and events each class adds, in order, with type, access, default
// (classic encoding) and change kind, and the default container field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"

using namespace zelmar;

namespace navigation_shaders_golden {

struct TGoldenNode {
  const char *X3DType;
  const char *ClassName;
  const char *ParentName;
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

/* The change kinds the golden list names. */
const std::map<std::string, TX3DChange> ChangeNames = {
    {"chNone", chNone},
    {"chVisibleNonGeometry", chVisibleNonGeometry},
    {"chRedisplay", chRedisplay},
    {"chEverything", chEverything},
    {"chNavigationInfo", chNavigationInfo},
    {"chHeadLightOn", chHeadLightOn},
    {"chViewpointProjection", chViewpointProjection},
    {"chViewpointVectors", chViewpointVectors},
};

std::vector<std::string> Words(const std::string &Text)
{
  std::istringstream S(Text);
  std::vector<std::string> Result;
  for (std::string W; S >> W;)
    Result.push_back(W);
  return Result;
}

std::string Join(const std::vector<std::string> &Items, size_t From, size_t To)
{
  std::string Result;
  for (size_t I = From; I < To; ++I)
    Result += (Result.empty() ? "" : " ") + Items[I];
  return Result;
}

/* The value of Field in the classic encoding, its blanks collapsed to single spaces;
   an empty multiple value as "[ ]". */
std::string DefaultText(TX3DField &Field)
{
  TStringStream S;
  TX3DWriter W(S, TX3DVersion{4, 0}, xeClassic);
  Field.SaveToStreamValue(W);
  std::string Text = Join(Words(S.DataString()), 0, Words(S.DataString()).size());
  if (Text == "[]")
    Text = "[ ]";
  return Text;
}

/* Written and expected defaults agree word by word; numbers compare as the single-precision
   values they stand for (the writer may print a single with more digits). */
bool SameDefault(std::string Written, std::string Expected)
{
  // Commas between items are optional in the classic encoding.
  for (std::string *Text : {&Written, &Expected})
    for (char &C : *Text)
      if (C == ',')
        C = ' ';
  const std::vector<std::string> A = Words(Written), B = Words(Expected);
  if (A.size() != B.size())
    return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char *EndA = nullptr, *EndB = nullptr;
    const float NumberA = std::strtof(A[I].c_str(), &EndA), NumberB = std::strtof(B[I].c_str(), &EndB);
    const bool Numbers = !A[I].empty() && !B[I].empty() && *EndA == 0 && *EndB == 0;
    if (Numbers ? NumberA != NumberB : A[I] != B[I])
      return false;
  }
  return true;
}

struct TNodeHolder {
  TX3DNode *Node;
  ~TNodeHolder() { Node->FreeIfUnused(); }
};

class X3DNodeTablesNavigationShaders : public testing::TestWithParam<TGoldenNode> {};

TEST_P(X3DNodeTablesNavigationShaders, OwnFieldsAndEventsMatchTheDefinitions)
{
  const TGoldenNode &G = GetParam();
  const TX3DNodeClass Class = NodesManager()->FindClassByX3DType(G.X3DType, TX3DVersion{4, 0});
  ASSERT_NE(Class, nullptr) << G.X3DType << " is not registered";
  EXPECT_EQ(Class->Name(), G.ClassName);
  EXPECT_EQ(Class->Parent()->Name(), G.ParentName);
  TNodeHolder Holder{CreateX3DNode(Class)};
  TX3DNode &Node = *Holder.Node;
  EXPECT_EQ(Node.DefaultContainerField(), G.Container);

  std::vector<std::vector<std::string>> Fields, Events;
  for (const char *Line : G.Own) {
    std::vector<std::string> W = Words(Line);
    (W[0] == "event" ? Events : Fields).push_back(W);
  }
  // The class's own fields and events are the last ones of the node, in this order.
  ASSERT_GE(Node.FieldsCount(), Integer(Fields.size()));
  ASSERT_GE(Node.EventsCount(), Integer(Events.size()));
  const Integer FirstField = Node.FieldsCount() - Integer(Fields.size());
  for (size_t I = 0; I < Fields.size(); ++I) {
    const std::vector<std::string> &W = Fields[I];
    TX3DField &Field = *Node.Fields(FirstField + Integer(I));
    SCOPED_TRACE(std::string(G.X3DType) + "." + W[0]);
    EXPECT_EQ(Field.Name(), W[0]);
    EXPECT_STREQ(Field.X3DType(), W[1].c_str());
    EXPECT_EQ(Field.Exposed() ? "inputOutput" : "initializeOnly", W[2]);
    EXPECT_TRUE(SameDefault(DefaultText(Field), Join(W, 3, W.size() - 1)))
        << DefaultText(Field) << " vs " << Join(W, 3, W.size() - 1);
    ASSERT_EQ(ChangeNames.count(W.back()), 1u) << W.back();
    EXPECT_EQ(Field.ChangeKind(), ChangeNames.at(W.back()));
    // A field remembers a default of at most one item (a longer one never compares equal).
    if (Join(W, 3, W.size() - 1).find(',') == std::string::npos)
      EXPECT_TRUE(Field.EqualsDefaultValue());
  }
  const Integer FirstEvent = Node.EventsCount() - Integer(Events.size());
  for (size_t I = 0; I < Events.size(); ++I) {
    const std::vector<std::string> &W = Events[I];
    const TX3DEvent &Event = *Node.Events(FirstEvent + Integer(I));
    SCOPED_TRACE(std::string(G.X3DType) + ".event " + W[1]);
    EXPECT_EQ(Event.Name(), W[1]);
    EXPECT_STREQ(X3DTypeOf(Event.FieldClass()), W[2].c_str());
    EXPECT_EQ(Event.InEvent() ? "inputOnly" : "outputOnly", W[3]);
  }
}

INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesNavigationShaders, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           return std::string(Info.param.X3DType);
                         });

} // namespace navigation_shaders_golden
