#pragma once
// Triangulation of one planar polygon in 3D, convex or concave, by ear cutting,
// and polygon normals that stay correct for concave polygons.
//
// A polygon is a list of vertex numbers (or implicitly 0 .. Count - 1) into a
// vertex source. Triangles come back as positions in the polygon (not vertex
// numbers), shifted by a caller-given offset. Degenerate polygons are logged
// under "Triangulator" and give no triangles; a polygon where no ear can be
// found (self-intersecting or not planar) gives one warning and loses the
// triangles of the failed turns.

#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* Receives one triangle (three polygon positions plus the offset), in the order found. */
using TTriangulatorProc = TDelegate<void(const TVector3Integer &)>;
/* The vertex of a vertex number. */
using TGetVertexFromIndexFunc = TDelegate<TVector3(Integer)>;

/* A vertex source over a plain array: vertex K is Vertices[K] for 0 <= K < VerticesCount,
   else the zero vector. */
class TVerticesGenerator {
public:
  TVerticesGenerator(const TVector3 *AVertices, Integer AVerticesCount)
      : Vertices(AVertices), VerticesCount(AVerticesCount)
  {
  }
  TVector3 GetVertex(Integer Index) const
  {
    return Index >= 0 && Index < VerticesCount ? Vertices[Index] : TVector3::Zero();
  }
  const TVector3 *Vertices;
  Integer VerticesCount;
};

/* Triangulates the polygon of Count positions; position i is vertex FaceIndices[i], or
   vertex i when FaceIndices is nullptr. Each triangle is reported as positions plus
   AddToIndices. */
void TriangulateFace(const Integer *FaceIndices, Integer Count, const TVector3 *Vertices,
                     Integer VerticesCount, const TTriangulatorProc &TriangulatorProc, Integer AddToIndices);
/* The same with the vertices given by a function of the vertex number. */
void TriangulateFace(const Integer *FaceIndices, Integer Count, const TGetVertexFromIndexFunc &Vertices,
                     const TTriangulatorProc &TriangulatorProc, Integer AddToIndices);

/* The fan (0, i + 1, i + 2) for i = 0 .. Count - 3, plus AddToIndices. */
void TriangulateConvexFace(Integer Count, const TTriangulatorProc &TriangulatorProc, Integer AddToIndices);

/* Unit normal of a possibly concave polygon, counter-clockwise oriented, or
   ResultForIncorrectPoly for fewer than three vertices or when every vertex is equal or
   collinear. An index outside 0 .. VerticesCount - 1 stands for the zero vector. */
TVector3 IndexedConcavePolygonNormal(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                                     Integer VerticesCount, const TVector3 &ResultForIncorrectPoly);
/* The direction whose Normalize() is IndexedConcavePolygonNormal's result; false for an
   incorrect polygon. */
bool IndexedConcavePolygonDirection(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                                    Integer VerticesCount, TVector3 &Direction);
/* Both for one polygon of Count vertex numbers: its triangles as TriangulateFace gives them
   (appended to Triangles, positions plus AddToIndices) and IndexedConcavePolygonDirection (the
   result). A quadrilateral is cut without the ear cutter's set-up and shares its centre and
   first triangle with the normal. */
bool TriangulateFaceWithDirection(const Integer *FaceIndices, Integer Count, const TVector3 *Vertices,
                                  Integer VerticesCount, std::vector<TVector3Integer> &Triangles,
                                  Integer AddToIndices, TVector3 &Direction);
/* The convex-polygon normal (IndexedPolygonNormal of triangles.h) when Convex, else
   IndexedConcavePolygonNormal. */
TVector3 IndexedPolygonNormal(const Integer *Indices, Integer Count, const TVector3 *Vertices,
                              Integer VerticesCount, const TVector3 &ResultForIncorrectPoly, bool Convex);

} // namespace zelmar
