/*
 * Resets a game, advances it in small steps, and keeps the short-lived effects and the unlocking
 * of levels. RunSteps cuts a frame into steps, and Simulate runs the bosses, mice, weapons, shots,
 * cat and effects in a fixed order over shared lists. State steers the flow: spawning and the
 * end-of-wave test run only in gsWave, and a won or lost game stands still. The twist multipliers
 * return 1 when their twist is not in play.
 */
#include "game/game_model.h"

#include <algorithm>

#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"
#include "game/game_switches.h"

namespace zelmar::game {

TGameModel::~TGameModel()
{
  ClearGameLists();
}

void TGameModel::ClearGameLists()
{
  // Weapons and shots point at mice: drop them first.
  SelectedTower = nullptr;
  for (auto &Column : TowerAt)
    Column.fill(nullptr);
  Shots.clear();
  Towers.clear();
  Mice.clear();
  Effects.clear();
}

// The game as a whole ---------------------------------------------------------------

void TGameModel::ResetGame()
{
  // Runs before any reset, while Score, Wave and Twist still hold the game that is ending.
  BankScore();
  ClearGameLists();
  State = gsBuild;
  // Each level of the first perk adds 25 coins, so level 2 starts the game with 50 more.
  Coins = 25 * SaveData.Perks[0] + DiffInfo().StartCoins;
  Food = TinMax();
  TinShake = 0;
  Wave = 1;
  WaveOrder.clear();
  Spawned = 0;
  SelectedWeapon = wkYarn;
  SelectedTower = nullptr;
  NewBestWave = false;
  NewBestScore = false;
  StarsWon = 0;
  UnlockText.clear();
  TokensWon = 0;
  Banked = 0;
  RunStored = false;
  Score = 0;
  ScorePending = true;
  Seen = 0;
  Births.clear();
  SwatTimer = 0;
  SwatAnim = 0;
  GameSpeed = 1;
  Paused = false;
  GameTime = 0;
  WaveBanner = 0;
  Message.clear();
  MessageTime = 0;
  RollThemes();
  Twist = twNone;
  // With twists on, about four games in five draw one; with them off, no random number is used
  // here.
  if (SaveData.TwistsOn && GameRandom() < 0.8f)
    Twist = static_cast<TTwist>(twSwift + GameRandomInt(twSleepy - twSwift + 1));
  // Comes last, so the switch wins over both the draw and the player's setting.
  if (SwitchSet(swTwist))
    Twist = static_cast<TTwist>(SwitchInteger(swTwist));
  WaveTitle.clear();
  WaveHealthMult = 1;
  if (Twist != twNone)
    Announce(std::string("Twist this game: ") + TwistNames[Twist] + " - " + TwistDescriptions[Twist], 8);
  else
    Announce("Pick a weapon, click the floor to place it, then press Space.", 4);
}

void TGameModel::Announce(const std::string &Text, Single Seconds)
{
  Message = Text;
  MessageTime = Seconds;
}

void TGameModel::Simulate(Single Dt)
{
  // Effects, timers and GameTime freeze here too, not only the mice and weapons.
  if (State == gsWon || State == gsLost)
    return;
  GameTime += Dt;
  if (TinShake > 0)
    TinShake -= Dt;
  if (WaveBanner > 0)
    WaveBanner -= Dt;
  if (State == gsWave)
    UpdateSpawning(Dt);
  UpdateBosses(Dt);
  UpdateMice(Dt);
  UpdateMedics(Dt);
  UpdateTowers(Dt);
  UpdateShots(Dt);
  UpdateCat(Dt);
  UpdateEffects(Dt);
  // Babies join Mice only after the loops over it, because adding to a vector during a loop breaks
  // its iterators. They hatch before the end-of-wave test, so it sees them. State is read again
  // there because a bite may have lost the game in this step.
  HatchBirths();
  if (State == gsWave && CheckWaveEnd())
    WaveCleared();
}

void TGameModel::RunSteps(Single Dt)
{
  Single T = Dt * GameSpeed;
  // A frame of 0.05 s at speed 2 gives T = 0.1, hence steps of 0.04, 0.04 and 0.02.
  while (T > 0) {
    Simulate(std::min(T, 0.04f));
    T -= 0.04f;
  }
}

// Difficulty, twist and tin --------------------------------------------------------

const TDiffInfo &TGameModel::DiffInfo() const
{
  return DiffInfos[ClampInteger(Difficulty, 0, DifficultyCount - 1)];
}

Single TGameModel::TwistHealthMult() const
{
  return Twist == twThick ? 1.2f : (Twist == twStorm ? 1.1f : 1.0f);
}

Single TGameModel::TwistSpeedMult() const
{
  return Twist == twSwift ? 1.15f : (Twist == twSleepy ? 0.85f : 1.0f);
}

Single TGameModel::TwistRewardMult() const
{
  return Twist == twStorm ? 1.3f : 1.0f;
}

Single TGameModel::TwistCountMult() const
{
  return Twist == twSleepy ? 1.15f : 1.0f;
}

Integer TGameModel::TinMax() const
{
  return DiffInfo().TinFood + SaveData.Perks[1];
}

// Effects ------------------------------------------------------------------------

void TGameModel::AddRing(Single X, Single Y, Single Radius, const TVector4 &Color)
{
  auto Fx = std::make_unique<TFx>();
  Fx->Kind = fxRing;
  Fx->X = X;
  Fx->Y = Y;
  Fx->Radius = Radius;
  Fx->Life = Fx->LifeSpan = 0.35f;
  Fx->Color = Color;
  Effects.push_back(std::move(Fx));
}

void TGameModel::AddFloatText(const std::string &Text, Single X, Single Y, const TVector4 &Color)
{
  auto Fx = std::make_unique<TFx>();
  Fx->Kind = fxText;
  Fx->X = X;
  Fx->Y = Y;
  Fx->Text = Text;
  Fx->Life = Fx->LifeSpan = 0.9f;
  Fx->Color = Color;
  Effects.push_back(std::move(Fx));
}

void TGameModel::AddBolt(Single X, Single Y, Single X2, Single Y2, Single Jitter, const TVector4 &Color)
{
  auto Fx = std::make_unique<TFx>();
  Fx->Kind = fxLine;
  Fx->X = X;
  Fx->Y = Y;
  Fx->X2 = X2;
  Fx->Y2 = Y2;
  Fx->Radius = Jitter;
  Fx->Life = Fx->LifeSpan = 0.18f;
  Fx->Color = Color;
  Effects.push_back(std::move(Fx));
}

void TGameModel::UpdateEffects(Single Dt)
{
  for (auto &Fx : Effects) {
    Fx->Life -= Dt;
    // Text rises 30 pixels per second, about 27 over its 0.9 s life.
    if (Fx->Kind == fxText)
      Fx->Y += 30 * Dt;
  }
  std::erase_if(Effects, [](const std::unique_ptr<TFx> &Fx) { return Fx->Life <= 0; });
}

// Progress over the levels ----------------------------------------------------------

Integer TGameModel::LevelsBeaten()
{
  return static_cast<Integer>(
      std::count_if(SaveData.Stars.begin(), SaveData.Stars.end(), [](Integer S) { return S > 0; }));
}

bool TGameModel::AllLevelsBeaten()
{
  return LevelsBeaten() == LevelCount;
}

bool TGameModel::LevelUnlocked(Integer Level)
{
  if (Level == 0)
    return true;
  // The range test comes first and keeps the index into Stars valid.
  return Level > 0 && Level < LevelCount && SaveData.Stars[Level - 1] > 0;
}

void TGameModel::StartEndless()
{
  if (State != gsWon || !AllLevelsBeaten())
    return;
  // Whole division: a weighted score of 1499 gives 2.
  Banked = WeightedScore() / 500;
  ScorePending = true;
  NewBestWave = false;
  NewBestScore = false;
  TokensWon = 0;
  // SpawnMouse adds its extra health growth for waves above 20, so it begins with this wave.
  Wave = 21;
  State = gsBuild;
  Announce("Endless mode! The mice keep getting tougher. How long can you hold out?", 8);
  PlaySfx(sfxUpgrade);
}

} // namespace zelmar::game
