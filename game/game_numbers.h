#pragma once
// Number helpers of the game's rules: rounding halves to even, clamping, and
// the guarded conversions of game values to integers.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/base_types.h"

namespace zelmar::game {

/* The integer nearest to X, halves to the even neighbour (std::nearbyint in the
   default rounding mode). NaN gives 0; values beyond the 32-bit range give its ends. */
inline Integer RoundHalfEven(Single X)
{
  if (std::isnan(X))
    return 0;
  const double R = std::nearbyint(static_cast<double>(X));
  if (R <= static_cast<double>(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  if (R >= static_cast<double>(std::numeric_limits<Integer>::max()))
    return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(R);
}

/* Value clamped into Low .. High. */
constexpr Integer ClampInteger(Integer Value, Integer Low, Integer High)
{
  return Value < Low ? Low : (Value > High ? High : Value);
}
constexpr Int64 ClampInt64(Int64 Value, Int64 Low, Int64 High)
{
  return Value < Low ? Low : (Value > High ? High : Value);
}

/* Squared distance of two points. */
inline Single DistanceSqr(Single X1, Single Y1, Single X2, Single Y2)
{
  const Single DX = X2 - X1;
  const Single DY = Y2 - Y1;
  return DX * DX + DY * DY;
}

} // namespace zelmar::game
