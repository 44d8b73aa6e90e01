#pragma once
// Sound files decoded to PCM samples: the registry of readers by MIME type,
// TSoundFile (a whole file decoded into memory) and TStreamedSoundFile (a file
// decoded piece by piece while it plays). The WAV reader is registered under
// "audio/x-wav" and "audio/wav" when the registry is created; other readers
// register in their module's start-up step.
//
//   TSoundFile F("zelmar-data:/sfx/click.wav");
//   F.ConvertTo16bit();
//   Upload(F.DataPointer(), F.DataSize(), F.Channels(), F.Frequency());
//
// The registry is main-thread only. A TStreamedSoundFile is used by one thread
// at a time (the streaming feed thread while it plays).

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/registry.h"
#include "engine/base/streams.h"

namespace zelmar {

/* Unsigned 8-bit samples, or signed 16-bit little-endian samples; channels interleaved. */
enum TSoundSampleFormat { sfPcm8, sfPcm16 };

/* "PCM 8-bit" or "PCM 16-bit". */
std::string SampleFormatToLogStr(TSoundSampleFormat Format);
/* Bytes of one sample of one channel: 1 or 2. */
Cardinal SampleSize(TSoundSampleFormat Format);

/* Base of the sound readers' errors: a data error with the URL, and the byte
   offset where the reader knows it. */
ZELMAR_DECLARE_EXCEPTION(ESoundFileError, EDataError)
ZELMAR_DECLARE_EXCEPTION(EWavLoadError, ESoundFileError)
ZELMAR_DECLARE_EXCEPTION(ESoundFormatAlreadyRegistered, Exception)

/* A reader: decodes Stream (the downloaded file, at its start) and returns a new
   stream of PCM data owned by the caller, filling in the format. The result is a
   complete memory stream or a decoding stream that reads Stream on demand (then
   Stream must outlive it). Url is for messages. */
using TSoundReadEvent = TStreamPtr (*)(const std::string &Url, TStream &Stream,
                                       TSoundSampleFormat &SampleFormat, Cardinal &Channels,
                                       Single &Frequency, Double &Duration);

struct TRegisteredSoundFormat {
  std::string MimeType;
  TSoundReadEvent ReadEvent = nullptr;

  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfMimeType(MimeType); }
};

/* The readers in registration order, found by MIME type (compared exactly); a
   taken MIME type raises ESoundFormatAlreadyRegistered. */
using TRegisteredSoundFormats = TRegistry<TRegisteredSoundFormat>;

/* The registry, created on first use with the WAV reader in it. */
TRegisteredSoundFormats &RegisteredSoundFormats();
/* Adds a reader; raises ESoundFormatAlreadyRegistered ("Sound format "%s" is
   already registered") when MimeType is taken. */
void RegisterSoundFormat(const std::string &MimeType, TSoundReadEvent ReadEvent);
/* Frees the registry (the sound library's shutdown). */
void FinalizeSoundFormats();

/* A whole sound file decoded into memory. Raises ESoundFileError (or a
   descendant) when the URL cannot be read or decoded, when the MIME type has no
   reader, when the data is empty or not whole samples, and when decoding a
   compressed file would pass Limits().MaxDecompressedSize bytes. */
class TSoundFile : public TObject {
  ZELMAR_CLASS_NAME(TSoundFile)
public:
  explicit TSoundFile(const std::string &Url);
  ~TSoundFile() override;
  TSoundFile(const TSoundFile &) = delete;
  TSoundFile &operator=(const TSoundFile &) = delete;

  const std::string &Url() const { return FUrl; }
  /* The PCM samples. */
  TMemoryStream &Data() { return *FData; }
  const void *DataPointer() const { return FData->Memory(); }
  Int64 DataSize() const { return FData->Size(); }
  TSoundSampleFormat SampleFormat() const { return FSampleFormat; }
  Cardinal Channels() const { return FChannels; }
  /* Samples per second. */
  Single Frequency() const { return FFrequency; }
  /* Seconds. */
  Double Duration() const { return FDuration; }

  /* Turns sfPcm8 data into sfPcm16 (with a "Sound" warning); nothing for sfPcm16. */
  void ConvertTo16bit();

private:
  void Load(const std::string &MimeType, TStream &Downloaded);
  std::string FUrl;
  std::unique_ptr<TMemoryStream> FData;
  TSoundSampleFormat FSampleFormat = sfPcm16;
  Cardinal FChannels = 0;
  Single FFrequency = 0;
  Double FDuration = 0;
};

/* A sound file decoded on demand. Raises like TSoundFile's constructor when the
   URL cannot be read, the MIME type has no reader or the reader fails at once. */
class TStreamedSoundFile : public TObject {
  ZELMAR_CLASS_NAME(TStreamedSoundFile)
public:
  explicit TStreamedSoundFile(const std::string &Url);
  /* Frees the decoding stream, then the downloaded one. */
  ~TStreamedSoundFile() override;
  TStreamedSoundFile(const TStreamedSoundFile &) = delete;
  TStreamedSoundFile &operator=(const TStreamedSoundFile &) = delete;

  const std::string &Url() const { return FUrl; }
  TSoundSampleFormat SampleFormat() const { return FSampleFormat; }
  Cardinal Channels() const { return FChannels; }
  Single Frequency() const { return FFrequency; }
  Double Duration() const { return FDuration; }

  /* Up to Count bytes of PCM data; fewer at the end, 0 after it. */
  Int64 Read(void *Buffer, Int64 Count);
  /* Starts decoding again from the beginning. */
  void Rewind();

private:
  std::string FUrl;
  TStreamPtr FSourceStream;
  TStreamPtr FDecodingStream;
  TSoundSampleFormat FSampleFormat = sfPcm16;
  Cardinal FChannels = 0;
  Single FFrequency = 0;
  Double FDuration = 0;
};

} // namespace zelmar
