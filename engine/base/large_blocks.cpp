#include "engine/base/large_blocks.h"

#include <cstdint>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace zelmar {

Byte *MapLargeBlock(std::size_t Length)
{
  const std::size_t Align = LargeBlockPageSize;
  if (Length == 0 || Length % Align != 0 || Length > SIZE_MAX - Align)
    throw std::bad_alloc();
  // Mapped with one page of slack, then trimmed to the aligned part.
  void *Raw = mmap(nullptr, Length + Align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Raw == MAP_FAILED)
    throw std::bad_alloc();
  const std::uintptr_t RawStart = reinterpret_cast<std::uintptr_t>(Raw);
  const std::uintptr_t Start = (RawStart + Align - 1) & ~std::uintptr_t(Align - 1);
  if (Start > RawStart)
    munmap(Raw, Start - RawStart);
  munmap(reinterpret_cast<void *>(Start + Length), RawStart + Align - Start);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void *>(Start), Length, MADV_HUGEPAGE); // a hint: failure is harmless
#endif
  return reinterpret_cast<Byte *>(Start);
}

void UnmapLargeBlock(Byte *Block, std::size_t Length) noexcept
{
  if (Block != nullptr)
    munmap(Block, Length);
}

namespace {

/* The blocks kept for reuse: few and large, so a small array searched whole. */
struct TKeptBlock {
  Byte *Block;
  std::size_t Length;
};
constexpr std::size_t MaxKeptBlocks = 8;
std::mutex GKeptLock;
TKeptBlock GKept[MaxKeptBlocks]; // guarded by GKeptLock
std::size_t GKeptCount = 0;      // guarded by GKeptLock
std::size_t GKeptBytes = 0;      // guarded by GKeptLock

} // namespace

Byte *TakeLargeBlock(std::size_t &Length)
{
  {
    std::lock_guard<std::mutex> Lock(GKeptLock);
    // The smallest kept block that fits and wastes at most half of itself.
    std::size_t Best = GKeptCount;
    for (std::size_t I = 0; I < GKeptCount; ++I)
      if (GKept[I].Length >= Length && GKept[I].Length / 2 <= Length &&
          (Best == GKeptCount || GKept[I].Length < GKept[Best].Length))
        Best = I;
    if (Best < GKeptCount) {
      const TKeptBlock Found = GKept[Best];
      GKept[Best] = GKept[--GKeptCount];
      GKeptBytes -= Found.Length;
      Length = Found.Length;
      return Found.Block;
    }
  }
  return MapLargeBlock(Length);
}

void ReleaseLargeBlock(Byte *Block, std::size_t Length) noexcept
{
  if (Block == nullptr)
    return;
  {
    std::lock_guard<std::mutex> Lock(GKeptLock);
    if (GKeptCount < MaxKeptBlocks && Length <= LargeBlockCacheLimit - GKeptBytes) {
      GKept[GKeptCount++] = {Block, Length};
      GKeptBytes += Length;
      return;
    }
  }
  UnmapLargeBlock(Block, Length);
}

} // namespace zelmar
