#pragma once
// The interface between the sound engine and the audio library that makes the
// sound: an engine back end (device, context, listener, factory of the other
// two), buffer back ends (one loaded sound) and source back ends (one voice
// playing a buffer). TSoundBufferBackendFromSoundFile and
// TSoundBufferBackendFromStreamedFile already know how to get their samples
// from the sound file readers.
//
// The engine drives a source in this order: created and opened once
// (ContextOpen), then for each playback SetBuffer, SetLoop, SetPitch, SetVolume,
// SetMinGain, SetMaxGain, SetSpatial, SetPosition, SetReferenceDistance,
// SetMaxDistance and Play(true, Offset); it polls PlayingOrPaused at each refresh
// and releases a finished source with Stop and SetBuffer(nullptr). Buffers open
// while the engine's context is open and close before the engine back end's
// ContextClose. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

/* slComplete: decode the whole file into one buffer; slStreaming: decode while playing. */
enum TSoundLoading { slComplete, slStreaming };
/* How a spatial sound's volume falls with distance. */
enum TSoundDistanceModel { dmInverse, dmLinear };

/* An audio output device: the back end's internal name ("" for the default) and a caption for users. */
class TSoundDevice : public TObject {
  ZELMAR_CLASS_NAME(TSoundDevice)
public:
  std::string Name;
  std::string Caption;
};

/* An owning list of devices in the order they were added. */
class TSoundDeviceList : public TObject {
  ZELMAR_CLASS_NAME(TSoundDeviceList)
public:
  void Add(const std::string &Name, const std::string &Caption);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TSoundDevice &Items(Integer Index) const { return *FItems.at(static_cast<size_t>(Index)); }
  const TSoundDevice &operator[](Integer Index) const { return Items(Index); }

private:
  std::vector<std::unique_ptr<TSoundDevice>> FItems;
};

/* The audio library cannot create another source. */
ZELMAR_DECLARE_EXCEPTION(ENoMoreSources, Exception)

class TSoundBufferBackend;
class TSoundSourceBackend;

class TSoundEngineBackend : public TObject {
  ZELMAR_CLASS_NAME(TSoundEngineBackend)
public:
  /* Opens the device named Device ("": the default) and everything needed to play.
     An expected failure (library or device missing) returns false with the reason
     in both texts; Information may span lines, InformationSummary is one line. */
  virtual bool ContextOpen(const std::string &Device, std::string &Information,
                           std::string &InformationSummary) = 0;
  /* Releases what a successful ContextOpen made; called after every buffer and source closed. */
  virtual void ContextClose() = 0;
  /* A buffer for slComplete (decodes the whole file) or slStreaming. */
  virtual std::unique_ptr<TSoundBufferBackend> CreateBuffer(TSoundLoading SoundLoading) = 0;
  /* A new source, not yet opened. */
  virtual std::unique_ptr<TSoundSourceBackend> CreateSource() = 0;
  /* Appends the available devices (the engine added the default one before). */
  virtual void DetectDevices(TSoundDeviceList &Devices);
  /* Called from the engine's per-frame update while the context is open. */
  virtual void Update() {}
  /* Master gain. */
  virtual void SetVolume(Single Value) = 0;
  virtual void SetDistanceModel(TSoundDistanceModel Value) = 0;
  virtual void SetDopplerFactor(Single Value) = 0;
  virtual void SetListener(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up) = 0;
  /* Called on user interaction while the context is open. */
  virtual void UserInteraction() {}
};

/* One loaded sound. */
class TSoundBufferBackend : public TObject {
  ZELMAR_CLASS_NAME(TSoundBufferBackend)
public:
  explicit TSoundBufferBackend(TSoundEngineBackend &SoundEngine) : FSoundEngine(&SoundEngine) {}
  TSoundBufferBackend(const TSoundBufferBackend &) = delete;
  TSoundBufferBackend &operator=(const TSoundBufferBackend &) = delete;

  /* Seconds. */
  virtual Double Duration() = 0;
  virtual Cardinal Channels() = 0;
  /* Samples per second. */
  virtual Single Frequency() = 0;
  /* Loads the sound; the base stores Url. Raises on failure. */
  virtual void ContextOpen(const std::string &Url) { FUrl = Url; }
  /* Releases the library's resources. */
  virtual void ContextClose() {}

  const std::string &Url() const { return FUrl; }
  /* The engine back end that created this buffer. */
  TSoundEngineBackend &SoundEngine() const { return *FSoundEngine; }

private:
  std::string FUrl;
  TSoundEngineBackend *FSoundEngine;
};

/* A buffer holding a whole decoded sound file. */
class TSoundBufferBackendFromSoundFile : public TSoundBufferBackend {
  ZELMAR_CLASS_NAME(TSoundBufferBackendFromSoundFile)
public:
  using TSoundBufferBackend::TSoundBufferBackend;

  Double Duration() override { return FDuration; }
  Cardinal Channels() override { return FChannels; }
  Single Frequency() override { return FFrequency; }
  /* Decodes the whole file (TSoundFile), calls PrepareSoundFile, records its
     format and calls ContextOpenFromSoundFile; the decoded file is freed in every
     case. Decoding errors pass on. */
  void ContextOpen(const std::string &Url) override;
  TSoundSampleFormat SampleFormat() const { return FSampleFormat; }

protected:
  /* Called with the decoded file before its format is recorded. */
  virtual void PrepareSoundFile(TSoundFile &) {}
  /* Hands the decoded samples to the library. */
  virtual void ContextOpenFromSoundFile(TSoundFile &) {}

private:
  Double FDuration = 0;
  TSoundSampleFormat FSampleFormat = sfPcm16;
  Cardinal FChannels = 0;
  Single FFrequency = 0;
};

/* A buffer standing for a sound that is decoded while it plays. Its format is
   read from the file the first time it is asked for (opening the file once just
   for that), unless a playback that opened the file passed it to ReadInfo first. */
class TSoundBufferBackendFromStreamedFile : public TSoundBufferBackend {
  ZELMAR_CLASS_NAME(TSoundBufferBackendFromStreamedFile)
public:
  using TSoundBufferBackend::TSoundBufferBackend;

  Double Duration() override;
  Cardinal Channels() override;
  Single Frequency() override;
  TSoundSampleFormat SampleFormat();
  /* Copies the format of File once; later calls change nothing. */
  void ReadInfo(const TStreamedSoundFile &File);
  bool InfoRead() const { return FInfoRead; }

private:
  void EnsureInfo();
  bool FInfoRead = false;
  Double FDuration = 0;
  TSoundSampleFormat FSampleFormat = sfPcm16;
  Cardinal FChannels = 0;
  Single FFrequency = 0;
};

/* One voice that plays a buffer. */
class TSoundSourceBackend : public TObject {
  ZELMAR_CLASS_NAME(TSoundSourceBackend)
public:
  explicit TSoundSourceBackend(TSoundEngineBackend &SoundEngine) : FSoundEngine(&SoundEngine) {}
  TSoundSourceBackend(const TSoundSourceBackend &) = delete;
  TSoundSourceBackend &operator=(const TSoundSourceBackend &) = delete;

  /* Creates the library's voice; raises ENoMoreSources when it has no more. */
  virtual void ContextOpen() = 0;
  /* Releases the voice. */
  virtual void ContextClose() = 0;
  virtual bool PlayingOrPaused() = 0;
  /* Plays the assigned buffer from InitialOffset seconds; BufferChangedRecently:
     the buffer was assigned just before. */
  virtual void Play(bool BufferChangedRecently, Double InitialOffset) = 0;
  virtual void Stop() = 0;
  /* Called at each refresh of the engine's sources. */
  virtual void Update(Double SecondsPassed) { (void)SecondsPassed; }
  virtual void SetPosition(const TVector3 &Value) = 0;
  virtual void SetVelocity(const TVector3 &Value) = 0;
  virtual void SetLoop(bool Value) = 0;
  /* True: positioned and attenuated in 3D; false: plain at the listener. */
  virtual void SetSpatial(bool Value) = 0;
  /* Gain. */
  virtual void SetVolume(Single Value) = 0;
  virtual void SetMinGain(Single Value) = 0;
  virtual void SetMaxGain(Single Value) = 0;
  /* Assigns a buffer, or clears it with null. */
  virtual void SetBuffer(TSoundBufferBackend *Value) = 0;
  virtual void SetPitch(Single Value) = 0;
  virtual void SetReferenceDistance(Single Value) = 0;
  virtual void SetMaxDistance(Single Value) = 0;
  /* The library may use it to choose voices. */
  virtual void SetPriority(Single Value) = 0;
  /* The playing position, seconds. */
  virtual Single GetOffset() = 0;
  virtual void SetOffset(Single Value) = 0;

  /* The engine back end that created this source. */
  TSoundEngineBackend &SoundEngine() const { return *FSoundEngine; }

private:
  TSoundEngineBackend *FSoundEngine;
};

} // namespace zelmar
