/*
 * Turns a shape into caster triangles, pairs their edges, picks the edges that form the outline
 * seen from a light, and tests whether the open edges of many shapes close each other. Data flows
 * from ShapeCasterTriangles to CalculateEdges, and TShapeShadowVolumes caches both results,
 * computing them on demand. Edges refer to triangles by index, so a list of edges is valid only
 * with the triangle list it was built from. ShapesFormWholeManifold writes its marks straight into
 * the cached border edges. Pairing compares coordinates exactly, which is why sphere, cone and
 * cylinder positions are welded first.
 */
#include "engine/render/shadow_edges.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/base/string_utils.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/renderer.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

namespace {

/* The exact coordinates of an edge's two ends as bits; -0 counts as 0. */
struct TEdgeKey {
  uint32_t Bits[6];
  // Comparing raw bytes is valid because six 32-bit integers leave no padding in the struct.
  bool operator==(const TEdgeKey &Other) const { return std::memcmp(Bits, Other.Bits, sizeof(Bits)) == 0; }
};

// Without the addition, -0 and 0 would have different bits, and two edges meeting at the same
// point would get different keys. The bits are copied with memcpy because reading a float through
// an integer pointer is undefined in C++.
uint32_t FloatBits(Single F)
{
  F += 0.0f; // -0 + 0 is +0
  uint32_t B;
  std::memcpy(&B, &F, sizeof(B));
  return B;
}

// The key keeps the direction: A to B and B to A give different keys, so a search for a partner
// must swap the ends itself.
TEdgeKey EdgeKey(const TVector3 &A, const TVector3 &B)
{
  return {{FloatBits(A.X), FloatBits(A.Y), FloatBits(A.Z), FloatBits(B.X), FloatBits(B.Y), FloatBits(B.Z)}};
}

struct TEdgeKeyHash {
  std::size_t operator()(const TEdgeKey &K) const
  {
    // Each word is mixed in before the multiplication, so the result depends on the order of the
    // words and an edge and its reverse normally hash apart. The shift brings high bits down into
    // the low ones.
    uint64_t H = 0x9E3779B97F4A7C15ull;
    for (uint32_t B : K.Bits) {
      H ^= B;
      H *= 0xFF51AFD7ED558CCDull;
      H ^= H >> 32;
    }
    return std::size_t(H);
  }
};

/* Merges positions closer than a tolerance into the first one seen (within Tolerance in
   each coordinate): the seam of a closed primitive, computed at angle 0 and at 2 pi,
   gives positions that differ in the last bits (-0 and 1.2e-16), whose edges would not
   pair. Cells of the tolerance's size, each position looked up in its cell and the 26
   around it. */
class TPositionWelder {
public:
  // The tolerance must be above zero, because CellOf divides by it.
  explicit TPositionWelder(Single ATolerance) : FTolerance(ATolerance) {}
  TVector3 Weld(const TVector3 &P)
  {
    // Two positions within the tolerance are at most one cell apart on each axis, so the
    // neighbouring cells are enough. With tolerance 1, 0.9 is in cell 0 and 1.1 in cell 1, and
    // they still meet.
    const TCell Cell = CellOf(P);
    for (int64_t X = -1; X <= 1; ++X)
      for (int64_t Y = -1; Y <= 1; ++Y)
        for (int64_t Z = -1; Z <= 1; ++Z) {
          const auto Found = FCells.find(TCell{Cell.X + X, Cell.Y + Y, Cell.Z + Z});
          if (Found == FCells.end())
            continue;
          for (const TVector3 &Q : Found->second)
            if (std::abs(Q.X - P.X) <= FTolerance && std::abs(Q.Y - P.Y) <= FTolerance &&
                std::abs(Q.Z - P.Z) <= FTolerance)
              return Q;
        }
    // Only positions that matched nothing are stored, and later ones are compared with these
    // alone, so merging does not creep along a chain. With tolerance 1, after 0 is stored 0.9
    // becomes 0, but 1.8 is kept as a new position. The result therefore depends on the order of
    // the calls.
    FCells[Cell].push_back(P);
    return P;
  }

private:
  struct TCell {
    int64_t X, Y, Z;
    bool operator==(const TCell &Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
  };
  struct TCellHash {
    std::size_t operator()(const TCell &C) const
    {
      return std::size_t((uint64_t(C.X) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(C.Y) * 0xC2B2AE3D27D4EB4Full) ^
                         (uint64_t(C.Z) * 0x165667B19E3779F9ull));
    }
  };
  TCell CellOf(const TVector3 &P) const
  {
    // Rounding down, not towards zero, keeps all cells the same width: -0.5 goes to cell -1 and
    // 0.5 to cell 0, where truncation would put both into cell 0.
    return TCell{int64_t(std::floor(P.X / FTolerance)), int64_t(std::floor(P.Y / FTolerance)),
                 int64_t(std::floor(P.Z / FTolerance))};
  }
  Single FTolerance;
  std::unordered_map<TCell, std::vector<TVector3>, TCellHash> FCells;
};

/* Whether Shape's geometry is a closed primitive whose proxy is welded before its edges
   are paired. */
bool WeldedPrimitive(TShape &Shape)
{
  // A dynamic_cast of a null pointer gives null, so a shape without geometry answers false.
  TX3DNode *Geometry = Shape.OriginalGeometry();
  return dynamic_cast<TSphereNode *>(Geometry) != nullptr || dynamic_cast<TConeNode *>(Geometry) != nullptr ||
         dynamic_cast<TCylinderNode *>(Geometry) != nullptr;
}

} // namespace

// Heads gives the newest unpaired pending edge for a key, Next leads to older ones with the same
// key, and Paired records which have found a partner. Triangles (a, b, c) and (c, b, d) show the
// flow: the first leaves a-b, b-c and c-a pending, then c-b of the second finds b-c and they
// become one manifold edge with triangles 0 and 1. The other four edges end in Border.
void CalculateEdges(std::span<const TTriangle3> Triangles, std::vector<TEdge> &Manifold,
                    std::vector<TEdge> &Border)
{
  Manifold.clear();
  Border.clear();
  // In a closed mesh each triangle has three edges and each edge serves two triangles, so 12
  // triangles give 18 edges.
  Manifold.reserve(Triangles.size() * 3 / 2);
  // Pending border edges by their (V0, V1); equal keys chain through Next (newest first).
  std::vector<TEdge> Pending;
  std::vector<Integer> Next;
  std::vector<Byte> Paired;
  Pending.reserve(Triangles.size() * 3);
  Next.reserve(Triangles.size() * 3);
  std::unordered_map<TEdgeKey, Integer, TEdgeKeyHash> Heads;
  Heads.reserve(Triangles.size() * 3);
  for (std::size_t I = 0; I < Triangles.size(); ++I) {
    const TTriangle3 &T = Triangles[I];
    for (Cardinal V = 0; V < 3; ++V) {
      const TVector3 &A = T[Integer(V)];
      const TVector3 &B = T[Integer((V + 1) % 3)];
      // A partner runs from B to A.
      const auto Found = Heads.find(EdgeKey(B, A));
      // A key stays in the map after its last edge is paired, with -1 as its head, so finding the
      // key is not enough.
      if (Found != Heads.end() && Found->second >= 0) {
        const Integer E = Found->second;
        // Unlinks the edge from its chain, so that a third triangle cannot pair with it again.
        Found->second = Next[std::size_t(E)];
        TEdge Edge = Pending[std::size_t(E)];
        Edge.Triangles[1] = Integer(I);
        Manifold.push_back(Edge);
        Paired[std::size_t(E)] = 1;
        continue;
      }
      TEdge Edge;
      Edge.VertexIndex = V;
      Edge.Triangles[0] = Integer(I);
      Edge.V0 = A;
      Edge.V1 = B;
      const Integer Index = Integer(Pending.size());
      Pending.push_back(Edge);
      Paired.push_back(0);
      auto [Head, Inserted] = Heads.try_emplace(EdgeKey(A, B), Index);
      // The old head must be saved in Next before the following line overwrites it. For a new key
      // try_emplace has already stored Index, and -1 ends the chain.
      Next.push_back(Inserted ? -1 : Head->second);
      Head->second = Index;
    }
  }
  // Pending edges are kept in place and only flagged, because Next and Heads hold indexes into the
  // list.
  for (std::size_t E = 0; E < Pending.size(); ++E)
    if (!Paired[E])
      Border.push_back(Pending[E]);
}

// Border itself serves as the list of pending edges here: an edge enters it when no partner is
// found and leaves it when one turns up.
void CalculateEdgesLinear(std::span<const TTriangle3> Triangles, std::vector<TEdge> &Manifold,
                          std::vector<TEdge> &Border)
{
  Manifold.clear();
  Border.clear();
  for (std::size_t I = 0; I < Triangles.size(); ++I) {
    const TTriangle3 &T = Triangles[I];
    for (Cardinal V = 0; V < 3; ++V) {
      const TVector3 &A = T[Integer(V)];
      const TVector3 &B = T[Integer((V + 1) % 3)];
      bool Found = false;
      for (std::size_t E = 0; E < Border.size(); ++E)
        if (TVector3::PerfectlyEquals(Border[E].V0, B) && TVector3::PerfectlyEquals(Border[E].V1, A)) {
          Border[E].Triangles[1] = Integer(I);
          Manifold.push_back(Border[E]);
          // Filling the gap with the last edge avoids shifting the rest, at the price of the order
          // in Border.
          Border[E] = Border.back();
          Border.pop_back();
          Found = true;
          break;
        }
      if (!Found) {
        TEdge Edge;
        Edge.VertexIndex = V;
        Edge.Triangles[0] = Integer(I);
        Edge.V0 = A;
        Edge.V1 = B;
        Border.push_back(Edge);
      }
    }
  }
}

// For (0,0,0), (1,0,0), (0,1,0) the normal is (0,0,1) and the offset 0. A light at (0,0,5,1) gives
// 5 and the triangle faces it; at (0,0,-5,1) it gives -5 and does not. A light exactly in the
// plane gives 0 and counts as not facing, as does a triangle with a zero normal.
bool TriangleFacesLight(const TTriangle3 &T, const TVector4 &Light)
{
  const TVector3 Normal = TVector3::CrossProduct(T[2] - T[1], T[0] - T[1]);
  // With W equal to 0 the offset drops out and only the direction of the light counts, wherever
  // the triangle lies.
  const Single Offset = -TVector3::DotProduct(Normal, T[0]);
  return TVector3::DotProduct(Normal, Light.XYZ) + Offset * Light.W > 0;
}

void TrianglesPlaneSides(std::span<const TTriangle3> Triangles, const TVector4 &Light,
                         std::vector<Byte> &Side)
{
  Side.resize(Triangles.size());
  for (std::size_t I = 0; I < Triangles.size(); ++I)
    Side[I] = Byte(TriangleFacesLight(Triangles[I], Light));
}

// Triangles and Side must be in the order the edges were calculated from, since both are indexed
// by the triangle numbers in TEdge. New edges go after those already in Silhouette.
Integer AppendSilhouetteEdges(std::span<const TTriangle3> Triangles, std::span<const Byte> Side,
                              std::span<const TEdge> Manifold, std::span<const TEdge> Border, bool UseBorder,
                              std::vector<TSilhouetteEdge> &Silhouette)
{
  const std::size_t Before = Silhouette.size();
  for (const TEdge &E : Manifold) {
    const bool F0 = Side[std::size_t(E.Triangles[0])] != 0;
    const bool F1 = Side[std::size_t(E.Triangles[1])] != 0;
    if (F0 == F1)
      continue;
    // The ends are read from Triangles, not from the edge's V0 and V1, so the triangles may be a
    // transformed copy while the edges stay in local coordinates.
    const TTriangle3 &T = Triangles[std::size_t(E.Triangles[0])];
    const TVector3 &P0 = T[Integer(E.VertexIndex)];
    const TVector3 &P1 = T[Integer((E.VertexIndex + 1) % 3)];
    // The result runs against the winding of the triangle that faces the light. P0 to P1 is the
    // first triangle's direction, so it is reversed when that one faces the light; the second
    // triangle runs from P1 to P0, so there P0 to P1 is already the reverse.
    if (F0)
      Silhouette.push_back({P1, P0});
    else
      Silhouette.push_back({P0, P1});
  }
  // A border edge has a single triangle, so it is on the outline whenever that triangle faces the
  // light. Its second index is not read and may hold the mark -1.
  if (UseBorder)
    for (const TEdge &E : Border)
      if (Side[std::size_t(E.Triangles[0])] != 0) {
        const TTriangle3 &T = Triangles[std::size_t(E.Triangles[0])];
        Silhouette.push_back({T[Integer((E.VertexIndex + 1) % 3)], T[Integer(E.VertexIndex)]});
      }
  return Integer(Silhouette.size() - Before);
}

// ---- Caster triangles of a shape ------------------------------------------------------------

std::vector<TTriangle3> ShapeCasterTriangles(TShape &Shape)
{
  std::vector<TTriangle3> Result;
  // A shape with no node or no appearance counts as a caster; only an appearance that says
  // otherwise stops it.
  if (TShapeNode *Node = Shape.Node())
    if (TAppearanceNode *Appearance = Node->Appearance())
      if (!Appearance->ShadowCaster())
        return Result;
  const std::unique_ptr<TGeometryArrays> Arrays = GenerateShapeArrays(Shape);
  if (Arrays == nullptr || Arrays->Count() == 0)
    return Result;
  const TGeometryPrimitive Primitive = Arrays->Primitive();
  if (Primitive != gpTriangles && Primitive != gpTriangleFan && Primitive != gpTriangleStrip)
    return Result;
  const TUInt32List *Indexes = Arrays->HasIndexes() ? Arrays->Indexes() : nullptr;
  const Integer Total = Indexes != nullptr ? Integer(Indexes->Count()) : Arrays->Count();
  // Closed primitives share their seam positions exactly (a millionth of the shape's size
  // apart at most), so that every edge pairs and the shape is manifold.
  std::unique_ptr<TPositionWelder> Welder;
  if (WeldedPrimitive(Shape)) {
    TBox3D Box = TBox3D::Empty();
    for (Integer I = 0; I < Arrays->Count(); ++I)
      Box.Include(*Arrays->Position(I));
    const Single Size = Box.IsEmpty() ? 0 : Box.MaxSize();
    // A shape with no extent or an infinite one gets no welder, as its tolerance would be
    // unusable. A size of 2 gives a tolerance of 0.000002.
    if (std::isfinite(Size) && Size > 0)
      Welder = std::make_unique<TPositionWelder>(Size * 1e-6f);
  }
  const auto Vertex = [&](Integer I) -> TVector3 {
    const TVector3 &P = *Arrays->Position(Indexes != nullptr ? Integer((*Indexes)[I]) : I);
    return Welder != nullptr ? Welder->Weld(P) : P;
  };
  Result.reserve(std::size_t(Shape.TrianglesCount()));
  // Welding can bring two corners of a thin triangle together, so validity is tested on the welded
  // positions.
  const auto Add = [&](const TVector3 &A, const TVector3 &B, const TVector3 &C) {
    const TTriangle3 T = Triangle3(A, B, C);
    if (T.IsValid())
      Result.push_back(T);
  };
  // Vertices that do not complete a triangle are left out: a list of 7 gives the triangles
  // starting at 0 and 3. Five vertices as a fan give 0 1 2, 0 2 3 and 0 3 4; as a strip they give
  // 0 1 2, 2 1 3 and 2 3 4.
  const auto AddList = [&](Integer First, Integer Count) {
    if (Primitive == gpTriangles)
      for (Integer I = 0; I + 2 < Count; I += 3)
        Add(Vertex(First + I), Vertex(First + I + 1), Vertex(First + I + 2));
    else if (Primitive == gpTriangleFan)
      for (Integer I = 1; I + 1 < Count; ++I)
        Add(Vertex(First), Vertex(First + I), Vertex(First + I + 1));
    else
      for (Integer I = 0; I + 2 < Count; ++I) {
        // Every other triangle of a strip is turned back to keep one winding.
        if (I % 2 == 0)
          Add(Vertex(First + I), Vertex(First + I + 1), Vertex(First + I + 2));
        else
          Add(Vertex(First + I + 1), Vertex(First + I), Vertex(First + I + 2));
      }
  };
  // Counts cuts the vertices or indexes into runs, each handled as its own list, fan or strip:
  // counts 4 and 5 give runs starting at 0 and 4. A run that would pass Total ends the loop, and
  // the runs before it are kept.
  if (Arrays->Counts() != nullptr) {
    Integer First = 0;
    for (Int64 I = 0; I < Arrays->Counts()->Count(); ++I) {
      const Integer Count = Integer((*Arrays->Counts())[I]);
      if (First + Count > Total)
        break;
      AddList(First, Count);
      First += Count;
    }
  } else
    AddList(0, Total);
  return Result;
}

const std::vector<TTriangle3> &TShapeShadowVolumes::CasterTriangles()
{
  // A separate flag is needed because an empty list is a proper result, for example for a shape
  // that casts no shadow.
  if (!FTrianglesValid) {
    FCasterTriangles = ShapeCasterTriangles(FShape);
    FTrianglesValid = true;
  }
  return FCasterTriangles;
}

void TShapeShadowVolumes::ValidateEdges()
{
  if (!FEdgesValid) {
    // Fetching the triangles through CasterTriangles computes them first if they were dropped.
    CalculateEdges(CasterTriangles(), FManifoldEdges, FBorderEdges);
    FEdgesValid = true;
  }
}

const std::vector<TEdge> &TShapeShadowVolumes::ManifoldEdges()
{
  ValidateEdges();
  return FManifoldEdges;
}

const std::vector<TEdge> &TShapeShadowVolumes::BorderEdges()
{
  ValidateEdges();
  return FBorderEdges;
}

// Marks written through this reference stay in the cached edges until the edges are dropped or the
// next whole-scene check resets them.
std::vector<TEdge> &TShapeShadowVolumes::BorderEdgesForMarking()
{
  ValidateEdges();
  return FBorderEdges;
}

void TShapeShadowVolumes::PrepareShadowVolumeData()
{
  ValidateEdges();
}

// The edges go too, because they name triangles by index in the list dropped here.
void TShapeShadowVolumes::InvalidateCasterTriangles()
{
  FTrianglesValid = false;
  FCasterTriangles = {};
  InvalidateEdges();
}

void TShapeShadowVolumes::InvalidateEdges()
{
  FEdgesValid = false;
  FManifoldEdges = {};
  FBorderEdges = {};
}

void TShapeShadowVolumes::FreeShadowVolumeData()
{
  InvalidateCasterTriangles();
}

// The data is created on the first call and owned by the shape, to which it keeps a reference.
TShapeShadowVolumes &TGLShape::ShadowVolumes()
{
  if (FShadowVolumes == nullptr)
    FShadowVolumes = std::make_unique<TShapeShadowVolumes>(*this);
  return *FShadowVolumes;
}

TShapeShadowVolumes *ShapeShadowVolumes(TShape &Shape)
{
  auto *GLShape = dynamic_cast<TGLShape *>(&Shape);
  return GLShape != nullptr ? &GLShape->ShadowVolumes() : nullptr;
}

// ---- Whole-scene manifold -------------------------------------------------------------------

bool ShapesFormWholeManifold(const TShapeList &Shapes)
{
  struct TEntry {
    Integer Shape;
    // Points into a shape's cached border edges, so no shape's edges may be invalidated while the
    // check runs.
    TEdge *Edge;
  };
  // Border edges of all shapes in scene coordinates, by their (start, end).
  std::unordered_map<TEdgeKey, std::vector<TEntry>, TEdgeKeyHash> Ends;
  struct TWorldEdge {
    Integer Shape;
    TEdge *Edge;
    TVector3 A, B;
  };
  std::vector<TWorldEdge> All;
  bool AnyBorder = false;
  for (Int64 S = 0; S < Shapes.Count(); ++S) {
    TShapeShadowVolumes *Volumes = ShapeShadowVolumes(*Shapes[S]);
    if (Volumes == nullptr)
      continue;
    std::vector<TEdge> &Border = Volumes->BorderEdgesForMarking();
    AnyBorder = AnyBorder || !Border.empty();
    // The limit is tested before the shape's edges are added, so the map and the list never grow
    // past it.
    if (Int64(All.size() + Border.size()) > Limits().ShadowManifoldMaxBorderEdges) {
      WriteWarning("Renderer", "Whole-scene manifold detection: more than " +
                                   std::to_string(Limits().ShadowManifoldMaxBorderEdges) +
                                   " border edges, the scene is not treated as manifold");
      return false;
    }
    // Each shape has its own local coordinates, so edges of different shapes can be compared only
    // after this transformation.
    const TMatrix4 &M = Shapes[S]->State().Transform();
    for (TEdge &E : Border) {
      // Marks of an earlier check are dropped: the shapes may have moved since.
      E.Triangles[1] = 0;
      TWorldEdge W{Integer(S), &E, M.MultPoint(E.V0), M.MultPoint(E.V1)};
      Ends[EdgeKey(W.A, W.B)].push_back({W.Shape, W.Edge});
      All.push_back(W);
    }
  }
  // Passes over edges of the same shape and edges already marked -1, so each edge is used in one
  // pair at most.
  const auto Partner = [&](const TVector3 &A, const TVector3 &B, Integer OwnShape) -> TEdge * {
    const auto Found = Ends.find(EdgeKey(A, B));
    if (Found != Ends.end())
      for (const TEntry &Entry : Found->second)
        if (Entry.Shape != OwnShape && Entry.Edge->Triangles[1] != -1)
          return Entry.Edge;
    return nullptr;
  };
  for (const TWorldEdge &W : All) {
    // This edge was already taken as the partner of an earlier one.
    if (W.Edge->Triangles[1] == -1)
      continue;
    // A partner in another shape runs the other way, or the same way.
    TEdge *Match = Partner(W.B, W.A, W.Shape);
    if (Match == nullptr)
      Match = Partner(W.A, W.B, W.Shape);
    if (Match == nullptr)
      return false;
    // Both sides are marked at once. If three shapes share one border edge, the first two pair up,
    // the third finds no free partner, and the answer is false.
    W.Edge->Triangles[1] = -1;
    Match->Triangles[1] = -1;
  }
  // Shapes that are all closed by themselves leave nothing to pair, and the answer is then false.
  return AnyBorder;
}

} // namespace zelmar
