// The leaves of the arrays generator: how each family of geometry nodes forms its
// primitives, and the choice of leaf for a node.

#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/triangles.h"
#include "engine/math/triangulation.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/arrays_generator_internal.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {

/* Colour, normal and tangent sources common to the X3D composed geometries. */
void TakeComposedSources(TAbstractGeometryNode *Geometry, TAbstractColorNode *&ColorNode, TMFColor *&Color,
                         TMFColorRGBA *&ColorRGBA, const TVector3List *&Normals, bool &NormalsCcw)
{
  ColorNode = Geometry->ColorNode();
  Color = Geometry->Color();
  ColorRGBA = Geometry->ColorRGBA();
  TMFVec3f *N = Geometry->NormalList();
  Normals = N ? &N->Items() : nullptr;
  NormalsCcw = Geometry->CcwOrDefault();
}

// --- Face sets ------------------------------------------------------------------------------

class TIndexedFaceSetGenerator : public TCoordinateArraysGenerator {
public:
  explicit TIndexedFaceSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    auto *Node = static_cast<TIndexedFaceSetNode *>(Geometry);
    TexCoordIndex = Node->FdTexCoordIndex;
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    if (Normals) {
      NormalIndex = Node->FdNormalIndex;
      if (Node->NormalPerVertex())
        NorImplementation = NormalIndex->Count() > 0 ? niPerVertexNormalIndexed : niPerVertexCoordIndexed;
      else
        NorImplementation = NormalIndex->Count() > 0 ? niPerFaceNormalIndexed : niPerFace;
    } else
      SetNormalsFromCreaseAngle(Node->CreaseAngle(), Node->Convex());
    Convex = Node->Convex();
    ColorPerVertex = Node->ColorPerVertex();
    ColorIndex = Node->FdColorIndex;
  }

protected:
  bool Convex = true;
  bool PolygonsFromCoordIndex() const override { return true; }

  /* Calls Body(RangeNumber, Begin, End) per polygon of CoordIndex. */
  template <class F> void ForEachPolygon(F Body) const
  {
    if (!CoordIndex)
      return;
    const TInt32List &Items = CoordIndex->Items();
    const Integer Count = Integer(Items.Count());
    Integer Range = 0;
    Integer I = 0;
    while (I < Count) {
      const Integer Begin = I;
      while (I < Count && Items[I] >= 0)
        ++I;
      if (I > Begin)
        Body(Range++, Begin, I);
      else
        ++Range;
      ++I;
    }
  }

  /* The triangles of the non-convex polygon [Begin, End), as positions offset by Begin. */
  const std::vector<TVector3Integer> &Triangulate(Integer Begin, Integer End)
  {
    FTriangles.clear();
    std::vector<Integer> Indices(std::size_t(End - Begin));
    for (Integer P = Begin; P < End; ++P)
      Indices[std::size_t(P - Begin)] = CoordIndex->Items()[P];
    TriangulateFace(Indices.data(), Integer(Indices.size()), Coord->Items().L(), Coord->Count(),
                    TTriangulatorProc::Method<&TIndexedFaceSetGenerator::AddTriangle>(this), Begin);
    return FTriangles;
  }

  void PrepareIndexesPrimitives() override
  {
    const bool Wire = Wireframe();
    Int64 IndexesCount = 0;
    ForEachPolygon([&](Integer, Integer Begin, Integer End) {
      const Integer N = End - Begin;
      if (Wire)
        IndexesCount += 2 * N;
      else if (Convex)
        IndexesCount += 3 * std::max(N - 2, 0);
      else
        IndexesCount += 3 * Int64(Triangulate(Begin, End).size());
    });
    if (Wire)
      PrepareWireframe();
    else
      Arrays->SetPrimitive(gpTriangles);
    std::unique_ptr<TFaceIndexList> Faces;
    if (FacesNeeded)
      Faces = std::make_unique<TFaceIndexList>();
    IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    IndexPositions = std::make_unique<TUInt32List>();
    IndexesFromCoordIndex->SetCapacity(IndexesCount);
    IndexPositions->SetCapacity(IndexesCount);
    if (!CoordIndex)
      return;
    const TInt32List &Items = CoordIndex->Items();
    ForEachPolygon([&](Integer, Integer Begin, Integer End) {
      auto Emit = [&](Integer P) {
        IndexPositions->Add(std::uint32_t(P));
        IndexesFromCoordIndex->Add(std::uint32_t(Items[P]));
        if (Faces)
          Faces->Add(TFaceIndex{Begin, End});
      };
      if (Wire) {
        for (Integer P = Begin; P <= End - 2; ++P) {
          Emit(P);
          Emit(P + 1);
        }
        Emit(End - 1);
        Emit(Begin);
      } else if (Convex) {
        for (Integer J = Begin; J <= End - 3; ++J) {
          Emit(Begin);
          Emit(J + 1);
          Emit(J + 2);
        }
      } else
        for (const TVector3Integer &T : Triangulate(Begin, End)) {
          Emit(T.X);
          Emit(T.Y);
          Emit(T.Z);
        }
    });
    if (Faces)
      Arrays->SetFaces(std::move(Faces));
  }

  void GenerateCoordinate() override
  {
    ForEachPolygon(
        [&](Integer Range, Integer Begin, Integer End) { GenerateCoordsRange(Range, Begin, End); });
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    const Integer Begin = Integer(BeginIndex);
    const Integer End = Integer(EndIndex);
    if (End - Begin >= 3)
      CalculateFaceTangent(Begin, Begin + 1, Begin + 2);
    if (!Convex) {
      const std::vector<TVector3Integer> Triangles = Triangulate(Begin, End);
      for (const TVector3Integer &T : Triangles) {
        GenerateVertex(T.X);
        GenerateVertex(T.Y);
        GenerateVertex(T.Z);
      }
    } else
      for (Integer J = Begin; J <= End - 3; ++J) {
        GenerateVertex(Begin);
        GenerateVertex(J + 1);
        GenerateVertex(J + 2);
      }
  }

private:
  void AddTriangle(const TVector3Integer &T) { FTriangles.push_back(T); }
  std::vector<TVector3Integer> FTriangles;
};

// --- Triangle sets ---------------------------------------------------------------------------

class TTriangleSetGenerator : public TCoordinateArraysGenerator {
public:
  explicit TTriangleSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    if (auto *Indexed = dynamic_cast<TIndexedTriangleSetNode *>(Geometry)) {
      TexCoordIndex = Indexed->FdIndex;
      ColorIndex = Indexed->FdIndex;
    }
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    ColorPerVertex = true;
    auto *Composed = static_cast<TAbstractComposedGeometryNode *>(Geometry);
    if (!Normals && Composed->NormalPerVertex() && dynamic_cast<TIndexedTriangleSetNode *>(Geometry))
      Normals = SmoothNormals();
    if (Normals)
      NorImplementation = CoordIndex ? niPerVertexCoordIndexed : niPerVertexNonIndexed;
    else
      NorImplementation = niNone;
  }

protected:
  void PrepareIndexesPrimitives() override
  {
    if (Wireframe()) {
      PrepareWireframe();
      const Integer N = CoordCount() / 3;
      auto Lines = std::make_unique<TUInt32List>();
      for (Integer T = 0; T < N; ++T) {
        const Integer P[3] = {3 * T, 3 * T + 1, 3 * T + 2};
        for (Integer E = 0; E < 3; ++E) {
          const Integer A = P[E], B = P[(E + 1) % 3];
          Lines->Add(std::uint32_t(CoordIndex ? CoordIndexAt(A) : A));
          Lines->Add(std::uint32_t(CoordIndex ? CoordIndexAt(B) : B));
        }
      }
      if (CoordIndex)
        IndexesFromCoordIndex = std::move(Lines);
      else
        Arrays->SetIndexes(std::move(Lines));
      return;
    }
    Arrays->SetPrimitive(gpTriangles);
    if (!CoordIndex)
      return;
    IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    IndexesFromCoordIndex->AssignCheckUnsigned(CoordIndex->Items());
    IndexesFromCoordIndex->SetCount(IndexesFromCoordIndex->Count() / 3 * 3);
    if (FacesNeeded) {
      auto Faces = std::make_unique<TFaceIndexList>();
      for (Int64 I = 0; I < IndexesFromCoordIndex->Count(); ++I) {
        const Integer K = Integer(I / 3);
        Faces->Add(TFaceIndex{3 * K, 3 * K + 2});
      }
      Arrays->SetFaces(std::move(Faces));
    }
  }

  void GenerateCoordinate() override
  {
    const Integer Count = CoordCount();
    for (Integer Off = 0; Off + 2 < Count; Off += 3) {
      if (NorImplementation == niNone)
        FaceNormal = TriangleNormal(GetVertex(Off), GetVertex(Off + 1), GetVertex(Off + 2));
      CalculateFaceTangent(Off, Off + 1, Off + 2);
      GenerateVertex(Off);
      GenerateVertex(Off + 1);
      GenerateVertex(Off + 2);
    }
  }
};

} // namespace

std::unique_ptr<TCoordinateArraysGenerator> CreateLeafGenerator(const TArraysGeneratorSource &Source)
{
  TX3DNode *Node = Source.Geometry;
  if (dynamic_cast<TIndexedFaceSetNode *>(Node))
    return std::make_unique<TIndexedFaceSetGenerator>(Source);
  if (dynamic_cast<TTriangleSetNode *>(Node) || dynamic_cast<TIndexedTriangleSetNode *>(Node))
    return std::make_unique<TTriangleSetGenerator>(Source);
  return nullptr;
}

bool ArraysGeneratorExists(TX3DNode *Node)
{
  return dynamic_cast<TIndexedFaceSetNode *>(Node) || dynamic_cast<TTriangleSetNode *>(Node) ||
         dynamic_cast<TIndexedTriangleSetNode *>(Node);
}

bool ArraysGeneratorBumpMappingAllowed(TX3DNode *Node)
{
  return ArraysGeneratorExists(Node);
}

} // namespace zelmar
