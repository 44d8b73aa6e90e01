// The node classes generated from the component tables, checked against a golden list
// typed independently from the X3D node definitions (not copied from the tables): for
// each node type the fields and events its class adds, in order, with type, access,
// default (in the classic encoding) and change kind.

#include "x3d/x3d_node_tables_golden.h"

#include "engine/base/string_list.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;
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
  {"Appearance", "TAppearanceNode", "TAbstractAppearanceNode",
   {"fillProperties SFNode inputOutput NULL chVisibleNonGeometry",
    "lineProperties SFNode inputOutput NULL chVisibleNonGeometry", "material SFNode inputOutput NULL chEverything",
    "pointProperties SFNode inputOutput NULL chVisibleNonGeometry", "shaders MFNode inputOutput [ ] chEverything",
    "texture SFNode inputOutput NULL chEverything", "textureTransform SFNode inputOutput NULL chEverything",
    "acousticProperties SFNode inputOutput NULL chVisibleNonGeometry",
    "backMaterial SFNode inputOutput NULL chVisibleNonGeometry", "alphaMode SFString inputOutput \"AUTO\" chVisibleNonGeometry",
    "alphaCutoff SFFloat inputOutput 0.5 chVisibleNonGeometry",
    "receiveShadows MFNode initializeOnly [ ] chShadowMaps", "shadowCaster SFBool inputOutput TRUE chShadowCasters",
    "normalMap SFNode inputOutput NULL chEverything", "heightMap SFNode inputOutput NULL chVisibleNonGeometry",
    "heightMapScale SFFloat inputOutput 0.01 chVisibleNonGeometry", "blendMode SFNode inputOutput NULL chEverything",
    "effects MFNode initializeOnly [ ] chEverything",
    "alphaChannel SFString inputOutput \"AUTO\" chVisibleNonGeometry"}},
  {"Shape", "TShapeNode", "TAbstractShapeNode", {}},
  // Rendering
  {"ClipPlane", "TClipPlaneNode", "TAbstractChildNode",
   {"enabled SFBool inputOutput TRUE chClipPlane", "plane SFVec4f inputOutput 0 1 0 0 chClipPlane"}},
  {"Color", "TColorNode", "TAbstractColorNode", {"color MFColor inputOutput [ ] chColorNode"}},
  {"Coordinate", "TCoordinateNode", "TAbstractCoordinateNode", {"point MFVec3f inputOutput [ ] chCoordinate"}},
  {"IndexedLineSet", "TIndexedLineSetNode", "TAbstractGeometryNode",
   {"event set_colorIndex MFInt32 inputOnly", "event set_coordIndex MFInt32 inputOnly",
    "attrib MFNode inputOutput [ ] chGeometry", "color SFNode inputOutput NULL chGeometry",
    "coord SFNode inputOutput NULL chGeometry", "fogCoord SFNode inputOutput NULL chGeometry",
    "normal SFNode inputOutput NULL chGeometry", "colorIndex MFInt32 initializeOnly [ ] chGeometry",
    "colorPerVertex SFBool initializeOnly TRUE chGeometry", "coordIndex MFInt32 initializeOnly [ ] chGeometry",
    "mode SFString initializeOnly \"STRIP\" chGeometry", "skinWeights0 MFVec4f inputOutput [ ] chGeometry",
    "skinJoints0 MFInt32 inputOutput [ ] chGeometry"}},
  {"Normal", "TNormalNode", "TAbstractNormalNode", {"vector MFVec3f inputOutput [ ] chNormal"}},
  {"Tangent", "TTangentNode", "TAbstractGeometricPropertyNode", {"vector MFVec4f inputOutput [ ] chTangent"}},
  {"PointSet", "TPointSetNode", "TAbstractGeometryNode",
   {"attrib MFNode inputOutput [ ] chGeometry", "color SFNode inputOutput NULL chGeometry",
    "coord SFNode inputOutput NULL chGeometry", "fogCoord SFNode inputOutput NULL chGeometry",
    "normal SFNode inputOutput NULL chGeometry", "skinWeights0 MFVec4f inputOutput [ ] chGeometry",
    "skinJoints0 MFInt32 inputOutput [ ] chGeometry"}},
  {"TriangleSet", "TTriangleSetNode", "TAbstractComposedGeometryNode", {}},
  {"IndexedTriangleSet", "TIndexedTriangleSetNode", "TAbstractComposedGeometryNode",
   {"event set_index MFInt32 inputOnly", "index MFInt32 initializeOnly [ ] chGeometry"}},
  // Geometry 3D
  {"Box", "TBoxNode", "TAbstractGeometryNode",
   {"size SFVec3f initializeOnly 2 2 2 chGeometry", "solid SFBool initializeOnly TRUE chGeometry",
    "ccw SFBool initializeOnly TRUE chGeometry", "texCoord SFNode inputOutput NULL chGeometry"}},
  {"Cone", "TConeNode", "TAbstractGeometryNode",
   {"bottom SFBool initializeOnly TRUE chGeometry", "bottomRadius SFFloat initializeOnly 1 chGeometry",
    "height SFFloat initializeOnly 2 chGeometry", "side SFBool initializeOnly TRUE chGeometry",
    "solid SFBool initializeOnly TRUE chGeometry", "texCoord SFNode inputOutput NULL chGeometry",
    "slices SFInt32 inputOutput 0 chGeometry", "stacks SFInt32 inputOutput 0 chGeometry"}},
  {"Cylinder", "TCylinderNode", "TAbstractGeometryNode",
   {"bottom SFBool initializeOnly TRUE chGeometry", "height SFFloat initializeOnly 2 chGeometry",
    "radius SFFloat initializeOnly 1 chGeometry", "side SFBool initializeOnly TRUE chGeometry",
    "solid SFBool initializeOnly TRUE chGeometry", "top SFBool initializeOnly TRUE chGeometry",
    "texCoord SFNode inputOutput NULL chGeometry", "slices SFInt32 inputOutput 0 chGeometry"}},
  {"Extrusion", "TExtrusionNode", "TAbstractGeometryNode",
   {"event set_crossSection MFVec2f inputOnly", "event set_orientation MFRotation inputOnly",
    "event set_scale MFVec2f inputOnly", "event set_spine MFVec3f inputOnly",
    "beginCap SFBool initializeOnly TRUE chGeometry", "ccw SFBool initializeOnly TRUE chGeometry",
    "convex SFBool initializeOnly TRUE chGeometry", "creaseAngle SFFloat initializeOnly 0 chGeometry",
    "crossSection MFVec2f initializeOnly [ 1 1, 1 -1, -1 -1, -1 1, 1 1 ] chGeometry",
    "endCap SFBool initializeOnly TRUE chGeometry", "orientation MFRotation initializeOnly [ 0 0 1 0 ] chGeometry",
    "scale MFVec2f initializeOnly [ 1 1 ] chGeometry", "solid SFBool initializeOnly TRUE chGeometry",
    "spine MFVec3f initializeOnly [ 0 0 0, 0 1 0 ] chGeometry", "texCoord SFNode inputOutput NULL chGeometry"}},
  {"IndexedFaceSet", "TIndexedFaceSetNode", "TAbstractComposedGeometryNode",
   {"event set_colorIndex MFInt32 inputOnly", "event set_coordIndex MFInt32 inputOnly",
    "event set_normalIndex MFInt32 inputOnly", "event set_texCoordIndex MFInt32 inputOnly",
    "colorIndex MFInt32 initializeOnly [ ] chGeometry", "convex SFBool initializeOnly TRUE chGeometry",
    "coordIndex MFInt32 initializeOnly [ ] chGeometry", "creaseAngle SFFloat initializeOnly 0 chGeometry",
    "normalIndex MFInt32 initializeOnly [ ] chGeometry", "texCoordIndex MFInt32 initializeOnly [ ] chGeometry"}},
  {"Sphere", "TSphereNode", "TAbstractGeometryNode",
   {"radius SFFloat initializeOnly 1 chGeometry", "solid SFBool initializeOnly TRUE chGeometry",
    "texCoord SFNode inputOutput NULL chGeometry", "slices SFInt32 inputOutput 0 chGeometry",
    "stacks SFInt32 inputOutput 0 chGeometry"}},
  // CAD geometry
  {"CADFace", "TCADFaceNode", "TAbstractProductStructureChildNode",
   {"shape SFNode inputOutput NULL chVisibleNonGeometry", "bboxCenter SFVec3f initializeOnly 0 0 0 chVisibleNonGeometry",
    "bboxSize SFVec3f initializeOnly -1 -1 -1 chVisibleNonGeometry"}},
  {"CADPart", "TCADPartNode", "TAbstractGroupingNode",
   {"center SFVec3f inputOutput 0 0 0 chTransform", "name SFString inputOutput \"\" chNone",
    "rotation SFRotation inputOutput 0 0 1 0 chTransform", "scale SFVec3f inputOutput 1 1 1 chTransform",
    "scaleOrientation SFRotation inputOutput 0 0 1 0 chTransform",
    "translation SFVec3f inputOutput 0 0 0 chTransform"}},
};
// clang-format on

class X3DNodeTablesGolden : public testing::TestWithParam<TGoldenNode> {};

// Compares one row with the class registered for X3D 4.0. For Extrusion, the row splits into four
// events and eleven fields, matched with the last four events and last eleven fields of a new
// node. Its crossSection default has several items, so the check expects EqualsDefaultValue to be
// false, whereas scale, with the single item 1 1, is expected to equal its default. Members added
// to a class therefore belong in its row at the same place, or the comparison shifts.
TEST_P(X3DNodeTablesGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  // The default version argument, 4.0, is used both for finding the class and for writing its
  // defaults. Rows with an empty Own, such as Group or Shape, still have their class and parent
  // names compared.
  CheckOwnFieldsAndEvents(GetParam());
}

// Neither material's golden row lists emissiveColor, because both inherit it from the one-sided
// material class. The table check therefore cannot see that the unlit material replaces the
// inherited default, and this test covers it: white for UnlitMaterial, black for Material.
TEST(X3DNodeTables, UnlitMaterialEmissiveColorIsWhiteAndItsDefault)
{
  // Each holder keeps a base node pointer and calls FreeIfUnused at the end of the test. The typed
  // pointers have to be recovered by casts, which are valid because each node was created by the
  // very class it is cast to.
  TNodeHolder Unlit{TUnlitMaterialNode::Create()}, Material{TMaterialNode::Create()};
  const auto &U = *static_cast<TUnlitMaterialNode *>(Unlit.Node);
  // The components 1 and 0 have exact floating-point values, so the comparison needs no tolerance.
  EXPECT_TRUE(TVector3::PerfectlyEquals(U.FdEmissiveColor->Value(), TVector3(1, 1, 1)));
  // Distinguishes a changed default from a changed value. If the constructor had only set the
  // value to white while the default remained black, the check above would pass and this one would
  // fail.
  EXPECT_TRUE(U.FdEmissiveColor->EqualsDefaultValue());
  // Guards the other side: the override has to stay in the unlit class and must not leak into the
  // shared parent, which would turn ordinary materials white as well.
  EXPECT_TRUE(TVector3::PerfectlyEquals(static_cast<TMaterialNode *>(Material.Node)->FdEmissiveColor->Value(),
                                        TVector3(0, 0, 0)));
}

// Pins down, field by field, which node fields answer true from OnBeforeValueChange. The answer
// follows neither from the change kind nor from the field's name: material and texture have the
// same type and change kind but differ, and color answers true on a line set but false on an
// elevation grid. Each class's setting thus needs its own line here.
TEST(X3DNodeTables, OnlyTheMarkedNodeFieldsMoveShapeAssociations)
{
  // The hook is called directly on new nodes and no field value is assigned, so the results depend
  // only on how each class set up its fields.
  TNodeHolder Appearance{TAppearanceNode::Create()}, Box{TBoxNode::Create()}, Lines{TLineSetNode::Create()},
      Grid{TElevationGridNode::Create()};
  // Paired with the next line: in the golden list, material and texture are both SFNode,
  // inputOutput, NULL and chEverything. Only this hook tells them apart, so a table mistake here
  // would pass the golden check.
  EXPECT_TRUE(static_cast<TAppearanceNode *>(Appearance.Node)->FdMaterial->OnBeforeValueChange());
  EXPECT_FALSE(static_cast<TAppearanceNode *>(Appearance.Node)->FdTexture->OnBeforeValueChange());
  // A marked field in a simple geometry whose only node field of its own is texCoord.
  EXPECT_TRUE(static_cast<TBoxNode *>(Box.Node)->FdTexCoord->OnBeforeValueChange());
  auto &L = *static_cast<TLineSetNode *>(Lines.Node);
  // On the line set only coord and color are marked; normal and fogCoord, checked next, are not.
  // Testing both groups catches a setting applied to the whole class instead of to single fields.
  EXPECT_TRUE(L.FdCoord->OnBeforeValueChange());
  EXPECT_TRUE(L.FdColor->OnBeforeValueChange());
  EXPECT_FALSE(L.FdNormal->OnBeforeValueChange());
  EXPECT_FALSE(L.FdFogCoord->OnBeforeValueChange());
  // The opposite answer to color on the line set above, so the mark cannot be moved to a rule
  // keyed on the field name.
  EXPECT_FALSE(static_cast<TElevationGridNode *>(Grid.Node)->FdColor->OnBeforeValueChange());
  // Within the same elevation grid texCoord is marked although color is not, which shows that the
  // grid's node fields are not simply left unmarked as a group.
  EXPECT_TRUE(static_cast<TElevationGridNode *>(Grid.Node)->FdTexCoord->OnBeforeValueChange());
  // The composed geometries' and the shapes' node fields, made on their first use.
  TNodeHolder Faces{TIndexedFaceSetNode::Create()}, Shape{TShapeNode::Create()};
  auto &F = *static_cast<TIndexedFaceSetNode *>(Faces.Node);
  // Has to come before the loop below: asking for the field creates it, after which Made could no
  // longer show that a new node starts without it.
  EXPECT_FALSE(F.FdCoord.Made());
  for (TSFNode *Moving :
       {F.FdCoord.Get(), F.FdColor.Get(), F.FdNormal.Get(), F.FdTangent.Get(), F.FdTexCoord.Get()})
    EXPECT_TRUE(Moving->OnBeforeValueChange()) << Moving->Name();
  // The one exception among the node fields tried on this geometry. It is kept out of the loop
  // above because it is expected to answer false.
  EXPECT_FALSE(F.FdFogCoord->OnBeforeValueChange());
  auto &S = *static_cast<TShapeNode *>(Shape.Node);
  // On a shape, the appearance is marked and the geometry on the next line is not, although the
  // two fields share a change kind.
  EXPECT_TRUE(S.FdAppearance->OnBeforeValueChange());
  EXPECT_FALSE(S.FdGeometry->OnBeforeValueChange());
  // Shape's golden row is empty, since these fields come from its parent class, so their change
  // kinds are not compared there. Checking both here also shows that an equal kind goes together
  // with different answers from the hook above.
  EXPECT_EQ(S.FdAppearance->ChangeKind(), chEverything);
  EXPECT_EQ(S.FdGeometry->ChangeKind(), chEverything);
}

// Tests two things that the golden list cannot express: the enumeration accessors laid over plain
// string fields, and the report of extension fields in use. The steps build on each other, because
// the appearance keeps its changes: alphaMode and alphaChannel are set first, and the counts
// further down depend on exactly those settings.
TEST(X3DNodeTables, EnumeratedFieldsAndExtensions)
{
  // Three separate nodes, each freed through its holder. The cone is left untouched until its own
  // check, so that its first report starts from defaults.
  TNodeHolder AppearanceHolder{TAppearanceNode::Create()}, LinesHolder{TIndexedLineSetNode::Create()},
      ConeHolder{TConeNode::Create()};
  auto &Appearance = *static_cast<TAppearanceNode *>(AppearanceHolder.Node);
  // A new node holds the string "AUTO", the default in the golden row, and the accessor has to
  // translate it into the matching enumeration value.
  EXPECT_EQ(Appearance.AlphaMode(), amAuto);
  // Writes the string field directly, bypassing the enumeration setter, so the next line tests the
  // direction from text to enumeration for a value other than the default.
  Appearance.FdAlphaMode->SetValue("MASK");
  EXPECT_EQ(Appearance.AlphaMode(), amMask);
  // Tests the reverse direction: the setter takes an enumeration value and has to store the text
  // that a file would contain, here "TEST".
  Appearance.SetAlphaChannel(acTest);
  EXPECT_EQ(Appearance.FdAlphaChannel->Value(), "TEST");
  auto &Lines = *static_cast<TIndexedLineSetNode *>(LinesHolder.Node);
  // Moves the line set away from its default "STRIP"; otherwise a setter without effect could go
  // unnoticed.
  Lines.SetMode(lmLoop);
  EXPECT_EQ(Lines.FdMode->Value(), "LOOP");

  TZelmarStringList List;
  Appearance.ListUsedExtensions(List);
  // The appearance has two changed fields by now, but alphaMode, set to "MASK", is not reported
  // because it does not count as an extension. Extension fields still at their defaults are left
  // out too, otherwise the count would be higher.
  EXPECT_EQ(List.Count(), 1); // alphaChannel
  // The default is TRUE, so false makes this field the second extension in use.
  Appearance.SetShadowCaster(false);
  // A fresh list keeps the earlier entry for alphaChannel out of the count. With the first list
  // reused, appended entries would mix the two reports.
  TZelmarStringList List2;
  Appearance.ListUsedExtensions(List2);
  // Two entries are expected, shadowCaster and the alphaChannel set earlier. The assertion ends
  // the test before an entry is read from a list that is too short.
  ASSERT_EQ(List2.Count(), 2);
  // shadowCaster comes first although alphaChannel was changed earlier. This agrees with the
  // golden row, where shadowCaster precedes alphaChannel, so the report does not follow the order
  // of the changes. Entries have the form node type, dot, field name.
  EXPECT_EQ(List2.Strings(0), "Appearance.shadowCaster");
  auto &Cone = *static_cast<TConeNode *>(ConeHolder.Node);
  // Two lists again, one for the state before the change and one for after it, so each count
  // stands for a single report.
  TZelmarStringList Empty, Slices;
  Cone.ListUsedExtensions(Empty);
  // Both slices and stacks have the default 0 on a new cone, and a node whose fields are all at
  // their defaults reports nothing.
  EXPECT_EQ(Empty.Count(), 0);
  // 16 differs from the default 0 and brings slices into the report; stacks stays at 0, which is
  // why the expected count below is 1 and not 2.
  Cone.SetSlices(16);
  Cone.ListUsedExtensions(Slices);
  ASSERT_EQ(Slices.Count(), 1);
  // The prefix is the X3D type name, Cone, not the class name TConeNode.
  EXPECT_EQ(Slices.Strings(0), "Cone.slices");
}

// Creates one case per golden row, so a mismatch in one node type leaves the others running. A
// type added to the list is covered without further code, provided its row gives the class name,
// the parent and the members in order.
INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesGolden, testing::ValuesIn(Golden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           // Names the case after its node type in place of a bare index.
                           // GoogleTest rejects duplicate names within a suite, so each type may
                           // appear only once in this list.
                           return std::string(Info.param.X3DType);
                         });

} // namespace
