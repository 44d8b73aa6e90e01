// TOwnedOrBorrowed: frees what it owns, never what it borrows, across moves and Release.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/owned_or_borrowed.h"

using namespace zelmar;

namespace {

struct TCounted {
  explicit TCounted(int &ALive) : Live(ALive) { ++Live; }
  virtual ~TCounted() { --Live; }
  int &Live;
};
struct TDerivedCounted : TCounted {
  using TCounted::TCounted;
};

} // namespace

TEST(OwnedOrBorrowed, FreesOnlyWhatItOwns)
{
  int Live = 0;
  TCounted Borrowed(Live);
  {
    std::vector<TOwnedOrBorrowed<TCounted>> List;
    List.emplace_back(Borrowed);
    List.emplace_back(std::make_unique<TCounted>(Live));
    List.emplace_back(std::make_unique<TDerivedCounted>(Live)); // owned through its base
    List.emplace_back();
    EXPECT_EQ(Live, 3);
    EXPECT_FALSE(List[0].Owns());
    EXPECT_TRUE(List[1].Owns());
    EXPECT_EQ(List[0].get(), &Borrowed);
    EXPECT_FALSE(List[3]);
    List.erase(List.begin() + 1); // moves the others down
    EXPECT_EQ(Live, 2);
    List[1] = TOwnedOrBorrowed<TCounted>(Borrowed); // replacing an owned one frees it
    EXPECT_EQ(Live, 1);
  }
  EXPECT_EQ(Live, 1); // the borrowed one lives on
}

TEST(OwnedOrBorrowed, ReleaseLeavesABorrow)
{
  int Live = 0;
  TOwnedOrBorrowed<TCounted> Holder(std::make_unique<TCounted>(Live));
  TCounted *Object = Holder.get();
  std::unique_ptr<TCounted> Taken = Holder.Release();
  EXPECT_EQ(Taken.get(), Object);
  EXPECT_EQ(Holder.get(), Object);
  EXPECT_FALSE(Holder.Owns());
  EXPECT_EQ(Holder.Release(), nullptr);
  TOwnedOrBorrowed<TCounted> Moved(std::move(Holder));
  EXPECT_EQ(Moved.get(), Object);
  EXPECT_EQ(Holder.get(), nullptr);
  EXPECT_EQ(Live, 1);
  Taken.reset();
  EXPECT_EQ(Live, 0);
}
