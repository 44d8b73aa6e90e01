/*
 * Evaluates cubic Bezier curves by computing four weights from the clamped parameter once and
 * applying them to the control values of each coordinate.
 */
#include "engine/math/cubic_bezier.h"

namespace zelmar {

namespace {

struct TBezierWeights {
  Single W0, W1, W2, W3;
};

// The weights add up to 1 apart from rounding, so equal control points give that same point. T =
// 0.5 gives 0.125, 0.375, 0.375, 0.125; T = 0 and T = 1 give exactly the start and end points.
TBezierWeights Weights(Single T)
{
  // Comparisons are false for NaN, so NaN stays NaN.
  if (T < 0)
    T = 0;
  else if (T > 1)
    T = 1;
  const Single S = 1 - T;
  return {S * S * S, 3 * S * S * T, 3 * S * T * T, T * T * T};
}

} // namespace

Single CubicBezier1D(Single T, const TVector4 &Points)
{
  const TBezierWeights W = Weights(T);
  return W.W0 * Points.X + W.W1 * Points.Y + W.W2 * Points.Z + W.W3 * Points.W;
}

TVector2 CubicBezier2D(Single T, const TCubicBezier2DPoints &Points)
{
  const TBezierWeights W = Weights(T);
  TVector2 Result;
  for (Integer I = 0; I < 2; ++I)
    Result[I] = W.W0 * Points[0][I] + W.W1 * Points[1][I] + W.W2 * Points[2][I] + W.W3 * Points[3][I];
  return Result;
}

TVector3 CubicBezier3D(Single T, const TCubicBezier3DPoints &Points)
{
  const TBezierWeights W = Weights(T);
  TVector3 Result;
  for (Integer I = 0; I < 3; ++I)
    Result[I] = W.W0 * Points[0][I] + W.W1 * Points[1][I] + W.W2 * Points[2][I] + W.W3 * Points[3][I];
  return Result;
}

} // namespace zelmar
