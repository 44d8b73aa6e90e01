/*
 * Checks which image classes can be assigned to which, and the exact pixel values each conversion
 * gives. MakeSample builds a fixed two-pixel image of a class, Assign converts it, and Components
 * flattens the result into numbers to compare with a row of AssignCases. The same table, through
 * Supported, tells the second test which pairs must raise an error instead. The remaining tests
 * cover grayscale settings, empty images, URLs and the To... conversion methods.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/images/images.h"

using namespace zelmar;

namespace {

// The pair test walks this list against itself, and its expected count of errors relies on there
// being eight entries.
const TImageClass AllClasses[] = {
    TGrayscaleImage::StaticClass(),
    TGrayscaleAlphaImage::StaticClass(),
    TRGBImage::StaticClass(),
    TRGBAlphaImage::StaticClass(),
    TGrayscaleFloatImage::StaticClass(),
    TGrayscaleAlphaFloatImage::StaticClass(),
    TRGBFloatImage::StaticClass(),
    TRGBAlphaFloatImage::StaticClass(),
};

// Byte classes use one byte per component, so the two numbers agree (RGB: 3 and 3). With 4-byte
// floats they differ (RGB: 12 and 3).
bool IsFloatClass(TImageClass C)
{
  return ImageClassData(C).PixelSize != ImageClassData(C).ColorComponentsCount;
}

/* A 1 x 1 x 2 image of the class with two sample pixels (one per layer). For a
   TGrayscaleImage with Treat, treat-as-alpha with the colour (255, 0, 0) (gray 53). */
std::unique_ptr<TZelmarImage> MakeSample(TImageClass C, bool Treat = false)
{
  auto Image = TZelmarImage::Create(C, 1, 1, 2);
  Image->SetUrl("file:///sample.png");
  // Values is taken by reference to keep its array type, so sizeof gives the size of the whole
  // array and not of a pointer. Each array must hold exactly two pixels, or the copy would overrun
  // the image or leave part of it unset.
  auto Put = [&](const auto &Values) { std::memcpy(Image->RawPixels(), Values, sizeof(Values)); };
  if (C == TGrayscaleImage::StaticClass()) {
    const Byte V[] = {200, 7};
    Put(V);
    auto &G = static_cast<TGrayscaleImage &>(*Image);
    G.SetTreatAsAlpha(Treat);
    if (Treat)
      G.SetColorWhenTreatedAsAlpha({255, 0, 0});
  } else if (C == TGrayscaleAlphaImage::StaticClass()) {
    const Byte V[] = {200, 100, 7, 255};
    Put(V);
  } else if (C == TRGBImage::StaticClass()) {
    const Byte V[] = {255, 255, 255, 10, 20, 30};
    Put(V);
  } else if (C == TRGBAlphaImage::StaticClass()) {
    // The second pixel has colour but zero alpha. Its colour must survive when alpha is dropped,
    // which shows that conversion does not multiply by alpha.
    const Byte V[] = {255, 255, 255, 128, 10, 20, 30, 0};
    Put(V);
  } else if (C == TGrayscaleFloatImage::StaticClass()) {
    const Single V[] = {0.25f, 2.0f};
    Put(V);
  } else if (C == TGrayscaleAlphaFloatImage::StaticClass()) {
    const Single V[] = {0.25f, 0.5f, 1.0f, 0.0f};
    Put(V);
  } else if (C == TRGBFloatImage::StaticClass()) {
    // 1.2 and -0.1 lie outside the byte range and must clamp to 255 and 0. 0.5 gives 127.5, which
    // must round up to 128.
    const Single V[] = {1.2f, -0.1f, 0.2f, 0.5f, 0.25f, 1.0f};
    Put(V);
  } else {
    const Single V[] = {0.1f, 0.2f, 0.3f, 0.4f, 1.0f, 0.5f, 0.0f, 1.0f};
    Put(V);
  }
  return Image;
}

/* The components of both pixels, as numbers. */
std::vector<double> Components(const TZelmarImage &Image)
{
  std::vector<double> Result;
  // PixelCount covers both layers, so an RGB sample gives 2 x 3 = 6 numbers.
  const std::size_t N = Image.PixelCount() * Image.ColorComponentsCount();
  for (std::size_t I = 0; I < N; I++)
    Result.push_back(IsFloatClass(Image.ClassType())
                         ? double(reinterpret_cast<const Single *>(Image.RawPixels())[I])
                         : double(Image.RawPixels()[I]));
  return Result;
}

double GF(double R, double G, double B)
{
  // Rounded to Single because the image stores that precision; the table comparison still allows a
  // small tolerance.
  return Single(R * 0.212671 + G * 0.71516 + B * 0.072169);
}
// Gray from byte colours uses integer weights 54, 183 and 19, which add up to 256. (10, 20, 30)
// gives 540 + 3660 + 570 = 4770. Float gray divides that sum by 65536, so white becomes 65280 /
// 65536 and not 1; byte gray shifts it right by 8, giving 18.
constexpr double White = 0.99609375,
                 Gray18 = 4770.0 / 65536; // gray float of (255, 255, 255) and (10, 20, 30)
double B(double V)
{
  // Single components scale by 255, so unlike the weighted gray above, 255 becomes exactly 1.
  return V / 255;
}

// One row of the conversion table. Treat matters only for a TGrayscaleImage source, since
// MakeSample ignores it for other classes. Expected must hold two pixels with the component count
// of Dest.
struct TAssignCase {
  TImageClass Dest, Source;
  bool Treat;
  std::vector<double> Expected; // pixel 0 then pixel 1
};

// Two groups of rows below need explaining. A treat-as-alpha source supplies its fixed colour, and
// its samples become alpha: RGBA gets 255, 0, 0, 200, GrayA gets 53, 200, and RGB has no alpha and
// keeps just the colour. Gray from RGBF goes through bytes first: (1.2, -0.1, 0.2) clamps to (255,
// 0, 51), and (13770 + 969) >> 8 is 57. Weighing the floats directly would give about 50.
const TImageClass Gray = TGrayscaleImage::StaticClass(), GrayA = TGrayscaleAlphaImage::StaticClass(),
                  RGB = TRGBImage::StaticClass(), RGBA = TRGBAlphaImage::StaticClass(),
                  GrayF = TGrayscaleFloatImage::StaticClass(),
                  GrayAF = TGrayscaleAlphaFloatImage::StaticClass(), RGBF = TRGBFloatImage::StaticClass(),
                  RGBAF = TRGBAlphaFloatImage::StaticClass();

// Every supported pair of different classes (plus gray from gray), with the treat-as-alpha variants.
const std::vector<TAssignCase> AssignCases = {
    {RGB, Gray, false, {200, 200, 200, 7, 7, 7}},
    {RGB, Gray, true, {255, 0, 0, 255, 0, 0}},
    {RGB, GrayA, false, {200, 200, 200, 7, 7, 7}},
    {RGB, RGBA, false, {255, 255, 255, 10, 20, 30}},
    {RGB, RGBF, false, {255, 0, 51, 128, 64, 255}},
    {RGBA, Gray, false, {200, 200, 200, 255, 7, 7, 7, 255}},
    {RGBA, Gray, true, {255, 0, 0, 200, 255, 0, 0, 7}},
    {RGBA, GrayA, false, {200, 200, 200, 100, 7, 7, 7, 255}},
    {RGBA, RGB, false, {255, 255, 255, 255, 10, 20, 30, 255}},
    {RGBA, RGBF, false, {255, 0, 51, 255, 128, 64, 255, 255}},
    {Gray, GrayA, false, {200, 7}},
    {Gray, RGBA, false, {255, 18}},
    {Gray, RGB, false, {255, 18}},
    {Gray, RGBF, false, {57, 91}},
    {Gray, Gray, true, {200, 7}},
    {GrayA, RGBA, false, {255, 128, 18, 0}},
    {GrayA, RGB, false, {255, 255, 18, 255}},
    {GrayA, RGBF, false, {57, 255, 91, 255}},
    {GrayA, Gray, false, {200, 255, 7, 255}},
    {GrayA, Gray, true, {53, 200, 53, 7}},
    {RGBF, RGBA, false, {1, 1, 1, B(10), B(20), B(30)}},
    {RGBF, RGB, false, {1, 1, 1, B(10), B(20), B(30)}},
    {RGBF, GrayA, false, {B(200), B(200), B(200), B(7), B(7), B(7)}},
    {RGBF, Gray, false, {B(200), B(200), B(200), B(7), B(7), B(7)}},
    {RGBF, Gray, true, {B(53), B(53), B(53), B(53), B(53), B(53)}},
    {GrayF, RGBA, false, {White, Gray18}},
    {GrayF, RGB, false, {White, Gray18}},
    {GrayF, GrayA, false, {B(200), B(7)}},
    {GrayF, Gray, false, {B(200), B(7)}},
    {GrayF, Gray, true, {B(53), B(53)}},
    {GrayF, RGBF, false, {GF(1.2f, -0.1f, 0.2f), GF(0.5, 0.25, 1)}},
    {GrayF, RGBAF, false, {GF(0.1f, 0.2f, 0.3f), GF(1, 0.5, 0)}},
    {GrayAF, RGBA, false, {White, B(128), Gray18, 0}},
    {GrayAF, RGB, false, {White, 1, Gray18, 1}},
    {GrayAF, GrayA, false, {B(200), B(100), B(7), 1}},
    {GrayAF, Gray, false, {B(200), 1, B(7), 1}},
    {GrayAF, Gray, true, {B(53), B(200), B(53), B(7)}},
    {GrayAF, RGBF, false, {GF(1.2f, -0.1f, 0.2f), 1, GF(0.5, 0.25, 1), 1}},
    {GrayAF, RGBAF, false, {GF(0.1f, 0.2f, 0.3f), 0.4f, GF(1, 0.5, 0), 1}},
    {RGBAF, RGBA, false, {1, 1, 1, B(128), B(10), B(20), B(30), 0}},
    {RGBAF, RGB, false, {1, 1, 1, 1, B(10), B(20), B(30), 1}},
    {RGBAF, GrayA, false, {B(200), B(200), B(200), B(100), B(7), B(7), B(7), 1}},
    {RGBAF, Gray, false, {B(200), B(200), B(200), 1, B(7), B(7), B(7), 1}},
    {RGBAF, Gray, true, {B(53), B(53), B(53), B(200), B(53), B(53), B(53), B(7)}},
    {RGBAF, GrayF, false, {0.25, 0.25, 0.25, 1, 2, 2, 2, 1}},
    {RGBAF, RGBF, false, {1.2f, -0.1f, 0.2f, 1, 0.5, 0.25, 1, 1}},
};

// Treat variants repeat a pair, which does no harm to a search. Gray from Gray is also found, so
// callers must deal with equal classes first.
bool Supported(TImageClass Dest, TImageClass Source)
{
  for (const TAssignCase &C : AssignCases)
    if (C.Dest == Dest && C.Source == Source)
      return true;
  return false;
}

} // namespace

TEST(ImageAssign, ConversionTable)
{
  for (const TAssignCase &C : AssignCases) {
    SCOPED_TRACE(std::string(C.Source->Name()) + " -> " + C.Dest->Name() +
                 (C.Treat ? " (treat as alpha)" : ""));
    auto Source = MakeSample(C.Source, C.Treat);
    // Starts empty, so the size checked below can only come from the source.
    auto Dest = TZelmarImage::CreateEmpty(C.Dest);
    Dest->Assign(*Source);
    EXPECT_EQ(Dest->ClassName(), C.Dest->Name());
    EXPECT_EQ(Dest->Width(), 1u);
    EXPECT_EQ(Dest->Height(), 1u);
    EXPECT_EQ(Dest->Depth(), 2u);
    const std::vector<double> Got = Components(*Dest);
    // Must stop the test on a mismatch, because the loop indexes Expected by the size of Got.
    ASSERT_EQ(Got.size(), C.Expected.size());
    for (std::size_t I = 0; I < Got.size(); I++)
      if (IsFloatClass(C.Dest))
        EXPECT_NEAR(Got[I], C.Expected[I], 1e-6) << "component " << I;
      else
        EXPECT_EQ(Got[I], C.Expected[I]) << "component " << I;
    // A plain copy keeps the URL, while a conversion adds a note naming the destination class.
    if (C.Dest == C.Source)
      EXPECT_EQ(Dest->Url(), "file:///sample.png");
    else
      EXPECT_EQ(Dest->Url(), std::string("file:///sample.png[Assigned to ") + C.Dest->Name() + "]");
  }
}

TEST(ImageAssign, SameClassCopiesAndOtherPairsRaise)
{
  int Raised = 0;
  for (TImageClass SourceClass : AllClasses)
    for (TImageClass DestClass : AllClasses) {
      SCOPED_TRACE(std::string(SourceClass->Name()) + " -> " + DestClass->Name());
      auto Source = MakeSample(SourceClass);
      // The 3 x 1 x 1 size and the URL differ from those of the sample, so the checks after a
      // refused assignment can tell that the destination was left alone.
      auto Dest = TZelmarImage::Create(DestClass, 3, 1, 1);
      Dest->SetUrl("dest");
      if (SourceClass == DestClass) {
        Dest->Assign(*Source);
        EXPECT_TRUE(Dest->IsEqual(*Source));
        EXPECT_EQ(Dest->Url(), "file:///sample.png");
      } else if (!Supported(DestClass, SourceClass)) {
        // Supported pairs of different classes reach neither branch; ConversionTable covers them.
        Raised++;
        try {
          Dest->Assign(*Source);
          ADD_FAILURE() << "expected EImageAssignmentError";
        } catch (const EImageAssignmentError &E) {
          EXPECT_EQ(E.Message(), std::string("Cannot copy image contents from ") + SourceClass->Name() +
                                     " to " + DestClass->Name());
        }
        EXPECT_EQ(Dest->Width(), 3u);
        EXPECT_EQ(Dest->Url(), "dest");
      }
    }
  // 56 ordered pairs less 38 leaves 18 errors. A new conversion needs both a row in AssignCases
  // and a higher count here.
  EXPECT_EQ(Raised, 8 * 7 - 38); // 38 supported pairs of different classes
}

TEST(ImageAssign, GrayscalePropertiesAndEmptyImages)
{
  TGrayscaleImage Source(2, 2);
  Source.Clear(Byte(9));
  Source.SetTreatAsAlpha(true);
  Source.SetColorWhenTreatedAsAlpha({0, 255, 0});
  TGrayscaleImage Dest;
  Dest.Assign(Source);
  EXPECT_TRUE(Dest.TreatAsAlpha());
  EXPECT_EQ(Dest.ColorWhenTreatedAsAlpha(), TVector3Byte(0, 255, 0));
  // Pure green leaves only the middle weight: 46665 >> 8 is 182.
  EXPECT_EQ(Dest.GrayscaleColorWhenTreatedAsAlpha(), (255 * 183) >> 8);

  // Class-specific settings do not travel through other classes.
  TRGBImage Empty;
  Empty.SetUrl("e");
  // Starts with pixels so that assigning an empty image has to discard them.
  TRGBAlphaImage FromEmpty(4, 4);
  FromEmpty.Assign(Empty);
  EXPECT_TRUE(FromEmpty.IsEmpty());
  EXPECT_EQ(FromEmpty.Width(), 0u);
  EXPECT_EQ(FromEmpty.Url(), "e[Assigned to TRGBAlphaImage]");

  TRGBImage NoUrl(1, 1);
  NoUrl.Clear(TVector4Byte(1, 2, 3, 4));
  TGrayscaleImage G;
  G.Assign(NoUrl);
  // With no source URL the note stands alone.
  EXPECT_EQ(G.Url(), "[Assigned to TGrayscaleImage]");

  // The copy is returned as a general image, so the class name is checked before the cast.
  // Settings specific to the class must be copied too.
  auto Copy = Source.MakeCopyImage();
  EXPECT_EQ(Copy->ClassName(), "TGrayscaleImage");
  EXPECT_TRUE(static_cast<TGrayscaleImage &>(*Copy).TreatAsAlpha());
}

TEST(ImageAssign, ConversionOperations)
{
  TRGBImage RGB(2, 1);
  RGB.Pixels()[0] = {255, 255, 255};
  RGB.Pixels()[1] = {10, 20, 30};
  EXPECT_EQ(RGB.ToGrayscaleImage()->Pixels()[1], 18);
  EXPECT_EQ(RGB.ToRGBAlphaImage()->Pixels()[1], TVector4Byte(10, 20, 30, 255));
  // Exact comparison is intended: 255 / 255 has no rounding error.
  EXPECT_EQ(RGB.ToRGBFloat()->Pixels()[0].X, 1.0f);
  auto RGBA = RGB.ToRGBAlphaImage();
  EXPECT_EQ(RGBA->ToRGBImage()->Pixels()[1], TVector3Byte(10, 20, 30));
  EXPECT_EQ(RGBA->ToGrayscaleAlphaImage()->Pixels()[0], TVector2Byte(255, 255));
  // Going to gray+alpha adds an alpha of 255 and coming back drops it, so the gray value 18 passes
  // through unchanged.
  EXPECT_EQ(RGBA->ToGrayscaleImage()->ToGrayscaleAlphaImage()->ToGrayscaleImage()->Pixels()[1], 18);
  // Dividing by 255 is not exact for 10, 20 and 30, so the way back must round; truncating could
  // lose one.
  EXPECT_EQ(RGB.ToRGBFloat()->ToRGBImage()->Pixels()[1], TVector3Byte(10, 20, 30));
}
