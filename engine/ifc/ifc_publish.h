#pragma once
// Building the property tables of the IFC entity classes (used by their
// definitions only). A field is given as a pointer to a member of
// TIfcPersistent (IfcField converts a member pointer of the entity class), so
// that one accessor serves every class.

#include <memory>
#include <string>

#include "engine/base/published_properties.h"
#include "engine/ifc/ifc_persistent.h"

namespace zelmar {

/* The classes of the registry (ifc_registered_classes.cpp). */
extern const TIfcClassInfoFunc IfcRegisteredClasses[];
extern const std::size_t IfcRegisteredClassCount;

template <class F> using TIfcField = F TIfcPersistent::*;

template <class C, class F> constexpr TIfcField<F> IfcField(F C::*Member)
{
  return static_cast<TIfcField<F>>(Member);
}

void IfcPublishString(TPublishedTable &T, const char *Name, TIfcField<std::string> Field);
void IfcPublishSingle(TPublishedTable &T, const char *Name, TIfcField<Single> Field);
void IfcPublishBoolean(TPublishedTable &T, const char *Name, TIfcField<bool> Field, bool Default);
/* HasDefault false: the value is always written (no declared default). */
void IfcPublishInteger(TPublishedTable &T, const char *Name, TIfcField<Integer> Field, bool HasDefault);
void IfcPublishInt64(TPublishedTable &T, const char *Name, TIfcField<Int64> Field);
void IfcPublishDimensionCount(TPublishedTable &T, const char *Name, TIfcField<TIfcDimensionCount> Field);

/* An enumeration property with its getter and setter on ordinals. */
void IfcPublishEnumeration(TPublishedTable &T, const char *Name, const TEnumTypeInfo &Info,
                           TPropInfo::TOrdAccess Access);

template <class E> void IfcPublishEnum(TPublishedTable &T, const char *Name, TIfcField<E> Field)
{
  TPropInfo::TOrdAccess A;
  A.Get = [Field](const TObject &I) -> Int64 {
    return static_cast<Int64>(static_cast<const TIfcPersistent &>(I).*Field);
  };
  A.Set = [Field](TObject &I, Int64 V) { static_cast<TIfcPersistent &>(I).*Field = static_cast<E>(V); };
  IfcPublishEnumeration(T, Name, EnumTypeInfo(E{}), std::move(A));
}

/* A reference to an entity of class C (nullptr when absent). */
void IfcPublishObject(TPublishedTable &T, const char *Name, TIfcClassInfoFunc Class, const char *TypeName,
                      TPropInfo::TObjectAccess Access);

template <class C> void IfcPublishReference(TPublishedTable &T, const char *Name, TIfcField<C *> Field)
{
  TPropInfo::TObjectAccess A;
  A.Get = [Field](const TObject &I) -> TObject * { return static_cast<const TIfcPersistent &>(I).*Field; };
  A.Set = [Field](TObject &I, TObject *V) {
    static_cast<TIfcPersistent &>(I).*Field = V ? &dynamic_cast<C &>(*V) : nullptr;
  };
  IfcPublishObject(T, Name, &C::StaticClassInfo, C::StaticClassName(), std::move(A));
}

/* Containers: Value's items replace Target's (nullptr clears). */
void IfcAssignContainer(TIfcPersistentList &Target, const TIfcPersistentList *Value);
class TZelmarStringList;
void IfcAssignContainer(TZelmarStringList &Target, const TZelmarStringList *Value);

/* A container owned by the entity: read-only unless Writable (then the setter
   assigns the items of the given container). */
template <class L>
void IfcPublishContainer(TPublishedTable &T, const char *Name, TIfcField<std::unique_ptr<L>> Field,
                         const char *TypeName, bool Writable)
{
  TPropInfo::TObjectAccess A;
  A.Get = [Field](const TObject &I) -> TObject * {
    return (static_cast<const TIfcPersistent &>(I).*Field).get();
  };
  if constexpr (requires(L & Target, const L *Value) { IfcAssignContainer(Target, Value); })
    if (Writable)
      A.Set = [Field](TObject &I, TObject *V) {
        const L *Typed = V ? &dynamic_cast<const L &>(*V) : nullptr;
        IfcAssignContainer(*(static_cast<TIfcPersistent &>(I).*Field), Typed);
      };
  IfcPublishObject(T, Name, nullptr, TypeName, std::move(A));
}

} // namespace zelmar

/* The class info of an IFC entity class, with its virtual constructor. */
#define ZELMAR_IFC_CLASS_INFO(Name, Parent)                                                                  \
  namespace {                                                                                                \
  ::zelmar::TObject *Create##Name(::zelmar::TObject *Owner)                                                  \
  {                                                                                                          \
    return new Name(::zelmar::detail::OwnerComponent(Owner));                                                \
  }                                                                                                          \
  bool IsInstance##Name(const ::zelmar::TObject *Object)                                                     \
  {                                                                                                          \
    return dynamic_cast<const Name *>(Object) != nullptr;                                                    \
  }                                                                                                          \
  }                                                                                                          \
  const ::zelmar::TClassInfo &Name::StaticClassInfo()                                                        \
  {                                                                                                          \
    static const ::zelmar::TClassInfo Info(Name::StaticClassName(), &Parent::StaticClassInfo(),              \
                                           &Create##Name, &IsInstance##Name, false, &Name::Publish);         \
    return Info;                                                                                             \
  }
