#pragma once
// Shared by the GL tests: the GL library's start-up for the whole test program, a
// display check, and re-running one test in a child process with Mesa's switches
// (MESA_GL_VERSION_OVERRIDE and the like are read when the driver starts).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/log.h"
#include "engine/gl/gl_initialization.h"
#include "support/test_env.h"

namespace zelmar::test {

} // namespace zelmar::test

// Declared here to keep Xlib's macros out of the tests.
struct _XDisplay;
extern "C" _XDisplay *XOpenDisplay(const char *DisplayName);
extern "C" int XCloseDisplay(_XDisplay *Display);

namespace zelmar::test {

/* Holds one connection to the display all along: an X server without -noreset
   resets when its last client leaves, and a test connecting during the reset would
   fail. (The common main starts the GL library with the engine.) */
class TGLTestEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    if (HaveDisplay())
      FKeepAlive = XOpenDisplay(nullptr);
  }
  void TearDown() override
  {
    if (FKeepAlive)
      XCloseDisplay(FKeepAlive);
    FKeepAlive = nullptr;
  }

private:
  static bool HaveDisplay()
  {
    const char *d = std::getenv("DISPLAY");
    return d && *d;
  }
  _XDisplay *FKeepAlive = nullptr;
};

inline testing::Environment *const GLTestEnvironment =
    testing::AddGlobalTestEnvironment(new TGLTestEnvironment);

inline bool HaveDisplay()
{
  const char *d = std::getenv("DISPLAY");
  return d && *d;
}

#define ZELMAR_REQUIRE_DISPLAY()                                                                             \
  do {                                                                                                       \
    if (!::zelmar::test::HaveDisplay())                                                                      \
      GTEST_SKIP() << "no X display (DISPLAY is not set)";                                                   \
  } while (false)

/* In the parent: runs the current test in a child process of this program with the
   extra environment Env ("NAME=VALUE"), expects it to pass and returns false. In
   the child: returns true, and the test body goes on with its checks. */
inline bool RunningInChild(const std::vector<std::string> &Env)
{
  const testing::TestInfo *Info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string Name = std::string(Info->test_suite_name()) + "." + Info->name();
  const char *Child = std::getenv("ZELMAR_GL_TEST_CHILD");
  if (Child && Name == Child)
    return true;
  char Self[4096];
  const ssize_t n = readlink("/proc/self/exe", Self, sizeof(Self) - 1);
  if (n <= 0) {
    ADD_FAILURE() << "cannot find this test program";
    return false;
  }
  Self[n] = 0;
  std::vector<std::string> ChildEnv = Env;
  ChildEnv.push_back("ZELMAR_GL_TEST_CHILD=" + Name);
  // The leak check stops every llvmpipe thread; on a loaded machine that can fail
  // with a fatal error of the checker itself. The parent process keeps it.
  ChildEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
  const TProcessResult r = RunProcess(Self, {"--gtest_filter=" + Name}, "", ChildEnv);
  EXPECT_EQ(r.ExitStatus, 0) << r.Output << r.Error;
  EXPECT_NE(r.Output.find("[  PASSED  ] 1 test"), std::string::npos) << r.Output << r.Error;
  return false;
}

/* The log lines remembered since the start (the log is not started in tests), newest last. */
inline std::vector<std::string> RecentLogLines()
{
  std::vector<std::string> Lines;
  for (Integer i = RecentLogLineCount() - 1; i >= 0; --i)
    Lines.push_back(RecentLogLine(i));
  return Lines;
}

inline bool LogContains(const std::string &Text)
{
  for (const std::string &l : RecentLogLines())
    if (l.find(Text) != std::string::npos)
      return true;
  return false;
}

} // namespace zelmar::test
