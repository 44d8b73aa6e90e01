// Photoshop PSD (version 1): the merged picture of bitmap, gray, indexed, RGB and
// CMYK files, 1, 8 and 16 bits per channel, raw or PackBits coded.

#include <algorithm>
#include <vector>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

/* PackBits: one row of Count bytes. */
void UnpackBits(TByteReader &Row, Byte *Dest, std::size_t Count)
{
  std::size_t Done = 0;
  while (Done < Count) {
    signed char N = static_cast<signed char>(Row.U8());
    if (N >= 0) {
      std::size_t Len = std::min<std::size_t>(std::size_t(N) + 1, Count - Done);
      Row.ReadBytes(Dest + Done, Len);
      if (std::size_t(N) + 1 > Len)
        Row.Skip(std::size_t(N) + 1 - Len);
      Done += Len;
    } else if (N != -128) {
      Byte V = Row.U8();
      std::size_t Len = std::min<std::size_t>(std::size_t(1 - N), Count - Done);
      std::memset(Dest + Done, V, Len);
      Done += Len;
    }
  }
}

} // namespace

void ReadPSD(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "PSD");
  R.Skip(4);
  if (R.BE16() != 1)
    R.Fail("unsupported version");
  R.Skip(6);
  Word Channels = R.BE16();
  Cardinal H = R.BE32(), W = R.BE32();
  Word Depth = R.BE16(), Mode = R.BE16();
  if (Channels < 1 || Channels > 56 || W == 0 || H == 0)
    R.Fail("invalid header");
  if (!(Depth == 1 || Depth == 8 || Depth == 16))
    R.Fail("unsupported depth");
  Cardinal ModeData = R.BE32();
  const Byte *Palette = nullptr;
  if (Mode == 2) {
    if (ModeData < 768)
      R.Fail("missing palette");
    Palette = R.Take(768);
    R.Skip(ModeData - 768);
  } else
    R.Skip(ModeData);
  R.Skip(R.BE32()); // image resources
  R.Skip(R.BE32()); // layers and masks
  Word Compression = R.BE16();
  if (Compression > 1)
    R.Fail("unsupported compression");

  // Colour channels used and the output format.
  Cardinal Color;
  switch (Mode) {
  case 0: // bitmap
    if (Depth != 1)
      R.Fail("unsupported bitmap depth");
    Color = 1;
    break;
  case 1:
  case 8:
    Color = 1;
    break; // gray, duotone
  case 2:
    Color = 1;
    break; // indexed
  case 3:
    Color = 3;
    break; // RGB
  case 4:
    Color = 4;
    break; // CMYK
  default:
    R.Fail("unsupported colour mode");
  }
  if (Depth == 1 && Mode != 0)
    R.Fail("unsupported depth");
  if (Channels < Color)
    R.Fail("too few channels");
  bool Alpha = Channels > Color && Mode != 0 && Mode != 2;
  Cardinal Used = Color + (Alpha ? 1 : 0);
  bool Wide = Depth == 16;
  TKitDataFormat Format;
  if (Mode == 2 || Mode == 4)
    Format = Alpha ? kfA8R8G8B8 : kfR8G8B8;
  else if (Color == 1)
    Format = Wide ? (Alpha ? kfA16Gray16 : kfGray16) : (Alpha ? kfA8Gray8 : kfGray8);
  else
    Format = Wide ? (Alpha ? kfA16B16G16R16 : kfB16G16R16) : (Alpha ? kfA8R8G8B8 : kfR8G8B8);
  if (Wide && Mode == 4)
    R.Fail("unsupported 16-bit CMYK");
  // Within the budget before the planes are allocated (the picture is as large).
  CheckImageSize(W, H, 1, KitPixelSize(Format));

  QWord RowBytes = Depth == 1 ? (QWord(W) + 7) / 8 : QWord(W) * (Depth / 8);
  // The data behind the header must hold the planes we use: whole when raw;
  // PackBits codes at most 128 bytes in 2, so each row takes at least that.
  const Byte *Counts = nullptr;
  if (Compression == 0)
    R.Need(RowBytes * H * Used);
  else {
    Counts = R.Take(QWord(H) * Channels * 2);
    QWord Coded = 0;
    for (QWord Index = 0; Index < QWord(H) * Used; Index++)
      Coded += Word((Counts[2 * Index] << 8) | Counts[2 * Index + 1]);
    if (Coded > R.Remaining() || Coded < QWord(H) * Used * 2 * ((RowBytes + 127) / 128))
      R.EndOfData();
  }
  // Planes of the channels we use, each H rows of RowBytes.
  std::vector<Byte> Planes(std::size_t(RowBytes * H * Used));
  if (Compression == 0)
    R.ReadBytes(Planes.data(), Planes.size());
  else {
    for (Cardinal C = 0; C < Used; C++)
      for (Cardinal Y = 0; Y < H; Y++) {
        QWord Index = QWord(C) * H + Y;
        Word Len = Word((Counts[2 * Index] << 8) | Counts[2 * Index + 1]);
        TByteReader Row(std::span<const Byte>(R.Take(Len), Len), "PSD");
        UnpackBits(Row, &Planes[std::size_t((QWord(C) * H + Y) * RowBytes)], std::size_t(RowBytes));
      }
  }

  Image.Allocate(W, H, Format);
  Cardinal OutSize = KitPixelSize(Format);
  auto Sample8 = [&](Cardinal C, Cardinal X, Cardinal Y) {
    return Planes[std::size_t((QWord(C) * H + Y) * RowBytes + X)];
  };
  auto Sample16 = [&](Cardinal C, Cardinal X, Cardinal Y) {
    const Byte *P = &Planes[std::size_t((QWord(C) * H + Y) * RowBytes + 2 * QWord(X))];
    return Word((P[0] << 8) | P[1]);
  };
  for (Cardinal Y = 0; Y < H; Y++) {
    Byte *D = Image.Row(Y);
    for (Cardinal X = 0; X < W; X++, D += OutSize) {
      if (Mode == 0) {
        Byte Bit = (Planes[std::size_t(QWord(Y) * RowBytes + X / 8)] >> (7 - X % 8)) & 1;
        D[0] = Bit ? 0 : 255; // Gray8
      } else if (Mode == 2) {
        Byte I = Sample8(0, X, Y);
        D[2] = Palette[I];
        D[1] = Palette[256 + I];
        D[0] = Palette[512 + I];
      } else if (Mode == 4) {
        // Stored inverted: 255 is no ink.
        Byte K = Sample8(3, X, Y);
        D[2] = Byte(Sample8(0, X, Y) * K / 255);
        D[1] = Byte(Sample8(1, X, Y) * K / 255);
        D[0] = Byte(Sample8(2, X, Y) * K / 255);
        if (Alpha)
          D[3] = Sample8(4, X, Y);
      } else if (!Wide) {
        if (Color == 1) {
          D[0] = Sample8(0, X, Y);
          if (Alpha)
            D[1] = Sample8(1, X, Y);
        } else {
          D[2] = Sample8(0, X, Y);
          D[1] = Sample8(1, X, Y);
          D[0] = Sample8(2, X, Y);
          if (Alpha)
            D[3] = Sample8(3, X, Y);
        }
      } else {
        for (Cardinal C = 0; C < Used; C++) {
          Word V = Sample16(C, X, Y);
          std::memcpy(D + 2 * C, &V, 2);
        }
      }
    }
  }
}

} // namespace zelmar::codec_kit
