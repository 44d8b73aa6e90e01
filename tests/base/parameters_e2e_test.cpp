/*
 * Runs the built tool as a separate process and checks its exit status, output and error text, so
 * the option parser is tested together with the way the tool reports its failures.
 */
#include <gtest/gtest.h>

#include "engine/base/exceptions.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(ToolOptions, HelpAndVersionGoThroughTheOptionParser)
{
  struct TCase {
    std::vector<std::string> Args;
    int ExitStatus;
    // OutputStart is only a prefix, so an empty one accepts any output, while Error must match in
    // full.
    std::string OutputStart, Error;
  } Cases[] = {
      {{"--help"}, 0, "Usage: zelmar [OPTIONS] COMMAND", ""},
      {{"-h"}, 0, "Usage: zelmar [OPTIONS] COMMAND", ""},
      {{"--version"}, 0, std::string("zelmar ") + ZelmarEngineVersion + "\n", ""},
      {{"-vh"}, 0, std::string("zelmar ") + ZelmarEngineVersion + "\n", ""}, // combined: -v runs first
      {{"--", "--help"}, 1, "", "zelmar: unknown command \"--help\" (see zelmar --help)\n"},
      {{"--nosuch", "info"}, 1, "", "zelmar: Invalid long option \"--nosuch\"\n"},
      {{"-x"}, 1, "", "zelmar: Invalid short option character \"x\" in parameter \"-x\"\n"},
      {{"--version=2"}, 1, "", "zelmar: Excessive argument for option --version\n"},
  };
  // In the case that starts with "--", option parsing ends there, so "--help" is taken as a
  // command name and the tool fails with status 1.
  for (const auto &C : Cases) {
    const auto R = RunProcess(ZelmarToolPath(), C.Args);
    EXPECT_EQ(R.ExitStatus, C.ExitStatus) << C.Args[0];
    EXPECT_EQ(R.Output.substr(0, C.OutputStart.size()), C.OutputStart) << C.Args[0];
    EXPECT_EQ(R.Error, C.Error) << C.Args[0];
  }
  // Options after the command belong to the command.
  const auto R = RunProcess(ZelmarToolPath(), {"info", "-v"});
  EXPECT_EQ(R.Error, "zelmar: info: unknown argument \"-v\"\n");
  const auto Help = RunProcess(ZelmarToolPath(), {"--help"});
  EXPECT_NE(Help.Output.find("\n  -v / --version        Print the version number and exit.\n"),
            std::string::npos);
}
