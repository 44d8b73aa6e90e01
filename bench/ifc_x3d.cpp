// IFC to X3D: a generated building of N elements (walls, slabs, and openings in every tenth wall),
// 1000 elements per storey, each an extruded rectangle placed relative to its storey, converted
// to an X3D graph. Reported for 10k and 100k elements: the time per element shows whether the
// conversion is linear (the goal: 100k within 2 s on one core). The conversion alone is timed;
// freeing the graph is timed by BM_IfcX3DFree beside it. Counters: X3D nodes made per element
// and heap bytes per element (glibc mallinfo2 and the node memory pool's blocks in use, the
// graph only); a node shared by USE counts once; page faults per element (getrusage, minor
// faults of the conversion). The first repetition is the first conversion in the process (its
// memory is fresh, so it pays the page faults): what a user gets, and the figure to watch; run
// one size per process for it, e.g. --benchmark_filter=BM_IfcToX3D/100000/.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/base/carved_memory.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_x3d.h"
#include "engine/x3d/core/x3d_fields_node.h"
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

/* The nodes of the graph under Node, each counted once. */
void CountNodes(TX3DNode *Node, std::unordered_set<TX3DNode *> &Seen)
{
  std::vector<TX3DNode *> Stack{Node};
  while (!Stack.empty()) {
    TX3DNode *N = Stack.back();
    Stack.pop_back();
    if (!N || !Seen.insert(N).second)
      continue;
    for (Integer I = 0; I < N->FieldsCount(); ++I)
      if (auto *SF = dynamic_cast<TSFNode *>(N->FieldIfMade(I)))
        Stack.push_back(SF->Value());
      else if (auto *MF = dynamic_cast<TMFNode *>(N->FieldIfMade(I)))
        for (Integer J = 0; J < MF->Count(); ++J)
          Stack.push_back(MF->Items(J));
  }
}

long MinorFaults()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

/* The heap's bytes in use, and the node memory pool's blocks in use (nodes are carved from
   regions of their own, which mallinfo2 does not see). */
double HeldBytes()
{
  return double(mallinfo2().uordblks) + double(CarvedPoolState().BlocksInUse() * CarvedBlockSize);
}

void BM_IfcToX3D(benchmark::State &State)
{
  const int Elements = static_cast<int>(State.range(0));
  const auto File = MakeBuilding(Elements);
  double HeapBytes = 0;
  for (auto _ : State) {
    const double Before = HeldBytes();
    const long FaultsBefore = MinorFaults();
    TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
    State.PauseTiming();
    State.counters["faults/element"] = double(MinorFaults() - FaultsBefore) / Elements;
    HeapBytes = HeldBytes() - Before;
    std::unordered_set<TX3DNode *> Seen;
    CountNodes(Root.get(), Seen);
    State.counters["nodes/element"] = double(Seen.size()) / Elements;
    Seen = {};
    Root.reset();
    State.ResumeTiming();
  }
  State.counters["bytes/element"] = HeapBytes / Elements;
  State.SetItemsProcessed(State.iterations() * Elements);
}

/* Freeing the graph that BM_IfcToX3D makes (the conversion itself not timed). */
void BM_IfcX3DFree(benchmark::State &State)
{
  const int Elements = static_cast<int>(State.range(0));
  const auto File = MakeBuilding(Elements);
  for (auto _ : State) {
    State.PauseTiming();
    TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, ""));
    State.ResumeTiming();
    Root.reset();
  }
  State.SetItemsProcessed(State.iterations() * Elements);
}

BENCHMARK(BM_IfcToX3D)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_IfcX3DFree)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
