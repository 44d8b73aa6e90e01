// The guide page: what every mouse, weapon, wave theme and twist does, with
// live numbers from the game's tables.

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "game/game_sound.h"
#include "game/save_store.h"
#include "game/view_play.h"

namespace zelmar::game {

// Fills the guide page from fixed text tables and draws it beside figures from MouseInfos,
// WeaponInfos and the model. Screens() holds the shared state: GuideTab picks the table and
// GuidePage the row. GuidePress changes that state from clicks and keys, and RenderGuide reads it
// and draws the page. Both take their boxes from GuideTabRect and GuideRowRect, so what is drawn
// and what can be clicked stay together. GuideEntry turns a tab and row into a text entry, passing
// mouse rows through MouseGuideOrder first.
struct TGuideEntry {
  const char *Title, *About, *Strong, *Weak, *Note;
};

namespace {

// By TMouseKind.
const std::array<TGuideEntry, MouseKindCount> MouseGuide = {{
    {"Mouse", "The everyday raider. Walks the path and takes one bite out of the tin.",
     "There are a lot of them, and every one that gets through costs a bite.",
     "Anything. Yarn Launchers and your cat handle them early on.", "Every wave."},
    {"Sprinter", "A skinny mouse that runs almost twice as fast as the others. Low health.",
     "It slips past slow-firing towers before they get a second shot.",
     "Catnip to slow it down, the Laser that never misses, and towers set to Fastest.", "From wave 3."},
    {"Brute", "A big, slow mouse with lots of health. Takes three bites from the tin.",
     "It soaks up damage that was meant for the crowd behind it.",
     "Lasers and upgraded Tuna Cannons; the Squirt Bottle pushes it back for another round.", "From wave 4."},
    {"Mouse King", "The boss. Enormous health, slow, wears a crown and takes 10 bites out of the tin.",
     "Raw health - a few weak towers will never get through it.",
     "Focus it: Laser beams, upgraded Tuna Cannons, Catnip to hold it in range, and set towers to Strongest.",
     "Waves 10 and 20 (two kings at the finale)."},
    {"Armoured mouse", "Wears a tin helmet. Light hits only do half damage to it. Takes two bites.",
     "Yarn, squirts, zaps and swats glance off its armour.",
     "Tuna Cannons and Mouse Traps do full damage; so does a focused Laser.", "From wave 4."},
    {"Medic mouse", "Heals the mice around it while it walks.",
     "A medic in a crowd undoes the work of your weaker towers.",
     "Set a long-range tower to Medics first and take it out before the crowd.", "From wave 4."},
    {"Mama mouse", "A slow, sturdy mouse that drops babies on the path as it goes.",
     "Left alone, one Mama becomes a whole litter.",
     "Kill it early with strong single hits; splash and Zappers clean up the babies.", "From wave 6."},
    {"Baby mouse", "Tiny, quick and fragile. One bite each.", "They come in bunches and are easy to miss.",
     "Splash, chain lightning, Catnip and your cat's swat.", "From wave 7."},
    {"Mouse Captain", "An armoured officer whose war cry makes the mice near it faster and braver.",
     "Armour plus a rallied crowd around it. Takes five bites.",
     "Tuna Cannons and a Laser set to Strongest; kill it and the rally ends.", "Only from Mama mice."},
    {"Queen Mama", "A huge Mama that lays babies much faster than the others. Takes six bites.",
     "Health of a small boss, and a steady stream of babies behind it.",
     "Everything you have on her while splash towers keep the babies in check.",
     "Waves 5 and 13, arrive last."},
}};

// Rows are shown in this order, while MouseGuide, MouseInfos and MouseImages are indexed by kind,
// so a row number has to pass through here first. Row 9, for example, is mkKing, which puts the
// King last on the page.
const std::array<TMouseKind, MouseKindCount> MouseGuideOrder = {mkMouse, mkFast, mkBig,     mkArmor, mkMedic,
                                                                mkMama,  mkBaby, mkCaptain, mkQueen, mkKing};

// By TWeaponKind, then the cat.
const std::array<TGuideEntry, WeaponKindCount + 1> WeaponGuide = {{
    {"Yarn Launcher", "Lobs a ball of yarn at one mouse, about once a second.",
     "Plain mice and early waves. Cheap, so it is easy to build several.",
     "Armour (half damage) and big crowds.", ""},
    {"Laser Pointer", "A beam that locks on one mouse and burns it steadily. It never misses.",
     "Bosses, brutes and sprinters: nothing outruns a beam.",
     "Crowds - it can only burn one mouse at a time.", ""},
    {"Catnip Sprayer", "Sprays every mouse in range: they slow down and take a little damage.",
     "Sprinters and big waves; slowed mice stay longer in range of your other towers.",
     "It will not kill much on its own.", ""},
    {"Tuna Cannon", "Long-range cannon whose tuna splashes every mouse near the impact.",
     "Armoured mice (full damage), crowds and babies.", "It fires slowly; fast mice can outrun the tuna.",
     ""},
    {"Mouse Trap", "Sits ON the path and snaps the first mouse that steps on it, stunning it.",
     "A single heavy hit on a brute or an armoured mouse.", "It is used up after one snap.",
     "Unlock it in the Shop for 400 Tuna Tokens."},
    {"Squirt Bottle", "Squirts a mouse and pushes it back along the path.",
     "Buying time: every push is more time in range of your other towers.",
     "Its damage is tiny; it will not finish mice on its own.", "Unlock it in the Shop for 350 Tuna Tokens."},
    {"Static Zapper", "A bolt of lightning that jumps from mouse to mouse, weaker with each jump.",
     "Crowds, swarms and babies bunched together.", "Lone bosses, and armour halves each hit.",
     "Unlock it in the Shop for 500 Tuna Tokens."},
    {"Cat Tree", "Does not attack. Towers inside its aura hit harder and fire faster.",
     "Clusters of towers around a bend in the path.", "Useless with no towers around it.",
     "Unlock it in the Shop for 600 Tuna Tokens."},
    {"Your cat",
     "Your hero (Admiral Fudge, or whichever cat you picked in the Shop). Sits by the tin and swats any "
     "mouse "
     "within reach, for free.",
     "A last line of defence that never costs treats.",
     "Short reach, light hits (half damage on armour). Can't be moved or upgraded.", "Free."},
}};

// The wave themes in TWaveTheme order (wtSprinters on), then the twists.
const std::array<TGuideEntry, 10> WaveGuide = {{
    {"Sprinter Rush", "Most of the wave is Sprinters, coming in quick succession.",
     "Catnip Sprayers to slow them, Lasers, and towers set to Fastest.", "",
     "Themed wave, from wave 3. Some waves each game get a theme - see \"Next wave\" while building."},
    {"Armour Parade", "Lots of armoured mice in helmets, on top of the usual crowd.",
     "Tuna Cannons and Mouse Traps do full damage; upgrade them before the wave.", "",
     "Themed wave, from wave 6."},
    {"Medic Convoy", "Medic mice walk among the others and keep healing them.",
     "Set long-range towers to Medics first; burst damage beats the healing.", "",
     "Themed wave, from wave 6."},
    {"Mama's Nursery", "Several Mama mice, each dropping babies as it walks.",
     "Kill the Mamas early; splash and Zappers for the babies.", "", "Themed wave, from wave 7."},
    {"Brute Squad", "Heavy brutes lumber in with the crowd.",
     "Lasers, upgraded Tuna Cannons and Squirt Bottles to push them back.", "", "Themed wave, from wave 4."},
    {"The Swarm", "Twice as many plain mice, each with less health, in a rush.",
     "Static Zappers, Catnip and Tuna splash shine. Single-target towers get overwhelmed.", "",
     "Themed wave, from wave 3."},
    {"Twist: Swift Mice", "Every mouse runs 15% faster for the whole game.",
     "More Catnip and towers near the start of the path.", "",
     "Twists are rolled when a game starts (you can turn them off in the title menu)."},
    {"Twist: Thick Fur", "Every mouse has 20% more health for the whole game.",
     "Upgrade early; Lasers and Cat Trees help the most.", "", "Rolled at the start of a game."},
    {"Twist: Treat Storm", "Mice drop 30% more treats, but have 10% more health.",
     "Spend the extra treats at once: more towers, earlier upgrades.", "", "Rolled at the start of a game."},
    {"Twist: Sleepy Mice", "Mice are 15% slower, but there are 15% more of them.",
     "Splash and chain lightning for the bigger crowds.", "", "Rolled at the start of a game."},
}};

// The order fixes what a tab number means: GuideEntry, GuideRowRect and RenderGuide compare
// against literal tab numbers, so reordering the names alone would put them over the wrong pages.
const std::array<const char *, GuideTabCount> GuideTabNames = {"Mice", "Weapons", "Waves"};

// Left, bottom, width and height on the 1280 by 720 canvas, with y growing upwards: the button
// covers x 60 to 260 and y 30 to 74.
const TFloatRectangle GuideBackButtonRect = FloatRectangle(60, 30, 200, 44);

// Tabs are 140 wide on a 150 pitch, leaving 10 units between them; tab 2 spans x 360 to 500.
TFloatRectangle GuideTabRect(Integer I)
{
  return FloatRectangle(60 + 150.0f * I, 596, 140, 42);
}

// Rows run downwards, so a higher index has a lower bottom edge. On the 50 pitch row 9 sits at 540
// - 450 = 90, still above the Back button's top edge at 74. The wave tab uses shorter rows on a 42
// pitch, which puts its row 9 at 162.
TFloatRectangle GuideRowRect(Integer Tab, Integer I)
{
  if (Tab == 2)
    return FloatRectangle(60, 540 - 42.0f * I, 290, 38);
  return FloatRectangle(60, 540 - 50.0f * I, 290, 44);
}

// Clamps the row, so one out of range gives the nearest entry instead of reading outside a table.
// The weapon limit is WeaponKindCount itself, not one less, because the cat's entry follows the
// last weapon. A tab other than 0 or 1 gives the wave table. The reference points into a constant
// table and stays valid.
const TGuideEntry &GuideEntry(Integer Tab, Integer Row)
{
  if (Tab == 0)
    return MouseGuide[MouseGuideOrder[std::clamp(Row, 0, MouseKindCount - 1)]];
  if (Tab == 1)
    return WeaponGuide[std::clamp(Row, 0, WeaponKindCount)];
  return WaveGuide[std::clamp(Row, 0, 9)];
}

} // namespace

// Handles one mouse or key press and returns whether the guide used it. A left click is tested
// against Back, then the tabs, then the rows of the current tab.
bool TViewPlay::GuidePress(const TGamePress &Event)
{
  auto &S = Screens();
  // Clamped because it indexes GuideRowCount on the next line; GuideTab itself is left as it is.
  const Integer Tab = std::clamp(S.GuideTab, 0, GuideTabCount - 1);
  const Integer Count = GuideRowCount[Tab];
  if (Event.Button == gmbLeft) {
    if (InRect(GuideBackButtonRect, Event.Position)) {
      S.CloseGuide();
      return true;
    }
    for (Integer I = 0; I < GuideTabCount; ++I)
      if (InRect(GuideTabRect(I), Event.Position)) {
        // A click on the tab already open keeps the chosen row and makes no sound, but still
        // counts as handled.
        if (I != S.GuideTab) {
          S.GuideTab = I;
          // Tabs can differ in row count, so the old row might not exist on the new one.
          S.GuidePage = 0;
          PlaySfx(sfxClick);
        }
        return true;
      }
    for (Integer J = 0; J < Count; ++J)
      if (InRect(GuideRowRect(Tab, J), Event.Position)) {
        S.GuidePage = J;
        PlaySfx(sfxClick);
        break;
      }
    // A left click that hits nothing is reported as handled too.
    return true;
  }
  // Other mouse buttons are left to the caller. From here on the event carries no button, so it is
  // read as a key.
  if (Event.Button != gmbNone)
    return false;
  switch (Event.Key) {
  case gkEscape:
  case gkBackSpace:
  case gkG:
    S.CloseGuide();
    return true;
  case gkArrowDown:
    // Wraps from the last row to the first: with 10 rows, row 9 gives 10 % 10 = 0.
    S.GuidePage = (S.GuidePage + 1) % Count;
    return true;
  case gkArrowUp:
    // Count is added before the subtraction, since the remainder of a negative number is not
    // positive in C++: from row 0 of 10, (0 + 10 - 1) % 10 = 9.
    S.GuidePage = (S.GuidePage + Count - 1) % Count;
    return true;
  case gkArrowLeft:
  case gkArrowRight:
  case gkTab:
    S.GuideTab = (Tab + 1) % GuideTabCount;
    S.GuidePage = 0;
    PlaySfx(sfxClick);
    return true;
  default:
    return false;
  }
}

// Draws a dark track and then the coloured part over it. The fraction is held between 0.03 and 1:
// on a bar 200 wide a value of 0 still shows a 6 unit sliver, and a value past full scale stops at
// the track's end.
void TViewPlay::DrawStatBar(Single X, Single Y, Single Width, Single Fraction, const TVector4 &Color)
{
  FillRect(X, Y, Width, 12, TVector4(0.22f, 0.22f, 0.28f, 1));
  FillRect(X, Y, std::clamp(Fraction, 0.03f, 1.0f) * Width, 12, Color);
}

// Paints back to front: backdrop, tabs, row list, detail panel, then the text inside it and the
// Back button. It reads the tab and row but does not change them; that is left to GuidePress.
void TViewPlay::RenderGuide()
{
  auto &M = Model();
  auto &S = Screens();
  // Local clamped copies, the tab before the page because the row limit depends on it. The tables
  // and images below are indexed with them.
  const Integer Tab = std::clamp(S.GuideTab, 0, GuideTabCount - 1);
  const Integer Page = std::clamp(S.GuidePage, 0, GuideRowCount[Tab] - 1);
  FillRect(0, 0, 1280, 720, TVector4(0.04f, 0.04f, 0.08f, 0.96f));
  DrawText("Guide", 60, 662, 38, ColorGold);
  DrawText("What every mouse, weapon and wave does", 280, 670, 18, TVector4(0.65f, 0.65f, 0.7f, 1));
  for (Integer I = 0; I < GuideTabCount; ++I) {
    const TFloatRectangle R = GuideTabRect(I);
    DrawButton(I == Tab, R, I == Tab ? TVector4(0.28f, 0.5f, 0.3f, 1) : TVector4(0.18f, 0.18f, 0.24f, 1));
    DrawTextCentered(GuideTabNames[I], R.Left + R.Width / 2, R.Bottom + 12, 20, ColorText);
  }
  for (Integer I = 0; I < GuideRowCount[Tab]; ++I) {
    const TFloatRectangle R = GuideRowRect(Tab, I);
    DrawButton(I == Page, R, I == Page ? TVector4(0.22f, 0.3f, 0.42f, 1) : TVector4(0.15f, 0.15f, 0.2f, 1));
    const TGuideEntry &E = GuideEntry(Tab, I);
    if (Tab == 0) {
      DrawSprite(MouseImages[MouseGuideOrder[I]], R.Left + 30, R.Bottom + 22, 40, 40, 0);
      DrawText(E.Title, R.Left + 60, R.Bottom + 13, 19, ColorText);
    } else if (Tab == 1) {
      // Index WeaponKindCount is the cat's row, not a weapon, so it is drawn from the save's
      // avatar and costume instead of WeaponImages.
      if (I < WeaponKindCount)
        DrawSprite(WeaponImages[I], R.Left + 30, R.Bottom + 22, 38, 38, 0);
      else
        DrawCatWithHat(SaveData.Avatar, SaveData.Costume, R.Left + 30, R.Bottom + 22, 40, 0);
      DrawText(E.Title, R.Left + 60, R.Bottom + 13, 19, ColorText);
    } else
      DrawText(E.Title, R.Left + 14, R.Bottom + 11, 18, ColorText);
  }

  FillRect(380, 100, 860, 480, TVector4(0.1f, 0.1f, 0.15f, 0.95f));
  OutlineRect(380, 100, 860, 480, TVector4(0.4f, 0.4f, 0.45f, 1), 2);

  // Shared cursor of the two helpers below, which capture it by reference and move it down as they
  // draw. Each tab sets it before its first call; left at 0, the text would start at the bottom of
  // the canvas.
  Single Y = 0;
  // The next section starts 8 units below the height DrawWrappedText returns, so a longer text
  // pushes the later ones down.
  auto Section = [&](const std::string &Heading, const std::string &Text) {
    DrawText(Heading, 400, Y, 17, ColorGold);
    Y = DrawWrappedText(Text, 400, Y - 24, 800, 19, ColorText) - 8;
  };
  // One line of label, bar and value, 28 units high. Four of them starting at 500 use 500, 472,
  // 444 and 416 and leave the cursor at 388, above the sections that start at 366.
  auto Stat = [&](const std::string &Label, const std::string &Value, Single Fraction,
                  const TVector4 &Color) {
    DrawText(Label, 560, Y, 17, ColorText);
    DrawStatBar(670, Y + 2, 200, Fraction, Color);
    DrawText(Value, 884, Y, 17, ColorText);
    Y -= 28;
  };
  const TVector4 Blue(0.4f, 0.7f, 1, 1);
  const TGuideEntry &E = GuideEntry(Tab, Page);
  std::string Footnote;
  if (Tab == 0) {
    const TMouseKind K = MouseGuideOrder[Page];
    // Hides the outer M inside this branch: here M is the mouse's table entry, not the model.
    const TMouseInfo &M = MouseInfos[K];
    DrawSprite(MouseImages[K], 470, 500, 130, 130, 0);
    DrawText(E.Title, 560, 538, 34, ColorGold);
    Y = 500;
    // The table's base health, with the bar full at 30: a health of 15 would fill half of it.
    Stat("Health", FormatWithDot("%.0f  (grows each wave)", {M.Health}), M.Health / 30, ColorGreen);
    // The word and the bar come from the same number: a speed of 60 is just "fast" and fills 60 /
    // 110 of the bar, about 109 of its 200 units.
    Stat("Speed",
         M.Speed >= 90   ? "very fast"
         : M.Speed >= 60 ? "fast"
         : M.Speed >= 40 ? "medium"
                         : "slow",
         M.Speed / 110, Blue);
    // Bite is a whole number, so the divisor has to be a float: 3 / 10.0f gives 0.3, while 3 / 10
    // would give 0.
    Stat("Bites", FormatWithDot("%d from the tin", {M.Bite}), M.Bite / 10.0f, ColorRed);
    Stat("Reward", FormatWithDot("%.0f treats", {M.Reward}), M.Reward / 25, ColorGold);
    // Armour is decided by naming two kinds here, not read from MouseInfos, so a new armoured kind
    // has to be added to this test.
    DrawText(K == mkArmor || K == mkCaptain ? "Armour: light hits do half damage" : "Armour: none", 560, Y,
             17, TVector4(0.7f, 0.8f, 1, 1));
    Y = 366;
    Section("What it does", E.About);
    Section("Dangerous because", E.Strong);
    Section("Weak to", E.Weak);
    Footnote = std::string("Appears: ") + E.Note;
  } else if (Tab == 1) {
    // The cat shares this tab but is not a TWeaponKind; the flag keeps its page away from
    // WeaponImages and WeaponInfos.
    const bool Cat = Page == WeaponKindCount;
    if (Cat)
      DrawCatWithHat(SaveData.Avatar, SaveData.Costume, 470, 500, 130, 0);
    else
      DrawSprite(WeaponImages[Page], 470, 500, 120, 120, 0);
    DrawText(E.Title, 560, 538, 34, ColorGold);
    Y = 500;
    if (Cat) {
      const Single Swat = M.SwatDamage();
      Stat("Cost", "free", 0, ColorGold);
      // Uses the same 260 scale as the weapon ranges below, so the bars can be compared: 150 / 260
      // fills about 115 units.
      Stat("Reach", "150 around the tin", 150.0f / 260, Blue);
      // The bar shows damage per second, full at 8 as for the weapons: a swat of 3.6 every 0.9s is
      // 4 per second, half a bar.
      Stat("Damage", FormatWithDot("%.0f per swat, every 0.9s", {Swat}), Swat / 0.9f * 0.125f, ColorRed);
    } else {
      // The cast is valid only because the cat's page went to the branch above.
      const TWeaponKind K = static_cast<TWeaponKind>(Page);
      const TWeaponInfo &I = WeaponInfos[K];
      Stat("Cost", FormatWithDot("%d treats", {I.Cost}), I.Cost / 150.0f, ColorGold);
      if (K == wkTrap)
        Stat("Reach", "only on the path", 0.15f, Blue);
      else if (K == wkTree)
        Stat("Aura", FormatWithDot("radius %.0f", {I.Range}), I.Range / 260, Blue);
      else
        Stat("Range", FormatWithDot("%.0f", {I.Range}), I.Range / 260, Blue);
      // Rate is the time between shots, so Damage / Rate is damage per second, and the bar is full
      // at 8: 4 damage every 2s gives 2 per second, a quarter of the bar. A Rate of 0 gives 0
      // instead of a division by zero.
      const Single PerShot = I.Rate > 0 ? I.Damage / I.Rate * 0.125f : 0;
      switch (K) {
      case wkLaser:
        // The beam's Damage is already per second, so it skips PerShot and its division by Rate.
        Stat("Damage", FormatWithDot("%.0f per second, constant", {I.Damage}), I.Damage * 0.125f, ColorRed);
        break;
      case wkCatnip:
        Stat("Damage", "slow + a little damage", 0.1171875f, ColorRed);
        break;
      case wkTrap:
        // The 1.5s stun is written out here and equals what TowerStats computes for a level 1
        // trap, so the two have to change together.
        Stat("Damage", FormatWithDot("%.0f once (heavy) + %.1fs stun", {I.Damage, 1.5f}), 1, ColorRed);
        break;
      case wkSquirt:
        // 45 is the push that TowerStats shows at level 1, written out in both places.
        Stat("Damage", FormatWithDot("%.1f + knocks back %d", {I.Damage, 45}), 0.1f, ColorRed);
        break;
      case wkZapper:
        Stat("Damage", FormatWithDot("%.0f, then jumps x%.1f each", {I.Damage, 0.7f}), PerShot, ColorRed);
        break;
      case wkTree:
        Stat("Boost", "+30% damage, +15% fire rate", 0.5f, ColorGreen);
        break;
      case wkYarn:
      case wkTuna:
        Stat("Damage", FormatWithDot("%.0f per shot, every %.1fs", {I.Damage, I.Rate}), PerShot, ColorRed);
        break;
      }
      // Extra changes meaning with the kind: jump distance for the zapper, snap radius for the
      // trap, area radius for the others that have one. The trap stays out of the bar branch
      // because its own text line states the radius.
      if (K == wkZapper)
        Stat("Jumps", FormatWithDot("to mice within %.0f", {I.Extra}), I.Extra / 120, ColorGreen);
      else if (I.Extra > 0 && K != wkTrap)
        Stat("Area", FormatWithDot("radius %.0f", {I.Extra}), I.Extra / 120, ColorGreen);
      else
        DrawText(K == wkTrap   ? "Snap radius " + FormatWithDot("%g", {I.Extra}) + ", then it is used up"
                 : K == wkTree ? std::string("Does not attack - it boosts other towers")
                               : std::string("Hits one mouse at a time"),
                 560, Y, 17, ColorText);
    }
    Y = 366;
    Section("What it does", E.About);
    Section("Good against", E.Strong);
    Section("Weak against", E.Weak);
    if (Cat) {
      // A saved number used as an index, so it is held to 0 to 3.
      const Integer Avatar = std::clamp(SaveData.Avatar, 0, 3);
      Section(std::string("Your cat's passive: ") + CatPassiveNames[Avatar], CatPassiveTexts[Avatar]);
      Footnote = E.Note;
    } else if (Page == wkTrap)
      Footnote = std::string(E.Note) + " Upgrades add damage and stun time.";
    else if (Page >= wkSquirt)
      Footnote = std::string(E.Note) + " 3 upgrade levels.";
    else
      Footnote = "Upgrades: 3 levels - each adds +40% damage, +10% range, 10% faster. Sell back 60%.";
  } else {
    // This tab has no picture and no stat bars, so the title starts further left and the sections
    // higher, at 480 instead of 366. Weak is not shown for waves.
    DrawText(E.Title, 404, 538, 34, ColorGold);
    Y = 480;
    Section("What happens", E.About);
    Section("Good answers", E.Strong);
    Footnote = E.Note;
  }
  // Kept 20 pixels inside the panel's right border (at 1240): a long note gets smaller.
  DrawTextFitted(Footnote, 400, 118, 820, 17, TVector4(0.7f, 0.85f, 0.7f, 1));

  // Same rectangle that GuidePress tests. The label's centre is written out as 160 = 60 + 200 / 2,
  // so it has to follow when the rectangle moves.
  DrawButton(false, GuideBackButtonRect, TVector4(0.18f, 0.18f, 0.24f, 1));
  DrawTextCentered("Back  [Esc]", 160, 43, 19, ColorText);
  DrawText("Up/Down choose  |  Left/Right switch tabs", 290, 44, 16, TVector4(0.65f, 0.65f, 0.7f, 1));
}

} // namespace zelmar::game
