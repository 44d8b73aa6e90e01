#include "engine/math/math_internal.h"

#include <charconv>
#include <cmath>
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

Single DegToRad(Single Degrees)
{
  constexpr Extended Factor = std::numbers::pi_v<Extended> / 180;
  return static_cast<Single>(static_cast<Extended>(Degrees) * Factor);
}

} // namespace zelmar::math_internal
