/*
 * Holds images in GPU-compressed form and looks up names, GL formats and alpha of the formats in
 * TextureCompressionInfo. The constructor gets the byte count from GPUCompressedDataSize and
 * passes the budget check before it allocates, so an oversized image fails early. FlipVertical
 * works on the compressed data without decoding it: it swaps whole rows of blocks, then reorders
 * the pixel rows inside each block through FlipS3TCBlock. That is possible for the S3TC formats at
 * suitable heights; otherwise it writes a warning and leaves the data as it was.
 */
#include "engine/images/gpu_compressed_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_exceptions.h"

namespace zelmar {

// Null until some code assigns it, so callers must test it before calling through it.
TDecompressTextureFunction DecompressTexture = nullptr;

namespace {

constinit const TClassInfo GPUCompressedImageClass{TGPUCompressedImage::StaticClassName(),
                                                   &EncodedImageClassInfo, nullptr,
                                                   &InheritsFromClass<TGPUCompressedImage>};

std::string LowerAscii(std::string S)
{
  for (char &C : S)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return S;
}

[[noreturn]] void RaiseDataTooLarge(Cardinal Width, Cardinal Height, Cardinal Depth, TTextureCompression C)
{
  throw EImageTooLarge(FormatWithDot("GPU-compressed image %d x %d x %d (%s) exceeds the image budget",
                                     {Width, Height, Depth, CompressionName(C)}));
}

// Relies on the enum order: the S3TC formats come first and tcDxt5 is the last of them. A format
// inserted before it would be taken for S3TC, and FlipS3TCBlock would leave its blocks unflipped.
bool IsS3TC(TTextureCompression C)
{
  return C <= tcDxt5;
}

// Flips the pixel rows of one DXT1 colour block (bytes 4..7: one index byte per row).
void FlipDxt1Block(Byte *B, int Rows)
{
  switch (Rows) {
  case 4:
    std::swap(B[4], B[7]);
    std::swap(B[5], B[6]);
    break;
  // With 3 rows in use, row 1 is the middle and stays, and byte 7 belongs to a padding row below
  // the image. The two endpoint colours in bytes 0..3 do not depend on row order.
  case 3:
    std::swap(B[4], B[6]);
    break;
  case 2:
    std::swap(B[4], B[5]);
    break;
  default:
    break;
  }
}

// DXT3 explicit alpha: two bytes per pixel row in bytes 0..7.
void FlipDxt3AlphaBlock(Byte *B, int Rows)
{
  auto SwapRows = [B](int R1, int R2) {
    std::swap(B[2 * R1], B[2 * R2]);
    std::swap(B[2 * R1 + 1], B[2 * R2 + 1]);
  };
  switch (Rows) {
  case 4:
    SwapRows(0, 3);
    SwapRows(1, 2);
    break;
  case 3:
    SwapRows(0, 2);
    break;
  case 2:
    SwapRows(0, 1);
    break;
  default:
    break;
  }
}

// DXT5 alpha indices: a 48-bit little-endian number in bytes 2..7, 12 bits per row.
void FlipDxt5AlphaBlock(Byte *B, int Rows)
{
  QWord Bits = 0;
  for (int I = 0; I < 6; I++)
    Bits |= QWord(B[2 + I]) << (8 * I);
  // A row is one and a half bytes, so rows cannot be swapped as bytes: row 1 is bits 12..23, the
  // high half of byte 3 and all of byte 4.
  QWord RowBits[4];
  for (int R = 0; R < 4; R++)
    RowBits[R] = (Bits >> (12 * R)) & 0xFFF;
  switch (Rows) {
  case 4:
    std::swap(RowBits[0], RowBits[3]);
    std::swap(RowBits[1], RowBits[2]);
    break;
  case 3:
    std::swap(RowBits[0], RowBits[2]);
    break;
  case 2:
    std::swap(RowBits[0], RowBits[1]);
    break;
  default:
    break;
  }
  Bits = 0;
  for (int R = 0; R < 4; R++)
    Bits |= RowBits[R] << (12 * R);
  for (int I = 0; I < 6; I++)
    B[2 + I] = Byte(Bits >> (8 * I));
}

// DXT3 and DXT5 blocks are 16 bytes, 8 of alpha and then 8 of colour in the DXT1 layout. Both
// halves must be flipped with the same Rows, or alpha would no longer line up with colour.
void FlipS3TCBlock(TTextureCompression C, Byte *B, int Rows)
{
  switch (C) {
  case tcDxt1_RGB:
  case tcDxt1_RGBA:
    FlipDxt1Block(B, Rows);
    break;
  case tcDxt3:
    FlipDxt3AlphaBlock(B, Rows);
    FlipDxt1Block(B + 8, Rows);
    break;
  case tcDxt5:
    FlipDxt5AlphaBlock(B, Rows);
    FlipDxt1Block(B + 8, Rows);
    break;
  default:
    break;
  }
}

} // namespace

std::string CompressionName(TTextureCompression C)
{
  // The enum value is the index, so the table must list the formats in enum order.
  return TextureCompressionInfo[C].Name;
}

TTextureCompression CompressionFromName(const std::string &S)
{
  const std::string L = LowerAscii(S);
  for (int I = 0; I < TextureCompressionCount; I++)
    if (LowerAscii(TextureCompressionInfo[I].Name) == L)
      return TTextureCompression(I);
  throw Exception(FormatWithDot("Invalid texture compression name \"%s\"", {S}));
}

Cardinal CompressionGLInternalFormat(TTextureCompression C)
{
  return TextureCompressionInfo[C].GLInternalFormat;
}

// C is written only when a format is found; on false it keeps the caller's value.
bool GLInternalFormatToCompression(Cardinal GLFormat, TTextureCompression &C)
{
  for (int I = 0; I < TextureCompressionCount; I++)
    if (TextureCompressionInfo[I].GLInternalFormat == GLFormat) {
      C = TTextureCompression(I);
      return true;
    }
  return false;
}

QWord GPUCompressedDataSize(Cardinal Width, Cardinal Height, Cardinal Depth, TTextureCompression Compression)
{
  const TTextureCompressionInfo &Info = TextureCompressionInfo[Compression];
  QWord W = Width, H = Height, D = Depth, Result;
  bool Overflow;
  if (Info.BytesPerBlock != 0) {
    // Partly covered blocks count in full: 5 x 5 pixels in 4 x 4 blocks of 8 bytes take 2 x 2
    // blocks, 32 bytes. Each depth slice is rounded separately, and a zero dimension gives 0
    // bytes.
    const QWord BlocksX = (W + Info.BlockWidth - 1) / Info.BlockWidth;
    const QWord BlocksY = (H + Info.BlockHeight - 1) / Info.BlockHeight;
    Overflow = __builtin_mul_overflow(BlocksX, D, &Result) ||
               __builtin_mul_overflow(Result, BlocksY, &Result) ||
               __builtin_mul_overflow(Result, QWord(Info.BytesPerBlock), &Result);
  } else {
    // PVRTC1: 4 or 2 bits per pixel over at least 8 x 8 (4 bits) or 16 x 8 (2 bits) pixels.
    const bool FourBits = Compression == tcPvrtc1_4bpp_RGB || Compression == tcPvrtc1_4bpp_RGBA;
    const QWord MinW = FourBits ? 8 : 16, Bits = FourBits ? 4 : 2;
    // Result is in bits here, and the added 7 makes the division by 8 round up: 10 x 10 pixels at
    // 4 bits are 400 bits, 50 bytes. A 4 x 4 image counts as 8 x 8, giving 256 bits or 32 bytes,
    // which is also the least this branch returns.
    Overflow = __builtin_mul_overflow(std::max(W, MinW), D, &Result) ||
               __builtin_mul_overflow(Result, std::max(H, QWord(8)), &Result) ||
               __builtin_mul_overflow(Result, Bits, &Result) ||
               __builtin_add_overflow(Result, QWord(7), &Result);
    if (!Overflow)
      Result = std::max(Result / 8, QWord(32));
  }
  if (Overflow)
    RaiseDataTooLarge(Width, Height, Depth, Compression);
  return Result;
}

TImageClass TGPUCompressedImage::StaticClass()
{
  return &GPUCompressedImageClass;
}

TGPUCompressedImage::TGPUCompressedImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth,
                                         TTextureCompression ACompression)
    : FCompression(ACompression)
{
  const QWord Bytes = GPUCompressedDataSize(AWidth, AHeight, ADepth, ACompression);
  QWord Pixels;
  if (__builtin_mul_overflow(QWord(AWidth), QWord(AHeight), &Pixels) ||
      __builtin_mul_overflow(Pixels, QWord(ADepth), &Pixels))
    RaiseDataTooLarge(AWidth, AHeight, ADepth, ACompression);
  // Must come before AllocateData, so that a refused image never requests its memory. The block
  // allocated below is uninitialised, and whoever creates the image has to fill it.
  CheckImageDataSize(Pixels, Bytes);
  FDataSize = Cardinal(Bytes);
  SetDimensions(AWidth, AHeight, ADepth);
  AllocateData(Bytes);
}

bool TGPUCompressedImage::HasAlpha() const
{
  return TextureCompressionInfo[FCompression].AlphaChannel != acNone;
}

TAlphaChannel TGPUCompressedImage::AlphaChannel(Byte) const
{
  return TextureCompressionInfo[FCompression].AlphaChannel;
}

std::unique_ptr<TGPUCompressedImage> TGPUCompressedImage::MakeCopyCompressed() const
{
  auto Result = std::make_unique<TGPUCompressedImage>(Width(), Height(), Depth(), FCompression);
  if (FDataSize > 0)
    std::memcpy(Result->RawPixels(), RawPixels(), FDataSize);
  Result->SetUrl(Url());
  return Result;
}

std::unique_ptr<TEncodedImage> TGPUCompressedImage::MakeCopy() const
{
  return MakeCopyCompressed();
}

void TGPUCompressedImage::FlipVertical()
{
  if (!IsS3TC(FCompression)) {
    // An image of at most one row is its own mirror image, so no warning is due.
    if (Height() > 1)
      WriteWarningFormat("GPU compression",
                         "Cannot flip image compressed with %s, the image \"%s\" is left upside down",
                         {CompressionName(FCompression), Url()});
    return;
  }
  const std::size_t BlockBytes = TextureCompressionInfo[FCompression].BytesPerBlock;
  const std::size_t BlocksPerRow = (std::size_t(Width()) + 3) / 4;
  const std::size_t RowBytes = BlocksPerRow * BlockBytes;
  Byte *Data = RawPixels();
  if (Data == nullptr)
    return;
  // Pixel row Y must move to Height - 1 - Y. At height 12, row 1 (block row 0, inner row 1) goes
  // to row 10 (block row 2, inner row 2), so swapping block rows and flipping inside each block
  // together give the exact mirror.
  if (Height() % 4 == 0) {
    const std::size_t RowCount = Height() / 4;
    std::vector<Byte> Temp(RowBytes);
    for (std::size_t I = 0; I < RowCount / 2; I++) {
      Byte *Row1 = Data + I * RowBytes;
      Byte *Row2 = Data + (RowCount - 1 - I) * RowBytes;
      std::memcpy(Temp.data(), Row1, RowBytes);
      std::memcpy(Row1, Row2, RowBytes);
      std::memcpy(Row2, Temp.data(), RowBytes);
      for (std::size_t B = 0; B < BlocksPerRow; B++) {
        FlipS3TCBlock(FCompression, Row1 + B * BlockBytes, 4);
        FlipS3TCBlock(FCompression, Row2 + B * BlockBytes, 4);
      }
    }
    // The loop above skips the middle row of an odd count. It stays in place but still needs its
    // inner flip; at height 4 it is the only block row.
    if (RowCount % 2 == 1) {
      Byte *Middle = Data + (RowCount / 2) * RowBytes;
      for (std::size_t B = 0; B < BlocksPerRow; B++)
        FlipS3TCBlock(FCompression, Middle + B * BlockBytes, 4);
    }
  } else if (Height() == 1) {
    // A single pixel row is its own mirror image.
  } else if (Height() == 2 || Height() == 3) {
    // Passing the real height keeps the padding rows of the block at the bottom, out of the
    // visible pixels.
    for (std::size_t B = 0; B < BlocksPerRow; B++)
      FlipS3TCBlock(FCompression, Data + B * BlockBytes, int(Height()));
  } else {
    // At a height of 6, the new top block would need pixel rows 5 and 4 from one block and 3 and 2
    // from another. Each block has its own endpoint colours, so the rows cannot be merged without
    // compressing again.
    WriteWarningFormat(
        "S3TC",
        "Cannot flip image compressed with S3TC when image height is not a multiple of 4 (or 1, 2, "
        "3). Image height is %d",
        {Height()});
  }
}

} // namespace zelmar
