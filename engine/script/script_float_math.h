#pragma once
// Sine and cosine in 80-bit extended precision, faster than the C library's
// long double versions for the arguments scripts use. Within about one unit in
// the last place of the exact value; beyond 2^20 in magnitude, and for
// arguments very close to a multiple of pi/2, they hand over to std::sin and
// std::cos. Infinities and NaN give NaN.

#include "engine/base/base_types.h"

namespace zelmar {

/* The argument by reference: a value kept in memory (a script variable) is
   read in place and not copied through the 80-bit argument slot. */
Extended SinExtended(const Extended &X);
Extended CosExtended(const Extended &X);

} // namespace zelmar
