#pragma once
// TZelmarSoundSource: a behaviour that plays sounds at the position of its
// parent transform. One looping sound (Sound) keeps playing while SoundPlaying
// is true and the source has a parent; Play starts any number of further
// sounds. Every sound it plays is a TZelmarPlayingSoundSource, which follows
// the parent's world position each frame (when spatial), gets a velocity for
// the Doppler effect, and has its volume, pitch and priority scaled by the
// source's.
//
//   auto *Source = new TZelmarSoundSource(Owner);
//   Source->SetSound(Engine);      // loops at the transform
//   Transform->AddBehavior(Source);
//   Source->Play(Explosion);       // one shot, frees itself when done
//
// Main thread only.

#include <string>
#include <vector>

#include "engine/audio/zelmar_sound.h"
#include "engine/math/vectors.h"
#include "engine/transform/behavior.h"

namespace zelmar {

class TZelmarSoundSource;

/* One playback started by a TZelmarSoundSource. */
class TZelmarPlayingSoundSource : public TZelmarPlayingSound {
  ZELMAR_PUBLISHED(TZelmarPlayingSoundSource, TZelmarPlayingSound)
public:
  explicit TZelmarPlayingSoundSource(TComponent *AOwner);

  /* Follow the parent's position each frame; stopped when the source is destroyed. */
  bool Follow = true;
  /* Where between the parent's Translation (0) and its Middle (1) the sound sits. */
  Single SoundHeight = 0;

  /* The source playing this, or null when detached. */
  TZelmarSoundSource *Source() const { return FSource; }

  Single FinalVolume() const override;
  Single FinalPitch() const override;
  Single FinalPriority() const override;

protected:
  void DoStop() override;

private:
  friend class TZelmarSoundSource;
  TZelmarSoundSource *FSource = nullptr;
  TVector3 FPreviousPosition{0, 0, 0};
  bool FPreviousPositionValid = false;
};

class TZelmarSoundSource : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarSoundSource, TZelmarBehavior)
public:
  explicit TZelmarSoundSource(TComponent *AOwner);
  /* Stops every following instance, detaches the others, lets go of Sound. */
  void BeforeDestruction() override;

  static void PublishProperties(TPropertyBuilder<TZelmarSoundSource> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The looping sound; free-notified. */
  TZelmarSound *Sound() const { return FSound; }
  void SetSound(TZelmarSound *Value);
  /* Keep Sound playing in a loop. */
  bool SoundPlaying() const { return FSoundPlaying; }
  void SetSoundPlaying(bool Value);
  /* Play at the parent's position; false plays without position. */
  bool Spatial() const { return FSpatial; }
  void SetSpatial(bool Value);
  /* Multiply each playing instance's volume, pitch and priority. */
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  Single Pitch() const { return FPitch; }
  void SetPitch(Single Value);
  Single Priority() const { return FPriority; }
  void SetPriority(Single Value);

  /* Plays Sound once at the parent; the playback frees itself when it ends. */
  void Play(TZelmarSound *Sound);
  /* Plays PlayingSound at the parent. Raises Exception without a parent. */
  void Play(TZelmarPlayingSoundSource *PlayingSound);

  /* The looping instance of Sound, or null. */
  TZelmarPlayingSoundSource *LoopingInstance() const { return FLoopingInstance; }

  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;
  void ParentAfterAttach() override;
  void ParentBeforeDetach() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TZelmarPlayingSoundSource;
  TVector3 InstancePosition(const TZelmarPlayingSoundSource &Instance) const;
  void StartLoop();
  void StopLoop();
  void SoundChange(TZelmarSound *Sender, TSoundChange Change);

  TZelmarSound *FSound = nullptr;
  bool FSoundPlaying = true;
  bool FSpatial = true;
  Single FVolume = 1, FPitch = 1, FPriority = 1;
  std::vector<TZelmarPlayingSoundSource *> FPlaying;
  TZelmarPlayingSoundSource *FLoopingInstance = nullptr;
};

/* Registers the behaviours (sound source, billboard, stick to surface) for component files. */
void RegisterSoundSourceComponent();

} // namespace zelmar
