// The Tiled map control drawn under Xvfb: tiles where Scale and Origin put them, the
// object outlines in orange, nothing outside the control.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/uri.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/tiled_map_components.h"
#include "engine/ui/ui_services.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace tiled_map_control_gl_test {

TEST(TiledMapControlRender, TilesAndObjectsWhereScaleAndOriginPutThem)
{
  if (!HaveDisplay())
    GTEST_SKIP() << "no X display (DISPLAY is not set)";
  TTempDir Dir;
  TRGBImage Tile(16, 16);
  for (Cardinal I = 0; I < 256; ++I)
    Tile.Pixels()[I] = TVector3Byte(255, 0, 0);
  SaveImage(Tile, Dir.File("red.png"));
  // Red tiles at the map's top-left cell (file order) and its bottom-right cell; a
  // rectangle object over the middle of the map.
  WriteFile(Dir.File("c.tmx"),
            "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
            "height=\"4\" tilewidth=\"16\" tileheight=\"16\">\n"
            "<tileset firstgid=\"1\" name=\"red\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" "
            "columns=\"1\"><image source=\"red.png\" width=\"16\" height=\"16\"/></tileset>\n"
            "<layer name=\"ground\"><data encoding=\"csv\">1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1</data></layer>\n"
            "<objectgroup name=\"things\"><object id=\"1\" x=\"16\" y=\"16\" width=\"32\" "
            "height=\"32\"/></objectgroup>\n</map>\n");
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window(Requirements, 200, 200);
  THeadlessContainer Container(200, 200);
  TZelmarTiledMapControl Control(nullptr);
  Control.SetUrl(FilenameToUriSafe(Dir.File("c.tmx")));
  Control.SetLeft(20);
  Control.SetBottom(10);
  Control.SetWidth(128);
  Control.SetHeight(128);
  Control.SetScale(2);
  auto Image = RenderControlToImage(Container, Control, Rectangle(0, 0, 200, 200), TVector4(0, 0, 1, 1));
  if (const char *Keep = std::getenv("ZELMAR_TEST_KEEP_PICTURES"))
    SaveImage(*Image, std::string(Keep) + "/tiled_map_control.png");
  const auto At = [&Image](Cardinal X, Cardinal Y) { return *Image->PixelPtr(X, Y); };
  const auto IsRed = [&](Cardinal X, Cardinal Y) {
    const TVector4Byte P = At(X, Y);
    return P.X > 200 && P.Y < 60 && P.Z < 60;
  };
  // Scale 2: tile (0, 3) covers control pixels (0..32, 96..128); tile (3, 0) (96..128, 0..32).
  EXPECT_TRUE(IsRed(20 + 16, 10 + 112));
  EXPECT_TRUE(IsRed(20 + 112, 10 + 16));
  EXPECT_FALSE(IsRed(20 + 16, 10 + 16));
  // The rectangle object's outline: map x 16..48, y 16..48 from the top, so control
  // x 32..96 and y 32..96; its left edge (a line on a pixel boundary: either side) is
  // orange.
  bool Orange = false;
  for (Cardinal X = 20 + 31; X <= 20 + 32; ++X) {
    const TVector4Byte P = At(X, 10 + 64);
    Orange = Orange || (P.X > 200 && P.Y > 120 && P.Y < 200 && P.Z < 60);
  }
  EXPECT_TRUE(Orange);
  EXPECT_EQ(At(20 + 64, 10 + 64).Z, 255) << "inside the outline: the background";
  // Origin (32, 0) moves the map two tiles left: tile (3, 0) now at control x 32..64.
  Control.SetOrigin(TVector2(32, 0));
  Image = RenderControlToImage(Container, Control, Rectangle(0, 0, 200, 200), TVector4(0, 0, 1, 1));
  EXPECT_TRUE(IsRed(20 + 48, 10 + 16));
  EXPECT_FALSE(IsRed(20 + 112, 10 + 16));
  // Nothing is drawn outside the control (the tile at control x -32..0 is cut).
  EXPECT_FALSE(IsRed(20 - 16, 10 + 112));
}

TEST(TiledMapControlRender, HexagonalTilesTurnClockwise)
{
  if (!HaveDisplay())
    GTEST_SKIP() << "no X display (DISPLAY is not set)";
  TTempDir Dir;
  // A 32 x 32 tile, red above its middle and green below (rows from the bottom).
  TRGBImage Tile(32, 32);
  for (Cardinal I = 0; I < 32 * 32; ++I)
    Tile.Pixels()[I] = I / 32 >= 16 ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 255, 0);
  SaveImage(Tile, Dir.File("half.png"));
  // One row: the tile plain, diagonally flipped (60 degrees on a hexagonal map) and with
  // the 120-degree bit.
  WriteFile(Dir.File("h.tmx"),
            "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"hexagonal\" width=\"3\" "
            "height=\"1\" tilewidth=\"32\" tileheight=\"32\" hexsidelength=\"16\" staggeraxis=\"y\" "
            "staggerindex=\"odd\">\n"
            "<tileset firstgid=\"1\" name=\"half\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"1\" "
            "columns=\"1\"><image source=\"half.png\" width=\"32\" height=\"32\"/></tileset>\n"
            "<layer name=\"ground\"><data encoding=\"csv\">1,536870913,268435457</data></layer>\n</map>\n");
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window(Requirements, 300, 120);
  THeadlessContainer Container(300, 120);
  TZelmarTiledMapControl Control(nullptr);
  Control.SetUrl(FilenameToUriSafe(Dir.File("h.tmx")));
  Control.SetLeft(20);
  Control.SetBottom(10);
  Control.SetWidth(270);
  Control.SetHeight(100);
  Control.SetScale(2);
  auto Image = RenderControlToImage(Container, Control, Rectangle(0, 0, 300, 120), TVector4(0, 0, 1, 1));
  if (const char *Keep = std::getenv("ZELMAR_TEST_KEEP_PICTURES"))
    SaveImage(*Image, std::string(Keep) + "/tiled_map_control_hexagonal.png");
  const auto Color = [&Image](double X, double Y) {
    const TVector4Byte P = *Image->PixelPtr(Cardinal(std::lround(X)), Cardinal(std::lround(Y)));
    return P.X > 200 && P.Y < 60 ? 'r' : (P.Y > 200 && P.X < 60 ? 'g' : '?');
  };
  // The row is shifted by half a tile: tile X covers map x 16 + 32 X .. 48 + 32 X, y 0..32,
  // its middle at picture (20 + 2 * (32 + 32 X), 10 + 32). Probes 20 pixels from the
  // middle, up, up-right and up-left (30 degrees above the horizontal), down-right.
  const double Pi = 3.14159265358979323846;
  const struct {
    int X;
    const char *Colors; // up, up-right, up-left, down-right
  } Cases[] = {{0, "rrrg"}, {1, "rrgr"}, {2, "grgr"}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.X);
    const double MX = 20 + 2 * (32 + 32 * Case.X), MY = 10 + 32;
    const double Angles[4] = {90, 30, 150, -30};
    for (int K = 0; K < 4; ++K) {
      const double A = Angles[K] * Pi / 180;
      EXPECT_EQ(Color(MX + 20 * std::cos(A), MY + 20 * std::sin(A)), Case.Colors[K]) << Angles[K];
    }
  }
}

} // namespace tiled_map_control_gl_test
