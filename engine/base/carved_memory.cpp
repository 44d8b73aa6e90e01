/*
 * Serves small slices from 64 KiB blocks and takes them back on whichever thread frees them. When
 * the thread's cursor has no room, CarveFromNewBlock gets a block through NewBlock, either from
 * the mutex-guarded region pool or from the heap. A slice finds its block by masking its own
 * address, so blocks are aligned to CarvedBlockSize. The atomic Live count decides when a block
 * goes back: ReleaseCarved drops one reference, RetireBlock drops what is left of the bias, and
 * whichever reaches zero returns the block.
 */
#include "engine/base/carved_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(ZELMAR_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace zelmar {

namespace {

// Far above the number of slices a block can hold, so Live cannot reach zero while the block is
// being carved. With 3 slices carved and 1 given back, Live is CarvingBias - 1; retiring subtracts
// CarvingBias - 3 and leaves 2, the slices still out.
constexpr std::size_t CarvingBias = std::size_t(1) << (sizeof(std::size_t) * 8 - 2);

#if defined(ZELMAR_ADDRESS_SANITIZER)
std::atomic<bool> GPoolOn{false};
#else
std::atomic<bool> GPoolOn{true};
#endif

struct TRegion {
  char *Start;
  std::uint32_t FreeMask; // bit i: block i is free
};
constexpr std::uint32_t AllBlocksFree = ~std::uint32_t(0);

struct TBlockPool {
  std::mutex Lock;
  std::vector<TRegion> Regions; // by address
  std::size_t FirstFree = 0;    // no region before it has a free block
  std::size_t WhollyFree = 0;   // regions whose every block is free
};

TBlockPool &BlockPool()
{
  // Never destroyed: blocks may come back during static destruction.
  static TBlockPool *const Pool = new TBlockPool;
  return *Pool;
}

/* A region of CarvedRegionSize bytes at a multiple of its size. */
char *MapRegion()
{
  const std::size_t Size = CarvedRegionSize;
  // Twice the size has room for an aligned region wherever it lands: with Begin at 3 MiB, Start is
  // 4 MiB, and the 1 MiB before it and the 1 MiB from 6 MiB on are unmapped.
  void *const Mapped = mmap(nullptr, 2 * Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED)
    throw std::bad_alloc();
  char *const Begin = static_cast<char *>(Mapped);
  char *const Start = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(Begin) + Size - 1) &
                                               ~std::uintptr_t(Size - 1));
  if (Start != Begin)
    munmap(Begin, std::size_t(Start - Begin));
  munmap(Start + Size, std::size_t(Begin + 2 * Size - (Start + Size)));
#if defined(MADV_HUGEPAGE)
  madvise(Start, Size, MADV_HUGEPAGE);
#endif
#if defined(ZELMAR_ADDRESS_SANITIZER)
  // The heap memory its slices point to is not leaked.
  __lsan_register_root_region(Start, Size);
#endif
  return Start;
}

void UnmapRegion(char *Start) noexcept
{
#if defined(ZELMAR_ADDRESS_SANITIZER)
  __lsan_unregister_root_region(Start, CarvedRegionSize);
  UnpoisonCarved(Start, CarvedRegionSize);
#endif
  munmap(Start, CarvedRegionSize);
}

void *TakePooledBlock()
{
  TBlockPool &Pool = BlockPool();
  const std::lock_guard<std::mutex> Guard(Pool.Lock);
  std::vector<TRegion> &Regions = Pool.Regions;
  std::size_t I = Pool.FirstFree;
  while (I < Regions.size() && Regions[I].FreeMask == 0)
    ++I;
  if (I == Regions.size()) {
    // Grown before mapping, so the insert below cannot throw and leave a mapped region that
    // nothing records.
    if (Regions.size() == Regions.capacity())
      Regions.reserve(std::max<std::size_t>(16, 2 * Regions.size()));
    char *const Start = MapRegion();
    const auto At = std::upper_bound(Regions.begin(), Regions.end(), Start,
                                     [](const char *S, const TRegion &R) { return S < R.Start; });
    I = std::size_t(At - Regions.begin());
    Regions.insert(At, TRegion{Start, AllBlocksFree});
    ++Pool.WhollyFree;
  }
  Pool.FirstFree = I;
  TRegion &Region = Regions[I];
  if (Region.FreeMask == AllBlocksFree)
    --Pool.WhollyFree;
  // The lowest set bit is the block taken, and the next line clears it: mask 0b1100 gives block 2
  // and leaves 0b1000.
  const unsigned Block = unsigned(std::countr_zero(Region.FreeMask));
  Region.FreeMask &= Region.FreeMask - 1;
  return Region.Start + std::size_t(Block) * CarvedBlockSize;
}

void GiveBackPooledBlock(void *Block) noexcept
{
  TBlockPool &Pool = BlockPool();
  const std::lock_guard<std::mutex> Guard(Pool.Lock);
  std::vector<TRegion> &Regions = Pool.Regions;
  const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(Block);
  // Regions lie at multiples of their size, so masking gives the region's start; a block 0x30000
  // past it sets bit 3.
  char *const Start = reinterpret_cast<char *>(Address & ~std::uintptr_t(CarvedRegionSize - 1));
  const std::size_t I =
      std::size_t(std::lower_bound(Regions.begin(), Regions.end(), Start,
                                   [](const TRegion &R, const char *S) { return R.Start < S; }) -
                  Regions.begin());
  TRegion &Region = Regions[I];
  Region.FreeMask |= std::uint32_t(1)
                     << ((Address - reinterpret_cast<std::uintptr_t>(Start)) / CarvedBlockSize);
  Pool.FirstFree = std::min(Pool.FirstFree, I);
  if (Region.FreeMask != AllBlocksFree)
    return;
  // WhollyFree does not count this region yet; with CarvedKeptRegions others already free, this
  // one is unmapped.
  if (Pool.WhollyFree < CarvedKeptRegions) {
    ++Pool.WhollyFree;
    return;
  }
  UnmapRegion(Region.Start);
  Regions.erase(Regions.begin() + std::ptrdiff_t(I));
  if (Pool.FirstFree > I)
    --Pool.FirstFree;
}

void DropBlockReference(TCarvedBlock *Block, std::size_t Count) noexcept
{
  // fetch_sub returns the old value, so equality means this call brought Live to zero and alone
  // gives the block back. The ordering makes other threads' writes to their slices happen before
  // the memory is reused.
  if (Block->Live.fetch_sub(Count, std::memory_order_acq_rel) == Count) {
    if (Block->Pooled)
      GiveBackPooledBlock(Block);
    else
      std::free(Block);
  }
}

/* The cursor's block is carved no more. */
void RetireBlock(TCarvingCursor &Cursor) noexcept
{
  if (TCarvedBlock *Block = Cursor.Block) {
    // Saved before the cursor is reset; the reset comes before the drop because the drop may free
    // the block.
    const std::size_t Carved = Cursor.Carved;
    Cursor = TCarvingCursor{};
    DropBlockReference(Block, CarvingBias - Carved);
  }
}

/* A new block of Size bytes (aligned to CarvedBlockSize) counting Live. */
TCarvedBlock *NewBlock(std::size_t Size, std::size_t Live)
{
  if (Size == CarvedBlockSize && GPoolOn.load(std::memory_order_relaxed)) {
    void *const Memory = TakePooledBlock();
    UnpoisonCarved(Memory, CarvedBlockHeader);
    return ::new (Memory) TCarvedBlock{Live, true};
  }
  void *Memory = nullptr;
  if (posix_memalign(&Memory, CarvedBlockSize, Size) != 0)
    throw std::bad_alloc();
  return ::new (Memory) TCarvedBlock{Live, false};
}

} // namespace

bool CarvedPoolOn() noexcept
{
  return GPoolOn.load(std::memory_order_relaxed);
}

void SetCarvedPoolOn(bool Value) noexcept
{
  GPoolOn.store(Value, std::memory_order_relaxed);
}

TCarvedPoolState CarvedPoolState()
{
  TBlockPool &Pool = BlockPool();
  const std::lock_guard<std::mutex> Guard(Pool.Lock);
  TCarvedPoolState Result{Pool.Regions.size(), 0};
  for (const TRegion &R : Pool.Regions)
    Result.FreeBlocks += std::size_t(std::popcount(R.FreeMask));
  return Result;
}

TCarvingReleaser::~TCarvingReleaser()
{
  if (Cursor)
    RetireBlock(*Cursor);
}

char *CarveFromNewBlock(TCarvingCursor &Cursor, TCarvingReleaser &Releaser, std::size_t Bytes,
                        std::size_t Align)
{
  // The slice is its block's only reference, and the cursor goes on with its present block. The
  // offset is far below CarvedBlockSize, so the mask in ReleaseCarved still finds the header.
  if (Bytes > MaxCarvedSlice) {
    const std::size_t Offset = std::max(CarvedBlockHeader, Align);
    return reinterpret_cast<char *>(NewBlock(Offset + Bytes, 1)) + Offset;
  }
  // Taken before the old block is retired, so a throw leaves the cursor usable.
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
  // Must come before the drop, after which the block may already serve another thread.
  PoisonCarved(Memory, Bytes);
  DropBlockReference(
      reinterpret_cast<TCarvedBlock *>(reinterpret_cast<std::uintptr_t>(Memory) & ~(CarvedBlockSize - 1)), 1);
}

} // namespace zelmar
