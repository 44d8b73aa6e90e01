/*
 * Keeps the player's progress in the global SaveData and moves it to and from the user
 * configuration, one set of keys per save slot. SaveData holds the active slot's records plus the
 * settings shared by all slots; LoadProgress has to fill it before anything is recorded or saved.
 * LoadSlot reads into SaveData whichever slot is asked for, so functions that look at another slot
 * copy SaveData first and put it back. Changes reach the file only through the configuration's
 * Save, which SaveProgress and the slot and run functions call. After FinalizeSaveStore those
 * writers refuse to work until InitializeSaveStore runs again.
 */
#include "game/save_store.h"

#include <algorithm>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/user_config.h"
#include "game/game_numbers.h"

namespace zelmar::game {

TSaveData SaveData{};

namespace {

// Guards the file after shutdown: SaveData then holds plain defaults, and a late save would write
// them over the player's records.
bool StoreClosed = false;

/* False, with a warning, once the store is finalised. */
bool StoreOpen(const char *Routine)
{
  if (StoreClosed)
    WriteWarning("Save store",
                 std::string(Routine) + ": the save store is finalised, the file is left alone");
  return !StoreClosed;
}

constexpr Integer DefaultDifficulty = 1;
// Ownership masks with one bit per item index: 3 is items 0 and 1, and 15 is weapons 0 to 3. They
// match the items priced 0 in the shop tables.
constexpr Cardinal DefaultOwnedCostumes = 3;
constexpr Cardinal DefaultOwnedAvatars = 1;
constexpr Cardinal DefaultOwnedWeapons = 15;
// Keeps bit 31 out of use, because the masks are stored as signed integers.
constexpr Integer MaxItemIndex = 30;

// Level 3 on difficulty 2 gives "best_wave_3_2".
std::string LevelDiff(const char *Prefix, Integer Level, Integer Difficulty)
{
  return Prefix + FormatWithDot("%d_%d", {Level, Difficulty});
}

std::string Indexed(const char *Pattern, Integer Index)
{
  return FormatWithDot(Pattern, {Index});
}

bool InRange(Integer Level, Integer Difficulty)
{
  return Level >= 0 && Level < SaveLevelCount && Difficulty >= 0 && Difficulty < SaveDifficultyCount;
}

// The index test comes before the shift, since shifting by a negative or too large count is
// undefined; such an index simply counts as not owned.
bool Owns(Cardinal Set, Integer Index)
{
  return Index >= 0 && Index <= MaxItemIndex && ((Set >> Index) & 1u) != 0;
}

/* Every per-slot key of Slot as the defaults leave it: nothing. */
void WriteSlot(TZelmarConfig &Config, Integer Slot, const TSaveData &D)
{
  // A value equal to the default passed last is removed instead of stored. That default must
  // therefore match the one LoadSlot uses for the same key, or the value would change on its way
  // through the file.
  for (Integer L = 0; L < SaveLevelCount; ++L)
    for (Integer Df = 0; Df < SaveDifficultyCount; ++Df) {
      const TBest &B = D.Best[L][Df];
      Config.SetDeleteValueInteger(SlotKey(Slot, LevelDiff("best_wave_", L, Df)), B.BestWave, 0);
      Config.SetDeleteValueInteger(SlotKey(Slot, LevelDiff("wins_", L, Df)), B.Wins, 0);
      Config.SetDeleteValueInteger(SlotKey(Slot, LevelDiff("best_tin_", L, Df)), B.BestTin, 0);
      Config.SetDeleteValueInteger(SlotKey(Slot, LevelDiff("best_score_", L, Df)), B.BestScore, 0);
      Config.SetDeleteValueInteger(SlotKey(Slot, LevelDiff("best_endless_", L, Df)), B.BestEndless, 0);
    }
  Config.SetDeleteValueInteger(SlotKey(Slot, "difficulty"), D.Difficulty, DefaultDifficulty);
  Config.SetDeleteValueInteger(SlotKey(Slot, "map"), D.Map, 0);
  for (Integer L = 0; L < SaveLevelCount; ++L)
    Config.SetDeleteValueInteger(SlotKey(Slot, Indexed("stars_%d", L)), D.Stars[L], 0);
  Config.SetDeleteValueInteger(SlotKey(Slot, "tokens"), D.Tokens, 0);
  Config.SetDeleteValueInteger(SlotKey(Slot, "owned_costumes"), static_cast<Integer>(D.OwnedCostumes),
                               static_cast<Integer>(DefaultOwnedCostumes));
  Config.SetDeleteValueInteger(SlotKey(Slot, "owned_avatars"), static_cast<Integer>(D.OwnedAvatars),
                               static_cast<Integer>(DefaultOwnedAvatars));
  Config.SetDeleteValueInteger(SlotKey(Slot, "owned_weapons"), static_cast<Integer>(D.OwnedWeapons),
                               static_cast<Integer>(DefaultOwnedWeapons));
  for (Integer P = 0; P < PerkCount; ++P)
    Config.SetDeleteValueInteger(SlotKey(Slot, Indexed("perk_%d", P)), D.Perks[P], 0);
  Config.SetDeleteValueInteger(SlotKey(Slot, "costume"), D.Costume, 0);
  Config.SetDeleteValueInteger(SlotKey(Slot, "avatar"), D.Avatar, 0);
  Config.SetDeleteValueBoolean(SlotKey(Slot, "created"), D.Created, false);
}

// These keys carry no slot prefix, and neither do slot 0's, so a new per-slot key must not reuse
// one of these names.
void WriteShared(TZelmarConfig &Config)
{
  Config.SetDeleteValueBoolean("twist", SaveData.TwistsOn, true);
  Config.SetDeleteValueBoolean("sfx", SaveData.SfxOn, true);
  Config.SetDeleteValueBoolean("music", SaveData.MusicOn, true);
  Config.SetDeleteValueInteger("active_slot", SaveData.ActiveSlot, 0);
}

// Leaves ActiveSlot and the shared settings alone; ClearSlot and LoadSlot rely on that. A new
// per-slot field has to be added here, in WriteSlot and in LoadSlot.
void ResetSlotFields(TSaveData &D)
{
  for (auto &Level : D.Best)
    Level.fill(TBest());
  D.Difficulty = DefaultDifficulty;
  D.Map = 0;
  D.Stars.fill(0);
  D.Tokens = 0;
  D.OwnedCostumes = DefaultOwnedCostumes;
  D.OwnedAvatars = DefaultOwnedAvatars;
  D.Perks.fill(0);
  D.OwnedWeapons = DefaultOwnedWeapons;
  D.Costume = 0;
  D.Avatar = 0;
  D.Created = false;
}

} // namespace

// Only allows writing again; the data itself comes from LoadProgress.
void InitializeSaveStore()
{
  StoreClosed = false;
}

void FinalizeSaveStore()
{
  SaveData = TSaveData{};
  StoreClosed = true;
}

// Slot 0 uses bare names and the others a numbered path counted from 1: "tokens" for slot 0,
// "slot2/tokens" for slot 1.
std::string SlotKey(Integer Slot, const std::string &Name)
{
  if (Slot == 0)
    return Name;
  return FormatWithDot("slot%d/%s", {Slot + 1, Name});
}

void ResetSaveData()
{
  ResetSlotFields(SaveData);
}

// Replaces the per-slot part of SaveData with what the configuration holds, repairing out-of-range
// values on the way. ActiveSlot is not changed, so a caller that switches slots must set it as
// well.
void LoadSlot(Integer Slot)
{
  ResetSaveData();
  const TZelmarConfig &Config = UserConfig();
  for (Integer L = 0; L < SaveLevelCount; ++L)
    for (Integer Df = 0; Df < SaveDifficultyCount; ++Df) {
      TBest &B = SaveData.Best[L][Df];
      B.BestWave = Config.GetValueInteger(SlotKey(Slot, LevelDiff("best_wave_", L, Df)), 0);
      B.Wins = Config.GetValueInteger(SlotKey(Slot, LevelDiff("wins_", L, Df)), 0);
      B.BestTin = Config.GetValueInteger(SlotKey(Slot, LevelDiff("best_tin_", L, Df)), 0);
      B.BestScore = Config.GetValueInteger(SlotKey(Slot, LevelDiff("best_score_", L, Df)), 0);
      B.BestEndless = Config.GetValueInteger(SlotKey(Slot, LevelDiff("best_endless_", L, Df)), 0);
      // Files written before the per-level keys kept level 0's records per difficulty.
      if (Slot == 0 && L == 0) {
        // Any zero falls back to the old key, such as "best_wave_1" instead of "best_wave_0_1".
        // The next save stores the value under the new key but leaves the old one in place.
        if (B.BestWave == 0)
          B.BestWave = Config.GetValueInteger(Indexed("best_wave_%d", Df), 0);
        if (B.Wins == 0)
          B.Wins = Config.GetValueInteger(Indexed("wins_%d", Df), 0);
        if (B.BestTin == 0)
          B.BestTin = Config.GetValueInteger(Indexed("best_tin_%d", Df), 0);
      }
    }
  SaveData.Difficulty =
      ClampInteger(Config.GetValueInteger(SlotKey(Slot, "difficulty"), DefaultDifficulty), 0, 2);
  for (Integer L = 0; L < SaveLevelCount; ++L) {
    Integer Stars = ClampInteger(Config.GetValueInteger(SlotKey(Slot, Indexed("stars_%d", L)), 0), 0, 3);
    // A level won on some difficulty but without stored stars gets one star, so wins of 0, 2, 0
    // give 1.
    if (Stars == 0)
      for (const TBest &B : SaveData.Best[L])
        if (B.Wins > 0)
          Stars = 1;
    SaveData.Stars[L] = Stars;
  }
  SaveData.Map = ClampInteger(Config.GetValueInteger(SlotKey(Slot, "map"), 0), 0, SaveLevelCount - 1);
  SaveData.Tokens = std::max(0, Config.GetValueInteger(SlotKey(Slot, "tokens"), 0));
  // Adding the default bits means the free items cannot be lost: a stored 8 becomes 8 | 3 = 11.
  // The same is done for cats and weapons below.
  SaveData.OwnedCostumes =
      static_cast<Cardinal>(Config.GetValueInteger(SlotKey(Slot, "owned_costumes"), DefaultOwnedCostumes)) |
      DefaultOwnedCostumes;
  SaveData.OwnedAvatars =
      static_cast<Cardinal>(Config.GetValueInteger(SlotKey(Slot, "owned_avatars"), DefaultOwnedAvatars)) |
      DefaultOwnedAvatars;
  SaveData.OwnedWeapons =
      static_cast<Cardinal>(Config.GetValueInteger(SlotKey(Slot, "owned_weapons"), DefaultOwnedWeapons)) |
      DefaultOwnedWeapons;
  for (Integer P = 0; P < PerkCount; ++P)
    SaveData.Perks[P] = ClampInteger(Config.GetValueInteger(SlotKey(Slot, Indexed("perk_%d", P)), 0), 0, 3);
  SaveData.Costume = Config.GetValueInteger(SlotKey(Slot, "costume"), 0);
  SaveData.Avatar = Config.GetValueInteger(SlotKey(Slot, "avatar"), 0);
  // Has to follow the masks above. A worn item that is not owned, or whose index is negative or
  // beyond 30, falls back to item 0.
  if (!Owns(SaveData.OwnedCostumes, SaveData.Costume))
    SaveData.Costume = 0;
  if (!Owns(SaveData.OwnedAvatars, SaveData.Avatar))
    SaveData.Avatar = 0;
  SaveData.Created = Config.GetValueBoolean(SlotKey(Slot, "created"), false);
  // A first slot written before the "created" key existed counts as started.
  if (Slot == 0) {
    // Only level 0's waves and stars and the tokens are looked at here.
    Integer Waves = 0;
    for (const TBest &B : SaveData.Best[0])
      Waves += B.BestWave;
    if (SaveData.Tokens > 0 || SaveData.Stars[0] > 0 || Waves > 0)
      SaveData.Created = true;
  }
}

// Writes whatever SaveData holds now under Slot's keys, even if it came from another slot, and
// does not save the file; the caller does.
void SaveSlot(Integer Slot)
{
  WriteSlot(UserConfig(), Slot, SaveData);
}

// The slot number is clamped before it is used to build keys, so a damaged value still opens an
// existing slot.
void LoadProgress()
{
  TZelmarConfig &Config = UserConfig();
  Config.Load();
  SaveData.TwistsOn = Config.GetValueBoolean("twist", true);
  SaveData.SfxOn = Config.GetValueBoolean("sfx", true);
  SaveData.MusicOn = Config.GetValueBoolean("music", true);
  SaveData.ActiveSlot = ClampInteger(Config.GetValueInteger("active_slot", 0), 0, SaveSlotCount - 1);
  LoadSlot(SaveData.ActiveSlot);
}

std::string DamagedSaveCopy()
{
  return UserConfig().DamagedFileCopy();
}

void SaveProgress()
{
  // Must come first, before SaveData is marked and written.
  if (!StoreOpen("SaveProgress"))
    return;
  // Any save marks the active slot as started.
  SaveData.Created = true;
  SaveSlot(SaveData.ActiveSlot);
  WriteShared(UserConfig());
  UserConfig().Save();
}

// Sums up a slot without switching to it. The active slot is read from memory, so unsaved changes
// count; another slot is loaded into SaveData for a moment and then undone. Stars of 3 and 1 on
// two levels give Stars 4 and Levels 2.
TSlotInfo GetSlotInfo(Integer Slot)
{
  const TSaveData Copy = SaveData;
  if (Slot != SaveData.ActiveSlot)
    LoadSlot(Slot);
  TSlotInfo Info;
  Info.Created = SaveData.Created;
  Info.Tokens = SaveData.Tokens;
  for (Integer L = 0; L < SaveLevelCount; ++L) {
    Info.Stars += SaveData.Stars[L];
    if (SaveData.Stars[L] > 0)
      ++Info.Levels;
    for (const TBest &B : SaveData.Best[L])
      Info.BestWave = std::max(Info.BestWave, B.BestWave);
  }
  // Without this the caller would go on playing with the other slot's records.
  SaveData = Copy;
  return Info;
}

void SetActiveSlot(Integer Slot)
{
  if (Slot == SaveData.ActiveSlot || !StoreOpen("SetActiveSlot"))
    return;
  // The old slot is stored while ActiveSlot still names it and before LoadSlot overwrites its
  // records; in any other order its unsaved progress would be lost. This does not mark the old
  // slot as started.
  SaveSlot(SaveData.ActiveSlot);
  SaveData.ActiveSlot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  LoadSlot(SaveData.ActiveSlot);
  UserConfig().SetDeleteValueInteger("active_slot", SaveData.ActiveSlot, 0);
  UserConfig().Save();
}

// Writes defaults under the slot's keys, which removes them. If the slot is the active one,
// SaveData stays at the defaults; otherwise the saved copy is put back below.
void ClearSlot(Integer Slot)
{
  if (!StoreOpen("ClearSlot"))
    return;
  const TSaveData Copy = SaveData;
  ResetSaveData();
  SaveSlot(Slot);
  TZelmarConfig &Config = UserConfig();
  // The stored run is not among the keys WriteSlot handles, so it is deleted separately.
  Config.DeletePath(SlotKey(Slot, "run"));
  // The legacy records would otherwise come back on the next load and make the
  // erased slot read as started.
  if (Slot == 0)
    for (Integer Df = 0; Df < SaveDifficultyCount; ++Df) {
      Config.DeleteValue(Indexed("best_wave_%d", Df));
      Config.DeleteValue(Indexed("wins_%d", Df));
      Config.DeleteValue(Indexed("best_tin_%d", Df));
    }
  if (Slot != Copy.ActiveSlot)
    SaveData = Copy;
  Config.Save();
}

// Clearing comes first so that SetActiveSlot loads an empty slot. When Slot is already active,
// SetActiveSlot returns at once, and ClearSlot has already left the defaults in memory.
void NewGameInSlot(Integer Slot)
{
  ClearSlot(Slot);
  SetActiveSlot(Slot);
  SaveData.Created = true;
  SaveProgress();
}

// Unlike SetActiveSlot, writes nothing: unsaved changes to the old slot are dropped, and the new
// slot is read from the configuration as it stands.
void SetActiveSlotInMemory(Integer Slot)
{
  if (Slot == SaveData.ActiveSlot)
    return;
  SaveData.ActiveSlot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  LoadSlot(SaveData.ActiveSlot);
}

// Other slots have no copy in memory, so for them there is nothing to do. The stored records
// remain and return with the next LoadSlot.
void ClearSlotInMemory(Integer Slot)
{
  if (Slot == SaveData.ActiveSlot)
    ResetSaveData();
}

// Starts from defaults without reading the slot's stored records.
void NewGameInSlotInMemory(Integer Slot)
{
  SaveData.ActiveSlot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  ResetSaveData();
  SaveData.Created = true;
}

// True only for a new record; an equal or lower wave, or an unknown level or difficulty, changes
// and saves nothing.
bool RecordWave(Integer Level, Integer Difficulty, Integer Wave)
{
  if (!InRange(Level, Difficulty) || Wave <= SaveData.Best[Level][Difficulty].BestWave)
    return false;
  SaveData.Best[Level][Difficulty].BestWave = Wave;
  SaveProgress();
  return true;
}

// Endless waves have their own record, so they do not raise BestWave.
bool RecordEndless(Integer Level, Integer Difficulty, Integer Wave)
{
  if (!InRange(Level, Difficulty) || Wave <= SaveData.Best[Level][Difficulty].BestEndless)
    return false;
  SaveData.Best[Level][Difficulty].BestEndless = Wave;
  SaveProgress();
  return true;
}

void RecordWin(Integer Level, Integer Difficulty, Integer Tin, Integer Waves)
{
  if (!InRange(Level, Difficulty))
    return;
  TBest &B = SaveData.Best[Level][Difficulty];
  // Stops counting at the largest integer, since overflowing a signed one is undefined.
  if (B.Wins < std::numeric_limits<Integer>::max())
    ++B.Wins;
  if (Tin > B.BestTin)
    B.BestTin = Tin;
  B.BestWave = Waves;
  SaveProgress();
}

// Stores the run under the active slot and then saves the slot's progress with it, so both reach
// the file together.
void SaveRun(const TRunSnap &Snap)
{
  if (!StoreOpen("SaveRun"))
    return;
  TZelmarConfig &Config = UserConfig();
  const std::string Base = SlotKey(SaveData.ActiveSlot, "run");
  // Drops the previous run first, so none of its keys can mix with the new ones.
  Config.DeletePath(Base);
  const std::string Prefix = Base + "/";
  Config.SetValueInteger(Prefix + "map", Snap.Map);
  Config.SetValueInteger(Prefix + "diff", Snap.Diff);
  Config.SetValueInteger(Prefix + "wave", Snap.Wave);
  Config.SetValueInteger(Prefix + "coins", Snap.Coins);
  Config.SetValueInteger(Prefix + "food", Snap.Food);
  Config.SetValueInteger(Prefix + "score", Snap.Score);
  Config.SetValueInteger(Prefix + "banked", Snap.Banked);
  Config.SetValueInteger(Prefix + "twist", Snap.Twist);
  Config.SetValueInteger(Prefix + "seen", static_cast<Integer>(Snap.Seen));
  Config.SetValue(Prefix + "themes", Snap.Themes);
  Config.SetValue(Prefix + "towers", Snap.Towers);
  SaveProgress();
}

// Snap is overwritten even when the result is false. Only map and difficulty are clamped; the
// other values come back as stored, so the caller must check them.
bool LoadRun(TRunSnap &Snap)
{
  Snap = TRunSnap();
  const TZelmarConfig &Config = UserConfig();
  const std::string Prefix = SlotKey(SaveData.ActiveSlot, "run") + "/";
  Snap.Map = ClampInteger(Config.GetValueInteger(Prefix + "map", 0), 0, SaveLevelCount - 1);
  Snap.Diff = ClampInteger(Config.GetValueInteger(Prefix + "diff", 1), 0, SaveDifficultyCount - 1);
  Snap.Wave = Config.GetValueInteger(Prefix + "wave", 0);
  Snap.Coins = Config.GetValueInteger(Prefix + "coins", 0);
  Snap.Food = Config.GetValueInteger(Prefix + "food", 1);
  Snap.Score = Config.GetValueInteger(Prefix + "score", 0);
  Snap.Banked = Config.GetValueInteger(Prefix + "banked", 0);
  Snap.Twist = Config.GetValueInteger(Prefix + "twist", 0);
  Snap.Seen = static_cast<Cardinal>(Config.GetValueInteger(Prefix + "seen", 0));
  Snap.Themes = Config.GetValue(Prefix + "themes", "");
  Snap.Towers = Config.GetValue(Prefix + "towers", "");
  // A missing run reads as wave 0, so a run stored at wave 0 cannot be resumed either.
  return Snap.Wave > 0;
}

void ClearRun()
{
  if (!StoreOpen("ClearRun"))
    return;
  UserConfig().DeletePath(SlotKey(SaveData.ActiveSlot, "run"));
  UserConfig().Save();
}

// Clamps to the nearest valid entry instead of refusing: level 99 reads the last level. The
// reference points into SaveData, so its values change with later loads and records.
const TBest &BestOf(Integer Level, Integer Difficulty)
{
  return SaveData
      .Best[std::clamp(Level, 0, SaveLevelCount - 1)][std::clamp(Difficulty, 0, SaveDifficultyCount - 1)];
}

} // namespace zelmar::game
