#include "engine/math/normal_generation.h"

#include <cmath>
#include <vector>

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
  Numbers.clear();
  for (Integer i = 0; i < Count; ++i) {
    if (CoordIndex) {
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
  const TVector3 FaceNormal = IndexedPolygonNormal(Numbers, Count, Coord->ItemsPointer(),
                                                   Integer(Coord->Count()), TVector3::Zero(), Convex);
  TVector3 *Result = Normals->ItemsPointer();
  const Int64 ResultCount = Normals->Count();
  for (Integer I = 0; I < Count; ++I) {
    const Integer Number = Numbers[I];
    if (Number >= 0 && Number < ResultCount)
      Result[Number] += FaceNormal;
  }
}

std::unique_ptr<TVector3List> CreateFlatNormals(const TInt32List &CoordIndex, const TVector3List &Vertices,
                                                bool FromCcw, bool Convex)
{
  auto Result = std::make_unique<TVector3List>();
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Indexes = CoordIndex.ItemsPointer();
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
                                            Single CreaseAngleRad, bool FromCcw, bool Convex)
{
  const Single CosAngle = Single(std::cos(static_cast<Extended>(CreaseAngleRad)));
  const Integer Count = Integer(CoordIndex.Count());
  const Integer *Indexes = CoordIndex.ItemsPointer();
  const Integer VerticesCount = Integer(Vertices.Count());

  // The faces, and for every vertex the faces using it (each face once), in one block:
  // the faces of vertex v are FacesOfVertex[FirstFace[v] .. FirstFace[v + 1] - 1].
  TFaceList Faces;
  std::vector<Integer> FirstFace(std::size_t(VerticesCount) + 1, 0);
  std::vector<Integer> LastFaceSeen(std::size_t(VerticesCount), -1);
  for (Integer i = 0; i < Count;) {
    TFace Face;
    Face.StartIndex = i;
    const Integer FaceNumber = Integer(Faces.Count());
    for (; i < Count && Indexes[i] >= 0; ++i) {
      const Integer v = Indexes[i];
      if (v < VerticesCount && LastFaceSeen[v] != FaceNumber) {
        LastFaceSeen[v] = FaceNumber;
        ++FirstFace[std::size_t(v) + 1];
      }
    }
    Face.IndicesCount = i - Face.StartIndex;
    Face.Normal = IndexedPolygonNormal(Indexes + Face.StartIndex, Face.IndicesCount, Vertices.ItemsPointer(),
                                       VerticesCount, Vector3(0, 0, 1), Convex);
    Faces.Add(Face);
    ++i;
  }
  for (Integer v = 0; v < VerticesCount; ++v)
    FirstFace[std::size_t(v) + 1] += FirstFace[std::size_t(v)];
  std::vector<Integer> FacesOfVertex(static_cast<std::size_t>(FirstFace[std::size_t(VerticesCount)]));
  {
    std::vector<Integer> Fill(FirstFace.begin(), FirstFace.end() - 1);
    std::fill(LastFaceSeen.begin(), LastFaceSeen.end(), -1);
    for (Integer FaceNumber = 0; FaceNumber < Faces.Count(); ++FaceNumber) {
      const TFace &Face = Faces.ItemsPointer()[FaceNumber];
      for (Integer p = Face.StartIndex; p < Face.StartIndex + Face.IndicesCount; ++p) {
        const Integer v = Indexes[p];
        if (v < VerticesCount && LastFaceSeen[v] != FaceNumber) {
          LastFaceSeen[v] = FaceNumber;
          FacesOfVertex[std::size_t(Fill[v]++)] = FaceNumber;
        }
      }
    }
  }

  auto Result = std::make_unique<TVector3List>();
  Result->SetCount(Count);
  TVector3 *Normals = Result->ItemsPointer();
  const TFace *FaceItems = Faces.ItemsPointer();

  // Smoothing compares every pair of faces at a vertex: bounded, as one vertex shared by very
  // many faces would make it quadratic in the whole mesh.
  Int64 FacePairs = 0;
  for (Integer v = 0; v < VerticesCount; ++v) {
    const Int64 k = FirstFace[std::size_t(v) + 1] - FirstFace[v];
    FacePairs += k * k;
  }
  if (FacePairs > Limits().CreaseNormalsMaxFacePairs) {
    WriteWarning("Normals",
                 Format("Crease angle normals would compare %d pairs of faces (more than %d), using "
                        "the face normals instead.",
                        {FacePairs, Limits().CreaseNormalsMaxFacePairs}));
    for (Integer f = 0; f < Faces.Count(); ++f)
      for (Integer p = FaceItems[f].StartIndex; p < FaceItems[f].StartIndex + FaceItems[f].IndicesCount; ++p)
        if (Indexes[p] < VerticesCount)
          Normals[p] = FaceItems[f].Normal;
    if (!FromCcw)
      Result->Negate();
    return Result;
  }

  for (Integer v = 0; v < VerticesCount; ++v) {
    const Integer First = FirstFace[v], End = FirstFace[std::size_t(v) + 1];
    for (Integer f = First; f < End; ++f) {
      const TFace &Face = FaceItems[FacesOfVertex[f]];
      TVector3 N = Face.Normal;
      for (Integer g = First; g < End; ++g)
        if (g != f) {
          const TVector3 &Other = FaceItems[FacesOfVertex[g]].Normal;
          if (TVector3::DotProduct(Face.Normal, Other) > CosAngle)
            N += Other;
        }
      N = N.Normalize();
      for (Integer p = Face.StartIndex; p < Face.StartIndex + Face.IndicesCount; ++p)
        if (Indexes[p] == v)
          Normals[p] = N;
    }
  }
  if (!FromCcw)
    Result->Negate();
  return Result;
}

} // namespace zelmar
