// The classic-encoding lexer over any bytes, as a whole file (signature line first)
// or as a fragment of a given dialect. The same input is lexed twice, through a
// large buffer and through a buffer of a few bytes (numbers, names and strings then
// cross buffer edges), and both must give the same tokens, positions and errors.
// Input: mode byte (bit 0: fragment; bits 1-2: the fragment's dialect), small
// buffer size byte, then the text.

#include <memory>
#include <string>

#include "engine/base/character_streams.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* Every token to the end (or the first error), with the operation chosen by its index. */
std::string Trace(const std::string &Text, bool Fragment, const TX3DVersion &Version, Cardinal BufferSize)
{
  std::string Result;
  try {
    auto Stream = std::make_unique<TBufferedReadStream>(std::make_unique<TStringStream>(Text), BufferSize);
    std::unique_ptr<TX3DLexer> L = Fragment ? std::make_unique<TX3DLexer>(std::move(Stream), Version)
                                            : std::make_unique<TX3DLexer>(std::move(Stream));
    for (unsigned i = 0; L->Token() != vtEnd && i < 100000; ++i) {
      Result += L->DescribeToken() + " @" + std::to_string(L->Stream().Line()) + ":" +
                std::to_string(L->Stream().Column()) + "\n";
      if (L->Token() == vtFloat || L->Token() == vtInteger) {
        // Rounded values are those of the extended value.
        ZELMAR_FUZZ_CHECK(L->TokenDouble() == ExtendedToDouble(L->TokenFloat()) ||
                          L->TokenDouble() != L->TokenDouble());
      }
      if (i % 7 == 3)
        L->NextTokenAsName();
      else if (i % 11 == 5)
        L->NextTokenAsString();
      else
        L->NextToken();
    }
  } catch (const EGzipCompressed &E) {
    Result += "gzip\n";
  } catch (const EX3DClassicReadError &E) {
    Result += "error: " + E.Message() + "\n";
  }
  return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Byte();
  const Cardinal SmallBuffer = 1 + In.Byte() % 16;
  const std::string Text = In.Rest();
  const bool Fragment = Mode & 1;
  static const TX3DVersion Versions[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}};
  const TX3DVersion Version = Versions[(Mode >> 1) & 3];
  const std::string Large = Trace(Text, Fragment, Version, 1 << 16);
  const std::string Small = Trace(Text, Fragment, Version, SmallBuffer);
  ZELMAR_FUZZ_CHECK(Large == Small);
  if (Fragment) {
    // The in-place lexer of a string fragment gives the same tokens too.
    std::string InPlace;
    try {
      TX3DLexer L(Text, Version);
      for (unsigned i = 0; L.Token() != vtEnd && i < 100000; ++i) {
        InPlace += L.DescribeToken() + " @" + std::to_string(L.Stream().Line()) + ":" +
                   std::to_string(L.Stream().Column()) + "\n";
        if (i % 7 == 3)
          L.NextTokenAsName();
        else if (i % 11 == 5)
          L.NextTokenAsString();
        else
          L.NextToken();
      }
    } catch (const EX3DClassicReadError &E) {
      InPlace += "error: " + E.Message() + "\n";
    }
    ZELMAR_FUZZ_CHECK(InPlace == Large);
  }
  return 0;
}
