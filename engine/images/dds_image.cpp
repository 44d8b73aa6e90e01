// DirectDraw Surface files: uncompressed layouts by bit masks, S3TC, ATITC and
// PVRTC data by four-character code, the DX10 header, cube maps with any subset
// of sides, volumes and mipmaps (of any size: level i is max(1, size >> i)).
// Every size from the header is checked in 64 bits against the bytes left in
// the stream before anything is allocated.

#include <cstring>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/endian_streams.h"
#include "engine/images/codec_internal.h"
#include "engine/images/composite_image.h"

namespace zelmar {

namespace {

constexpr Cardinal DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                   DDSD_DEPTH = 0x800000;
constexpr Cardinal DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_PALETTEINDEXED8 = 0x20, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000;
constexpr Cardinal DDSCAPS_COMPLEX = 0x8, DDSCAPS_MIPMAP = 0x400000;
// The six side flags fill bits 10 to 15 in file position order. Shifting right by 10 gives the
// StoredSides byte, shifting left restores the flags: 0x0C00 becomes 3, the two X sides.
constexpr Cardinal DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_CUBEMAP_ALLSIDES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

struct TDDSPixelFormat {
  Cardinal Size, Flags, FourCC, RGBBitCount, RMask, GMask, BMask, AMask;
};

// The fields in file order, without the reserved words that ReadHeader drops. DxgiFormat belongs
// to the DX10 extension and stays 0 when the file has none.
struct TDDSHeader {
  Cardinal Size, Flags, Height, Width, PitchOrLinearSize, Depth, MipMapCount;
  TDDSPixelFormat PixelFormat;
  Cardinal Caps, Caps2;
  Cardinal DxgiFormat;
};

// Packs the characters the way U32 reads them from the file, the first in the lowest byte: "DXT1"
// is 0x31545844. S must have four characters, so shorter codes are padded, as in "ATC ".
constexpr Cardinal FourCC(const char *S)
{
  return Cardinal(Byte(S[0])) | Cardinal(Byte(S[1])) << 8 | Cardinal(Byte(S[2])) << 16 |
         Cardinal(Byte(S[3])) << 24;
}

Cardinal U32(TStream &S)
{
  std::uint32_t V;
  ReadLEUInt32(S, V);
  return V;
}

QWord Remaining(TStream &S)
{
  // A position past the end counts as nothing left. Converted to unsigned without the clamp, the
  // negative difference would become a huge number and NeedBytes would let everything pass.
  return QWord(std::max<Int64>(0, S.Size() - S.Position()));
}

void NeedBytes(TStream &S, QWord Count)
{
  if (Count > Remaining(S))
    throw EReadError(Format("Stream read error: %d bytes needed, %d left", {Count, Remaining(S)}));
}

Cardinal LevelSize(Cardinal Size, Cardinal Level)
{
  // Halves the size once per level and stops at 1: a width of 5 gives 5, 2, 1, 1. Shifting a
  // 32-bit value by 32 or more is undefined in C++, hence the separate case. A size of 0 also
  // yields 1.
  return Level >= 32 ? 1 : std::max<Cardinal>(1, Size >> Level);
}

// Serves a single load. ReadHeader fills H and the description in C, then each ReadLayer call
// appends one layer to C.Images, taking the pixel layout from H. The composite, stream and URL are
// held by reference and must outlive the reader.
class TDDSReader {
public:
  TDDSReader(TCompositeImage &C, TStream &S, const std::string &Url) : C(C), S(S), Url(Url) {}
  void Read();

private:
  void ReadHeader();
  TEncodedImage *ReadLayer(Cardinal W, Cardinal H, Cardinal D, Cardinal Level);
  std::unique_ptr<TEncodedImage> ReadCompressed(Cardinal W, Cardinal H, Cardinal D, Cardinal Level,
                                                TTextureCompression K);
  std::unique_ptr<TEncodedImage> ReadUncompressed(Cardinal W, Cardinal H, Cardinal D, Cardinal Level,
                                                  bool Rgb, bool Luminance);
  void ReadLevels(Cardinal Depth);

  TCompositeImage &C;
  TStream &S;
  const std::string &Url;
  TDDSHeader H{};
};

void TDDSReader::ReadHeader()
{
  char Magic[4];
  S.ReadBuffer(Magic, 4);
  Check(std::memcmp(Magic, "DDS ", 4) == 0,
        "DDS file beginning (magic number) invalid, maybe this is not really a DDS file");
  H.Size = U32(S);
  H.Flags = U32(S);
  H.Height = U32(S);
  H.Width = U32(S);
  H.PitchOrLinearSize = U32(S);
  H.Depth = U32(S);
  H.MipMapCount = U32(S);
  // Reserved words. They have to be consumed although nothing uses them, because fields are found
  // by reading order alone. Magic and header together take 128 bytes, and the field checks begin
  // only after all of them are read.
  for (int I = 0; I < 11; I++)
    U32(S);
  TDDSPixelFormat &P = H.PixelFormat;
  P.Size = U32(S);
  P.Flags = U32(S);
  P.FourCC = U32(S);
  P.RGBBitCount = U32(S);
  P.RMask = U32(S);
  P.GMask = U32(S);
  P.BMask = U32(S);
  P.AMask = U32(S);
  H.Caps = U32(S);
  H.Caps2 = U32(S);
  for (int I = 0; I < 3; I++)
    U32(S);
  Check(H.Size == 124, "DDS header size incorrect");
  Check(H.Flags & DDSD_CAPS, "Missing DDSD_CAPS");
  Check(H.Flags & DDSD_HEIGHT, "Missing DDSD_HEIGHT");
  Check(H.Flags & DDSD_WIDTH, "Missing DDSD_WIDTH");
  Check(H.Flags & DDSD_PIXELFORMAT, "Missing DDSD_PIXELFORMAT");
  C.Height = H.Height;
  C.Width = H.Width;
  // The caps decide whether there are mipmaps. Without the flag the count is 1, even if the count
  // field of the header says otherwise.
  C.Mipmaps = (H.Caps & DDSCAPS_MIPMAP) != 0;
  if (C.Mipmaps) {
    Check(H.Flags & DDSD_MIPMAPCOUNT,
          "Missing DDSD_MIPMAPCOUNT, but caps indicate that this DDS image has mipmaps");
    Check(H.Caps & DDSCAPS_COMPLEX,
          "Missing DDSCAPS_COMPLEX, but caps indicate that this DDS image has mipmaps");
    C.MipmapsCount = H.MipMapCount;
    Check(C.MipmapsCount != 0, "Specified mipmaps, but mipmap count is zero");
    // A chain of one level is treated as no mipmaps at all. CubeMapImage then ignores its Level
    // argument and picks the layer by side alone.
    if (C.MipmapsCount == 1)
      C.Mipmaps = false;
  } else
    C.MipmapsCount = 1;
  C.Depth = 1;
  Check(!((H.Caps2 & DDSCAPS2_CUBEMAP) && (H.Caps2 & DDSCAPS2_VOLUME)),
        "DDS capabilities indicate CUBEMAP and VOLUME texture at the same time");
  if (H.Caps2 & DDSCAPS2_CUBEMAP) {
    C.CompositeType = ctCubeMap;
    // Each set bit stands for a side that has data in the file. Read walks the same bits, so an
    // empty set would load no layer and is refused.
    C.SetStoredSides(Byte((H.Caps2 & DDSCAPS2_CUBEMAP_ALLSIDES) >> 10));
    Check(C.StoredSides() != 0, "DDS file is a cube map, but all six sides of the cube are missing");
  } else if (H.Caps2 & DDSCAPS2_VOLUME) {
    C.CompositeType = ctVolume;
    Check(H.Flags & DDSD_DEPTH, "Missing DDSD_DEPTH, but DDS is a VOLUME texture");
    C.Depth = H.Depth;
  } else
    C.CompositeType = ctTexture;
  if (C.CompositeType != ctTexture && !(H.Caps & DDSCAPS_COMPLEX))
    WriteWarning("DDS image",
                 "Missing DDSCAPS_COMPLEX, but caps indicate that this DDS image has cube map or volume");
  Check(P.Size == 32, "Incorrect size of DDS pixel format record");
  // The extension is five words directly behind the main header. It must be consumed here, or the
  // first layer would start 20 bytes too early.
  if ((P.Flags & DDPF_FOURCC) && P.FourCC == FourCC("DX10")) {
    H.DxgiFormat = U32(S);
    for (int I = 0; I < 4; I++)
      U32(S);
  }
  // A mipmap chain longer than the largest dimension's bits cannot exist.
  Check(C.MipmapsCount <= 32, "DDS mipmap count too large");
}

std::unique_ptr<TEncodedImage> TDDSReader::ReadCompressed(Cardinal W, Cardinal H_, Cardinal D, Cardinal Level,
                                                          TTextureCompression K)
{
  // The byte count comes from the dimensions and the compression kind. The size stated in the
  // header serves only the warning below and does not change how much is read.
  NeedBytes(S, GPUCompressedDataSize(W, H_, D, K));
  auto Image = std::make_unique<TGPUCompressedImage>(W, H_, D, K);
  bool S3tc = K == tcDxt1_RGB || K == tcDxt1_RGBA || K == tcDxt3 || K == tcDxt5;
  // A range test on the enumeration: it holds as long as the PVRTC kinds stand together between
  // these two values.
  bool Pvrtc = K >= tcPvrtc1_4bpp_RGB && K <= tcPvrtc2_2bpp;
  // The header gives one size, which is compared with level 0 only; smaller levels would always
  // differ. Values 0 and 0xFFFFFFFF count as not given. PVRTC with mipmaps is left out of the
  // comparison.
  if ((H.Flags & DDSD_LINEARSIZE) && H.PitchOrLinearSize != 0 && H.PitchOrLinearSize != 0xFFFFFFFFu &&
      Level == 0 && Image->Size() != H.PitchOrLinearSize && (S3tc || (Pvrtc && !C.Mipmaps)))
    WriteWarningFormat("DDS",
                       "Incorrect size for GPU compressed texture (DDS says %d, calculated should be %d, "
                       "compression is %s)",
                       {H.PitchOrLinearSize, Image->Size(), CompressionName(K)});
  S.ReadBuffer(Image->RawPixels(), Image->Size());
  // The file starts with the top row, while the engine's images start with the bottom one.
  // ReadUncompressed gets the same result by filling its rows from the last to the first.
  Image->FlipVertical();
  return Image;
}

std::unique_ptr<TEncodedImage> TDDSReader::ReadUncompressed(Cardinal W, Cardinal H_, Cardinal D,
                                                            Cardinal Level, bool Rgb, bool Luminance)
{
  const TDDSPixelFormat &P = H.PixelFormat;
  Check(P.RGBBitCount % 8 == 0, "Invalid DDS pixel format: only RGBBitCount being multiple of 8 is "
                                "supported. Please report with sample image");
  Check(P.RGBBitCount != 0, "Invalid DDS pixel format: RGBBitCount must be non-zero");
  Cardinal PixelBytes = P.RGBBitCount / 8;
  if (PixelBytes > 4)
    throw EInvalidDDS(
        Format("Unsupported DDS pixel format: more than 32 bits per pixel (RGBitCount is %d). Please "
               "report with sample image",
               {P.RGBBitCount}));
  // Rows in the file may be longer than their pixels. Three pixels of 24 bits take 9 bytes, so a
  // pitch of 12 leaves 3 bytes to skip after each row. The pitch describes level 0; further levels
  // are read as tightly packed, and a pitch below the row's own size is ignored.
  QWord Padding = 0;
  if ((H.Flags & DDSD_PITCH) && H.PitchOrLinearSize != 0 && Level == 0 &&
      QWord(H.PitchOrLinearSize) > QWord(W) * PixelBytes)
    Padding = H.PitchOrLinearSize - QWord(W) * PixelBytes;
  // Padding is counted for the last row too, since the loop below seeks past it after every row.
  NeedBytes(S, (QWord(W) * PixelBytes + Padding) * H_ * D);

  bool HasAlpha = (P.Flags & DDPF_ALPHAPIXELS) != 0;
  TImageClass Class;
  // Plain means that the file's bytes can be read straight into the image row, and Swap that red
  // and blue must then change places. Layouts that leave Plain false are decoded pixel by pixel
  // through their masks, for example 16-bit colour or 32-bit colour without alpha.
  bool Plain = false, Swap = false;
  if (Rgb) {
    if (HasAlpha) {
      Check(P.AMask != 0, "Invalid DDS pixel format: alpha channel flag specified (DDPF_ALPHAPIXELS), but "
                          "alpha mask is zero");
      Class = TRGBAlphaImage::StaticClass();
      if (P.RGBBitCount == 32 && P.AMask == 0xFF000000 && P.GMask == 0x0000FF00) {
        Plain = (P.RMask == 0x00FF0000 && P.BMask == 0x000000FF) ||
                (P.RMask == 0x000000FF && P.BMask == 0x00FF0000);
        // In a little-endian pixel the mask 0x00FF0000 is the third byte, so such a file stores
        // blue first and needs the exchange. With red in 0x000000FF the bytes already have the
        // image's order.
        Swap = P.RMask == 0x00FF0000;
      }
    } else {
      Class = TRGBImage::StaticClass();
      if (P.RGBBitCount == 24 && P.GMask == 0x0000FF00) {
        Plain = (P.RMask == 0x00FF0000 && P.BMask == 0x000000FF) ||
                (P.RMask == 0x000000FF && P.BMask == 0x00FF0000);
        Swap = P.RMask == 0x00FF0000;
      }
    }
  } else if (Luminance) {
    if (HasAlpha) {
      Check(P.AMask != 0, "Invalid DDS pixel format: alpha channel flag specified (DDPF_ALPHAPIXELS), but "
                          "alpha mask is zero");
      Class = TGrayscaleAlphaImage::StaticClass();
      Plain = P.RGBBitCount == 16 && P.RMask == 0x00FF && P.AMask == 0xFF00;
    } else {
      Class = TGrayscaleImage::StaticClass();
      Plain = P.RGBBitCount == 8 && P.RMask == 0xFF;
    }
  } else {
    // Neither colour nor luminance: the alpha mask is the only source of data, so it cannot be
    // empty. The result is a gray image with alpha whose gray is filled with white below.
    Check(P.AMask != 0, "Invalid DDS pixel format: pure alpha expected, but alpha mask is zero");
    Class = TGrayscaleAlphaImage::StaticClass();
  }

  std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(Class, W, H_, D);
  std::vector<Byte> Row(std::size_t(W) * PixelBytes);
  // Slices come in file order, but rows are filled from the highest Y down because row 0 is the
  // bottom one. The test before the decrement lets the unsigned Y reach 0 without wrapping and
  // runs no row for a height of 0.
  for (Cardinal Z = 0; Z < D; Z++)
    for (Cardinal Y = H_; Y-- > 0;) {
      if (Plain) {
        S.ReadBuffer(Image->RowPtr(Y, Z), Int64(Row.size()));
        if (Swap) {
          Byte *R = Image->RowPtr(Y, Z);
          for (Cardinal X = 0; X < W; X++)
            std::swap(R[X * PixelBytes], R[X * PixelBytes + 2]);
        }
      } else {
        S.ReadBuffer(Row.data(), Int64(Row.size()));
        Byte *Out = Image->RowPtr(Y, Z);
        Cardinal OutSize = Image->PixelSize();
        for (Cardinal X = 0; X < W; X++) {
          // The pixel is put together from its lowest byte up, so the masks apply alike on hosts
          // of either byte order. The bytes 00 F8 of a 16-bit pixel give 0xF800, which is the
          // whole red field under a red mask of 0xF800.
          Cardinal V = 0;
          for (Cardinal B = 0; B < PixelBytes; B++)
            V |= Cardinal(Row[X * PixelBytes + B]) << (8 * B);
          Byte *O = Out + std::size_t(X) * OutSize;
          using codec_kit::ExtractMaskedByte;
          if (Rgb) {
            O[0] = ExtractMaskedByte(V, P.RMask);
            O[1] = ExtractMaskedByte(V, P.GMask);
            O[2] = ExtractMaskedByte(V, P.BMask);
            if (HasAlpha)
              O[3] = ExtractMaskedByte(V, P.AMask);
          } else if (Luminance) {
            O[0] = ExtractMaskedByte(V, P.RMask);
            if (HasAlpha)
              O[1] = ExtractMaskedByte(V, P.AMask);
          } else {
            O[0] = 255;
            O[1] = ExtractMaskedByte(V, P.AMask);
          }
        }
      }
      // The read stopped at the last pixel of the row, so the stream must be moved to where the
      // next row begins.
      if (Padding)
        S.Seek(Int64(Padding), TSeekOrigin::soCurrent);
    }
  return Image;
}

TEncodedImage *TDDSReader::ReadLayer(Cardinal W, Cardinal H_, Cardinal D, Cardinal Level)
{
  const TDDSPixelFormat &P = H.PixelFormat;
  std::unique_ptr<TEncodedImage> Image;
  // The order of these tests matters when several flags are set: RGB comes first, then palette,
  // four-character code and luminance. Contradictory pairs are refused by the checks inside, and
  // what falls through to the end is taken as alpha only.
  if (P.Flags & DDPF_RGB) {
    Check(!(P.Flags & DDPF_FOURCC), "Invalid DDS pixel format: both uncompressed (DDPF_RGB) and compressed "
                                    "(DDPF_FOURCC) flags specified");
    Check(!(P.Flags & DDPF_PALETTEINDEXED8),
          "Invalid DDS pixel format: both non-palette (DDPF_RGB) and palette "
          "(DDPF_PALETTEINDEXED8) flags specified");
    Image = ReadUncompressed(W, H_, D, Level, true, false);
  } else if (P.Flags & DDPF_PALETTEINDEXED8) {
    Check(!(P.Flags & DDPF_FOURCC),
          "Invalid DDS pixel format: both uncompressed (palette, DDPF_PALETTEINDEXED8) and "
          "compressed (DDPF_FOURCC) flags specified");
    throw EInvalidDDS("TODO: Unsupported pixel format for DDS: palette images not supported now, please "
                      "report with sample image");
  } else if (P.Flags & DDPF_FOURCC) {
    Cardinal F = P.FourCC;
    if (F == FourCC("DXT1"))
      Image = ReadCompressed(W, H_, D, Level, tcDxt1_RGBA);
    else if (F == FourCC("DXT3"))
      Image = ReadCompressed(W, H_, D, Level, tcDxt3);
    else if (F == FourCC("DXT5"))
      Image = ReadCompressed(W, H_, D, Level, tcDxt5);
    else if (F == FourCC("ATC "))
      Image = ReadCompressed(W, H_, D, Level, tcATITC_RGB);
    else if (F == FourCC("ATCA"))
      Image = ReadCompressed(W, H_, D, Level, tcATITC_RGBA_ExplicitAlpha);
    else if (F == FourCC("ATCI"))
      Image = ReadCompressed(W, H_, D, Level, tcATITC_RGBA_InterpolatedAlpha);
    else if (F == FourCC("PTC2"))
      Image = ReadCompressed(W, H_, D, Level, tcPvrtc1_2bpp_RGBA);
    else if (F == FourCC("PTC4"))
      Image = ReadCompressed(W, H_, D, Level, tcPvrtc1_4bpp_RGBA);
    else if (F == FourCC("DX10")) {
      if (H.DxgiFormat == 0) {
        if (!TCompositeImage::AutomaticCompression)
          throw EInvalidDDS(
              "Unknown texture compression format in DDS: FourCC is DX10 and DxgiFormat is zero "
              "(unknown). You need to assign TCompositeImage.AutomaticCompression and "
              "TCompositeImage.AutomaticCompressionType in the engine to override this.");
        // The kind is set by the program for all such files, since the file does not name it. The
        // layer's size is then computed from that kind.
        Image = ReadCompressed(W, H_, D, Level, TCompositeImage::AutomaticCompressionType);
      } else if (H.DxgiFormat == 28) {
        // ReadUncompressed takes its layout from H, so a 32-bit description with red in the lowest
        // byte is put there for the call. These masks lead to the direct copy without exchange.
        // The saved format is restored on success and on failure, so the next level enters this
        // branch with the header as it was read.
        TDDSPixelFormat Saved = H.PixelFormat;
        H.PixelFormat.Flags = DDPF_RGB | DDPF_ALPHAPIXELS;
        H.PixelFormat.RGBBitCount = 32;
        H.PixelFormat.RMask = 0x000000FF;
        H.PixelFormat.GMask = 0x0000FF00;
        H.PixelFormat.BMask = 0x00FF0000;
        H.PixelFormat.AMask = 0xFF000000;
        try {
          Image = ReadUncompressed(W, H_, D, Level, true, false);
        } catch (...) {
          H.PixelFormat = Saved;
          throw;
        }
        H.PixelFormat = Saved;
      } else
        throw EInvalidDDS(
            Format("Unsupported texture compression format in DDS: FourCC is DX10 and DxgiFormat is "
                   "%d. Please report this (as Zelmar Game Engine issue), with the affected DDS file, "
                   "we can possibly fix this DxgiFormat handling.",
                   {H.DxgiFormat}));
    } else if (F >= 111 && F <= 116)
      throw EInvalidDDS(
          "Unsupported texture compression for DDS: FourCC indicates float texture, not supported yet");
    else {
      std::string Code(4, ' ');
      for (int I = 0; I < 4; I++)
        Code[std::size_t(I)] = char((F >> (8 * I)) & 0xFF);
      throw EInvalidDDS(Format("Unsupported texture compression for DDS: FourCC is \"%s%s%s%s\"",
                               {Code.substr(0, 1), Code.substr(1, 1), Code.substr(2, 1), Code.substr(3, 1)}));
    }
  } else if (P.Flags & DDPF_LUMINANCE) {
    Check(P.RMask != 0,
          "Invalid DDS pixel format: luminance image (DDPF_LUMINANCE flag) specified, but Red mask is zero");
    // The gray value is taken through the red mask alone. Green and blue must therefore repeat it
    // or be absent; anything else would mean real colour that this path would lose.
    Check((P.RMask == P.GMask && P.RMask == P.BMask) || (P.GMask == 0 && P.BMask == 0),
          "Invalid DDS pixel format: luminance image (DDPF_LUMINANCE flag) specified, so Red = Green = Blue "
          "masks "
          "should be equal or Green = Blue = should be zero, but they are not");
    Image = ReadUncompressed(W, H_, D, Level, false, true);
  } else {
    if (!(P.Flags & DDPF_ALPHAPIXELS))
      WriteWarning("DDS image",
                   "Invalid DDS pixel format: no flag specified, even not DDPF_ALPHAPIXELS. We will "
                   "assume this is alpha-only image, as GIMP-DDS plugin can write such files");
    Check(P.RMask == 0 && P.GMask == 0 && P.BMask == 0,
          "Invalid DDS pixel format: pure alpha image (only "
          "DDPF_ALPHAPIXELS flag) specified, but Red / Green / Blue "
          "makss are not zero");
    Image = ReadUncompressed(W, H_, D, Level, false, false);
  }
  Image->SetUrl(Url + "[subimage]");
  // Taken before the move empties the unique_ptr. The pointer stays valid as long as the composite
  // owns the layer.
  TEncodedImage *Result = Image.get();
  C.Images.emplace_back(std::move(Image));
  return Result;
}

void TDDSReader::ReadLevels(Cardinal Depth)
{
  // Levels are stored one after another, a volume level with all its slices together. For a cube
  // map Read calls this once per side, so a side's levels are adjacent in C.Images, and the index
  // computed in CubeMapImage rests on that.
  for (Cardinal L = 0; L < C.MipmapsCount; L++)
    ReadLayer(LevelSize(C.Width, L), LevelSize(C.Height, L), LevelSize(Depth, L), L);
}

void TDDSReader::Read()
{
  // Failed checks and short streams both reach the caller as EInvalidDDS, the latter with the URL,
  // position and failure kept. Other exceptions pass unchanged. Layers appended before a failure
  // stay in C.Images.
  try {
    ReadHeader();
    if (C.CompositeType == ctCubeMap) {
      for (int P = 0; P < 6; P++)
        if (C.StoredSides() & (1 << P))
          ReadLevels(1);
    } else
      ReadLevels(C.Depth);
  } catch (const ECheckFailed &E) {
    throw EInvalidDDS("Wrong DDS file: " + E.Message());
  } catch (const EReadError &E) {
    throw EInvalidDDS("Read error: " + E.Message(), E.Url(), E.Position(), E.Failure());
  }
}

} // namespace

void TDDSHandler::LoadFromStream(TStream &Stream, const std::string &Url)
{
  TDDSReader(Composite, Stream, Url).Read();
}

void TDDSHandler::SaveToStream(TStream &Stream)
{
  TCompositeImage &C = Composite;
  Stream.WriteBuffer("DDS ", 4);
  if (C.Images.empty())
    throw EInvalidCompositeImage("Cannot save to DDS format, no images");
  // Fields start at 0 and get a value only together with their flag, so the count is 0 without
  // mipmaps and the depth is 0 unless the composite is a volume.
  Cardinal Flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT, Caps = 0, Caps2 = 0,
           MipMapCount = 0, Depth = 0, Pitch = 0;
  if (C.Mipmaps) {
    Caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    Flags |= DDSD_MIPMAPCOUNT;
    MipMapCount = C.MipmapsCount;
  }
  switch (C.CompositeType) {
  case ctTexture:
    break;
  case ctCubeMap:
    Caps |= DDSCAPS_COMPLEX;
    // The reverse of the shift in ReadHeader. The flags must match the layers present, because the
    // file has no other record of which side a layer belongs to.
    Caps2 = DDSCAPS2_CUBEMAP | (Cardinal(C.StoredSides()) << 10);
    break;
  case ctVolume:
    Caps |= DDSCAPS_COMPLEX;
    Caps2 |= DDSCAPS2_VOLUME;
    Flags |= DDSD_DEPTH;
    Depth = C.Depth;
    break;
  default:
    throw EInternalError("CompositeType");
  }
  // A cube map with missing sides (or any composite with an empty layer) has
  // nothing to write in that place: refuse it rather than write a broken file.
  for (std::size_t I = 0; I < C.Images.size(); I++)
    if (!C.Images[I])
      throw EImageSaveError(Format("Cannot save to DDS: image layer %d is missing", {Int64(I)}));
  // The header has room for one pixel format, and it is taken from the first layer. The later
  // layers are written in their own layout without comparison, so all of them must have the same
  // class and compression.
  TEncodedImage *First = C.Images[0].get();
  auto *Z = dynamic_cast<TZelmarImage *>(First);
  auto *G = dynamic_cast<TGPUCompressedImage *>(First);
  if (Z) {
    // Bytes per row with no padding. Reading the file back therefore finds a padding of 0.
    Pitch = Z->PixelSize() * C.Width;
    Flags |= DDSD_PITCH;
  } else if (G) {
    Pitch = G->Size();
    Flags |= DDSD_LINEARSIZE;
  } else
    throw Exception(Format("Cannot save image class %s to DDS file", {First->ClassName()}));
  TDDSPixelFormat P{32, 0, 0, 0, 0, 0, 0, 0};
  if (Z) {
    // The gray masks are those for which ReadUncompressed copies rows directly: one byte of gray,
    // or gray in the low byte and alpha in the high one.
    if (First->InheritsFrom(TGrayscaleImage::StaticClass()))
      P = {32, DDPF_LUMINANCE, 0, 8, 0xFF, 0xFF, 0xFF, 0};
    else if (First->InheritsFrom(TGrayscaleAlphaImage::StaticClass()))
      P = {32, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0xFF, 0xFF, 0xFF, 0xFF00};
    // Colour pixels are written blue first (the common R8G8B8 and A8R8G8B8 layouts),
    // which every reader handles, also those that ignore the masks.
    else if (First->InheritsFrom(TRGBImage::StaticClass()))
      P = {32, DDPF_RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
    else if (First->InheritsFrom(TRGBAlphaImage::StaticClass()))
      P = {32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    else
      throw Exception(Format("Unable to save image class %s to DDS image", {First->ClassName()}));
  } else {
    const char *Code;
    // The RGB and RGBA kinds of DXT1 and PVRTC share one code, so the distinction is not stored:
    // ReadLayer gives the RGBA kind for either.
    switch (G->Compression()) {
    case tcDxt1_RGB:
    case tcDxt1_RGBA:
      Code = "DXT1";
      break;
    case tcDxt3:
      Code = "DXT3";
      break;
    case tcDxt5:
      Code = "DXT5";
      break;
    case tcPvrtc1_4bpp_RGB:
    case tcPvrtc1_4bpp_RGBA:
      Code = "PTC4";
      break;
    case tcPvrtc1_2bpp_RGB:
    case tcPvrtc1_2bpp_RGBA:
      Code = "PTC2";
      break;
    case tcATITC_RGB:
      Code = "ATC ";
      break;
    case tcATITC_RGBA_ExplicitAlpha:
      Code = "ATCA";
      break;
    case tcATITC_RGBA_InterpolatedAlpha:
      Code = "ATCI";
      break;
    default:
      throw EImageSaveError(Format("When saving DDS: Cannot save to DDS with compression %s",
                                   {CompressionName(G->Compression())}));
    }
    P = {32, DDPF_FOURCC, FourCC(Code), 0, 0, 0, 0, 0};
  }
  std::string Header;
  using codec_kit::PutLE32;
  // Seven words, then 44 zero bytes for the eleven reserved words, then thirteen words make the
  // 124 bytes stated in the first word. The order must be the one in which ReadHeader reads them.
  for (Cardinal V : {Cardinal(124), Flags, C.Height, C.Width, Pitch, Depth, MipMapCount})
    PutLE32(Header, V);
  Header.append(44, '\0');
  for (Cardinal V : {P.Size, P.Flags, P.FourCC, P.RGBBitCount, P.RMask, P.GMask, P.BMask, P.AMask, Caps,
                     Caps2, Cardinal(0), Cardinal(0), Cardinal(0)})
    PutLE32(Header, V);
  Stream.WriteBuffer(Header.data(), Int64(Header.size()));
  for (const TCompositeLayer &Layer : C.Images) {
    if (auto *LZ = dynamic_cast<TZelmarImage *>(Layer.get())) {
      std::size_t RowBytes = std::size_t(LZ->PixelSize()) * LZ->Width();
      // Colour images keep red first in memory, but the masks above promise blue first. The
      // exchange is done in Row, a copy, so the image being saved does not change. Rows go out
      // from the highest Y down, which puts the top row first in the file.
      bool SwapRB =
          LZ->InheritsFrom(TRGBImage::StaticClass()) || LZ->InheritsFrom(TRGBAlphaImage::StaticClass());
      std::vector<Byte> Row(RowBytes);
      for (Cardinal Zs = 0; Zs < LZ->Depth(); Zs++)
        for (Cardinal Y = LZ->Height(); Y-- > 0;) {
          std::memcpy(Row.data(), LZ->RowPtr(Y, Zs), RowBytes);
          if (SwapRB)
            for (std::size_t I = 0; I < RowBytes; I += LZ->PixelSize())
              std::swap(Row[I], Row[I + 2]);
          Stream.WriteBuffer(Row.data(), Int64(RowBytes));
        }
    } else {
      // Compressed data can be turned over only as a whole, and FlipVertical works in place. The
      // copy keeps the layer intact, which matters because SaveAsComposite lends the caller's
      // const image.
      std::unique_ptr<TEncodedImage> Copy = Layer->MakeCopy();
      Copy->FlipVertical();
      Stream.WriteBuffer(Copy->RawPixels(), Copy->Size());
    }
  }
}

} // namespace zelmar
