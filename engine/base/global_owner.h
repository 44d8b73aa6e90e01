#pragma once
// TGlobalOwner<T>: the owner of a module's global object whose destructor does
// work beyond freeing memory (saving a file, unregistering a URL protocol,
// unloading a library, writing to the log). The object is made on first use or
// in the library's start-up step and freed by its shutdown step (reset()).
//
// The owner itself has no destructor: static destruction, whose order across
// files is unspecified, never runs the object's destructor against globals that
// are already gone. A program that ends without the shutdown steps leaves the
// object to the operating system (still reachable, so leak checkers stay quiet).

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace zelmar {

template <class T> class TGlobalOwner {
public:
  constexpr TGlobalOwner() noexcept = default;
  TGlobalOwner(const TGlobalOwner &) = delete;
  TGlobalOwner &operator=(const TGlobalOwner &) = delete;

  T *get() const noexcept { return FObject; }
  T &operator*() const noexcept { return *FObject; }
  T *operator->() const noexcept { return FObject; }
  explicit operator bool() const noexcept { return FObject != nullptr; }
  friend bool operator==(const TGlobalOwner &Owner, std::nullptr_t) noexcept
  {
    return Owner.FObject == nullptr;
  }

  /* Takes New, then frees the previous object (as std::unique_ptr::reset does). */
  void reset(std::unique_ptr<T> New = nullptr) noexcept
  {
    std::unique_ptr<T> Old(FObject);
    FObject = New.release();
  }
  TGlobalOwner &operator=(std::unique_ptr<T> New) noexcept
  {
    reset(std::move(New));
    return *this;
  }

private:
  T *FObject = nullptr;
};

static_assert(std::is_trivially_destructible_v<TGlobalOwner<int>>);

} // namespace zelmar
