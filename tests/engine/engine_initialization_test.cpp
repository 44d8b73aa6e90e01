#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/url_services.h"
#include "engine/engine_initialization.h"

using namespace zelmar;

namespace {

std::vector<std::string> Libraries()
{
  const auto L = ZelmarEngineLibraries();
  return std::vector<std::string>(L.begin(), L.end());
}

} // namespace

// The test main started the whole engine, as the tool and the game do.
TEST(EngineInitialization, StartsEveryLibraryInLayerOrder)
{
  EXPECT_TRUE(ZelmarEngineInitialized());
  const std::vector<std::string> Expected = {"base", "math", "files", "images"};
  const auto L = Libraries();
  ASSERT_GE(L.size(), Expected.size());
  EXPECT_EQ(std::vector<std::string>(L.begin(), L.begin() + Expected.size()), Expected);
}

TEST(EngineInitialization, ShutsDownAndStartsAgain)
{
  // The files library's step installs the URL services the base reads through.
  EXPECT_EQ(UrlServices().UriExists("data:,x"), ueFile);
  FinalizeZelmarEngine();
  EXPECT_FALSE(ZelmarEngineInitialized());
  EXPECT_EQ(UrlServices().UriExists, FileOnlyUrlServices().UriExists);
  FinalizeZelmarEngine(); // a second shutdown does nothing

  static char Name[] = "test_engine";
  static char *Argv[] = {Name, nullptr};
  InitializeZelmarEngine(1, Argv);
  EXPECT_TRUE(ZelmarEngineInitialized());
  EXPECT_EQ(UrlServices().UriExists("data:,x"), ueFile);
  InitializeZelmarEngine(1, Argv); // a second start-up does nothing
  EXPECT_TRUE(ZelmarEngineInitialized());
}
