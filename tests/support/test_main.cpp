// Common main of every test executable: the tests never see the real user
// configuration, so HOME and XDG_CONFIG_HOME point at a private temporary directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  zelmar::test::SandboxUserDirectories();
  return RUN_ALL_TESTS();
}
