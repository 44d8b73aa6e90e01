#pragma once
// Shared pieces of the codec kit's readers and writers. Private to the kit.

#include <cstring>
#include <span>
#include <string>

#include "engine/images/codec_kit.h"

namespace zelmar::codec_kit {

/* A bounds-checked cursor over a file held in memory. Every read past the end
   raises ECodecKitError "Read error: unexpected end of <format> data". */
class TByteReader {
public:
  TByteReader(std::span<const Byte> Data, const char *FormatName) : FData(Data), FFormatName(FormatName) {}

  std::size_t Position() const { return FPos; }
  std::size_t Size() const { return FData.size(); }
  std::size_t Remaining() const { return FData.size() - FPos; }
  const Byte *Data() const { return FData.data(); }
  bool AtEnd() const { return FPos >= FData.size(); }

  void Need(QWord Count) const
  {
    if (Count > Remaining())
      EndOfData();
  }
  void Seek(QWord Position)
  {
    if (Position > FData.size())
      EndOfData();
    FPos = std::size_t(Position);
  }
  void Skip(QWord Count)
  {
    Need(Count);
    FPos += std::size_t(Count);
  }
  Byte U8()
  {
    Need(1);
    return FData[FPos++];
  }
  Word LE16()
  {
    Need(2);
    Word V = Word(FData[FPos] | (FData[FPos + 1] << 8));
    FPos += 2;
    return V;
  }
  Word BE16()
  {
    Need(2);
    Word V = Word((FData[FPos] << 8) | FData[FPos + 1]);
    FPos += 2;
    return V;
  }
  Cardinal LE32()
  {
    Need(4);
    Cardinal V = Cardinal(FData[FPos]) | (Cardinal(FData[FPos + 1]) << 8) |
                 (Cardinal(FData[FPos + 2]) << 16) | (Cardinal(FData[FPos + 3]) << 24);
    FPos += 4;
    return V;
  }
  Cardinal BE32()
  {
    Need(4);
    Cardinal V = (Cardinal(FData[FPos]) << 24) | (Cardinal(FData[FPos + 1]) << 16) |
                 (Cardinal(FData[FPos + 2]) << 8) | Cardinal(FData[FPos + 3]);
    FPos += 4;
    return V;
  }
  /* Pointer to the next Count bytes, consumed. */
  const Byte *Take(QWord Count)
  {
    Need(Count);
    const Byte *P = FData.data() + FPos;
    FPos += std::size_t(Count);
    return P;
  }
  void ReadBytes(void *Dest, QWord Count) { std::memcpy(Dest, Take(Count), std::size_t(Count)); }

  [[noreturn]] void EndOfData() const;
  [[noreturn]] void Fail(const std::string &Message) const;

private:
  std::span<const Byte> FData;
  std::size_t FPos = 0;
  const char *FFormatName;
};

/* Bits of Value under Mask, scaled to 0..255 by repeating the channel's bits. */
Byte ExtractMaskedByte(Cardinal Value, Cardinal Mask);

/* Appends bytes to a string buffer. */
inline void PutLE16(std::string &S, Word V)
{
  S.push_back(char(V & 0xFF));
  S.push_back(char(V >> 8));
}
inline void PutLE32(std::string &S, Cardinal V)
{
  for (int I = 0; I < 4; I++)
    S.push_back(char((V >> (8 * I)) & 0xFF));
}

// Readers: each parses the whole file held in Data.
void ReadBMP(std::span<const Byte> Data, TKitImage &Image);
void ReadTGA(std::span<const Byte> Data, TKitImage &Image);
void ReadPNM(std::span<const Byte> Data, TKitImage &Image);
void ReadPCX(std::span<const Byte> Data, TKitImage &Image);
void ReadPSD(std::span<const Byte> Data, TKitImage &Image);
void ReadRGBE(std::span<const Byte> Data, TKitImage &Image);
void ReadJPEG(std::span<const Byte> Data, TKitImage &Image);
void ReadGIF(std::span<const Byte> Data, TKitImage &Image);
void ReadXPM(std::span<const Byte> Data, TKitImage &Image);
void ReadPNGFallback(std::span<const Byte> Data, TKitImage &Image);
/* Whether the header looks like a TGA file (it has no signature). */
bool LooksLikeTGA(std::span<const Byte> Data);

// Writers: each returns false when it cannot write the picture's format (the caller
// converts first to a format the writer lists in its comment).
bool WriteBMP(const TKitImage &Image, std::string &Out);         // Gray8, R8G8B8, A8R8G8B8
bool WriteTGA(const TKitImage &Image, std::string &Out);         // Gray8, R8G8B8, A8R8G8B8
bool WritePNM(const TKitImage &Image, std::string &Out);         // Gray8, R8G8B8
bool WriteRGBE(const TKitImage &Image, std::string &Out);        // B32G32R32F
bool WriteJPEG(const TKitImage &Image, std::string &Out);        // Gray8, R8G8B8
bool WriteGIF(const TKitImage &Image, std::string &Out);         // A8R8G8B8
bool WriteXPM(const TKitImage &Image, std::string &Out);         // A8R8G8B8
bool WritePNGFallback(const TKitImage &Image, std::string &Out); // Gray8, A8Gray8, R8G8B8, A8R8G8B8

} // namespace zelmar::codec_kit
