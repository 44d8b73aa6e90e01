#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zelmar {
namespace {

using test::RunProcess;
using test::ZelmarToolPath;

TEST(ZelmarRun, ShowsOutputAndExitStatus)
{
  const auto r = RunProcess(ZelmarToolPath(), {"run", "--", "sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_NE(r.Output.find("out\n"), std::string::npos);
  EXPECT_NE(r.Output.find("err\n"), std::string::npos);
  EXPECT_NE(r.Output.find("Exit status: 3\n"), std::string::npos);

  const auto args = RunProcess(ZelmarToolPath(), {"run", "--", "printf", "[%s]", "a b", "--", "-x"});
  EXPECT_NE(args.Output.find("[a b][--][-x]\nExit status: 0\n"), std::string::npos) << args.Output;
}

TEST(ZelmarRun, MissingProgram)
{
  const auto r = RunProcess(ZelmarToolPath(), {"run", "--", "zelmar-no-such-program"});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Error.find("Cannot find \"zelmar-no-such-program\" on environment variable $PATH"),
            std::string::npos);
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"run"}).ExitStatus, 1);
}

} // namespace
} // namespace zelmar
