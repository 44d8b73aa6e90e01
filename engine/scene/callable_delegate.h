#pragma once
// A TDelegate that calls a lambda (with its captures) living on the caller's stack:
//   auto Holder = CallableDelegate<void(PTriangle)>([&](PTriangle T) { ... });
//   Octree.EnumerateTriangles(Holder.Delegate());
// The delegate is valid while Holder lives.

#include <utility>

#include "engine/base/delegate.h"

namespace zelmar {

template <class TSignature, class TCallable> class TCallableDelegate;

template <class R, class... A, class TCallable> class TCallableDelegate<R(A...), TCallable> {
public:
  explicit TCallableDelegate(TCallable F) : FCallable(std::move(F)) {}
  TCallableDelegate(const TCallableDelegate &) = delete;
  TCallableDelegate &operator=(const TCallableDelegate &) = delete;
  R Call(A... Args) { return FCallable(static_cast<A &&>(Args)...); }
  TDelegate<R(A...)> Delegate()
  {
    return TDelegate<R(A...)>::template Method<&TCallableDelegate::Call>(this);
  }

private:
  TCallable FCallable;
};

template <class TSignature, class TCallable>
TCallableDelegate<TSignature, TCallable> CallableDelegate(TCallable F)
{
  return TCallableDelegate<TSignature, TCallable>(std::move(F));
}

} // namespace zelmar
