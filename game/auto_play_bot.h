#pragma once
// TAutoPlayBot: the simple player of an autoplay run. Between waves it builds
// the next weapons of a fixed plan (the planned cells of levels 0 and 1, the
// best cells near the path on the others), upgrades once the plan is done,
// applies the bot's test switches (ADML_TOWERS, ADML_NOUPGRADE, ADML_MODE,
// ADML_PANEL, ADML_TREES, ADML_TRAPS, ADML_SWAPYARN), logs the wave's start and
// starts it. It plays through the model's own rules, as a player would.
// Main thread only.

#include <array>
#include <vector>

#include "game/game_tables.h"
#include "game/levels.h"

namespace zelmar::game {

class TGameModel;

/* A plan step: a weapon kind and its cell. */
struct TBotStep {
  TWeaponKind Kind;
  TCell Cell;
};
/* The plans of levels 0 and 1. */
extern const std::array<std::array<TBotStep, 12>, 2> BotPlans;
/* The kinds of the plan steps on levels 2..7, built on the cells of BotSpots. */
extern const std::array<TWeaponKind, 12> BotKinds;
/* Where ADML_TREES and ADML_TRAPS build on levels 0 and 1. */
extern const std::array<std::array<TCell, 2>, 2> BotTreeSpots;
extern const std::array<std::array<TCell, 4>, 2> BotTrapSpots;

class TAutoPlayBot {
public:
  explicit TAutoPlayBot(TGameModel &AModel) : FModel(AModel) {}

  /* Plan steps done. */
  Integer BotBuilt = 0;
  /* The build cells of levels 2..7, best first (at most 12); computed for the
     model's level by ComputeBotSpots, again once the model builds another level. */
  std::vector<TCell> BotSpots;

  void ComputeBotSpots();
  /* Plan steps 0..11: kind and cell on the current level. */
  TWeaponKind BotKind(Integer Step) const;
  TCell BotCell(Integer Step) const;
  Integer BotLastStep();
  /* One turn between waves (nothing during a wave): build, upgrade, log, StartWave. */
  void RunBot();

private:
  bool SpotsStale() const;
  TGameModel &FModel;
  Integer FSpotsLevelBuilds = -1;
};

} // namespace zelmar::game
