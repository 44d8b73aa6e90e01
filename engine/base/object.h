#pragma once
// TObject: the root of the engine's class tree. It answers its class name,
// which messages print (typeid names are mangled).
// TClassInfo: the engine's one class reference ("class of ..." and virtual
// constructors): the class's name, parent and creator, the published
// properties of classes that have them, and the constants its family keeps
// per class (the pixel format of image classes). Class infos are constants
// that live as long as the program; a class reference is a
// `const TClassInfo *` (or reference) compared by address.

#include <string>
#include <string_view>
#include <vector>

namespace zelmar {

class TComponent;
class TPropInfo;
class TFieldInfo;
struct TPublishedTable;

class TObject {
public:
  TObject() = default;
  TObject(const TObject &) = default;
  TObject &operator=(const TObject &) = default;
  virtual ~TObject() = default;
  /* The class name, e.g. "TZelmarComponent". */
  virtual std::string ClassName() const { return "TObject"; }
};

/* Whether Object is an instance of class T or of a descendant. */
template <class T> bool InheritsFromClass(const TObject *Object)
{
  return dynamic_cast<const T *>(Object) != nullptr;
}

namespace detail {
/* One address per class-data type, to check ClassData<TData>() requests. */
template <class TData> struct TClassDataTag {
  static constexpr char Id = 0;
};
} // namespace detail

class TClassInfo {
public:
  using TIsInstanceFunc = bool (*)(const TObject *Object);
  /* The virtual constructor: a new instance that the caller (or, for
     components, Owner) owns. Owner is given to component classes only. */
  using TCreateFunc = TObject *(*)(TObject *Owner);
  /* Fills the published table of the class (see published_properties.h). */
  using TPublishFunc = void (*)(TPublishedTable &Table);

  /* Name must live as long as the class info (a literal, StaticClassName()). */
  constexpr TClassInfo(const char *Name, const TClassInfo *Parent, TCreateFunc Create,
                       TIsInstanceFunc IsInstance, bool OverridesShouldSaveValue = false,
                       TPublishFunc Publish = nullptr) noexcept
      : FName(Name), FParent(Parent), FCreate(Create), FIsInstance(IsInstance),
        FOverridesShouldSaveValue(OverridesShouldSaveValue), FPublish(Publish)
  {
  }
  /* A class whose family keeps ClassData per class. */
  template <class TData>
  constexpr TClassInfo(const char *Name, const TClassInfo *Parent, TCreateFunc Create,
                       TIsInstanceFunc IsInstance, const TData *ClassData) noexcept
      : FName(Name), FParent(Parent), FCreate(Create), FIsInstance(IsInstance), FClassData(ClassData),
        FClassDataType(&detail::TClassDataTag<TData>::Id)
  {
  }
  TClassInfo(const TClassInfo &) = delete;
  TClassInfo &operator=(const TClassInfo &) = delete;

  std::string Name() const { return FName; }
  const TClassInfo *Parent() const { return FParent; }
  /* Whether this class is Other or descends from it. */
  bool InheritsFrom(const TClassInfo &Other) const
  {
    for (const TClassInfo *C = this; C; C = C->FParent)
      if (C == &Other)
        return true;
    return false;
  }
  bool InheritsFrom(const TClassInfo *Other) const { return Other && InheritsFrom(*Other); }
  /* Whether Object is an instance of this class or of a descendant. */
  bool IsInstance(const TObject *Object) const { return Object && FIsInstance && FIsInstance(Object); }

  /* Whether Create works (a class that is not abstract, with the constructor
     its family creates through). */
  bool CanCreate() const { return FCreate != nullptr; }
  /* A new instance. Raises EInvalidOperation for a class that cannot be created. */
  TObject *Create(TObject *Owner = nullptr) const;
  /* A new component with Owner. Raises EInvalidOperation for a class that is
     no component class or cannot be created. */
  TComponent *CreateComponent(TComponent *Owner) const;

  /* The constants the class's family keeps per class, when they are of type
     TData; null otherwise. */
  template <class TData> const TData *ClassData() const
  {
    return FClassDataType == &detail::TClassDataTag<TData>::Id ? static_cast<const TData *>(FClassData)
                                                               : nullptr;
  }

  // Published properties (published_properties.h). The table is built on first
  // use; classes without one have no properties and no fields.

  /* Own and inherited properties, sorted by name in byte order. A class that
     publishes a name again replaces the inherited entry (e.g. to change the default). */
  const std::vector<const TPropInfo *> &Properties() const;
  /* The property with exactly this name, or nullptr. */
  const TPropInfo *FindProperty(std::string_view PropName) const;
  /* The property whose name equals PropName ignoring ASCII case, or nullptr. */
  const TPropInfo *FindPropertyIgnoreCase(std::string_view PropName) const;
  /* The published component field of this class or an ancestor whose name
     equals FieldName ignoring ASCII case, or nullptr. */
  const TFieldInfo *FindField(std::string_view FieldName) const;
  /* Whether the class provides its own ShouldSaveValue (an override anywhere
     between it and TZelmarComponent). */
  bool OverridesShouldSaveValue() const { return FOverridesShouldSaveValue; }
  /* The published table, built now if needed; null for classes without one. */
  const TPublishedTable *Published() const;

private:
  friend void FinalizePublishedProperties();

  const char *FName;
  const TClassInfo *FParent;
  TCreateFunc FCreate;
  TIsInstanceFunc FIsInstance;
  bool FOverridesShouldSaveValue = false;
  TPublishFunc FPublish = nullptr;
  const void *FClassData = nullptr;
  const char *FClassDataType = nullptr;
  mutable const TPublishedTable *FTable = nullptr;
};

} // namespace zelmar

/* Inside a class body: declares ClassName() and the static StaticClassName()
   answering the class's own name. */
#define ZELMAR_CLASS_NAME(Name)                                                                              \
public:                                                                                                      \
  static constexpr const char *StaticClassName()                                                             \
  {                                                                                                          \
    return #Name;                                                                                            \
  }                                                                                                          \
  std::string ClassName() const override                                                                     \
  {                                                                                                          \
    return #Name;                                                                                            \
  }                                                                                                          \
                                                                                                             \
private:
