#pragma once
// Callback lists (TCallbackList and its instances TNotifyEventList,
// TSimpleNotifyEventList, TProcedureList and the lists of other libraries) and
// the object containers (TZelmarObjectList, TZelmarObjectStack, TZelmarObjectQueue).
//
// Changes while a list is being called, the one behaviour of every callback list:
// - A call ("pass") calls the entries present when it began, in order, each once.
// - An entry removed during a pass (by Remove, Delete, Clear, by any callback,
//   also in a nested pass) is skipped by every running pass from then on. It is
//   marked and leaves the list's storage when the outermost pass ends; Count,
//   Items and IndexOf no longer see it at once.
// - An entry added or inserted during a pass, or replaced by SetItems, is not
//   called by the passes running then; a pass that begins later calls it.
// - A callback may call the list again (a nested pass, same rules).
// - An exception from a callback ends its pass and leaves the list consistent.
// - A callback may destroy the list: its running passes end at once.
// Unassigned entries are kept and skipped. Main thread only, unless the lock
// policy says otherwise (the log's listener lists).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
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

/* The lock policy of lists used by one thread: nothing to lock. */
struct TNoCallbackLock {
  static void lock() {}
  static void unlock() {}
};

/* A vector of trivially copyable elements whose first N live inside the object:
   a list that never holds more than N allocates nothing. The storage of the
   callback lists with inline entries; not movable (nothing moves such a list). */
template <class E, std::size_t N> class TInlineVector {
  static_assert(N > 0 && std::is_trivially_copyable_v<E>);

public:
  TInlineVector() = default;
  TInlineVector(const TInlineVector &) = delete;
  TInlineVector &operator=(const TInlineVector &) = delete;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  E *begin() { return Data(); }
  E *end() { return Data() + FSize; }
  const E *begin() const { return Data(); }
  const E *end() const { return Data() + FSize; }
  E &operator[](std::size_t I) { return Data()[I]; }
  const E &operator[](std::size_t I) const { return Data()[I]; }

  void push_back(const E &Value) { insert(end(), Value); }
  /* Inserts Value before Position (begin() to end()). */
  E *insert(E *Position, const E &Value)
  {
    const std::size_t At = static_cast<std::size_t>(Position - Data());
    const E Copy = Value; // Value may live in this vector
    if (FSize == Capacity())
      Grow();
    E *D = Data();
    std::copy_backward(D + At, D + FSize, D + FSize + 1);
    D[At] = Copy;
    ++FSize;
    return D + At;
  }
  E *erase(E *Position) { return erase(Position, Position + 1); }
  E *erase(E *First, E *Last)
  {
    E *NewEnd = std::copy(Last, end(), First);
    FSize = static_cast<std::uint32_t>(NewEnd - Data());
    return First;
  }
  /* Empties the vector; heap storage is kept for later entries. */
  void clear() { FSize = 0; }

private:
  std::size_t Capacity() const { return FHeap ? FHeapCapacity : N; }
  E *Data() { return FHeap ? FHeap.get() : FInline; }
  const E *Data() const { return FHeap ? FHeap.get() : FInline; }
  void Grow()
  {
    const std::size_t NewCapacity = Capacity() * 2;
    std::unique_ptr<E[]> Heap(new E[NewCapacity]);
    std::copy(begin(), end(), Heap.get());
    FHeap = std::move(Heap);
    FHeapCapacity = static_cast<std::uint32_t>(NewCapacity);
  }

  E FInline[N]{};
  std::unique_ptr<E[]> FHeap;
  std::uint32_t FSize = 0;
  std::uint32_t FHeapCapacity = 0;
};

/* An ordered list of callback values: duplicates allowed, entries may be
   unassigned; see the top of this file for changes during calls. InlineCount
   entries live inside the list (no allocation while it holds no more). TLock has
   static lock() and unlock() (recursive when callbacks may use the list on the
   calling thread); it is held by every operation, and during a pass also while
   the callbacks run, so once Remove returns on one thread the removed callback
   is not running on another. */
template <class T, class TLock = TNoCallbackLock, std::size_t InlineCount = 0> class TCallbackList {
public:
  using TItem = T;

  TCallbackList() = default;
  /* Copies the entries, not the running passes. */
  TCallbackList(const TCallbackList &Source) { AddRange(Source); }
  TCallbackList &operator=(const TCallbackList &Source)
  {
    if (this != &Source) {
      const std::vector<T> items = Source.Snapshot();
      TGuard guard;
      Clear();
      for (const T &item : items)
        Add(item);
    }
    return *this;
  }
  ~TCallbackList()
  {
    TGuard guard;
    for (TPass *p = FPasses; p; p = p->Outer)
      p->ListGone = true;
  }

  void Add(const T &Item)
  {
    TGuard guard;
    FItems.push_back(TEntry{Item, FNextSerial++, false});
  }
  /* Inserts Item at Index (0 puts it first; Count appends). */
  void Insert(Integer Index, const T &Item)
  {
    TGuard guard;
    if (Index < 0 || Index > Count())
      RaiseListIndexError(Index, Count());
    const std::ptrdiff_t at = PhysicalInsertIndex(Index);
    FItems.insert(FItems.begin() + at, TEntry{Item, FNextSerial++, false});
    // Keep the running passes on the entries they were about to reach.
    for (TPass *p = FPasses; p; p = p->Outer)
      if (p->Backward ? at <= p->Next : at < p->Next)
        ++p->Next;
  }
  /* Deletes the first entry equal to Item; returns its former index, or -1 when absent. */
  Integer Remove(const T &Item)
  {
    TGuard guard;
    const Integer i = IndexOf(Item);
    if (i >= 0)
      Erase(Physical(i));
    return i;
  }
  /* Deletes every entry equal to Item; returns how many. */
  Integer RemoveAll(const T &Item)
  {
    return RemoveWhere([&Item](const T &Entry) { return Entry == Item; });
  }
  /* Deletes every entry for which Condition(entry) is true; returns how many. */
  template <class P> Integer RemoveWhere(P &&Condition)
  {
    TGuard guard;
    Integer n = 0;
    for (size_t i = FItems.size(); i-- > 0;)
      if (!FItems[i].Removed && Condition(static_cast<const T &>(FItems[i].Callback))) {
        Erase(i);
        ++n;
      }
    return n;
  }
  /* The index of the first entry equal to Item, -1 when absent. */
  Integer IndexOf(const T &Item) const
  {
    TGuard guard;
    Integer index = 0;
    for (const TEntry &e : FItems) {
      if (e.Removed)
        continue;
      if (e.Callback == Item)
        return index;
      ++index;
    }
    return -1;
  }
  void Delete(Integer Index)
  {
    TGuard guard;
    CheckIndex(Index);
    Erase(Physical(Index));
  }
  void Clear()
  {
    TGuard guard;
    if (!FPasses) {
      FItems.clear();
      FRemoved = 0;
      return;
    }
    for (TEntry &e : FItems)
      if (!e.Removed)
        MarkRemoved(e);
  }
  /* Appends every entry of Source in order (Source may be this list). */
  void AddRange(const TCallbackList &Source)
  {
    const std::vector<T> items = Source.Snapshot();
    TGuard guard;
    for (const T &item : items)
      Add(item);
  }

  Integer Count() const
  {
    TGuard guard;
    return static_cast<Integer>(FItems.size()) - FRemoved;
  }
  bool Empty() const { return Count() == 0; }
  T Items(Integer Index) const
  {
    TGuard guard;
    CheckIndex(Index);
    return FItems[Physical(Index)].Callback;
  }
  /* Replaces the entry at Index; the new value counts as added (see the top of the file). */
  void SetItems(Integer Index, const T &Item)
  {
    TGuard guard;
    CheckIndex(Index);
    TEntry &e = FItems[Physical(Index)];
    e.Callback = Item;
    e.Serial = FNextSerial++;
  }
  T operator[](Integer Index) const { return Items(Index); }

protected:
  /* One pass: Visit(Callback) for every assigned entry present at the start and
     not removed by its turn, first to last (or last to first). */
  template <class F> void ForEach(bool Backward, F &&Visit) const
  {
    TGuard guard;
    TPass pass;
    pass.Backward = Backward;
    pass.Next = Backward ? static_cast<std::ptrdiff_t>(FItems.size()) - 1 : 0;
    pass.Limit = FNextSerial;
    pass.Outer = FPasses;
    FPasses = &pass;
    TPassEnd end{this, &pass};
    for (;;) {
      const std::ptrdiff_t i = Backward ? pass.Next-- : pass.Next++;
      if (i < 0 || i >= static_cast<std::ptrdiff_t>(FItems.size()))
        break;
      const TEntry &e = FItems[static_cast<size_t>(i)];
      if (e.Removed || e.Serial >= pass.Limit || !e.Callback)
        continue;
      const T callback = e.Callback; // the entry may move while it runs
      Visit(callback);
      if (pass.ListGone)
        return;
    }
  }
  /* The one entry when the list holds exactly one, assigned and not removed, else null.
     Calling it directly is a pass by the rules above (nothing else to skip or to
     leave out), provided the caller reads nothing of the list after the call. */
  const T *SoleEntry() const
  {
    static_assert(std::is_same_v<TLock, TNoCallbackLock>, "for lists used by one thread");
    if (FItems.size() != 1 || FRemoved != 0)
      return nullptr;
    const T &Callback = FItems[0].Callback;
    return Callback ? &Callback : nullptr;
  }
  /* Calls every entry with Args (ForEach). */
  template <class... A> void CallEach(bool Backward, A &&...Args) const
  {
    ForEach(Backward, [&](const T &Callback) { Callback(Args...); });
  }
  /* Makes every entry equal to Item unassigned, without deleting it. */
  void ClearEntries(const T &Item)
  {
    TGuard guard;
    for (TEntry &e : FItems)
      if (!e.Removed && e.Callback == Item)
        e.Callback = T();
  }
  void CheckIndex(Integer Index) const
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index, Count());
  }

private:
  struct TEntry {
    T Callback;
    std::uint64_t Serial; // order of addition; a pass calls the serials below its limit
    bool Removed;         // removed during a pass, erased after the outermost one
  };
  struct TPass {
    std::ptrdiff_t Next = 0; // storage index the pass examines next
    std::uint64_t Limit = 0;
    bool Backward = false;
    bool ListGone = false;
    TPass *Outer = nullptr;
  };
  struct TGuard {
    TGuard() { TLock::lock(); }
    ~TGuard() { TLock::unlock(); }
    TGuard(const TGuard &) = delete;
    TGuard &operator=(const TGuard &) = delete;
  };
  /* Unlinks a pass when it ends, also by an exception; the outermost one compacts. */
  struct TPassEnd {
    const TCallbackList *List;
    TPass *Pass;
    ~TPassEnd()
    {
      if (Pass->ListGone)
        return;
      List->FPasses = Pass->Outer;
      if (!List->FPasses && List->FRemoved > 0)
        List->Compact();
    }
  };

  std::vector<T> Snapshot() const
  {
    TGuard guard;
    std::vector<T> result;
    result.reserve(FItems.size());
    for (const TEntry &e : FItems)
      if (!e.Removed)
        result.push_back(e.Callback);
    return result;
  }
  /* The storage index of the live entry Index (0 <= Index < Count). */
  size_t Physical(Integer Index) const
  {
    if (FRemoved == 0)
      return static_cast<size_t>(Index);
    Integer live = -1;
    for (size_t i = 0; i < FItems.size(); ++i)
      if (!FItems[i].Removed && ++live == Index)
        return i;
    return FItems.size();
  }
  /* The storage index at which an entry inserted at live index Index goes. */
  std::ptrdiff_t PhysicalInsertIndex(Integer Index) const
  {
    if (Index == Count())
      return static_cast<std::ptrdiff_t>(FItems.size());
    return static_cast<std::ptrdiff_t>(Physical(Index));
  }
  void MarkRemoved(TEntry &Entry) const
  {
    Entry.Removed = true;
    Entry.Callback = T();
    ++FRemoved;
  }
  void Erase(size_t StorageIndex)
  {
    if (FPasses)
      MarkRemoved(FItems[StorageIndex]);
    else
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(StorageIndex));
  }
  void Compact() const
  {
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [](const TEntry &e) { return e.Removed; }),
                 FItems.end());
    FRemoved = 0;
  }

  using TStorage =
      std::conditional_t<InlineCount == 0, std::vector<TEntry>, TInlineVector<TEntry, InlineCount>>;
  // Mutable: calling a list (a const operation) records its passes and compacts.
  mutable TStorage FItems;
  mutable Integer FRemoved = 0;
  std::uint64_t FNextSerial = 0;
  mutable TPass *FPasses = nullptr;
};

class TNotifyEventList : public TCallbackList<TNotifyEvent> {
public:
  /* Calls every assigned entry, first to last, with Sender. */
  void CallAll(TObject *Sender) const { CallEach(false, Sender); }
  /* The same as CallAll. */
  void CallForward(TObject *Sender) const { CallAll(Sender); }
  /* Calls every assigned entry, last to first, with Sender. */
  void CallBackward(TObject *Sender) const { CallEach(true, Sender); }
};

class TSimpleNotifyEventList : public TCallbackList<TSimpleNotifyEvent> {
public:
  /* Calls every assigned entry, first to last. */
  void CallAll() const { CallEach(false); }
  /* Makes every entry equal to Callback unassigned without deleting it (the
     count and the indexes do not change). */
  void SafeRemove(const TSimpleNotifyEvent &Callback) { ClearEntries(Callback); }
  /* Deletes the unassigned entries, keeping the order of the others. */
  void Pack()
  {
    RemoveWhere([](const TSimpleNotifyEvent &e) { return !e; });
  }
};

class TProcedureList : public TCallbackList<TProcedure> {
public:
  /* Calls every assigned procedure, first to last. */
  void CallAll() const { CallEach(false); }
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
