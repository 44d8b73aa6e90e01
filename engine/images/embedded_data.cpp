/*
 * Splits interleaved bytes into one buffer per channel, joins them again, and packs or unpacks
 * byte arrays with a run-length code. DataChannelsSplit sizes a TChannelsSplit, has it allocate
 * its buffers and fills them; DataChannelsCombine reads such a split back into interleaved order.
 * RleDecompress first has RleDecodedSize walk the whole input, and writes only when the decoded
 * length equals the expected one.
 */
#include "engine/images/embedded_data.h"

#include <cstring>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/streams.h"

namespace zelmar {

// Data must already have its final number of elements and DataSize its value. The new bytes are
// uninitialised, and a negative DataSize counts as 0.
void TChannelsSplit::DataAllocate()
{
  for (auto &Buffer : Data)
    Buffer = std::make_unique_for_overwrite<Byte[]>(std::size_t(DataSize > 0 ? DataSize : 0));
}

// DataSize and the number of elements stay as they were, so DataAllocate must run again before the
// buffers are used.
void TChannelsSplit::DataFree()
{
  for (auto &Buffer : Data)
    Buffer.reset();
}

std::unique_ptr<TChannelsSplit> DataChannelsSplit(const void *Data, Integer DataSize, Integer ChannelsCount)
{
  if (ChannelsCount <= 0 || DataSize < 0)
    throw EInternalError("Invalid input size to DataChannelsSplit");
  auto Result = std::make_unique<TChannelsSplit>();
  Result->Data.resize(std::size_t(ChannelsCount));
  // With 10 bytes and 4 channels DataSize is 2: channel 1 gets bytes 1 and 5, and bytes 8 and 9
  // are left out.
  Result->DataSize = DataSize / ChannelsCount;
  Result->DataAllocate();
  const Byte *Input = static_cast<const Byte *>(Data);
  const std::size_t Count = std::size_t(Result->DataSize), Stride = std::size_t(ChannelsCount);
  for (std::size_t C = 0; C < Stride; C++) {
    Byte *Out = Result->Data[C].get();
    const Byte *In = Input + C;
    for (std::size_t J = 0; J < Count; J++, In += Stride)
      Out[J] = *In;
  }
  return Result;
}

void DataChannelsCombine(void *Data, Integer DataSize, Integer ChannelsCount, const TChannelsSplit &Split)
{
  // A split with more channels than ChannelsCount is accepted and the extra ones are ignored; with
  // fewer, the loop would index past the end of Split.Data.
  if (ChannelsCount <= 0 || DataSize < 0 || DataSize / ChannelsCount != Split.DataSize ||
      Split.Data.size() < std::size_t(ChannelsCount))
    throw EInternalError("Invalid input size to DataChannelsCombine");
  Byte *Output = static_cast<Byte *>(Data);
  const std::size_t Count = std::size_t(Split.DataSize), Stride = std::size_t(ChannelsCount);
  if (Stride == 1) {
    if (Count > 0)
      std::memcpy(Output, Split.Data[0].get(), Count);
    return;
  }
  for (std::size_t C = 0; C < Stride; C++) {
    const Byte *In = Split.Data[C].get();
    Byte *Out = Output + C;
    for (std::size_t J = 0; J < Count; J++, Out += Stride)
      *Out = In[J];
  }
}

void RleCompress(const void *Data, Cardinal Size, TStream &Stream)
{
  // Chunks stop at 127 bytes because bit 7 of the header gives the chunk kind. 5 5 5 7 8 becomes 3
  // 5 0x82 7 8; 128 equal bytes become a repeat chunk of 127 and one leftover byte.
  constexpr std::size_t MaxChunk = 127;
  const Byte *Input = static_cast<const Byte *>(Data);
  std::string Output;
  // A starting capacity, not a bound: single bytes between short runs can need more (A B B takes 4
  // bytes), and the string then grows.
  Output.reserve(Size + Size / MaxChunk + 2);
  Byte Leftover[MaxChunk];
  std::size_t LeftoverCount = 0;
  auto Flush = [&] {
    if (LeftoverCount == 0)
      return;
    Output.push_back(char(0x80 | LeftoverCount));
    Output.append(reinterpret_cast<const char *>(Leftover), LeftoverCount);
    LeftoverCount = 0;
  };
  std::size_t Pos = 0;
  while (Pos < Size) {
    const Byte B = Input[Pos];
    std::size_t Run = 1;
    while (Run < MaxChunk && Pos + Run < Size && Input[Pos + Run] == B)
      Run++;
    Pos += Run;
    if (Run == 1) {
      if (LeftoverCount == MaxChunk)
        Flush();
      Leftover[LeftoverCount++] = B;
    } else {
      // The pending leftover bytes precede this run in the input, so they must go out first.
      Flush();
      Output.push_back(char(Run));
      Output.push_back(char(B));
    }
  }
  Flush();
  if (!Output.empty())
    Stream.WriteBuffer(Output.data(), Int64(Output.size()));
}

namespace {

/* Walks the chunk headers only: checks that every chunk is complete and returns
   the decoded length. */
QWord RleDecodedSize(const Byte *Input, std::size_t Size)
{
  QWord Written = 0;
  std::size_t P = 0;
  while (P < Size) {
    const Byte H = Input[P++];
    if (H & 0x80) {
      const std::size_t L = H & 0x7F;
      // Input 0x83 1 2 fails here: P is 1 and L is 3, so 4 bytes are needed and only 3 are there.
      if (P + L > Size)
        // Positions are 1-based in the message: the chunk's last byte would be at P + L.
        throw Exception(FormatWithDot("Compressed stream ended in the middle of leftover chunk (has size %d, "
                                      "should have size at least %d)",
                                      {QWord(Size), QWord(P + L)}));
      P += L;
      Written += L;
    } else {
      if (P >= Size)
        throw Exception(FormatWithDot("Compressed stream ended in the middle of repeat chunk (has size %d, "
                                      "should have size at least %d)",
                                      {QWord(Size), QWord(P + 1)}));
      P++;
      Written += H;
    }
  }
  return Written;
}

} // namespace

void RleDecompress(const void *Compressed, Cardinal CompressedSize, void *Output, Integer OutputSize)
{
  const Byte *In = static_cast<const Byte *>(Compressed);
  const QWord Decoded = RleDecodedSize(In, CompressedSize);
  if (OutputSize < 0 || Decoded != QWord(OutputSize))
    throw Exception(FormatWithDot("Decompressed stream size %d is different than expected %d",
                                  {Decoded, Int64(OutputSize)}));

  // The scan proved that every chunk fits both arrays, so the loop needs no checks.
  // Away from the ends, whole 128-byte blocks are copied or filled (the extra bytes
  // are overwritten by the following chunks), which keeps short chunks cheap.
  Byte *Out = static_cast<Byte *>(Output);
  const Byte *InEnd = In + CompressedSize;
  Byte *OutEnd = Out + OutputSize;
  constexpr std::ptrdiff_t Block = 128;
  while (In < InEnd) {
    const Byte H = *In++;
    if (H & 0x80) {
      const std::size_t L = H & 0x7F;
      // L is at most 127, so one block covers the chunk. The input end is tested too, since the
      // copy reads 128 bytes whatever L is.
      if (InEnd - In >= Block && OutEnd - Out >= Block)
        std::memcpy(Out, In, Block);
      else if (L > 0)
        std::memcpy(Out, In, L);
      In += L;
      Out += L;
    } else {
      const Byte V = *In++;
      if (OutEnd - Out >= Block)
        std::memset(Out, V, Block);
      else if (H > 0)
        std::memset(Out, V, H);
      Out += H;
    }
  }
}

} // namespace zelmar
