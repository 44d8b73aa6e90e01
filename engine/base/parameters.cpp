/*
 * Holds the command line as a list, with the program name at index 0, and takes options out of it.
 * ParseOptions looks each option up in the caller's table, removes it together with its arguments
 * and calls a handler with its table index, so that positional parameters remain for the CheckHigh
 * family to count. The process-wide list is filled from main's arguments or, on first use, from
 * /proc/self/cmdline.
 */
#include "engine/base/parameters.h"

#include <cstdio>
#include <memory>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

TGlobalOwner<TParameters> GParameters;

/* Splits an option parameter after its dashes (Skip of them) at the first "=". */
void SplitOption(const std::string &S, std::size_t Skip, std::string &Name, bool &HasArgument,
                 std::string &Argument)
{
  // Only the first "=" splits: "--a=b=c" gives the name "a" and the argument "b=c". "--a=" has an
  // argument that is empty, which differs from "--a", which has none.
  const std::size_t Equals = S.find('=', Skip);
  HasArgument = Equals != std::string::npos;
  if (HasArgument) {
    Name = S.substr(Skip, Equals - Skip);
    Argument = S.substr(Equals + 1);
  } else {
    Name = S.substr(Skip);
    Argument.clear();
  }
}

// Returns the index in Options, which the handler later receives as the option number, or -1. An
// empty Long marks an option with only a short form.
Integer FindLong(std::span<const TOption> Options, const std::string &Name)
{
  for (std::size_t I = 0; I < Options.size(); ++I)
    if (!Options[I].Long.empty() && Options[I].Long == Name)
      return static_cast<Integer>(I);
  return -1;
}

// Short 0 marks an option without a short form; skipping those keeps a null character from
// matching them.
Integer FindShort(std::span<const TOption> Options, char C)
{
  for (std::size_t I = 0; I < Options.size(); ++I)
    if (Options[I].Short != 0 && Options[I].Short == C)
      return static_cast<Integer>(I);
  return -1;
}

std::string ShortOptionCharText(char C)
{
  return C == 0 ? std::string("#0 (null char)") : std::string(1, C);
}

// Adapter between the two ParseOptions overloads: Data carries the address of the caller's
// TOptionMethod.
void CallOptionMethod(Integer OptionNum, bool HasArgument, const std::string &Argument,
                      const TSeparateArgs &SeparateArgs, void *Data)
{
  (*static_cast<const TOptionMethod *>(Data))(OptionNum, HasArgument, Argument, SeparateArgs);
}

// The position is the option number given to handlers (0 for help, 2 for log-file), so inserting
// or reordering entries renumbers them.
constexpr TOption GStandardOptions[] = {
    {'h', "help", oaNone},
    {'v', "version", oaNone},
    {0, "log-file", oaRequired},
    {0, "display", oaRequired},
    {0, "no-limit-fps", oaNone},
    {0, "capabilities", oaRequired},
    {0, "pretend-touch-device", oaNone},
};

} // namespace

// TSeparateArgs ----------------------------------------------------------------------

Integer TSeparateArgs::CheckedIndex(Integer Index)
{
  // Callers count from 1 and the storage from 0: index 9 becomes 8.
  if (Index < 1 || Index > 9)
    throw EArgumentOutOfRangeException(Format("TSeparateArgs: index %d out of range 1..9", {Index}));
  return Index - 1;
}

const TSeparateArgs &EmptySeparateArgs()
{
  static const TSeparateArgs Empty;
  return Empty;
}

// TParameters ------------------------------------------------------------------------

const std::string &TParameters::operator[](Integer Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

std::string &TParameters::operator[](Integer Index)
{
  // Reuses the range check of the const overload; casting const away is valid because this object
  // is not const.
  return const_cast<std::string &>(static_cast<const TParameters &>(*this)[Index]);
}

void TParameters::Insert(Integer Index, const std::string &S)
{
  // Index equal to Count() is accepted and appends.
  if (Index < 0 || Index > Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  FItems.insert(FItems.begin() + Index, S);
}

// The discarded access is there for its range check: it raises EListError before erase could get
// an invalid iterator.
void TParameters::Delete(Integer Index)
{
  (void)(*this)[Index];
  FItems.erase(FItems.begin() + Index);
}

// Compares the last index, so the program name is not counted. With three parameters and
// ParamValue 1 the message is "Expected 2 less parameters".
void TParameters::CheckHigh(Integer ParamValue) const
{
  if (High() == ParamValue)
    return;
  if (ParamValue < High())
    throw EInvalidParams("Expected " + PluralParameters(High() - ParamValue, " less"));
  throw EInvalidParams("Expected " + PluralParameters(ParamValue - High(), " more"));
}

void TParameters::CheckHighAtLeast(Integer ParamValue) const
{
  if (High() < ParamValue)
    throw EInvalidParams("Expected " + PluralParameters(ParamValue - High(), " more"));
}

void TParameters::CheckHighAtMost(Integer ParamValue) const
{
  if (High() > ParamValue)
    throw EInvalidParams("Expected " + PluralParameters(High() - ParamValue, " less"));
}

bool TParameters::IsPresent(std::span<const std::string_view> Values) const
{
  // Starts at 1 to skip the program name. Whole parameters are compared, so "--log-file=x" does
  // not match "--log-file".
  for (std::size_t I = 1; I < FItems.size(); ++I)
    for (std::string_view V : Values)
      if (FItems[I] == V)
        return true;
  return false;
}

void TParameters::ParseOptions(std::span<const TOption> Options, TOptionProc OptionProc, void *Data,
                               bool ParseOnlyKnownOptions)
{
  Integer I = 1;
  while (I <= High()) {
    // A copy, because the item is deleted below while S and the parts taken from it are still in
    // use.
    const std::string S = FItems[static_cast<std::size_t>(I)];
    if (S == "--") {
      // When only known options are parsed the "--" stays, so that a later full parse still stops
      // there.
      if (!ParseOnlyKnownOptions)
        Delete(I);
      return;
    }
    // A lone "-" counts as a positional parameter, as does an empty one.
    if (S.size() < 2 || S[0] != '-') {
      ++I;
      continue;
    }

    std::string Name, Argument, DisplayName;
    bool HasArgument;
    Integer OptionNum;
    std::vector<Integer> Combined; // short options before the last one of a combined parameter
    const bool IsLong = S[1] == '-';
    SplitOption(S, IsLong ? 2 : 1, Name, HasArgument, Argument);
    // Reached by "--=x" or "-=x", and raised even when only known options are parsed.
    if (Name.empty())
      throw EInvalidParams("Invalid empty parameter \"" + S + "\"");

    if (IsLong) {
      OptionNum = FindLong(Options, Name);
      if (OptionNum < 0) {
        if (ParseOnlyKnownOptions) {
          ++I;
          continue;
        }
        throw EInvalidLongOption("Invalid long option \"" + S + "\"");
      }
      DisplayName = "--" + std::string(Options[OptionNum].Long);
    } else {
      // Combined short options such as "-hv" are left whole in this mode, even if each character
      // is known.
      if (ParseOnlyKnownOptions && Name.size() > 1) {
        ++I;
        continue;
      }
      OptionNum = -1;
      // All characters are looked up before any handler runs. With the standard options "-hv" puts
      // 0 in Combined and 1 in OptionNum.
      for (std::size_t K = 0; K < Name.size(); ++K) {
        const Integer Found = FindShort(Options, Name[K]);
        if (Found < 0) {
          if (ParseOnlyKnownOptions)
            break; // a single unknown character: leave the parameter
          throw EInvalidShortOption(Format("Invalid short option character \"%s\" in parameter \"%s\"",
                                           {ShortOptionCharText(Name[K]), S}));
        }
        if (K + 1 < Name.size())
          Combined.push_back(Found);
        else
          OptionNum = Found;
      }
      if (OptionNum < 0) {
        ++I;
        continue;
      }
      DisplayName = "-" + std::string(1, Options[OptionNum].Short);
    }

    // Handlers run in the order written, ahead of the last option's; those already called are not
    // undone if a later character raises.
    for (Integer C : Combined) {
      const TOptionArgument Kind = Options[C].Argument;
      if (Kind == oaRequired || IsOptionSeparateArgument(Kind))
        throw EMissingOptionArgument(
            "Missing argument for short option -" + std::string(1, Options[C].Short) +
            "; when combining short options only the last option can have an argument");
      OptionProc(C, false, std::string(), EmptySeparateArgs(), Data);
    }

    Delete(I);
    TSeparateArgs SeparateArgs;
    const TOptionArgument Kind = Options[OptionNum].Argument;
    if (Kind == oaRequired && !HasArgument) {
      if (I > High())
        throw EMissingOptionArgument("Missing argument for option " + DisplayName);
      // The next parameter is taken whatever it looks like, even when it begins with "-".
      Argument = FItems[static_cast<std::size_t>(I)];
      HasArgument = true;
      Delete(I);
    } else if (Kind == oaNone && HasArgument) {
      throw EExcessiveOptionArgument("Excessive argument for option " + DisplayName);
    } else if (IsOptionSeparateArgument(Kind)) {
      const Integer N = OptionSeparateArgumentToCount(Kind);
      if (HasArgument)
        throw EExcessiveOptionArgument(Format("Option %s requires %d arguments, you cannot give them using "
                                              "the form --option=argument, you must "
                                              "give all the arguments as separate parameters",
                                              {DisplayName, N}));
      for (Integer K = 1; K <= N; ++K) {
        if (I > High())
          throw EMissingOptionArgument(
              Format("Not enough arguments for option %s, this option needs %d arguments but we have only %d",
                     {DisplayName, N, K - 1}));
        SeparateArgs[K] = FItems[static_cast<std::size_t>(I)];
        Delete(I);
      }
    }
    OptionProc(OptionNum, HasArgument, Argument, SeparateArgs, Data);
  }
}

void TParameters::ParseOptions(std::span<const TOption> Options, const TOptionMethod &OptionMethod,
                               bool ParseOnlyKnownOptions)
{
  // The cast only fits the pointer into Data; CallOptionMethod turns it back into a const pointer.
  ParseOptions(Options, &CallOptionMethod, const_cast<TOptionMethod *>(&OptionMethod), ParseOnlyKnownOptions);
}

// Free functions -------------------------------------------------------------------

std::string PluralParameters(Integer N, const std::string &Word)
{
  return std::to_string(N) + Word + (N == 1 ? " parameter" : " parameters");
}

std::string PluralParameters(Integer N)
{
  return PluralParameters(N, "");
}

std::string OptionDescription(const std::string &Name, const std::string &Description)
{
  constexpr std::size_t DescriptionColumn = 24;
  const std::string Indent(DescriptionColumn, ' ');
  std::string Result = "  " + Name;
  // "-h / --help" takes 13 columns with its indent and is padded to 24; at 24 or more the
  // description starts on a new line.
  if (Result.size() < DescriptionColumn)
    Result.resize(DescriptionColumn, ' ');
  else
    Result += "\n" + Indent;
  static constexpr TSetOfChars BreakChars{'\t', '\n', '\r', ' '};
  return Result + WrapToWidth(Description, 51, BreakChars, "\n", Indent);
}

TParameters &Parameters()
{
  // After FinalizeParameters this reads the command line afresh, so options removed by earlier
  // parsing are back.
  if (!GParameters)
    InitializeParameters();
  return *GParameters;
}

void InitializeParameters(int Argc, const char *const *Argv)
{
  auto P = std::make_unique<TParameters>();
  // A null entry becomes an empty string, so later indexes do not shift.
  for (int I = 0; I < Argc; ++I)
    P->Add(Argv[I] ? Argv[I] : "");
  // Replaces the list only once it is complete; references obtained from Parameters() before this
  // must not be used afterwards.
  GParameters = std::move(P);
}

void InitializeParameters()
{
  auto P = std::make_unique<TParameters>();
  // The "e" closes the descriptor in programs started later. If the file cannot be opened, the
  // list stays empty, without even a program name.
  if (std::FILE *F = std::fopen("/proc/self/cmdline", "rbe")) {
    std::string All;
    char Buffer[4096];
    std::size_t N;
    while ((N = std::fread(Buffer, 1, sizeof(Buffer), F)) > 0)
      All.append(Buffer, N);
    std::fclose(F);
    // Arguments end with a null byte each.
    std::size_t Start = 0;
    while (Start < All.size()) {
      std::size_t End = All.find('\0', Start);
      // A last argument without its null byte is still added. Empty arguments are kept too: "a",
      // null, null gives "a" and "".
      if (End == std::string::npos)
        End = All.size();
      P->Add(All.substr(Start, End - Start));
      Start = End + 1;
    }
  }
  GParameters = std::move(P);
}

void FinalizeParameters()
{
  GParameters.reset();
}

std::span<const TOption> StandardOptions()
{
  return GStandardOptions;
}

std::string StandardOptionsHelp()
{
  // Written by hand apart from GStandardOptions, so a change to one needs the same change in the
  // other.
  return OptionDescription("-h / --help", "Print this help message and exit.") + "\n" +
         OptionDescription("-v / --version", "Print the version number and exit.") + "\n" +
         OptionDescription("--log-file FILE-NAME", "Write log to given file.") + "\n" +
         OptionDescription("--display X-DISPLAY-NAME", "(Unix) Display window on given X display.") + "\n" +
         OptionDescription(
             "--no-limit-fps",
             "Disable FPS limit. (We cap FPS by default, to save CPU and laptop battery.) Use this "
             "along with disabled V-Sync to see the maximum possible FPS.") +
         "\n" +
         OptionDescription(
             "--capabilities automatic|force-fixed-function|force-modern",
             "Force OpenGL context to have specific capabilities, to test rendering on modern or "
             "ancient GPUs.") +
         "\n" +
         OptionDescription("--pretend-touch-device",
                           "Pretend this is a device with a touch screen, for debugging purposes.");
}

} // namespace zelmar
