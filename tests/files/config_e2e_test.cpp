// zelmar config get/set as a process, checked with an independent XML reader (xmllint).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

// WorkDir lets a test name its file relatively, as in f.conf, and then look for the result under
// the temporary directory.
TProcessResult Zelmar(const std::vector<std::string> &Args, const std::string &WorkDir)
{
  return RunProcess(ZelmarToolPath(), Args, "", {}, WorkDir);
}

/* xmllint's answer without the line feed that some versions add. */
std::string XPath(const std::string &Expression, const std::string &File)
{
  const TProcessResult r = RunProcess("xmllint", {"--xpath", Expression, File});
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  std::string s = r.Output;
  // One line feed at most is dropped, and a result without one, or an empty one, stays as it is.
  if (s.ends_with('\n'))
    s.pop_back();
  return s;
}

} // namespace

TEST(ConfigTool, SetWritesAnAttributeThatXmllintReads)
{
  TTempDir dir;
  TProcessResult r = Zelmar({"config", "set", "f.conf", "display/width", "1280"}, dir.Path());
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  r = Zelmar({"config", "set", "f.conf", "my key/name", "Fudge & \"co\" <1>"}, dir.Path());
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;

  EXPECT_EQ(XPath("string(/CONFIG/display/@width)", dir.File("f.conf")), "1280");
  // A space cannot stand in an XML element name, so the key "my key" is stored as the element
  // _my_20key, 20 being the space in hexadecimal.
  EXPECT_EQ(XPath("string(/CONFIG/_my_20key/@name)", dir.File("f.conf")), "Fudge & \"co\" <1>");

  r = Zelmar({"config", "get", "f.conf", "display/width"}, dir.Path());
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_EQ(r.Output, "1280\n");
  r = Zelmar({"config", "get", dir.File("f.conf"), "my key/name"}, "/");
  EXPECT_EQ(r.Output, "Fudge & \"co\" <1>\n");

  // The display element exists here but has no height, and a missing value must be told from an
  // empty one by the exit status.
  r = Zelmar({"config", "get", "f.conf", "display/height"}, dir.Path());
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(r.Output, "");
}

TEST(ConfigTool, NeverReplacesAFileItCannotRead)
{
  TTempDir dir;
  WriteFile(dir.File("bad.conf"), "not xml at all");
  TProcessResult r = Zelmar({"config", "set", "bad.conf", "a/b", "1"}, dir.Path());
  EXPECT_NE(r.ExitStatus, 0);
  EXPECT_NE(r.Error.find("(in file "), std::string::npos) << r.Error;
  EXPECT_EQ(ReadFile(dir.File("bad.conf")), "not xml at all");

  // A directory in the file's place makes the read fail for another reason than bad XML, and it
  // has to stay too.
  std::filesystem::create_directory(dir.File("dir.conf"));
  r = Zelmar({"config", "set", "dir.conf", "a/b", "1"}, dir.Path());
  EXPECT_NE(r.ExitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("dir.conf")));

  r = Zelmar({"config", "set", "f.conf"}, dir.Path());
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Error.find("usage: zelmar config"), std::string::npos);
}
