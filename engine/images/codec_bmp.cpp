// Windows BMP: 1, 4, 8 bit palettes (plain and RLE), 16, 24 and 32 bit with
// masks; core (OS/2) and info headers up to version 5.

#include <vector>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

struct TRGBA {
  Byte R, G, B, A;
};

// Stores blue first. Only kfA8R8G8B8 has a fourth byte, so alpha is dropped otherwise. X and Row
// are not checked here; callers keep them inside the image.
void PutPixel(TKitImage &Image, Cardinal X, Cardinal Row, const TRGBA &C)
{
  Byte *P = Image.Row(Row) + std::size_t(X) * KitPixelSize(Image.Format);
  P[0] = C.B;
  P[1] = C.G;
  P[2] = C.R;
  if (Image.Format == kfA8R8G8B8)
    P[3] = C.A;
}

/* RLE8 or RLE4 data into palette indexes, rows bottom first; pixels left out stay 0. */
void DecodeRLE(TByteReader &R, bool Rle4, Cardinal Width, Cardinal Height, std::vector<Byte> &Indexes)
{
  // X may run past Width: Put drops such pixels but still advances, so an overlong run neither
  // spills into the next row nor writes outside Indexes.
  Cardinal X = 0, Y = 0;
  auto Put = [&](Byte V) {
    if (X < Width && Y < Height)
      Indexes[std::size_t(Y) * Width + X] = V;
    X++;
  };
  while (Y < Height && !R.AtEnd()) {
    Byte Count = R.U8();
    Byte Value = R.U8();
    if (Count > 0) {
      // An RLE4 run alternates two nibbles, high one first: count 5 with value 0x12 yields 1, 2,
      // 1, 2, 1.
      for (Cardinal I = 0; I < Count; I++)
        Put(Rle4 ? Byte((I & 1) ? (Value & 0x0F) : (Value >> 4)) : Value);
    } else if (Value == 0) {
      // After a zero count the second byte is an escape: 0 ends the row, 1 the picture, 2 skips
      // ahead by two offsets, and 3 or more announces that many literal pixels.
      X = 0;
      Y++;
    } else if (Value == 1)
      break;
    else if (Value == 2) {
      X += R.U8();
      Y += R.U8();
    } else {
      // Literals are padded to an even byte count: 5 RLE4 pixels take 3 bytes plus one skipped.
      // Without the skip the following pairs would be read one byte off.
      Cardinal Bytes = Rle4 ? (Value + 1) / 2 : Value;
      const Byte *P = R.Take(Bytes);
      for (Cardinal I = 0; I < Value; I++)
        Put(Rle4 ? Byte((I & 1) ? (P[I / 2] & 0x0F) : (P[I / 2] >> 4)) : P[I]);
      if (Bytes & 1)
        R.Skip(1);
    }
  }
}

} // namespace

void ReadBMP(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "BMP");
  R.Skip(10);
  Cardinal DataOffset = R.LE32();
  Cardinal HeaderSize = R.LE32();
  Integer Width, Height;
  Word Bits;
  Cardinal Compression = 0, ColorsUsed = 0;
  Cardinal Masks[4] = {0, 0, 0, 0};
  bool Core = HeaderSize == 12;
  if (Core) {
    Width = R.LE16();
    Height = SmallInt(R.LE16());
    R.Skip(2);
    Bits = R.LE16();
  } else {
    if (HeaderSize < 40)
      R.Fail("unsupported header size");
    Width = Integer(R.LE32());
    Height = Integer(R.LE32());
    R.Skip(2);
    Bits = R.LE16();
    Compression = R.LE32();
    R.Skip(12);
    ColorsUsed = R.LE32();
    R.Skip(4);
    if (HeaderSize >= 52) {
      for (int I = 0; I < (HeaderSize >= 56 ? 4 : 3); I++)
        Masks[I] = R.LE32();
    }
    // Jumps over header fields not read above, to the palette or to the masks that follow a
    // 40-byte header.
    R.Seek(14 + QWord(HeaderSize));
    if ((Compression == 3 || Compression == 6) && HeaderSize < 52) {
      for (int I = 0; I < (Compression == 6 ? 4 : 3); I++)
        Masks[I] = R.LE32();
    }
  }
  // INT32_MIN has no positive counterpart, so negating it below would overflow.
  if (Width <= 0 || Height == 0 || Height == INT32_MIN)
    R.Fail("invalid dimensions");
  bool TopDown = Height < 0;
  Cardinal W = Cardinal(Width), H = Cardinal(TopDown ? -Height : Height);

  std::vector<TRGBA> Palette;
  if (Bits <= 8) {
    if (Bits != 1 && Bits != 4 && Bits != 8)
      R.Fail("unsupported bit count");
    Cardinal Count = ColorsUsed ? ColorsUsed : (1u << Bits);
    if (Count > 256)
      R.Fail("palette too large");
    Cardinal EntrySize = Core ? 3 : 4;
    if (R.Remaining() < QWord(Count) * EntrySize)
      Count = Cardinal(R.Remaining() / EntrySize);
    for (Cardinal I = 0; I < Count; I++) {
      const Byte *P = R.Take(EntrySize);
      Palette.push_back({P[2], P[1], P[0], 255});
    }
    // Filling up to 256 opaque black entries makes every byte a valid index, so the pixel loops
    // need no range check even when the file holds fewer colours.
    Palette.resize(256, TRGBA{0, 0, 0, 255});
  }

  bool Alpha = false;
  if (Bits == 16 || Bits == 32) {
    if (Compression == 0) {
      if (Bits == 16) {
        Masks[0] = 0x7C00;
        Masks[1] = 0x03E0;
        Masks[2] = 0x001F;
      } else {
        Masks[0] = 0x00FF0000;
        Masks[1] = 0x0000FF00;
        Masks[2] = 0x000000FF;
      }
      // Uncompressed pixels ignore masks from a longer header; clearing the fourth makes the image
      // opaque.
      Masks[3] = 0;
    } else if (Compression != 3 && Compression != 6)
      R.Fail("unsupported compression");
    Alpha = Masks[3] != 0;
  } else if (Bits == 24) {
    if (Compression != 0)
      R.Fail("unsupported compression");
  } else if (Bits > 8)
    R.Fail("unsupported bit count");
  else if (!(Compression == 0 || (Compression == 1 && Bits == 8) || (Compression == 2 && Bits == 4)))
    R.Fail("unsupported compression");

  const TKitDataFormat Format = Alpha ? kfA8R8G8B8 : kfR8G8B8;
  CheckImageSize(W, H, 1, KitPixelSize(Format));
  R.Seek(DataOffset);
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, rounded up to 12 bytes.
  QWord Stride = ((QWord(W) * Bits + 31) / 32) * 4;
  // Plain rows fill the data; run-length data may end early (the rest stays 0).
  if (Compression != 1 && Compression != 2)
    R.Need(Stride * (H - 1) + (QWord(W) * Bits + 7) / 8);
  Image.Allocate(W, H, Format);

  if (Compression == 1 || Compression == 2) {
    std::vector<Byte> Indexes(std::size_t(W) * H, 0);
    DecodeRLE(R, Compression == 2, W, H, Indexes);
    for (Cardinal Y = 0; Y < H; Y++)
      for (Cardinal X = 0; X < W; X++)
        PutPixel(Image, X, TopDown ? Y : H - 1 - Y, Palette[Indexes[std::size_t(Y) * W + X]]);
    return;
  }

  for (Cardinal Y = 0; Y < H; Y++) {
    // These raw reads rely on the R.Need call above, which leaves out the padding of the last row:
    // 3x2 pixels of 24 bits need 12 + 9 = 21 bytes.
    const Byte *Src = R.Data() + R.Position() + Stride * Y;
    // A positive height means the file starts with the bottom row: of 4 rows, the first lands in
    // Row 3.
    Cardinal Row = TopDown ? Y : H - 1 - Y;
    for (Cardinal X = 0; X < W; X++) {
      TRGBA C;
      switch (Bits) {
      case 1:
        // The leftmost pixel is the highest bit: pixel 9 is byte 1 shifted right by 6.
        C = Palette[(Src[X / 8] >> (7 - X % 8)) & 1];
        break;
      case 4:
        C = Palette[(Src[X / 2] >> ((X & 1) ? 0 : 4)) & 0x0F];
        break;
      case 8:
        C = Palette[Src[X]];
        break;
      case 24:
        C = {Src[3 * X + 2], Src[3 * X + 1], Src[3 * X], 255};
        break;
      default: {
        Cardinal V = Bits == 16 ? Cardinal(Src[2 * X] | (Src[2 * X + 1] << 8))
                                : Cardinal(Src[4 * X]) | (Cardinal(Src[4 * X + 1]) << 8) |
                                      (Cardinal(Src[4 * X + 2]) << 16) | (Cardinal(Src[4 * X + 3]) << 24);
        C = {ExtractMaskedByte(V, Masks[0]), ExtractMaskedByte(V, Masks[1]), ExtractMaskedByte(V, Masks[2]),
             Alpha ? ExtractMaskedByte(V, Masks[3]) : Byte(255)};
      }
      }
      PutPixel(Image, X, Row, C);
    }
  }
}

// Answers false, with Out untouched, for other pixel formats and for files whose size does not fit
// in 32 bits. Grey images are written with a palette, so ReadBMP returns them as kfR8G8B8.
bool WriteBMP(const TKitImage &Image, std::string &Out)
{
  Cardinal W = Image.Width, H = Image.Height;
  Cardinal Bits, HeaderSize = 40, PaletteSize = 0;
  switch (Image.Format) {
  case kfGray8:
    Bits = 8;
    PaletteSize = 1024;
    break;
  case kfR8G8B8:
    Bits = 24;
    break;
  case kfA8R8G8B8:
    Bits = 32;
    HeaderSize = 108;
    break;
  default:
    return false;
  }
  QWord Stride = ((QWord(W) * Bits + 31) / 32) * 4;
  QWord ImageBytes = Stride * H;
  // Pixels start at 14 + 40 + 1024 = 1078 for grey, 54 for 24 bits and 122 for 32 bits.
  QWord Offset = 14 + HeaderSize + PaletteSize;
  if (Offset + ImageBytes > 0xFFFFFFFFu)
    return false;
  Out.clear();
  Out.reserve(std::size_t(Offset + ImageBytes));
  Out += "BM";
  PutLE32(Out, Cardinal(Offset + ImageBytes));
  PutLE32(Out, 0);
  PutLE32(Out, Cardinal(Offset));
  PutLE32(Out, HeaderSize);
  PutLE32(Out, W);
  PutLE32(Out, H);
  PutLE16(Out, 1);
  PutLE16(Out, Word(Bits));
  PutLE32(Out, Bits == 32 ? 3 : 0); // BI_BITFIELDS carries the alpha mask
  PutLE32(Out, Cardinal(ImageBytes));
  PutLE32(Out, 2835);
  PutLE32(Out, 2835);
  PutLE32(Out, Bits == 8 ? 256 : 0);
  PutLE32(Out, 0);
  // Fills the header to its declared size: 40 bytes so far, 16 of masks, 4 of colour space and 48
  // zeros make 108.
  if (HeaderSize == 108) {
    PutLE32(Out, 0x00FF0000);
    PutLE32(Out, 0x0000FF00);
    PutLE32(Out, 0x000000FF);
    PutLE32(Out, 0xFF000000);
    PutLE32(Out, 0x73524742);  // LCS_sRGB
    Out.append(36 + 12, '\0'); // endpoints and gamma
  }
  for (Cardinal I = 0; I < PaletteSize / 4; I++) {
    Out.push_back(char(I));
    Out.push_back(char(I));
    Out.push_back(char(I));
    Out.push_back('\0');
  }
  Cardinal RowBytes = W * KitPixelSize(Image.Format);
  for (Cardinal Y = 0; Y < H; Y++) {
    // The height was written positive, so the bottom row goes first.
    const Byte *Row = Image.Row(H - 1 - Y);
    Out.append(reinterpret_cast<const char *>(Row), RowBytes);
    Out.append(std::size_t(Stride - RowBytes), '\0');
  }
  return true;
}

} // namespace zelmar::codec_kit
