// Radiance RGBE (.hdr): flat, old and new run-length coded scanlines; written
// with new-style run-length scanlines.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/images/codec_internal.h"

namespace zelmar::codec_kit {

namespace {

// Drops the line feed but keeps a carriage return, which is why ReadRGBE also accepts "\r" as the
// blank line that ends the header.
std::string ReadLine(TByteReader &R)
{
  std::string Line;
  for (;;) {
    Byte C = R.U8();
    if (C == '\n')
      return Line;
    if (Line.size() > 4096)
      R.Fail("header line too long");
    Line.push_back(char(C));
  }
}

// The three colours share one exponent, with a bias of 128 and 8 more for the mantissa bits. Bytes
// 128, 64, 0, 129 have the factor 2^-7 and give 1.0, 0.5, 0. Exponent 0 means black.
void RGBEToFloats(const Byte *P, float *Out)
{
  if (P[3] == 0) {
    Out[0] = Out[1] = Out[2] = 0;
    return;
  }
  float F = std::ldexp(1.0f, int(P[3]) - 128 - 8);
  Out[0] = P[0] * F;
  Out[1] = P[1] * F;
  Out[2] = P[2] * F;
}

/* One scanline of Width RGBE pixels into Line. */
void ReadScanline(TByteReader &R, Cardinal Width, Byte *Line)
{
  if (Width >= 8 && Width <= 0x7FFF && R.Remaining() >= 4) {
    // Looks at the four bytes without consuming them, so that when they are no new-style header
    // the flat loop below reads them as its first pixel.
    const Byte *P = R.Data() + R.Position();
    if (P[0] == 2 && P[1] == 2 && !(P[2] & 0x80)) {
      if (Cardinal((P[2] << 8) | P[3]) != Width)
        R.Fail("scanline width mismatch");
      R.Skip(4);
      // New-style lines hold the four components one after another, each coded on its own; they
      // are interleaved into Line here.
      for (int C = 0; C < 4; C++) {
        Cardinal X = 0;
        while (X < Width) {
          Byte N = R.U8();
          // 131 means a run of 3, while 128 itself is still a literal count. N is checked against
          // the room left before any byte is stored.
          if (N > 128) {
            N -= 128;
            if (N > Width - X)
              R.Fail("run past the end of a scanline");
            Byte V = R.U8();
            for (Cardinal I = 0; I < N; I++)
              Line[4 * (X + I) + C] = V;
          } else {
            if (N == 0 || N > Width - X)
              R.Fail("bad scanline count");
            const Byte *S = R.Take(N);
            for (Cardinal I = 0; I < N; I++)
              Line[4 * (X + I) + C] = S[I];
          }
          X += N;
        }
      }
      return;
    }
  }
  // Flat pixels, with the old run marker (1, 1, 1, count) repeating the previous one.
  Cardinal X = 0;
  // Markers in a row supply ever higher bytes of one count: 1, 1, 1, 44 followed by 1, 1, 1, 1
  // repeats the pixel 44 + 256 = 300 times. An ordinary pixel resets the shift.
  int Shift = 0;
  while (X < Width) {
    const Byte *P = R.Take(4);
    if (P[0] == 1 && P[1] == 1 && P[2] == 1) {
      if (X == 0)
        R.Fail("run without a previous pixel");
      QWord Count = QWord(P[3]) << Shift;
      if (Count > Width - X)
        R.Fail("run past the end of a scanline");
      // X advances with I, so each copy takes the pixel written just before it.
      for (QWord I = 0; I < Count; I++, X++)
        std::memcpy(Line + 4 * X, Line + 4 * (X - 1), 4);
      Shift += 8;
      if (Shift > 24)
        R.Fail("run too long");
    } else {
      std::memcpy(Line + 4 * X, P, 4);
      X++;
      Shift = 0;
    }
  }
}

} // namespace

void ReadRGBE(std::span<const Byte> Data, TKitImage &Image)
{
  TByteReader R(Data, "RGBE");
  std::string Magic = ReadLine(R);
  if (Magic.rfind("#?", 0) != 0)
    R.Fail("missing signature");
  for (;;) {
    std::string Line = ReadLine(R);
    if (Line.empty() || Line == "\r")
      break;
    if (Line.rfind("FORMAT=", 0) == 0 && Line.find("32-bit_rle_rgbe") == std::string::npos &&
        Line.find("32-bit_rle_xyze") == std::string::npos)
      R.Fail("unsupported pixel format");
  }
  std::string Size = ReadLine(R);
  char YSign, YAxis, XSign, XAxis;
  long long H, W;
  // Expects the form "-Y 480 +X 640"; lines that name the X axis first are refused.
  if (std::sscanf(Size.c_str(), "%c%c %lld %c%c %lld", &YSign, &YAxis, &H, &XSign, &XAxis, &W) != 6 ||
      YAxis != 'Y' || XAxis != 'X' || (YSign != '-' && YSign != '+') || (XSign != '+' && XSign != '-'))
    R.Fail("unsupported resolution line");
  // The sizes are read as 64-bit numbers so that negative or oversized ones are caught before the
  // casts to Cardinal.
  if (W <= 0 || H <= 0 || W > 0xFFFFFFFFll || H > 0xFFFFFFFFll)
    R.Fail("invalid dimensions");
  // Checks the pixel budget, so it comes before the line buffer is sized from W.
  Image.Allocate(Cardinal(W), Cardinal(H), kfB32G32R32F);
  std::vector<Byte> Line(std::size_t(W) * 4);
  for (Cardinal Y = 0; Y < Cardinal(H); Y++) {
    ReadScanline(R, Cardinal(W), Line.data());
    // "-Y" stores the top row first.
    float *Row = reinterpret_cast<float *>(Image.Row(YSign == '-' ? Y : Cardinal(H) - 1 - Y));
    for (Cardinal X = 0; X < Cardinal(W); X++) {
      float C[3];
      RGBEToFloats(&Line[4 * X], C);
      Cardinal DX = XSign == '+' ? X : Cardinal(W) - 1 - X;
      std::memcpy(Row + 3 * std::size_t(DX), C, sizeof(C));
    }
  }
}

bool WriteRGBE(const TKitImage &Image, std::string &Out)
{
  if (Image.Format != kfB32G32R32F)
    return false;
  Cardinal W = Image.Width, H = Image.Height;
  Out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(H) + " +X " + std::to_string(W) + "\n";
  std::vector<Byte> Line(std::size_t(W) * 4);
  // The same width range in which ReadScanline looks for the new-style header; other widths are
  // written as flat pixels.
  bool Rle = W >= 8 && W <= 0x7FFF;
  for (Cardinal Y = 0; Y < H; Y++) {
    const Byte *Row = Image.Row(Y);
    for (Cardinal X = 0; X < W; X++) {
      float C[3];
      std::memcpy(C, Row + 12 * std::size_t(X), sizeof(C));
      float M = std::max({C[0], C[1], C[2]});
      Byte *P = &Line[4 * X];
      // Written as a negated comparison so that a NaN maximum also becomes black.
      if (!(M >= 1e-32f) || !std::isfinite(M))
        P[0] = P[1] = P[2] = P[3] = 0;
      else {
        int E;
        // Scales the largest component to between 128 and 256. For M = 1.0, frexp gives 0.5 and E
        // = 1, so Scale is 128 and the stored bytes are 128 with exponent 129, which RGBEToFloats
        // turns back into 1.0. Negative and NaN components become 0.
        float Scale = std::frexp(M, &E) * 256.0f / M;
        for (int K = 0; K < 3; K++)
          P[K] = C[K] > 0 ? Byte(std::min(255.0f, C[K] * Scale)) : 0;
        P[3] = Byte(std::clamp(E + 128, 0, 255));
      }
    }
    if (!Rle) {
      Out.append(reinterpret_cast<const char *>(Line.data()), Line.size());
      continue;
    }
    Out.push_back(2);
    Out.push_back(2);
    Out.push_back(char(W >> 8));
    Out.push_back(char(W & 0xFF));
    for (int C = 0; C < 4; C++) {
      Cardinal X = 0;
      while (X < W) {
        // A run of 3 or more equal bytes, else literals up to the next run.
        Cardinal Run = 1;
        // Stops at 127 because the code byte 128 + Run must fit in a byte.
        while (X + Run < W && Run < 127 && Line[4 * (X + Run) + C] == Line[4 * X + C])
          Run++;
        if (Run >= 3) {
          Out.push_back(char(128 + Run));
          Out.push_back(char(Line[4 * X + C]));
          X += Run;
          continue;
        }
        Cardinal Start = X, Count = 0;
        // Up to 128 literals, the largest count the reader does not take for a run. Count ends at
        // 1 or more, since a run of 3 at X was handled above. Bytes 5, 5, 7, 7, 7 become 2, 5, 5
        // and then 131, 7.
        while (X < W && Count < 128) {
          Cardinal R2 = 1;
          while (X + R2 < W && R2 < 3 && Line[4 * (X + R2) + C] == Line[4 * X + C])
            R2++;
          if (R2 >= 3)
            break;
          X++;
          Count++;
        }
        Out.push_back(char(Count));
        for (Cardinal I = 0; I < Count; I++)
          Out.push_back(char(Line[4 * (Start + I) + C]));
      }
    }
  }
  return true;
}

} // namespace zelmar::codec_kit
