// IFC JSON as a model format of the registry: loading gives the X3D graph of the model, saving
// writes the triangles of a scene as one mesh in a new IFC project.

#include <memory>
#include <string>

#include "engine/base/stream_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/mime_types.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_x3d.h"
#include "engine/math/vector_lists.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {

TX3DRootNode *LoadIfcModel(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  const std::string Text = ReadStreamToString(Stream);
  std::unique_ptr<TIfcFile> File = ReadIfcJsonText(Text, BaseUrl);
  return IfcToX3D(*File, BaseUrl);
}

/* Collects the triangles of a scene in scene space, with no vertex shared. */
class TSaveTriangulateHelper {
public:
  TVector3List Vertices;
  TIntegerList Indexes;

  void AddShape(TShape &Shape)
  {
    TAbstractGeometryNode *Geometry = Shape.Geometry();
    const TMatrix4 &M = Shape.State().Transform();
    const auto PointsOf = [](TX3DNode *Coord) -> const TVector3List * {
      auto *C = dynamic_cast<TCoordinateNode *>(Coord);
      return C ? &C->FdPoint->Items() : nullptr;
    };
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Faces->FdCoord->Value());
      if (!Points)
        return;
      const TInt32List &Index = Faces->FdCoordIndex->Items();
      Int64 Start = 0;
      for (Int64 I = 0; I <= Index.Count(); ++I)
        if (I == Index.Count() || Index[I] < 0) {
          for (Int64 J = Start + 1; J + 1 < I; ++J)
            Triangle(M, *Points, Index[Start], Index[J], Index[J + 1]);
          Start = I + 1;
        }
    } else if (auto *Triangles = dynamic_cast<TTriangleSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Triangles->FdCoord->Value());
      if (!Points)
        return;
      for (Int64 I = 0; I + 2 < Points->Count(); I += 3)
        Triangle(M, *Points, I, I + 1, I + 2);
    } else if (auto *Indexed = dynamic_cast<TIndexedTriangleSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Indexed->FdCoord->Value());
      if (!Points)
        return;
      const TInt32List &Index = Indexed->FdIndex->Items();
      for (Int64 I = 0; I + 2 < Index.Count(); I += 3)
        Triangle(M, *Points, Index[I], Index[I + 1], Index[I + 2]);
    }
  }

private:
  void Triangle(const TMatrix4 &M, const TVector3List &Points, Int64 A, Int64 B, Int64 C)
  {
    // Indexes outside the points are not triangles of the shape.
    if (A < 0 || B < 0 || C < 0 || A >= Points.Count() || B >= Points.Count() || C >= Points.Count())
      return;
    for (Int64 Corner : {A, B, C}) {
      Indexes.Add(static_cast<Integer>(Vertices.Count()));
      Vertices.Add(M.MultPoint(Points[Corner]));
    }
    Indexes.Add(-1);
  }
};

void SaveIfcModel(TX3DRootNode &RootNode, TStream &Stream, const TZelmarSceneSaveOptions *)
{
  const std::unique_ptr<TIfcFile> File = X3DToIfc(RootNode);
  const std::string Text = WriteIfcJsonText(*File);
  Stream.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

} // namespace

std::unique_ptr<TIfcFile> X3DToIfc(TX3DRootNode &RootNode)
{
  auto File = std::make_unique<TIfcFile>(nullptr);
  auto *Project = new TIfcProject(File.get());
  File->SetProject(Project);
  Project->AddDefaultUnits();
  Project->SetupModelContext();
  auto *Site = new TIfcSite(File.get());
  Site->SetName("My Site");
  Project->AddIsDecomposedBy(Site);
  auto *Building = new TIfcBuilding(File.get());
  Building->SetName("My Building");
  Site->AddIsDecomposedBy(Building);
  auto *Storey = new TIfcBuildingStorey(File.get());
  Storey->SetName("My Building Storey");
  Building->AddIsDecomposedBy(Storey);
  auto *Proxy = new TIfcBuildingElementProxy(File.get());

  TZelmarSceneCore Scene(nullptr);
  // A scene's own root is copied, so that the shown scene is not touched.
  if (RootNode.Scene())
    Scene.Load(static_cast<TX3DRootNode *>(RootNode.DeepCopy()), true);
  else
    Scene.Load(&RootNode, false);
  TSaveTriangulateHelper Collector;
  const TShapeList &Shapes = Scene.Shapes().TraverseList(true, false, false);
  for (Integer I = 0; I < static_cast<Integer>(Shapes.Count()); ++I)
    Collector.AddShape(*Shapes[I]);
  Proxy->AddMeshRepresentation(
      Project->ModelContext(),
      std::span<const TVector3>(Collector.Vertices.begin(), Collector.Vertices.end()),
      std::span<const Integer>(Collector.Indexes.begin(), Collector.Indexes.end()), false);
  Storey->AddContainedElement(Proxy);
  return File;
}

void RegisterIfcModelFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadIfcModel;
  Format->OnSave = &SaveIfcModel;
  Format->MimeTypes = {"application/x-ifc-json"};
  Format->FileFilters = "IFC (*.ifcjson)";
  Format->Extensions = {".ifcjson"};
  RegisterModelFormat(std::move(Format));
  UriMimeExtensions()[".ifcjson"] = "application/x-ifc-json";
}

} // namespace zelmar
