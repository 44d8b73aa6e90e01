/*
 * Ties the codecs together: it recognises a file by its first bytes and hands it to a reader,
 * converts pixels between formats, and picks a writer by file extension. Conversion goes through
 * one intermediate colour of four doubles, so each format needs only a Decode and an Encode case
 * instead of a routine per pair. A table of names and pixel sizes serves the size calculations,
 * the allocations and the pixel steps of the conversion. Saving converts a copy when the writer
 * does not take the picture's format, and the stream is written only after encoding has succeeded.
 */
#include "engine/images/codec_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/format.h"
#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

struct TFormatInfo {
  TKitDataFormat Format;
  const char *Name;
  // Bytes per pixel; 0 for the block formats, whose size is counted in blocks of 4 x 4 pixels.
  Cardinal PixelSize;
};

// A format missing here counts as unknown: it has pixel size 0 and cannot be a conversion target.
constexpr TFormatInfo FormatInfos[] = {
    {kfIndex8, "Index8", 1},
    {kfGray8, "Gray8", 1},
    {kfA8Gray8, "A8Gray8", 2},
    {kfGray16, "Gray16", 2},
    {kfGray32, "Gray32", 4},
    {kfA16Gray16, "A16Gray16", 4},
    {kfR8G8B8, "R8G8B8", 3},
    {kfA8R8G8B8, "A8R8G8B8", 4},
    {kfR16G16B16, "R16G16B16", 6},
    {kfA16R16G16B16, "A16R16G16B16", 8},
    {kfB16G16R16, "B16G16R16", 6},
    {kfA16B16G16R16, "A16B16G16R16", 8},
    {kfR32F, "R32F", 4},
    {kfA32R32G32B32F, "A32R32G32B32F", 16},
    {kfA32B32G32R32F, "A32B32G32R32F", 16},
    {kfR16F, "R16F", 2},
    {kfR32G32B32F, "R32G32B32F", 12},
    {kfB32G32R32F, "B32G32R32F", 12},
    {kfDXT1, "DXT1", 0},
    {kfDXT3, "DXT3", 0},
    {kfDXT5, "DXT5", 0},
};

const TFormatInfo *FindInfo(TKitDataFormat Format)
{
  for (const TFormatInfo &I : FormatInfos)
    if (I.Format == Format)
      return &I;
  return nullptr;
}

bool IsBlockFormat(TKitDataFormat F)
{
  return F == kfDXT1 || F == kfDXT3 || F == kfDXT5;
}

// Expands a 16-bit float: 1 sign bit, 5 exponent bits, 10 mantissa bits. Exponent 0 has no implied
// leading bit and covers zero; exponent 31 means infinity or NaN. For 0x3C00 the exponent is 15
// and the mantissa 0, giving 1024 * 2^-10 = 1.0.
float HalfToFloat(Word H)
{
  int Sign = (H >> 15) & 1, Exp = (H >> 10) & 0x1F, Mant = H & 0x3FF;
  float V;
  if (Exp == 0)
    V = std::ldexp(float(Mant), -24);
  else if (Exp == 31)
    V = Mant ? NAN : INFINITY;
  else
    V = std::ldexp(float(Mant | 0x400), Exp - 25);
  return Sign ? -V : V;
}

// Index counts elements of T, not bytes. Copying with memcpy avoids any demand on the alignment of
// P; the value is taken in the machine's byte order.
template <typename T> T Load(const Byte *P, int Index)
{
  T V;
  std::memcpy(&V, P + Index * sizeof(T), sizeof(T));
  return V;
}
template <typename T> void Store(Byte *P, int Index, T V)
{
  std::memcpy(P + Index * sizeof(T), &V, sizeof(T));
}

// Integer formats map to 0..1; float formats keep their values, which may lie outside that range.
struct TColor {
  double R, G, B, A;
};

// Format names list channels from the last one stored to the first: R8G8B8 keeps blue in byte 0
// and red in byte 2, while B16G16R16 keeps red first. Grey formats fill all three colours, and
// formats without alpha decode as opaque.
TColor Decode(TKitDataFormat F, const Byte *P)
{
  auto W = [&](int I) { return Load<Word>(P, I) / 65535.0; };
  auto Fl = [&](int I) { return double(Load<float>(P, I)); };
  switch (F) {
  case kfIndex8:
  case kfGray8: {
    double V = P[0] / 255.0;
    return {V, V, V, 1};
  }
  case kfA8Gray8: {
    double V = P[0] / 255.0;
    return {V, V, V, P[1] / 255.0};
  }
  case kfGray16: {
    double V = W(0);
    return {V, V, V, 1};
  }
  case kfGray32: {
    double V = Load<Cardinal>(P, 0) / 4294967295.0;
    return {V, V, V, 1};
  }
  case kfA16Gray16: {
    double V = W(0);
    return {V, V, V, W(1)};
  }
  case kfR8G8B8:
    return {P[2] / 255.0, P[1] / 255.0, P[0] / 255.0, 1};
  case kfA8R8G8B8:
    return {P[2] / 255.0, P[1] / 255.0, P[0] / 255.0, P[3] / 255.0};
  case kfR16G16B16:
    return {W(2), W(1), W(0), 1};
  case kfA16R16G16B16:
    return {W(2), W(1), W(0), W(3)};
  case kfB16G16R16:
    return {W(0), W(1), W(2), 1};
  case kfA16B16G16R16:
    return {W(0), W(1), W(2), W(3)};
  case kfR32F: {
    double V = Fl(0);
    return {V, V, V, 1};
  }
  case kfA32R32G32B32F:
    return {Fl(2), Fl(1), Fl(0), Fl(3)};
  case kfA32B32G32R32F:
    return {Fl(0), Fl(1), Fl(2), Fl(3)};
  case kfR16F: {
    double V = HalfToFloat(Load<Word>(P, 0));
    return {V, V, V, 1};
  }
  case kfR32G32B32F:
    return {Fl(2), Fl(1), Fl(0), 1};
  case kfB32G32R32F:
    return {Fl(0), Fl(1), Fl(2), 1};
  // Formats without a case come out as opaque black; KitConvertImage turns block formats away
  // before they get here.
  default:
    return {0, 0, 0, 1};
  }
}

Byte ToByte(double V)
{
  V *= 255.0;
  // Written as a negation so that NaN, for which every comparison is false, also ends up as 0 and
  // never reaches the integer cast.
  if (!(V > 0))
    return 0;
  if (V >= 255)
    return 255;
  // Rounding instead of truncating lets an 8-bit value survive the trip through double unchanged.
  // 0.5 gives 127.5, which becomes 128.
  return Byte(std::nearbyint(V));
}
Word ToWord(double V)
{
  V *= 65535.0;
  if (!(V > 0))
    return 0;
  if (V >= 65535)
    return 65535;
  return Word(std::nearbyint(V));
}

// The weights add up to 1, so a pixel with equal channels keeps its level. Full green alone gives
// 0.71516, or 182 as a byte.
double Gray(const TColor &C)
{
  return C.R * 0.212671 + C.G * 0.71516 + C.B * 0.072169;
}

// The inverse of Decode, with the same channel order. Grey targets take the weighted sum, targets
// without alpha drop it, integer targets clamp to their range and float targets store the value
// unclamped.
void Encode(TKitDataFormat F, const TColor &C, Byte *P)
{
  switch (F) {
  case kfGray8:
    P[0] = ToByte(Gray(C));
    break;
  case kfA8Gray8:
    P[0] = ToByte(Gray(C));
    P[1] = ToByte(C.A);
    break;
  case kfGray16:
    Store<Word>(P, 0, ToWord(Gray(C)));
    break;
  case kfA16Gray16:
    Store<Word>(P, 0, ToWord(Gray(C)));
    Store<Word>(P, 1, ToWord(C.A));
    break;
  case kfR8G8B8:
    P[0] = ToByte(C.B);
    P[1] = ToByte(C.G);
    P[2] = ToByte(C.R);
    break;
  case kfA8R8G8B8:
    P[0] = ToByte(C.B);
    P[1] = ToByte(C.G);
    P[2] = ToByte(C.R);
    P[3] = ToByte(C.A);
    break;
  case kfR16G16B16:
    Store<Word>(P, 0, ToWord(C.B));
    Store<Word>(P, 1, ToWord(C.G));
    Store<Word>(P, 2, ToWord(C.R));
    break;
  case kfA16R16G16B16:
    Store<Word>(P, 0, ToWord(C.B));
    Store<Word>(P, 1, ToWord(C.G));
    Store<Word>(P, 2, ToWord(C.R));
    Store<Word>(P, 3, ToWord(C.A));
    break;
  case kfB16G16R16:
    Store<Word>(P, 0, ToWord(C.R));
    Store<Word>(P, 1, ToWord(C.G));
    Store<Word>(P, 2, ToWord(C.B));
    break;
  case kfA16B16G16R16:
    Store<Word>(P, 0, ToWord(C.R));
    Store<Word>(P, 1, ToWord(C.G));
    Store<Word>(P, 2, ToWord(C.B));
    Store<Word>(P, 3, ToWord(C.A));
    break;
  case kfR32F:
    Store<float>(P, 0, float(Gray(C)));
    break;
  case kfA32R32G32B32F:
    Store<float>(P, 0, float(C.B));
    Store<float>(P, 1, float(C.G));
    Store<float>(P, 2, float(C.R));
    Store<float>(P, 3, float(C.A));
    break;
  case kfA32B32G32R32F:
    Store<float>(P, 0, float(C.R));
    Store<float>(P, 1, float(C.G));
    Store<float>(P, 2, float(C.B));
    Store<float>(P, 3, float(C.A));
    break;
  case kfR32G32B32F:
    Store<float>(P, 0, float(C.B));
    Store<float>(P, 1, float(C.G));
    Store<float>(P, 2, float(C.R));
    break;
  case kfB32G32R32F:
    Store<float>(P, 0, float(C.R));
    Store<float>(P, 1, float(C.G));
    Store<float>(P, 2, float(C.B));
    break;
  default:
    break;
  }
}

// Must agree with the cases of Encode. A format let through here without a case there would leave
// the converted pixels unwritten, in a buffer that is not zeroed for that purpose.
bool IsEncodable(TKitDataFormat F)
{
  return F != kfUnknown && F != kfIndex8 && F != kfGray32 && F != kfR16F && !IsBlockFormat(F) && FindInfo(F);
}

bool StartsWith(std::span<const Byte> Data, const char *Prefix)
{
  // The length is tested before the bytes are compared, so data shorter than the prefix is simply
  // no match.
  std::size_t N = std::strlen(Prefix);
  return Data.size() >= N && std::memcmp(Data.data(), Prefix, N) == 0;
}

bool LooksLikeXPM(std::span<const Byte> Data)
{
  // White space before the opening comment is allowed. If the data is nothing else, the remaining
  // span is empty and neither prefix matches.
  std::size_t I = 0;
  while (I < Data.size() && (Data[I] == ' ' || Data[I] == '\t' || Data[I] == '\r' || Data[I] == '\n'))
    I++;
  return StartsWith(Data.subspan(I), "/* XPM */") || StartsWith(Data.subspan(I), "/*XPM*/");
}

} // namespace

// Must not return: Need and Seek carry on to use the position as soon as this call is behind them.
void TByteReader::EndOfData() const
{
  throw ECodecKitError(Format("Read error: unexpected end of %s data", {FFormatName}));
}

void TByteReader::Fail(const std::string &Message) const
{
  throw ECodecKitError(Format("Invalid %s image: %s", {FFormatName, Message}));
}

// For mask 0x07E0 and value 0x0400 the shift is 5, the channel has 6 bits and V is 32. Two rounds
// of repeating give 32 * 64 + 32 = 2080 in 12 bits, and dropping the lowest 4 leaves 130.
Byte ExtractMaskedByte(Cardinal Value, Cardinal Mask)
{
  // A channel that is absent reads as 0; without this test the search for the lowest set bit would
  // never end.
  if (Mask == 0)
    return 0;
  int Shift = 0;
  while (!((Mask >> Shift) & 1))
    Shift++;
  Cardinal M = Mask >> Shift;
  // Only the run of ones from the lowest set bit is counted, so the mask is taken to be
  // contiguous.
  int Bits = 0;
  while (Bits < 32 && ((M >> Bits) & 1))
    Bits++;
  Cardinal V = (Value & Mask) >> Shift;
  // Wide channels keep their top 8 bits: 10 bits of 1023 become 255.
  if (Bits >= 8)
    return Byte(V >> (Bits - 8));
  // Repeat the channel's bits downwards: 5 bits 31 -> 255, 1 -> 8.
  Cardinal Result = 0;
  int Filled = 0;
  while (Filled < 8) {
    Result = (Result << Bits) | V;
    Filled += Bits;
  }
  return Byte(Result >> (Filled - 8));
}

std::string KitFormatName(TKitDataFormat Format)
{
  const TFormatInfo *I = FindInfo(Format);
  return I ? I->Name : "Unknown and unsupported format";
}

// Returns 0 for block formats as well as for unknown ones, so code that handles blocks must test
// for them first.
Cardinal KitPixelSize(TKitDataFormat Format)
{
  const TFormatInfo *I = FindInfo(Format);
  return I ? I->PixelSize : 0;
}

QWord KitDataSize(TKitDataFormat Format, Cardinal Width, Cardinal Height)
{
  if (IsBlockFormat(Format)) {
    // Partial blocks count as whole ones: 5 x 5 pixels take 2 x 2 blocks, 32 bytes in DXT1 and 64
    // in the others. Widening to 64 bits first keeps the + 3 from wrapping.
    QWord Blocks = ((QWord(Width) + 3) / 4) * ((QWord(Height) + 3) / 4);
    return Blocks * (Format == kfDXT1 ? 8 : 16);
  }
  return QWord(Width) * Height * KitPixelSize(Format);
}

void TKitImage::Allocate(Cardinal AWidth, Cardinal AHeight, TKitDataFormat AFormat)
{
  // The size check comes before any member changes, so a picture refused there leaves the object
  // as it was.
  QWord Bytes;
  if (IsBlockFormat(AFormat)) {
    CheckImageSize(AWidth, AHeight, 1, 1);
    Bytes = KitDataSize(AFormat, AWidth, AHeight);
  } else
    Bytes = CheckImageSize(AWidth, AHeight, 1, KitPixelSize(AFormat));
  Data.assign(std::size_t(Bytes), 0);
  Width = AWidth;
  Height = AHeight;
  Format = AFormat;
}

// Like Allocate, but the contents are not to be relied on: the caller has to write every byte.
void TKitImage::AllocateForOverwrite(Cardinal AWidth, Cardinal AHeight, TKitDataFormat AFormat)
{
  QWord Bytes;
  if (IsBlockFormat(AFormat)) {
    CheckImageSize(AWidth, AHeight, 1, 1);
    Bytes = KitDataSize(AFormat, AWidth, AHeight);
  } else
    Bytes = CheckImageSize(AWidth, AHeight, 1, KitPixelSize(AFormat));
  // Emptied first so that growing the buffer has no old pixels to carry over.
  Data.clear();
  Data.resize(std::size_t(Bytes));
  Width = AWidth;
  Height = AHeight;
  Format = AFormat;
}

// Reads from the current position to the end of the stream, so anything stored after the picture
// is consumed too.
TKitBytes KitReadStream(TStream &Stream)
{
  TKitBytes Bytes;
  Int64 Start = Stream.Position();
  Int64 Size = Stream.Size();
  // A size below the position cannot be used, so such a stream is read in blocks until a read
  // yields nothing.
  if (Size >= Start) {
    Bytes.resize(std::size_t(Size - Start));
    Stream.ReadBuffer(Bytes.data(), Int64(Bytes.size()));
  } else {
    Byte Buffer[65536];
    for (;;) {
      Int64 N = Stream.Read(Buffer, sizeof(Buffer));
      if (N <= 0)
        break;
      Bytes.insert(Bytes.end(), Buffer, Buffer + N);
    }
  }
  return Bytes;
}

bool KitLooksLikeJPEG(std::span<const Byte> Data)
{
  return Data.size() >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

void KitLoadImage(TStream &Stream, TKitImage &Image)
{
  const TKitBytes Bytes = KitReadStream(Stream);
  KitLoadImage(std::span<const Byte>(Bytes.data(), Bytes.size()), Image);
}

// Data must not point into Image's own bytes, because Image is emptied before anything is read.
// After an exception the former picture is gone.
void KitLoadImage(std::span<const Byte> Data, TKitImage &Image)
{
  Image = TKitImage();
  // The tests run from distinctive signatures to loose ones; TGA has no signature and would claim
  // other files if it were asked earlier. The hex escape ends at P, which is no hex digit, so four
  // bytes are compared.
  if (StartsWith(Data, "\x89PNG"))
    ReadPNGFallback(Data, Image);
  else if (KitLooksLikeJPEG(Data))
    ReadJPEG(Data, Image);
  else if (StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a"))
    ReadGIF(Data, Image);
  else if (StartsWith(Data, "BM"))
    ReadBMP(Data, Image);
  else if (StartsWith(Data, "8BPS"))
    ReadPSD(Data, Image);
  else if (StartsWith(Data, "#?"))
    ReadRGBE(Data, Image);
  else if (Data.size() >= 2 && Data[0] == 'P' && Data[1] >= '1' && Data[1] <= '6')
    ReadPNM(Data, Image);
  else if (LooksLikeXPM(Data))
    ReadXPM(Data, Image);
  else if (Data.size() >= 128 && Data[0] == 0x0A && Data[1] <= 5 && Data[2] == 1)
    ReadPCX(Data, Image);
  else if (LooksLikeTGA(Data))
    ReadTGA(Data, Image);
  else
    throw ECodecKitError("Unrecognized image data");
}

// Converts in place. False means that Image is unchanged, because it is invalid, block compressed,
// or the target cannot be encoded.
bool KitConvertImage(TKitImage &Image, TKitDataFormat Target)
{
  // Comes before the other checks, so a block format asked for as itself succeeds without
  // decoding.
  if (Image.Format == Target)
    return true;
  if (!Image.Valid() || IsBlockFormat(Image.Format) || !IsEncodable(Target))
    return false;
  TKitImage Result;
  // Every pixel is encoded below.
  Result.AllocateForOverwrite(Image.Width, Image.Height, Target);
  Cardinal SrcSize = KitPixelSize(Image.Format), DstSize = KitPixelSize(Target);
  std::size_t Count = std::size_t(Image.Width) * Image.Height;
  const Byte *S = Image.Data.data();
  Byte *D = Result.Data.data();
  for (std::size_t I = 0; I < Count; I++, S += SrcSize, D += DstSize)
    Encode(Target, Decode(Image.Format, S), D);
  // Replaced only when all pixels are done, so an exception while allocating leaves the source
  // picture intact.
  Image = std::move(Result);
  return true;
}

// Extension is compared exactly: lower case, without a dot, and "jpg" but not "jpeg". False means
// that nothing was written to the stream.
bool KitSaveImage(const TKitImage &Image, TStream &Stream, const std::string &Extension)
{
  if (!Image.Valid())
    return false;
  using TWriter = bool (*)(const TKitImage &, std::string &);
  TWriter Writer = nullptr;
  // The formats each writer takes; the first is the fallback conversion.
  std::vector<TKitDataFormat> Accepted;
  bool HasAlpha = Image.Format == kfA8Gray8 || Image.Format == kfA8R8G8B8 || Image.Format == kfA16Gray16 ||
                  Image.Format == kfA16R16G16B16 || Image.Format == kfA16B16G16R16 ||
                  Image.Format == kfA32R32G32B32F || Image.Format == kfA32B32G32R32F;
  // The format to convert to when the writer does not accept the picture's own; branches below
  // override it where this choice does not suit. An A16R16G16B16 picture goes to bmp as A8R8G8B8,
  // but to jpg as R8G8B8 without its alpha.
  TKitDataFormat Fallback = HasAlpha ? kfA8R8G8B8 : kfR8G8B8;
  if (Extension == "bmp") {
    Writer = WriteBMP;
    Accepted = {kfGray8, kfR8G8B8, kfA8R8G8B8};
  } else if (Extension == "tga") {
    Writer = WriteTGA;
    Accepted = {kfGray8, kfR8G8B8, kfA8R8G8B8};
  } else if (Extension == "pnm") {
    Writer = WritePNM;
    Accepted = {kfGray8, kfR8G8B8};
    Fallback = (Image.Format == kfA8Gray8 || Image.Format == kfA16Gray16) ? kfGray8 : kfR8G8B8;
  } else if (Extension == "hdr") {
    Writer = WriteRGBE;
    Accepted = {kfB32G32R32F};
    Fallback = kfB32G32R32F;
  } else if (Extension == "jpg") {
    Writer = WriteJPEG;
    Accepted = {kfGray8, kfR8G8B8};
    Fallback = (Image.Format == kfA8Gray8 || Image.Format == kfGray16 || Image.Format == kfA16Gray16 ||
                Image.Format == kfR32F)
                   ? kfGray8
                   : kfR8G8B8;
  } else if (Extension == "gif") {
    Writer = WriteGIF;
    Accepted = {kfA8R8G8B8};
    Fallback = kfA8R8G8B8;
  } else if (Extension == "xpm") {
    Writer = WriteXPM;
    Accepted = {kfA8R8G8B8};
    Fallback = kfA8R8G8B8;
  } else if (Extension == "png") {
    Writer = WritePNGFallback;
    Accepted = {kfGray8, kfA8Gray8, kfR8G8B8, kfA8R8G8B8};
  } else
    return false;

  // The whole file is built in memory first, so a writer that fails halfway leaves no partial
  // output in the stream.
  std::string Out;
  bool Ok;
  if (std::find(Accepted.begin(), Accepted.end(), Image.Format) != Accepted.end())
    Ok = Writer(Image, Out);
  else {
    // Image is const and stays in its own format; the conversion works on a copy. Block-compressed
    // pictures fail at this step, as they have no decoder here.
    TKitImage Copy = Image;
    if (!KitConvertImage(Copy, Fallback))
      return false;
    Ok = Writer(Copy, Out);
  }
  if (!Ok)
    return false;
  Stream.WriteBuffer(Out.data(), Int64(Out.size()));
  return true;
}

} // namespace zelmar::codec_kit
