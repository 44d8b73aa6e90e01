// Every constant table of the game, row by row, against its published values.
#include <gtest/gtest.h>

#include <string>

#include "game/auto_play_bot.h"
#include "game/game_model.h"
#include "game/game_tables.h"
#include "game/levels.h"
#include "game_test_support.h"

namespace zelmar::game::test {

TEST(GameTables, Difficulties)
{
  const char *Rows[] = {
      "Kitten|200|0.3|0.8|0.9|1.15|1.2|20|1.0",
      "Tabby|150|0.45|1.0|1.0|1.0|1.0|20|1.5",
      "Alley Cat|120|0.75|1.3|1.12|0.85|0.8|12|2.5",
  };
  for (int D = 0; D < 3; ++D) {
    // Puts the row's text into every failure message of this pass, since the checks below would
    // otherwise not tell which entry failed.
    SCOPED_TRACE(Rows[D]);
    // Neither Cells nor the indexing below checks the number of cells, so a row needs all nine, in
    // this order.
    const auto C = Cells(Rows[D]);
    const TDiffInfo &Info = DiffInfos[D];
    EXPECT_EQ(Info.Name, C[0]);
    EXPECT_EQ(Info.StartCoins, I(C[1]));
    EXPECT_EQ(Info.HealthGrowth, F(C[2]));
    EXPECT_EQ(Info.CountMult, F(C[3]));
    EXPECT_EQ(Info.SpeedMult, F(C[4]));
    EXPECT_EQ(Info.RewardMult, F(C[5]));
    EXPECT_EQ(Info.BonusMult, F(C[6]));
    EXPECT_EQ(Info.TinFood, I(C[7]));
    EXPECT_EQ(Info.ScoreMult, F(C[8]));
  }
}

TEST(GameTables, Twists)
{
  const char *Rows[] = {
      "Swift Mice|All mice run 15% faster this game.",
      "Thick Fur|All mice have 20% more health this game.",
      "Treat Storm|Mice drop 30% more treats but have 10% more health.",
      "Sleepy Mice|Mice are 15% slower, but there are 15% more of them.",
  };
  // Twist 0 has no row here, so rows sit one place below the twist numbers: T = 1 reads Rows[0],
  // "Swift Mice", and T = 4 reads Rows[3], "Sleepy Mice".
  for (int T = 1; T <= 4; ++T) {
    const auto C = Cells(Rows[T - 1]);
    EXPECT_EQ(TwistNames[T], C[0]);
    EXPECT_EQ(TwistDescriptions[T], C[1]);
  }
  // Factors: health, speed, reward, count.
  const char *Factors[] = {"1|1|1|1", "1|1.15|1|1", "1.2|1|1|1", "1.1|1|1.3|1", "1|0.85|1|1.15"};
  // One default-constructed model serves all five twists. No level is built on it: setting Twist
  // alone must be enough for the four methods to return their factors.
  TGameModel View;
  for (int T = 0; T <= 4; ++T) {
    SCOPED_TRACE(T);
    View.Twist = static_cast<TTwist>(T);
    // For T = 3 the row "1.1|1|1.3|1" expects health times 1.1 and reward times 1.3, in line with
    // the Treat Storm description. Twist 0 must leave all four factors at 1.
    const auto C = Cells(Factors[T]);
    EXPECT_EQ(View.TwistHealthMult(), F(C[0]));
    EXPECT_EQ(View.TwistSpeedMult(), F(C[1]));
    EXPECT_EQ(View.TwistRewardMult(), F(C[2]));
    EXPECT_EQ(View.TwistCountMult(), F(C[3]));
  }
}

TEST(GameTables, Mice)
{
  // Health | Speed | Reward | Size | Bite
  const char *Rows[] = {
      "6|55|4|56|1",  "4|105|5|50|1", "28|38|12|66|3", "260|30|120|84|10", "20|45|10|62|2",
      "14|50|9|54|1", "24|44|8|70|2", "2.5|85|1|30|1", "90|40|60|84|5",    "150|32|90|92|6",
  };
  // The bound comes from the game while the rows are listed by hand, so a new mouse kind needs its
  // row here, at the same index as in MouseInfos.
  for (int K = 0; K < MouseKindCount; ++K) {
    SCOPED_TRACE(Rows[K]);
    const auto C = Cells(Rows[K]);
    const TMouseInfo &M = MouseInfos[K];
    EXPECT_EQ(M.Health, F(C[0]));
    EXPECT_EQ(M.Speed, F(C[1]));
    EXPECT_EQ(M.Reward, F(C[2]));
    EXPECT_EQ(M.Size, F(C[3]));
    EXPECT_EQ(M.Bite, I(C[4]));
  }
}

TEST(GameTables, Themes)
{
  const char *Rows[] = {
      "||0",
      "Sprinter Rush|Lots of fast mice - slow them down and use the Laser!|3",
      "Armour Parade|Extra armoured mice - bring Tuna Cannons or Mouse Traps!|6",
      "Medic Convoy|Medics everywhere - set towers to Medics first!|6",
      "Mama's Nursery|Several Mama mice - expect a flood of babies, splash helps!|7",
      "Brute Squad|Heavy brutes lumber in - Laser, Squirt Bottle and upgrades!|4",
      "The Swarm|A huge crowd of weak mice - Zappers and Catnip shine!|3",
  };
  // Three parallel tables share the theme number. Theme 0 is the row "||0", from which Cells
  // returns two empty strings and "0": empty cells before a separator are kept, but an empty cell
  // at the very end of a row would be dropped, so the number stands last.
  for (int T = 0; T < WaveThemeCount; ++T) {
    SCOPED_TRACE(Rows[T]);
    const auto C = Cells(Rows[T]);
    EXPECT_EQ(ThemeNames[T], C[0]);
    EXPECT_EQ(ThemeHints[T], C[1]);
    EXPECT_EQ(ThemeFirstWave[T], I(C[2]));
  }
}

TEST(GameTables, Weapons)
{
  // Name | Tag | Cost | Range | Rate | Damage | Extra | Desc | shot speed
  const char *Rows[] = {
      "Yarn Launcher|yarn balls|50|170|0.8|3|0|Cheap and steady. Lobs yarn at one mouse.|430",
      "Laser Pointer|laser beam|90|135|0|8|0|A beam that never misses; burns one mouse at a time.|0",
      "Catnip Sprayer|slows crowd|70|120|1.6|1.5|120|Slows every mouse in range. Makes other towers "
      "better.|0",
      "Tuna Cannon|splash|150|250|2.4|12|70|Long range splash damage. Full damage on armour.|300",
      "Mouse Trap|on the path|40|34|0|45|44|Build it ON the path. Snaps the first mouse, then is used up.|0",
      "Squirt Bottle|knockback|100|150|0.9|1.2|0|Pushes mice back along the path. Tiny damage, buys time.|0",
      "Static Zapper|chain lightning|130|140|1.4|5|90|Lightning that jumps between mice. Great against "
      "crowds.|0",
      "Cat Tree|boosts towers|80|150|0|0|0|No attack. Towers in its aura hit harder and fire faster.|0",
  };
  // Rows follow the weapon kind numbers. A description may hold commas and full stops but no "|",
  // which would shift the cells after it. Neighbouring string literals, as in the Catnip Sprayer
  // row, join into one row.
  for (int K = 0; K < WeaponKindCount; ++K) {
    SCOPED_TRACE(Rows[K]);
    const auto C = Cells(Rows[K]);
    const TWeaponInfo &W = WeaponInfos[K];
    EXPECT_EQ(W.Name, C[0]);
    EXPECT_EQ(W.Tag, C[1]);
    EXPECT_EQ(W.Cost, I(C[2]));
    EXPECT_EQ(W.Range, F(C[3]));
    EXPECT_EQ(W.Rate, F(C[4]));
    EXPECT_EQ(W.Damage, F(C[5]));
    EXPECT_EQ(W.Extra, F(C[6]));
    EXPECT_EQ(W.Desc, C[7]);
    // Shot speeds live in a table of their own, indexed by the same kind. Only the Yarn Launcher
    // (430) and the Tuna Cannon (300) have one other than 0.
    EXPECT_EQ(ShotSpeeds[K], F(C[8]));
  }
}

TEST(GameTables, TargetModes)
{
  const char *Rows[] = {"First in line|First", "Last in line|Last",  "Strongest|Strong", "Weakest|Weak",
                        "Closest|Near",        "Medics first|Medic", "Fastest|Fast",     "Slowest|Slow"};
  // The long and the short names are separate arrays indexed by the same mode, so both must be
  // reordered together.
  for (int M = 0; M < TargetModeCount; ++M) {
    const auto C = Cells(Rows[M]);
    EXPECT_EQ(TargetModeNames[M], C[0]);
    EXPECT_EQ(TargetModeShortNames[M], C[1]);
  }
}

TEST(GameTables, Levels)
{
  // Name | TinX | TinY | CatX | CatY | HealthMult | BossFinale | Color1 .. Color4
  const char *Rows[] = {
      "Living Room Rug|18|3|18|5|1.0|0|0.33 0.54 0.3 1|0.3 0.5 0.27 1|0.78 0.64 0.44 1|0.55 0.42 0.27 1",
      "The Pantry|9|3|7|4|1.4|0|0.6 0.66 0.72 1|0.54 0.6 0.67 1|0.66 0.48 0.3 1|0.42 0.29 0.16 1",
      "Kitchen Counter|18|3|18|5|1.15|1|0.9 0.9 0.92 1|0.8 0.82 0.86 1|0.52 0.55 0.6 1|0.32 0.35 0.4 1",
      "Bedroom|18|3|18|5|1.25|0|0.56 0.5 0.64 1|0.5 0.45 0.58 1|0.74 0.58 0.4 1|0.5 0.36 0.22 1",
      "Garden Window Sill|18|3|18|5|1.05|1|0.36 0.62 0.32 1|0.32 0.57 0.29 1|0.64 0.5 0.34 1|0.44 0.32 0.2 1",
      "Bathroom|18|3|18|5|1.2|0|0.82 0.92 0.94 1|0.72 0.86 0.9 1|0.88 0.66 0.74 1|0.62 0.38 0.48 1",
      "The Attic|18|3|18|5|1.3|0|0.52 0.4 0.28 1|0.47 0.36 0.25 1|0.72 0.62 0.54 1|0.46 0.37 0.31 1",
      "Rooftop Terrace|18|3|18|5|1.0|1|0.76 0.5 0.4 1|0.7 0.45 0.36 1|0.68 0.68 0.7 1|0.42 0.42 0.46 1",
  };
  for (int L = 0; L < LevelCount; ++L) {
    SCOPED_TRACE(Rows[L]);
    const auto C = Cells(Rows[L]);
    const TMapInfo &M = MapInfos[L];
    EXPECT_EQ(M.Name, C[0]);
    EXPECT_EQ(M.TinX, I(C[1]));
    EXPECT_EQ(M.TinY, I(C[2]));
    EXPECT_EQ(M.CatX, I(C[3]));
    EXPECT_EQ(M.CatY, I(C[4]));
    EXPECT_EQ(M.HealthMult, F(C[5]));
    EXPECT_EQ(M.BossFinale, C[6] == "1");
    // Collects the four separate colour members, so that one loop can match them with cells 7 to
    // 10.
    const TVector4 *Colors[] = {&M.Color1, &M.Color2, &M.Color3, &M.Color4};
    for (int k = 0; k < 4; ++k) {
      // A colour is a single cell with its four parts separated by spaces, because "|" already
      // separates the cells; the stream splits it again.
      std::stringstream In(C[7 + k]);
      float R, G, B, A;
      In >> R >> G >> B >> A;
      EXPECT_EQ(Colors[k]->X, R);
      EXPECT_EQ(Colors[k]->Y, G);
      EXPECT_EQ(Colors[k]->Z, B);
      EXPECT_EQ(Colors[k]->W, A);
    }
  }
}

// Writes a level's cell paths as text, so that a whole path compares, and prints on failure, as
// one string. Only the points stored in the path appear, not the cells between them: "(-1,1)(4,1)"
// stands for a straight run along row 1.
std::string PathsText(Integer Level)
{
  std::string Text;
  for (const auto &Path : LevelCellPaths(Level)) {
    // Text is empty only before the first path, so the separator appears just between paths, as in
    // levels 4 and 7.
    Text += Text.empty() ? "" : " / ";
    for (const TCell &C : Path)
      Text += "(" + std::to_string(C.Column) + "," + std::to_string(C.Row) + ")";
  }
  return Text;
}

// Writes a level's props in stored order as column, row, width, height and name, such as "(8,2,3,2
// sink)". The kind is used as an index into PropNames and must lie within it.
std::string PropsText(Integer Level)
{
  std::string Text;
  for (const TObstacle &O : LevelProps(Level))
    Text += "(" + std::to_string(O.X) + "," + std::to_string(O.Y) + "," + std::to_string(O.W) + "," +
            std::to_string(O.H) + " " + PropNames[O.Kind] + ")";
  return Text;
}

TEST(GameTables, PathsAndProps)
{
  const char *Paths[] = {
      "(-1,1)(4,1)(4,6)(9,6)(9,2)(14,2)(14,6)(17,6)(17,4)",
      "(-1,1)(17,1)(17,7)(2,7)(2,3)(8,3)",
      "(-1,2)(6,2)(6,6)(12,6)(12,1)(16,1)(16,4)(17,4)",
      "(-1,7)(3,7)(3,1)(8,1)(8,7)(14,7)(14,1)(17,1)(17,4)",
      "(-1,1)(9,1)(9,4)(17,4) / (-1,7)(9,7)(9,4)(17,4)",
      "(-1,6)(5,6)(5,2)(10,2)(10,6)(15,6)(15,1)(17,1)(17,4)",
      "(-1,1)(8,1)(8,4)(3,4)(3,7)(12,7)(12,3)(16,3)(16,4)(17,4)",
      "(-1,1)(6,1)(6,4)(17,4) / (-1,7)(12,7)(12,4)(17,4)",
  };
  const char *Props[] = {
      "",
      "",
      "(8,2,3,2 sink)(10,4,2,2 bowl)(1,4,2,2 toaster)(13,2,2,2 toaster)(14,5,2,2 board)(0,0,3,2 "
      "board)(2,7,2,2 box)",
      "(9,3,3,3 bed)(5,3,2,3 wardrobe)(12,5,2,2 pillow)(0,2,2,2 box)(15,5,2,2 box)",
      "(2,3,2,2 pot)(5,5,2,2 pot)(6,2,2,2 hose)(12,2,2,2 box)(12,5,2,2 box)(15,2,2,2 pot)(15,5,2,2 pot)"
      "(10,0,2,2 hose)",
      "(1,3,3,2 bathtub)(7,3,3,2 sink)(12,3,2,2 basket)(2,7,2,2 basket)(6,0,2,2 box)(11,0,2,2 pot)",
      "(1,2,3,2 trunk)(5,2,2,2 box)(5,5,3,2 trunk)(9,5,2,2 box)(10,0,2,3 chimney)(14,5,2,2 box)(14,0,3,2 "
      "trunk)"
      "(0,5,2,2 box)",
      "(2,2,2,3 chimney)(8,2,2,2 pot)(14,2,2,2 pot)(8,5,2,2 box)(14,5,3,2 trunk)(3,5,2,2 hose)(0,2,2,2 box)"
      "(10,0,2,2 pot)(16,0,2,2 pot)",
  };
  for (int L = 0; L < LevelCount; ++L) {
    // Whole strings are compared, so the order of the points, of the paths and of the props counts
    // too, not just their presence.
    EXPECT_EQ(PathsText(L), Paths[L]) << "level " << L;
    EXPECT_EQ(PropsText(L), Props[L]) << "level " << L;
  }
  // Any other level number builds level 0.
  EXPECT_EQ(PathsText(8), Paths[0]);
  EXPECT_EQ(PathsText(-1), Paths[0]);
  const char *Names = "box pot toaster bowl board sink bed pillow wardrobe hose bathtub basket trunk chimney";
  std::string Joined;
  for (const char *N : PropNames)
    Joined += (Joined.empty() ? "" : " ") + std::string(N);
  // A prop's kind is its position in PropNames, so the order is fixed as well: swapping two names
  // would rename the props of every level that uses them.
  EXPECT_EQ(Joined, Names);
}

TEST(GameTables, ShopAndPerks)
{
  const char *Costumes =
      "Pirate hat|0|No hat|0|Party hat|100|Chef hat|150|Wizard hat|200|Top hat|250|Crown|400|"
      "Space helmet|500";
  const char *Cats = "Admiral Fudge|0|Marmalade|200|Domino|250|Mochi|300";
  const char *Weapons = "Yarn Launcher|0|Laser Pointer|0|Catnip Sprayer|0|Tuna Cannon|0|Mouse Trap|400|"
                        "Squirt Bottle|350|Static Zapper|500|Cat Tree|600";
  // Compares a shop table with a flat row of name and price pairs: entry i has its name in cell 2
  // * i and its price in the next one, so Domino, entry 2 of the cats, uses cells 4 and 5. The
  // size check guards that indexing; when it fails, it leaves only the lambda, and the other
  // tables are still checked.
  const auto Check = [](const char *Row, auto &Table) {
    const auto C = Cells(Row);
    ASSERT_EQ(C.size(), 2 * Table.size());
    for (size_t i = 0; i < Table.size(); ++i) {
      EXPECT_EQ(Table[i].Name, C[2 * i]);
      EXPECT_EQ(Table[i].Price, I(C[2 * i + 1]));
    }
  };
  Check(Costumes, CostumeItems);
  Check(Cats, CatItems);
  Check(Weapons, WeaponItems);
  const char *Perks[] = {
      "Bigger Starter Pouch|+25 starting treats per level|150|300|500",
      "Sturdier Tin|+1 bite the tin can take per level|200|400|700",
      "Sharper Claws|Cat's swat +20% damage per level|150|300|500",
      "Bargain Hunter|Upgrades 8% cheaper per level|200|350|600",
  };
  // Cells 2 to 4 hold the costs of the three perk levels, from L = 0: "Sturdier Tin" expects
  // PerkCosts[1][2] to be 700.
  for (int P = 0; P < 4; ++P) {
    const auto C = Cells(Perks[P]);
    EXPECT_EQ(PerkNames[P], C[0]);
    EXPECT_EQ(PerkTexts[P], C[1]);
    for (int L = 0; L < 3; ++L)
      EXPECT_EQ(PerkCosts[P][L], I(C[2 + L]));
  }
  const char *Passives[] = {"Pirate's Plunder|+10% treats from every kill", "Quick Claws|Swats 50% faster",
                            "Tuxedo Pounce|Swat stuns the mouse for 0.8s",
                            "Sharp Eyes|All towers +10% range"};
  for (int Cat = 0; Cat < 4; ++Cat) {
    const auto C = Cells(Passives[Cat]);
    EXPECT_EQ(CatPassiveNames[Cat], C[0]);
    EXPECT_EQ(CatPassiveTexts[Cat], C[1]);
  }
  // Starting with a std::string makes each + join text, as two plain C strings cannot be added.
  // The joined result also fixes the order of the tabs.
  EXPECT_EQ(std::string(ShopTabNames[0]) + ShopTabNames[1] + ShopTabNames[2] + ShopTabNames[3],
            "CostumesCatsWeaponsPerks");
}

// Pins down the bot's fixed building steps. Each step is "kind column row": in the first plan step
// 2, "2 8 3", is kind 2 at cell (8,3), and kind 2 is the Catnip Sprayer in the weapon table.
TEST(GameTables, BotPlans)
{
  const char *Plans[] = {
      "0 5 3|0 3 3|2 8 3|3 10 4|0 8 5|1 10 3|0 13 4|3 15 4|1 16 5|0 12 3|3 5 5|1 13 5",
      "0 5 2|0 3 2|2 7 2|3 10 2|0 4 5|1 6 4|0 12 2|3 6 6|1 10 6|0 14 6|3 15 4|1 16 2",
  };
  for (int L = 0; L < 2; ++L) {
    const auto C = Cells(Plans[L]);
    for (int Step = 0; Step < 12; ++Step) {
      std::stringstream In(C[Step]);
      int K, X, Y;
      In >> K >> X >> Y;
      EXPECT_EQ(BotPlans[L][Step].Kind, K) << L << " " << Step;
      // The extra parentheses are needed because the preprocessor would otherwise split the
      // macro's arguments at the comma inside the braces.
      EXPECT_EQ(BotPlans[L][Step].Cell, (TCell{X, Y})) << L << " " << Step;
    }
  }
  const TWeaponKind Kinds[] = {wkYarn, wkYarn, wkCatnip, wkTuna, wkYarn, wkLaser,
                               wkYarn, wkTuna, wkLaser,  wkYarn, wkTuna, wkLaser};
  // Both plans above follow this same sequence of kinds, 0 0 2 3 0 1 0 3 1 0 3 1 in the numbering
  // of the weapon table, so a change to one has to be weighed against the others.
  for (int Step = 0; Step < 12; ++Step)
    EXPECT_EQ(BotKinds[Step], Kinds[Step]);
  EXPECT_EQ(BotTreeSpots[0][0], (TCell{6, 4}));
  EXPECT_EQ(BotTreeSpots[0][1], (TCell{11, 4}));
  EXPECT_EQ(BotTreeSpots[1][0], (TCell{6, 5}));
  EXPECT_EQ(BotTreeSpots[1][1], (TCell{11, 2}));
  const TCell Traps0[] = {{4, 3}, {4, 5}, {9, 4}, {14, 4}};
  const TCell Traps1[] = {{8, 1}, {12, 1}, {17, 4}, {10, 7}};
  // The spots of the first list lie on the path of level 0 and those of the second on that of
  // level 1, as a Mouse Trap is built on the path: (4,3) is on the run from (4,1) to (4,6). The
  // tree spots (6,4) and (11,4) lie beside the level 0 path.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(BotTrapSpots[0][i], Traps0[i]);
    EXPECT_EQ(BotTrapSpots[1][i], Traps1[i]);
  }
}

} // namespace zelmar::game::test
