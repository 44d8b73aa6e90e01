#pragma once
// Cubic Bezier curves of one, two and three dimensions, given by their four
// control points (start, two inner points, end).

#include <vector>

#include "engine/math/vectors.h"

namespace zelmar {

/* Four control points: start point, first inner point, second inner point, end point. */
template <class TVec> struct TCubicBezierPoints {
  TVec Data[4];
  TVec &operator[](Integer I) { return Data[I]; }
  const TVec &operator[](Integer I) const { return Data[I]; }
};
using TCubicBezier2DPoints = TCubicBezierPoints<TVector2>;
using TCubicBezier3DPoints = TCubicBezierPoints<TVector3>;
using TCubicBezier3DPointsArray = std::vector<TCubicBezier3DPoints>;

/* The point at T, T clamped to [0, 1] first (NaN passes through):
   (1-T)^3 B0 + 3 (1-T)^2 T B1 + 3 (1-T) T^2 B2 + T^3 B3, per coordinate. The 1D
   form takes its four control values as one vector. */
Single CubicBezier1D(Single T, const TVector4 &Points);
TVector2 CubicBezier2D(Single T, const TCubicBezier2DPoints &Points);
TVector3 CubicBezier3D(Single T, const TCubicBezier3DPoints &Points);

} // namespace zelmar
