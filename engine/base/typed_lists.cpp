/*
 * Supports the engine's numeric and boolean lists with error raising, raw storage for the list
 * template, one instantiation per item type, and the arithmetic and conversions of the concrete
 * lists. Storage comes either from the C heap or from per-thread carving state, and each kind has
 * its own release function. Operations that grow or refill a list set the count first and only
 * then take item pointers to write through. Conversions between item types mostly go through one
 * shared helper, and equality is either tolerant, for floating-point items, or exact.
 */
#include "engine/base/typed_lists.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/base/carved_memory.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar {

namespace struct_list_internal {

// Ends by throwing, as the other Raise functions here do, so a caller needs no path for a return.
// Index 5 in a TWordList of 3 items gives a text ending in "index 5 out of range (Count is 3)".
void RaiseIndexError(const std::string &ClassName, const char *Method, Int64 Index, Int64 Count)
{
  throw EArgumentOutOfRangeException(
      Format("%s.%s: index %d out of range (Count is %d)", {ClassName, Method, Index, Count}));
}

void RaiseRangeError(const std::string &ClassName, const char *Method, Int64 Index, Int64 RangeCount,
                     Int64 Count)
{
  throw EArgumentOutOfRangeException(
      Format("%s.%s: range of %d items from index %d out of range (Count is %d)",
             {ClassName, Method, RangeCount, Index, Count}));
}

void RaiseCountError(const std::string &ClassName, const char *Method, Int64 Value)
{
  throw EArgumentOutOfRangeException(Format("%s.%s: %d must not be negative", {ClassName, Method, Value}));
}

void RaiseLerpNotImplemented(const std::string &ClassName)
{
  throw Exception("AssignLerpRange not implemented for " + ClassName);
}

void RaiseListsDifferentCount(Int64 Count1, Int64 Count2)
{
  throw EListsDifferentCount(
      Format("Different lists length: %d and %d, cannot do AssignLerp on the lists", {Count1, Count2}));
}

// Zero Bytes frees the block and yields null, because realloc with size 0 has no portable result.
// When memory runs out, std::bad_alloc leaves the old block allocated and unchanged, so the caller
// still owns it. After success only the returned pointer may be used.
void *Reallocate(void *Memory, std::size_t Bytes)
{
  if (Bytes == 0) {
    std::free(Memory);
    return nullptr;
  }
  // A list's first storage straight from malloc: realloc of nothing only forwards to it.
  void *Result = Memory ? std::realloc(Memory, Bytes) : std::malloc(Bytes);
  if (!Result)
    throw std::bad_alloc();
  return Result;
}

void Deallocate(void *Memory)
{
  std::free(Memory);
}

namespace {
// Carved list storage: the thread's lists share its blocks.
thread_local TCarvingCursor GCarveCursor;
thread_local TCarvingReleaser GCarveReleaser;
} // namespace

// A request above MaxCarvedStorage gets null instead of an exception, so the caller must test the
// result and find its memory another way.
void *CarveStorage(std::size_t Bytes, std::size_t Align)
{
  if (Bytes > MaxCarvedStorage)
    return nullptr;
  return Carve(GCarveCursor, GCarveReleaser, Bytes, Align);
}

// OldBytes and NewBytes describe the same block before and after shrinking. The calling thread's
// cursor goes along, so trimming works against the carving state of the thread that runs it.
void TrimCarvedStorage(void *Memory, std::size_t OldBytes, std::size_t NewBytes) noexcept
{
  TrimCarved(GCarveCursor, Memory, OldBytes, NewBytes);
}

// For blocks from CarveStorage only; heap blocks go to Deallocate. No cursor is passed here,
// unlike in trimming.
void ReleaseCarvedStorage(void *Memory, std::size_t Bytes) noexcept
{
  ReleaseCarved(Memory, Bytes);
}

} // namespace struct_list_internal

// These lines pair with the extern template declarations in the header. An item type declared
// there but not instantiated here would leave its users with unresolved symbols at link time.
template class TStructList<Single>;
template class TStructList<Double>;
template class TStructList<Extended>;
template class TStructList<std::int32_t>;
template class TStructList<std::uint32_t>;
template class TStructList<Word>;
template class TStructList<bool>;

namespace {

// The tolerance is relative for large values and never drops below Epsilon for small ones. With
// Epsilon 1e-4, 10000 and 10000.5 are equal, as the tolerance is 1; 0 and 0.00005 are equal
// through the lower bound of 1e-4.
template <class F> bool SameValueDefault(F A, F B, F Epsilon)
{
  if (A == B) // an infinity equals itself, though their difference is NaN
    return true;
  if (std::isinf(A) || std::isinf(B)) // else the tolerance of an infinity is infinite
    return false;
  const F Tolerance = std::max(std::min(std::abs(A), std::abs(B)) * Epsilon, Epsilon);
  return std::abs(A - B) <= Tolerance; // false for NaN
}

// The count is compared before any item, so both pointers cover the whole loop. Two empty lists of
// matching class are equal. Only Obj's class is tested at run time, as TList is already the class
// of Self.
template <class TList, class F> bool TolerantEquals(const TList &Self, const TObject &Obj, F Epsilon)
{
  const auto *Other = dynamic_cast<const TList *>(&Obj);
  if (!Other || Other->Count() != Self.Count())
    return false;
  const F *A = Self.ItemsPointer();
  const F *B = Other->ItemsPointer();
  for (Int64 I = 0; I < Self.Count(); ++I)
    if (!SameValueDefault(A[I], B[I], Epsilon))
      return false;
  return true;
}

template <class TList> bool ExactEquals(const TList &Self, const TObject &Obj)
{
  const auto *Other = dynamic_cast<const TList *>(&Obj);
  return Other && Self.PerfectlyEquals(*Other);
}

/* Count becomes Source's and every item is converted by Convert. */
template <class TDest, class TSource, class TConvert>
void AssignConverted(TDest &Dest, const TSource &Source, TConvert Convert)
{
  // Resizing can move the storage, so Dest's pointer is taken only afterwards.
  Dest.SetCount(Source.Count());
  auto *D = Dest.ItemsPointer();
  const auto *S = Source.ItemsPointer();
  for (Int64 I = 0; I < Source.Count(); ++I)
    D[I] = Convert(S[I]);
}

} // namespace

// TSingleList ------------------------------------------------------------------

bool TSingleList::Equals(const TObject &Obj) const
{
  return TolerantEquals<TSingleList, Single>(*this, Obj, 1e-4f);
}

void TSingleList::AddFloats(const TFloatList &Source)
{
  // The old count is kept because it is where the appended items start once SetCount has changed
  // Count().
  const Int64 OldCount = Count();
  SetCount(OldCount + Source.Count());
  for (Int64 I = 0; I < Source.Count(); ++I)
    *ItemPointer(OldCount + I) = static_cast<Single>(*Source.ItemPointer(I));
}

std::unique_ptr<TDoubleList> TSingleList::CreateDoubleList() const
{
  auto Result = std::make_unique<TDoubleList>();
  Result->Assign(*this);
  return Result;
}

void TSingleList::Assign(const TDoubleList &Source)
{
  AssignConverted(*this, Source, [](Double V) { return static_cast<Single>(V); });
}

Single TSingleList::Sum() const
{
  Single Result = 0;
  for (Single V : *this)
    Result += V;
  return Result;
}

void TSingleList::MultiplyAll(Single Factor)
{
  for (Single &V : *this)
    V *= Factor;
}

// Sorting brings equal items together, so comparing neighbours is enough. The items 3, 1, 3, 1
// become 1, 1, 3, 3 and then 1, 3 with a count of 2.
void TSingleList::SortAndRemoveDuplicates()
{
  if (Empty())
    return;
  Sort();
  Single *Items = ItemsPointer();
  // W is the index of the last item kept and never passes I, so compaction in place does not
  // overwrite an item still to be read. Item 0 is kept from the start, hence the final count of W
  // + 1 and the early return for an empty list.
  Int64 W = 0;
  for (Int64 I = 1; I < Count(); ++I)
    if (!(Items[I] == Items[I - 1])) // NaN differs from everything
      Items[++W] = Items[I];
  SetCount(W + 1);
}

// TDoubleList ------------------------------------------------------------------

bool TDoubleList::Equals(const TObject &Obj) const
{
  return TolerantEquals<TDoubleList, Double>(*this, Obj, 1e-12);
}

std::unique_ptr<TSingleList> TDoubleList::CreateSingleList() const
{
  auto Result = std::make_unique<TSingleList>();
  Result->Assign(*this);
  return Result;
}

void TDoubleList::Assign(const TSingleList &Source)
{
  AssignConverted(*this, Source, [](Single V) { return static_cast<Double>(V); });
}

// TFloatList -------------------------------------------------------------------

void TFloatList::AddSingles(const TSingleList &Source)
{
  const Int64 OldCount = Count();
  SetCount(OldCount + Source.Count());
  for (Int64 I = 0; I < Source.Count(); ++I)
    *ItemPointer(OldCount + I) = static_cast<Extended>(*Source.ItemPointer(I));
}

// TInt32List -------------------------------------------------------------------

bool TInt32List::Equals(const TObject &Obj) const
{
  return ExactEquals(*this, Obj);
}

std::int32_t TInt32List::Max() const
{
  std::int32_t Result = INT32_MIN;
  for (std::int32_t V : *this)
    if (V > Result)
      Result = V;
  return Result;
}

// Adds in unsigned arithmetic, where wrapping is defined, while signed overflow is not. The items
// 2147483647 and 1 give -2147483648.
std::int32_t TInt32List::Sum() const
{
  std::uint32_t Result = 0;
  for (std::int32_t V : *this)
    Result += static_cast<std::uint32_t>(V);
  return static_cast<std::int32_t>(Result);
}

void TInt32List::AddDuplicate(std::int32_t Value, Int64 DupCount)
{
  // A zero or negative DupCount leaves the list as it is; without this test a negative one would
  // ask SetCount for a smaller count.
  if (DupCount <= 0)
    return;
  const Int64 OldCount = Count();
  SetCount(OldCount + DupCount);
  std::fill(ItemPointer(OldCount), ItemPointer(OldCount + DupCount), Value);
}

// TIntegerList -----------------------------------------------------------------

Integer TIntegerList::Sum() const
{
  std::uint32_t Result = 0;
  for (Integer V : *this)
    Result += static_cast<std::uint32_t>(V);
  return static_cast<Integer>(Result);
}

// TUInt32List ------------------------------------------------------------------

std::uint32_t TUInt32List::Max() const
{
  std::uint32_t Result = 0;
  for (std::uint32_t V : *this)
    if (V > Result)
      Result = V;
  return Result;
}

void TUInt32List::Assign(const TInt32List &Source)
{
  SetCount(Source.Count());
  // memcpy may not be given a null pointer even for zero bytes, so an empty source skips it.
  if (Source.Count() > 0)
    std::memcpy(ItemsPointer(), Source.ItemsPointer(), sizeof(std::uint32_t) * Source.size());
}

// The whole source is scanned before the first write, which is what keeps this list intact on an
// exception. For the items 4, -2, -7 the error names index 1 and the value -2.
void TUInt32List::AssignCheckUnsigned(const TInt32List &Source)
{
  const std::int32_t *S = Source.ItemsPointer();
  for (Int64 I = 0; I < Source.Count(); ++I)
    if (S[I] < 0)
      throw Exception(Format("TUInt32List.AssignCheckUnsigned: Source[%d] = %d is negative", {I, S[I]}));
  Assign(Source);
}

// TCardinalList ----------------------------------------------------------------

Cardinal TCardinalList::Sum() const
{
  Cardinal Result = 0;
  for (Cardinal V : *this)
    Result += V;
  return Result;
}

// The accumulator is 64 bits wide, so each item is widened before it is added. Two items of
// 4294967295 give 8589934590 here, while Sum wraps to 4294967294.
QWord TCardinalList::BigSum() const
{
  QWord Result = 0;
  for (Cardinal V : *this)
    Result += V;
  return Result;
}

// TWordList --------------------------------------------------------------------

Word TWordList::Max() const
{
  Word Result = 0;
  for (Word V : *this)
    if (V > Result)
      Result = V;
  return Result;
}

// Values that do not fit wrap instead of raising: 65537 becomes 1 and -1 becomes 65535.
void TWordList::Assign(const TInt32List &Source)
{
  AssignConverted(*this, Source,
                  [](std::int32_t V) { return static_cast<Word>(static_cast<std::uint32_t>(V)); });
}

void TWordList::Assign(const TUInt32List &Source)
{
  AssignConverted(*this, Source, [](std::uint32_t V) { return static_cast<Word>(V); });
}

// TBooleanList -----------------------------------------------------------------

bool TBooleanList::Equals(const TObject &Obj) const
{
  return ExactEquals(*this, Obj);
}

std::unique_ptr<TInt32List> TBooleanList::ToInt32() const
{
  auto Result = std::make_unique<TInt32List>();
  AssignConverted(*Result, *this, [](bool V) { return V ? 1 : 0; });
  return Result;
}

} // namespace zelmar
