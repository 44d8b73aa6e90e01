#pragma once
// The eight levels: the level table, the cell paths and props of every level,
// and the geometry of the 20 x 9 board of 64-unit cells (columns 0..19 from
// the left, rows 0..8 from the top) on the 1280 x 720 canvas.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/vectors_generic.h"

namespace zelmar::game {

constexpr Integer BoardColumns = 20;
constexpr Integer BoardRows = 9;
constexpr Integer LevelCount = 8;

/* A grid of one value per cell, indexed [column][row]. */
template <class T> using TCellGrid = std::array<std::array<T, BoardRows>, BoardColumns>;

/* A cell (column, row); paths also use column -1, just off the left edge. */
struct TCell {
  Integer Column, Row;
  bool operator==(const TCell &) const = default;
};

struct TMapInfo {
  const char *Name;
  Integer TinX, TinY, CatX, CatY;
  TVector4 Color1, Color2, Color3, Color4;
  Single HealthMult;
  bool BossFinale;
};
extern const std::array<TMapInfo, LevelCount> MapInfos;
/* MapInfos[Level], or level 0's entry for a number outside 0..7. */
const TMapInfo &MapInfoOf(Integer Level);

/* A prop: first column X, first row Y, size W x H cells, Kind indexing PropNames. */
struct TObstacle {
  Integer X, Y, W, H, Kind;
  bool operator==(const TObstacle &) const = default;
};
using TObstacleArray = std::vector<TObstacle>;
constexpr Integer PropKindCount = 14;
extern const std::array<const char *, PropKindCount> PropNames;

/* A level's path cells and props, for the level choice screen. */
struct TMapLayout {
  TCellGrid<bool> Cells{};
  TObstacleArray Obstacles;
};

/* The cell paths of a level (one or two), each starting at column -1; level 0's for other numbers. */
std::span<const std::span<const TCell>> LevelCellPaths(Integer Level);
/* The props of a level in table order; level 0's for other numbers. */
std::span<const TObstacle> LevelProps(Integer Level);

/* Canvas centre of a cell: (64 * column + 32, 64 * (8 - row) + 104). */
TVector2 CellCenter(Integer Column, Integer Row);
/* The cell under a canvas point; Valid when y >= 72 and the cell is on the board.
   Column and row are set even when the cell is not valid. */
bool GameToCell(const TVector2 &Point, Integer &Column, Integer &Row);
/* Centre of the level's 2 x 2 tin block. */
TVector2 TinCenter(Integer Level);
/* Centre of the level's 2 x 2 hero cat block. */
TVector2 CatCenter(Integer Level);

/* The cache key of a prop's image: "%s_%dx%d" with its kind name, W and H. */
std::string PropImageKey(const TObstacle &Prop);
/* "zelmar-data:/gfx/prop_" + key + ".png". */
std::string PropImageUrl(const std::string &Key);

} // namespace zelmar::game
