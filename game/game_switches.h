#pragma once
// The game's 31 environment switches ADML_...: they set up a game for
// automated play-throughs and screenshots. A switch counts as set when its
// value is not empty. Numbers are decimal integers (reals where the kind says
// so); text that is not a number gives the default, and values outside a
// switch's range are clamped into it, never rejected. The variables are read
// when they are used, so a test may change them between calls.

#include <array>
#include <optional>
#include <string>

#include "engine/base/base_types.h"

namespace zelmar::game {

/* The switches, in their documented order. */
enum TGameSwitch : Integer {
  swSeed,
  swAutoPlay,
  swSave,
  swQuitAfter,
  swMap,
  swDiff,
  swShowPause,
  swPerks,
  swAvatar,
  swAllWeapons,
  swShop,
  swStars,
  swSlotAct,
  swSaveRun,
  swResume,
  swLeave,
  swSlots,
  swLevels,
  swGuide,
  swTheme,
  swTwist,
  swEndless,
  swNoUpgrade,
  swMode,
  swPanel,
  swTrees,
  swTraps,
  swTowers,
  swSwapYarn,
  swHoverShop,
  swHoverBar
};
constexpr Integer GameSwitchCount = 31;

enum class TSwitchKind { Flag, Integer, Real, Text };

struct TGameSwitchInfo {
  const char *Name; // the environment variable
  TSwitchKind Kind;
  double Default; // Integer and Real switches
  bool HasMin, HasMax;
  double Min, Max;
};
extern const std::array<TGameSwitchInfo, GameSwitchCount> GameSwitches;

/* The variable's text; empty when unset. */
std::string SwitchText(TGameSwitch Switch);
/* Whether the variable is set (not empty). */
bool SwitchSet(TGameSwitch Switch);
/* The value of an Integer switch: its default when the text is not a decimal
   integer (or is out of the 32-bit range), clamped into the switch's range. */
Integer SwitchInteger(TGameSwitch Switch);
/* The value of a Real switch: its default when the text is not a finite number,
   clamped into the switch's range. */
Single SwitchReal(TGameSwitch Switch);

/* ADML_FRAMETIME, beside the switches above for tests: every frame counts as
   this many seconds (at most 1), so that a run's outcome does not depend on the
   machine's speed. 0 (unset, not a number, not above 0) keeps the real frame time. */
Single FixedFrameTime();

/* ADML_HOLDWAVE, beside the switches above for tests: under autoplay, once wave N
   has sent four of its mice the game stands still (no bot, no simulation steps;
   the frames go on) and logs "Holding wave N" under "AutoPlay", so that a picture
   of a wave in progress shows the same state however fast the machine is. 0
   (unset, not a number, not above 0): never. */
Integer HoldWaveSwitch();

/* ADML_FIRSTFRAME, beside the switches above for tests and benchmarks: when set,
   the play view logs "First frame drawn N s after the program started" once its
   first frame is on screen, and ends the program. */
bool FirstFrameSwitch();
/* Seconds since this process started (from /proc/self/stat); negative when unknown. */
double SecondsSinceProcessStart();

/* The switches for "admiral_fudge --help": one line each with the kind of value, the
   default and the range, then what it does; the test switches ADML_FRAMETIME,
   ADML_HOLDWAVE and ADML_FIRSTFRAME after them. */
std::string GameSwitchesHelp();

/* Decimal integer text with an optional sign, nothing else; empty when it is not one. */
std::optional<Integer> ParseDecimalInteger(const std::string &Text);
/* The digit at the 1-based Position of Text as a number, Default when there is
   no character there or it is not a digit. */
Integer DigitAt(const std::string &Text, size_t Position, Integer Default);

} // namespace zelmar::game
