#pragma once
// Colours: an RGBA colour is a TVector4, an RGB colour a TVector3, components 0..1;
// byte colours are TVector3Byte / TVector4Byte. Named constants, luminance and
// channel filters, HSV, hexadecimal text, fade colours.

#include <string>

#include "engine/math/vectors.h"

namespace zelmar {

inline constexpr TVector4 Maroon(0.5f, 0, 0, 1);
inline constexpr TVector4 Red(1, 0, 0, 1);
inline constexpr TVector4 Orange(1, 0.65f, 0, 1);
inline constexpr TVector4 Yellow(1, 1, 0, 1);
inline constexpr TVector4 Olive(0.5f, 0.5f, 0, 1);
inline constexpr TVector4 Purple(0.5f, 0, 0.5f, 1);
inline constexpr TVector4 Fuchsia(1, 0, 1, 1);
inline constexpr TVector4 White(1, 1, 1, 1);
inline constexpr TVector4 Lime(0, 1, 0, 1);
inline constexpr TVector4 Green(0, 1, 0, 1);
inline constexpr TVector4 Navy(0, 0, 0.5f, 1);
inline constexpr TVector4 Blue(0, 0, 1, 1);
inline constexpr TVector4 Aqua(0, 1, 1, 1);
inline constexpr TVector4 Teal(0, 0.5f, 0.5f, 1);
inline constexpr TVector4 Black(0, 0, 0, 1);
inline constexpr TVector4 Silver(0.75f, 0.75f, 0.75f, 1);
inline constexpr TVector4 Gray(0.5f, 0.5f, 0.5f, 1);
inline constexpr TVector4 LightRed(1, 0.33f, 0.33f, 1);
inline constexpr TVector4 LightGreen(0.33f, 1, 0.33f, 1);
inline constexpr TVector4 LightBlue(0.33f, 0.33f, 1, 1);
inline constexpr TVector3 WhiteRGB(1, 1, 1);
inline constexpr TVector3 BlackRGB(0, 0, 0);
inline constexpr TVector3 RedRGB(1, 0, 0);
inline constexpr TVector3 YellowRGB(1, 1, 0);
inline constexpr TVector3 GreenRGB(0, 1, 0);
inline constexpr TVector3 BlueRGB(0, 0, 1);
inline constexpr TVector3 GrayRGB(0.5f, 0.5f, 0.5f);

/* A filter applied to every pixel of an image. */
using TColorModulatorByteFunc = TVector3Byte (*)(const TVector3Byte &Color);

/* The first three components of an RGBA colour. */
constexpr TVector3 RGB(const TVector4 &Color)
{
  return Color.XYZ;
}
constexpr TVector4 ColorWithAlpha(const TVector4 &Color, Single Alpha)
{
  return {Color.X, Color.Y, Color.Z, Alpha};
}

/* Luminance: R * 0.212671 + G * 0.71516 + B * 0.072169; bytes: (R * 54 + G * 183 + B * 19) >> 8. */
Single GrayscaleValue(const TVector3 &Color);
Single GrayscaleValue(const TVector4 &Color);
Byte GrayscaleValue(const TVector3Byte &Color);
Byte GrayscaleValue(const TVector4Byte &Color);
TVector3 Grayscale(const TVector3 &Color);
/* Keeps the alpha. */
TVector4 Grayscale(const TVector4 &Color);
TVector3Byte Grayscale(const TVector3Byte &Color);

TVector3Byte GrayscaleModulator(const TVector3Byte &Color);
TVector3Byte ConvertToRedModulator(const TVector3Byte &Color);
TVector3Byte ConvertToGreenModulator(const TVector3Byte &Color);
TVector3Byte ConvertToBlueModulator(const TVector3Byte &Color);
TVector3Byte StripToRedModulator(const TVector3Byte &Color);
TVector3Byte StripToGreenModulator(const TVector3Byte &Color);
TVector3Byte StripToBlueModulator(const TVector3Byte &Color);

/* HSV: hue in sextants 0 <= H < 6 (0 red, 2 green, 4 blue), saturation and value 0..1. */
TVector3 RgbToHsv(const TVector3 &Rgb);
TVector3 RgbToHsv(const TVector3Byte &Rgb);
TVector3 HsvToRgb(const TVector3 &Hsv);
TVector4 HsvToRgba(const TVector3 &Hsv, Single Alpha);
TVector3Byte HsvToRgbByte(const TVector3 &Hsv);
/* Interpolation through HSV, the hue going the shorter way round. */
TVector3 LerpRgbInHsv(Single A, const TVector3 &Color1, const TVector3 &Color2);

/* "RRGGBB", or "RRGGBBAA" when the alpha byte is not 255; upper-case, no prefix. */
std::string ColorToHex(const TVector4 &Color);
std::string ColorRGBToHex(const TVector3 &Color);
/* Six or eight hexadecimal digits; EConvertError "Invalid color hex string: "..."" otherwise. */
TVector4 HexToColor(const std::string &S);
TVector3 HexToColorRGB(const std::string &S);

/* Colour multiplied with the screen by the darkening fade effect. */
TVector4 DarkeningFadeColor(const TVector4 &Color, Single Intensity);
/* Colour alpha-blended by the fade effect. */
TVector4 AlphaFadeColor(const TVector4 &Color, Single Intensity);
/* 1 - Opacity clamped to 0..1; values more than 0.001 outside warn once per process. */
Single OpacityToTransparency(Single Opacity);

} // namespace zelmar
