/*
 * Turns polygon index lists into normals per coordinate, per polygon or per corner. Smooth normals
 * take two steps: polygon normals are summed into a zero-filled list, by the calculator or by the
 * batch functions, and NormalizeNormalSums then scales the sums to unit length. The batch
 * functions gather up to 256 polygons in separate X, Y and Z arrays, so that square roots and
 * divisions run four at a time where SSE exists. Flat and creased normals are built whole, and for
 * non-convex input they can share one triangulation with the caller.
 */
#include "engine/math/normal_generation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/triangulation.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

void TCoordinateNormalsCalculator::Polygon(const Integer *Indexes, Integer Count)
{
  if (Count <= 0)
    return;
  // The polygon's coordinate numbers, so the normal routine and the sum see the same vertices.
  std::vector<Integer> &Numbers = FNumbers;
  // FNumbers is a member so that its memory is reused from polygon to polygon; a call therefore
  // overwrites the numbers of the one before.
  Numbers.clear();
  for (Integer i = 0; i < Count; ++i) {
    if (CoordIndex) {
      // A bad position is dropped and the polygon closes over the gap: with three items in
      // CoordIndex, positions 0, 1, 7, 2 give a triangle.
      if (Indexes[i] < 0 || Indexes[i] >= CoordIndex->Count())
        continue;
      Numbers.push_back(CoordIndex->ItemsPointer()[Indexes[i]]);
    } else
      Numbers.push_back(Indexes[i]);
  }
  CoordinatePolygon(Numbers.data(), Integer(Numbers.size()));
}

void TCoordinateNormalsCalculator::CoordinatePolygon(const Integer *Numbers, Integer Count)
{
  if (Count <= 0)
    return;
  // The zero vector passed here is the normal of an incorrect polygon, so adding it below leaves
  // the sums as they were.
  const TVector3 FaceNormal = IndexedPolygonNormal(Numbers, Count, Coord->ItemsPointer(),
                                                   Integer(Coord->Count()), TVector3::Zero(), Convex);
  TVector3 *Result = Normals->ItemsPointer();
  const Int64 ResultCount = Normals->Count();
  for (Integer I = 0; I < Count; ++I) {
    const Integer Number = Numbers[I];
    // The bound is the length of Normals, not of Coord, because this is the list written to. A
    // number named twice by the polygon gets the normal twice.
    if (Number >= 0 && Number < ResultCount)
      Result[Number] += FaceNormal;
  }
}

namespace {

/* Vectors as three arrays of floats, so four of them take one SSE operation. */
struct TVectorsSoA {
  // The arrays' size is the room available and Count is the part in use, so values past Count are
  // leftovers of earlier batches.
  std::vector<Single> X, Y, Z;
  std::size_t Count = 0;
  void Clear() { Count = 0; }
  /* Room for N more vectors. */
  void Reserve(std::size_t N)
  {
    if (Count + N > X.size()) {
      // Doubling keeps repeated small reservations cheap: with room for 4 and all 4 in use,
      // Reserve(1) grows to max(5, 8) = 8.
      const std::size_t Size = std::max(Count + N, 2 * X.size());
      X.resize(Size);
      Y.resize(Size);
      Z.resize(Size);
    }
  }
  /* Only after Reserve. */
  void Add(const TVector3 &V)
  {
    X[Count] = V.X;
    Y[Count] = V.Y;
    Z[Count] = V.Z;
    ++Count;
  }
  TVector3 operator[](std::size_t I) const { return {X[I], Y[I], Z[I]}; }
};

/* Every vector V made V * (1 / sqrt(LengthSqr)) when LengthSqr > 0, else zero: the scaled
   triangle directions that the fan sums. */
void ScaleToUnitOrZero(TVectorsSoA &V)
{
  std::size_t I = 0;
#if defined(__SSE__)
  const __m128 One = _mm_set1_ps(1), Zero = _mm_setzero_ps();
  for (; I + 4 <= V.Count; I += 4) {
    const __m128 X = _mm_loadu_ps(&V.X[I]), Y = _mm_loadu_ps(&V.Y[I]), Z = _mm_loadu_ps(&V.Z[I]);
    const __m128 L = _mm_add_ps(_mm_add_ps(_mm_mul_ps(X, X), _mm_mul_ps(Y, Y)), _mm_mul_ps(Z, Z));
    // A zero length makes this infinite and the product below NaN; the Positive mask clears those
    // lanes, so no branch is needed.
    const __m128 S = _mm_div_ps(One, _mm_sqrt_ps(L));
    // The comparison is false for NaN too, so a direction with a NaN length becomes zero, as in
    // the scalar test L > 0.
    const __m128 Positive = _mm_cmpgt_ps(L, Zero);
    _mm_storeu_ps(&V.X[I], _mm_and_ps(Positive, _mm_mul_ps(X, S)));
    _mm_storeu_ps(&V.Y[I], _mm_and_ps(Positive, _mm_mul_ps(Y, S)));
    _mm_storeu_ps(&V.Z[I], _mm_and_ps(Positive, _mm_mul_ps(Z, S)));
  }
#endif
  for (; I < V.Count; ++I) {
    const TVector3 D = V[I];
    const Single L = D.LengthSqr();
    const TVector3 R = L > 0 ? D * (1 / std::sqrt(L)) : TVector3::Zero();
    V.X[I] = R.X;
    V.Y[I] = R.Y;
    V.Z[I] = R.Z;
  }
}

/* Every vector made TVector3::Normalize() of it (unchanged when its length is 0). */
void NormalizeAll(TVectorsSoA &V)
{
  std::size_t I = 0;
#if defined(__SSE__)
  const __m128 One = _mm_set1_ps(1), Zero = _mm_setzero_ps();
  for (; I + 4 <= V.Count; I += 4) {
    const __m128 X = _mm_loadu_ps(&V.X[I]), Y = _mm_loadu_ps(&V.Y[I]), Z = _mm_loadu_ps(&V.Z[I]);
    const __m128 Length =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(X, X), _mm_mul_ps(Y, Y)), _mm_mul_ps(Z, Z)));
    const __m128 S = _mm_div_ps(One, Length);
    // Unlike ScaleToUnitOrZero, a lane of length 0 keeps its input. That covers non-zero vectors
    // so tiny that their squares underflow to 0.
    const __m128 Keep = _mm_cmpeq_ps(Length, Zero);
    // A select by mask: the and takes the old value where Keep is set, the andnot takes the scaled
    // value elsewhere, and the or joins them.
    _mm_storeu_ps(&V.X[I], _mm_or_ps(_mm_and_ps(Keep, X), _mm_andnot_ps(Keep, _mm_mul_ps(X, S))));
    _mm_storeu_ps(&V.Y[I], _mm_or_ps(_mm_and_ps(Keep, Y), _mm_andnot_ps(Keep, _mm_mul_ps(Y, S))));
    _mm_storeu_ps(&V.Z[I], _mm_or_ps(_mm_and_ps(Keep, Z), _mm_andnot_ps(Keep, _mm_mul_ps(Z, S))));
  }
#endif
  for (; I < V.Count; ++I) {
    const TVector3 R = V[I].Normalize();
    V.X[I] = R.X;
    V.Y[I] = R.Y;
    V.Z[I] = R.Z;
  }
}

} // namespace

void AddConvexPolygonNormals(const TInt32List &CoordIndex, const TVector3List &Coord, TVector3List &Sums)
{
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Items = CoordIndex.ItemsPointer();
  const Integer CoordCount = Integer(Coord.Count());
  const TVector3 *Vertices = Coord.ItemsPointer();
  TVector3 *Result = Sums.ItemsPointer();
  const Int64 ResultCount = Sums.Count();

  // A batch: the polygons' index ranges, the directions of their fan triangles, where each
  // polygon's triangles end, and then the polygons' normals.
  constexpr std::size_t BatchPolygons = 256;
  // Parallel arrays with one entry per non-empty polygon of the batch; entry F in each of them,
  // and later in Normals, belongs to the same polygon.
  std::vector<Integer> Begins, Ends;
  std::vector<std::size_t> TrianglesEnd;
  std::vector<std::uint8_t> Usable;
  Begins.reserve(BatchPolygons);
  Ends.reserve(BatchPolygons);
  TrianglesEnd.reserve(BatchPolygons);
  Usable.reserve(BatchPolygons);
  TVectorsSoA Triangles, Normals;

  Integer I = 0;
  while (I < Count) {
    Begins.clear();
    Ends.clear();
    TrianglesEnd.clear();
    Usable.clear();
    Triangles.Clear();
    Normals.Clear();
    // 1. The fan triangles of up to BatchPolygons polygons, as IndexedPolygonNormal walks them.
    while (I < Count && Begins.size() < BatchPolygons) {
      const Integer Begin = I;
      // The run ends at a negative item or at the end of the list, so the last polygon needs no
      // separator after it.
      while (I < Count && Items[I] >= 0)
        ++I;
      const Integer End = I;
      ++I;
      if (End == Begin)
        continue;
      // Add does not check for room. A run of N corners gives at most N - 2 triangles, so N places
      // are enough.
      Triangles.Reserve(std::size_t(End - Begin));
      const TVector3 *First = nullptr, *Previous = nullptr;
      // Counts usable corners but stops at 3: the first two set up the fan, and each later one
      // closes a triangle.
      Integer Found = 0;
      for (Integer P = Begin; P < End; ++P) {
        const Integer Index = Items[P];
        // Items inside a run are already known to be non-negative, so the upper bound is the one
        // check needed.
        if (Index >= CoordCount)
          continue;
        const TVector3 &V = Vertices[Index];
        if (Found < 2) {
          (Found == 0 ? First : Previous) = &V;
          ++Found;
          continue;
        }
        Found = 3;
        // Every triangle shares the corner First. For the square (0,0,0), (1,0,0), (1,1,0),
        // (0,1,0) the third corner gives (0,1,0) x (-1,0,0) = (0,0,1), so counter-clockwise faces
        // point towards the viewer.
        Triangles.Add(TVector3::CrossProduct(V - *Previous, *First - *Previous));
        Previous = &V;
      }
      Begins.push_back(Begin);
      Ends.push_back(End);
      // A running total, not a count per polygon: polygons of 4, 3 and 5 usable corners store 2, 3
      // and 6. This lets step 3 walk all triangles with the single counter T.
      TrianglesEnd.push_back(Triangles.Count);
      Usable.push_back(Found >= 3);
    }
    // 2. Unit triangle normals, side by side.
    ScaleToUnitOrZero(Triangles);
    // 3. Their sums per polygon, in order (a skipped triangle adds an exact zero, which
    //    changes no sum: a sum started at +0 never becomes -0).
    std::size_t T = 0;
    Normals.Reserve(Begins.size());
    for (std::size_t F = 0; F < Begins.size(); ++F) {
      TVector3 Sum = TVector3::Zero();
      for (; T < TrianglesEnd[F]; ++T)
        Sum += Triangles[T];
      // A polygon without a usable normal still gets an entry, or the index F would no longer
      // match between Normals and Begins.
      Normals.Add(!Usable[F] || Sum.IsZero() ? TVector3::Zero() : Sum);
    }
    // 4. Polygon normals, side by side (the zero vector stays zero).
    NormalizeAll(Normals);
    // 5. Each added at the polygon's coordinates.
    for (std::size_t F = 0; F < Begins.size(); ++F) {
      const TVector3 N = Normals[F];
      // This covers all corners of the run, also those the fan skipped for lying past Coord; the
      // length of Sums decides which of them receive the normal.
      for (Integer P = Begins[F]; P < Ends[F]; ++P) {
        const Integer Number = Items[P];
        if (Number < ResultCount)
          Result[Number] += N;
      }
    }
  }
}

void TriangulateConcavePolygons(const TInt32List &CoordIndex, const TVector3List &Coord,
                                TConcavePolygonTriangles &Result, TVector3List *Sums,
                                TVector3List *FaceNormals, const TVector3 &FaceNormalForIncorrect)
{
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Items = CoordIndex.ItemsPointer();
  const Integer CoordCount = Integer(Coord.Count());
  const TVector3 *Vertices = Coord.ItemsPointer();
  Result.Triangles.clear();
  Result.RangeStart.clear();
  // The outputs are sized once: growing big blocks step by step costs more than the work.
  // A polygon of N corners gives at most N - 2 triangles.
  Integer RangesCount = Count > 0 && Items[Count - 1] >= 0 ? 1 : 0;
  std::size_t MaxTriangles = 0;
  // P runs one step past the list so that an unterminated last polygon is closed too. Items 0 1 2
  // 3 -1 4 5 6 give 2 ranges and room for 2 + 1 = 3 triangles; empty runs are raised from -2 to 0.
  for (Integer P = 0, Begin = 0; P <= Count; ++P)
    if (P == Count || Items[P] < 0) {
      RangesCount += P < Count;
      MaxTriangles += std::size_t(std::max(P - Begin - 2, 0));
      Begin = P + 1;
    }
  Result.Triangles.reserve(MaxTriangles);
  // The extra entry is the end of the last range.
  Result.RangeStart.reserve(std::size_t(RangesCount) + 1);
  if (FaceNormals != nullptr) {
    FaceNormals->SetCount(0);
    FaceNormals->SetCapacity(RangesCount);
  }

  // A batch: the polygons' index ranges, range numbers and (not yet normalised) normals.
  constexpr std::size_t BatchPolygons = 256;
  // Empty runs never enter a batch, so the batch index can fall behind the range number; Ranges
  // keeps the link. It and Correct are filled only when FaceNormals is given.
  std::vector<Integer> Begins, Ends, Ranges;
  std::vector<std::uint8_t> Correct;
  Begins.reserve(BatchPolygons);
  Ends.reserve(BatchPolygons);
  Ranges.reserve(BatchPolygons);
  Correct.reserve(BatchPolygons);
  TVectorsSoA Normals;
  // Finishes the pending polygons: normalises their directions, hands them to the requested
  // outputs and empties the batch arrays for the next round.
  const auto AddBatch = [&] {
    NormalizeAll(Normals);
    if (Sums != nullptr) {
      TVector3 *Out = Sums->ItemsPointer();
      const Int64 OutCount = Sums->Count();
      for (std::size_t F = 0; F < Begins.size(); ++F) {
        const TVector3 N = Normals[F];
        for (Integer P = Begins[F]; P < Ends[F]; ++P)
          if (Items[P] < OutCount)
            Out[Items[P]] += N;
      }
    }
    if (FaceNormals != nullptr) {
      TVector3 *Out = FaceNormals->ItemsPointer();
      // A polygon that could not be cut keeps the FaceNormalForIncorrect already stored in its
      // range.
      for (std::size_t F = 0; F < Begins.size(); ++F)
        if (Correct[F])
          Out[Ranges[F]] = Normals[F];
    }
    Begins.clear();
    Ends.clear();
    Ranges.clear();
    Correct.clear();
    Normals.Clear();
  };

  Integer I = 0, Range = 0;
  while (I < Count) {
    const Integer Begin = I;
    while (I < Count && Items[I] >= 0)
      ++I;
    const Integer End = I;
    ++I;
    // Written before the cut, so this is where the polygon's triangles will begin. An empty run
    // stores the same value as its successor, which makes its range empty.
    Result.RangeStart.push_back(Integer(Result.Triangles.size()));
    // A placeholder for every range, empty ones included; AddBatch overwrites it when the polygon
    // turns out correct.
    if (FaceNormals != nullptr)
      FaceNormals->Add(FaceNormalForIncorrect);
    // Counted before the empty run is skipped, so range numbers agree with RangeStart; the current
    // range is Range - 1 from here on.
    ++Range;
    if (End == Begin)
      continue;
    TVector3 Direction;
    const bool Ok = TriangulateFaceWithDirection(Items + Begin, End - Begin, Vertices, CoordCount,
                                                 Result.Triangles, Begin, Direction);
    // A zero direction stays zero when normalised, so a failed polygon adds nothing to Sums.
    if (!Ok)
      Direction = TVector3::Zero();
    if (Sums != nullptr || FaceNormals != nullptr) {
      Normals.Reserve(1);
      Normals.Add(Direction);
      Begins.push_back(Begin);
      Ends.push_back(End);
      if (FaceNormals != nullptr) {
        Ranges.push_back(Range - 1);
        Correct.push_back(Ok);
      }
      if (Begins.size() == BatchPolygons)
        AddBatch();
    }
  }
  // Closes the last range: polygons cut into 2 and 1 triangles give RangeStart 0, 2, 3.
  Result.RangeStart.push_back(Integer(Result.Triangles.size()));
  // The last batch is usually not full and has not been handled by the loop.
  if (!Begins.empty())
    AddBatch();
}

void NormalizeNormalSums(TVector3List &Sums, bool Negate)
{
  TVector3 *Items = Sums.ItemsPointer();
  const Int64 Count = Sums.Count();
  constexpr Int64 Batch = 256;
  TVectorsSoA Units;
  Units.Reserve(Batch);
  for (Int64 Start = 0; Start < Count; Start += Batch) {
    const Int64 End = std::min(Count, Start + Batch);
    Units.Clear();
    for (Int64 I = Start; I < End; ++I)
      Units.Add(Items[I]);
    NormalizeAll(Units);
    for (Int64 I = Start; I < End; ++I) {
      TVector3 &N = Items[I];
      // The sum is replaced only when IsZero is false, but the negation below applies to every
      // item either way.
      if (!N.IsZero())
        N = Units[std::size_t(I - Start)];
      if (Negate)
        N = -N;
    }
  }
}

std::unique_ptr<TVector3List> CreateFlatNormals(const TInt32List &CoordIndex, const TVector3List &Vertices,
                                                bool FromCcw, bool Convex,
                                                TConcavePolygonTriangles *Triangulation)
{
  auto Result = std::make_unique<TVector3List>();
  // Both conditions are needed: for convex polygons Triangulation is left untouched, and without
  // it each polygon is handled on its own below.
  if (!Convex && Triangulation != nullptr) {
    TriangulateConcavePolygons(CoordIndex, Vertices, *Triangulation, nullptr, Result.get(), TVector3::Zero());
    if (!FromCcw)
      Result->Negate();
    return Result;
  }
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Indexes = CoordIndex.ItemsPointer();
  // Every polygon uses up at least one item, so Count is an upper bound for the faces. The list 0
  // 1 2 -1 3 4 5 starts with 7 slots and is cut down to 2 at the end.
  Result->SetCount(Count);
  Integer FaceNumber = 0;
  Integer i = 0;
  while (i < Count) {
    const Integer Start = i;
    while (i < Count && Indexes[i] >= 0)
      ++i;
    Result->ItemsPointer()[FaceNumber] =
        IndexedPolygonNormal(Indexes + Start, i - Start, Vertices.ItemsPointer(), Integer(Vertices.Count()),
                             TVector3::Zero(), Convex);
    ++FaceNumber;
    ++i;
  }
  Result->SetCount(FaceNumber);
  if (!FromCcw)
    Result->Negate();
  return Result;
}

std::unique_ptr<TVector3List> CreateNormals(const TInt32List &CoordIndex, const TVector3List &Vertices,
                                            Single CreaseAngleRad, bool FromCcw, bool Convex,
                                            TConcavePolygonTriangles *Triangulation)
{
  // Non-convex faces: cut once, for their normals and for the caller's triangles.
  TVector3List ConcaveNormals;
  const bool Cut = !Convex && Triangulation != nullptr;
  if (Cut)
    TriangulateConcavePolygons(CoordIndex, Vertices, *Triangulation, nullptr, &ConcaveNormals,
                               Vector3(0, 0, 1));
  // For unit normals and an angle from 0 to pi, a smaller angle means a larger cosine, so "angle
  // below the crease" becomes "dot product above CosAngle". A crease of 0.5 gives about 0.878:
  // faces 0.3 apart (0.955) are smoothed, perpendicular ones (0) are not.
  const Single CosAngle = Single(std::cos(static_cast<Extended>(CreaseAngleRad)));
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Indexes = CoordIndex.ItemsPointer();
  const Integer VerticesCount = Integer(Vertices.Count());

  // The faces, and for every vertex the faces using it (each face once), in one block:
  // the faces of vertex v are FacesOfVertex[FirstFace[v] .. FirstFace[v + 1] - 1].
  TFaceList Faces;
  if (Cut)
    Faces.SetCapacity(ConcaveNormals.Count());
  // Counts go one place up, at v + 1, so that the running sum below turns them into start
  // positions. Vertices used by 1, 2 and 1 faces give 0 1 2 1, then 0 1 3 4.
  std::vector<Integer> FirstFace(std::size_t(VerticesCount) + 1, 0);
  // The last face that counted each vertex; a face naming a vertex twice is thus listed once
  // there.
  std::vector<Integer> LastFaceSeen(std::size_t(VerticesCount), -1);
  for (Integer i = 0; i < Count;) {
    TFace Face;
    Face.StartIndex = i;
    // Empty runs become faces too, which keeps this number equal to the range number used to read
    // ConcaveNormals.
    const Integer FaceNumber = Integer(Faces.Count());
    for (; i < Count && Indexes[i] >= 0; ++i) {
      const Integer v = Indexes[i];
      if (v < VerticesCount && LastFaceSeen[v] != FaceNumber) {
        LastFaceSeen[v] = FaceNumber;
        ++FirstFace[std::size_t(v) + 1];
      }
    }
    Face.IndicesCount = i - Face.StartIndex;
    Face.Normal =
        Cut ? ConcaveNormals.ItemsPointer()[FaceNumber]
            : IndexedPolygonNormal(Indexes + Face.StartIndex, Face.IndicesCount, Vertices.ItemsPointer(),
                                   VerticesCount, Vector3(0, 0, 1), Convex);
    Faces.Add(Face);
    ++i;
  }
  for (Integer v = 0; v < VerticesCount; ++v)
    FirstFace[std::size_t(v) + 1] += FirstFace[std::size_t(v)];
  std::vector<Integer> FacesOfVertex(static_cast<std::size_t>(FirstFace[std::size_t(VerticesCount)]));
  {
    // The next free slot of each vertex, starting at its first one; FirstFace itself must stay
    // intact for the lookups later.
    std::vector<Integer> Fill(FirstFace.begin(), FirstFace.end() - 1);
    // The first pass left face numbers here. Without the reset, a vertex used by a single face
    // would look already seen and its slot would never be filled.
    std::fill(LastFaceSeen.begin(), LastFaceSeen.end(), -1);
    for (Integer FaceNumber = 0; FaceNumber < Faces.Count(); ++FaceNumber) {
      const TFace &Face = Faces.ItemsPointer()[FaceNumber];
      for (Integer p = Face.StartIndex; p < Face.StartIndex + Face.IndicesCount; ++p) {
        const Integer v = Indexes[p];
        // The same test as in the counting pass, so each vertex fills exactly the slots counted
        // for it.
        if (v < VerticesCount && LastFaceSeen[v] != FaceNumber) {
          LastFaceSeen[v] = FaceNumber;
          FacesOfVertex[std::size_t(Fill[v]++)] = FaceNumber;
        }
      }
    }
  }

  auto Result = std::make_unique<TVector3List>();
  // One slot per position. Separators and indexes past Vertices are never written below and keep
  // their initial value.
  Result->SetCount(Count);
  TVector3 *Normals = Result->ItemsPointer();
  const TFace *FaceItems = Faces.ItemsPointer();

  // Smoothing compares every pair of faces at a vertex: bounded, as one vertex shared by very
  // many faces would make it quadratic in the whole mesh.
  Int64 FacePairs = 0;
  for (Integer v = 0; v < VerticesCount; ++v) {
    // Held in 64 bits because the square grows fast: one vertex shared by 100000 faces already
    // gives 10000000000 pairs.
    const Int64 k = FirstFace[std::size_t(v) + 1] - FirstFace[v];
    FacePairs += k * k;
  }
  if (FacePairs > Limits().CreaseNormalsMaxFacePairs) {
    WriteWarning("Normals",
                 Format("Crease angle normals would compare %d pairs of faces (more than %d), using "
                        "the face normals instead.",
                        {FacePairs, Limits().CreaseNormalsMaxFacePairs}));
    // Every corner takes its own face's normal, so the result keeps one normal per position and
    // callers need no special case.
    for (Integer f = 0; f < Faces.Count(); ++f)
      for (Integer p = FaceItems[f].StartIndex; p < FaceItems[f].StartIndex + FaceItems[f].IndicesCount; ++p)
        if (Indexes[p] < VerticesCount)
          Normals[p] = FaceItems[f].Normal;
    if (!FromCcw)
      Result->Negate();
    return Result;
  }

  // Corner by corner: the normal of face F at vertex v sums the normals of the faces at v
  // within the crease angle of F. (Walking the vertices and then each face's corners to
  // find v was quadratic in the size of a face: 200000 corners of one polygon took 30 s.)
  for (Integer FaceNumber = 0; FaceNumber < Faces.Count(); ++FaceNumber) {
    const TFace &Face = FaceItems[FaceNumber];
    for (Integer p = Face.StartIndex; p < Face.StartIndex + Face.IndicesCount; ++p) {
      const Integer v = Indexes[p];
      if (v >= VerticesCount)
        continue;
      // The face's own normal goes in first and the loop skips this face, so it counts exactly
      // once.
      TVector3 N = Face.Normal;
      for (Integer g = FirstFace[v], End = FirstFace[std::size_t(v) + 1]; g < End; ++g)
        if (FacesOfVertex[g] != FaceNumber) {
          const TVector3 &Other = FaceItems[FacesOfVertex[g]].Normal;
          // The comparison uses the face's own normal, not the growing sum N, so which faces take
          // part does not depend on their order.
          if (TVector3::DotProduct(Face.Normal, Other) > CosAngle)
            N += Other;
        }
      Normals[p] = N.Normalize();
    }
  }
  // Negated after all crease tests, once for the whole list.
  if (!FromCcw)
    Result->Negate();
  return Result;
}

} // namespace zelmar
