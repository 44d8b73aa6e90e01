#pragma once
// Compressed data compiled into the program: the run-length code of byte arrays
// and the split of interleaved pixel bytes into one plane ("channel") per byte.
//
// Run-length stream: chunks, each with a header byte H. H with bit 7 set is a
// leftover chunk of H and 0x7F bytes stored as they are; H with bit 7 clear is a
// repeat chunk: one value byte written H times. There is no header, length field
// or end marker: the stream ends with its array.

#include <memory>
#include <vector>

#include "engine/base/base_types.h"

namespace zelmar {

class TStream;

/* The channels of one block of pixel data: Data[c] holds byte c of every pixel.
   DataAllocate gets DataSize bytes for every element of Data, DataFree releases them
   (the destructor releases whatever is left). */
class TChannelsSplit {
public:
  std::vector<std::unique_ptr<Byte[]>> Data;
  /* Bytes in each channel buffer. */
  Integer DataSize = 0;

  void DataAllocate();
  void DataFree();
};

/* A new split of ChannelsCount channels of DataSize div ChannelsCount bytes each:
   channel c receives bytes c, c + ChannelsCount, ... Trailing bytes beyond
   ChannelsCount x (DataSize div ChannelsCount) are not copied. */
std::unique_ptr<TChannelsSplit> DataChannelsSplit(const void *Data, Integer DataSize, Integer ChannelsCount);

/* The inverse: byte j of channel c goes to offset c + j x ChannelsCount of Data.
   Raises EInternalError "Invalid input size to DataChannelsCombine" when
   DataSize div ChannelsCount differs from Split.DataSize, before writing anything. */
void DataChannelsCombine(void *Data, Integer DataSize, Integer ChannelsCount, const TChannelsSplit &Split);

/* Appends the run-length code of Size bytes at Data to Stream. */
void RleCompress(const void *Data, Cardinal Size, TStream &Stream);

/* Decodes CompressedSize bytes of run-length code into exactly OutputSize bytes at
   Output. Raises Exception when a chunk is cut short by the end of the array or the
   decoded length differs from OutputSize; on error nothing is written to Output. */
void RleDecompress(const void *Compressed, Cardinal CompressedSize, void *Output, Integer OutputSize);

} // namespace zelmar
