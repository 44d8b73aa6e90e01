#include "engine/base/large_blocks.h"

#include <cstdint>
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

} // namespace zelmar
