/*
 * Checks the names and order of the game's environment switches and how their text becomes a
 * number. The parsing test picks entries of GameSwitches by enum constant, so it relies on the
 * table order that the first test pins down. Each row sets one variable and reads it back through
 * the switch functions; the fixture's SetUp has already unset every listed switch, so the caller's
 * environment cannot leak in.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>

#include "game/game_switches.h"
#include "game_test_support.h"

namespace zelmar::game::test {

using zelmar::test::TScopedEnv;

class Switches : public TGameTest {};

TEST_F(Switches, SwitchTableInOrder)
{
  const char *Names[] = {"SEED",     "AUTOPLAY",  "SAVE",       "QUITAFTER", "MAP",   "DIFF",    "SHOWPAUSE",
                         "PERKS",    "AVATAR",    "ALLWEAPONS", "SHOP",      "STARS", "SLOTACT", "SAVERUN",
                         "RESUME",   "LEAVE",     "SLOTS",      "LEVELS",    "GUIDE", "THEME",   "TWIST",
                         "ENDLESS",  "NOUPGRADE", "MODE",       "PANEL",     "TREES", "TRAPS",   "TOWERS",
                         "SWAPYARN", "HOVERSHOP", "HOVERBAR"};
  // Must stop the test on a mismatch, because the loop below indexes Names up to GameSwitchCount.
  ASSERT_EQ(std::size(Names), static_cast<size_t>(GameSwitchCount));
  for (Integer i = 0; i < GameSwitchCount; ++i)
    EXPECT_EQ(GameSwitches[i].Name, std::string("ADML_") + Names[i]);
}

TEST_F(Switches, SwitchParsing)
{
  // switch | text : value
  const std::tuple<TGameSwitch, const char *, Integer> Integers[] = {
      {swMap, "3", 3},           {swMap, "12", 7},    {swMap, "-1", 0},      {swMap, "x", 0},
      {swMap, "3x", 0},          {swMap, " 3", 0},    {swMap, "+2", 2},      {swDiff, "abc", 1},
      {swDiff, "-3", 0},         {swTwist, "9", 4},   {swTheme, "6", 6},     {swSeed, "nope", 1},
      {swSeed, "-42", -42},      {swTowers, "", 99},  {swTowers, "0", 0},    {swTrees, "9", 2},
      {swTraps, "-3", -3},       {swMode, "8", 7},    {swSwapYarn, "-1", 0}, {swAvatar, "4", 3},
      {swMap, "99999999999", 0}, {swSaveRun, "3", 3},
  };
  // Numbers outside a switch's range are clamped (swMap "12" gives 7), while text that is not
  // wholly a number gives the switch's default: "3x" gives 0 for swMap and "abc" gives 1 for
  // swDiff. "99999999999" also gives 0, not the upper limit 7.
  for (const auto &[Switch, Text, Value] : Integers) {
    TScopedEnv Env(GameSwitches[Switch].Name, Text);
    EXPECT_EQ(SwitchInteger(Switch), Value) << GameSwitches[Switch].Name << "=" << Text;
    // Being set depends on the text having a first character, not on it parsing: swMap "x" reads
    // as 0 yet counts as set.
    EXPECT_EQ(SwitchSet(Switch), *Text != 0);
  }
  const std::tuple<TGameSwitch, const char *, Single> Reals[] = {
      {swAutoPlay, "2.5", 2.5f}, {swAutoPlay, "x", 1},
      {swAutoPlay, "1e30", 100}, {swAutoPlay, "nan", 1},
      {swAutoPlay, "inf", 1},    {swQuitAfter, "5", 5},
      {swQuitAfter, "-", 0},     {swQuitAfter, "1e300", 3.4028235e38f},
  };
  // Infinity gives the default 1 rather than the limit 100 that "1e30" is cut to; "1e300" is cut
  // to the largest finite float.
  for (const auto &[Switch, Text, Value] : Reals) {
    TScopedEnv Env(GameSwitches[Switch].Name, Text);
    EXPECT_EQ(SwitchReal(Switch), Value) << GameSwitches[Switch].Name << "=" << Text;
  }
  // Positions count from 1. A letter (position 2) or a position past the end (3) returns the third
  // argument.
  EXPECT_EQ(DigitAt("3a", 1, 0), 3);
  EXPECT_EQ(DigitAt("3a", 2, 7), 7);
  EXPECT_EQ(DigitAt("3a", 3, 7), 7);
  EXPECT_EQ(DigitAt("", 0, 5), 5);
}

} // namespace zelmar::game::test
