#include <gtest/gtest.h>

#include "engine/fonts/bitmap_font.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "fonts/font_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A 256 x 256 grid image: every cell filled with its own gray value (index + 1). */
std::unique_ptr<TGrayscaleImage> GridImage(Cardinal Columns = 8, Cardinal Rows = 8)
{
  auto Image = std::make_unique<TGrayscaleImage>(256, 256);
  const Cardinal CW = 256 / Columns, CH = 256 / Rows;
  for (Cardinal Y = 0; Y < 256; ++Y)
    for (Cardinal X = 0; X < 256; ++X) {
      const Cardinal Row = (255 - Y) / CH, Column = X / CW;
      *Image->PixelPtr(X, Y) = Byte(Row * Columns + Column + 1);
    }
  return Image;
}

} // namespace

TEST(BitmapFont, GridMetrics)
{
  TZelmarBitmapFont F(nullptr);
  EXPECT_FALSE(F.FontLoaded());
  EXPECT_EQ(F.TextWidth("abc"), 0);
  F.Load(GridImage(), 8, 8, 0, 2);
  EXPECT_EQ(F.CellWidth(), 32);
  EXPECT_EQ(F.CellHeight(), 32);
  EXPECT_EQ(F.Size(), 32);
  EXPECT_EQ(F.CellScale(), 1);
  EXPECT_EQ(F.TextHeight("anything"), 34);
  EXPECT_EQ(F.TextWidth("ab"), 68);
  F.SetSize(64);
  EXPECT_EQ(F.TextHeight("x"), 68);
  F.SetImageRows(4);
  EXPECT_EQ(F.CellHeight(), 64);
  EXPECT_EQ(F.Size(), 64);
  F.SetImageMargin(4);
  EXPECT_EQ(F.CellWidth(), 28);
}

TEST(BitmapFont, PrintsCellsIntoAnImage)
{
  TZelmarBitmapFont F(nullptr);
  F.Load(GridImage(), 8, 8, 0, 2);
  // The source image is an opaque gray picture: its cells are copied.
  TGrayscaleImage Target(200, 60);
  Target.Clear(Byte(0));
  F.SetTargetImage(&Target);
  F.Print(10, 5, TVector4(1, 1, 1, 1), "A~ !");
  F.SetTargetImage(nullptr);
  // 'A' is cell 33: column 1, row 4 (value 34), drawn at 10 + 1 (half margin).
  EXPECT_EQ(*Target.PixelPtr(11, 6), 34);
  EXPECT_EQ(*Target.PixelPtr(11 + 31, 6 + 31), 34);
  EXPECT_EQ(*Target.PixelPtr(10, 6), 0);
  // '~' (cell 94, row 11) is skipped and takes no place: ' ' (cell 0) comes next.
  EXPECT_EQ(*Target.PixelPtr(11 + 34, 6), 1);
  EXPECT_EQ(*Target.PixelPtr(11 + 68, 6), 2);
}

TEST(BitmapFont, GridWithoutCellsOrControlCharactersIsAClearError)
{
  TZelmarBitmapFont F(nullptr);
  EXPECT_THROW(F.Load(GridImage(), 0, 8, 0, 2), EBitmapFontError);
  EXPECT_THROW(F.Load(GridImage(), 8, 0, 0, 2), EBitmapFontError);
  F.Load(GridImage(), 8, 8, 0, 2);
  EXPECT_THROW(F.SetImageColumns(0), EBitmapFontError);
  EXPECT_THROW(F.SetImageRows(0), EBitmapFontError);
  EXPECT_EQ(F.ImageColumns(), 8u);
  // Characters below the space have no cell: skipped, never indexed below the grid.
  TGrayscaleImage Target(100, 40);
  Target.Clear(Byte(0));
  F.SetTargetImage(&Target);
  F.Print(0, 0, TVector4(1, 1, 1, 1), "\t\n\x01!");
  F.SetTargetImage(nullptr);
  EXPECT_EQ(*Target.PixelPtr(1, 1), 2);
  // A margin larger than the cells leaves empty cells, no negative sizes.
  F.SetImageMargin(100);
  EXPECT_EQ(F.CellWidth(), 0);
  EXPECT_EQ(F.TextHeight("x"), 0);
}

TEST(BitmapFont, LoadsFromAUrl)
{
  TTempDir Dir;
  const std::string File = Dir.File("grid.png");
  SaveImage(*GridImage(), File);
  TZelmarBitmapFont F(nullptr);
  F.SetImageUrl(File);
  ASSERT_TRUE(F.FontLoaded());
  EXPECT_EQ(F.Size(), 32);
  EXPECT_THROW(F.SetImageUrl(Dir.File("missing.png")), Exception);
  F.SetImageUrl("");
  EXPECT_FALSE(F.FontLoaded());
}
