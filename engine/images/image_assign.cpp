// Assign: copying image contents between the pixel-format classes. Each class
// converts from the sources listed in its override and falls back to the base
// (same class only) for the rest.

#include <cstring>

#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

namespace {

/* Source as TSource when it is of that class or descends from it. */
template <class TSource> const TSource *As(const TZelmarImage &Source)
{
  // The class test makes the static_cast valid, since TSource is then a real base of the object or
  // its own class. A null result lets the if-chains below move on to their next candidate.
  return Source.InheritsFrom(TSource::StaticClass()) ? static_cast<const TSource *>(&Source) : nullptr;
}

/* One pass over the pixels in memory order, then the Url with the class suffix. */
template <class TDest, class TSource, class TConvert>
void ConvertPixels(TDest &Dest, const TSource &Source, TConvert Convert)
{
  // Size first, pointers after: SetSize sets the destination's dimensions, so a pointer fetched
  // earlier could refer to a block that is no longer in use. It also makes the two pixel counts
  // equal, which is why the loop can bound both pointers by Dest.PixelCount().
  Dest.SetSize(Source);
  typename TDest::TPixel *D = Dest.Pixels();
  const typename TSource::TPixel *S = Source.Pixels();
  for (std::size_t I = 0, N = Dest.PixelCount(); I < N; I++)
    D[I] = Convert(S[I]);
  // The suffix is appended to the source's Url, so a chain of conversions leaves its whole trail
  // there. Source is read here after the pixels are written, so it must be a different object from
  // Dest.
  Dest.SetUrl(Source.Url() + "[Assigned to " + Dest.ClassName() + "]");
}

inline Single F(Byte V)
{
  return ByteToFloat(V);
}
inline Byte GrayOf(const TVector3Byte &C)
{
  return GrayByte(C);
}
inline Byte GrayOf(const TVector4Byte &C)
{
  // Alpha plays no part in the gray value: a fully transparent red gives the same gray as an
  // opaque one.
  return GrayByte(C.XYZ);
}
// Gray straight from floats, without the detour through bytes that the 8-bit destinations take
// with Vector3Byte.
inline Single GrayF(const TVector3 &C)
{
  return GrayFloat(C.X, C.Y, C.Z);
}

} // namespace

// RGB has nowhere to keep opacity, so alpha from the source is dropped, not blended in. Float RGB
// is reduced to bytes by Vector3Byte. A class not tested here, for example TRGBAlphaFloatImage,
// ends in AssignSameClass.
void TRGBImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TGrayscaleImage>(Source)) {
    // When the gray bytes stand for opacity they carry no colour, so the lambda ignores them and
    // the result is a uniform fill with the image's colour.
    if (S->TreatAsAlpha()) {
      const TVector3Byte W = S->ColorWhenTreatedAsAlpha();
      ConvertPixels(*this, *S, [W](Byte) { return W; });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector3Byte(V, V, V); });
  } else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return TVector3Byte(P.X, P.X, P.X); });
  else if (auto S = As<TRGBAlphaImage>(Source)) {
    // 4-byte moves, each overwriting the previous pixel's spare byte; the last pixel apart.
    SetSize(*S);
    // N is tested as I + 1 < N below, not I < N - 1, because N is unsigned and N - 1 would wrap to
    // a huge count for an empty image.
    const std::size_t N = PixelCount();
    // The two blocks belong to images of different classes and so cannot overlap, which is what
    // __restrict promises the compiler.
    Byte *__restrict D = RawPixels();
    const Byte *__restrict P = S->RawPixels();
    // With N = 2 the destination has 6 bytes. I = 0 writes bytes 0 to 3, where byte 3 briefly
    // holds the first pixel's alpha, and the final copy then writes bytes 3 to 5 over it. The loop
    // must run upwards for this to work; downwards, each alpha would destroy the red of the pixel
    // after it.
    for (std::size_t I = 0; I + 1 < N; I++)
      std::memcpy(D + 3 * I, P + 4 * I, 4);
    // The last pixel takes exactly 3 bytes, as a fourth would land one past the end of the
    // destination. The test skips an empty image, for which N - 1 would wrap.
    if (N > 0)
      std::memcpy(D + 3 * (N - 1), P + 4 * (N - 1), 3);
    // This branch does not go through ConvertPixels, so it has to set the Url itself, in the same
    // form.
    SetUrl(S->Url() + "[Assigned to " + ClassName() + "]");
  } else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return Vector3Byte(P); });
  else
    AssignSameClass(Source);
}

// Sources without opacity become opaque, with alpha 255. A gray image used as alpha is the special
// case: its bytes go to the alpha channel and the colour is the same for the whole image, so a
// byte of 40 gives (W, 40) instead of (40, 40, 40, 255).
void TRGBAlphaImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TGrayscaleImage>(Source)) {
    if (S->TreatAsAlpha()) {
      const TVector3Byte W = S->ColorWhenTreatedAsAlpha();
      ConvertPixels(*this, *S, [W](Byte V) { return TVector4Byte(W.X, W.Y, W.Z, V); });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector4Byte(V, V, V, 255); });
  } else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return TVector4Byte(P.X, P.X, P.X, P.Y); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return TVector4Byte(P.X, P.Y, P.Z, 255); });
  else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) {
      const TVector3Byte B = Vector3Byte(P);
      return TVector4Byte(B.X, B.Y, B.Z, 255);
    });
  else
    AssignSameClass(Source);
}

// Colour sources are reduced with GrayOf, while a gray and alpha source already holds its gray in
// X and just loses Y. Float RGB goes to bytes first and is weighted after, so rounding happens
// before the gray is computed.
void TGrayscaleImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return P.X; });
  else if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return GrayOf(P); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return GrayOf(P); });
  else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return GrayOf(Vector3Byte(P)); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // This same-class case is taken out of the final fallback because a gray image is more than
    // its pixels: TreatAsAlpha decides whether its bytes mean colour or opacity. The pixels are
    // assigned first, then the properties.
    AssignSameClass(*S);
    CopyPropertiesFrom(*S);
  } else
    AssignSameClass(Source);
}

// X is the gray and Y the opacity. Sources with alpha keep it unchanged; the others get 255.
void TGrayscaleAlphaImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return TVector2Byte(GrayOf(P), P.W); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return TVector2Byte(GrayOf(P), 255); });
  else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return TVector2Byte(GrayOf(Vector3Byte(P)), 255); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // The stored byte moves to the alpha slot and the image's own gray fills X. With Wg = 255, a
    // byte of 40 becomes (255, 40); without TreatAsAlpha it would become (40, 255).
    if (S->TreatAsAlpha()) {
      const Byte Wg = S->GrayscaleColorWhenTreatedAsAlpha();
      ConvertPixels(*this, *S, [Wg](Byte V) { return TVector2Byte(Wg, V); });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector2Byte(V, 255); });
  } else
    AssignSameClass(Source);
}

// Bytes are converted per channel by F, gray is repeated in the three channels, and alpha is
// discarded. Float sources of other classes are not tested here and go to AssignSameClass.
void TRGBFloatImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return TVector3(F(P.X), F(P.Y), F(P.Z)); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return TVector3(F(P.X), F(P.Y), F(P.Z)); });
  else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return TVector3(F(P.X), F(P.X), F(P.X)); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // The colour is converted once, outside the lambda, since it is the same for the whole image;
    // the per-pixel byte is opacity and has no place in the result.
    if (S->TreatAsAlpha()) {
      const Single Wg = F(S->GrayscaleColorWhenTreatedAsAlpha());
      ConvertPixels(*this, *S, [Wg](Byte) { return TVector3(Wg, Wg, Wg); });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector3(F(V), F(V), F(V)); });
  } else
    AssignSameClass(Source);
}

// Byte colours are turned into a float gray by GrayscaleFloatValue, so the result is not first
// rounded to a byte gray as it is in TGrayscaleImage::Assign. The two float colour sources are
// weighted by GrayF, and alpha is ignored throughout.
void TGrayscaleFloatImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return GrayscaleFloatValue(P); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return GrayscaleFloatValue(P); });
  else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return F(P.X); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // Here too the stored bytes are opacity, so the outcome is one constant gray.
    if (S->TreatAsAlpha()) {
      const Single Wg = F(S->GrayscaleColorWhenTreatedAsAlpha());
      ConvertPixels(*this, *S, [Wg](Byte) { return Wg; });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return F(V); });
  } else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return GrayF(P); });
  else if (auto S = As<TRGBAlphaFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector4 &P) { return GrayF(P.XYZ); });
  else
    AssignSameClass(Source);
}

// Opacity survives in Y, as F of the byte or as the float itself; sources without it get 1.0, the
// float counterpart of 255.
void TGrayscaleAlphaFloatImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return TVector2(GrayscaleFloatValue(P), F(P.W)); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return TVector2(GrayscaleFloatValue(P), 1.0f); });
  else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return TVector2(F(P.X), F(P.Y)); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // Same split as in the byte version: the image's gray goes to X and its stored byte, scaled by
    // F, to Y.
    if (S->TreatAsAlpha()) {
      const Single Wg = F(S->GrayscaleColorWhenTreatedAsAlpha());
      ConvertPixels(*this, *S, [Wg](Byte V) { return TVector2(Wg, F(V)); });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector2(F(V), 1.0f); });
  } else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return TVector2(GrayF(P), 1.0f); });
  else if (auto S = As<TRGBAlphaFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector4 &P) { return TVector2(GrayF(P.XYZ), P.W); });
  else
    AssignSameClass(Source);
}

// Widens to four floats without any gray weighting: gray is copied to the three colour channels,
// and missing alpha becomes 1.0. Float sources are copied as they are, with no clamping, so values
// above 1 are kept.
void TRGBAlphaFloatImage::Assign(const TZelmarImage &Source)
{
  if (auto S = As<TRGBAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector4Byte P) { return TVector4(F(P.X), F(P.Y), F(P.Z), F(P.W)); });
  else if (auto S = As<TRGBImage>(Source))
    ConvertPixels(*this, *S, [](TVector3Byte P) { return TVector4(F(P.X), F(P.Y), F(P.Z), 1.0f); });
  else if (auto S = As<TGrayscaleAlphaImage>(Source))
    ConvertPixels(*this, *S, [](TVector2Byte P) { return TVector4(F(P.X), F(P.X), F(P.X), F(P.Y)); });
  else if (auto S = As<TGrayscaleImage>(Source)) {
    // V ends up in the fourth component only; the first three repeat the image's gray.
    if (S->TreatAsAlpha()) {
      const Single Wg = F(S->GrayscaleColorWhenTreatedAsAlpha());
      ConvertPixels(*this, *S, [Wg](Byte V) { return TVector4(Wg, Wg, Wg, F(V)); });
    } else
      ConvertPixels(*this, *S, [](Byte V) { return TVector4(F(V), F(V), F(V), 1.0f); });
  } else if (auto S = As<TGrayscaleFloatImage>(Source))
    ConvertPixels(*this, *S, [](Single G) { return TVector4(G, G, G, 1.0f); });
  else if (auto S = As<TRGBFloatImage>(Source))
    ConvertPixels(*this, *S, [](const TVector3 &P) { return TVector4(P.X, P.Y, P.Z, 1.0f); });
  else
    AssignSameClass(Source);
}

// ---------------------------------------------------------------------------
// Conversions to another class: CreateEmpty of the target, then Assign.

namespace {
// The target starts default-constructed and gets its size from Assign, so an empty source needs no
// special case here. If Assign throws, the unique_ptr frees the half-built image; otherwise the
// caller owns it and the source stays untouched.
template <class TTarget> std::unique_ptr<TTarget> ConvertTo(const TZelmarImage &Source)
{
  auto Result = std::make_unique<TTarget>();
  Result->Assign(Source);
  return Result;
}
} // namespace

// Honours TreatAsAlpha through Assign, so a byte of 40 becomes the alpha of the new image if that
// flag is set, and its gray if not.
std::unique_ptr<TGrayscaleAlphaImage> TGrayscaleImage::ToGrayscaleAlphaImage() const
{
  return ConvertTo<TGrayscaleAlphaImage>(*this);
}
// Loses the alpha channel; converting back gives alpha 255.
std::unique_ptr<TGrayscaleImage> TGrayscaleAlphaImage::ToGrayscaleImage() const
{
  return ConvertTo<TGrayscaleImage>(*this);
}
// The new alpha is 255 in the whole image.
std::unique_ptr<TRGBAlphaImage> TRGBImage::ToRGBAlphaImage() const
{
  return ConvertTo<TRGBAlphaImage>(*this);
}
std::unique_ptr<TRGBFloatImage> TRGBImage::ToRGBFloat() const
{
  return ConvertTo<TRGBFloatImage>(*this);
}
std::unique_ptr<TGrayscaleImage> TRGBImage::ToGrayscaleImage() const
{
  return ConvertTo<TGrayscaleImage>(*this);
}
// Colours are kept as stored, without being multiplied by the alpha that is dropped.
std::unique_ptr<TRGBImage> TRGBAlphaImage::ToRGBImage() const
{
  return ConvertTo<TRGBImage>(*this);
}
std::unique_ptr<TGrayscaleImage> TRGBAlphaImage::ToGrayscaleImage() const
{
  return ConvertTo<TGrayscaleImage>(*this);
}
std::unique_ptr<TGrayscaleAlphaImage> TRGBAlphaImage::ToGrayscaleAlphaImage() const
{
  return ConvertTo<TGrayscaleAlphaImage>(*this);
}
// Goes down to 8 bits per channel, so a round trip through ToRGBFloat does not restore the
// original floats.
std::unique_ptr<TRGBImage> TRGBFloatImage::ToRGBImage() const
{
  return ConvertTo<TRGBImage>(*this);
}

} // namespace zelmar
