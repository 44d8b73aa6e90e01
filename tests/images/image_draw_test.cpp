/*
 * Checks image drawing by working out the destination bytes separately and comparing them with
 * what DrawFrom leaves in the image. The table-driven test combines four destination classes, five
 * source kinds and five modes: MakeDest and MakeSource build pixels from fixed constants, and
 * Expected turns the same constants into bytes or an expected error. The name tables are indexed
 * by enumerator, so their order has to follow the enums. The remaining tests use values worked out
 * by hand for rounding, clipping, unsupported class pairs and untouched pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/images/images.h"

using namespace zelmar;

namespace {

// The byte formulas of the drawing tables, written out independently.
int BLEND(int D, int S, int A)
{
  // The two products are truncated separately, so the sum can be one below the exact mix. With D =
  // 100, S = 200 and A = 128 it is 49 + 100 = 149, where the exact value is about 150.2. Joining
  // the divisions would change the expected bytes.
  return std::min(255, D * (255 - A) / 255 + A * S / 255);
}
int ADD(int D, int S)
{
  return std::min(255, D + S);
}
int ADDA(int D, int S, int A)
{
  // The source is scaled and truncated before the sum is clamped: 100 + 200 * 128 / 255 = 100 +
  // 100 = 200.
  return std::min(255, D + S * A / 255);
}
int MUL(int D, int S)
{
  return D * S / 255;
}
int MULA(int D, int S, int A)
{
  // The product is cut to a byte before the alpha weighs it, so there are three truncations. For D
  // = 100, S = 200 and A = 128 this gives 49 + 78 * 128 / 255 = 49 + 39 = 88.
  return std::min(255, D * (255 - A) / 255 + (D * S / 255) * A / 255);
}
int L(int R, int G, int B)
{
  // The weights sum to 256, so equal components come back unchanged. (200, 100, 50) gives 30050 /
  // 256 = 117, and (255, 0, 0) gives 53.
  return (54 * R + 183 * G + 19 * B) / 256;
}
/* SMART: returns colour then alpha. */
std::pair<int, int> SMART(int D, int DA, int S, int A)
{
  // The quotients are computed in double and then narrowed to float; the rest stays in float, so
  // that rounding close to a half falls on a definite side.
  const float SA = float(double(A) / 255), DAf = float(double(DA) / 255);
  // WD is the share of the destination still visible through the source. With both alphas at 128,
  // WD is about 0.25 and OutA about 0.752, so colours 100 and 200 mix to 167 and the alpha becomes
  // 192.
  const float WD = (1 - SA) * DAf, OutA = (1 - DAf) * SA + DAf;
  // Both alphas are zero here. The destination is returned as it is, because the colour below
  // would be divided by zero.
  if (!(OutA > 0))
    return {D, DA};
  // Unlike the integer formulas, this rounds to the nearest value instead of truncating.
  return {int(std::nearbyint((S * SA + D * WD) / OutA)), int(std::nearbyint(255 * OutA))};
}

// The values index SourceNames and bound the loop of the big test, so a new kind needs a name at
// the same position and cases in MakeSource and SourceRoles.
enum TSourceKind { skRGB, skRGBA, skGrayAlpha, skGray, skGrayTreat };
const char *SourceNames[] = {"TRGBImage", "TRGBAlphaImage", "TGrayscaleAlphaImage", "TGrayscaleImage",
                             "TGrayscaleImage"};
// Indexed by the numeric value of TDrawMode, so the order must match that enum from dmBlend to
// dmAdd.
const char *ModeNames[] = {"dmBlend", "dmBlendSmart", "dmMultiply", "dmOverwrite", "dmAdd"};

// Source pixel: colour (r, g, b), alpha a; gray v; treat-as-alpha colour (255, 0, 0) with stored 80.
constexpr int SR = 200, SG = 100, SB = 50, SA = 128, SV = 80;
// Destination pixel: colour (100, 150, 200), alpha 128; gray 100.
constexpr int DR = 100, DG = 150, DB = 200, DAlpha = 128, DV = 100;

// Builds a 1 x 1 source, so a draw touches a single destination pixel. Premultiplied has an effect
// on skRGBA alone.
std::unique_ptr<TZelmarImage> MakeSource(TSourceKind Kind, bool Premultiplied = false)
{
  switch (Kind) {
  case skRGB: {
    auto I = std::make_unique<TRGBImage>(1, 1);
    I->Pixels()[0] = {SR, SG, SB};
    return I;
  }
  case skRGBA: {
    auto I = std::make_unique<TRGBAlphaImage>(1, 1);
    I->Pixels()[0] = {SR, SG, SB, SA};
    if (Premultiplied) {
      // PremultiplyAlpha runs on opaque white, and the usual bytes are stored afterwards. The
      // plain and premultiplied sources therefore hold equal bytes, and a different dmAdd result
      // (255 against 200 for red) comes from the image's state and not from its pixels.
      I->Pixels()[0] = {255, 255, 255, 255}; // premultiplying keeps it
      I->PremultiplyAlpha();
      I->Pixels()[0] = {SR, SG, SB, SA};
    }
    return I;
  }
  case skGrayAlpha: {
    auto I = std::make_unique<TGrayscaleAlphaImage>(1, 1);
    I->Pixels()[0] = {SV, SA};
    return I;
  }
  default: {
    auto I = std::make_unique<TGrayscaleImage>(1, 1);
    // A treated image supplies its stored gray as alpha, so that kind stores SA. The plain kind
    // stores SV as its colour.
    I->Pixels()[0] = Kind == skGrayTreat ? SA : SV;
    if (Kind == skGrayTreat) {
      I->SetTreatAsAlpha(true);
      I->SetColorWhenTreatedAsAlpha({255, 0, 0});
    }
    return I;
  }
  }
}

/* The source as colour components seen by a destination of NC colours, and its alpha (-1: none). */
void SourceRoles(TSourceKind Kind, int NC, int C[3], int &A)
{
  // For one colour, C[0] alone is written. Callers must not read the other two entries in that
  // case.
  int R, G, B;
  A = -1;
  switch (Kind) {
  case skRGB:
    R = SR, G = SG, B = SB;
    break;
  case skRGBA:
    R = SR, G = SG, B = SB, A = SA;
    break;
  case skGrayAlpha:
    R = G = B = SV, A = SA;
    break;
  case skGray:
    R = G = B = SV;
    break;
  default:
    R = 255, G = 0, B = 0, A = SA;
  }
  // A gray destination sees coloured sources through their luminance: 117 for the RGB kinds and 53
  // for the red of the treated image.
  if (NC == 3) {
    C[0] = R, C[1] = G, C[2] = B;
  } else
    C[0] = (Kind == skGray || Kind == skGrayAlpha) ? SV : L(R, G, B);
}

// The two errors differ in the message expected: oError is the plain refusal of a mode, oBaseError
// the text of the base DrawFromCore.
enum TOutcome { oPixels, oError, oBaseError };

/* Expected destination bytes for a destination of NC colours (+ alpha when DestAlpha). */
TOutcome Expected(int NC, bool DestAlpha, TSourceKind Kind, TDrawMode Mode, bool PA, std::vector<int> &Out)
{
  int S[3], A;
  SourceRoles(Kind, NC, S, A);
  const bool SourceAlpha = A >= 0;
  // With one colour, the second and third entries are fillers that the loop below does not reach.
  const int D[3] = {NC == 3 ? DR : DV, DG, DB};
  int Alpha = DAlpha;
  // Without alpha on either side and with equal classes, an unsupported mode is reported by the
  // base class, which changes the message.
  const bool SameClass =
      (NC == 3 && !DestAlpha && Kind == skRGB) || (NC == 1 && !DestAlpha && Kind == skGray);
  if (Mode == dmBlendSmart && !SourceAlpha)
    return SameClass ? oBaseError : oError;
  Out.clear();
  for (int I = 0; I < NC; I++) {
    int V;
    switch (Mode) {
    case dmBlend:
      // A source without alpha counts as opaque, so blending becomes a plain copy.
      V = SourceAlpha ? BLEND(D[I], S[I], A) : S[I];
      break;
    case dmBlendSmart:
      V = DestAlpha ? SMART(D[I], DAlpha, S[I], A).first : BLEND(D[I], S[I], A);
      break;
    case dmMultiply:
      // When the destination has alpha, the source alpha multiplies that channel further down and
      // must not weigh the colours as well.
      V = (DestAlpha || !SourceAlpha) ? MUL(D[I], S[I]) : MULA(D[I], S[I], A);
      break;
    case dmOverwrite:
      V = S[I];
      break;
    default:
      // A premultiplied source is added unweighted, since its alpha is taken as already applied.
      V = (!SourceAlpha || PA) ? ADD(D[I], S[I]) : ADDA(D[I], S[I], A);
    }
    Out.push_back(V);
  }
  // Blending and adding keep the stored 128, as does multiplying by a source without alpha.
  // Otherwise dmMultiply gives 128 * 128 / 255 = 64. The smart alpha does not depend on colour, so
  // channel 0 is enough to compute it.
  if (DestAlpha) {
    if (Mode == dmBlendSmart)
      Alpha = SMART(D[0], DAlpha, S[0], A).second;
    else if (Mode == dmMultiply && SourceAlpha)
      Alpha = MUL(DAlpha, A);
    else if (Mode == dmOverwrite)
      Alpha = SourceAlpha ? A : 255;
    Out.push_back(Alpha);
  }
  return oPixels;
}

// The 2 x 2 size leaves three neighbours around the drawn pixel, which reveal writes outside the
// target.
std::unique_ptr<TZelmarImage> MakeDest(int NC, bool DestAlpha)
{
  if (NC == 3 && DestAlpha) {
    auto I = std::make_unique<TRGBAlphaImage>(2, 2);
    I->Clear(TVector4Byte(DR, DG, DB, DAlpha));
    return I;
  }
  if (NC == 3) {
    auto I = std::make_unique<TRGBImage>(2, 2);
    I->Clear(TVector4Byte(DR, DG, DB, 0));
    return I;
  }
  if (DestAlpha) {
    auto I = std::make_unique<TGrayscaleAlphaImage>(2, 2);
    I->Clear(TVector2Byte(DV, DAlpha));
    return I;
  }
  auto I = std::make_unique<TGrayscaleImage>(2, 2);
  I->Clear(Byte(DV));
  return I;
}

} // namespace

TEST(DrawFrom, EveryDestinationSourceAndMode)
{
  int Cases = 0;
  for (int NC : {3, 1})
    for (bool DestAlpha : {true, false})
      for (int K = skRGB; K <= skGrayTreat; K++)
        for (int M = dmBlend; M <= dmAdd; M++)
          for (bool PA : {false, true}) {
            const TSourceKind Kind = TSourceKind(K);
            if (PA && Kind != skRGBA)
              continue;
            const TDrawMode Mode = TDrawMode(M);
            auto Dest = MakeDest(NC, DestAlpha);
            auto Source = MakeSource(Kind, PA);
            SCOPED_TRACE(std::string(SourceNames[K]) + (Kind == skGrayTreat ? " (treat as alpha)" : "") +
                         " onto " + Dest->ClassName() + " with " + ModeNames[M] +
                         (PA ? " (premultiplied)" : ""));
            std::vector<int> Want;
            const TOutcome Outcome = Expected(NC, DestAlpha, Kind, Mode, PA, Want);
            // A byte copy taken before drawing serves both the failure check and the check of the
            // neighbours.
            const std::string Before(reinterpret_cast<const char *>(Dest->RawPixels()), Dest->Size());
            // Counted before the draw, so combinations that end in an error are included in the
            // total.
            Cases++;
            try {
              Dest->DrawFrom(*Source, 1, 0, Mode);
              ASSERT_EQ(Outcome, oPixels) << "expected an error";
            } catch (const EImageDrawError &E) {
              ASSERT_NE(Outcome, oPixels) << E.Message();
              const std::string Names = std::string(SourceNames[K]) + " to " + Dest->ClassName();
              if (Outcome == oError)
                EXPECT_EQ(E.Message(), "Blend mode not implemented (drawing from image class " + Names + ")");
              else
                EXPECT_NE(E.Message().find(
                              "Base TZelmarImage.DrawFromCore cannot draw pixels with Mode <> dmBlend or "
                              "dmOverwrite, override DrawFromCore to implement this correctly, from "
                              "image class " +
                              Names),
                          std::string::npos)
                    << E.Message();
              // A refused draw must leave the destination bytes exactly as they were.
              EXPECT_EQ(std::string(reinterpret_cast<const char *>(Dest->RawPixels()), Dest->Size()), Before);
              continue;
            }
            const Byte *P = Dest->PixelPtr(1, 0);
            EXPECT_EQ(std::vector<int>(P, P + Dest->PixelSize()), Want);
            // Only the drawn pixel changed.
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(Dest->PixelPtr(0, 0)), Dest->PixelSize()),
                      Before.substr(0, Dest->PixelSize()));
            // The upper row starts after the two pixels of row 0, hence the offset of 2 *
            // PixelSize in the saved bytes.
            EXPECT_EQ(
                std::string(reinterpret_cast<const char *>(Dest->PixelPtr(0, 1)), 2 * Dest->PixelSize()),
                Before.substr(2 * Dest->PixelSize()));
          }
  // Four destinations, five kinds and five modes make 100 cases, and the premultiplied RGBA source
  // adds 20. The total guards against a loop that silently skips some.
  EXPECT_EQ(Cases, 4 * 5 * 5 + 4 * 5);
}

TEST(DrawFrom, KnownValues)
{
  // Half-transparent black over white: 255 x 127 / 255 = 127, destination alpha kept.
  TRGBAlphaImage Dest(1, 1), Source(1, 1);
  Dest.Clear(TVector4Byte(255, 255, 255, 77));
  Source.Clear(TVector4Byte(0, 0, 0, 128));
  Dest.DrawFrom(Source, 0, 0, dmBlend);
  EXPECT_EQ(Dest.Pixels()[0], TVector4Byte(127, 127, 127, 77));

  // dmAdd: 100 + 200 x 128 / 255 = 200; premultiplied ignores the alpha.
  Dest.Clear(TVector4Byte(100, 100, 100, 255));
  Source.Clear(TVector4Byte(200, 200, 200, 128));
  Dest.DrawFrom(Source, 0, 0, dmAdd);
  EXPECT_EQ(Dest.Pixels()[0].X, 200);

  // dmBlendSmart: transparent over transparent keeps the pixel; opaque gives the source.
  Dest.Clear(TVector4Byte(1, 2, 3, 0));
  Source.Clear(TVector4Byte(9, 9, 9, 0));
  Dest.DrawFrom(Source, 0, 0, dmBlendSmart);
  EXPECT_EQ(Dest.Pixels()[0], TVector4Byte(1, 2, 3, 0));
  Source.Clear(TVector4Byte(9, 8, 7, 255));
  Dest.DrawFrom(Source, 0, 0, dmBlendSmart);
  EXPECT_EQ(Dest.Pixels()[0], TVector4Byte(9, 8, 7, 255));

  // Treat-as-alpha overwrite onto RGB writes the colour whatever the stored values.
  TRGBImage RGB(2, 2);
  RGB.Clear(TVector4Byte(0, 0, 0, 0));
  TGrayscaleImage Mask(2, 2);
  // A stored 0 would mean fully transparent in a blend, yet overwriting must still write the
  // colour there.
  Mask.Pixels()[0] = 0;
  Mask.Pixels()[1] = 99;
  Mask.SetTreatAsAlpha(true);
  Mask.SetColorWhenTreatedAsAlpha({10, 20, 30});
  RGB.DrawFrom(Mask, 0, 0, dmOverwrite);
  EXPECT_TRUE(RGB.IsClear(TVector4Byte(10, 20, 30, 0)));
}

TEST(DrawFrom, Clipping)
{
  TGrayscaleImage Source(10, 1);
  for (Byte I = 0; I < 10; I++)
    Source.Pixels()[I] = I;
  TGrayscaleImage Dest(10, 1);
  auto Reset = [&] { Dest.Clear(Byte(255)); };
  Reset();
  // Three source pixels fall off the left edge, so 3 to 9 land on 0 to 6 and pixel 7 keeps the
  // fill value.
  Dest.DrawFrom(Source, -3, 0, dmOverwrite);
  EXPECT_EQ(Dest.Pixels()[0], 3);
  EXPECT_EQ(Dest.Pixels()[6], 9);
  EXPECT_EQ(Dest.Pixels()[7], 255);
  Reset();
  Dest.DrawFrom(Source, 10, 0, dmOverwrite);
  EXPECT_TRUE(Dest.IsClear(Byte(255)));
  Reset();
  // Ten pixels are requested from source position 5, but five exist, so 5 to 9 land on 0 to 4.
  Dest.DrawFrom(Source, 0, 0, 5, 0, 10, 1, dmOverwrite);
  EXPECT_EQ(Dest.Pixels()[4], 9);
  EXPECT_EQ(Dest.Pixels()[5], 255);
  Reset();
  // The rectangle covers source pixels -1, 0 and 1. The missing first one still takes up target
  // pixel 2, so 0 and 1 land on 3 and 4.
  Dest.DrawFrom(Source, 2, 0, TRectangle{-1, 0, 3, 1},
                dmOverwrite); // negative source start shifts the target
  EXPECT_EQ(Dest.Pixels()[2], 255);
  EXPECT_EQ(Dest.Pixels()[3], 0);
  EXPECT_EQ(Dest.Pixels()[4], 1);
  EXPECT_EQ(Dest.Pixels()[5], 255);
  Reset();
  Dest.DrawFrom(Source, 0, 1, dmOverwrite); // above the top row: nothing
  // Huge sizes must be clipped without overflowing when they are added to the start position.
  Dest.DrawFrom(Source, 0, 0, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, dmOverwrite);
  EXPECT_EQ(Dest.Pixels()[9], 9);
  // Source pixel 9 lands on target pixel 0, which holds 0 after the copy above, so the sum is 9.
  Source.DrawTo(Dest, -9, 0, dmAdd);
  EXPECT_EQ(Dest.Pixels()[0], 9);

  // Nothing left after clipping: no error, whatever the classes.
  TRGBFloatImage Float(2, 2);
  // Clipping has to come before the mode and class are examined, otherwise this draw could raise
  // an error.
  EXPECT_NO_THROW(Dest.DrawFrom(Float, 20, 0, dmBlendSmart));
}

TEST(DrawFrom, BaseForOtherClasses)
{
  TRGBAlphaImage Dest(2, 2);
  TRGBFloatImage Float(2, 2);
  try {
    Dest.DrawFrom(Float, 0, 0, dmBlend);
    FAIL();
  } catch (const EImageDrawError &E) {
    EXPECT_EQ(E.Message(),
              "Blend mode for this source/destination combination may be not implemented. Cannot draw "
              "pixels from image class TRGBFloatImage to TRGBAlphaImage");
  }
  TRGBFloatImage FloatDest(2, 2);
  FloatDest.Clear(TVector3(0, 0, 0));
  Float.Clear(TVector3(0.5f, 2, 3));
  // Drawn at (1, 1), a 2 x 2 source has one pixel left inside the target.
  FloatDest.DrawFrom(Float, 1, 1, dmBlend); // same class: a row copy
  EXPECT_EQ(FloatDest.PixelPtr(1, 1)->Y, 2.0f);
  EXPECT_EQ(FloatDest.PixelPtr(0, 0)->Y, 0.0f);
  EXPECT_THROW(FloatDest.DrawFrom(Float, 0, 0, dmAdd), EImageDrawError);

  // RGBA onto RGB: dmBlendSmart gives the same bytes as dmBlend.
  TRGBImage A(1, 1), B(1, 1);
  A.Clear(TVector4Byte(10, 200, 60, 0));
  B.Clear(TVector4Byte(10, 200, 60, 0));
  TRGBAlphaImage S(1, 1);
  S.Clear(TVector4Byte(250, 3, 90, 77));
  // Without a destination alpha the result counts as opaque, so both modes reduce to BLEND; red
  // becomes 6 + 75 = 81 in both images.
  A.DrawFrom(S, 0, 0, dmBlend);
  B.DrawFrom(S, 0, 0, dmBlendSmart);
  EXPECT_TRUE(A.IsEqual(B));
}
