// The pixel operations of the eight pixel-format classes: colour access, clearing,
// inverting, RGB transforms, interpolation, mixing and the class-specific extras.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/exceptions.h"
#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

namespace {

/* Scans the alpha byte (at Offset within pixels of Stride bytes) of Count pixels. */
TAlphaChannel ScanAlphaBytes(const Byte *Data, std::size_t Count, std::size_t Stride, std::size_t Offset,
                             Byte Tolerance)
{
  // P starts on the alpha of the first pixel and then moves by Stride, so colour bytes are not
  // read. RGBA data, for instance, uses Stride 4 and Offset 3.
  const Byte *P = Data + Offset;
  for (std::size_t I = 0; I < Count; I++, P += Stride)
    if (AlphaNeedsBlending(*P, Tolerance))
      return acBlending;
  // Reaching the end means that no alpha asked for blending. An image with no pixels ends here
  // too, so the scan answers acTest or acBlending but not acNone.
  return acTest;
}

/* The same for float alpha, each value taken as the byte it would become. */
TAlphaChannel ScanAlphaFloats(const Single *Data, std::size_t Count, std::size_t Stride, std::size_t Offset,
                              Byte Tolerance)
{
  // Stride and Offset count Singles here, not bytes, because the pointer is already typed.
  const Single *P = Data + Offset;
  for (std::size_t I = 0; I < Count; I++, P += Stride)
    if (AlphaNeedsBlending(FloatToByte(*P), Tolerance))
      return acBlending;
  return acTest;
}

/* Inverts the first ColorCount of every Stride bytes. */
void InvertBytes(Byte *Data, std::size_t Count, std::size_t Stride, std::size_t ColorCount)
{
  // Bytes from ColorCount up to Stride are skipped, which is how the callers keep alpha: Stride 4
  // with ColorCount 3 inverts RGB and leaves the fourth byte alone.
  for (std::size_t I = 0; I < Count; I++, Data += Stride)
    for (std::size_t C = 0; C < ColorCount; C++)
      Data[C] = Byte(255 - Data[C]);
}

/* v := 1 - v, results not above 0 (NaN included) become 0. */
void InvertFloats(Single *Data, std::size_t Count, std::size_t Stride, std::size_t ColorCount)
{
  for (std::size_t I = 0; I < Count; I++, Data += Stride)
    for (std::size_t C = 0; C < ColorCount; C++) {
      // There is a lower bound but no upper one: 1.25 gives -0.25 and is stored as 0, while -0.5
      // gives 1.5 and stays 1.5.
      const Single V = 1 - Data[C];
      Data[C] = V > 0 ? V : 0;
    }
}

/* Every byte of Data lerped towards the byte at the same offset of Second. */
void LerpBytes(Byte *Data, const Byte *Second, std::size_t Bytes, Single Value)
{
  // The bytes are widened to Single before subtracting, so a darker Second gives a proper negative
  // difference. With Data 200, Second 100 and Value 0.25 the result is -100 * 0.25 + 200 = 175. A
  // Value outside 0..1 extrapolates and is then clamped. Second must hold at least Bytes bytes, as
  // nothing is checked here.
  for (std::size_t I = 0; I < Bytes; I++)
    Data[I] = RoundClampByte((Single(Second[I]) - Single(Data[I])) * Value + Single(Data[I]));
}

/* Tests a fixed-size pixel against every pixel; stops at the first difference. */
bool AllPixelsEqual(const Byte *Data, std::size_t Count, const void *Pixel, std::size_t PixelSize)
{
  // The comparison is on raw bytes, with PixelSize serving as both the compared length and the
  // step, so pixels must be tightly packed.
  for (std::size_t I = 0; I < Count; I++, Data += PixelSize)
    if (std::memcmp(Data, Pixel, PixelSize) != 0)
      return false;
  // With Count 0 the loop does not run and the answer is true: an image without pixels counts as
  // clear in whatever colour is asked.
  return true;
}

// K counts components of TComponent, not bytes.
template <class TComponent> TComponent Component(const void *Pixel, int K)
{
  return static_cast<const TComponent *>(Pixel)[K];
}

/* W[0] x P[0][k] + W[1] x P[1][k] + W[2] x P[2][k] + W[3] x P[3][k], left to right in
   single precision; bytes are rounded and clamped. */
template <class TComponent, int N>
void MixComponents(void *OutputColor, const TVector4 &W, const TMixColorsPointers &P)
{
  // OutputColor must have room for N components, and each of the four source pixels must supply as
  // many.
  TComponent *Out = static_cast<TComponent *>(OutputColor);
  for (int K = 0; K < N; K++) {
    // The weights are used as given and not normalised. Weights 0.5, 0.5, 0, 0 over components 100
    // and 200 give 150; weights adding up to more than 1 brighten the result.
    Single Sum = W.X * Single(Component<TComponent>(P[0], K));
    Sum = Sum + W.Y * Single(Component<TComponent>(P[1], K));
    Sum = Sum + W.Z * Single(Component<TComponent>(P[2], K));
    Sum = Sum + W.W * Single(Component<TComponent>(P[3], K));
    // Component K of all four sources has been read before Out[K] is written, so the output may be
    // one of the source pixels. Float results are stored unclamped.
    if constexpr (std::is_same_v<TComponent, Byte>)
      Out[K] = RoundClampByte(Sum);
    else
      Out[K] = Sum;
  }
}

/* R' = R M[0][0] + G M[1][0] + B M[2][0] and so on, on 0..255 values. */
void TransformRGBBytes(Byte *Data, std::size_t Count, std::size_t Stride, const TMatrix3 &M)
{
  for (std::size_t I = 0; I < Count; I++, Data += Stride) {
    // All three inputs are copied before the loop below overwrites them; reading Data directly
    // would feed the new red into the sums for green and blue.
    const Single R = Data[0], G = Data[1], B = Data[2];
    // The first matrix index is the input component and the second the output, so raising
    // M.Data[1][0] adds more green to the red result. With Stride 4 the alpha byte is not touched.
    for (int Row = 0; Row < 3; Row++)
      Data[Row] = RoundClampByte(R * M.Data[0][Row] + G * M.Data[1][Row] + B * M.Data[2][Row]);
  }
}

// F must not be null here; the ModulateRGB methods test it before calling.
void ModulateRGBBytes(Byte *Data, std::size_t Count, std::size_t Stride, TColorModulatorByteFunc F)
{
  for (std::size_t I = 0; I < Count; I++, Data += Stride) {
    // F receives the whole original pixel by value, so each result can depend on all three
    // components before any is replaced.
    const TVector3Byte C = F(TVector3Byte(Data[0], Data[1], Data[2]));
    Data[0] = C.X;
    Data[1] = C.Y;
    Data[2] = C.Z;
  }
}

} // namespace

// ---------------------------------------------------------------------------
// TGrayscaleImage

void TGrayscaleImage::SetColorWhenTreatedAsAlpha(const TVector3Byte &Value)
{
  FColorWhenTreatedAsAlpha = Value;
  // The gray value is derived from the colour and cached, so both fields have to change together;
  // CopyPropertiesFrom copies the pair for the same reason.
  FGrayscaleColorWhenTreatedAsAlpha = GrayByte(Value);
}

TAlphaChannel TGrayscaleImage::AlphaChannel(Byte AlphaTolerance) const
{
  // The gray bytes count as alpha only when the image is flagged so. Without the flag the pixels
  // are not scanned.
  if (!FTreatAsAlpha)
    return acNone;
  // Stride 1 and Offset 0 make the gray byte itself the alpha being tested.
  return ScanAlphaBytes(RawPixels(), PixelCount(), 1, 0, AlphaTolerance);
}

// Alpha is reported as 1 whatever FTreatAsAlpha says; the flag does not affect colour access.
TVector4 TGrayscaleImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  const Single G = ByteToFloat(*PixelPtr(X, Y, Z));
  return {G, G, G, 1.0f};
}

// The colour is reduced to one gray value and Color.W is dropped, so reading a pixel back returns
// equal components and alpha 1.
void TGrayscaleImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = FloatToByte(GrayFloat(Color.X, Color.Y, Color.Z));
}

void TGrayscaleImage::CopyPropertiesFrom(const TZelmarImage &Source)
{
  // The class test makes the downcast valid. A source of another class is ignored and this image
  // keeps its own settings.
  if (Source.InheritsFrom(TGrayscaleImage::StaticClass())) {
    const auto &S = static_cast<const TGrayscaleImage &>(Source);
    FTreatAsAlpha = S.FTreatAsAlpha;
    FColorWhenTreatedAsAlpha = S.FColorWhenTreatedAsAlpha;
    FGrayscaleColorWhenTreatedAsAlpha = S.FGrayscaleColorWhenTreatedAsAlpha;
  }
}

void TGrayscaleImage::InvertColors()
{
  InvertBytes(RawPixels(), PixelCount(), 1, 1);
}

// Pixel.W has no place in this format and is ignored.
void TGrayscaleImage::Clear(const TVector4Byte &Pixel)
{
  Clear(GrayByte(Pixel.XYZ));
}
// The colour goes through the same gray conversion as in Clear, so different colours that share a
// gray value give the same answer.
bool TGrayscaleImage::IsClear(const TVector4Byte &Pixel) const
{
  return IsClear(GrayByte(Pixel.XYZ));
}

void TGrayscaleImage::Clear(Byte Value)
{
  // One pixel is one byte, so memset can fill the whole buffer. An empty image is skipped, since
  // memset requires a valid pointer even for zero bytes.
  if (!IsEmpty())
    std::memset(RawPixels(), Value, Size());
}

bool TGrayscaleImage::IsClear(Byte Value) const
{
  return AllPixelsEqual(RawPixels(), PixelCount(), &Value, 1);
}

void TGrayscaleImage::HalfColors()
{
  Byte *P = RawPixels();
  // The shift rounds down: 255 becomes 127 and 1 becomes 0.
  for (std::size_t I = 0, N = PixelCount(); I < N; I++)
    P[I] = Byte(P[I] >> 1);
}

void TGrayscaleImage::LerpWith(Single Value, const TZelmarImage &SecondImage)
{
  // This has to come first: LerpBytes reads Size() bytes from the second image and checks nothing
  // itself.
  LerpSimpleCheckConditions(SecondImage);
  LerpBytes(RawPixels(), SecondImage.RawPixels(), Size(), Value);
}

void TGrayscaleImage::MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors)
{
  MixComponents<Byte, 1>(OutputColor, Weights, AColors);
}

// ---------------------------------------------------------------------------
// TGrayscaleAlphaImage

TAlphaChannel TGrayscaleAlphaImage::AlphaChannel(Byte AlphaTolerance) const
{
  // Alpha is the second byte of each two-byte pixel.
  return ScanAlphaBytes(RawPixels(), PixelCount(), 2, 1, AlphaTolerance);
}

TVector4 TGrayscaleAlphaImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  const TVector2Byte P = *PixelPtr(X, Y, Z);
  const Single G = ByteToFloat(P.X);
  return {G, G, G, ByteToFloat(P.Y)};
}

void TGrayscaleAlphaImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  TVector2Byte &P = *PixelPtr(X, Y, Z);
  P.X = FloatToByte(GrayFloat(Color.X, Color.Y, Color.Z));
  P.Y = FloatToByte(Color.W);
}

void TGrayscaleAlphaImage::InvertColors()
{
  // One colour byte out of two is inverted, so alpha keeps its value.
  InvertBytes(RawPixels(), PixelCount(), 2, 1);
}

void TGrayscaleAlphaImage::Clear(const TVector4Byte &Pixel)
{
  // Alpha is stored unchanged beside the computed gray. IsClear builds its pixel the same way, so
  // it recognises what this method wrote.
  Clear(TVector2Byte(GrayByte(Pixel.XYZ), Pixel.W));
}

bool TGrayscaleAlphaImage::IsClear(const TVector4Byte &Pixel) const
{
  return IsClear(TVector2Byte(GrayByte(Pixel.XYZ), Pixel.W));
}

void TGrayscaleAlphaImage::Clear(const TVector2Byte &Pixel)
{
  // For zero pixels fill_n writes nothing, so no test for an empty image is needed.
  std::fill_n(Pixels(), PixelCount(), Pixel);
}

bool TGrayscaleAlphaImage::IsClear(const TVector2Byte &Pixel) const
{
  return AllPixelsEqual(RawPixels(), PixelCount(), &Pixel, 2);
}

void TGrayscaleAlphaImage::LerpWith(Single Value, const TZelmarImage &SecondImage)
{
  LerpSimpleCheckConditions(SecondImage);
  // Size() covers both bytes of a pixel, so alpha is interpolated along with gray.
  LerpBytes(RawPixels(), SecondImage.RawPixels(), Size(), Value);
}

void TGrayscaleAlphaImage::MixColors(void *OutputColor, const TVector4 &Weights,
                                     const TMixColorsPointers &AColors)
{
  MixComponents<Byte, 2>(OutputColor, Weights, AColors);
}

// ---------------------------------------------------------------------------
// TRGBImage

TVector4 TRGBImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  const TVector3Byte P = *PixelPtr(X, Y, Z);
  return {ByteToFloat(P.X), ByteToFloat(P.Y), ByteToFloat(P.Z), 1.0f};
}

// Color.W is dropped, and GetColor always answers alpha 1 for this format.
void TRGBImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = TVector3Byte(FloatToByte(Color.X), FloatToByte(Color.Y), FloatToByte(Color.Z));
}

void TRGBImage::InvertColors()
{
  InvertBytes(RawPixels(), PixelCount(), 3, 3);
}

void TRGBImage::Clear(const TVector4Byte &Pixel)
{
  std::fill_n(Pixels(), PixelCount(), Pixel.XYZ);
}

bool TRGBImage::IsClear(const TVector4Byte &Pixel) const
{
  // Only the first three bytes of the four-byte Pixel are compared. This relies on X, Y and Z
  // being stored ahead of W, so the alpha asked for has no influence.
  return AllPixelsEqual(RawPixels(), PixelCount(), &Pixel, 3);
}

void TRGBImage::TransformRGB(const TMatrix3 &Matrix)
{
  TransformRGBBytes(RawPixels(), PixelCount(), 3, Matrix);
}

void TRGBImage::ModulateRGB(TColorModulatorByteFunc ColorModulator)
{
  // A null modulator leaves the image unchanged.
  if (ColorModulator != nullptr)
    ModulateRGBBytes(RawPixels(), PixelCount(), 3, ColorModulator);
}

void TRGBImage::LerpWith(Single Value, const TZelmarImage &SecondImage)
{
  LerpSimpleCheckConditions(SecondImage);
  LerpBytes(RawPixels(), SecondImage.RawPixels(), Size(), Value);
}

void TRGBImage::MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors)
{
  MixComponents<Byte, 3>(OutputColor, Weights, AColors);
}

void TRGBImage::HorizontalLine(Integer X1, Integer X2, Integer Y, const TVector3Byte &Color)
{
  // Both ends are included, so X1 = 2 and X2 = 5 paint four pixels. The early return is needed
  // because a negative length would turn into a huge count when converted to size_t.
  if (X2 < X1)
    return;
  // The run is written as consecutive pixels from X1 on, with no comparison against the image
  // width; the caller must keep X1, X2 and Y inside the image.
  std::fill_n(PixelPtr(Cardinal(X1), Cardinal(Y)), std::size_t(X2 - X1 + 1), Color);
}

void TRGBImage::HorizontalLine(Integer X1, Integer X2, Integer Y, const TVector3 &Color)
{
  HorizontalLine(X1, X2, Y, Vector3Byte(Color));
}

void TRGBImage::VerticalLine(Integer X, Integer Y1, Integer Y2, const TVector3Byte &Color)
{
  // Both ends are included, and Y2 below Y1 simply gives no iterations. The address is worked out
  // anew for each row, as vertical neighbours are not adjacent in memory.
  for (Integer Y = Y1; Y <= Y2; Y++)
    *PixelPtr(Cardinal(X), Cardinal(Y)) = Color;
}

void TRGBImage::VerticalLine(Integer X, Integer Y1, Integer Y2, const TVector3 &Color)
{
  VerticalLine(X, Y1, Y2, Vector3Byte(Color));
}

// ---------------------------------------------------------------------------
// TRGBAlphaImage

TAlphaChannel TRGBAlphaImage::AlphaChannel(Byte AlphaTolerance) const
{
  return ScanAlphaBytes(RawPixels(), PixelCount(), 4, 3, AlphaTolerance);
}

TVector4 TRGBAlphaImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  const TVector4Byte P = *PixelPtr(X, Y, Z);
  return {ByteToFloat(P.X), ByteToFloat(P.Y), ByteToFloat(P.Z), ByteToFloat(P.W)};
}

void TRGBAlphaImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) =
      TVector4Byte(FloatToByte(Color.X), FloatToByte(Color.Y), FloatToByte(Color.Z), FloatToByte(Color.W));
}

void TRGBAlphaImage::InvertColors()
{
  InvertBytes(RawPixels(), PixelCount(), 4, 3);
}

void TRGBAlphaImage::Clear(const TVector4Byte &Pixel)
{
  // The pixel is packed into one 32-bit word so that the fill writes a word at a time. Copying
  // with memcpy keeps the bytes in memory order, which makes the result independent of endianness.
  Cardinal Word;
  std::memcpy(&Word, &Pixel, 4);
  std::fill_n(reinterpret_cast<Cardinal *>(RawPixels()), PixelCount(), Word);
}

bool TRGBAlphaImage::IsClear(const TVector4Byte &Pixel) const
{
  return AllPixelsEqual(RawPixels(), PixelCount(), &Pixel, 4);
}

void TRGBAlphaImage::TransformRGB(const TMatrix3 &Matrix)
{
  TransformRGBBytes(RawPixels(), PixelCount(), 4, Matrix);
}

void TRGBAlphaImage::ModulateRGB(TColorModulatorByteFunc ColorModulator)
{
  if (ColorModulator != nullptr)
    ModulateRGBBytes(RawPixels(), PixelCount(), 4, ColorModulator);
}

void TRGBAlphaImage::LerpWith(Single Value, const TZelmarImage &SecondImage)
{
  LerpSimpleCheckConditions(SecondImage);
  // All four bytes are interpolated, alpha included, without weighting the colours by alpha.
  LerpBytes(RawPixels(), SecondImage.RawPixels(), Size(), Value);
}

void TRGBAlphaImage::MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors)
{
  MixComponents<Byte, 4>(OutputColor, Weights, AColors);
}

void TRGBAlphaImage::ClearAlpha(Byte Alpha)
{
  TVector4Byte *P = Pixels();
  for (std::size_t I = 0, N = PixelCount(); I < N; I++)
    P[I].W = Alpha;
}

void TRGBAlphaImage::AlphaDecide(const TVector3Byte &AlphaColor, Byte Tolerance, Byte AlphaOnColor,
                                 Byte AlphaOnNoColor)
{
  TVector4Byte *P = Pixels();
  // The previous alpha plays no part: each pixel gets one of the two given values, depending on
  // whether its colour matches AlphaColor within Tolerance.
  for (std::size_t I = 0, N = PixelCount(); I < N; I++)
    P[I].W = EqualRGB(AlphaColor, P[I].XYZ, Tolerance) ? AlphaOnColor : AlphaOnNoColor;
}

void TRGBAlphaImage::Compose(const TRGBImage &RGB, const TGrayscaleImage &AGrayscale)
{
  // The sizes are compared before SetSize, and the loop below depends on the match because it
  // walks all three buffers with a single index.
  Check(RGB.Width() == AGrayscale.Width() && RGB.Height() == AGrayscale.Height() &&
            RGB.Depth() == AGrayscale.Depth(),
        "For TRGBAlphaImage.Compose, RGB and alpha images must have the same sizes");
  SetSize(RGB);
  TVector4Byte *P = Pixels();
  const TVector3Byte *C = RGB.Pixels();
  const Byte *A = AGrayscale.Pixels();
  for (std::size_t I = 0, N = PixelCount(); I < N; I++)
    P[I] = TVector4Byte(C[I].X, C[I].Y, C[I].Z, A[I]);
}

void TRGBAlphaImage::PremultiplyAlpha()
{
  // The flag makes a repeated call do nothing. Otherwise a colour of 200 with alpha 128 would
  // become 100 on the first call and 50 on the second.
  if (FPremultipliedAlpha)
    return;
  FPremultipliedAlpha = true;
  TVector4Byte *P = Pixels();
  // Alpha itself is kept. The step loses information: at alpha 0 all three colours become 0 and
  // cannot be recovered.
  for (std::size_t I = 0, N = PixelCount(); I < N; I++)
    for (int C = 0; C < 3; C++)
      P[I].Data[C] = RoundClampByte(double(P[I].Data[C]) * double(P[I].W) / 255.0);
}

// ---------------------------------------------------------------------------
// TGrayscaleFloatImage

TVector4 TGrayscaleFloatImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  // The value is returned as stored and may lie outside 0..1.
  const Single V = *PixelPtr(X, Y, Z);
  return {V, V, V, 1.0f};
}

void TGrayscaleFloatImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = GrayFloat(Color.X, Color.Y, Color.Z);
}

void TGrayscaleFloatImage::InvertColors()
{
  InvertFloats(Pixels(), PixelCount(), 1, 1);
}

void TGrayscaleFloatImage::MixColors(void *OutputColor, const TVector4 &Weights,
                                     const TMixColorsPointers &AColors)
{
  MixComponents<Single, 1>(OutputColor, Weights, AColors);
}

// ---------------------------------------------------------------------------
// TGrayscaleAlphaFloatImage

TAlphaChannel TGrayscaleAlphaFloatImage::AlphaChannel(Byte AlphaTolerance) const
{
  // The pixel is viewed as two Singles, with alpha at index 1.
  return ScanAlphaFloats(reinterpret_cast<const Single *>(RawPixels()), PixelCount(), 2, 1, AlphaTolerance);
}

TVector4 TGrayscaleAlphaFloatImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  const TVector2 P = *PixelPtr(X, Y, Z);
  return {P.X, P.X, P.X, P.Y};
}

// The values are stored without clamping or rounding, unlike in the byte formats.
void TGrayscaleAlphaFloatImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = TVector2(GrayFloat(Color.X, Color.Y, Color.Z), Color.W);
}

void TGrayscaleAlphaFloatImage::InvertColors()
{
  InvertFloats(reinterpret_cast<Single *>(RawPixels()), PixelCount(), 2, 1);
}

void TGrayscaleAlphaFloatImage::MixColors(void *OutputColor, const TVector4 &Weights,
                                          const TMixColorsPointers &AColors)
{
  MixComponents<Single, 2>(OutputColor, Weights, AColors);
}

// ---------------------------------------------------------------------------
// TRGBFloatImage

TVector4 TRGBFloatImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  return Vector4(*PixelPtr(X, Y, Z), 1.0f);
}

void TRGBFloatImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = Color.XYZ;
}

void TRGBFloatImage::InvertColors()
{
  InvertFloats(reinterpret_cast<Single *>(RawPixels()), PixelCount(), 3, 3);
}

void TRGBFloatImage::Clear(const TVector4Byte &Pixel)
{
  // The bytes are converted to floats first. IsClear performs the identical conversion, so its
  // exact comparison succeeds after a Clear with the same Pixel.
  Clear(TVector3(ByteToFloat(Pixel.X), ByteToFloat(Pixel.Y), ByteToFloat(Pixel.Z)));
}

bool TRGBFloatImage::IsClear(const TVector4Byte &Pixel) const
{
  return IsClear(TVector3(ByteToFloat(Pixel.X), ByteToFloat(Pixel.Y), ByteToFloat(Pixel.Z)));
}

void TRGBFloatImage::Clear(const TVector3 &Color)
{
  std::fill_n(Pixels(), PixelCount(), Color);
}

bool TRGBFloatImage::IsClear(const TVector3 &Color) const
{
  // The comparison is exact, on the bits of the three floats, with no tolerance; even 0.0 and -0.0
  // count as different.
  return AllPixelsEqual(RawPixels(), PixelCount(), &Color, sizeof(TVector3));
}

void TRGBFloatImage::LerpWith(Single Value, const TZelmarImage &SecondImage)
{
  LerpSimpleCheckConditions(SecondImage);
  Single *D = reinterpret_cast<Single *>(RawPixels());
  const Single *S = reinterpret_cast<const Single *>(SecondImage.RawPixels());
  // The pixels are handled as a flat run of three Singles each. Results are neither rounded nor
  // clamped, so a Value outside 0..1 extrapolates freely.
  for (std::size_t I = 0, N = PixelCount() * 3; I < N; I++)
    D[I] = (S[I] - D[I]) * Value + D[I];
}

void TRGBFloatImage::MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors)
{
  MixComponents<Single, 3>(OutputColor, Weights, AColors);
}

void TRGBFloatImage::ScaleColors(Single Scale)
{
  Single *D = reinterpret_cast<Single *>(RawPixels());
  // There is no upper limit, so scaling can push components above 1.
  for (std::size_t I = 0, N = PixelCount() * 3; I < N; I++)
    D[I] *= Scale;
}

void TRGBFloatImage::ExpColors(Single Exp)
{
  Single *D = reinterpret_cast<Single *>(RawPixels());
  // Each component is raised to the power Exp on its own. By the rules of pow, a negative
  // component with a fractional Exp gives NaN, and Exp 0 gives 1.
  for (std::size_t I = 0, N = PixelCount() * 3; I < N; I++)
    D[I] = std::pow(D[I], Exp);
}

// ---------------------------------------------------------------------------
// TRGBAlphaFloatImage

TAlphaChannel TRGBAlphaFloatImage::AlphaChannel(Byte AlphaTolerance) const
{
  return ScanAlphaFloats(reinterpret_cast<const Single *>(RawPixels()), PixelCount(), 4, 3, AlphaTolerance);
}

TVector4 TRGBAlphaFloatImage::GetColor(Cardinal X, Cardinal Y, Cardinal Z) const
{
  return *PixelPtr(X, Y, Z);
}

void TRGBAlphaFloatImage::SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color)
{
  *PixelPtr(X, Y, Z) = Color;
}

void TRGBAlphaFloatImage::InvertColors()
{
  // Three of the four floats are inverted; alpha stays as it is.
  InvertFloats(reinterpret_cast<Single *>(RawPixels()), PixelCount(), 4, 3);
}

void TRGBAlphaFloatImage::MixColors(void *OutputColor, const TVector4 &Weights,
                                    const TMixColorsPointers &AColors)
{
  // Alpha is mixed with the same weights as the colours.
  MixComponents<Single, 4>(OutputColor, Weights, AColors);
}

} // namespace zelmar
