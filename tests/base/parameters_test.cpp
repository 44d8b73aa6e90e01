/*
 * Checks the command-line parser, the parameter list it works on and the help text made for
 * options. Most parsing tests go through Parse, which runs a small option table over a list and
 * collects every callback as a TCall, so that a whole run can be compared at once. Handled options
 * leave the list and the rest stays in order, which is why the tests look at both the calls and
 * what is left. The last test works on the process-wide list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/parameters.h"

using namespace zelmar;

namespace {

struct TCall {
  Integer OptionNum;
  bool HasArgument;
  std::string Argument;
  std::vector<std::string> SeparateArgs; // the non-empty ones
  bool operator==(const TCall &) const = default;
};

// Matches the parser's plain-function callback; Data is the vector of calls that the parser passes
// through untouched.
void Record(Integer OptionNum, bool HasArgument, const std::string &Argument,
            const TSeparateArgs &SeparateArgs, void *Data)
{
  TCall C{OptionNum, HasArgument, Argument, {}};
  // The slots count from 1. Empty ones are dropped, so an option without separate arguments
  // compares equal to an empty list.
  for (Integer K = 1; K <= 9; ++K)
    if (!SeparateArgs[K].empty())
      C.SeparateArgs.push_back(SeparateArgs[K]);
  static_cast<std::vector<TCall> *>(Data)->push_back(C);
}

// The parser reports an option by its index in the table below, so these names must stay in the
// same order as its rows.
enum { opHelp, opVersion, opLogFile, opLevel, opOptional, opPosition };
// A short name of 0 means that the option has only its long form.
constexpr TOption TestOptions[] = {
    {'h', "help", oaNone},    {'v', "version", oaNone},      {'l', "log-file", oaRequired},
    {0, "level", oaRequired}, {'o', "optional", oaOptional}, {'p', "position", oaRequired3Separate},
};

/* Parses Params (program name "prog" added) and returns the calls; Left gets what stays. */
std::vector<TCall> Parse(std::vector<std::string> Params, std::vector<std::string> *Left = nullptr,
                         bool OnlyKnown = false)
{
  // The first entry is the program name, which the parser leaves alone. It is added here and cut
  // off again below, so the cases list only real parameters.
  Params.insert(Params.begin(), "prog");
  TParameters P(Params);
  std::vector<TCall> Calls;
  P.ParseOptions(TestOptions, &Record, &Calls, OnlyKnown);
  if (Left)
    *Left = std::vector<std::string>(P.ToVector().begin() + 1, P.ToVector().end());
  return Calls;
}

// Catches E and classes derived from it; any other exception escapes and fails the test. Asking
// for a base class therefore also checks the class hierarchy.
template <class E> std::string ErrorOf(std::vector<std::string> Params, bool OnlyKnown = false)
{
  try {
    Parse(std::move(Params), nullptr, OnlyKnown);
  } catch (const E &Error) {
    return Error.Message();
  }
  return "(no exception)";
}

} // namespace

TEST(Parameters, ParsesLongAndShortForms)
{
  std::vector<std::string> Left;
  struct TCase {
    std::vector<std::string> In;
    std::vector<TCall> Calls;
    std::vector<std::string> Left;
  } Cases[] = {
      {{"--log-file=x.log", "game.lvl"}, {{opLogFile, true, "x.log", {}}}, {"game.lvl"}},
      {{"--log-file", "x.log", "game.lvl"}, {{opLogFile, true, "x.log", {}}}, {"game.lvl"}},
      {{"-l", "-dash-value"}, {{opLogFile, true, "-dash-value", {}}}, {}},
      {{"a", "-hv", "b"}, {{opHelp, false, "", {}}, {opVersion, false, "", {}}}, {"a", "b"}},
      {{"--level=a=b"}, {{opLevel, true, "a=b", {}}}, {}},
      {{"-ho=x"}, {{opHelp, false, "", {}}, {opOptional, true, "x", {}}}, {}},
      {{"--optional", "x"}, {{opOptional, false, "", {}}}, {"x"}},
      {{"-p", "1", "2", "3", "4"}, {{opPosition, false, "", {"1", "2", "3"}}}, {"4"}},
      {{"-", "x", "--", "--help"}, {}, {"-", "x", "--help"}},
  };
  // A required argument is taken from the next parameter even if it starts with a dash, and only
  // the first "=" splits, so "--level=a=b" gives "a=b". An optional argument counts only after
  // "=", so in "--optional x" the x stays behind. "-p" takes three parameters and leaves the "4".
  // A lone "-" is an ordinary parameter, while "--" is removed and ends the parsing.
  for (const auto &C : Cases) {
    EXPECT_EQ(Parse(C.In, &Left), C.Calls) << C.In[0];
    EXPECT_EQ(Left, C.Left) << C.In[0];
  }
}

TEST(Parameters, OnlyKnownOptionsLeavesTheRest)
{
  std::vector<std::string> Left;
  EXPECT_EQ(Parse({"--other", "-abc", "-x", "--help", "-hv", "-v", "--", "-h"}, &Left, true),
            (std::vector<TCall>{{opHelp, false, "", {}}, {opVersion, false, "", {}}}));
  // Combined short options stay as a whole, even "-hv", where both letters are known; only the
  // separate "-v" is handled. "--" is kept here, so a later full parse still stops at it.
  EXPECT_EQ(Left, (std::vector<std::string>{"--other", "-abc", "-x", "-hv", "--", "-h"}));
}

TEST(Parameters, ErrorMessages)
{
  EXPECT_EQ(ErrorOf<EInvalidParams>({"-=x"}), "Invalid empty parameter \"-=x\"");
  EXPECT_EQ(ErrorOf<EInvalidParams>({"--=x"}), "Invalid empty parameter \"--=x\"");
  EXPECT_EQ(ErrorOf<EInvalidLongOption>({"--nosuch=1"}), "Invalid long option \"--nosuch=1\"");
  EXPECT_EQ(ErrorOf<EInvalidShortOption>({"-hq"}),
            "Invalid short option character \"q\" in parameter \"-hq\"");
  // Built with an explicit length, because the conversion from a literal would stop at the null
  // character.
  EXPECT_EQ(ErrorOf<EInvalidShortOption>({std::string("-\0", 2)}),
            "Invalid short option character \"#0 (null char)\" in parameter \"-" + std::string(1, '\0') +
                "\"");
  EXPECT_EQ(
      ErrorOf<EMissingOptionArgument>({"-lh"}),
      "Missing argument for short option -l; when combining short options only the last option can have an "
      "argument");
  EXPECT_EQ(ErrorOf<EMissingOptionArgument>({"x", "--level"}), "Missing argument for option --level");
  EXPECT_EQ(ErrorOf<EMissingOptionArgument>({"-l"}), "Missing argument for option -l");
  EXPECT_EQ(ErrorOf<EExcessiveOptionArgument>({"--help=yes"}), "Excessive argument for option --help");
  EXPECT_EQ(
      ErrorOf<EExcessiveOptionArgument>({"--position=1"}),
      "Option --position requires 3 arguments, you cannot give them using the form --option=argument, you "
      "must give all the arguments as separate parameters");
  EXPECT_EQ(ErrorOf<EMissingOptionArgument>({"--position", "1", "2"}),
            "Not enough arguments for option --position, this option needs 3 arguments but we have only 2");
  // All are EInvalidParams, shown to the user without the class name.
  EXPECT_EQ(ErrorOf<EShortErrorMessage>({"--nosuch"}), "Invalid long option \"--nosuch\"");
  // With OnlyKnown an unknown option is no error and simply stays in the list.
  EXPECT_EQ(ErrorOf<EInvalidParams>({"--nosuch"}, true), "(no exception)");
}

TEST(Parameters, ErrorsKeepEarlierDeletions)
{
  TParameters P{"prog", "-h", "keep", "--nosuch"};
  std::vector<TCall> Calls;
  // The failure undoes nothing: "-h" has already been reported and removed, while the parameter
  // that caused the error is still in the list.
  EXPECT_THROW(P.ParseOptions(TestOptions, &Record, &Calls, false), EInvalidLongOption);
  EXPECT_EQ(Calls.size(), 1u);
  EXPECT_EQ(P.ToVector(), (std::vector<std::string>{"prog", "keep", "--nosuch"}));
}

TEST(Parameters, MethodForm)
{
  struct TReceiver {
    std::vector<Integer> Got;
    void Option(Integer OptionNum, bool, const std::string &, const TSeparateArgs &)
    {
      Got.push_back(OptionNum);
    }
  } Receiver;
  TParameters P{"prog", "--version", "-h"};
  P.ParseOptions(TestOptions, TOptionMethod::Method<&TReceiver::Option>(&Receiver), false);
  EXPECT_EQ(Receiver.Got, (std::vector<Integer>{opVersion, opHelp}));
  // High is the index of the last parameter, so 0 means that only the program name is left.
  EXPECT_EQ(P.High(), 0);
}

TEST(Parameters, CheckHighAndIsPresent)
{
  TParameters Two{"prog", "a", "b"};
  // These checks report by throwing, so returning at all is the success.
  Two.CheckHigh(2);
  Two.CheckHighAtLeast(1);
  Two.CheckHighAtMost(3);
  // Takes the check as a pointer to a member function, so one helper serves all three.
  auto Message = [](TParameters P, void (TParameters::*Check)(Integer) const, Integer Value) {
    try {
      (P.*Check)(Value);
    } catch (const EInvalidParams &E) {
      return E.Message();
    }
    return std::string("(no exception)");
  };
  EXPECT_EQ(Message({"prog", "a"}, &TParameters::CheckHigh, 2), "Expected 1 more parameter");
  // Five entries make High 4, which is 2 more than wanted; a difference of 1 gives the singular.
  EXPECT_EQ(Message({"prog", "a", "b", "c", "d"}, &TParameters::CheckHigh, 2), "Expected 2 less parameters");
  EXPECT_EQ(Message({"prog"}, &TParameters::CheckHighAtLeast, 3), "Expected 3 more parameters");
  EXPECT_EQ(Message({"prog", "a", "b"}, &TParameters::CheckHighAtMost, 1), "Expected 1 less parameter");
  EXPECT_EQ(PluralParameters(0), "0 parameters");

  TParameters P{"--help", "x"};
  EXPECT_FALSE(P.IsPresent({"--help"})); // never the program name
  // One match among the given names is enough, and the comparison is case-sensitive, as the next
  // line shows.
  EXPECT_TRUE(P.IsPresent({"-h", "x"}));
  EXPECT_FALSE(P.IsPresent({"X"}));
}

TEST(Parameters, OptionDescription)
{
  EXPECT_EQ(OptionDescription("-x", "Short."), "  -x" + std::string(20, ' ') + "Short.");
  // 24 or more characters with the indent: the description starts on the next line.
  EXPECT_EQ(OptionDescription("--a-rather-long-name12", "D."),
            "  --a-rather-long-name12\n" + std::string(24, ' ') + "D.");
  // Indent and name take 22 characters, which leaves just the two blanks before column 25. The
  // name above is two characters longer and no longer fits.
  EXPECT_EQ(OptionDescription("--a-rather-long-name", "D."), "  --a-rather-long-name  D.");
  // Wrapped at 51 characters on the last blank, continuation lines from column 25.
  std::string Words;
  for (int I = 0; I < 12; ++I)
    Words += I ? " word" : "word";
  std::string Ten;
  for (int I = 0; I < 10; ++I)
    Ten += I ? " word" : "word";
  // Ten words take 10 * 4 + 9 = 49 characters. An eleventh would make 54, more than the 51
  // allowed, so the last two words move to the next line.
  EXPECT_EQ(OptionDescription("-w", Words),
            "  -w" + std::string(20, ' ') + Ten + "\n" + std::string(24, ' ') + "word word");
  // A word longer than the width is cut; line breaks in the text keep the indent.
  EXPECT_EQ(OptionDescription("-c", std::string(60, 'x') + "\nend"),
            "  -c" + std::string(20, ' ') + std::string(51, 'x') + "\n" + std::string(24, ' ') +
                std::string(9, 'x') + "\n" + std::string(24, ' ') + "end");
}

TEST(Parameters, StandardOptions)
{
  auto Options = StandardOptions();
  ASSERT_EQ(Options.size(), 7u);
  // The enumerators serve as indexes into the table, so both must keep the same order.
  EXPECT_EQ(Options[Integer(TStandardOption::Help)].Short, 'h');
  EXPECT_EQ(Options[Integer(TStandardOption::Version)].Long, "version");
  EXPECT_EQ(Options[Integer(TStandardOption::PretendTouchDevice)].Long, "pretend-touch-device");

  // Mixes standard options with parameters meant for the program itself. Since only known options
  // are handled, "--fullscreen" and the combined "-hv" stay in the list for a second parse.
  TParameters P{"game",           "--log-file", "x.log", "--fullscreen", "-hv", "--capabilities=force-modern",
                "--no-limit-fps", "level1"};
  std::vector<TCall> Calls;
  P.ParseOptions(StandardOptions(), &Record, &Calls, true);
  EXPECT_EQ(Calls, (std::vector<TCall>{{Integer(TStandardOption::LogFile), true, "x.log", {}},
                                       {Integer(TStandardOption::Capabilities), true, "force-modern", {}},
                                       {Integer(TStandardOption::NoLimitFps), false, "", {}}}));
  EXPECT_EQ(P.ToVector(), (std::vector<std::string>{"game", "--fullscreen", "-hv", "level1"}));

  const std::string Help = StandardOptionsHelp();
  EXPECT_EQ(Help.substr(0, Help.find('\n')), "  -h / --help           Print this help message and exit.");
  EXPECT_NE(Help.find("\n  --capabilities automatic|force-fixed-function|force-modern\n" +
                      std::string(24, ' ') + "Force OpenGL context"),
            std::string::npos);
}

TEST(Parameters, ProcessCommandLine)
{
  // Without arguments the list comes from the real command line of this test program.
  InitializeParameters();
  ASSERT_GE(Parameters().Count(), 1);
  EXPECT_NE(Parameters()[0].find("test_base"), std::string::npos);
  // The empty last argument must survive as an entry of its own, so the count is 3 and index 3 is
  // the first one out of range.
  const char *Argv[] = {"prog", "one", ""};
  InitializeParameters(3, Argv);
  EXPECT_EQ(Parameters().ToVector(), (std::vector<std::string>{"prog", "one", ""}));
  EXPECT_THROW(Parameters()[3], EListError);
  FinalizeParameters();
}
