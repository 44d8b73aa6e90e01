// Drawing a rectangle of one image onto another: clipping in DrawFrom, the base
// row copy and the per-class-pair routines of the four 8-bit classes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/format.h"
#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

namespace {

// Byte formulas: products of two bytes divided by 255 with truncation, sums clamped at 255.
inline Byte Blend(unsigned D, unsigned S, unsigned A)
{
  // The two terms are truncated separately: D = 100, S = 200, A = 128 gives 49 + 100 = 149. A = 0
  // returns D and A = 255 returns S exactly.
  return Byte(std::min(255u, D * (255 - A) / 255 + A * S / 255));
}
inline Byte Add(unsigned D, unsigned S)
{
  return Byte(std::min(255u, D + S));
}
inline Byte AddA(unsigned D, unsigned S, unsigned A)
{
  // Only the source is scaled by alpha, the destination stays whole: D = 200, S = 100, A = 128
  // gives 200 + 50 = 250.
  return Byte(std::min(255u, D + S * A / 255));
}
inline Byte Mul(unsigned D, unsigned S)
{
  // No clamp is needed, as the largest result is 255 * 255 / 255 = 255. A factor of 255 leaves the
  // other value unchanged.
  return Byte(D * S / 255);
}
inline Byte MulA(unsigned D, unsigned S, unsigned A)
{
  // Blends D with the product D * S by alpha. For D = 200, S = 100, A = 128 the product is 78, and
  // 99 + 39 = 138.
  return Byte(std::min(255u, D * (255 - A) / 255 + (D * S / 255) * A / 255));
}
inline Byte Lum(Byte R, Byte G, Byte B)
{
  // The weights add up to 256, so equal channels keep their value: white gives 255 * 256 / 256 =
  // 255. Pure red gives 54 * 255 / 256 = 53.
  return Byte((54 * R + 183 * G + 19 * B) / 256);
}

/* Full alpha compositing in single precision; false leaves the pixel unchanged. */
template <int NC> inline void Smart(Byte *D, Byte &DA, const Byte *S, Byte A)
{
  // Source over destination: WD is the part of the destination that still shows through, and OutA
  // is the combined opacity. On an opaque destination OutA is 1, so S = 200 and D = 100 with A =
  // 128 come to about 150.2 before rounding.
  const Single SA = Single(double(A) / 255), DAf = Single(double(DA) / 255);
  const Single WD = (1 - SA) * DAf;
  const Single OutA = (1 - DAf) * SA + DAf;
  // OutA is 0 only when both alphas are 0. Nothing is visible then, and the division below would
  // be by zero.
  if (!(OutA > 0))
    return;
  for (int C = 0; C < NC; C++)
    D[C] = RoundClampByte((Single(S[C]) * SA + Single(D[C]) * WD) / OutA);
  // Written last, although DAf already holds the old value, and only for pixels that passed the
  // test above.
  DA = RoundClampByte(255 * OutA);
}

/* The destination's pixel layout: NC colour bytes, then an alpha byte when DA. */
template <int NC, bool DA, TDrawMode Mode, bool SA, class TRead>
void DrawRows(TZelmarImage &Dest, const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
              Integer SourceY, Integer W, Integer H, bool PA, TRead Read)
{
  // The destination step is known at compile time from the template arguments, but the source step
  // depends on the class being read, so it is asked for at run time.
  constexpr std::size_t DestSize = NC + (DA ? 1 : 0);
  const std::size_t SourceSize = Source.PixelSize();
  for (Integer Row = 0; Row < H; Row++) {
    // Row pointers are fetched anew for each row because the rectangle is usually narrower than
    // the images. There are no bounds checks: the rectangle must already be clipped, which
    // DrawFrom does.
    Byte *D = Dest.PixelPtr(Cardinal(X), Cardinal(Y + Row));
    const Byte *S = Source.PixelPtr(Cardinal(SourceX), Cardinal(SourceY + Row));
    for (Integer I = 0; I < W; I++, D += DestSize, S += SourceSize) {
      Byte SC[NC > 0 ? NC : 1];
      // Opaque by default, because readers of sources without alpha leave A alone.
      Byte A = 255;
      // Read brings the source pixel into the destination's colour layout, so the modes below see
      // NC colour bytes whatever the source class was.
      Read(S, SC, A);
      [[maybe_unused]] Byte Dummy = 0;
      // Without a destination alpha the reference binds to Dummy, so D[NC], which would be the
      // next pixel, is not touched.
      Byte &DAlpha = DA ? D[NC] : Dummy;
      // Plain blending leaves the destination's alpha as it was; only the smart mode composites
      // it.
      if constexpr (Mode == dmBlend) {
        for (int C = 0; C < NC; C++)
          D[C] = SA ? Blend(D[C], SC[C], A) : SC[C];
      } else if constexpr (Mode == dmBlendSmart) {
        // A destination without alpha counts as fully opaque, and for that case the compositing
        // formula reduces to an ordinary blend.
        if constexpr (DA)
          Smart<NC>(D, DAlpha, SC, A);
        else
          for (int C = 0; C < NC; C++)
            D[C] = Blend(D[C], SC[C], A);
      } else if constexpr (Mode == dmMultiply) {
        // The role of source alpha depends on the destination. With an alpha channel there,
        // colours are multiplied unweighted and alpha is multiplied as one more channel; without
        // one, alpha weights how far the product replaces the old colour.
        if constexpr (DA) {
          for (int C = 0; C < NC; C++)
            D[C] = Mul(D[C], SC[C]);
          if constexpr (SA)
            DAlpha = Mul(DAlpha, A);
        } else
          for (int C = 0; C < NC; C++)
            D[C] = SA ? MulA(D[C], SC[C], A) : Mul(D[C], SC[C]);
      } else if constexpr (Mode == dmOverwrite) {
        for (int C = 0; C < NC; C++)
          D[C] = SC[C];
        // A source without alpha overwrites with full opacity, so no old transparency is left
        // behind.
        if constexpr (DA)
          DAlpha = SA ? A : 255;
      } else { // dmAdd
        // Premultiplied colours already contain their alpha, so they are added whole; scaling them
        // again would darken them. An ordinary S = 100 with A = 128 adds only 50. Destination
        // alpha is not changed.
        for (int C = 0; C < NC; C++)
          D[C] = (!SA || PA) ? Add(D[C], SC[C]) : AddA(D[C], SC[C], A);
      }
    }
  }
}

template <int NC, bool DA, bool SA, class TRead>
void DrawWithMode(TZelmarImage &Dest, const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                  Integer SourceY, Integer W, Integer H, TDrawMode Mode, bool PA, TRead Read)
{
  // Turns the run-time mode into a template argument, so the choice is made once per call and not
  // for each pixel. A new TDrawMode value needs a case here and a branch in DrawRows; without the
  // case nothing is drawn.
  switch (Mode) {
  case dmBlend:
    DrawRows<NC, DA, dmBlend, SA>(Dest, Source, X, Y, SourceX, SourceY, W, H, PA, Read);
    break;
  case dmBlendSmart:
    DrawRows<NC, DA, dmBlendSmart, SA>(Dest, Source, X, Y, SourceX, SourceY, W, H, PA, Read);
    break;
  case dmMultiply:
    DrawRows<NC, DA, dmMultiply, SA>(Dest, Source, X, Y, SourceX, SourceY, W, H, PA, Read);
    break;
  case dmOverwrite:
    DrawRows<NC, DA, dmOverwrite, SA>(Dest, Source, X, Y, SourceX, SourceY, W, H, PA, Read);
    break;
  case dmAdd:
    DrawRows<NC, DA, dmAdd, SA>(Dest, Source, X, Y, SourceX, SourceY, W, H, PA, Read);
    break;
  }
}

[[noreturn]] void RaiseModeNotImplemented(const TZelmarImage &Source, const TZelmarImage &Dest)
{
  throw EImageDrawError(FormatWithDot("Blend mode not implemented (drawing from image class %s to %s)",
                                      {Source.ClassName(), Dest.ClassName()}));
}

template <class TSource> const TSource *As(const TZelmarImage &Source)
{
  return Source.InheritsFrom(TSource::StaticClass()) ? static_cast<const TSource *>(&Source) : nullptr;
}

/* Draws from any 8-bit source onto a destination of NC colour bytes (1: gray, 3: RGB)
   and an alpha byte when DA. Returns false when the pair goes to the base. */
template <int NC, bool DA>
bool DrawFromByteSource(TZelmarImage &Dest, const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                        Integer SourceY, Integer W, Integer H, TDrawMode Mode)
{
  // A source without alpha cannot be composited with dmBlendSmart.
  auto Draw = [&](bool SourceAlpha, bool PA, auto Read) {
    // Thrown before the first pixel is written, so the destination is unchanged when this fails.
    if (!SourceAlpha && Mode == dmBlendSmart)
      RaiseModeNotImplemented(Source, Dest);
    // Whether the source has alpha also becomes a template argument here, which gives each reader
    // its own specialised loop.
    if (SourceAlpha)
      DrawWithMode<NC, DA, true>(Dest, Source, X, Y, SourceX, SourceY, W, H, Mode, PA, Read);
    else
      DrawWithMode<NC, DA, false>(Dest, Source, X, Y, SourceX, SourceY, W, H, Mode, PA, Read);
  };
  // An exact class comparison, as in the base DrawFromCore, while the As tests also accept
  // descendants. A descendant drawn onto its parent class therefore goes through the pixel loops,
  // not to the base, which would reject the pair.
  const bool SameClass = Source.ClassType() == Dest.ClassType();

  if (auto S = As<TRGBAlphaImage>(Source)) {
    // The only source kind that can pass true for PA; it matters to dmAdd alone.
    Draw(true, S->PremultipliedAlpha(), [](const Byte *P, Byte *C, Byte &A) {
      if constexpr (NC == 3)
        std::memcpy(C, P, 3);
      else
        C[0] = Lum(P[0], P[1], P[2]);
      A = P[3];
    });
  } else if (auto S = As<TRGBImage>(Source)) {
    // RGB onto RGB: only the modes that are not a row copy.
    if (SameClass && Mode != dmMultiply && Mode != dmAdd)
      return false;
    // PA is false as there is no alpha to be multiplied by, and the reader leaves A at 255.
    Draw(false, false, [](const Byte *P, Byte *C, Byte &) {
      if constexpr (NC == 3)
        std::memcpy(C, P, 3);
      else
        C[0] = Lum(P[0], P[1], P[2]);
    });
  } else if (auto S = As<TGrayscaleAlphaImage>(Source)) {
    // The gray byte is repeated over the NC colour bytes, so one reader serves both gray and RGB
    // destinations.
    Draw(true, false, [](const Byte *P, Byte *C, Byte &A) {
      for (int I = 0; I < NC; I++)
        C[I] = P[0];
      A = P[1];
    });
  } else if (auto S = As<TGrayscaleImage>(Source)) {
    // Such an image acts as a stencil: one colour everywhere, with the stored byte as opacity. It
    // counts as a source with alpha, so dmBlendSmart is allowed, and even gray onto gray is not a
    // row copy.
    if (S->TreatAsAlpha()) {
      const TVector3Byte TC = S->ColorWhenTreatedAsAlpha();
      // Only the first NC entries are filled, and the reader uses no more than those. The lambda
      // captures the array by value.
      Byte Colour[3];
      if constexpr (NC == 3) {
        Colour[0] = TC.X;
        Colour[1] = TC.Y;
        Colour[2] = TC.Z;
      } else
        Colour[0] = Lum(TC.X, TC.Y, TC.Z);
      Draw(true, false, [Colour](const Byte *P, Byte *C, Byte &A) {
        for (int I = 0; I < NC; I++)
          C[I] = Colour[I];
        A = P[0];
      });
    } else {
      // Gray onto gray: only the modes that are not a row copy.
      if (SameClass && Mode != dmMultiply && Mode != dmAdd)
        return false;
      Draw(false, false, [](const Byte *P, Byte *C, Byte &) {
        for (int I = 0; I < NC; I++)
          C[I] = P[0];
      });
    }
  } else
    return false;
  return true;
}

} // namespace

void TZelmarImage::DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                            Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode)
{
  // 64-bit arithmetic: the clipping must not overflow for extreme arguments.
  Int64 DX = X, DY = Y, SX = SourceX, SY = SourceY, SW = SourceWidth, SH = SourceHeight;
  // Cutting off the part left of the destination moves the source start by the same amount: X = -3
  // with SourceX = 0 and width 10 becomes DX = 0, SX = 3, SW = 7.
  if (DX < 0) {
    SX -= DX;
    SW += DX;
    DX = 0;
  }
  if (DY < 0) {
    SY -= DY;
    SH += DY;
    DY = 0;
  }
  // Has to come after the destination test, which may already have raised SX above zero. This step
  // only increases DX, so DX cannot become negative again: X = -3, SourceX = -5 gives SX = -2
  // first, then DX = 2, SX = 0.
  if (SX < 0) {
    DX -= SX;
    SW += SX;
    SX = 0;
  }
  if (SY < 0) {
    DY -= SY;
    SH += SY;
    SY = 0;
  }
  // The size is cut to what remains on the right in both images. A start beyond either edge, or a
  // negative size, makes the result zero or negative, and nothing is drawn.
  const Int64 W = std::min({SW, Int64(Width()) - DX, Int64(Source.Width()) - SX});
  const Int64 H = std::min({SH, Int64(Height()) - DY, Int64(Source.Height()) - SY});
  if (W > 0 && H > 0 && SX < Int64(Source.Width()) && SY < Int64(Source.Height()))
    DrawFromCore(Source, Integer(DX), Integer(DY), Integer(SX), Integer(SY), Integer(W), Integer(H), Mode);
}

void TZelmarImage::DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, const TRectangle &SourceRect,
                            TDrawMode Mode)
{
  // The rectangle is given in source coordinates, with Bottom as the starting row. It need not lie
  // inside the source, as the overload called here clips it.
  DrawFrom(Source, X, Y, SourceRect.Left, SourceRect.Bottom, Integer(SourceRect.Width),
           Integer(SourceRect.Height), Mode);
}

void TZelmarImage::DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, TDrawMode Mode)
{
  DrawFrom(Source, X, Y, 0, 0, Integer(Source.Width()), Integer(Source.Height()), Mode);
}

void TZelmarImage::DrawTo(TZelmarImage &Destination, Integer X, Integer Y, TDrawMode Mode) const
{
  // The destination does the work, so its class selects the DrawFromCore override.
  Destination.DrawFrom(*this, X, Y, Mode);
}

void TZelmarImage::DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                                Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode)
{
  // Copying raw rows is right only if both images have the same pixel layout, which equal classes
  // guarantee. Byte-class overrides also send unsupported source classes here, so this is where
  // those pairs raise.
  if (Source.ClassType() != ClassType())
    throw EImageDrawError(
        FormatWithDot("Blend mode for this source/destination combination may be not implemented. "
                      "Cannot draw pixels from image class %s to %s",
                      {Source.ClassName(), ClassName()}));
  // Other modes need arithmetic on the pixels. This also catches dmBlendSmart for RGB onto RGB,
  // since that pair is handed over by DrawFromByteSource before its own mode check.
  if (Mode != dmBlend && Mode != dmOverwrite)
    throw EImageDrawError(FormatWithDot("Blend mode for this source/destination combination may be not "
                                        "implemented. Base TZelmarImage.DrawFromCore "
                                        "cannot draw pixels with Mode <> dmBlend or dmOverwrite, override "
                                        "DrawFromCore to implement this correctly, "
                                        "from image class %s to %s",
                                        {Source.ClassName(), ClassName()}));
  const std::size_t RowBytes = std::size_t(SourceWidth) * PixelSize();
  // memmove, because an image can be drawn onto itself, and then a source row and its destination
  // row may overlap.
  for (Integer J = 0; J < SourceHeight; J++)
    std::memmove(PixelPtr(Cardinal(X), Cardinal(Y + J)),
                 Source.PixelPtr(Cardinal(SourceX), Cardinal(SourceY + J)), RowBytes);
}

void TRGBAlphaImage::DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                                  Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode)
{
  // The template arguments describe this class's layout, three colour bytes followed by alpha, and
  // must match its pixel type. A false result means nothing was drawn yet, so the base can take
  // over.
  if (!DrawFromByteSource<3, true>(*this, Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode))
    TZelmarImage::DrawFromCore(Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode);
}

void TRGBImage::DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                             Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode)
{
  // No alpha byte here, so source alpha only weights the colours and is not stored.
  if (!DrawFromByteSource<3, false>(*this, Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode))
    TZelmarImage::DrawFromCore(Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode);
}

void TGrayscaleImage::DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                                   Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode)
{
  // One gray byte per pixel. Colour sources are reduced by Lum, and the destination's own
  // TreatAsAlpha is not consulted.
  if (!DrawFromByteSource<1, false>(*this, Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode))
    TZelmarImage::DrawFromCore(Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode);
}

void TGrayscaleAlphaImage::DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                                        Integer SourceY, Integer SourceWidth, Integer SourceHeight,
                                        TDrawMode Mode)
{
  // Gray followed by alpha, so dmBlendSmart composites both here, unlike the plain gray class.
  if (!DrawFromByteSource<1, true>(*this, Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode))
    TZelmarImage::DrawFromCore(Source, X, Y, SourceX, SourceY, SourceWidth, SourceHeight, Mode);
}

} // namespace zelmar
