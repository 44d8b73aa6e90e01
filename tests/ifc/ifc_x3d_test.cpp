#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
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
  ASSERT_EQ(Coord->FdPoint->Count(), 10);
  // The box of the wall in its own space: depth 2.5 although the direction is (0, 0, 2).
  TVector3 Min{1e9, 1e9, 1e9}, Max{-1e9, -1e9, -1e9};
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
  EXPECT_EQ(CapIndex, (std::vector<std::int32_t>{0, 2, 4, 6, -1, 1, 3, 5, 7}));
  EXPECT_EQ(Log.WarningText(), "");
}

TEST(IfcX3D, MovedTransformUpdatesPlacement)
{
  const auto File = ReadIfcJsonText(Building);
  TZelmarIfcMapping Mapping;
  Mapping.SetOptimizeAssumingOneMapping(true);
  Mapping.Load(*File, "");
  TX3DNodeOwner<TX3DRootNode> Root(Mapping.RootNode());
  EXPECT_THROW(Mapping.SetOptimizeAssumingOneMapping(false), Exception);
  TTransformNode *Wall = FindTransform(Root.get(), "TIfcWall");
  ASSERT_NE(Wall, nullptr);
  auto *WallProduct = Mapping.ProductOfNode(Shapes(Wall)[0]);
  ASSERT_NE(WallProduct, nullptr);
  EXPECT_EQ(WallProduct->Name(), "Wall");
  Wall->SetTranslation({5, 6, 7});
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

TEST(IfcX3D, UnsafeInputIsRefusedWithWarnings)
{
  struct TCase {
    const char *Name;
    const char *Json;
    const char *Warning;
  };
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
  std::ofstream(Path) << Building;
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode("file://" + Path.string()));
  ASSERT_NE(Root, nullptr);
  EXPECT_NE(FindTransform(Root.get(), "TIfcWall"), nullptr);

  const auto Bad = Dir / "bad.ifcjson";
  std::ofstream(Bad) << R"({"type": "IFC.JSON", "data": []})";
  EXPECT_THROW(LoadNode("file://" + Bad.string()), Exception);
  std::filesystem::remove_all(Dir);
}
