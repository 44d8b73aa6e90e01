/*
 * Holds the game's balance numbers and display texts as constant arrays; nothing here runs. Where
 * a table is sized by an enumeration's count, the enumeration value is the row index (wkTuna is
 * row 3 of the weapons), so rows must keep the order of the enumerations in game_tables.h. A
 * forgotten row still compiles: the array fills its tail with zeros and null names.
 */
#include "game/game_tables.h"

namespace zelmar::game {

// Columns follow TDiffInfo. Tabby is the neutral row, with count, speed, reward and bonus factors
// of 1.0; Alley Cat starts with 120 coins and 12 tin food but multiplies the score by 2.5.
const std::array<TDiffInfo, DifficultyCount> DiffInfos = {{
    {"Kitten", 200, 0.3f, 0.8f, 0.9f, 1.15f, 1.2f, 20, 1.0f},
    {"Tabby", 150, 0.45f, 1.0f, 1.0f, 1.0f, 1.0f, 20, 1.5f},
    {"Alley Cat", 120, 0.75f, 1.3f, 1.12f, 0.85f, 0.8f, 12, 2.5f},
}};

const std::array<const char *, TwistCount> TwistNames = {"", "Swift Mice", "Thick Fur", "Treat Storm",
                                                         "Sleepy Mice"};
// The percentages are only text. The factors themselves live outside this table, so a change to
// one has to be made in both places.
const std::array<const char *, TwistCount> TwistDescriptions = {
    "",
    "All mice run 15% faster this game.",
    "All mice have 20% more health this game.",
    "Mice drop 30% more treats but have 10% more health.",
    "Mice are 15% slower, but there are 15% more of them.",
};

// Columns are health, speed, reward, size and bite: mkKing has 260 health, moves at 30, pays 120
// and bites for 10.
const std::array<TMouseInfo, MouseKindCount> MouseInfos = {{
    {6, 55, 4, 56, 1},      // mkMouse
    {4, 105, 5, 50, 1},     // mkFast
    {28, 38, 12, 66, 3},    // mkBig
    {260, 30, 120, 84, 10}, // mkKing
    {20, 45, 10, 62, 2},    // mkArmor
    {14, 50, 9, 54, 1},     // mkMedic
    {24, 44, 8, 70, 2},     // mkMama
    {2.5f, 85, 1, 30, 1},   // mkBaby
    {90, 40, 60, 84, 5},    // mkCaptain
    {150, 32, 90, 92, 6},   // mkQueen
}};

const std::array<const char *, WaveThemeCount> ThemeNames = {
    "", "Sprinter Rush", "Armour Parade", "Medic Convoy", "Mama's Nursery", "Brute Squad", "The Swarm",
};
// The hints quote names from other tables, such as "Medics first" from TargetModeNames and the
// weapon names, so renaming those makes a hint misleading.
const std::array<const char *, WaveThemeCount> ThemeHints = {
    "",
    "Lots of fast mice - slow them down and use the Laser!",
    "Extra armoured mice - bring Tuna Cannons or Mouse Traps!",
    "Medics everywhere - set towers to Medics first!",
    "Several Mama mice - expect a flood of babies, splash helps!",
    "Heavy brutes lumber in - Laser, Squirt Bottle and upgrades!",
    "A huge crowd of weak mice - Zappers and Catnip shine!",
};
const std::array<Integer, WaveThemeCount> ThemeFirstWave = {0, 3, 6, 6, 7, 4, 3};

// After the tag come cost, range, rate, damage and extra. The Cat Tree has only a range, the reach
// of its aura; its rate and damage are 0 because it never attacks.
const std::array<TWeaponInfo, WeaponKindCount> WeaponInfos = {{
    {"Yarn Launcher", "yarn balls", 50, 170, 0.8f, 3, 0, "Cheap and steady. Lobs yarn at one mouse."},
    {"Laser Pointer", "laser beam", 90, 135, 0, 8, 0, "A beam that never misses; burns one mouse at a time."},
    {"Catnip Sprayer", "slows crowd", 70, 120, 1.6f, 1.5f, 120,
     "Slows every mouse in range. Makes other towers better."},
    {"Tuna Cannon", "splash", 150, 250, 2.4f, 12, 70, "Long range splash damage. Full damage on armour."},
    {"Mouse Trap", "on the path", 40, 34, 0, 45, 44,
     "Build it ON the path. Snaps the first mouse, then is used up."},
    {"Squirt Bottle", "knockback", 100, 150, 0.9f, 1.2f, 0,
     "Pushes mice back along the path. Tiny damage, buys time."},
    {"Static Zapper", "chain lightning", 130, 140, 1.4f, 5, 90,
     "Lightning that jumps between mice. Great against crowds."},
    {"Cat Tree", "boosts towers", 80, 150, 0, 0, 0,
     "No attack. Towers in its aura hit harder and fire faster."},
}};

const std::array<Single, WeaponKindCount> ShotSpeeds = {430, 0, 0, 300, 0, 0, 0, 0};

const std::array<const char *, TargetModeCount> TargetModeNames = {
    "First in line", "Last in line", "Strongest", "Weakest", "Closest", "Medics first", "Fastest", "Slowest",
};
const std::array<const char *, TargetModeCount> TargetModeShortNames = {
    "First", "Last", "Strong", "Weak", "Near", "Medic", "Fast", "Slow",
};

const std::array<const char *, ShopTabCount> ShopTabNames = {"Costumes", "Cats", "Weapons", "Perks"};
// The first two rows cost nothing and match bits 0 and 1 of the save store's default costume mask,
// 3. Ownership is stored by bit number, so reordering rows would change what existing saves own.
const std::array<TShopItem, 8> CostumeItems = {{
    {"Pirate hat", 0},
    {"No hat", 0},
    {"Party hat", 100},
    {"Chef hat", 150},
    {"Wizard hat", 200},
    {"Top hat", 250},
    {"Crown", 400},
    {"Space helmet", 500},
}};
const std::array<TShopItem, 4> CatItems = {{
    {"Admiral Fudge", 0},
    {"Marmalade", 200},
    {"Domino", 250},
    {"Mochi", 300},
}};
// Prices to unlock a weapon, separate from the Cost of building one in WeaponInfos: the Mouse Trap
// is 400 here and 40 there. The four free rows match the default weapon mask, 15.
const std::array<TShopItem, WeaponKindCount> WeaponItems = {{
    {"Yarn Launcher", 0},
    {"Laser Pointer", 0},
    {"Catnip Sprayer", 0},
    {"Tuna Cannon", 0},
    {"Mouse Trap", 400},
    {"Squirt Bottle", 350},
    {"Static Zapper", 500},
    {"Cat Tree", 600},
}};
const std::array<const char *, 4> CatPassiveNames = {"Pirate's Plunder", "Quick Claws", "Tuxedo Pounce",
                                                     "Sharp Eyes"};
const std::array<const char *, 4> CatPassiveTexts = {"+10% treats from every kill", "Swats 50% faster",
                                                     "Swat stuns the mouse for 0.8s",
                                                     "All towers +10% range"};
const std::array<const char *, 4> PerkNames = {"Bigger Starter Pouch", "Sturdier Tin", "Sharper Claws",
                                               "Bargain Hunter"};
const std::array<const char *, 4> PerkTexts = {
    "+25 starting treats per level", "+1 bite the tin can take per level", "Cat's swat +20% damage per level",
    "Upgrades 8% cheaper per level"};
// One row per perk in PerkNames order, one column per level. Taking the first perk to level 3
// costs 150 + 300 + 500 = 950.
const std::array<std::array<Integer, 3>, 4> PerkCosts = {{
    {150, 300, 500},
    {200, 400, 700},
    {150, 300, 500},
    {200, 350, 600},
}};

} // namespace zelmar::game
