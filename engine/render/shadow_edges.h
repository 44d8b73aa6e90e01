#pragma once
// Shadow-volume data of shapes: the caster triangles of a shape (in its local
// coordinates), the edges between them (manifold edges shared by two triangles of
// opposite direction, border edges used by one triangle only), the silhouette of a
// triangle set seen from a light, and the check that the border edges of all shapes of
// a scene close up into one watertight surface.
//
// Edges are paired through a hash map keyed by the exact coordinates of their ends
// (expected linear time), not by searching the pending border edges.
//
// Main thread only; no GL.

#include <span>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/triangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TShape;
class TShapeList;

/* One edge of a caster triangle. */
struct TEdge {
  /* Which edge of the first triangle: from its vertex VertexIndex to its vertex
     (VertexIndex + 1) mod 3. */
  Cardinal VertexIndex = 0;
  /* The triangle that first produced the edge and the second triangle sharing it (manifold
     edges); on a border edge the second is 0 and has no meaning, except that the
     whole-scene detection writes -1 into it to mark it matched. */
  Integer Triangles[2] = {0, 0};
  /* Start and end vertex, local coordinates. */
  TVector3 V0, V1;
};

/* Pairs the edges of Triangles: an edge A -> B of one triangle pairs with a pending edge
   B -> A of an earlier one (exact equality of the coordinates; 0 and -0 are equal).
   Edges that find no partner stay in Border. A third triangle on an already-paired edge
   starts a new border edge; triangles of opposite winding never pair. Manifold and
   Border are cleared first. */
void CalculateEdges(std::span<const TTriangle3> Triangles, std::vector<TEdge> &Manifold,
                    std::vector<TEdge> &Border);

/* The same pairing by a linear search through the pending border edges (quadratic); kept
   for comparison in tests and benchmarks. Gives the same edges, possibly in another
   order. */
void CalculateEdgesLinear(std::span<const TTriangle3> Triangles, std::vector<TEdge> &Manifold,
                          std::vector<TEdge> &Border);

/* Whether triangle T, transformed by Transform, faces Light ((position, 1) or
   (direction towards the scene, 0)): its plane (normal (W2 - W1) x (W0 - W1), offset
   -normal . W0) gives normal . L.xyz + offset * L.w > 0. */
bool TriangleFacesLight(const TTriangle3 &T, const TVector4 &Light);

/* For each triangle whether it faces Light (triangles already in Light's coordinates).
   Side is resized to Triangles' count. */
void TrianglesPlaneSides(std::span<const TTriangle3> Triangles, const TVector4 &Light,
                         std::vector<Byte> &Side);

/* A silhouette edge, oriented so that the side quad extruded from it faces outwards:
   from A to B. */
struct TSilhouetteEdge {
  TVector3 A, B;
};

/* Appends to Silhouette the manifold edges between a triangle that faces the light and
   one that does not (Side from TrianglesPlaneSides), and, when UseBorder, the border
   edges whose triangle faces the light. Returns the number appended. */
Integer AppendSilhouetteEdges(std::span<const TTriangle3> Triangles, std::span<const Byte> Side,
                              std::span<const TEdge> Manifold, std::span<const TEdge> Border, bool UseBorder,
                              std::vector<TSilhouetteEdge> &Silhouette);

/* Shadow-volume data of one shape, computed on first use and dropped by the
   invalidations. */
class TShapeShadowVolumes {
public:
  explicit TShapeShadowVolumes(TShape &Shape) : FShape(Shape) {}

  /* The shape's triangles in local coordinates, degenerate ones left out; empty when the
     shape does not cast shadows (its Appearance has shadowCaster FALSE). */
  const std::vector<TTriangle3> &CasterTriangles();
  const std::vector<TEdge> &ManifoldEdges();
  const std::vector<TEdge> &BorderEdges();
  /* Writable border edges, for the whole-scene detection's marks. */
  std::vector<TEdge> &BorderEdgesForMarking();
  /* Computes triangles and edges now. */
  void PrepareShadowVolumeData();
  /* Triangles and edges are computed (not dropped since). */
  bool DataReady() const { return FTrianglesValid && FEdgesValid; }
  void InvalidateCasterTriangles();
  void InvalidateEdges();
  void FreeShadowVolumeData();
  TShape &Shape() const { return FShape; }

private:
  void ValidateEdges();
  TShape &FShape;
  bool FTrianglesValid = false, FEdgesValid = false;
  std::vector<TTriangle3> FCasterTriangles;
  std::vector<TEdge> FManifoldEdges, FBorderEdges;
};

/* The caster triangles of Shape in local coordinates (see CasterTriangles). */
std::vector<TTriangle3> ShapeCasterTriangles(TShape &Shape);

/* The shadow-volume data of a shape drawn by the renderer (TGLShape); null for other
   shapes. */
TShapeShadowVolumes *ShapeShadowVolumes(TShape &Shape);

/* Whether the border edges of Shapes, transformed to the scene, all pair up with a border
   edge of another shape (either direction, exact equality), and some shape has border
   edges. Matched edges get -1 as their second triangle (marks of an earlier check are
   cleared first, so a check after the shapes moved is right). Pairing uses a hash map; past
   Limits().ShadowManifoldMaxBorderEdges border edges in all it warns and answers false. */
bool ShapesFormWholeManifold(const TShapeList &Shapes);

} // namespace zelmar
