/*
 * Tests the run-length coder and the splitting of pixels into channels that can be coded one by
 * one. In the coded stream a header byte with its high bit set is followed by as many literal
 * bytes as its low seven bits say; with the bit clear, the next byte is repeated that many times.
 * Small helpers run the coder on byte vectors, and the tests compare exact encodings, error texts
 * and round trips. The last test joins both halves: split, compress, decompress and combine must
 * give the original pixels.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/images/embedded_data.h"

using namespace zelmar;

namespace {

std::vector<Byte> Encode(const std::vector<Byte> &Input)
{
  TMemoryStream Stream;
  RleCompress(Input.data(), Cardinal(Input.size()), Stream);
  return std::vector<Byte>(Stream.Memory(), Stream.Memory() + Stream.Size());
}

// OutputSize has to be the exact decoded size, otherwise RleDecompress throws. The 0xEE filling
// makes a byte that was never written visible in the comparison.
std::vector<Byte> Decode(const std::vector<Byte> &Compressed, Integer OutputSize)
{
  std::vector<Byte> Output(std::size_t(OutputSize), 0xEE);
  RleDecompress(Compressed.data(), Cardinal(Compressed.size()), Output.data(), OutputSize);
  return Output;
}

// Returns the error text, or an empty string if nothing was thrown. It also checks that the output
// still holds only 0xEE, so the decoder has to find the error before it writes its first byte.
std::string DecodeError(const std::vector<Byte> &Compressed, Integer OutputSize)
{
  std::vector<Byte> Output(std::size_t(OutputSize), 0xEE);
  try {
    RleDecompress(Compressed.data(), Cardinal(Compressed.size()), Output.data(), OutputSize);
  } catch (const Exception &E) {
    EXPECT_EQ(Output, std::vector<Byte>(std::size_t(OutputSize), 0xEE)) << "output written before the error";
    return E.Message();
  }
  return "";
}

std::vector<Byte> Repeat(std::size_t Count, Byte B)
{
  return std::vector<Byte>(Count, B);
}

} // namespace

TEST(RleCompress, KnownEncodings)
{
  struct TCase {
    std::vector<Byte> Input, Encoded;
  };
  std::vector<Byte> Different;
  for (int I = 0; I < 255; I++)
    Different.push_back(Byte(I));
  // A chunk holds at most 127 bytes, so 255 different bytes split into 127 + 127 + 1: header 0xFF
  // twice, then 0x81 for the single byte 254.
  std::vector<Byte> DifferentEncoded{0xFF};
  for (int I = 0; I < 127; I++)
    DifferentEncoded.push_back(Byte(I));
  DifferentEncoded.push_back(0xFF);
  for (int I = 127; I < 254; I++)
    DifferentEncoded.push_back(Byte(I));
  DifferentEncoded.insert(DifferentEncoded.end(), {0x81, 254});
  // 128 equal bytes exceed one repeat chunk by one, and that last byte is coded as a literal,
  // 0x81. Two equal bytes are already a repeat, and empty input gives no output.
  const TCase Cases[] = {
      {{0x61, 0x62, 0x63}, {0x83, 0x61, 0x62, 0x63}},
      {{0x61, 0x61, 0x62}, {0x02, 0x61, 0x81, 0x62}},
      {Repeat(128, 7), {0x7F, 7, 0x81, 7}},
      {Repeat(127, 7), {0x7F, 7}},
      {Repeat(2, 9), {0x02, 9}},
      {Different, DifferentEncoded},
      {{}, {}},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(Encode(C.Input), C.Encoded) << "input size " << C.Input.size();
    EXPECT_EQ(Decode(C.Encoded, Integer(C.Input.size())), C.Input);
  }
}

TEST(RleDecompress, AcceptsEveryHeader)
{
  // A literal chunk of length zero takes up only its header, so decoding goes on at the next byte.
  EXPECT_EQ(Decode({0x80, 0x02, 0x41}, 2), (std::vector<Byte>{0x41, 0x41}));
  // A repeat count of zero writes nothing but still uses up its value byte, 0x33.
  EXPECT_EQ(Decode({0x00, 0x33, 0x01, 0x44}, 1), (std::vector<Byte>{0x44}));
  EXPECT_EQ(Decode({}, 0), std::vector<Byte>{});
}

TEST(RleDecompress, Errors)
{
  EXPECT_EQ(DecodeError({}, 16), "Decompressed stream size 0 is different than expected 16");
  // 0x85 announces five literals, so with the header six bytes are needed and three are there.
  EXPECT_EQ(
      DecodeError({0x85, 0x01, 0x02}, 5),
      "Compressed stream ended in the middle of leftover chunk (has size 3, should have size at least 6)");
  EXPECT_EQ(DecodeError({0x03, 0x01}, 2), "Decompressed stream size 3 is different than expected 2");
  EXPECT_EQ(DecodeError({0x03, 0x01}, 4), "Decompressed stream size 3 is different than expected 4");
  // A repeat header with no value byte after it.
  EXPECT_EQ(
      DecodeError({0x81, 0x01, 0x05}, 6),
      "Compressed stream ended in the middle of repeat chunk (has size 3, should have size at least 4)");
}

TEST(RleCompress, RoundTripsAnyInput)
{
  std::mt19937 Random(1234);
  // The sizes lie around one and two full chunks of 127 bytes, and 70000 does not fit in 16 bits.
  for (std::size_t Size : {1u, 2u, 126u, 127u, 128u, 129u, 255u, 256u, 1000u, 70000u}) {
    for (int Kind = 0; Kind < 3; Kind++) {
      std::vector<Byte> Input(Size);
      for (std::size_t I = 0; I < Size; I++) {
        switch (Kind) {
        case 0:
          Input[I] = Byte(Random());
          break;
        case 1: // short runs mixed with single bytes
          Input[I] = (I > 0 && Random() % 3 != 0) ? Input[I - 1] : Byte(Random() % 4);
          break;
        default: // long runs
          // Runs of 300 need several chunks each: 127 + 127 + 46.
          Input[I] = Byte(I / 300);
        }
      }
      const std::vector<Byte> Encoded = Encode(Input);
      for (std::size_t P = 0; P < Encoded.size();) { // the encoder never writes 0x00, 0x01 or 0x80
        const Byte H = Encoded[P];
        ASSERT_TRUE(H != 0x00 && H != 0x01 && H != 0x80);
        // Steps from header to header: 0x83 is followed by three literals, so 4 bytes on, and a
        // repeat chunk always has 2.
        P += (H & 0x80) ? 1 + (H & 0x7F) : 2;
      }
      EXPECT_EQ(Decode(Encoded, Integer(Size)), Input) << "size " << Size << " kind " << Kind;
    }
  }
}

TEST(ChannelsSplit, SplitAndCombine)
{
  const Byte Pixels[6] = {10, 11, 12, 13, 14, 15};
  // Six bytes hold one whole pixel of four channels, so DataSize is 6 / 4 = 1 and the bytes 14 and
  // 15 belong to no channel.
  auto Split = DataChannelsSplit(Pixels, 6, 4);
  ASSERT_EQ(Split->Data.size(), 4u);
  EXPECT_EQ(Split->DataSize, 1);
  for (int C = 0; C < 4; C++)
    EXPECT_EQ(Split->Data[std::size_t(C)][0], 10 + C);

  // The two bytes after the last whole pixel must keep their 99.
  Byte Output[6] = {0, 0, 0, 0, 99, 99};
  DataChannelsCombine(Output, 6, 4, *Split);
  EXPECT_EQ(std::vector<Byte>(Output, Output + 6), (std::vector<Byte>{10, 11, 12, 13, 99, 99}));

  // Eight bytes are two pixels, but the split holds one per channel. The mismatch must be found
  // before anything is written.
  Byte Untouched[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  try {
    DataChannelsCombine(Untouched, 8, 4, *Split);
    FAIL() << "expected EInternalError";
  } catch (const EInternalError &E) {
    EXPECT_NE(E.Message().find("Invalid input size to DataChannelsCombine"), std::string::npos);
  }
  EXPECT_EQ(std::vector<Byte>(Untouched, Untouched + 8), std::vector<Byte>(8, 1));
  // Frees the channel buffers and leaves null pointers; the vector keeps its entries.
  Split->DataFree();
  EXPECT_EQ(Split->Data[0], nullptr);
}

TEST(ChannelsSplit, RoundTripThroughRle)
{
  // RGB pixels: a gradient in red, constant green and blue.
  std::vector<Byte> Pixels;
  for (int I = 0; I < 300; I++)
    Pixels.insert(Pixels.end(), {Byte(I), 200, 0});
  auto Split = DataChannelsSplit(Pixels.data(), Integer(Pixels.size()), 3);
  TChannelsSplit Decoded;
  // The channel count and DataSize must be set before DataAllocate, which takes no arguments and
  // has only these to go by.
  Decoded.Data.resize(3);
  Decoded.DataSize = Split->DataSize;
  Decoded.DataAllocate();
  for (std::size_t C = 0; C < 3; C++) {
    TMemoryStream Stream;
    RleCompress(Split->Data[C].get(), Cardinal(Split->DataSize), Stream);
    if (C > 0) {
      EXPECT_EQ(Stream.Size(), 6); // 300 equal bytes: three repeat chunks
    }
    RleDecompress(Stream.Memory(), Cardinal(Stream.Size()), Decoded.Data[C].get(), Decoded.DataSize);
  }
  std::vector<Byte> Output(Pixels.size());
  DataChannelsCombine(Output.data(), Integer(Output.size()), 3, Decoded);
  EXPECT_EQ(Output, Pixels);
}
