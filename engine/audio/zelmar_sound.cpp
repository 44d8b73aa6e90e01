/*
 * Turns a sound asset's URL into an engine buffer and runs playbacks of it on engine sources.
 * TZelmarSound owns one buffer reference and announces changes to its listeners;
 * TZelmarPlayingSound listens to its sound only between Start and SourceRelease, so a setting
 * change reaches the running source and the loss of the buffer ends the playback.
 * TSoundEngine::InternalPlay merges the settings of both objects, asks for a source and hands it
 * to Start. Every playback ends in DoStop, also one that found no buffer or no source, so OnStop
 * and FreeOnStop work the same in each case. DoStop may delete the playing sound, so callers must
 * not touch it afterwards.
 */
#include "engine/audio/zelmar_sound.h"

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/base/log.h"
#include "engine/files/data_uri.h"

namespace zelmar {

// TZelmarSoundChangeEventList -----------------------------------------------

void TZelmarSoundChangeEventList::ExecuteBackward(TZelmarSound *Sender, TSoundChange Change) const
{
  // A listener may remove itself (or others): the list skips removed entries.
  CallEach(true, Sender, Change);
}

// TZelmarSound --------------------------------------------------------------

TZelmarSound::TZelmarSound(TComponent *AOwner) : TZelmarComponent(AOwner) {}

TZelmarSound::~TZelmarSound()
{
  // Listeners hear this before the buffer goes, so playbacks stop while their source can still use
  // it. It is sent even when FBuffer is null.
  DoChange(scBeforeBufferDestroyed);
  if (TSoundEngine *Engine = SoundEngineIfExists()) {
    // A destructor cannot raise: a buffer of an engine that ended is only reported.
    try {
      Engine->FreeBuffer(FBuffer);
    } catch (const std::exception &E) {
      WriteWarning("Sound", E.what());
    }
  }
}

void TZelmarSound::PublishProperties(TPropertyBuilder<TZelmarSound> &P)
{
  // The defaults repeat the field initializers in the class and must change together with them.
  // MinGain and MaxGain are not registered here.
  P.Property("Url", &TZelmarSound::Url, &TZelmarSound::SetUrl);
  P.Property("Stream", &TZelmarSound::Stream, &TZelmarSound::SetStream).Default(false);
  P.Property("Volume", &TZelmarSound::Volume, &TZelmarSound::SetVolume).Default(1.0f);
  P.Property("Pitch", &TZelmarSound::Pitch, &TZelmarSound::SetPitch).Default(1.0f);
  P.Property("Priority", &TZelmarSound::Priority, &TZelmarSound::SetPriority).Default(0.5f);
  P.Property("ReferenceDistance", &TZelmarSound::ReferenceDistance, &TZelmarSound::SetReferenceDistance)
      .Default(1.0f);
  P.Property("MaxDistance", &TZelmarSound::MaxDistance, &TZelmarSound::SetMaxDistance).Default(10000.0f);
}

TPropertySections TZelmarSound::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Url" || PropertyName == "Stream" || PropertyName == "Volume" ||
      PropertyName == "Pitch" || PropertyName == "Priority" || PropertyName == "ReferenceDistance" ||
      PropertyName == "MaxDistance")
    return {psBasic};
  return TZelmarComponent::PropertySections(PropertyName);
}

bool TZelmarSound::CanReload() const
{
  // False while the component is being read or destroyed. The setters then only store their
  // values, and Loaded makes one buffer from the final Url and Stream instead of one for each
  // property read.
  const TComponentState S = ComponentState();
  return !IsLoading() && !S.Contains(csLoading) && !S.Contains(csReading) && !S.Contains(csDestroying);
}

void TZelmarSound::ReloadBuffer()
{
  // The old buffer is announced and released before the new one is requested, so a running
  // playback of this sound ends here and is not resumed. With an empty FUrl nothing is loaded and
  // scAfterBufferCreated is not sent.
  if (FBuffer) {
    DoChange(scBeforeBufferDestroyed);
    SoundEngine().FreeBuffer(FBuffer);
  }
  if (!FUrl.empty()) {
    FBuffer = SoundEngine().LoadBuffer(FUrl, FStream ? slStreaming : slComplete, false);
    DoChange(scAfterBufferCreated);
  }
}

void TZelmarSound::Loaded()
{
  TZelmarComponent::Loaded();
  ReloadBuffer();
}

void TZelmarSound::DoChange(TSoundChange Change)
{
  FChangeNotifications.ExecuteBackward(this, Change);
}

void TZelmarSound::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  FUrl = Value;
  if (CanReload())
    ReloadBuffer();
}

void TZelmarSound::SetStream(bool Value)
{
  if (Value == FStream)
    return;
  FStream = Value;
  if (CanReload())
    ReloadBuffer();
}

// Generates setters that store the value and send scAfterOther, which makes running playbacks push
// it to their sources. An equal value sends nothing. The macro argument names both the setter and
// the field: Volume gives SetVolume and FVolume.
#define ZELMAR_SOUND_FLOAT_SETTER(Name)                                                                      \
  void TZelmarSound::Set##Name(Single Value)                                                                 \
  {                                                                                                          \
    if (Value != F##Name) {                                                                                  \
      F##Name = Value;                                                                                       \
      DoChange(scAfterOther);                                                                                \
    }                                                                                                        \
  }
ZELMAR_SOUND_FLOAT_SETTER(Volume)
ZELMAR_SOUND_FLOAT_SETTER(Pitch)
ZELMAR_SOUND_FLOAT_SETTER(Priority)
ZELMAR_SOUND_FLOAT_SETTER(ReferenceDistance)
ZELMAR_SOUND_FLOAT_SETTER(MaxDistance)
ZELMAR_SOUND_FLOAT_SETTER(MinGain)
ZELMAR_SOUND_FLOAT_SETTER(MaxGain)
#undef ZELMAR_SOUND_FLOAT_SETTER

void TZelmarSound::LoadFromStream(TStream &Stream, const std::string &MimeType)
{
  // Going through SetUrl gives the usual reload rules: an equal data URL changes nothing, and
  // during loading the buffer waits for Loaded.
  SetUrl(StreamToDataUri(Stream, MimeType));
}

Single TZelmarSound::Duration() const
{
  return FBuffer ? static_cast<Single>(FBuffer->Duration()) : -1.0f;
}

Cardinal TZelmarSound::Channels() const
{
  return FBuffer ? FBuffer->Channels() : 0;
}

Single TZelmarSound::Frequency() const
{
  return FBuffer ? FBuffer->Frequency() : 0;
}

// TZelmarPlayingSound -------------------------------------------------------

TZelmarPlayingSound::TZelmarPlayingSound(TComponent *AOwner) : TComponent(AOwner) {}

void TZelmarPlayingSound::BeforeDestruction()
{
  // Cleared before Stop, because DoStop would otherwise delete an object that is already being
  // destroyed. When DoStop itself started the deletion, FInternalSource is already null and Stop
  // does nothing, so OnStop does not run twice.
  FFreeOnStop = false;
  Stop();
  TComponent::BeforeDestruction();
}

TZelmarPlayingSound::~TZelmarPlayingSound()
{
  // Reached without BeforeDestruction only when not freed through delete.
  FFreeOnStop = false;
  Stop();
}

void TZelmarPlayingSound::SetSound(TZelmarSound *Value)
{
  // The equality test comes before the playing test, so assigning the current sound during
  // playback is allowed. A real change is refused because the change notification is registered
  // with the old FSound and must be removed from that same object.
  if (Value == FSound)
    return;
  if (Playing())
    throw Exception("Cannot change TZelmarPlayingSound.Sound during playback");
  FSound = Value;
}

void TZelmarPlayingSound::SetFreeOnStop(bool Value)
{
  if (Value == FFreeOnStop)
    return;
  if (Playing())
    throw Exception("Cannot change TZelmarPlayingSound.FreeOnStop during playback");
  FFreeOnStop = Value;
}

void TZelmarPlayingSound::SetOnStop(const TZelmarPlayingSoundEvent &Value)
{
  if (Value == FOnStop)
    return;
  if (Playing())
    throw Exception("Cannot change TZelmarPlayingSound.OnStop during playback");
  FOnStop = Value;
}

void TZelmarPlayingSound::SetLoop(bool Value)
{
  if (Value == FLoop)
    return;
  // Loop belongs to the playback alone, so it goes straight to the source and not through
  // ApplyChanges.
  FLoop = Value;
  if (FInternalSource)
    FInternalSource->SetLoop(Value);
}

void TZelmarPlayingSound::SetVolume(Single Value)
{
  if (Value == FVolume)
    return;
  FVolume = Value;
  ApplyChanges();
}

void TZelmarPlayingSound::SetPitch(Single Value)
{
  if (Value == FPitch)
    return;
  FPitch = Value;
  ApplyChanges();
}

void TZelmarPlayingSound::SetPriority(Single Value)
{
  if (Value == FPriority)
    return;
  FPriority = Value;
  ApplyChanges();
}

Single TZelmarPlayingSound::Offset() const
{
  return FInternalSource ? FInternalSource->Offset() : 0.0f;
}

void TZelmarPlayingSound::SetOffset(Single Value)
{
  if (FInternalSource)
    FInternalSource->SetOffset(Value);
}

void TZelmarPlayingSound::Stop()
{
  // Releasing the source leads back through its release event to SourceRelease and DoStop, so with
  // FreeOnStop this object may be gone when the call returns.
  if (FInternalSource)
    FInternalSource->Release();
}

Single TZelmarPlayingSound::FinalVolume() const
{
  // The two volumes multiply: 0.5 here with 0.8 on the sound gives 0.4. Pitch and priority combine
  // in the same way, so an untouched playback has priority 1 * 0.5 = 0.5.
  return FSound ? FVolume * FSound->Volume() : FVolume;
}

Single TZelmarPlayingSound::FinalPitch() const
{
  return FSound ? FPitch * FSound->Pitch() : FPitch;
}

Single TZelmarPlayingSound::FinalPriority() const
{
  return FSound ? FPriority * FSound->Priority() : FPriority;
}

void TZelmarPlayingSound::DoStop()
{
  // FFreeOnStop is read after the handler returns, so a handler must not delete Sender itself. The
  // deletion comes last because no member may be used after it.
  if (FOnStop)
    FOnStop(this);
  if (FFreeOnStop)
    delete this;
}

void TZelmarPlayingSound::Start(TInternalSoundSource *Source)
{
  if (FInternalSource)
    throw Exception("Cannot start new TZelmarPlayingSound playback before previous one finished");
  FInternalSource = Source;
  // From here the source reports its end to SourceRelease, whether it was stopped or finished by
  // itself. The sound is listened to only while playing, and SourceRelease undoes both
  // registrations.
  Source->SetOnRelease(TInternalSoundSourceEvent::Method<&TZelmarPlayingSound::SourceRelease>(this));
  if (FSound)
    FSound->AddChangeNotification(TZelmarSoundChangeEvent::Method<&TZelmarPlayingSound::SoundChange>(this));
}

void TZelmarPlayingSound::SourceRelease(TInternalSoundSource *Sender)
{
  // All links are cut before DoStop. An OnStop handler therefore sees Playing() false and may
  // change the sound or play this object again, and a deletion leaves no delegate pointing here.
  if (FSound)
    FSound->RemoveChangeNotification(
        TZelmarSoundChangeEvent::Method<&TZelmarPlayingSound::SoundChange>(this));
  Sender->SetOnRelease(nullptr);
  FInternalSource = nullptr;
  DoStop();
}

void TZelmarPlayingSound::ApplyChanges()
{
  // When not playing there is nothing to update; InternalPlay reads the current values at the next
  // start.
  if (!FInternalSource)
    return;
  FInternalSource->SetVolume(FinalVolume());
  FInternalSource->SetPitch(FinalPitch());
  FInternalSource->SetPriority(FinalPriority());
  if (FSound) {
    FInternalSource->SetMinGain(FSound->MinGain());
    FInternalSource->SetMaxGain(FSound->MaxGain());
    FInternalSource->SetReferenceDistance(FSound->ReferenceDistance());
    FInternalSource->SetMaxDistance(FSound->MaxDistance());
  }
}

void TZelmarPlayingSound::SoundChange(TZelmarSound *, TSoundChange Change)
{
  switch (Change) {
  // Nothing to do: a playback of the previous buffer was already stopped by
  // scBeforeBufferDestroyed.
  case scAfterBufferCreated:
    break;
  case scBeforeBufferDestroyed:
    Stop();
    break;
  case scAfterOther:
    ApplyChanges();
    break;
  }
}

// The engine's play operations ----------------------------------------------

void TSoundEngine::Play(TZelmarSound *Sound)
{
  // No one else holds this object, so FreeOnStop is its only way to be freed. It is set before
  // Play because it cannot change during playback, and because Play may end at once.
  auto *PlayingSound = new TZelmarPlayingSound(nullptr);
  PlayingSound->SetSound(Sound);
  PlayingSound->SetFreeOnStop(true);
  Play(PlayingSound);
}

void TSoundEngine::Play(TZelmarPlayingSound *PlayingSound)
{
  // A non-spatial playback, so the zero position is only a placeholder.
  InternalPlay(PlayingSound, false, TVector3(0, 0, 0));
}

void TSoundEngine::InternalPlay(TZelmarPlayingSound *PlayingSound, bool Spatial, const TVector3 &Position)
{
  // Checked before a source is taken, so a second play cannot leave a source without its owner.
  if (PlayingSound->Playing())
    throw Exception("Cannot start new TZelmarPlayingSound playback before previous one finished");
  TZelmarSound *Sound = PlayingSound->Sound();
  // A missing sound or buffer counts as a playback that ended at once: OnStop runs and a
  // FreeOnStop object is deleted, so nothing may follow but the return.
  if (!Sound || !Sound->Buffer()) {
    PlayingSound->DoStop();
    return;
  }
  TPlaySoundParameters Parameters;
  Parameters.Buffer = Sound->Buffer();
  Parameters.Spatial = Spatial;
  Parameters.Position = Position;
  Parameters.Loop = PlayingSound->Loop();
  Parameters.SetPriority(PlayingSound->FinalPriority());
  Parameters.Pitch = PlayingSound->FinalPitch();
  Parameters.Volume = PlayingSound->FinalVolume();
  Parameters.MinGain = Sound->MinGain();
  Parameters.MaxGain = Sound->MaxGain();
  Parameters.ReferenceDistance = Sound->ReferenceDistance();
  Parameters.MaxDistance = Sound->MaxDistance();
  // A null source is handled as an immediate end too, so a caller waiting for OnStop is still
  // told.
  if (TInternalSoundSource *Source = PlaySound(Parameters))
    PlayingSound->Start(Source);
  else
    PlayingSound->DoStop();
}

} // namespace zelmar
