/*
 * Rebuilds the geometry of the level in Map: the mice's paths in pixels, and the grids of path
 * cells and blocked cells. BuildLevel clears the old state first, then derives both from the same
 * cell paths, so they agree. BuildAllLevels runs it for each level to fill Layouts.
 */
#include "game/game_model.h"

#include <algorithm>

namespace zelmar::game {

void TGameModel::BuildLevel()
{
  for (auto &Column : Blocked)
    Column.fill(false);
  for (auto &Column : PathCells)
    Column.fill(false);
  Obstacles.clear();
  ++LevelBuilds;

  const TMapInfo &Info = MapInfoOf(Map);
  const auto CellPaths = LevelCellPaths(Map);
  const auto Props = LevelProps(Map);
  Obstacles.assign(Props.begin(), Props.end());

  // Canvas paths: every cell centre, then the left edge of the tin at the last cell's height.
  Paths.clear();
  for (const auto &Cells : CellPaths) {
    std::vector<TVector2> Points;
    Points.reserve(Cells.size() + 1);
    for (const TCell &C : Cells)
      Points.push_back(CellCenter(C.Column, C.Row));
    const TCell &Last = Cells.back();
    // Sharing the last cell's height makes the final leg horizontal. Each cell path must hold at
    // least one cell.
    Points.emplace_back(static_cast<Single>(64 * Info.TinX), CellCenter(Last.Column, Last.Row).Y);
    Paths.push_back(std::move(Points));
  }

  // Cells off the board are ignored, so props may overhang its edge.
  const auto Mark = [this](Integer Column, Integer Row) {
    if (Column >= 0 && Column < BoardColumns && Row >= 0 && Row < BoardRows)
      Blocked[Column][Row] = true;
  };
  for (const auto &Cells : CellPaths)
    for (size_t i = 1; i < Cells.size(); ++i) {
      const TCell &A = Cells[i - 1];
      const TCell &B = Cells[i];
      // Fills the cells between two path points in either direction: from (2,3) to (5,3) it marks
      // columns 2 to 5 of row 3.
      for (Integer C = std::min(A.Column, B.Column); C <= std::max(A.Column, B.Column); ++C)
        for (Integer R = std::min(A.Row, B.Row); R <= std::max(A.Row, B.Row); ++R)
          if (C >= 0 && C < BoardColumns && R >= 0 && R < BoardRows) {
            PathCells[C][R] = true;
            Blocked[C][R] = true;
          }
    }
  for (const TObstacle &O : Obstacles)
    for (Integer C = O.X; C < O.X + O.W; ++C)
      for (Integer R = O.Y; R < O.Y + O.H; ++R)
        Mark(C, R);
  // The bottom-right corner (the shop front) and the tin's and the cat's blocks.
  for (Integer C = 18; C <= 19; ++C)
    for (Integer R = 7; R <= 8; ++R)
      Mark(C, R);
  for (Integer C = 0; C <= 1; ++C)
    for (Integer R = 0; R <= 1; ++R) {
      Mark(Info.TinX + C, Info.TinY + R);
      Mark(Info.CatX + C, Info.CatY + R);
    }

  if (Map >= 0 && Map < LevelCount) {
    Layouts[Map].Cells = PathCells;
    Layouts[Map].Obstacles = Obstacles;
  }
}

void TGameModel::BuildAllLevels()
{
  const Integer Saved = Map;
  for (Integer L = 0; L < LevelCount; ++L) {
    Map = L;
    BuildLevel();
  }
  Map = Saved;
  // Building the saved level again brings Paths and the grids back in line with Map.
  BuildLevel();
}

} // namespace zelmar::game
