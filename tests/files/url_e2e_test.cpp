// The data location is detected once per process, so each scenario runs the
// zelmar tool in its own process with HOME, XDG_CONFIG_HOME and the working
// directory pointed at temporary directories.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

struct TScenario {
  TTempDir Root;
  std::string Home() const { return Root.File("home"); }
  std::string Work() const { return Root.File("work"); }
  TScenario()
  {
    std::filesystem::create_directories(Home());
    std::filesystem::create_directories(Work());
  }
  TProcessResult Run(const std::vector<std::string> &Args, const std::string &Xdg = "") const
  {
    return RunProcess(ZelmarToolPath(), Args, "", {"HOME=" + Home(), "XDG_CONFIG_HOME=" + Xdg}, Work());
  }
};

int Count(const std::string &Text, const std::string &What)
{
  int n = 0;
  for (size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p + 1))
    ++n;
  return n;
}

} // namespace

TEST(UrlTool, DataLocationPrefersHomeOverWorkingDirectory)
{
  TScenario s;
  std::filesystem::create_directories(s.Home() + "/.local/share/zelmar");
  std::filesystem::create_directories(s.Work() + "/data");
  const TProcessResult r = s.Run({"url", "resolve", "zelmar-data:/gfx/a.png", "zelmar-data:/b%20c.png#x"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  const std::string loc = "file://" + s.Home() + "/.local/share/zelmar/";
  EXPECT_EQ(r.Output, loc + "gfx/a.png\n" + loc + "b%20c.png\n");
  EXPECT_EQ(Count(r.Error, "Path: Program data path detected as"), 1) << r.Error;
}

TEST(UrlTool, DataLocationInWorkingDirectoryData)
{
  TScenario s;
  std::filesystem::create_directories(s.Work() + "/data");
  WriteFile(s.Home() + "/.local", "a regular file is no candidate");
  const TProcessResult r = s.Run({"url", "resolve", "zelmar-data:gfx/a.png"});
  EXPECT_EQ(r.Output, "file://" + s.Work() + "/data/gfx/a.png\n");
}

TEST(UrlTool, DataLocationThroughSymbolicLink)
{
  TScenario s;
  std::filesystem::create_directories(s.Root.File("real"));
  std::filesystem::create_directory_symlink(s.Root.File("real"), s.Work() + "/data");
  const TProcessResult r = s.Run({"url", "resolve", "zelmar-data:/x"});
  EXPECT_EQ(r.Output, "file://" + s.Work() + "/data/x\n");
}

TEST(UrlTool, DataLocationFallsBackToWorkingDirectoryAndStaysInside)
{
  TScenario s;
  const TProcessResult r = s.Run({"url", "resolve", "zelmar-data:/a.png", "zelmar-data:/../../etc/passwd",
                                  "zelmar-data:/x/%2e%2e/%2e%2e/y"});
  EXPECT_EQ(r.Output,
            "file://" + s.Work() + "/a.png\nfile://" + s.Work() + "/etc/passwd\nfile://" + s.Work() + "/y\n");
  const TProcessResult f = s.Run({"url", "tofile", "zelmar-data:/../../../../etc/passwd"});
  EXPECT_EQ(f.Output, s.Work() + "/etc/passwd\n");
}

TEST(UrlTool, ConfigLocationFromEnvironment)
{
  TScenario s;
  const TProcessResult home = s.Run({"url", "resolve", "zelmar-config:/a.conf"});
  EXPECT_EQ(home.Output, "file://" + s.Home() + "/.config/zelmar/a.conf\n");
  const TProcessResult xdg =
      s.Run({"url", "resolve", "zelmar-config:/a.conf", "zelmar-config:/../../../x"}, s.Root.File("cfg"));
  EXPECT_EQ(xdg.Output,
            "file://" + s.Root.File("cfg") + "/zelmar/a.conf\nfile://" + s.Root.File("cfg") + "/zelmar/x\n");
}

TEST(UrlTool, CombineMimeAndToFile)
{
  TScenario s;
  EXPECT_EQ(s.Run({"url", "combine", "http://h/a/b/c.x3d", "../d.png"}).Output, "http://h/a/d.png\n");
  EXPECT_EQ(s.Run({"url", "combine", "file:///x/y.wrl", "../../../z.png"}).Output, "file:///z.png\n");
  EXPECT_EQ(s.Run({"url", "combine", "http://a", "g"}).Output, "http://a/g\n");
  EXPECT_EQ(s.Run({"url", "combine", "http://a", "evil.com/x"}).Output, "http://a/evil.com/x\n");
  EXPECT_EQ(s.Run({"url", "mime", "scene.x3d.gz"}).Output, "model/x3d+xml\n");
  EXPECT_EQ(s.Run({"url", "mime", "noext"}).Output, "\n");
  EXPECT_EQ(s.Run({"url", "tofile", "file:///tmp/a%20b.png"}).Output, "/tmp/a b.png\n");
  const TProcessResult bad = s.Run({"url", "frobnicate"});
  EXPECT_EQ(bad.ExitStatus, 1);
  EXPECT_NE(bad.Error.find("usage: zelmar url"), std::string::npos);
}
