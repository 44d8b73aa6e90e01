/*
 * Reads an ASTC header and the blocks behind it into a compressed image without decoding them. The
 * magic number decides whether the stream is ASTC; the twelve bytes after it give block size and
 * dimensions, from which the size of the data follows. Read errors, and checks that fail after the
 * magic number, leave as EInvalidASTC.
 */
#include "engine/images/astc_image.h"

#include "engine/base/format.h"
#include "engine/files/endian_streams.h"
#include "engine/images/gpu_compressed_image.h"

namespace zelmar {

std::unique_ptr<TEncodedImage> LoadASTC(TStream &Stream, TImageClasses)
{
  std::uint32_t Magic;
  try {
    ReadLEUInt32(Stream, Magic);
  } catch (const EReadError &E) {
    throw EInvalidASTC("Read error: " + E.Message(), E.Url(), E.Position(), E.Failure());
  }
  if (Magic != 0x5CA1AB13)
    // Not an ASTC file at all: no EInvalidASTC, which is for damaged ones.
    throw EImageLoadError(
        Format("Invalid ASTC header: $%.8x expected: $%.8x", {Cardinal(Magic), Cardinal(0x5CA1AB13)}), "",
        TDataPosition::AtOffset(0), TDataFailure::dfNotRecognized);
  try {
    Byte H[12];
    Stream.ReadBuffer(H, 12);
    // Dimensions are 24-bit little-endian, so bytes 00 01 00 give 256.
    auto U24 = [&H](int I) { return Cardinal(H[I]) | Cardinal(H[I + 1]) << 8 | Cardinal(H[I + 2]) << 16; };
    Cardinal Width = U24(3), Height = U24(6), Depth = U24(9);
    std::string Block = Format("%dx%dx%d", {Cardinal(H[0]), Cardinal(H[1]), Cardinal(H[2])});
    static const char *Blocks[] = {"4x4x1", "5x4x1",  "5x5x1",  "6x5x1",  "6x6x1",   "8x5x1",   "8x6x1",
                                   "8x8x1", "10x5x1", "10x6x1", "10x8x1", "10x10x1", "12x10x1", "12x12x1"};
    int Index = -1;
    for (int I = 0; I < 14; I++)
      if (Block == Blocks[I])
        Index = I;
    if (Index < 0)
      throw EInvalidASTC("Unexpected block size in ASTC: " + Block);
    // Index is added to the first enum value, so Blocks must keep the order of the enum: 6x6x1 is
    // entry 4 and gives tcASTC_4x4_RGBA + 4.
    TTextureCompression Kind = TTextureCompression(tcASTC_4x4_RGBA + Index);
    // The data must be there before the image is allocated.
    QWord Needed = GPUCompressedDataSize(Width, Height, Depth, Kind);
    // A negative remainder counts as 0; cast directly, it would become a huge QWord and pass.
    if (Needed > QWord(std::max<Int64>(0, Stream.Size() - Stream.Position())))
      throw EReadError(Format("Stream read error: %d bytes of ASTC data needed", {Needed}));
    auto Image = std::make_unique<TGPUCompressedImage>(Width, Height, Depth, Kind);
    Stream.ReadBuffer(Image->RawPixels(), Image->Size());
    return Image;
  } catch (const EReadError &E) {
    throw EInvalidASTC("Read error: " + E.Message(), E.Url(), E.Position(), E.Failure());
  } catch (const ECheckFailed &E) {
    throw EInvalidASTC("Wrong ASTC: " + E.Message());
  }
}

} // namespace zelmar
