// Portable anymap: PBM, PGM and PPM in their plain (text) and raw forms, 8 and
// 16 bits per sample. The first image of the file is read.

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

bool IsSpace(Byte C)
{
  return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\v' || C == '\f';
}

// Peeks through Data() and Position(), so the first byte that is neither space nor comment stays
// unread. A comment stops before its line end, which the next turn skips as white space.
void SkipSpaceAndComments(TByteReader &R)
{
  while (!R.AtEnd()) {
    Byte C = R.Data()[R.Position()];
    if (IsSpace(C))
      R.Skip(1);
    else if (C == '#') {
      while (!R.AtEnd() && R.Data()[R.Position()] != '\n' && R.Data()[R.Position()] != '\r')
        R.Skip(1);
    } else
      break;
  }
}

// Leaves the byte after the last digit unread: ReadPNM relies on this to consume the single
// separator before raw samples itself.
Cardinal ReadNumber(TByteReader &R)
{
  SkipSpaceAndComments(R);
  QWord V = 0;
  int Digits = 0;
  while (!R.AtEnd() && R.Data()[R.Position()] >= '0' && R.Data()[R.Position()] <= '9') {
    V = V * 10 + (R.U8() - '0');
    // Tested after each digit, so V is at most 0xFFFFFFFF before the next multiplication and the
    // 64-bit sum cannot wrap.
    if (V > 0xFFFFFFFFu)
      R.Fail("number too large");
    Digits++;
  }
  if (Digits == 0) {
    if (R.AtEnd())
      R.EndOfData();
    R.Fail("number expected");
  }
  return Cardinal(V);
}

} // namespace

void ReadPNM(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "PNM");
  R.Skip(1);
  char Kind = char(R.U8());
  Cardinal Width = ReadNumber(R), Height = ReadNumber(R);
  bool Bitmap = Kind == '1' || Kind == '4';
  // Bitmap headers carry no maximum value; reading one here would swallow the first pixels.
  Cardinal MaxVal = Bitmap ? 1 : ReadNumber(R);
  if (Width == 0 || Height == 0)
    R.Fail("invalid dimensions");
  if (MaxVal == 0 || MaxVal > 65535)
    R.Fail("invalid maximum value");
  bool Color = Kind == '3' || Kind == '6';
  bool Raw = Kind >= '4';
  bool Wide = MaxVal > 255;
  Cardinal Channels = Color ? 3 : 1;
  // The header fixes how many bytes must follow (at least one character per
  // plain bit, a digit and a separator per plain number): check before allocating.
  const TKitDataFormat Format = Color ? (Wide ? kfB16G16R16 : kfR8G8B8) : (Wide ? kfGray16 : kfGray8);
  CheckImageSize(Width, Height, 1, KitPixelSize(Format));
  QWord Samples64 = QWord(Width) * Height * Channels;
  // The leading 1 in the raw cases is the white space that ends the header. The last plain number
  // needs no separator: a 3 x 2 plain colour picture has 18 samples and needs at least 2 * 18 - 1
  // = 35 bytes.
  QWord Needed = Kind == '4'   ? 1 + QWord(Height) * ((QWord(Width) + 7) / 8)
                 : Raw         ? 1 + Samples64 * (Wide ? 2 : 1)
                 : Kind == '1' ? Samples64
                               : 2 * Samples64 - 1;
  R.Need(Needed);
  Image.Allocate(Width, Height, Format);
  if (Raw) {
    // Exactly one whitespace byte ends the header.
    if (!IsSpace(R.U8()))
      R.Fail("missing whitespace after header");
  }

  // Maps 0..MaxVal onto the full 8 or 16-bit range, rounding to nearest; larger samples are
  // clamped first. With MaxVal 100, sample 50 gives (50 * 255 + 50) / 100 = 128.
  auto Scale = [&](Cardinal V) -> Cardinal {
    if (V > MaxVal)
      V = MaxVal;
    Cardinal Top = Wide ? 65535 : 255;
    return MaxVal == Top ? V : Cardinal((QWord(V) * Top + MaxVal / 2) / MaxVal);
  };
  // Index counts samples, not pixels or bytes. Wide samples are stored in the machine's own byte
  // order.
  auto Store = [&](std::size_t Index, Cardinal V) {
    if (Wide) {
      Word W = Word(V);
      std::memcpy(Image.Data.data() + Index * 2, &W, 2);
    } else
      Image.Data[Index] = Byte(V);
  };

  std::size_t Samples = std::size_t(Width) * Height * Channels;
  if (Bitmap) {
    for (Cardinal Y = 0; Y < Height; Y++) {
      const Byte *Row = nullptr;
      if (Kind == '4')
        Row = R.Take((QWord(Width) + 7) / 8);
      for (Cardinal X = 0; X < Width; X++) {
        Cardinal Bit;
        if (Kind == '4')
          Bit = (Row[X / 8] >> (7 - X % 8)) & 1;
        else {
          // Plain bits may stand without separators, so each is read as one character; ReadNumber
          // would take "101" as a single number.
          SkipSpaceAndComments(R);
          Byte C = R.U8();
          if (C != '0' && C != '1')
            R.Fail("bit expected");
          Bit = C - '0';
        }
        Image.Data[std::size_t(Y) * Width + X] = Bit ? 0 : 255; // 1 is black
      }
    }
  } else if (Raw) {
    // Raw 16-bit samples come high byte first. Wide colour keeps the file's red, green, blue
    // order, so the swap below leaves it out.
    const Byte *P = R.Take(QWord(Samples) * (Wide ? 2 : 1));
    for (std::size_t I = 0; I < Samples; I++)
      Store(I, Scale(Wide ? Cardinal((P[2 * I] << 8) | P[2 * I + 1]) : P[I]));
  } else {
    for (std::size_t I = 0; I < Samples; I++)
      Store(I, Scale(ReadNumber(R)));
  }
  if (Color && !Wide) {
    // File order red, green, blue; kfR8G8B8 keeps blue first.
    for (std::size_t I = 0; I < Samples; I += 3)
      std::swap(Image.Data[I], Image.Data[I + 2]);
  }
}

// Returns false with Out untouched for formats other than these two. The swap to red first is done
// in Out, past the header, because Image is const.
bool WritePNM(const TKitImage &Image, std::string &Out)
{
  bool Color;
  if (Image.Format == kfGray8)
    Color = false;
  else if (Image.Format == kfR8G8B8)
    Color = true;
  else
    return false;
  Out = (Color ? "P6\n" : "P5\n") + std::to_string(Image.Width) + " " + std::to_string(Image.Height) +
        "\n255\n";
  std::size_t Start = Out.size();
  Out.append(reinterpret_cast<const char *>(Image.Data.data()), Image.Data.size());
  if (Color)
    for (std::size_t I = Start; I + 2 < Out.size(); I += 3)
      std::swap(Out[I], Out[I + 2]);
  return true;
}

} // namespace zelmar::codec_kit
