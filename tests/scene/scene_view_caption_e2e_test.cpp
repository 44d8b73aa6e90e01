// "zelmar view FILE": the window title is the scene's caption, the WorldInfo title of the
// model (xdotool finds the window by it on the display the tests run on).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(SceneViewCaption, WindowTitleIsTheWorldInfoTitle)
{
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    GTEST_SKIP() << "no display";
  ASSERT_EQ(RunProcess("xdotool", {"version"}).ExitStatus, 0)
      << "xdotool is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  const std::string File = Dir.File("hall.x3dv");
  WriteFile(File, "#X3D V3.2 utf8\nPROFILE Interchange\nWorldInfo { title \"Crumb Hall 7\" }\n"
                  "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                  "coordIndex [ 0 1 2 -1 ] } }\n");
  const pid_t Child = fork();
  if (Child == 0) {
    execl(ZelmarToolPath(), "zelmar", "view", File.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(Child, 0);
  const std::string Found = FindWindowByName("^Zelmar view - Crumb Hall 7 ");
  kill(Child, SIGKILL);
  int Status = 0;
  waitpid(Child, &Status, 0);
  EXPECT_NE(Found, "") << "no window titled by the WorldInfo";
}
