#pragma once
// TRecordingSoundBackend: a sound back end that plays nothing but decodes like
// a real one (complete buffers through TSoundFile, streamed buffers through
// TStreamedSoundFile) and records every call it receives, in order, as text
// lines ("open ''", "source 2 SetVolume 0.3", "buffer 1 ContextOpen file:///a.wav").
// Tests install it with TSoundEngine::SetInternalBackend and drive the sources'
// playing state by hand (a source plays from Play until Stop or Finish).
//
//   auto *Backend = new TRecordingSoundBackend;
//   SoundEngine().SetInternalBackend(std::unique_ptr<TSoundEngineBackend>(Backend));
//   ...
//   Backend->Source(0)->Finish();    // its sound ended
//
// Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/sound_backend.h"

namespace zelmar {

class TRecordingSoundBackend;

class TRecordingSoundSource : public TSoundSourceBackend {
  ZELMAR_CLASS_NAME(TRecordingSoundSource)
public:
  TRecordingSoundSource(TRecordingSoundBackend &Backend, Integer Id);
  ~TRecordingSoundSource() override;

  void ContextOpen() override;
  void ContextClose() override;
  bool PlayingOrPaused() override;
  void Play(bool BufferChangedRecently, Double InitialOffset) override;
  void Stop() override;
  void Update(Double SecondsPassed) override;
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
  void SetPriority(Single Value) override;
  Single GetOffset() override;
  void SetOffset(Single Value) override;

  /* Creation number, from 1. */
  Integer Id() const { return FId; }
  bool Playing() const { return FPlaying; }
  /* The sound ended by itself (a looping one too, for the test's sake). */
  void Finish() { FPlaying = false; }
  /* Sets what PlayingOrPaused answers. */
  void SetPlaying(bool Value) { FPlaying = Value; }
  TSoundBufferBackend *Buffer() const { return FBuffer; }
  bool Loop() const { return FLoop; }
  bool Spatial() const { return FSpatial; }
  Single Volume() const { return FVolume; }
  Single Pitch() const { return FPitch; }
  Single Priority() const { return FPriority; }

private:
  void Record(const std::string &Call);
  TRecordingSoundBackend *FRecorder;
  Integer FId;
  bool FPlaying = false, FLoop = false, FSpatial = false;
  Single FVolume = 1, FPitch = 1, FPriority = 0, FOffset = 0;
  TSoundBufferBackend *FBuffer = nullptr;
};

class TRecordingSoundBackend : public TSoundEngineBackend {
  ZELMAR_CLASS_NAME(TRecordingSoundBackend)
public:
  TRecordingSoundBackend() = default;
  ~TRecordingSoundBackend() override;

  bool ContextOpen(const std::string &Device, std::string &Information,
                   std::string &InformationSummary) override;
  void ContextClose() override;
  std::unique_ptr<TSoundBufferBackend> CreateBuffer(TSoundLoading SoundLoading) override;
  std::unique_ptr<TSoundSourceBackend> CreateSource() override;
  void DetectDevices(TSoundDeviceList &Devices) override;
  void Update() override;
  void SetVolume(Single Value) override;
  void SetDistanceModel(TSoundDistanceModel Value) override;
  void SetDopplerFactor(Single Value) override;
  void SetListener(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up) override;
  void UserInteraction() override;

  // Behaviour ---------------------------------------------------------------
  /* ContextOpen succeeds (default true); when false it answers "Recording backend refused". */
  bool OpenSucceeds = true;
  /* Sources ContextOpen accepts before raising ENoMoreSources; -1: no limit. */
  Integer MaxSources = -1;
  /* Devices DetectDevices lists (name, caption). */
  std::vector<std::pair<std::string, std::string>> Devices;

  // What happened -----------------------------------------------------------
  /* Every call, in order. */
  std::vector<std::string> Calls;
  /* How many recorded calls start with Prefix. */
  Integer CountCalls(const std::string &Prefix) const;
  void ClearCalls() { Calls.clear(); }
  /* The sources alive now, in creation order. */
  const std::vector<TRecordingSoundSource *> &Sources() const { return FSources; }
  TRecordingSoundSource *Source(Integer Index) const { return FSources.at(static_cast<size_t>(Index)); }
  /* Sources whose voice is open now. */
  Integer OpenSources() const { return FOpenSources; }
  bool ContextIsOpen() const { return FContextIsOpen; }

  void Record(const std::string &Call) { Calls.push_back(Call); }

private:
  friend class TRecordingSoundSource;
  std::vector<TRecordingSoundSource *> FSources;
  Integer FOpenSources = 0;
  Integer FNextSourceId = 1;
  Integer FNextBufferId = 1;
  bool FContextIsOpen = false;
};

} // namespace zelmar
