#pragma once
// The classes through which everything above the engine plays sound.
// TZelmarSound is a sound asset: a component with a URL and default playback
// settings, holding one reference to the engine's buffer for that URL, that
// tells its listeners when the buffer or a setting changes. TZelmarPlayingSound
// is one playback of such an asset, with its own volume, pitch, priority and
// looping; it reports its end through OnStop and may free itself then.
//
//   auto *P = new TZelmarPlayingSound(nullptr);
//   P->SetSound(Music);
//   P->SetLoop(true);
//   SoundEngine().Play(P);
//   ...
//   P->Stop(); // OnStop runs
//
// Main thread only.

#include <string>

#include "engine/audio/sound_allocator.h"
#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/delegate.h"

namespace zelmar {

class TZelmarSound;

/* What a sound reports to its listeners. */
enum TSoundChange { scAfterBufferCreated, scBeforeBufferDestroyed, scAfterOther };

using TZelmarSoundChangeEvent = TDelegate<void(TZelmarSound *Sender, TSoundChange Change)>;

/* Listeners of a sound; called last added first, and a listener may remove itself. */
class TZelmarSoundChangeEventList : public TCallbackList<TZelmarSoundChangeEvent> {
public:
  void ExecuteBackward(TZelmarSound *Sender, TSoundChange Change) const;
};

class TZelmarSound : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarSound, TZelmarComponent)
public:
  explicit TZelmarSound(TComponent *AOwner);
  /* Tells the listeners the buffer goes (scBeforeBufferDestroyed) and releases it. */
  ~TZelmarSound() override;

  static void PublishProperties(TPropertyBuilder<TZelmarSound> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The sound file; setting it (re)loads the buffer. A file that cannot be read
     is a warning and leaves the sound silent. */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  /* Decode while playing (for long sounds such as music); setting it reloads the buffer. */
  bool Stream() const { return FStream; }
  void SetStream(bool Value);
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  Single Pitch() const { return FPitch; }
  void SetPitch(Single Value);
  /* 0..1, higher wins a source. */
  Single Priority() const { return FPriority; }
  void SetPriority(Single Value);
  Single ReferenceDistance() const { return FReferenceDistance; }
  void SetReferenceDistance(Single Value);
  Single MaxDistance() const { return FMaxDistance; }
  void SetMaxDistance(Single Value);
  Single MinGain() const { return FMinGain; }
  void SetMinGain(Single Value);
  Single MaxGain() const { return FMaxGain; }
  void SetMaxGain(Single Value);

  /* Sets Url to a data: URL holding the whole of Stream with MimeType. */
  void LoadFromStream(TStream &Stream, const std::string &MimeType);

  /* Seconds of the buffer; -1 without one. */
  Single Duration() const;
  /* 0 without a buffer. */
  Cardinal Channels() const;
  Single Frequency() const;
  /* The engine's buffer this sound holds, or null. */
  TInternalSoundBuffer *Buffer() const { return FBuffer; }

  void AddChangeNotification(const TZelmarSoundChangeEvent &Notify) { FChangeNotifications.Add(Notify); }
  void RemoveChangeNotification(const TZelmarSoundChangeEvent &Notify)
  {
    FChangeNotifications.Remove(Notify);
  }

protected:
  void Loaded() override;

private:
  void ReloadBuffer();
  void DoChange(TSoundChange Change);
  bool CanReload() const;

  std::string FUrl;
  bool FStream = false;
  Single FVolume = 1, FPitch = 1, FPriority = 0.5f, FReferenceDistance = 1, FMaxDistance = 10000;
  Single FMinGain = 0, FMaxGain = 1;
  TInternalSoundBuffer *FBuffer = nullptr;
  TZelmarSoundChangeEventList FChangeNotifications;
};

class TZelmarPlayingSound;
using TZelmarPlayingSoundEvent = TDelegate<void(TZelmarPlayingSound *Sender)>;

class TZelmarPlayingSound : public TComponent {
  ZELMAR_PUBLISHED(TZelmarPlayingSound, TComponent)
public:
  explicit TZelmarPlayingSound(TComponent *AOwner);
  /* A playing sound freed while playing stops (OnStop runs once). */
  ~TZelmarPlayingSound() override;
  void BeforeDestruction() override;

  /* The sound to play. While not playing it must outlive this object; while
     playing, freeing it stops the playback. Cannot change during playback (Exception). */
  TZelmarSound *Sound() const { return FSound; }
  void SetSound(TZelmarSound *Value);
  bool Loop() const { return FLoop; }
  void SetLoop(bool Value);
  /* Multiplied by the sound's values (default 1 each). */
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  Single Pitch() const { return FPitch; }
  void SetPitch(Single Value);
  Single Priority() const { return FPriority; }
  void SetPriority(Single Value);
  /* Free this object when the playback ends. Cannot change during playback. */
  bool FreeOnStop() const { return FFreeOnStop; }
  void SetFreeOnStop(bool Value);
  /* Called when the playback ends. Cannot change during playback. */
  const TZelmarPlayingSoundEvent &OnStop() const { return FOnStop; }
  void SetOnStop(const TZelmarPlayingSoundEvent &Value);

  bool Playing() const { return FInternalSource != nullptr; }
  /* The engine's source of the current playback, or null when not playing. */
  TInternalSoundSource *InternalSource() const { return FInternalSource; }
  /* The playing position in seconds; 0 when not playing, where writes are ignored. */
  Single Offset() const;
  void SetOffset(Single Value);
  /* Ends the playback (OnStop runs); nothing when not playing. */
  void Stop();

  virtual Single FinalVolume() const;
  virtual Single FinalPitch() const;
  virtual Single FinalPriority() const;

protected:
  /* OnStop, then freeing this object when FreeOnStop. */
  virtual void DoStop();

private:
  friend class TSoundEngine;
  void Start(TInternalSoundSource *Source);
  void SourceRelease(TInternalSoundSource *Sender);
  void SoundChange(TZelmarSound *Sender, TSoundChange Change);
  void ApplyChanges();

  TZelmarSound *FSound = nullptr;
  bool FLoop = false;
  Single FVolume = 1, FPitch = 1, FPriority = 1;
  bool FFreeOnStop = false;
  TZelmarPlayingSoundEvent FOnStop;
  TInternalSoundSource *FInternalSource = nullptr;
};

} // namespace zelmar
