#pragma once
// TGameModel: one game of "Admiral Fudge's Crumb Bastion" without any view:
// the current level's geometry, the mice, weapons, shots and effects, the
// run's numbers, the wave machinery, the score and the run snapshot, and the
// rules that change them. Its fields carry the names the rest of the game
// (screens, bot, drawing) reads; the owning lists keep their objects at fixed
// addresses, so the references that weapons, shots and the selection hold stay
// valid while the lists grow. It needs no GL and no window: tests build one,
// call BuildLevel, ResetGame, StartWave and Simulate, and read its fields.
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vectors_generic.h"
#include "game/game_tables.h"
#include "game/levels.h"
#include "game/save_store.h"

namespace zelmar::game {

/* A mouse; a dead or arrived one stays in Mice (Alive false) until the wave ends. */
class TMouseObj {
public:
  TMouseKind Kind = mkMouse;
  Single X = 0, Y = 0;
  Integer NextPoint = 0; // the point of its path it walks towards
  Single Health = 0, MaxHealth = 0;
  Single Speed = 0;    // pixels per second
  Single SlowTime = 0; // seconds of catnip slow left
  Single HealRate = 0; // medics: health per second given to each neighbour
  Single StunTime = 0;
  bool Rallied = false; // inside a captain's war cry this step
  Integer PathIndex = 0;
  Single LayTime = 0;  // queens: seconds to the next baby
  Single Progress = 0; // pixels walked along the path
  Single Facing = 0;   // radians
  Single Wobble = 0;   // animation phase
  bool Alive = false;
};

/* A baby queued to appear at the end of the step. */
struct TBirth {
  Single X = 0, Y = 0;
  Integer NextPoint = 0;
  Single Progress = 0;
  Integer PathIndex = 0;
};

/* A placed weapon. */
class TTowerObj {
public:
  TWeaponKind Kind = wkYarn;
  Integer CellX = 0, CellY = 0;
  Single X = 0, Y = 0;
  Single Cooldown = 0;
  Single Aim = 0;
  TMouseObj *BeamTarget = nullptr; // laser: the mouse burned this step
  Integer Invested = 0;
  Integer TowerLevel = 1;
  Single BeamSoundTime = 0;
  TTargetMode TargetMode = tmFirst;
  TMouseObj *LockedTarget = nullptr; // laser: the mouse it keeps burning
  bool Sprung = false;               // trap: fired, goes at the end of the step
};

/* A projectile. */
class TShot {
public:
  TWeaponKind Kind = wkYarn;
  Single X = 0, Y = 0;
  TMouseObj *Target = nullptr;
  Single TargetX = 0, TargetY = 0;
  Single Angle = 0;
  Single Damage = 0;
  Single Splash = 0; // 0: hits only the target
};

/* A visual effect: a ring, a floating text or a bolt. */
class TFx {
public:
  TFxKind Kind = fxRing;
  Single X = 0, Y = 0;
  Single Radius = 0; // ring radius, or the bolt's jitter
  Single X2 = 0, Y2 = 0;
  Single Life = 0, LifeSpan = 0;
  std::string Text;
  TVector4 Color = TVector4(1, 1, 1, 1);
};

template <class T> using TOwningList = std::vector<std::unique_ptr<T>>;

class TGameModel {
public:
  TGameModel() = default;
  TGameModel(const TGameModel &) = delete;
  TGameModel &operator=(const TGameModel &) = delete;
  virtual ~TGameModel();

  // The level --------------------------------------------------------------------
  Integer Map = 0;
  TDifficulty Difficulty = dfEasy;
  std::vector<std::vector<TVector2>> Paths;
  TObstacleArray Obstacles;
  std::array<TMapLayout, LevelCount> Layouts;
  TCellGrid<bool> Blocked{};
  TCellGrid<bool> PathCells{};
  TCellGrid<TTowerObj *> TowerAt{};
  /* BuildLevel calls so far: what was computed for a level (the bot's cells) is stale once it changes. */
  Integer LevelBuilds = 0;

  // The game's objects ------------------------------------------------------------
  TOwningList<TMouseObj> Mice;
  std::vector<TBirth> Births;
  Cardinal Seen = 0; // bit k: mouse kind k was introduced
  TOwningList<TTowerObj> Towers;
  TOwningList<TShot> Shots;
  TOwningList<TFx> Effects;

  // The run -----------------------------------------------------------------------
  TGameState State = gsBuild;
  Integer Coins = 0;
  Integer Food = 0;
  Single TinShake = 0;
  Integer Wave = 0;
  std::vector<TMouseKind> WaveOrder;
  Integer Spawned = 0;
  Single SpawnTimer = 0;
  Single SpawnInterval = 0;
  Single WaveBanner = 0;
  Integer SelectedWeapon = 0; // TWeaponKind to build, below 0 none
  Integer TrapsSprung = 0, Knockbacks = 0, ZapHits = 0;
  TTowerObj *SelectedTower = nullptr;
  Single SwatTimer = 0;
  Single SwatAnim = 0;
  Single GameSpeed = 0;
  bool Paused = false;
  Single GameTime = 0;
  std::string Message;
  Single MessageTime = 0;
  Integer StarsWon = 0;
  std::string UnlockText;
  Single Score = 0;
  bool ScorePending = false;
  Integer TokensWon = 0;
  bool NewBestScore = false;
  std::array<TWaveTheme, 1000> WaveThemes{}; // waves 1..999
  Integer Banked = 0;
  TRunSnap RunSnap;
  bool RunStored = false;
  TTwist Twist = twNone;
  std::string WaveTitle;
  Single WaveHealthMult = 0;
  bool NewBestWave = false;
  /* The bot plays: the rules write their "AutoPlay" log lines. */
  bool AutoPlay = false;
  /* Results are written to the save store. */
  bool SaveAllowed = false;

  // The game as a whole -----------------------------------------------------------
  /* A fresh game on the current Map and Difficulty (the run before it is banked). */
  void ResetGame();
  void Announce(const std::string &Text, Single Seconds);
  /* One simulation step of at most 0.04 s (virtual so tests can watch the steps). */
  virtual void Simulate(Single Dt);
  /* The steps of one frame of Dt seconds at GameSpeed: 0.04 s each, the last one
     takes the rest (32-bit arithmetic), nothing carries over to the next frame. */
  void RunSteps(Single Dt);

  // Difficulty, twist and tin ------------------------------------------------------
  const TDiffInfo &DiffInfo() const;
  Single TwistHealthMult() const;
  Single TwistSpeedMult() const;
  Single TwistRewardMult() const;
  Single TwistCountMult() const;
  Integer TinMax() const;

  // Effects ------------------------------------------------------------------------
  void AddRing(Single X, Single Y, Single Radius, const TVector4 &Color);
  void AddFloatText(const std::string &Text, Single X, Single Y, const TVector4 &Color);
  void AddBolt(Single X, Single Y, Single X2, Single Y2, Single Jitter, const TVector4 &Color);
  void UpdateEffects(Single Dt);

  // Levels -------------------------------------------------------------------------
  void BuildLevel();
  void BuildAllLevels();
  /* The save data's stars: levels won at least once, all eight, and whether a level may be played. */
  static Integer LevelsBeaten();
  static bool AllLevelsBeaten();
  static bool LevelUnlocked(Integer Level);

  // Waves --------------------------------------------------------------------------
  static Single WaveFactor(Integer W);
  static bool IsBossWave(Integer W);
  void RollThemes();
  std::string WaveTitleFor(Integer W) const;
  void StartWave();
  /* The spawn schedule of one step. */
  void UpdateSpawning(Single Dt);
  /* The end-of-wave test of one step; true when the wave was over. */
  bool CheckWaveEnd();
  void WaveCleared();
  /* A won game goes on from wave 21, when every level has a star. */
  void StartEndless();

  // Mice ---------------------------------------------------------------------------
  TMouseObj *SpawnMouse(TMouseKind Kind, Single X, Single Y, Integer NextPoint, Single Progress,
                        Integer PathIndex);
  void UpdateBosses(Single Dt);
  void UpdateMice(Single Dt);
  void UpdateMedics(Single Dt);
  void HatchBirths();
  Integer KillReward(TMouseKind Kind) const;
  void DamageMouse(TMouseObj *Mouse, bool FullDamage, bool Clink, Single Amount);
  void KnockBack(TMouseObj *Mouse, Single Distance);
  TMouseObj *FurthestMouseNear(const TVector2 &Point, Single Radius) const;

  // Weapons ------------------------------------------------------------------------
  Single TowerRange(const TTowerObj &T) const;
  Single TowerDamage(const TTowerObj &T) const;
  Single TowerCooldown(const TTowerObj &T) const;
  Single TowerExtra(const TTowerObj &T) const;
  Single TreeDamageBonus(const TTowerObj &T) const;
  Single TreeRateBonus(const TTowerObj &T) const;
  Integer UpgradeCost(const TTowerObj &T) const;
  static bool HasTargeting(TWeaponKind Kind);
  /* The score by which Mode compares a mouse (the highest wins). */
  static Single TargetScore(TTargetMode Mode, const TMouseObj &M, const TVector2 &Point);
  TMouseObj *FindTarget(TTargetMode Mode, const TVector2 &Point, Single Radius) const;
  /* Builds the SelectedWeapon kind on the cell, or shows why not. */
  void BuildTower(Integer Column, Integer Row);
  void UpgradeTower(TTowerObj *T);
  void SellTower(Integer Column, Integer Row);
  void CycleTargetMode(TTowerObj *T);

  // Fire, shots and the hero cat ----------------------------------------------------
  void UpdateTowers(Single Dt);
  void ZapChain(TTowerObj &T, TMouseObj *First);
  void UpdateShots(Single Dt);
  Single SwatDamage() const;
  void UpdateCat(Single Dt);

  // Score and run snapshot ----------------------------------------------------------
  void AddScore(Single Points);
  Single SpeedScoreFactor() const;
  Integer WeightedScore() const;
  void BankScore();
  void CaptureRun(TRunSnap &Snap) const;
  /* The weapon list text of the snapshot. */
  std::string TowersText() const;
  /* Stores the running game (at its wave's start) and begins a fresh one; false,
     doing nothing, unless a game is in its build or wave phase. The caller shows
     the title. */
  bool SaveRunAndQuit();
  void SaveRunOnLeave();
  /* Restores the stored run in its build phase; false, doing nothing, when there is none. */
  bool ResumeRun();

private:
  void ClearGameLists();
  void RemoveTower(TTowerObj *T);
  void RestoreTowers(const std::string &Text);
};

} // namespace zelmar::game
