// The image format table: lookups, filters, loading by URL and MIME type into
// the allowed classes, saving, URL callbacks and the codec kit's glue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/mime_types.h"
#include "engine/images/codec_kit.h"
#include "engine/images/image_formats.h"
#include "engine/images/png_image.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *ConvertPath = "/usr/bin/convert-im6.q16";

std::unique_ptr<TRGBAlphaImage> SampleRGBA(Cardinal W, Cardinal H)
{
  auto I = std::make_unique<TRGBAlphaImage>(W, H);
  // Column 0 is fully transparent and the rest nearly opaque, with an alpha that falls by one per
  // row. The pixel at (3, 2) is 60, 60, 5, 253.
  for (Cardinal Y = 0; Y < H; Y++)
    for (Cardinal X = 0; X < W; X++)
      *I->PixelPtr(X, Y) = TVector4Byte{Byte(X * 20), Byte(Y * 30), Byte(X + Y), Byte(X == 0 ? 0 : 255 - Y)};
  return I;
}

struct TCallbackTarget {
  std::string From, To;
  int Calls = 0;
  // Counts each call, also when From is not found, and replaces the first occurrence only.
  void Rewrite(std::string &Url)
  {
    Calls++;
    std::size_t P = Url.find(From);
    if (P != std::string::npos)
      Url.replace(P, From.size(), To);
  }
};

} // namespace

TEST(ImageFormatsLookup, MimeTypesAndExtensions)
{
  TImageFormat F;
  ASSERT_TRUE(MimeTypeToImageFormat("image/jpg", false, false, F));
  EXPECT_EQ(F, ifJPEG);
  // MIME types are compared with their case, whereas extensions below are not: ".JPE" is found. An
  // extension needs its leading dot.
  EXPECT_FALSE(MimeTypeToImageFormat("IMAGE/PNG", false, false, F));
  EXPECT_TRUE(IsImageMimeType("image/vnd.radiance", false, true));
  // PSD can be loaded but not saved, so it passes with the flags true, false and fails with false,
  // true.
  EXPECT_FALSE(IsImageMimeType("image/psd", false, true));
  EXPECT_TRUE(IsImageMimeType("image/psd", true, false));
  EXPECT_EQ(ImageExtensionToMimeType(".jpe"), "image/jpeg");
  EXPECT_EQ(ImageExtensionToMimeType(".JPE"), "image/jpeg");
  EXPECT_EQ(ImageExtensionToMimeType("jpe"), "");
  EXPECT_EQ(PreferredSaveImageClass(std::string("file:///x/a.hdr")), TRGBFloatImage::StaticClass());
  // Formats that cannot be saved and unknown extensions both fall back to TRGBImage.
  EXPECT_EQ(PreferredSaveImageClass(std::string("a.psd")), TRGBImage::StaticClass());
  EXPECT_EQ(PreferredSaveImageClass(std::string("a.unknown")), TRGBImage::StaticClass());

  // The list already holds ".png", which must not be added a second time.
  std::vector<std::string> List = {".png"};
  AddImageExtensions(List, false, true);
  EXPECT_EQ(std::count(List.begin(), List.end(), ".png"), 1);
  EXPECT_EQ(std::count(List.begin(), List.end(), ".psd"), 0);
  EXPECT_EQ(std::count(List.begin(), List.end(), ".pcx"), 0);
  EXPECT_EQ(std::count(List.begin(), List.end(), ".hdr"), 1);
  std::vector<std::string> Mimes;
  AddImageMimeTypes(Mimes, true, false);
  EXPECT_EQ(Mimes.front(), "image/png");
  EXPECT_NE(std::find(Mimes.begin(), Mimes.end(), "image/x-xpixmap"), Mimes.end());

  std::string D = DescribeImageExtensions(false, false, "- ");
  EXPECT_NE(D.find("- jpg, jpeg, jpe - JPEG image\n"), std::string::npos);
  // Lines are separated, not ended, by a newline.
  EXPECT_NE(D.back(), '\n');
  EXPECT_EQ(JoinImageExtensions(false, false).substr(0, 25), "png, bmp, jpg, jpeg, jpe,");
}

TEST(ImageFormatsLookup, TheLibraryStartUpMakesTheTable)
{
  // Without the table the accessors throw instead of creating it on demand. The checks here are
  // not fatal, so the table is always made again below; later tests in the same process need it.
  FinalizeImageFormats();
  EXPECT_THROW(ImageFormats(), EInternalError);
  EXPECT_THROW(LoadImageEvents(), EInternalError);
  InitializeImageFormats();
  EXPECT_EQ(ImageFormats().Count(), ImageFormatCount);
  EXPECT_EQ(&ImageFormats(), &ImageFormats());
}

TEST(ImageFormatsLookup, ExtensionsReachTheMimeMap)
{
  EXPECT_EQ(UriMimeType("file:///tmp/a.tpic"), "image/x-targa");
  EXPECT_EQ(UriMimeType("file:///tmp/a.pgm"), "image/x-portable-anymap");
  EXPECT_EQ(UriMimeType("file:///tmp/a.hdr"), "image/vnd.radiance");
}

TEST(ImageFormatsLookup, FileFilters)
{
  TFileFilterList &L = LoadableImageFilters();
  TFileFilterList &S = SaveableImageFilters();
  // The default is an index into the list: 0 is "All Files", 1 is "All Images", and the filters of
  // the single formats follow.
  EXPECT_EQ(L.DefaultFilter, 1);
  EXPECT_EQ(L[0].Name, "All Files");
  EXPECT_EQ(L[1].Name, "All Images");
  EXPECT_EQ(L[3].Name, "Windows BMP image (*.bmp)");
  EXPECT_EQ(L[4].Name, "JPEG image (*.jpg, *.jpeg, *.jpe)");
  EXPECT_EQ(L[4].Patterns, (std::vector<std::string>{"*.jpg", "*.jpeg", "*.jpe"}));
  auto &AllSaveable = S[1].Patterns;
  EXPECT_EQ(std::find(AllSaveable.begin(), AllSaveable.end(), "*.psd"), AllSaveable.end());
  EXPECT_NE(std::find(AllSaveable.begin(), AllSaveable.end(), "*.png"), AllSaveable.end());
}

TEST(ImageFormatsLookup, ClassLists)
{
  // An empty class list means that all classes are allowed, both in the text and in the check.
  EXPECT_EQ(RequiredClassesText({}), "required class [all]");
  TImageClass Two[] = {TRGBImage::StaticClass(), TGrayscaleImage::StaticClass()};
  EXPECT_EQ(RequiredClassesText(Two), "required class [TRGBImage, TGrayscaleImage]");
  EXPECT_TRUE(IsImageClassAllowed(TRGBAlphaImage::StaticClass(), {}));
  EXPECT_TRUE(IsImageClassAllowed(TRGBImage::StaticClass(), Two));
  EXPECT_FALSE(IsImageClassAllowed(TRGBAlphaImage::StaticClass(), Two));
}

TEST(ImageFormatsLookup, DetectsPngClassFromTheHeader)
{
  // Gray PNG with tRNS: made by our writer, then a tRNS chunk inserted before IDAT.
  TGrayscaleImage G(3, 2);
  G.Clear(Byte(7));
  TMemoryStream S;
  SavePNG(G, S);
  std::string Png = S.DataString();
  EXPECT_EQ(
      [&] {
        TReadOnlyMemoryStream R(Png.data(), Int64(Png.size()));
        return DetectImageClassPng(R);
      }(),
      TGrayscaleImage::StaticClass());
  // A whole chunk of 14 bytes: length 2, the type, the gray value 7 and four zero bytes in place
  // of the CRC. The explicit length is needed because the text contains zero bytes.
  std::string Trns("\0\0\0\2tRNS\0\7\0\0\0\0", 14);
  // The first 33 bytes are the 8-byte signature and the header chunk of 4 + 4 + 13 + 4 = 25 bytes.
  std::string WithTrns = Png.substr(0, 33) + Trns + Png.substr(33);
  TReadOnlyMemoryStream R(WithTrns.data(), Int64(WithTrns.size()));
  EXPECT_EQ(DetectImageClassPng(R), TGrayscaleAlphaImage::StaticClass());
  // Detection only looks ahead. The position has to be restored, so that a loader can read the
  // file from its start, and this also holds for other data and after an exception.
  EXPECT_EQ(R.Position(), 0);
  TReadOnlyMemoryStream NotPng("GIF89a.........", 15);
  EXPECT_EQ(DetectImageClassPng(NotPng), nullptr);
  EXPECT_EQ(NotPng.Position(), 0);
  // Data that begins like a PNG but ends too early is a read error, while other data just gives
  // null.
  TReadOnlyMemoryStream Short("\x89PNG", 4);
  EXPECT_THROW(DetectImageClassPng(Short), EReadError);
  EXPECT_EQ(Short.Position(), 0);
}

class ImageFormatsFiles : public ::testing::Test {
protected:
  TTempDir Dir;
};

TEST_F(ImageFormatsFiles, LoadsByUrlIntoTheAllowedClasses)
{
  auto Source = SampleRGBA(5, 4);
  std::string Url = Dir.File("a.tga");
  SaveImage(*Source, Url);
  std::unique_ptr<TZelmarImage> Any = LoadImage(Url);
  ASSERT_EQ(Any->ClassType(), TRGBAlphaImage::StaticClass());
  EXPECT_TRUE(Any->IsEqual(*Source)) << "TGA round trip";
  EXPECT_EQ(Any->Url(), Url);

  TImageClass OnlyRGB[] = {TRGBImage::StaticClass()};
  std::unique_ptr<TZelmarImage> Rgb = LoadImageClasses(Url, OnlyRGB);
  ASSERT_EQ(Rgb->ClassType(), TRGBImage::StaticClass());
  // Converting to RGB drops the alpha and keeps the colour: 3 * 20, 2 * 30 and 3 + 2.
  EXPECT_EQ(*static_cast<TRGBImage &>(*Rgb).PixelPtr(3, 2), (TVector3Byte{60, 60, 5}));

  // The file holds no such image, so the loaded one must be converted to the class asked for.
  TImageClass OnlyGrayFloat[] = {TGrayscaleFloatImage::StaticClass()};
  EXPECT_EQ(LoadImageClasses(Url, OnlyGrayFloat)->ClassType(), TGrayscaleFloatImage::StaticClass());

  auto Flipped = LoadEncodedImage(Url, {liFlipVertically});
  // In an image of four rows, flipping brings row 3 to row 0.
  EXPECT_EQ(*static_cast<TRGBAlphaImage &>(*Flipped).PixelPtr(3, 0), *Source->PixelPtr(3, 3));
}

TEST_F(ImageFormatsFiles, UrlCallbacksRewriteBeforeOpening)
{
  auto Source = SampleRGBA(2, 2);
  // Only real.bmp exists, so loading missing.bmp can work only if the listener changes the name
  // before the file is opened.
  SaveImage(*Source, Dir.File("real.bmp"));
  TCallbackTarget T{"missing", "real"};
  auto Event = TLoadImageEvent::Method<&TCallbackTarget::Rewrite>(&T);
  AddLoadImageListener(Event);
  std::unique_ptr<TZelmarImage> I = LoadImage(Dir.File("missing.bmp"));
  EXPECT_EQ(I->Url(), Dir.File("real.bmp"));
  EXPECT_EQ(ProcessImageUrl("missing"), "real");
  // The event points to the local T and the listeners are shared by the whole process, so it has
  // to be removed before T is gone.
  RemoveLoadImageListener(Event);
  EXPECT_EQ(ProcessImageUrl("missing"), "missing");
  // One call from LoadImage and one from ProcessImageUrl. The call after the removal does not
  // count.
  EXPECT_EQ(T.Calls, 2);
}

TEST_F(ImageFormatsFiles, ErrorsNameTheUrlAndKeepTheirClass)
{
  std::string Url = Dir.File("broken.png");
  WriteFile(Url, "not a png");
  try {
    LoadImage(Url);
    FAIL();
  } catch (const EInvalidPNG &E) {
    EXPECT_EQ(std::string(E.what()).rfind("Error loading image from URL \"", 0), 0u) << E.what();
    EXPECT_NE(std::string(E.what()).find("PNG error "), std::string::npos);
  }
  WriteFile(Dir.File("x.unknownext"), "data");
  TMemoryStream S;
  EXPECT_THROW(LoadEncodedImageFromStream(S, "image/nothing", {}), EImageFormatNotSupported);
  auto Image = SampleRGBA(1, 1);
  try {
    SaveImage(*Image, Dir.File("x.psd"));
    FAIL();
  } catch (const EImageSaveError &E) {
    EXPECT_EQ(std::string(E.what()).rfind("Unknown image MIME type \"image/photoshop\", cannot save URL", 0),
              0u);
  }
  EXPECT_THROW(SaveImageToStreamFormat(*Image, ifPSD, S), EImageSaveError);
  // The format can be saved, but not from this class, so the error names the class and not the
  // MIME type.
  TGrayscaleAlphaFloatImage F(1, 1);
  try {
    SaveImageToStream(F, "image/bmp", S);
    FAIL();
  } catch (const EImageSaveError &E) {
    EXPECT_STREQ(E.what(),
                 "Cannot save image with format TGrayscaleAlphaFloatImage using the image codec kit");
  }
  EXPECT_THROW(SaveImageToStream(*Image, "image/psd", S), EImageSaveError);
}

TEST_F(ImageFormatsFiles, LoadErrorsAreDataErrorsOfTheirKind)
{
  struct TCase {
    const char *Name;
    const char *Contents;
    TDataFailure Failure;
  };
  // 8 * 8 = 64 pixels against a limit of 16. The bytes are 0x80 and not zero, because the contents
  // are passed on as a C string. The string must live as long as Cases, which keeps a pointer into
  // it.
  const std::string Gray8x8 = "P5 8 8 255\n" + std::string(64, '\x80');
  const TCase Cases[] = {
      {"broken.png", "not a png", TDataFailure::dfBroken},
      {"image.unknownext", "data", TDataFailure::dfNotRecognized},
      {"big.pgm", Gray8x8.c_str(), TDataFailure::dfTooLarge}, // over the budget set below
  };
  // Limits() is shared by the process, so the old values are put back after the loop. ADD_FAILURE
  // does not return from the test, and the restoring line is still reached.
  const TZelmarLimits Saved = Limits();
  Limits().MaxImagePixels = 16;
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Url = Dir.File(C.Name);
    WriteFile(Url, C.Contents);
    try {
      LoadImage(Url);
      ADD_FAILURE() << "no exception";
    } catch (const EDataError &E) {
      EXPECT_EQ(static_cast<int>(E.Failure()), static_cast<int>(C.Failure))
          << E.ClassName() << ": " << E.what();
      EXPECT_EQ(E.Url(), Url);
    }
  }
  Limits() = Saved;
  // Without a URL the error says nothing about one.
  TMemoryStream S;
  try {
    LoadEncodedImageFromStream(S, "image/nothing", {});
    FAIL();
  } catch (const EImageFormatNotSupported &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfNotRecognized);
    EXPECT_EQ(E.Url(), "");
  }
}

TEST_F(ImageFormatsFiles, KitFormatsRoundTripThroughTheTable)
{
  auto Source = SampleRGBA(6, 5);
  for (const char *Ext : {"bmp", "tga", "png", "xpm", "gif"}) {
    SCOPED_TRACE(Ext);
    TMemoryStream S;
    SaveImageToStream(*Source, ImageExtensionToMimeType(std::string(".") + Ext), S);
    // Saving leaves the position at the end, and loading starts at the current position.
    S.SetPosition(0);
    std::unique_ptr<TZelmarImage> Back =
        LoadImageFromStream(S, ImageExtensionToMimeType(std::string(".") + Ext));
    ASSERT_EQ(Back->ClassType(), TRGBAlphaImage::StaticClass());
    for (Cardinal Y = 0; Y < 5; Y++)
      for (Cardinal X = 0; X < 6; X++) {
        TVector4Byte A = *Source->PixelPtr(X, Y), B = *static_cast<TRGBAlphaImage &>(*Back).PixelPtr(X, Y);
        // XPM and GIF store a pixel as either transparent or opaque. The sample's alphas 251 to
        // 255 become 255 and column 0 stays 0. The colour of transparent pixels is not compared.
        if (std::string(Ext) == "xpm" || std::string(Ext) == "gif") {
          // One bit of alpha: opaque pixels keep their colour.
          EXPECT_EQ(B.W, A.W >= 128 ? 255 : 0);
          if (A.W >= 128) {
            EXPECT_EQ((TVector3Byte{B.X, B.Y, B.Z}), (TVector3Byte{A.X, A.Y, A.Z}));
          }
        } else
          EXPECT_EQ(A, B) << X << "," << Y;
      }
  }
  // Float classes through the kit: RGBE keeps the values within its precision.
  TRGBFloatImage Hdr(9, 2);
  // RGBE shares one exponent per pixel. With 4.0 as the largest value a step is 8 / 256 = 0.03125,
  // and half of that lies within the tolerance of 0.02.
  for (Cardinal X = 0; X < 9; X++)
    for (Cardinal Y = 0; Y < 2; Y++)
      *Hdr.PixelPtr(X, Y) = TVector3{float(X) * 0.5f, float(Y) + 0.25f, 3.0f};
  TMemoryStream S;
  SaveImageToStreamFormat(Hdr, ifRGBE, S);
  S.SetPosition(0);
  auto Back = LoadImageFromStreamFormat(S, ifRGBE);
  ASSERT_EQ(Back->ClassType(), TRGBFloatImage::StaticClass());
  for (Cardinal X = 0; X < 9; X++) {
    TVector3 A = *Hdr.PixelPtr(X, 1), B = *static_cast<TRGBFloatImage &>(*Back).PixelPtr(X, 1);
    EXPECT_NEAR(A.X, B.X, 0.02f);
    EXPECT_NEAR(A.Y, B.Y, 0.02f);
    EXPECT_NEAR(A.Z, B.Z, 0.02f);
  }
}

TEST_F(ImageFormatsFiles, SixteenBitKitFormatsBecomeFloatImages)
{
  if (access(ConvertPath, X_OK) != 0)
    FAIL() << "ImageMagick missing (scripts/install-deps.sh installs it)";
  std::string In = Dir.File("in.ppm"), Out = Dir.File("out.psd");
  // With a maximum of 65535 each sample has two bytes, the high one first, so the first pixel is
  // 65535, 32768, 0. In 8 bits the middle value could not come back as exactly 32768 / 65535.
  WriteFile(In, std::string("P6\n2 1\n65535\n\xff\xff\x80\x00\x00\x00\x00\x00\x00\x00\xff\xff", 26));
  RunProcess(ConvertPath, {In, "-depth", "16", Out});
  std::unique_ptr<TZelmarImage> I = LoadImage(Out);
  ASSERT_EQ(I->ClassType(), TRGBFloatImage::StaticClass());
  TVector3 P0 = *static_cast<TRGBFloatImage &>(*I).PixelPtr(0, 0);
  EXPECT_FLOAT_EQ(P0.X, 1.0f);
  EXPECT_FLOAT_EQ(P0.Y, float(32768.0 / 65535.0));
  EXPECT_FLOAT_EQ(P0.Z, 0.0f);
  bool Logged = false;
  // Searches all kept log lines, since other messages may have been written after the conversion.
  for (Integer K = 0; K < RecentLogLineCount(); K++)
    Logged = Logged || RecentLogLine(K).find("Converting image codec kit format B16G16R16 -> B32G32R32F") !=
                           std::string::npos;
  EXPECT_TRUE(Logged);
}

/* Damaged files (flipped bytes, cut short) end in the engine's exceptions: never a
   crash, a hang or a sanitizer report. */
TEST(ImageFormatsDamage, DamagedFilesEndInExceptions)
{
  auto Source = SampleRGBA(13, 9);
  // A fixed start value damages the files in the same way in each run. The unsigned multiplication
  // wraps at 32 bits, which is well defined.
  Cardinal Seed = 7;
  for (TImageFormat Format : {ifPNG, ifBMP, ifJPEG, ifGIF, ifTGA, ifXPM, ifPNM, ifDDS, ifKTX, ifRGBE}) {
    SCOPED_TRACE(Formats[Format].FormatName);
    TMemoryStream S;
    // RGBE is saved from a float image here, the other formats from the RGBA sample.
    if (Format == ifRGBE) {
      TRGBFloatImage F(13, 9);
      for (Cardinal Y = 0; Y < 9; Y++)
        for (Cardinal X = 0; X < 13; X++)
          *F.PixelPtr(X, Y) = TVector3{float(X), float(Y), 0.5f};
      SaveImageToStreamFormat(F, Format, S);
    } else
      SaveImageToStreamFormat(*Source, Format, S);
    std::string Good = S.DataString();
    for (int Round = 0; Round < 300; Round++) {
      std::string Bad = Good;
      Seed = Seed * 1103515245 + 12345;
      // A third of the rounds cuts the file, possibly to nothing. The others overwrite one to four
      // bytes: round 7 changes 1 + 7 % 4 = 4.
      if (Round % 3 == 0)
        Bad.resize((Seed >> 8) % Bad.size());
      else
        for (int K = 0; K < 1 + Round % 4; K++) {
          Seed = Seed * 1103515245 + 12345;
          // Position and value come from the higher bits, because the lowest bits of such a
          // generator repeat after a few steps.
          Bad[(Seed >> 8) % Bad.size()] = char(Seed >> 24);
        }
      TReadOnlyMemoryStream In(Bad.data(), Int64(Bad.size()));
      // Damage may also leave a file that still loads, so success is accepted too. An exception
      // not derived from Exception is not caught here and fails the test.
      try {
        LoadEncodedImageFromStreamFormat(In, Format, {});
      } catch (const Exception &) {
      }
    }
  }
}
