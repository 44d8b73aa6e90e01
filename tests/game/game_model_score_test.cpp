/*
 * Checks how a game's score turns into tokens and how a running game is stored and brought back.
 * One half drives WeightedScore and BankScore, which convert the raw score by difficulty and pay
 * it into the global SaveData. The other half passes a run through CaptureRun, SaveRunAndQuit,
 * SaveRunOnLeave and ResumeRun, with the snapshot kept as text under the "run/" keys of
 * UserConfig. SaveData and UserConfig are shared by all models, so the order of resets, saves and
 * resumes inside a test matters.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/files/user_config.h"
#include "game/game_model.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

class Score : public TGameTest {
protected:
  void SetUp() override
  {
    TGameTest::SetUp();
    // Several tests below write to the shared UserConfig; a run stored by one test would otherwise
    // be found by the next.
    FreshConfig();
  }
};

TEST_F(Score, SpeedFactorAndWeightedScore)
{
  auto V = NewModel(0);
  // The factors fit a speed rounded half to even, held to 1..4, with 0.05 added per step above 1:
  // 1.5 and 2.5 both round to 2 and give 1.05, 2.6 gives 3 and 1.1, and 9 is held at 4 and 1.15.
  const std::pair<Single, Single> Speeds[] = {{0.2f, 1.0f}, {1, 1.0f},  {1.5f, 1.05f}, {2.5f, 1.05f},
                                              {2.6f, 1.1f}, {4, 1.15f}, {9, 1.15f}};
  for (const auto &[Speed, Factor] : Speeds) {
    V->GameSpeed = Speed;
    EXPECT_FLOAT_EQ(V->SpeedScoreFactor(), Factor) << Speed;
  }
  // difficulty | raw score : weighted
  const std::tuple<TDifficulty, Single, Integer> Rows[] = {
      {dfEasy, 999, 999}, {dfNormal, 999, 1498}, {dfNormal, 1, 2}, {dfHard, 599, 1498}, {dfHard, 0.2f, 0}};
  // The factors are 1, 1.5 and 2.5, and halves round to the even number: 999 * 1.5 = 1498.5
  // becomes 1498, 599 * 2.5 = 1497.5 also becomes 1498, and 0.2 * 2.5 = 0.5 becomes 0.
  for (const auto &[D, Raw, Weighted] : Rows) {
    V->Difficulty = D;
    V->Score = Raw;
    EXPECT_EQ(V->WeightedScore(), Weighted) << D << " " << Raw;
  }
}

TEST_F(Score, BankingPaysTokensOnce)
{
  // weighted score | banked : tokens won
  const std::tuple<Single, Integer, Integer> Rows[] = {{1499, 0, 2}, {499, 0, 0}, {4200, 7, 1}, {4200, 9, 0}};
  for (const auto &[Raw, Banked, Tokens] : Rows) {
    // Tokens and best scores start from nothing in each row, so even 499 counts as a new best
    // score.
    ResetSaveData();
    auto V = NewModel(2, dfEasy); // score factor 1
    V->Score = Raw;
    V->Banked = Banked;
    // One token is due per full 500 points, less those already banked: 4200 gives 8, so 7 banked
    // leaves 1, while 9 banked would leave -1 and pays 0.
    V->BankScore();
    EXPECT_EQ(V->TokensWon, Tokens) << Raw;
    EXPECT_EQ(SaveData.Tokens, Tokens);
    EXPECT_EQ(SaveData.Best[2][0].BestScore, static_cast<Integer>(Raw));
    EXPECT_TRUE(V->NewBestScore);
    V->BankScore(); // the second call finds nothing pending
    EXPECT_EQ(SaveData.Tokens, Tokens);
  }
  // A score below 1 changes nothing, not even the tokens of the last banking.
  auto V = NewModel(0);
  V->TokensWon = 5;
  V->Score = 0.3f;
  V->BankScore();
  EXPECT_EQ(V->TokensWon, 5);
  EXPECT_FALSE(V->ScorePending);
  // Without permission to save nothing reaches the file.
  EXPECT_FALSE(UserConfig().Modified());
  V->SaveAllowed = true;
  // The call above left nothing pending, and BankScore pays only a pending score, so the flag is
  // raised by hand.
  V->ScorePending = true;
  V->Score = 1000;
  V->BankScore();
  EXPECT_EQ(UserConfig().GetValueInteger("tokens", 0), SaveData.Tokens);
}

TEST_F(Score, CaptureRunAndTowerList)
{
  auto V = NewModel(0);
  V->Coins = 1000;
  V->SelectedWeapon = wkYarn;
  V->BuildTower(3, 4);
  V->UpgradeTower(V->TowerAt[3][4]);
  V->TowerAt[3][4]->TargetMode = tmStrongest;
  V->TowerAt[3][4]->Invested = 125;
  V->SelectedWeapon = wkTree;
  V->BuildTower(5, 0);
  V->SelectedWeapon = wkTrap;
  V->BuildTower(4, 2);
  V->TowerAt[4][2]->Sprung = true; // a used trap is not stored
  V->Score = 12.5f;
  V->Seen = 0xFFFFu;
  V->WaveThemes[3] = wtSwarm;
  TRunSnap Snap;
  V->CaptureRun(Snap);
  // Each entry holds kind, column, row, level, target mode and treats invested, closed by a
  // semicolon: the yarn tower is kind 0 at 3,4, level 2, mode 2, 125 invested.
  EXPECT_EQ(Snap.Towers, "0,3,4,2,2,125;7,5,0,1,0,80;");
  EXPECT_EQ(Snap.Score, 12);
  // Only the low ten bits of Seen are stored.
  EXPECT_EQ(Snap.Seen, 0x3FFu);
  ASSERT_EQ(Snap.Themes.size(), 999u);
  // Themes has one digit per wave from wave 1 on, so wave 3 sits at index 2.
  EXPECT_EQ(Snap.Themes[2], '6');
  EXPECT_EQ(Snap.Coins, V->Coins);
}

TEST_F(Score, SaveMidWaveAndResume)
{
  auto V = NewModel(0);
  V->SaveAllowed = true;
  V->Wave = 9;
  V->Coins = 400;
  V->SelectedWeapon = wkTuna;
  V->BuildTower(10, 4);
  V->Score = 777;
  V->StartWave(); // the snapshot of wave 9's start
  const Integer StartCoins = V->Coins;
  // Treats earned after the snapshot must be lost: the resumed run below has StartCoins again,
  // without these 55.
  V->Coins += 55;
  EXPECT_TRUE(V->SaveRunAndQuit());
  EXPECT_EQ(V->Message, "Level saved at wave 9.");
  EXPECT_EQ(V->State, gsBuild);
  EXPECT_EQ(V->Wave, 1);
  EXPECT_EQ(SaveData.Tokens, 0); // the score stays in the stored run
  TRunSnap Kept;
  ASSERT_TRUE(LoadRun(Kept));
  EXPECT_EQ(Kept.Wave, 9);

  // The capture has to exist before ResumeRun, which writes its summary line while AutoPlay is on.
  zelmar::test::TLogCapture Log;
  V->AutoPlay = true;
  EXPECT_TRUE(V->ResumeRun());
  EXPECT_EQ(V->Wave, 9);
  EXPECT_EQ(V->State, gsBuild);
  EXPECT_EQ(V->Coins, StartCoins);
  EXPECT_EQ(V->Score, 777.0f);
  EXPECT_TRUE(V->RunStored);
  ASSERT_NE(V->TowerAt[10][4], nullptr);
  EXPECT_EQ(V->TowerAt[10][4]->Kind, wkTuna);
  EXPECT_EQ(V->Message, "Welcome back! Wave 9 - press Space when you are ready.");
  EXPECT_EQ(Log.CountLines("AutoPlay: Resumed Living Room Rug wave 9, treats " + std::to_string(StartCoins) +
                           ", tin 20, score 777, banked 0, towers 1: 3,10,4,1,0,150;"),
            1);
  // Leaving the resumed run stores it again, unpaid.
  V->Coins = 5;
  // The resumed run is still in the build state, so the present 5 treats are stored, not those of
  // the earlier snapshot.
  V->SaveRunOnLeave();
  EXPECT_FALSE(V->RunStored);
  EXPECT_FALSE(V->ScorePending);
  TRunSnap Stored;
  ASSERT_TRUE(LoadRun(Stored));
  EXPECT_EQ(Stored.Coins, 5);
  // A paid resumed run drops the stored snapshot.
  V->ResumeRun();
  // Banking must also delete the stored run, or the same score could be resumed and paid again.
  // 777 * 3 / 2 = 1165, which gives 2 tokens.
  V->BankScore();
  EXPECT_FALSE(LoadRun(Stored));
  EXPECT_EQ(SaveData.Tokens, 777 * 3 / 2 / 500);
}

TEST_F(Score, ResumeRepairsADamagedSnapshot)
{
  // A stored wave of 0 stands for no run at all.
  UserConfig().SetValue("run/wave", "0");
  auto V = NewModel(0);
  EXPECT_FALSE(V->ResumeRun()); // no stored run: nothing happens
  EXPECT_EQ(V->Wave, 1);
  UserConfig().SetValue("run/map", "3");
  UserConfig().SetValue("run/diff", "2");
  UserConfig().SetValue("run/wave", "1000");
  UserConfig().SetValue("run/food", "0");
  UserConfig().SetValue("run/twist", "9");
  UserConfig().SetValue("run/coins", "2147483647");
  UserConfig().SetValue("run/seen", "-1");
  // '9' is above the last theme and becomes wtSwarm, '/' lies just below '0' and becomes wtNone,
  // and the text is far longer than the 999 waves.
  UserConfig().SetValue("run/themes", std::string("9/") + std::string(5000, '1'));
  // Three entries survive: the tuna at 19,8 with its values brought into range, the catnip at 4,4
  // and the zapper at 2,2. Dropped are kind 8, the second tower on 19,8, the unreadable column x,
  // column -1 and the plain word.
  UserConfig().SetValue("run/towers", "3,19,8,5,9,-7;8,0,0,1,0,0;0,19,8,1,0,10;1,x,2;2,4,4;5,-1,3,1,0,0;"
                                      "6,2,2,2,2,2147483647;garbage");
  V->ResumeRun();
  EXPECT_EQ(V->Map, 3);
  EXPECT_EQ(V->Difficulty, dfHard);
  EXPECT_EQ(V->Wave, 999);
  EXPECT_EQ(V->Food, 1);
  EXPECT_EQ(V->Twist, twSleepy);
  EXPECT_LE(V->Coins, 1000000000);
  EXPECT_EQ(V->Seen, 0x3FFu);
  EXPECT_EQ(V->WaveThemes[1], wtSwarm);
  EXPECT_EQ(V->WaveThemes[2], wtNone);
  EXPECT_EQ(V->WaveThemes[3], wtSprinters);
  ASSERT_EQ(V->Towers.size(), 3u);
  const TTowerObj &Catnip = *V->TowerAt[4][4]; // missing numbers read as -1
  EXPECT_EQ(Catnip.TowerLevel, 1);
  EXPECT_EQ(Catnip.TargetMode, tmFirst);
  EXPECT_EQ(Catnip.Invested, 0);
  const TTowerObj &Tuna = *V->TowerAt[19][8];
  EXPECT_EQ(Tuna.Kind, wkTuna);
  EXPECT_EQ(Tuna.TowerLevel, 3);
  EXPECT_EQ(Tuna.TargetMode, tmSlowest);
  EXPECT_EQ(Tuna.Invested, 0);
  EXPECT_EQ(Tuna.Cooldown, 0.3f);
  const TTowerObj &Zapper = *V->TowerAt[2][2];
  EXPECT_EQ(Zapper.Kind, wkZapper);
  V->SellTower(2, 2); // no overflow from a huge investment
  EXPECT_GT(V->Coins, 0);
  // A short themes text leaves the later waves as rolled.
  UserConfig().SetValue("run/themes", "55");
  UserConfig().SetValue("run/towers", "");
  // The same seed is set before ResumeRun and again before ResetGame, so both roll the same themes
  // and the waves after the two stored digits can be compared.
  SetGameRandomSeed(3);
  V->ResumeRun();
  EXPECT_EQ(V->WaveThemes[1], wtBrutes);
  TGameModel Rolled;
  SetGameRandomSeed(3);
  Rolled.ResetGame();
  for (Integer W = 3; W <= 999; ++W)
    EXPECT_EQ(V->WaveThemes[W], Rolled.WaveThemes[W]) << W;
  EXPECT_TRUE(V->Towers.empty());
}

TEST_F(Score, EndlessModeBanksOnlyNewTokens)
{
  ResetSaveData();
  // One star on every level opens endless mode.
  SaveData.Stars.fill(1);
  auto V = NewModel(0, dfEasy);
  V->State = gsWon;
  V->Score = 3500; // 7 tokens already paid when the level was won
  V->StartEndless();
  EXPECT_EQ(V->Banked, 7);
  EXPECT_EQ(V->Wave, 21);
  EXPECT_EQ(V->State, gsBuild);
  EXPECT_TRUE(V->ScorePending);
  // 4200 points on easy are worth 8 tokens in total; 7 are banked, so only 1 is new.
  V->Score = 4200;
  V->BankScore();
  EXPECT_EQ(V->TokensWon, 1);
  // Endless mode needs every level beaten.
  SaveData.Stars[4] = 0;
  auto W = NewModel(0);
  W->State = gsWon;
  W->StartEndless();
  EXPECT_EQ(W->State, gsWon);
}

} // namespace zelmar::game::test
