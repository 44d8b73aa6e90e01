// Inputs found by the fuzz targets (fuzz/fuzz_image_*), minimized: each must end
// in the engine's exception (or load), with no out-of-bounds read and no giant
// allocation.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/base/sanitizers.h"

#if defined(ZELMAR_ADDRESS_SANITIZER)
// From the AddressSanitizer run time (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void *, std::size_t),
                                                         void (*Free)(const volatile void *));
#endif

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_formats.h"

using namespace zelmar;

namespace {

std::unique_ptr<TEncodedImage> Load(const std::string &Bytes, const std::string &MimeType)
{
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  return LoadEncodedImageFromStream(S, MimeType, {});
}

/* The message of the exception loading raises; "loaded" when it loads. */
std::string ErrorOf(const std::string &Bytes, const std::string &MimeType)
{
  try {
    Load(Bytes, MimeType);
  } catch (const Exception &E) {
    return E.what();
  }
  return "loaded";
}

class TPixelBudget {
public:
  explicit TPixelBudget(QWord Pixels) : FOld(Limits().MaxImagePixels) { Limits().MaxImagePixels = Pixels; }
  ~TPixelBudget() { Limits().MaxImagePixels = FOld; }

private:
  QWord FOld;
};

std::string PngChunk(const std::string &Type, const std::string &Data, std::size_t ClaimedLength)
{
  auto Big32 = [](std::uint32_t V) {
    return std::string{char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
  };
  std::string Body = Type + Data;
  std::uint32_t Crc = 0xFFFFFFFFu;
  for (unsigned char C : Body) {
    Crc ^= C;
    for (int K = 0; K < 8; K++)
      Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
  }
  return Big32(std::uint32_t(ClaimedLength)) + Body + Big32(~Crc);
}

#if defined(ZELMAR_ADDRESS_SANITIZER)
std::atomic<std::size_t> LargestAllocation{0};
void RecordAllocation(const volatile void *, std::size_t Size)
{
  std::size_t Old = LargestAllocation.load();
  while (Size > Old && !LargestAllocation.compare_exchange_weak(Old, Size)) {
  }
}
void IgnoreFree(const volatile void *) {}
#endif

/* The largest single allocation while Call runs (0 without AddressSanitizer, whose
   hooks see them). */
template <class F> std::size_t LargestAllocationDuring(F Call)
{
#if defined(ZELMAR_ADDRESS_SANITIZER)
  static const bool Installed = __sanitizer_install_malloc_and_free_hooks(RecordAllocation, IgnoreFree) != 0;
  EXPECT_TRUE(Installed);
  LargestAllocation = 0;
#endif
  Call();
#if defined(ZELMAR_ADDRESS_SANITIZER)
  return LargestAllocation.load();
#else
  return 0;
#endif
}

} // namespace

TEST(ReaderFuzzFindings, GifErrorWithoutTextInGiflib)
{
  // A frame descriptor cut short: giflib gives an error code it has no text for.
  const std::string Gif("GIF89a\x05\x00\x03\x00\xf1\x00\x00\x00\x00\xff\x2a\x00\xd5\x00\x00\x00\x00\x00\x00"
                        "\x21\xf9\x04\x01\x00\x00\x02\x00\x2c\x00\x00\x94\x1d\x99\xc0\x5c\x00\x3b",
                        43);
  std::string Error = ErrorOf(Gif, "image/gif");
  EXPECT_EQ(Error.rfind("GIF error: ", 0), 0u) << Error;
}

TEST(ReaderFuzzFindings, TgaColourMapOfNonPalettedImageIsSkipped)
{
  // True-colour RLE with a colour map of 0-bit entries (32258 of them, 0 bytes): the
  // entries were decoded 4 bytes at a time past the end of the data.
  const std::string Found("\x00\x01\x0a\x0a\xff\x02\x7e\x00\x20\x20\x6d\x7e\x00\x20\x20\x20\x20\x32\x20\x02",
                          20);
  {
    TPixelBudget Budget(1 << 20);
    std::string Error = ErrorOf(Found, "image/x-targa");
    EXPECT_NE(Error.find("exceeds the budget"), std::string::npos) << Error;
  }
  // Gray 1x1 with a map of 3-bit entries, and true-colour 1x1 with a 24-bit map: the map
  // is unused and skipped, the pixel is read after it.
  std::string Gray("\x00\x01\x03\x00\x00\x02\x00\x03\x00\x00\x00\x00\x01\x00\x01\x00\x08\x20"
                   "\x11\x22\x7f",
                   21);
  auto G = Load(Gray, "image/x-targa");
  ASSERT_EQ(G->Width(), 1u);
  EXPECT_EQ(G->RawPixels()[0], 0x7f);
  std::string Rgb("\x00\x01\x02\x00\x00\x01\x00\x18\x00\x00\x00\x00\x01\x00\x01\x00\x18\x20"
                  "\xaa\xbb\xcc\x01\x02\x03",
                  24);
  auto C = Load(Rgb, "image/x-targa");
  const Byte *P = C->RawPixels();
  EXPECT_EQ(P[0], 3);
  EXPECT_EQ(P[1], 2);
  EXPECT_EQ(P[2], 1);
  EXPECT_EQ(ErrorOf(Rgb.substr(0, 23), "image/x-targa"), "Read error: unexpected end of TGA data");
}

TEST(ReaderFuzzFindings, PngTextChunkClaimingGigabytesIsNotBuffered)
{
  // A tEXt chunk header claiming 1.3 GB: libpng allocated it before reading a byte.
  std::string Png("\x89PNG\r\n\x1a\n", 8);
  Png += PngChunk("IHDR", std::string("\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00\x00\x00", 13), 13);
  Png += PngChunk("tEXt", "date", 0x50002500);
  Png += PngChunk("IDAT", std::string("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10), 10);
  Png += PngChunk("IEND", "", 0);
  std::string Error;
  EXPECT_LT(LargestAllocationDuring([&] { Error = ErrorOf(Png, "image/png"); }), std::size_t(1) << 24);
  EXPECT_NE(Error, "loaded");
}

TEST(ReaderFuzzFindings, PsdBitmapWritesOneGrayByte)
{
  // Bitmap mode (1 bit, one channel) gives gray pixels: the reader wrote three bytes a
  // pixel, past the end of the picture at its last pixel.
  std::string Psd("8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01"
                  "\x00\x00\x00\x01\x00\x00\x00\x09\x00\x01\x00\x00"
                  "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                  "\x80\x00",
                  42);
  auto I = Load(Psd, "image/psd");
  ASSERT_EQ(I->Width(), 9u);
  ASSERT_EQ(I->Height(), 1u);
  const std::string Pixels(reinterpret_cast<const char *>(I->RawPixels()), 9);
  EXPECT_EQ(Pixels, std::string(1, '\0') + std::string(8, '\xff'));
}

TEST(ReaderFuzzFindings, PcxLinesAreCheckedAgainstTheDataBeforeAllocating)
{
  // 1 x 1024 pixels in 4 planes of 65535-byte lines: 268 MB of lines were allocated
  // for a file of 130 bytes.
  std::string Pcx(128, '\0');
  Pcx[0] = 0x0A;
  Pcx[1] = 5;
  Pcx[2] = 1;
  Pcx[3] = 8;
  Pcx[10] = char(0xFF); // YMax 1023
  Pcx[11] = 3;
  Pcx[65] = 4;                    // planes
  Pcx[66] = Pcx[67] = char(0xFF); // bytes per line
  Pcx += "\xff\x00";
  std::string Error;
  EXPECT_LT(LargestAllocationDuring([&] { Error = ErrorOf(Pcx, "image/pcx"); }), std::size_t(1) << 24);
  EXPECT_EQ(Error, "Read error: unexpected end of PCX data");
  // Run-length coded lines: too few bytes, then one run giving all 6.
  std::string Small(128, '\0');
  Small[0] = 0x0A;
  Small[1] = 5;
  Small[2] = 1;
  Small[3] = 8;
  Small[8] = 1; // XMax: 2 pixels
  Small[65] = 3;
  Small[66] = 2;
  EXPECT_EQ(ErrorOf(Small + std::string(5, '\x10'), "image/pcx"), "Read error: unexpected end of PCX data");
  auto Coded = Load(Small + "\xc6\x07", "image/pcx");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(Coded->RawPixels()), 6), std::string(6, '\x07'));
}
