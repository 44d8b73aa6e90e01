#pragma once
// Normals for coordinate-based geometry that gives none: one per coordinate
// (smooth), one per polygon (flat), or one per index position with smoothing
// limited by a crease angle. Index lists use any negative value as a polygon
// separator. Polygon normals come from triangulation.h, so concave polygons are
// oriented correctly when Convex is false.

#include <memory>
#include <span>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/struct_list.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TInt32List;
class TVector3List;

/* One polygon of an index list: its first position, the number of indexes up to the
   separator, and its normal. */
struct TFace {
  Integer StartIndex;
  Integer IndicesCount;
  TVector3 Normal;
};

class TFaceList : public TStructList<TFace> {
  ZELMAR_CLASS_NAME(TFaceList)
public:
  using TStructList<TFace>::TStructList;
};

/* Adds the normal of every polygon it is given to the coordinates of that polygon: the
   sum that smooth normals normalise. Normals must have one (zero-filled) item per
   coordinate before the first Polygon. */
class TCoordinateNormalsCalculator {
public:
  /* The output, one per coordinate; not owned. */
  TVector3List *Normals = nullptr;
  /* Maps positions to coordinate numbers; nullptr when positions are coordinate numbers. */
  const TInt32List *CoordIndex = nullptr;
  const TVector3List *Coord = nullptr;
  bool Convex = false;

  /* One polygon given by Count positions (through CoordIndex when set). Its normal (the zero
     vector for an incorrect polygon) is added at every coordinate number below the count
     of Normals, as often as the polygon names it. Positions outside CoordIndex are
     skipped. */
  void Polygon(const Integer *Indexes, Integer Count);
  /* Like Polygon, for Count coordinate numbers given directly (CoordIndex is not read). */
  void CoordinatePolygon(const Integer *Numbers, Integer Count);

private:
  std::vector<Integer> FNumbers;
};

/* For every polygon of CoordIndex (the runs between negative items), what
   TCoordinateNormalsCalculator::CoordinatePolygon adds with Convex true: its normal (the
   fan of its usable coordinate numbers, see triangles.h) added at each of its coordinate
   numbers below the count of Sums. The same arithmetic in the same order, so the same bits,
   computed in batches of polygons (the square roots and divisions of a batch run side by
   side). */
void AddConvexPolygonNormals(const TInt32List &CoordIndex, const TVector3List &Coord, TVector3List &Sums);

/* The non-convex polygons of an index list cut into triangles once, for every pass that
   needs them. Range K is the K-th run between negative items (an empty run counts); its
   triangles, as positions in the index list, are Triangles[RangeStart[K] ..
   RangeStart[K + 1]). */
struct TConcavePolygonTriangles {
  std::vector<TVector3Integer> Triangles;
  std::vector<Integer> RangeStart;
  /* The triangles of range K (none outside the list). */
  std::span<const TVector3Integer> Range(Integer K) const
  {
    if (K < 0 || std::size_t(K) + 1 >= RangeStart.size())
      return {};
    return std::span<const TVector3Integer>(Triangles).subspan(
        std::size_t(RangeStart[std::size_t(K)]),
        std::size_t(RangeStart[std::size_t(K) + 1] - RangeStart[std::size_t(K)]));
  }
};

/* Every polygon of CoordIndex cut as TriangulateFace cuts it (the same triangles in the same
   order) into Result; when Sums is given, also what TCoordinateNormalsCalculator::
   CoordinatePolygon adds there with Convex false (the same bits, the polygon normals
   normalised in batches); when FaceNormals is given, it gets one normal per range, what
   IndexedConcavePolygonNormal gives with FaceNormalForIncorrect (the same bits). */
void TriangulateConcavePolygons(const TInt32List &CoordIndex, const TVector3List &Coord,
                                TConcavePolygonTriangles &Result, TVector3List *Sums,
                                TVector3List *FaceNormals = nullptr,
                                const TVector3 &FaceNormalForIncorrect = TVector3::Zero());

/* Every sum not IsZero made TVector3::Normalize() of it (in batches, like
   AddConvexPolygonNormals); then all negated when Negate. */
void NormalizeNormalSums(TVector3List &Sums, bool Negate);

/* One normal per polygon of CoordIndex, in order (the zero vector for an incorrect
   polygon); negated when not FromCcw. When not Convex and Triangulation is given, the
   polygons are cut into it once (TriangulateConcavePolygons) and the normals come from
   that cut (the same bits). */
std::unique_ptr<TVector3List> CreateFlatNormals(const TInt32List &CoordIndex, const TVector3List &Vertices,
                                                bool FromCcw, bool Convex,
                                                TConcavePolygonTriangles *Triangulation = nullptr);

/* One normal per position of CoordIndex (zero at separators): at each vertex of a face, the
   face's normal plus the normals of the other faces using that vertex whose angle to it is
   below CreaseAngleRad, normalised. An index past Vertices touches no face list and keeps
   the zero normal. Negated when not FromCcw. Triangulation as for CreateFlatNormals. */
std::unique_ptr<TVector3List> CreateNormals(const TInt32List &CoordIndex, const TVector3List &Vertices,
                                            Single CreaseAngleRad, bool FromCcw, bool Convex,
                                            TConcavePolygonTriangles *Triangulation = nullptr);

} // namespace zelmar
