#pragma once
// The sound back end over OpenAL 1.0/1.1 (through the run-time binding of
// openal_binding.h): TOpenALSoundEngineBackend opens the device and context and
// places the listener; TOpenALSoundBufferBackend holds a whole decoded sound in
// one OpenAL buffer; TOpenALStreamBufferBackend stands for a sound that a source
// streams (openal_streaming.h); TOpenALSoundSourceBackend is one OpenAL source.
//
// Main thread, except that a streaming source's feed thread reads the source's
// Loop flag, asks PlayingOrPaused and queues buffers on its OpenAL source. Every
// path that changes the buffer or the queue (SetBuffer, ContextClose, the
// streaming object's end) first stops and joins the feed thread.

#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/sound_backend.h"
#include "engine/base/base_types.h"
#include "engine/base/timers.h"

namespace zelmar {

class TSoundEngine;
class TOpenALStreaming;

class TOpenALSoundEngineBackend : public TSoundEngineBackend {
  ZELMAR_CLASS_NAME(TOpenALSoundEngineBackend)
public:
  TOpenALSoundEngineBackend() = default;
  ~TOpenALSoundEngineBackend() override;

  bool ContextOpen(const std::string &Device, std::string &Information,
                   std::string &InformationSummary) override;
  void ContextClose() override;
  std::unique_ptr<TSoundBufferBackend> CreateBuffer(TSoundLoading SoundLoading) override;
  std::unique_ptr<TSoundSourceBackend> CreateSource() override;
  void DetectDevices(TSoundDeviceList &Devices) override;
  void SetVolume(Single Value) override;
  void SetDistanceModel(TSoundDistanceModel Value) override;
  void SetDopplerFactor(Single Value) override;
  void SetListener(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up) override;

  /* From AL_VERSION at the last open (0 and 0 before, or when it does not parse). */
  Integer ALMajorVersion() const { return FALMajorVersion; }
  Integer ALMinorVersion() const { return FALMinorVersion; }
  /* The version is at least 1.1 (kept from the last successful open). */
  bool ALVersion11() const { return FALVersion11; }
  /* The effects extension is usable (while open). */
  bool EFXSupported() const { return FEFXSupported; }
  /* Seconds since the start of the last ContextOpen: the clock of source offsets. */
  Double SecondsSinceOpen() const { return FOpenTime.SecondsPassed(); }
  /* Raises EALCError for a pending ALC error of the device. */
  void CheckALC(const std::string &Situation);

  /* Major and minor of a version text "1.1 ALSOFT 1.19.1"; both 0 when it does not parse. */
  static void ParseVersion(const std::string &Text, Integer &Major, Integer &Minor);
  /* The parsed version is at least Major.Minor. */
  bool VersionAtLeast(Integer Major, Integer Minor) const;
  /* For tests: as if the last open had found this version. */
  void SetVersionForTesting(Integer Major, Integer Minor);

private:
  Integer FALMajorVersion = 0, FALMinorVersion = 0;
  void *FALDevice = nullptr;
  void *FALContext = nullptr;
  bool FEFXSupported = false;
  bool FOpenedOnce = false;
  std::string FLastDevice;
  TTimerResult FOpenTime = TimerNow();
  bool FALVersion11 = false;
};

/* A whole decoded sound in one OpenAL buffer. */
class TOpenALSoundBufferBackend : public TSoundBufferBackendFromSoundFile {
  ZELMAR_CLASS_NAME(TOpenALSoundBufferBackend)
public:
  using TSoundBufferBackendFromSoundFile::TSoundBufferBackendFromSoundFile;
  ~TOpenALSoundBufferBackend() override;
  void ContextClose() override;
  /* The OpenAL buffer name, 0 when none. */
  Cardinal ALBuffer() const { return FALBuffer; }

protected:
  void ContextOpenFromSoundFile(TSoundFile &SoundFile) override;

private:
  Cardinal FALBuffer = 0;
};

/* A sound decoded while it plays: the source streams it. */
class TOpenALStreamBufferBackend : public TSoundBufferBackendFromStreamedFile {
  ZELMAR_CLASS_NAME(TOpenALStreamBufferBackend)
public:
  using TSoundBufferBackendFromStreamedFile::TSoundBufferBackendFromStreamedFile;
};

class TOpenALSoundSourceBackend : public TSoundSourceBackend {
  ZELMAR_CLASS_NAME(TOpenALSoundSourceBackend)
public:
  explicit TOpenALSoundSourceBackend(TOpenALSoundEngineBackend &Engine);
  ~TOpenALSoundSourceBackend() override;

  void ContextOpen() override;
  void ContextClose() override;
  /* Thread-safe (asks OpenAL). */
  bool PlayingOrPaused() override;
  void Play(bool BufferChangedRecently, Double InitialOffset) override;
  void Stop() override;
  void SetPosition(const TVector3 &Value) override;
  void SetVelocity(const TVector3 &Value) override;
  void SetLoop(bool Value) override;
  void SetSpatial(bool Value) override;
  void SetVolume(Single Value) override;
  void SetMinGain(Single Value) override;
  void SetMaxGain(Single Value) override;
  void SetBuffer(TSoundBufferBackend *Value) override;
  void SetPitch(Single Value) override;
  void SetReferenceDistance(Single Value) override;
  void SetMaxDistance(Single Value) override;
  void SetPriority(Single) override {}
  Single GetOffset() override;
  void SetOffset(Single Value) override;

  /* The OpenAL source name. */
  Cardinal ALSource() const { return FALSource; }
  /* Thread-safe: the feed thread reads it. */
  bool Loop() const { return FLoop.load(std::memory_order_relaxed); }
  TSoundBufferBackend *Buffer() const { return FBuffer; }
  /* The streaming machinery of a streamed buffer, or null. */
  TOpenALStreaming *Streaming() const { return FStreaming.get(); }
  TOpenALSoundEngineBackend &Engine() const { return *FEngine; }

  /* Tries of 10 ms that Play waits for OpenAL to report the assigned buffer. */
  static constexpr int BufferWaitTries = 50;

private:
  friend class TOpenALStreaming;
  void UpdateLooping();
  /* Frees the streaming object (stopping its feed thread first). */
  void FreeStreaming();

  TOpenALSoundEngineBackend *FEngine;
  std::unique_ptr<TOpenALStreaming> FStreaming;
  bool FSpatial = true;
  TVector3 FPosition{0, 0, 0};
  TVector3 FVelocity{0, 0, 0};
  Single FReferenceDistance = 1;
  Single FMaxDistance = 3.4028235E38f;
  Double FPlayStartTime = 0;
  Single FPitch = 1;
  bool FWarnedStreamingOffset = false;
  bool FWarnedOffsetUnsupported = false;
  TSoundBufferBackend *FBuffer = nullptr;
  Cardinal FALSource = 0;
  bool FALSourceCreated = false;
  std::atomic<bool> FLoop{false};
};

/* Installs a new TOpenALSoundEngineBackend on Engine. */
void InstallOpenALBackend(TSoundEngine &Engine);

} // namespace zelmar
