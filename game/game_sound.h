#pragma once
// The game's sound table: the 23 effects by name and the calls the rules make.
// For now the table plays nothing: PlaySfx drops every request and the music
// never starts; the enabled flags are kept so that the menus' switches work.
// The table over the sound engine replaces the bodies in game_sound.cpp.
// Main thread only.

#include "engine/base/base_types.h"

namespace zelmar::game {

enum TSfx : Integer {
  sfxClick,
  sfxPlace,
  sfxUpgrade,
  sfxSell,
  sfxError,
  sfxYarn,
  sfxLaser,
  sfxCatnip,
  sfxTuna,
  sfxBoom,
  sfxHit,
  sfxSqueak,
  sfxSwat,
  sfxMeow,
  sfxNom,
  sfxHorn,
  sfxCleared,
  sfxWin,
  sfxLose,
  sfxClink,
  sfxSnap,
  sfxSquirt,
  sfxZap
};
constexpr Integer SfxCount = 23;

/* Builds the table once; later calls do nothing. */
void InitSounds();
/* Plays one effect, subject to its minimum interval; never raises. */
void PlaySfx(TSfx Sfx, Single Pitch = 1, Single Volume = 1);
/* Advances the table's clock (the frame time after its clamp to 0.1 s). */
void AdvanceSfxClock(Single Seconds);
void SetSoundEnabled(bool Value);
bool SoundEnabled();
/* Also starts or stops the music at once. */
void SetMusicEnabled(bool Value);
bool MusicEnabled();
/* Shutdown: stops the music and forgets the table. */
void FinalizeGameSound();

} // namespace zelmar::game
