#pragma once
// The nodes of the X3D NURBS component. Generated from tables/nurbs.txt; behaviour in
// x3d_nodes_nurbs.cpp: the curve and surfaces are drawn through proxies (a LineSet, an
// IndexedQuadSet) sampled with engine/math/nurbs.h, the three interpolators evaluate a
// point per fraction received.

#include <cstdint>

#include "engine/math/vectors.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs_generated.h"

namespace zelmar {

/* The limits of a tessellation: sample points along one direction, and in a whole
   surface grid. Larger tessellation values are clamped to them. */
inline constexpr Cardinal MaxNurbsTessellationPointsPerDirection = 4096;
inline constexpr std::uint64_t MaxNurbsTessellationPointsTotal = 1u << 20;

/* The triangle count of a surface from its dimension and tessellation fields alone. */
Cardinal NurbsSurfaceTrianglesCount(const TAbstractNurbsSurfaceGeometryNode &Node);
/* The surface point at (U, V) in knot units, with the unit normal when Normal is given;
   raises EInvalidNurbs for a surface that cannot be evaluated. */
TVector3 NurbsSurfaceEvaluatePoint(const TAbstractNurbsSurfaceGeometryNode &Node, Single U, Single V,
                                   TVector3 *Normal = nullptr);

} // namespace zelmar
