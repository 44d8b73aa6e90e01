// ASTC files: headers written here (astcenc output when the program is installed).

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/base/streams.h"
#include "engine/images/astc_image.h"
#include "engine/images/gpu_compressed_image.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Builds the 16-byte header: magic, three block-size bytes, then each dimension as 24 bits, low
// byte first. 100 becomes 64 00 00 in hex; anything above 0xFFFFFF would lose its top bits.
std::string Header(int BW, int BH, int BD, Cardinal W, Cardinal H, Cardinal D)
{
  std::string S("\x13\xAB\xA1\x5C", 4);
  S += std::string{char(BW), char(BH), char(BD)};
  for (Cardinal V : {W, H, D})
    S += std::string{char(V & 0xFF), char((V >> 8) & 0xFF), char((V >> 16) & 0xFF)};
  return S;
}

std::unique_ptr<TEncodedImage> Load(const std::string &Bytes)
{
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  return LoadASTC(S, {});
}

} // namespace

TEST(ASTC, BlockSizesAndDataSizes)
{
  // 64/8 gives 8 by 8 blocks at 16 bytes each, hence 1024; the text after them must not count
  // towards Size().
  auto I = Load(Header(8, 8, 1, 64, 64, 1) + std::string(1024, '\0') + "trailing bytes are ignored");
  auto &G = dynamic_cast<TGPUCompressedImage &>(*I);
  EXPECT_EQ(G.Compression(), tcASTC_8x8_RGBA);
  EXPECT_EQ(G.Size(), 1024u);
  // Partial blocks round up: 100/6 needs 17 columns, 60/5 gives 12 rows, and 204 blocks take 3264
  // bytes.
  auto J = Load(Header(6, 5, 1, 100, 60, 1) + std::string(3264, '\1'));
  EXPECT_EQ(J->Size(), 3264u);
  EXPECT_EQ(dynamic_cast<TGPUCompressedImage &>(*J).Compression(), tcASTC_6x5_RGBA);
}

TEST(ASTC, Failures)
{
  try {
    Load(Header(4, 4, 4, 4, 4, 4) + std::string(64, '\0'));
    FAIL();
  } catch (const EInvalidASTC &E) {
    EXPECT_STREQ(E.what(), "Unexpected block size in ASTC: 4x4x4");
  }
  try {
    // The first four bytes, 89 50 4E 47, read as a little-endian number give the $474E5089 in the
    // message.
    Load(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, '\0'));
    FAIL();
  } catch (const EInvalidASTC &) {
    FAIL() << "the magic mismatch is not an ASTC format error";
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(), "Invalid ASTC header: $474E5089 expected: $5CA1AB13");
  }
  try {
    // 8x8 pixels in 4x4 blocks need 64 bytes, so 10 cut the data short.
    Load(Header(4, 4, 1, 8, 8, 1) + std::string(10, '\0'));
    FAIL();
  } catch (const EInvalidASTC &E) {
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(std::string(E.what()).rfind("Read error: ", 0), 0u);
  }
  // A header naming a huge picture: refused against the stream, not allocated.
  EXPECT_THROW(Load(Header(4, 4, 1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)), EImageLoadError);
  // Would need 1000 * 1000 * 16 bytes, but nothing follows the header.
  EXPECT_THROW(Load(Header(4, 4, 1, 4000, 4000, 1)), EInvalidASTC);
}

TEST(ASTC, ThroughTheFormatTable)
{
  std::string Bytes = Header(4, 4, 1, 4, 4, 1) + std::string(16, '\0');
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  std::unique_ptr<TEncodedImage> I = LoadEncodedImageFromStream(S, "image/astc", {});
  EXPECT_EQ(I->ClassName(), "TGPUCompressedImage");
  // Without an executable astcenc, or when it fails, this part is skipped and the test still
  // passes.
  if (access("/usr/bin/astcenc", X_OK) == 0) {
    TTempDir Dir;
    // 8 * 8 pixels of three bytes make 192.
    WriteFile(Dir.File("in.ppm"), "P6\n8 8\n255\n" + std::string(192, '\x40'));
    TProcessResult R =
        RunProcess("/usr/bin/astcenc", {"-cl", Dir.File("in.ppm"), Dir.File("out.astc"), "6x6", "-fast"});
    if (R.ExitStatus == 0) {
      auto A = LoadEncodedImage(Dir.File("out.astc"));
      EXPECT_EQ(A->Width(), 8u);
      EXPECT_EQ(dynamic_cast<TGPUCompressedImage &>(*A).Compression(), tcASTC_6x6_RGBA);
    }
  }
}
