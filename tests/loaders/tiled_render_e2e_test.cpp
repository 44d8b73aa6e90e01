// Tiled maps drawn by "zelmar render": tiles taller than their cell overlap the row above,
// and later rows (lower on the map) are drawn over earlier ones, as Tiled draws them. The
// converter puts that order in depth, 1 / (cells in the map) apart, so the picture shows it
// only when the depth buffer tells such steps apart at the distance the whole map is seen
// from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace tiled_render_test {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

/* A Size x Size orthogonal map of 16 x 16 cells, every cell showing the one 16 x 32 tile. */
std::string TallTileMap(int Size)
{
  std::string Data;
  for (int I = 0; I < Size * Size; ++I)
    Data += I + 1 < Size * Size ? "1," : "1";
  const std::string N = std::to_string(Size);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.4\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
         N + "\" height=\"" + N +
         "\" tilewidth=\"16\" tileheight=\"16\">\n"
         " <tileset firstgid=\"1\" name=\"tall\" tilewidth=\"16\" tileheight=\"32\" tilecount=\"1\" "
         "columns=\"1\">\n"
         "  <image source=\"tall.png\" width=\"16\" height=\"32\"/>\n </tileset>\n"
         " <layer name=\"ground\" width=\"" +
         N + "\" height=\"" + N + "\">\n  <data encoding=\"csv\">" + Data + "</data>\n </layer>\n</map>\n";
}

TEST(TiledRender, LaterRowsCoverTheOverhangOfTallTiles)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  // The tile: red in its lower half (its own cell), blue in its upper half (over the cell
  // above). Rows of the image count from the bottom.
  TRGBImage Tile(16, 32);
  for (unsigned Y = 0; Y < 32; ++Y)
    for (unsigned X = 0; X < 16; ++X)
      Tile.Pixels()[Y * 16 + X] = Y < 16 ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 0, 255);
  SaveImage(Tile, Dir.File("tall.png"));
  // 1600 cells: depth steps of 1/1600 between them.
  WriteFile(Dir.File("tall.tmx"), TallTileMap(40));
  const std::string Out = Dir.File("tall_zelmar.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"render", Dir.File("tall.tmx"), Out, "400x400"}, "",
                                      {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Error.find("arning"), std::string::npos) << R.Error;
  if (const char *Keep = std::getenv("ZELMAR_TEST_KEEP_PICTURES"))
    SaveImage(*LoadImage(Out), std::string(Keep) + "/tiled_tall_tiles_zelmar.png");
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  // Every cell but those of the last row is covered by the upper half of the tile of the
  // row after it: blue. Drawn the other way round, each cell shows its own tile's red half.
  long Red = 0, Blue = 0;
  for (unsigned I = 0; I < Rgb->Width() * Rgb->Height(); ++I) {
    const TVector3Byte P = Rgb->Pixels()[I];
    if (P[0] > 200 && P[1] < 60 && P[2] < 60)
      ++Red;
    else if (P[2] > 200 && P[0] < 60 && P[1] < 60)
      ++Blue;
  }
  ASSERT_GT(Red + Blue, 10000);
  EXPECT_GT(double(Blue) / double(Red + Blue), 0.95) << Red << " red and " << Blue << " blue pixels";
  EXPECT_GT(Red, 0) << "the last row shows its own tiles' lower half";
}

} // namespace tiled_render_test
