// Ogg Vorbis data through vorbisfile: the decoder stream read to its end (and
// once more after a rewind), then the whole sound file layer on the same bytes.
// Input: the Ogg Vorbis file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/sound_file.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* Decoded bytes, at most Budget (a tiny file may announce hours of silence). */
Int64 DecodeAll(TOggVorbisStream &Stream, Int64 Budget)
{
  char Buffer[16384];
  Int64 Total = 0, N;
  while (Total < Budget && (N = Stream.Read(Buffer, sizeof(Buffer))) > 0) {
    ZELMAR_FUZZ_CHECK(N <= static_cast<Int64>(sizeof(Buffer)));
    Total += N;
  }
  return Total;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  // A few kilobytes may decode to minutes of sound: a small budget keeps each input quick.
  Limits().MaxDecompressedSize = Int64(16) << 20;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  if (!VorbisFileInitialized())
    return 0;
  constexpr Int64 Budget = Int64(4) << 20;
  const std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  try {
    TReadOnlyMemoryStream Source(Bytes.data(), static_cast<Int64>(Bytes.size()));
    TSoundSampleFormat Format;
    Cardinal Channels;
    Single Frequency;
    Double Duration;
    TOggVorbisStream Stream(TStreamHolder(Source), Format, Channels, Frequency, Duration, "fuzz.ogg");
    ZELMAR_FUZZ_CHECK(Format == sfPcm16);
    ZELMAR_FUZZ_CHECK(Channels > 0);
    const Int64 First = DecodeAll(Stream, Budget);
    // PCM 16-bit frames: whole samples of every channel.
    if (First < Budget)
      ZELMAR_FUZZ_CHECK(First % 2 == 0);
    Stream.Seek(0, TSeekOrigin::soBeginning);
    DecodeAll(Stream, Budget);
  } catch (const Exception &) {
  }
  try {
    TSoundFile File("data:audio/ogg;base64," + Base64Encode(Bytes.data(), Bytes.size()));
    ZELMAR_FUZZ_CHECK(File.DataSize() % (Int64(SampleSize(File.SampleFormat())) * File.Channels()) == 0);
  } catch (const Exception &) {
  }
  return 0;
}
