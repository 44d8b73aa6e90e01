#include "game/view_play.h"

#include <algorithm>
#include <bit>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/window/application.h"
#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"
#include "game/game_switches.h"

namespace zelmar::game {

const std::array<const char *, WeaponKindCount> WeaponImageNames = {
    "tower_yarn.png", "tower_laser.png",  "tower_catnip.png", "tower_tuna.png",
    "tower_trap.png", "tower_squirt.png", "tower_zapper.png", "tower_tree.png",
};
const std::array<const char *, MouseKindCount> MouseImageNames = {
    "mouse.png",       "mouse_fast.png", "mouse_big.png",  "mouse_king.png",    "mouse_armor.png",
    "mouse_medic.png", "mouse_mama.png", "mouse_baby.png", "mouse_captain.png", "mouse_queen.png",
};
const std::array<const char *, 4> PerkImageNames = {"perk_pouch.png", "perk_tin.png", "perk_claws.png",
                                                    "perk_bargain.png"};

std::string CatImageName(Integer N)
{
  return FormatWithDot("avatar_%d.png", {N});
}

std::string CostumeImageName(Integer N)
{
  return FormatWithDot("costume_%d.png", {N});
}

TViewPlay::TViewPlay(TComponent *AOwner) : TZelmarView(AOwner) {}

TViewPlay::~TViewPlay()
{
  FreeImages();
  ClearGameLists();
}

void TViewPlay::ClearGameLists()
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

// Lifecycle ----------------------------------------------------------------------

void TViewPlay::Start()
{
  if (SwitchSet(swSeed))
    SetGameRandomSeed(SwitchInteger(swSeed));
  else
    RandomizeGame();
  FrameTime = FixedFrameTime();
  try {
    LoadImages();
  } catch (const std::exception &E) {
    // Nobody answers the exception dialog of an unattended run: log and end it.
    if (!SwitchSet(swAutoPlay))
      throw;
    WriteLog("AutoPlay", "Cannot load the game's images: " + ExceptionDescription(E));
    DefaultExceptionReportAndHalt(std::current_exception());
  }
  BuildLevel();
  ResetGame();
  SaveAllowed = !SwitchSet(swAutoPlay) || SwitchSet(swSave);
  QuitAfter = SwitchSet(swQuitAfter) ? SwitchReal(swQuitAfter) : 0;
  LoadProgress();
  InitSounds();
  SetSoundEnabled(SaveData.SfxOn);
  SetMusicEnabled(SaveData.MusicOn);
  Difficulty = static_cast<TDifficulty>(ClampInteger(SaveData.Difficulty, 0, DifficultyCount - 1));
  Map = ClampInteger(SaveData.Map, 0, LevelCount - 1);
  if (SwitchSet(swMap))
    Map = SwitchInteger(swMap);
  BuildAllLevels();
  if (SwitchSet(swDiff))
    Difficulty = static_cast<TDifficulty>(SwitchInteger(swDiff));
  ResetGame();
  SlotToErase = -1;
  SetMenu(mmTitle);
  ApplyStartSwitches();
}

void TViewPlay::Stop()
{
  SaveRunOnLeave();
  BankScore();
  FreeImages();
}

void TViewPlay::RequestTerminate()
{
  FTerminateRequested = true;
  if (OnTerminate)
    OnTerminate();
}

void TViewPlay::ResetGame()
{
  BankScore();
  ClearGameLists();
  State = gsBuild;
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
  if (SaveData.TwistsOn && GameRandom() < 0.8f)
    Twist = static_cast<TTwist>(twSwift + GameRandomInt(twSleepy - twSwift + 1));
  if (SwitchSet(swTwist))
    Twist = static_cast<TTwist>(SwitchInteger(swTwist));
  WaveTitle.clear();
  WaveHealthMult = 1;
  if (Twist != twNone)
    Announce(std::string("Twist this game: ") + TwistNames[Twist] + " - " + TwistDescriptions[Twist], 8);
  else
    Announce("Pick a weapon, click the floor to place it, then press Space.", 4);
}

void TViewPlay::Announce(const std::string &Text, Single Seconds)
{
  Message = Text;
  MessageTime = Seconds;
}

// Frame update ---------------------------------------------------------------------

void TViewPlay::Update(Single SecondsPassed, bool &HandleInput)
{
  (void)HandleInput;
  if (FrameTime > 0)
    SecondsPassed = FrameTime;
  const Single Dt = std::min(SecondsPassed, 0.1f);
  AdvanceSfxClock(Dt);
  RunTime += SecondsPassed;
  if (QuitAfter > 0 && RunTime >= QuitAfter)
    RequestTerminate();
  // The update after the first render comes once that frame is on screen.
  if (FramesRendered == 1 && FirstFrameSwitch()) {
    ++FramesRendered;
    WriteLogFormat("Startup", "First frame drawn %.3f s after the program started",
                   {SecondsSinceProcessStart()});
    RequestTerminate();
  }
  if (MessageTime > 0)
    MessageTime -= Dt;
  if (AutoPlay && State == gsWon && SwitchSet(swEndless))
    StartEndless();
  if (Menu != mmNone || Paused || (State != gsBuild && State != gsWave))
    return;
  if (SaveRunAt > 0 && State == gsWave && Wave == SaveRunAt && Spawned > 3) {
    WriteLogFormat("AutoPlay",
                   "Saving mid-wave %d (treats now %d), wave-start treats %d, score %d, towers: %s",
                   {Wave, Coins, RunSnap.Coins, RunSnap.Score, RunSnap.Towers});
    SaveRunAt = 0;
    SaveRunAndQuit();
    RequestTerminate();
    return;
  }
  if (AutoPlay)
    RunBot();
  // 32-bit steps of 0.04 s; the last step takes the rest, nothing carries over.
  Single T = Dt * GameSpeed;
  while (T > 0) {
    Simulate(std::min(T, 0.04f));
    T -= 0.04f;
  }
}

void TViewPlay::Simulate(Single Dt)
{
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
  HatchBirths();
  if (State == gsWave && CheckWaveEnd())
    WaveCleared();
}

// Difficulty, twist and tin --------------------------------------------------------

const TDiffInfo &TViewPlay::DiffInfo() const
{
  return DiffInfos[ClampInteger(Difficulty, 0, DifficultyCount - 1)];
}

Single TViewPlay::TwistHealthMult() const
{
  return Twist == twThick ? 1.2f : (Twist == twStorm ? 1.1f : 1.0f);
}

Single TViewPlay::TwistSpeedMult() const
{
  return Twist == twSwift ? 1.15f : (Twist == twSleepy ? 0.85f : 1.0f);
}

Single TViewPlay::TwistRewardMult() const
{
  return Twist == twStorm ? 1.3f : 1.0f;
}

Single TViewPlay::TwistCountMult() const
{
  return Twist == twSleepy ? 1.15f : 1.0f;
}

Integer TViewPlay::TinMax() const
{
  return DiffInfo().TinFood + SaveData.Perks[1];
}

// Effects ------------------------------------------------------------------------

void TViewPlay::AddRing(Single X, Single Y, Single Radius, const TVector4 &Color)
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

void TViewPlay::AddFloatText(const std::string &Text, Single X, Single Y, const TVector4 &Color)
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

void TViewPlay::AddBolt(Single X, Single Y, Single X2, Single Y2, Single Jitter, const TVector4 &Color)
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

void TViewPlay::UpdateEffects(Single Dt)
{
  for (auto &Fx : Effects) {
    Fx->Life -= Dt;
    if (Fx->Kind == fxText)
      Fx->Y += 30 * Dt;
  }
  std::erase_if(Effects, [](const std::unique_ptr<TFx> &Fx) { return Fx->Life <= 0; });
}

// Canvas and screen geometry ---------------------------------------------------------

void TViewPlay::SetContainerSize(Single Width, Single Height)
{
  FContainerWidth = Width;
  FContainerHeight = Height;
}

void TViewPlay::UpdateViewFit()
{
  ViewScale = std::min(FContainerWidth / 1280, FContainerHeight / 720);
  if (!(ViewScale > 0))
    ViewScale = 1;
  ViewOffsetX = (FContainerWidth - 1280 * ViewScale) / 2;
  ViewOffsetY = (FContainerHeight - 720 * ViewScale) / 2;
}

TVector2 TViewPlay::ScreenToGame(const TVector2 &Point)
{
  UpdateViewFit();
  return TVector2((Point.X - ViewOffsetX) / ViewScale, (Point.Y - ViewOffsetY) / ViewScale);
}

bool TViewPlay::InRect(const TFloatRectangle &Rect, const TVector2 &Point)
{
  return Rect.Left <= Point.X && Point.X <= Rect.Left + Rect.Width && Rect.Bottom <= Point.Y &&
         Point.Y <= Rect.Bottom + Rect.Height;
}

Integer TViewPlay::OwnedWeaponCount() const
{
  return std::popcount(SaveData.OwnedWeapons & 0xFFu);
}

TWeaponKind TViewPlay::OwnedWeaponAt(Integer N) const
{
  Integer Found = 0;
  for (Integer K = 0; K < WeaponKindCount; ++K)
    if ((SaveData.OwnedWeapons >> K) & 1u) {
      if (Found == N)
        return static_cast<TWeaponKind>(K);
      ++Found;
    }
  return wkYarn;
}

TFloatRectangle TViewPlay::WeaponButtonRect(Integer I) const
{
  const Single W = 1040.0f / static_cast<Single>(std::max(OwnedWeaponCount(), 4));
  return FloatRectangle(static_cast<Single>(I) * W + 14, 6, W - 8, 60);
}

TFloatRectangle TViewPlay::WaveButtonRect()
{
  return FloatRectangle(1066, 6, 200, 60);
}

TFloatRectangle TViewPlay::PanelRect() const
{
  const Single X = SelectedTower ? SelectedTower->X : 0;
  const Single Y = SelectedTower ? SelectedTower->Y : 0;
  Single Left = X + 44;
  if (Left + 340 > 1276)
    Left = X - 384;
  const Single Bottom = std::clamp(Y - 85, 76.0f, 474.0f);
  return FloatRectangle(Left, Bottom, 340, 170);
}

TFloatRectangle TViewPlay::TargetButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 10, P.Bottom + 54, 320, 32);
}

TFloatRectangle TViewPlay::UpgradeButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 10, P.Bottom + 10, 150, 36);
}

TFloatRectangle TViewPlay::SellButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 180, P.Bottom + 10, 150, 36);
}

} // namespace zelmar::game
