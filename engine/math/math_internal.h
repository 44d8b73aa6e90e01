#pragma once
// Small private helpers of the math library: degree conversion. Included only by engine/math/*.cpp.

#include "engine/base/base_types.h"

namespace zelmar::math_internal {

/* Degrees to radians: the product computed in extended precision, rounded to Single. */
Single DegToRad(Single Degrees);

} // namespace zelmar::math_internal
