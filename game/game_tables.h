#pragma once
// The game's enumerations and constant tables: difficulties, twists, mouse
// kinds, wave themes, weapons, targeting modes and the shop's items. Every
// enumeration is a 32-bit integer; its values keep their two-letter prefix.

#include <array>

#include "engine/base/base_types.h"
#include "engine/math/vectors_generic.h"

namespace zelmar::game {

enum TGameState : Integer { gsBuild, gsWave, gsWon, gsLost };

enum TWeaponKind : Integer { wkYarn, wkLaser, wkCatnip, wkTuna, wkTrap, wkSquirt, wkZapper, wkTree };
constexpr Integer WeaponKindCount = 8;

enum TTargetMode : Integer {
  tmFirst,
  tmLast,
  tmStrongest,
  tmWeakest,
  tmClosest,
  tmHealers,
  tmFastest,
  tmSlowest
};
constexpr Integer TargetModeCount = 8;

enum TMouseKind : Integer {
  mkMouse,
  mkFast,
  mkBig,
  mkKing,
  mkArmor,
  mkMedic,
  mkMama,
  mkBaby,
  mkCaptain,
  mkQueen
};
constexpr Integer MouseKindCount = 10;

enum TWaveTheme : Integer { wtNone, wtSprinters, wtArmour, wtMedics, wtNursery, wtBrutes, wtSwarm };
constexpr Integer WaveThemeCount = 7;

enum TTwist : Integer { twNone, twSwift, twThick, twStorm, twSleepy };
constexpr Integer TwistCount = 5;

enum TDifficulty : Integer { dfEasy, dfNormal, dfHard };
constexpr Integer DifficultyCount = 3;

enum TMenuMode : Integer { mmNone, mmTitle, mmPause, mmGuide, mmShop, mmLevels, mmSlots, mmOptions };

enum TMenuAction : Integer {
  maPlay,
  maContinue,
  maSaveRun,
  maResume,
  maRestart,
  maShop,
  maGuide,
  maLevels,
  maProfiles,
  maOptions,
  maBack,
  maDiff,
  maTwist,
  maSfx,
  maMusic,
  maMenu,
  maQuit
};

enum TFxKind : Integer { fxRing, fxText, fxLine };

// Difficulties ----------------------------------------------------------------

struct TDiffInfo {
  const char *Name;
  Integer StartCoins;
  Single HealthGrowth, CountMult, SpeedMult, RewardMult, BonusMult;
  Integer TinFood;
  Single ScoreMult;
};
extern const std::array<TDiffInfo, DifficultyCount> DiffInfos;

// Twists: name and description; the factors are TViewPlay's Twist...Mult.
extern const std::array<const char *, TwistCount> TwistNames;
extern const std::array<const char *, TwistCount> TwistDescriptions;

// Mice ------------------------------------------------------------------------

struct TMouseInfo {
  Single Health, Speed, Reward, Size;
  Integer Bite;
};
extern const std::array<TMouseInfo, MouseKindCount> MouseInfos;

// Wave themes -----------------------------------------------------------------

extern const std::array<const char *, WaveThemeCount> ThemeNames;
extern const std::array<const char *, WaveThemeCount> ThemeHints;
/* First wave a theme may appear on; 0 for wtNone. */
extern const std::array<Integer, WaveThemeCount> ThemeFirstWave;

// Weapons ---------------------------------------------------------------------

struct TWeaponInfo {
  const char *Name;
  const char *Tag;
  Integer Cost;
  Single Range, Rate, Damage, Extra;
  const char *Desc;
};
extern const std::array<TWeaponInfo, WeaponKindCount> WeaponInfos;

/* Projectile speed in pixels per second by weapon kind (0: no projectile). */
extern const std::array<Single, WeaponKindCount> ShotSpeeds;

/* Targeting modes: the weapon panel's long names and the short names beside the weapons. */
extern const std::array<const char *, TargetModeCount> TargetModeNames;
extern const std::array<const char *, TargetModeCount> TargetModeShortNames;

// Shop ------------------------------------------------------------------------

struct TShopItem {
  const char *Name;
  Integer Price;
};
constexpr Integer ShopTabCount = 4;
extern const std::array<const char *, ShopTabCount> ShopTabNames;
extern const std::array<TShopItem, 8> CostumeItems;
extern const std::array<TShopItem, 4> CatItems;
extern const std::array<TShopItem, WeaponKindCount> WeaponItems;
extern const std::array<const char *, 4> CatPassiveNames;
extern const std::array<const char *, 4> CatPassiveTexts;
extern const std::array<const char *, 4> PerkNames;
extern const std::array<const char *, 4> PerkTexts;
/* Tuna Tokens of perk levels 1, 2, 3. */
extern const std::array<std::array<Integer, 3>, 4> PerkCosts;

// Guide -----------------------------------------------------------------------

constexpr Integer GuideTabCount = 3;
/* Rows of the guide's tabs: mice, weapons (and the cat), waves. */
constexpr std::array<Integer, GuideTabCount> GuideRowCount = {10, 9, 10};

// Colours of the effects --------------------------------------------------------

constexpr TVector4 ColorFxGold(1, 0.82f, 0.25f, 1);
constexpr TVector4 ColorFxRed(0.9f, 0.25f, 0.22f, 1);
constexpr TVector4 ColorFxGreen(0.35f, 0.85f, 0.4f, 1);
constexpr TVector4 ColorFxCream(0.96f, 0.94f, 0.88f, 1);

} // namespace zelmar::game
