// TarGA: colour-mapped, true-colour and gray images, plain or run-length coded,
// either origin and direction.

#include <algorithm>
#include <vector>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

struct TTgaHeader {
  Byte IdLength, ColorMapType, ImageType;
  Word MapFirst, MapLength;
  Byte MapEntryBits;
  Word Width, Height;
  Byte PixelBits, Descriptor;
};

TTgaHeader ParseHeader(TByteReader &R)
{
  TTgaHeader H;
  H.IdLength = R.U8();
  H.ColorMapType = R.U8();
  H.ImageType = R.U8();
  H.MapFirst = R.LE16();
  H.MapLength = R.LE16();
  H.MapEntryBits = R.U8();
  R.Skip(4);
  H.Width = R.LE16();
  H.Height = R.LE16();
  H.PixelBits = R.U8();
  H.Descriptor = R.U8();
  return H;
}

// The header carries no signature, so these field checks are what tells a TGA file from other
// data. ReadTGA depends on them too: a pixel or map depth let through here must be one that
// DecodeTrueColor and the format choice can handle.
bool ValidHeader(const TTgaHeader &H)
{
  // The low three bits give the kind (1 colour-mapped, 2 true-colour, 3 gray) and bit 3 marks
  // run-length coding. Type 10 is therefore run-length true-colour; type 18 also has kind 2, but
  // the mask refuses it for bit 4.
  Byte Base = H.ImageType & 7;
  if (H.ColorMapType > 1 || !(Base >= 1 && Base <= 3) || (H.ImageType & ~0x0B) != 0)
    return false;
  if (H.Width == 0 || H.Height == 0)
    return false;
  if (Base == 1)
    return H.ColorMapType == 1 && H.PixelBits == 8 &&
           (H.MapEntryBits == 15 || H.MapEntryBits == 16 || H.MapEntryBits == 24 || H.MapEntryBits == 32);
  if (Base == 2)
    return H.PixelBits == 15 || H.PixelBits == 16 || H.PixelBits == 24 || H.PixelBits == 32;
  return H.PixelBits == 8 || H.PixelBits == 16;
}

struct TRGBA {
  Byte R, G, B, A;
};

// P must hold (Bits + 7) / 8 bytes, blue first for 24 and 32 bits. Without UseAlpha the result is
// opaque, so attribute bits that a file leaves at zero do not make the picture vanish.
TRGBA DecodeTrueColor(const Byte *P, Cardinal Bits, bool UseAlpha)
{
  switch (Bits) {
  case 15:
  case 16: {
    Word V = Word(P[0] | (P[1] << 8));
    Byte A = (Bits == 16 && UseAlpha) ? ((V & 0x8000) ? 255 : 0) : 255;
    return {ExtractMaskedByte(V, 0x7C00), ExtractMaskedByte(V, 0x03E0), ExtractMaskedByte(V, 0x001F), A};
  }
  case 24:
    return {P[2], P[1], P[0], 255};
  default:
    return {P[2], P[1], P[0], UseAlpha ? P[3] : Byte(255)};
  }
}

} // namespace

bool LooksLikeTGA(std::span<const Byte> Data)
{
  // ParseHeader consumes exactly 18 bytes, so shorter data gets a plain "no" here instead of a
  // reader failure.
  if (Data.size() < 18)
    return false;
  TByteReader R(Data, "TGA");
  return ValidHeader(ParseHeader(R));
}

void ReadTGA(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "TGA");
  TTgaHeader H = ParseHeader(R);
  if (!ValidHeader(H))
    R.Fail("unsupported header");
  R.Skip(H.IdLength);
  Byte Base = H.ImageType & 7;
  bool Rle = (H.ImageType & 8) != 0;
  Cardinal AlphaBits = H.Descriptor & 0x0F;

  std::vector<TRGBA> Palette;
  bool PaletteAlpha = false;
  Cardinal EntryBytes = (H.MapEntryBits + 7) / 8;
  if (H.ColorMapType == 1 && Base != 1)
    R.Skip(QWord(H.MapLength) * EntryBytes); // a map beside true-colour or gray pixels is unused
  else if (H.ColorMapType == 1) {
    bool UseAlpha = H.MapEntryBits == 32 || (H.MapEntryBits == 16 && AlphaBits > 0);
    for (Cardinal I = 0; I < H.MapLength; I++) {
      TRGBA C = DecodeTrueColor(R.Take(EntryBytes), H.MapEntryBits, UseAlpha);
      // One entry that is not opaque is enough to select the four-byte output format. A 32-bit map
      // whose alphas are all 255 still gives kfR8G8B8.
      PaletteAlpha = PaletteAlpha || C.A != 255;
      Palette.push_back(C);
    }
  }

  TKitDataFormat Format;
  bool UseAlpha = false;
  if (Base == 3)
    Format = H.PixelBits == 16 ? kfA8Gray8 : kfGray8;
  else if (Base == 1)
    Format = PaletteAlpha ? kfA8R8G8B8 : kfR8G8B8;
  else {
    UseAlpha = H.PixelBits == 32 || (H.PixelBits == 16 && AlphaBits > 0);
    Format = UseAlpha ? kfA8R8G8B8 : kfR8G8B8;
  }
  Cardinal Bpp = (H.PixelBits + 7) / 8;
  std::size_t Count = std::size_t(H.Width) * H.Height;
  // This check and the Need below come before Allocate, so a short file with large dimensions
  // fails early. A run-length gray picture of 100 x 100 needs at least 79 packets of 2 bytes, 158
  // in all.
  CheckImageSize(H.Width, H.Height, 1, KitPixelSize(Format));
  // The data behind the header must hold every pixel: plain, or in run-length
  // packets of at most 128 pixels (a count byte and one pixel each).
  R.Need(Rle ? (QWord(Count) + 127) / 128 * (1 + Bpp) : QWord(Count) * Bpp);
  Image.Allocate(H.Width, H.Height, Format);

  // Raw file pixels in file order, then placed by the origin bits.
  std::vector<Byte> Raw;
  if (!Rle) {
    const Byte *P = R.Take(QWord(Count) * Bpp);
    Raw.assign(P, P + Count * Bpp);
  } else {
    // A packet may run past the end of a row, so the pixels are unpacked as one sequence and split
    // into rows afterwards.
    Raw.resize(Count * Bpp);
    std::size_t Done = 0;
    while (Done < Count) {
      Byte Packet = R.U8();
      // The count is stored less one: 0x83 repeats one pixel 4 times, 0x03 is followed by 4
      // separate pixels. The minimum cuts a last packet that claims more pixels than are left,
      // which keeps the writes inside Raw.
      std::size_t N = std::min<std::size_t>((Packet & 0x7F) + 1, Count - Done);
      if (Packet & 0x80) {
        const Byte *P = R.Take(Bpp);
        for (std::size_t I = 0; I < N; I++)
          std::memcpy(&Raw[(Done + I) * Bpp], P, Bpp);
      } else
        R.ReadBytes(&Raw[Done * Bpp], QWord(N) * Bpp);
      Done += N;
    }
  }

  bool TopDown = (H.Descriptor & 0x20) != 0, RightToLeft = (H.Descriptor & 0x10) != 0;
  Cardinal OutSize = KitPixelSize(Format);
  for (Cardinal Y = 0; Y < H.Height; Y++) {
    // Unless bit 5 is set the first file row is the lowest one: with a height of 10, Y = 0 lands
    // in picture row 9.
    Byte *Row = Image.Row(TopDown ? Y : H.Height - 1 - Y);
    for (Cardinal X = 0; X < H.Width; X++) {
      const Byte *P = &Raw[(std::size_t(Y) * H.Width + X) * Bpp];
      Byte *D = Row + std::size_t(RightToLeft ? H.Width - 1 - X : X) * OutSize;
      if (Base == 3) {
        D[0] = P[0];
        if (Format == kfA8Gray8)
          D[1] = P[1];
        continue;
      }
      TRGBA C;
      if (Base == 1) {
        Cardinal Index = P[0];
        // Testing against MapFirst first keeps the unsigned subtraction from wrapping. With
        // MapFirst 16 and 16 entries, indices 16 to 31 are valid and the others become opaque
        // black.
        if (Index < H.MapFirst || Index - H.MapFirst >= Palette.size())
          C = {0, 0, 0, 255};
        else
          C = Palette[Index - H.MapFirst];
      } else
        C = DecodeTrueColor(P, H.PixelBits, UseAlpha);
      D[0] = C.B;
      D[1] = C.G;
      D[2] = C.R;
      if (OutSize == 4)
        D[3] = C.A;
    }
  }
}

bool WriteTGA(const TKitImage &Image, std::string &Out)
{
  if (Image.Width > 0xFFFF || Image.Height > 0xFFFF)
    return false;
  Byte Type, Bits, Descriptor = 0;
  switch (Image.Format) {
  case kfGray8:
    Type = 3;
    Bits = 8;
    break;
  case kfR8G8B8:
    Type = 2;
    Bits = 24;
    break;
  case kfA8R8G8B8:
    Type = 2;
    Bits = 32;
    // The low four bits announce 8 alpha bits. Bits 4 and 5 stay clear, which means left to right
    // and bottom up, the order in which the rows are appended below.
    Descriptor = 8;
    break;
  default:
    return false;
  }
  Out.clear();
  Out.push_back(0);
  Out.push_back(0);
  Out.push_back(char(Type));
  Out.append(5, '\0');
  PutLE16(Out, 0);
  PutLE16(Out, 0);
  PutLE16(Out, Word(Image.Width));
  PutLE16(Out, Word(Image.Height));
  Out.push_back(char(Bits));
  Out.push_back(char(Descriptor));
  // Bottom-left origin: the last picture row first.
  Cardinal RowBytes = Image.Width * KitPixelSize(Image.Format);
  for (Cardinal Y = 0; Y < Image.Height; Y++)
    Out.append(reinterpret_cast<const char *>(Image.Row(Image.Height - 1 - Y)), RowBytes);
  return true;
}

} // namespace zelmar::codec_kit
