// IFC to X3D: a generated building of N elements (walls, slabs, and openings in every tenth wall),
// 1000 elements per storey, each an extruded rectangle placed relative to its storey, converted
// to an X3D graph. Reported for 10k and 100k elements: the time per element shows whether the
// conversion is linear.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_x3d.h"
#include "engine/x3d/core/x3d_root_node.h"

using namespace zelmar;

namespace {

TIfcExtrudedAreaSolid *Extrusion(TIfcFile &File, Single X, Single Y, Single Depth)
{
  auto *Profile = new TIfcRectangleProfileDef(&File);
  Profile->SetXDim(X);
  Profile->SetYDim(Y);
  auto *Solid = new TIfcExtrudedAreaSolid(&File);
  Solid->SetSweptArea(Profile);
  Solid->SetExtrudedDirection(new TIfcDirection(&File, {0, 0, 1}));
  Solid->SetDepth(Depth);
  return Solid;
}

void AddBody(TIfcFile &File, TIfcProduct &Product, TIfcRepresentationItem *Item)
{
  auto *Shape = new TIfcShapeRepresentation(&File);
  Shape->SetRepresentationIdentifier("Body");
  Shape->Items()->Add(Item);
  auto *Definition = new TIfcProductDefinitionShape(&File);
  Definition->Representations()->Add(Shape);
  Product.SetRepresentation(Definition);
}

std::unique_ptr<TIfcFile> MakeBuilding(int Elements)
{
  auto File = std::make_unique<TIfcFile>(nullptr);
  auto *Project = new TIfcProject(File.get());
  File->SetProject(Project);
  auto *Site = new TIfcSite(File.get());
  Project->AddIsDecomposedBy(Site);
  auto *Building = new TIfcBuilding(File.get());
  Site->AddIsDecomposedBy(Building);
  TIfcBuildingStorey *Storey = nullptr;
  for (int I = 0; I < Elements; ++I) {
    if (I % 1000 == 0) {
      Storey = new TIfcBuildingStorey(File.get());
      Building->AddIsDecomposedBy(Storey);
      Storey->SetTranslation({0, 0, Single(I / 1000) * 3});
    }
    const Single X = Single(I % 100), Y = Single((I / 100) % 10) * 5;
    TIfcElement *Element;
    if (I % 3 == 2) {
      auto *Slab = new TIfcSlab(File.get());
      AddBody(*File, *Slab, Extrusion(*File, 1, 5, 0.2f));
      Element = Slab;
    } else {
      auto *Wall = new TIfcWall(File.get());
      AddBody(*File, *Wall, Extrusion(*File, 1, 0.2f, 3));
      Element = Wall;
      if (I % 10 == 0) {
        auto *Opening = new TIfcOpeningElement(File.get());
        AddBody(*File, *Opening, Extrusion(*File, 0.5f, 0.2f, 2));
        Wall->AddOpening(Opening);
      }
    }
    Element->SetTranslation({X, Y, 0});
    Element->SetPlacementRelTo(Storey);
    Storey->AddContainedElement(Element);
  }
  return File;
}

void BM_IfcToX3D(benchmark::State &State)
{
  const int Elements = static_cast<int>(State.range(0));
  const auto File = MakeBuilding(Elements);
  for (auto _ : State) {
    TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
    benchmark::DoNotOptimize(Root.get());
  }
  State.SetItemsProcessed(State.iterations() * Elements);
}
// 100k elements are the target size; with the X3D node core as it is (about 180 KB of model
// and graph per element) they need about 18 GB, so the benchmark stops at 20k: pass
// --benchmark_filter=BM_IfcToX3D/100000 after adding the argument on a machine that has the memory.
BENCHMARK(BM_IfcToX3D)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
