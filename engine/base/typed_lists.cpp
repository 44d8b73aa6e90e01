#include "engine/base/typed_lists.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#endif

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar {

namespace struct_list_internal {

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

// Carved list storage. Slices are carved one after another from blocks aligned to their
// size; a block counts its slices and goes back to the heap with the last one. The count
// starts at CarvingBias while the block is the one being carved, and the slices carved
// meanwhile are counted by the thread alone (a slice may be given back on any thread).
constexpr std::size_t CarveBlockSize = 64 * 1024;
constexpr std::size_t CarveGranule = 8;
constexpr std::size_t CarvingBias = std::size_t(1) << (sizeof(std::size_t) * 8 - 2);
struct TCarveBlock {
  std::atomic<std::size_t> Live;
};
constexpr std::size_t CarveBlockHeader = 16;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees each slice as an allocation of its own, with poisoned room after it.
constexpr std::size_t CarveRedZone = 16;
#else
constexpr std::size_t CarveRedZone = 0;
#endif

struct TCarveCursor {
  char *Next = nullptr;
  char *End = nullptr;
  TCarveBlock *Block = nullptr;
  std::size_t Carved = 0; // slices carved from Block
};
// Trivial, so that carving reads it without a guard; the releaser, made with the thread's
// first block, gives the block back when the thread ends.
thread_local TCarveCursor GCarveCursor;
struct TCarveReleaser {
  bool Made = false;
  ~TCarveReleaser();
};
thread_local TCarveReleaser GCarveReleaser;

std::size_t RoundToGranule(std::size_t Bytes)
{
  return (Bytes + CarveGranule - 1) & ~(CarveGranule - 1);
}

void DropBlockReference(TCarveBlock *Block, std::size_t Count) noexcept
{
  if (Block->Live.fetch_sub(Count, std::memory_order_acq_rel) == Count)
    std::free(Block);
}

/* The cursor's block is carved no more. */
void RetireBlock(TCarveCursor &Cursor) noexcept
{
  if (TCarveBlock *Block = Cursor.Block) {
    const std::size_t Carved = Cursor.Carved;
    Cursor = TCarveCursor{};
    DropBlockReference(Block, CarvingBias - Carved);
  }
}

TCarveReleaser::~TCarveReleaser()
{
  RetireBlock(GCarveCursor);
}

[[gnu::noinline]] void NewCarveBlock(TCarveCursor &Cursor)
{
  void *Memory = nullptr;
  if (posix_memalign(&Memory, CarveBlockSize, CarveBlockSize) != 0)
    throw std::bad_alloc();
  auto *Block = ::new (Memory) TCarveBlock{CarvingBias};
  if (Cursor.Block)
    RetireBlock(Cursor);
  else
    GCarveReleaser.Made = true; // made with the thread's first block
  char *const Start = static_cast<char *>(Memory) + CarveBlockHeader;
  Cursor = TCarveCursor{Start, static_cast<char *>(Memory) + CarveBlockSize, Block, 0};
  ASAN_POISON_MEMORY_REGION(Start, CarveBlockSize - CarveBlockHeader);
}

} // namespace

void *CarveStorage(std::size_t Bytes, std::size_t Align)
{
  if (Bytes > MaxCarvedStorage)
    return nullptr;
  TCarveCursor &Cursor = GCarveCursor;
  const std::size_t Room = RoundToGranule(Bytes) + CarveRedZone;
  const auto Aligned = [&] {
    const auto At = reinterpret_cast<std::uintptr_t>(Cursor.Next);
    return reinterpret_cast<char *>((At + Align - 1) & ~std::uintptr_t(Align - 1));
  };
  char *Result = Aligned();
  if (!Cursor.Block || Room > static_cast<std::size_t>(Cursor.End - Result)) {
    NewCarveBlock(Cursor);
    Result = Aligned();
  }
  Cursor.Next = Result + Room;
  ++Cursor.Carved;
  ASAN_UNPOISON_MEMORY_REGION(Result, Bytes);
  return Result;
}

void TrimCarvedStorage(void *Memory, std::size_t OldBytes, std::size_t NewBytes) noexcept
{
  char *const At = static_cast<char *>(Memory);
  ASAN_POISON_MEMORY_REGION(At + NewBytes, OldBytes - NewBytes);
  TCarveCursor &Cursor = GCarveCursor;
  if (Cursor.Next == At + RoundToGranule(OldBytes) + CarveRedZone)
    Cursor.Next = At + RoundToGranule(NewBytes) + CarveRedZone;
}

void ReleaseCarvedStorage(void *Memory, std::size_t Bytes) noexcept
{
  ASAN_POISON_MEMORY_REGION(Memory, Bytes);
  (void)Bytes;
  DropBlockReference(
      reinterpret_cast<TCarveBlock *>(reinterpret_cast<std::uintptr_t>(Memory) & ~(CarveBlockSize - 1)), 1);
}

} // namespace struct_list_internal

template class TStructList<Single>;
template class TStructList<Double>;
template class TStructList<Extended>;
template class TStructList<std::int32_t>;
template class TStructList<std::uint32_t>;
template class TStructList<Word>;
template class TStructList<bool>;

namespace {

template <class F> bool SameValueDefault(F A, F B, F Epsilon)
{
  if (A == B) // an infinity equals itself, though their difference is NaN
    return true;
  if (std::isinf(A) || std::isinf(B)) // else the tolerance of an infinity is infinite
    return false;
  const F Tolerance = std::max(std::min(std::abs(A), std::abs(B)) * Epsilon, Epsilon);
  return std::abs(A - B) <= Tolerance; // false for NaN
}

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

void TSingleList::SortAndRemoveDuplicates()
{
  if (Empty())
    return;
  Sort();
  Single *Items = ItemsPointer();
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

std::int32_t TInt32List::Sum() const
{
  std::uint32_t Result = 0;
  for (std::int32_t V : *this)
    Result += static_cast<std::uint32_t>(V);
  return static_cast<std::int32_t>(Result);
}

void TInt32List::AddDuplicate(std::int32_t Value, Int64 DupCount)
{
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
  if (Source.Count() > 0)
    std::memcpy(ItemsPointer(), Source.ItemsPointer(), sizeof(std::uint32_t) * Source.size());
}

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
