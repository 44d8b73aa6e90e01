#pragma once
// Published properties: one explicit property table per class, declared once
// with TPropertyBuilder, chained to the parent class's table. Design files,
// the inspector, default tests, text forms and translation read the tables.
//
//   class TMyControl : public TZelmarComponent {
//     ZELMAR_PUBLISHED(TMyControl, TZelmarComponent)
//   public:
//     static void PublishProperties(TPropertyBuilder<TMyControl> &P)
//     {
//       P.Property("Caption", &TMyControl::Caption, &TMyControl::SetCaption);
//       P.Property("Width", &TMyControl::Width, &TMyControl::SetWidth).Default(100.0f);
//     }
//     ...
//   };
//
// Also here: TPersistent (the root of classes with published properties) and
// the typed property access routines (PropertyGetInteger, PropertyValueIsDefault...).

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EPropertyError, Exception)

class TClassInfo;
class TPersistent;
class TComponent;
class TZelmarComponent;

/* The kind of a published property's type. */
enum TTypeKind {
  tkUnknown,
  tkInteger,     // 8, 16 or 32-bit integer (signed or unsigned, see TOrdType)
  tkChar,        // one byte character
  tkEnumeration, // enum with value names
  tkFloat,       // Single, Double or Extended (see TFloatType)
  tkSet,         // TEnumSet, as bits
  tkMethod,      // event (TDelegate): only whether it is assigned is visible
  tkAString,     // std::string (UTF-8)
  tkClass,       // object pointer: sub-component, component reference or plain persistent
  tkBool,
  tkInt64,
  tkQWord,
  tkStringList, // lines (std::vector<std::string>), stored in designs as an array of strings
  tkRecord      // any other value type: published for show, not readable by kind
};
using TTypeKinds = TEnumSet<TTypeKind>;

enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended };

/* Inspector sections of a published property. */
enum TPropertySection { psBasic, psLayout };
using TPropertySections = TEnumSet<TPropertySection>;

/* True when Name is one of Names: the property-name test of a component's
   PropertySections. */
inline bool PropertyNameIn(std::string_view Name, std::initializer_list<std::string_view> Names)
{
  for (const std::string_view N : Names)
    if (Name == N)
      return true;
  return false;
}

/* Names of an enumeration's values in ordinal order, with the type name.
   Declare one constexpr function per enum type next to the enum, found by
   argument-dependent lookup; properties of that type then get the names:
     inline constexpr const char *HorizontalPositionNames[] = {"hpLeft", "hpMiddle", "hpRight"};
     constexpr TEnumTypeInfo EnumTypeInfo(THorizontalPosition)
     { return {"THorizontalPosition", HorizontalPositionNames}; } */
struct TEnumTypeInfo {
  const char *TypeName;
  std::span<const char *const> Names;
};

/* One published property. Access it through the Property... routines below. */
class TPropInfo {
public:
  struct TOrdAccess {
    std::function<Int64(const TObject &)> Get;
    std::function<void(TObject &, Int64)> Set;
  };
  struct TFloatAccess {
    std::function<Extended(const TObject &)> Get;
    std::function<void(TObject &, Extended)> Set;
  };
  struct TStringAccess {
    std::function<std::string(const TObject &)> Get;
    std::function<void(TObject &, const std::string &)> Set;
  };
  struct TObjectAccess {
    std::function<TObject *(const TObject &)> Get;
    std::function<void(TObject &, TObject *)> Set;
  };
  struct TLinesAccess {
    std::function<std::vector<std::string>(const TObject &)> Get;
    std::function<void(TObject &, const std::vector<std::string> &)> Set;
  };
  struct TMethodAccess {
    std::function<bool(const TObject &)> Assigned;
  };
  using TAccess = std::variant<std::monostate, TOrdAccess, TFloatAccess, TStringAccess, TObjectAccess,
                               TLinesAccess, TMethodAccess>;

  std::string Name;
  TTypeKind Kind = tkUnknown;
  /* "Integer", "Single", "THorizontalPosition", "TLayers", a class name... */
  std::string TypeName;
  TOrdType OrdType = otSLong;
  TFloatType FloatType = ftSingle;
  /* Declared default. For ordinal kinds (integer, char, enumeration, set bits,
     Boolean) in OrdDefault; for floats in FloatDefault. Strings, 64-bit integers,
     string lists and events have the implicit default "empty" / 0. */
  bool HasDefault = false;
  Int64 OrdDefault = 0;
  Single FloatDefault = 0;
  /* Enumeration value names, or the member names of a set's element type. */
  std::vector<std::string> EnumNames;
  /* Declared class of a class property. */
  const TClassInfo &(*PropClass)() = nullptr;
  TPropertySections Sections;
  TAccess Access;
  /* Stored predicate; empty means always stored. */
  std::function<bool(const TObject &)> StoredFunc;

  bool IsStored(const TObject &Instance) const { return !StoredFunc || StoredFunc(Instance); }
  /* Whether the property has a setter. */
  bool IsWritable() const;
  /* The declared class of a class property, nullptr for other kinds. */
  const TClassInfo *DeclaredClass() const { return PropClass ? &PropClass() : nullptr; }
};

/* A published component field (a pointer member that a design fills by name). */
class TFieldInfo {
public:
  std::string Name;
  const TClassInfo &(*FieldClass)() = nullptr;
  /* Stores Value into the field of Instance when Value is an instance of the
     field's class (or nullptr); returns false and changes nothing otherwise. */
  std::function<bool(TObject &, TComponent *)> Set;
};

/* The published properties and fields of one class, built on first use of its
   TClassInfo's table and freed by FinalizePublishedProperties. */
struct TPublishedTable {
  explicit TPublishedTable(const TClassInfo &AClass) : Class(AClass) {}
  TPublishedTable(const TPublishedTable &) = delete;
  TPublishedTable &operator=(const TPublishedTable &) = delete;

  const TClassInfo &Class;
  std::vector<std::unique_ptr<TPropInfo>> OwnProperties;
  std::vector<TFieldInfo> OwnFields;
  /* Own and inherited properties, sorted by name (filled when building ends). */
  std::vector<const TPropInfo *> Properties;

  // Used while the table is built (TPropertyBuilder).
  TPropInfo &AddProperty(std::string PropName);
  void AddField(TFieldInfo Field);
};

namespace detail {

template <class M> struct TMemberClass;
template <class R, class C> struct TMemberClass<R C::*> {
  using Type = C;
};

template <class T> struct TIsEnumSet : std::false_type {
};
template <class E> struct TIsEnumSet<TEnumSet<E>> : std::true_type {
  using TElement = E;
};

template <class T> struct TIsDelegate : std::false_type {
};
template <class S> struct TIsDelegate<TDelegate<S>> : std::true_type {
};

template <class E>
concept HasEnumTypeInfo = requires(E Value)
{
  {
    EnumTypeInfo(Value)
    } -> std::convertible_to<TEnumTypeInfo>;
};

template <class T> constexpr bool ShouldSaveValueOverridden()
{
  if constexpr (requires { &T::ShouldSaveValue; }) {
    using TDeclaring = typename TMemberClass<decltype(&T::ShouldSaveValue)>::Type;
    return !std::is_same_v<TDeclaring, TZelmarComponent>;
  } else
    return false;
}

[[noreturn]] void RaiseBadPropertyClass(const std::string &PropName, const TObject *Value,
                                        const TClassInfo &Expected);
[[noreturn]] void RaiseBadPropertyDeclaration(const std::string &ClassName, const std::string &PropName,
                                              const char *Problem);
/* Owner as the owner of a new component; raises EInvalidOperation for an object
   that is no component. */
TComponent *OwnerComponent(TObject *Owner);

template <class T> T &InstanceAs(const TObject &Instance)
{
  return const_cast<T &>(static_cast<const T &>(Instance));
}

/* Ordinal access (integers, chars, enums, sets as bits, Booleans) through Getter and Setter. */
template <class T, class R, bool HasSetter, class G, class S>
void SetOrdAccess(TPropInfo &P, G Getter, S Setter)
{
  TPropInfo::TOrdAccess A;
  A.Get = [Getter](const TObject &I) -> Int64 {
    const R V = std::invoke(Getter, InstanceAs<T>(I));
    if constexpr (TIsEnumSet<R>::value)
      return static_cast<Int64>(V.Bits());
    else
      return static_cast<Int64>(V);
  };
  if constexpr (HasSetter)
    A.Set = [Setter](TObject &I, Int64 V) {
      if constexpr (TIsEnumSet<R>::value)
        std::invoke(Setter, InstanceAs<T>(I), R::FromBits(static_cast<typename R::TBits>(V)));
      else if constexpr (std::is_same_v<R, bool>)
        std::invoke(Setter, InstanceAs<T>(I), V != 0);
      else
        std::invoke(Setter, InstanceAs<T>(I), static_cast<R>(V));
    };
  P.Access = std::move(A);
}

} // namespace detail

/* The declaration of one property, returned by TPropertyBuilder::Property for chaining. */
template <class T> class TPropertyDeclaration {
public:
  explicit TPropertyDeclaration(TPropInfo &Info) : FInfo(Info) {}

  /* Declared default: a value of the property's type. */
  template <class V> TPropertyDeclaration &Default(V Value)
  {
    FInfo.HasDefault = true;
    if constexpr (std::is_floating_point_v<V>)
      FInfo.FloatDefault = static_cast<Single>(Value);
    else if constexpr (detail::TIsEnumSet<V>::value)
      FInfo.OrdDefault = static_cast<Int64>(Value.Bits());
    else
      FInfo.OrdDefault = static_cast<Int64>(Value);
    return *this;
  }
  /* No default: the value is always written ("nodefault"). */
  TPropertyDeclaration &NoDefault()
  {
    FInfo.HasDefault = false;
    return *this;
  }
  /* Stored predicate: a const member function of T, or any callable taking const T &. */
  template <class F> TPropertyDeclaration &Stored(F Predicate)
  {
    FInfo.StoredFunc = [Predicate](const TObject &Instance) -> bool {
      return std::invoke(Predicate, static_cast<const T &>(Instance));
    };
    return *this;
  }
  /* Constant stored flag (Stored(false): never written). */
  TPropertyDeclaration &Stored(bool Value)
  {
    FInfo.StoredFunc = [Value](const TObject &) { return Value; };
    return *this;
  }
  /* Value names of an enumeration, or member names of a set's element type. */
  TPropertyDeclaration &Enum(std::string TypeName, std::initializer_list<const char *> Names)
  {
    FInfo.EnumNames.assign(Names.begin(), Names.end());
    if (FInfo.Kind == tkEnumeration)
      FInfo.TypeName = std::move(TypeName);
    return *this;
  }
  TPropertyDeclaration &TypeName(std::string Value)
  {
    FInfo.TypeName = std::move(Value);
    return *this;
  }
  TPropertyDeclaration &Sections(TPropertySections Value)
  {
    FInfo.Sections = Value;
    return *this;
  }

private:
  TPropInfo &FInfo;
};

/* Builds the property table of class T (inside T::PublishProperties). */
template <class T> class TPropertyBuilder {
public:
  explicit TPropertyBuilder(TPublishedTable &Table) : FInfo(Table) {}

  /* A published property. Getter: a member function of T (or a callable taking
     T &); Setter: a member function of T taking the value (or a callable taking
     T &, value); omit it for a read-only property. The kind follows the
     getter's type: bool, char, integers, floats, enums, TEnumSet, std::string,
     std::vector<std::string>, pointers to published classes, TDelegate. */
  template <class G, class S = std::nullptr_t>
  TPropertyDeclaration<T> Property(std::string Name, G Getter, S Setter = nullptr);

  /* A published component field: a design binds the component of that name into it. */
  template <class C> void Field(std::string Name, C *T::*Member)
  {
    static_assert(std::is_base_of_v<TComponent, C>, "published fields hold components");
    TFieldInfo F;
    F.Name = std::move(Name);
    F.FieldClass = &C::StaticClassInfo;
    F.Set = [Member](TObject &Instance, TComponent *Value) -> bool {
      C *Typed = nullptr;
      if (Value) {
        Typed = dynamic_cast<C *>(Value);
        if (!Typed)
          return false;
      }
      static_cast<T &>(Instance).*Member = Typed;
      return true;
    };
    FInfo.AddField(std::move(F));
  }

private:
  TPublishedTable &FInfo;
};

template <class T>
template <class G, class S>
TPropertyDeclaration<T> TPropertyBuilder<T>::Property(std::string Name, G Getter, S Setter)
{
  using R = std::remove_cvref_t<std::invoke_result_t<G, T &>>;
  constexpr bool HasSetter = !std::is_same_v<S, std::nullptr_t>;
  TPropInfo &P = FInfo.AddProperty(std::move(Name));
  auto Self = [](const TObject &Instance) -> T & {
    return const_cast<T &>(static_cast<const T &>(Instance));
  };

  if constexpr (std::is_same_v<R, bool>) {
    P.Kind = tkBool;
    P.TypeName = "Boolean";
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (std::is_same_v<R, char>) {
    P.Kind = tkChar;
    P.TypeName = "Char";
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (std::is_enum_v<R>) {
    P.Kind = tkEnumeration;
    if constexpr (detail::HasEnumTypeInfo<R>) {
      constexpr TEnumTypeInfo Info = EnumTypeInfo(R{});
      P.TypeName = Info.TypeName;
      P.EnumNames.assign(Info.Names.begin(), Info.Names.end());
    }
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (detail::TIsEnumSet<R>::value) {
    P.Kind = tkSet;
    using E = typename detail::TIsEnumSet<R>::TElement;
    if constexpr (detail::HasEnumTypeInfo<E>) {
      constexpr TEnumTypeInfo Info = EnumTypeInfo(E{});
      P.EnumNames.assign(Info.Names.begin(), Info.Names.end());
      P.TypeName = std::string("set of ") + Info.TypeName;
    }
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (std::is_integral_v<R> && sizeof(R) <= 4) {
    P.Kind = tkInteger;
    constexpr bool Signed = std::is_signed_v<R>;
    if constexpr (sizeof(R) == 1)
      P.OrdType = Signed ? otSByte : otUByte;
    else if constexpr (sizeof(R) == 2)
      P.OrdType = Signed ? otSWord : otUWord;
    else
      P.OrdType = Signed ? otSLong : otULong;
    P.TypeName = Signed ? "Integer" : "Cardinal";
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (std::is_integral_v<R>) {
    P.Kind = std::is_signed_v<R> ? tkInt64 : tkQWord;
    P.TypeName = std::is_signed_v<R> ? "Int64" : "QWord";
    P.HasDefault = true; // implicit default 0
    detail::SetOrdAccess<T, R, HasSetter>(P, Getter, Setter);
  } else if constexpr (std::is_floating_point_v<R>) {
    P.Kind = tkFloat;
    P.FloatType = std::is_same_v<R, float> ? ftSingle : (std::is_same_v<R, double> ? ftDouble : ftExtended);
    P.TypeName = std::is_same_v<R, float> ? "Single" : (std::is_same_v<R, double> ? "Double" : "Extended");
    TPropInfo::TFloatAccess A;
    A.Get = [Getter, Self](const TObject &I) -> Extended {
      return static_cast<Extended>(std::invoke(Getter, Self(I)));
    };
    if constexpr (HasSetter)
      A.Set = [Setter, Self](TObject &I, Extended V) { std::invoke(Setter, Self(I), static_cast<R>(V)); };
    P.Access = std::move(A);
  } else if constexpr (std::is_same_v<R, std::string>) {
    P.Kind = tkAString;
    P.TypeName = "String";
    P.HasDefault = true; // implicit default ''
    TPropInfo::TStringAccess A;
    A.Get = [Getter, Self](const TObject &I) -> std::string { return std::invoke(Getter, Self(I)); };
    if constexpr (HasSetter)
      A.Set = [Setter, Self](TObject &I, const std::string &V) { std::invoke(Setter, Self(I), V); };
    P.Access = std::move(A);
  } else if constexpr (std::is_same_v<R, std::vector<std::string>>) {
    P.Kind = tkStringList;
    P.TypeName = "TStrings";
    TPropInfo::TLinesAccess A;
    A.Get = [Getter, Self](const TObject &I) -> std::vector<std::string> {
      return std::invoke(Getter, Self(I));
    };
    if constexpr (HasSetter)
      A.Set = [Setter, Self](TObject &I, const std::vector<std::string> &V) {
        std::invoke(Setter, Self(I), V);
      };
    P.Access = std::move(A);
  } else if constexpr (std::is_pointer_v<R> &&
                       std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<R>>>) {
    using C = std::remove_cv_t<std::remove_pointer_t<R>>;
    P.Kind = tkClass;
    P.TypeName = C::StaticClassName();
    P.PropClass = &C::StaticClassInfo;
    TPropInfo::TObjectAccess A;
    A.Get = [Getter, Self](const TObject &I) -> TObject * {
      return const_cast<C *>(std::invoke(Getter, Self(I)));
    };
    if constexpr (HasSetter)
      A.Set = [Setter, Self, PropName = P.Name](TObject &I, TObject *V) {
        C *Typed = nullptr;
        if (V) {
          Typed = dynamic_cast<C *>(V);
          if (!Typed)
            detail::RaiseBadPropertyClass(PropName, V, C::StaticClassInfo());
        }
        std::invoke(Setter, Self(I), Typed);
      };
    P.Access = std::move(A);
  } else if constexpr (detail::TIsDelegate<R>::value) {
    P.Kind = tkMethod;
    P.TypeName = "TMethod";
    P.HasDefault = true; // implicit default: unassigned
    TPropInfo::TMethodAccess A;
    A.Assigned = [Getter, Self](const TObject &I) -> bool { return std::invoke(Getter, Self(I)).Assigned(); };
    P.Access = std::move(A);
  } else {
    P.Kind = tkRecord;
    P.TypeName = "record";
  }
  return TPropertyDeclaration<T>(P);
}

namespace detail {

/* The creator of component class T, when it can be created. */
template <class T> constexpr TClassInfo::TCreateFunc ComponentCreator()
{
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                std::is_constructible_v<T, TComponent *>)
    return [](TObject *Owner) -> TObject * { return new T(OwnerComponent(Owner)); };
  else
    return nullptr;
}

/* Fills the published table of T. */
template <class T> void PublishTable(TPublishedTable &Table)
{
  if constexpr (requires(TPropertyBuilder<T> & B) { T::PublishProperties(B); }) {
    TPropertyBuilder<T> Builder(Table);
    T::PublishProperties(Builder);
  }
}

template <class P> struct TParentClassInfo;

/* The class info of published class T: a constant, its table built on first use. */
template <class T>
inline constinit TClassInfo PublishedClassInfo{
    T::StaticClassName(),           TParentClassInfo<typename T::TZelmarPublishedParent>::Value,
    ComponentCreator<T>(),          &InheritsFromClass<T>,
    ShouldSaveValueOverridden<T>(), &PublishTable<T>};

template <class P> struct TParentClassInfo {
  static constexpr const TClassInfo *Value = &PublishedClassInfo<P>;
};
template <> struct TParentClassInfo<void> {
  static constexpr const TClassInfo *Value = nullptr;
};

} // namespace detail

} // namespace zelmar

/* Inside the body of every class with published properties (descendants of
   TPersistent): declares ClassName(), StaticClassName(), StaticClassInfo() and
   ClassInfo(). Parent is the nearest ancestor with published properties (it
   has this macro too); the compiler checks that it is a base of Name. The
   class publishes its own properties in a public
     static void PublishProperties(TPropertyBuilder<Name> &P);
   (optional when it publishes nothing new). */
#define ZELMAR_PUBLISHED(Name, Parent)                                                                       \
  ZELMAR_CLASS_NAME(Name)                                                                                    \
public:                                                                                                      \
  using TZelmarPublishedClass [[maybe_unused]] = Name;                                                       \
  using TZelmarPublishedParent [[maybe_unused]] = Parent;                                                    \
  static const ::zelmar::TClassInfo &StaticClassInfo()                                                       \
  {                                                                                                          \
    static_assert(std::is_base_of_v<Parent, Name> && !std::is_same_v<Parent, Name>,                          \
                  "ZELMAR_PUBLISHED(" #Name ", " #Parent "): " #Parent " is not a base class of " #Name);    \
    static_assert(std::is_same_v<typename Parent::TZelmarPublishedClass, Parent>,                            \
                  "ZELMAR_PUBLISHED(" #Name ", " #Parent "): " #Parent                                       \
                  " has no ZELMAR_PUBLISHED of its own");                                                    \
    return ::zelmar::detail::PublishedClassInfo<Name>;                                                       \
  }                                                                                                          \
  const ::zelmar::TClassInfo &ClassInfo() const override                                                     \
  {                                                                                                          \
    return StaticClassInfo();                                                                                \
  }                                                                                                          \
                                                                                                             \
private:

namespace zelmar {

/* Root of the classes with published properties. Objects derived from it are
   deleted through their class's destroying delete, which calls BeforeDestruction
   while the whole object still exists. */
class TPersistent : public TObject {
  ZELMAR_CLASS_NAME(TPersistent)
public:
  TPersistent() = default;
  TPersistent(const TPersistent &) = delete;
  TPersistent &operator=(const TPersistent &) = delete;
  ~TPersistent() override = default;

  using TZelmarPublishedClass = TPersistent;
  using TZelmarPublishedParent = void;
  static const TClassInfo &StaticClassInfo() { return detail::PublishedClassInfo<TPersistent>; }
  /* The class info of the object's class. */
  virtual const TClassInfo &ClassInfo() const { return StaticClassInfo(); }

  /* Copies Source's state into this object. The base asks Source to AssignTo
     this object, which raises EConvertError "Cannot assign a %s to a %s.". */
  virtual void Assign(TPersistent *Source);
  /* The object's text form; the class name by default. */
  virtual std::string ToString() const { return ClassName(); }

  /* Called by delete while the object is still whole, before any destructor. */
  virtual void BeforeDestruction() {}

  void operator delete(TPersistent *Object, std::destroying_delete_t);
  /* The global allocation, paired with a usual deallocation that frees the memory
     when a constructor raises (the destroying delete cannot serve there). */
  static void *operator new(std::size_t Size) { return ::operator new(Size); }
  static void operator delete(void *Memory) noexcept { ::operator delete(Memory); }

protected:
  virtual void AssignTo(TPersistent *Dest);
  [[noreturn]] void AssignError(const TPersistent *Source);
};

// Typed property access --------------------------------------------------------

enum TPropertyType { ptInteger, ptFloat, ptString, ptBoolean, ptInstance, ptEnumeration, ptOther };

TPropertyType PropertyType(const TPropInfo *PropInfo);

Int64 PropertyGetInteger(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetInteger(TObject *Instance, const TPropInfo *PropInfo, Int64 Value);
bool PropertyGetBoolean(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetBoolean(TObject *Instance, const TPropInfo *PropInfo, bool Value);
Single PropertyGetFloat(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetFloat(TObject *Instance, const TPropInfo *PropInfo, Single Value);
/* The float value at full precision (Double and Extended properties). */
Extended PropertyGetFloatExtended(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetFloatExtended(TObject *Instance, const TPropInfo *PropInfo, Extended Value);
std::string PropertyGetString(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetString(TObject *Instance, const TPropInfo *PropInfo, const std::string &Value);
TObject *PropertyGetInstance(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetInstance(TObject *Instance, const TPropInfo *PropInfo, TObject *Value);
/* The class that a class property declares. */
const TClassInfo *PropertyInstanceClass(const TObject *Instance, const TPropInfo *PropInfo);
Int64 PropertyGetEnumOrdinal(const TObject *Instance, const TPropInfo *PropInfo);
std::string PropertyGetEnumName(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetEnumOrdinal(TObject *Instance, const TPropInfo *PropInfo, Integer Value);
void PropertySetEnumName(TObject *Instance, const TPropInfo *PropInfo, const std::string &Value);
/* Raw ordinal value (integer, char, enumeration, set bits, Boolean, 64-bit). */
Int64 PropertyGetOrdinal(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetOrdinal(TObject *Instance, const TPropInfo *PropInfo, Int64 Value);
std::vector<std::string> PropertyGetLines(const TObject *Instance, const TPropInfo *PropInfo);
void PropertySetLines(TObject *Instance, const TPropInfo *PropInfo, const std::vector<std::string> &Value);
/* Whether an event property is assigned. */
bool PropertyMethodAssigned(const TObject *Instance, const TPropInfo *PropInfo);

/* Whether the property holds its declared default. */
bool PropertyValueIsDefault(const TObject *Instance, const TPropInfo *PropInfo,
                            bool TreatSubComponentAsDefault);
/* The property's name and its value as text; false when the kind has no text form. */
bool PropertyGet(const TObject *Instance, const TPropInfo *PropInfo, std::string &Name, std::string &Value);
/* Whether Object is a TZelmarComponent whose class provides its own ShouldSaveValue. */
bool HasShouldSaveValueOverride(const TObject *Object);

/* The published properties of an instance's class whose kind is in TypeKinds, sorted by name. */
class TPropInfoList : public TObject {
  ZELMAR_CLASS_NAME(TPropInfoList)
public:
  TPropInfoList(const TObject *Instance, TTypeKinds TypeKinds);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TPropInfo *Items(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<const TPropInfo *> FItems;
};

/* Every type kind except tkMethod and tkUnknown. */
TTypeKinds AllKindsExceptMethods();

/* Start-up and shutdown of this module: shutdown frees every property table
   built so far (the class infos stay; their tables are rebuilt on next use). */
void InitializePublishedProperties();
void FinalizePublishedProperties();

} // namespace zelmar
