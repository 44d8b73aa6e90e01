// The video converter's output as its error messages quote it: the last lines
// of whatever the program printed (any bytes, any line ends).
// Input: one byte of line count, then the output.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gl/videos.h"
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
  const std::size_t MaxLines = In.Byte() % 16;
  const std::string Output = In.Rest();
  const std::string Tail = ConverterOutputLastLines(Output, MaxLines);
  ZELMAR_FUZZ_CHECK(Tail.size() <= Output.size() + 1);
  ZELMAR_FUZZ_CHECK(Tail.empty() || Tail.back() == '\n');
  std::size_t Lines = 0, Start = 0;
  while (Start < Tail.size()) {
    const std::size_t End = Tail.find('\n', Start);
    const std::string Line = Tail.substr(Start, End - Start);
    // Each quoted line is a non-empty line of the output (its "\r" ending dropped).
    ZELMAR_FUZZ_CHECK(!Line.empty());
    ZELMAR_FUZZ_CHECK(Output.find(Line) != std::string::npos);
    ++Lines;
    Start = End + 1;
  }
  ZELMAR_FUZZ_CHECK(Lines <= MaxLines);
  // Output with some text always shows some of it.
  ZELMAR_FUZZ_CHECK(MaxLines == 0 || Output.find_first_not_of("\r\n") == std::string::npos || Lines > 0);
  return 0;
}
