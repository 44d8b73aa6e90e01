// KTX 1.1 files: the listed OpenGL pixel layouts and GPU-compressed data, mipmap
// levels of any size, array textures, 3D textures, cube maps (six faces) and both
// header byte orders. Sizes, counts and key/value lengths are checked in 64 bits
// against the bytes left in the stream before anything is allocated or read.

#include <cstring>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/images/codec_internal.h"
#include "engine/images/composite_image.h"

namespace zelmar {

namespace {

// Read compares the first 12 bytes of the stream with this, and SaveToStream writes the same
// array, so loading and saving agree.
const Byte Identifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

// Field order is file order. Read fills the struct with one 52-byte read and SaveToStream walks it
// through a pointer to the first field, so adding, moving or retyping a field changes the file
// format.
struct TKTXHeader {
  Cardinal Endianness, GlType, GlTypeSize, GlFormat, GlInternalFormat, GlBaseInternalFormat, PixelWidth,
      PixelHeight, PixelDepth, NumberOfArrayElements, NumberOfFaces, NumberOfMipmapLevels,
      BytesOfKeyValueData;
};

// Reverses the four bytes, for example 0x01020304 becomes 0x04030201. Applying it twice gives the
// original value back.
Cardinal Swap32(Cardinal V)
{
  return (V >> 24) | ((V >> 8) & 0xFF00) | ((V << 8) & 0xFF0000) | (V << 24);
}

// The clamp matters because the result is unsigned: a position past the end would otherwise turn
// into a huge count and let every NeedBytes check pass.
QWord Remaining(TStream &S)
{
  return QWord(std::max<Int64>(0, S.Size() - S.Position()));
}

// Throws EReadError, which TKTXReader::Read catches and rethrows as EInvalidKTX, so code called
// from there needs no handling of its own.
void NeedBytes(TStream &S, QWord Count)
{
  if (Count > Remaining(S))
    throw EReadError(Format("Stream read error: %d bytes needed, %d left", {Count, Remaining(S)}));
}

// Bytes that bring a row up to a multiple of four. A 9-byte row gets 3; a 12-byte row gets 0
// because the outer remainder turns 4 into 0.
Cardinal RowPadding(QWord RowBytes)
{
  return Cardinal((4 - RowBytes % 4) % 4);
}

// Reads one file front to back into the composite. The stream is never rewound, so each method
// must leave it exactly where the next part begins. Both members are references, so the composite
// and the stream must outlive the reader.
class TKTXReader {
public:
  TKTXReader(TCompositeImage &C, TStream &S) : C(C), S(S) {}
  void Read();

private:
  // Valid only after Read has settled SwapEndianness from the header. The header itself is read in
  // bulk and swapped separately.
  Cardinal ReadU32()
  {
    Cardinal V;
    S.ReadBuffer(&V, 4);
    return SwapEndianness ? Swap32(V) : V;
  }
  void ReadKeyValues();
  std::unique_ptr<TEncodedImage> ReadImage(Cardinal W, Cardinal H, Cardinal D);

  TCompositeImage &C;
  TStream &S;
  TKTXHeader Hd{};
  // With both orientation flags false, the first stored row and slice go to index 0 of the image.
  // ReadKeyValues may change them, so it has to run before the first ReadImage.
  bool SwapEndianness = false, RowsTopToBottom = false, SlicesFrontToBack = false;
};

// Walks entries made of a 4-byte length, the data and padding to a multiple of four. R counts the
// unread bytes of the block and must reach exactly zero, which leaves the stream at the first
// mipmap level. Keys other than the orientation are read and dropped.
void TKTXReader::ReadKeyValues()
{
  QWord R = Hd.BytesOfKeyValueData;
  NeedBytes(S, R);
  while (R != 0) {
    if (R < 4)
      throw EInvalidKTX("Invalid KTX key/value data: entries do not fill bytesOfKeyValueData");
    Cardinal N = ReadU32();
    // A length of 23 gives 3 - 22 % 4 = 1 and a length of 24 gives 3 - 23 % 4 = 0. The padding is
    // not included in N.
    QWord Padding = N > 0 ? 3 - (QWord(N) - 1) % 4 : 0;
    // The sum is formed in 64 bits, so a length near the 32-bit limit cannot wrap. The check also
    // bounds the string allocated below and keeps the final subtraction from R from going under
    // zero.
    if (QWord(N) + Padding + 4 > R)
      throw EInvalidKTX("Invalid KTX key/value data: an entry is longer than bytesOfKeyValueData");
    if (N > 0) {
      std::string Entry(N, '\0');
      S.ReadBuffer(Entry.data(), N);
      S.Seek(Int64(Padding), TSeekOrigin::soCurrent);
      // The key ends at the first zero byte and the value is the rest, less one closing zero. An
      // entry without a zero byte is all key with an empty value.
      std::size_t Zero = Entry.find('\0');
      std::string Key = Entry.substr(0, Zero);
      std::string Value = Zero == std::string::npos ? "" : Entry.substr(Zero + 1);
      if (!Value.empty() && Value.back() == '\0')
        Value.pop_back();
      // Only the key ignores ASCII case; the orientation value must match one of the listed
      // strings exactly.
      std::string LowerKey = Key;
      for (char &Ch : LowerKey)
        if (Ch >= 'A' && Ch <= 'Z')
          Ch = char(Ch - 'A' + 'a');
      // T selects the row order and R the slice order; a value without R counts as R=o. An
      // unrecognized value only warns and leaves the flags as they were. If the key is repeated,
      // the last recognized value wins.
      if (LowerKey == "ktxorientation") {
        if (Value == "S=r,T=d" || Value == "S=r,T=d,R=o") {
          RowsTopToBottom = true;
          SlicesFrontToBack = false;
        } else if (Value == "S=r,T=u" || Value == "S=r,T=u,R=o") {
          RowsTopToBottom = false;
          SlicesFrontToBack = false;
        } else if (Value == "S=r,T=u,R=i") {
          RowsTopToBottom = false;
          SlicesFrontToBack = true;
        } else if (Value == "S=r,T=d,R=i") {
          RowsTopToBottom = true;
          SlicesFrontToBack = true;
        } else
          WriteWarningFormat("KTX", "Unrecognized KTX orientation \"%s\"", {Value});
        WriteLogFormat("KTX", "Got KTX orientation \"%s\". RowsTopToBottom: %s, SlicesFrontToBack: %s.",
                       {Value, RowsTopToBottom ? "True" : "False", SlicesFrontToBack ? "True" : "False"});
      }
    }
    R -= QWord(N) + Padding + 4;
  }
}

// Reads one image at the current position and stops right after its last byte, row padding
// included, so Read can call it repeatedly. It tries the uncompressed layouts first, then GPU
// compression, and throws if neither fits; it does not return null.
std::unique_ptr<TEncodedImage> TKTXReader::ReadImage(Cardinal W, Cardinal H, Cardinal D)
{
  if (Hd.GlType == 0x140B)
    throw EInvalidKTX("Cannot handle KTX with half-float (16-bit floats) data");
  // One accepted combination of header fields and the image class it loads into. Swap marks
  // layouts whose first and third bytes of each pixel are exchanged after reading.
  struct TLayout {
    Cardinal Type, TypeSize, Format, Internal;
    TImageClass (*Class)();
    bool Swap;
  };
  static const TLayout Layouts[] = {
      {0x1401, 1, 0x1909, 0x8040, TGrayscaleImage::StaticClass, false},
      {0x1401, 1, 0x8227, 0x822B, TGrayscaleAlphaImage::StaticClass, false},
      {0x1401, 1, 0x1907, 0x1907, TRGBImage::StaticClass, false},
      {0x1401, 1, 0x1907, 0x8051, TRGBImage::StaticClass, false},
      {0x1401, 1, 0x1907, 0x8C41, TRGBImage::StaticClass, false},
      {0x1401, 1, 0x1908, 0x1908, TRGBAlphaImage::StaticClass, false},
      {0x1401, 1, 0x1908, 0x8058, TRGBAlphaImage::StaticClass, false},
      {0x1401, 1, 0x1908, 0x8C43, TRGBAlphaImage::StaticClass, false},
      {0x1401, 1, 0x80E1, 0x80E1, TRGBAlphaImage::StaticClass, true},
      {0x1401, 1, 0x80E0, 0x80E0, TRGBImage::StaticClass, true},
      {0x1403, 2, 0x8D94, 0x8234, TGrayscaleFloatImage::StaticClass, false},
      {0x1403, 2, 0x1903, 0x822A, TGrayscaleFloatImage::StaticClass, false},
      {0x1403, 2, 0x8228, 0x823A, TGrayscaleAlphaFloatImage::StaticClass, false},
      {0x1403, 2, 0x8227, 0x822C, TGrayscaleAlphaFloatImage::StaticClass, false},
      {0x1403, 2, 0x8D98, 0x8D77, TRGBFloatImage::StaticClass, false},
      {0x1403, 2, 0x1907, 0x8054, TRGBFloatImage::StaticClass, false},
      {0x1403, 2, 0x8D99, 0x8D76, TRGBAlphaFloatImage::StaticClass, false},
      {0x1403, 2, 0x1908, 0x805B, TRGBAlphaFloatImage::StaticClass, false},
      {0x1406, 4, 0x1903, 0x822E, TGrayscaleFloatImage::StaticClass, false},
      {0x1406, 4, 0x8227, 0x8230, TGrayscaleAlphaFloatImage::StaticClass, false},
      {0x1406, 4, 0x1907, 0x8815, TRGBFloatImage::StaticClass, false},
      {0x1406, 4, 0x1908, 0x8814, TRGBAlphaFloatImage::StaticClass, false},
  };
  for (const TLayout &L : Layouts) {
    // All four listed fields must match, and the base internal format must equal the format as
    // well. A header that differs in just one of them ends in the exceptions at the bottom.
    if (L.Type != Hd.GlType || L.TypeSize != Hd.GlTypeSize || L.Format != Hd.GlFormat ||
        L.Internal != Hd.GlInternalFormat || Hd.GlBaseInternalFormat != Hd.GlFormat)
      continue;
    TImageClass Class = L.Class();
    Cardinal Components = ImageClassData(Class).ColorComponentsCount;
    // Size of a pixel in the file, which differs from memory for 16-bit data: three components
    // take 6 bytes in the stream but become three 4-byte floats.
    QWord StoredPixel = L.TypeSize == 2 ? QWord(Components) * 2 : ImageClassData(Class).PixelSize;
    QWord RowBytes = QWord(W) * StoredPixel;
    Cardinal Pad = RowPadding(RowBytes);
    // For a 5x2 image with 3 bytes per pixel, a row is 15 bytes plus 1 of padding, so 32 bytes
    // must be left.
    NeedBytes(S, (RowBytes + Pad) * H * D);
    std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(Class, W, H, D);
    // One bulk read works only if the file bytes already equal the memory layout: no conversion to
    // float, no padding and no reversed rows or slices. Otherwise the image is filled row by row.
    if (L.TypeSize != 2 && Pad == 0 && !RowsTopToBottom && !SlicesFrontToBack)
      S.ReadBuffer(Image->RawPixels(), Image->Size());
    else {
      std::vector<Byte> Row(static_cast<std::size_t>(RowBytes));
      for (Cardinal Z = 0; Z < D; Z++)
        for (Cardinal Y = 0; Y < H; Y++) {
          // The stream is still read in order; only the destination is mirrored. With H = 4 and
          // rows from top to bottom, stored row 0 lands in row 3.
          Byte *Dest = Image->RowPtr(RowsTopToBottom ? H - 1 - Y : Y, SlicesFrontToBack ? D - 1 - Z : Z);
          if (L.TypeSize == 2) {
            S.ReadBuffer(Row.data(), Int64(Row.size()));
            for (std::size_t K = 0; K < std::size_t(W) * Components; K++) {
              // Joins two bytes, low byte first, and maps 0..65535 to 0..1, so FF FF becomes 1.0.
              float V = float(Row[2 * K] | (Row[2 * K + 1] << 8)) / 65535.0f;
              std::memcpy(Dest + 4 * K, &V, 4);
            }
          } else
            S.ReadBuffer(Dest, Int64(RowBytes));
          // Padding follows the last row too, so skipping it here also positions the stream for
          // the next image or level.
          if (Pad)
            S.Seek(Pad, TSeekOrigin::soCurrent);
        }
    }
    // Works for 3-byte and 4-byte pixels alike, since only bytes 0 and 2 change places and a
    // fourth byte stays put.
    if (L.Swap) {
      Cardinal PS = Image->PixelSize();
      for (std::size_t I = 0; I < Image->PixelCount(); I++)
        std::swap(Image->RawPixels()[I * PS], Image->RawPixels()[I * PS + 2]);
    }
    return Image;
  }
  // Zero in both type and format marks GPU-compressed data. The internal format then selects the
  // compression.
  if (Hd.GlType == 0 && Hd.GlFormat == 0 &&
      (Hd.GlBaseInternalFormat == 0x1907 || Hd.GlBaseInternalFormat == 0x1908)) {
    TTextureCompression K;
    if (!GLInternalFormatToCompression(Hd.GlInternalFormat, K))
      throw EInvalidKTX(Format("GPU compression 0x%.4x not supported", {Hd.GlInternalFormat}));
    NeedBytes(S, GPUCompressedDataSize(W, H, D, K));
    auto Image = std::make_unique<TGPUCompressedImage>(W, H, D, K);
    S.ReadBuffer(Image->RawPixels(), Image->Size());
    if (RowsTopToBottom)
      Image->FlipVertical();
    return Image;
  }
  // Reached when nothing above matched. A nonzero type or format gets the uncompressed report,
  // otherwise the compressed one.
  if (Hd.GlType != 0 || Hd.GlFormat != 0)
    throw EInvalidKTX(
        Format("Cannot read data from this KTX (uncompressed) format.\nDetails:\n  glType 0x%.4x\n  "
               "glTypeSize %d\n  glFormat 0x%.4x\n  glInternalFormat 0x%.4x\n  glBaseInternalFormat "
               "0x%.4x",
               {Hd.GlType, Hd.GlTypeSize, Hd.GlFormat, Hd.GlInternalFormat, Hd.GlBaseInternalFormat}));
  throw EInvalidKTX(
      Format("Cannot read data from this KTX (compressed) format.\nDetails:\n  glTypeSize %d\n  "
             "glInternalFormat 0x%.4x\n  glBaseInternalFormat 0x%.4x",
             {Hd.GlTypeSize, Hd.GlInternalFormat, Hd.GlBaseInternalFormat}));
}

// Goes through the file in stored order: identifier, header, key/value data, then the levels. A
// short stream at any point surfaces as EInvalidKTX, with the URL, position and failure of the
// original error carried over.
void TKTXReader::Read()
{
  try {
    Byte Id[12];
    S.ReadBuffer(Id, 12);
    if (std::memcmp(Id, Identifier, 12) != 0)
      throw EInvalidKTX("Invalid KTX file header");
    // Treats the header as 13 consecutive Cardinals so it can be read and swapped in bulk; the
    // static_assert guards against padding between fields.
    Cardinal *Fields = &Hd.Endianness;
    S.ReadBuffer(Fields, 13 * 4);
    static_assert(sizeof(TKTXHeader) == 13 * 4);
    // This is how the marker reads when the file has the opposite byte order. Swapping all 13
    // fields turns it into 0x04030201, so the check below accepts both orders.
    if (Hd.Endianness == 0x01020304) {
      SwapEndianness = true;
      for (int I = 0; I < 13; I++)
        Fields[I] = Swap32(Fields[I]);
      if (Hd.GlTypeSize > 1)
        WriteWarningUncategorized(
            "We need to swap for endianess the texture data (GlTypeSize > 1) but this is not "
            "implemented yet.");
    }
    if (Hd.Endianness != 0x04030201)
      throw EInvalidKTX("Invalid KTX endianess");
    C.Width = Hd.PixelWidth;
    // A zero height or depth means the texture lacks that dimension. It is taken as 1 so that the
    // size calculations and loops still cover one row and one slice.
    C.Height = Hd.PixelHeight ? Hd.PixelHeight : 1;
    C.Depth = Hd.PixelDepth ? Hd.PixelDepth : 1;
    ReadKeyValues();
    if (Hd.NumberOfMipmapLevels == 0) {
      WriteWarningUncategorized("TODO: Not supported KTX numberOfMipmapLevels = 0 (indicates we should "
                                "generate mipmaps at KTX loading)");
      Hd.NumberOfMipmapLevels = 1;
    }
    // Sizes are 32-bit, so halving even the largest one reaches 1 within 32 levels.
    if (Hd.NumberOfMipmapLevels > 32)
      throw EInvalidKTX(Format("Invalid KTX numberOfMipmapLevels %d", {Hd.NumberOfMipmapLevels}));
    // Faces: one (a plain texture) or six (a cube map).
    if (Hd.NumberOfFaces != 0 && Hd.NumberOfFaces != 1 && Hd.NumberOfFaces != 6)
      throw EInvalidKTX(Format("Invalid KTX numberOfFaces %d, expected 1 or 6", {Hd.NumberOfFaces}));
    bool Cube = Hd.NumberOfFaces == 6;
    if (Cube && Hd.NumberOfArrayElements > 1)
      throw EInvalidKTX("KTX cube map arrays are not supported");
    // Zero elements means the texture is not an array, which still holds one image per level.
    Cardinal Elements = std::max<Cardinal>(1, Hd.NumberOfArrayElements);
    C.Mipmaps = Hd.NumberOfMipmapLevels > 1;
    C.MipmapsCount = Hd.NumberOfMipmapLevels;
    // Every level holds at least one byte per image: a count the stream cannot hold is refused.
    NeedBytes(S, QWord(C.MipmapsCount) * (4 + QWord(Elements) * (Cube ? 6 : 1)));

    // The file holds a cube map's six faces within each level; collected per face until the end.
    std::vector<std::vector<std::unique_ptr<TEncodedImage>>> Faces(Cube ? 6 : 0);
    for (Cardinal L = 0; L < C.MipmapsCount; L++) {
      // Each level halves the size, rounding down but not below 1: a width of 5 gives 5, 2, 1.
      // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test on L.
      Cardinal W = L >= 32 ? 1 : std::max<Cardinal>(1, C.Width >> L);
      Cardinal H = L >= 32 ? 1 : std::max<Cardinal>(1, C.Height >> L);
      Cardinal D = L >= 32 ? 1 : std::max<Cardinal>(1, C.Depth >> L);
      // Read only to advance the stream; ReadImage works out the length from the dimensions and
      // the format.
      ReadU32(); // imageSize
      if (Cube) {
        for (int F = 0; F < 6; F++)
          Faces[std::size_t(F)].push_back(ReadImage(W, H, D));
      } else
        for (Cardinal E = 0; E < Elements; E++)
          C.Images.emplace_back(ReadImage(W, H, D));
    }
    if (Cube) {
      // Each side followed by its own levels.
      C.CompositeType = ctCubeMap;
      // Six low bits set, one for each side, as all six faces have been read by now.
      C.SetStoredSides(0x3F);
      for (auto &F : Faces)
        for (auto &Image : F)
          C.Images.emplace_back(std::move(Image));
    }
  } catch (const EReadError &E) {
    throw EInvalidKTX("Read error: " + E.Message(), E.Url(), E.Position(), E.Failure());
  }
}

} // namespace

// Uses a new reader for each load, so the byte order and orientation flags start out false.
void TKTXHandler::LoadFromStream(TStream &Stream, const std::string &)
{
  TKTXReader(Composite, Stream).Read();
}

// Saves the first image as a single level with one face. The file is assembled in a string and
// written at the end, so an unsupported image throws before anything reaches the stream.
void TKTXHandler::SaveToStream(TStream &Stream)
{
  TCompositeImage &C = Composite;
  if (C.Images.empty())
    throw EInvalidCompositeImage("Cannot save to KTX format, no images (TCompositeImage.Images.Count = 0)");
  if (C.Images.size() > 1)
    WriteWarningUncategorized("Saving to KTX more than 1 image not supported yet, only the 1st image in "
                              "TCompositeImage.Images will be saved");
  if (!C.Images[0])
    throw EImageSaveError("Cannot save to KTX: the image is missing");
  const TEncodedImage &I = *C.Images[0];
  TKTXHeader H{};
  H.Endianness = 0x04030201;
  H.PixelWidth = I.Width();
  // A height or depth of 1 is stored as 0, which Read turns back into 1.
  H.PixelHeight = I.Height() == 1 ? 0 : I.Height();
  H.PixelDepth = I.Depth() == 1 ? 0 : I.Depth();
  H.NumberOfFaces = 1;
  H.NumberOfMipmapLevels = 1;
  // 4 bytes of entry length, 23 of entry data and 1 of padding. Keep it in step with the
  // orientation entry appended below.
  H.BytesOfKeyValueData = 28;
  struct TOut {
    TImageClass (*Class)();
    Cardinal Type, TypeSize, Format, Internal;
  };
  // Every row also appears in the Layouts table of ReadImage, so what is saved here can be loaded
  // again. A new row needs its counterpart there.
  static const TOut Outs[] = {
      {TGrayscaleImage::StaticClass, 0x1401, 1, 0x1909, 0x8040},
      {TGrayscaleAlphaImage::StaticClass, 0x1401, 1, 0x8227, 0x822B},
      {TRGBImage::StaticClass, 0x1401, 1, 0x1907, 0x8051},
      {TRGBAlphaImage::StaticClass, 0x1401, 1, 0x1908, 0x8058},
      {TGrayscaleFloatImage::StaticClass, 0x1406, 4, 0x1903, 0x822E},
      {TGrayscaleAlphaFloatImage::StaticClass, 0x1406, 4, 0x8227, 0x8230},
      {TRGBFloatImage::StaticClass, 0x1406, 4, 0x1907, 0x8815},
      {TRGBAlphaFloatImage::StaticClass, 0x1406, 4, 0x1908, 0x8814},
  };
  const TZelmarImage *Z = dynamic_cast<const TZelmarImage *>(&I);
  const TGPUCompressedImage *G = dynamic_cast<const TGPUCompressedImage *>(&I);
  bool Found = false;
  if (Z)
    for (const TOut &O : Outs)
      if (Z->ClassType() == O.Class()) {
        H.GlType = O.Type;
        H.GlTypeSize = O.TypeSize;
        H.GlFormat = O.Format;
        H.GlInternalFormat = O.Internal;
        H.GlBaseInternalFormat = O.Format;
        Found = true;
      }
  if (G) {
    // GlType and GlFormat stay zero, which is what ReadImage tests to recognize compressed data.
    // The base format tells whether there is an alpha channel.
    H.GlTypeSize = 1;
    H.GlInternalFormat = CompressionGLInternalFormat(G->Compression());
    H.GlBaseInternalFormat =
        TextureCompressionInfo[G->Compression()].AlphaChannel == acNone ? 0x1907 : 0x1908;
    Found = true;
  }
  // Past this check either G or Z is set, which the pixel-writing branches below rely on.
  if (!Found)
    throw EInvalidCompositeImage(
        Format("Cannot save to KTX format, unsupported image class %s", {I.ClassName()}));
  std::string Out(reinterpret_cast<const char *>(Identifier), 12);
  const Cardinal *Fields = &H.Endianness;
  // Writes each field low byte first, matching the 0x04030201 marker.
  for (int K = 0; K < 13; K++)
    codec_kit::PutLE32(Out, Fields[K]);
  // 14 bytes of key, its zero, 7 bytes of value and its zero make 23. The last zero appended is
  // padding and is not counted. The value matches the row loop below, which starts at row 0, and
  // loads with both orientation flags false.
  codec_kit::PutLE32(Out, 23);
  Out.append("KTXorientation", 14);
  Out.push_back('\0');
  Out.append("S=r,T=u", 7);
  Out.push_back('\0');
  Out.push_back('\0');
  if (G) {
    codec_kit::PutLE32(Out, G->Size());
    Out.append(reinterpret_cast<const char *>(G->RawPixels()), G->Size());
  } else {
    QWord RowBytes = QWord(Z->PixelSize()) * Z->Width();
    Cardinal Pad = RowPadding(RowBytes);
    // The size includes the row padding: 5x2 pixels of 3 bytes give (15 + 1) * 2 = 32.
    codec_kit::PutLE32(Out, Cardinal((RowBytes + Pad) * Z->Height() * Z->Depth()));
    for (Cardinal Zs = 0; Zs < Z->Depth(); Zs++)
      for (Cardinal Y = 0; Y < Z->Height(); Y++) {
        Out.append(reinterpret_cast<const char *>(Z->RowPtr(Y, Zs)), std::size_t(RowBytes));
        Out.append(Pad, '\0');
      }
  }
  Stream.WriteBuffer(Out.data(), Int64(Out.size()));
}

} // namespace zelmar
