#include "engine/base/carved_memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace zelmar {

namespace {

constexpr std::size_t CarvingBias = std::size_t(1) << (sizeof(std::size_t) * 8 - 2);

void DropBlockReference(TCarvedBlock *Block, std::size_t Count) noexcept
{
  if (Block->Live.fetch_sub(Count, std::memory_order_acq_rel) == Count)
    std::free(Block);
}

/* The cursor's block is carved no more. */
void RetireBlock(TCarvingCursor &Cursor) noexcept
{
  if (TCarvedBlock *Block = Cursor.Block) {
    const std::size_t Carved = Cursor.Carved;
    Cursor = TCarvingCursor{};
    DropBlockReference(Block, CarvingBias - Carved);
  }
}

/* A new block of Size bytes (aligned to CarvedBlockSize) counting Live. */
TCarvedBlock *NewBlock(std::size_t Size, std::size_t Live)
{
  void *Memory = nullptr;
  if (posix_memalign(&Memory, CarvedBlockSize, Size) != 0)
    throw std::bad_alloc();
  return ::new (Memory) TCarvedBlock{Live};
}

} // namespace

TCarvingReleaser::~TCarvingReleaser()
{
  if (Cursor)
    RetireBlock(*Cursor);
}

char *CarveFromNewBlock(TCarvingCursor &Cursor, TCarvingReleaser &Releaser, std::size_t Bytes,
                        std::size_t Align)
{
  if (Bytes > MaxCarvedSlice) {
    const std::size_t Offset = std::max(CarvedBlockHeader, Align);
    return reinterpret_cast<char *>(NewBlock(Offset + Bytes, 1)) + Offset;
  }
  char *const Start = reinterpret_cast<char *>(NewBlock(CarvedBlockSize, CarvingBias));
  if (Cursor.Block)
    RetireBlock(Cursor);
  else
    Releaser.Cursor = &Cursor; // made with the thread's first block
  Cursor = TCarvingCursor{Start + CarvedBlockHeader, Start + CarvedBlockSize,
                          reinterpret_cast<TCarvedBlock *>(Start), 0};
  PoisonCarved(Cursor.Next, CarvedBlockSize - CarvedBlockHeader);
  return TryCarve(Cursor, Bytes, Align);
}

void ReleaseCarved(void *Memory, std::size_t Bytes) noexcept
{
  PoisonCarved(Memory, Bytes);
  DropBlockReference(
      reinterpret_cast<TCarvedBlock *>(reinterpret_cast<std::uintptr_t>(Memory) & ~(CarvedBlockSize - 1)), 1);
}

} // namespace zelmar
