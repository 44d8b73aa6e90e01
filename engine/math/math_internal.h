#pragma once
// Small private helpers of the math library: number text, token reading,
// angle helpers and log output. Included only by engine/math/*.cpp.

#include <string>
#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar::math_internal {

/* Fixed notation with Digits digits after '.', then trailing '0's and a trailing '.' removed. */
std::string FloatToStrFixedTrimmed(Extended Value, int Digits);
/* Locale-independent float parse of the whole text; raises EConvertError
   "\"%s\" is an invalid float". */
Extended StrToFloatWithDot(std::string_view S);
/* Skips delimiters from Position (1-based), returns the following run of non-delimiters
   and leaves Position one past the delimiter that ended it. */
std::string NextToken(std::string_view S, size_t &Position, std::string_view Delimiters);
/* The two other axes of Axis (0, 1 or 2), in increasing order. */
void OtherTwoAxes(Integer Axis, Integer &First, Integer &Second);
/* A modulo B in 0..B, also for negative A. */
Double FloatModulo(Double A, Double B);
/* Interpolation of two angles (radians) the shorter way round the circle. */
Single AngleLerp(Single Fraction, Single Angle1, Single Angle2);
/* Degrees to radians: the product computed in extended precision, rounded to Single. */
Single DegToRad(Single Degrees);

/* Log output of the math library, until the engine log is available to it. */
void WriteWarningUncategorized(const std::string &Message);
void WriteLogMultiline(const std::string &Category, const std::string &Message);

} // namespace zelmar::math_internal
