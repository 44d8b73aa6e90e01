#include "engine/math/math_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar::math_internal {

std::string FloatToStrFixedTrimmed(Extended Value, int Digits)
{
  if (std::isnan(Value))
    return "Nan";
  if (std::isinf(Value))
    return Value > 0 ? "+Inf" : "-Inf";
  char Buf[400];
  const auto Res = std::to_chars(Buf, Buf + sizeof(Buf), Value, std::chars_format::fixed, Digits);
  std::string S(Buf, Res.ptr);
  if (S.find('.') != std::string::npos) {
    while (!S.empty() && S.back() == '0')
      S.pop_back();
    if (!S.empty() && S.back() == '.')
      S.pop_back();
  }
  return S;
}

Extended StrToFloatWithDot(std::string_view S)
{
  std::string_view Body = S;
  bool Negative = false;
  if (!Body.empty() && (Body[0] == '+' || Body[0] == '-')) {
    Negative = Body[0] == '-';
    Body.remove_prefix(1);
  }
  Extended Value = 0;
  bool Ok = !Body.empty() && Body[0] != '+' && Body[0] != '-';
  if (Ok) {
    const auto Res =
        std::from_chars(Body.data(), Body.data() + Body.size(), Value, std::chars_format::general);
    Ok = Res.ec == std::errc() && Res.ptr == Body.data() + Body.size();
    // Out of range: from_chars reports it; the value is an infinity or zero like the platform's reader.
    if (!Ok && Res.ec == std::errc::result_out_of_range && Res.ptr == Body.data() + Body.size())
      Ok = true;
  }
  if (!Ok)
    throw EConvertError(Format("\"%s\" is an invalid float", {std::string(S)}));
  return Negative ? -Value : Value;
}

std::string NextToken(std::string_view S, size_t &Position, std::string_view Delimiters)
{
  auto IsDelimiter = [&](char C) { return Delimiters.find(C) != std::string_view::npos; };
  size_t I = Position;
  while (I <= S.size() && IsDelimiter(S[I - 1]))
    ++I;
  if (I > S.size()) {
    Position = S.size() + 1;
    return "";
  }
  const size_t Start = I;
  while (I <= S.size() && !IsDelimiter(S[I - 1]))
    ++I;
  std::string Token(S.substr(Start - 1, I - Start));
  Position = I + 1;
  return Token;
}

void OtherTwoAxes(Integer Axis, Integer &First, Integer &Second)
{
  switch (Axis) {
  case 0:
    First = 1;
    Second = 2;
    break;
  case 1:
    First = 0;
    Second = 2;
    break;
  default:
    First = 0;
    Second = 1;
    break;
  }
}

namespace {
void FloatDivModRemainder(Double A, Double B, Double &Remainder)
{
  const Double Q = std::trunc(A / B);
  Remainder = A - Q * B;
  if (Remainder < 0) {
    Remainder = 0;
    return;
  }
  if (Remainder >= B)
    Remainder -= B;
  if (Remainder < 0)
    Remainder = 0;
  if (Remainder > B)
    Remainder = B;
}
} // namespace

Double FloatModulo(Double A, Double B)
{
  Double R;
  if (A >= 0 || std::isnan(A)) {
    FloatDivModRemainder(A, B, R);
    return R;
  }
  FloatDivModRemainder(-A, B, R);
  Single Result = static_cast<Single>(B) - static_cast<Single>(R);
  if (Result < 0)
    Result = 0;
  if (Result > static_cast<Single>(B))
    Result = static_cast<Single>(B);
  return Result;
}

Single AngleLerp(Single Fraction, Single Angle1, Single Angle2)
{
  constexpr Double TwoPi = 2 * std::numbers::pi;
  Single A1 = static_cast<Single>(FloatModulo(Angle1, TwoPi));
  Single A2 = static_cast<Single>(FloatModulo(Angle2, TwoPi));
  if (A1 > A2) {
    Fraction = 1 - Fraction;
    std::swap(A1, A2);
  }
  if (A2 - A1 > (A1 + TwoPi) - A2) {
    const Single X = static_cast<Single>(A1 + TwoPi);
    return static_cast<Single>(FloatModulo(X + (A2 - X) * Fraction, TwoPi));
  }
  return A1 + (A2 - A1) * Fraction;
}

Single DegToRad(Single Degrees)
{
  constexpr Extended Factor = std::numbers::pi_v<Extended> / 180;
  return static_cast<Single>(static_cast<Extended>(Degrees) * Factor);
}

void WriteWarningUncategorized(const std::string &Message)
{
  std::fprintf(stderr, "Warning: %s\n", Message.c_str());
}

void WriteLogMultiline(const std::string &Category, const std::string &Message)
{
  std::fprintf(stderr, "%s: %s\n", Category.c_str(), Message.c_str());
}

} // namespace zelmar::math_internal
