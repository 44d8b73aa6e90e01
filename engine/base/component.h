#pragma once
// The component model: TComponent (owner, name, owned components freed with
// their owner, free notifications, style and state flags, loading), the
// non-owning TComponentList that drops freed components, and the engine's base
// component TZelmarComponent with its design hooks, serialization process,
// translation walk and name map.
//
// Ownership: a component created with an owner is freed by it; free it earlier
// with `delete` (the owner forgets it). Others that keep a plain pointer to a
// component ask for FreeNotification and clear the pointer in Notification
// (opRemove). All of this is main-thread only.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/published_properties.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EComponentError, Exception)

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csFreeNotification };
using TComponentState = TEnumSet<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TEnumSet<TComponentStyleItem>;

namespace detail {
/* Writes an uncategorized warning (to the log once it is available). */
void WriteComponentWarning(const std::string &Message);
} // namespace detail

/* Whether Ident is a valid component name: an ASCII letter or "_", then letters, digits or "_". */
bool IsValidIdent(std::string_view Ident);

class TComponent : public TPersistent {
  ZELMAR_PUBLISHED(TComponent, TPersistent)
public:
  /* Creates the component owned by AOwner (nullptr: no owner). */
  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;

  static void PublishProperties(TPropertyBuilder<TComponent> &P);

  TComponent *Owner() const { return FOwner; }

  const std::string &Name() const { return FName; }
  /* Renames. Raises EComponentError for an invalid name or a name that another
     component of the same owner has (compared ignoring ASCII case). */
  virtual void SetName(const std::string &NewName);

  Int64 Tag() const { return FTag; }
  void SetTag(Int64 Value) { FTag = Value; }

  /* Owned components, in order of insertion. */
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  TComponent *Components(Integer Index) const;
  /* Index of this component among its owner's, -1 without owner. */
  Integer ComponentIndex() const;
  /* The owned component named AName (ignoring ASCII case), or nullptr; nullptr for an empty name. */
  TComponent *FindComponent(std::string_view AName) const;

  /* Makes this component the owner of AComponent (removing it from its previous owner). */
  void InsertComponent(TComponent *AComponent);
  /* Removes AComponent from the owned components without freeing it. */
  void RemoveComponent(TComponent *AComponent);
  /* Frees every owned component. */
  void DestroyComponents();

  /* Links this component and AComponent: each receives Notification(other,
     opRemove) when the other is freed. Requesting it twice links once. */
  void FreeNotification(TComponent *AComponent);
  /* Withdraws the link made by FreeNotification (both directions). */
  void RemoveFreeNotification(TComponent *AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  /* Marks the component as part of another component, exposed through a published property. */
  void SetSubComponent(bool IsSubComponent);
  /* Sets csDestroying on this component and everything it owns. */
  void Destroying();

  void BeforeDestruction() override;

protected:
  /* Told when AComponent is inserted into this owner (opInsert) or is being
     removed or freed (opRemove). The base drops a free-notification link with a
     freed component and passes opRemove on to the owned components. A
     component that is being freed may only be compared, not used. */
  virtual void Notification(TComponent *AComponent, TOperation Operation);
  /* Around the reading of the component's state: Loading sets csLoading, Loaded clears it. */
  virtual void Loading();
  virtual void Loaded();
  /* Checks a new name of AComponent (owned by this component). */
  virtual void ValidateRename(TComponent *AComponent, const std::string &CurName, const std::string &NewName);
  void IncludeComponentStyle(TComponentStyleItem Item) { FComponentStyle.Include(Item); }
  void ExcludeComponentStyle(TComponentStyleItem Item) { FComponentStyle.Exclude(Item); }

private:
  friend class TZelmarComponent;
  void SendFreeNotifications();
  void UnlinkFreeNotification(TComponent *AComponent);

  TComponent *FOwner = nullptr;
  std::string FName;
  Int64 FTag = 0;
  std::vector<TComponent *> FComponents;
  std::vector<TComponent *> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
};

/* A list of components that does not own them. A component disappears from
   the list by itself when it is freed (every entry of it, if listed twice). */
class TComponentList : public TObject {
  ZELMAR_CLASS_NAME(TComponentList)
public:
  TComponentList();
  ~TComponentList() override;
  TComponentList(const TComponentList &) = delete;
  TComponentList &operator=(const TComponentList &) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  /* Raises EListError "List index (%d) out of bounds" outside 0..Count-1. */
  TComponent *Items(Integer Index) const;
  TComponent *operator[](Integer Index) const { return Items(Index); }
  Integer Add(TComponent *Component);
  void Insert(Integer Index, TComponent *Component);
  Integer IndexOf(const TComponent *Component) const;
  /* Removes the first entry of Component; its index, or -1. */
  Integer Remove(TComponent *Component);
  void Delete(Integer Index);
  void Clear();
  TComponent *First() const { return Items(0); }
  TComponent *Last() const { return Items(Count() - 1); }
  /* Iteration over a list that does not change meanwhile. */
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  class TNotifier;
  void ComponentFreed(TComponent *Component);
  void Unwatch(TComponent *Component);
  std::unique_ptr<TNotifier> FNotifier;
  std::vector<TComponent *> FItems;
};

class TZelmarComponent;

/* Called with a component, a property name and its current value; may change the value. */
using TTranslatePropertyEvent =
    TDelegate<void(TZelmarComponent *Sender, const std::string &PropertyName, std::string &PropertyValue)>;

/* The interface through which a component's SerializeExtras reads or writes
   what its published properties do not cover. A reading process sets Value
   from what is stored under Key (leaving it unchanged when nothing is); a
   writing process writes Value under Key when IsStored. */
class TSerializationProcess : public TObject {
  ZELMAR_CLASS_NAME(TSerializationProcess)
public:
  using TGetChildProc = TDelegate<void(TComponent *Child)>;
  /* Must call Proc once for each child to save, in order. */
  using TListEnumerateEvent = TDelegate<void(const TGetChildProc &Proc)>;
  using TListAddEvent = TDelegate<void(TComponent *NewComponent)>;
  using TListClearEvent = TDelegate<void()>;

  virtual void SerializeInteger(const std::string &Key, Integer &Value, bool IsStored) = 0;
  virtual void SerializeBoolean(const std::string &Key, bool &Value, bool IsStored) = 0;
  virtual void SerializeString(const std::string &Key, std::string &Value, bool IsStored) = 0;
  virtual void SerializeSingle(const std::string &Key, Single &Value, bool IsStored) = 0;
  /* Reads the stored object into Value, or writes Value as a nested object. */
  virtual void SerializeSubComponent(const std::string &Key, TComponent *Value, bool IsStored) = 0;
  /* A list of child components: reading calls ListClear, then ListAdd with each
     created child; writing calls ListEnumerate with a procedure writing each child. */
  virtual void SerializeList(const std::string &Key, const TListEnumerateEvent &ListEnumerate,
                             const TListAddEvent &ListAdd, const TListClearEvent &ListClear) = 0;
  /* Whether a non-empty array is stored under Key (reading only). */
  virtual bool InternalHasNonEmptySet(const std::string &Key) = 0;
};

/* Range over a component's non-visual children; the count is read at each step. */
struct TNonVisualComponentsEnumerator {
  const TZelmarComponent *Parent = nullptr;
  Integer Position = -1;

  bool MoveNext();
  TComponent *GetCurrent() const;
  TNonVisualComponentsEnumerator GetEnumerator() const { return *this; }

  class TIterator;
  TIterator begin() const;
  std::default_sentinel_t end() const { return {}; }
};

class TNonVisualComponentsEnumerator::TIterator {
public:
  explicit TIterator(TNonVisualComponentsEnumerator E) : FEnum(E) { FValid = FEnum.MoveNext(); }
  TComponent *operator*() const { return FEnum.GetCurrent(); }
  TIterator &operator++()
  {
    FValid = FEnum.MoveNext();
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return !FValid; }

private:
  TNonVisualComponentsEnumerator FEnum;
  bool FValid;
};

inline TNonVisualComponentsEnumerator::TIterator TNonVisualComponentsEnumerator::begin() const
{
  return TIterator(*this);
}

/* The base class of every engine component. */
class TZelmarComponent : public TComponent {
  ZELMAR_PUBLISHED(TZelmarComponent, TComponent)
public:
  explicit TZelmarComponent(TComponent *AOwner);
  ~TZelmarComponent() override;

  /* The main user-visible text (caption, label text); empty in the base. */
  virtual std::string GetMainText() const;
  virtual void SetMainText(const std::string &Value);
  /* Calls the event for each translatable string property and stores the value back. */
  virtual void TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent);
  /* Reads or writes what published properties do not cover. The base handles
     the list "NonVisualComponents"; overrides call it first. */
  virtual void SerializeExtras(TSerializationProcess &SerializationProcess);
  /* Inspector sections of a published property: [psBasic] for "Name", else the
     sections declared in the property table (empty when none). */
  virtual TPropertySections PropertySections(const std::string &PropertyName) const;
  /* Whether this component, as a sub-component property value, holds anything worth saving. */
  virtual bool ShouldSaveValue() const;
  /* Human-readable information and warning lines for the editor. */
  virtual void CollectDesignInfo(std::vector<std::string> &Lines);
  virtual void CollectDesignWarnings(std::vector<std::string> &Lines);

  /* Renames; the main text follows while it equals the name (see the .cpp). */
  void SetName(const std::string &NewName) override;

  /* Adds csTransient: the component is never saved. */
  void MarkTransient();
  /* Loading, then IsLoading; FinishLoading clears IsLoading, then Loaded. */
  void StartLoading();
  void FinishLoading();
  bool IsLoading() const { return FIsLoading; }
  /* The name stored in a design, when the reader had to rename the component. */
  const std::string &NameBeforeRename() const { return FNameBeforeRename; }
  void SetNameBeforeRename(const std::string &Value) { FNameBeforeRename = Value; }

  Integer NonVisualComponentsCount() const;
  /* Raises ERangeError when there is no list, EListError for an index out of range. */
  TComponent *GetNonVisualComponent(Integer Index) const;
  void AddNonVisualComponent(TComponent *Component);
  void InsertNonVisualComponent(Integer Index, TComponent *Component);
  Integer NonVisualComponentsIndexOf(const TComponent *Component) const;
  /* Removes Component from the list (does not free it). */
  void RemoveNonVisualComponent(TComponent *Component);
  TNonVisualComponentsEnumerator NonVisualComponentsEnumerate() const { return {this, -1}; }

private:
  void NonVisualEnumerate(const TSerializationProcess::TGetChildProc &Proc);
  void NonVisualAdd(TComponent *NewComponent);
  void NonVisualClear();

  std::unique_ptr<TComponentList> FNonVisualComponents;
  bool FIsLoading = false;
  std::string FNameBeforeRename;
};

/* A name proposal not yet used among Container's components: BaseName (or a
   base made from the class name: "TZelmarButton" gives "Button") followed by 1, 2, 3... */
std::string ProposeComponentName(const TClassInfo &ComponentClass, TComponent *Container,
                                 const std::string &BaseName = "");

/* Creates the component with Owner when Component is nullptr. */
template <class T> void CreateIfNeeded(T *&Component, TComponent *Owner)
{
  if (!Component)
    Component = new T(Owner);
}
void CreateIfNeeded(TComponent *&Component, const TClassInfo &ComponentClass, TComponent *Owner);

/* Name-to-component dictionary with keys compared ignoring ASCII case. */
class TComponentMap : public TObject {
  ZELMAR_CLASS_NAME(TComponentMap)
public:
  /* The component under Key; raises EListError "Dictionary key does not exist". */
  TComponent *Items(const std::string &Key) const;
  /* Raises EListError for an empty key, a nil value, or (Add) a key already present. */
  void Add(const std::string &Key, TComponent *Value);
  void AddOrSetValue(const std::string &Key, TComponent *Value);
  bool TryGetValue(const std::string &Key, TComponent *&Value) const;
  bool ContainsKey(const std::string &Key) const;
  void Remove(const std::string &Key);
  void Clear() { FItems.clear(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  /* The 32-bit FNV-1a hash of Key with ASCII letters lower-cased. */
  static Cardinal HashKey(std::string_view Key);

private:
  struct THash {
    std::size_t operator()(const std::string &Key) const { return HashKey(Key); }
  };
  struct TEqual {
    bool operator()(const std::string &A, const std::string &B) const;
  };
  void CheckKeyValue(const std::string &Key, TComponent *Value) const;
  std::unordered_map<std::string, TComponent *, THash, TEqual> FItems;
};

/* Translates Component and everything below it: its TranslateProperties, its
   SerializeExtras children, and the sub-components in its published properties. */
void TranslateAllProperties(TComponent *Component, const TTranslatePropertyEvent &TranslatePropertyEvent);

/* The serialization process that walks child components for translation. */
class TTranslatePropertiesOnChildren : public TSerializationProcess {
  ZELMAR_CLASS_NAME(TTranslatePropertiesOnChildren)
public:
  explicit TTranslatePropertiesOnChildren(const TTranslatePropertyEvent &Event)
      : FTranslatePropertyEvent(Event)
  {
  }
  void SerializeInteger(const std::string &, Integer &, bool) override {}
  void SerializeBoolean(const std::string &, bool &, bool) override {}
  void SerializeString(const std::string &, std::string &, bool) override {}
  void SerializeSingle(const std::string &, Single &, bool) override {}
  void SerializeSubComponent(const std::string &Key, TComponent *Value, bool IsStored) override;
  void SerializeList(const std::string &Key, const TListEnumerateEvent &ListEnumerate,
                     const TListAddEvent &ListAdd, const TListClearEvent &ListClear) override;
  bool InternalHasNonEmptySet(const std::string &) override { return false; }

private:
  void TranslateChild(TComponent *Child);
  TTranslatePropertyEvent FTranslatePropertyEvent;
};

} // namespace zelmar
