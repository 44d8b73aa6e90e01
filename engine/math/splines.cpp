/*
 * Evaluates piecewise cubic curves at X. Each public function first checks that its lists have
 * equal counts, then calls SplineSegment, which either returns a finished value or picks the
 * segment and the fraction T within it. The caller then blends the values around that segment with
 * cubic polynomials in T. The count check has to come first, because SplineSegment indexes Values
 * by the count of Keys.
 */
#include "engine/math/splines.h"

#include <cmath>

#include "engine/base/exceptions.h"

namespace zelmar {

namespace {

/* Steps shared by the splines: true with Result for the cases without a segment;
   otherwise false with the segment I (1 .. N - 1) and the fraction T within it. */
bool SplineSegment(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values, Single &Result,
                   Int64 &I, Single &T)
{
  const Int64 N = Keys.Count();
  const Single *K = Keys.ItemsArray();
  if (N == 0) {
    Result = 0;
    return true;
  }
  if (N == 1) {
    Result = Values.ItemsArray()[0];
    return true;
  }
  const Single First = K[0], Last = K[N - 1], Range = Last - First;
  if (X < First) {
    if (!Loop) {
      Result = Values.ItemsArray()[0];
      return true;
    }
    // Adds whole ranges until X is back inside: with keys from 0 to 10, X = -3 gives ceil(0.3) = 1
    // range, so 7.
    X = X + std::ceil((First - X) / Range) * Range;
  } else if (X > Last) {
    if (!Loop) {
      Result = Values.ItemsArray()[N - 1];
      return true;
    }
    X = X - std::ceil((X - Last) / Range) * Range;
  }
  I = 1;
  while (I + 1 < N && X > K[I])
    I++;
  T = (X - K[I - 1]) / (K[I] - K[I - 1]);
  return false;
}

} // namespace

Single CatmullRomSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values)
{
  if (Keys.Count() != Values.Count())
    throw Exception("CatmullRomSpline: Arguments and Values lists must have equal count");
  Single Result, T;
  Int64 I;
  if (SplineSegment(X, Loop, Keys, Values, Result, I, T))
    return Result;
  const Int64 N = Keys.Count();
  const Single *V = Values.ItemsArray();
  const Single P1 = V[I - 1], P2 = V[I];
  // When looping, the first and last keys are the same place in the cycle, so the neighbour lies
  // one step further in: with N = 4, segment 1 takes V[2] and segment 3 takes V[1] as P3.
  const Single P0 = I > 1 ? V[I - 2] : (Loop ? V[N - 2] : V[0]);
  const Single P3 = I + 1 < N ? V[I + 1] : (Loop ? V[1] : V[N - 1]);
  const Single T2 = T * T, T3 = T2 * T;
  return 0.5f *
         (2 * P1 + (P2 - P0) * T + (2 * P0 - 5 * P1 + 4 * P2 - P3) * T2 + (3 * P1 - P0 - 3 * P2 + P3) * T3);
}

Single HermiteSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values,
                     const TSingleList &Tangents)
{
  if (Keys.Count() != Values.Count() || Keys.Count() != Tangents.Count())
    throw Exception("HermiteSpline: Arguments and Values and Tangents lists must have equal count");
  Single Result, T;
  Int64 I;
  if (SplineSegment(X, Loop, Keys, Values, Result, I, T))
    return Result;
  const Single *V = Values.ItemsArray();
  const Single *Tn = Tangents.ItemsArray();
  const Single T2 = T * T, T3 = T2 * T;
  // At T = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
  return (2 * T3 - 3 * T2 + 1) * V[I - 1] + (T3 - 2 * T2 + T) * Tn[I - 1] + (-2 * T3 + 3 * T2) * V[I] +
         (T3 - T2) * Tn[I];
}

Single HermiteTenseSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values)
{
  if (Keys.Count() != Values.Count())
    throw Exception("HermiteTenseSpline: Arguments and Values lists must have equal count");
  Single Result, T;
  Int64 I;
  if (SplineSegment(X, Loop, Keys, Values, Result, I, T))
    return Result;
  const Single *V = Values.ItemsArray();
  const Single T2 = T * T, T3 = T2 * T;
  // The two weights sum to 1, so the curve stays between neighbouring values and flattens at each
  // key.
  return (2 * T3 - 3 * T2 + 1) * V[I - 1] + (-2 * T3 + 3 * T2) * V[I];
}

} // namespace zelmar
