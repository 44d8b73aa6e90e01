/*
 * Turns the ADML_... environment variables into bounded values and into the help text, both driven
 * by one table of kinds, defaults and limits. A TGameSwitch value is the index into that table, so
 * the enum, the table and the help strings must keep the same order. The environment is read again
 * on each call, and unreadable numbers fall back to a default instead of raising. Three further
 * variables stand outside the table and have readers of their own.
 */
#include "game/game_switches.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/base/conversions.h"

namespace zelmar::game {

namespace {
// Short names for the kind column of the table. A row holds name, kind, default, HasMin, HasMax,
// Min and Max, so ADML_AUTOPLAY has default 1, no minimum and a maximum of 100. SwitchText does
// not apply the limits of text rows; the caller clamps the digits.
constexpr auto F = TSwitchKind::Flag;
constexpr auto I = TSwitchKind::Integer;
constexpr auto R = TSwitchKind::Real;
constexpr auto T = TSwitchKind::Text;
} // namespace

// The speed of ADML_AUTOPLAY is capped: a frame runs 0.1 s x speed of game time
// in 0.04 s steps, and past a few million the 32-bit remainder stops shrinking.
const std::array<TGameSwitchInfo, GameSwitchCount> GameSwitches = {{
    {"ADML_SEED", I, 1, false, false, 0, 0},      {"ADML_AUTOPLAY", R, 1, false, true, 0, 100},
    {"ADML_SAVE", F, 0, false, false, 0, 0},      {"ADML_QUITAFTER", R, 0, false, false, 0, 0},
    {"ADML_MAP", I, 0, true, true, 0, 7},         {"ADML_DIFF", I, 1, true, true, 0, 2},
    {"ADML_SHOWPAUSE", F, 0, false, false, 0, 0}, {"ADML_PERKS", T, 0, true, true, 0, 3},
    {"ADML_AVATAR", I, 0, true, true, 0, 3},      {"ADML_ALLWEAPONS", F, 0, false, false, 0, 0},
    {"ADML_SHOP", T, 0, false, false, 0, 0},      {"ADML_STARS", T, 0, true, true, 0, 3},
    {"ADML_SLOTACT", T, 0, false, false, 0, 0},   {"ADML_SAVERUN", I, 0, false, false, 0, 0},
    {"ADML_RESUME", F, 0, false, false, 0, 0},    {"ADML_LEAVE", T, 0, false, false, 0, 0},
    {"ADML_SLOTS", F, 0, false, false, 0, 0},     {"ADML_LEVELS", F, 0, false, false, 0, 0},
    {"ADML_GUIDE", T, 0, false, false, 0, 0},     {"ADML_THEME", I, 0, true, true, 0, 6},
    {"ADML_TWIST", I, 0, true, true, 0, 4},       {"ADML_ENDLESS", F, 0, false, false, 0, 0},
    {"ADML_NOUPGRADE", F, 0, false, false, 0, 0}, {"ADML_MODE", I, 0, true, true, 0, 7},
    {"ADML_PANEL", I, 0, true, true, 0, 7},       {"ADML_TREES", I, 0, false, true, 0, 2},
    {"ADML_TRAPS", I, 0, false, true, 0, 4},      {"ADML_TOWERS", I, 99, false, false, 0, 0},
    {"ADML_SWAPYARN", I, 0, true, true, 0, 7},    {"ADML_HOVERSHOP", F, 0, false, false, 0, 0},
    {"ADML_HOVERBAR", I, 0, true, false, 0, 0},
}};

std::string SwitchText(TGameSwitch Switch)
{
  const char *Value = std::getenv(GameSwitches[Switch].Name);
  return Value ? std::string(Value) : std::string();
}

// An empty value counts as unset. For a flag any other text switches it on, even "0".
bool SwitchSet(TGameSwitch Switch)
{
  const char *Value = std::getenv(GameSwitches[Switch].Name);
  return Value && *Value;
}

// The whole text must be one number: "+7" gives 7, while "", "7x", " 7" and a value too large for
// Integer give nullopt. The plus is skipped by hand because from_chars does not accept it.
std::optional<Integer> ParseDecimalInteger(const std::string &Text)
{
  const char *First = Text.data();
  const char *Last = First + Text.size();
  if (First != Last && *First == '+')
    ++First;
  Integer Value = 0;
  const auto [End, Error] = std::from_chars(First, Last, Value);
  if (Error != std::errc() || End != Last || First == Last)
    return std::nullopt;
  return Value;
}

// Position counts from 1: in "20" position 1 gives 2, and position 3 gives Default, as does a
// character that is no digit.
Integer DigitAt(const std::string &Text, size_t Position, Integer Default)
{
  if (Position < 1 || Position > Text.size())
    return Default;
  const char C = Text[Position - 1];
  return (C >= '0' && C <= '9') ? C - '0' : Default;
}

// ADML_MAP=9 gives 7 and -3 gives 0. A number too large for Integer is unreadable, so it yields
// the default and not the maximum.
Integer SwitchInteger(TGameSwitch Switch)
{
  const TGameSwitchInfo &Info = GameSwitches[Switch];
  Integer Value = ParseDecimalInteger(SwitchText(Switch)).value_or(static_cast<Integer>(Info.Default));
  if (Info.HasMin && Value < Info.Min)
    Value = static_cast<Integer>(Info.Min);
  if (Info.HasMax && Value > Info.Max)
    Value = static_cast<Integer>(Info.Max);
  return Value;
}

Single SwitchReal(TGameSwitch Switch)
{
  const TGameSwitchInfo &Info = GameSwitches[Switch];
  const std::string Text = SwitchText(Switch);
  double Value = Text.empty() ? Info.Default : static_cast<double>(StrToFloatOrDefault(Text, Info.Default));
  // A NaN compares false with both limits and would pass through them, so it is replaced first.
  // Infinity also becomes the default, not the maximum.
  if (!std::isfinite(Value))
    Value = Info.Default;
  if (Info.HasMin && Value < Info.Min)
    Value = Info.Min;
  if (Info.HasMax && Value > Info.Max)
    Value = Info.Max;
  // Converting a double beyond the range of Single is undefined, so switches without limits are
  // bounded here.
  const double Largest = std::numeric_limits<Single>::max();
  return static_cast<Single>(std::clamp(Value, -Largest, Largest));
}

// Effects is matched to the table by index alone. A missing string would leave a null pointer at
// the end, from which Line cannot build its text.
std::string GameSwitchesHelp()
{
  // In the order of GameSwitches.
  static const char *const Effects[GameSwitchCount] = {
      "seed of the random numbers (unset: from the clock)",
      "the game plays itself at this speed; the title menu is skipped",
      "lets an autoplay run write to the save store",
      "the program ends after this many seconds (0: never)",
      "the level",
      "the difficulty: 0 easy, 1 normal, 2 hard",
      "with ADML_AUTOPLAY: opens the pause menu",
      "four digits 0-3: the perks",
      "the hero cat",
      "owns every weapon",
      "opens the shop: first character the tab, characters 3-4 an item to buy",
      "one digit 0-3 per level (every other character): the stars",
      "save-slot actions separated by \",\": main:N chooses slot N, erase:N erases it",
      "under autoplay: stores the run and ends during this wave",
      "resumes the stored run",
      "menu, quit or restart: that menu action",
      "opens the save slots",
      "opens the level choice",
      "opens the guide: first character the tab, characters 3-4 the page",
      "every wave's theme",
      "the game's twist",
      "under autoplay: a won game goes on in endless mode",
      "the bot never upgrades",
      "targeting mode of every weapon",
      "the selected weapon's kind, at level 3",
      "cat trees the bot builds on levels 0 and 1",
      "mouse traps the bot builds on levels 0 and 1",
      "plan steps the bot builds at most",
      "every planned yarn launcher becomes this kind",
      "shows the shop hover in the playfield",
      "shows the HUD bar hover"};
  std::string Text;
  const auto Line = [&Text](const std::string &Name, const std::string &Value, const std::string &Effect) {
    std::string Head = "  " + Name + " " + Value;
    // Pads to 44 columns but keeps at least one space: a head of 30 characters grows to 44, one of
    // 50 to 51.
    Head.resize(std::max<std::size_t>(Head.size() + 1, 44), ' ');
    Text += Head + Effect + "\n";
  };
  const auto Number = [](double V) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", V);
    return std::string(Buffer);
  };
  for (Integer I = 0; I < GameSwitchCount; ++I) {
    const TGameSwitchInfo &S = GameSwitches[std::size_t(I)];
    std::string Value;
    switch (S.Kind) {
    case TSwitchKind::Flag:
      Value = "(any)";
      break;
    case TSwitchKind::Text:
      Value = "TEXT";
      break;
    case TSwitchKind::Integer:
    case TSwitchKind::Real:
      // Each branch below opens a parenthesis that the line after them closes. ADML_MAP becomes "N
      // (0-7, default 0)", ADML_AUTOPLAY "X (at most 100, default 1)" and ADML_SEED "N (default
      // 1)".
      Value = S.Kind == TSwitchKind::Integer ? "N" : "X";
      if (S.HasMin && S.HasMax)
        Value += " (" + Number(S.Min) + "-" + Number(S.Max);
      else if (S.HasMax)
        Value += " (at most " + Number(S.Max);
      else if (S.HasMin)
        Value += " (at least " + Number(S.Min);
      else
        Value += " (";
      Value += std::string(S.HasMin || S.HasMax ? ", " : "") + "default " + Number(S.Default) + ")";
      break;
    }
    Line(S.Name, Value, Effects[I]);
  }
  // These have no table row, so their limits are written out here and must follow their readers,
  // such as the cap of 1 in FixedFrameTime.
  Line("ADML_FRAMETIME", "X (at most 1)", "every frame counts as X seconds");
  Line("ADML_HOLDWAVE", "N", "under autoplay: holds wave N once four of its mice are out");
  Line("ADML_FIRSTFRAME", "(any)", "logs the start-up time once the first frame is drawn, and ends");
  return Text;
}

bool FirstFrameSwitch()
{
  const char *Text = std::getenv("ADML_FIRSTFRAME");
  return Text != nullptr && *Text != 0;
}

double SecondsSinceProcessStart()
{
  // Field 22 of /proc/self/stat: the start in clock ticks after boot. The command
  // name (field 2) may hold spaces and parentheses, so fields count from its last ')'.
  std::ifstream Stat("/proc/self/stat");
  std::string Line;
  if (!std::getline(Stat, Line))
    return -1;
  const size_t Close = Line.rfind(')');
  if (Close == std::string::npos)
    return -1;
  // The text after the parenthesis begins with field 3, which is why N starts there. A line with
  // too few fields ends the loop and gives -1.
  std::istringstream Fields(Line.substr(Close + 1));
  std::string Field;
  for (int N = 3; N <= 22 && Fields >> Field; ++N)
    if (N == 22) {
      const long Ticks = sysconf(_SC_CLK_TCK);
      timespec Now;
      if (Ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &Now) != 0)
        return -1;
      // With 100 ticks per second, a field of 250000 means a start 2500 s after boot; at 2503.4 s
      // the result is 3.4. CLOCK_BOOTTIME includes time spent suspended, as the start field does.
      const double Started = std::strtod(Field.c_str(), nullptr) / double(Ticks);
      return double(Now.tv_sec) + double(Now.tv_nsec) / 1e9 - Started;
    }
  return -1;
}

Integer HoldWaveSwitch()
{
  const char *Text = std::getenv("ADML_HOLDWAVE");
  if (Text == nullptr || *Text == 0)
    return 0;
  // Unreadable and negative waves become 0, which Update takes as no hold.
  return std::max(ParseDecimalInteger(Text).value_or(0), 0);
}

Single FixedFrameTime()
{
  const char *Text = std::getenv("ADML_FRAMETIME");
  if (Text == nullptr || *Text == 0)
    return 0;
  const double Value = StrToFloatOrDefault(Text, 0);
  // 0.04 stays as it is, 5 becomes 1, and zero, negative or non-finite values give 0, which leaves
  // Update on the real frame time.
  return std::isfinite(Value) && Value > 0 ? static_cast<Single>(std::min(Value, 1.0)) : 0;
}

} // namespace zelmar::game
