/*
 * Plays sounds at the place of the transform the behaviour is attached to, and keeps one looping
 * instance for its own Sound. Play links an instance to the source and hands it to the sound
 * engine, Update then moves it along with the transform, and DoStop unlinks it. Every event that
 * could allow the loop to begin calls StartLoop, which checks all the conditions itself. FPlaying
 * and each instance's FSource point at each other and have to change together.
 */
#include "engine/viewport/sound_source_behavior.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/sound_allocator.h"
#include "engine/transform/billboard.h"
#include "engine/transform/stick_to_surface.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/base/exceptions.h"
#include "engine/files/serializable_components.h"
#include "engine/transform/transform.h"

namespace zelmar {

// TZelmarPlayingSoundSource --------------------------------------------------

TZelmarPlayingSoundSource::TZelmarPlayingSoundSource(TComponent *AOwner) : TZelmarPlayingSound(AOwner) {}

// Multiplies in the source's volume while linked: 0.8 from the base and 0.5 from the source give
// 0.4. Once FSource is null only the base value counts. Pitch and priority work the same way.
Single TZelmarPlayingSoundSource::FinalVolume() const
{
  const Single V = TZelmarPlayingSound::FinalVolume();
  return FSource ? V * FSource->Volume() : V;
}

Single TZelmarPlayingSoundSource::FinalPitch() const
{
  const Single V = TZelmarPlayingSound::FinalPitch();
  return FSource ? V * FSource->Pitch() : V;
}

Single TZelmarPlayingSoundSource::FinalPriority() const
{
  const Single V = TZelmarPlayingSound::FinalPriority();
  return FSource ? V * FSource->Priority() : V;
}

// Unlinks before the base call, because no member may be touched once the object might be freed.
void TZelmarPlayingSoundSource::DoStop()
{
  if (FSource) {
    std::erase(FSource->FPlaying, this);
    if (FSource->FLoopingInstance == this)
      FSource->FLoopingInstance = nullptr;
    FSource = nullptr;
  }
  TZelmarPlayingSound::DoStop(); // may free this object
}

// TZelmarSoundSource ---------------------------------------------------------

TZelmarSoundSource::TZelmarSoundSource(TComponent *AOwner) : TZelmarBehavior(AOwner) {}

void TZelmarSoundSource::BeforeDestruction()
{
  // Detach every instance first, so that stopping one does not touch the list.
  const std::vector<TZelmarPlayingSoundSource *> Instances = std::move(FPlaying);
  FPlaying.clear();
  FLoopingInstance = nullptr;
  for (TZelmarPlayingSoundSource *Instance : Instances) {
    Instance->FSource = nullptr;
    // An instance that does not follow the transform is left playing, now without a source.
    if (Instance->Follow)
      Instance->Stop(); // may free Instance
  }
  // Unsubscribes from the sound, which would otherwise keep a listener pointing at this destroyed
  // object.
  SetSound(nullptr);
  TZelmarBehavior::BeforeDestruction();
}

void TZelmarSoundSource::PublishProperties(TPropertyBuilder<TZelmarSoundSource> &P)
{
  using T = TZelmarSoundSource;
  P.Property("Sound", &T::Sound, &T::SetSound);
  P.Property("SoundPlaying", &T::SoundPlaying, &T::SetSoundPlaying).Default(true);
  P.Property("Spatial", &T::Spatial, &T::SetSpatial).Default(true);
  P.Property("Volume", &T::Volume, &T::SetVolume).Default(1.0f);
  P.Property("Pitch", &T::Pitch, &T::SetPitch).Default(1.0f);
  P.Property("Priority", &T::Priority, &T::SetPriority).Default(1.0f);
}

TPropertySections TZelmarSoundSource::PropertySections(const std::string &PropertyName) const
{
  // These strings repeat the names in PublishProperties; a name missing here gets the base class's
  // sections.
  if (PropertyName == "Sound" || PropertyName == "Spatial" || PropertyName == "Volume" ||
      PropertyName == "Pitch" || PropertyName == "Priority" || PropertyName == "SoundPlaying")
    return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

void TZelmarSoundSource::SetSound(TZelmarSound *Value)
{
  if (Value == FSound)
    return;
  const auto Listener = TZelmarSoundChangeEvent::Method<&TZelmarSoundSource::SoundChange>(this);
  if (FSound) {
    // If the old loop stayed, FLoopingInstance would still be set and the StartLoop below would
    // return without playing the new sound.
    StopLoop();
    FSound->RemoveChangeNotification(Listener);
    FSound->RemoveFreeNotification(this);
  }
  FSound = Value;
  if (FSound) {
    FSound->AddChangeNotification(Listener);
    FSound->FreeNotification(this);
    StartLoop();
  }
}

void TZelmarSoundSource::SetSoundPlaying(bool Value)
{
  if (Value == FSoundPlaying)
    return;
  // Stored before StartLoop, which reads it. Switching on again makes a new instance and does not
  // resume the old one.
  FSoundPlaying = Value;
  if (Value)
    StartLoop();
  else
    StopLoop();
}

void TZelmarSoundSource::SetSpatial(bool Value)
{
  if (Value == FSpatial)
    return;
  FSpatial = Value;
  // Only the loop is changed; other instances keep the setting Play passed for them.
  if (FLoopingInstance && FLoopingInstance->InternalSource())
    FLoopingInstance->InternalSource()->SetSpatial(Value);
}

void TZelmarSoundSource::SetVolume(Single Value)
{
  if (Value == FVolume)
    return;
  // Stored first, because FinalVolume below reads it through FSource.
  FVolume = Value;
  if (FLoopingInstance && FLoopingInstance->InternalSource())
    FLoopingInstance->InternalSource()->SetVolume(FLoopingInstance->FinalVolume());
}

void TZelmarSoundSource::SetPitch(Single Value)
{
  if (Value == FPitch)
    return;
  FPitch = Value;
  if (FLoopingInstance && FLoopingInstance->InternalSource())
    FLoopingInstance->InternalSource()->SetPitch(FLoopingInstance->FinalPitch());
}

void TZelmarSoundSource::SetPriority(Single Value)
{
  if (Value == FPriority)
    return;
  FPriority = Value;
  if (FLoopingInstance && FLoopingInstance->InternalSource())
    FLoopingInstance->InternalSource()->SetPriority(FLoopingInstance->FinalPriority());
}

namespace {

void CheckParent(const TZelmarTransform *Parent)
{
  if (!Parent)
    throw Exception("Do not play sounds from a TZelmarSoundSource not attached to any TZelmarTransform; use "
                    "SoundEngine.Play for sound playback without TZelmarSoundSource");
}

} // namespace

// Each call makes its own instance, so one sound can overlap itself; the instance frees itself
// when it stops.
void TZelmarSoundSource::Play(TZelmarSound *Sound)
{
  CheckParent(Parent()); // before the instance exists, so that raising leaks nothing
  auto *Instance = new TZelmarPlayingSoundSource(nullptr);
  Instance->SetSound(Sound);
  Instance->SetFreeOnStop(true);
  Play(Instance);
}

void TZelmarSoundSource::Play(TZelmarPlayingSoundSource *PlayingSound)
{
  CheckParent(Parent());
  const TVector3 Position = InstancePosition(*PlayingSound);
  // Linked before the engine call, so that the Final values already include the source's
  // multipliers and a stop during the call finds the instance in the list.
  PlayingSound->FSource = this;
  FPlaying.push_back(PlayingSound);
  SoundEngine().InternalPlay(PlayingSound, FSpatial, Position);
}

TVector3 TZelmarSoundSource::InstancePosition(const TZelmarPlayingSoundSource &Instance) const
{
  const TZelmarTransform *P = Parent();
  // Translation is in the space of the parent's own parent, hence LocalToWorld of Up and not of P.
  // SoundHeight slides the point towards Middle: with Translation at height 0, Middle at 2 and
  // SoundHeight 0.5, the sound sits at height 1.
  TVector3 Result = P->Translation();
  if (P->World() && Instance.SoundHeight != 0)
    Result = Result + (P->Middle() - Result) * Instance.SoundHeight;
  // Outside a world the parent's space has no world transformation (asking for it
  // raises): the sound stays at the local position then.
  if (const TZelmarTransform *Up = P->UniqueParent(); Up && Up->World())
    Result = Up->LocalToWorld(Result);
  return Result;
}

void TZelmarSoundSource::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarBehavior::Update(SecondsPassed, RemoveMe);
  // Index loop: setting a position does not stop a sound, but stay safe if the list shrinks.
  for (size_t I = 0; I < FPlaying.size(); ++I) {
    TZelmarPlayingSoundSource *Instance = FPlaying[I];
    TInternalSoundSource *Internal = Instance->InternalSource();
    if (Instance->FSource && Internal && Internal->Spatial() && Instance->Follow) {
      const TVector3 Position = InstancePosition(*Instance);
      Internal->SetPosition(Position);
      // Velocity needs a valid earlier position and a time step large enough to divide by. The
      // else branch below drops the stored position, so an instance that pauses following does not
      // get a speed from an outdated place.
      if (Instance->FPreviousPositionValid && SecondsPassed > 0.0001f) {
        TVector3 Velocity = (Position - Instance->FPreviousPosition) / SecondsPassed;
        const Single LengthSqr = Velocity.LengthSqr();
        // Caps the speed at 20 units per second, comparing squares (400 = 20 * 20). Moving 3 units
        // in 0.1 s gives 30, which is scaled by 20 / 30.
        if (LengthSqr > 400)
          Velocity = Velocity * (20 / std::sqrt(LengthSqr));
        Internal->SetVelocity(Velocity);
      }
      Instance->FPreviousPosition = Position;
      Instance->FPreviousPositionValid = true;
    } else
      Instance->FPreviousPositionValid = false;
  }
}

// Harmless to call at any time: it does nothing while a loop exists or while the sound, the
// playing flag or the parent is missing.
void TZelmarSoundSource::StartLoop()
{
  if (FLoopingInstance || !FSound || !FSoundPlaying || !Parent())
    return;
  auto *Instance = new TZelmarPlayingSoundSource(nullptr);
  Instance->SetSound(FSound);
  Instance->SetFreeOnStop(true);
  Instance->SetLoop(true);
  // Set before Play: if the instance stopped during that call, DoStop would clear the field,
  // whereas setting it afterwards could leave a pointer to a freed object.
  FLoopingInstance = Instance;
  Play(Instance);
}

void TZelmarSoundSource::StopLoop()
{
  if (FLoopingInstance)
    FLoopingInstance->Stop(); // its DoStop clears FLoopingInstance
}

void TZelmarSoundSource::SoundChange(TZelmarSound *, TSoundChange Change)
{
  // A loop already running is left alone; otherwise the new buffer is a chance to start one.
  if (Change == scAfterBufferCreated)
    StartLoop();
}

void TZelmarSoundSource::ParentAfterAttach()
{
  TZelmarBehavior::ParentAfterAttach();
  StartLoop();
  // A new parent may be somewhere else entirely, and that jump must not count as movement.
  for (TZelmarPlayingSoundSource *Instance : FPlaying)
    Instance->FPreviousPositionValid = false;
}

void TZelmarSoundSource::ParentBeforeDetach()
{
  // Stops only the loop; instances started through Play stay in the list.
  StopLoop();
  TZelmarBehavior::ParentBeforeDetach();
}

void TZelmarSoundSource::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarBehavior::Notification(AComponent, Operation);
  // The sound may be part-destroyed already: only forget it (its listener list goes with it).
  if (Operation == opRemove && AComponent && AComponent == FSound) {
    StopLoop();
    // Cleared directly, because SetSound would call back into the sound being removed.
    FSound = nullptr;
  }
}

// Also registers two behaviours from engine/transform, so one call covers all three.
void RegisterSoundSourceComponent()
{
  RegisterSerializableComponent(TZelmarSoundSource::StaticClassInfo(), "Sound Source");
  RegisterSerializableComponent(TZelmarBillboard::StaticClassInfo(), "Billboard");
  RegisterSerializableComponent(TZelmarStickToSurface::StaticClassInfo(), "Stick To Surface");
}

} // namespace zelmar
