// The leaves of the arrays generator: how each family of geometry nodes forms its
// primitives, and the choice of leaf for a node.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/math/triangles.h"
#include "engine/math/triangulation.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/arrays_generator_internal.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

/* Colour, normal and tangent sources common to the X3D composed geometries. */
void TakeComposedSources(TAbstractGeometryNode *Geometry, TAbstractColorNode *&ColorNode, TMFColor *&Color,
                         TMFColorRGBA *&ColorRGBA, const TVector3List *&Normals, bool &NormalsCcw)
{
  // Gathers the attribute sources shared by the composed geometries. The pointers are borrowed
  // from the geometry node, so the node has to outlive the generator's use of them. A null Normals
  // result is meaningful: the leaf constructors take it as the sign that they must work out
  // normals themselves.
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
  // The base is constructed first, so Geometry is already set when the fields are read. The
  // static_cast in TakeX3DFields relies on CreateLeafGenerator having checked the node's type.
  explicit TIndexedFaceSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    TakeX3DFields();
  }

protected:
  struct TVRML1Leaf {};
  /* For the VRML 1.0 face set: the sources are set by that leaf. */
  TIndexedFaceSetGenerator(const TArraysGeneratorSource &S, TVRML1Leaf) : TCoordinateArraysGenerator(S) {}

private:
  // Reads the X3D node's fields and picks how normals are looked up. It is kept out of the
  // VRML1Leaf constructor because the VRML 1.0 node is a different class, for which the cast below
  // would be invalid.
  void TakeX3DFields()
  {
    auto *Node = static_cast<TIndexedFaceSetNode *>(Geometry);
    TexCoordIndex = Node->FdTexCoordIndex;
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    // Given normals are chosen by two questions: per vertex or per face, and with or without a
    // normalIndex. An empty normalIndex falls back to coordIndex for per-vertex normals and to the
    // face number for per-face ones. Without given normals, the crease angle decides instead.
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
    // For items 0 1 2 -1 -1 3 the body is called with (0, 0, 3) and (2, 5, 6). End is exclusive
    // and stands on the negative item, or on Count when the last polygon has no terminator. A
    // terminator at the very end adds no extra polygon.
    if (!CoordIndex)
      return;
    const Integer *Items = CoordIndex->Items().ItemsPointer();
    const Integer Count = Integer(CoordIndex->Items().Count());
    Integer Range = 0;
    Integer I = 0;
    while (I < Count) {
      const Integer Begin = I;
      while (I < Count && Items[I] >= 0)
        ++I;
      // An empty polygon gets no call but still uses up a number. The range number therefore stays
      // the polygon's ordinal in the index list, which is what Triangulation().Range is asked
      // with.
      if (I > Begin)
        Body(Range++, Begin, I);
      else
        ++Range;
      ++I;
    }
  }

  /* The triangles of every non-convex polygon, cut once (by smooth normals, or here). */
  const TConcavePolygonTriangles &Triangulation()
  {
    // Filled lazily and then shared by the index pass and the vertex pass, so both see identical
    // triangles. It dereferences CoordIndex and Coord, hence callers must have established that
    // there is an index list before coming here.
    if (!ConcaveTriangles) {
      ConcaveTriangles = std::make_unique<TConcavePolygonTriangles>();
      TriangulateConcavePolygons(CoordIndex->Items(), Coord->Items(), *ConcaveTriangles, nullptr);
    }
    return *ConcaveTriangles;
  }

  // Builds the index list in one counting pass and one writing pass. The order of positions
  // written here has to match the order in which GenerateCoordsRange visits vertices, since both
  // describe the same primitives.
  void PrepareIndexesPrimitives() override
  {
    const bool Wire = Wireframe();
    Int64 IndexesCount = 0;
    // Counts the output before anything is allocated. A pentagon needs 2 * 5 = 10 line indexes in
    // wireframe, or 3 * (5 - 2) = 9 triangle indexes when filled. Polygons with one or two corners
    // count as zero when filled, because the max keeps N - 2 from going negative.
    if (!Wire && !Convex && CoordIndex)
      IndexesCount = 3 * Int64(Triangulation().Triangles.size());
    else
      ForEachPolygon([&](Integer, Integer Begin, Integer End) {
        const Integer N = End - Begin;
        IndexesCount += Wire ? 2 * N : 3 * std::max(N - 2, 0);
      });
    if (Wire)
      PrepareWireframe();
    else
      Arrays->SetPrimitive(gpTriangles);
    std::unique_ptr<TFaceIndexList> Faces;
    if (FacesNeeded)
      Faces = std::make_unique<TFaceIndexList>();
    // Only normals given per index position read the positions.
    const bool KeepPositions = NorImplementation == niPerVertexNonIndexed;
    IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    if (KeepPositions)
      IndexPositions = std::make_unique<TUInt32List>();
    // Without coordIndex the counting pass found nothing, so the lists stay allocated but empty.
    // Returning here also keeps the code below from dereferencing a null index list.
    if (!CoordIndex) {
      IndexesFromCoordIndex->SetCapacity(IndexesCount);
      if (KeepPositions)
        IndexPositions->SetCapacity(IndexesCount);
      return;
    }
    // Every emitted position is inside a polygon of the index list, so the items are read
    // and the outputs written without checks; the outputs are sized once.
    IndexesFromCoordIndex->SetCount(IndexesCount);
    if (KeepPositions)
      IndexPositions->SetCount(IndexesCount);
    if (Faces)
      Faces->SetCapacity(IndexesCount);
    // Two kinds of number are in play from here on: a position is a place in coordIndex, while an
    // index is the coordinate number stored at that place. OutPositions receives the former and
    // OutIndexes the latter.
    const Integer *Items = CoordIndex->Items().ItemsPointer();
    std::uint32_t *OutPositions = KeepPositions ? IndexPositions->ItemsPointer() : nullptr;
    std::uint32_t *OutIndexes = IndexesFromCoordIndex->ItemsPointer();
    if (Convex && !Wire && !Faces)
      // The usual case in a tight loop: the fans of convex polygons, no face list.
      ForEachPolygon([&](Integer, Integer Begin, Integer End) {
        // Reading the first item without a check is possible because ForEachPolygon skips empty
        // polygons. Items 7 8 9 5 at positions 0 to 3 give the triangles 7 8 9 and 7 9 5, with
        // positions 0 1 2 and 0 2 3.
        const std::uint32_t First = std::uint32_t(Items[Begin]);
        // For fewer than three corners End - 3 lies below Begin, so the loop body does not run and
        // nothing is written, in agreement with the zero counted above.
        for (Integer J = Begin; J <= End - 3; ++J, OutIndexes += 3) {
          if (OutPositions) {
            OutPositions[0] = std::uint32_t(Begin);
            OutPositions[1] = std::uint32_t(J + 1);
            OutPositions[2] = std::uint32_t(J + 2);
            OutPositions += 3;
          }
          OutIndexes[0] = First;
          OutIndexes[1] = std::uint32_t(Items[J + 1]);
          OutIndexes[2] = std::uint32_t(Items[J + 2]);
        }
      });
    else if (!Convex && !Wire && !Faces)
      // The triangles of the non-convex polygons, in polygon order as the vertex pass walks them.
      for (const TVector3Integer &T : Triangulation().Triangles) {
        // The triangulation holds positions in coordIndex, not coordinate numbers. They can be
        // stored as they are in the position list, but must go through Items to become indexes.
        if (OutPositions) {
          OutPositions[0] = std::uint32_t(T.X);
          OutPositions[1] = std::uint32_t(T.Y);
          OutPositions[2] = std::uint32_t(T.Z);
          OutPositions += 3;
        }
        OutIndexes[0] = std::uint32_t(Items[T.X]);
        OutIndexes[1] = std::uint32_t(Items[T.Y]);
        OutIndexes[2] = std::uint32_t(Items[T.Z]);
        OutIndexes += 3;
      }
    else
      ForEachPolygon([&](Integer Range, Integer Begin, Integer End) {
        // Adds one entry to each list in use, which keeps positions, indexes and faces parallel:
        // entry K of one describes the same corner as entry K of the others.
        auto Emit = [&](Integer P) {
          if (OutPositions)
            *OutPositions++ = std::uint32_t(P);
          *OutIndexes++ = std::uint32_t(Items[P]);
          if (Faces)
            Faces->Add(TFaceIndex{Begin, End});
        };
        if (Wire) {
          // Writes the edges between neighbouring corners, then the closing edge. Corners 0 1 2
          // give the pairs 0-1, 1-2 and 2-0, which is two entries per corner, as counted.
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
          for (const TVector3Integer &T : Triangulation().Range(Range)) {
            Emit(T.X);
            Emit(T.Y);
            Emit(T.Z);
          }
      });
    // Sets the final length from how far the write pointers moved, so that entries which were
    // counted but not written do not stay in the lists.
    if (KeepPositions)
      IndexPositions->SetCount(OutPositions - IndexPositions->ItemsPointer());
    IndexesFromCoordIndex->SetCount(OutIndexes - IndexesFromCoordIndex->ItemsPointer());
    if (Faces)
      Arrays->SetFaces(std::move(Faces));
  }

  void GenerateCoordinate() override
  {
    // Nothing per polygon or per vertex to write: every value was filled by the begin step.
    if (!CalculateTangents && !VertexStepNeeded())
      return;
    // Walks the polygons in the same order and with the same numbering as the index pass, which
    // the lookup of triangles by range number depends on.
    ForEachPolygon(
        [&](Integer Range, Integer Begin, Integer End) { GenerateCoordsRange(Range, Begin, End); });
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    // The base step runs before any vertex of the polygon is generated, so per-range state is in
    // place when GenerateVertex is called.
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    const Integer Begin = Integer(BeginIndex);
    const Integer End = Integer(EndIndex);
    // One tangent serves the whole polygon and is taken from its first three corners. Polygons
    // with fewer corners span no plane, and reading Begin + 2 could run past their end.
    if (End - Begin >= 3)
      CalculateFaceTangent(Begin, Begin + 1, Begin + 2);
    if (!VertexStepNeeded())
      return;
    // The primitive stored by PrepareIndexesPrimitives tells which mode was chosen, so wireframe
    // is not decided a second time here.
    if (Arrays->Primitive() == gpLines) {
      // Wireframe: along the polygon's edges, as the line indexes are.
      for (Integer P = Begin; P < End; ++P) {
        GenerateVertex(P);
        // The last corner is joined back to the first. For a polygon at positions 4 to 6 the
        // visits are 4 5, 5 6 and 6 4.
        GenerateVertex(P + 1 < End ? P + 1 : Begin);
      }
    } else if (!Convex) {
      for (const TVector3Integer &T : Triangulation().Range(RangeNumber)) {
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
};

// --- Triangle sets ---------------------------------------------------------------------------

class TTriangleSetGenerator : public TCoordinateArraysGenerator {
public:
  // Serves both the indexed and the unindexed node. The indexed one has a single index field, so
  // texture coordinates and colours are looked up through the same list as the coordinates.
  explicit TTriangleSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    if (auto *Indexed = dynamic_cast<TIndexedTriangleSetNode *>(Geometry)) {
      TexCoordIndex = Indexed->FdIndex;
      ColorIndex = Indexed->FdIndex;
    }
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    ColorPerVertex = true;
    auto *Composed = static_cast<TAbstractComposedGeometryNode *>(Geometry);
    // Smooth normals are computed for the indexed node alone. An unindexed triangle set shares no
    // vertices through an index, so without given normals it gets a flat normal per triangle by
    // way of niNone.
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
      // Integer division drops an incomplete last triangle. Each whole one yields three edges, so
      // positions 0 1 2 become the line pairs 0-1, 1-2 and 2-0.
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
      // With an index, the list is kept for the base class as the coordinate indexes. Without one,
      // vertex positions already are the final indexes and go straight to the arrays.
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
    // Cuts the copy down to whole triangles: 8 items become 8 / 3 * 3 = 6. The loop in
    // GenerateCoordinate stops at the same place, because it requires Off + 2 to be below the
    // count.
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
    const bool Wire = Arrays->Primitive() == gpLines;
    for (Integer Off = 0; Off + 2 < Count; Off += 3) {
      // Under niNone no normals are supplied, so the face normal must be ready before the
      // triangle's vertices are generated. The other modes skip this work.
      if (NorImplementation == niNone)
        FaceNormal = TriangleNormal(GetVertex(Off), GetVertex(Off + 1), GetVertex(Off + 2));
      CalculateFaceTangent(Off, Off + 1, Off + 2);
      if (Wire)
        // Along the triangle's edges, as the line indexes are.
        for (const Integer P : {Off, Off + 1, Off + 1, Off + 2, Off + 2, Off})
          GenerateVertex(P);
      else {
        GenerateVertex(Off);
        GenerateVertex(Off + 1);
        GenerateVertex(Off + 2);
      }
    }
  }
};

// --- Quad sets -------------------------------------------------------------------------------

/* IndexedQuadSet through its "index", QuadSet through its coordinates in order (the
   triangle indexes then go straight to the arrays). */
class TQuadSetGenerator : public TCoordinateArraysGenerator {
public:
  // Handles both quad nodes. CoordIndex being null or not is what separates them in the later
  // steps, while the cast here is needed just to reach the index field.
  explicit TQuadSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    if (auto *Indexed = dynamic_cast<TIndexedQuadSetNode *>(Geometry)) {
      TexCoordIndex = Indexed->FdIndex;
      ColorIndex = Indexed->FdIndex;
    }
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    ColorPerVertex = true;
    auto *Composed = static_cast<TAbstractComposedGeometryNode *>(Geometry);
    // Unlike the triangle set, the unindexed quad set also asks for smooth normals when
    // normalPerVertex is set. Its polygons come from the SmoothNormalsPolygons override in this
    // class.
    if (!Normals && Composed->NormalPerVertex())
      Normals = SmoothNormals();
    NorImplementation = Normals ? (CoordIndex ? niPerVertexCoordIndexed : niPerVertexNonIndexed) : niNone;
  }

protected:
  // Turns a position in the quad order into a coordinate number. Without an index the two are the
  // same.
  Integer Position(Integer P) const { return CoordIndex ? CoordIndexAt(P) : P; }

  /* Every whole quad, as its four index positions (the quad nodes report no polygons). */
  void SmoothNormalsPolygons(const TPolygonHandler &Handler) override
  {
    // With 10 positions the quads start at 0 and 4, and positions 8 and 9 are left out. The index
    // pass and the vertex pass use the same bound, so the three agree on the number of quads.
    const Integer Count = CoordCount();
    for (Integer Off = 0; Off + 3 < Count; Off += 4) {
      const Cardinal Quad[4] = {Cardinal(Off), Cardinal(Off + 1), Cardinal(Off + 2), Cardinal(Off + 3)};
      Handler(std::span<const Cardinal>(Quad));
    }
  }

  void PrepareIndexesPrimitives() override
  {
    const bool Wire = Wireframe();
    if (Wire)
      PrepareWireframe();
    else
      Arrays->SetPrimitive(gpTriangles);
    auto List = std::make_unique<TUInt32List>();
    std::unique_ptr<TFaceIndexList> Faces;
    if (FacesNeeded && !Wire)
      Faces = std::make_unique<TFaceIndexList>();
    const Integer Count = CoordCount();
    for (Integer Off = 0; Off + 3 < Count; Off += 4) {
      // Cuts the quad along the diagonal from its first to its third corner. At Off 4 the
      // triangles are 4 5 6 and 4 6 7, and the outline is 4-5, 5-6, 6-7, 7-4. The diagonal itself
      // is not drawn in wireframe.
      const Integer Quad[6] = {Off, Off + 1, Off + 2, Off, Off + 2, Off + 3};
      const Integer Outline[8] = {Off, Off + 1, Off + 1, Off + 2, Off + 2, Off + 3, Off + 3, Off};
      const std::span<const Integer> Emit =
          Wire ? std::span<const Integer>(Outline) : std::span<const Integer>(Quad);
      for (const Integer P : Emit) {
        List->Add(std::uint32_t(Position(P)));
        if (Faces)
          Faces->Add(TFaceIndex{Off, Off + 3});
      }
    }
    if (Faces)
      Arrays->SetFaces(std::move(Faces));
    if (CoordIndex)
      IndexesFromCoordIndex = std::move(List);
    else
      Arrays->SetIndexes(std::move(List));
  }

  void GenerateCoordinate() override
  {
    const Integer Count = CoordCount();
    for (Integer Off = 0; Off + 3 < Count; Off += 4) {
      if (NorImplementation == niNone) {
        const TVector3 P0 = GetVertex(Off), P1 = GetVertex(Off + 1), P2 = GetVertex(Off + 2),
                       P3 = GetVertex(Off + 3);
        // Averages the normals of the two triangles, cut along the same diagonal as the indexes,
        // so a bent quad gets one normal in between. A zero sum, as from a degenerate quad, is
        // kept as it is because it has no direction to normalize.
        const TVector3 Sum = TriangleNormal(P0, P2, P3) + TriangleNormal(P0, P1, P2);
        FaceNormal = Sum.IsZero() ? Sum : Sum.Normalize();
      }
      CalculateFaceTangent(Off, Off + 1, Off + 2);
      if (Arrays->Primitive() == gpLines) {
        // Wireframe: along the quad's outline, as the line indexes are.
        for (const Integer P : {Off, Off + 1, Off + 1, Off + 2, Off + 2, Off + 3, Off + 3, Off})
          GenerateVertex(P);
      } else if (CoordIndex) {
        for (const Integer P : {Off, Off + 1, Off + 2, Off, Off + 2, Off + 3})
          GenerateVertex(P);
      } else
        // Every quad has its own coordinates: one visit per slot.
        for (const Integer P : {Off, Off + 1, Off + 2, Off + 3})
          GenerateVertex(P);
    }
  }
};

// --- Triangle fans and strips -------------------------------------------------------------------

class TFanStripSetGenerator : public TCoordinateArraysGenerator {
public:
  // Covers four nodes: fans and strips, indexed or not. AFan is passed by CreateLeafGenerator,
  // while the casts here merely find the index field. When neither cast succeeds, the node is
  // unindexed.
  TFanStripSetGenerator(const TArraysGeneratorSource &S, bool AFan) : TCoordinateArraysGenerator(S), Fan(AFan)
  {
    if (auto *F = dynamic_cast<TIndexedTriangleFanSetNode *>(Geometry)) {
      TexCoordIndex = F->FdIndex;
      ColorIndex = F->FdIndex;
    } else if (auto *St = dynamic_cast<TIndexedTriangleStripSetNode *>(Geometry)) {
      TexCoordIndex = St->FdIndex;
      ColorIndex = St->FdIndex;
    }
    TakeComposedSources(Geometry, ColorNode, Color, ColorRGBA, Normals, NormalsCcw);
    ColorPerVertex = true;
    auto *Composed = static_cast<TAbstractComposedGeometryNode *>(Geometry);
    if (!Normals && Composed->NormalPerVertex())
      Normals = SmoothNormals();
    NorImplementation = Normals ? (CoordIndex ? niPerVertexCoordIndexed : niPerVertexNonIndexed) : niNone;
  }

protected:
  void PrepareIndexesPrimitives() override
  {
    // Stored in a field because PrepareRange runs as a callback and has no other way to learn the
    // mode. It must be set, and the output lists created, before the ranges are requested below.
    FWire = Wireframe();
    if (CoordIndex)
      IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    if (FWire) {
      PrepareWireframe();
      if (!CoordIndex)
        FDirect = std::make_unique<TUInt32List>();
    } else {
      Arrays->SetPrimitive(Fan ? gpTriangleFan : gpTriangleStrip);
      Arrays->SetCounts(std::make_unique<TCardinalList>());
    }
    Geometry->InternalMakeCoordRanges(*State,
                                      TCoordRangeHandler::Method<&TFanStripSetGenerator::PrepareRange>(this));
    // FDirect exists just in wireframe without an index. The list is handed over once the
    // callbacks have filled it, which leaves the field null again.
    if (FDirect)
      Arrays->SetIndexes(std::move(FDirect));
  }

  void GenerateCoordinate() override
  {
    Geometry->InternalMakeCoordRanges(
        *State, TCoordRangeHandler::Method<&TFanStripSetGenerator::CoordRangeCallback>(this));
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    GenerateFanOrStripRange(Integer(BeginIndex), Integer(EndIndex), Fan);
  }

private:
  void AddPosition(Integer P)
  {
    if (CoordIndex)
      IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(P)));
    else if (FDirect)
      FDirect->Add(std::uint32_t(P));
  }

  void PrepareRange(Integer, Cardinal BeginIndex, Cardinal EndIndex)
  {
    const Integer Begin = Integer(BeginIndex), End = Integer(EndIndex);
    // Uses the same limit as GenerateFanOrStripRange, where the warning is given, so that a short
    // range produces neither a count nor vertices.
    if (End - Begin < 3)
      return;
    if (FWire) {
      // Lists three edges per triangle, with edges shared by neighbours appearing twice. A range
      // of 5 vertices has 3 triangles and so 18 entries. A strip triangle starts at the preceding
      // vertex, a fan triangle at the range's first one.
      for (Integer I = Begin + 1; I + 1 < End; ++I) {
        const Integer A = Fan ? Begin : I - 1;
        const Integer T[3] = {A, I, I + 1};
        for (Integer E = 0; E < 3; ++E) {
          AddPosition(T[E]);
          AddPosition(T[(E + 1) % 3]);
        }
      }
      return;
    }
    // One count per fan or strip tells the arrays where it ends. The vertices of a range follow
    // each other unchanged, so the index list is simply the coordIndex items without their
    // separators.
    Arrays->Counts()->Add(Cardinal(End - Begin));
    if (CoordIndex)
      for (Integer P = Begin; P < End; ++P)
        AddPosition(P);
  }

  bool Fan;
  bool FWire = false;
  std::unique_ptr<TUInt32List> FDirect;
};

// --- Line sets ------------------------------------------------------------------------------

class TLineSetGenerator : public TCoordinateArraysGenerator {
public:
  // The unindexed node has no colorPerVertex or colorIndex field to read here, so its colours are
  // taken per vertex. The normals are set to niZero because the lines are drawn unlit.
  explicit TLineSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    ColorNode = Geometry->ColorNode();
    Color = Geometry->Color();
    ColorRGBA = Geometry->ColorRGBA();
    if (auto *Indexed = dynamic_cast<TIndexedLineSetNode *>(Geometry)) {
      ColorPerVertex = Indexed->FdColorPerVertex->Value();
      ColorIndex = Indexed->FdColorIndex;
      Mode = Indexed->Mode();
    } else {
      ColorPerVertex = true;
      Mode = static_cast<TLineSetNode *>(Geometry)->Mode();
    }
    NorImplementation = niZero;
  }

protected:
  void PrepareIndexesPrimitives() override
  {
    // The line mode maps directly onto a primitive. A value outside the three known modes is an
    // internal error and stops generation by an exception.
    switch (Mode) {
    case lmStrip:
      Arrays->SetPrimitive(gpLineStrip);
      break;
    case lmLoop:
      Arrays->SetPrimitive(gpLineLoop);
      break;
    case lmPair:
      Arrays->SetPrimitive(gpLines);
      break;
    default:
      throw EInternalError("LineMode?");
    }
    Arrays->SetCounts(std::make_unique<TCardinalList>());
    if (CoordIndex)
      IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    Geometry->InternalMakeCoordRanges(*State,
                                      TCoordRangeHandler::Method<&TLineSetGenerator::PrepareRange>(this));
  }

  void GenerateCoordinateBegin() override
  {
    TCoordinateArraysGenerator::GenerateCoordinateBegin();
    Arrays->SetForceUnlit(true);
    Arrays->SetForcedUnlitColor(UnlitColor());
  }

  void GenerateCoordinate() override
  {
    Geometry->InternalMakeCoordRanges(
        *State, TCoordRangeHandler::Method<&TLineSetGenerator::CoordRangeCallback>(this));
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    for (Integer P = Integer(BeginIndex); P < Integer(EndIndex); ++P)
      GenerateVertex(P);
  }

private:
  void PrepareRange(Integer, Cardinal BeginIndex, Cardinal EndIndex)
  {
    // Records the length of the range before its indexes, so counts and indexes are appended in
    // the same range order that GenerateCoordinate later follows.
    Arrays->Counts()->Add(EndIndex - BeginIndex);
    if (CoordIndex)
      for (Integer P = Integer(BeginIndex); P < Integer(EndIndex); ++P)
        IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(P)));
  }

  TLineMode Mode = lmStrip;
};

// --- Point sets -----------------------------------------------------------------------------

class TPointSetGenerator : public TCoordinateArraysGenerator {
public:
  explicit TPointSetGenerator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    ColorPerVertex = true;
    ColorNode = Geometry->ColorNode();
    Color = Geometry->Color();
    ColorRGBA = Geometry->ColorRGBA();
    // Counts the colours from whichever list is present, looking at the RGB one first. With
    // neither, the count is 0.
    const Integer Colors = Color ? Color->Count() : (ColorRGBA ? ColorRGBA->Count() : 0);
    // A point needs a colour of its own, so 4 colours for 6 points are not used in part: the three
    // sources are cleared together and the points fall back to the unlit colour.
    if (ColorNode && Coord && Colors < Coord->Count()) {
      WriteWarning("VRML/X3D", "Not enough colors specified for PointSet");
      ColorNode = nullptr;
      Color = nullptr;
      ColorRGBA = nullptr;
    }
    NorImplementation = niZero;
  }

protected:
  void PrepareIndexesPrimitives() override { Arrays->SetPrimitive(gpPoints); }

  void GenerateCoordinateBegin() override
  {
    TCoordinateArraysGenerator::GenerateCoordinateBegin();
    Arrays->SetForceUnlit(true);
    Arrays->SetForcedUnlitColor(UnlitColor());
  }

  void GenerateCoordinate() override
  {
    for (Integer I = 0; I < Coord->Count(); ++I)
      GenerateVertex(I);
  }
};

// --- VRML 1.0 geometry ---------------------------------------------------------------------

/* ShapeHints of the state: counter-clockwise unless CLOCKWISE (vertexOrdering 1), solid
   only with a known ordering and shapeType SOLID, convex with faceType CONVEX. */
struct TShapeHints1 {
  // These defaults stand when the state has no ShapeHints node: counter-clockwise, not solid,
  // convex, and a crease angle of zero.
  bool Ccw = true, Solid = false, Convex = true;
  Single CreaseAngle = 0;
};

// An unknown ordering, 0, gives Ccw true but Solid false: front faces are then taken as
// counter-clockwise without culling back faces. Ordering 1 with shapeType 1 gives Ccw false and
// Solid true.
TShapeHints1 ShapeHints1(const TX3DGraphTraverseState &State)
{
  TShapeHints1 H;
  if (const auto *Hints = dynamic_cast<TShapeHintsNode_1 *>(State.VRML1State().ShapeHints())) {
    const Integer Ordering = Hints->FdVertexOrdering->Value();
    H.Ccw = Ordering != 1;
    H.Solid = Ordering != 0 && Hints->FdShapeType->Value() == 1;
    H.Convex = Hints->FdFaceType->Value() == 1;
    H.CreaseAngle = Hints->FdCreaseAngle->Value();
  }
  return H;
}

/* Calls Body(RangeNumber, Begin, End) per run of Index between negative items. */
template <class F> void ForEachIndexRun(const TMFLong *Index, F Body)
{
  // Differs from ForEachPolygon in that empty runs are reported too. Items 0 1 2 -1 -1 3 give (0,
  // 0, 3), (1, 4, 4) and (2, 5, 6), so a body has to cope with Begin equal to End.
  if (Index == nullptr)
    return;
  const Integer Count = Index->Count();
  const auto &Items = Index->Items();
  Integer Range = 0;
  for (Integer I = 0; I < Count;) {
    const Integer Begin = I;
    while (I < Count && Items[I] >= 0)
      ++I;
    Body(Range++, Begin, I);
    ++I;
  }
}

class TIndexedFaceSet_1Generator : public TIndexedFaceSetGenerator {
public:
  // Uses the tagged base constructor so that the X3D fields are not read from a VRML 1.0 node.
  // Everything that constructor leaves unset is filled in here from the node and the traverse
  // state.
  explicit TIndexedFaceSet_1Generator(const TArraysGeneratorSource &S)
      : TIndexedFaceSetGenerator(S, TVRML1Leaf{})
  {
    auto *Node = static_cast<TIndexedFaceSetNode_1 *>(Geometry);
    CoordIndex = Node->FdCoordIndex;
    FHints = ShapeHints1(*State);
    Convex = FHints.Convex;
    NormalsCcw = FHints.Ccw;
    SetVRML1Sources(Node->FdMaterialIndex, Node->FdNormalIndex, Node->FdTextureCoordIndex);
    // niNone after SetVRML1Sources means that the state supplied no usable normals. Just then are
    // they derived from the crease angle, so given normals are not overwritten.
    if (NorImplementation == niNone)
      SetNormalsFromCreaseAngle(FHints.CreaseAngle, Convex);
  }

protected:
  void GenerateCoordinateBegin() override
  {
    TIndexedFaceSetGenerator::GenerateCoordinateBegin();
    // Facing and culling come from the ShapeHints in the state, not from fields of the node, so
    // they are applied after the base class has done its own setup.
    Arrays->SetFrontFaceCcw(FHints.Ccw);
    Arrays->SetCullBackFaces(FHints.Solid);
  }

private:
  TShapeHints1 FHints;
};

/* IndexedTriangleMesh: each run of coordIndex is a triangle strip. */
class TIndexedTriangleMesh_1Generator : public TCoordinateArraysGenerator {
public:
  // No normals are derived from the crease angle here. If the sources leave niNone,
  // GenerateFanOrStripRange computes a flat normal for each triangle of the strip.
  explicit TIndexedTriangleMesh_1Generator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    auto *Node = static_cast<TIndexedTriangleMeshNode_1 *>(Geometry);
    CoordIndex = Node->FdCoordIndex;
    FHints = ShapeHints1(*State);
    NormalsCcw = FHints.Ccw;
    SetVRML1Sources(Node->FdMaterialIndex, Node->FdNormalIndex, Node->FdTextureCoordIndex);
  }

protected:
  void PrepareIndexesPrimitives() override
  {
    IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    const bool Wire = Wireframe();
    if (Wire)
      PrepareWireframe();
    else {
      Arrays->SetPrimitive(gpTriangleStrip);
      Arrays->SetCounts(std::make_unique<TCardinalList>());
    }
    ForEachIndexRun(CoordIndex, [&](Integer, Integer Begin, Integer End) {
      // Runs too short for a triangle, including empty ones, add nothing. They still advance the
      // range number, since ForEachIndexRun counts them before the next run.
      if (End - Begin < 3)
        return;
      if (Wire) {
        // A run at positions 0 to 3 gives the triangles 0 1 2 and 1 2 3, each as three line pairs.
        // GenerateFanOrStripRange visits the vertices in this same order.
        for (Integer I = Begin + 1; I + 1 < End; ++I) {
          const Integer T[3] = {I - 1, I, I + 1};
          for (Integer E = 0; E < 3; ++E) {
            IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(T[E])));
            IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(T[(E + 1) % 3])));
          }
        }
        return;
      }
      Arrays->Counts()->Add(Cardinal(End - Begin));
      for (Integer P = Begin; P < End; ++P)
        IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(P)));
    });
  }

  void GenerateCoordinateBegin() override
  {
    TCoordinateArraysGenerator::GenerateCoordinateBegin();
    Arrays->SetFrontFaceCcw(FHints.Ccw);
    Arrays->SetCullBackFaces(FHints.Solid);
  }

  void GenerateCoordinate() override
  {
    ForEachIndexRun(CoordIndex, [&](Integer Range, Integer Begin, Integer End) {
      GenerateCoordsRange(Range, Cardinal(Begin), Cardinal(End));
    });
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    // Passing false selects strip handling, including the alternating winding for computed normals
    // and the strip's wording in the warning.
    GenerateFanOrStripRange(Integer(BeginIndex), Integer(EndIndex), false);
  }

private:
  TShapeHints1 FHints;
};

/* IndexedLineSet: each run of coordIndex is a line strip, lit like faces when the
   state has normals for it. */
class TIndexedLineSet_1Generator : public TCoordinateArraysGenerator {
public:
  explicit TIndexedLineSet_1Generator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    auto *Node = static_cast<TIndexedLineSetNode_1 *>(Geometry);
    CoordIndex = Node->FdCoordIndex;
    NormalsCcw = ShapeHints1(*State).Ccw;
    SetVRML1Sources(Node->FdMaterialIndex, Node->FdNormalIndex, Node->FdTextureCoordIndex);
    // Must be read before niNone is replaced by niZero, because afterwards the absence of normals
    // could no longer be told from the field.
    FLit = NorImplementation != niNone;
    if (!FLit)
      NorImplementation = niZero;
  }

protected:
  void PrepareIndexesPrimitives() override
  {
    Arrays->SetPrimitive(gpLineStrip);
    Arrays->SetCounts(std::make_unique<TCardinalList>());
    IndexesFromCoordIndex = std::make_unique<TUInt32List>();
    // Items 0 1 2 -1 3 4 give the counts 3 and 2 and the indexes 0 1 2 3 4. The separators vanish
    // from the index list, so the counts alone mark where a strip ends.
    ForEachIndexRun(CoordIndex, [&](Integer, Integer Begin, Integer End) {
      Arrays->Counts()->Add(Cardinal(End - Begin));
      for (Integer P = Begin; P < End; ++P)
        IndexesFromCoordIndex->Add(std::uint32_t(CoordIndexAt(P)));
    });
  }

  void GenerateCoordinateBegin() override
  {
    TCoordinateArraysGenerator::GenerateCoordinateBegin();
    // Lines without normals cannot be lit, so they take the first material's colour. Lit lines
    // keep the settings made by the base step.
    if (!FLit) {
      Arrays->SetForceUnlit(true);
      Arrays->SetForcedUnlitColor(Material1Color(0));
    }
  }

  void GenerateCoordinate() override
  {
    ForEachIndexRun(CoordIndex, [&](Integer Range, Integer Begin, Integer End) {
      GenerateCoordsRange(Range, Cardinal(Begin), Cardinal(End));
    });
  }

  void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex) override
  {
    TCoordinateArraysGenerator::GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
    for (Integer P = Integer(BeginIndex); P < Integer(EndIndex); ++P)
      GenerateVertex(P);
  }

private:
  bool FLit = false;
};

/* PointSet: the points of the state's Coordinate3 range, unlit in the diffuse colour
   of the first material. */
class TPointSet_1Generator : public TCoordinateArraysGenerator {
public:
  explicit TPointSet_1Generator(const TArraysGeneratorSource &S) : TCoordinateArraysGenerator(S)
  {
    NorImplementation = niZero;
  }

protected:
  void PrepareIndexesPrimitives() override { Arrays->SetPrimitive(gpPoints); }

  void GenerateCoordinateBegin() override
  {
    TCoordinateArraysGenerator::GenerateCoordinateBegin();
    Arrays->SetForceUnlit(true);
    auto *Material = dynamic_cast<TMaterialNode_1 *>(State->VRML1State().Material());
    // Opaque white is used when the state holds no VRML 1.0 material. The cast yields null in that
    // case, also for a null material.
    TVector4 Color{1, 1, 1, 1};
    if (Material != nullptr) {
      TPhongMaterialInfo *Info = Material->MaterialInfo(0);
      const TVector3 D = Info->DiffuseColor();
      Color = TVector4{D.X, D.Y, D.Z, Info->Opacity()};
    }
    Arrays->SetForcedUnlitColor(Color);
  }

  void GenerateCoordinate() override
  {
    for (Integer I = 0; I < Coord->Count(); ++I)
      GenerateVertex(I);
  }
};

} // namespace

// Generates the vertices of one fan or strip for both the X3D and the VRML 1.0 leaves. Begin and
// End are positions, with End exclusive. The visiting order must match the index lists made by the
// callers' PrepareIndexesPrimitives.
void TCoordinateArraysGenerator::GenerateFanOrStripRange(Integer Begin, Integer End, bool Fan)
{
  if (End - Begin < 3) {
    WriteWarning("VRML/X3D",
                 Fan ? "Triangle fan has less than 3 vertexes." : "Triangle strip has less than 3 vertexes.");
    return;
  }
  // Works only under niNone, where no normals were supplied, and returns at once otherwise. The
  // cross product assumes counter-clockwise corners, so for clockwise geometry the result is
  // negated to point out of the front face.
  const auto SetFaceNormal = [this](Integer A, Integer B, Integer C) {
    if (NorImplementation != niNone)
      return;
    FaceNormal = TriangleNormal(GetVertex(A), GetVertex(B), GetVertex(C));
    if (!NormalsCcw)
      FaceNormal = -FaceNormal;
  };
  if (Arrays->Primitive() == gpLines) {
    // Wireframe: the edges of every triangle, as the line indexes are.
    for (Integer I = Begin + 1; I + 1 < End; ++I) {
      const Integer T[3] = {Fan ? Begin : I - 1, I, I + 1};
      SetFaceNormal(T[0], T[1], T[2]);
      CalculateFaceTangent(T[0], T[1], T[2]);
      for (Integer E = 0; E < 3; ++E) {
        GenerateVertex(T[E]);
        GenerateVertex(T[(E + 1) % 3]);
      }
    }
    return;
  }
  // The first two vertices complete no triangle of their own, so they are generated with the
  // normal of the first one. The length check above guarantees that Begin + 2 exists.
  SetFaceNormal(Begin, Begin + 1, Begin + 2);
  CalculateFaceTangent(Begin, Begin + 1, Begin + 2);
  GenerateVertex(Begin);
  GenerateVertex(Begin + 1);
  // A strip's triangles alternate their winding to keep one orientation.
  bool Odd = false;
  // The normal is set before vertex J, so J goes with the triangle it completes. For a strip from
  // 0, J = 2 uses 0 1 2, J = 3 uses 2 1 3 and J = 4 uses 2 3 4. A fan uses 0 1 2, 0 2 3 and 0 3 4.
  for (Integer J = Begin + 2; J < End; ++J) {
    if (Fan)
      SetFaceNormal(Begin, J - 1, J);
    else if (!Odd)
      SetFaceNormal(J - 2, J - 1, J);
    else
      SetFaceNormal(J - 1, J - 2, J);
    Odd = !Odd;
    GenerateVertex(J);
  }
}

// Picks the leaf by the node's dynamic type and passes ownership to the caller. The leaf
// constructors static_cast Geometry on the strength of these tests, so a new node type must be
// sent to a leaf that knows it.
std::unique_ptr<TCoordinateArraysGenerator> CreateLeafGenerator(const TArraysGeneratorSource &Source)
{
  TX3DNode *Node = Source.Geometry;
  // The mesh first: the VRML 1.0 mesh and face set share a parent class.
  if (dynamic_cast<TIndexedTriangleMeshNode_1 *>(Node))
    return std::make_unique<TIndexedTriangleMesh_1Generator>(Source);
  if (dynamic_cast<TIndexedFaceSetNode_1 *>(Node))
    return std::make_unique<TIndexedFaceSet_1Generator>(Source);
  if (dynamic_cast<TIndexedLineSetNode_1 *>(Node))
    return std::make_unique<TIndexedLineSet_1Generator>(Source);
  if (dynamic_cast<TPointSetNode_1 *>(Node))
    return std::make_unique<TPointSet_1Generator>(Source);
  if (dynamic_cast<TIndexedFaceSetNode *>(Node))
    return std::make_unique<TIndexedFaceSetGenerator>(Source);
  if (dynamic_cast<TIndexedLineSetNode *>(Node) || dynamic_cast<TLineSetNode *>(Node))
    return std::make_unique<TLineSetGenerator>(Source);
  if (dynamic_cast<TPointSetNode *>(Node))
    return std::make_unique<TPointSetGenerator>(Source);
  if (dynamic_cast<TTriangleSetNode *>(Node) || dynamic_cast<TIndexedTriangleSetNode *>(Node))
    return std::make_unique<TTriangleSetGenerator>(Source);
  if (dynamic_cast<TTriangleFanSetNode *>(Node) || dynamic_cast<TIndexedTriangleFanSetNode *>(Node))
    return std::make_unique<TFanStripSetGenerator>(Source, true);
  if (dynamic_cast<TTriangleStripSetNode *>(Node) || dynamic_cast<TIndexedTriangleStripSetNode *>(Node))
    return std::make_unique<TFanStripSetGenerator>(Source, false);
  if (dynamic_cast<TQuadSetNode *>(Node) || dynamic_cast<TIndexedQuadSetNode *>(Node))
    return std::make_unique<TQuadSetGenerator>(Source);
  // Reached for a node that no leaf handles, and for a null node, as dynamic_cast of null gives
  // null. Callers have to expect an empty result.
  return nullptr;
}

// Must name the same node types as CreateLeafGenerator, so that a true answer means a leaf can be
// made. It builds on the bump mapping list and adds the line and point sets, which makes a type
// added to that list count here too.
bool ArraysGeneratorExists(TX3DNode *Node)
{
  return ArraysGeneratorBumpMappingAllowed(Node) || dynamic_cast<TIndexedLineSetNode *>(Node) ||
         dynamic_cast<TLineSetNode *>(Node) || dynamic_cast<TPointSetNode *>(Node) ||
         dynamic_cast<TIndexedLineSetNode_1 *>(Node) || dynamic_cast<TPointSetNode_1 *>(Node);
}

// Accepts the face, triangle, quad, fan and strip nodes, which have surfaces to carry tangents.
// Line and point sets give false, as does a null node.
bool ArraysGeneratorBumpMappingAllowed(TX3DNode *Node)
{
  return dynamic_cast<TIndexedFaceSetNode *>(Node) || dynamic_cast<TTriangleSetNode *>(Node) ||
         dynamic_cast<TIndexedFaceSetNode_1 *>(Node) || dynamic_cast<TIndexedTriangleMeshNode_1 *>(Node) ||
         dynamic_cast<TIndexedTriangleSetNode *>(Node) || dynamic_cast<TTriangleFanSetNode *>(Node) ||
         dynamic_cast<TIndexedTriangleFanSetNode *>(Node) || dynamic_cast<TTriangleStripSetNode *>(Node) ||
         dynamic_cast<TIndexedTriangleStripSetNode *>(Node) || dynamic_cast<TQuadSetNode *>(Node) ||
         dynamic_cast<TIndexedQuadSetNode *>(Node);
}

} // namespace zelmar
