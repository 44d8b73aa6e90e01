/*
 * Turns a run's score into tokens and best scores, and moves a run between the live model and a
 * TRunSnap. CaptureRun fills the snapshot, SaveRunAndQuit and SaveRunOnLeave hand it to SaveRun,
 * and ResumeRun loads it back, with the towers travelling as text from TowersText to
 * RestoreTowers. ScorePending ties the two halves together: banking or saving a run clears it, and
 * BankScore does nothing while it is clear.
 */
#include "game/game_model.h"

#include <algorithm>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/game_numbers.h"
#include "game/game_switches.h"

namespace zelmar::game {

namespace {
// Restored treats, banked tokens and investments stay far from the 32-bit limits,
// so that no later sum can overflow.
constexpr Integer MaxRestoredAmount = 1000000000;
} // namespace

void TGameModel::AddScore(Single Points)
{
  Score += Points;
}

Single TGameModel::SpeedScoreFactor() const
{
  // The speed is rounded before it is used, so 2.5 counts as 2 and gives 1.05; 4 and above give
  // 1.15.
  const Integer S = ClampInteger(RoundHalfEven(GameSpeed), 1, 4);
  return 1 + 0.05f * static_cast<Single>(S - 1);
}

Integer TGameModel::WeightedScore() const
{
  return RoundHalfEven(Score * DiffInfo().ScoreMult);
}

void TGameModel::BankScore()
{
  if (!ScorePending)
    return;
  ScorePending = false;
  // Done before the score is looked at, so a run worth less than one point loses its stored copy
  // too.
  if (RunStored && SaveAllowed)
    ClearRun();
  const Integer S = WeightedScore();
  if (S < 1)
    return;
  // One token per 500 weighted points, less those already banked: 2600 points give 5, and with
  // Banked at 2 the run pays 3.
  TokensWon = static_cast<Integer>(std::max<Int64>(0, static_cast<Int64>(S / 500) - Banked));
  if (Map >= 0 && Map < SaveLevelCount && Difficulty >= 0 && Difficulty < SaveDifficultyCount &&
      S > SaveData.Best[Map][Difficulty].BestScore) {
    SaveData.Best[Map][Difficulty].BestScore = S;
    NewBestScore = true;
  }
  // Summed in 64 bits and capped, so a huge balance stays at the limit instead of wrapping
  // negative.
  SaveData.Tokens = static_cast<Integer>(
      std::min<Int64>(static_cast<Int64>(SaveData.Tokens) + TokensWon, std::numeric_limits<Integer>::max()));
  if (SaveAllowed)
    SaveProgress();
}

std::string TGameModel::TowersText() const
{
  std::string Text;
  // Six numbers per tower, closed by ";": "0,3,4,2,1,90;" is kind 0 at column 3, row 4, level 2,
  // target mode 1, 90 treats invested. Sprung traps are left out and so do not return on resume.
  for (const auto &T : Towers)
    if (!(T->Kind == wkTrap && T->Sprung))
      Text += FormatWithDot("%d,%d,%d,%d,%d,%d;",
                            {static_cast<Integer>(T->Kind), T->CellX, T->CellY, T->TowerLevel,
                             static_cast<Integer>(T->TargetMode), T->Invested});
  return Text;
}

void TGameModel::CaptureRun(TRunSnap &Snap) const
{
  Snap.Map = Map;
  Snap.Diff = Difficulty;
  Snap.Wave = Wave;
  Snap.Coins = Coins;
  Snap.Food = Food;
  Snap.Score = RoundHalfEven(Score);
  Snap.Banked = Banked;
  Snap.Twist = Twist;
  Snap.Seen = Seen & 0x3FFu;
  // One digit per wave, wave W at index W - 1; the string gets its full length here because the
  // loop writes by index.
  Snap.Themes.assign(999, '0');
  for (Integer W = 1; W <= 999; ++W)
    Snap.Themes[W - 1] = static_cast<char>('0' + WaveThemes[W]);
  Snap.Towers = TowersText();
}

bool TGameModel::SaveRunAndQuit()
{
  if (State != gsBuild && State != gsWave)
    return false;
  // During a wave RunSnap still holds what StartWave captured, so the run resumes at the start of
  // that wave and later changes to coins or towers are not kept.
  if (State == gsBuild)
    CaptureRun(RunSnap);
  if (SaveAllowed)
    SaveRun(RunSnap);
  const Integer N = RunSnap.Wave;
  ScorePending = false;
  ResetGame();
  Announce(FormatWithDot("Level saved at wave %d.", {N}), 4);
  return true;
}

void TGameModel::SaveRunOnLeave()
{
  if (!RunStored || !ScorePending || (State != gsBuild && State != gsWave))
    return;
  if (State == gsBuild)
    CaptureRun(RunSnap);
  if (SaveAllowed)
    SaveRun(RunSnap);
  // With both flags clear a second call returns at once, and the BankScore that the quit action
  // makes next pays nothing.
  ScorePending = false;
  RunStored = false;
}

namespace {

/* The text up to the next Separator (or the end) as a decimal integer, -1 when it
   is not one; Pos moves past the separator. */
Integer NextNumber(const std::string &Text, size_t &Pos, char Separator)
{
  if (Pos >= Text.size())
    return -1;
  size_t End = Text.find(Separator, Pos);
  if (End == std::string::npos)
    End = Text.size();
  const std::string Part = Text.substr(Pos, End - Pos);
  Pos = End + 1;
  return ParseDecimalInteger(Part).value_or(-1);
}

} // namespace

// A missing or unreadable field reads as -1. That drops the entry when it is the kind, column or
// row, while level, mode and invested are clamped to 1, 0 and 0.
void TGameModel::RestoreTowers(const std::string &Text)
{
  // Entries end in ";"; anything after the last ";" is ignored.
  size_t Pos = 0;
  for (;;) {
    const size_t End = Text.find(';', Pos);
    if (End == std::string::npos)
      break;
    const std::string Entry = Text.substr(Pos, End - Pos) + ",";
    Pos = End + 1;
    size_t P = 0;
    const Integer Kind = NextNumber(Entry, P, ',');
    const Integer Column = NextNumber(Entry, P, ',');
    const Integer Row = NextNumber(Entry, P, ',');
    const Integer Level = NextNumber(Entry, P, ',');
    const Integer Mode = NextNumber(Entry, P, ',');
    const Integer Invested = NextNumber(Entry, P, ',');
    // The range tests must come first, since the last test indexes TowerAt. Of two entries for one
    // cell the first wins.
    if (Kind < 0 || Kind >= WeaponKindCount || Column < 0 || Column >= BoardColumns || Row < 0 ||
        Row >= BoardRows || TowerAt[Column][Row])
      continue;
    auto T = std::make_unique<TTowerObj>();
    T->Kind = static_cast<TWeaponKind>(Kind);
    T->CellX = Column;
    T->CellY = Row;
    const TVector2 Center = CellCenter(Column, Row);
    T->X = Center.X;
    T->Y = Center.Y;
    T->TowerLevel = ClampInteger(Level, 1, 3);
    T->TargetMode = static_cast<TTargetMode>(ClampInteger(Mode, 0, TargetModeCount - 1));
    T->Invested = ClampInteger(Invested, 0, MaxRestoredAmount);
    T->Cooldown = 0.3f;
    TowerAt[Column][Row] = T.get();
    Towers.push_back(std::move(T));
  }
}

bool TGameModel::ResumeRun()
{
  TRunSnap Snap;
  if (!LoadRun(Snap))
    return false;
  // Placed after LoadRun because banking may clear the stored run, and before Map and Difficulty
  // change because the old score is recorded under the old ones.
  BankScore();
  Map = Snap.Map;
  Difficulty = static_cast<TDifficulty>(ClampInteger(Snap.Diff, 0, DifficultyCount - 1));
  SaveData.Map = Map;
  SaveData.Difficulty = Difficulty;
  BuildLevel();
  ResetGame();
  Wave = ClampInteger(Snap.Wave, 1, 999);
  Coins = ClampInteger(Snap.Coins, -MaxRestoredAmount, MaxRestoredAmount);
  Twist = static_cast<TTwist>(ClampInteger(Snap.Twist, 0, TwistCount - 1));
  Food = std::min(TinMax(), std::max(1, Snap.Food));
  Score = static_cast<Single>(Snap.Score);
  Banked = ClampInteger(Snap.Banked, -MaxRestoredAmount, MaxRestoredAmount);
  Seen |= Snap.Seen & 0x3FFu;
  const size_t ThemeCount = std::min<size_t>(Snap.Themes.size(), 999);
  // Characters outside the range are pulled in: '9' becomes 6 and anything below '0' becomes 0.
  for (size_t j = 1; j <= ThemeCount; ++j) {
    const auto C = static_cast<unsigned char>(Snap.Themes[j - 1]);
    WaveThemes[j] = static_cast<TWaveTheme>(C >= '0' ? std::min(C - '0', 6) : 0);
  }
  RestoreTowers(Snap.Towers);
  RunStored = true;
  // Captured again from the model, so RunSnap holds the clamped values and the towers that were
  // really restored.
  CaptureRun(RunSnap);
  if (SaveAllowed)
    SaveProgress();
  Announce(FormatWithDot("Welcome back! Wave %d - press Space when you are ready.", {Wave}), 6);
  if (AutoPlay)
    WriteLogFormat("AutoPlay", "Resumed %s wave %d, treats %d, tin %d, score %d, banked %d, towers %d: %s",
                   {MapInfoOf(Map).Name, Wave, Coins, Food, RoundHalfEven(Score), Banked,
                    static_cast<Integer>(Towers.size()), Snap.Towers});
  return true;
}

} // namespace zelmar::game
