// The geometry arrays the renderer draws, made from a shape's geometry node by the
// arrays generator. A geometry without a generator that still reports its polygons is
// drawn as triangle fans with a flat normal per triangle.
// This is the renderer's only contact with geometry nodes for its arrays.
#include <span>

#include "engine/base/delegate.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

namespace {

/* Collects the triangle corners of the polygons a geometry reports. */
struct TFanCollector {
  const TVector3List *Points = nullptr;
  std::vector<TVector3> Positions;

  void Polygon(std::span<const Cardinal> Polygon)
  {
    const std::size_t Start = Positions.size();
    for (std::size_t i = 2; i < Polygon.size(); ++i)
      for (Cardinal Index : {Polygon[0], Polygon[i - 1], Polygon[i]}) {
        if (Int64(Index) >= Points->Count()) {
          // A bad index drops the whole polygon.
          Positions.resize(Start);
          return;
        }
        Positions.push_back((*Points)[Index]);
      }
  }
};

} // namespace

std::unique_ptr<TGeometryArrays> GenerateShapeArrays(TShape &Shape, Cardinal TexCoordsNeeded,
                                                     Integer TangentsCoordinateSet)
{
  TAbstractGeometryNode *Geometry = Shape.Geometry();
  if (Geometry == nullptr)
    return nullptr;
  if (auto Generator = CreateArraysGenerator(Shape)) {
    Generator->TexCoordsNeeded = TexCoordsNeeded;
    if (TangentsCoordinateSet >= 0 && ArraysGeneratorBumpMappingAllowed(Geometry)) {
      Generator->ShapeBumpMappingUsed = true;
      Generator->ShapeBumpMappingTextureCoordinatesId = TangentsCoordinateSet;
    }
    return Generator->GenerateArrays();
  }
  TX3DGraphTraverseState &State = Shape.State();
  TMFVec3f *Coord = nullptr;
  try {
    Coord = Geometry->Coordinates(State);
  } catch (const ENotCoordinateBasedNode &) {
    return nullptr;
  }
  if (Coord == nullptr || Coord->Count() == 0)
    return nullptr;
  const bool Ccw = Geometry->CcwOrDefault();
  TFanCollector Collector;
  Collector.Points = &Coord->Items();
  Geometry->CoordPolygons(State, TPolygonHandler::Method<&TFanCollector::Polygon>(&Collector));
  const std::vector<TVector3> &Positions = Collector.Positions;
  if (Positions.empty())
    return nullptr;

  auto Arrays = std::make_unique<TGeometryArrays>();
  Arrays->SetPrimitive(gpTriangles);
  Arrays->SetCullBackFaces(Geometry->Solid());
  Arrays->SetFrontFaceCcw(Ccw);
  Arrays->SetCount(Integer(Positions.size()));
  for (std::size_t i = 0; i < Positions.size(); i += 3) {
    TVector3 N = TVector3::CrossProduct(Positions[i + 1] - Positions[i], Positions[i + 2] - Positions[i]);
    N = N.Normalize();
    if (!Ccw)
      N = -N;
    for (std::size_t j = i; j < i + 3; ++j) {
      *Arrays->Position(Integer(j)) = Positions[j];
      *Arrays->Normal(Integer(j)) = N;
    }
  }
  return Arrays;
}

} // namespace zelmar
