/*
 * Maps a MIME type to a reader function and uses that reader to turn a URL into PCM samples. Both
 * sound classes follow the same path: download, find the reader, run it, and report failures
 * through TranslateErrors. TSoundFile then drains the result into one memory block and checks its
 * size, while TStreamedSoundFile keeps the source and the decoder open and passes reads on to the
 * decoder. The reader table is shared by both classes and is built on first use.
 */
#include "engine/audio/sound_file.h"

#include <algorithm>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/audio/wav_reader.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/base/streams.h"
#include "engine/base/url_services.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"

namespace zelmar {

std::string SampleFormatToLogStr(TSoundSampleFormat Format)
{
  return Format == sfPcm8 ? "PCM 8-bit" : "PCM 16-bit";
}

Cardinal SampleSize(TSoundSampleFormat Format)
{
  // Bytes for one channel only; a whole frame is this times the channel count, e.g. 2 * 2 = 4 for
  // 16-bit stereo.
  return Format == sfPcm8 ? 1 : 2;
}

// Registry ------------------------------------------------------------------

namespace {

void RaiseFormatAlreadyRegistered(TRegistryKey, const std::string &MimeType)
{
  throw ESoundFormatAlreadyRegistered(FormatWithDot("Sound format \"%s\" is already registered", {MimeType}));
}

// Holds the registry's owner as a function-local static, so it exists at the first call whichever
// module registers first. It may be empty: RegisteredSoundFormats fills it and
// FinalizeSoundFormats empties it.
TGlobalOwner<TRegisteredSoundFormats> &FormatsInstance()
{
  static TGlobalOwner<TRegisteredSoundFormats> Instance;
  return Instance;
}

/* The reader for MimeType; raises the not-recognized error when there is none. */
TSoundReadEvent FindReader(const std::string &MimeType, const std::string &Url)
{
  const TRegisteredSoundFormat *F = RegisteredSoundFormats().FindMimeType(MimeType);
  if (!F)
    throw ESoundFileError(
        FormatWithDot("Not recognized (not supported) sound file format: %s for file \"%s\"",
                      {MimeType, UriDisplay(Url)}),
        Url, TDataPosition(), TDataFailure::dfNotRecognized);
  return F->ReadEvent;
}

/* Runs Load, turning the errors of opening and reading the URL into ESoundFileError. */
template <class F> void TranslateErrors(const std::string &Url, F &&Load)
{
  // The ESoundFileError handler comes first, so a reader's own error keeps its exact type, message
  // and position and only gains a URL if it had none. The other handlers build a new
  // ESoundFileError and carry over the position and failure kind. Exceptions of other types pass
  // through unchanged.
  try {
    Load();
  } catch (ESoundFileError &E) {
    // Caught by non-const reference, so the URL is set on the very object that the bare throw
    // below sends on.
    E.SetUrlWhenUnknown(Url);
    throw;
  } catch (const EDownloadError &E) {
    throw ESoundFileError("Error while opening URL \"" + UriDisplay(Url) + "\": " + E.Message(), Url,
                          E.Position(), E.Failure());
  } catch (const EFOpenError &E) {
    throw ESoundFileError("Error while opening URL \"" + UriDisplay(Url) + "\": " + E.Message(), Url,
                          E.Position(), E.Failure());
  } catch (const EStreamError &E) {
    // A stream error says where the data ended (ReadBuffer) or which budget it broke.
    throw ESoundFileError("Error while reading URL \"" + UriDisplay(Url) + "\": " + E.Message(), Url,
                          E.Position(), E.Failure());
  }
}

} // namespace

TRegisteredSoundFormats &RegisteredSoundFormats()
{
  auto &Instance = FormatsInstance();
  if (!Instance) {
    // The instance must be stored before the two registrations below: RegisterSoundFormat calls
    // back into this function, and with the owner still empty that call would start creating the
    // registry again without end.
    Instance = std::make_unique<TRegisteredSoundFormats>(TRegistryRules{rrMimeTypeUnique},
                                                         &RaiseFormatAlreadyRegistered);
    RegisterSoundFormat("audio/x-wav", &ReadWav);
    RegisterSoundFormat("audio/wav", &ReadWav);
  }
  return *Instance;
}

void RegisterSoundFormat(const std::string &MimeType, TSoundReadEvent ReadEvent)
{
  auto F = std::make_unique<TRegisteredSoundFormat>();
  F->MimeType = MimeType;
  F->ReadEvent = ReadEvent;
  RegisteredSoundFormats().Add(std::move(F));
}

void FinalizeSoundFormats()
{
  // A later use builds a new registry that holds only the WAV reader; formats added by other
  // modules would have to be registered again.
  FormatsInstance().reset();
}

// TSoundFile ----------------------------------------------------------------

TSoundFile::TSoundFile(const std::string &Url) : FUrl(Url)
{
  // The profiler section is closed on both ways out, because a constructor that throws never gets
  // its destructor run.
  const TZelmarProfilerTime TimeStart = Profiler().Start("Loading \"" + UriDisplay(Url) + "\" (TSoundFile)");
  try {
    TranslateErrors(Url, [&] {
      std::string MimeType;
      // A file is read by the decoder itself, straight into the samples' memory;
      // other sources come whole into memory first, where they can seek.
      TStreamPtr Downloaded = DownloadWithMimeType(Url, {}, MimeType);
      // The kind of stream is known only once it is open, so a source of another kind is requested
      // a second time, now forced into memory. The first stream is released when the second
      // replaces it.
      if (!dynamic_cast<TFileStream *>(Downloaded.get()) && !dynamic_cast<TMemoryStream *>(Downloaded.get()))
        Downloaded = DownloadWithMimeType(Url, {TStreamOption::soForceMemoryStream}, MimeType);
      // Downloaded lives only until this lambda ends. That is enough even for a decoder that reads
      // on demand, since Load drains and destroys the decoder before it returns.
      Load(MimeType, *Downloaded);
    });
  } catch (...) {
    Profiler().Stop(TimeStart);
    throw;
  }
  Profiler().Stop(TimeStart);
}

TSoundFile::~TSoundFile() = default;

void TSoundFile::Load(const std::string &MimeType, TStream &Downloaded)
{
  const TSoundReadEvent Reader = FindReader(MimeType, FUrl);
  TStreamPtr Decoded = Reader(FUrl, Downloaded, FSampleFormat, FChannels, FFrequency, FDuration);
  // A reader such as ReadWav that already returns a complete memory stream has its block adopted
  // without a copy; ownership moves from Decoded to FData.
  if (auto *Memory = dynamic_cast<TMemoryStream *>(Decoded.get())) {
    Decoded.release();
    FData.reset(Memory);
  } else {
    // A decoding stream: decode it whole, within the budget for decompressed data.
    const Int64 MaxSize = Limits().MaxDecompressedSize;
    FData = std::make_unique<TMemoryStream>();
    std::vector<Byte> Chunk(1000000);
    Int64 N;
    // A short read does not end the loop, only 0 does: TOggVorbisStream may return up to 4096
    // bytes less than asked in the middle of the data.
    while ((N = Decoded->Read(Chunk.data(), static_cast<Int64>(Chunk.size()))) > 0) {
      // Tested before writing, so FData never grows past the budget; reaching it exactly is
      // allowed. Comparing with the space left avoids a sum that could overflow.
      if (N > MaxSize - FData->Size())
        throw ESoundFileError(FormatWithDot("Decoding the sound file \"%s\" gives more than %d bytes (the "
                                            "budget for decompressed data); use streaming for it",
                                            {UriDisplay(FUrl), MaxSize}),
                              FUrl, TDataPosition(), TDataFailure::dfTooLarge);
      FData->WriteBuffer(Chunk.data(), N);
    }
    FData->SetPosition(0);
  }

  const Cardinal Size = SampleSize(FSampleFormat);
  // Zero channels is tested first, which also keeps the remainder from dividing by zero. For
  // 16-bit stereo a frame is 4 bytes, so 4000 bytes pass and 4002 are rejected.
  if (FChannels == 0 || DataSize() % (Int64(Size) * FChannels) != 0)
    throw ESoundFileError(
        FormatWithDot("Invalid size for the sound file \"%s\": %d is not a multiple of sample "
                      "size * channels (%d * %d)",
                      {UriDisplay(FUrl), DataSize(), Size, FChannels}));
  // Zero is a multiple of every frame size and passes the test above, so empty data needs its own
  // check.
  if (DataSize() == 0)
    throw ESoundFileError(
        FormatWithDot("Invalid size for the sound file \"%s\": size cannot be zero", {UriDisplay(FUrl)}));
  if (TSoundEngine::LogVerbose())
    WriteLogFormat("Sound", "Loaded \"%s\": %s, %s, channels: %d, size: %d, frequency: %f, duration: %f",
                   {UriDisplay(FUrl), MimeType, SampleFormatToLogStr(FSampleFormat), FChannels, DataSize(),
                    FFrequency, FDuration});
  if (FDuration > 10.0)
    WriteLogFormat("Sound", "Consider using streaming when loading long sound file \"%s\" (duration %f)",
                   {UriDisplay(FUrl), FDuration});
}

void TSoundFile::ConvertTo16bit()
{
  if (FSampleFormat != sfPcm8)
    return;
  WriteWarningFormat("Sound", "Converting to 16-bit \"%s\".", {UriDisplay(FUrl)});
  // For 8-bit data the byte count equals the number of samples over all channels, so the new block
  // needs exactly twice as many bytes. Channels, frequency and duration stay valid.
  const Int64 N = DataSize();
  auto NewData = std::make_unique<TMemoryStream>();
  NewData->SetSize(N * 2);
  const Byte *Src = FData->Memory();
  Byte *Dst = NewData->Memory();
  for (Int64 i = 0; i < N; ++i) {
    // (b - 128) * 256 as a signed 16-bit little-endian value: the high byte is b - 128.
    Dst[2 * i] = 0;
    // Flipping the top bit subtracts 128: 0x80 (silence) becomes 0x00, giving 0; 0xFF becomes
    // 0x7F, giving 0x7F00 = 32512; 0x00 becomes 0x80, giving 0x8000 = -32768.
    Dst[2 * i + 1] = static_cast<Byte>(Src[i] ^ 0x80);
  }
  // Replaces the samples only once the new block is complete. This frees the old block, so
  // pointers taken earlier from DataPointer become invalid.
  FData = std::move(NewData);
  FSampleFormat = sfPcm16;
}

// TStreamedSoundFile --------------------------------------------------------

TStreamedSoundFile::TStreamedSoundFile(const std::string &Url) : FUrl(Url)
{
  const TZelmarProfilerTime TimeStart =
      Profiler().Start("Loading \"" + UriDisplay(Url) + "\" (TStreamedSoundFile)");
  try {
    TranslateErrors(Url, [&] {
      std::string MimeType;
      // A file is read as the sound plays; other sources come whole into memory,
      // where they can seek.
      FSourceStream = DownloadWithMimeType(Url, {}, MimeType);
      if (!dynamic_cast<TFileStream *>(FSourceStream.get()) &&
          !dynamic_cast<TMemoryStream *>(FSourceStream.get()))
        FSourceStream = DownloadWithMimeType(Url, {TStreamOption::soForceMemoryStream}, MimeType);
      const TSoundReadEvent Reader = FindReader(MimeType, Url);
      // The decoder may keep reading from FSourceStream, which is why the source is a member here
      // and not a local as in TSoundFile.
      FDecodingStream = Reader(Url, *FSourceStream, FSampleFormat, FChannels, FFrequency, FDuration);
      if (TSoundEngine::LogVerbose())
        WriteLogFormat("Sound", "Loaded \"%s\": %s, %s, channels: %d, frequency: %f, duration: %f",
                       {UriDisplay(Url), MimeType, SampleFormatToLogStr(FSampleFormat), FChannels, FFrequency,
                        FDuration});
    });
  } catch (...) {
    Profiler().Stop(TimeStart);
    // The decoder goes first because it may still refer to the source while it is being destroyed.
    FDecodingStream.reset();
    FSourceStream.reset();
    throw;
  }
  Profiler().Stop(TimeStart);
}

TStreamedSoundFile::~TStreamedSoundFile()
{
  FDecodingStream.reset();
  FSourceStream.reset();
}

Int64 TStreamedSoundFile::Read(void *Buffer, Int64 Count)
{
  return FDecodingStream->Read(Buffer, Count);
}

void TStreamedSoundFile::Rewind()
{
  // Position 0 is the only absolute position TOggVorbisStream accepts; it answers by reopening the
  // decoder.
  FDecodingStream->SetPosition(0);
}

} // namespace zelmar
