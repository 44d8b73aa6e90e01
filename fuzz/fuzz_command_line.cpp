// Command-line options: TParameters::ParseOptions over a table of options of
// every argument kind, with known-only parsing on and off.
// Input: a flag byte, then the parameters separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/parameters.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

const TOption Options[] = {
    {'h', "help", oaNone},    {'v', "version", oaNone},           {'o', "output", oaRequired},
    {0, "level", oaOptional}, {'s', "size", oaRequired2Separate}, {0, "nine", oaRequired9Separate},
    {'x', "", oaNone},        {0, "with-dash", oaRequired},       {'q', "quiet", oaOptional},
};

struct TSeen {
  std::size_t Calls = 0;
};

void OnOption(Integer OptionNum, bool HasArgument, const std::string &Argument,
              const TSeparateArgs &SeparateArgs, void *Data)
{
  ZELMAR_FUZZ_CHECK(OptionNum >= 0 && OptionNum < Integer(std::size(Options)));
  ZELMAR_FUZZ_CHECK(HasArgument || Argument.empty());
  for (Integer I = 1; I <= 9; ++I)
    (void)SeparateArgs[I];
  ++static_cast<TSeen *>(Data)->Calls;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const bool OnlyKnown = In.Bool();
  std::vector<std::string> Items = {"program"};
  while (!In.Empty() && Items.size() < 64)
    Items.push_back(In.Until('\0'));
  TParameters P(Items);
  const Integer Before = P.Count();
  TSeen Seen;
  try {
    P.ParseOptions(Options, &OnOption, &Seen, OnlyKnown);
  } catch (const EInvalidParams &) {
  }
  // Options only ever remove parameters, never the program name; each call
  // stands for at least one character of the command line ("-xv" is two).
  ZELMAR_FUZZ_CHECK(P.Count() >= 1 && P.Count() <= Before);
  ZELMAR_FUZZ_CHECK(P[0] == "program");
  ZELMAR_FUZZ_CHECK(Seen.Calls <= Size);
  try {
    P.CheckHighAtMost(3);
  } catch (const EInvalidParams &) {
  }
  P.IsPresent({"--help", "-h"});
  return 0;
}
