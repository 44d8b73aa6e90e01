#include "engine/loaders/model_numbers.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

/* Decimal text of at most 19 significant digits and a small exponent, converted
   through one exact double operation (the mantissa and the power of ten are exact
   doubles, so the result is the correctly rounded double); false for anything else.
   The double is taken to float only when it is not a float rounding midpoint: then
   rounding twice gives the float nearest to the text. */
bool TryParseSimpleFloat(const char *P, const char *End, Single &Value)
{
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool Negative = false;
  if (P < End && *P == '-') {
    Negative = true;
    ++P;
  }
  std::uint64_t Mantissa = 0;
  int Digits = 0, Exponent = 0;
  bool AnyDigit = false;
  while (P < End && *P >= '0' && *P <= '9') {
    if (Digits < 19) {
      Mantissa = Mantissa * 10 + std::uint64_t(*P - '0');
      Digits += Mantissa != 0;
    } else
      return false;
    AnyDigit = true;
    ++P;
  }
  if (P < End && *P == '.') {
    ++P;
    while (P < End && *P >= '0' && *P <= '9') {
      if (Digits >= 19)
        return false;
      Mantissa = Mantissa * 10 + std::uint64_t(*P - '0');
      Digits += Mantissa != 0;
      --Exponent;
      AnyDigit = true;
      ++P;
    }
  }
  if (!AnyDigit)
    return false;
  if (P < End && (*P == 'e' || *P == 'E')) {
    ++P;
    bool NegativeExponent = false;
    if (P < End && (*P == '+' || *P == '-'))
      NegativeExponent = *P++ == '-';
    int E = 0;
    if (P >= End)
      return false;
    while (P < End && *P >= '0' && *P <= '9') {
      if (E > 1000)
        return false;
      E = E * 10 + (*P++ - '0');
    }
    Exponent += NegativeExponent ? -E : E;
  }
  if (P != End || Mantissa > (std::uint64_t(1) << 53) || Exponent < -22 || Exponent > 22)
    return false;
  double D = double(Mantissa);
  D = Exponent < 0 ? D / Powers[-Exponent] : D * Powers[Exponent];
  if (D != 0 &&
      (D < double(std::numeric_limits<float>::min()) || D > double(std::numeric_limits<float>::max())))
    return false;
  std::uint64_t Bits;
  std::memcpy(&Bits, &D, 8);
  // The 29 bits of the double's mantissa that a float drops: exactly half is a midpoint.
  if ((Bits & ((std::uint64_t(1) << 29) - 1)) == (std::uint64_t(1) << 28))
    return false;
  Value = Negative ? -float(D) : float(D);
  return true;
}

} // namespace

bool TryParseModelFloat(std::string_view Token, Single &Value)
{
  if (!Token.empty() && Token.front() == '+')
    Token.remove_prefix(1);
  if (Token.empty())
    return false;
  if (TryParseSimpleFloat(Token.data(), Token.data() + Token.size(), Value))
    return true;
  const auto [End, Error] = std::from_chars(Token.data(), Token.data() + Token.size(), Value);
  return Error == std::errc() && End == Token.data() + Token.size();
}

Single ParseModelFloat(std::string_view Token)
{
  Single Value;
  if (TryParseModelFloat(Token, Value))
    return Value;
  return static_cast<Single>(StrToFloatWithDot(Token));
}

} // namespace zelmar
