/*
 * The replaced operator new forms add to two process-wide atomics before they allocate; the
 * deletes only free, so callers measure work by subtracting two readings.
 */
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> Allocations{0};
std::atomic<long> AllocatedBytes{0};

void Count(std::size_t Size)
{
  Allocations.fetch_add(1, std::memory_order_relaxed);
  AllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
}

} // namespace

long HeapAllocations()
{
  return Allocations.load();
}

long HeapBytes()
{
  return AllocatedBytes.load();
}

void *operator new(std::size_t Size)
{
  Count(Size);
  // Zero becomes 1 because malloc(0) may return null, which would read as failure here.
  if (void *P = std::malloc(Size ? Size : 1))
    return P;
  throw std::bad_alloc();
}

void *operator new(std::size_t Size, std::align_val_t Alignment)
{
  Count(Size);
  const std::size_t A = static_cast<std::size_t>(Alignment);
  // The size is rounded up to a multiple of the alignment: 100 bytes at 64 give 163 / 64 * 64 =
  // 128.
  if (void *P = std::aligned_alloc(A, (Size + A - 1) / A * A))
    return P;
  throw std::bad_alloc();
}

void operator delete(void *P) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t, std::align_val_t) noexcept
{
  std::free(P);
}
