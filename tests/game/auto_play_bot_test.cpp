/*
 * Runs the autoplay bot on real game models and checks the towers, coins and wave state it leaves
 * behind. Each game ties a bot to its own model, and RunBot is called by hand: one call can build
 * several towers, upgrade them and start the wave. Environment settings are put in place before
 * the game is created, so they hold from its construction on. Where no cells are fixed in the
 * test, the bot's choice is compared with an independent count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/user_config.h"
#include "game/game_switches.h"
#include "game/auto_play_bot.h"
#include "game/game_model.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

using zelmar::test::TScopedEnv;

/* A game on a level played by the bot. */
struct TBotGame {
  explicit TBotGame(Integer Level, TDifficulty Diff = dfNormal)
  {
    TGameTest::SetUpModel(Model, Level, Diff);
    Model.AutoPlay = true;
  }
  // Must stay declared before Bot, whose initialiser uses it. Both are created before the
  // constructor body runs, so the bot first meets a model whose level is not set up yet.
  TGameModel Model;
  TAutoPlayBot Bot{Model};
};

class Bot : public TGameTest {
protected:
  /* Simulates until the running wave ends (or the game does). */
  static void FinishWave(TGameModel &V)
  {
    // The cap of 200000 steps, 8000 units of game time, turns a wave that never ends into a failed
    // check on State instead of a hang.
    for (int i = 0; i < 200000 && V.State == gsWave; ++i)
      V.Simulate(0.04f);
  }
};

TEST_F(Bot, FirstWaveOnTheLivingRoomRug)
{
  TBotGame G(0);
  TGameModel *V = &G.Model;
  TAutoPlayBot &B = G.Bot;
  zelmar::test::TLogCapture Log;
  B.RunBot();
  ASSERT_EQ(V->Towers.size(), 2u);
  EXPECT_EQ(V->TowerAt[5][3]->Kind, wkYarn);
  EXPECT_EQ(V->TowerAt[3][3]->Kind, wkYarn);
  EXPECT_EQ(B.BotBuilt, 2); // stops at the catnip sprayer: 70 needed, 50 left
  EXPECT_EQ(V->Coins, 50);
  EXPECT_EQ(V->State, gsWave);
  EXPECT_EQ(V->SelectedTower, V->Towers[1].get());
  EXPECT_EQ(Log.CountLines(
                "AutoPlay: Starting wave 1: coins 50, tin 20/20, towers 2, traps 0, pushes 0, zap hits 0"),
            1);
  EXPECT_EQ(Log.CountLines("AutoPlay: Wave 1: plain"), 1);
  B.RunBot(); // during the wave the bot does nothing
  EXPECT_EQ(V->Towers.size(), 2u);
  FinishWave(*V);
  ASSERT_EQ(V->State, gsBuild);
  ASSERT_GE(V->Coins, 70);
  B.RunBot();
  ASSERT_NE(V->TowerAt[8][3], nullptr);
  EXPECT_EQ(V->TowerAt[8][3]->Kind, wkCatnip);
  EXPECT_EQ(B.BotBuilt, 3);
}

TEST_F(Bot, SkippedStepsAndLimits)
{
  {
    TBotGame G(0);
    TGameModel *V = &G.Model;
    TAutoPlayBot &B = G.Bot;
    V->Coins = 10000;
    V->Blocked[5][3] = true; // step 0's cell became blocked: its message, and the plan goes on
    B.RunBot();
    EXPECT_EQ(V->TowerAt[5][3], nullptr);
    // Counts plan steps passed, not towers built: the skipped step 0 is included, hence 12 here
    // against 11 towers.
    EXPECT_EQ(B.BotBuilt, 12);
    EXPECT_EQ(V->Towers.size(), 11u);
    // Every step done: upgrades, level 1 first, then level 2, in build order.
    EXPECT_TRUE(
        std::all_of(V->Towers.begin(), V->Towers.end(), [](const auto &T) { return T->TowerLevel == 3; }));
  }
  {
    TScopedEnv Towers("ADML_TOWERS", "1");
    TBotGame G(0);
    TGameModel *V = &G.Model;
    TAutoPlayBot &B = G.Bot;
    V->Coins = 10000;
    B.RunBot();
    EXPECT_EQ(V->Towers.size(), 1u);
    EXPECT_EQ(V->Towers[0]->TowerLevel, 3);
  }
  {
    // The lowest 32-bit integer: a limit below zero must mean no towers, and subtracting from it
    // would overflow. The wave still has to start.
    TScopedEnv Towers("ADML_TOWERS", "-2147483648");
    TScopedEnv NoUpgrade("ADML_NOUPGRADE", "1");
    TBotGame G(0);
    TGameModel *V = &G.Model;
    TAutoPlayBot &B = G.Bot;
    B.RunBot();
    EXPECT_TRUE(V->Towers.empty());
    EXPECT_EQ(V->State, gsWave);
  }
  {
    // A word instead of a number also switches upgrades off; with 10000 coins the towers would
    // otherwise rise to level 3, as in the first case.
    TScopedEnv NoUpgrade("ADML_NOUPGRADE", "yes");
    TScopedEnv Swap("ADML_SWAPYARN", "6");
    TScopedEnv Mode("ADML_MODE", "12");
    TBotGame G(1);
    TGameModel *V = &G.Model;
    TAutoPlayBot &B = G.Bot;
    V->Coins = 10000;
    B.RunBot();
    EXPECT_EQ(V->TowerAt[5][2]->Kind, wkZapper);
    EXPECT_EQ(V->TowerAt[7][2]->Kind, wkCatnip);
    for (const auto &T : V->Towers) {
      EXPECT_EQ(T->TowerLevel, 1);
      EXPECT_EQ(T->TargetMode, tmSlowest);
    }
  }
}

TEST_F(Bot, PanelTreesAndTraps)
{
  TScopedEnv Panel("ADML_PANEL", "7");
  TScopedEnv Trees("ADML_TREES", "5");
  TScopedEnv Traps("ADML_TRAPS", "3");
  TScopedEnv Towers("ADML_TOWERS", "2");
  TBotGame G(0);
  TGameModel *V = &G.Model;
  TAutoPlayBot &B = G.Bot;
  V->Coins = 10000;
  B.RunBot();
  EXPECT_EQ(V->SelectedTower->Kind, wkTree);
  EXPECT_EQ(V->SelectedTower->TowerLevel, 3);
  EXPECT_EQ(V->TowerAt[6][4]->Kind, wkTree);
  EXPECT_EQ(V->TowerAt[11][4]->Kind, wkTree);
  EXPECT_EQ(V->TowerAt[4][3]->Kind, wkTrap);
  EXPECT_EQ(V->TowerAt[4][5]->Kind, wkTrap);
  EXPECT_EQ(V->TowerAt[9][4]->Kind, wkTrap);
  EXPECT_EQ(V->TowerAt[14][4], nullptr);
  // The two trees and three traps above leave two towers, the number ADML_TOWERS allows, so trees
  // and traps do not count against that limit.
  EXPECT_EQ(V->Towers.size(), 7u);
}

TEST_F(Bot, SpotsOfEveryLevelAgainstABruteForceCount)
{
  for (Integer L = 2; L < LevelCount; ++L) {
    SCOPED_TRACE(L);
    TBotGame G(L);
    TGameModel *V = &G.Model;
    TAutoPlayBot &B = G.Bot;
    B.ComputeBotSpots();
    const auto &Spots = B.BotSpots;
    ASSERT_FALSE(Spots.empty());
    EXPECT_LE(Spots.size(), 12u);
    // The score of a cell: path cells whose centres lie within 150 units, counted cell by cell.
    const auto Score = [&](const TCell &C) {
      int N = 0;
      for (Integer PC = 0; PC < BoardColumns; ++PC)
        for (Integer PR = 0; PR < BoardRows; ++PR) {
          // Cells are 64 units apart, so an offset of 2 by 1 (about 143) counts and one of 2 by 2
          // (about 181) does not. A score can reach 21 at most.
          const double DX = 64.0 * (PC - C.Column), DY = 64.0 * (PR - C.Row);
          N += V->PathCells[PC][PR] && DX * DX + DY * DY <= 150.0 * 150.0;
        }
      return N;
    };
    // A diagonal neighbour is about 90.5 units away and too near, while a cell two columns off, at
    // 128, is far enough. A spot thus rules out its eight neighbours.
    const auto Near = [](const TCell &A, const TCell &B) {
      const double DX = 64.0 * (A.Column - B.Column), DY = 64.0 * (A.Row - B.Row);
      return DX * DX + DY * DY < 95.0 * 95.0;
    };
    for (size_t i = 0; i < Spots.size(); ++i) {
      EXPECT_FALSE(V->Blocked[Spots[i].Column][Spots[i].Row]);
      if (i > 0) {
        EXPECT_LE(Score(Spots[i]), Score(Spots[i - 1])); // taken best first
      }
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Near(Spots[i], Spots[j]));
    }
    // No free cell was passed over: each one scores at most the last spot, or lies
    // too near a spot taken before it could be (a full list stops the search).
    const int Last = Score(Spots.back());
    for (Integer C = 0; C < BoardColumns; ++C)
      for (Integer R = 0; R < BoardRows; ++R) {
        const TCell Cell{C, R};
        if (V->Blocked[C][R] || std::find(Spots.begin(), Spots.end(), Cell) != Spots.end())
          continue;
        // A nearby spot excuses the cell just when it scores at least as much, since a lower one
        // would have been taken later and could not have blocked it. Equal scores are accepted, so
        // the order of ties is left open.
        const bool Crowded = std::any_of(Spots.begin(), Spots.end(), [&](const TCell &S) {
          return Near(S, Cell) && Score(S) >= Score(Cell);
        });
        EXPECT_TRUE(Crowded || (Spots.size() == 12 && Score(Cell) <= Last)) << C << "," << R;
      }
  }
}

TEST_F(Bot, PlanOnTheOtherLevels)
{
  TBotGame G(5);
  TGameModel *V = &G.Model;
  TAutoPlayBot &B = G.Bot;
  V->Coins = 100000;
  B.RunBot();
  ASSERT_FALSE(B.BotSpots.empty());
  EXPECT_EQ(B.BotBuilt, static_cast<Integer>(B.BotSpots.size()));
  for (size_t i = 0; i < B.BotSpots.size(); ++i) {
    // Spots and BotKinds run in step: entry i of one gives the place, entry i of the other the
    // weapon.
    const TTowerObj *T = V->TowerAt[B.BotSpots[i].Column][B.BotSpots[i].Row];
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Kind, BotKinds[i]);
  }
  // Another level: the bot takes that level's cells.
  V->Map = 3;
  V->BuildLevel();
  V->ResetGame();
  // The step counter belongs to the bot, not the model, so it is put back by hand for the plan to
  // start again at step 0.
  B.BotBuilt = 0;
  B.RunBot();
  TBotGame Other(3);
  Other.Bot.ComputeBotSpots();
  EXPECT_EQ(B.BotSpots, Other.Bot.BotSpots);
}

} // namespace zelmar::game::test
