/*
 * Evaluates NURBS curves and surfaces, builds default knot vectors and computes bounding boxes of
 * control points. For a parameter, a basis calculator finds the knot span and then the values of
 * the few basis functions that are not zero there; curve and surface calculators blend the
 * matching control points with them. Control points are taken as already multiplied by their
 * weights, so evaluation divides by the blended weight only at the end, and the boxes divide each
 * point first. Tangents and normals come from differences of nearby points. The free functions
 * wrap these calculators for single evaluations.
 */
#include "engine/math/nurbs.h"

#include <limits>

#include "engine/base/format.h"

namespace zelmar {

// TNurbsBasisCalculator ---------------------------------------------------------

TNurbsBasisCalculator::TNurbsBasisCalculator(Cardinal ADimension, Cardinal AOrder, const TDoubleList &AKnot)
    : FDimension(ADimension), FOrder(AOrder), FKnot(AKnot),
      FValid(AOrder >= 1 && ADimension >= AOrder && AKnot.Count() == Int64(ADimension) + Int64(AOrder))
{
  // The buffers exist only for a valid set of sizes, so callers must test Valid() before Basis;
  // CurvePoint and SurfacePoint do.
  if (FValid) {
    FBasis.resize(FOrder);
    FLeft.resize(FOrder);
    FRight.resize(FOrder);
  }
}

Integer TNurbsBasisCalculator::FindSpan(Double U)
{
  const Double *K = FKnot.ItemsArray();
  const Integer N = Integer(FDimension);
  const Integer O = Integer(FOrder);
  const Integer Last = N + O - 1;
  // Neighbouring parameters often share a span, so the last one is tried first. Both ends count as
  // inside: a U equal to the knot that ends the cached span stays in that span.
  if (FCachedSpan >= 0 && K[FCachedSpan] <= U && U <= K[FCachedSpan + 1])
    return FCachedSpan;

  Integer Span;
  if (U >= K[Last])
    Span = N - 1;
  else {
    // Bisection over spans O - 1 to N - 1, the ones with a full set of O control points. With
    // order 4, 6 points and knots 0 0 0 0 1/3 2/3 1 1 1 1, U = 0.5 tries Mid = 4 and finds it
    // between 1/3 and 2/3.
    Integer Low = O - 1, High = N, Mid = (Low + High) / 2;
    for (;;) {
      if (K[Mid] <= U && U <= K[Mid + 1]) {
        Span = Mid;
        break;
      }
      if (U < K[Mid])
        High = Mid;
      else
        Low = Mid;
      // Reached when no span contains U, as for a U before the first usable knot; the loop must
      // still end.
      if (High - Low <= 1) {
        Span = K[High] < U ? High : Low;
        break;
      }
      Mid = (Low + High) / 2;
    }
  }
  // Knots past Knot[Dimension] (an unclamped vector) would select control points past the last.
  if (Span > N - 1)
    Span = N - 1;
  // Below O - 1 the first control point, Span - O + 1, would be negative.
  if (Span < O - 1)
    Span = O - 1;

  // A span of zero length (a repeated knot) divides by zero in the recurrence: take the
  // non-empty span that begins there, else the one that ends there.
  if (K[Span] == K[Span + 1]) {
    // With order 3 and knots 0 0 0 0.5 0.5 1 1 1, U = 0.5 first lands on span 3, which is empty,
    // and moves up to span 4, from 0.5 to 1.
    Integer Up = Span + 1;
    while (Up <= N - 1 && K[Up] == K[Up + 1])
      ++Up;
    if (Up <= N - 1)
      Span = Up;
    else {
      // Nothing but empty spans above, as when the end knot is repeated more often than the order:
      // take the last non-empty one below. If there is none either, Span stays and Basis guards
      // its division.
      Integer Down = Span - 1;
      while (Down >= O - 1 && K[Down] == K[Down + 1])
        --Down;
      if (Down >= O - 1)
        Span = Down;
    }
  }
  FCachedSpan = Span;
  return Span;
}

const Double *TNurbsBasisCalculator::Basis(Double U, Integer &Span)
{
  Span = FindSpan(U);
  const Double *K = FKnot.ItemsArray();
  Double *Nb = FBasis.data();
  Double *Left = FLeft.data();
  Double *Right = FRight.data();
  Nb[0] = 1;
  for (Integer J = 1; J < Integer(FOrder); ++J) {
    // Distances from U to the knots on either side of the span; entry 0 of both arrays is not
    // used.
    Left[J] = U - K[Span + 1 - J];
    Right[J] = K[Span + J] - U;
    // Carries the right-hand share of one function to the next, so the old values can be
    // overwritten in the same array. For order 2, knots 0 0 1 1 and U = 0.25, Nb goes from 1 to
    // 0.75 and 0.25.
    Double Saved = 0;
    for (Integer R = 0; R < J; ++R) {
      // U cancels out here: this is the distance between two knots that enclose the span, so it is
      // not zero when the span has a length.
      const Double Denominator = Right[R + 1] + Left[J - R];
      // Zero only when every knot is equal: no span of positive length exists.
      const Double Temp = Denominator != 0 ? Nb[R] / Denominator : 0;
      Nb[R] = Saved + Right[R + 1] * Temp;
      Saved = Left[J - R] * Temp;
    }
    Nb[J] = Saved;
  }
  return Nb;
}

namespace {

TVector3 FirstPointOrOrigin(const TVector3List &ControlPoints)
{
  return ControlPoints.Count() > 0 ? ControlPoints.ItemsArray()[0] : TVector3(0, 0, 0);
}

/* The unit vector of the difference, or the zero difference as it is. */
TVector3 NormalizedOrZero(const TVector3 &V)
{
  const Single L = V.Length();
  return L != 0 ? V / L : V;
}

struct TDifferenceStep {
  Single Step;
  Double Middle;
};

TDifferenceStep DifferenceStep(const TDoubleList &Knot)
{
  // Reads the first and last knot, so the list must not be empty; callers check Valid() before.
  // Knots from 0 to 4 give a step of 0.04 and a middle of 2.
  const Double First = Knot.ItemsArray()[0], Last = Knot.ItemsArray()[Knot.Count() - 1];
  return {Single((Last - First) * 0.01), (First + Last) * 0.5};
}

} // namespace

// TNurbsCurveCalculator ----------------------------------------------------------

TNurbsCurveCalculator::TNurbsCurveCalculator(const TVector3List &AControlPoints, Cardinal AOrder,
                                             const TDoubleList &AKnot, const TDoubleList &AWeight)
    : FControlPoints(AControlPoints), FOrder(AOrder), FKnot(AKnot), FWeight(AWeight),
      FBasis(Cardinal(AControlPoints.Count()), AOrder, AKnot)
{
}

TVector3 TNurbsCurveCalculator::CurvePoint(Single U)
{
  if (!FBasis.Valid())
    return FirstPointOrOrigin(FControlPoints);
  Integer Span;
  const Double *Nb = FBasis.Basis(U, Span);
  const TVector3 *P = FControlPoints.ItemsArray();
  // Only the FOrder control points ending at Span have a basis value other than zero here.
  const Integer First = Span - Integer(FOrder) + 1;
  TVector3 S(0, 0, 0);
  // Weights count only when there is one per control point; otherwise the curve is evaluated
  // without them.
  if (FWeight.Count() == FControlPoints.Count()) {
    const Double *W = FWeight.ItemsArray();
    Double WSum = 0;
    for (Integer J = 0; J < Integer(FOrder); ++J) {
      // The weight enters the sum but not the point below, which already contains it: position
      // (1,0,0) with weight 2 is stored as (2,0,0).
      WSum += Nb[J] * W[First + J];
      S = S + P[First + J] * Single(Nb[J]);
    }
    return S * Single(1 / WSum);
  }
  for (Integer J = 0; J < Integer(FOrder); ++J)
    S = S + P[First + J] * Single(Nb[J]);
  return S;
}

TVector3 TNurbsCurveCalculator::CurvePoint(Single U, TVector3 &Tangent)
{
  const TVector3 Result = CurvePoint(U);
  if (!FBasis.Valid()) {
    Tangent = TVector3(0, 0, 0);
    return Result;
  }
  const TDifferenceStep D = DifferenceStep(FKnot);
  TVector3 Difference;
  // The first half steps forward and the second half backward, so the second sample stays within
  // the knot range. Either way the difference points towards growing U.
  if (U < D.Middle) {
    // Both calls change the cached span and the basis buffers; storing one result first fixes the
    // order in which they run.
    const TVector3 Next = CurvePoint(U + D.Step);
    Difference = Next - CurvePoint(U);
  } else {
    const TVector3 Here = CurvePoint(U);
    Difference = Here - CurvePoint(U - D.Step);
  }
  // Just the direction is kept, so dividing by the step is unnecessary. Coinciding samples give a
  // zero tangent.
  Tangent = NormalizedOrZero(Difference);
  return Result;
}

// TNurbsSurfaceCalculator --------------------------------------------------------

TNurbsSurfaceCalculator::TNurbsSurfaceCalculator(const TVector3List &AControlPoints, Cardinal AUDimension,
                                                 Cardinal AVDimension, Cardinal AUOrder, Cardinal AVOrder,
                                                 const TDoubleList &AUKnot, const TDoubleList &AVKnot,
                                                 const TDoubleList &AWeight)
    : FControlPoints(AControlPoints), FUDimension(AUDimension), FVDimension(AVDimension), FUOrder(AUOrder),
      FVOrder(AVOrder), FUKnot(AUKnot), FVKnot(AVKnot), FWeight(AWeight),
      FUBasis(AUDimension, AUOrder, AUKnot), FVBasis(AVDimension, AVOrder, AVKnot)
{
}

bool TNurbsSurfaceCalculator::Valid() const
{
  // More control points than the grid needs are accepted; the extra ones are never read.
  return FUBasis.Valid() && FVBasis.Valid() &&
         FControlPoints.Count() >= Int64(FUDimension) * Int64(FVDimension);
}

TVector3 TNurbsSurfaceCalculator::SurfacePoint(Single U, Single V)
{
  if (!Valid())
    return FirstPointOrOrigin(FControlPoints);
  Integer USpan, VSpan;
  // Each direction has its own calculator and buffers, so Nu stays valid while Nv is computed.
  const Double *Nu = FUBasis.Basis(U, USpan);
  const Double *Nv = FVBasis.Basis(V, VSpan);
  const TVector3 *P = FControlPoints.ItemsArray();
  // Compared with the size of the grid, not with the number of control points, which may be
  // larger.
  const bool Rational = FWeight.Count() == Int64(FUDimension) * Int64(FVDimension);
  const Double *W = FWeight.ItemsArray();
  TVector3 S(0, 0, 0);
  Double WSum = 0;
  for (Integer I = 0; I < Integer(FUOrder); ++I)
    for (Integer J = 0; J < Integer(FVOrder); ++J) {
      // U runs fastest in the control point list: with 4 points along U, row 2 and column 1 is
      // item 2 * 4 + 1 = 9.
      const Int64 Index =
          Int64(VSpan - Integer(FVOrder) + 1 + J) * FUDimension + (USpan - Integer(FUOrder) + 1 + I);
      const Double B = Nu[I] * Nv[J];
      if (Rational)
        WSum += B * W[Index];
      S = S + P[Index] * Single(B);
    }
  return Rational ? S * Single(1 / WSum) : S;
}

TVector3 TNurbsSurfaceCalculator::SurfacePoint(Single U, Single V, TVector3 &Normal)
{
  const TVector3 Result = SurfacePoint(U, V);
  if (!Valid()) {
    Normal = TVector3(0, 0, 0);
    return Result;
  }
  TVector3 Tv, Tu;
  const TDifferenceStep DV = DifferenceStep(FVKnot);
  // Each direction picks its side of the difference separately, by the middle of its own knots, as
  // the curve tangent does.
  if (V < DV.Middle) {
    const TVector3 Next = SurfacePoint(U, V + DV.Step);
    Tv = Next - SurfacePoint(U, V);
  } else {
    const TVector3 Here = SurfacePoint(U, V);
    Tv = Here - SurfacePoint(U, V - DV.Step);
  }
  const TDifferenceStep DU = DifferenceStep(FUKnot);
  if (U < DU.Middle) {
    const TVector3 Next = SurfacePoint(U + DU.Step, V);
    Tu = Next - SurfacePoint(U, V);
  } else {
    const TVector3 Here = SurfacePoint(U, V);
    Tu = Here - SurfacePoint(U - DU.Step, V);
  }
  // The order U, then V fixes which side the normal points to. It is zero where the surface
  // collapses, for example when a whole row of points coincides.
  Normal = NormalizedOrZero(TVector3::CrossProduct(Tu, Tv));
  return Result;
}

// Free functions ------------------------------------------------------------------

void NurbsKnotIfNeeded(TDoubleList &Knot, Cardinal Dimension, Cardinal Order, TNurbsKnotKind Kind)
{
  // Signed 64-bit copies: D - O may be negative here, which would wrap around in an unsigned type.
  const Int64 D = Dimension, O = Order;
  // A list of the right length is kept without looking at its values; any other length is replaced
  // entirely.
  if (Knot.Count() == D + O)
    return;
  Knot.SetCount(D + O);
  Double *K = Knot.ItemsArray();
  switch (Kind) {
  case nkPeriodicUniform:
    for (Int64 I = 0; I < D + O; ++I)
      K[I] = Double(I);
    break;
  case nkEndpointUniform:
    if (D < O) {
      // Fewer points than the order form no curve: keep the values on [0, 1], non-decreasing.
      for (Int64 I = 0; I < D + O; ++I)
        K[I] = I < D ? 0 : 1;
      break;
    }
    // The first O and last O knots are equal, which makes the curve start and end at its end
    // points. For D = 6 and O = 4 this gives 0 0 0 0 1 2 3 3 3 3, later divided by 3.
    for (Int64 I = 0; I < O; ++I) {
      K[I] = 0;
      K[D + I] = Double(D - O + 1);
    }
    for (Int64 I = O; I < D; ++I)
      K[I] = Double(I - O + 1);
    for (Int64 I = 0; I < D + O; ++I)
      K[I] /= Double(D - O + 1);
    break;
  case nkPiecewiseBezier: {
    // O < 2 is tested first because the remainder would otherwise divide by zero. Pieces share
    // their end points, so order 4 accepts 4, 7, 10 and so on.
    if (O < 2 || (D - 1) % (O - 1) != 0)
      throw EInvalidPiecewiseBezierCount(
          Format("Invalid NURBS curve control points count (%d) for a piecewise Bezier curve with order %d",
                 {Dimension, Order}));
    const Int64 Pieces = (D - 1) / (O - 1);
    for (Int64 I = 0; I < O; ++I) {
      K[I] = 0;
      K[D + I] = Double(Pieces);
    }
    // The integer division repeats every inner knot O - 1 times: order 4 with 7 points gives 0 0 0
    // 0 1 1 1 2 2 2 2.
    for (Int64 I = O; I < D; ++I)
      K[I] = Double((I - O) / (O - 1) + 1);
    break;
  }
  }
}

Cardinal TessellationPointCount(Integer Tessellation, Cardinal Dimension)
{
  // Points are one more than segments. For 4 control points, a tessellation of 10 gives 11 points,
  // 0 gives 9 and -3 gives 13.
  Int64 Result;
  if (Tessellation > 0)
    Result = Int64(Tessellation) + 1;
  else if (Tessellation == 0)
    Result = 2 * Int64(Dimension) + 1;
  else
    Result = -Int64(Tessellation) * Int64(Dimension) + 1;
  // Results too large for the return type are cut to its maximum instead of wrapping to a small
  // count.
  constexpr Int64 Largest = std::numeric_limits<Cardinal>::max();
  return Cardinal(Result > Largest ? Largest : Result);
}

TVector3 NurbsCurvePoint(const TVector3List &ControlPoints, Cardinal Order, const TDoubleList &Knot,
                         const TDoubleList &Weight, Single U)
{
  // The calculator lives for one call, so its buffers and cached span are not reused; for many
  // points, keep a TNurbsCurveCalculator instead.
  TNurbsCurveCalculator Calculator(ControlPoints, Order, Knot, Weight);
  return Calculator.CurvePoint(U);
}

TVector3 NurbsCurvePoint(const TVector3List &ControlPoints, Cardinal Order, const TDoubleList &Knot,
                         const TDoubleList &Weight, Single U, TVector3 &Tangent)
{
  TNurbsCurveCalculator Calculator(ControlPoints, Order, Knot, Weight);
  return Calculator.CurvePoint(U, Tangent);
}

TVector3 NurbsSurfacePoint(const TVector3List &ControlPoints, Cardinal UDimension, Cardinal VDimension,
                           Cardinal UOrder, Cardinal VOrder, const TDoubleList &UKnot,
                           const TDoubleList &VKnot, const TDoubleList &Weight, Single U, Single V)
{
  TNurbsSurfaceCalculator Calculator(ControlPoints, UDimension, VDimension, UOrder, VOrder, UKnot, VKnot,
                                     Weight);
  return Calculator.SurfacePoint(U, V);
}

TVector3 NurbsSurfacePoint(const TVector3List &ControlPoints, Cardinal UDimension, Cardinal VDimension,
                           Cardinal UOrder, Cardinal VOrder, const TDoubleList &UKnot,
                           const TDoubleList &VKnot, const TDoubleList &Weight, Single U, Single V,
                           TVector3 &Normal)
{
  TNurbsSurfaceCalculator Calculator(ControlPoints, UDimension, VDimension, UOrder, VOrder, UKnot, VKnot,
                                     Weight);
  return Calculator.SurfacePoint(U, V, Normal);
}

namespace {

TBox3D WeightedBox(const TVector3List &ControlPoints, const TDoubleList &Weight, const TMatrix4 *Transform)
{
  // Without one weight per point there is nothing to divide by, and the points are used as they
  // are.
  if (Weight.Count() != ControlPoints.Count())
    return Transform ? CalculateBoundingBox(ControlPoints, *Transform) : CalculateBoundingBox(ControlPoints);
  if (ControlPoints.Count() == 0)
    return TBox3D::Empty();
  const TVector3 *P = ControlPoints.ItemsArray();
  const Double *W = Weight.ItemsArray();
  TBox3D Result;
  for (Int64 I = 0; I < ControlPoints.Count(); ++I) {
    Single Divisor = Single(W[I]);
    // A zero weight cannot be divided out, so such a point goes in unchanged.
    if (Divisor == 0)
      Divisor = 1;
    TVector3 Point = P[I] / Divisor;
    // The transform must follow the division, since it applies to real positions and not to
    // weighted ones.
    if (Transform)
      Point = Transform->MultPoint(Point);
    // The first point starts the box, so no artificial starting value can widen it.
    if (I == 0)
      Result = Box3D(Point, Point);
    else
      for (Integer C = 0; C < 3; ++C) {
        if (Point[C] < Result.Data[0][C])
          Result.Data[0][C] = Point[C];
        if (Point[C] > Result.Data[1][C])
          Result.Data[1][C] = Point[C];
      }
  }
  return Result;
}

TDoubleList ToDoubles(const TSingleList &Weight)
{
  // A widened copy of the weights, exact for every Single, so both weight types share one box
  // routine.
  TDoubleList Result;
  Result.SetCount(Weight.Count());
  for (Int64 I = 0; I < Weight.Count(); ++I)
    Result.ItemsArray()[I] = Weight.ItemsArray()[I];
  return Result;
}

} // namespace

TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TDoubleList &Weight)
{
  return WeightedBox(ControlPoints, Weight, nullptr);
}

TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TDoubleList &Weight,
                        const TMatrix4 &Transform)
{
  return WeightedBox(ControlPoints, Weight, &Transform);
}

TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TSingleList &Weight)
{
  return NurbsBoundingBox(ControlPoints, ToDoubles(Weight));
}

TBox3D NurbsBoundingBox(const TVector3List &ControlPoints, const TSingleList &Weight,
                        const TMatrix4 &Transform)
{
  return NurbsBoundingBox(ControlPoints, ToDoubles(Weight), Transform);
}

} // namespace zelmar
