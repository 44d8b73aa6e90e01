/*
 * Scales degrees by a compile-time pi / 180 factor, narrowing to Single only at the end.
 */
#include "engine/math/math_internal.h"

#include <numbers>

namespace zelmar::math_internal {

Single DegToRad(Single Degrees)
{
  constexpr Extended Factor = std::numbers::pi_v<Extended> / 180;
  return static_cast<Single>(static_cast<Extended>(Degrees) * Factor);
}

} // namespace zelmar::math_internal
