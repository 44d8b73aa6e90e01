// ZSoft PCX: 1, 2, 4 and 8 bit palette images (in 1 to 4 bit planes or one
// plane), 24-bit and 32-bit colour in planes; run-length coded or plain.

#include <algorithm>
#include <vector>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

void ReadPCX(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "PCX");
  R.Skip(1);
  R.Skip(1); // version
  Byte Encoding = R.U8();
  Byte Bits = R.U8();
  Word XMin = R.LE16(), YMin = R.LE16(), XMax = R.LE16(), YMax = R.LE16();
  R.Skip(4);
  const Byte *EgaPalette = R.Take(48);
  R.Skip(1);
  Byte Planes = R.U8();
  Word BytesPerLine = R.LE16();
  R.Seek(128);
  if (XMax < XMin || YMax < YMin)
    R.Fail("invalid dimensions");
  Cardinal W = Cardinal(XMax - XMin) + 1, H = Cardinal(YMax - YMin) + 1;
  bool Palette8 = Bits == 8 && Planes == 1;
  bool TrueColor = Bits == 8 && (Planes == 3 || Planes == 4);
  bool Packed = (Bits == 1 || Bits == 2 || Bits == 4) && Planes == 1;
  bool Planar = Bits == 1 && Planes >= 2 && Planes <= 4;
  if (!(Palette8 || TrueColor || Packed || Planar) || Encoding > 1)
    R.Fail("unsupported layout");
  if (QWord(BytesPerLine) * 8 < QWord(W) * Bits)
    R.Fail("line too short");

  const TKitDataFormat Format = Planes == 4 && Bits == 8 ? kfA8R8G8B8 : kfR8G8B8;
  CheckImageSize(W, H, 1, KitPixelSize(Format));
  // The whole coded picture: H lines of Planes x BytesPerLine bytes.
  std::size_t LineBytes = std::size_t(Planes) * BytesPerLine;
  // The data left must be able to hold them: plain, or as runs of at most 63 bytes
  // coded in 2 bytes each.
  QWord Coded = QWord(LineBytes) * H;
  QWord MostDecoded =
      Encoding == 0 ? QWord(R.Remaining()) : QWord(R.Remaining()) / 2 * 63 + R.Remaining() % 2;
  if (Coded > MostDecoded)
    R.EndOfData();
  Image.Allocate(W, H, Format);
  std::vector<Byte> Lines(static_cast<std::size_t>(Coded));
  std::size_t Done = 0;
  if (Encoding == 0)
    R.ReadBytes(Lines.data(), Lines.size());
  else
    while (Done < Lines.size()) {
      Byte C = R.U8();
      std::size_t Count = 1;
      if ((C & 0xC0) == 0xC0) {
        Count = C & 0x3F;
        C = R.U8();
      }
      Count = std::min(Count, Lines.size() - Done);
      std::memset(&Lines[Done], C, Count);
      Done += Count;
    }

  Byte Palette[256][3];
  for (int I = 0; I < 16; I++)
    for (int K = 0; K < 3; K++)
      Palette[I][K] = EgaPalette[3 * I + K];
  if (Palette8) {
    // 769 bytes at the end: marker 12, then 256 entries.
    if (Data.size() < 128 + 769 || Data[Data.size() - 769] != 12)
      R.Fail("missing 256-colour palette");
    std::memcpy(Palette, &Data[Data.size() - 768], 768);
  }
  if (Bits == 1 && Planes == 1) {
    // Monochrome files with no palette are black and white.
    bool Empty = true;
    for (int I = 0; I < 6; I++)
      Empty = Empty && EgaPalette[I] == 0;
    if (Empty) {
      Palette[0][0] = Palette[0][1] = Palette[0][2] = 0;
      Palette[1][0] = Palette[1][1] = Palette[1][2] = 255;
    }
  }

  Cardinal OutSize = KitPixelSize(Image.Format);
  for (Cardinal Y = 0; Y < H; Y++) {
    const Byte *L = &Lines[LineBytes * Y];
    Byte *D = Image.Row(Y);
    for (Cardinal X = 0; X < W; X++, D += OutSize) {
      if (TrueColor) {
        D[2] = L[X];
        D[1] = L[BytesPerLine + X];
        D[0] = L[2 * BytesPerLine + X];
        if (Planes == 4)
          D[3] = L[3 * BytesPerLine + X];
        continue;
      }
      Cardinal Index;
      if (Palette8)
        Index = L[X];
      else if (Packed) {
        Cardinal PerByte = 8 / Bits;
        Cardinal Shift = 8 - Bits * (X % PerByte + 1);
        Index = (L[X / PerByte] >> Shift) & ((1u << Bits) - 1);
      } else {
        Index = 0;
        for (Cardinal P = 0; P < Planes; P++)
          Index |= ((L[P * BytesPerLine + X / 8] >> (7 - X % 8)) & 1) << P;
      }
      D[2] = Palette[Index][0];
      D[1] = Palette[Index][1];
      D[0] = Palette[Index][2];
    }
  }
}

} // namespace zelmar::codec_kit
