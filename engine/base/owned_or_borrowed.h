#pragma once
// A pointer that either owns its object (freed with the holder) or borrows it
// (the caller keeps it alive and frees it). For readers and writers that take
// a stream "with or without ownership", and for lists whose items may be lent.
//
//   TStreamHolder A(std::make_unique<TStringStream>("x")); // owns: freed with A
//   TStreamHolder B(SomeStream);                            // borrows: SomeStream must outlive B
//   if (B.Owns()) ...

#include <memory>
#include <utility>

#include "engine/base/streams.h"

namespace zelmar {

template <class T> class TOwnedOrBorrowed {
public:
  TOwnedOrBorrowed() = default;
  /* Owns Object (may be null). */
  TOwnedOrBorrowed(std::unique_ptr<T> Object) : FOwned(std::move(Object)), FObject(FOwned.get()) {}
  template <class TDerived>
  TOwnedOrBorrowed(std::unique_ptr<TDerived> Object) : TOwnedOrBorrowed(std::unique_ptr<T>(std::move(Object)))
  {
  }
  /* Borrows Object. */
  TOwnedOrBorrowed(T &Object) : FObject(&Object) {}

  TOwnedOrBorrowed(TOwnedOrBorrowed &&Other) noexcept
      : FOwned(std::move(Other.FOwned)), FObject(std::exchange(Other.FObject, nullptr))
  {
  }
  TOwnedOrBorrowed &operator=(TOwnedOrBorrowed &&Other) noexcept
  {
    if (this != &Other) {
      FOwned = std::move(Other.FOwned);
      FObject = std::exchange(Other.FObject, nullptr);
    }
    return *this;
  }
  TOwnedOrBorrowed(const TOwnedOrBorrowed &) = delete;
  TOwnedOrBorrowed &operator=(const TOwnedOrBorrowed &) = delete;

  T *get() const { return FObject; }
  T &operator*() const { return *FObject; }
  T *operator->() const { return FObject; }
  explicit operator bool() const { return FObject != nullptr; }

  /* Whether the object is freed with this holder. */
  bool Owns() const { return FOwned != nullptr; }
  /* Gives the owned object to the caller; this holder then borrows it. Null when not owned. */
  std::unique_ptr<T> Release() { return std::move(FOwned); }

private:
  std::unique_ptr<T> FOwned;
  T *FObject = nullptr;
};

using TStreamHolder = TOwnedOrBorrowed<TStream>;

} // namespace zelmar
