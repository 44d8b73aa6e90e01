// The triangles of a shape from its geometry arrays, for the scene's collision octrees
// (installed into the scene library at start-up).

#include "engine/render/shape_triangulation.h"

#include <memory>

#include "engine/base/exceptions.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/shape.h"

namespace zelmar {

namespace {

TVector4 TexCoordAt(const TGeometryArrays &Arrays, Integer Vertex)
{
  // Only the first texture unit is read. Without one, or when its coordinates are generated rather
  // than stored, each vertex gets (0, 0, 0, 1).
  const TGeometryTexCoord *Unit = Arrays.TexCoords().empty() ? nullptr : Arrays.TexCoords()[0].get();
  if (Unit == nullptr || Unit->Generation != tgExplicit)
    return TVector4(0, 0, 0, 1);
  switch (Unit->Dimensions) {
  case 2: {
    const TVector2 V = *Arrays.TexCoord2D(0, Vertex);
    return TVector4(V.X, V.Y, 0, 1);
  }
  case 3: {
    const TVector3 V = *Arrays.TexCoord3D(0, Vertex);
    return TVector4(V.X, V.Y, V.Z, 1);
  }
  case 4:
    return *Arrays.TexCoord4D(0, Vertex);
  default:
    throw EInternalError("Arrays.TexCoord[0].Dimensions? at TShape.localtriangulate");
  }
}

// Generates the shape's arrays and passes each triangle to Callback, with fans and strips split
// up. The arrays live only for this call, so positions, normals and texture coordinates are copied
// into the triangle first.
void ArraysTriangulate(TShape &Shape, const TTriangleEvent &Callback, bool FrontFaceAlwaysCcw)
{
  std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(Shape);
  if (!Generator) {
    ShapeBoxPlaceholderTriangulate(Shape, Callback, FrontFaceAlwaysCcw);
    return;
  }
  Generator->FacesNeeded = true;
  std::unique_ptr<TGeometryArrays> Arrays = Generator->GenerateArrays();
  const TGeometryArrays &A = *Arrays;
  const bool Indexed = A.Indexes() != nullptr;
  const Integer N = Indexed ? Integer(A.Indexes()->Count()) : A.Count();
  // Triangles are turned only when the caller wants counter-clockwise fronts and the arrays have
  // clockwise ones.
  const bool Reverse = FrontFaceAlwaysCcw && !A.FrontFaceCcw();
  auto Emit = [&](Integer Offset, Integer I0, Integer I1, Integer I2) {
    Integer V[3] = {Offset + I0, Offset + I1, Offset + I2};
    TFaceIndex Face{-1, -1};
    // Faces are looked up by the place in the index sequence, so this must come before the indexes
    // are replaced by vertex numbers below. Past the end of the list the face stays -1, -1.
    if (A.Faces() != nullptr && Offset + I0 < Integer(A.Faces()->Count()))
      Face = (*A.Faces())[Offset + I0];
    for (Integer &Index : V)
      if (Indexed)
        Index = Integer((*A.Indexes())[Index]);
    TTriangle3 Position, Normal;
    TTriangle4 TexCoord;
    for (Integer K = 0; K < 3; ++K) {
      Position.Data[K] = *A.Position(V[K]);
      Normal.Data[K] = *A.Normal(V[K]);
      TexCoord.Data[K] = TexCoordAt(A, V[K]);
    }
    Callback(&Shape, Position, Normal, TexCoord, Face);
  };
  auto Run = [&](Integer Offset, Integer Count) {
    switch (A.Primitive()) {
    case gpTriangles:
      // An incomplete triangle at the end is dropped: Count 7 gives triangles at 0 and 3.
      for (Integer K = 0; K + 2 < Count; K += 3)
        Reverse ? Emit(Offset, K + 1, K, K + 2) : Emit(Offset, K, K + 1, K + 2);
      break;
    case gpTriangleFan:
      // Five vertices give 0 1 2, 0 2 3 and 0 3 4; reversing swaps the last two of each.
      for (Integer I = 0; I + 2 < Count; ++I)
        Reverse ? Emit(Offset, 0, I + 2, I + 1) : Emit(Offset, 0, I + 1, I + 2);
      break;
    case gpTriangleStrip:
      // Every second triangle of a strip winds the other way, so its first two corners are
      // swapped: I = 1 gives 2 1 3. With Reverse the even ones are swapped instead.
      for (Integer I = 0; I + 2 < Count; ++I)
        ((I % 2 == 0) != Reverse) ? Emit(Offset, I, I + 1, I + 2) : Emit(Offset, I + 1, I, I + 2);
      break;
    default:
      break;
    }
  };
  if (A.Counts() != nullptr) {
    Integer Offset = 0;
    for (const Cardinal Count : *A.Counts()) {
      // Runs lie one after another; the first that would reach past the N available vertices ends
      // the walk.
      if (Offset + Integer(Count) > N)
        break;
      Run(Offset, Integer(Count));
      Offset += Integer(Count);
    }
  } else
    Run(0, N);
}

} // namespace

void InstallShapeArraysTriangulator()
{
  SetShapeLocalTriangulator(&ArraysTriangulate);
}

void UninstallShapeArraysTriangulator()
{
  SetShapeLocalTriangulator(nullptr);
}

} // namespace zelmar
