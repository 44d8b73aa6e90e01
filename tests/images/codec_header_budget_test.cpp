// Image headers that promise more pixels than their data holds are refused
// before the decoders allocate the picture.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/images/codec_kit.h"

// Every allocation through operator new in this test program passes here, so
// that a test can see the largest one made while it watches.
namespace {
std::atomic<bool> GWatching{false};
std::atomic<std::size_t> GLargest{0};
} // namespace

void *operator new(std::size_t Size)
{
  if (GWatching.load(std::memory_order_relaxed)) {
    std::size_t largest = GLargest.load(std::memory_order_relaxed);
    while (Size > largest && !GLargest.compare_exchange_weak(largest, Size))
      ;
  }
  if (void *p = std::malloc(Size ? Size : 1))
    return p;
  throw std::bad_alloc();
}

void operator delete(void *P) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t) noexcept
{
  std::free(P);
}

using namespace zelmar;
using namespace zelmar::codec_kit;

namespace {

void Put16LE(std::string &S, unsigned V)
{
  S += char(V & 0xFF);
  S += char(V >> 8);
}
void Put16BE(std::string &S, unsigned V)
{
  S += char(V >> 8);
  S += char(V & 0xFF);
}
void Put32BE(std::string &S, unsigned V)
{
  Put16BE(S, V >> 16);
  Put16BE(S, V & 0xFFFF);
}
void Put32LE(std::string &S, unsigned V)
{
  Put16LE(S, V & 0xFFFF);
  Put16LE(S, V >> 16);
}

constexpr unsigned Side = 4096;

std::string Psd(unsigned Compression)
{
  std::string s = "8BPS";
  Put16BE(s, 1);
  s.append(6, '\0');
  Put16BE(s, 3); // channels
  Put32BE(s, Side);
  Put32BE(s, Side);
  Put16BE(s, 16); // depth
  Put16BE(s, 3);  // RGB
  Put32BE(s, 0);
  Put32BE(s, 0);
  Put32BE(s, 0);
  Put16BE(s, Compression);
  if (Compression == 1)
    s.append(Side * 3 * 2, '\0'); // row lengths, all 0
  return s;
}

std::string Tga(unsigned Type)
{
  std::string s(2, '\0');
  s += char(Type);
  s.append(9, '\0');
  Put16LE(s, Side);
  Put16LE(s, Side);
  s += char(24);
  s += char(0);
  if (Type == 10)
    s += "\x80\x01\x02\x03"; // one run of one pixel
  return s;
}

std::string Bmp()
{
  std::string s = "BM";
  Put32LE(s, 54);
  Put32LE(s, 0);
  Put32LE(s, 54); // data offset
  Put32LE(s, 40);
  Put32LE(s, Side);
  Put32LE(s, Side);
  Put16LE(s, 1);
  Put16LE(s, 24);
  s.append(24, '\0');
  return s;
}

std::string Pcx()
{
  std::string s = "\x0A\x05\x01\x08";
  Put16LE(s, 0);
  Put16LE(s, 0);
  Put16LE(s, Side - 1);
  Put16LE(s, Side - 1);
  s.append(4 + 48 + 1, '\0');
  s += char(3); // planes
  Put16LE(s, Side);
  s.resize(128, '\0');
  s += std::string("\xC1\x00", 2); // one byte of data
  return s;
}

std::string Gif()
{
  std::string s = "GIF89a";
  Put16LE(s, Side);
  Put16LE(s, Side);
  s += std::string("\x80\x00\x00", 3); // a global table of 2 colours
  s += std::string("\0\0\0\xFF\xFF\xFF", 6);
  s += ',';
  Put16LE(s, 0);
  Put16LE(s, 0);
  Put16LE(s, Side);
  Put16LE(s, Side);
  s += '\0';
  s += std::string("\x02\x02\x4C\x01\x00;", 6); // code size 2, one short block
  return s;
}

} // namespace

TEST(CodecHeaderBudget, HeadersWithoutTheirDataAllocateNothingLarge)
{
  const TZelmarLimits Saved = Limits();
  Limits().MaxImagePixels = QWord(Side) * Side; // within the budget: only the data is missing
  const struct {
    const char *Name;
    std::string Data;
  } Cases[] = {
      {"PNM raw 16-bit", "P6 4096 4096 65535\n"},
      {"PNM raw bitmap", "P4 4096 4096\n"},
      {"PNM plain", "P3 4096 4096 255\n1 2 3\n"},
      {"PSD raw", Psd(0)},
      {"PSD PackBits", Psd(1)},
      {"TGA raw", Tga(2)},
      {"TGA run-length", Tga(10)},
      {"BMP", Bmp()},
      {"PCX", Pcx()},
      {"GIF", Gif()},
  };
  for (const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    TStringStream stream(c.Data);
    TKitImage image;
    GLargest = 0;
    GWatching = true;
    EXPECT_THROW(KitLoadImage(stream, image), ECodecKitError);
    GWatching = false;
    EXPECT_LT(GLargest.load(), std::size_t(1) << 20)
        << "bytes allocated at once for " << c.Data.size() << " bytes of file";
  }
  Limits() = Saved;
}

TEST(CodecHeaderBudget, PngChunkLongerThanTheFileIsRefused)
{
  // stb_image would size its buffer from the IDAT length (1 GiB) before reading.
  std::string png = "\x89PNG\r\n\x1A\n";
  Put32BE(png, 13);
  png += "IHDR";
  Put32BE(png, 16);
  Put32BE(png, 16);
  png += std::string("\x08\x00\x00\x00\x00", 5);
  Put32BE(png, 0); // CRC (not checked by the kit)
  Put32BE(png, 0x3FFFFFFF);
  png += "IDAT";
  png += std::string("\x78\x9C\x63\x00", 4);
  TStringStream stream(png);
  TKitImage image;
  try {
    KitLoadImage(stream, image);
    ADD_FAILURE() << "no exception";
  } catch (const ECodecKitError &E) {
    EXPECT_NE(std::string(E.what()).find("a chunk is longer than the data left"), std::string::npos)
        << E.what();
  }
}
