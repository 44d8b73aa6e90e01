/*
 * Converts colours between float components, bytes, luminance, hue/saturation/value and
 * hexadecimal text, and computes the tints for screen fades. Float components become bytes through
 * one rounding and clamping helper, shared by the HSV and hex writers. The HSV blend converts both
 * ends, interpolates there and converts back, so the two conversions must agree on the hue scale.
 * Only the two warn-once flags keep state between calls.
 */
#include "engine/math/colors.h"

#include <cmath>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

// The range tests come before the cast, because casting a NaN or an out-of-range float to Byte is
// undefined. NaN and negatives give 0. In the default rounding mode ties go to even, so 0.5 gives
// 127.5 and then 128.
Byte ColorComponentByte(Single C)
{
  const Single P = std::nearbyint(C * 255.0f);
  if (std::isnan(P) || P < 0)
    return 0;
  if (P > 255)
    return 255;
  return static_cast<Byte>(P);
}

void AppendHexByte(std::string &S, Byte B)
{
  S += HexDigitChar(B >> 4);
  S += HexDigitChar(B);
}

// Callers check the string length first, so both digits exist. "80" gives 128 / 255, about 0.502.
Single HexPair(const std::string &S, size_t Start)
{
  return static_cast<Single>(static_cast<Double>(StrHexToInt(std::string_view(S).substr(Start, 2))) / 255.0);
}

} // namespace

Single GrayscaleValue(const TVector3 &Color)
{
  return static_cast<Single>(Extended(Color.X) * 0.212671L + Extended(Color.Y) * 0.71516L +
                             Extended(Color.Z) * 0.072169L);
}
Single GrayscaleValue(const TVector4 &Color)
{
  return GrayscaleValue(Color.XYZ);
}
Byte GrayscaleValue(const TVector3Byte &Color)
{
  // The weights add up to 256, so white gives exactly 255 and the result fits a Byte. The shift
  // truncates: pure green gives 255 * 183 >> 8 = 182.
  return static_cast<Byte>((Cardinal(Color.X) * 54 + Cardinal(Color.Y) * 183 + Cardinal(Color.Z) * 19) >> 8);
}
Byte GrayscaleValue(const TVector4Byte &Color)
{
  return GrayscaleValue(Color.XYZ);
}

TVector3 Grayscale(const TVector3 &Color)
{
  const Single L = GrayscaleValue(Color);
  return {L, L, L};
}
TVector4 Grayscale(const TVector4 &Color)
{
  const Single L = GrayscaleValue(Color);
  return {L, L, L, Color.W};
}
TVector3Byte Grayscale(const TVector3Byte &Color)
{
  const Byte L = GrayscaleValue(Color);
  return {L, L, L};
}

TVector3Byte GrayscaleModulator(const TVector3Byte &Color)
{
  return Grayscale(Color);
}
// The Convert filters put the luminance of the whole colour into one channel, whereas the Strip
// filters keep that channel's own value. Pure green becomes (182, 0, 0) here but black in
// StripToRedModulator.
TVector3Byte ConvertToRedModulator(const TVector3Byte &Color)
{
  return {GrayscaleValue(Color), 0, 0};
}
TVector3Byte ConvertToGreenModulator(const TVector3Byte &Color)
{
  return {0, GrayscaleValue(Color), 0};
}
TVector3Byte ConvertToBlueModulator(const TVector3Byte &Color)
{
  return {0, 0, GrayscaleValue(Color)};
}
TVector3Byte StripToRedModulator(const TVector3Byte &Color)
{
  return {Color.X, 0, 0};
}
TVector3Byte StripToGreenModulator(const TVector3Byte &Color)
{
  return {0, Color.Y, 0};
}
TVector3Byte StripToBlueModulator(const TVector3Byte &Color)
{
  return {0, 0, Color.Z};
}

TVector3 RgbToHsv(const TVector3 &Rgb)
{
  const Single R = Rgb.X, G = Rgb.Y, B = Rgb.Z;
  const Single Max = std::fmax(R, std::fmax(G, B)), Min = std::fmin(R, std::fmin(G, B));
  const Single Delta = Max - Min;
  // Greys leave here with hue 0 and saturation 0, which also keeps Delta out of the divisions
  // below.
  if (Delta == 0)
    return {0, 0, Max};
  Single H;
  if (Max == R) {
    // Between magenta and red the quotient is negative and is moved up one turn: (1, 0, 0.5) gives
    // -0.5, then 5.5.
    H = (G - B) / Delta;
    if (H < 0)
      H += 6;
  } else if (Max == G)
    H = (B - R) / Delta + 2;
  else
    H = (R - G) / Delta + 4;
  return {H, Delta / Max, Max};
}

TVector3 RgbToHsv(const TVector3Byte &Rgb)
{
  return RgbToHsv(TVector3(Rgb.X / 255.0f, Rgb.Y / 255.0f, Rgb.Z / 255.0f));
}

TVector3 HsvToRgb(const TVector3 &Hsv)
{
  const Single H = Hsv.X, S = Hsv.Y, V = Hsv.Z;
  const Single F = H - std::trunc(H);
  const Single P = (1 - S) * V, Q = (1 - S * F) * V, T = (1 - (1 - F) * S) * V;
  const Single IF = std::floor(H);
  // NaN and far-off hues are replaced before the cast to int, which would be undefined for them,
  // and end in the default branch together with sextant 5.
  const int I = std::isnan(IF) || IF < -1 || IF > 7 ? 5 : static_cast<int>(IF);
  switch (I) {
  case 0:
  // LerpRgbInHsv can produce a hue of exactly 6, which is red again. F is then 0 and T equals P,
  // as for hue 0.
  case 6:
    return {V, T, P};
  case 1:
    return {Q, V, P};
  case 2:
    return {P, V, T};
  case 3:
    return {P, Q, V};
  case 4:
    return {T, P, V};
  default:
    return {V, P, Q};
  }
}

TVector4 HsvToRgba(const TVector3 &Hsv, Single Alpha)
{
  return Vector4(HsvToRgb(Hsv), Alpha);
}

TVector3Byte HsvToRgbByte(const TVector3 &Hsv)
{
  const TVector3 C = HsvToRgb(Hsv);
  return {ColorComponentByte(C.X), ColorComponentByte(C.Y), ColorComponentByte(C.Z)};
}

TVector3 LerpRgbInHsv(Single A, const TVector3 &Color1, const TVector3 &Color2)
{
  const TVector3 C1 = RgbToHsv(Color1), C2 = RgbToHsv(Color2);
  Single H;
  // A grey has no real hue, only the 0 from RgbToHsv, so the other colour's hue is used
  // throughout. Otherwise a blend from grey to blue would pass through unrelated hues.
  if (C1.Y == 0)
    H = C2.X;
  else if (C2.Y == 0)
    H = C1.X;
  else {
    const Single D = C2.X - C1.X;
    // More than half a turn apart, the hue goes through 0 instead. From 0.5 to 5.5 with A = 0.75
    // this gives -1 * 0.75 + 0.5 = -0.25, wrapped to 5.75.
    if (D > 3) {
      H = (C2.X - 6 - C1.X) * A + C1.X;
      if (H < 0)
        H += 6;
    } else if (D < -3) {
      H = (C2.X + 6 - C1.X) * A + C1.X;
      if (H > 6)
        H -= 6;
    } else
      H = D * A + C1.X;
  }
  return HsvToRgb({H, (C2.Y - C1.Y) * A + C1.Y, (C2.Z - C1.Z) * A + C1.Z});
}

std::string ColorToHex(const TVector4 &Color)
{
  std::string S = ColorRGBToHex(Color.XYZ);
  const Byte Alpha = ColorComponentByte(Color.W);
  // The test is on the rounded byte, so an alpha of 0.999 also counts as opaque and is left out.
  if (Alpha != 255)
    AppendHexByte(S, Alpha);
  return S;
}

std::string ColorRGBToHex(const TVector3 &Color)
{
  std::string S;
  for (int I = 0; I < 3; ++I)
    AppendHexByte(S, ColorComponentByte(Color.Data[I]));
  return S;
}

TVector4 HexToColor(const std::string &S)
{
  if (S.size() != 6 && S.size() != 8)
    throw EConvertError("Invalid color hex string: \"" + S + "\"");
  return {HexPair(S, 0), HexPair(S, 2), HexPair(S, 4), S.size() == 8 ? HexPair(S, 6) : 1.0f};
}

// Eight digits are accepted too, but the last pair is neither parsed nor returned.
TVector3 HexToColorRGB(const std::string &S)
{
  if (S.size() != 6 && S.size() != 8)
    throw EConvertError("Invalid color hex string: \"" + S + "\"");
  return {HexPair(S, 0), HexPair(S, 2), HexPair(S, 4)};
}

TVector4 DarkeningFadeColor(const TVector4 &Color, Single Intensity)
{
  // Written as a negation so that NaN also ends here.
  if (!(Intensity > 0))
    return {0, 0, 0, 0};
  if (Intensity > 0.9f)
    return ColorWithAlpha(Color, 1);
  if (Intensity > 0.3f) {
    // Falling from 0.9 to 0.3, the intensity darkens the colour from full to a tenth; 0.6 gives a
    // factor of 0.55. The product scales alpha as well, so alpha is set back to 1.
    const Single F = static_cast<Single>(MapRange(Extended(Intensity), 0.9L, 0.3L, 1.0L, 0.1L));
    return ColorWithAlpha(Color * F, 1);
  }
  // The last stretch drops the tint and brightens a grey from 0.1 to white, which leaves a
  // multiplied screen unchanged.
  const Single F = static_cast<Single>(MapRange(Extended(Intensity), 0.3L, 0.0L, 0.1L, 1.0L));
  return {F, F, F, 1};
}

TVector4 AlphaFadeColor(const TVector4 &Color, Single Intensity)
{
  if (!(Intensity > 0))
    return {0, 0, 0, 0};
  // Alpha climbs to 1 at intensity 0.9 and drops back to 0 at 1, so 0.45 and 0.95 both give about
  // 0.5.
  const Single Alpha = Intensity < 0.9f
                           ? Intensity / 0.9f
                           : static_cast<Single>(MapRange(Extended(Intensity), 0.9L, 1.0L, 1.0L, 0.0L));
  return ColorWithAlpha(Color, Alpha);
}

namespace {
// One flag for each direction, so a warning about one does not silence the other.
bool WarnedOpacityBelowZero = false;
bool WarnedOpacityAboveOne = false;
} // namespace

Single OpacityToTransparency(Single Opacity)
{
  // The clamped copy is separate so that the warnings can print the value as passed in.
  Single O = Opacity;
  if (O < 0) {
    if (O < -0.001f)
      WriteWarningOnceFormat(
          WarnedOpacityBelowZero,
          "Opacity %f is < 0.0, which is invalid. Clamping to 0.0 and not emitting further "
          "warnings about this.",
          {Opacity});
    O = 0;
  }
  Single T = 1 - O;
  if (T < 0) {
    if (T < -0.001f)
      WriteWarningOnceFormat(
          WarnedOpacityAboveOne,
          "Opacity %f is > 1.0, which is invalid. Clamping to 1.0 and not emitting further "
          "warnings about this.",
          {Opacity});
    T = 0;
  }
  return T;
}

} // namespace zelmar
