// Cubic Bezier segments, float splines and NURBS evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/math/cubic_bezier.h"
#include "engine/math/nurbs.h"
#include "engine/math/splines.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::TRandom;

namespace {

TDoubleList Doubles(std::initializer_list<Double> Values)
{
  return TDoubleList(Values);
}

// A tolerance of 0 demands exact equality. A NaN in any component fails at every tolerance, since
// no comparison with it holds.
void ExpectVectorNear(const TVector3 &Expected, const TVector3 &Actual, Single Tolerance = 1e-5f)
{
  EXPECT_NEAR(Expected.X, Actual.X, Tolerance);
  EXPECT_NEAR(Expected.Y, Actual.Y, Tolerance);
  EXPECT_NEAR(Expected.Z, Actual.Z, Tolerance);
}

} // namespace

TEST(CubicBezier, OneDimensionClampsAndPassesNaN)
{
  // Four control values of one curve. At T = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which
  // gives 0.1875 + 0.1875 + 0.125 = 0.5.
  const TVector4 Points(0, 0.5f, 0.5f, 1);
  struct TCase {
    Single T, Expected;
  };
  for (const TCase &C : {TCase{1.5f, 1}, TCase{-1, 0}, TCase{0, 0}, TCase{1, 1}, TCase{0.5f, 0.5f}}) {
    SCOPED_TRACE(C.T);
    EXPECT_FLOAT_EQ(C.Expected, CubicBezier1D(C.T, Points));
  }
  // NaN lies on neither side of the limits, so clamping must not turn it into 0 or 1 and hide the
  // bad input.
  EXPECT_TRUE(std::isnan(CubicBezier1D(std::numeric_limits<Single>::quiet_NaN(), Points)));
}

TEST(CubicBezier, TwoAndThreeDimensionsMatchTheBernsteinForm)
{
  TRandom Random(7);
  for (int Round = 0; Round < 20; ++Round) {
    TCubicBezier3DPoints P3;
    TCubicBezier2DPoints P2;
    for (int I = 0; I < 4; ++I) {
      P3[I] = Random.Vector3(-10, 10);
      // The flat curve uses X and Y of the same points, so one expected value per component serves
      // both functions.
      P2[I] = TVector2(P3[I].X, P3[I].Y);
    }
    const Single T = Random.Float(0, 1);
    const double S = 1 - double(T);
    for (int C = 0; C < 3; ++C) {
      // The Bernstein polynomials written out in double precision, as a reference that does not
      // depend on how the curve functions arrange their arithmetic.
      const double Expected = S * S * S * P3[0][C] + 3 * S * S * T * P3[1][C] + 3 * S * T * T * P3[2][C] +
                              double(T) * T * T * P3[3][C];
      EXPECT_NEAR(Expected, CubicBezier3D(T, P3)[C], 1e-4);
      if (C < 2) {
        EXPECT_NEAR(Expected, CubicBezier2D(T, P2)[C], 1e-4);
      }
    }
    // The curve passes through its ends; T outside [0, 1] stays on them.
    ExpectVectorNear(P3[0], CubicBezier3D(-3, P3), 0);
    ExpectVectorNear(P3[3], CubicBezier3D(7, P3), 0);
  }
}

TEST(Splines, WorkedValues)
{
  // Without a loop, X is held at the nearest end: 15 gives 3 and -5 gives 1. With one it is
  // wrapped by the key range of 10, so 15 and -5 both become 5, half way between the keys, with
  // the value 2.
  const TSingleList Keys{0, 10}, Values{1, 3};
  struct TCase {
    Single X;
    bool Loop;
    Single Expected;
  };
  for (const TCase &C : {TCase{5, false, 2}, TCase{15, false, 3}, TCase{15, true, 2}, TCase{-5, false, 1},
                         TCase{-5, true, 2}, TCase{0, false, 1}, TCase{10, false, 3}}) {
    SCOPED_TRACE(testing::Message() << C.X << " loop " << C.Loop);
    EXPECT_FLOAT_EQ(C.Expected, CatmullRomSpline(C.X, C.Loop, Keys, Values));
  }
  EXPECT_FLOAT_EQ(0.5f, HermiteTenseSpline(0.5f, false, TSingleList{0, 1}, TSingleList{0, 1}));
  for (Single X : {-100.f, 0.f, 3.f, 100.f}) {
    // A single key gives its value for every X, and empty lists give 0 instead of an error.
    EXPECT_FLOAT_EQ(7, CatmullRomSpline(X, false, TSingleList{2}, TSingleList{7}));
    EXPECT_FLOAT_EQ(0, CatmullRomSpline(X, true, TSingleList{}, TSingleList{}));
  }
}

TEST(Splines, HermiteWithZeroTangentsIsTense)
{
  const TSingleList Keys{0, 1, 2.5f, 4}, Values{3, -1, 2, 5}, Zero{0, 0, 0, 0};
  // The range goes beyond the keys at both ends, to cover clamping and wrapping. Steps of 0.25 are
  // exact in floating point, so the samples also hit the keys 1, 2.5 and 4 themselves.
  for (Single X = -1; X <= 5; X += 0.25f)
    for (bool Loop : {false, true})
      EXPECT_FLOAT_EQ(HermiteTenseSpline(X, Loop, Keys, Values), HermiteSpline(X, Loop, Keys, Values, Zero));
}

TEST(Splines, CountMismatchRaisesWhateverX)
{
  const TSingleList Two{0, 1}, Three{0, 1, 2};
  // -1 and 9 lie outside the keys, where a value could be returned without looking between them;
  // the counts have to be checked before that.
  for (Single X : {-1.f, 0.5f, 9.f}) {
    EXPECT_THROW(
        {
          try {
            // The inner handler checks the message and throws on, so that EXPECT_THROW still sees
            // the exception.
            CatmullRomSpline(X, false, Two, Three);
          } catch (const Exception &E) {
            EXPECT_EQ("CatmullRomSpline: Arguments and Values lists must have equal count", E.Message());
            throw;
          }
        },
        Exception);
    // Here keys and values agree and only the tangents differ in count.
    EXPECT_THROW(HermiteSpline(X, false, Two, Two, Three), Exception);
    EXPECT_THROW(HermiteTenseSpline(X, true, Three, Two), Exception);
  }
}

TEST(Nurbs, TessellationPointCount)
{
  struct TCase {
    Integer Tessellation;
    Cardinal Dimension, Expected;
  };
  // A positive setting N gives N + 1 points whatever the dimension. Zero and negative settings
  // multiply the dimension, with 0 acting like -2: 2 * 4 + 1 = 9. The last case would be far
  // beyond 32 bits and stays at the largest Cardinal instead of wrapping round.
  for (const TCase &C : {TCase{0, 4, 9}, TCase{5, 4, 6}, TCase{-2, 4, 9}, TCase{1, 0, 2}, TCase{1, 1000, 2},
                         TCase{std::numeric_limits<Integer>::min(), 4000000000u, 4294967295u}}) {
    SCOPED_TRACE(testing::Message() << C.Tessellation << " " << C.Dimension);
    EXPECT_EQ(C.Expected, TessellationPointCount(C.Tessellation, C.Dimension));
  }
}

TEST(Nurbs, KnotVectorsOfEachKind)
{
  struct TCase {
    TNurbsKnotKind Kind;
    Cardinal Dimension, Order;
    std::vector<Double> Expected;
  };
  // A knot list has Dimension + Order values. The endpoint kind repeats each end Order times and
  // spaces the rest evenly, so 5 points of order 2 leave 0.25, 0.5 and 0.75 inside. The piecewise
  // kind repeats an inner knot Order - 1 times: 7 points of order 4 make (7 - 1) / (4 - 1) = 2
  // pieces, joined at knot 1.
  const std::vector<TCase> Cases = {
      {nkEndpointUniform, 4, 3, {0, 0, 0, 0.5, 1, 1, 1}},
      {nkEndpointUniform, 5, 2, {0, 0, 0.25, 0.5, 0.75, 1, 1}},
      {nkPeriodicUniform, 4, 3, {0, 1, 2, 3, 4, 5, 6}},
      {nkPiecewiseBezier, 7, 4, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
      {nkPiecewiseBezier, 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
      // Fewer points than the order: no curve, but the values stay finite on [0, 1].
      {nkEndpointUniform, 2, 3, {0, 0, 1, 1, 1}},
      {nkEndpointUniform, 3, 3, {0, 0, 0, 1, 1, 1}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Kind << " " << C.Dimension << " " << C.Order);
    TDoubleList Knot;
    NurbsKnotIfNeeded(Knot, C.Dimension, C.Order, C.Kind);
    EXPECT_EQ(C.Expected, std::vector<Double>(Knot.begin(), Knot.end()));
  }
  // A list of the right length stays as it is, whatever its values.
  TDoubleList Arbitrary = Doubles({5, -1, 3, 3, 0, 9, 2});
  NurbsKnotIfNeeded(Arbitrary, 4, 3, nkEndpointUniform);
  EXPECT_EQ((std::vector<Double>{5, -1, 3, 3, 0, 9, 2}),
            std::vector<Double>(Arbitrary.begin(), Arbitrary.end()));
}

TEST(Nurbs, PiecewiseBezierCountThatDoesNotFitRaises)
{
  // The pieces share their end points, so Dimension - 1 must be a multiple of Order - 1. With 6
  // points of order 4, 5 is no multiple of 3. No points at all make no piece, and order 1 would
  // mean dividing by zero.
  for (auto [Dimension, Order] : {std::pair<Cardinal, Cardinal>{6, 4}, {0, 3}, {3, 1}}) {
    TDoubleList Knot;
    try {
      NurbsKnotIfNeeded(Knot, Dimension, Order, nkPiecewiseBezier);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << Dimension << " " << Order;
    } catch (const EInvalidPiecewiseBezierCount &E) {
      EXPECT_EQ("Invalid NURBS curve control points count (" + std::to_string(Dimension) +
                    ") for a piecewise Bezier curve with order " + std::to_string(Order),
                E.Message());
    }
  }
}

TEST(Nurbs, BasisFunctionsArePositiveAndSumToOne)
{
  TRandom Random(11);
  for (Cardinal Order = 1; Order <= 5; ++Order)
    for (Cardinal Dimension = Order; Dimension <= Order + 6; ++Dimension)
      for (TNurbsKnotKind Kind : {nkEndpointUniform, nkPeriodicUniform}) {
        TDoubleList Knot;
        NurbsKnotIfNeeded(Knot, Dimension, Order, Kind);
        TNurbsBasisCalculator Basis(Dimension, Order, Knot);
        ASSERT_TRUE(Basis.Valid());
        // The partition of unity holds on [Knot[Order - 1], Knot[Dimension]].
        const Double Low = Knot[Order - 1], High = Knot[Dimension];
        for (int Sample = 0; Sample <= 40; ++Sample) {
          // The last sample is High exactly. Spans are half open, so this value belongs to none by
          // itself and has to be counted to the last one.
          const Double U = Sample < 40 ? Low + (High - Low) * Random.Float(0, 1) : High;
          Integer Span;
          const Double *N = Basis.Basis(U, Span);
          // Order functions are non-zero on a span, for the control points Span - Order + 1 to
          // Span. These limits keep those indexes between 0 and Dimension - 1.
          ASSERT_GE(Span, Integer(Order) - 1);
          ASSERT_LE(Span, Integer(Dimension) - 1);
          Double Sum = 0;
          for (Cardinal J = 0; J < Order; ++J) {
            // Allows for rounding; in exact arithmetic no basis function is negative.
            EXPECT_GE(N[J], -1e-12);
            Sum += N[J];
          }
          EXPECT_NEAR(1, Sum, 1e-12) << "order " << Order << " dimension " << Dimension << " u " << U;
        }
      }
}

TEST(Nurbs, CurveEndsAndCubicBezierEquivalence)
{
  TRandom Random(3);
  TVector3List Points;
  for (int I = 0; I < 4; ++I)
    Points.Add(Random.Vector3(-5, 5));
  TDoubleList Knot, NoWeights;
  // Four points of order 4 give the knots 0, 0, 0, 0, 1, 1, 1, 1. That is a single span on which
  // the basis functions are the Bernstein polynomials, so the curve has to match the Bezier one.
  NurbsKnotIfNeeded(Knot, 4, 4, nkEndpointUniform);
  TCubicBezier3DPoints Bezier;
  for (int I = 0; I < 4; ++I)
    Bezier[I] = Points[I];
  TNurbsCurveCalculator Curve(Points, 4, Knot, NoWeights);
  for (Single U = 0; U <= 1; U += 0.125f)
    ExpectVectorNear(CubicBezier3D(U, Bezier), Curve.CurvePoint(U), 1e-4f);
  // The ends are compared with tolerance 0: a clamped curve returns its first and last control
  // points without rounding error.
  ExpectVectorNear(Points[0], NurbsCurvePoint(Points, 4, Knot, NoWeights, 0), 0);
  ExpectVectorNear(Points[3], NurbsCurvePoint(Points, 4, Knot, NoWeights, 1), 0);
}

TEST(Nurbs, RationalQuarterCircleAndWeightCounts)
{
  const Double W = std::numbers::sqrt2 / 2;
  // Control points are given already multiplied by their weights.
  TVector3List Points{TVector3(1, 0, 0), TVector3(1, 1, 0) * Single(W), TVector3(0, 1, 0)};
  TDoubleList Knot = Doubles({0, 0, 0, 1, 1, 1}), Weights = Doubles({1, W, 1});
  TNurbsCurveCalculator Circle(Points, 3, Knot, Weights);
  // The weighted sum is divided by the sum of the weights. At U = 0.5 X and Y are both (0.25 + 0.5
  // * 0.7071) / (0.5 + 0.5 * 0.7071) = 0.7071, which is at distance 1 from the centre. Without the
  // division the points would leave the circle.
  for (Single U = 0; U <= 1; U += 0.1f)
    EXPECT_NEAR(1, Circle.CurvePoint(U).Length(), 1e-5) << U;

  // One weight fewer than points: the weights are ignored. All weights 1: the same curve.
  TDoubleList Short = Doubles({1, W}), Ones = Doubles({1, 1, 1}), None;
  for (Single U = 0; U <= 1; U += 0.1f) {
    const TVector3 Plain = NurbsCurvePoint(Points, 3, Knot, None, U);
    // Ignored weights must give exactly the values of an empty list, while weights of 1 may differ
    // by rounding from the division.
    EXPECT_TRUE(TVector3::PerfectlyEquals(Plain, NurbsCurvePoint(Points, 3, Knot, Short, U)));
    ExpectVectorNear(Plain, NurbsCurvePoint(Points, 3, Knot, Ones, U), 1e-6f);
  }
}

TEST(Nurbs, TangentPointsTowardIncreasingU)
{
  TVector3List Line{TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(2, 0, 0), TVector3(3, 0, 0)};
  TDoubleList Knot, None;
  NurbsKnotIfNeeded(Knot, 4, 3, nkEndpointUniform);
  // 0.49 and 0.5 lie on both sides of the inner knot and of the change from forward to backward
  // differences. The tangent has length 1, so it is the same at each of them although the speed
  // along the line varies.
  for (Single U : {0.f, 0.2f, 0.49f, 0.5f, 0.8f, 1.f}) {
    TVector3 Tangent;
    NurbsCurvePoint(Line, 3, Knot, None, U, Tangent);
    ExpectVectorNear(TVector3(1, 0, 0), Tangent);
  }
  // At U = 1 a forward difference would leave the range: the upper half uses a backward one.
  TVector3List Arc{TVector3(0, 0, 0), TVector3(1, 1, 0), TVector3(2, 0, 0)};
  TDoubleList ArcKnot = Doubles({0, 0, 0, 1, 1, 1});
  TVector3 Tangent;
  NurbsCurvePoint(Arc, 3, ArcKnot, None, 1, Tangent);
  // At its end the arc runs from (1, 1) toward (2, 0), right and down; at its start it runs up
  // toward (1, 1).
  EXPECT_GT(Tangent.X, 0);
  EXPECT_LT(Tangent.Y, 0);
  NurbsCurvePoint(Arc, 3, ArcKnot, None, 0, Tangent);
  EXPECT_GT(Tangent.Y, 0);

  // With all points equal the difference is zero and has no direction. The result is the zero
  // vector, not the NaN that dividing by a zero length would give.
  TVector3List Constant{TVector3(2, 2, 2), TVector3(2, 2, 2), TVector3(2, 2, 2)};
  NurbsCurvePoint(Constant, 3, ArcKnot, None, 0.3f, Tangent);
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(0, 0, 0), Tangent));
}

TEST(Nurbs, RepeatedKnotsAndInputThatFormsNoCurveStayFinite)
{
  // Piecewise Bezier of two cubic pieces: at the shared knot the curve is at the joint point.
  TVector3List Points;
  for (int I = 0; I < 7; ++I)
    Points.Add(TVector3(Single(I), Single(I % 2), 0));
  TDoubleList Knot, None;
  // The knots are 0, 1 and 2, with 1 repeated three times, so the pieces use points 0 to 3 and 3
  // to 6 and meet at point 3.
  NurbsKnotIfNeeded(Knot, 7, 4, nkPiecewiseBezier);
  ExpectVectorNear(Points[3], NurbsCurvePoint(Points, 4, Knot, None, 1), 1e-6f);
  TNurbsCurveCalculator Curve(Points, 4, Knot, None);
  Curve.CurvePoint(0.5f); // caches the first piece's span
  ExpectVectorNear(Points[3], Curve.CurvePoint(1), 1e-6f);
  ExpectVectorNear(Points[6], Curve.CurvePoint(2), 1e-6f);

  // Every knot equal: no span has a length.
  TDoubleList Flat = Doubles({1, 1, 1, 1, 1, 1, 1});
  const TVector3 P = NurbsCurvePoint(Points, 3, Flat, None, 1);
  EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z));

  // Unclamped knots: parameters past Knot[Dimension] still use the last control points.
  TVector3List Four{TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(2, 0, 0), TVector3(3, 0, 0)};
  TDoubleList Periodic;
  NurbsKnotIfNeeded(Periodic, 4, 3, nkPeriodicUniform);
  // The knots run from 0 to 6, but the curve proper lies between 2 and 4, so the samples fall
  // before, inside and after it.
  for (Single U = 0; U <= 6; U += 0.25f) {
    const TVector3 Q = NurbsCurvePoint(Four, 3, Periodic, None, U);
    EXPECT_TRUE(std::isfinite(Q.X)) << U;
  }

  // Fewer points than the order, a knot list of the wrong length, no points: the first point or the origin.
  TVector3List Two{TVector3(4, 5, 6), TVector3(7, 8, 9)};
  TDoubleList Short;
  NurbsKnotIfNeeded(Short, 2, 3, nkEndpointUniform);
  // Starts non-zero, so the check below shows that the tangent is written even when there is no
  // curve.
  TVector3 Tangent(1, 1, 1);
  ExpectVectorNear(Two[0], NurbsCurvePoint(Two, 3, Short, None, 0.5f, Tangent), 0);
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(0, 0, 0), Tangent));
  // Order 2 with two points needs 4 knots, but the list made for order 3 has 5, so this is the
  // case of the wrong length.
  ExpectVectorNear(Two[0], NurbsCurvePoint(Two, 2, Short, None, 0.5f), 0);
  ExpectVectorNear(TVector3(0, 0, 0), NurbsCurvePoint(TVector3List(), 2, Doubles({0, 0}), None, 0.5f), 0);
}

TEST(Nurbs, SurfacePointsAndNormals)
{
  // A bilinear patch in the plane z = 1: the normal is +Z (Tu along +X, Tv along +Y).
  TVector3List Points{TVector3(0, 0, 1), TVector3(2, 0, 1), TVector3(0, 2, 1), TVector3(2, 2, 1)};
  TDoubleList UKnot = Doubles({0, 0, 1, 1}), VKnot = Doubles({0, 0, 1, 1}), None;
  TNurbsSurfaceCalculator Surface(Points, 2, 2, 2, 2, UKnot, VKnot, None);
  // The corners span 2 x 2 and both directions are linear, so the point is (2 * U, 2 * V, 1). The
  // limits 0 and 1 are included because the normal must also exist at the edges.
  for (Single U : {0.f, 0.25f, 0.75f, 1.f})
    for (Single V : {0.f, 0.5f, 1.f}) {
      TVector3 Normal;
      ExpectVectorNear(TVector3(2 * U, 2 * V, 1), Surface.SurfacePoint(U, V, Normal));
      ExpectVectorNear(TVector3(0, 0, 1), Normal);
    }
  // Index layout: u varies fastest. A 3 x 2 patch of order 2 in u and v.
  TVector3List Grid;
  for (int B = 0; B < 2; ++B)
    for (int A = 0; A < 3; ++A)
      Grid.Add(TVector3(Single(A), Single(B), Single(A * B)));
  TDoubleList U3;
  NurbsKnotIfNeeded(U3, 3, 2, nkEndpointUniform);
  ExpectVectorNear(TVector3(2, 1, 2), NurbsSurfacePoint(Grid, 3, 2, 2, 2, U3, VKnot, None, 1, 1));
  // The u knots are 0, 0, 0.5, 1, 1, so U = 0.5 falls on the middle control point, which is (1, 0,
  // 0) for V = 0.
  ExpectVectorNear(TVector3(1, 0, 0), NurbsSurfacePoint(Grid, 3, 2, 2, 2, U3, VKnot, None, 0.5f, 0));
  // Rational with unit weights equals non-rational.
  TDoubleList Ones = Doubles({1, 1, 1, 1, 1, 1});
  ExpectVectorNear(NurbsSurfacePoint(Grid, 3, 2, 2, 2, U3, VKnot, None, 0.3f, 0.6f),
                   NurbsSurfacePoint(Grid, 3, 2, 2, 2, U3, VKnot, Ones, 0.3f, 0.6f), 1e-6f);
  // Fewer points than UDimension x VDimension: never read past them.
  TVector3 Normal(1, 1, 1);
  // 3 x 3 points are asked for but the list has 6, so the first point is returned with a zero
  // normal, as for a curve that cannot be formed.
  ExpectVectorNear(Grid[0], NurbsSurfacePoint(Grid, 3, 3, 2, 2, U3, U3, None, 0.5f, 0.5f, Normal), 0);
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(0, 0, 0), Normal));
}

TEST(Nurbs, BoundingBoxOfWeightedPoints)
{
  TVector3List Points{TVector3(2, 4, 6), TVector3(-2, 0, 1), TVector3(1, 1, 1)};
  // The points carry their weights already and are divided by them first: (2, 4, 6) / 2 = (1, 2,
  // 3) and (1, 1, 1) / 0.5 = (2, 2, 2).
  const TBox3D Weighted = NurbsBoundingBox(Points, Doubles({2, 0, 0.5}));
  // (1, 2, 3), (-2, 0, 1) with weight 0 counted as 1, (2, 2, 2).
  EXPECT_TRUE(Weighted.Equals(Box3D(TVector3(-2, 0, 1), TVector3(2, 2, 3)))) << Weighted.ToString();
  EXPECT_TRUE(NurbsBoundingBox(Points, TSingleList{2, 0, 0.5f}).Equals(Weighted));
  // A weight list of another length: the box of the points themselves.
  EXPECT_TRUE(NurbsBoundingBox(Points, Doubles({2, 0})).Equals(Box3D(TVector3(-2, 0, 1), TVector3(2, 4, 6))));
  // No points give the empty box, not a box around the origin.
  EXPECT_TRUE(NurbsBoundingBox(TVector3List(), TDoubleList()).IsEmpty());
  const TMatrix4 Move = TranslationMatrix(TVector3(10, 0, 0));
  // The matrix moves the points after the division by their weights, so X from -2 to 2 becomes 8
  // to 12.
  EXPECT_TRUE(NurbsBoundingBox(Points, Doubles({2, 0, 0.5}), Move)
                  .Equals(Box3D(TVector3(8, 0, 1), TVector3(12, 2, 3))));
  EXPECT_TRUE(NurbsBoundingBox(Points, TSingleList{2, 0, 0.5f}, Move)
                  .Equals(Box3D(TVector3(8, 0, 1), TVector3(12, 2, 3))));
}
