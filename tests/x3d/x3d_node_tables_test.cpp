// The node classes generated from the component tables, checked against a golden list
// typed independently from the X3D node definitions (not copied from the tables): for
// each node type the fields and events its class adds, in order, with type, access,
// default (in the classic encoding) and change kind.

#include "x3d/x3d_node_tables_golden.h"

using namespace x3d_node_tables_golden;

namespace {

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

class X3DNodeTablesGolden : public testing::TestWithParam<TGoldenNode> {};

TEST_P(X3DNodeTablesGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  CheckOwnFieldsAndEvents(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesGolden, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           return std::string(Info.param.X3DType);
                         });

} // namespace
