#pragma once
// Memory carved one slice after another from blocks aligned to their size.
//
// A block counts its slices and goes back with the last one. While a block
// is the one being carved its count holds CarvingBias, and the slices carved meanwhile
// are counted by the carving thread alone, in its cursor; a slice may be given back on
// any thread. Each user keeps its own thread_local cursor (trivial, so that carving
// reads it without a guard) and releaser (which gives the cursor's block back when the
// thread ends). The sanitizer build sees each slice as an allocation of its own, with
// poisoned room after it.
//
// Whole blocks come from a pool shared by the threads: regions of CarvedRegionSize bytes,
// mapped aligned and asked for as huge pages, so that a large graph's memory takes few
// page faults and TLB entries, and a graph read after another was freed is carved from
// memory still mapped. Up to CarvedKeptRegions regions with every block free stay mapped;
// beyond them such a region is unmapped. Blocks for larger slices come from the heap, as
// every block does when the pool is off (the sanitizer build's default, so that the leak
// checker sees each block).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/sanitizers.h"

#if defined(ZELMAR_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace zelmar {

constexpr std::size_t CarvedBlockSize = 64 * 1024;
/* Slices start and end at multiples of this (or of the alignment asked for). */
constexpr std::size_t CarvedGranule = 8;
/* Larger slices get a block of their own: a block's end left unused stays small. */
constexpr std::size_t MaxCarvedSlice = CarvedBlockSize / 8;
#if defined(ZELMAR_ADDRESS_SANITIZER)
constexpr std::size_t CarvedRedZone = 16;
#else
constexpr std::size_t CarvedRedZone = 0;
#endif

struct TCarvedBlock {
  std::atomic<std::size_t> Live; // slices in the block, + CarvingBias while it is carved
  bool Pooled;                   // from the pool, else from the heap
};

constexpr std::size_t CarvedRegionSize = 2 * 1024 * 1024;
constexpr std::size_t CarvedKeptRegions = 32;
static_assert(CarvedRegionSize / CarvedBlockSize == 32, "a region's free blocks are one 32-bit mask");

/* Whether new blocks come from the pool; blocks taken before keep their source. */
bool CarvedPoolOn() noexcept;
void SetCarvedPoolOn(bool Value) noexcept;
/* The pool's regions mapped, and its free blocks in them. */
struct TCarvedPoolState {
  std::size_t Regions, FreeBlocks;
  /* The blocks of the mapped regions that are in use. */
  std::size_t BlocksInUse() const { return Regions * (CarvedRegionSize / CarvedBlockSize) - FreeBlocks; }
};
TCarvedPoolState CarvedPoolState();
constexpr std::size_t CarvedBlockHeader = sizeof(TCarvedBlock);
static_assert(CarvedBlockHeader % CarvedGranule == 0);

struct TCarvingCursor {
  char *Next = nullptr;
  char *End = nullptr;
  TCarvedBlock *Block = nullptr;
  std::size_t Carved = 0; // slices carved from Block
};

/* Retires its cursor's block when the thread ends (set by the cursor's first block). */
struct TCarvingReleaser {
  TCarvingCursor *Cursor = nullptr;
  ~TCarvingReleaser();
};

inline void PoisonCarved(const void *Memory, std::size_t Bytes) noexcept
{
#if defined(ZELMAR_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(Memory, Bytes);
#else
  (void)Memory;
  (void)Bytes;
#endif
}

inline void UnpoisonCarved(const void *Memory, std::size_t Bytes) noexcept
{
#if defined(ZELMAR_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(Memory, Bytes);
#else
  (void)Memory;
  (void)Bytes;
#endif
}

constexpr std::size_t CarvedRoom(std::size_t Bytes)
{
  return ((Bytes + CarvedGranule - 1) & ~(CarvedGranule - 1)) + CarvedRedZone;
}

/* Bytes (more than 0) at Align (a power of two, at most 16) from the cursor's block, or
   nullptr when it has not the room. */
inline char *TryCarve(TCarvingCursor &Cursor, std::size_t Bytes, std::size_t Align) noexcept
{
  char *Result = Cursor.Next;
  if (Align > CarvedGranule)
    Result = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(Result) + Align - 1) &
                                      ~std::uintptr_t(Align - 1));
  const std::size_t Room = CarvedRoom(Bytes);
  if (Room > static_cast<std::size_t>(Cursor.End - Result)) [[unlikely]]
    return nullptr;
  Cursor.Next = Result + Room;
  ++Cursor.Carved;
  UnpoisonCarved(Result, Bytes);
  return Result;
}

/* Bytes (more than 0) at Align from a new block: the cursor's next one, or one of the
   slice's own when Bytes is more than MaxCarvedSlice. Releaser retires the cursor's
   block when the thread ends. */
char *CarveFromNewBlock(TCarvingCursor &Cursor, TCarvingReleaser &Releaser, std::size_t Bytes,
                        std::size_t Align);

inline char *Carve(TCarvingCursor &Cursor, TCarvingReleaser &Releaser, std::size_t Bytes, std::size_t Align)
{
  if (char *Result = TryCarve(Cursor, Bytes, Align)) [[likely]]
    return Result;
  return CarveFromNewBlock(Cursor, Releaser, Bytes, Align);
}

/* The slice at Memory keeps only NewBytes of its OldBytes; the rest is carved again when
   the slice is the cursor's last. */
inline void TrimCarved(TCarvingCursor &Cursor, void *Memory, std::size_t OldBytes,
                       std::size_t NewBytes) noexcept
{
  char *const At = static_cast<char *>(Memory);
  PoisonCarved(At + NewBytes, OldBytes - NewBytes);
  if (Cursor.Next == At + CarvedRoom(OldBytes))
    Cursor.Next = At + CarvedRoom(NewBytes);
}

/* Gives back a slice of Bytes (as carved or trimmed), carved on any thread. */
void ReleaseCarved(void *Memory, std::size_t Bytes) noexcept;

} // namespace zelmar
