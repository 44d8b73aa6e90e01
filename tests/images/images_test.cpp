/*
 * Exercises the in-memory image classes: pixel layout and resizing, allocation limits, class
 * references, alpha detection, colour conversion, blending and whole-image edits. No image is
 * shared between tests, and expected pixels are literal numbers that can be checked by hand.
 * Within a test the steps build on one another: later expectations read the pixels and sizes that
 * earlier calls left behind, so moving a line can change what a check means. Exact float results
 * go through SameVector, while failing calls are checked by exception type and, where the wording
 * matters, by the text MessageOf returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_budget.h"
#include "engine/images/images.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::TLogCapture;

namespace {

/* Exact equality of float vectors, printing both. */
template <class TVec> testing::AssertionResult SameVector(const TVec &A, const TVec &B)
{
  // No tolerance is applied, so expected values must be ones a binary float holds exactly, such as
  // 0.75 or 2.25.
  if (TVec::PerfectlyEquals(A, B))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << A.ToString() << " != " << B.ToString();
}

TMatrix3 Diagonal(Single V)
{
  // The braces zero the off-diagonal elements, so the matrix scales the three channels by V
  // without mixing them.
  TMatrix3 M{};
  for (int I = 0; I < 3; I++)
    M.Data[I][I] = V;
  return M;
}

} // namespace

TEST(ZelmarImage, CreationAndLayout)
{
  // One zero dimension makes the image empty, yet the other sizes stay as given; the depth
  // defaults to 1.
  TRGBImage Empty(0, 5);
  EXPECT_EQ(Empty.Width(), 0u);
  EXPECT_EQ(Empty.Height(), 5u);
  EXPECT_EQ(Empty.Depth(), 1u);
  EXPECT_TRUE(Empty.IsEmpty());
  EXPECT_EQ(Empty.Size(), 0u);

  TRGBAlphaImage Image(3, 2, 2);
  // Size counts bytes: 12 pixels of 4 bytes are 48.
  EXPECT_EQ(Image.Size(), 3u * 2 * 2 * 4);
  EXPECT_EQ(Image.Dimensions(), TVector3Cardinal(3, 2, 2));
  // Pixel (X, Y, Z) at PixelSize x (X + Width x (Y + Height x Z)).
  EXPECT_EQ(static_cast<TZelmarImage &>(Image).PixelPtr(2, 1, 1) - Image.RawPixels(),
            4 * (2 + 3 * (1 + 2 * 1)));
  // Pixels is a typed pointer, so this offset counts pixels: 3 * (1 + 2 * 1) = 9, which is 36
  // bytes.
  EXPECT_EQ(Image.RowPtr(1, 1), Image.Pixels() + 3 * (1 + 2));

  const Byte *Before = Image.RawPixels();
  Image.SetSize(3, 2, 2);
  EXPECT_EQ(Image.RawPixels(), Before); // unchanged size keeps the block
  // The depth falls back to its default of 1 instead of staying 2, which leaves one pixel of 4
  // bytes.
  Image.SetSize(1, 1);
  EXPECT_EQ(Image.Size(), 4u);
  // Unlike a resize with one zero side, Empty resets all three dimensions to 0.
  Image.Empty();
  EXPECT_TRUE(Image.IsEmpty());
  EXPECT_EQ(Image.Dimensions(), TVector3Cardinal(0, 0, 0));

  const struct {
    TImageClass C;
    Cardinal PixelSize, Components;
  } Formats[] = {{TGrayscaleImage::StaticClass(), 1, 1},
                 {TGrayscaleAlphaImage::StaticClass(), 2, 2},
                 {TRGBImage::StaticClass(), 3, 3},
                 {TRGBAlphaImage::StaticClass(), 4, 4},
                 {TGrayscaleFloatImage::StaticClass(), 4, 1},
                 {TGrayscaleAlphaFloatImage::StaticClass(), 8, 2},
                 {TRGBFloatImage::StaticClass(), 12, 3},
                 {TRGBAlphaFloatImage::StaticClass(), 16, 4}};
  for (const auto &F : Formats) {
    SCOPED_TRACE(F.C->Name());
    // The class is picked at run time through its reference, so the created object must report
    // that class and the pixel size from the table. Float classes take 4 bytes per component, as
    // in 3 x 4 = 12 for RGB.
    auto I = TZelmarImage::Create(F.C, 2, 2);
    EXPECT_EQ(I->ClassName(), F.C->Name());
    EXPECT_EQ(I->PixelSize(), F.PixelSize);
    EXPECT_EQ(I->ColorComponentsCount(), F.Components);
    EXPECT_TRUE(I->InheritsFrom(TZelmarImage::StaticClass()));
    EXPECT_TRUE(I->InheritsFrom(TEncodedImage::StaticClass()));
    // GPU-compressed images sit on another branch below TEncodedImage, so code holding a
    // TEncodedImage must test the class before using pixel access.
    EXPECT_FALSE(I->InheritsFrom(TGPUCompressedImage::StaticClass()));
  }
}

TEST(ZelmarImage, ImageClassesAreClassReferences)
{
  TImageClass C = TRGBAlphaImage::StaticClass();
  EXPECT_EQ(C->Name(), "TRGBAlphaImage");
  EXPECT_EQ(C->Parent(), TZelmarImage::StaticClass());
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(C->ClassData<TImageClassData>(), nullptr);
  EXPECT_EQ(C->ClassData<TImageClassData>()->PixelSize, 4u);
  TRGBImage Rgb(1, 1);
  // IsInstance accepts descendants: an RGB image is a TZelmarImage, but not an instance of the
  // sibling class in C.
  EXPECT_TRUE(TZelmarImage::StaticClass()->IsInstance(&Rgb));
  EXPECT_FALSE(C->IsInstance(&Rgb));
  // Abstract and GPU-compressed classes have no creator; image classes are no components.
  EXPECT_THROW(TZelmarImage::CreateEmpty(TZelmarImage::StaticClass()), EInternalError);
  EXPECT_THROW(TZelmarImage::CreateEmpty(TGPUCompressedImage::StaticClass()), EInternalError);
  EXPECT_THROW(C->CreateComponent(nullptr), EInvalidOperation);
  // There is no byte count per pixel for compressed data, so the class data holds 0; check for it
  // before dividing by PixelSize.
  EXPECT_EQ(ImageClassData(TGPUCompressedImage::StaticClass()).PixelSize, 0u);
}

TEST(ZelmarImage, SizeBeyondBudgetRaisesBeforeAllocating)
{
  TRGBImage Image(2, 2);
  // A known fill, so that the checks after the failed resizes can show that neither the size nor
  // the pixels changed.
  Image.Clear(TVector4Byte(1, 2, 3, 4));
  // The true product is close to 2^96 pixels and would wrap even in 64 bits, so the limit has to
  // be tested without trusting a plain multiplication.
  EXPECT_THROW(Image.SetSize(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), EImageTooLarge);
  // 70000 x 70000 is 4,900,000,000 pixels, which a 32-bit product would wrap to 605,032,704.
  // Asking for EImageLoadError here shows that a handler for load errors also catches an oversized
  // image.
  EXPECT_THROW(Image.SetSize(70000, 70000), EImageLoadError);
  // The image is as it was.
  EXPECT_EQ(Image.Width(), 2u);
  // An RGB image has no fourth channel, so the last byte is ignored: the fill used 4 and the query
  // uses 0.
  EXPECT_TRUE(Image.IsClear(TVector4Byte(1, 2, 3, 0)));
  EXPECT_THROW(TRGBAlphaFloatImage(16384, 16384), EImageTooLarge); // 4 GiB of data
}

namespace {

/* Every byte of the pixel block is 0. */
bool AllBytesZero(const TZelmarImage &Image)
{
  const Byte *P = Image.RawPixels();
  // N covers every depth slice. For an empty image it is 0, and the function returns true without
  // reading P. Float pixels can be tested the same way because 0.0f has all bytes zero.
  const std::size_t N = Image.PixelCount() * Image.PixelSize();
  for (std::size_t I = 0; I < N; ++I)
    if (P[I] != 0)
      return false;
  return true;
}

} // namespace

TEST(ZelmarImage, ZeroedImagesReadAsZeroAlsoInReusedMemory)
{
  const TImageClass Classes[] = {TGrayscaleImage::StaticClass(),
                                 TGrayscaleAlphaImage::StaticClass(),
                                 TRGBImage::StaticClass(),
                                 TRGBAlphaImage::StaticClass(),
                                 TGrayscaleFloatImage::StaticClass(),
                                 TGrayscaleAlphaFloatImage::StaticClass(),
                                 TRGBFloatImage::StaticClass(),
                                 TRGBAlphaFloatImage::StaticClass()};
  // Heap blocks, and blocks of 2 MiB and more (mapped apart from the heap).
  const Cardinal Sides[] = {3, 64, 1024};
  // At side 1024 the one-byte class needs 1 MiB and stays on the heap, the two-byte class needs
  // exactly 2 MiB, and the widest needs 16 MiB, so the loop covers both kinds of block.
  for (TImageClass C : Classes)
    for (Cardinal Side : Sides) {
      SCOPED_TRACE(std::string(C->Name()) + " " + std::to_string(Side));
      // Fill a block, free it, and ask for one of the same size: the freed memory
      // is the likeliest to come back.
      for (int Round = 0; Round < 2; ++Round) {
        auto Image = TZelmarImage::CreateZeroed(C, Side, Side);
        ASSERT_EQ(Image->ClassType(), C);
        ASSERT_EQ(Image->Width(), Side);
        ASSERT_EQ(Image->Depth(), 1u);
        EXPECT_TRUE(AllBytesZero(*Image));
        // Dirtying comes last in the round, just before Image goes out of scope and frees the
        // block. If round 1 gets that memory back without zeroing, its check finds 0xA5.
        std::memset(Image->RawPixels(), 0xA5, Image->PixelCount() * Image->PixelSize());
      }
      // In place: a new size, then the same size again over dirty pixels.
      auto Image = TZelmarImage::Create(C, 5, 7, 2);
      std::memset(Image->RawPixels(), 0x5A, Image->PixelCount() * Image->PixelSize());
      // The image starts with 70 pixels in two slices, so side 3 shrinks it and the other sides
      // grow it; either way the depth must end at 1.
      Image->SetSizeZeroed(Side, Side);
      EXPECT_EQ(Image->Dimensions(), TVector3Cardinal(Side, Side, 1));
      EXPECT_TRUE(AllBytesZero(*Image));
      std::memset(Image->RawPixels(), 0x5A, Image->PixelCount() * Image->PixelSize());
      // Plain SetSize keeps the block when the size is unchanged. The zeroing call must still wipe
      // it, so an early return on equal sizes would fail here.
      Image->SetSizeZeroed(Side, Side);
      EXPECT_TRUE(AllBytesZero(*Image));
      // Copies, reassignment and freeing of either kind of block.
      Image->SetColor(1, 2, TVector4(1, 1, 1, 1));
      // The one coloured pixel makes the content differ from a freshly zeroed block; otherwise a
      // copy that moved no pixels could still compare equal.
      auto Copy = Image->MakeCopyImage();
      EXPECT_TRUE(Copy->IsEqual(*Image));
      // Shrinking first means Assign has to bring back both the size and the pixels from Copy.
      Image->SetSize(2, 2);
      Image->Assign(*Copy);
      EXPECT_TRUE(Image->IsEqual(*Copy));
      Copy->Empty();
      EXPECT_TRUE(Copy->IsEmpty());
    }
  // Zero sizes give an empty image; a size past the budget raises and changes nothing.
  TRGBImage Image(2, 2);
  Image.Clear(TVector4Byte(1, 2, 3, 4));
  Image.SetSizeZeroed(0, 5);
  EXPECT_TRUE(Image.IsEmpty());
  Image.SetSizeZeroed(2, 2);
  // The resize to zero dropped the earlier fill, so a known pattern is written again before the
  // failing call.
  Image.Clear(TVector4Byte(1, 2, 3, 4));
  EXPECT_THROW(Image.SetSizeZeroed(70000, 70000), EImageTooLarge);
  EXPECT_EQ(Image.Width(), 2u);
  EXPECT_TRUE(Image.IsClear(TVector4Byte(1, 2, 3, 0)));
}

TEST(ZelmarImage, ClassArrays)
{
  const TImageClass RGBOnly[] = {TRGBImage::StaticClass()};
  const TImageClass Any[] = {TZelmarImage::StaticClass()};
  // A class matches when it is a listed class or descends from one; TRGBAlphaImage is only a
  // sibling of TRGBImage and does not match.
  EXPECT_TRUE(InImageClasses(TRGBImage::StaticClass(), RGBOnly));
  EXPECT_FALSE(InImageClasses(TRGBAlphaImage::StaticClass(), RGBOnly));
  // This overload takes an instance. An empty image will do, since its class is what counts.
  EXPECT_TRUE(InImageClasses(TRGBAlphaFloatImage(), Any));
  EXPECT_FALSE(InImageClasses(TGPUCompressedImage::StaticClass(), Any));
  EXPECT_TRUE(ImageClassesEqual(RGBOnly, RGBOnly));
  // Equality compares the listed classes, not what they cover: Any accepts RGB images too, yet the
  // lists differ.
  EXPECT_FALSE(ImageClassesEqual(RGBOnly, Any));
}

TEST(ZelmarImage, AlphaChannel)
{
  TRGBAlphaImage Image(2, 1, 2);
  Image.Clear(TVector4Byte(0, 0, 0, 255));
  EXPECT_EQ(Image.AlphaChannel(), acTest);
  // The changed pixel lies in the second depth slice, so a scan that stopped after the first would
  // miss it.
  Image.PixelPtr(1, 0, 1)->W = 128;
  EXPECT_EQ(Image.AlphaChannel(0), acBlending);
  // The argument is a tolerance in byte units. Alpha 128 is 127 away from 255, so a tolerance of
  // 127 still counts it as opaque, while 0 does not.
  EXPECT_EQ(Image.AlphaChannel(127), acTest);
  // An image without pixels has no partial alpha, so the result is acTest, not acNone.
  EXPECT_EQ(TRGBAlphaImage().AlphaChannel(), acTest);

  TGrayscaleImage Gray(1, 1);
  Gray.Clear(Byte(128));
  EXPECT_EQ(Gray.AlphaChannel(), acNone);
  // The gray values are now read as alpha, and 128 is partial. HasAlpha stays false because the
  // pixel format still has no alpha channel of its own.
  Gray.SetTreatAsAlpha(true);
  EXPECT_EQ(Gray.AlphaChannel(), acBlending);
  EXPECT_FALSE(Gray.HasAlpha());
  EXPECT_EQ(TRGBImage(1, 1).AlphaChannel(), acNone);
}

// Float images with alpha detect it like the byte classes (a 16-bit RGBA PNG stays translucent).
TEST(ZelmarImage, FloatAlphaDetection)
{
  TRGBAlphaFloatImage RGBA(2, 1);
  RGBA.Pixels()[0] = {1, 0, 0, 1};
  RGBA.Pixels()[1] = {0, 1, 0, 1};
  EXPECT_TRUE(RGBA.HasAlpha());
  EXPECT_EQ(RGBA.AlphaChannel(), acTest);
  RGBA.Pixels()[1].W = 0.0f;
  EXPECT_EQ(RGBA.AlphaChannel(), acTest);
  RGBA.Pixels()[1].W = 0.5f;
  EXPECT_EQ(RGBA.AlphaChannel(), acBlending);
  // The tolerance keeps its byte scale for floats: 0.5 is 127.5 of 255, which is within 128 of
  // either end.
  EXPECT_EQ(RGBA.AlphaChannel(128), acTest);
  // NaN compares false with every number, so the direction of the comparisons decides the outcome.
  // It must not turn the image into a blended one.
  RGBA.Pixels()[1].W = std::numeric_limits<Single>::quiet_NaN();
  EXPECT_EQ(RGBA.AlphaChannel(), acTest);

  TGrayscaleAlphaFloatImage GA(1, 1, 2);
  GA.Pixels()[0] = {0.3f, 1};
  // The partial alpha is in the second slice, so the float scan must cover the depth as well.
  GA.Pixels()[1] = {0.3f, 0.25f};
  EXPECT_TRUE(GA.HasAlpha());
  EXPECT_EQ(GA.AlphaChannel(), acBlending);
  EXPECT_FALSE(TRGBFloatImage(1, 1).HasAlpha());
}

TEST(ZelmarImage, StringToAlpha)
{
  TLogCapture Capture;
  bool Done = false;
  EXPECT_EQ(StringToAlpha("blending", Done), acBlending);
  // Done is the caller's warn-once flag. A value accepted without complaint leaves it false; the
  // deprecated one on the next line logs a warning and sets it.
  EXPECT_FALSE(Done);
  EXPECT_EQ(StringToAlpha("full_range", Done), acBlending);
  EXPECT_TRUE(Done);
  // Done is still true, so the old name is mapped without a second warning. Resetting the flag
  // lets the same call log.
  EXPECT_EQ(StringToAlpha("simple_yes_no", Done), acTest);
  Done = false;
  EXPECT_EQ(StringToAlpha("simple_yes_no", Done), acTest);
  // An unknown value falls back to acAuto whether or not the warning is silenced.
  EXPECT_EQ(StringToAlpha("bogus", Done), acAuto);
  Done = false;
  EXPECT_EQ(StringToAlpha("bogus", Done), acAuto);
  const std::vector<std::string> Expected{
      "alphaChannel: \"alphaChannel\" value \"FULL_RANGE\" is deprecated, use \"BLENDING\" instead",
      "alphaChannel: \"alphaChannel\" value \"SIMPLE_YES_NO\" is deprecated, use \"TEST\" instead",
      "alphaChannel: Invalid \"alphaChannel\" value \"BOGUS\""};
  // Six calls give three warnings. Comparing the whole list proves that the silenced calls logged
  // nothing.
  EXPECT_EQ(Capture.Warnings(), Expected);
  TAlphaChannel A = acTest;
  // The variable is only ever raised, in the order acNone, acTest, acBlending, so results of
  // several images can be merged in any sequence.
  AlphaMaxVar(A, acNone);
  EXPECT_EQ(A, acTest);
  AlphaMaxVar(A, acBlending);
  EXPECT_EQ(A, acBlending);
}

TEST(ZelmarImage, NotImplementedOperations)
{
  TGrayscaleFloatImage Image(1, 1);
  const std::string M = MessageOf<EInternalError>([&] { Image.Clear(TVector4Byte(0, 0, 0, 0)); });
  EXPECT_NE(M.find("Clear method not implemented for the image class TGrayscaleFloatImage"),
            std::string::npos);
  // The missing operation is reported even for a null callback, whereas TRGBImage, which
  // implements ModulateRGB, treats null as nothing to do.
  EXPECT_NE(MessageOf<EInternalError>([&] {
              Image.ModulateRGB(nullptr);
            }).find("ModulateRGB method not implemented for the image class TGrayscaleFloatImage"),
            std::string::npos);
  TRGBAlphaFloatImage RGBAF(1, 1);
  // The image is blended with itself, so class and size agree and the refusal must come from the
  // class having no interpolation.
  EXPECT_THROW(RGBAF.LerpWith(0.5f, RGBAF), EImageLerpInvalidClasses);
  // The base class has no pixel format to mix in, so the call must raise before it touches the
  // null pointers.
  EXPECT_EQ(MessageOf<EImageLerpInvalidClasses>(
                [] { TZelmarImage::MixColors(nullptr, TVector4(0, 0, 0, 0), TMixColorsPointers{}); }),
            "Mixing colors (TZelmarImage.MixColors) not possible with the base TZelmarImage class");
}

TEST(ZelmarImage, FlipVerticalAndComparisons)
{
  // Each pixel stores its own coordinates, which makes a moved row recognisable.
  TRGBImage Image(2, 3);
  for (Cardinal Y = 0; Y < 3; Y++)
    for (Cardinal X = 0; X < 2; X++)
      *Image.PixelPtr(X, Y) = TVector3Byte(Byte(X), Byte(Y), 0);
  auto Copy = Image.MakeCopyImage();
  Image.FlipVertical();
  // With three rows, 0 and 2 trade places and 1 stays: row 0 now holds the pixels whose Y is 2.
  EXPECT_EQ(*Image.PixelPtr(1, 0), TVector3Byte(1, 2, 0));
  EXPECT_EQ(*Image.PixelPtr(1, 1), TVector3Byte(1, 1, 0));
  EXPECT_FALSE(Image.IsEqual(*Copy));
  Image.FlipVertical();
  EXPECT_TRUE(Image.IsEqual(*Copy));

  // Row 1 of the image equals the 2 x 1 image made from it.
  TRGBImage Row(2, 1);
  // Six bytes are the two 3-byte pixels of one row.
  std::memcpy(Row.RawPixels(), Image.RowPtr(1), 6);
  EXPECT_TRUE(TZelmarImage::ArePartsEqual(Row, Image, 0, 1, 2, 1));
  // Row 0 holds Y = 0 where Row holds 1, so the start position must be honoured.
  EXPECT_FALSE(TZelmarImage::ArePartsEqual(Row, Image, 0, 0, 2, 1));
  EXPECT_FALSE(TZelmarImage::ArePartsEqual(Row, 0, 0, 2, 1, Image, 0, 1, 1, 1)); // different widths
  EXPECT_TRUE(TZelmarImage::ArePartsEqual(Image, 0, 2, 2, 1, *Copy, 0, 2, 2, 1));
  // The sizes match, so the difference in class alone makes the images unequal.
  EXPECT_FALSE(Row.IsEqual(TRGBAlphaImage(2, 1)));
}

TEST(PixelFormats, GetAndSetColor)
{
  TGrayscaleImage Gray(1, 1);
  Gray.SetColor(0, 0, TVector4(1, 1, 1, 1));
  EXPECT_EQ(Gray.Pixels()[0], 255);

  TRGBImage RGB(1, 1);
  // Byte channels clamp to 0..1 before scaling: 2.0 gives 255, -1.0 gives 0, and 0.5 gives 127.5,
  // rounded to 128.
  RGB.SetColor(0, 0, TVector4(2.0f, -1.0f, 0.5f, 1.0f));
  EXPECT_EQ(RGB.Pixels()[0], TVector3Byte(255, 0, 128));
  EXPECT_EQ(RGB.GetColor(0, 0).W, 1.0f);

  TGrayscaleAlphaImage GA(1, 1);
  GA.SetColor(0, 0, TVector4(0, 1, 0, 0.5f));
  EXPECT_EQ(GA.Pixels()[0], TVector2Byte(182, 128)); // 0.71516 x 255 = 182.4; 127.5 to the even 128

  TGrayscaleFloatImage GF(1, 1);
  GF.SetColor(0, 0, TVector4(2, 2, 2, 0));
  EXPECT_NEAR(GF.Pixels()[0], 2.0f, 1e-5); // not clamped
  // The alpha of 0 passed above has nowhere to be stored, so reading reports opaque.
  EXPECT_EQ(GF.GetColor(0, 0).W, 1.0f);

  TRGBAlphaFloatImage RGBAF(1, 1);
  // Float channels keep values outside 0..1 in both directions, so the round trip is exact.
  RGBAF.SetColor(0, 0, TVector4(3, -1, 0.5f, 0.25f));
  EXPECT_TRUE(SameVector(RGBAF.GetColor(0, 0), TVector4(3, -1, 0.5f, 0.25f)));
  TGrayscaleAlphaFloatImage GAF(1, 1);
  GAF.SetColor(0, 0, TVector4(1, 1, 1, 0.25f));
  EXPECT_NEAR(GAF.GetColor(0, 0).X, 1.0f, 1e-6);
  EXPECT_EQ(GAF.GetColor(0, 0).W, 0.25f);
}

TEST(PixelFormats, ClearAndInvert)
{
  TRGBFloatImage F(2, 2);
  // Byte colours are scaled for float images, 255 becoming 1.0.
  F.Clear(TVector4Byte(255, 255, 255, 255));
  EXPECT_TRUE(SameVector(F.Pixels()[3], TVector3(1, 1, 1)));
  EXPECT_TRUE(F.IsClear(TVector4Byte(255, 255, 255, 0)));

  TRGBAlphaImage RGBA(2, 2, 2);
  RGBA.Clear(TVector4Byte(1, 2, 3, 4));
  EXPECT_EQ(*RGBA.PixelPtr(1, 1, 1), TVector4Byte(1, 2, 3, 4));
  EXPECT_TRUE(RGBA.IsClear(TVector4Byte(1, 2, 3, 4)));
  // The last pixel in memory is altered, so IsClear has to scan to the very end.
  RGBA.PixelPtr(1, 1, 1)->W = 5;
  EXPECT_FALSE(RGBA.IsClear(TVector4Byte(1, 2, 3, 4)));
  // With no pixels to disagree, an empty image counts as clear with whatever colour is asked.
  EXPECT_TRUE(TRGBAlphaImage().IsClear(TVector4Byte(9, 9, 9, 9)));

  TGrayscaleImage G(3, 1);
  G.Clear(TVector4Byte(255, 0, 0, 0));
  // Pure red is reduced to gray 53 by luminance. HalfColors then drops the fraction: 53 / 2 = 26.5
  // becomes 26.
  EXPECT_TRUE(G.IsClear(Byte(53)));
  G.HalfColors();
  EXPECT_TRUE(G.IsClear(Byte(26)));

  TRGBFloatImage Inv(1, 1);
  Inv.Pixels()[0] = {2.0f, 0.25f, std::numeric_limits<Single>::quiet_NaN()};
  Inv.InvertColors();
  // 1 - 2 would be negative and is clamped to 0; NaN also ends as 0, so it does not survive the
  // inversion.
  EXPECT_TRUE(SameVector(Inv.Pixels()[0], TVector3(0, 0.75f, 0)));

  TGrayscaleAlphaImage GA(1, 1);
  GA.Pixels()[0] = {10, 20};
  // Only the gray is inverted, 255 - 10 = 245; the alpha of 20 stays.
  GA.InvertColors();
  EXPECT_EQ(GA.Pixels()[0], TVector2Byte(245, 20));
  EXPECT_TRUE(GA.IsClear(TVector2Byte(245, 20)));
}

TEST(PixelFormats, LerpAndMix)
{
  TGrayscaleImage A(2, 1), B(2, 1);
  A.Pixels()[0] = 10;
  A.Pixels()[1] = 10;
  B.Pixels()[0] = 11;
  B.Pixels()[1] = 13;
  // Halfway results round to the even byte: 10.5 becomes 10 and 11.5 becomes 12.
  A.LerpWith(0.5f, B);
  EXPECT_EQ(A.Pixels()[0], 10);
  EXPECT_EQ(A.Pixels()[1], 12);

  TGrayscaleImage Wide(3, 1);
  EXPECT_EQ(
      MessageOf<EImageLerpDifferentSizes>([&] { A.LerpWith(0.5f, Wide); }),
      "Linear interpolation not possible, images have different sizes: first has 2 x 1, second has 3 x 1");
  TRGBImage Other(2, 1);
  // Both images are 2 x 1 here, so the class mismatch is the sole reason left.
  EXPECT_EQ(MessageOf<EImageLerpInvalidClasses>([&] { A.LerpWith(0.5f, Other); }),
            "Linear interpolation between TGrayscaleImage and TRGBImage class not possible");

  const TVector4Byte P[4] = {{100, 0, 0, 255}, {0, 100, 0, 255}, {0, 0, 100, 255}, {255, 255, 255, 0}};
  TVector4Byte Out;
  // The fourth weight is 0, so the transparent white pixel adds nothing. Alpha is mixed with the
  // same weights: 255 x (0.25 + 0.25 + 0.5) = 255.
  TRGBAlphaImage::MixColors(&Out, TVector4(0.25f, 0.25f, 0.5f, 0), {&P[0], &P[1], &P[2], &P[3]});
  EXPECT_EQ(Out, TVector4Byte(25, 25, 50, 255));
  const TVector3 F[4] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  TVector3 FOut;
  // Weights need not add up to 1 and float results are not clamped: 1 + 4 + 7 + 10 = 22.
  TRGBFloatImage::MixColors(&FOut, TVector4(1, 1, 1, 1), {&F[0], &F[1], &F[2], &F[3]});
  EXPECT_TRUE(SameVector(FOut, TVector3(22, 26, 30)));
}

TEST(PixelFormats, TransformModulateAndRGBAOperations)
{
  TRGBImage RGB(2, 1);
  RGB.Pixels()[0] = {100, 128, 200};
  RGB.Pixels()[1] = {0, 127, 255};
  auto Original = RGB.MakeCopyImage();
  // The identity matrix must leave each byte unchanged, with no loss from the trip through floats.
  RGB.TransformRGB(Diagonal(1));
  EXPECT_TRUE(RGB.IsEqual(*Original));
  // Doubling saturates instead of wrapping: 128 gives 256 and 200 gives 400, and both become 255.
  RGB.TransformRGB(Diagonal(2));
  EXPECT_EQ(RGB.Pixels()[0], TVector3Byte(200, 255, 255));
  EXPECT_EQ(RGB.Pixels()[1], TVector3Byte(0, 254, 255));
  RGB.ModulateRGB(nullptr);
  EXPECT_EQ(RGB.Pixels()[0], TVector3Byte(200, 255, 255));
  // Swapping the outer channels also sets up the later Compose check, where the first pixel reads
  // (255, 255, 200).
  RGB.ModulateRGB([](const TVector3Byte &C) { return TVector3Byte(C.Z, C.Y, C.X); });
  EXPECT_EQ(RGB.Pixels()[1], TVector3Byte(255, 254, 0));

  TRGBAlphaImage RGBA(2, 1);
  RGBA.Pixels()[0] = {200, 100, 50, 128};
  RGBA.Pixels()[1] = {10, 10, 12, 7};
  // 200 x 128 / 255 = 100.4 is stored as 100.
  RGBA.PremultiplyAlpha();
  EXPECT_TRUE(RGBA.PremultipliedAlpha());
  EXPECT_EQ(RGBA.Pixels()[0], TVector4Byte(100, 50, 25, 128));
  // PremultipliedAlpha is already set, so the second call must do nothing; multiplying again would
  // halve 100 to about 50.
  RGBA.PremultiplyAlpha();
  EXPECT_EQ(RGBA.Pixels()[0], TVector4Byte(100, 50, 25, 128));

  RGBA.Pixels()[1] = {10, 10, 10, 7};
  // A pixel equal to the colour, with tolerance 0, gets the first alpha and any other pixel gets
  // the second. Pixel 1 was rewritten above so that it matches exactly.
  RGBA.AlphaDecide(TVector3Byte(10, 10, 10), 0, 0, 255);
  EXPECT_EQ(RGBA.Pixels()[1].W, 0);
  EXPECT_EQ(RGBA.Pixels()[0].W, 255);
  RGBA.ClearAlpha(9);
  EXPECT_EQ(RGBA.Pixels()[1].W, 9);

  TGrayscaleImage Alpha(2, 1);
  Alpha.Clear(Byte(77));
  TRGBAlphaImage Composed;
  // Composed starts empty and takes its size from the sources.
  Composed.Compose(RGB, Alpha);
  EXPECT_EQ(Composed.Pixels()[0], TVector4Byte(255, 255, 200, 77));
  TGrayscaleImage Small(1, 1);
  EXPECT_EQ(MessageOf<ECheckFailed>([&] { Composed.Compose(RGB, Small); }),
            "For TRGBAlphaImage.Compose, RGB and alpha images must have the same sizes");
  EXPECT_EQ(Composed.Width(), 2u);

  TRGBImage Lines(4, 4);
  Lines.Clear(TVector4Byte(0, 0, 0, 0));
  // The arguments are the first X, the last X and the row, with both ends included: columns 1 and
  // 2 of row 3 are painted and column 3 is not.
  Lines.HorizontalLine(1, 2, 3, TVector3Byte(9, 9, 9));
  Lines.VerticalLine(0, 0, 1, TVector3(1, 0, 0));
  // The ends are in reverse order, and they are not swapped: the line is empty.
  Lines.HorizontalLine(3, 2, 0, TVector3Byte(5, 5, 5)); // nothing
  EXPECT_EQ(*Lines.PixelPtr(2, 3), TVector3Byte(9, 9, 9));
  EXPECT_EQ(*Lines.PixelPtr(3, 3), TVector3Byte(0, 0, 0));
  EXPECT_EQ(*Lines.PixelPtr(0, 1), TVector3Byte(255, 0, 0));
  EXPECT_EQ(*Lines.PixelPtr(2, 0), TVector3Byte(0, 0, 0));

  TRGBFloatImage F(1, 1);
  F.Pixels()[0] = {2, 3, 4};
  F.ScaleColors(0.5f);
  EXPECT_TRUE(SameVector(F.Pixels()[0], TVector3(1, 1.5f, 2)));
  // Each channel is raised to the given power, so 1.5 becomes 2.25, and 4 shows that nothing is
  // clamped.
  F.ExpColors(2);
  EXPECT_TRUE(SameVector(F.Pixels()[0], TVector3(1, 2.25f, 4)));
}
