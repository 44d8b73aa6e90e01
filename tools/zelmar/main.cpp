// zelmar: the engine's command-line tool, one subcommand per capability.
//   zelmar [OPTIONS] COMMAND [ARGUMENTS...]
// The options before COMMAND are the tool's own (parsed with the engine's option
// parser); everything after COMMAND belongs to the subcommand.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/parameters.h"
#include "engine/engine_initialization.h"
#include "engine/files/http_reader.h"
#include "tools/zelmar/commands.h"

using namespace zelmar;

namespace {

enum TToolOption : Integer { toHelp, toVersion };

constexpr TOption ToolOptions[] = {
    {'h', "help", oaNone},
    {'v', "version", oaNone},
};

/* Text wrapped at Width columns, every line but the first indented by Indent spaces;
   an option in brackets ("[--size WxH]") stays on one line. */
std::string Wrapped(const std::string &Text, std::size_t Indent, std::size_t Width)
{
  std::string Result, Line;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find(' ', Start);
    if (End == std::string::npos)
      End = Text.size();
    // Up to the closing bracket of an opening one.
    if (Text[Start] == '[') {
      const std::size_t Close = Text.find(']', Start);
      if (Close != std::string::npos && Close >= End)
        End = std::min(Text.find(' ', Close), Text.size());
    }
    const std::string Word = Text.substr(Start, End - Start);
    if (!Line.empty() && Indent + Line.size() + 1 + Word.size() > Width) {
      Result += Line + "\n" + std::string(Indent, ' ');
      Line.clear();
    }
    Line += (Line.empty() ? "" : " ") + Word;
    Start = End + 1;
  }
  return Result + Line;
}

void PrintHelp()
{
  std::printf("Usage: zelmar [OPTIONS] COMMAND [ARGUMENTS...]\n\nCommands:\n");
  constexpr std::size_t Column = 15;
  for (const auto &c : tool::Commands()) {
    std::string Head = std::string("  ") + c.Name;
    Head = Head.size() < Column ? Head + std::string(Column - Head.size(), ' ')
                                : Head + "\n" + std::string(Column, ' ');
    std::printf("%s%s\n", Head.c_str(), Wrapped(c.Summary, Column, 100).c_str());
  }
  std::printf("\n\"zelmar COMMAND --help\" prints the usage and the options of a command. The commands that\n"
              "load a model print its warnings on standard error; --quiet turns them off.\n");
  std::printf("\nOptions:\n%s\n%s\n",
              OptionDescription("-h / --help", "Print this help message and exit.").c_str(),
              OptionDescription("-v / --version", "Print the version number and exit.").c_str());
}

/* Raised by the option parser's callback: --help or --version answer at once,
   before the remaining options are parsed, and the engine still shuts down. */
struct TAnswerAndStop {
  Integer Option;
};

void ToolOptionProc(Integer OptionNum, bool, const std::string &, const TSeparateArgs &, void *)
{
  switch (OptionNum) {
  case toHelp:
  case toVersion:
    throw TAnswerAndStop{OptionNum};
  default:
    throw EInternalError("ToolOptionProc: unhandled OptionNum");
  }
}

/* A command's arguments as it reads them: "--quiet" taken out (it turns the model
   warnings off), the value options in the form its parser reads. */
tool::TArgs CommandArguments(const tool::TCommand &Command, const tool::TArgs &Args)
{
  tool::TArgs Rest;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--") {
      Rest.insert(Rest.end(), Args.begin() + std::ptrdiff_t(I), Args.end());
      break;
    }
    if (Args[I] == "--quiet")
      tool::SetQuiet(true);
    else
      Rest.push_back(Args[I]);
  }
  return tool::NormalizeOptionForms(Command, Rest);
}

int RunCommand(const std::string &Command, const tool::TArgs &Args)
{
  for (const auto &c : tool::Commands())
    if (Command == c.Name) {
      tool::SetCommandName(c.Name);
      // "zelmar COMMAND [VERB] --help": the command's usage, whatever else is given.
      if (c.Usage && tool::AsksForHelp(Args)) {
        std::fputs(c.Usage, stdout);
        return 0;
      }
      const tool::TArgs Arguments = CommandArguments(c, Args);
      if (const std::string Unknown = tool::UnknownOption(c, Arguments); !Unknown.empty())
        return tool::Fail("unknown option \"" + Unknown + "\" (zelmar " + c.Name +
                          " --help lists the options)");
      tool::AllowDownloadsFrom(Arguments);
      return c.Run(Arguments);
    }
  return tool::Fail("unknown command \"" + Command + "\" (see zelmar --help)");
}

/* Everything between the engine's start-up and shutdown. */
int Run()
{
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
  try {
    ToolParams.ParseOptions(ToolOptions, &ToolOptionProc, nullptr, false);
  } catch (const TAnswerAndStop &Answer) {
    if (Answer.Option == toHelp)
      PrintHelp();
    else
      std::printf("zelmar %s\n", ZelmarEngineVersion);
    return 0;
  }

  if (CommandIndex > Params.High()) {
    PrintHelp();
    return 1;
  }
  return RunCommand(Params[CommandIndex],
                    tool::TArgs(Params.ToVector().begin() + CommandIndex + 1, Params.ToVector().end()));
}

/* --help or --version as the first argument: answered before the engine starts,
   which it does not need. Returns false for anything else. */
bool AnswerBeforeStart(int Argc, char **Argv)
{
  if (Argc < 2)
    return false;
  const std::string First = Argv[1];
  if (First == "-h" || First == "--help")
    PrintHelp();
  else if (First == "-v" || First == "--version")
    std::printf("zelmar %s\n", ZelmarEngineVersion);
  else
    return false;
  return true;
}

} // namespace

int main(int argc, char **argv)
{
  if (AnswerBeforeStart(argc, argv))
    return 0;
  int Result;
  try {
    InitializeZelmarEngine(argc, argv);
    // Every command reads http and https URLs, waiting for them.
    EnableBlockingDownloads = true;
    tool::ShowDownloadProgress();
    // The version the engine's own options (window --version) print.
    ApplicationProperties().SetVersion(ZelmarEngineVersion);
    Result = Run();
  } catch (const std::exception &e) {
    Result = tool::Fail(ExceptionDescription(e));
  }
  // Also after a failed command: nothing the engine holds is left to static destruction.
  try {
    FinalizeZelmarEngine();
  } catch (const std::exception &e) {
    Result = tool::Fail(ExceptionDescription(e));
  }
  return Result;
}
