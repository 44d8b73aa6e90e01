#pragma once
// TViewPlay: the game's only view and the whole state of a game: the fitted
// 1280 x 720 canvas, the current level's geometry, the mice, weapons, shots
// and effects, the run's numbers, the wave machinery, the menu state and the
// test switches. Its fields are public under the names the rest of the game
// (input, drawing, menus) uses. The rules need no GL and no window: tests
// drive a view through BuildLevel, ResetGame, StartWave and Simulate.
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/view.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors_generic.h"
#include "game/game_tables.h"
#include "game/levels.h"
#include "game/save_store.h"

namespace zelmar {
class TDrawableImage;
}

namespace zelmar::game {

class TSpriteAtlas;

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

struct TPropImage {
  std::string Key;
  TDrawableImage *Image = nullptr;
};

/* A key or button press as the game reads it; Position is in canvas units. */
enum TGameMouseButton : Integer { gmbNone, gmbLeft, gmbRight };
enum TGameKey : Integer {
  gkNone,
  gk1,
  gk2,
  gk3,
  gk4,
  gk5,
  gk6,
  gk7,
  gk8,
  gkE,
  gkF,
  gkG,
  gkP,
  gkR,
  gkS,
  gkT,
  gkU,
  gkX,
  gkEscape,
  gkSpace,
  gkEnter,
  gkBackSpace,
  gkTab,
  gkArrowLeft,
  gkArrowUp,
  gkArrowRight,
  gkArrowDown
};
struct TGamePress {
  TGameMouseButton Button = gmbNone;
  TGameKey Key = gkNone;
  TVector2 Position;
};

// The colours every screen shares.
constexpr TVector4 ColorPanel(0.11f, 0.11f, 0.15f, 1);
constexpr TVector4 ColorText(0.96f, 0.94f, 0.88f, 1);
constexpr TVector4 ColorGold(1, 0.82f, 0.25f, 1);
constexpr TVector4 ColorRed(0.9f, 0.25f, 0.22f, 1);
constexpr TVector4 ColorGreen(0.35f, 0.85f, 0.4f, 1);

template <class T> using TOwningList = std::vector<std::unique_ptr<T>>;

class TViewPlay : public TZelmarView {
  ZELMAR_PUBLISHED(TViewPlay, TZelmarView)
public:
  explicit TViewPlay(TComponent *AOwner);
  ~TViewPlay() override;

  // Fields, in declaration order ----------------------------------------------
  Single ViewScale = 1, ViewOffsetX = 0, ViewOffsetY = 0;
  // Images, drawn and owned by the drawing code: "zelmar-data:/gfx/" + the names below.
  TDrawableImage *TinImage = nullptr;
  std::array<TDrawableImage *, 4> CatImages{};
  std::array<TDrawableImage *, 8> CostumeImages{}; // index 1..7
  std::array<TDrawableImage *, 4> PerkImages{};
  TDrawableImage *ShopImage = nullptr;
  std::array<TDrawableImage *, WeaponKindCount> WeaponImages{};
  std::array<TDrawableImage *, MouseKindCount> MouseImages{};
  // The weapon and mouse images packed, for the playfield: one GL call for many.
  TSpriteAtlas *WeaponAtlas = nullptr;
  TSpriteAtlas *MouseAtlas = nullptr;
  std::vector<std::vector<TVector2>> Paths;
  TObstacleArray Obstacles;
  std::vector<TPropImage> PropImages;
  std::array<TMapLayout, LevelCount> Layouts;
  std::vector<TCell> BotSpots;
  TCellGrid<bool> Blocked{};
  TCellGrid<bool> PathCells{};
  TCellGrid<TTowerObj *> TowerAt{};
  TOwningList<TMouseObj> Mice;
  std::vector<TBirth> Births;
  Cardinal Seen = 0; // bit k: mouse kind k was introduced
  TOwningList<TTowerObj> Towers;
  TOwningList<TShot> Shots;
  TOwningList<TFx> Effects;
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
  TDifficulty Difficulty = dfEasy;
  Integer Map = 0;
  TMenuMode Menu = mmNone;
  TMenuMode GuideReturn = mmNone;
  Integer GuideTab = 0, GuidePage = 0;
  Integer SlotToErase = 0;
  Integer StarsWon = 0;
  std::string UnlockText;
  Integer ShopTab = 0;
  TMenuMode ShopReturn = mmNone;
  std::string ShopMessage;
  Single Score = 0;
  bool ScorePending = false;
  Integer TokensWon = 0;
  bool NewBestScore = false;
  std::array<TWaveTheme, 1000> WaveThemes{}; // waves 1..999
  Integer Banked = 0;
  TRunSnap RunSnap;
  bool RunStored = false;
  Integer SaveRunAt = 0;
  TTwist Twist = twNone;
  std::string WaveTitle;
  Single WaveHealthMult = 0;
  std::vector<TMenuAction> MenuItems;
  Integer MenuCursor = 0;
  bool NewBestWave = false;
  bool AutoPlay = false;
  Integer BotBuilt = 0;
  Single QuitAfter = 0;
  Single RunTime = 0;
  Single FrameTime = 0; // ADML_FRAMETIME, 0 for the real frame time
  Integer FramesRendered = 0;
  bool SaveAllowed = false;

  // Lifecycle ------------------------------------------------------------------
  /* Seeds the generator, builds the level, loads the save store, applies the switches, opens the title. */
  void Start() override;
  /* Stores a resumed unfinished run, banks the score, frees the images. */
  void Stop() override;
  /* One frame: clocks, switches, the bot and the simulation steps. */
  void Update(Single SecondsPassed, bool &HandleInput) override;
  /* Every key and click of every screen (GamePress after the view's own handlers). */
  bool Press(const TInputPressRelease &Event) override;
  /* The screens of the frame (RenderScreens after the inherited render). */
  void Render() override;
  /* One simulation step of at most 0.04 s (virtual so tests can watch the steps). */
  virtual void Simulate(Single Dt);
  /* A fresh game on the current Map and Difficulty. */
  void ResetGame();
  void Announce(const std::string &Text, Single Seconds);
  /* Whether the program was asked to end (ADML_QUITAFTER, ADML_SAVERUN, "Quit"). */
  bool TerminateRequested() const { return FTerminateRequested; }
  /* Asks the application to end; the program sets the handler. */
  void RequestTerminate();
  /* Called by RequestTerminate; null: only TerminateRequested is set. */
  void (*OnTerminate)() = nullptr;

  // Images ---------------------------------------------------------------------
  /* Every image of the view from "zelmar-data:/gfx/", smooth; raises when one cannot be read. */
  void LoadImages();
  /* Frees the images, the cached prop images and the canvas font. */
  void FreeImages();

  // Canvas and screen geometry ---------------------------------------------------
  /* The container's size in pixels, until the view sits in a container. */
  void SetContainerSize(Single Width, Single Height);
  void UpdateViewFit();
  TVector2 ScreenToGame(const TVector2 &Point);
  static bool InRect(const TFloatRectangle &Rect, const TVector2 &Point);
  Integer OwnedWeaponCount() const;
  TWeaponKind OwnedWeaponAt(Integer N) const;
  TFloatRectangle WeaponButtonRect(Integer I) const;
  static TFloatRectangle WaveButtonRect();
  TFloatRectangle PanelRect() const;
  TFloatRectangle TargetButtonRect() const;
  TFloatRectangle UpgradeButtonRect() const;
  TFloatRectangle SellButtonRect() const;

  // Drawing, in canvas units (view_play_render.cpp, view_play_hud.cpp, the screens) ---
  /* Every screen of the current frame, in their order. */
  void RenderScreens();
  void RenderPlayfield();
  void RenderHud();
  void RenderOverlays();
  void RenderMenuScreen();
  void RenderSlots();
  void RenderLevels();
  void RenderShop();
  void RenderGuide();
  TVector2 CanvasToWindow(Single X, Single Y) const;
  void FillRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color);
  void FillRect(const TFloatRectangle &Rect, const TVector4 &Color);
  /* LineWidth is in window pixels, not scaled. */
  void OutlineRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color,
                   Single LineWidth);
  void OutlineRect(const TFloatRectangle &Rect, const TVector4 &Color, Single LineWidth);
  void FillCircle(Single X, Single Y, Single Radius, const TVector4 &Color);
  void OutlineCircle(Single X, Single Y, Single Radius, const TVector4 &Color, Single LineWidth);
  /* LineWidth is scaled with the canvas. */
  void DrawLine(Single X1, Single Y1, Single X2, Single Y2, const TVector4 &Color, Single LineWidth);
  void DrawSprite(TDrawableImage *Image, Single X, Single Y, Single Width, Single Height, Single Rotation);
  /* DrawSprite of image Index of the atlas, multiplied by Color. */
  void DrawAtlasSprite(TSpriteAtlas *Atlas, Integer Index, Single X, Single Y, Single Width, Single Height,
                       Single Rotation, const TVector4 &Color);
  Single CanvasTextWidth(const std::string &Text, Single Size);
  void DrawText(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color);
  void DrawTextCentered(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color);
  void DrawButton(bool Highlighted, const TFloatRectangle &Rect, const TVector4 &Fill);
  void DrawCatWithHat(Integer Cat, Integer Costume, Single X, Single Y, Single Size, Single Rotation);
  /* Word-wrapped text; returns the y of the line after the last one. */
  Single DrawWrappedText(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                         const TVector4 &Color);
  void DrawStar(Single X, Single Y, Single Size, const TVector4 &Color);
  void DrawStars(Integer Count, Single X, Single Y, Single Size);
  TDrawableImage *PropImage(const TObstacle &Prop);
  /* A 12-unit-high bar; Fraction clamped to 0.03 .. 1, so an empty stat shows a sliver. */
  void DrawStatBar(Single X, Single Y, Single Width, Single Fraction, const TVector4 &Color);

  // Input (view_play_input.cpp and the screens) ------------------------------------
  /* The pointer in window pixels (the container's, or the one a test set). */
  TVector2 PointerPosition() const;
  void SetPointerPosition(const TVector2 &Value) { FPointer = Value; }
  TVector2 PointerOnCanvas();
  /* Whether the pointer moved since the previous call: hovering a list menu selects
     an entry only then, so that the arrow keys work with the pointer resting on it. */
  bool PointerMoved();
  /* A press of any screen; true when it was used. */
  bool GamePress(const TGamePress &Event);
  bool MenuPress(const TGamePress &Event);
  bool SlotsPress(const TGamePress &Event);
  bool LevelsPress(const TGamePress &Event);
  bool ShopPress(const TGamePress &Event);
  bool GuidePress(const TGamePress &Event);
  static TFloatRectangle ShopButtonRect();
  static TFloatRectangle EndlessButtonRect();
  TFloatRectangle MenuItemRect(Integer I) const;
  std::string MenuItemLabel(TMenuAction Action) const;

  // Difficulty, twist and tin ------------------------------------------------------
  const TDiffInfo &DiffInfo() const;
  Single TwistHealthMult() const;
  Single TwistSpeedMult() const;
  Single TwistRewardMult() const;
  Single TwistCountMult() const;
  Integer TinMax() const;

  // Effects ----------------------------------------------------------------------
  void AddRing(Single X, Single Y, Single Radius, const TVector4 &Color);
  void AddFloatText(const std::string &Text, Single X, Single Y, const TVector4 &Color);
  void AddBolt(Single X, Single Y, Single X2, Single Y2, Single Jitter, const TVector4 &Color);
  void UpdateEffects(Single Dt);

  // Levels ---------------------------------------------------------------------
  void BuildLevel();
  void BuildAllLevels();

  // Waves ------------------------------------------------------------------------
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

  // Mice -------------------------------------------------------------------------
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

  // Weapons ----------------------------------------------------------------------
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
  void BuildTower(Integer Column, Integer Row);
  void UpgradeTower(TTowerObj *T);
  void SellTower(Integer Column, Integer Row);
  void CycleTargetMode(TTowerObj *T);

  // Fire, shots and the hero cat ------------------------------------------------
  void UpdateTowers(Single Dt);
  void ZapChain(TTowerObj &T, TMouseObj *First);
  void UpdateShots(Single Dt);
  Single SwatDamage() const;
  void UpdateCat(Single Dt);

  // Score and run snapshot -------------------------------------------------------
  void AddScore(Single Points);
  Single SpeedScoreFactor() const;
  Integer WeightedScore() const;
  void BankScore();
  void CaptureRun(TRunSnap &Snap) const;
  /* The weapon list text of the snapshot. */
  std::string TowersText() const;
  void SaveRunAndQuit();
  void SaveRunOnLeave();
  void ResumeRun();

  // Menus, slots, shop and guide (their rules; input and drawing are elsewhere) ---
  void SetMenu(TMenuMode Mode);
  void RunMenuAction(TMenuAction Action);
  void StartEndless();
  Integer LevelsBeaten() const;
  bool AllLevelsBeaten() const;
  bool LevelUnlocked(Integer Level) const;
  void ApplySlotChoice();
  void ChooseSlot(Integer Slot);
  void EraseSlotClicked(Integer Slot);
  void OpenShop(TMenuMode ReturnTo);
  void CloseShop();
  Integer ShopItemCount() const;
  bool ShopItemOwned(Integer Index) const;
  bool ShopItemInUse(Integer Index) const;
  bool AnythingAffordable() const;
  void BuyShopItem(Integer Index);
  void OpenGuide(TMenuMode ReturnTo);
  void CloseGuide();

  // Autoplay bot and start switches ------------------------------------------------
  void ComputeBotSpots();
  /* Plan steps 0..11 of the bot: kind and cell on the current level. */
  TWeaponKind BotKind(Integer Step) const;
  TCell BotCell(Integer Step) const;
  Integer BotLastStep();
  void RunBot();
  /* The switches read after the title menu opened, in their order. */
  void ApplyStartSwitches();

private:
  void ClearGameLists();
  /* The container's size, when the view is in one. */
  void SyncContainerSize();
  void RemoveTower(TTowerObj *T);
  void RestoreTowers(const std::string &Text);
  Single FContainerWidth = 0, FContainerHeight = 0;
  TVector2 FPointer = TVector2(-1000, -1000);
  TVector2 FLastPointer = TVector2(-1000, -1000);
  bool FTerminateRequested = false;
};

// The image file names of the view, below "zelmar-data:/gfx/".
extern const std::array<const char *, WeaponKindCount> WeaponImageNames;
extern const std::array<const char *, MouseKindCount> MouseImageNames;
extern const std::array<const char *, 4> PerkImageNames;
/* "avatar_" + N + ".png" and "costume_" + N + ".png". */
std::string CatImageName(Integer N);
std::string CostumeImageName(Integer N);

// The bot's data ----------------------------------------------------------------
struct TBotStep {
  TWeaponKind Kind;
  TCell Cell;
};
extern const std::array<std::array<TBotStep, 12>, 2> BotPlans;
extern const std::array<TWeaponKind, 12> BotKinds;
extern const std::array<std::array<TCell, 2>, 2> BotTreeSpots;
extern const std::array<std::array<TCell, 4>, 2> BotTrapSpots;

} // namespace zelmar::game
