/*
 * Checks the conversion of IFC models into X3D scene graphs and back. The usual path is JSON text
 * read into a file object, converted to a graph that a node owner then holds, and searched by
 * recursive helpers for Transforms and shapes whose fields are compared with hand-computed values.
 * Products are recognised in the graph by the IFC_ClassName metadata, which holds the class name
 * with its leading T. The mapping tests keep the link between model and graph and carry changes
 * across it in both directions; they need a Load before an update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/persistent_vectors.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_x3d.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// A storey placed at height 3 holding a wall: a 4 x 0.2 rectangle extruded by 2.5 along
// the non-unit direction (0, 0, 2), the wall placed at (1, 0, 0) relative to the storey.
const char *const Building = R"({
  "type": "IFC.JSON", "version": "0.0.1", "schemaIdentifier": "IFC4", "timeStamp": "2024-01-01",
  "data": [
    {"type": "IfcProject", "globalId": "p1", "name": "House", "isDecomposedBy": [{"type": "IfcRelAggregates", "ref": "r1"}]},
    {"type": "IfcRelAggregates", "globalId": "r1", "relatingObject": "p1", "relatedObjects": ["st1"]},
    {"type": "IfcBuildingStorey", "globalId": "st1", "name": "Ground", "objectPlacement": "lps",
     "containsElements": [{"type": "IfcRelContainedInSpatialStructure", "globalId": "c1",
                           "relatingStructure": "st1", "relatedElements": ["w1"]}]},
    {"type": "IfcLocalPlacement", "globalId": "lps",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [0, 0, 3]}}},
    {"type": "IfcWall", "globalId": "w1", "name": "Wall", "tag": "T-1", "objectPlacement": "lpw",
     "representation": {"type": "IfcProductDefinitionShape", "representations": [
       {"type": "IfcShapeRepresentation", "representationIdentifier": "Body", "items": [
         {"type": "IfcExtrudedAreaSolid", "globalId": "ex1", "depth": 2.5,
          "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 2]},
          "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 4, "yDim": 0.2}}]}]}},
    {"type": "IfcLocalPlacement", "globalId": "lpw", "placementRelTo": "lps",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [1, 0, 0]}}}
  ]
})";

// Searches depth first and returns the first Transform whose metadata names the class, so of
// several walls it gives the one met earliest. A node is tested before its children. The search
// goes down through grouping nodes only, and below depth 50 it gives up with null, which also
// bounds it on a graph that loops.
TTransformNode *FindTransform(TX3DNode *Node, const std::string &ClassName, int Depth = 0)
{
  if (!Node || Depth > 50)
    return nullptr;
  if (auto *T = dynamic_cast<TTransformNode *>(Node); T && IfcMetadataString(T, "IFC_ClassName") == ClassName)
    return T;
  if (auto *G = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < G->FdChildren->Count(); ++I)
      if (auto *Found = FindTransform(G->FdChildren->Items(I), ClassName, Depth + 1))
        return Found;
  return nullptr;
}

// Collects shapes in graph order, and the tests rely on that order: for an extrusion, shape 0 is
// the sides and shape 1 the caps. The vector is passed down by value and taken back from each
// call, so found shapes accumulate across siblings. A shape reachable through two parents is
// listed twice.
std::vector<TShapeNode *> Shapes(TX3DNode *Node, std::vector<TShapeNode *> Result = {})
{
  if (auto *S = dynamic_cast<TShapeNode *>(Node))
    Result.push_back(S);
  if (auto *G = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < G->FdChildren->Count(); ++I)
      Result = Shapes(G->FdChildren->Items(I), Result);
  return Result;
}

} // namespace

TEST(IfcX3D, WallOnStoreyBecomesTransformsAndExtrudedBox)
{
  // Opened before the reading, because the empty warning text checked at the end has to cover both
  // the reader and the conversion.
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(Building);
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, "file:///house.ifcjson"));
  std::string Stamp;
  EXPECT_TRUE(Root->Meta.TryGetValue("IFC_TimeStamp", Stamp));
  EXPECT_EQ(Stamp, "2024-01-01");
  TTransformNode *Storey = FindTransform(Root.get(), "TIfcBuildingStorey");
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(Storey, nullptr);
  ASSERT_NE(Wall, nullptr);
  EXPECT_EQ(IfcMetadataString(Wall, "IFC_Name"), "Wall");
  EXPECT_EQ(IfcMetadataString(Wall, "IFC_Tag"), "T-1");
  EXPECT_EQ(Storey->FdTranslation->Value().Z, 3);
  // Translations stay local to the parent product: the wall carries x = 1 and the storey alone
  // carries z = 3.
  EXPECT_EQ(Wall->FdTranslation->Value().X, 1);
  // The wall stays under the storey whose placement it is relative to.
  EXPECT_EQ(FindTransform(Storey, "TIfcWall"), Wall);

  const auto WallShapes = Shapes(Wall);
  ASSERT_EQ(WallShapes.size(), 2u); // sides and caps
  auto *Caps = dynamic_cast<TIndexedFaceSetNode *>(WallShapes[1]->FdGeometry->Value());
  ASSERT_NE(Caps, nullptr);
  auto *Coord = dynamic_cast<TCoordinateNode *>(Caps->FdCoord->Value());
  ASSERT_NE(Coord, nullptr);
  EXPECT_EQ(Coord->X3DName(), "ExtrudedAreaSolid_Coordinate_ex1");
  // The rectangle is walked with its first corner repeated, so 5 corners, and each is stored at
  // both ends of the extrusion: 5 x 2 = 10 points. Corner i has index 2i at one end and 2i + 1 at
  // the other.
  ASSERT_EQ(Coord->FdPoint->Count(), 10);
  // The box of the wall in its own space: depth 2.5 although the direction is (0, 0, 2).
  TVector3 Min{1e9, 1e9, 1e9}, Max{-1e9, -1e9, -1e9};
  // Min starts far above and Max far below the points, so the first point replaces both. Using the
  // direction (0, 0, 2) without normalising it would put the largest Z at 2.5 x 2 = 5.
  for (Integer I = 0; I < Coord->FdPoint->Count(); ++I) {
    const TVector3 P = Coord->FdPoint->Items()[I];
    Min = {std::min(Min.X, P.X), std::min(Min.Y, P.Y), std::min(Min.Z, P.Z)};
    Max = {std::max(Max.X, P.X), std::max(Max.Y, P.Y), std::max(Max.Z, P.Z)};
  }
  EXPECT_FLOAT_EQ(Min.X, -2);
  EXPECT_FLOAT_EQ(Max.X, 2);
  EXPECT_FLOAT_EQ(Min.Y, -0.1f);
  EXPECT_FLOAT_EQ(Max.Y, 0.1f);
  EXPECT_FLOAT_EQ(Min.Z, 0);
  EXPECT_FLOAT_EQ(Max.Z, 2.5f);
  const std::vector<std::int32_t> CapIndex(Caps->FdCoordIndex->Items().begin(),
                                           Caps->FdCoordIndex->Items().end());
  // Even indexes form one cap and odd ones the other, with -1 between them and none at the end.
  // The repeated corner, indexes 8 and 9, is left out because a face closes itself.
  EXPECT_EQ(CapIndex, (std::vector<std::int32_t>{0, 2, 4, 6, -1, 1, 3, 5, 7}));
  EXPECT_TRUE(Caps->FdConvex->Value());
  EXPECT_FALSE(Caps->FdSolid->Value());
  // The sides: four flat quads on the same coordinates.
  auto *Sides = dynamic_cast<TIndexedQuadSetNode *>(WallShapes[0]->FdGeometry->Value());
  ASSERT_NE(Sides, nullptr);
  EXPECT_EQ(Sides->FdCoord->Value(), Coord);
  const std::vector<std::int32_t> SideIndex(Sides->FdIndex->Items().begin(), Sides->FdIndex->Items().end());
  // Quad i is 2i, 2i + 2, 2i + 3, 2i + 1: along one end, across, and back along the other. The
  // last quad finishes on 8 and 9, the repeated first corner, so no index has to wrap round to 0.
  EXPECT_EQ(SideIndex, (std::vector<std::int32_t>{0, 2, 3, 1, 2, 4, 5, 3, 4, 6, 7, 5, 6, 8, 9, 7}));
  EXPECT_FALSE(Sides->FdNormalPerVertex->Value());
  EXPECT_FALSE(Sides->FdSolid->Value());
  EXPECT_EQ(Log.WarningText(), "");
}

TEST(IfcX3D, MovedTransformUpdatesPlacement)
{
  const auto File = ReadIfcJsonText(Building);
  TZelmarIfcMapping Mapping;
  // With this mode on, moves can be carried back from the graph, and the product's setter reaches
  // the live Transform at once. It has to be chosen before Load, since changing it afterwards
  // throws.
  Mapping.SetOptimizeAssumingOneMapping(true);
  Mapping.Load(*File, "");
  // The owner takes over the graph and frees it at the end of the test. The mapping goes on
  // working with the same nodes, so the graph has to stay alive for as long as updates are made.
  TX3DNodeOwner<TX3DRootNode> Root(Mapping.RootNode());
  EXPECT_THROW(Mapping.SetOptimizeAssumingOneMapping(false), Exception);
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(Wall, nullptr);
  // The lookup takes a shape from below the wall's Transform and answers with the wall's product,
  // which is how a hit on geometry leads back to the model.
  auto *WallProduct = Mapping.ProductOfNode(Shapes(Wall)[0]);
  ASSERT_NE(WallProduct, nullptr);
  EXPECT_EQ(WallProduct->Name(), "Wall");
  Wall->SetTranslation({5, 6, 7});
  // The result is the number of placements changed in the model. The second call below finds graph
  // and model in agreement and returns 0, so calling it again without a move reports nothing.
  EXPECT_EQ(Mapping.UpdatePlacementsFromX3D(), 1);
  const TVector3 T = WallProduct->Translation();
  EXPECT_EQ(T.X, 5);
  EXPECT_EQ(T.Y, 6);
  EXPECT_EQ(T.Z, 7);
  EXPECT_EQ(Mapping.UpdatePlacementsFromX3D(), 0);
  // And the other way: setting the product's translation moves its Transform.
  WallProduct->SetTranslation({-1, 0, 0});
  EXPECT_EQ(Wall->FdTranslation->Value().X, -1);
}

TEST(IfcX3D, UpdateCarriesAChangedModelIntoTheLiveGraph)
{
  TZelmarIfcMapping Mapping;
  const auto File = ReadIfcJsonText(Building);
  // Update works on a graph that an earlier Load has built, so on a fresh mapping it throws.
  EXPECT_THROW(Mapping.Update(*File), Exception);
  Mapping.Load(*File, "");
  TX3DNodeOwner<TX3DRootNode> Root(Mapping.RootNode());
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(Wall, nullptr);
  // This pointer is looked up again after the updates: it still answers while the structure is
  // unchanged and no longer answers once the children have been replaced.
  TShapeNode *WallShape = Shapes(Wall)[0];
  auto *WallProduct = Mapping.ProductOfNode(WallShape);
  ASSERT_NE(WallProduct, nullptr);

  // Moved in the model only (no mapping node is kept): the same structure, so the live
  // nodes stay and take the new values; the mapping still knows them.
  WallProduct->SetTranslation({5, 6, 7});
  // Without the one-mapping mode the setter changes just the model, so the Transform still shows
  // the old x = 1 until Update runs.
  EXPECT_EQ(Wall->FdTranslation->Value().X, 1);
  Mapping.Update(*File);
  EXPECT_EQ(Mapping.RootNode(), Root.get());
  EXPECT_EQ(FindTransform(Root.get(), "TIfcWall"), Wall);
  EXPECT_EQ(Wall->FdTranslation->Value().X, 5);
  EXPECT_EQ(Wall->FdTranslation->Value().Y, 6);
  EXPECT_EQ(Wall->FdTranslation->Value().Z, 7);
  EXPECT_EQ(Mapping.ProductOfNode(WallShape), WallProduct);
  EXPECT_EQ(Mapping.TransformOfProduct(WallProduct), Wall);
  // Unchanged: nothing moves.
  Mapping.Update(*File);
  EXPECT_EQ(FindTransform(Root.get(), "TIfcWall"), Wall);
  EXPECT_EQ(Wall->FdTranslation->Value().X, 5);

  // A model of another structure (a second wall): the root keeps its identity, its
  // children are the new graph's, mapped to the new model's products.
  std::string TwoWalls = Building;
  const std::string Contained = R"("relatedElements": ["w1"])";
  // string::replace throws when find returns npos, so the searched text has to match Building down
  // to the spaces and line breaks. Whoever changes the layout of Building has to change Contained
  // and Last with it.
  TwoWalls.replace(TwoWalls.find(Contained), Contained.size(), R"("relatedElements": ["w1", "w2"])");
  const std::string Last = R"("coordinates": [1, 0, 0]}}}
  ])";
  // The second wall names the same placement lpw as the first, so the two stand in one place and
  // are told apart by their names. It needs an entry in relatedElements as well as its own entity.
  TwoWalls.replace(TwoWalls.find(Last), Last.size(), R"("coordinates": [1, 0, 0]}}},
    {"type": "IfcWall", "globalId": "w2", "name": "Second", "objectPlacement": "lpw",
     "representation": {"type": "IfcProductDefinitionShape", "representations": [
       {"type": "IfcShapeRepresentation", "representationIdentifier": "Body", "items": [
         {"type": "IfcExtrudedAreaSolid", "globalId": "ex2", "depth": 1,
          "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]},
          "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 1, "yDim": 1}}]}]}}
  ])");
  const auto Changed = ReadIfcJsonText(TwoWalls);
  Mapping.Update(*Changed);
  EXPECT_EQ(Mapping.RootNode(), Root.get());
  const std::vector<TShapeNode *> After = Shapes(Root.get());
  std::vector<std::string> Names;
  for (TShapeNode *S : After)
    if (TIfcProduct *P = Mapping.ProductOfNode(S))
      Names.push_back(P->Name());
  // Two walls give two shapes each, so Names starts with four entries. Sorting brings equal names
  // together, which std::unique needs, and two remain.
  std::sort(Names.begin(), Names.end());
  Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"Second", "Wall"}));
  // The second update replaced the children, so WallShape must not be read through from here on;
  // its address just has to be unknown to the mapping.
  EXPECT_EQ(Mapping.ProductOfNode(WallShape), nullptr) << "the old shape was freed with its entry";
}

TEST(IfcX3D, UnsafeInputIsRefusedWithWarnings)
{
  struct TCase {
    const char *Name;
    const char *Json;
    const char *Warning;
  };
  // These inputs are well-formed JSON whose references or indexes cannot be honoured. The
  // placements la and lb are relative to each other while b lies inside a; the project lists
  // itself as its own part; a face names point 99 of a list of 3. Following them as written would
  // not end or would read past the points, so the conversion has to go on without them and say so
  // in a warning.
  const TCase Cases[] = {
      {"placement relative to a placement inside it",
       R"({"type": "IFC.JSON", "data": [
         {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
           "relatingObject": "p", "relatedObjects": ["a"]}]},
         {"type": "IfcSite", "globalId": "a", "objectPlacement": "la", "isDecomposedBy": [{"type": "IfcRelAggregates",
           "globalId": "r2", "relatingObject": "a", "relatedObjects": ["b"]}]},
         {"type": "IfcBuilding", "globalId": "b", "objectPlacement": "lb"},
         {"type": "IfcLocalPlacement", "globalId": "la", "placementRelTo": "lb"},
         {"type": "IfcLocalPlacement", "globalId": "lb", "placementRelTo": "la"}]})",
       "placement inside it"},
      {"decomposition cycle",
       R"({"type": "IFC.JSON", "data": [
         {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
           "relatingObject": "p", "relatedObjects": ["p"]}]}]})",
       "Cycle through TIfcProject"},
      {"face index past the points",
       R"({"type": "IFC.JSON", "data": [
         {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
           "relatingObject": "p", "relatedObjects": ["w"]}]},
         {"type": "IfcWall", "globalId": "w", "representation": {"type": "IfcProductDefinitionShape",
           "representations": [{"type": "IfcShapeRepresentation", "items": [{"type": "IfcPolygonalFaceSet",
             "coordinates": {"type": "IfcCartesianPointList3D", "coordList": [[0,0,0],[1,0,0],[0,1,0]]},
             "faces": [{"type": "IfcIndexedPolygonalFace", "coordIndex": [1, 2, 99]}]}]}]}}]})",
       "indexes outside its 3 points"},
  };
  for (const auto &C : Cases) {
    // A new capture for each case keeps the warnings of one input from satisfying the check of the
    // next.
    test::TLogCapture Log;
    const auto File = ReadIfcJsonText(C.Json);
    TX3DNodeOwner<TX3DRootNode> Root;
    ASSERT_NO_THROW(Root.reset(IfcToX3D(*File, ""))) << C.Name;
    EXPECT_NE(Log.WarningText().find(C.Warning), std::string::npos) << C.Name << "\n" << Log.WarningText();
  }
}

TEST(IfcX3D, ModelFormatLoadsThroughRegistry)
{
  const auto Dir = std::filesystem::temp_directory_path() / "zelmar_ifc_x3d_test";
  std::filesystem::create_directories(Dir);
  const auto Path = Dir / "house.ifcjson";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before LoadNode opens it.
  std::ofstream(Path) << Building;
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode("file://" + Path.string()));
  ASSERT_NE(Root, nullptr);
  EXPECT_NE(FindTransform(Root.get(), "TIfcWall"), nullptr);

  const auto Bad = Dir / "bad.ifcjson";
  std::ofstream(Bad) << R"({"type": "IFC.JSON", "data": []})";
  // A model without a project is an error for the loader, not an empty scene, so callers have to
  // expect an exception here.
  EXPECT_THROW(LoadNode("file://" + Bad.string()), Exception);
  std::filesystem::remove_all(Dir);
}

namespace {

/* A project holding one building element proxy whose body has the representation items AItems
   (a JSON array text), and optionally a grid with the given axes. */
std::string ModelWithItems(const std::string &AItems)
{
  // AItems is pasted in as it stands, so it must be a complete JSON array with its own brackets.
  // The tail closes the representation, its list, the definition, the proxy, the data array and
  // the document, in that order. The proxy has no placement, so a Transform that moves something
  // in these tests comes from an item.
  return R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
      "relatingObject": "p", "relatedObjects": ["e"]}]},
    {"type": "IfcBuildingElementProxy", "globalId": "e", "representation": {"type": "IfcProductDefinitionShape",
      "representations": [{"type": "IfcShapeRepresentation", "items": )" +
         AItems + "}]}}]}";
}

// Gives null for a null shape, for an empty geometry field and for a geometry of another type, so
// one ASSERT_NE at the caller covers these cases.
template <class T> T *GeometryOf(TShapeNode *Shape)
{
  return Shape ? dynamic_cast<T *>(Shape->FdGeometry->Value()) : nullptr;
}

// Copies the field into a plain vector, so that a whole index list is compared in one step and
// printed in full when it differs.
std::vector<std::int32_t> Ints(const TMFInt32 *Field)
{
  return std::vector<std::int32_t>(Field->Items().begin(), Field->Items().end());
}

} // namespace

TEST(IfcX3D, CirclesAndEllipsesGetSlicesFromTheirLargerRadius)
{
  struct TCase {
    const char *Item;
    Single Radius, RadiusY;
    Integer Slices;
  };
  // The slice count follows the larger radius between fixed ends: 16 at 0.25 and below, 64 at 5
  // and above, with 32 at radius 1. The ellipse fits a straight line between these marks: its
  // larger axis 2 lies a quarter of the way from 1 to 5, so 32 + 32 / 4 = 40. Its smaller axis 0.5
  // would have given about 21. RadiusY stays 0 for a circle.
  const TCase Cases[] = {
      {R"({"type": "IfcCircle", "radius": 0.25})", 0.25f, 0, 16},
      {R"({"type": "IfcCircle", "radius": 1})", 1, 0, 32},
      {R"({"type": "IfcCircle", "radius": 5})", 5, 0, 64},
      {R"({"type": "IfcCircle", "radius": 9})", 9, 0, 64},
      {R"({"type": "IfcCircle", "radius": 0.1})", 0.1f, 0, 16},
      {R"({"type": "IfcEllipse", "semiAxis1": 0.5, "semiAxis2": 2})", 0.5f, 2, 40},
  };
  for (const auto &C : Cases) {
    test::TLogCapture Log;
    const auto File = ReadIfcJsonText(ModelWithItems(std::string("[") + C.Item + "]"));
    TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
    const auto All = Shapes(Root.get());
    ASSERT_EQ(All.size(), 1u) << C.Item;
    auto *Circle = GeometryOf<TCircle2DNode>(All[0]);
    ASSERT_NE(Circle, nullptr) << C.Item;
    EXPECT_FLOAT_EQ(Circle->Radius(), C.Radius) << C.Item;
    EXPECT_FLOAT_EQ(Circle->RadiusY(), C.RadiusY) << C.Item;
    EXPECT_EQ(Circle->Slices(), C.Slices) << C.Item;
    // Lines and circles use the unlit, half-transparent line appearance.
    auto *Appearance = dynamic_cast<TAppearanceNode *>(All[0]->FdAppearance->Value());
    ASSERT_NE(Appearance, nullptr);
    EXPECT_NE(dynamic_cast<TUnlitMaterialNode *>(Appearance->FdMaterial->Value()), nullptr);
    EXPECT_EQ(Log.WarningText(), "");
  }
  // A positioned circle sits in a Transform; one at the origin does not.
  const auto File = ReadIfcJsonText(ModelWithItems(R"([
    {"type": "IfcCircle", "radius": 1, "position": {"type": "IfcAxis2Placement2D",
      "location": {"type": "IfcCartesianPoint", "coordinates": [2, 3]}}},
    {"type": "IfcCircle", "radius": 1, "position": {"type": "IfcAxis2Placement2D",
      "location": {"type": "IfcCartesianPoint", "coordinates": [0, 0]}}}])"));
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  ASSERT_EQ(All.size(), 2u);
  // Parent 0 of the shape is the node made for its position. The second circle does have a
  // position, but one that moves nothing, so its shape hangs directly in a node that is not a
  // Transform.
  auto *Moved = dynamic_cast<TTransformNode *>(All[0]->ParentFieldsNode(0));
  ASSERT_NE(Moved, nullptr);
  EXPECT_EQ(Moved->FdTranslation->Value().X, 2);
  EXPECT_EQ(Moved->FdTranslation->Value().Y, 3);
  EXPECT_EQ(dynamic_cast<TTransformNode *>(All[1]->ParentFieldsNode(0)), nullptr);
}

TEST(IfcX3D, BoxAlignmentParsing)
{
  using E = TIfcAlignEdge;
  struct TCase {
    const char *Text;
    E Horizontal, Vertical;
    const char *Warning;
  };
  // The text is read as vertical-horizontal after trimming and ignoring case, so "Top-Left" gives
  // a High vertical and a Low horizontal edge. The single word center stands for both directions,
  // while a lone "top" is refused as a whole. With two words the halves are judged apart:
  // "up-left" keeps its Low horizontal edge although the vertical one ends as None. Empty text
  // gives None for both without a warning.
  const TCase Cases[] = {
      {"  Top-Left ", E::Low, E::High, ""},
      {"CENTER", E::Middle, E::Middle, ""},
      {"bottom-right", E::High, E::Low, ""},
      {"middle-middle", E::Middle, E::Middle, ""},
      {"", E::None, E::None, ""},
      {"top", E::None, E::None, "Invalid IfcBoxAlignment"},
      {"up-left", E::Low, E::None, "Invalid vertical alignment"},
      {"top-west", E::None, E::High, "Invalid horizontal alignment"},
  };
  for (const auto &C : Cases) {
    test::TLogCapture Log;
    // H and V start without a value, so the parser has to set both on each path, including those
    // where it refuses the text.
    E H, V;
    ParseIfcBoxAlignment(C.Text, H, V);
    EXPECT_EQ(H, C.Horizontal) << C.Text;
    EXPECT_EQ(V, C.Vertical) << C.Text;
    // An empty Warning asks for silence: the case then fails on any logged warning at all.
    if (*C.Warning)
      EXPECT_NE(Log.WarningText().find(C.Warning), std::string::npos) << C.Text;
    else
      EXPECT_EQ(Log.WarningText(), "") << C.Text;
  }
}

TEST(IfcX3D, TextLiteralsBecomeTextWithFontStyle)
{
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(ModelWithItems(R"([
    {"type": "IfcTextLiteralWithExtent", "literal": "Room 1\nKitchen", "path": "LEFT", "boxAlignment": "top-left",
     "placement": {"type": "IfcAxis2Placement3D", "location": {"type": "IfcCartesianPoint", "coordinates": [1, 2, 3]}},
     "styledByItem": {"type": "IfcStyledItem", "styles": [{"type": "IfcTextStyle", "textFontStyle":
       {"type": "IfcTextStyleFontModel", "fontFamily": ["Arial"],
        "fontSize": {"type": "IfcPositiveLengthMeasure", "value": 0.5}}}]}},
    {"type": "IfcTextLiteral", "literal": "Up", "path": "UP",
     "styledByItem": {"type": "IfcStyledItem", "styles": [{"type": "IfcTextStyle", "textFontStyle":
       {"type": "IfcTextStyleFontModel", "fontSize": {"type": "IfcLengthMeasure", "value": -2}}}]}}])"));
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  ASSERT_EQ(All.size(), 2u);
  auto *Text = GeometryOf<TTextNode>(All[0]);
  ASSERT_NE(Text, nullptr);
  // The line break in the first literal is a JSON escape, because the raw string leaves the
  // backslash alone. The reader turns it into a real line break, and the conversion splits the
  // text there into one string per line.
  ASSERT_EQ(Text->FdString->Count(), 2);
  EXPECT_EQ(Text->FdString->Items()[0], "Room 1");
  EXPECT_EQ(Text->FdString->Items()[1], "Kitchen");
  auto *Style = dynamic_cast<TFontStyleNode *>(Text->FdFontStyle->Value());
  ASSERT_NE(Style, nullptr);
  // The path sets both the axis and the sense of writing: LEFT is horizontal but not left to
  // right. UP, checked further down, is vertical and not top to bottom.
  EXPECT_TRUE(Style->FdHorizontal->Value());
  EXPECT_FALSE(Style->FdLeftToRight->Value());
  EXPECT_FLOAT_EQ(Style->FdSize->Value(), 0.5f);
  // Written leftwards, the left edge is where the text ends; lines go down from the top edge.
  EXPECT_EQ(Style->GetJustify(), fjEnd);
  EXPECT_EQ(Style->GetJustifyMinor(), fjBegin);
  auto *Placed = dynamic_cast<TTransformNode *>(All[0]->ParentFieldsNode(0));
  ASSERT_NE(Placed, nullptr);
  EXPECT_EQ(Placed->FdTranslation->Value().Z, 3);

  auto *Up = dynamic_cast<TFontStyleNode *>(GeometryOf<TTextNode>(All[1])->FdFontStyle->Value());
  ASSERT_NE(Up, nullptr);
  EXPECT_FALSE(Up->FdHorizontal->Value());
  EXPECT_FALSE(Up->FdTopToBottom->Value());
  // The size -2 is reported and replaced by 1, so an unusable style does not cost the text its
  // shape.
  EXPECT_FLOAT_EQ(Up->FdSize->Value(), 1);
  EXPECT_NE(Log.WarningText().find("Invalid (non-positive) font size"), std::string::npos)
      << Log.WarningText();
}

TEST(IfcX3D, CurvesBecomeLines)
{
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(ModelWithItems(R"([
    {"type": "IfcIndexedPolyCurve", "points": {"type": "IfcCartesianPointList2D",
       "coordList": [[0, 0], [1, 0], [1, 1], [0, 1], [0, 2]]},
     "segments": [{"type": "IfcLineIndex", "value": [1, 2, 3]}, {"type": "IfcArcIndex", "value": [3, 4, 5]},
                  {"type": "IfcLineIndex", "value": [5, 6]}]},
    {"type": "IfcIndexedPolyCurve", "points": {"type": "IfcCartesianPointList3D",
       "coordList": [[0, 0, 0], [1, 0, 1]]}},
    {"type": "IfcGeometricCurveSet", "elements": [
      {"type": "IfcTrimmedCurve", "basisCurve": {"type": "IfcCircle", "radius": 1}},
      {"type": "IfcCompositeCurve", "segments": [
        {"type": "IfcCompositeCurveSegment", "parentCurve": {"type": "IfcPolyline", "points": [
          {"type": "IfcCartesianPoint", "coordinates": [0, 0]}, {"type": "IfcCartesianPoint", "coordinates": [1, 0]}]}},
        {"type": "IfcCompositeCurveSegment", "parentCurve": {"type": "IfcPolyline", "points": [
          {"type": "IfcCartesianPoint", "coordinates": [1, 0]}, {"type": "IfcCartesianPoint", "coordinates": [1, 1]}]}}]}]}])"));
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  // The two indexed curves and the trimmed circle give one shape each, and the composite curve
  // gives one line set for each of its two segments: 1 + 1 + 1 + 2 = 5.
  ASSERT_EQ(All.size(), 5u);
  auto *Indexed = GeometryOf<TIndexedLineSetNode>(All[0]);
  ASSERT_NE(Indexed, nullptr);
  // Arcs are drawn straight; the segment reaching past the 5 points is skipped.
  EXPECT_EQ(Ints(Indexed->FdCoordIndex), (std::vector<std::int32_t>{0, 1, 2, -1, 2, 3, 4, -1}));
  EXPECT_NE(Log.WarningText().find("outside its 5 points"), std::string::npos) << Log.WarningText();
  auto *Strip = GeometryOf<TLineSetNode>(All[1]);
  ASSERT_NE(Strip, nullptr);
  // Without segments the points form one strip in their given order, here with 2 vertices, and no
  // index list is needed.
  EXPECT_EQ(Ints(Strip->FdVertexCount), (std::vector<std::int32_t>{2}));
  EXPECT_NE(GeometryOf<TCircle2DNode>(All[2]), nullptr); // the untrimmed circle
  EXPECT_NE(GeometryOf<TLineSetNode>(All[3]), nullptr);
  EXPECT_NE(GeometryOf<TLineSetNode>(All[4]), nullptr);
  // The circle's parent is the curve set itself, so the trimmed curve between them added no node.
  // The composite curve did add one, which holds its line sets under its own class name.
  const std::string SetClass = IfcMetadataString(All[2]->ParentFieldsNode(0), "IFC_ClassName");
  EXPECT_EQ(SetClass, "TIfcGeometricCurveSet");
  EXPECT_EQ(IfcMetadataString(All[3]->ParentFieldsNode(0), "IFC_ClassName"), "TIfcCompositeCurve");
}

TEST(IfcX3D, ConnectedFaceSetsKeepLoopOrientation)
{
  const auto File = ReadIfcJsonText(ModelWithItems(R"([
    {"type": "IfcFacetedBrep", "outer": {"type": "IfcClosedShell", "cfsFaces": [
      {"type": "IfcFace", "bounds": [{"type": "IfcFaceOuterBound", "orientation": true, "bound": {"type": "IfcPolyLoop",
        "polygon": [{"type": "IfcCartesianPoint", "coordinates": [0, 0, 0]},
                    {"type": "IfcCartesianPoint", "coordinates": [1, 0, 0]},
                    {"type": "IfcCartesianPoint", "coordinates": [0, 1, 0]}]}}]},
      {"type": "IfcFace", "bounds": [{"type": "IfcFaceBound", "orientation": false, "bound": {"type": "IfcPolyLoop",
        "polygon": [{"type": "IfcCartesianPoint", "coordinates": [0, 0, 1]},
                    {"type": "IfcCartesianPoint", "coordinates": [1, 0, 1]},
                    {"type": "IfcCartesianPoint", "coordinates": [0, 1, 1]}]}}]}]}}])"));
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  ASSERT_EQ(All.size(), 1u);
  auto *Faces = GeometryOf<TIndexedFaceSetNode>(All[0]);
  ASSERT_NE(Faces, nullptr);
  // Both loops get running indexes, 0 to 2 and 3 to 5: the orientation is applied by reordering
  // the points, not the indexes. Points are appended loop by loop and not shared, so an index can
  // be derived from the position alone.
  EXPECT_EQ(Ints(Faces->FdCoordIndex), (std::vector<std::int32_t>{0, 1, 2, -1, 3, 4, 5, -1}));
  auto *Coord = dynamic_cast<TCoordinateNode *>(Faces->FdCoord->Value());
  ASSERT_NE(Coord, nullptr);
  ASSERT_EQ(Coord->FdPoint->Count(), 6);
  // The second loop is reversed: (0, 1, 1) comes first.
  EXPECT_EQ(Coord->FdPoint->Items()[3].Y, 1);
  // Points 3 to 5 are the second loop backwards: (0, 1, 1), (1, 0, 1), (0, 0, 1).
  EXPECT_EQ(Coord->FdPoint->Items()[5].X, 0);
  EXPECT_EQ(Coord->FdPoint->Items()[5].Y, 0);
}

TEST(IfcX3D, ExtrudedCurveProfiles)
{
  struct TCase {
    const char *Name;
    const char *Profile;
    Integer Coords;
    bool Convex;
  };
  // Coords is twice the number of points along the outline, the closing one included. A circle of
  // radius 1 has 32 slices, so 33 x 2 = 66. The index runs 1-2-3 and 3-4-1 share point 3, which is
  // kept once, so 5 x 2 = 10. The last polyline already repeats its first point, so 4 x 2 = 8.
  // Convex is expected for the circle alone: an outline of free points may be concave, and a face
  // wrongly marked convex can be filled outside its outline.
  const TCase Cases[] = {
      {"circle",
       R"({"type": "IfcArbitraryClosedProfileDef", "outerCurve": {"type": "IfcCircle", "radius": 1}})", 66,
       true},
      {"indexed poly curve",
       R"({"type": "IfcArbitraryClosedProfileDef", "outerCurve": {"type": "IfcIndexedPolyCurve",
          "points": {"type": "IfcCartesianPointList2D", "coordList": [[0, 0], [2, 0], [2, 1], [0, 1]]},
          "segments": [{"type": "IfcLineIndex", "value": [1, 2, 3]}, {"type": "IfcLineIndex", "value": [3, 4, 1]}]}})",
       10, false},
      {"trimmed composite",
       R"({"type": "IfcArbitraryClosedProfileDef", "outerCurve": {"type": "IfcTrimmedCurve", "basisCurve":
          {"type": "IfcCompositeCurve", "segments": [{"type": "IfcCompositeCurveSegment", "parentCurve":
            {"type": "IfcPolyline", "points": [{"type": "IfcCartesianPoint", "coordinates": [0, 0]},
              {"type": "IfcCartesianPoint", "coordinates": [1, 0]}, {"type": "IfcCartesianPoint", "coordinates": [0, 1]},
              {"type": "IfcCartesianPoint", "coordinates": [0, 0]}]}}]}}})",
       8, false},
  };
  for (const auto &C : Cases) {
    test::TLogCapture Log;
    const auto File =
        ReadIfcJsonText(ModelWithItems(std::string(R"([{"type": "IfcExtrudedAreaSolid", "depth": 1,
      "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]}, "sweptArea": )") +
                                       C.Profile + "}]"));
    TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
    const auto All = Shapes(Root.get());
    ASSERT_EQ(All.size(), 2u) << C.Name;
    auto *Caps = GeometryOf<TIndexedFaceSetNode>(All[1]);
    ASSERT_NE(Caps, nullptr) << C.Name;
    auto *Coord = dynamic_cast<TCoordinateNode *>(Caps->FdCoord->Value());
    ASSERT_NE(Coord, nullptr) << C.Name;
    EXPECT_EQ(Coord->FdPoint->Count(), C.Coords) << C.Name;
    EXPECT_EQ(Caps->FdConvex->Value(), C.Convex) << C.Name;
    EXPECT_FALSE(Ints(Caps->FdCoordIndex).empty()) << C.Name;
    EXPECT_EQ(Log.WarningText(), "") << C.Name;
  }
}

TEST(IfcX3D, ExtrudedOpenPolylineHasSidesOnly)
{
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(ModelWithItems(R"([{"type": "IfcExtrudedAreaSolid", "depth": 2,
      "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]},
      "sweptArea": {"type": "IfcArbitraryClosedProfileDef", "outerCurve": {"type": "IfcPolyline", "points": [
        {"type": "IfcCartesianPoint", "coordinates": [0, 0]}, {"type": "IfcCartesianPoint", "coordinates": [1, 0]},
        {"type": "IfcCartesianPoint", "coordinates": [1, 1]}]}}}])"));
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  // The caps shape is made even when it has nothing to show, so sides and caps keep their places 0
  // and 1 for code that picks them by position.
  ASSERT_EQ(All.size(), 2u);
  auto *Sides = GeometryOf<TIndexedQuadSetNode>(All[0]);
  auto *Caps = GeometryOf<TIndexedFaceSetNode>(All[1]);
  ASSERT_NE(Sides, nullptr);
  ASSERT_NE(Caps, nullptr);
  // Three points in a row give two quads, and nothing joins the last point to the first. A cap
  // needs a closed outline, so its index list stays empty, and this passes without a warning.
  EXPECT_EQ(Ints(Sides->FdIndex), (std::vector<std::int32_t>{0, 2, 3, 1, 2, 4, 5, 3}));
  EXPECT_TRUE(Ints(Caps->FdCoordIndex).empty());
  EXPECT_FALSE(Caps->FdConvex->Value());
  EXPECT_EQ(Log.WarningText(), "");
}

TEST(IfcX3D, GridAxesInTheirColours)
{
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
      "relatingObject": "p", "relatedObjects": ["g"]}]},
    {"type": "IfcGrid", "globalId": "g", "name": "Grid",
     "uAxes": [{"type": "IfcGridAxis", "axisTag": "A", "axisCurve": {"type": "IfcPolyline", "points": [
                 {"type": "IfcCartesianPoint", "coordinates": [0, 0]}, {"type": "IfcCartesianPoint", "coordinates": [0, 9]}]}},
               {"type": "IfcGridAxis", "axisTag": "B"}],
     "vAxes": [{"type": "IfcGridAxis", "axisTag": "1", "axisCurve": {"type": "IfcPolyline", "points": [
                 {"type": "IfcCartesianPoint", "coordinates": [0, 0]}, {"type": "IfcCartesianPoint", "coordinates": [9, 0]}]}}]}]})");
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  TTransformNode *Grid = FindTransform(Root.get(), "TIfcGrid");
  ASSERT_NE(Grid, nullptr);
  const auto All = Shapes(Grid);
  ASSERT_EQ(All.size(), 2u);
  // Red belongs to the U axis and green to the V axis, in the order of the shapes. Axis B has no
  // curve and yields no shape, which is why two remain of three axes.
  const TVector3 Expected[] = {{1, 0, 0}, {0, 1, 0}};
  for (int I = 0; I < 2; ++I) {
    auto *Appearance = dynamic_cast<TAppearanceNode *>(All[I]->FdAppearance->Value());
    ASSERT_NE(Appearance, nullptr);
    auto *Unlit = dynamic_cast<TUnlitMaterialNode *>(Appearance->FdMaterial->Value());
    ASSERT_NE(Unlit, nullptr);
    EXPECT_EQ(Unlit->FdEmissiveColor->Value().X, Expected[I].X);
    EXPECT_EQ(Unlit->FdEmissiveColor->Value().Y, Expected[I].Y);
    EXPECT_FLOAT_EQ(Unlit->FdTransparency->Value(), 0.5f);
  }
}

TEST(IfcX3D, SavingASceneWritesOneMeshInANewProject)
{
  const auto Dir = std::filesystem::temp_directory_path() / "zelmar_ifc_save_test";
  std::filesystem::create_directories(Dir);
  const std::string Url = "file://" + (Dir / "box.ifcjson").string();
  TX3DNodeOwner<TX3DRootNode> Scene(TX3DRootNode::Create("", ""));
  // The nodes are raw pointers handed to their parents step by step, the shape to the Transform
  // and the Transform to the scene, whose owner then frees the whole tree.
  auto *Shape = TShapeNode::Create("", "");
  Shape->SetGeometry(TBoxNode::Create("", ""));
  auto *Moved = TTransformNode::Create("", "");
  Moved->SetTranslation({10, 0, 0});
  Moved->FdChildren->Add(Shape);
  Scene->FdChildren->Add(Moved);
  // Nothing in this scene came from IFC, so the saver has to supply the project and its site,
  // building and storey by itself. Their names are checked after the reload below.
  SaveNode(*Scene, Url);

  const auto File = LoadIfcFile(Url);
  ASSERT_NE(File->Project(), nullptr);
  const TIfcPolygonalFaceSet *Mesh = nullptr;
  // A face set that still has a pending reference is passed over, so Mesh is one that was read
  // with its contents. With several of them the last would be kept; that there is one mesh shows
  // in the shape count after the reload.
  for (Integer I = 0; I < File->ComponentCount(); ++I)
    if (auto *Found = dynamic_cast<TIfcPolygonalFaceSet *>(File->Components(I));
        Found && Found->PendingRef().empty())
      Mesh = Found;
  ASSERT_NE(Mesh, nullptr);
  // One face per triangle, three vertices of its own each. How many triangles a Box
  // gives depends on the triangulation the program installs (the tool's is tested in
  // the IFC tool tests).
  ASSERT_GT(Mesh->Faces()->Count(), 0);
  auto *Points = dynamic_cast<TIfcCartesianPointList3D *>(Mesh->Coordinates());
  ASSERT_NE(Points, nullptr);
  ASSERT_EQ(Points->CoordList()->Count(), 3 * Mesh->Faces()->Count());
  // In scene space: the box of size 2 around (10, 0, 0).
  for (Int64 I = 0; I < Points->CoordList()->Count(); ++I)
    EXPECT_GE((*Points->CoordList())[I].X, 9) << I;

  // The second reading goes through the general loader and looks at the graph instead of the
  // entities, so it also proves that a saved file can be converted again.
  TX3DNodeOwner<TX3DRootNode> Loaded(LoadNode(Url));
  for (const char *Class : {"TIfcSite", "TIfcBuilding", "TIfcBuildingStorey"})
    ASSERT_NE(FindTransform(Loaded.get(), Class), nullptr) << Class;
  EXPECT_EQ(IfcMetadataString(FindTransform(Loaded.get(), "TIfcSite"), "IFC_Name"), "My Site");
  EXPECT_EQ(IfcMetadataString(FindTransform(Loaded.get(), "TIfcBuilding"), "IFC_Name"), "My Building");
  EXPECT_EQ(IfcMetadataString(FindTransform(Loaded.get(), "TIfcBuildingStorey"), "IFC_Name"),
            "My Building Storey");
  // The mesh hangs below a building element proxy and comes back as a single indexed face set,
  // without the split into sides and caps that an extrusion has.
  const auto LoadedShapes = Shapes(FindTransform(Loaded.get(), "TIfcBuildingElementProxy"));
  ASSERT_EQ(LoadedShapes.size(), 1u);
  EXPECT_NE(GeometryOf<TIndexedFaceSetNode>(LoadedShapes[0]), nullptr);
  std::filesystem::remove_all(Dir);
}

TEST(IfcX3D, RoundTripThroughX3DKeepsElementsPlacementsAndMaterials)
{
  // The building with a material associated to the wall.
  std::string Json = Building;
  // This text occurs once in Building, inside the wall, so it marks the place where the wall can
  // be given its association, by reference to m1.
  const std::string Tag = R"("tag": "T-1",)";
  Json.replace(Json.find(Tag), Tag.size(),
               Tag + R"( "hasAssociations": [{"type": "IfcRelAssociatesMaterial", "ref": "m1"}],)");
  // rfind gives the bracket that closes the data array; the text is cut there and closed anew
  // after the extra entity. The relation m1 thus stands behind the wall that refers to it, so the
  // reader has to resolve a reference to something it has not met yet.
  Json = Json.substr(0, Json.rfind(']')) + R"(,
    {"type": "IfcRelAssociatesMaterial", "globalId": "m1", "relatedObjects": ["w1"],
     "relatingMaterial": {"type": "IfcMaterial", "name": "Brick"}}
  ]
})";
  const auto File = ReadIfcJsonText(Json);
  TZelmarIfcMapping Mapping;
  Mapping.SetOptimizeAssumingOneMapping(true);
  Mapping.Load(*File, "");
  TX3DNodeOwner<TX3DRootNode> Root(Mapping.RootNode());
  TTransformNode *WallNode = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(WallNode, nullptr);
  WallNode->SetTranslation({4, 5, 0});
  // The move has to reach the model before writing, because the writer is given File and not the
  // graph. Without this call the text would still place the wall at (1, 0, 0).
  EXPECT_EQ(Mapping.UpdatePlacementsFromX3D(), 1);

  // The model goes through text and back, so what is checked from here on can come from nothing
  // but the written JSON.
  const auto Again = ReadIfcJsonText(WriteIfcJsonText(*File));
  TX3DNodeOwner<TX3DRootNode> Root2(IfcToX3D(*Again, ""));
  TTransformNode *Wall2 = FindTransform(Root2.get(), "TIfcWall");
  ASSERT_NE(Wall2, nullptr);
  EXPECT_EQ(IfcMetadataString(Wall2, "IFC_Tag"), "T-1");
  EXPECT_EQ(Wall2->FdTranslation->Value().X, 4);
  EXPECT_EQ(Wall2->FdTranslation->Value().Y, 5);
  TTransformNode *Storey2 = FindTransform(Root2.get(), "TIfcBuildingStorey");
  ASSERT_NE(Storey2, nullptr);
  EXPECT_EQ(Storey2->FdTranslation->Value().Z, 3);
  EXPECT_EQ(FindTransform(Storey2, "TIfcWall"), Wall2);
  EXPECT_EQ(Shapes(Wall2).size(), 2u);
  // The material association survives, still naming the wall.
  const TIfcRelAssociatesMaterial *Association = nullptr;
  for (Integer I = 0; I < Again->ComponentCount(); ++I)
    if (auto *Found = dynamic_cast<TIfcRelAssociatesMaterial *>(Again->Components(I)))
      if (Found->PendingRef().empty())
        Association = Found;
  ASSERT_NE(Association, nullptr);
  auto *Material = dynamic_cast<TIfcMaterial *>(Association->RelatingMaterial());
  ASSERT_NE(Material, nullptr);
  EXPECT_EQ(Material->Name(), "Brick");
  ASSERT_EQ(Association->RelatedObjects()->Count(), 1);
  EXPECT_EQ((*Association->RelatedObjects())[0]->GlobalId(), "w1");
}

TEST(IfcX3D, CyclesInGeometryAreSkippedWithWarnings)
{
  // Each case closes a loop in the items of one proxy's body, then converts.
  struct TCase {
    const char *Name;
    // A plain function pointer: the lambdas below can capture nothing and get the file and the
    // body as arguments.
    void (*MakeCycle)(TIfcFile &File, TIfcShapeRepresentation &Body);
  };
  const TCase Cases[] = {
      {"boolean operand",
       [](TIfcFile &File, TIfcShapeRepresentation &Body) {
         // Two results hold each other as first operand, a loop of length two. A check that
         // compared an operand just with its direct holder would miss it.
         auto *Boolean = new TIfcBooleanResult(&File);
         auto *Inner = new TIfcBooleanResult(&File);
         Boolean->SetFirstOperand(Inner);
         Inner->SetFirstOperand(Boolean);
         Body.Items()->Add(Boolean);
       }},
      {"trimmed curve",
       [](TIfcFile &File, TIfcShapeRepresentation &Body) {
         // The shortest loop: the curve is its own basis curve.
         auto *Trimmed = new TIfcTrimmedCurve(&File);
         Trimmed->SetBasisCurve(Trimmed);
         Body.Items()->Add(Trimmed);
       }},
      {"composite curve",
       [](TIfcFile &File, TIfcShapeRepresentation &Body) {
         auto *Curve = new TIfcCompositeCurve(&File);
         auto *Segment = new TIfcCompositeCurveSegment(&File);
         // The loop runs through a second entity: from the curve to its segment and back to the
         // curve.
         Segment->SetParentCurve(Curve);
         Curve->Segments()->Add(Segment);
         Body.Items()->Add(Curve);
       }},
      {"composite curve as a profile",
       [](TIfcFile &File, TIfcShapeRepresentation &Body) {
         auto *Curve = new TIfcCompositeCurve(&File);
         auto *Segment = new TIfcCompositeCurveSegment(&File);
         Segment->SetParentCurve(Curve);
         Curve->Segments()->Add(Segment);
         // The same loop as in the case before, reached from a solid through its profile. Here the
         // curve is to become the outline of an extrusion and not line shapes, so the cycle has to
         // be noticed there as well.
         auto *Profile = new TIfcArbitraryClosedProfileDef(&File);
         Profile->SetOuterCurve(Curve);
         auto *Solid = new TIfcExtrudedAreaSolid(&File);
         Solid->SetSweptArea(Profile);
         Solid->SetDepth(1);
         Body.Items()->Add(Solid);
       }},
      {"mapped representation",
       [](TIfcFile &File, TIfcShapeRepresentation &Body) {
         auto *Map = new TIfcRepresentationMap(&File);
         // The loop leads from the body to the mapped item, on to the map and back to the body, so
         // it passes through a representation and not just through items.
         auto *Mapped = new TIfcMappedItem(&File);
         Mapped->SetMappingSource(Map);
         Map->SetMappedRepresentation(&Body); // the body maps itself
         Body.Items()->Add(Mapped);
       }},
  };
  for (const auto &C : Cases) {
    test::TLogCapture Log;
    // New entities are handed the file, which keeps them. Nothing here deletes one, even where
    // they point at each other in a ring.
    TIfcFile File(nullptr);
    auto *Project = new TIfcProject(&File);
    File.SetProject(Project);
    // Sets up the context that ModelContext hands to the polyline representation below, so it has
    // to come before that call.
    Project->SetupModelContext();
    auto *Proxy = new TIfcBuildingElementProxy(&File);
    Project->AddIsDecomposedBy(Proxy);
    // This call creates the representation that the case then extends. It also puts a sound item
    // beside the looping one, to show that skipping the cycle does not cost the body its other
    // geometry.
    Proxy->AddPolylineRepresentation(Project->ModelContext(), std::vector<TVector3>{{0, 0, 0}, {1, 0, 0}});
    auto *Body = dynamic_cast<TIfcShapeRepresentation *>((*Proxy->Representation()->Representations())[0]);
    ASSERT_NE(Body, nullptr);
    C.MakeCycle(File, *Body);
    TX3DNodeOwner<TX3DRootNode> Root;
    ASSERT_NO_THROW(Root.reset(IfcToX3D(File, ""))) << C.Name;
    EXPECT_NE(Log.WarningText().find("Cycle through"), std::string::npos) << C.Name << "\n"
                                                                          << Log.WarningText();
    EXPECT_GE(Shapes(Root.get()).size(), 1u) << C.Name; // the polyline is still there
  }
}

TEST(IfcX3D, OpeningsShowTheElementFaintAndTheOpeningOnceReddened)
{
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
      "relatingObject": "p", "relatedObjects": ["w"]}]},
    {"type": "IfcWall", "globalId": "w", "hasOpenings": [{"type": "IfcRelVoidsElement", "globalId": "v",
        "relatingBuildingElement": "w", "relatedOpeningElement": "o"}],
     "representation": {"type": "IfcProductDefinitionShape", "representations": [{"type": "IfcShapeRepresentation",
       "items": [{"type": "IfcExtrudedAreaSolid", "depth": 3, "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 4, "yDim": 0.2},
                  "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]}}]}]}},
    {"type": "IfcOpeningElement", "globalId": "o",
     "representation": {"type": "IfcProductDefinitionShape", "representations": [{"type": "IfcShapeRepresentation",
       "items": [{"type": "IfcExtrudedAreaSolid", "depth": 2, "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 1, "yDim": 0.2},
                  "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]}}]}]}}]})");
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  // The opening is not listed under the project. It enters the graph through the wall's
  // hasOpenings relation.
  TTransformNode *Opening = FindTransform(Root.get(), "TIfcOpeningElement");
  ASSERT_NE(Opening, nullptr);
  const auto OpeningShapes = Shapes(Opening);
  ASSERT_EQ(OpeningShapes.size(), 2u);
  auto *Appearance = dynamic_cast<TAppearanceNode *>(OpeningShapes[0]->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  EXPECT_EQ(OpeningShapes[1]->FdAppearance->Value(), Appearance); // one appearance for the product
  auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  // Multiplied once although two shapes use the material.
  EXPECT_FLOAT_EQ(Material->FdDiffuseColor->Value().Y, 0.8f * 0.33f);
  // The emissive colour gets the same 0.8 x 0.33 = 0.264 as the diffuse one. Applying the factor
  // once for each of the two shapes would leave about 0.087.
  EXPECT_FLOAT_EQ(Material->FdEmissiveColor->Value().Y, 0.8f * 0.33f);
  EXPECT_EQ(OpeningShapes[0]->Shading(), shWireframe);
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  // The wall's own shapes come before those of the opening below it, so shape 0 belongs to the
  // wall.
  auto *WallShape = Shapes(Wall)[0];
  auto *WallMaterial = dynamic_cast<TMaterialNode *>(
      dynamic_cast<TAppearanceNode *>(WallShape->FdAppearance->Value())->FdMaterial->Value());
  ASSERT_NE(WallMaterial, nullptr);
  EXPECT_FLOAT_EQ(WallMaterial->FdTransparency->Value(), 0.8f);
}

namespace {

/* A project with Walls walls side by side, each an extruded rectangle; the wall Voided (when in
   range) has one opening. */
std::unique_ptr<TIfcFile> RowOfWalls(int Walls, int Voided)
{
  // A negative Voided gives a row without openings. The walls get no material, so they fall back
  // to the default appearance, which the sharing tests depend on. The entities are kept by the
  // file, and the returned pointer owns the file, so the caller has to hold it while the model is
  // in use.
  auto File = std::make_unique<TIfcFile>(nullptr);
  auto *Project = new TIfcProject(File.get());
  File->SetProject(Project);
  // Builds the body from the inside out: profile, solid, representation, definition, product. X is
  // the width of the rectangle: 1 for a wall, which at a spacing of 1 makes neighbours touch, and
  // 0.5 for an opening.
  const auto Body = [&](TIfcProduct &Product, Single X) {
    auto *Profile = new TIfcRectangleProfileDef(File.get());
    Profile->SetXDim(X);
    Profile->SetYDim(0.2f);
    auto *Solid = new TIfcExtrudedAreaSolid(File.get());
    Solid->SetSweptArea(Profile);
    Solid->SetExtrudedDirection(new TIfcDirection(File.get(), {0, 0, 1}));
    Solid->SetDepth(3);
    auto *Shape = new TIfcShapeRepresentation(File.get());
    Shape->Items()->Add(Solid);
    auto *Definition = new TIfcProductDefinitionShape(File.get());
    Definition->Representations()->Add(Shape);
    Product.SetRepresentation(Definition);
  };
  for (int I = 0; I < Walls; ++I) {
    auto *Wall = new TIfcWall(File.get());
    Body(*Wall, 1);
    Wall->SetTranslation({Single(I), 0, 0});
    Project->AddIsDecomposedBy(Wall);
    if (I == Voided) {
      auto *Opening = new TIfcOpeningElement(File.get());
      Body(*Opening, 0.5f);
      Wall->AddOpening(Opening);
    }
  }
  return File;
}

// Gives null for a missing appearance and also for a material of another kind, such as the unlit
// one that lines use, so a caller's ASSERT_NE checks the kind of material too.
TMaterialNode *MaterialOf(TShapeNode *Shape)
{
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  return Appearance ? dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value()) : nullptr;
}

} // namespace

TEST(IfcX3D, EqualMetadataAndDefaultAppearancesAreSharedButAdjustedOnlyWhereMeant)
{
  // The number of walls has to exceed the 256 holders allowed for one shared node, or the limit
  // checked below would not be reached. Wall 7 has 7 walls before it and 292 after it, so an
  // adjustment leaking in either direction would show.
  const int Walls = 300, Voided = 7;
  const auto File = RowOfWalls(Walls, Voided);
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const auto All = Shapes(Root.get());
  // Sides and caps for 300 walls and one opening: 2 x 301 = 602 shapes.
  ASSERT_EQ(All.size(), std::size_t(2 * (Walls + 1)));
  // These sets hold node addresses, so their sizes count distinct nodes. Equal copies would count
  // separately, which is how missing sharing is noticed.
  std::set<TX3DNode *> Appearances, ShapeMetadata, WallMetadata;
  for (TShapeNode *Shape : All) {
    EXPECT_EQ(IfcMetadataString(Shape, "IFC_ClassName"), "TIfcExtrudedAreaSolid");
    ShapeMetadata.insert(Shape->FdMetadata->Value());
    Appearances.insert(Shape->FdAppearance->Value());
  }
  // The project's children: one decomposition Group per wall.
  auto *Project = dynamic_cast<TTransformNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Project, nullptr);
  ASSERT_EQ(Project->FdChildren->Count(), Walls);
  const auto WallAt = [&](Integer I) {
    auto *Group = dynamic_cast<TGroupNode *>(Project->FdChildren->Items(I));
    return Group ? dynamic_cast<TTransformNode *>(Group->FdChildren->Items(0)) : nullptr;
  };
  for (Integer I = 0; I < Walls; ++I) {
    TTransformNode *Wall = WallAt(I);
    ASSERT_NE(Wall, nullptr);
    EXPECT_EQ(IfcMetadataString(Wall, "IFC_ClassName"), "TIfcWall");
    WallMetadata.insert(Wall->FdMetadata->Value());
    // Only the voided wall and its opening are adjusted; the walls sharing their appearance
    // before it are not.
    for (TShapeNode *Shape : Shapes(Wall)) {
      TMaterialNode *Material = MaterialOf(Shape);
      ASSERT_NE(Material, nullptr);
      // Shapes(Wall) includes the shapes of the opening, because the opening lies below its wall.
      // Membership in the opening's own list tells the two kinds apart.
      TTransformNode *Opening = FindTransform(Wall, "TIfcOpeningElement");
      const auto OpeningShapes = Opening ? Shapes(Opening) : std::vector<TShapeNode *>{};
      const bool OfOpening =
          std::find(OpeningShapes.begin(), OpeningShapes.end(), Shape) != OpeningShapes.end();
      if (I != Voided) {
        EXPECT_FLOAT_EQ(Material->FdTransparency->Value(), 0) << I;
        EXPECT_FLOAT_EQ(Material->FdDiffuseColor->Value().Y, 0.8f) << I;
        EXPECT_EQ(Shape->Shading(), shDefault) << I;
      } else if (OfOpening) {
        EXPECT_FLOAT_EQ(Material->FdDiffuseColor->Value().Y, 0.8f * 0.33f);
        EXPECT_EQ(Shape->Shading(), shWireframe);
      } else {
        EXPECT_FLOAT_EQ(Material->FdTransparency->Value(), 0.8f);
        EXPECT_FLOAT_EQ(Material->FdDiffuseColor->Value().Y, 0.8f);
      }
    }
  }
  // A few shared nodes serve hundreds of holders, none of them a crowd.
  EXPECT_LE(ShapeMetadata.size(), 10u);
  EXPECT_LE(WallMetadata.size(), 10u);
  // The other 299 walls have 598 shapes, and with at most 256 holders for each node these need at
  // least 3 appearances; the voided wall and its opening bring their own. The upper bound leaves
  // some room, but is far below one appearance per wall.
  EXPECT_GE(Appearances.size(), 2u);
  EXPECT_LE(Appearances.size(), 12u);
  for (TX3DNode *Node : Appearances)
    EXPECT_LE(Node->ParentFieldsCount(), 256);
  // The adjusted wall and opening use no appearance of the others.
  std::set<TX3DNode *> Unadjusted;
  for (Integer I = 0; I < Walls; ++I)
    if (I != Voided)
      for (TShapeNode *Shape : Shapes(WallAt(I)))
        Unadjusted.insert(Shape->FdAppearance->Value());
  const auto Own = Shapes(WallAt(Voided));
  // Two shapes of the wall and two of its opening; both pairs must be free of appearances used
  // elsewhere.
  ASSERT_EQ(Own.size(), 4u);
  for (TShapeNode *Shape : Own)
    EXPECT_EQ(Unadjusted.count(Shape->FdAppearance->Value()), 0u);
}

TEST(IfcX3D, BooleanResultInAVoidedWallIsAsFaintAsTheWall)
{
  // The difference is adjusted to opacity 0.9 first, then the voided wall to 0.2: both apply.
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
      "relatingObject": "p", "relatedObjects": ["w"]}]},
    {"type": "IfcWall", "globalId": "w", "hasOpenings": [{"type": "IfcRelVoidsElement", "globalId": "v",
        "relatingBuildingElement": "w", "relatedOpeningElement": "o"}],
     "representation": {"type": "IfcProductDefinitionShape", "representations": [{"type": "IfcShapeRepresentation",
       "items": [{"type": "IfcBooleanResult", "operator": "DIFFERENCE",
         "firstOperand": {"type": "IfcExtrudedAreaSolid", "depth": 3,
           "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 4, "yDim": 0.2},
           "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]}}}]}]}},
    {"type": "IfcOpeningElement", "globalId": "o",
     "representation": {"type": "IfcProductDefinitionShape", "representations": [{"type": "IfcShapeRepresentation",
       "items": [{"type": "IfcExtrudedAreaSolid", "depth": 2, "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 1, "yDim": 0.2},
                  "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]}}]}]}}]})");
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(Wall, nullptr);
  const auto All = Shapes(Wall);
  ASSERT_EQ(All.size(), 4u); // the difference's two shapes, the opening's two
  for (TShapeNode *Shape : All) {
    TMaterialNode *Material = MaterialOf(Shape);
    ASSERT_NE(Material, nullptr);
    // Wireframe marks the shapes of the opening, which are left out here because they are reddened
    // instead of faded.
    if (Shape->Shading() != shWireframe) {
      // The later value stands by itself: 1 - 0.2 = 0.8. Multiplying the two opacities would give
      // 1 - 0.9 x 0.2 = 0.82 and make the difference fainter than a plain voided wall.
      EXPECT_FLOAT_EQ(Material->FdTransparency->Value(), 0.8f);
    }
  }
}

TEST(IfcX3D, SharedNodesSurviveWritingAndReading)
{
  // Shared metadata and appearances are written once (DEF) and then by USE; read back, every
  // node still answers its own metadata.
  const auto File = RowOfWalls(3, -1);
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
  const std::filesystem::path Path = std::filesystem::temp_directory_path() / "ifc_x3d_shared_test.x3dv";
  SaveNode(*Root, Path.string());
  TX3DNodeOwner<TX3DRootNode> Again(LoadNode(Path.string()));
  std::filesystem::remove(Path);
  const auto Before = Shapes(Root.get()), After = Shapes(Again.get());
  ASSERT_EQ(After.size(), Before.size());
  for (TShapeNode *Shape : After) {
    EXPECT_EQ(IfcMetadataString(Shape, "IFC_ClassName"), "TIfcExtrudedAreaSolid");
    // No wall is voided, so nothing is adjusted, and the 6 shapes have to point at one and the
    // same appearance node after reading. Equal copies would fail this comparison of addresses.
    EXPECT_EQ(Shape->FdAppearance->Value(), After[0]->FdAppearance->Value());
  }
  TTransformNode *Wall = FindTransform(Again.get(), "TIfcWall");
  ASSERT_NE(Wall, nullptr);
  EXPECT_EQ(Shapes(Wall).size(), 2u);
}

TEST(IfcX3D, PlacementRelativeToAnUnplacedPlacementEndsUnderTheSite)
{
  // The building's placement (1, 0, 0) is relative to "lx" (0, 2, 0), which no product
  // uses and which is relative to the site's placement (10, 0, 0): the building ends at
  // (11, 2, 0) in world space.
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(R"({
  "type": "IFC.JSON", "version": "0.0.1", "schemaIdentifier": "IFC4", "timeStamp": "2024-01-01",
  "data": [
    {"type": "IfcProject", "globalId": "p1", "name": "P", "isDecomposedBy": [{"type": "IfcRelAggregates", "ref": "r1"}]},
    {"type": "IfcRelAggregates", "globalId": "r1", "relatingObject": "p1", "relatedObjects": ["s1"]},
    {"type": "IfcSite", "globalId": "s1", "objectPlacement": "ls",
     "isDecomposedBy": [{"type": "IfcRelAggregates", "ref": "r2"}]},
    {"type": "IfcRelAggregates", "globalId": "r2", "relatingObject": "s1", "relatedObjects": ["b1"]},
    {"type": "IfcBuilding", "globalId": "b1", "objectPlacement": "lb"},
    {"type": "IfcLocalPlacement", "globalId": "ls",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [10, 0, 0]}}},
    {"type": "IfcLocalPlacement", "globalId": "lx", "placementRelTo": "ls",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [0, 2, 0]}}},
    {"type": "IfcLocalPlacement", "globalId": "lb", "placementRelTo": "lx",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [1, 0, 0]}}}
  ]
})");
  TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, "file:///site.ifcjson"));
  TTransformNode *Site = FindTransform(Root.get(), "TIfcSite");
  // Inside this test the name hides the JSON text Building from the top of the file.
  TTransformNode *Building = FindTransform(Root.get(), "TIfcBuilding");
  ASSERT_NE(Site, nullptr);
  ASSERT_NE(Building, nullptr);
  TVector3 World(0, 0, 0);
  int Levels = 0;
  // Climbs from the building towards the root and adds up the translations, which is enough
  // because no placement here rotates or scales. The climb goes on while a node has exactly one
  // parent; a shared node would have no single path, so N becomes null there. Levels ends it after
  // 50 steps.
  for (TX3DNode *N = Building; N && N != Root.get() && Levels < 50; ++Levels) {
    if (auto *T = dynamic_cast<TTransformNode *>(N))
      World = World + T->FdTranslation->Value();
    N = N->ParentFieldsCount() == 1 ? N->ParentFieldsNode(0) : nullptr;
  }
  // 10 from the site, 0 from lx and 1 from the building make 11. If lx were passed over, Y would
  // be 0; if the site were, X would be 1.
  EXPECT_FLOAT_EQ(World.X, 11);
  EXPECT_FLOAT_EQ(World.Y, 2);
  EXPECT_FLOAT_EQ(World.Z, 0);
  EXPECT_EQ(Log.CountWarnings("Cannot find parent"), 0);
  EXPECT_EQ(Log.WarningText(), "");
}
