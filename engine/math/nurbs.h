#pragma once
// Non-uniform rational B-splines: basis functions, curve and surface points with
// their tangent and normal, knot vectors made when a curve has none, sample counts
// of a tessellation, and boxes of weighted control points. Knows nothing of nodes:
// control points are a TVector3List, knots and weights a TDoubleList.
//
// A curve has Dimension control points and an Order (degree + 1); its knot vector
// holds Dimension + Order values. A surface stores UDimension x VDimension points
// with u varying fastest: point (a, b) is ControlPoints[a + b * UDimension]. A
// curve or surface is rational when its weight list has one value per control
// point, else the weights are ignored; the control points of a rational curve are
// taken as already multiplied by their weights.
//
// Input that does not form a curve (no control points, fewer control points than
// the order, an order below 1, a knot list whose length is not Dimension + Order)
// never reads outside the lists: the calculators then answer the first control
// point (or the origin when there is none) and a zero tangent or normal.

#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EInvalidPiecewiseBezierCount, Exception)

/* How NurbsKnotIfNeeded makes a missing knot vector. */
enum TNurbsKnotKind { nkPeriodicUniform, nkEndpointUniform, nkPiecewiseBezier };

/* The Order basis functions that are non-zero at a parameter. Knot is referenced
   and must outlive the calculator. Evaluation allocates nothing. Not thread-safe:
   it caches the last span found, so that increasing parameters find theirs at once. */
class TNurbsBasisCalculator {
public:
  TNurbsBasisCalculator(Cardinal ADimension, Cardinal AOrder, const TDoubleList &AKnot);

  /* False when Dimension, Order and the knot count do not form a B-spline
     (see the header comment); Basis must not be called then. */
  bool Valid() const { return FValid; }
  /* The span k with Knot[k] <= U <= Knot[k + 1], k in [Order - 1, Dimension - 1]
     (Dimension - 1 from the last knot on). A span of zero length is replaced by the
     non-empty span that begins, or else ends, at U. */
  Integer FindSpan(Double U);
  /* The span at U and the Order basis values there (valid until the next call). */
  const Double *Basis(Double U, Integer &Span);

  Cardinal Dimension() const { return FDimension; }
  Cardinal Order() const { return FOrder; }

private:
  Cardinal FDimension;
  Cardinal FOrder;
  const TDoubleList &FKnot;
  std::vector<Double> FBasis, FLeft, FRight;
  Integer FCachedSpan = -1;
  bool FValid;
};

/* Points and tangents of one curve. The lists are referenced and must outlive the
   calculator, unchanged. */
class TNurbsCurveCalculator {
public:
  TNurbsCurveCalculator(const TVector3List &AControlPoints, Cardinal AOrder, const TDoubleList &AKnot,
                        const TDoubleList &AWeight);
  TVector3 CurvePoint(Single U);
  /* The point, and the unit tangent toward increasing U (zero when it has no length):
     a forward difference in the lower half of the knot range, a backward one in the
     upper half, over 1% of the range. */
  TVector3 CurvePoint(Single U, TVector3 &Tangent);

private:
  const TVector3List &FControlPoints;
  Cardinal FOrder;
  const TDoubleList &FKnot;
  const TDoubleList &FWeight;
  TNurbsBasisCalculator FBasis;
};

/* Points and normals of one surface; the lists as for TNurbsCurveCalculator. */
class TNurbsSurfaceCalculator {
public:
  TNurbsSurfaceCalculator(const TVector3List &AControlPoints, Cardinal AUDimension, Cardinal AVDimension,
                          Cardinal AUOrder, Cardinal AVOrder, const TDoubleList &AUKnot,
                          const TDoubleList &AVKnot, const TDoubleList &AWeight);
  TVector3 SurfacePoint(Single U, Single V);
  /* The point and the unit normal Tu x Tv (zero when it has no length), Tu and Tv
     differences along u and v as for the curve tangent. */
  TVector3 SurfacePoint(Single U, Single V, TVector3 &Normal);

private:
  bool Valid() const;
  const TVector3List &FControlPoints;
  Cardinal FUDimension, FVDimension, FUOrder, FVOrder;
  const TDoubleList &FUKnot;
  const TDoubleList &FVKnot;
  const TDoubleList &FWeight;
  TNurbsBasisCalculator FUBasis;
  TNurbsBasisCalculator FVBasis;
};

/* Leaves Knot as it is when it has Dimension + Order values; otherwise resizes it to
   that and fills it by Kind: nkPeriodicUniform 0, 1, 2 ...; nkEndpointUniform from 0
   (Order times) to 1 (Order times) in equal steps; nkPiecewiseBezier piece numbers
   with each inner knot repeated Order - 1 times. The last raises
   EInvalidPiecewiseBezierCount when Dimension - 1 is not a multiple of Order - 1
   (and for an Order below 2). */
void NurbsKnotIfNeeded(TDoubleList &Knot, Cardinal Dimension, Cardinal Order, TNurbsKnotKind Kind);

/* Sample points along one direction for a tessellation value: Tessellation + 1 when
   positive, 2 x Dimension + 1 for 0, -Tessellation x Dimension + 1 when negative;
   saturated at the largest Cardinal rather than wrapping. */
Cardinal TessellationPointCount(Integer Tessellation, Cardinal Dimension);

/* One point through a calculator made for the call. */
TVector3 NurbsCurvePoint(const TVector3List &ControlPoints, Cardinal Order, const TDoubleList &Knot,
                         const TDoubleList &Weight, Single U);
TVector3 NurbsCurvePoint(const TVector3List &ControlPoints, Cardinal Order, const TDoubleList &Knot,
                         const TDoubleList &Weight, Single U, TVector3 &Tangent);
TVector3 NurbsSurfacePoint(const TVector3List &ControlPoints, Cardinal UDimension, Cardinal VDimension,
                           Cardinal UOrder, Cardinal VOrder, const TDoubleList &UKnot,
                           const TDoubleList &VKnot, const TDoubleList &Weight, Single U, Single V);
TVector3 NurbsSurfacePoint(const TVector3List &ControlPoints, Cardinal UDimension, Cardinal VDimension,
                           Cardinal UOrder, Cardinal VOrder, const TDoubleList &UKnot,
                           const TDoubleList &VKnot, const TDoubleList &Weight, Single U, Single V,
                           TVector3 &Normal);

/* The box of the control points; with one weight per point, of each point divided by
   its weight (a weight of 0 counts as 1); with Transform, of the transformed points. */
TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TDoubleList &Weight);
TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TDoubleList &Weight,
                        const TMatrix4 &Transform);
TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TSingleList &Weight);
TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TSingleList &Weight,
                        const TMatrix4 &Transform);

} // namespace zelmar
