#include "engine/math/triangulation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/triangles.h"

namespace zelmar {

namespace {

/* The mean of the Count vertices Vertex(0 .. Count - 1). */
template <class TVertexAt> TVector3 CenterOf(Integer Count, const TVertexAt &Vertex)
{
  TVector3 Sum = TVector3::Zero();
  for (Integer i = 0; i < Count; ++i)
    Sum += Vertex(i);
  return Sum / Single(Count);
}

/* First of the Count positions with the strictly largest squared distance from Center. */
template <class TVertexAt>
Integer MostDistantFrom(const TVector3 &Center, Integer Count, const TVertexAt &Vertex)
{
  Integer Result = 0;
  Single MaxDistance = PointsDistanceSqr(Center, Vertex(0));
  for (Integer i = 1; i < Count; ++i) {
    const Single D = PointsDistanceSqr(Center, Vertex(i));
    if (D > MaxDistance) {
      MaxDistance = D;
      Result = i;
    }
  }
  return Result;
}

constexpr Single EarEpsilon = 0.0001f;

/* Whether the triangle direction (P2 - P1) x (P0 - P1) of a triangle is zero: the sine of the
   angle at P1 at most 1e-4. Relative to the edges, so that small but proper triangles of a
   finely divided polygon count (an absolute tolerance on the cross product would drop
   every ear whose edges are shorter than about 0.01, with its area). */
bool DirectionIsZero(const TVector3 &Direction, const TVector3 &P0, const TVector3 &P1, const TVector3 &P2)
{
  const Single Limit = 1e-8f * (P0 - P1).LengthSqr() * (P2 - P1).LengthSqr();
  return Direction.LengthSqr() <= Limit;
}

const char *const LogCategory = "Triangulator";

/* Polygons whose ear cutting ran out of its budget lately, by a hash of their vertices: a
   scene triangulates a shape's polygons again for each of its arrays (edges, collisions,
   rendering), and each would spend the whole budget again. Another polygon that happens to
   hash alike is cut as a fan too: still a triangulation, only a poorer one. */
class TOverBudgetPolygons {
public:
  bool Contains(QWord Hash)
  {
    std::lock_guard Lock(FMutex);
    return std::find(FHashes.begin(), FHashes.end(), Hash) != FHashes.end();
  }
  void Add(QWord Hash)
  {
    std::lock_guard Lock(FMutex);
    FHashes[FNext] = Hash;
    FNext = (FNext + 1) % FHashes.size();
  }

private:
  std::mutex FMutex;
  std::array<QWord, 16> FHashes{};
  std::size_t FNext = 0;
};

TOverBudgetPolygons &OverBudgetPolygons()
{
  static TOverBudgetPolygons Polygons;
  return Polygons;
}

/* FNV-1a over the budget, the count and the bits of each vertex, never 0 (the memo's empty
   entry): under another budget a polygon is cut anew. */
template <class TVertexAt> QWord PolygonHash(Int64 Budget, Integer Count, const TVertexAt &Vertex)
{
  QWord Hash = 14695981039346656037ull;
  const auto Mix = [&Hash](std::uint32_t Word) {
    for (int b = 0; b < 4; ++b) {
      Hash ^= (Word >> (8 * b)) & 0xFF;
      Hash *= 1099511628211ull;
    }
  };
  Mix(std::uint32_t(QWord(Budget)));
  Mix(std::uint32_t(QWord(Budget) >> 32));
  Mix(std::uint32_t(Count));
  for (Integer i = 0; i < Count; ++i) {
    const TVector3 V = Vertex(i);
    Mix(std::bit_cast<std::uint32_t>(V.X));
    Mix(std::bit_cast<std::uint32_t>(V.Y));
    Mix(std::bit_cast<std::uint32_t>(V.Z));
  }
  return Hash == 0 ? 1 : Hash;
}

/* Two vertices are equal within max(1e-4 * the smaller absolute value, 1e-4) per coordinate. */
bool VerticesEqual(const TVector3 &A, const TVector3 &B)
{
  return TVector3::Equals(A, B);
}

/* Whether VerticesEqual(A, B) is surely false, found cheaply: a coordinate differs by more
   than its tolerance could be (that is at most 1e-4 times the larger absolute value, or
   1e-4; a tenth more here covers every rounding). */
bool VerticesSurelyDiffer(const TVector3 &A, const TVector3 &B)
{
  const auto Differ = [](Single X, Single Y) {
    const double Bound = (double(std::fabs(X)) + double(std::fabs(Y))) * 1.1e-4 + 1.1e-4;
    return double(std::fabs(X - Y)) > Bound;
  };
  return Differ(A.X, B.X) || Differ(A.Y, B.Y) || Differ(A.Z, B.Z);
}

/* The state of one polygon being cut: its positions, the vertex of each and the
   positions already cut off. */
template <class TGetVertex> class TPolygonCutter {
public:
  TPolygonCutter(const Integer *AFaceIndices, Integer ACount, const TGetVertex &AGetVertex)
      : FFaceIndices(AFaceIndices), FCount(ACount), FGetVertex(AGetVertex)
  {
  }

  TVector3 Vertex(Integer Position) const
  {
    return FGetVertex(FFaceIndices ? FFaceIndices[Position] : Position);
  }

  /* Cyclic next position that is not cut off (Position itself when it is the only one). */
  Integer Next(Integer Position) const
  {
    Integer Result = Position;
    do {
      Result = Result + 1 == FCount ? 0 : Result + 1;
    } while (Result != Position && FCut[Result]);
    return Result;
  }

  Integer Previous(Integer Position) const
  {
    Integer Result = Position;
    do {
      Result = Result == 0 ? FCount - 1 : Result - 1;
    } while (Result != Position && FCut[Result]);
    return Result;
  }

  /* First position (cut or not) with the strictly largest squared distance from Center. */
  Integer MostDistantPosition(const TVector3 &Center) const
  {
    return MostDistantFrom(Center, FCount, [this](Integer i) { return Vertex(i); });
  }

  TVector3 Center() const
  {
    return CenterOf(FCount, [this](Integer i) { return Vertex(i); });
  }

  /* The neighbours A, B of Start among the remaining positions that span a non-empty
     triangle, and its (unnormalised) direction. False, with a log line, when every
     vertex equals Start's or all are collinear. */
  bool NormalTriangle(Integer Start, Integer &A, Integer &B, TVector3 &N) const
  {
    const TVector3 VS = Vertex(Start);
    A = Start;
    do
      A = Previous(A);
    while (A != Start && VerticesEqual(Vertex(A), VS));
    if (A == Start) {
      WriteLog(
          LogCategory,
          "All vertexes of given polygon are equal. So polygon doesn't contain any non-empty triangles.");
      return false;
    }
    const TVector3 VA = Vertex(A);
    B = Start;
    do {
      B = Next(B);
      const TVector3 VB = Vertex(B);
      N = TriangleDirection(VA, VS, VB);
      if (!DirectionIsZero(N, VA, VS, VB))
        break;
    } while (B != A);
    if (B == A) {
      WriteLog(LogCategory, "All vertexes of given polygon are collinear. So polygon doesn't contain any "
                            "non-empty triangles.");
      return false;
    }
    return true;
  }

  /* Whether the ray from P along Dir crosses the edge segment from O along E; F goes from
     O to the ear's third vertex. */
  static bool RayCrossesEdge(const TVector3 &P, const TVector3 &Dir, const TVector3 &O, const TVector3 &E,
                             const TVector3 &F)
  {
    const TVector3 Q = P - O;
    const TVector3 W = OrthogonalizedVector(F, E);
    const Single ELengthSqr = E.LengthSqr();
    const Single WLengthSqr = W.LengthSqr();
    if (ELengthSqr == 0 || WLengthSqr == 0)
      return false;
    const Single K1 = TVector3::DotProduct(Q, E) / ELengthSqr;
    const Single K2 = TVector3::DotProduct(Q, W) / WLengthSqr;
    const Single K3 = TVector3::DotProduct(Dir, E) / ELengthSqr;
    const Single K4 = TVector3::DotProduct(Dir, W) / WLengthSqr;
    if (std::fabs(K4) <= 1e-4f)
      return false;
    const Single T = -K2 / K4;
    if (T < 0)
      return false;
    const Single S = K3 * T + K1;
    // A little past both ends: a ray through the ear's corner must not slip between its two
    // edges by rounding.
    return S >= -1e-4f && S <= 1 + 1e-4f;
  }

  /* For a vertex within FEpsilon of the ear's border: whether the polygon's interior next
     to it reaches into the ear. */
  bool BorderVertexInside(Integer Position, const TVector3 (&V)[3], const Single (&D)[3]) const
  {
    Integer A, B;
    TVector3 N;
    if (!NormalTriangle(Position, A, B, N))
      return true;
    const TVector3 P = Vertex(Position);
    const TVector3 M = (Vertex(A) + P + Vertex(B)) * 0.33333334f;
    // Towards the interior: at a convex vertex that is towards the centre M of its corner
    // triangle, at a reflex vertex (its corner triangle facing against the polygon) away from
    // it. A reflex vertex on the ear's diagonal thus counts as inside: cutting there would
    // leave the vertex on the new edge and lose a triangle.
    const TVector3 Dir = TVector3::DotProduct(N, FPolygonNormal) < 0 ? P - M : M - P;
    for (int k = 0; k < 3; ++k) {
      if (D[k] > -FEpsilon)
        continue;
      const TVector3 &O = V[k];
      const TVector3 &Other = V[(k + 1) % 3];
      const TVector3 &Third = V[(k + 2) % 3];
      if (RayCrossesEdge(P, Dir, O, Other - O, Third - O))
        return true;
    }
    return false;
  }

  /* Whether some remaining vertex other than the ear's own lies inside the ear. */
  bool EarContainsVertex(Integer P0, Integer P1, Integer P2, const TVector3 (&V)[3],
                         const TVector3 &EarNormal) const
  {
    // Unit edge normals: D below is the distance from each edge, compared with a tolerance
    // that follows the polygon's size, not the ear's.
    const TVector3 E[3] = {TVector3::CrossProduct(EarNormal, V[0] - V[1]).Normalize(),
                           TVector3::CrossProduct(EarNormal, V[1] - V[2]).Normalize(),
                           TVector3::CrossProduct(EarNormal, V[2] - V[0]).Normalize()};
    for (Integer i = 0; i < FCount; ++i) {
      if (FCut[i] || i == P0 || i == P1 || i == P2)
        continue;
      const TVector3 VI = Vertex(i);
      const Single D[3] = {TVector3::DotProduct(E[0], VI - V[0]), TVector3::DotProduct(E[1], VI - V[1]),
                           TVector3::DotProduct(E[2], VI - V[2])};
      if (D[0] <= -FEpsilon && D[1] <= -FEpsilon && D[2] <= -FEpsilon)
        return true;
      if (D[0] <= FEpsilon && D[1] <= FEpsilon && D[2] <= FEpsilon && BorderVertexInside(i, V, D))
        return true;
    }
    return false;
  }

  void Triangulate(const TTriangulatorProc &Proc, Integer AddToIndices)
  {
    auto Report = [&](Integer A, Integer B, Integer C) {
      Proc(TVector3Integer(A + AddToIndices, B + AddToIndices, C + AddToIndices));
    };

    if (FCount < 3)
      return;
    if (FCount == 3) {
      Report(0, 1, 2);
      return;
    }

    FCutList.SetCount(FCount);
    FCut = FCutList.ItemsPointer();
    const TVector3 PolygonCenter = Center();

    if (FCount == 4) {
      const Integer P1 = MostDistantPosition(PolygonCenter);
      const Integer P0 = Previous(P1);
      const Integer P2 = Next(P1);
      const Integer P3 = Next(P2);
      // The vertex farthest from the center is convex, but in a concave quadrilateral it may
      // be the one facing the reflex vertex: the diagonal P0-P2 then runs outside, and the
      // two triangles face opposite ways. Cut along the other diagonal then.
      const TVector3 N1 = TriangleDirection(Vertex(P0), Vertex(P1), Vertex(P2));
      const TVector3 N2 = TriangleDirection(Vertex(P2), Vertex(P3), Vertex(P0));
      if (TVector3::DotProduct(N1, N2) < 0) {
        Report(P1, P2, P3);
        Report(P3, P0, P1);
      } else {
        Report(P0, P1, P2);
        Report(P2, P3, P0);
      }
      return;
    }

    Integer A, B;
    TVector3 PolygonNormal;
    const Integer Farthest = MostDistantPosition(PolygonCenter);
    if (!NormalTriangle(Farthest, A, B, PolygonNormal))
      return;
    // "Near the border" is within EarEpsilon of the polygon's radius.
    FEpsilon = EarEpsilon * std::sqrt(PointsDistanceSqr(PolygonCenter, Vertex(Farthest)));
    PolygonNormal = PolygonNormal.Normalize();
    FPolygonNormal = PolygonNormal;

    Integer Remaining = FCount;
    Integer P0 = FCount - 1, P1 = 0, P2 = 0;
    bool Failed = false;
    const Int64 MaxVertexTests = Limits().TriangulationMaxVertexTests;
    Int64 VertexTests = 0;
    const QWord Hash = PolygonHash(MaxVertexTests, FCount, [this](Integer i) { return Vertex(i); });
    if (OverBudgetPolygons().Contains(Hash)) {
      WriteWarning(LogCategory, Format("Triangulation of concave polygon with %d vertexes took too long "
                                       "before (more than %d vertex tests), it is cut as a convex fan.",
                                       {FCount, MaxVertexTests}));
      for (Integer A = 1, B = 2; B < FCount; A = B, ++B)
        Report(0, A, B);
      return;
    }
    while (Remaining >= 3) {
      if (VertexTests > MaxVertexTests) {
        OverBudgetPolygons().Add(Hash);
        WriteWarning(LogCategory,
                     Format("Triangulation of concave polygon with %d vertexes takes too long (more "
                            "than %d vertex tests), the rest is cut as a convex fan.",
                            {FCount, MaxVertexTests}));
        const Integer First = Next(P0);
        for (Integer A = Next(First), B = Next(A); B != First; A = B, B = Next(B))
          Report(First, A, B);
        return;
      }
      const Integer Start = P0;
      bool ValidEar;
      bool SameOrientation;
      do {
        ValidEar = false;
        SameOrientation = false;
        P0 = Next(P0);
        P1 = Next(P0);
        P2 = Next(P1);
        const TVector3 V[3] = {Vertex(P0), Vertex(P1), Vertex(P2)};
        if (P0 == Start) {
          if (!Failed) {
            WriteWarning(LogCategory,
                         "Triangulation of concave polygon failed. Polygon is probably self-intersecting "
                         "(not allowed by VRML / X3D). You can use Zelmar Game Engine tool in "
                         "zelmar_game_engine/examples/visualize_triangulation/ to easily observe the polygon "
                         "vertexes and triangulation process.");
            Failed = true;
          }
          break;
        }
        TVector3 EarNormal = TriangleDirection(V[0], V[1], V[2]);
        if (DirectionIsZero(EarNormal, V[0], V[1], V[2]))
          break;
        EarNormal = EarNormal.Normalize();
        ValidEar = true;
        SameOrientation = PointsDistanceSqr(EarNormal, PolygonNormal) <= 1.0f;
        if (SameOrientation) {
          VertexTests += FCount;
          if (EarContainsVertex(P0, P1, P2, V, EarNormal))
            SameOrientation = false;
        }
      } while (!SameOrientation);
      if (ValidEar)
        Report(P0, P1, P2);
      FCut[P1] = true;
      --Remaining;
    }
  }

private:
  const Integer *FFaceIndices;
  Integer FCount;
  const TGetVertex &FGetVertex;
  TBooleanList FCutList;
  bool *FCut = nullptr;
  Single FEpsilon = EarEpsilon;
  TVector3 FPolygonNormal = TVector3::Zero();
};

template <class TGetVertex>
void TriangulateFaceCore(const Integer *FaceIndices, Integer Count, const TGetVertex &GetVertex,
                         const TTriangulatorProc &TriangulatorProc, Integer AddToIndices)
{
  TPolygonCutter<TGetVertex> Cutter(FaceIndices, Count, GetVertex);
  Cutter.Triangulate(TriangulatorProc, AddToIndices);
}

} // namespace

void TriangulateFace(const Integer *FaceIndices, Integer Count, const TVector3 *Vertices,
                     Integer VerticesCount, const TTriangulatorProc &TriangulatorProc, Integer AddToIndices)
{
  const TVerticesGenerator Generator(Vertices, VerticesCount);
  const auto GetVertex = [&Generator](Integer Index) { return Generator.GetVertex(Index); };
  TriangulateFaceCore(FaceIndices, Count, GetVertex, TriangulatorProc, AddToIndices);
}

void TriangulateFace(const Integer *FaceIndices, Integer Count, const TGetVertexFromIndexFunc &Vertices,
                     const TTriangulatorProc &TriangulatorProc, Integer AddToIndices)
{
  TriangulateFaceCore(FaceIndices, Count, Vertices, TriangulatorProc, AddToIndices);
}

void TriangulateConvexFace(Integer Count, const TTriangulatorProc &TriangulatorProc, Integer AddToIndices)
{
  for (Integer i = 0; i < Count - 2; ++i)
    TriangulatorProc(TVector3Integer(AddToIndices, i + 1 + AddToIndices, i + 2 + AddToIndices));
}

bool IndexedConcavePolygonDirection(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                                    Integer VerticesCount, TVector3 &Direction)
{
  if (Count <= 2)
    return false;
  const TVerticesGenerator Generator(Vertices, VerticesCount);
  auto Vertex = [&](Integer Position) { return Generator.GetVertex(Indices[Position]); };
  auto Next = [Count](Integer Position) { return Position + 1 == Count ? 0 : Position + 1; };
  auto Previous = [Count](Integer Position) { return Position == 0 ? Count - 1 : Position - 1; };

  const Integer F = MostDistantFrom(CenterOf(Count, Vertex), Count, Vertex);

  const TVector3 VF = Vertex(F);
  Integer D = F;
  do
    D = Previous(D);
  while (D != F && VerticesEqual(Vertex(D), VF));
  if (D != F) {
    const TVector3 VD = Vertex(D);
    Integer E = F;
    TVector3 N;
    do {
      E = Next(E);
      N = TriangleDirection(VD, VF, Vertex(E));
    } while (E != D && N.IsPerfectlyZero());
    if (E != D) {
      Direction = N;
      return true;
    }
  }
  return false;
}

TVector3 IndexedConcavePolygonNormal(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                                     Integer VerticesCount, const TVector3 &ResultForIncorrectPoly)
{
  TVector3 Direction;
  return IndexedConcavePolygonDirection(Indices, Count, Vertices, VerticesCount, Direction)
             ? Direction.Normalize()
             : ResultForIncorrectPoly;
}

bool TriangulateFaceWithDirection(const Integer *FaceIndices, Integer Count, const TVector3 *Vertices,
                                  Integer VerticesCount, std::vector<TVector3Integer> &Triangles,
                                  Integer AddToIndices, TVector3 &Direction)
{
  if (Count != 4) {
    if (Count == 3)
      Triangles.emplace_back(AddToIndices, AddToIndices + 1, AddToIndices + 2);
    else if (Count > 4) {
      struct TCollect {
        std::vector<TVector3Integer> *Triangles;
        void Add(const TVector3Integer &T) { Triangles->push_back(T); }
      } Collect{&Triangles};
      TriangulateFace(FaceIndices, Count, Vertices, VerticesCount,
                      TTriangulatorProc::Method<&TCollect::Add>(&Collect), AddToIndices);
    }
    return IndexedConcavePolygonDirection(FaceIndices, Count, Vertices, VerticesCount, Direction);
  }
  // The same operations as TriangleDirection, here where they can be inlined.
  const auto Direction3 = [](const TVector3 &A, const TVector3 &B, const TVector3 &C) {
    return TVector3::CrossProduct(C - B, A - B);
  };
  // A quadrilateral: the ear cutter's quadrilateral rule and the polygon normal's first
  // triangle, from one centre and one farthest vertex (the same operations, so the same bits).
  const TVerticesGenerator Generator(Vertices, VerticesCount);
  const TVector3 V[4] = {Generator.GetVertex(FaceIndices[0]), Generator.GetVertex(FaceIndices[1]),
                         Generator.GetVertex(FaceIndices[2]), Generator.GetVertex(FaceIndices[3])};
  auto Vertex = [&V](Integer i) { return V[i]; };
  const Integer P1 = MostDistantFrom(CenterOf(4, Vertex), 4, Vertex);
  const Integer P0 = (P1 + 3) & 3, P2 = (P1 + 1) & 3, P3 = (P1 + 2) & 3;
  const TVector3 N1 = Direction3(V[P0], V[P1], V[P2]);
  const TVector3 N2 = Direction3(V[P2], V[P3], V[P0]);
  // Cut along P0-P2, or along P1-P3 when the two halves face apart: the same two triangles
  // from corners one step further on (chosen without a branch, which a mesh's quads would
  // take either way at random).
  const Integer Turn = Integer(TVector3::DotProduct(N1, N2) < 0);
  const Integer A = ((P0 + Turn) & 3) + AddToIndices, B = ((P1 + Turn) & 3) + AddToIndices,
                C = ((P2 + Turn) & 3) + AddToIndices, D = ((P3 + Turn) & 3) + AddToIndices;
  Triangles.emplace_back(A, B, C);
  Triangles.emplace_back(C, D, A);
  // The polygon normal walks from the same farthest vertex: its previous vertex when that
  // differs, then the next one when the triangle is not flat; else the general walk.
  if (!N1.IsPerfectlyZero() && (VerticesSurelyDiffer(V[P0], V[P1]) || !VerticesEqual(V[P0], V[P1]))) {
    Direction = N1;
    return true;
  }
  return IndexedConcavePolygonDirection(FaceIndices, Count, Vertices, VerticesCount, Direction);
}

TVector3 IndexedPolygonNormal(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                              Integer VerticesCount, const TVector3 &ResultForIncorrectPoly, bool Convex)
{
  if (Convex)
    return IndexedPolygonNormal(Indices, Count, Vertices, VerticesCount, ResultForIncorrectPoly);
  return IndexedConcavePolygonNormal(Indices, Count, Vertices, VerticesCount, ResultForIncorrectPoly);
}

} // namespace zelmar
