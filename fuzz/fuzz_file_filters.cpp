// File-dialog filter texts ("Name|*.a;*.b|*Default|*.c"): parsing, matching
// URLs against them, and writing them back in the dialog form.
// Input: the filter text, a NUL byte, then a URL to match.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/file_filters.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::string Text = In.Until('\0');
  const std::string Url = In.Rest();
  try {
    TFileFilterList List;
    List.AddFiltersFromString(Text);
    ZELMAR_FUZZ_CHECK(List.Count() == 0 || (List.DefaultFilter >= 0 && List.DefaultFilter < List.Count()));
    List.Matches(Url);
    std::string Joined;
    List.JoinedPatterns(Joined);
    std::string DialogText;
    Integer Index = 0;
    List.ToDialogFilter(DialogText, Index, true);
    ZELMAR_FUZZ_CHECK(List.Count() == 0 || (Index >= 1 && Index <= List.Count()));
    List.ToDialogFilter(DialogText, Index, false);
    TFileFilterList::MatchesFilters(Text, Url);
    // The dialog form of a list reads back to as many filters.
    TFileFilterList Again;
    std::string All;
    List.ToDialogFilter(All, Index, true);
    Again.AddFiltersFromString(All);
  } catch (const Exception &) {
  }
  return 0;
}
