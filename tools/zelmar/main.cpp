// zelmar: the engine's command-line tool, one subcommand per capability.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/exceptions.h"
#include "tools/zelmar/commands.h"

using namespace zelmar;

namespace {

void PrintHelp()
{
  std::printf("Usage: zelmar COMMAND [ARGUMENTS...]\n\nCommands:\n");
  for (const auto &c : tool::Commands())
    std::printf("  %-12s %s\n", c.Name, c.Summary);
  std::printf("\nOptions:\n  -h, --help     show this help\n  -v, --version  show the version\n");
}

} // namespace

int main(int argc, char **argv)
{
  try {
    if (argc < 2) {
      PrintHelp();
      return 1;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
      PrintHelp();
      return 0;
    }
    if (command == "--version" || command == "-v") {
      std::printf("zelmar %s\n", ZelmarEngineVersion);
      return 0;
    }
    tool::TArgs args(argv + 2, argv + argc);
    for (const auto &c : tool::Commands())
      if (command == c.Name)
        return c.Run(args);
    return tool::Fail("unknown command \"" + command + "\" (see zelmar --help)");
  } catch (const std::exception &e) {
    return tool::Fail(ExceptionDescription(e));
  }
}
