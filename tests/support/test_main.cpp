// Common main of every test executable: the tests never see the real user
// configuration, so HOME and XDG_CONFIG_HOME point at a private temporary directory;
// then the engine libraries the executable links start, as in a program.
#include <gtest/gtest.h>

#include "engine/engine_initialization.h"
#include "support/test_env.h"

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  zelmar::test::SandboxUserDirectories();
  zelmar::InitializeZelmarEngine(argc, argv);
  const int Result = RUN_ALL_TESTS();
  zelmar::FinalizeZelmarEngine();
  return Result;
}
