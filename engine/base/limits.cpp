#include "engine/base/limits.h"

namespace zelmar {

namespace {

// Constant-initialised: no work at start-up.
constinit TZelmarLimits GLimits;

} // namespace

TZelmarLimits &Limits()
{
  return GLimits;
}

} // namespace zelmar
