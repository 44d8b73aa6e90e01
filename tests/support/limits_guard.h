#pragma once
// The engine's budgets (Limits()) as they were, back when a test's scope ends: a test
// lowers the ones it checks without leaving them lowered for the next test.

#include "engine/base/limits.h"

namespace zelmar::test {

struct TLimitsGuard {
  TZelmarLimits Saved = Limits();
  TLimitsGuard() = default;
  TLimitsGuard(const TLimitsGuard &) = delete;
  TLimitsGuard &operator=(const TLimitsGuard &) = delete;
  ~TLimitsGuard() { Limits() = Saved; }
};

} // namespace zelmar::test
