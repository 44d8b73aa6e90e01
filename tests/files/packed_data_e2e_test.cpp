#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar;

// A zelmar_data.zip in the current directory is the program's data, mounted as a
// URL protocol; a failed read ends the tool with the error and nothing after it
// (the archive is closed by the engine's shutdown, not by static destruction).
TEST(PackedDataTool, ReadsAndFailsCleanly)
{
  test::TTempDir Dir;
  const auto Py = test::RunProcess("python3", {"-c",
                                               "import sys, zipfile\n"
                                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                               "    z.writestr('present.txt', 'packed text')\n",
                                               Dir.File("zelmar_data.zip")});
  ASSERT_EQ(Py.ExitStatus, 0) << Py.Error;

  const auto Found = test::RunProcess(test::ZelmarToolPath(), {"url", "cat", "zelmar-data:/present.txt"}, "",
                                      {}, Dir.Path());
  EXPECT_EQ(Found.ExitStatus, 0) << Found.Error;
  EXPECT_EQ(Found.Output, "packed text");

  const auto Missing = test::RunProcess(test::ZelmarToolPath(), {"url", "cat", "zelmar-data:/missing.txt"},
                                        "", {}, Dir.Path());
  EXPECT_EQ(Missing.ExitStatus, 1);
  const std::string Last = "File \"missing.txt\" not found in the ZIP archive\n";
  ASSERT_GE(Missing.Error.size(), Last.size()) << Missing.Error;
  EXPECT_EQ(Missing.Error.substr(Missing.Error.size() - Last.size()), Last) << Missing.Error;
}
