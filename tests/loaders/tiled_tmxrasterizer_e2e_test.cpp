// Tiled maps drawn by "zelmar render" against the pictures of Tiled's own "tmxrasterizer"
// (Debian's "tiled" package), one map per orientation: the example maps the package ships
// (orthogonal, isometric, two hexagonal ones, y- and x-staggered, and the y-staggered one
// rewritten to be x-staggered), and, for the staggered orientation (whose example is an
// infinite map, whose chunks the reader does not read), maps written here on the
// package's isometric tileset.
//
// The pictures are framed differently (zelmar shows the whole model with a margin), so
// each is cropped to what it draws, then both are averaged over a grid of cells: every
// cell is a "telling" probe of the tiles below it (water against grass, sand against
// stone). Skipped when tmxrasterizer, the examples or a display are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace tiled_tmxrasterizer_test {

const char *const Rasterizer = "/usr/bin/tmxrasterizer";
const char *const Examples = "/usr/share/doc/tiled/examples/";

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

/* Pixels as RGBA bytes, rows from the bottom (as the image loader gives them). */
struct TPicture {
  int Width = 0, Height = 0;
  std::vector<std::array<int, 4>> Pixels;
  const std::array<int, 4> &At(int X, int Y) const { return Pixels[std::size_t(Y) * Width + X]; }
};

TPicture ReadPicture(const std::string &FileName)
{
  const std::unique_ptr<TZelmarImage> Image = LoadImage(FileName);
  TPicture P;
  P.Width = int(Image->Width());
  P.Height = int(Image->Height());
  P.Pixels.resize(std::size_t(P.Width) * P.Height);
  if (const auto *Rgba = dynamic_cast<const TRGBAlphaImage *>(Image.get())) {
    for (std::size_t I = 0; I < P.Pixels.size(); ++I) {
      const TVector4Byte C = Rgba->Pixels()[I];
      P.Pixels[I] = {C[0], C[1], C[2], C[3]};
    }
  } else if (const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get())) {
    for (std::size_t I = 0; I < P.Pixels.size(); ++I) {
      const TVector3Byte C = Rgb->Pixels()[I];
      P.Pixels[I] = {C[0], C[1], C[2], 255};
    }
  } else
    ADD_FAILURE() << FileName << ": neither RGB nor RGBA";
  return P;
}

struct TBox {
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1; // inclusive; empty when X1 < X0
};

/* The box of the pixels for which Drawn is true. */
template <class F> TBox DrawnBox(const TPicture &P, F Drawn)
{
  TBox B{P.Width, P.Height, -1, -1};
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X)
      if (Drawn(P.At(X, Y))) {
        B.X0 = std::min(B.X0, X);
        B.Y0 = std::min(B.Y0, Y);
        B.X1 = std::max(B.X1, X);
        B.Y1 = std::max(B.Y1, Y);
      }
  return B;
}

/* The mean colour of each of Cells x Cells equal parts of Box, Background under
   transparent pixels (alpha blended). */
std::vector<std::array<double, 3>> CellMeans(const TPicture &P, const TBox &Box, int Cells,
                                             const std::array<int, 4> &Background)
{
  std::vector<std::array<double, 3>> Sum(std::size_t(Cells) * Cells, {0, 0, 0});
  std::vector<double> Count(Sum.size(), 0);
  const double W = Box.X1 - Box.X0 + 1, H = Box.Y1 - Box.Y0 + 1;
  for (int Y = Box.Y0; Y <= Box.Y1; ++Y)
    for (int X = Box.X0; X <= Box.X1; ++X) {
      const int CX = std::min(Cells - 1, int((X - Box.X0) * Cells / W));
      const int CY = std::min(Cells - 1, int((Y - Box.Y0) * Cells / H));
      const std::array<int, 4> &C = P.At(X, Y);
      const double A = C[3] / 255.0;
      const std::size_t I = std::size_t(CY) * Cells + CX;
      for (int K = 0; K < 3; ++K)
        Sum[I][K] += C[K] * A + Background[K] * (1 - A);
      Count[I] += 1;
    }
  for (std::size_t I = 0; I < Sum.size(); ++I)
    for (int K = 0; K < 3; ++K)
      Sum[I][K] /= std::max(1.0, Count[I]);
  return Sum;
}

/* A staggered map of the example isometric tileset, Columns x Rows tiles, in CSV. */
std::string StaggeredMap(char Axis, int Columns, int Rows)
{
  std::string Data;
  for (int Y = 0; Y < Rows; ++Y)
    for (int X = 0; X < Columns; ++X) {
      // Grass (tiles 1 to 4 and 9 to 12 in the tileset) with a band of water (tile 22).
      const bool Water = (X + Y) % 7 == 3 || (X == Columns / 2);
      const int Gid = Water ? 22 : 1 + (X * 5 + Y * 3) % 4;
      Data += std::to_string(Gid) + (X + 1 < Columns || Y + 1 < Rows ? "," : "");
    }
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<map version=\"1.4\" orientation=\"staggered\" renderorder=\"right-down\" width=\"") +
         std::to_string(Columns) + "\" height=\"" + std::to_string(Rows) +
         "\" tilewidth=\"64\" tileheight=\"32\" staggeraxis=\"" + Axis +
         "\" staggerindex=\"odd\">\n"
         " <tileset firstgid=\"1\" name=\"grass\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"24\" "
         "columns=\"4\">\n  <tileoffset x=\"0\" y=\"16\"/>\n"
         "  <image source=\"isometric_grass_and_water.png\" width=\"256\" height=\"384\"/>\n </tileset>\n"
         " <layer name=\"ground\" width=\"" +
         std::to_string(Columns) + "\" height=\"" + std::to_string(Rows) + "\">\n  <data encoding=\"csv\">" +
         Data + "</data>\n </layer>\n</map>\n";
}

/* Debian's hexagonal example map (its "hex mini" tiles and data) staggered along
   columns: the cells 12 pixels wide and 14 high instead of 14 by 12. */
std::string HexagonalColumnsMap()
{
  std::string Text = ReadFile(std::string(Examples) + "hexagonal-mini.tmx");
  for (const auto &[From, To] : {std::pair<std::string, std::string>{"tilewidth=\"14\" tileheight=\"12\"",
                                                                     "tilewidth=\"12\" tileheight=\"14\""},
                                 {"staggeraxis=\"y\"", "staggeraxis=\"x\""}}) {
    const std::size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    if (At != std::string::npos)
      Text.replace(At, From.size(), To);
  }
  return Text;
}

struct TComparison {
  double Mean = 0, Max = 0;
  double AspectZelmar = 0, AspectTiled = 0;
};

TComparison Compare(const std::string &Map, const std::string &Name, const TTempDir &Dir)
{
  TComparison Result;
  const std::string Reference = Dir.File(Name + "_tmxrasterizer.png");
  const TProcessResult T = RunProcess(Rasterizer, {Map, Reference}, "",
                                      {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + Dir.File("")});
  EXPECT_EQ(T.ExitStatus, 0) << T.Output << T.Error;
  if (T.ExitStatus != 0)
    return Result;
  const TPicture Tiled = ReadPicture(Reference);
  // zelmar's picture: big enough for the map at about its own size (the whole model is
  // shown with a wide margin).
  const int W = std::clamp(Tiled.Width * 5 / 2, 400, 3200);
  const int H = std::max(100, int(std::lround(double(W) * Tiled.Height / Tiled.Width)));
  const std::string Ours = Dir.File(Name + "_zelmar.png");
  // The leak check at exit can fail inside the checker itself on the GL driver's threads.
  const TProcessResult Z =
      RunProcess(ZelmarToolPath(), {"render", Map, Ours, std::to_string(W) + "x" + std::to_string(H)}, "",
                 {"ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(Z.ExitStatus, 0) << Z.Error;
  EXPECT_EQ(Z.Error.find("arning"), std::string::npos) << Z.Error;
  if (Z.ExitStatus != 0)
    return Result;
  const TPicture Zelmar = ReadPicture(Ours);
  if (const char *Keep = std::getenv("ZELMAR_TEST_KEEP_PICTURES")) {
    std::filesystem::copy_file(Reference, std::string(Keep) + "/" + Name + "_tmxrasterizer.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(Ours, std::string(Keep) + "/" + Name + "_zelmar.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::array<int, 4> Background = Zelmar.At(0, 0);
  const TBox TiledBox = DrawnBox(Tiled, [](const std::array<int, 4> &C) { return C[3] > 128; });
  const TBox ZelmarBox = DrawnBox(Zelmar, [&](const std::array<int, 4> &C) {
    return std::abs(C[0] - Background[0]) + std::abs(C[1] - Background[1]) + std::abs(C[2] - Background[2]) >
           12;
  });
  EXPECT_GE(TiledBox.X1, TiledBox.X0);
  EXPECT_GE(ZelmarBox.X1, ZelmarBox.X0);
  if (TiledBox.X1 < TiledBox.X0 || ZelmarBox.X1 < ZelmarBox.X0)
    return Result;
  Result.AspectTiled = double(TiledBox.X1 - TiledBox.X0 + 1) / (TiledBox.Y1 - TiledBox.Y0 + 1);
  Result.AspectZelmar = double(ZelmarBox.X1 - ZelmarBox.X0 + 1) / (ZelmarBox.Y1 - ZelmarBox.Y0 + 1);
  const int Cells = 12;
  const auto A = CellMeans(Tiled, TiledBox, Cells, Background);
  const auto B = CellMeans(Zelmar, ZelmarBox, Cells, Background);
  for (std::size_t I = 0; I < A.size(); ++I) {
    double D = 0;
    for (int K = 0; K < 3; ++K)
      D = std::max(D, std::abs(A[I][K] - B[I][K]));
    Result.Mean += D / A.size();
    Result.Max = std::max(Result.Max, D);
  }
  std::printf("%s: drawn box %dx%d (tmxrasterizer) and %dx%d (zelmar); cell colour difference mean %.1f, "
              "max %.1f of 255\n",
              Name.c_str(), TiledBox.X1 - TiledBox.X0 + 1, TiledBox.Y1 - TiledBox.Y0 + 1,
              ZelmarBox.X1 - ZelmarBox.X0 + 1, ZelmarBox.Y1 - ZelmarBox.Y0 + 1, Result.Mean, Result.Max);
  return Result;
}

TEST(TiledTmxRasterizer, EveryOrientationMatchesTiledsOwnPicture)
{
  if (!std::filesystem::exists(Rasterizer) || !std::filesystem::exists(std::string(Examples) + "desert.tmx"))
    GTEST_SKIP() << "Debian's tiled package is not installed";
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  std::filesystem::copy_file(std::string(Examples) + "isometric_grass_and_water.png",
                             Dir.File("isometric_grass_and_water.png"));
  WriteFile(Dir.File("staggered_y.tmx"), StaggeredMap('y', 12, 24));
  WriteFile(Dir.File("staggered_x.tmx"), StaggeredMap('x', 24, 12));
  std::filesystem::copy_file(std::string(Examples) + "hexmini.png", Dir.File("hexmini.png"));
  WriteFile(Dir.File("hexagonal_x_mini.tmx"), HexagonalColumnsMap());
  // Known differences, looser bounds:
  // - hexagonal_y and hexagonal_x_mini: tiles taller than their cell hang over the map's
  //   edges, where tmxrasterizer cuts them and zelmar does not, so the two drawn boxes
  //   frame the cells a little differently (mean 11.5 and 10.2; 14 for hexagonal_y when
  //   the earlier rows hid the tops of the later rows' mountains,
  //   tiled_render_e2e_test.cpp, and 11.7 for hexagonal_x_mini when each row was drawn
  //   from the left instead of the upper columns first).
  // hexagonal_x holds every flip and turn of one tile (Tiled turns tiles on hexagonal
  // maps by 60 and 120 degrees): mean 0.5; 13.6 when they were flipped as square tiles
  // and the cells with the 120-degree bit were left empty.
  const struct {
    std::string Name, Map;
    double MaxMean, MaxCell;
  } Cases[] = {
      {"orthogonal", std::string(Examples) + "desert.tmx", 8, 30},
      {"isometric", std::string(Examples) + "isometric_grass_and_water.tmx", 8, 30},
      {"staggered_y", Dir.File("staggered_y.tmx"), 8, 30},
      {"staggered_x", Dir.File("staggered_x.tmx"), 8, 30},
      {"hexagonal_y", std::string(Examples) + "hexagonal-mini.tmx", 12.5, 80},
      {"hexagonal_x", std::string(Examples) + "test_hexagonal_tile_60x60x30.tmx", 8, 30},
      {"hexagonal_x_mini", Dir.File("hexagonal_x_mini.tmx"), 11.5, 60},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    const TComparison R = Compare(C.Map, C.Name, Dir);
    // The same shape of drawn area (tmxrasterizer cuts tiles hanging out of the map's
    // rectangle, zelmar does not: a few percent); cells of the same colour but for
    // filtering at tile edges and seams.
    EXPECT_NEAR(R.AspectZelmar, R.AspectTiled, 0.05 * R.AspectTiled);
    EXPECT_LT(R.Mean, C.MaxMean);
    EXPECT_LE(R.Max, C.MaxCell);
  }
}

} // namespace tiled_tmxrasterizer_test
