#pragma once
// Builds WAV files byte by byte for the sound tests: a RIFF header and any
// chunks, well formed or not.

#include <cstdint>
#include <string>
#include <vector>

namespace zelmar::test {

class TWavBuilder {
public:
  /* The 16-byte "fmt " block. */
  TWavBuilder &Format(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits)
  {
    std::string B;
    Put16(B, Tag);
    Put16(B, Channels);
    Put32(B, Rate);
    Put32(B, Rate * Channels * ((Bits + 7) / 8));
    Put16(B, static_cast<uint16_t>(Channels * ((Bits + 7) / 8)));
    Put16(B, Bits);
    return Chunk("fmt ", B);
  }
  /* A chunk with its real length (and a pad byte after an odd length). */
  TWavBuilder &Chunk(const std::string &Id, const std::string &Body)
  {
    return ChunkWithLength(Id, static_cast<uint32_t>(Body.size()), Body);
  }
  /* A chunk header claiming Length, followed by Body (which may be shorter or longer). */
  TWavBuilder &ChunkWithLength(const std::string &Id, uint32_t Length, const std::string &Body,
                               bool Pad = true)
  {
    FChunks += Id.substr(0, 4);
    Put32(FChunks, Length);
    FChunks += Body;
    if (Pad && Body.size() % 2 == 1)
      FChunks += '\0';
    return *this;
  }
  TWavBuilder &Data(const std::string &Samples) { return Chunk("data", Samples); }
  /* RIFF header (length = everything after the first 8 bytes, unless RiffLength is given) and chunks. */
  std::string Build(int64_t RiffLength = -1) const
  {
    std::string Result = "RIFF";
    Put32(Result,
          RiffLength >= 0 ? static_cast<uint32_t>(RiffLength) : static_cast<uint32_t>(4 + FChunks.size()));
    Result += "WAVE";
    Result += FChunks;
    return Result;
  }

  static void Put16(std::string &S, uint16_t V)
  {
    S += static_cast<char>(V & 0xFF);
    S += static_cast<char>(V >> 8);
  }
  static void Put32(std::string &S, uint32_t V)
  {
    for (int i = 0; i < 4; ++i)
      S += static_cast<char>((V >> (8 * i)) & 0xFF);
  }

private:
  std::string FChunks;
};

/* 16-bit signed little-endian samples. */
inline std::string Pcm16(const std::vector<int16_t> &Samples)
{
  std::string S;
  for (int16_t V : Samples)
    TWavBuilder::Put16(S, static_cast<uint16_t>(V));
  return S;
}

} // namespace zelmar::test
