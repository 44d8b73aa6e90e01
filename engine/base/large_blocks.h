#pragma once
// Large blocks of fresh memory, mapped in whole huge pages.
//
// Filling new memory costs one page fault per 4 KiB page, which dominates the time
// of writing a fresh block of megabytes. A block mapped 2 MiB-aligned with the
// huge-page hint faults in 2 MiB at a time, and comes zeroed from the system.

#include <cstddef>

#include "engine/base/base_types.h"

namespace zelmar {

/* The huge page size the blocks are aligned and rounded to. */
inline constexpr std::size_t LargeBlockPageSize = std::size_t(2) << 20;
/* Blocks of at least this many bytes are worth mapping; smaller ones belong to the heap. */
inline constexpr std::size_t LargeBlockMinimum = LargeBlockPageSize;

/* Bytes rounded up to whole huge pages: the length to map and unmap. */
inline std::size_t LargeBlockLength(std::size_t Bytes)
{
  return (Bytes + LargeBlockPageSize - 1) / LargeBlockPageSize * LargeBlockPageSize;
}

/* A private mapping of Length bytes (a multiple of LargeBlockPageSize), aligned to it
   and zeroed. Raises std::bad_alloc when the system refuses. */
Byte *MapLargeBlock(std::size_t Length);
/* Returns a block of MapLargeBlock; nothing for null. */
void UnmapLargeBlock(Byte *Block, std::size_t Length) noexcept;

/* Blocks that ReleaseLargeBlock keeps for reuse, in bytes at most. */
inline constexpr std::size_t LargeBlockCacheLimit = std::size_t(64) << 20;

/* A block of at least Length bytes (a multiple of LargeBlockPageSize) whose
   content is NOT defined: one that ReleaseLargeBlock kept, when one fits
   (at most twice Length), else a fresh mapping. Length becomes the block's own
   length, to give back to ReleaseLargeBlock. A block used over and over (a
   stream loaded, freed and loaded again) then costs no page faults nor zeroing
   by the system. Thread-safe. Raises std::bad_alloc when the system refuses. */
Byte *TakeLargeBlock(std::size_t &Length);
/* Keeps a block of TakeLargeBlock (or MapLargeBlock) for reuse while the kept
   blocks stay within LargeBlockCacheLimit; unmaps it otherwise. Nothing for
   null. Thread-safe. */
void ReleaseLargeBlock(Byte *Block, std::size_t Length) noexcept;

} // namespace zelmar
