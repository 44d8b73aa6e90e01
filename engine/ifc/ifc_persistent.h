#pragma once
// The base of the IFC entity classes (TIfcPersistent), the lists of entities
// and the class macro of the entity classes (ifc_classes.h).
//
// Entities are components: every entity has an owner that frees it (the
// TIfcFile for a model read from a file). References between entities and the
// items of entity lists are plain, non-owning pointers.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/published_properties.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* Invalid IFC input. */
ZELMAR_DECLARE_DATA_ERROR(EInvalidIfc, EDataError, TDataFailure::dfBroken)

/* Dimension count of IFC: 1 to 3, stored in one signed byte. */
using TIfcDimensionCount = std::int8_t;

/* Inside the body of every IFC entity class: class name, class info, the
   component constructor (virtual through the class info), the destructor and
   the property table (defined with ZELMAR_IFC_CLASS_INFO in ifc_publish.h). */
#define ZELMAR_IFC_CLASS(Name, Parent)                                                                       \
  ZELMAR_CLASS_NAME(Name)                                                                                    \
public:                                                                                                      \
  using TZelmarPublishedClass [[maybe_unused]] = Name;                                                       \
  using TZelmarPublishedParent [[maybe_unused]] = Parent;                                                    \
  static const ::zelmar::TClassInfo &StaticClassInfo();                                                      \
  const ::zelmar::TClassInfo &ClassInfo() const override                                                     \
  {                                                                                                          \
    return StaticClassInfo();                                                                                \
  }                                                                                                          \
  explicit Name(::zelmar::TComponent *AOwner);                                                               \
  ~Name() override;                                                                                          \
  static void Publish(::zelmar::TPublishedTable &T);                                                         \
                                                                                                             \
private:

/* The base of every IFC entity. */
class TIfcPersistent : public TComponent {
  ZELMAR_IFC_CLASS(TIfcPersistent, TComponent)
public:
  const std::string &GlobalId() const { return FGlobalId; }
  void SetGlobalId(const std::string &Value) { FGlobalId = Value; }
  /* Not empty only in a placeholder made by the reader for a reference not resolved yet. */
  const std::string &PendingRef() const { return FPendingRef; }
  void SetPendingRef(const std::string &Value) { FPendingRef = Value; }

  /* Whether objects of this class are stored once at the top level of a file
     and referenced by their GlobalId elsewhere. */
  virtual bool WantsGlobalId() const { return false; }
  /* The IFC type name: the class name without its leading "T" and without a
     trailing "_Boxed" or "_Spec" ("TIfcWall" gives "IfcWall"). */
  std::string IfcTypeName() const;

private:
  std::string FGlobalId;
  std::string FPendingRef;
};

/* The class reference of TIfcPersistent and its descendants. */
using TIfcPersistentClass = const TClassInfo *;
/* How registered class infos are listed. */
using TIfcClassInfoFunc = const TClassInfo &(*)();

/* The IFC type name of a class name (see TIfcPersistent::IfcTypeName). */
std::string IfcTypeNameOfClassName(const std::string &ClassName);

/* A list of IFC entities that does not own them. Its class name tells the
   item class: "TIfc<X>List" for the named lists, "TObjectList<TIfc<X>>" for
   the generic ones. */
class TIfcPersistentList : public TObject {
public:
  TIfcPersistentList() = default;
  TIfcPersistentList(const TIfcPersistentList &) = delete;
  TIfcPersistentList &operator=(const TIfcPersistentList &) = delete;
  std::string ClassName() const override { return "TObjectList<TIfcPersistent>"; }
  /* The class the items are declared with. */
  virtual const TClassInfo &DeclaredItemClass() const { return TIfcPersistent::StaticClassInfo(); }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  /* Raises EListError outside 0..Count-1. */
  TIfcPersistent *Item(Integer Index) const;
  void SetItem(Integer Index, TIfcPersistent *Value);
  Integer AddItem(TIfcPersistent *Value);
  Integer IndexOf(const TIfcPersistent *Value) const;
  bool Contains(const TIfcPersistent *Value) const { return IndexOf(Value) >= 0; }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<TIfcPersistent *> FItems;
};

/* A list of IFC entities of class T (or descendants), not owning them. */
template <class T> class TIfcGenericList : public TIfcPersistentList {
public:
  std::string ClassName() const override { return std::string("TObjectList<") + T::StaticClassName() + ">"; }
  const TClassInfo &DeclaredItemClass() const override { return T::StaticClassInfo(); }
  T *operator[](Integer Index) const { return static_cast<T *>(Item(Index)); }
  T *First() const { return static_cast<T *>(Item(0)); }
  Integer Add(T *Value) { return AddItem(Value); }
};

} // namespace zelmar
