// The session without a view: the frame update and the start switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/files/user_config.h"
#include "game/game_session.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

using zelmar::test::TScopedEnv;

/* A model that records the length of every simulation step. */
class TStepModel : public TGameModel {
public:
  std::vector<Single> Steps;
  void Simulate(Single Dt) override
  {
    // Recorded before the inherited step runs, so a call that the inherited method ignores is
    // counted too; the loss test relies on this.
    Steps.push_back(Dt);
    TGameModel::Simulate(Dt);
  }
};

/* A session on level 0 whose model records its steps; its screen is the game. */
struct TStepSession {
  TStepSession()
  {
    auto Owned = std::make_unique<TStepModel>();
    // Taken before the move below, after which Owned is null.
    Model = Owned.get();
    Session = std::make_unique<TGameSession>(std::move(Owned));
    TGameTest::SetUpModel(*Model);
  }
  // Owned by Session, so it must not be used after that is gone.
  TStepModel *Model;
  std::unique_ptr<TGameSession> Session;
};

class FrameUpdate : public TGameTest {};

TEST_F(FrameUpdate, StepsOfAFrame)
{
  // seconds passed | speed : steps
  struct TRow {
    Single Seconds, Speed;
    std::vector<Single> Steps;
  };
  // The time passed is capped at 0.1 s, multiplied by the speed and cut into steps of at most 0.04
  // s, with the rest as the last step. A stall of 0.25 s gives 0.04, 0.04 and 0.02; a frame of
  // 1/60 s at speed 4 is 0.0667 s and gives 0.04 and 0.0267. Zero and negative times give no step
  // at all.
  const TRow Rows[] = {
      {0.25f, 1, {0.04f, 0.04f, 0.1f - 0.04f - 0.04f}}, // a stall counts as 0.1 s
      {1.0f / 60, 1, {1.0f / 60}},                      // one short step
      {1.0f / 60, 4, {0.04f, 4 * (1.0f / 60) - 0.04f}}, // 0.04 and 0.0267
      {0.04f, 1, {0.04f}},
      {0, 1, {}},
      {-1, 1, {}},
  };
  for (const TRow &R : Rows) {
    TStepSession T;
    // An open menu would hold the simulation and leave Steps empty.
    T.Session->Screens().Menu = mmNone;
    T.Model->GameSpeed = R.Speed;
    T.Session->Update(R.Seconds);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(T.Model->Steps.size(), R.Steps.size()) << R.Seconds << " x " << R.Speed;
    for (size_t i = 0; i < R.Steps.size(); ++i)
      EXPECT_NEAR(T.Model->Steps[i], R.Steps[i], 1e-6f) << R.Seconds << " step " << i;
  }
  // Speed 4 with a stall: at most eleven steps, none longer than 0.04 s.
  TStepSession T;
  TStepModel *V = T.Model;
  V->GameSpeed = 4;
  T.Session->Update(0.5f);
  // The cap comes before the speed: 0.5 s counts as 0.1 s, times 4 is 0.4 s, or ten steps of 0.04
  // s. Rounding can leave a tiny rest that takes an eleventh step.
  EXPECT_GE(V->Steps.size(), 10u);
  EXPECT_LE(V->Steps.size(), 11u);
  Single Sum = 0;
  for (Single S : V->Steps) {
    EXPECT_LE(S, 0.04f);
    Sum += S;
  }
  EXPECT_NEAR(Sum, 0.4f, 1e-5f);
}

TEST_F(FrameUpdate, StandsStillInMenusPausesAndAfterTheEnd)
{
  // Setup puts a new session into a state in which nothing may be simulated. The message time, 1 -
  // 0.05 = 0.95, and the run time then show that the frame itself was still handled.
  const auto Check = [&](auto Setup) {
    TStepSession T;
    Setup(*T.Session);
    T.Model->Announce("hello", 1);
    T.Session->Update(0.05f);
    EXPECT_TRUE(T.Model->Steps.empty());
    EXPECT_FLOAT_EQ(T.Model->MessageTime, 0.95f); // the message still counts down
    EXPECT_FLOAT_EQ(T.Session->RunTime, 0.05f);
  };
  Check([](TGameSession &S) { S.Screens().Menu = mmPause; });
  Check([](TGameSession &S) { S.Model().Paused = true; });
  Check([](TGameSession &S) { S.Model().State = gsWon; });
  Check([](TGameSession &S) { S.Model().State = gsLost; });
}

TEST_F(FrameUpdate, QuitAfterEndsTheProgramEvenInAMenu)
{
  TStepSession T;
  TGameSession &V = *T.Session;
  V.Screens().Menu = mmTitle;
  V.QuitAfter = 5;
  // Static, so the callback can count without a capture; it is set back to 0 because the value
  // would outlive a repeated run of the test in one process.
  static int Calls = 0;
  Calls = 0;
  V.OnTerminate = [] { ++Calls; };
  // 49 frames of 0.1 s make 4.9 s, just under the limit of 5 s. The 0.2 s that follow pass it with
  // room for rounding errors.
  for (int i = 0; i < 49; ++i)
    V.Update(0.1f);
  EXPECT_FALSE(V.TerminateRequested());
  V.Update(0.2f);
  EXPECT_TRUE(V.TerminateRequested());
  V.Update(0.2f); // asked again on every later frame
  EXPECT_EQ(Calls, 2);
}

TEST_F(FrameUpdate, ALossStopsTheRestOfTheFrame)
{
  TStepSession T;
  T.Session->Screens().Menu = mmNone;
  TStepModel *V = T.Model;
  V->State = gsWave;
  // The wave consists of one mouse that counts as already spawned, so the wave adds none of its
  // own. With one food left, the mouse placed below is enough to lose the game.
  V->WaveOrder = {mkMouse};
  V->Spawned = 1;
  V->Food = 1;
  const auto &Path = V->Paths[0];
  const Integer Last = static_cast<Integer>(Path.size()) - 1;
  // Placed one unit short of the last path point and heading for it, so the mouse arrives within
  // the first of the frame's three steps.
  V->SpawnMouse(mkMouse, Path[Last].X - 1, Path[Last].Y, Last, 0, 0);
  T.Session->Update(0.1f);
  EXPECT_EQ(V->State, gsLost);
  EXPECT_EQ(V->Steps.size(), 3u);      // Simulate was called three times...
  EXPECT_FLOAT_EQ(V->GameTime, 0.04f); // ...but only the first step ran
}

// Runs the real Start of a session, which takes its switches from environment variables. A test
// must therefore create its TScopedEnv objects before it calls Started(), and blocks within a test
// keep the switches of one case out of the next.
class StartSwitches : public TGameTest {
protected:
  void SetUp() override
  {
    TGameTest::SetUp();
    FreshConfig();
  }
  static std::unique_ptr<TGameSession> Started()
  {
    auto V = std::make_unique<TGameSession>();
    V->Start();
    return V;
  }
};

TEST_F(StartSwitches, PlainStartOpensTheTitle)
{
  // Memory has the twists on and the configuration has them off. That the game ends up with twNone
  // shows that the stored value decides.
  SaveData.TwistsOn = true;
  UserConfig().SetValue("twist", "False");
  auto V = Started();
  EXPECT_EQ(V->Screens().Menu, mmTitle);
  EXPECT_FALSE(V->Model().AutoPlay);
  EXPECT_TRUE(V->Model().SaveAllowed);
  EXPECT_EQ(V->Model().Map, 0);
  EXPECT_EQ(V->Model().Difficulty, dfNormal);
  EXPECT_EQ(V->Model().GameSpeed, 1.0f);
  EXPECT_EQ(V->Screens().SlotToErase, -1);
  EXPECT_EQ(V->Model().Twist, twNone);
  EXPECT_EQ(V->Model().Message, "Pick a weapon, click the floor to place it, then press Space.");
  EXPECT_EQ(V->Model().MessageTime, 4.0f);
  EXPECT_EQ(V->Screens().MenuItems.size(), 8u);
  // Levels 0 and 1 may be without obstacles; only from level 2 on must each layout have some.
  for (Integer L = 0; L < LevelCount; ++L)
    EXPECT_FALSE(V->Model().Layouts[L].Obstacles.empty() && L >= 2);
}

TEST_F(StartSwitches, LevelDifficultyAndTwist)
{
  // Numbers out of range are accepted and brought back into it: level 12 becomes 7, the last one,
  // difficulty -3 becomes dfEasy, and twist 9 ends as twSleepy.
  TScopedEnv Map("ADML_MAP", "12");
  TScopedEnv Diff("ADML_DIFF", "-3");
  TScopedEnv Twist("ADML_TWIST", "9");
  TScopedEnv Seed("ADML_SEED", "77");
  auto V = Started();
  EXPECT_EQ(V->Model().Map, 7);
  EXPECT_EQ(V->Model().Difficulty, dfEasy);
  EXPECT_EQ(V->Model().Twist, twSleepy);
  EXPECT_EQ(V->Model().Coins, 200);
  EXPECT_EQ(V->Model().Message,
            "Twist this game: Sleepy Mice - Mice are 15% slower, but there are 15% more of them.");
  EXPECT_EQ(V->Model().MessageTime, 8.0f);
  // The same seed replays the same themes (from the same save data: the store
  // is not loaded yet when the first reset draws the twist).
  SaveData.TwistsOn = false;
  auto Again = Started();
  EXPECT_EQ(V->Model().WaveThemes, Again->Model().WaveThemes);
}

TEST_F(StartSwitches, AutoPlaySpeedAndPerks)
{
  {
    // The value is also the game speed. Autoplay goes straight into the game and turns saving off,
    // unless ADML_SAVE allows it as in the last autoplay case below.
    TScopedEnv Auto("ADML_AUTOPLAY", "2");
    auto V = Started();
    EXPECT_TRUE(V->Model().AutoPlay);
    EXPECT_EQ(V->Model().GameSpeed, 2.0f);
    EXPECT_EQ(V->Screens().Menu, mmNone);
    EXPECT_FALSE(V->Model().SaveAllowed);
  }
  for (const char *Text : {"0", "-3", "nonsense"}) {
    TScopedEnv Auto("ADML_AUTOPLAY", Text);
    auto V = Started();
    EXPECT_EQ(V->Model().GameSpeed, 1.0f) << Text; // never a standing game
  }
  {
    TScopedEnv Auto("ADML_AUTOPLAY", "3");
    // One digit for each perk, cut to the maximum of 3, so 3931 gives the levels 3, 3, 3 and 1.
    // Applying them resets the game, and the coins and food expected below already include the
    // perks.
    TScopedEnv Perks("ADML_PERKS", "3931");
    TScopedEnv Save("ADML_SAVE", "1");
    TScopedEnv Pause("ADML_SHOWPAUSE", "1");
    auto V = Started();
    EXPECT_TRUE(V->Model().SaveAllowed);
    EXPECT_EQ(V->Model().GameSpeed, 1.0f); // the perks' reset sets the speed back
    EXPECT_EQ(SaveData.Perks, (std::array<Integer, 4>{3, 3, 3, 1}));
    EXPECT_EQ(V->Model().Coins, 150 + 75);
    EXPECT_EQ(V->Model().Food, 23);
    EXPECT_EQ(V->Screens().Menu, mmPause);
    EXPECT_EQ(V->Screens().MenuItems.size(), 9u);
  }
  {
    TScopedEnv Perks("ADML_PERKS", "333"); // too short: ignored
    auto V = Started();
    EXPECT_EQ(SaveData.Perks, (std::array<Integer, 4>{0, 0, 0, 0}));
  }
}

TEST_F(StartSwitches, AvatarWeaponsStarsShopGuideAndMenus)
{
  {
    TScopedEnv Avatar("ADML_AVATAR", "7");
    TScopedEnv Weapons("ADML_ALLWEAPONS", "1");
    // One part for each level, in order: x cannot be read and counts as 0, 9 is cut to 3, and
    // levels without a part get 0.
    TScopedEnv Stars("ADML_STARS", "3,x,2,9");
    auto V = Started();
    EXPECT_EQ(SaveData.Avatar, 3);
    EXPECT_EQ(SaveData.OwnedWeapons, 0xFFu);
    EXPECT_EQ(SaveData.Stars, (std::array<Integer, 8>{3, 0, 2, 3, 0, 0, 0, 0}));
  }
  {
    // Tab and item: 1,02 is item 2 on tab 1, Domino. The start also tries to buy it, and with no
    // tokens the refusal tells which item was reached.
    TScopedEnv Shop("ADML_SHOP", "1,02");
    SaveData.Tokens = 0;
    auto V = Started();
    EXPECT_EQ(V->Screens().Menu, mmShop);
    EXPECT_EQ(V->Screens().ShopReturn, mmTitle);
    EXPECT_EQ(V->Screens().ShopTab, 1);
    EXPECT_EQ(V->Screens().ShopMessage, "Not enough Tuna Tokens: Domino costs 250, you have 0.");
  }
  {
    // Tab 9 is cut to 3, and item 77 still ends at an existing perk.
    TScopedEnv Shop("ADML_SHOP", "9,77");
    auto V = Started();
    EXPECT_EQ(V->Screens().ShopTab, 3);
    EXPECT_EQ(V->Screens().ShopMessage,
              "Not enough Tuna Tokens: Bargain Hunter level 1 costs 200, you have 0.");
  }
  {
    TScopedEnv Guide("ADML_GUIDE", "1,08");
    auto V = Started();
    EXPECT_EQ(V->Screens().Menu, mmGuide);
    EXPECT_EQ(V->Screens().GuideTab, 1);
    EXPECT_EQ(V->Screens().GuidePage, 8);
  }
  {
    // Both parts are cut to their last value: tab 7 to 2 and page 99 to 9.
    TScopedEnv Guide("ADML_GUIDE", "7,99");
    auto V = Started();
    EXPECT_EQ(V->Screens().GuideTab, 2);
    EXPECT_EQ(V->Screens().GuidePage, 9);
  }
  {
    TScopedEnv Slots("ADML_SLOTS", "1");
    // The session is a temporary that lives until the end of this statement, long enough for the
    // menu to be read.
    EXPECT_EQ(Started()->Screens().Menu, mmSlots);
  }
  {
    TScopedEnv Levels("ADML_LEVELS", "1");
    EXPECT_EQ(Started()->Screens().Menu, mmLevels);
  }
  {
    TScopedEnv Leave("ADML_LEAVE", "quit");
    EXPECT_TRUE(Started()->TerminateRequested());
  }
  {
    TScopedEnv Leave("ADML_LEAVE", "restart");
    EXPECT_EQ(Started()->Screens().Menu, mmNone);
  }
}

TEST_F(StartSwitches, SlotActionsUnderAutoplayStayInMemory)
{
  // Slots count from 0 in the program but from 1 in these keys: the values of slot 1 are stored
  // under slot2/.
  UserConfig().SetValue("slot2/tokens", "40");
  UserConfig().SetValue("slot2/created", "True");
  UserConfig().SetValue("tokens", "5");
  UserConfig().Save();
  // Read after the save and before the start, so that a write by the session would show as a
  // difference.
  const std::string Before = zelmar::test::ReadFile(GameConfigFile());
  {
    TScopedEnv Auto("ADML_AUTOPLAY", "1");
    // Carried out in order: main:1 opens the stored slot, bogus is skipped, the two erase:1 arm
    // and then erase it, and main:2 starts a new game in an empty slot.
    TScopedEnv Act("ADML_SLOTACT", "main:1,bogus,erase:1,erase:1,main:2");
    auto V = Started();
    EXPECT_EQ(SaveData.ActiveSlot, 2);
    EXPECT_TRUE(SaveData.Created);
    EXPECT_EQ(V->Model().Message, "A new game! Pick a level and start building.");
    V->Stop();
  }
  FinalizeUserConfig(); // would write a modified document
  EXPECT_EQ(zelmar::test::ReadFile(GameConfigFile()), Before);
  FreshConfig();
}

TEST_F(StartSwitches, SlotActionsWithSavingAllowed)
{
  UserConfig().SetValue("slot2/tokens", "40");
  UserConfig().SetValue("slot2/created", "True");
  UserConfig().Save();
  // Without autoplay saving is allowed, so the erase reaches the configuration: the 40 tokens of
  // slot 1, under slot2/, become 0.
  TScopedEnv Act("ADML_SLOTACT", "main:1,erase:1,erase:1");
  auto V = Started();
  EXPECT_EQ(SaveData.ActiveSlot, 1);
  EXPECT_EQ(SaveData.Tokens, 0); // the first press armed, the second erased the active slot
  EXPECT_EQ(V->Screens().SlotToErase, -1);
  EXPECT_EQ(UserConfig().GetValueInteger("slot2/tokens", 0), 0);
  EXPECT_EQ(UserConfig().GetValueInteger("active_slot", 0), 1);
}

TEST_F(StartSwitches, SaveRunStoresMidWaveAndQuits)
{
  TScopedEnv Auto("ADML_AUTOPLAY", "4");
  TScopedEnv Save("ADML_SAVE", "1");
  TScopedEnv Run("ADML_SAVERUN", "3");
  TScopedEnv Seed("ADML_SEED", "5");
  auto V = Started();
  zelmar::test::TLogCapture Log;
  // The limit on frames turns a bot that never reaches the wave into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 100000 && !V->TerminateRequested(); ++i)
    V->Update(0.05f);
  ASSERT_TRUE(V->TerminateRequested());
  EXPECT_EQ(V->Model().Message, "Level saved at wave 3.");
  EXPECT_EQ(Log.CountLines("AutoPlay: Saving mid-wave 3 (treats now "), 1);
  TRunSnap Snap;
  ASSERT_TRUE(LoadRun(Snap));
  EXPECT_EQ(Snap.Wave, 3);
  // The request is used up once it has been carried out.
  EXPECT_EQ(V->SaveRunAt, 0);
  // Resumed at the start of wave 3, in the build phase.
  TScopedEnv NoRun("ADML_SAVERUN", "");
  // The switches for autoplay, saving and the seed are still in force here, since their objects
  // live until the end of the test.
  TScopedEnv Resume("ADML_RESUME", "1");
  auto R = Started();
  EXPECT_EQ(R->Model().Wave, 3);
  EXPECT_EQ(R->Model().State, gsBuild);
  EXPECT_EQ(R->Model().Coins, Snap.Coins);
  EXPECT_TRUE(R->Model().RunStored);
}

TEST_F(StartSwitches, EndlessUnderAutoplay)
{
  TScopedEnv Auto("ADML_AUTOPLAY", "1");
  TScopedEnv Endless("ADML_ENDLESS", "1");
  TScopedEnv Stars("ADML_STARS", "1,1,1,1,1,1,1,1");
  auto V = Started();
  // Declares the level won without playing it; the next frame carries the win on into wave 21.
  V->Model().State = gsWon;
  V->Update(0.01f);
  EXPECT_EQ(V->Model().Wave, 21);
  EXPECT_EQ(V->Model().State, gsWave); // the bot started wave 21 in the same frame
  EXPECT_TRUE(V->Model().ScorePending);
}

// ADML_LEAVE=quit asks to end while the view starts, before the application's
// loop runs (which forgets a request made before it): it is asked again.
TEST_F(StartSwitches, QuitBeforeTheLoopIsAskedAgain)
{
  TScopedEnv Leave("ADML_LEAVE", "quit");
  static int Calls = 0;
  Calls = 0;
  auto V = std::make_unique<TGameSession>();
  V->OnTerminate = [] { ++Calls; };
  V->Start();
  EXPECT_TRUE(V->TerminateRequested());
  EXPECT_EQ(Calls, 1);
  V->Update(0.01f);
  EXPECT_EQ(Calls, 2);
}

TEST_F(StartSwitches, HoldWaveStandsStillMidWave)
{
  TScopedEnv Auto("ADML_AUTOPLAY", "4");
  TScopedEnv Hold("ADML_HOLDWAVE", "2");
  auto V = Started();
  zelmar::test::TLogCapture Log;
  // Runs until the hold is logged; the limit only keeps a missing hold from looping forever.
  for (int i = 0; i < 10000 && Log.CountLines("AutoPlay: Holding wave 2") == 0; ++i)
    V->Update(0.1f);
  ASSERT_EQ(Log.CountLines("AutoPlay: Holding wave 2"), 1);
  const TGameModel &M = V->Model();
  EXPECT_EQ(M.State, gsWave);
  EXPECT_EQ(M.Spawned, 4);
  // A copy, while M refers to the live model. The exact comparison below is right because a held
  // game adds nothing to its time.
  const Single Time = M.GameTime;
  for (int i = 0; i < 50; ++i)
    V->Update(0.1f);
  EXPECT_EQ(M.GameTime, Time);
  EXPECT_EQ(M.Spawned, 4);
  EXPECT_EQ(Log.CountLines("AutoPlay: Holding wave 2"), 1); // said once
}

TEST_F(StartSwitches, DamagedSaveIsToldOnceOnTheTitle)
{
  // SetUp has already made a configuration; it is dropped here so that Start has to read the
  // damaged file from disk.
  ForgetConfig();
  std::filesystem::create_directories(std::filesystem::path(GameConfigFile()).parent_path());
  zelmar::test::WriteFile(GameConfigFile(), "no configuration <<<");
  auto V = Started();
  const std::string Copy = GameConfigFile() + ".corrupted.0";
  EXPECT_TRUE(std::filesystem::exists(Copy));
  EXPECT_EQ(V->SaveNotice, "Your save file was damaged; a copy was kept as " + Copy);
  V->Update(0.1f);
  V->Update(0.1f);
  EXPECT_FALSE(V->SaveNotice.empty()); // on the title until the player leaves it
  V->Screens().RunMenuAction(maPlay);
  V->Update(0.1f);
  EXPECT_TRUE(V->SaveNotice.empty());
  // Returning to the title must not bring the notice back: leaving it cleared the text for good.
  V->Screens().SetMenu(mmTitle);
  V->Update(0.1f);
  EXPECT_TRUE(V->SaveNotice.empty());
  // A sound file says nothing.
  auto Again = Started();
  EXPECT_TRUE(Again->SaveNotice.empty());
  // The test expects the number 0 in the copy's name, so no copy may be left for a later run.
  std::filesystem::remove(Copy);
}

} // namespace zelmar::game::test
