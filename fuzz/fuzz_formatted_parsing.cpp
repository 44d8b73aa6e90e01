// Reading values out of text by a format (ParseFormatted), one-character
// percent placeholders (ReplacePercentPatterns) and counter patterns
// ("@counter(4)", "%4d").
// Input: a flags byte, one byte per target kind (count in the flags), a
// 32-bit counter, then "<format>\n<data>".

#include <array>
#include <string>
#include <vector>

#include "engine/base/formatted_parsing.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

void Deformat(fuzz::TFuzzInput &In, Byte Flags, const std::string &Format, const std::string &Data)
{
  // Storage for up to 8 targets of each kind; the kinds come from the input.
  const std::size_t Count = (Flags >> 4) & 7;
  std::array<Integer, 8> Ints{};
  std::array<Cardinal, 8> Cards{};
  std::array<Single, 8> Singles{};
  std::array<Double, 8> Doubles{};
  std::array<Extended, 8> Extendeds{};
  std::array<std::string, 8> Strings;
  std::vector<TDeformatTarget> Targets;
  for (std::size_t I = 0; I < Count; ++I) {
    switch (In.Byte() % 6) {
    case 0:
      Targets.emplace_back(Ints[I]);
      break;
    case 1:
      Targets.emplace_back(Cards[I]);
      break;
    case 2:
      Targets.emplace_back(Singles[I]);
      break;
    case 3:
      Targets.emplace_back(Doubles[I]);
      break;
    case 4:
      Targets.emplace_back(Extendeds[I]);
      break;
    default:
      Targets.emplace_back(Strings[I]);
      break;
    }
  }
  const bool IgnoreCase = (Flags & 1) != 0, Relaxed = (Flags & 2) != 0;
  try {
    const Integer Filled = TryParseFormatted(Data, Format, Targets, IgnoreCase, Relaxed);
    ZELMAR_FUZZ_CHECK(Filled >= 0 && static_cast<std::size_t>(Filled) <= Targets.size());
  } catch (const Exception &) {
  }
  try {
    ParseFormatted(Data, Format, Targets, IgnoreCase, Relaxed);
  } catch (const Exception &) {
  }
  for (const std::string &S : Strings)
    ZELMAR_FUZZ_CHECK(S.size() <= Data.size());
}

void Percent(Byte Flags, const std::string &Format, char PercentChar)
{
  static const std::vector<TPercentReplacement> Table = {
      {'a', "alpha"}, {'B', ""}, {'%', "never"}, {'1', "one"}, {'x', "%x"}};
  try {
    Integer Done = 0;
    const std::string R =
        ReplacePercentPatterns(Format, Table, Done, (Flags & 4) != 0, PercentChar, (Flags & 8) != 0);
    ZELMAR_FUZZ_CHECK(Done >= 0 && static_cast<std::size_t>(Done) <= Format.size() / 2);
    ZELMAR_FUZZ_CHECK(R.size() <= Format.size() * 3);
  } catch (const Exception &) {
  }
}

void Counter(Byte Flags, const std::string &S, Integer Value)
{
  // A pattern of at least 2 bytes writes at most max(MaxCounterPatternWidth, 11) bytes.
  const std::size_t Bound = S.size() * 11 + 64;
  try {
    Integer Done = 0;
    const std::string R = FormatCounterPattern(S, Value, (Flags & 4) != 0, Done);
    ZELMAR_FUZZ_CHECK(R.size() <= Bound);
    const bool Has = HasCounterPattern(S, (Flags & 4) != 0);
    ZELMAR_FUZZ_CHECK(Has == (Done > 0 && S.find("@counter") != std::string::npos));
  } catch (const Exception &) {
  }
  try {
    Integer Done = 0;
    const std::string R = FormatCounterPercent(S, Value, Done);
    ZELMAR_FUZZ_CHECK(R.size() <= Bound);
    if (Done == 0)
      ZELMAR_FUZZ_CHECK(R.size() <= S.size());
  } catch (const Exception &) {
  }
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
  const Byte Flags = In.Byte();
  // Target kinds are consumed by Deformat below, before the counter and the texts.
  fuzz::TFuzzInput Kinds = In;
  for (std::size_t I = 0; I < ((Flags >> 4) & 7u); ++I)
    In.Byte();
  Integer Value = 0;
  for (int I = 0; I < 4; ++I)
    Value = static_cast<Integer>((static_cast<Cardinal>(Value) << 8) | In.Byte());
  const std::string Format = In.Until('\n');
  const std::string Text = In.Rest();

  Deformat(Kinds, Flags, Format, Text);
  Percent(Flags, Format, Text.empty() ? '%' : Text[0]);
  Counter(Flags, Format, Value);
  return 0;
}
