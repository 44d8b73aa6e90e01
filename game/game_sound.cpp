#include "game/game_sound.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/log.h"
#include "engine/window/application.h"

namespace zelmar::game {

namespace {

constexpr Single NotPlayedYet = -100.0f;
constexpr Single SfxVolumeScale = 0.6f;
constexpr Single MusicVolume = 0.3f;
// The effects keep the sound's default priority (0.5); the music's is above
// it, so the pool never hands the music's source to an effect.
constexpr Single MusicPriority = 1.0f;

// Owned by the application object; freed here at shutdown.
std::array<TZelmarSound *, SfxCount> FSfxSounds{};
TZelmarSound *FMusicSound = nullptr;
// Owned by the table; it does not free itself on stop.
TZelmarPlayingSound *FMusicPlaying = nullptr;
std::array<Single, SfxCount> FSfxLastPlayed{};
Single FSfxClock = 0;
bool FSoundAllowed = true;
bool FMusicAllowed = true;
bool FSoundsLoaded = false;

/* A sound owned by the application with Url set; a load that raises leaves it silent. */
TZelmarSound *NewSound(const std::string &Url, bool Stream)
{
  auto *Sound = new TZelmarSound(Application());
  try {
    if (Stream)
      Sound->SetStream(true);
    Sound->SetUrl(Url);
  } catch (const std::exception &E) {
    WriteWarning("Sound", "Cannot load \"" + Url + "\": " + E.what());
  }
  return Sound;
}

void StartMusic()
{
  if (!FSoundsLoaded || !FMusicAllowed || FMusicPlaying)
    return;
  try {
    FMusicPlaying = new TZelmarPlayingSound(nullptr);
    FMusicPlaying->SetSound(FMusicSound);
    FMusicPlaying->SetLoop(true);
    FMusicPlaying->SetVolume(MusicVolume);
    SoundEngine().Play(FMusicPlaying);
  } catch (const std::exception &E) {
    WriteWarning("Sound", std::string("Cannot start the music: ") + E.what());
  }
}

void StopMusic()
{
  if (!FMusicPlaying)
    return;
  // Freeing a playing sound stops it first.
  std::unique_ptr<TZelmarPlayingSound> Music(FMusicPlaying);
  FMusicPlaying = nullptr;
  try {
    Music->Stop();
  } catch (const std::exception &E) {
    WriteWarning("Sound", std::string("Cannot stop the music: ") + E.what());
  }
}

} // namespace

void InitSounds()
{
  if (FSoundsLoaded)
    return;
  FSoundsLoaded = true;
  for (Integer I = 0; I < SfxCount; ++I) {
    FSfxSounds[I] = NewSound(std::string("zelmar-data:/sfx/") + SfxNames[I] + ".wav", false);
    FSfxLastPlayed[I] = NotPlayedYet;
  }
  // Stream before Url: the file is opened for streaming from the start.
  FMusicSound = NewSound(MusicUrl, true);
  FMusicSound->SetPriority(MusicPriority);
}

void PlaySfx(TSfx Sfx, Single Pitch, Single Volume)
{
  if (!FSoundAllowed || !FSoundsLoaded || Sfx < 0 || Sfx >= SfxCount)
    return;
  const Single Elapsed = FSfxClock - FSfxLastPlayed[Sfx];
  if (Elapsed < SfxMinInterval[Sfx])
    return;
  FSfxLastPlayed[Sfx] = FSfxClock;
  try {
    auto Playing = std::make_unique<TZelmarPlayingSound>(nullptr);
    Playing->SetSound(FSfxSounds[Sfx]);
    Playing->SetPitch(Pitch);
    Playing->SetVolume(Volume * SfxVolumeScale);
    Playing->SetFreeOnStop(true);
    // From here the engine owns it: it frees it when it stops, at once when it cannot start.
    SoundEngine().Play(Playing.release());
  } catch (const std::exception &E) {
    WriteWarning("Sound", std::string("Cannot play \"") + SfxNames[Sfx] + "\": " + E.what());
  }
}

void AdvanceSfxClock(Single Seconds)
{
  FSfxClock += Seconds;
}

void SetSoundEnabled(bool Value)
{
  FSoundAllowed = Value;
}

bool SoundEnabled()
{
  return FSoundAllowed;
}

void SetMusicEnabled(bool Value)
{
  FMusicAllowed = Value;
  if (Value)
    StartMusic();
  else
    StopMusic();
}

bool MusicEnabled()
{
  return FMusicAllowed;
}

void FinalizeGameSound()
{
  StopMusic();
  // Sounds are freed before the engine ends (the application may outlive the game's shutdown).
  for (TZelmarSound *&Sound : FSfxSounds) {
    delete Sound;
    Sound = nullptr;
  }
  delete FMusicSound;
  FMusicSound = nullptr;
  FSfxLastPlayed.fill(NotPlayedYet);
  FSfxClock = 0;
  FSoundAllowed = true;
  FMusicAllowed = true;
  FSoundsLoaded = false;
}

bool SoundsLoaded()
{
  return FSoundsLoaded;
}

Single SfxClock()
{
  return FSfxClock;
}

Single SfxLastPlayed(TSfx Sfx)
{
  return Sfx >= 0 && Sfx < SfxCount ? FSfxLastPlayed[Sfx] : NotPlayedYet;
}

TZelmarPlayingSound *MusicPlaying()
{
  return FMusicPlaying;
}

} // namespace zelmar::game
