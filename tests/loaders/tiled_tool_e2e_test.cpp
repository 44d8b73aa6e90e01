/*
 * Runs the built command-line tool as a separate process on small Tiled files written into a
 * temporary directory, and checks its exit status, standard output and standard error. The first
 * test expects a full, exact report of a valid map. The second expects that broken input or a
 * wrong subcommand ends with status 1 and an explanation on the error stream.
 */
#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(TiledTool, PrintsMapTilesetsAndLayers)
{
  TTempDir Dir;
  WriteFile(Dir.File("set.tsx"),
            "<tileset name=\"walls\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" "
            "columns=\"2\"><image source=\"walls.png\" width=\"32\" height=\"32\"/></tileset>");
  // The layer has 3 x 2 = 6 cells and five non-zero gids, yet the report counts 4 tiles: the
  // tileset covers gids 1 to 4, so gid 9 belongs to no tileset.
  WriteFile(Dir.File("m.tmx"),
            "<map orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\" width=\"3\" height=\"2\" "
            "tilewidth=\"16\" tileheight=\"8\">\n"
            "<tileset firstgid=\"1\" source=\"set.tsx\"/>\n"
            "<layer name=\"floor\"><data encoding=\"csv\">1,0,2,3,4,9</data></layer>\n"
            "<objectgroup name=\"spawns\" visible=\"0\"><object/><object/></objectgroup>\n"
            "<imagelayer name=\"sky\"/>\n"
            "</map>\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"tiled", "info", Dir.File("m.tmx")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "orientation: staggered\n"
                      "size: 3 x 2 tiles of 16 x 8 pixels\n"
                      "stagger: axis y, index even, hex side length 0\n"
                      "tilesets: 1\n"
                      "  \"walls\" firstgid 1: 4 tiles of 16 x 16 in 2 columns, image file://" +
                          Dir.File("walls.png") + " (32 x 32), from file://" + Dir.File("set.tsx") +
                          "\n"
                          "layers: 3\n"
                          "  tile layer \"floor\": 4 tiles in 6 cells\n"
                          "  object group \"spawns\" (hidden): 2 objects\n"
                          "  image layer \"sky\": no image\n");
}

TEST(TiledTool, ReportsBrokenMapsWithTheirPlace)
{
  TTempDir Dir;
  // The line breaks matter: the second layer, whose id is no integer, stands on the fourth line,
  // the place the error must name.
  WriteFile(Dir.File("bad.tmx"), "<map width=\"2\" height=\"2\">\n<layer>\n<data encoding=\"base64\" "
                                 "compression=\"zstd\">AAAA</data></layer>\n<layer id=\"seven\"/></map>\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"tiled", "info", Dir.File("bad.tmx")});
  EXPECT_EQ(R.ExitStatus, 1);
  // Nothing may reach standard output before the failure, so a caller never reads half a report.
  EXPECT_EQ(R.Output, "");
  EXPECT_NE(R.Error.find("Warning: Tiled: Invalid Tiled compression \"zstd\""), std::string::npos) << R.Error;
  EXPECT_NE(R.Error.find("\"seven\" is an invalid integer"), std::string::npos) << R.Error;
  EXPECT_NE(R.Error.find("bad.tmx"), std::string::npos) << R.Error;
  EXPECT_NE(R.Error.find("line 4"), std::string::npos) << R.Error;

  const TProcessResult U = RunProcess(ZelmarToolPath(), {"tiled", "show"});
  EXPECT_EQ(U.ExitStatus, 1);
  EXPECT_NE(U.Error.find("usage: zelmar tiled info MAP.tmx"), std::string::npos);
}
