// The arrays generator's layers after the normals: texture coordinates, fog
// coordinates, custom shader attributes, tangents and skinning.

#include <string>

#include "engine/render/arrays_generator_internal.h"
#include "engine/render/geometry_arrays.h"

namespace zelmar {

void TCoordinateArraysGenerator::PrepareTexCoords(bool &)
{
  TexImplementation = tiNone;
}

void TCoordinateArraysGenerator::GenerateTexCoordsBegin() {}

void TCoordinateArraysGenerator::GenerateTexCoordsVertex(Integer) {}

void TCoordinateArraysGenerator::PrepareLaterLayers(bool &) {}

void TCoordinateArraysGenerator::LaterLayersBegin() {}

void TCoordinateArraysGenerator::LaterLayersVertex(Integer) {}

bool TCoordinateArraysGenerator::GetTextureCoord(Integer, Cardinal, TVector4 &Result)
{
  Result = TVector4{0, 0, 0, 1};
  return false;
}

void TCoordinateArraysGenerator::CalculateFaceTangent(Integer, Integer, Integer) {}

} // namespace zelmar
