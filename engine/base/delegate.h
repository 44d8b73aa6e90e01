#pragma once
// TDelegate: the engine's comparable callback ("method pointer"). A delegate is
// a plain function, or an object plus one of its member functions. Two delegates
// are equal when they call the same code on the same object, so callback lists
// can remove a delegate by value. A default-constructed delegate is unassigned.
//
//   TNotifyEvent e = TNotifyEvent::Method<&TFoo::Clicked>(this);
//   TNotifyEvent f = TNotifyEvent::Function(&GlobalHandler);
//   if (e) e(Sender);

#include <type_traits>

namespace zelmar {

template <class Signature> class TDelegate;

template <class R, class... A> class TDelegate<R(A...)> {
public:
  using TFunction = R (*)(A...);

  constexpr TDelegate() = default;
  constexpr TDelegate(std::nullptr_t) {}

  /* A member function bound to Object. Method is a pointer to a member of C. */
  template <auto M, class C> static TDelegate Method(C *Object)
  {
    TDelegate d;
    d.FTarget.Object = const_cast<void *>(static_cast<const void *>(Object));
    d.FInvoke = &InvokeMethod<M, C>;
    return d;
  }

  /* A plain function. */
  static TDelegate Function(TFunction F)
  {
    TDelegate d;
    if (F) {
      d.FTarget.Function = F;
      d.FInvoke = &InvokeFunction;
    }
    return d;
  }

  R operator()(A... Args) const { return FInvoke(*this, static_cast<A &&>(Args)...); }
  explicit operator bool() const { return FInvoke != nullptr; }
  bool Assigned() const { return FInvoke != nullptr; }

  /* Same code and same bound object (for plain functions: the same function). */
  bool operator==(const TDelegate &Other) const
  {
    if (FInvoke != Other.FInvoke)
      return false;
    return FInvoke == &InvokeFunction ? FTarget.Function == Other.FTarget.Function
                                      : FTarget.Object == Other.FTarget.Object;
  }

  /* The bound object, or nullptr for a plain function. */
  void *Object() const { return FInvoke && FInvoke != &InvokeFunction ? FTarget.Object : nullptr; }

private:
  using TInvoke = R (*)(const TDelegate &, A...);

  template <auto M, class C> static R InvokeMethod(const TDelegate &D, A... Args)
  {
    return (static_cast<C *>(D.FTarget.Object)->*M)(static_cast<A &&>(Args)...);
  }
  static R InvokeFunction(const TDelegate &D, A... Args)
  {
    return D.FTarget.Function(static_cast<A &&>(Args)...);
  }

  // The bound object of a method, or the plain function: the invoker tells which.
  union {
    void *Object = nullptr;
    TFunction Function;
  } FTarget{};
  TInvoke FInvoke = nullptr;
};

/* Whether two delegates call the same code on the same object. */
template <class S> bool MethodsEqual(const TDelegate<S> &M1, const TDelegate<S> &M2)
{
  return M1 == M2;
}

} // namespace zelmar
