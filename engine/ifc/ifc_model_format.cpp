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
#include "engine/scene/callable_delegate.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

namespace {

TX3DRootNode *LoadIfcModel(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  std::unique_ptr<TIfcFile> File;
  {
    // The text goes before the conversion, which then needs no room beside it.
    const std::string Text = ReadStreamToString(Stream);
    File = ReadIfcJsonText(Text, BaseUrl);
  }
  return IfcToX3D(*File, BaseUrl);
}

/* Collects the triangles of a scene in scene space, with no vertex shared: every
   geometry through the shape's own triangulation (primitives, strips, fans, grids,
   extrusions, NURBS...). */
class TSaveTriangulateHelper {
public:
  TVector3List Vertices;
  TIntegerList Indexes;

  void AddShape(TShape &Shape)
  {
    auto Add = CallableDelegate<void(TObject *, const TTriangle3 &, const TTriangle3 &, const TTriangle4 &,
                                     const TFaceIndex &)>([this](TObject *, const TTriangle3 &Position,
                                                                 const TTriangle3 &, const TTriangle4 &,
                                                                 const TFaceIndex &) {
      for (const TVector3 &Corner : Position.Data) {
        Indexes.Add(static_cast<Integer>(Vertices.Count()));
        Vertices.Add(Corner);
      }
      Indexes.Add(-1);
    });
    Shape.Triangulate(Add.Delegate(), false);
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
