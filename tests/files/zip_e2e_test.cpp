/*
 * Runs the command-line tool as a separate process and checks `zip ls` through exit status,
 * standard output and error text. A Python script builds the good archive; the other runs give the
 * tool a path that does not exist, a zero-byte file and no subcommand at all.
 */
#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar;

TEST(ZipTool, ListsMemberFiles)
{
  test::TTempDir dir;
  const std::string archive = dir.File("game data.zip");
  // The archive starts with a directory entry, gfx/, which the expected listing leaves out. The
  // doubled backslash hands the escape to Python, which stores the letter as UTF-8, so the tool
  // must print the bytes C3 BC.
  const auto py = test::RunProcess("python3", {"-c",
                                               "import sys, zipfile\n"
                                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                               "    z.writestr('gfx/', '')\n"
                                               "    z.writestr('gfx/tin.png', 'p')\n"
                                               "    z.writestr('sfx/m\\u00fcsic.wav', 'w')\n"
                                               "    z.writestr('readme.txt', 'r')\n",
                                               archive});
  ASSERT_EQ(py.ExitStatus, 0) << py.Error;
  const auto r = test::RunProcess(test::ZelmarToolPath(), {"zip", "ls", archive});
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_EQ(r.Output, "gfx/tin.png\nsfx/m\xC3\xBCsic.wav\nreadme.txt\n");

  const auto bad = test::RunProcess(test::ZelmarToolPath(), {"zip", "ls", dir.File("none.zip")});
  EXPECT_EQ(bad.ExitStatus, 1);
  // An empty file is no archive (libzip alone would take it for a new, empty one).
  test::WriteFile(dir.File("empty.zip"), "");
  const auto empty = test::RunProcess(test::ZelmarToolPath(), {"zip", "ls", dir.File("empty.zip")});
  EXPECT_EQ(empty.ExitStatus, 1);
  EXPECT_EQ(empty.Output, "");
  EXPECT_NE(empty.Error.find("the data is empty, not a ZIP archive"), std::string::npos) << empty.Error;
  EXPECT_EQ(test::RunProcess(test::ZelmarToolPath(), {"zip"}).Error,
            "zelmar: zip: usage: zelmar zip ls FILE\n");
}
