#pragma once
// TGlobalOwner<T>: the one way the engine holds a global object (a registry, a
// library handle, a singleton). The object is made on first use or in the
// library's start-up step and freed by its shutdown step (reset()).
//
// The owner itself has no destructor: static destruction, whose order across
// files is unspecified, never runs the object's destructor against globals that
// are already gone (Xlib, GL, the log). A program that ends without the shutdown
// steps leaves the object to the operating system (still reachable, so leak
// checkers stay quiet). Every owner that ever held an object is listed, so that
// tests check that the engine's shutdown freed them all (GlobalOwnersHolding):
// an owner is a global (namespace scope or a function's static), never a member
// of an object that is freed; such objects hold theirs in std::unique_ptr.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zelmar {

/* How long a global owner's object lives. */
enum class TGlobalLifetime {
  glEngine,  // freed by its library's shutdown step
  glProcess, // kept until the process ends, by design (a driver library that must stay loaded)
};

class TGlobalOwnerBase {
public:
  TGlobalOwnerBase(const TGlobalOwnerBase &) = delete;
  TGlobalOwnerBase &operator=(const TGlobalOwnerBase &) = delete;

protected:
  constexpr explicit TGlobalOwnerBase(TGlobalLifetime Lifetime) noexcept : FLifetime(Lifetime) {}
  /* Puts this owner on the list of owners once (thread-safe). */
  void Enlist(const std::type_info &Type) noexcept
  {
    if (FEnlisted.exchange(true))
      return;
    FType = &Type;
    TGlobalOwnerBase *Head = FirstOwner().load();
    do
      FNext = Head;
    while (!FirstOwner().compare_exchange_weak(Head, this));
  }
  void *FAddress = nullptr;

private:
  friend std::vector<std::string> GlobalOwnersHolding();
  static std::atomic<TGlobalOwnerBase *> &FirstOwner() noexcept;
  TGlobalLifetime FLifetime;
  std::atomic<bool> FEnlisted{false};
  const std::type_info *FType = nullptr;
  TGlobalOwnerBase *FNext = nullptr;
};

template <class T> class TGlobalOwner : public TGlobalOwnerBase {
public:
  constexpr TGlobalOwner() noexcept : TGlobalOwnerBase(TGlobalLifetime::glEngine) {}
  constexpr explicit TGlobalOwner(TGlobalLifetime Lifetime) noexcept : TGlobalOwnerBase(Lifetime) {}

  T *get() const noexcept { return static_cast<T *>(FAddress); }
  T &operator*() const noexcept { return *get(); }
  T *operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return FAddress != nullptr; }
  friend bool operator==(const TGlobalOwner &Owner, std::nullptr_t) noexcept
  {
    return Owner.FAddress == nullptr;
  }

  /* Takes New, then frees the previous object (as std::unique_ptr::reset does). */
  void reset(std::unique_ptr<T> New = nullptr) noexcept
  {
    std::unique_ptr<T> Old(get());
    FAddress = New.release();
    if (FAddress)
      Enlist(typeid(T));
  }
  TGlobalOwner &operator=(std::unique_ptr<T> New) noexcept
  {
    reset(std::move(New));
    return *this;
  }
  /* Gives the object to the caller (to free it in a certain order); the owner is empty. */
  std::unique_ptr<T> Take() noexcept
  {
    return std::unique_ptr<T>(static_cast<T *>(std::exchange(FAddress, nullptr)));
  }
};

static_assert(std::is_trivially_destructible_v<TGlobalOwner<int>>);

/* The object types of the global owners of lifetime glEngine that hold an object
   now: empty after FinalizeZelmarEngine when every library freed its globals. */
std::vector<std::string> GlobalOwnersHolding();

} // namespace zelmar
