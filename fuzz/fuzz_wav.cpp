// WAV files: the RIFF chunk reader on a memory stream, then the whole sound
// file layer (download of a data: URL, size checks, 8-to-16-bit conversion)
// and the streamed reader on the same bytes.
// Input: the WAV file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/sound_file.h"
#include "engine/audio/wav_reader.h"
#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  try {
    TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
    TSoundSampleFormat Format;
    Cardinal Channels;
    Single Frequency;
    Double Duration;
    TStreamPtr Samples = ReadWav("fuzz.wav", Stream, Format, Channels, Frequency, Duration);
    // The samples come from the file: never more than it holds.
    ZELMAR_FUZZ_CHECK(Samples->Size() > 0 && Samples->Size() <= static_cast<Int64>(Size));
    ZELMAR_FUZZ_CHECK(Channels > 0 && Frequency > 0 && Duration > 0);
  } catch (const Exception &) {
  }

  const std::string Url = "data:audio/x-wav;base64," + Base64Encode(Bytes.data(), Bytes.size());
  try {
    TSoundFile File(Url);
    ZELMAR_FUZZ_CHECK(File.DataSize() > 0);
    ZELMAR_FUZZ_CHECK(File.DataSize() % (Int64(SampleSize(File.SampleFormat())) * File.Channels()) == 0);
    const Int64 Before = File.DataSize();
    const bool Was8 = File.SampleFormat() == sfPcm8;
    File.ConvertTo16bit();
    ZELMAR_FUZZ_CHECK(File.SampleFormat() == sfPcm16);
    ZELMAR_FUZZ_CHECK(File.DataSize() == (Was8 ? 2 * Before : Before));
  } catch (const Exception &) {
  }
  try {
    TStreamedSoundFile File(Url);
    char Buffer[4096];
    Int64 Total = 0, N;
    while ((N = File.Read(Buffer, sizeof(Buffer))) > 0)
      Total += N;
    ZELMAR_FUZZ_CHECK(Total <= static_cast<Int64>(Size));
    File.Rewind();
  } catch (const Exception &) {
  }
  return 0;
}
