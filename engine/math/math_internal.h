#pragma once
// Small private helpers of the math library: number text and degree
// conversion. Included only by engine/math/*.cpp.

#include <string>
#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar::math_internal {

/* Fixed notation with Digits digits after '.', then trailing '0's and a trailing '.' removed. */
std::string FloatToStrFixedTrimmed(Extended Value, int Digits);
/* Locale-independent float parse of the whole text; raises EConvertError
   "\"%s\" is an invalid float". */
Extended StrToFloatWithDot(std::string_view S);
/* Degrees to radians: the product computed in extended precision, rounded to Single. */
Single DegToRad(Single Degrees);

} // namespace zelmar::math_internal
