// UTF-8 and number conversions of outside text: UTF-8 to UTF-16 and back
// (valid text survives the round trip), float and integer parsing, and the
// formatting of what was parsed.
// Input: the text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/text_utils.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* Whether S is well-formed UTF-8 (no surrogates, no overlong forms, at most U+10FFFF). */
bool ValidUtf8(std::string_view S)
{
  for (std::size_t I = 0; I < S.size();) {
    const auto C = static_cast<unsigned char>(S[I]);
    std::size_t N;
    std::uint32_t Cp;
    if (C < 0x80) {
      ++I;
      continue;
    } else if (C >= 0xC2 && C <= 0xDF) {
      N = 1;
      Cp = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
      N = 2;
      Cp = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      N = 3;
      Cp = C & 0x07;
    } else
      return false;
    if (I + N >= S.size())
      return false;
    for (std::size_t K = 1; K <= N; ++K) {
      const auto D = static_cast<unsigned char>(S[I + K]);
      if ((D & 0xC0) != 0x80)
        return false;
      Cp = (Cp << 6) | (D & 0x3F);
    }
    if ((N == 2 && Cp < 0x800) || (N == 3 && (Cp < 0x10000 || Cp > 0x10FFFF)) ||
        (Cp >= 0xD800 && Cp <= 0xDFFF))
      return false;
    I += N + 1;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);

  const std::u16string Wide = Utf8ToUnicode(Text);
  const std::string Back = UnicodeToUtf8(Wide);
  if (ValidUtf8(Text))
    ZELMAR_FUZZ_CHECK(Back == Text);
  // Whatever came in, the result is valid and stable.
  ZELMAR_FUZZ_CHECK(ValidUtf8(Back));
  ZELMAR_FUZZ_CHECK(UnicodeToUtf8(Utf8ToUnicode(Back)) == Back);

  Extended E;
  if (TryStrToFloatWithDot(Text, E)) {
    const std::string Written = FloatToStrWithDot(E);
    Extended Again;
    ZELMAR_FUZZ_CHECK(TryStrToFloatWithDot(Written, Again));
    FloatToStrFormatWithDot(E, ffExponent, 18, 4);
    FloatToStrFixedTrimmed(E, 6);
  } else
    ZELMAR_FUZZ_CHECK(E == 0);
  Single F;
  Double D;
  TryStrToFloatWithDot(Text, F);
  TryStrToFloatWithDot(Text, D);
  StrToFloatDefWithDot(Text, 1);
  StrToFloatOrDefault(Text, 2);
  try {
    StrHexToInt(Text);
  } catch (const EConvertError &) {
  }
  try {
    Str2ToInt(Text);
  } catch (const EConvertError &) {
  }
  return 0;
}
