#include "game/game_sound.h"

namespace zelmar::game {

namespace {
bool SoundAllowed = true;
bool MusicAllowed = true;
} // namespace

void InitSounds() {}

void PlaySfx(TSfx, Single, Single) {}

void AdvanceSfxClock(Single) {}

void SetSoundEnabled(bool Value)
{
  SoundAllowed = Value;
}

bool SoundEnabled()
{
  return SoundAllowed;
}

void SetMusicEnabled(bool Value)
{
  MusicAllowed = Value;
}

bool MusicEnabled()
{
  return MusicAllowed;
}

void FinalizeGameSound()
{
  SoundAllowed = true;
  MusicAllowed = true;
}

} // namespace zelmar::game
