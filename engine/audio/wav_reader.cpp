#include "engine/audio/wav_reader.h"

#include <cstring>
#include <memory>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

struct TWavChunkHeader {
  char Id[4];
  Cardinal Len;
};

Cardinal ReadCardinal(TStream &Stream)
{
  Byte b[4];
  Stream.ReadBuffer(b, 4);
  return Cardinal(b[0]) | Cardinal(b[1]) << 8 | Cardinal(b[2]) << 16 | Cardinal(b[3]) << 24;
}

Word ReadWord(TStream &Stream)
{
  Byte b[2];
  Stream.ReadBuffer(b, 2);
  return Word(b[0] | b[1] << 8);
}

TWavChunkHeader ReadChunkHeader(TStream &Stream)
{
  TWavChunkHeader H;
  Stream.ReadBuffer(H.Id, 4);
  H.Len = ReadCardinal(Stream);
  return H;
}

bool IdIs(const char (&Id)[4], const char *Text)
{
  return std::memcmp(Id, Text, 4) == 0;
}

/* Moves Count bytes forward. A skip past the end of the stream leaves the stream
   at its end and reports the position the skip aimed at, so a chunk cut short at
   the end of the file ends the chunk loop (or fails at the next read). */
Int64 Skip(TStream &Stream, Int64 Count)
{
  const Int64 Position = Stream.Position();
  if (Count <= 0)
    return Position;
  const Int64 Size = Stream.Size();
  if (Size >= 0 && Count > Size - Position) {
    Stream.Seek(0, TSeekOrigin::soEnd);
    return Position + Count;
  }
  return Stream.Seek(Count, TSeekOrigin::soCurrent);
}

TStreamPtr ReadWavChunks(const std::string &Url, TStream &Stream, TSoundSampleFormat &SampleFormat,
                         Cardinal &Channels, Single &Frequency, Double &Duration)
{
  char RiffId[4], Format[4];
  Stream.ReadBuffer(RiffId, 4);
  Int64 RiffLen = ReadCardinal(Stream);
  Stream.ReadBuffer(Format, 4);
  if (!IdIs(RiffId, "RIFF") || !IdIs(Format, "WAVE"))
    throw EWavLoadError("WAV file must start with RIFF....WAVE signature", TDataFailure::dfNotRecognized);

  const Int64 StreamSize = Stream.Size();
  if (RiffLen == StreamSize) {
    RiffLen -= 8;
    WriteWarning("WAV", "Invalid WAV file: Riff.Header.Len equals Stream.Size, but it should be <= "
                        "Stream.Size - SizeOf(TWavChunkHeader). Reading anyway.");
  }

  std::unique_ptr<TMemoryStream> Data;
  bool FormatFound = false;
  Channels = 0;
  Frequency = 0;
  SampleFormat = sfPcm16;
  Int64 Position = Stream.Position();
  while (Position < RiffLen + 8) {
    const TWavChunkHeader Chunk = ReadChunkHeader(Stream);
    if (IdIs(Chunk.Id, "fmt ")) {
      // A length below 16 cannot hold the format block: the file is damaged there.
      if (Chunk.Len < 16)
        throw EWavLoadError(FormatWithDot("WAV file \"%s\" has a \"fmt \" chunk of %d bytes, less than 16",
                                          {UriDisplay(Url), Chunk.Len}));
      const Word FormatTag = ReadWord(Stream);
      const Word FormatChannels = ReadWord(Stream);
      const Cardinal SamplesPerSec = ReadCardinal(Stream);
      ReadCardinal(Stream); // bytes per second
      ReadWord(Stream);     // block alignment
      const Word BitsPerSample = ReadWord(Stream);
      if (FormatTag != 1)
        throw EWavLoadError(
            FormatWithDot("Not supported format of \"%s\". Only uncompressed (PCM) WAV files are "
                          "supported. Convert WAV files to uncompressed e.g. using Audacity or Sox.",
                          {UriDisplay(Url)}));
      if (FormatChannels == 0)
        throw EWavLoadError(FormatWithDot("Zero channels in WAV file \"%s\"", {UriDisplay(Url)}));
      if (BitsPerSample == 8)
        SampleFormat = sfPcm8;
      else if (BitsPerSample == 16)
        SampleFormat = sfPcm16;
      else
        throw EWavLoadError(FormatWithDot(
            "Unsupported WAV file \"%s\": Only 8 or 16-bit encodings are supported", {UriDisplay(Url)}));
      Channels = FormatChannels;
      Frequency = static_cast<Single>(SamplesPerSec);
      Position = Skip(Stream, Int64(Chunk.Len) - 16);
      FormatFound = true;
    } else if (IdIs(Chunk.Id, "data")) {
      if (Data)
        throw EWavLoadError("WAV file must not contain multiple data chunks");
      // The length comes from the file: it must fit in what the stream still has.
      const Int64 Remaining = StreamSize >= 0 ? StreamSize - Stream.Position() : -1;
      if (Remaining >= 0 && Int64(Chunk.Len) > Remaining)
        throw EWavLoadError(
            FormatWithDot("WAV file \"%s\" has a \"data\" chunk of %d bytes, but only %d bytes "
                          "remain in the file",
                          {UriDisplay(Url), Chunk.Len, Remaining}));
      // Read straight into the samples' own block, sized once.
      Data = std::make_unique<TMemoryStream>();
      if (Data->AppendFrom(Stream, Chunk.Len) != Int64(Chunk.Len)) {
        Byte Past;
        Stream.ReadBuffer(&Past, 1); // the stream has ended: ReadBuffer's error, saying where
        throw EReadError("Stream read error");
      }
      Position = Stream.Position();
    } else
      Position = Skip(Stream, Chunk.Len);
    if (Chunk.Len % 2 == 1)
      Position = Position + 1 <= StreamSize || StreamSize < 0 ? Skip(Stream, 1) : Position + 1;
  }

  if (!FormatFound)
    throw EWavLoadError("WAV file has no \"format\" chunk");
  if (!Data)
    throw EWavLoadError("WAV file has no \"data\" chunk");
  if (Frequency == 0 || Data->Size() == 0)
    throw EWavLoadError("WAV file has \"Frequency\" or \"DataSize\" equal zero");
  Duration = static_cast<Double>(Data->Size()) /
             (static_cast<Double>(SampleSize(SampleFormat)) * Frequency * static_cast<Double>(Channels));
  Data->SetPosition(0);
  return Data;
}

} // namespace

TStreamPtr ReadWav(const std::string &Url, TStream &Stream, TSoundSampleFormat &SampleFormat,
                   Cardinal &Channels, Single &Frequency, Double &Duration)
{
  try {
    return ReadWavChunks(Url, Stream, SampleFormat, Channels, Frequency, Duration);
  } catch (EWavLoadError &E) {
    // The reader stopped where the fault is: at the chunk it was reading, or at the end.
    E.SetUrlWhenUnknown(Url);
    if (!E.Position().Known()) {
      try {
        E.SetPosition(TDataPosition::AtOffset(Stream.Position()));
      } catch (const Exception &) { // a stream that cannot tell: the position stays unknown
      }
    }
    throw;
  }
}

} // namespace zelmar
