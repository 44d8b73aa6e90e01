/*
 * Runs the built command line tool as a separate process and checks its exit status, output and
 * error text. Its gzip command is paired with the system's gzip in both directions, so neither
 * side is tested merely against itself, and its url command reads through several protocols.
 */
#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(GzipTool, DecompressesWhatGzipWrites)
{
  const TProcessResult r =
      RunProcess("sh", {"-c", std::string("printf hello | gzip | '") + ZelmarToolPath() + "' gzip -d"});
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_EQ(r.Output, "hello");
}

TEST(GzipTool, CompressesForGzipAndRejectsTruncatedInput)
{
  const TProcessResult c = RunProcess(ZelmarToolPath(), {"gzip", "-c"}, "some text\n");
  ASSERT_EQ(c.ExitStatus, 0);
  EXPECT_EQ(RunProcess("gzip", {"-dc"}, c.Output).Output, "some text\n");
  // Removing 3 bytes leaves the compressed data whole but cuts into the 8-byte trailer, so the
  // error must come from the missing length.
  const TProcessResult cut =
      RunProcess(ZelmarToolPath(), {"gzip", "-d"}, c.Output.substr(0, c.Output.size() - 3));
  EXPECT_EQ(cut.ExitStatus, 1);
  EXPECT_NE(cut.Error.find("Gzip decompression error"), std::string::npos) << cut.Error;
}

TEST(UrlTool, CatReadsThroughTheProtocols)
{
  TTempDir dir;
  WriteFile(dir.File("a b.txt"), "file content");
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"url", "cat", dir.File("a b.txt")}).Output, "file content");
  // The plain path above contains a real space, while a file URL needs it written as %20.
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"url", "cat", "file://" + dir.Path() + "/a%20b.txt"}).Output,
            "file content");
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"url", "cat", "data:;base64,aGVsbG8="}).Output, "hello");
  const TProcessResult bad = RunProcess(ZelmarToolPath(), {"url", "cat", "nosuch:/x"});
  EXPECT_EQ(bad.ExitStatus, 1);
  EXPECT_NE(bad.Error.find("Downloading from protocol \"nosuch\" is not supported"), std::string::npos)
      << bad.Error;
}
