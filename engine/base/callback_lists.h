#pragma once
// Callback lists (TNotifyEventList, TSimpleNotifyEventList, TProcedureList) and
// the object containers (TZelmarObjectList, TZelmarObjectStack, TZelmarObjectQueue).
//
// The call operations take the count once: a callback may delete entries of the
// list it is called from (indexes no longer below the count are skipped; entries
// that moved down to an index already passed are not called in this pass) and
// may append entries (not called in this pass). Main thread only.

#include <initializer_list>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

/* A method taking the object that sends the notification. */
using TNotifyEvent = TDelegate<void(TObject *Sender)>;
/* A method without arguments. */
using TSimpleNotifyEvent = TDelegate<void()>;
/* A plain procedure without arguments (TProcedure::Function(&F)). */
using TProcedure = TDelegate<void()>;

/* Raises EArgumentOutOfRangeException for an index outside a list of Count items. */
[[noreturn]] void RaiseListIndexError(Integer Index, Integer Count);

/* An ordered list of callback values: duplicates allowed, entries may be unassigned. */
template <class T> class TCallbackList {
public:
  using TItem = T;

  void Add(const T &Item) { FItems.push_back(Item); }
  void Insert(Integer Index, const T &Item)
  {
    if (Index < 0 || Index > Count())
      RaiseListIndexError(Index, Count());
    FItems.insert(FItems.begin() + Index, Item);
  }
  /* Deletes the first entry equal to Item; returns its former index, or -1 when absent. */
  Integer Remove(const T &Item)
  {
    const Integer i = IndexOf(Item);
    if (i >= 0)
      FItems.erase(FItems.begin() + i);
    return i;
  }
  /* The index of the first entry equal to Item, -1 when absent. */
  Integer IndexOf(const T &Item) const
  {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == Item)
        return static_cast<Integer>(i);
    return -1;
  }
  void Delete(Integer Index)
  {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
  }
  void Clear() { FItems.clear(); }
  /* Appends every entry of Source in order. */
  void AddRange(const TCallbackList &Source)
  {
    FItems.insert(FItems.end(), Source.FItems.begin(), Source.FItems.end());
  }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  const T &Items(Integer Index) const
  {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
  }
  void SetItems(Integer Index, const T &Item)
  {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = Item;
  }
  const T &operator[](Integer Index) const { return Items(Index); }

protected:
  void CheckIndex(Integer Index) const
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index, Count());
  }
  /* Calls the entry at Index when it still exists and is assigned (a copy, so the
     callback may change the list). */
  template <class... A> void CallAt(Integer Index, A &&...Args) const
  {
    if (Index >= Count())
      return;
    const T item = FItems[static_cast<size_t>(Index)];
    if (item)
      item(static_cast<A &&>(Args)...);
  }

  std::vector<T> FItems;
};

class TNotifyEventList : public TCallbackList<TNotifyEvent> {
public:
  /* Calls every assigned entry, first to last, with Sender. */
  void CallAll(TObject *Sender) const;
  /* The same as CallAll. */
  void CallForward(TObject *Sender) const { CallAll(Sender); }
  /* Calls every assigned entry, last to first, with Sender. */
  void CallBackward(TObject *Sender) const;
};

class TSimpleNotifyEventList : public TCallbackList<TSimpleNotifyEvent> {
public:
  /* Calls every assigned entry, first to last. */
  void CallAll() const;
  /* Makes every entry equal to Callback unassigned without deleting it, so that
     indexes do not move while the list is being called. */
  void SafeRemove(const TSimpleNotifyEvent &Callback);
  /* Deletes the unassigned entries, keeping the order of the others. */
  void Pack();
};

class TProcedureList : public TCallbackList<TProcedure> {
public:
  /* Calls every assigned procedure, first to last. */
  void CallAll() const;
};

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

/* A list of objects that may own them: an owning list destroys an object when
   its entry is deleted (not when it is extracted). */
class TZelmarObjectList : public TObject {
  ZELMAR_CLASS_NAME(TZelmarObjectList)
public:
  explicit TZelmarObjectList(bool FreeObjects = true) : FOwnsObjects(FreeObjects) {}
  /* With FreeObjects, then AddRange of Items. */
  TZelmarObjectList(bool FreeObjects, std::initializer_list<TObject *> Items);
  ~TZelmarObjectList() override;
  TZelmarObjectList(const TZelmarObjectList &) = delete;
  TZelmarObjectList &operator=(const TZelmarObjectList &) = delete;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer Capacity() const { return static_cast<Integer>(FItems.capacity()); }
  void SetCapacity(Integer Value);

  TObject *Items(Integer Index) const;
  /* Replaces the entry at Index (the old object is deleted by an owning list). */
  void SetItems(Integer Index, TObject *Item);
  TObject *operator[](Integer Index) const { return Items(Index); }
  TObject *First() const { return Items(0); }
  TObject *Last() const { return Items(Count() - 1); }

  Integer Add(TObject *Item);
  void Insert(Integer Index, TObject *Item);
  /* Deletes the entry at Index (an owning list destroys its object). */
  void Delete(Integer Index);
  /* Deletes the first entry equal to Item; returns its former index or -1. */
  Integer Remove(TObject *Item);
  Integer IndexOf(TObject *Item) const;
  /* Deletes every entry. */
  void Clear();
  void Exchange(Integer Index1, Integer Index2);

  /* Raises the capacity by the number of items, then appends each. */
  void AddRange(std::initializer_list<TObject *> Items);
  void AddRange(const std::vector<TObject *> &Items);
  /* Appends every item of Source in order. */
  void AddRange(const TZelmarObjectList &Source);
  /* Removes the entry at Index without destroying its object, and returns it. */
  TObject *Extract(Integer Index);
  /* Extract of the first entry whose object is an instance of C (or derived); null when none. */
  template <class C> C *ExtractFirstOfClass()
  {
    const Integer i = IndexOfFirstOfClass<C>();
    return i < 0 ? nullptr : static_cast<C *>(Extract(i));
  }
  /* Without NewItem: ExtractFirstOfClass. Otherwise the first entry of class C is
     extracted and NewItem takes its index; the extracted object is returned (never
     destroyed). When there is none, NewItem goes to the end (AddAtEnd) or to index 0,
     and null is returned. */
  template <class C> C *ReplaceFirstOfClass(TObject *NewItem, bool AddAtEnd)
  {
    if (!NewItem)
      return ExtractFirstOfClass<C>();
    const Integer i = IndexOfFirstOfClass<C>();
    if (i >= 0) {
      C *old = static_cast<C *>(Extract(i));
      Insert(i, NewItem);
      return old;
    }
    Insert(AddAtEnd ? Count() : 0, NewItem);
    return nullptr;
  }
  /* Deletes every entry equal to Item; returns how many. */
  Integer RemoveAll(TObject *Item);
  /* The list is not empty and its first / last entry is Item. */
  bool IsFirst(TObject *Item) const { return !FItems.empty() && FItems.front() == Item; }
  bool IsLast(TObject *Item) const { return !FItems.empty() && FItems.back() == Item; }
  /* Inserts Item at Index unless it is already listed. */
  void InsertIfNotExists(Integer Index, TObject *Item);
  /* The index of Item, appending it first when absent. */
  Integer AddIfNotExists(TObject *Item);

  std::vector<TObject *>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TObject *>::const_iterator end() const { return FItems.end(); }

protected:
  /* Called for every non-null object added, extracted or deleted; the owning list
     destroys the object on lnDeleted. Descendants call the inherited Notify. */
  virtual void Notify(TObject *Item, TListNotification Action);

private:
  template <class C> Integer IndexOfFirstOfClass() const
  {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] && dynamic_cast<C *>(FItems[i]))
        return static_cast<Integer>(i);
    return -1;
  }
  void CheckIndex(Integer Index) const;
  std::vector<TObject *> FItems;
  bool FOwnsObjects;
};

/* Last in, first out; does not own its objects. */
class TZelmarObjectStack : public TObject {
  ZELMAR_CLASS_NAME(TZelmarObjectStack)
public:
  void Push(TObject *Item) { FItems.push_back(Item); }
  /* Removes and returns the top object; null when empty. */
  TObject *Pop();
  /* The top object; null when empty. */
  TObject *Peek() const { return FItems.empty() ? nullptr : FItems.back(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  bool AtLeast(Integer ACount) const { return Count() >= ACount; }
  Integer Capacity() const { return static_cast<Integer>(FItems.capacity()); }
  void SetCapacity(Integer Value);

private:
  std::vector<TObject *> FItems;
};

/* First in, first out; does not own its objects. */
class TZelmarObjectQueue : public TObject {
  ZELMAR_CLASS_NAME(TZelmarObjectQueue)
public:
  void Push(TObject *Item) { FItems.push_back(Item); }
  /* Removes and returns the oldest object; null when empty. */
  TObject *Pop();
  /* The oldest object; null when empty. */
  TObject *Peek() const { return FItems.empty() ? nullptr : FItems.front(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  bool AtLeast(Integer ACount) const { return Count() >= ACount; }
  Integer Capacity() const { return static_cast<Integer>(FItems.capacity()); }
  void SetCapacity(Integer Value);

private:
  std::vector<TObject *> FItems;
};

} // namespace zelmar
