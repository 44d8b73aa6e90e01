/*
 * Checks how the player's progress travels between the global SaveData and an XML configuration
 * file with three slots. A test usually puts stored text in place with LoadFrom, calls the store's
 * functions, then looks at one or more of three views of the result: SaveData, the values in
 * UserConfig, and the raw text of the file. SaveData and the configuration are shared by the whole
 * test program, so the fixture resets both before a test starts. Slots are numbered from 0 in the
 * code and from 1 in the file, and the first slot keeps its values directly on the root element.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/user_config.h"
#include "game/save_store.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

class SaveStore : public TGameTest {
protected:
  // SaveData is a global that still holds what the previous test left in it, so it is reset by
  // assignment after the configuration has been renewed.
  void SetUp() override
  {
    TGameTest::SetUp();
    FreshConfig();
    SaveData = TSaveData{};
  }
  /* Writes the configuration file, then loads the store from it. */
  void LoadFrom(const std::string &Attributes, const std::string &Children = "")
  {
    // Tests call LoadFrom several times with different contents. The configuration in memory has
    // to go first, or the load at the end could answer with values of the previous text.
    ForgetConfig();
    // The folder may not exist yet after a fresh configuration. create_directories does nothing
    // when it is already there.
    std::filesystem::create_directories(std::filesystem::path(GameConfigFile()).parent_path());
    // Attributes go on the root, where the first slot has its keys. Children become nested
    // elements such as slot2 or run. Both are pasted in unescaped, so a caller must pass
    // well-formed XML pieces.
    zelmar::test::WriteFile(GameConfigFile(), "<?xml version=\"1.0\"?>\n<CONFIG " + Attributes + ">" +
                                                  Children + "</CONFIG>\n");
    LoadProgress();
  }
  // Reads the file again on each call, so it shows what has been saved and not what is merely
  // changed in memory.
  std::string FileText() { return zelmar::test::ReadFile(GameConfigFile()); }
  // A plain substring search: "best_wave_0" also matches "best_wave_0_1". An expected false
  // therefore rules out the longer keys as well.
  bool FileHas(const std::string &Part) { return FileText().find(Part) != std::string::npos; }
};

TEST_F(SaveStore, FreshConfigurationGivesTheDefaults)
{
  LoadProgress();
  EXPECT_EQ(SaveData.Difficulty, 1);
  // The owned sets are bit masks: 3 means items 0 and 1, 1 means item 0, and 15 means items 0 to
  // 3.
  EXPECT_EQ(SaveData.OwnedCostumes, 3u);
  EXPECT_EQ(SaveData.OwnedAvatars, 1u);
  EXPECT_EQ(SaveData.OwnedWeapons, 15u);
  EXPECT_TRUE(SaveData.SfxOn);
  EXPECT_TRUE(SaveData.MusicOn);
  EXPECT_TRUE(SaveData.TwistsOn);
  EXPECT_FALSE(SaveData.Created);
  EXPECT_EQ(SaveData.Tokens, 0);
  EXPECT_EQ(SaveData.Map, 0);
  EXPECT_EQ(SaveData.ActiveSlot, 0);
  for (const auto &Level : SaveData.Best)
    for (const TBest &B : Level)
      EXPECT_EQ(B.BestWave + B.Wins + B.BestTin + B.BestScore + B.BestEndless, 0);
  // Saving a slot at its defaults leaves only "created".
  SaveProgress();
  const std::string Text = FileText();
  EXPECT_NE(Text.find("created=\"True\""), std::string::npos) << Text;
  EXPECT_EQ(Text.find("twist"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("difficulty"), std::string::npos) << Text;
  // The common prefix covers the costume, avatar and weapon masks in one search.
  EXPECT_EQ(Text.find("owned_"), std::string::npos) << Text;
}

TEST_F(SaveStore, SlotKeys)
{
  // The first slot has no prefix. From the second on, the prefix is the index plus one, so index 1
  // gives "slot2/".
  EXPECT_EQ(SlotKey(0, "tokens"), "tokens");
  EXPECT_EQ(SlotKey(1, "tokens"), "slot2/tokens");
  EXPECT_EQ(SlotKey(2, "run"), "slot3/run");
  LoadProgress();
  // Three different amounts, so a slot written under another slot's key would show up below.
  // Tokens are set after the switch because switching replaces SaveData with the new slot's
  // values.
  SaveData.Tokens = 11;
  SaveProgress();
  SetActiveSlot(1);
  SaveData.Tokens = 22;
  SaveProgress();
  SetActiveSlot(2);
  SaveData.Tokens = 33;
  SaveProgress();
  TZelmarConfig &C = UserConfig();
  EXPECT_EQ(C.GetValueInteger("tokens", 0), 11);
  EXPECT_EQ(C.GetValueInteger("slot2/tokens", 0), 22);
  EXPECT_EQ(C.GetValueInteger("slot3/tokens", 0), 33);
  // The active slot is stored as its index, 2, although its keys are under slot3.
  EXPECT_EQ(C.GetValueInteger("active_slot", 0), 2);
  // Imitates a restart: the values must come from the file, including which slot was active.
  ForgetConfig();
  UserConfig().Load();
  LoadProgress();
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_EQ(SaveData.Tokens, 33);
}

TEST_F(SaveStore, LoadRepairs)
{
  // stored attributes : the field as loaded
  LoadFrom("stars_2=\"7\" owned_weapons=\"16\" costume=\"5\" difficulty=\"9\" tokens=\"-5\" map=\"12\" "
           "perk_0=\"-2\" perk_3=\"8\" avatar=\"31\" owned_avatars=\"0\" active_slot=\"-7\" sfx=\"maybe\" "
           "music=\"FALSE\" twist=\"false\"");
  // Numbers outside their range move to the nearest limit: stars 7 to 3, difficulty 9 to 2, tokens
  // -5 to 0, map 12 to 7.
  EXPECT_EQ(SaveData.Stars[2], 3);
  // The starting weapons are added to whatever is stored: 16 | 15 = 31.
  EXPECT_EQ(SaveData.OwnedWeapons, 31u);
  // Costume 5 is not in the default mask 3, so the choice falls back to item 0. The avatar below
  // falls back the same way, its stored mask 0 having been repaired to 1.
  EXPECT_EQ(SaveData.Costume, 0);
  EXPECT_EQ(SaveData.Difficulty, 2);
  EXPECT_EQ(SaveData.Tokens, 0);
  EXPECT_EQ(SaveData.Map, 7);
  EXPECT_EQ(SaveData.Perks[0], 0);
  EXPECT_EQ(SaveData.Perks[3], 3);
  EXPECT_EQ(SaveData.Avatar, 0);
  EXPECT_EQ(SaveData.OwnedAvatars, 1u);
  EXPECT_EQ(SaveData.ActiveSlot, 0);
  // "maybe" is no truth value and leaves the default, on. The two settings after it show that
  // letter case does not matter.
  EXPECT_TRUE(SaveData.SfxOn);
  EXPECT_FALSE(SaveData.MusicOn);
  EXPECT_FALSE(SaveData.TwistsOn);
  LoadFrom("difficulty=\"-1\" costume=\"5\" owned_costumes=\"32\" avatar=\"2\" owned_avatars=\"4\" "
           "tokens=\"abc\"");
  EXPECT_EQ(GetSlotInfo(0).Tokens, 0);
  EXPECT_EQ(SaveData.Difficulty, 0);
  // The same costume 5 is kept this time, since 32 is bit 5. The mask then gains the default
  // items: 32 | 3 = 35.
  EXPECT_EQ(SaveData.Costume, 5);
  EXPECT_EQ(SaveData.OwnedCostumes, 35u);
  EXPECT_EQ(SaveData.Avatar, 2);
  EXPECT_EQ(SaveData.Tokens, 0);
  LoadFrom("active_slot=\"7\" tokens=\"1\"", "<slot3 tokens=\"3\"/>");
  // The index is repaired before the slot's values are read: 7 becomes 2, so the tokens come from
  // slot3 and not from the root.
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_EQ(SaveData.Tokens, 3);
}

TEST_F(SaveStore, StarsComeBackFromWins)
{
  // The key reads level, then difficulty. A win without a stored star count is worth one star on
  // that level.
  LoadFrom("wins_2_1=\"1\"");
  EXPECT_EQ(SaveData.Stars[2], 1);
  EXPECT_EQ(SaveData.Stars[3], 0);
  // Wins do not add to a stored count: three wins leave the two stars as they are.
  LoadFrom("wins_2_0=\"3\" stars_2=\"2\"");
  EXPECT_EQ(SaveData.Stars[2], 2);
}

TEST_F(SaveStore, LegacyKeysOfTheFirstSlot)
{
  LoadFrom("best_wave_1=\"12\" wins_2=\"4\" best_tin_0=\"9\" best_tin_0_0=\"5\"",
           "<slot2 best_wave_1=\"8\" created=\"True\"/>");
  // A legacy key carries just the difficulty and belongs to level 0, so best_wave_1 lands in
  // Best[0][1].
  EXPECT_EQ(SaveData.Best[0][1].BestWave, 12);
  EXPECT_EQ(SaveData.Best[0][2].Wins, 4);
  // Presence decides here, not size: 5 is taken although the legacy key holds 9.
  EXPECT_EQ(SaveData.Best[0][0].BestTin, 5); // the per-level key wins
  EXPECT_EQ(SaveData.Stars[0], 1);           // from the legacy win
  EXPECT_TRUE(SaveData.Created);             // best waves of level 0 count as started
  // The next save writes the per-level key and leaves the legacy key in place.
  SaveProgress();
  EXPECT_EQ(UserConfig().GetValueInteger("best_wave_0_1", 0), 12);
  EXPECT_EQ(UserConfig().GetValueInteger("best_wave_1", 0), 12);
  // Other slots do not read legacy keys.
  SetActiveSlot(1);
  // The file does hold best_wave_1="8" under slot2, and it must stay unread.
  EXPECT_EQ(SaveData.Best[0][1].BestWave, 0);
}

TEST_F(SaveStore, CreatedMark)
{
  // For the first slot, stored progress is enough to count as started, even without the attribute.
  LoadFrom("tokens=\"3\"");
  EXPECT_TRUE(SaveData.Created);
  LoadFrom("", "<slot2 tokens=\"3\"/>");
  EXPECT_TRUE(GetSlotInfo(0).Created == false);
  EXPECT_FALSE(GetSlotInfo(1).Created); // slots 2 and 3 need the attribute
  LoadFrom("", "<slot2 tokens=\"3\" created=\"TRUE\"/>");
  EXPECT_TRUE(GetSlotInfo(1).Created);
}

TEST_F(SaveStore, GetSlotInfoKeepsSaveData)
{
  LoadFrom("tokens=\"5\" stars_0=\"3\" stars_4=\"1\" best_wave_3_2=\"17\"",
           "<slot3 tokens=\"40\" stars_1=\"2\" created=\"True\" best_wave_7_0=\"9\"/>");
  SaveData.Tokens = 99; // unsaved
  const TSaveData Before = SaveData;
  const TSlotInfo Active = GetSlotInfo(0);
  // The active slot is described from memory, so the unsaved 99 shows instead of the stored 5.
  EXPECT_EQ(Active.Tokens, 99);
  EXPECT_EQ(Active.Stars, 4);
  // Counts levels with stars, here 0 and 4. Level 3 has a best wave but no star and does not
  // count.
  EXPECT_EQ(Active.Levels, 2);
  EXPECT_EQ(Active.BestWave, 17);
  const TSlotInfo Third = GetSlotInfo(2);
  EXPECT_TRUE(Third.Created);
  EXPECT_EQ(Third.Tokens, 40);
  EXPECT_EQ(Third.Stars, 2);
  EXPECT_EQ(Third.Levels, 1);
  EXPECT_EQ(Third.BestWave, 9);
  // Describing the third slot must not leave its values behind in SaveData.
  EXPECT_EQ(SaveData.Tokens, 99);
  EXPECT_EQ(SaveData.Stars, Before.Stars);
  EXPECT_EQ(SaveData.Best[3][2].BestWave, 17);
}

TEST_F(SaveStore, SetActiveSlot)
{
  LoadProgress();
  SaveProgress();
  const std::string Before = FileText();
  SetActiveSlot(0); // the active slot: nothing written, nothing saved
  EXPECT_FALSE(UserConfig().Modified());
  EXPECT_EQ(FileText(), Before);
  SaveData.Tokens = 7; // unsaved changes of the old slot go with it
  SetActiveSlot(2);
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_EQ(SaveData.Tokens, 0);
  // The third slot is active by now, so the first slot's saved tokens are looked up in the
  // configuration instead of SaveData.
  EXPECT_EQ(UserConfig().GetValueInteger("tokens", 0), 7);
  EXPECT_TRUE(FileHas("active_slot=\"2\""));
  SetActiveSlot(9);
  EXPECT_EQ(SaveData.ActiveSlot, 2);
}

TEST_F(SaveStore, ClearSlot)
{
  LoadFrom("tokens=\"5\" best_wave_0=\"12\" wins_1=\"2\" best_tin_2=\"3\"",
           "<run wave=\"4\" coins=\"10\"/><slot2 tokens=\"8\" created=\"True\"><run wave=\"3\"/></slot2>");
  SaveData.SfxOn = false;
  // Another slot: SaveData stays, that slot and its run go.
  const TSaveData Before = SaveData;
  ClearSlot(1);
  EXPECT_EQ(SaveData.Tokens, Before.Tokens);
  EXPECT_EQ(UserConfig().GetValueInteger("slot2/tokens", 0), 0);
  EXPECT_EQ(UserConfig().GetValueInteger("slot2/run/wave", 0), 0);
  EXPECT_FALSE(GetSlotInfo(1).Created);
  EXPECT_EQ(UserConfig().GetValueInteger("run/wave", 0), 4);
  // The active slot: SaveData goes to the defaults, the shared settings stay; the
  // legacy keys go too, so the erased slot does not come back as started.
  ClearSlot(0);
  EXPECT_EQ(SaveData.Tokens, 0);
  EXPECT_FALSE(SaveData.Created);
  EXPECT_FALSE(SaveData.SfxOn);
  EXPECT_EQ(SaveData.ActiveSlot, 0);
  EXPECT_FALSE(FileHas("best_wave_0"));
  EXPECT_FALSE(FileHas("wins_1"));
  EXPECT_FALSE(FileHas("best_tin_2"));
  EXPECT_FALSE(FileHas("<run"));
  // Reloading shows that the erasure reached the file and that nothing left there revives the
  // slot.
  ForgetConfig();
  LoadProgress();
  EXPECT_FALSE(SaveData.Created);
  EXPECT_EQ(SaveData.Best[0][0].BestWave, 0);
}

TEST_F(SaveStore, NewGameInSlot)
{
  LoadFrom("tokens=\"5\"", "<slot3 tokens=\"50\" created=\"True\"/>");
  NewGameInSlot(2);
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_EQ(SaveData.Tokens, 0);
  EXPECT_TRUE(SaveData.Created);
  // The fallback -1 tells a missing key from a stored 0.
  EXPECT_EQ(UserConfig().GetValueInteger("slot3/tokens", -1), -1);
  EXPECT_TRUE(FileHas("<slot3 created=\"True\""));
  EXPECT_EQ(UserConfig().GetValueInteger("tokens", 0), 5);
}

TEST_F(SaveStore, SlotActionsInMemoryLeaveTheFile)
{
  LoadFrom("tokens=\"5\"", "<slot2 tokens=\"20\" created=\"True\"/>");
  const std::string Before = FileText();
  SetActiveSlotInMemory(1);
  EXPECT_EQ(SaveData.Tokens, 20);
  ClearSlotInMemory(1);
  EXPECT_EQ(SaveData.Tokens, 0);
  NewGameInSlotInMemory(2);
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_TRUE(SaveData.Created);
  // An unchanged file is not enough: a document still marked as modified could be written later,
  // when the configuration is finalised.
  EXPECT_FALSE(UserConfig().Modified());
  EXPECT_EQ(FileText(), Before);
}

// After the game's shutdown the store writes nothing: the zeroed data would go
// over the player's (the view stopping late once did that).
TEST_F(SaveStore, FinalizedStoreLeavesTheFileAlone)
{
  LoadFrom("tokens=\"5\" stars_0=\"2\" sfx=\"False\"", "<run wave=\"4\"/>");
  const std::string Before = FileText();
  zelmar::test::TLogCapture Log;
  FinalizeSaveStore();
  EXPECT_EQ(SaveData.Tokens, 0);
  SaveProgress();
  SaveRun(TRunSnap());
  ClearRun();
  ClearSlot(0);
  SetActiveSlot(2);
  RecordWave(0, 0, 5); // kept in memory only
  RecordWin(0, 0, 3, 20);
  EXPECT_FALSE(UserConfig().Modified());
  EXPECT_EQ(FileText(), Before);
  // Seven calls were made since the store was finalised, from SaveProgress to RecordWin, and they
  // leave seven lines.
  EXPECT_EQ(Log.CountLines("the save store is finalised, the file is left alone"), 7) << Log.LogText();
  InitializeSaveStore();
  // The load must come before the save. SaveData is still zeroed at this point, and saving it
  // would put 0 over the player's 5 tokens.
  LoadProgress();
  EXPECT_EQ(SaveData.Tokens, 5);
  SaveProgress();
  EXPECT_TRUE(FileHas("tokens=\"5\""));
}

TEST_F(SaveStore, Records)
{
  LoadProgress();
  EXPECT_TRUE(RecordWave(3, 1, 5));
  EXPECT_EQ(UserConfig().GetValueInteger("best_wave_3_1", 0), 5);
  const std::string Before = FileText();
  EXPECT_FALSE(RecordWave(3, 1, 5)); // equal: no record, no save
  EXPECT_FALSE(RecordWave(3, 1, 4));
  EXPECT_EQ(FileText(), Before);
  EXPECT_TRUE(RecordEndless(3, 1, 25));
  EXPECT_FALSE(RecordEndless(3, 1, 25));
  EXPECT_EQ(UserConfig().GetValueInteger("best_endless_3_1", 0), 25);
  RecordWin(3, 1, 14, 20);
  RecordWin(3, 1, 9, 20);
  EXPECT_EQ(SaveData.Best[3][1].Wins, 2);
  // The second win had less tin left, 9 against 14, so the better value stays, while the win count
  // rises and the best wave goes from 5 to 20.
  EXPECT_EQ(SaveData.Best[3][1].BestTin, 14);
  EXPECT_EQ(SaveData.Best[3][1].BestWave, 20);
  EXPECT_EQ(UserConfig().GetValueInteger("wins_3_1", 0), 2);
  // Levels run from 0 to 7 and difficulties from 0 to 2, so 8 and 3 are the first indices past the
  // ends.
  EXPECT_FALSE(RecordWave(8, 1, 5)); // outside the table
  EXPECT_FALSE(RecordWave(0, 3, 5));
}

TEST_F(SaveStore, RunSnapshot)
{
  LoadProgress();
  TRunSnap None;
  EXPECT_FALSE(LoadRun(None));
  TRunSnap Snap;
  Snap.Map = 3;
  Snap.Diff = 2;
  Snap.Wave = 9;
  Snap.Coins = 321;
  Snap.Food = 7;
  Snap.Score = 4500;
  Snap.Banked = 2;
  Snap.Twist = 4;
  Snap.Seen = 0x70;
  // A long text, to show that it comes back from the file whole.
  Snap.Themes = std::string(999, '0');
  Snap.Towers = "0,3,4,2,2,125;7,5,1,1,0,80;";
  SaveRun(Snap);
  TRunSnap Back;
  EXPECT_TRUE(LoadRun(Back));
  EXPECT_EQ(Back, Snap);
  EXPECT_TRUE(SaveData.Created);
  // A new snapshot drops every value of the old one.
  TRunSnap Short;
  // The wave has to be set, because a snapshot with wave 0 would read as no run. Themes and towers
  // stay at their defaults, so leftovers of the long snapshot would break the comparison.
  Short.Wave = 2;
  SaveRun(Short);
  EXPECT_TRUE(LoadRun(Back));
  EXPECT_EQ(Back, Short);
  // Repairs on reading, and wave 0 means no run.
  LoadFrom("", "<run map=\"44\" diff=\"5\" wave=\"0\" food=\"x\"/>");
  // The snapshot is filled in and repaired even when the result is false: map 44 becomes 7, diff 5
  // becomes 2, and the unreadable food becomes 1 rather than 0.
  EXPECT_FALSE(LoadRun(Back));
  EXPECT_EQ(Back.Map, 7);
  EXPECT_EQ(Back.Diff, 2);
  EXPECT_EQ(Back.Food, 1);
  LoadFrom("", "<slot2><run wave=\"6\"/></slot2>");
  EXPECT_FALSE(LoadRun(Back)); // slot 1 is not active
  SetActiveSlot(1);
  EXPECT_TRUE(LoadRun(Back));
  EXPECT_EQ(Back.Wave, 6);
  // Clears the run of the active slot, which is the sole run in this file, so no run element may
  // remain.
  ClearRun();
  EXPECT_FALSE(LoadRun(Back));
  EXPECT_FALSE(FileHas("<run"));
}

} // namespace zelmar::game::test
