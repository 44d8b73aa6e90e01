// Carved memory's shared pool of whole blocks: slices carved on one thread and given
// back on another, regions reused once their blocks come back, and only a bounded
// count of wholly free regions left mapped.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/carved_memory.h"

using namespace zelmar;

namespace {

thread_local TCarvingCursor GCursor;
thread_local TCarvingReleaser GReleaser;

/* Slices of Bytes carved on a thread of their own (whose end retires its cursor's block),
   each filled with its number. */
std::vector<char *> CarveOnThread(std::size_t Count, std::size_t Bytes)
{
  std::vector<char *> Slices;
  std::thread([&] {
    for (std::size_t I = 0; I < Count; ++I) {
      char *const Slice = Carve(GCursor, GReleaser, Bytes, 8);
      std::memset(Slice, int(I & 0x7F), Bytes);
      Slices.push_back(Slice);
    }
  }).join();
  return Slices;
}

void ReleaseOnThread(const std::vector<char *> &Slices, std::size_t Bytes)
{
  std::thread([&] {
    for (char *Slice : Slices)
      ReleaseCarved(Slice, Bytes);
  }).join();
}

class CarvedPool : public ::testing::Test {
protected:
  void SetUp() override
  {
    WasOn = CarvedPoolOn();
    SetCarvedPoolOn(true);
  }
  void TearDown() override { SetCarvedPoolOn(WasOn); }
  bool WasOn = false;
};

} // namespace

TEST_F(CarvedPool, SlicesComeFromAlignedRegionsAndKeepTheirBytes)
{
  constexpr std::size_t Bytes = 1000;
  const std::size_t Count = 3 * CarvedRegionSize / Bytes;
  // Blocks that other tests of the program hold (a thread's cursor keeps its block).
  const std::size_t Others = CarvedPoolState().BlocksInUse();
  const std::vector<char *> Slices = CarveOnThread(Count, Bytes);
  // Every block holding them is the pool's.
  const TCarvedPoolState During = CarvedPoolState();
  EXPECT_GE(During.BlocksInUse(), Count * CarvedRoom(Bytes) / CarvedBlockSize);
  std::set<char *> Distinct(Slices.begin(), Slices.end());
  EXPECT_EQ(Distinct.size(), Count);
  for (std::size_t I = 0; I < Count; I += 97) {
    EXPECT_EQ(Slices[I][0], char(I & 0x7F));
    EXPECT_EQ(Slices[I][Bytes - 1], char(I & 0x7F));
  }
  ReleaseOnThread(Slices, Bytes);
  const TCarvedPoolState After = CarvedPoolState();
  EXPECT_EQ(After.BlocksInUse(), Others);
}

TEST_F(CarvedPool, FreedRegionsAreReusedAndOnlyAFewStayMapped)
{
  // More regions than are kept, carved and all given back.
  constexpr std::size_t Bytes = MaxCarvedSlice;
  const std::size_t PerRegion =
      (CarvedRegionSize / CarvedBlockSize) * ((CarvedBlockSize - CarvedBlockHeader) / CarvedRoom(Bytes));
  // Blocks that other tests of the program hold keep their regions mapped too.
  const std::size_t Others = CarvedPoolState().BlocksInUse();
  const std::vector<char *> Many = CarveOnThread((CarvedKeptRegions + 6) * PerRegion, Bytes);
  EXPECT_GE(CarvedPoolState().Regions, CarvedKeptRegions + 5);
  ReleaseOnThread(Many, Bytes);
  const TCarvedPoolState Kept = CarvedPoolState();
  EXPECT_GE(Kept.Regions, CarvedKeptRegions);
  EXPECT_LE(Kept.Regions, CarvedKeptRegions + Others);
  EXPECT_EQ(Kept.BlocksInUse(), Others);

  // A smaller graph after it takes the memory still mapped.
  const std::vector<char *> Again = CarveOnThread(4 * PerRegion, Bytes);
  EXPECT_EQ(CarvedPoolState().Regions, Kept.Regions);
  ReleaseOnThread(Again, Bytes);
  EXPECT_EQ(CarvedPoolState().FreeBlocks, Kept.FreeBlocks);
}

TEST_F(CarvedPool, LargeSlicesAndBlocksTakenWithThePoolOffUseTheHeap)
{
  const TCarvedPoolState Before = CarvedPoolState();
  // A slice larger than MaxCarvedSlice has a heap block of its own.
  const std::vector<char *> Large = CarveOnThread(3, 3 * MaxCarvedSlice);
  EXPECT_EQ(CarvedPoolState().FreeBlocks, Before.FreeBlocks);
  SetCarvedPoolOn(false);
  const std::vector<char *> Small = CarveOnThread(2000, 100);
  EXPECT_EQ(CarvedPoolState().FreeBlocks, Before.FreeBlocks);
  // Given back with the pool on again: each goes where it came from.
  SetCarvedPoolOn(true);
  ReleaseOnThread(Large, 3 * MaxCarvedSlice);
  ReleaseOnThread(Small, 100);
  EXPECT_EQ(CarvedPoolState().FreeBlocks, Before.FreeBlocks);
  EXPECT_EQ(CarvedPoolState().Regions, Before.Regions);
}
