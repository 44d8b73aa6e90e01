// The log of a real process: "zelmar info" starts it, to standard output or to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

/* The index of the first line equal to Line, or -1. */
int Find(const std::vector<std::string> &L, const std::string &Line)
{
  for (size_t i = 0; i < L.size(); ++i)
    if (L[i] == Line)
      return static_cast<int>(i);
  return -1;
}

/* Checks the header starting at line First and the two lines "zelmar info" writes. */
void ExpectLog(const std::vector<std::string> &L, int First)
{
  // First is -1 when Find met no header, so it is checked before at() uses it as an index. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GE(First, 0);
  ASSERT_GE(L.size(), static_cast<size_t>(First) + 8);
  const auto at = [&](int I) { return L[static_cast<size_t>(First + I)]; };
  EXPECT_EQ(at(0), "Log for \"zelmar\".");
  EXPECT_EQ(at(1), "  Version: 7.0-alpha.3.snapshot.");
  // rfind with position 0 can match only at the start, which makes this a prefix test; the rest of
  // the line varies with the run.
  EXPECT_EQ(at(2).rfind("  Started on ", 0), 0u);
  EXPECT_EQ(at(3), "  Zelmar Game Engine version: 7.0-alpha.3.snapshot.");
  EXPECT_EQ(at(4).rfind("  Compiled with ", 0), 0u);
  EXPECT_EQ(at(5).rfind("  Platform: ", 0), 0u);
  // Written before the start: replayed after the header, after what start-up logged.
  const int Printed = Find(L, "Info: Application properties printed");
  // Start-up may log lines of its own between the six header lines and this one, hence a lower
  // bound and not an exact index.
  EXPECT_GE(Printed, First + 6);
  ASSERT_GE(Printed, 0);
  ASSERT_LT(static_cast<size_t>(Printed) + 1, L.size());
  EXPECT_EQ(L[static_cast<size_t>(Printed) + 1], "Info: Log started");
}

} // namespace

TEST(LogProcess, PropertiesOnStandardOutputAndTheLogOnStandardErrorByDefault)
{
  const auto r = RunProcess(ZelmarToolPath(), {"info"}, "", {"ZELMAR_LOG="});
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  const auto lines = SplitLines(r.Output);
  EXPECT_EQ(lines.at(0), "Application name: zelmar");
  EXPECT_EQ(lines.at(1), "Caption: Zelmar engine tool");
  EXPECT_EQ(lines.at(2), "Version: 7.0-alpha.3.snapshot");
  EXPECT_EQ(lines.at(3), "Frame-rate limit: 120.00");
  EXPECT_NE(Find(lines, "Log: <stderr>"), -1) << r.Output;
  // Standard output carries only what the command prints.
  EXPECT_EQ(Find(lines, "Log for \"zelmar\"."), -1) << r.Output;
  const auto log = SplitLines(r.Error);
  // The header is searched for, so text ahead of it on standard error does not shift the lines
  // being checked.
  ExpectLog(log, Find(log, "Log for \"zelmar\"."));
}

TEST(LogProcess, LogFileOptionSendsTheLogToTheFile)
{
  TTempDir dir;
  // The path may follow as the next argument or after an equals sign; both forms must behave
  // alike.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"info", "--log-file", dir.File("a.log")},
        std::vector<std::string>{"info", "--log-file=" + dir.File("a.log")}}) {
    const auto r = RunProcess(ZelmarToolPath(), args, "", {"ZELMAR_LOG="});
    ASSERT_EQ(r.ExitStatus, 0) << r.Error;
    const auto out = SplitLines(r.Output);
    EXPECT_NE(Find(out, "Log: " + dir.File("a.log")), -1) << r.Output;
    EXPECT_EQ(Find(out, "Log for \"zelmar\"."), -1);
    const auto file = SplitLines(ReadFile(dir.File("a.log")));
    ExpectLog(file, 0);
    EXPECT_EQ(file.back(), "Info: Log started"); // nothing written after the replay
  }
}

TEST(LogProcess, ZelmarLogStdoutWinsOverTheLogFileButOnlyInLowerCase)
{
  TTempDir dir;
  const std::string file = dir.File("b.log");
  {
    // The log now shares standard output with the printed properties, so its header can start at
    // any line and has to be located.
    const auto r = RunProcess(ZelmarToolPath(), {"info", "--log-file", file}, "", {"ZELMAR_LOG=stdout"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Error;
    const auto out = SplitLines(r.Output);
    ExpectLog(out, Find(out, "Log for \"zelmar\"."));
    EXPECT_NE(Find(out, "Log: <stdout>"), -1);
  }
  {
    // In upper case the value does not select standard output, so the file option takes effect and
    // the header is the first line of the file.
    const auto r = RunProcess(ZelmarToolPath(), {"info", "--log-file", file}, "", {"ZELMAR_LOG=STDOUT"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Error;
    EXPECT_NE(Find(SplitLines(r.Output), "Log: " + file), -1) << r.Output;
    ExpectLog(SplitLines(ReadFile(file)), 0);
  }
}

TEST(LogProcess, UnwritableLogFileLeavesTheLogNotStarted)
{
  TTempDir dir;
  // The parent directories do not exist, so creating the file fails.
  const std::string file = dir.File("no/such/dir/c.log");
  const auto r = RunProcess(ZelmarToolPath(), {"info", "--log-file", file}, "", {"ZELMAR_LOG="});
  EXPECT_EQ(r.ExitStatus, 1);
  const auto out = SplitLines(r.Output);
  // The properties are still printed although the command ends with status 1.
  EXPECT_NE(Find(out, "Log: <logging-not-initialized>"), -1) << r.Output;
  EXPECT_EQ(Find(out, "Log for \"zelmar\"."), -1);
  // Comparing the whole text also proves that no header or replayed line reached standard error in
  // place of the file.
  EXPECT_EQ(r.Error, "zelmar: Warning: Log: Cannot create log file \"" + file + "\"\n");
}
