#pragma once
// Vectors from the separate arguments of a command-line option.

#include "engine/base/parameters.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

/* SeparateArgs[1..3] parsed by StrToFloatWithDot (raising its EConvertError for
   a text that is no number) and stored as Single: X, Y, Z. Values beyond the
   Single range become infinities. */
TVector3 SeparateArgsToVector3(const TSeparateArgs &SeparateArgs);

} // namespace zelmar
