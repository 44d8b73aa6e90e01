// The game's save file (any bytes) as the user configuration: each slot's
// summary and records repaired into their ranges (GetSlotInfo, LoadSlot), and
// each slot's snapshot of an unfinished level resumed (LoadRun, then
// ResumeRun's numbers, wave themes and towers). Nothing is written to disk:
// the configuration is read from memory and the game model may not save.
// Input: the configuration file's bytes.

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/streams.h"
#include "engine/files/user_config.h"
#include "fuzz/fuzz_support.h"
#include "game/game_model.h"
#include "game/game_random.h"
#include "game/save_store.h"

using namespace zelmar;
using namespace zelmar::game;

namespace {

void CheckSlotData()
{
  ZELMAR_FUZZ_CHECK(SaveData.Difficulty >= 0 && SaveData.Difficulty < SaveDifficultyCount);
  ZELMAR_FUZZ_CHECK(SaveData.Map >= 0 && SaveData.Map < SaveLevelCount);
  ZELMAR_FUZZ_CHECK(SaveData.Tokens >= 0);
  for (const Integer Stars : SaveData.Stars)
    ZELMAR_FUZZ_CHECK(Stars >= 0 && Stars <= 3);
  for (const Integer Perk : SaveData.Perks)
    ZELMAR_FUZZ_CHECK(Perk >= 0 && Perk <= 3);
  ZELMAR_FUZZ_CHECK(((SaveData.OwnedCostumes >> SaveData.Costume) & 1) != 0);
  ZELMAR_FUZZ_CHECK(((SaveData.OwnedAvatars >> SaveData.Avatar) & 1) != 0);
}

/* The slot fields that SaveSlot writes. */
bool SameSlot(const TSaveData &A, const TSaveData &B)
{
  for (Integer L = 0; L < SaveLevelCount; ++L)
    for (Integer D = 0; D < SaveDifficultyCount; ++D) {
      const TBest &X = A.Best[L][D], &Y = B.Best[L][D];
      if (X.BestWave != Y.BestWave || X.Wins != Y.Wins || X.BestTin != Y.BestTin ||
          X.BestScore != Y.BestScore || X.BestEndless != Y.BestEndless)
        return false;
    }
  return A.Difficulty == B.Difficulty && A.Map == B.Map && A.Stars == B.Stars && A.Tokens == B.Tokens &&
         A.OwnedCostumes == B.OwnedCostumes && A.OwnedAvatars == B.OwnedAvatars && A.Perks == B.Perks &&
         A.OwnedWeapons == B.OwnedWeapons && A.Costume == B.Costume && A.Avatar == B.Avatar &&
         A.Created == B.Created;
}

void CheckResumed(const TGameModel &Model)
{
  ZELMAR_FUZZ_CHECK(Model.Map >= 0 && Model.Map < SaveLevelCount);
  ZELMAR_FUZZ_CHECK(Model.Wave >= 1 && Model.Wave <= 999);
  ZELMAR_FUZZ_CHECK(Model.Food >= 1 && Model.Food <= Model.TinMax());
  Integer Placed = 0;
  for (Integer X = 0; X < BoardColumns; ++X)
    for (Integer Y = 0; Y < BoardRows; ++Y)
      if (const TTowerObj *T = Model.TowerAt[X][Y]) {
        ZELMAR_FUZZ_CHECK(T->CellX == X && T->CellY == Y);
        ZELMAR_FUZZ_CHECK(T->TowerLevel >= 1 && T->TowerLevel <= 3);
        ZELMAR_FUZZ_CHECK(T->Invested >= 0);
        ++Placed;
      }
  ZELMAR_FUZZ_CHECK(Placed == static_cast<Integer>(Model.Towers.size()));
}

char GHome[] = "/tmp/zelmar-fuzz-save-XXXXXX";

void RemoveHome()
{
  rmdir(GHome);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The configuration is read from memory, but keep the user's own files out of reach.
  if (mkdtemp(GHome)) {
    setenv("HOME", GHome, 1);
    setenv("XDG_CONFIG_HOME", GHome, 1);
    std::atexit(RemoveHome);
  }
  fuzz::InitializeEngine();
  SetApplicationName("admiral_fudge");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  static TGameModel *Model = new TGameModel(); // one per process, as the game has
  TReadOnlyMemoryStream Stream(Data, Int64(Size));
  // A damaged file is a warning and the defaults: never an exception.
  UserConfig().LoadFromStream(Stream, "");
  for (Integer Slot = 0; Slot < SaveSlotCount; ++Slot) {
    const TSlotInfo Info = GetSlotInfo(Slot);
    ZELMAR_FUZZ_CHECK(Info.Tokens >= 0 && Info.Stars >= 0 && Info.Stars <= 3 * SaveLevelCount);
    ZELMAR_FUZZ_CHECK(Info.Levels >= 0 && Info.Levels <= SaveLevelCount);
    LoadSlot(Slot);
    CheckSlotData();
    // Repaired data read back after it is written is the same.
    const TSaveData Repaired = SaveData;
    SaveSlot(Slot);
    LoadSlot(Slot);
    ZELMAR_FUZZ_CHECK(SameSlot(Repaired, SaveData));

    SaveData.ActiveSlot = Slot;
    TRunSnap Snap;
    if (LoadRun(Snap)) {
      SetGameRandomSeed(1);
      Model->SaveAllowed = false;
      ZELMAR_FUZZ_CHECK(Model->ResumeRun());
      CheckResumed(*Model);
    }
  }
  SaveData.ActiveSlot = 0;
  return 0;
}
