#pragma once
// The game's sound table: 23 short effects by name, each with a minimum time
// between two starts measured on the table's own clock, and one streamed,
// looped music track, all played through the sound engine. Every effect of
// the game goes through PlaySfx, which drops a request for an effect that
// started less than its minimum interval ago and never raises. The music
// plays at a priority above every effect, so no burst of effects takes its
// source. Main thread only.
//
//   InitSounds();
//   SetSoundEnabled(SaveData.SfxOn);
//   SetMusicEnabled(SaveData.MusicOn); // starts the music
//   PlaySfx(sfxSqueak, 1.8f);
//   AdvanceSfxClock(Dt);               // once per frame

#include "engine/base/base_types.h"

namespace zelmar {
class TZelmarPlayingSound;
}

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

/* The base name of each effect's file: "zelmar-data:/sfx/" + name + ".wav". */
inline constexpr const char *SfxNames[SfxCount] = {
    "click",   "place", "upgrade", "sell",   "error", "yarn",   "laser", "catnip",
    "tuna",    "boom",  "hit",     "squeak", "swat",  "meow",   "nom",   "horn",
    "cleared", "win",   "lose",    "clink",  "snap",  "squirt", "zap"};
/* Seconds that must pass between two starts of the same effect. */
inline constexpr Single SfxMinInterval[SfxCount] = {0.03f, 0.05f, 0.1f,  0.1f,  0.15f, 0.06f, 0.2f,  0.2f,
                                                    0.15f, 0.08f, 0.05f, 0.06f, 0.15f, 0.4f,  0.12f, 0.5f,
                                                    0.5f,  1.0f,  1.0f,  0.08f, 0.1f,  0.1f,  0.1f};
/* The music's file. */
inline constexpr const char *MusicUrl = "zelmar-data:/sfx/music.wav";

/* Builds the table once (loading every effect and opening the music for
   streaming); later calls do nothing. A file that cannot be read is a warning
   and leaves its sound silent. The music does not start here. */
void InitSounds();
/* Plays one effect at Pitch and Volume (scaled by 0.6), unless effects are off,
   the table is not built, or the effect started less than its minimum interval
   ago. Never raises: whatever the sound engine does, the request is dropped at worst. */
void PlaySfx(TSfx Sfx, Single Pitch = 1, Single Volume = 1);
/* Advances the table's clock (the frame time after its clamp to 0.1 s). */
void AdvanceSfxClock(Single Seconds);
/* Switching effects off leaves those already playing alone. */
void SetSoundEnabled(bool Value);
bool SoundEnabled();
/* Also starts or stops the music at once. */
void SetMusicEnabled(bool Value);
bool MusicEnabled();
/* Shutdown: stops the music, frees the sounds and forgets the table, so that
   the next InitSounds builds it afresh. */
void FinalizeGameSound();

// The table's state, for inspection -------------------------------------------

/* InitSounds has run. */
bool SoundsLoaded();
/* Seconds of the table's clock, 0 at start. */
Single SfxClock();
/* When Sfx last started on the table's clock; -100 until it first plays. */
Single SfxLastPlayed(TSfx Sfx);
/* The running music, or null. */
TZelmarPlayingSound *MusicPlaying();

} // namespace zelmar::game
