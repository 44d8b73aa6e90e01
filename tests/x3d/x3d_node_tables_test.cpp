// The node classes generated from the component tables, checked against a golden list
// typed independently from the X3D node definitions (not copied from the tables): for
// each node type the fields and events its class adds, in order, with type, access,
// default (in the classic encoding) and change kind.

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

namespace {

struct TGoldenNode {
  const char *X3DType;
  const char *ClassName;
  const char *ParentName;
  /* "name Type access default... change" for a field; "event name Type direction". */
  std::vector<const char *> Own;
};

// clang-format off
const std::vector<TGoldenNode> Golden = {
  // Core
  {"MetadataBoolean", "TMetadataBooleanNode", "TAbstractMetadataNode", {"value MFBool inputOutput [ ] chNone"}},
  {"MetadataDouble", "TMetadataDoubleNode", "TAbstractMetadataNode", {"value MFDouble inputOutput [ ] chNone"}},
  {"MetadataFloat", "TMetadataFloatNode", "TAbstractMetadataNode", {"value MFFloat inputOutput [ ] chNone"}},
  {"MetadataInteger", "TMetadataIntegerNode", "TAbstractMetadataNode", {"value MFInt32 inputOutput [ ] chNone"}},
  {"MetadataSet", "TMetadataSetNode", "TAbstractMetadataNode", {"value MFNode inputOutput [ ] chNone"}},
  {"MetadataString", "TMetadataStringNode", "TAbstractMetadataNode", {"value MFString inputOutput [ ] chNone"}},
  {"WorldInfo", "TWorldInfoNode", "TAbstractInfoNode",
   {"info MFString initializeOnly [ ] chNone", "title SFString initializeOnly \"\" chNone"}},
  // Time
  {"TimeSensor", "TTimeSensorNode", "TAbstractTimeDependentNode",
   {"cycleInterval SFTime inputOutput 1 chVisibleNonGeometry", "event cycleTime SFTime outputOnly",
    "event fraction_changed SFFloat outputOnly", "event time SFTime outputOnly",
    "enabled SFBool inputOutput TRUE chVisibleNonGeometry",
    "fractionIncreasing SFBool inputOutput TRUE chVisibleNonGeometry",
    "detectAffectedFields SFBool initializeOnly TRUE chVisibleNonGeometry"}},
  // Grouping
  {"Group", "TGroupNode", "TAbstractGroupingNode", {}},
  {"StaticGroup", "TStaticGroupNode", "TAbstractInternalGroupingNode",
   {"children MFNode initializeOnly [ ] chGroupChildren", "bboxCenter SFVec3f initializeOnly 0 0 0 chVisibleNonGeometry",
    "bboxSize SFVec3f initializeOnly -1 -1 -1 chVisibleNonGeometry"}},
  {"Switch", "TSwitchNode", "TAbstractGroupingNode", {"whichChoice SFInt32 inputOutput -1 chSwitch2"}},
  {"Transform", "TTransformNode", "TAbstractGroupingNode",
   {"center SFVec3f inputOutput 0 0 0 chTransform", "rotation SFRotation inputOutput 0 0 1 0 chTransform",
    "scale SFVec3f inputOutput 1 1 1 chTransform", "scaleOrientation SFRotation inputOutput 0 0 1 0 chTransform",
    "translation SFVec3f inputOutput 0 0 0 chTransform"}},
  // Networking
  {"Anchor", "TAnchorNode", "TAbstractGroupingNode",
   {"description SFString inputOutput \"\" chNone", "parameter MFString inputOutput [ ] chVisibleNonGeometry",
    "url MFString inputOutput [ ] chVisibleNonGeometry"}},
  {"Inline", "TInlineNode", "TAbstractInternalGroupingNode",
   {"autoRefresh SFTime inputOutput 0 chNone", "autoRefreshTimeLimit SFTime inputOutput 3600 chNone",
    "bboxDisplay SFBool inputOutput FALSE chNone", "description SFString inputOutput \"\" chNone",
    "global SFBool inputOutput FALSE chNone", "load SFBool inputOutput TRUE chNone",
    "url MFString inputOutput [ ] chVisibleNonGeometry", "visible SFBool inputOutput TRUE chShapeTreeVisible",
    "bboxCenter SFVec3f initializeOnly 0 0 0 chVisibleNonGeometry",
    "bboxSize SFVec3f initializeOnly -1 -1 -1 chVisibleNonGeometry"}},
  {"InlineGeometry", "TInlineGeometryNode", "TAbstractGeometryNode",
   {"autoRefresh SFTime inputOutput 0 chNone", "autoRefreshTimeLimit SFTime inputOutput 3600 chNone",
    "description SFString inputOutput \"\" chNone", "load SFBool inputOutput TRUE chNone",
    "url MFString inputOutput [ ] chVisibleNonGeometry", "smooth SFBool inputOutput TRUE chVisibleNonGeometry"}},
  {"InlineLoadControl", "TInlineLoadControlNode", "TInlineNode", {"event children MFNode outputOnly"}},
  {"LoadSensor", "TLoadSensorNode", "TAbstractNetworkSensorNode",
   {"timeOut SFTime inputOutput 0 chVisibleNonGeometry", "watchList MFNode inputOutput [ ] chVisibleNonGeometry",
    "event isLoaded SFBool outputOnly", "event loadTime SFTime outputOnly", "event progress SFFloat outputOnly"}},
  // Shape
  {"AcousticProperties", "TAcousticPropertiesNode", "TAbstractAppearanceChildNode",
   {"absorption SFFloat inputOutput 0 chVisibleNonGeometry", "description SFString inputOutput \"\" chVisibleNonGeometry",
    "diffuse SFFloat inputOutput 0 chVisibleNonGeometry", "enabled SFBool inputOutput TRUE chVisibleNonGeometry",
    "refraction SFFloat inputOutput 0 chVisibleNonGeometry", "specular SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"FillProperties", "TFillPropertiesNode", "TAbstractAppearanceChildNode",
   {"filled SFBool inputOutput TRUE chVisibleNonGeometry", "hatchColor SFColor inputOutput 1 1 1 chVisibleNonGeometry",
    "hatched SFBool inputOutput TRUE chVisibleNonGeometry", "hatchStyle SFInt32 inputOutput 1 chVisibleNonGeometry"}},
  {"LineProperties", "TLinePropertiesNode", "TAbstractAppearanceChildNode",
   {"applied SFBool inputOutput TRUE chVisibleNonGeometry", "linetype SFInt32 inputOutput 1 chVisibleNonGeometry",
    "linewidthScaleFactor SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"Material", "TMaterialNode", "TAbstractOneSidedMaterialNode",
   {"ambientIntensity SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "ambientTexture SFNode inputOutput NULL chEverything",
    "ambientTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "diffuseColor SFColor inputOutput 0.8 0.8 0.8 chVisibleNonGeometry",
    "diffuseTexture SFNode inputOutput NULL chEverything",
    "diffuseTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "occlusionStrength SFFloat inputOutput 1 chVisibleNonGeometry",
    "occlusionTexture SFNode inputOutput NULL chEverything",
    "occlusionTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "shininess SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "shininessTexture SFNode inputOutput NULL chEverything",
    "shininessTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "specularColor SFColor inputOutput 0 0 0 chVisibleNonGeometry",
    "specularTexture SFNode inputOutput NULL chEverything",
    "specularTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "transparency SFFloat inputOutput 0 chVisibleNonGeometry",
    "fogImmune SFBool inputOutput FALSE chVisibleNonGeometry",
    "mirror SFFloat inputOutput 0 chVisibleNonGeometry",
    "reflSpecular MFColor inputOutput [ ] chVisibleNonGeometry",
    "reflDiffuse MFColor inputOutput [ ] chVisibleNonGeometry",
    "transSpecular MFColor inputOutput [ ] chVisibleNonGeometry",
    "transDiffuse MFColor inputOutput [ ] chVisibleNonGeometry",
    "reflSpecularExp SFFloat inputOutput 1000000 chVisibleNonGeometry",
    "transSpecularExp SFFloat inputOutput 1000000 chVisibleNonGeometry"}},
  {"PhysicalMaterial", "TPhysicalMaterialNode", "TAbstractOneSidedMaterialNode",
   {"baseColor SFColor inputOutput 1 1 1 chVisibleNonGeometry", "baseTexture SFNode inputOutput NULL chEverything",
    "baseTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "metallic SFFloat inputOutput 1 chVisibleNonGeometry",
    "metallicRoughnessTexture SFNode inputOutput NULL chEverything",
    "metallicRoughnessTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "occlusionStrength SFFloat inputOutput 1 chVisibleNonGeometry",
    "occlusionTexture SFNode inputOutput NULL chEverything",
    "occlusionTextureMapping SFString inputOutput \"\" chVisibleNonGeometry",
    "roughness SFFloat inputOutput 1 chVisibleNonGeometry", "transparency SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"PointProperties", "TPointPropertiesNode", "TAbstractAppearanceChildNode",
   {"attenuation SFVec3f inputOutput 1 0 0 chVisibleNonGeometry",
    "pointSizeMaxValue SFFloat inputOutput 1 chVisibleNonGeometry",
    "pointSizeMinValue SFFloat inputOutput 1 chVisibleNonGeometry",
    "pointSizeScaleFactor SFFloat inputOutput 1 chVisibleNonGeometry"}},
  {"TwoSidedMaterial", "TTwoSidedMaterialNode", "TAbstractMaterialNode",
   {"ambientIntensity SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "backAmbientIntensity SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "backDiffuseColor SFColor inputOutput 0.8 0.8 0.8 chVisibleNonGeometry",
    "backEmissiveColor SFColor inputOutput 0 0 0 chVisibleNonGeometry",
    "backShininess SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "backSpecularColor SFColor inputOutput 0 0 0 chVisibleNonGeometry",
    "backTransparency SFFloat inputOutput 0 chVisibleNonGeometry",
    "diffuseColor SFColor inputOutput 0.8 0.8 0.8 chVisibleNonGeometry",
    "emissiveColor SFColor inputOutput 0 0 0 chVisibleNonGeometry",
    "shininess SFFloat inputOutput 0.2 chVisibleNonGeometry",
    "separateBackColor SFBool inputOutput FALSE chVisibleNonGeometry",
    "specularColor SFColor inputOutput 0 0 0 chVisibleNonGeometry",
    "transparency SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"UnlitMaterial", "TUnlitMaterialNode", "TAbstractOneSidedMaterialNode",
   {"transparency SFFloat inputOutput 0 chVisibleNonGeometry"}},
};
// clang-format on

/* The change kinds the golden list names. */
const std::map<std::string, TX3DChange> ChangeNames = {
    {"chNone", chNone},
    {"chVisibleNonGeometry", chVisibleNonGeometry},
    {"chTransform", chTransform},
    {"chSwitch2", chSwitch2},
    {"chGroupChildren", chGroupChildren},
    {"chShapeTreeVisible", chShapeTreeVisible},
    {"chEverything", chEverything},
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
bool SameDefault(const std::string &Written, const std::string &Expected)
{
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

class X3DNodeTablesGolden : public testing::TestWithParam<TGoldenNode> {};

TEST_P(X3DNodeTablesGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  const TGoldenNode &G = GetParam();
  const TX3DNodeClass Class = NodesManager()->FindClassByX3DType(G.X3DType, TX3DVersion{4, 0});
  ASSERT_NE(Class, nullptr) << G.X3DType << " is not registered";
  EXPECT_EQ(Class->Name(), G.ClassName);
  EXPECT_EQ(Class->Parent()->Name(), G.ParentName);
  TNodeHolder Holder{CreateX3DNode(Class)};
  TX3DNode &Node = *Holder.Node;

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

INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesGolden, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           return std::string(Info.param.X3DType);
                         });

} // namespace
