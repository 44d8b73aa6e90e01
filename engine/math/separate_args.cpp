#include "engine/math/separate_args.h"

#include <cmath>
#include <limits>

#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

/* Rounds to nearest as the hardware does, without the undefined conversion of a
   finite value beyond the Single range: from halfway past the largest Single up,
   the result is an infinity. */
Single ToSingle(Extended V)
{
  constexpr Extended Overflow = 0x1.ffffffp127L;
  if (std::isfinite(V) && std::fabs(V) >= Overflow)
    return V > 0 ? std::numeric_limits<Single>::infinity() : -std::numeric_limits<Single>::infinity();
  return static_cast<Single>(V);
}

} // namespace

TVector3 SeparateArgsToVector3(const TSeparateArgs &SeparateArgs)
{
  return TVector3(ToSingle(StrToFloatWithDot(SeparateArgs[1])), ToSingle(StrToFloatWithDot(SeparateArgs[2])),
                  ToSingle(StrToFloatWithDot(SeparateArgs[3])));
}

} // namespace zelmar
