#pragma once
// TStructList<T>: the engine's generic list of plain values (numbers, booleans,
// records without owned resources) in one contiguous block, so the whole list
// can be handed to code that wants a pointer to its items (vertex upload, files).
//
// Every list of plain records in the engine is an instance of it:
//   class TVector3List : public TStructList<TVector3> { ZELMAR_CLASS_NAME(TVector3List) ... };
// Interpolation (AssignLerp) works for item types that specialise
// TStructListItemLerp; the others raise "AssignLerpRange not implemented for ...".
//
// Indexes and counts are Int64. Items(i) and operator[] check the index; the
// pointer accessors (ItemsPointer, ItemPointer, Ptr, data) do not. Every range
// operation (AddRange, DeleteRange, AssignLerpRange, Insert, Delete) checks its
// range and raises EArgumentOutOfRangeException before changing anything.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

/* Per-item linear interpolation used by TStructList<T>::AssignLerpRange.
   Specialise for an item type to make its lists interpolable:
     template <> struct TStructListItemLerp<TVector3> {
       static TVector3 Lerp(Single Fraction, const TVector3 &A, const TVector3 &B);
     };
   Without a specialisation AssignLerp raises. */
template <class T> struct TStructListItemLerp {
};

template <> struct TStructListItemLerp<Single> {
  static Single Lerp(Single Fraction, Single A, Single B) { return A + (B - A) * Fraction; }
};

template <> struct TStructListItemLerp<Double> {
  static Double Lerp(Single Fraction, Double A, Double B) { return A + (B - A) * Double(Fraction); }
};

template <class T>
concept StructListItemLerpable = requires(Single F, const T &A, const T &B)
{
  {
    TStructListItemLerp<T>::Lerp(F, A, B)
    } -> std::convertible_to<T>;
};

/* Strict ordering for Sort: IEEE 754 totalOrder for floats (-NaN < -Inf < ... < -0 < +0 < ... < +Inf < +NaN),
   so NaN items sort deterministically; operator< for everything else. */
template <class T> struct TStructListDefaultLess {
  bool operator()(const T &A, const T &B) const { return A < B; }
};

namespace struct_list_internal {

template <class U, class F> constexpr U TotalOrderKey(F V)
{
  const U Bits = std::bit_cast<U>(V);
  constexpr U SignBit = U(1) << (sizeof(U) * 8 - 1);
  return (Bits & SignBit) ? ~Bits : (Bits | SignBit);
}

// Out of line (typed_lists.cpp), so this header needs neither Format nor the exception classes.
[[noreturn]] void RaiseIndexError(const std::string &ClassName, const char *Method, Int64 Index, Int64 Count);
[[noreturn]] void RaiseRangeError(const std::string &ClassName, const char *Method, Int64 Index,
                                  Int64 RangeCount, Int64 Count);
[[noreturn]] void RaiseCountError(const std::string &ClassName, const char *Method, Int64 Value);
[[noreturn]] void RaiseLerpNotImplemented(const std::string &ClassName);
[[noreturn]] void RaiseListsDifferentCount(Int64 Count1, Int64 Count2);
/* realloc that raises std::bad_alloc; Bytes = 0 frees and returns nullptr. */
void *Reallocate(void *Memory, std::size_t Bytes);
void Deallocate(void *Memory);
/* Storage carved one slice after another from blocks that the thread's lists share (a
   block goes back to the heap with its last slice): Bytes at Align (at most 16), or
   nullptr when Bytes is more than a block's share. No allocation of its own for the
   small lists of a file read at their size (TStructList::StartFill). */
void *CarveStorage(std::size_t Bytes, std::size_t Align);
/* The slice at Memory keeps only NewBytes of its OldBytes; the rest is carved again
   when the slice is the thread's last. */
void TrimCarvedStorage(void *Memory, std::size_t OldBytes, std::size_t NewBytes) noexcept;
/* Gives back a slice of Bytes (as carved or trimmed) carved on any thread. */
void ReleaseCarvedStorage(void *Memory, std::size_t Bytes) noexcept;
/* The most bytes CarveStorage carves. */
constexpr std::size_t MaxCarvedStorage = 8 * 1024;
/* Whether Index .. Index + RangeCount - 1 lies inside 0 .. Count - 1 (RangeCount 0 needs 0 <= Index <=
 * Count). */
constexpr bool RangeInside(Int64 Index, Int64 RangeCount, Int64 Count)
{
  return Index >= 0 && RangeCount >= 0 && Index <= Count && RangeCount <= Count - Index;
}

} // namespace struct_list_internal

template <> struct TStructListDefaultLess<Single> {
  bool operator()(Single A, Single B) const
  {
    using namespace struct_list_internal;
    return TotalOrderKey<std::uint32_t>(A) < TotalOrderKey<std::uint32_t>(B);
  }
};

template <> struct TStructListDefaultLess<Double> {
  bool operator()(Double A, Double B) const
  {
    using namespace struct_list_internal;
    return TotalOrderKey<std::uint64_t>(A) < TotalOrderKey<std::uint64_t>(B);
  }
};

template <> struct TStructListDefaultLess<Extended> {
  // Numbers by value with -0 before +0; NaNs by sign at the ends (NaNs of one sign are equivalent).
  bool operator()(Extended A, Extended B) const
  {
    return Rank(A) < Rank(B) || (Rank(A) == 0 && Rank(B) == 0 && Less(A, B));
  }

private:
  static int Rank(Extended V) { return V == V ? 0 : (__builtin_signbit(V) ? -1 : 1); }
  static bool Less(Extended A, Extended B)
  {
    return A < B || (A == B && A == 0 && __builtin_signbit(A) && !__builtin_signbit(B));
  }
};

template <class T> class TStructList : public TObject {
  ZELMAR_CLASS_NAME(TStructList)
  static_assert(std::is_trivially_copyable_v<T>, "TStructList holds plain values only");
  static_assert(alignof(T) <= alignof(std::max_align_t), "TStructList items must not be over-aligned");

public:
  using TItem = T;
  using PtrT = T *;
  using PTypeList = T *; // the item storage seen as an array: ItemsArray()[I]

  TStructList() = default;
  TStructList(std::initializer_list<T> Items) { AddArray(std::span<const T>(Items.begin(), Items.size())); }
  explicit TStructList(std::span<const T> Items) { AddArray(Items); }
  TStructList(const TStructList &Source) : TObject(Source) { AddList(Source); }
  TStructList(TStructList &&Source) noexcept : TObject(Source) { Steal(Source); }
  TStructList &operator=(const TStructList &Source)
  {
    Assign(Source);
    return *this;
  }
  TStructList &operator=(TStructList &&Source) noexcept
  {
    Steal(Source);
    return *this;
  }
  ~TStructList() override { FreeStorage(); }

  // --- Size and storage ---------------------------------------------------

  Int64 Count() const { return FCount; }
  /* Growing appends value-initialised (zeroed) items; shrinking drops the tail. Negative raises. */
  void SetCount(Int64 Value)
  {
    if (Value < 0)
      struct_list_internal::RaiseCountError(ClassName(), "SetCount", Value);
    if (Value > FCapacity)
      Reserve(Value);
    for (Int64 I = FCount; I < Value; ++I)
      ::new (static_cast<void *>(FItems + I)) T();
    FCount = Value;
  }
  Int64 Capacity() const { return FCapacity < 0 ? -FCapacity : FCapacity; }
  /* Resizes the storage to exactly Value items; Count is cut when larger. Negative raises. */
  void SetCapacity(Int64 Value)
  {
    if (Value < 0)
      struct_list_internal::RaiseCountError(ClassName(), "SetCapacity", Value);
    if (Value < FCount)
      FCount = Value;
    Reallocate(Value);
  }
  /* Count 0 and the storage released. */
  void Clear()
  {
    FCount = 0;
    Reallocate(0);
  }
  bool Empty() const { return FCount == 0; }
  /* Size of one item in bytes: the stride of the storage. */
  static constexpr Int64 ItemSize() { return sizeof(T); }

  // --- Pointer access (no range checks) -----------------------------------

  /* Address of the first item; nullptr while the list has no storage. */
  PtrT ItemsPointer() { return FItems; }
  const T *ItemsPointer() const { return FItems; }
  PTypeList ItemsArray() { return FItems; }
  const T *ItemsArray() const { return FItems; }
  /* ItemsPointer advanced by Index items. */
  PtrT ItemPointer(Int64 Index) { return FItems + Index; }
  const T *ItemPointer(Int64 Index) const { return FItems + Index; }
  PtrT Ptr(Int64 Index) { return FItems + Index; }
  const T *Ptr(Int64 Index) const { return FItems + Index; }
  T *L() { return FItems; }
  const T *L() const { return FItems; }
  T *data() { return FItems; }
  const T *data() const { return FItems; }
  std::size_t size() const { return static_cast<std::size_t>(FCount); }
  T *begin() { return FItems; }
  T *end() { return FItems + FCount; }
  const T *begin() const { return FItems; }
  const T *end() const { return FItems + FCount; }
  std::span<T> Span() { return {FItems, static_cast<std::size_t>(FCount)}; }
  std::span<const T> Span() const { return {FItems, static_cast<std::size_t>(FCount)}; }

  // --- Checked item access -------------------------------------------------

  T &Items(Int64 Index)
  {
    CheckIndex(Index, "Items");
    return FItems[Index];
  }
  const T &Items(Int64 Index) const
  {
    CheckIndex(Index, "Items");
    return FItems[Index];
  }
  void SetItems(Int64 Index, const T &Value) { Items(Index) = Value; }
  T &operator[](Int64 Index) { return Items(Index); }
  const T &operator[](Int64 Index) const { return Items(Index); }
  T &First() { return Items(0); }
  T &Last() { return Items(FCount - 1); }
  const T &First() const { return Items(0); }
  const T &Last() const { return Items(FCount - 1); }

  // --- Adding ---------------------------------------------------------------

  /* Appends Value; returns its index. */
  Int64 Add(const T &Value)
  {
    if (FCount >= FCapacity) [[unlikely]] // carved storage (a negative capacity) included
      return AddGrowing(Value);
    FItems[FCount] = Value;
    return FCount++;
  }
  /* Count grows by one; returns the address of the new (zeroed) last item for the caller to fill. */
  PtrT AddNew()
  {
    SetCount(FCount + 1);
    return FItems + (FCount - 1);
  }
  /* Inserts Value before item Index (0 .. Count). */
  void Insert(Int64 Index, const T &Value)
  {
    if (Index < 0 || Index > FCount)
      struct_list_internal::RaiseIndexError(ClassName(), "Insert", Index, FCount);
    const T Copy = Value; // Value may live in this list
    SetCount(FCount + 1);
    std::memmove(static_cast<void *>(FItems + Index + 1), FItems + Index, sizeof(T) * (FCount - 1 - Index));
    FItems[Index] = Copy;
  }
  /* Appends every item of Source in order (Source may be this list). */
  void AddList(const TStructList &Source) { AddRange(Source, 0, Source.FCount); }
  void AddRange(const TStructList &Source) { AddList(Source); }
  /* Appends the array's items in order. */
  void AddArray(std::span<const T> Items)
  {
    if (Items.empty())
      return;
    if (Items.data() >= FItems && Items.data() < FItems + Capacity()) {
      // A part of this list: copy through AddRange, which survives the reallocation.
      AddRange(*this, Items.data() - FItems, static_cast<Int64>(Items.size()));
      return;
    }
    const Int64 OldCount = FCount;
    GrowCount(static_cast<Int64>(Items.size()));
    std::memcpy(static_cast<void *>(FItems + OldCount), Items.data(), sizeof(T) * Items.size());
  }
  void AddRange(std::span<const T> Items) { AddArray(Items); }
  void AddRange(std::initializer_list<T> Items) { AddArray(std::span<const T>(Items.begin(), Items.size())); }
  /* Appends Source's items Index .. Index + AddCount - 1. A range outside Source raises
     EArgumentOutOfRangeException and leaves this list unchanged. */
  void AddRange(const TStructList &Source, Int64 Index, Int64 AddCount)
  {
    if (!struct_list_internal::RangeInside(Index, AddCount, Source.FCount))
      struct_list_internal::RaiseRangeError(ClassName(), "AddRange", Index, AddCount, Source.FCount);
    if (AddCount == 0)
      return;
    const Int64 OldCount = FCount;
    GrowCount(AddCount);
    // Read Source's storage after growing: Source may be this list.
    std::memcpy(static_cast<void *>(FItems + OldCount), Source.FItems + Index, sizeof(T) * AddCount);
  }

  // --- Whole-list assignment -------------------------------------------------

  /* Clear, then append every item of Source. */
  void Assign(const TStructList &Source)
  {
    if (&Source == this)
      return;
    FCount = 0;
    AddList(Source);
  }
  /* Clear, then append the array's items. */
  void AssignArray(std::span<const T> Items)
  {
    if (!Items.empty() && Items.data() >= FItems && Items.data() < FItems + FCount) {
      TStructList Copy(Items);
      Steal(Copy);
      return;
    }
    FCount = 0;
    AddArray(Items);
  }
  void Assign(std::span<const T> Items) { AssignArray(Items); }
  void Assign(std::initializer_list<T> Items)
  {
    AssignArray(std::span<const T>(Items.begin(), Items.size()));
  }
  /* Filling a list at once: room for MaxCount items from ItemsPointer() on, which the
     caller writes, then FinishFill with the count written (Count 0 meanwhile). Room
     for small lists is carved from a block that other lists share (CarveStorage),
     without an allocation of its own; whatever the list held before is dropped. */
  T *StartFill(Int64 MaxCount)
  {
    if (MaxCount < 0)
      struct_list_internal::RaiseCountError(ClassName(), "StartFill", MaxCount);
    FCount = 0;
    if (MaxCount > 0 && static_cast<QWord>(MaxCount) <= struct_list_internal::MaxCarvedStorage / sizeof(T)) {
      if (void *Memory = struct_list_internal::CarveStorage(sizeof(T) * static_cast<std::size_t>(MaxCount),
                                                            alignof(T))) {
        if (FItems)
          FreeStorage();
        FItems = static_cast<T *>(Memory);
        FCapacity = -MaxCount;
        return FItems;
      }
    }
    if (FCapacity < 0 || FCapacity < MaxCount)
      Reallocate(MaxCount);
    return FItems;
  }
  /* The first Count items (at most StartFill's MaxCount) were written; carved room
     keeps only them. */
  void FinishFill(Int64 Count)
  {
    if (FCapacity < 0) {
      if (Count == 0) {
        FreeStorage();
        FItems = nullptr;
        FCapacity = 0;
      } else {
        struct_list_internal::TrimCarvedStorage(FItems, sizeof(T) * static_cast<std::size_t>(-FCapacity),
                                                sizeof(T) * static_cast<std::size_t>(Count));
        FCapacity = -Count;
      }
    }
    FCount = Count;
  }

  /* The items as a new vector. */
  std::vector<T> ToArray() const { return std::vector<T>(begin(), end()); }

  // --- Removing ---------------------------------------------------------------

  /* Deletes item Index; the following items move down. */
  void Delete(Int64 Index)
  {
    CheckIndex(Index, "Delete");
    std::memmove(static_cast<void *>(FItems + Index), FItems + Index + 1, sizeof(T) * (FCount - 1 - Index));
    --FCount;
  }
  /* Deletes DelCount items from Index. Index >= Count deletes nothing; DelCount is cut to
     Count - Index. Negative Index or DelCount raises. */
  void DeleteRange(Int64 Index, Int64 DelCount)
  {
    if (Index < 0 || DelCount < 0)
      struct_list_internal::RaiseRangeError(ClassName(), "DeleteRange", Index, DelCount, FCount);
    if (Index >= FCount)
      return;
    if (DelCount > FCount - Index)
      DelCount = FCount - Index;
    std::memmove(static_cast<void *>(FItems + Index), FItems + Index + DelCount,
                 sizeof(T) * (FCount - Index - DelCount));
    FCount -= DelCount;
  }
  /* Deletes the first item equal to Value; returns its index or -1. */
  Int64 Remove(const T &Value)
  {
    const Int64 I = IndexOf(Value);
    if (I >= 0)
      Delete(I);
    return I;
  }
  void Exchange(Int64 Index1, Int64 Index2)
  {
    CheckIndex(Index1, "Exchange");
    CheckIndex(Index2, "Exchange");
    std::swap(FItems[Index1], FItems[Index2]);
  }
  void Reverse() { std::reverse(begin(), end()); }

  // --- Searching and sorting --------------------------------------------------

  /* Index of the first item equal to Value (== for numbers, identical bytes for records), or -1. */
  Int64 IndexOf(const T &Value) const
  {
    for (Int64 I = 0; I < FCount; ++I)
      if (ItemEqual(FItems[I], Value))
        return I;
    return -1;
  }
  bool Contains(const T &Value) const { return IndexOf(Value) >= 0; }
  /* Ascending; floats in IEEE total order (NaN items are allowed). */
  void Sort() { std::sort(begin(), end(), TStructListDefaultLess<T>()); }
  template <class TLess> void Sort(TLess Less) { std::sort(begin(), end(), Less); }

  // --- Comparison and interpolation ----------------------------------------------

  /* Same Count and identical item bytes. 0 and -0 differ; identical NaNs are equal. */
  bool PerfectlyEquals(const TStructList &Other) const
  {
    if (FCount != Other.FCount)
      return false;
    if (FItems == Other.FItems || FCount == 0)
      return true;
    if constexpr (std::is_same_v<T, Extended>) {
      // Only the 10 value bytes of each 80-bit item; the padding is not part of the value.
      for (Int64 I = 0; I < FCount; ++I)
        if (std::memcmp(FItems + I, Other.FItems + I, 10) != 0)
          return false;
      return true;
    } else
      return std::memcmp(FItems, Other.FItems, sizeof(T) * FCount) == 0;
  }

  /* The object equality that typed lists override (tolerant for floats); here identity. */
  virtual bool Equals(const TObject &Obj) const { return &Obj == this; }

  /* This list becomes the linear interpolation of V1 and V2 (equal counts, else
     EListsDifferentCount and this list unchanged). */
  void AssignLerp(Single Fraction, const TStructList &V1, const TStructList &V2)
  {
    if (V1.FCount != V2.FCount)
      struct_list_internal::RaiseListsDifferentCount(V1.FCount, V2.FCount);
    AssignLerpRange(Fraction, V1, V2, 0, 0, V1.FCount);
  }

  /* Count items: item I = lerp of V1[Index1 + I] and V2[Index2 + I] by Fraction.
     Raises when T has no TStructListItemLerp, or (EArgumentOutOfRangeException) when a range
     lies outside V1 or V2; this list is then unchanged. */
  virtual void AssignLerpRange(Single Fraction, const TStructList &V1, const TStructList &V2, Int64 Index1,
                               Int64 Index2, Int64 Count)
  {
    if constexpr (StructListItemLerpable<T>) {
      CheckLerpRanges(V1, V2, Index1, Index2, Count);
      if (&V1 == this || &V2 == this) {
        TStructList Result;
        Result.LerpInto(Fraction, V1, V2, Index1, Index2, Count);
        Steal(Result);
      } else
        LerpInto(Fraction, V1, V2, Index1, Index2, Count);
    } else {
      (void)Fraction, (void)V1, (void)V2, (void)Index1, (void)Index2, (void)Count;
      struct_list_internal::RaiseLerpNotImplemented(ClassName());
    }
  }

protected:
  /* Raises unless both ranges lie inside their lists; for AssignLerpRange overrides. */
  void CheckLerpRanges(const TStructList &V1, const TStructList &V2, Int64 Index1, Int64 Index2,
                       Int64 Count) const
  {
    if (!struct_list_internal::RangeInside(Index1, Count, V1.FCount))
      struct_list_internal::RaiseRangeError(ClassName(), "AssignLerpRange", Index1, Count, V1.FCount);
    if (!struct_list_internal::RangeInside(Index2, Count, V2.FCount))
      struct_list_internal::RaiseRangeError(ClassName(), "AssignLerpRange", Index2, Count, V2.FCount);
  }

private:
  static bool ItemEqual(const T &A, const T &B)
  {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
      return A == B;
    else
      return std::memcmp(&A, &B, sizeof(T)) == 0;
  }

  // Inlined into every checked read: the raise, with its name string, stays out of line.
  [[gnu::always_inline]] void CheckIndex(Int64 Index, const char *Method) const
  {
    if (static_cast<QWord>(Index) >= static_cast<QWord>(FCount)) [[unlikely]]
      RaiseIndexError(Index, Method);
  }
  [[noreturn, gnu::noinline, gnu::cold]] void RaiseIndexError(Int64 Index, const char *Method) const
  {
    struct_list_internal::RaiseIndexError(ClassName(), Method, Index, FCount);
  }

  // A member template, so that explicit instantiations of the class do not instantiate it
  // for item types without a lerp (clang does, despite the constraint).
  template <class U = T>
  void LerpInto(Single Fraction, const TStructList &V1, const TStructList &V2, Int64 Index1, Int64 Index2,
                Int64 Count) requires StructListItemLerpable<U>
  {
    SetCount(Count);
    const T *A = V1.FItems + Index1;
    const T *B = V2.FItems + Index2;
    for (Int64 I = 0; I < Count; ++I)
      FItems[I] = TStructListItemLerp<T>::Lerp(Fraction, A[I], B[I]);
  }

  void Steal(TStructList &Source) noexcept
  {
    if (&Source == this)
      return;
    FreeStorage();
    FItems = Source.FItems;
    FCount = Source.FCount;
    FCapacity = Source.FCapacity;
    Source.FItems = nullptr;
    Source.FCount = 0;
    Source.FCapacity = 0;
  }

  // Storage is either the heap's (FCapacity >= 0) or carved (CarveStorage; FCapacity is
  // then minus the capacity, so that every growth goes through Reserve and Reallocate,
  // which move the items to the heap).
  void FreeStorage() noexcept
  {
    if (FCapacity < 0) [[unlikely]]
      struct_list_internal::ReleaseCarvedStorage(FItems, sizeof(T) * static_cast<std::size_t>(-FCapacity));
    else
      struct_list_internal::Deallocate(FItems);
  }

  [[gnu::noinline]] void ReallocateCarved(Int64 NewCapacity)
  {
    T *const Items = NewCapacity ? static_cast<T *>(struct_list_internal::Reallocate(
                                       nullptr, sizeof(T) * static_cast<std::size_t>(NewCapacity)))
                                 : nullptr;
    if (Items)
      std::memcpy(static_cast<void *>(Items), FItems, sizeof(T) * std::min(-FCapacity, NewCapacity));
    FreeStorage();
    FItems = Items;
    FCapacity = NewCapacity;
  }

  void Reallocate(Int64 NewCapacity)
  {
    if (NewCapacity > Int64(PTRDIFF_MAX / sizeof(T)))
      throw std::bad_alloc();
    if (FCapacity < 0) [[unlikely]] {
      ReallocateCarved(NewCapacity);
      return;
    }
    FItems = static_cast<T *>(
        struct_list_internal::Reallocate(FItems, sizeof(T) * static_cast<std::size_t>(NewCapacity)));
    FCapacity = NewCapacity;
  }

  /* Capacity at least Needed, growing geometrically. */
  void Reserve(Int64 Needed)
  {
    if (Needed <= -FCapacity) // carved room that suffices
      return;
    const Int64 Current = Capacity();
    Int64 NewCapacity = Current < 4 ? 4 : Current * 2;
    if (NewCapacity < Needed)
      NewCapacity = Needed;
    Reallocate(NewCapacity);
  }

  /* Count grows by Delta items left for the caller to fill. */
  void GrowCount(Int64 Delta)
  {
    if (Delta > PTRDIFF_MAX - FCount)
      throw std::bad_alloc();
    if (FCount + Delta > FCapacity)
      Reserve(FCount + Delta);
    FCount += Delta;
  }

  [[gnu::noinline]] Int64 AddGrowing(const T &Value)
  {
    const T Copy = Value; // Value may live in this list
    Reserve(FCount + 1);
    FItems[FCount] = Copy;
    return FCount++;
  }

  T *FItems = nullptr;
  Int64 FCount = 0;
  Int64 FCapacity = 0;
};

} // namespace zelmar
