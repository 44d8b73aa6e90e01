#pragma once
// TX3DPointerArray: the growable array of pointers behind the field, event and
// functionality lists of a node. It takes 16 bytes and may start in room lent by its
// owner (a node lends a part of its own allocation), so that a node whose lists fit
// what it reserved allocates nothing for them. It grows onto the heap like a vector.
// It does not own what the pointers point to. Main thread only.
//
// Heap room starts with one slot holding the block's address, so that erasing near the
// front moves the entries before the erased one and advances the start (the slot before
// the start always holds the block's address): erasing costs the shorter side, and
// emptying a long list from the front (a node USE'd by many fields, freed in order) is
// linear.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace zelmar {

template <class T> class TX3DPointerArray {
public:
  TX3DPointerArray() = default;
  ~TX3DPointerArray() { FreeStorage(); }
  TX3DPointerArray(const TX3DPointerArray &) = delete;
  TX3DPointerArray &operator=(const TX3DPointerArray &) = delete;

  /* Uses Memory (room for Capacity pointers, kept alive by the caller for the array's
     life) while it suffices. Only for an empty array without storage of its own. */
  void Lend(T **Memory, std::size_t Capacity)
  {
    if (FCount == 0 && !FOwned && Capacity > FCapacity) {
      FData = Memory;
      FCapacity = static_cast<std::uint32_t>(Capacity);
    }
  }

  std::size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T *operator[](std::size_t Index) const { return FData[Index]; }
  /* The entry itself, to replace it. */
  T *&Item(std::size_t Index) { return FData[Index]; }
  /* operator[] with a range check (std::out_of_range). */
  T *at(std::size_t Index) const
  {
    if (Index >= FCount)
      throw std::out_of_range("TX3DPointerArray::at");
    return FData[Index];
  }
  T *const *begin() const { return FData; }
  T *const *end() const { return FData + FCount; }

  void reserve(std::size_t Capacity)
  {
    if (Capacity > FCapacity)
      Grow(Capacity);
  }
  void push_back(T *Item)
  {
    if (FCount == FCapacity)
      Grow(std::max<std::size_t>(4, std::size_t(FCapacity) * 2));
    FData[FCount++] = Item;
  }
  void insert(std::size_t Index, T *Item)
  {
    push_back(Item);
    std::rotate(FData + Index, FData + FCount - 1, FData + FCount);
  }
  void erase(std::size_t Index)
  {
    if (FOwned && Index < FCount / 2) {
      T *const Block = FData[-1];
      std::copy_backward(FData, FData + Index, FData + Index + 1);
      ++FData;
      FData[-1] = Block;
      --FCapacity;
    } else {
      std::copy(FData + Index + 1, FData + FCount, FData + Index);
    }
    --FCount;
  }
  /* Empties the array; lent room stays in use, heap room is freed. */
  void clear()
  {
    FCount = 0;
    if (FOwned) {
      FreeStorage();
      FData = nullptr;
      FCapacity = 0;
      FOwned = false;
    }
  }

private:
  // Out of line: most arrays live in their lent room.
  [[gnu::noinline]] void Grow(std::size_t Capacity)
  {
    T **Block = static_cast<T **>(::operator new((Capacity + 1) * sizeof(T *)));
    Block[0] = reinterpret_cast<T *>(Block);
    T **Data = Block + 1;
    std::copy(FData, FData + FCount, Data);
    FreeStorage();
    FData = Data;
    FCapacity = static_cast<std::uint32_t>(Capacity);
    FOwned = true;
  }
  void FreeStorage()
  {
    if (FOwned)
      ::operator delete(reinterpret_cast<void *>(FData[-1]));
  }

  T **FData = nullptr;
  std::uint32_t FCount = 0;
  std::uint32_t FCapacity : 31 = 0;
  std::uint32_t FOwned : 1 = false;
};

} // namespace zelmar
