/*
 * Describes the eight levels and converts between board cells and canvas points. Map data, paths
 * and props sit in separate tables that share the level number as index, and the lookups turn a
 * number outside 0..7 into level 0, so a bad number still gives one consistent level. Paths and
 * props are handed out as spans over constant arrays, which stay valid for the whole run and are
 * not to be freed. Rows count downwards while canvas y grows upwards, so each conversion flips the
 * row.
 */
#include "game/levels.h"

#include <cmath>

#include "engine/base/format.h"
#include "game/game_numbers.h"

namespace zelmar::game {

// TinX, TinY and CatX, CatY name the first column and top row of a 2 x 2 block: a tin at 18, 3
// covers columns 18 and 19, rows 3 and 4. If a tin moves, the level's paths must move with it,
// since they end in the cell just left of the block.
const std::array<TMapInfo, LevelCount> MapInfos = {{
    {"Living Room Rug", 18, 3, 18, 5, TVector4(0.33f, 0.54f, 0.3f, 1), TVector4(0.3f, 0.5f, 0.27f, 1),
     TVector4(0.78f, 0.64f, 0.44f, 1), TVector4(0.55f, 0.42f, 0.27f, 1), 1.0f, false},
    {"The Pantry", 9, 3, 7, 4, TVector4(0.6f, 0.66f, 0.72f, 1), TVector4(0.54f, 0.6f, 0.67f, 1),
     TVector4(0.66f, 0.48f, 0.3f, 1), TVector4(0.42f, 0.29f, 0.16f, 1), 1.4f, false},
    {"Kitchen Counter", 18, 3, 18, 5, TVector4(0.9f, 0.9f, 0.92f, 1), TVector4(0.8f, 0.82f, 0.86f, 1),
     TVector4(0.52f, 0.55f, 0.6f, 1), TVector4(0.32f, 0.35f, 0.4f, 1), 1.15f, true},
    {"Bedroom", 18, 3, 18, 5, TVector4(0.56f, 0.5f, 0.64f, 1), TVector4(0.5f, 0.45f, 0.58f, 1),
     TVector4(0.74f, 0.58f, 0.4f, 1), TVector4(0.5f, 0.36f, 0.22f, 1), 1.25f, false},
    {"Garden Window Sill", 18, 3, 18, 5, TVector4(0.36f, 0.62f, 0.32f, 1), TVector4(0.32f, 0.57f, 0.29f, 1),
     TVector4(0.64f, 0.5f, 0.34f, 1), TVector4(0.44f, 0.32f, 0.2f, 1), 1.05f, true},
    {"Bathroom", 18, 3, 18, 5, TVector4(0.82f, 0.92f, 0.94f, 1), TVector4(0.72f, 0.86f, 0.9f, 1),
     TVector4(0.88f, 0.66f, 0.74f, 1), TVector4(0.62f, 0.38f, 0.48f, 1), 1.2f, false},
    {"The Attic", 18, 3, 18, 5, TVector4(0.52f, 0.4f, 0.28f, 1), TVector4(0.47f, 0.36f, 0.25f, 1),
     TVector4(0.72f, 0.62f, 0.54f, 1), TVector4(0.46f, 0.37f, 0.31f, 1), 1.3f, false},
    {"Rooftop Terrace", 18, 3, 18, 5, TVector4(0.76f, 0.5f, 0.4f, 1), TVector4(0.7f, 0.45f, 0.36f, 1),
     TVector4(0.68f, 0.68f, 0.7f, 1), TVector4(0.42f, 0.42f, 0.46f, 1), 1.0f, true},
}};

// Uses the same fallback as LevelIndex; the two must agree, or a bad number would pair one level's
// map with another's paths.
const TMapInfo &MapInfoOf(Integer Level)
{
  return MapInfos[(Level >= 0 && Level < LevelCount) ? Level : 0];
}

const std::array<const char *, PropKindCount> PropNames = {
    "box",    "pot",      "toaster", "bowl",    "board",  "sink",  "bed",
    "pillow", "wardrobe", "hose",    "bathtub", "basket", "trunk", "chimney",
};

namespace {

// Indexes into PropNames, so both lists must be kept in the same order and at PropKindCount
// entries.
enum : Integer {
  pkBox,
  pkPot,
  pkToaster,
  pkBowl,
  pkBoard,
  pkSink,
  pkBed,
  pkPillow,
  pkWardrobe,
  pkHose,
  pkBathtub,
  pkBasket,
  pkTrunk,
  pkChimney
};

// Only the corners are listed. Neighbouring corners share a row or a column, and the cells between
// them belong to the path too: {4, 1}, {4, 6} runs down column 4 through rows 1 to 6. A diagonal
// pair would break that rule.
constexpr TCell Path0[] = {{-1, 1}, {4, 1}, {4, 6}, {9, 6}, {9, 2}, {14, 2}, {14, 6}, {17, 6}, {17, 4}};
constexpr TCell Path1[] = {{-1, 1}, {17, 1}, {17, 7}, {2, 7}, {2, 3}, {8, 3}};
constexpr TCell Path2[] = {{-1, 2}, {6, 2}, {6, 6}, {12, 6}, {12, 1}, {16, 1}, {16, 4}, {17, 4}};
constexpr TCell Path3[] = {{-1, 7}, {3, 7}, {3, 1}, {8, 1}, {8, 7}, {14, 7}, {14, 1}, {17, 1}, {17, 4}};
// Two entrances, one lane at the end: both paths meet at {9, 4} and share row 4 from there to {17,
// 4}.
constexpr TCell Path4A[] = {{-1, 1}, {9, 1}, {9, 4}, {17, 4}};
constexpr TCell Path4B[] = {{-1, 7}, {9, 7}, {9, 4}, {17, 4}};
constexpr TCell Path5[] = {{-1, 6}, {5, 6}, {5, 2}, {10, 2}, {10, 6}, {15, 6}, {15, 1}, {17, 1}, {17, 4}};
constexpr TCell Path6[] = {{-1, 1}, {8, 1},  {8, 4},  {3, 4},  {3, 7},
                           {12, 7}, {12, 3}, {16, 3}, {16, 4}, {17, 4}};
constexpr TCell Path7A[] = {{-1, 1}, {6, 1}, {6, 4}, {17, 4}};
constexpr TCell Path7B[] = {{-1, 7}, {12, 7}, {12, 4}, {17, 4}};

constexpr std::span<const TCell> Paths0[] = {Path0};
constexpr std::span<const TCell> Paths1[] = {Path1};
constexpr std::span<const TCell> Paths2[] = {Path2};
constexpr std::span<const TCell> Paths3[] = {Path3};
constexpr std::span<const TCell> Paths4[] = {Path4A, Path4B};
constexpr std::span<const TCell> Paths5[] = {Path5};
constexpr std::span<const TCell> Paths6[] = {Path6};
constexpr std::span<const TCell> Paths7[] = {Path7A, Path7B};

constexpr std::span<const std::span<const TCell>> AllPaths[LevelCount] = {Paths0, Paths1, Paths2, Paths3,
                                                                          Paths4, Paths5, Paths6, Paths7};

// Each entry is column, row, width, height, kind: {8, 2, 3, 2, pkSink} covers columns 8 to 10 and
// rows 2 and 3. In these tables no prop covers a path cell or the tin and cat blocks; nothing
// checks this, so verify it when editing.
constexpr TObstacle Props2[] = {{8, 2, 3, 2, pkSink},     {10, 4, 2, 2, pkBowl},  {1, 4, 2, 2, pkToaster},
                                {13, 2, 2, 2, pkToaster}, {14, 5, 2, 2, pkBoard}, {0, 0, 3, 2, pkBoard},
                                {2, 7, 2, 2, pkBox}};
constexpr TObstacle Props3[] = {{9, 3, 3, 3, pkBed},
                                {5, 3, 2, 3, pkWardrobe},
                                {12, 5, 2, 2, pkPillow},
                                {0, 2, 2, 2, pkBox},
                                {15, 5, 2, 2, pkBox}};
constexpr TObstacle Props4[] = {{2, 3, 2, 2, pkPot},  {5, 5, 2, 2, pkPot},  {6, 2, 2, 2, pkHose},
                                {12, 2, 2, 2, pkBox}, {12, 5, 2, 2, pkBox}, {15, 2, 2, 2, pkPot},
                                {15, 5, 2, 2, pkPot}, {10, 0, 2, 2, pkHose}};
constexpr TObstacle Props5[] = {{1, 3, 3, 2, pkBathtub}, {7, 3, 3, 2, pkSink}, {12, 3, 2, 2, pkBasket},
                                {2, 7, 2, 2, pkBasket},  {6, 0, 2, 2, pkBox},  {11, 0, 2, 2, pkPot}};
constexpr TObstacle Props6[] = {{1, 2, 3, 2, pkTrunk},  {5, 2, 2, 2, pkBox},      {5, 5, 3, 2, pkTrunk},
                                {9, 5, 2, 2, pkBox},    {10, 0, 2, 3, pkChimney}, {14, 5, 2, 2, pkBox},
                                {14, 0, 3, 2, pkTrunk}, {0, 5, 2, 2, pkBox}};
constexpr TObstacle Props7[] = {{2, 2, 2, 3, pkChimney}, {8, 2, 2, 2, pkPot},    {14, 2, 2, 2, pkPot},
                                {8, 5, 2, 2, pkBox},     {14, 5, 3, 2, pkTrunk}, {3, 5, 2, 2, pkHose},
                                {0, 2, 2, 2, pkBox},     {10, 0, 2, 2, pkPot},   {16, 0, 2, 2, pkPot}};

// Levels 0 and 1 have no props and give an empty span, which callers can loop over as usual.
constexpr std::span<const TObstacle> AllProps[LevelCount] = {{},     {},     Props2, Props3,
                                                             Props4, Props5, Props6, Props7};

Integer LevelIndex(Integer Level)
{
  return (Level >= 0 && Level < LevelCount) ? Level : 0;
}

} // namespace

std::span<const std::span<const TCell>> LevelCellPaths(Integer Level)
{
  return AllPaths[LevelIndex(Level)];
}

std::span<const TObstacle> LevelProps(Integer Level)
{
  return AllProps[LevelIndex(Level)];
}

// Cell (0, 0) gives (32, 616) and row 8 gives y = 104. Column -1, where paths begin, gives x =
// -32, half a cell outside the canvas.
TVector2 CellCenter(Integer Column, Integer Row)
{
  return TVector2(static_cast<Single>(64 * Column + 32), static_cast<Single>(64 * (8 - Row) + 104));
}

// Inverse of CellCenter: (100, 300) gives column 1, and floor(228 / 64) = 3 gives row 8 - 3 = 5.
bool GameToCell(const TVector2 &Point, Integer &Column, Integer &Row)
{
  // Far-off points and NaN give an invalid cell, never an undefined conversion.
  const auto FloorToInteger = [](Single V) -> Integer {
    // Written as a negated range test because NaN fails every comparison and so lands here too,
    // giving the negative limit. The limit of 1e9 also leaves room for the 8 - value below without
    // overflowing.
    if (!(V > -1e9f && V < 1e9f))
      return V > 0 ? 1000000000 : -1000000000;
    // Rounds down rather than towards zero; otherwise x = -10 would count as column 0 instead of
    // -1.
    return static_cast<Integer>(std::floor(V));
  };
  Column = FloorToInteger(Point.X / 64);
  Row = 8 - FloorToInteger((Point.Y - 72) / 64);
  return Point.Y >= 72 && Column >= 0 && Column < BoardColumns && Row >= 0 && Row < BoardRows;
}

// The shared corner of the block's four cells: a tin at 18, 3 gives (1216, 392).
TVector2 TinCenter(Integer Level)
{
  const TMapInfo &Info = MapInfoOf(Level);
  return TVector2(static_cast<Single>((Info.TinX + 1) * 64), static_cast<Single>(584 - 64 * Info.TinY));
}

TVector2 CatCenter(Integer Level)
{
  const TMapInfo &Info = MapInfoOf(Level);
  return TVector2(static_cast<Single>((Info.CatX + 1) * 64), static_cast<Single>(584 - 64 * Info.CatY));
}

// A kind outside the table is named "box" but keeps its size. A 3 x 2 sink gives "sink_3x2", which
// PropImageUrl turns into the path of prop_sink_3x2.png.
std::string PropImageKey(const TObstacle &Prop)
{
  const char *Name = (Prop.Kind >= 0 && Prop.Kind < PropKindCount) ? PropNames[Prop.Kind] : "box";
  return FormatWithDot("%s_%dx%d", {Name, Prop.W, Prop.H});
}

std::string PropImageUrl(const std::string &Key)
{
  return "zelmar-data:/gfx/prop_" + Key + ".png";
}

} // namespace zelmar::game
