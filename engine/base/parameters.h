#pragma once
// The program's command line as an editable list (Parameters()) and the option
// parser. Each consumer takes its options out of the list and leaves the rest:
//
//   static constexpr TOption Options[] = {{'h', "help", oaNone}, {0, "log-file", oaRequired}};
//   Parameters().ParseOptions(Options, &OptionProc, nullptr, true);
//
// Consumers that run before others parse with ParseOnlyKnownOptions true, so unknown
// options stay for the later ones; the last parses with false, so unknown options raise.
// Main thread only.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

enum TOptionArgument {
  oaNone,
  oaOptional, // only from the "--name=argument" form
  oaRequired, // "--name=argument" or the next parameter
  oaRequired2Separate,
  oaRequired3Separate,
  oaRequired4Separate,
  oaRequired5Separate,
  oaRequired6Separate,
  oaRequired7Separate,
  oaRequired8Separate,
  oaRequired9Separate,
};
using TOptionArguments = TEnumSet<TOptionArgument>;

/* Whether Argument is one of oaRequired2Separate .. oaRequired9Separate. */
constexpr bool IsOptionSeparateArgument(TOptionArgument Argument)
{
  return Argument >= oaRequired2Separate;
}
/* The number of separate arguments of oaRequired2Separate .. oaRequired9Separate (2 to 9). */
constexpr Integer OptionSeparateArgumentToCount(TOptionArgument Argument)
{
  return static_cast<Integer>(Argument) - 1;
}

struct TOption {
  char Short = 0;        // 0: no short form
  std::string_view Long; // empty: no long form
  TOptionArgument Argument = oaNone;
};

/* The separate arguments of an option, indexed 1 to 9 (empty when not given). */
class TSeparateArgs {
public:
  std::string &operator[](Integer Index) { return FItems[CheckedIndex(Index)]; }
  const std::string &operator[](Integer Index) const { return FItems[CheckedIndex(Index)]; }

private:
  static Integer CheckedIndex(Integer Index);
  std::string FItems[9];
};

/* All nine empty. */
const TSeparateArgs &EmptySeparateArgs();

using TOptionProc = void (*)(Integer OptionNum, bool HasArgument, const std::string &Argument,
                             const TSeparateArgs &SeparateArgs, void *Data);
using TOptionMethod = TDelegate<void(Integer OptionNum, bool HasArgument, const std::string &Argument,
                                     const TSeparateArgs &SeparateArgs)>;

// Shown to the user by message only.
ZELMAR_DECLARE_EXCEPTION(EInvalidParams, EShortErrorMessage)
ZELMAR_DECLARE_EXCEPTION(EInvalidShortOption, EInvalidParams)
ZELMAR_DECLARE_EXCEPTION(EInvalidLongOption, EInvalidParams)
ZELMAR_DECLARE_EXCEPTION(EWrongOptionArgument, EInvalidParams)
ZELMAR_DECLARE_EXCEPTION(EExcessiveOptionArgument, EWrongOptionArgument)
ZELMAR_DECLARE_EXCEPTION(EMissingOptionArgument, EWrongOptionArgument)

/* A command line: index 0 the program name, 1 and up the parameters (case-sensitive strings). */
class TParameters : public TObject {
  ZELMAR_CLASS_NAME(TParameters)
public:
  TParameters() = default;
  TParameters(std::initializer_list<std::string> Items) : FItems(Items) {}
  explicit TParameters(std::vector<std::string> Items) : FItems(std::move(Items)) {}

  // The list.
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  /* Checked access; a bad index raises EListError. */
  const std::string &operator[](Integer Index) const;
  std::string &operator[](Integer Index);
  const std::string &Strings(Integer Index) const { return (*this)[Index]; }
  void SetStrings(Integer Index, const std::string &Value) { (*this)[Index] = Value; }
  void Add(const std::string &S) { FItems.push_back(S); }
  void Insert(Integer Index, const std::string &S);
  void Delete(Integer Index);
  void Clear() { FItems.clear(); }
  void Assign(const std::vector<std::string> &Items) { FItems = Items; }
  const std::vector<std::string> &ToVector() const { return FItems; }

  /* Count - 1: the index of the last parameter; 0 when only the program name is left. */
  Integer High() const { return Count() - 1; }
  /* Raise EInvalidParams "Expected N more parameter(s)" / "Expected N less parameter(s)" unless
     High() = ParamValue (CheckHigh), >= ParamValue (CheckHighAtLeast), <= ParamValue (CheckHighAtMost). */
  void CheckHigh(Integer ParamValue) const;
  void CheckHighAtLeast(Integer ParamValue) const;
  void CheckHighAtMost(Integer ParamValue) const;
  /* Whether a parameter at index 1 or above equals one of Values exactly. */
  bool IsPresent(std::span<const std::string_view> Values) const;
  bool IsPresent(std::initializer_list<std::string_view> Values) const
  {
    return IsPresent(std::span<const std::string_view>(Values.begin(), Values.size()));
  }

  /* Finds the options of the table in the parameters (from index 1), removes each with its
     arguments and calls OptionProc (index in Options, HasArgument, Argument, SeparateArgs, Data)
     in order. "--" ends parsing (it is removed unless ParseOnlyKnownOptions). With
     ParseOnlyKnownOptions, unknown options and combined short options stay in place.
     Errors raise the EInvalidParams family; the deletions made before stay. */
  void ParseOptions(std::span<const TOption> Options, TOptionProc OptionProc, void *Data,
                    bool ParseOnlyKnownOptions);
  void ParseOptions(std::span<const TOption> Options, const TOptionMethod &OptionMethod,
                    bool ParseOnlyKnownOptions);

private:
  std::vector<std::string> FItems;
};

/* N in decimal, then Word, then " parameter" (N = 1) or " parameters". */
std::string PluralParameters(Integer N, const std::string &Word);
std::string PluralParameters(Integer N);

/* One help line: Name from column 3, Description from column 25 wrapped at 51 characters
   (continuation lines also from column 25); a Name too long puts Description on the next line. */
std::string OptionDescription(const std::string &Name, const std::string &Description);

/* The process's command line, filled from the operating system on first use (or by
   InitializeParameters) and destroyed by FinalizeParameters. */
TParameters &Parameters();
/* Fills Parameters() from argv (the program name, then every argument). */
void InitializeParameters(int Argc, const char *const *Argv);
/* Fills Parameters() from /proc/self/cmdline. */
void InitializeParameters();
void FinalizeParameters();

/* The application's standard options, in the order of their option numbers. */
enum class TStandardOption : Integer {
  Help,               // -h, --help
  Version,            // -v, --version
  LogFile,            // --log-file FILE-NAME
  Display,            // --display X-DISPLAY-NAME
  NoLimitFps,         // --no-limit-fps
  Capabilities,       // --capabilities automatic|force-fixed-function|force-modern
  PretendTouchDevice, // --pretend-touch-device
};
std::span<const TOption> StandardOptions();
/* The standard options' help lines (OptionDescription of each) joined by "\n". */
std::string StandardOptionsHelp();

} // namespace zelmar
