#pragma once
// The game's save store: three save slots (campaign records, stars, Tuna
// Tokens, purchases, the chosen costume and hero cat), the settings shared by
// the slots, and one snapshot of an unfinished level per slot, all in the user
// configuration zelmar-config:/admiral_fudge.conf. SaveData holds the active
// slot and the shared settings in memory. Main thread only.
//
// Keys: the first slot's at the root element, the second's and third's below
// "slot2" and "slot3" (SlotKey). Slot and shared values are written with the
// set-or-delete policy (an attribute equal to its default is removed); the
// snapshot below "run" is always written.

#include <array>
#include <string>

#include "engine/base/base_types.h"

namespace zelmar::game {

constexpr Integer SaveSlotCount = 3;
constexpr Integer SaveLevelCount = 8;
constexpr Integer SaveDifficultyCount = 3;
constexpr Integer PerkCount = 4;

struct TBest {
  Integer BestWave = 0;    // highest campaign wave reached; 20 after a win
  Integer Wins = 0;        // number of wins
  Integer BestTin = 0;     // most food left in the tin at a win
  Integer BestScore = 0;   // best weighted score of a run
  Integer BestEndless = 0; // highest wave reached in endless mode
};

struct TSaveData {
  std::array<std::array<TBest, SaveDifficultyCount>, SaveLevelCount> Best;
  Integer Difficulty;
  Integer Map;
  std::array<Integer, SaveLevelCount> Stars;
  Integer Tokens;
  Cardinal OwnedCostumes; // bit i: costume i owned
  Cardinal OwnedAvatars;  // bit i: hero cat i owned
  std::array<Integer, PerkCount> Perks;
  Cardinal OwnedWeapons; // bit i: weapon kind i owned
  Integer Costume;
  Integer Avatar;
  Integer ActiveSlot; // shared
  bool Created;
  bool SfxOn;    // shared
  bool MusicOn;  // shared
  bool TwistsOn; // shared
};

/* The slot summary that the slot page shows. */
struct TSlotInfo {
  bool Created = false;
  Integer Tokens = 0;
  Integer Stars = 0;    // sum of the eight star counts
  Integer Levels = 0;   // levels with at least one star
  Integer BestWave = 0; // largest BestWave over every level and difficulty
};

/* The snapshot of an unfinished level. */
struct TRunSnap {
  Integer Map = 0;
  Integer Diff = 0;
  Integer Wave = 0;
  Integer Coins = 0;
  Integer Food = 0;
  Integer Score = 0;
  Integer Banked = 0;
  Integer Twist = 0;
  Cardinal Seen = 0;
  std::string Themes; // one digit per wave 1..999
  std::string Towers; // "%d,%d,%d,%d,%d,%d;" per weapon
  bool operator==(const TRunSnap &) const = default;
};

/* The active slot and the shared settings; all zero until LoadProgress. */
extern TSaveData SaveData;

/* Start-up: the store may write again (after FinalizeSaveStore). */
void InitializeSaveStore();
/* Shutdown: SaveData back to zero, and until InitializeSaveStore every routine
   below that writes the configuration leaves it alone (with a warning): a write
   then would store the zeroed data over the player's. */
void FinalizeSaveStore();

/* Name for slot 0, "slot%d/" + Name (Slot + 1) for the others. */
std::string SlotKey(Integer Slot, const std::string &Name);

/* Every per-slot field to its default, Created false; ActiveSlot and the shared settings stay. */
void ResetSaveData();
/* ResetSaveData, then the slot's keys, repaired into their ranges. */
void LoadSlot(Integer Slot);
/* Writes every per-slot field into the slot's keys (the document only, not the file). */
void SaveSlot(Integer Slot);
/* Loads the user configuration, the shared settings and the active slot. A file
   that is no configuration is moved aside and the game starts fresh (DamagedSaveCopy). */
void LoadProgress();
/* The file the last LoadProgress moved a damaged save file to; empty when it was sound. */
std::string DamagedSaveCopy();
/* Created := true; writes the active slot and the shared settings, then saves the file. */
void SaveProgress();
/* The summary of any slot; SaveData stays as it was. */
TSlotInfo GetSlotInfo(Integer Slot);
/* SaveData.Best of a level and difficulty, both clamped into their ranges. */
const TBest &BestOf(Integer Level, Integer Difficulty);
/* Makes another slot active: stores the old slot, loads the new one, saves the file. */
void SetActiveSlot(Integer Slot);
/* Erases a slot: its values, its snapshot and, for slot 0, the legacy keys; saves the file. */
void ClearSlot(Integer Slot);
/* ClearSlot, SetActiveSlot, Created := true, SaveProgress. */
void NewGameInSlot(Integer Slot);

// The slot actions without touching the configuration: SaveData changes as
// the persisting forms above would change it, the document and the file stay.
void SetActiveSlotInMemory(Integer Slot);
void ClearSlotInMemory(Integer Slot);
void NewGameInSlotInMemory(Integer Slot);

/* True (and SaveProgress) when Wave beats the campaign best of the level and difficulty. */
bool RecordWave(Integer Level, Integer Difficulty, Integer Wave);
/* The same against the endless best. */
bool RecordEndless(Integer Level, Integer Difficulty, Integer Wave);
/* Wins += 1, BestTin := max, BestWave := Waves; SaveProgress. */
void RecordWin(Integer Level, Integer Difficulty, Integer Tin, Integer Waves);

/* Replaces the active slot's snapshot; SaveProgress. */
void SaveRun(const TRunSnap &Snap);
/* The active slot's snapshot, repaired; true when its wave is above 0. */
bool LoadRun(TRunSnap &Snap);
/* Drops the active slot's snapshot and saves the file. */
void ClearRun();

} // namespace zelmar::game
