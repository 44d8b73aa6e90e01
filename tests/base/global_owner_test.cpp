/*
 * Checks that a TGlobalOwner at namespace scope frees its object only when reset or given a new
 * one, and that GlobalOwnersHolding names the owners that still hold something. TCounted counts
 * its live instances, which tells a freed object from one merely handed over. The tests share the
 * owner Counted and each starts by expecting it empty, so each must leave it empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/global_owner.h"

using namespace zelmar;

namespace {

struct TCounted {
  static inline int Alive = 0;
  TCounted() { ++Alive; }
  ~TCounted() { --Alive; }
};
struct TKeptForProcess {};

TGlobalOwner<TCounted> Counted;
TGlobalOwner<TKeptForProcess> Kept(TGlobalLifetime::glProcess);

bool Listed(const std::string &Name)
{
  const auto Held = GlobalOwnersHolding();
  return std::find_if(Held.begin(), Held.end(),
                      [&](const std::string &H) { return H.find(Name) != std::string::npos; }) != Held.end();
}

} // namespace

// Constant-initialised and never destroyed: no static destruction order to depend on.
static_assert(std::is_trivially_destructible_v<TGlobalOwner<TCounted>>);

TEST(GlobalOwner, FreesOnlyWhenReset)
{
  EXPECT_FALSE(Counted);
  Counted = std::make_unique<TCounted>();
  EXPECT_EQ(TCounted::Alive, 1);
  Counted.reset(std::make_unique<TCounted>()); // the new one is taken, the old one freed
  EXPECT_EQ(TCounted::Alive, 1);
  // Take passes ownership on without freeing: Alive stays 1 until Taken is reset.
  std::unique_ptr<TCounted> Taken = Counted.Take();
  EXPECT_FALSE(Counted);
  EXPECT_EQ(TCounted::Alive, 1);
  Taken.reset();
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(GlobalOwner, ListsTheOwnersThatHoldAnObject)
{
  EXPECT_FALSE(Listed("TCounted"));
  Counted = std::make_unique<TCounted>();
  EXPECT_TRUE(Listed("TCounted"));
  Kept = std::make_unique<TKeptForProcess>();
  EXPECT_FALSE(Listed("TKeptForProcess")); // kept for the process by design
  Counted.reset();
  EXPECT_FALSE(Listed("TCounted"));
  Kept.reset();
}
