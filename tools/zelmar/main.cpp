// zelmar: the engine's command-line tool, one subcommand per capability.
//   zelmar [OPTIONS] COMMAND [ARGUMENTS...]
// The options before COMMAND are the tool's own (parsed with the engine's option
// parser); everything after COMMAND belongs to the subcommand.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/base_initialization.h"
#include "engine/base/exceptions.h"
#include "engine/files/files_initialization.h"
#include "engine/images/images_initialization.h"
#include "engine/x3d/x3d_initialization.h"
#include "engine/base/parameters.h"
#include "tools/zelmar/commands.h"

using namespace zelmar;

namespace {

enum TToolOption : Integer { toHelp, toVersion };

constexpr TOption ToolOptions[] = {
    {'h', "help", oaNone},
    {'v', "version", oaNone},
};

void PrintHelp()
{
  std::printf("Usage: zelmar [OPTIONS] COMMAND [ARGUMENTS...]\n\nCommands:\n");
  for (const auto &c : tool::Commands())
    std::printf("  %-12s %s\n", c.Name, c.Summary);
  std::printf("\nOptions:\n%s\n%s\n",
              OptionDescription("-h / --help", "Print this help message and exit.").c_str(),
              OptionDescription("-v / --version", "Print the version number and exit.").c_str());
}

void ToolOptionProc(Integer OptionNum, bool, const std::string &, const TSeparateArgs &, void *)
{
  switch (OptionNum) {
  case toHelp:
    PrintHelp();
    std::exit(0);
  case toVersion:
    std::printf("zelmar %s\n", ZelmarEngineVersion);
    std::exit(0);
  default:
    throw EInternalError("ToolOptionProc: unhandled OptionNum");
  }
}

int RunCommand(const std::string &Command, const tool::TArgs &Args)
{
  for (const auto &c : tool::Commands())
    if (Command == c.Name)
      return c.Run(Args);
  return tool::Fail("unknown command \"" + Command + "\" (see zelmar --help)");
}

} // namespace

int main(int argc, char **argv)
{
  try {
    InitializeZelmarBase(argc, argv);
    InitializeZelmarFiles();
    InitializeZelmarImages();
    InitializeZelmarX3D();
    // The tool's options: the parameters before the command.
    TParameters &Params = Parameters();
    Integer CommandIndex = 1;
    while (CommandIndex <= Params.High() && Params[CommandIndex].size() >= 2 &&
           Params[CommandIndex][0] == '-') {
      const bool EndOfOptions = Params[CommandIndex] == "--";
      ++CommandIndex;
      if (EndOfOptions)
        break;
    }
    TParameters ToolParams;
    for (Integer I = 0; I < CommandIndex; ++I)
      ToolParams.Add(Params[I]);
    ToolParams.ParseOptions(ToolOptions, &ToolOptionProc, nullptr, false);

    int Result;
    if (CommandIndex > Params.High()) {
      PrintHelp();
      Result = 1;
    } else
      Result = RunCommand(Params[CommandIndex],
                          tool::TArgs(Params.ToVector().begin() + CommandIndex + 1, Params.ToVector().end()));
    FinalizeZelmarX3D();
    FinalizeZelmarImages();
    FinalizeZelmarFiles();
    FinalizeZelmarBase();
    return Result;
  } catch (const std::exception &e) {
    return tool::Fail(ExceptionDescription(e));
  }
}
