// Common main of every test executable: the tests never see the real user
// configuration, so HOME and XDG_CONFIG_HOME point at a private temporary directory;
// then the engine libraries the executable links start, as in a program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/global_owner.h"
#include "engine/engine_initialization.h"
#include "support/engine_fixture.h"
#include "support/test_env.h"

namespace {

int ProgramArgc = 0;
char **ProgramArgv = nullptr;

/* ctest runs each executable in shards (tests/CMakeLists.txt). The shard variables
   are read when the run starts; processes the tests start (the test executable
   itself, for one disabled child test) must not inherit them. */
class TForgetShard : public testing::Environment {
public:
  void SetUp() override
  {
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
  }
};

} // namespace

void zelmar::test::RestartEngine()
{
  zelmar::FinalizeZelmarEngine();
  zelmar::InitializeZelmarEngine(ProgramArgc, ProgramArgv);
}

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new TForgetShard); // owned by Google Test
  zelmar::test::SandboxUserDirectories();
  // No test plays to a sound card: OpenAL Soft's null output unless the caller chose one.
  setenv("ALSOFT_DRIVERS", "null", 0);
  ProgramArgc = argc;
  ProgramArgv = argv;
  zelmar::InitializeZelmarEngine(argc, argv);
  const int Result = RUN_ALL_TESTS();
  zelmar::FinalizeZelmarEngine();
  // Every library's shutdown frees the globals it made, whatever the tests did.
  const std::vector<std::string> Held = zelmar::GlobalOwnersHolding();
  for (const std::string &Name : Held)
    std::fprintf(stderr, "A global %s is still held after FinalizeZelmarEngine\n", Name.c_str());
  return Held.empty() ? Result : 1;
}
