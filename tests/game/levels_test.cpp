/*
 * Checks the conversion between board cells and canvas points, and the grids and paths that a
 * model builds from the level data. Cells are 64 units wide and high; rows count downwards from
 * the top while canvas Y grows upwards. The LevelBuild tests get their models from NewModel, which
 * sets Map before BuildLevel and ResetGame run, and compare the result with the source tables or
 * with a second, freshly built model.
 */
#include <gtest/gtest.h>

#include "game/levels.h"
#include "game/game_model.h"
#include "game_test_support.h"

namespace zelmar::game::test {

TEST(Levels, CellGeometry)
{
  // X is 64 * column + 32 and Y is 648 - 64 * row - 32, so cell (19,8) gives 1248 and 104.
  EXPECT_EQ(XY(CellCenter(0, 0)), XY(TVector2(32, 616)));
  EXPECT_EQ(XY(CellCenter(19, 8)), XY(TVector2(1248, 104)));
  Integer C, R;
  EXPECT_FALSE(GameToCell(TVector2(1279, 71), C, R));
  // A row includes its lower edge but not its upper one: Y = 72 is still row 8, while Y = 648 is
  // already off the board.
  EXPECT_TRUE(GameToCell(TVector2(0, 72), C, R));
  EXPECT_EQ(C, 0);
  EXPECT_EQ(R, 8);
  EXPECT_FALSE(GameToCell(TVector2(-1, 300), C, R));
  // The column is written even when the result is false, and must round down: cutting -1 / 64
  // towards zero would give column 0.
  EXPECT_LT(C, 0);
  EXPECT_TRUE(GameToCell(TVector2(1279.9f, 647.9f), C, R));
  EXPECT_EQ(C, 19);
  EXPECT_EQ(R, 0);
  EXPECT_FALSE(GameToCell(TVector2(100, 648), C, R)); // above the board: row -1
  EXPECT_FALSE(GameToCell(TVector2(std::nanf(""), 1e30f), C, R));
  // The tin and the cat cover 2 x 2 cells, so their centre is the corner shared by the four: 64 *
  // (18 + 1) = 1216 and 648 - 64 * (3 + 1) = 392.
  EXPECT_EQ(XY(TinCenter(0)), XY(TVector2(1216, 392)));
  EXPECT_EQ(XY(CatCenter(0)), XY(TVector2(1216, 264)));
  EXPECT_EQ(XY(TinCenter(1)), XY(TVector2(640, 392)));
  EXPECT_EQ(XY(CatCenter(1)), XY(TVector2(512, 328)));
}

TEST(Levels, PropImageKeys)
{
  // The fields are column, row, width, height and kind; the position does not enter the key.
  EXPECT_EQ(PropImageKey({8, 2, 3, 2, 5}), "sink_3x2");
  EXPECT_EQ(PropImageUrl("box_2x2"), "zelmar-data:/gfx/prop_box_2x2.png");
}

class LevelBuild : public TGameTest {};

TEST_F(LevelBuild, PantrySpiral)
{
  auto V = NewModel(1);
  ASSERT_EQ(V->Paths.size(), 1u);
  const auto &P = V->Paths[0];
  // Six cell corners plus a last point on the tin's left edge, 64 * 9 = 576.
  ASSERT_EQ(P.size(), 7u);
  EXPECT_EQ(XY(P[0]), XY(TVector2(-32, 552)));
  EXPECT_EQ(XY(P.back()), XY(TVector2(576, CellCenter(8, 3).Y)));
  // The hero cat's block lies inside the spiral and is blocked, not path.
  for (Integer C = 7; C <= 8; ++C)
    for (Integer R = 4; R <= 5; ++R) {
      EXPECT_TRUE(V->Blocked[C][R]);
      EXPECT_FALSE(V->PathCells[C][R]);
    }
}

TEST_F(LevelBuild, BlockedCellsOfEveryLevel)
{
  for (Integer L = 0; L < LevelCount; ++L) {
    SCOPED_TRACE(L);
    auto V = NewModel(L);
    const TMapInfo &Info = MapInfos[L];
    // Path cells from the cell paths, recomputed here segment by segment.
    TCellGrid<bool> Expected{};
    for (const auto &Path : LevelCellPaths(L))
      for (size_t i = 1; i < Path.size(); ++i) {
        const TCell A = Path[i - 1], B = Path[i];
        // The walk below ends only on reaching B, so a slanted segment could make it run on
        // forever.
        ASSERT_TRUE(A.Column == B.Column || A.Row == B.Row);
        const Integer DC = (B.Column > A.Column) - (B.Column < A.Column);
        const Integer DR = (B.Row > A.Row) - (B.Row < A.Row);
        for (TCell C = A;; C = {C.Column + DC, C.Row + DR}) {
          // Paths start at column -1, left of the board, which has no place in the grid.
          if (C.Column >= 0)
            Expected[C.Column][C.Row] = true;
          if (C == B)
            break;
        }
      }
    Integer PathCount = 0;
    for (Integer C = 0; C < BoardColumns; ++C)
      for (Integer R = 0; R < BoardRows; ++R) {
        EXPECT_EQ(V->PathCells[C][R], Expected[C][R]) << C << "," << R;
        PathCount += V->PathCells[C][R];
        bool Block = Expected[C][R] || (C >= 18 && R >= 7) ||
                     (C >= Info.TinX && C <= Info.TinX + 1 && R >= Info.TinY && R <= Info.TinY + 1) ||
                     (C >= Info.CatX && C <= Info.CatX + 1 && R >= Info.CatY && R <= Info.CatY + 1);
        for (const TObstacle &O : LevelProps(L))
          Block = Block || (C >= O.X && C < O.X + O.W && R >= O.Y && R < O.Y + O.H);
        EXPECT_EQ(V->Blocked[C][R], Block) << C << "," << R;
      }
    // Keeps two empty grids from passing as equal.
    EXPECT_GT(PathCount, 0);
    // Every canvas path ends at the left edge of the tin, at the last cell's height.
    for (const auto &P : V->Paths) {
      EXPECT_EQ(P.back().X, 64.0f * Info.TinX);
      EXPECT_EQ(P.back().Y, P[P.size() - 2].Y);
    }
    EXPECT_EQ(V->Layouts[L].Cells, V->PathCells);
    EXPECT_EQ(V->Obstacles.size(), LevelProps(L).size());
  }
}

TEST_F(LevelBuild, TwoPathLevelsMerge)
{
  for (Integer L : {4, 7}) {
    auto V = NewModel(L);
    EXPECT_EQ(V->Paths.size(), 2u);
    EXPECT_TRUE(V->PathCells[17][4]);
  }
}

TEST_F(LevelBuild, BuildAllLevelsKeepsTheCurrentLevel)
{
  auto V = NewModel(3);
  V->BuildAllLevels();
  EXPECT_EQ(V->Map, 3);
  for (Integer L = 0; L < LevelCount; ++L) {
    auto Other = NewModel(L);
    EXPECT_EQ(V->Layouts[L].Cells, Other->PathCells) << L;
    EXPECT_EQ(V->Layouts[L].Obstacles, Other->Obstacles) << L;
  }
  EXPECT_EQ(V->PathCells, V->Layouts[3].Cells);
}

TEST_F(LevelBuild, OtherLevelNumbersBuildLevelZero)
{
  auto V = NewModel(12);
  auto Zero = NewModel(0);
  EXPECT_EQ(V->PathCells, Zero->PathCells);
  EXPECT_EQ(V->Blocked, Zero->Blocked);
}

} // namespace zelmar::game::test
