// Polygons of a model's index list: ear-cutting triangulation, polygon normals and
// the flat and crease-angle normals of the whole list, on small integer
// coordinates (so that equal, collinear and self-intersecting polygons are common).
// Input: one flags byte (bit 0 convex, bit 1 counter-clockwise), one crease angle
// byte, one vertex count byte, three signed bytes per vertex, then the index list
// as signed bytes (negative ends a polygon; indexes may pass the vertices).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/math/normal_generation.h"
#include "engine/math/triangulation.h"
#include "engine/math/vector_lists.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

struct TChecker {
  Integer Count = 0;
  Integer Offset = 0;
  void Add(const TVector3Integer &T)
  {
    for (Integer P : {T.X, T.Y, T.Z})
      ZELMAR_FUZZ_CHECK(P >= Offset && P < Offset + Count);
  }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Flags = In.Byte();
  const bool Convex = Flags & 1, FromCcw = Flags & 2;
  const Single CreaseAngle = Single(In.Byte()) / 40.0f;
  const int VertexCount = In.Byte();
  TVector3List Coord;
  for (int i = 0; i < VertexCount && In.Remaining() >= 3; ++i) {
    const Single X = Single(std::int8_t(In.Byte())), Y = Single(std::int8_t(In.Byte())),
                 Z = Single(std::int8_t(In.Byte()));
    Coord.Add(Vector3(X, Y, Z));
  }
  TInt32List CoordIndex;
  while (!In.Empty())
    CoordIndex.Add(std::int8_t(In.Byte()));

  try {
    // Each polygon triangulated on its own, as the face-set generators do.
    const Integer *Indexes = CoordIndex.ItemsPointer();
    const Integer Total = Integer(CoordIndex.Count());
    Integer Faces = 0;
    for (Integer Start = 0; Start < Total;) {
      Integer End = Start;
      while (End < Total && Indexes[End] >= 0)
        ++End;
      TChecker Checker;
      Checker.Count = End - Start;
      Checker.Offset = Start;
      const auto Proc = TTriangulatorProc::Method<&TChecker::Add>(&Checker);
      TriangulateFace(Indexes + Start, End - Start, Coord.ItemsPointer(), Integer(Coord.Count()), Proc,
                      Start);
      TriangulateConvexFace(End - Start, Proc, Start);
      IndexedPolygonNormal(Indexes + Start, End - Start, Coord.ItemsPointer(), Integer(Coord.Count()),
                           TVector3::Zero(), Convex);
      ++Faces;
      Start = End + 1;
    }
    const auto Flat = CreateFlatNormals(CoordIndex, Coord, FromCcw, Convex);
    ZELMAR_FUZZ_CHECK(Flat->Count() == Faces);
    const auto Creased = CreateNormals(CoordIndex, Coord, CreaseAngle, FromCcw, Convex);
    ZELMAR_FUZZ_CHECK(Creased->Count() == CoordIndex.Count());
  } catch (const Exception &) {
  }
  return 0;
}
