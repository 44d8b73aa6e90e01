/*
 * Checks reading of Tiled maps (TMX) and tilesets (TSX) against documents that are mostly built in
 * memory. The helpers at the top wrap a body in a map element, pack tile ids as bytes, compress
 * and encode them, parse the text and look up one cell. The tests then compare parsed fields, tile
 * lookups, geometry, the exact warning text and the message, URL and line of errors. Tests that
 * need external tilesets or images write them to a temporary directory. Some tests lower the
 * process-wide values behind Limits() and must put them back, or later tests would run with the
 * small budgets.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "engine/files/gzip_stream.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/tiled_map.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A map document around Body. */
std::string Tmx(const std::string &Body, const std::string &MapAttributes = "width=\"2\" height=\"2\"")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tilewidth=\"32\" "
         "tileheight=\"32\" " +
         MapAttributes + ">\n" + Body + "</map>\n";
}

/* One embedded tileset of 16 tiles (4 x 4 of 32 x 32) from firstgid 1. */
const std::string TilesetOf16 = "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" "
                                "tilecount=\"16\" columns=\"4\"><image source=\"ground.png\" width=\"128\" "
                                "height=\"128\"/></tileset>\n";

// Packs ids as the 32-bit words that binary layer data holds, lowest byte first whatever the byte
// order of the host. For example, 536870928 (0x20000010) becomes the bytes 10 00 00 20.
std::string LittleEndian(const std::vector<Cardinal> &Values)
{
  std::string Bytes;
  for (Cardinal V : Values)
    for (int Shift = 0; Shift < 32; Shift += 8)
      Bytes += static_cast<char>((V >> Shift) & 0xFF);
  return Bytes;
}

std::string Base64(const std::string &Bytes)
{
  // The length is passed explicitly because the packed ids are full of zero bytes, which would end
  // a C string early.
  return Base64Encode(Bytes.data(), Bytes.size());
}

std::string Zlib(const std::string &Bytes)
{
  // compressBound gives the worst-case size for the buffer, and compress2 then overwrites Size
  // with the number of bytes it really wrote.
  uLongf Size = compressBound(static_cast<uLong>(Bytes.size()));
  std::string Out(Size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(Out.data()), &Size,
                      reinterpret_cast<const Bytef *>(Bytes.data()), static_cast<uLong>(Bytes.size()), 9),
            Z_OK);
  // Cuts the unused tail of the buffer; otherwise its zero bytes would be encoded as if they
  // belonged to the compressed data.
  Out.resize(Size);
  return Out;
}

std::string Gzip(const std::string &Bytes)
{
  auto Target = std::make_unique<TStringStream>();
  // Target is moved into the gzip stream below, so this plain pointer is what remains for reading
  // the result. It must not be used after Stream is gone.
  TStringStream *Result = Target.get();
  {
    TGZFileStream Stream(std::move(Target), true);
    Stream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    // Finish has to run before the string is read, because the last compressed block and the gzip
    // trailer are only written at the end. The returned string is made before Stream is destroyed.
    Stream.Finish();
    return Result->DataString();
  }
}

/* Reads a map from Text, with BaseUrl naming Dir. */
std::unique_ptr<TZelmarTiledMapData> Read(const std::string &Text,
                                          const std::string &Url = "file:///tmp/m.tmx")
{
  TStringStream Stream(Text);
  return std::make_unique<TZelmarTiledMapData>(Stream, Url);
}

// The outcome of one tile lookup. The defaults describe a cell without a tile; Frame starts at -1
// because 0 is a real frame, the first of a tileset.
struct TCell {
  bool Present = false;
  Integer Frame = -1;
  bool H = false, V = false, D = false;
};

// Wraps the output parameters of TileRenderData in one value. The tileset found is dropped, so
// tests that must know which tileset was chosen call TileRenderData themselves.
TCell CellAt(const TZelmarTiledMapData &Map, const TLayer &Layer, Integer X, Integer Y)
{
  TCell C;
  const TTileset *Tileset = nullptr;
  C.Present = Map.TileRenderData(TVector2Integer(X, Y), Layer, Tileset, C.Frame, C.H, C.V, C.D);
  return C;
}

} // namespace

// Writes the same four gids in five forms and expects equal results from each. The file lists rows
// from the top while cell Y counts from the bottom, so in this map of height 2 the third value
// (gid 3) is cell (0, 0), and its frame is 3 - 1 = 2 because the tileset starts at gid 1.
TEST(TiledMap, EachEncodingGivesTheSameCells)
{
  // Gids of a 2 x 2 map, top row first: tile 1 flipped horizontally, empty, tile 3, tile 16 flipped
  // diagonally.
  const std::vector<Cardinal> Gids = {1u | TiledHorizontalFlipBit, 0, 3, 16u | TiledDiagonalFlipBit};
  const std::string Raw = LittleEndian(Gids);
  struct TCase {
    const char *Name;
    std::string Data;
  };
  // The text forms spell the flip bits out in decimal: 2147483649 is 2^31 + 1 and 536870928 is
  // 2^29 + 16. The csv and plain base64 cases also put line breaks and spaces around the values,
  // which the reader has to skip.
  const TCase Cases[] = {
      {"xml tiles",
       "<data><tile gid=\"2147483649\"/><tile/><tile gid=\"3\"/><tile gid=\"536870928\"/></data>"},
      {"csv", "<data encoding=\"csv\">\n2147483649,0,\n3,536870928\n</data>"},
      {"base64", "<data encoding=\"base64\">\n   " + Base64(Raw) + "\n  </data>"},
      {"base64 zlib", "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Zlib(Raw)) + "</data>"},
      {"base64 gzip", "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Gzip(Raw)) + "</data>"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLogCapture Log;
    const auto Map = Read(Tmx(TilesetOf16 + "<layer name=\"l\">" + Case.Data + "</layer>\n"));
    EXPECT_EQ(Log.WarningText(), "");
    ASSERT_EQ(Map->Layers.size(), 1u);
    const TLayer &Layer = *Map->Layers[0];
    ASSERT_TRUE(Layer.Data);
    // The layer keeps the ids as they stand in the file, flip bits included. The bits are
    // separated from the id only when a cell is looked up, as the checks below show.
    EXPECT_EQ(Layer.Data->Data, Gids);
    // Row Y = 1 is the first row of the file.
    const TCell TopLeft = CellAt(*Map, Layer, 0, 1);
    EXPECT_TRUE(TopLeft.Present && TopLeft.H && !TopLeft.V && !TopLeft.D);
    EXPECT_EQ(TopLeft.Frame, 0);
    EXPECT_FALSE(CellAt(*Map, Layer, 1, 1).Present);
    EXPECT_EQ(CellAt(*Map, Layer, 0, 0).Frame, 2);
    const TCell BottomRight = CellAt(*Map, Layer, 1, 0);
    EXPECT_TRUE(BottomRight.Present && !BottomRight.H && !BottomRight.V && BottomRight.D);
    EXPECT_EQ(BottomRight.Frame, 15);
  }
}

// Tests the seam between two tilesets: the first covers gids 1..49 and the second 50..59, so 49 is
// the last frame (48) of one and 50 is frame 0 of the next. 3221225473 is 2^31 + 2^30 + 1, which
// is tile 1 with two flips.
TEST(TiledMap, FlipBitsAndTilesetRanges)
{
  const auto Map = Read(Tmx("<tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"49\" "
                            "columns=\"7\"/><tileset firstgid=\"50\" tilewidth=\"32\" tileheight=\"32\" "
                            "tilecount=\"10\" columns=\"10\"/>"
                            "<layer><data encoding=\"csv\">49,50,3221225473,60</data></layer>"));
  const TLayer &Layer = *Map->Layers[0];
  const TTileset *Tileset = nullptr;
  Integer Frame;
  bool H, V, D;
  ASSERT_TRUE(Map->TileRenderData({0, 1}, Layer, Tileset, Frame, H, V, D));
  EXPECT_EQ(Tileset, Map->Tilesets[0].get());
  EXPECT_EQ(Frame, 48);
  ASSERT_TRUE(Map->TileRenderData({1, 1}, Layer, Tileset, Frame, H, V, D));
  EXPECT_EQ(Tileset, Map->Tilesets[1].get());
  EXPECT_EQ(Frame, 0);
  // Bits 31 and 30 on tile 1.
  ASSERT_TRUE(Map->TileRenderData({0, 0}, Layer, Tileset, Frame, H, V, D));
  EXPECT_TRUE(H && V && !D);
  EXPECT_EQ(Frame, 0);
  // Gid 60 lies beyond the last tileset's 10 tiles (50..59): no tile, not a frame out of range.
  EXPECT_FALSE(Map->TileRenderData({1, 0}, Layer, Tileset, Frame, H, V, D));
  // Outside the map.
  EXPECT_FALSE(Map->TileRenderData({2, 0}, Layer, Tileset, Frame, H, V, D));
  EXPECT_FALSE(Map->TileRenderData({0, -1}, Layer, Tileset, Frame, H, V, D));
  // Gid 0 marks an empty cell and belongs to no tileset.
  EXPECT_EQ(Map->GidToTileset(0), nullptr);
  EXPECT_EQ(Map->GidToTileset(49), Map->Tilesets[0].get());
  // GidToTileset goes by firstgid alone and returns the last tileset that starts at or below the
  // gid, even if the gid is past its tiles. The check against the tile count is made in
  // TileRenderData, which is why gid 60 gave no tile above.
  EXPECT_EQ(Map->GidToTileset(1000), Map->Tilesets[1].get());
}

// The cells are 2^28 + 1 and 2^29 + 2^28 + 1. On a hexagonal map the two bits add up as turns, 60
// degrees for bit 29 and 120 for bit 28, so the second cell is turned by 180.
TEST(TiledMap, HexagonalTurnBits)
{
  // Tile 1 with bit 28 (Tiled's 120-degree turn), and with bits 29 and 28.
  const std::string Cells = "<layer><data encoding=\"csv\">268435457,805306369</data></layer>";
  const std::string Tileset =
      "<tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" columns=\"2\"/>";
  const auto Hexagonal =
      Read("<map orientation=\"hexagonal\" width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\" "
           "hexsidelength=\"16\">" +
           Tileset + Cells + "</map>");
  const TTileset *Tileset1 = nullptr;
  Integer Frame = -1;
  bool H, V, D, Turn120;
  // The bit is a flag, not part of the tile id.
  ASSERT_TRUE(Hexagonal->TileRenderData({0, 0}, *Hexagonal->Layers[0], Tileset1, Frame, H, V, D, Turn120));
  EXPECT_EQ(Frame, 0);
  EXPECT_TRUE(Turn120 && !D && !H && !V);
  EXPECT_EQ(Hexagonal->TileTurnDegrees(D, Turn120), 120);
  ASSERT_TRUE(Hexagonal->TileRenderData({1, 0}, *Hexagonal->Layers[0], Tileset1, Frame, H, V, D, Turn120));
  EXPECT_EQ(Frame, 0);
  EXPECT_TRUE(Turn120 && D);
  EXPECT_EQ(Hexagonal->TileTurnDegrees(D, Turn120), 180);
  EXPECT_EQ(Hexagonal->TileTurnDegrees(true, false), 60);
  // Other orientations do not turn tiles.
  const auto Orthogonal =
      Read("<map width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">" + Tileset + Cells + "</map>");
  // The turn bits are still taken off the id here, so the frame stays 0 and not some huge number;
  // what differs is that TileTurnDegrees answers 0 for this orientation.
  ASSERT_TRUE(Orthogonal->TileRenderData({1, 0}, *Orthogonal->Layers[0], Tileset1, Frame, H, V, D, Turn120));
  EXPECT_EQ(Frame, 0);
  EXPECT_EQ(Orthogonal->TileTurnDegrees(D, Turn120), 0);
}

// A layer element without data leaves Data null, and the lookup must cope with that. In the second
// layer the two values fill only the top row: cell (1, 1) is index 1 and has a tile, while (0, 0)
// would be index 2, past the end of the values, and counts as empty.
TEST(TiledMap, LayerWithoutDataOrWithFewerValuesHasNoTiles)
{
  const auto Map = Read(Tmx(TilesetOf16 + "<layer/><layer><data encoding=\"csv\">1,2</data></layer>"));
  EXPECT_FALSE(CellAt(*Map, *Map->Layers[0], 0, 1).Present);
  EXPECT_TRUE(CellAt(*Map, *Map->Layers[1], 1, 1).Present);
  EXPECT_FALSE(CellAt(*Map, *Map->Layers[1], 0, 0).Present);
}

// Checks where a tile's lower left corner is drawn, and that PositionToTile is the inverse of it.
TEST(TiledMap, TileRenderPositionInEachOrientation)
{
  struct TCase {
    const char *Attributes;
    TVector2Integer Tile;
    TVector2 Expected;
  };
  // Isometric: X moves a tile by (32, -16) and Y by (32, 16) from (0, 144), so (2, 1) lands at x 3
  // * 32 = 96 and y 144 - 16 = 128. Staggered rows are half a tile height apart, and with the odd
  // index it is the rows with even Y that are shifted right by half a width. Hexagonal rows are
  // (32 + 16) / 2 = 24 apart, so row 3 is at y 72.
  const TCase Cases[] = {
      {"orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"16\"",
       {3, 2},
       {96, 32}},
      {"orientation=\"isometric\" width=\"10\" height=\"10\" tilewidth=\"64\" tileheight=\"32\"",
       {0, 0},
       {0, 144}},
      {"orientation=\"isometric\" width=\"10\" height=\"10\" tilewidth=\"64\" tileheight=\"32\"",
       {2, 1},
       {96, 128}},
      {"orientation=\"staggered\" width=\"10\" height=\"10\" tilewidth=\"64\" tileheight=\"32\"",
       {0, 0},
       {32, 0}},
      {"orientation=\"staggered\" width=\"10\" height=\"10\" tilewidth=\"64\" tileheight=\"32\"",
       {0, 1},
       {0, 16}},
      {"orientation=\"staggered\" staggerindex=\"even\" width=\"10\" height=\"10\" tilewidth=\"64\" "
       "tileheight=\"32\"",
       {0, 1},
       {32, 16}},
      {"orientation=\"hexagonal\" hexsidelength=\"16\" width=\"10\" height=\"10\" tilewidth=\"32\" "
       "tileheight=\"32\"",
       {1, 2},
       {48, 48}},
      {"orientation=\"hexagonal\" hexsidelength=\"16\" width=\"10\" height=\"10\" tilewidth=\"32\" "
       "tileheight=\"32\"",
       {1, 3},
       {32, 72}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Attributes);
    // An empty map element is enough here: positions follow from the map's attributes alone, with
    // no tileset or layer.
    TStringStream Stream(std::string("<map ") + Case.Attributes + "/>");
    const TZelmarTiledMapData Map(Stream, "file:///tmp/m.tmx");
    const TVector2 P = Map.TileRenderPosition(Case.Tile);
    EXPECT_FLOAT_EQ(P.X, Case.Expected.X);
    EXPECT_FLOAT_EQ(P.Y, Case.Expected.Y);
    // The centre of the drawn tile maps back to the tile (a tile of the isometric
    // diamond, of a staggered or hexagonal row, or the orthogonal square).
    const Single CentreX = P.X + Map.TileWidth * 0.5f;
    const Single CentreY = P.Y + Map.TileHeight * 0.5f;
    // Starts at a tile that no case expects, so a PositionToTile that returned true without
    // setting its result would be noticed.
    TVector2Integer Back(-100, -100);
    EXPECT_TRUE(Map.PositionToTile(TVector2(CentreX, CentreY), Back));
    EXPECT_EQ(Back, Case.Tile);
  }
}

// Covers positions just inside and just outside a map of 4 x 4 tiles, 128 units wide, as well as
// values that cannot be converted to an integer at all.
TEST(TiledMap, PositionToTileOutsideAndDegenerate)
{
  TStringStream Stream("<map width=\"4\" height=\"4\" tilewidth=\"32\" tileheight=\"32\"/>");
  const TZelmarTiledMapData Map(Stream, "file:///tmp/m.tmx");
  TVector2Integer Tile;
  EXPECT_FALSE(Map.PositionToTile(TVector2(-1, 5), Tile));
  // The tile is filled in even though the result is false. -1 / 32 has to be rounded down to -1;
  // cutting off the fraction would give 0 and make a position left of the map look like column 0.
  EXPECT_EQ(Tile, TVector2Integer(-1, 0));
  EXPECT_TRUE(Map.PositionToTile(TVector2(127.5f, 0), Tile));
  EXPECT_EQ(Tile, TVector2Integer(3, 0));
  // Far away, NaN and infinity: no tile, no undefined conversion.
  EXPECT_FALSE(Map.PositionToTile(TVector2(1e30f, 0), Tile));
  EXPECT_FALSE(Map.PositionToTile(TVector2(std::numeric_limits<Single>::quiet_NaN(), 0), Tile));
  EXPECT_FALSE(Map.PositionToTile(TVector2(0, -std::numeric_limits<Single>::infinity()), Tile));
  // A map without a tile size.
  TStringStream Empty("<map width=\"4\" height=\"4\" orientation=\"staggered\"/>");
  // With a tile size of 0 the position would be divided by zero, so the answer must be false
  // before any such division is used.
  const TZelmarTiledMapData NoSize(Empty, "file:///tmp/m.tmx");
  EXPECT_FALSE(NoSize.PositionToTile(TVector2(1, 1), Tile));
}

// The last argument of TileNeighbours chooses whether tiles that touch only at a corner count. A
// tile is not its own neighbour, and a tile outside the map is nobody's neighbour.
TEST(TiledMap, TileNeighbours)
{
  struct TCase {
    const char *Orientation;
    TVector2Integer A, B;
    bool Sides, Corners;
  };
  // In a staggered map, tiles of the same row, or two rows apart in the same column, meet only at
  // the tips of their diamonds, so they count just with corners. Hexagons of the same row share a
  // whole side, which is why the last case is true both ways.
  const TCase Cases[] = {
      {"orthogonal", {1, 1}, {1, 2}, true, true},
      {"orthogonal", {1, 1}, {2, 2}, false, true},
      {"orthogonal", {1, 1}, {1, 1}, false, false},
      {"orthogonal", {1, 1}, {1, 3}, false, false},
      {"orthogonal", {0, 0}, {-1, 0}, false, false},
      {"isometric", {2, 2}, {3, 2}, true, true},
      // Staggered, odd index: row 2 is shifted, so from (1, 2) the rows above and below touch X 1 and 2.
      {"staggered", {2, 3}, {1, 2}, true, true},
      {"staggered", {0, 3}, {1, 2}, false, false},
      {"staggered", {2, 2}, {1, 2}, false, true},
      {"staggered", {1, 4}, {1, 2}, false, true},
      {"hexagonal", {2, 3}, {1, 2}, true, true},
      {"hexagonal", {0, 3}, {1, 2}, false, false},
      {"hexagonal", {2, 2}, {1, 2}, true, true},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Orientation) + " " + std::to_string(Case.A.X) + "," +
                 std::to_string(Case.A.Y) + " " + std::to_string(Case.B.X) + "," + std::to_string(Case.B.Y));
    TStringStream Stream(std::string("<map width=\"5\" height=\"5\" tilewidth=\"32\" tileheight=\"32\" "
                                     "orientation=\"") +
                         Case.Orientation + "\"/>");
    const TZelmarTiledMapData Map(Stream, "file:///tmp/m.tmx");
    EXPECT_EQ(Map.TileNeighbours(Case.A, Case.B, false), Case.Sides);
    EXPECT_EQ(Map.TileNeighbours(Case.A, Case.B, true), Case.Corners);
  }
}

// Checks each kind of map attribute once, then the fallback for unknown values. A foreign element
// among the properties is passed over, a property without a value is kept, and a group is skipped
// along with the layer inside it, without a warning.
TEST(TiledMap, MapAttributesPropertiesAndEnumerations)
{
  TLogCapture Log;
  const auto Map =
      Read("<map version=\"1.2\" orientation=\"hexagonal\" width=\"3\" height=\"2\" tilewidth=\"16\" "
           "tileheight=\"8\" "
           "hexsidelength=\"4\" staggeraxis=\"y\" staggerindex=\"even\" backgroundcolor=\"#ff8000\" "
           "renderorder=\"left-up\"><properties><property name=\"a\" value=\"1\" type=\"int\"/><other/>"
           "<property name=\"b\"/></properties><group><layer name=\"skipped\"/></group></map>");
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_EQ(Map->Version, "1.2");
  EXPECT_EQ(Map->Orientation, TMapOrientation::moHexagonal);
  EXPECT_EQ(Map->Width, 3u);
  EXPECT_EQ(Map->HexSideLength, 4u);
  EXPECT_EQ(Map->StaggerAxis, TStaggerAxis::saY);
  EXPECT_EQ(Map->StaggerIndex, TStaggerIndex::siEven);
  EXPECT_EQ(Map->RenderOrder, TMapRenderOrder::roLeftUp);
  // #ff8000 is red 255, green 128 and blue 0, scaled to 0..1; a colour of six digits has no alpha
  // part and is opaque.
  EXPECT_FLOAT_EQ(Map->BackgroundColor.X, 1);
  EXPECT_FLOAT_EQ(Map->BackgroundColor.Y, 128 / 255.0f);
  EXPECT_FLOAT_EQ(Map->BackgroundColor.W, 1);
  ASSERT_EQ(Map->Properties.size(), 2u);
  EXPECT_EQ(Map->Properties[0].ValueType, "int");
  EXPECT_EQ(Map->Properties[1].Name, "b");
  EXPECT_TRUE(Map->Layers.empty());

  // An unknown enumeration value is no error: it is logged and reading goes on, here with the
  // orthogonal orientation. The same Log is used, so the check that the first map gave no warnings
  // has to come before this.
  const auto Unknown = Read("<map orientation=\"round\" staggeraxis=\"z\" renderorder=\"up\"/>");
  EXPECT_EQ(Unknown->Orientation, TMapOrientation::moOrthogonal);
  EXPECT_EQ(Log.CountWarnings("Tiled: Invalid orientation \"round\" in Tiled map file (TMX)"), 1);
  EXPECT_EQ(Log.CountWarnings("Invalid staggeraxis \"z\""), 1);
  EXPECT_EQ(Log.CountWarnings("Invalid renderOrder \"up\""), 1);
}

// Layers of the three kinds go into one list in document order, and the element name decides the
// class of each, which the casts below verify.
TEST(TiledMap, LayersObjectsAndImages)
{
  const auto Map = Read(Tmx(
      "<layer id=\"3\" name=\"ground\" class=\"c\" opacity=\"0.5\" visible=\"0\" locked=\"1\" "
      "offsetx=\"1.5\" "
      "offsety=\"-2\" color=\"#102030\"><properties><property name=\"p\" value=\"v\"/></properties></layer>"
      "<objectgroup name=\"things\" draworder=\"index\">"
      "<object id=\"7\" name=\"door\" type=\"exit\" x=\"10\" y=\"20.5\" width=\"3\" height=\"4\" "
      "rotation=\"90\" "
      "gid=\"2\" visible=\"0\"><properties><property name=\"k\" value=\"w\"/></properties></object>"
      "<object id=\"8\"><ellipse/></object><object id=\"9\"><point/></object>"
      "<object id=\"10\"><polygon points=\"0,0 10,0 10,10\"/></object>"
      "<object id=\"11\"><polyline points=\"1,2 3,4\"/><image source=\"icon\"/></object>"
      "</objectgroup>"
      "<imagelayer name=\"sky\"><image source=\"img/sky.png\" trans=\"ff00ff\" width=\"5\" height=\"6\"/>"
      "</imagelayer>",
      "width=\"2\" height=\"2\""));
  ASSERT_EQ(Map->Layers.size(), 3u);
  const TLayer &L = *Map->Layers[0];
  EXPECT_EQ(L.ClassName(), "TLayer");
  EXPECT_EQ(L.Id, 3);
  EXPECT_EQ(L.LayerClass, "c");
  EXPECT_FLOAT_EQ(L.Opacity, 0.5f);
  EXPECT_FALSE(L.Visible());
  EXPECT_TRUE(L.Locked);
  EXPECT_FLOAT_EQ(L.Offset.X, 1.5f);
  EXPECT_FLOAT_EQ(L.Offset.Y, -2);
  EXPECT_FLOAT_EQ(L.Color.Z, 0x30 / 255.0f);
  ASSERT_EQ(L.Properties.size(), 1u);
  // Data stays null when the layer has no data element, which differs from a data element that is
  // present but empty.
  EXPECT_FALSE(L.Data);

  const auto *Group = dynamic_cast<const TObjectGroupLayer *>(Map->Layers[1].get());
  ASSERT_TRUE(Group);
  EXPECT_TRUE(Group->Visible());
  EXPECT_EQ(Group->DrawOrder, TObjectsDrawOrder::odIndex);
  ASSERT_EQ(Group->Objects.size(), 5u);
  // An object with a gid and no shape element is still reported as a rectangle, which is the
  // primitive when nothing else is given.
  const TTiledObject &Door = *Group->Objects[0];
  EXPECT_EQ(Door.Name, "door");
  EXPECT_EQ(Door.ObjectType, "exit");
  EXPECT_FLOAT_EQ(Door.Position.Y, 20.5f);
  EXPECT_FLOAT_EQ(Door.Rotation, 90);
  EXPECT_EQ(Door.Gid, 2u);
  EXPECT_FALSE(Door.Visible);
  EXPECT_EQ(Door.Primitive, TTiledObjectPrimitive::topRectangle);
  EXPECT_EQ(Door.Properties[0].Value, "w");
  EXPECT_EQ(Group->Objects[1]->Primitive, TTiledObjectPrimitive::topEllipse);
  EXPECT_EQ(Group->Objects[2]->Primitive, TTiledObjectPrimitive::topPoint);
  const TTiledObject &Polygon = *Group->Objects[3];
  EXPECT_EQ(Polygon.Primitive, TTiledObjectPrimitive::topPolygon);
  ASSERT_TRUE(Polygon.Points);
  ASSERT_EQ(Polygon.Points->Count(), 3);
  EXPECT_FLOAT_EQ((*Polygon.Points)[2].Y, 10);
  const TTiledObject &Line = *Group->Objects[4];
  EXPECT_EQ(Line.Primitive, TTiledObjectPrimitive::topPolyline);
  ASSERT_TRUE(Line.Image);
  // No extension and no such file: ".png" is added.
  EXPECT_EQ(Line.Image->Url, "file:///tmp/icon.png");

  const auto *Sky = dynamic_cast<const TImageLayer *>(Map->Layers[2].get());
  ASSERT_TRUE(Sky && Sky->Image);
  EXPECT_EQ(Sky->Image->Url, "file:///tmp/img/sky.png");
  EXPECT_EQ(Sky->Image->Width, 5u);
  EXPECT_FLOAT_EQ(Sky->Image->Trans.Y, 0);
}

// The external tileset sits in its own directory, so the test can tell whether a relative path is
// resolved against the map or against the file that contains it.
TEST(TiledMap, TilesetsEmbeddedAndExternal)
{
  TTempDir Dir;
  std::filesystem::create_directories(Dir.File("art"));
  std::filesystem::create_directories(Dir.File("sets"));
  // A 96 x 64 image of 32 x 32 tiles without columns or tile count: 3 columns, 6 tiles.
  {
    TRGBImage Image(96, 64, 1);
    SaveImage(Image, FilenameToUriSafe(Dir.File("art/terrain.png")));
  }
  WriteFile(Dir.File("sets/terrain.tsx"),
            "<tileset name=\"terrain\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\">"
            "<tileoffset x=\"4\" y=\"-5\"/><properties><property name=\"ts\" value=\"1\"/></properties>"
            "<image source=\"../art/terrain.png\"/>"
            "<tile id=\"2\" type=\"grass\" probability=\"0.5\" terrain=\"0,1,,2,3\"/></tileset>");
  // A run of commas counts as one separator.
  WriteFile(Dir.File("tiles"), "exists without an extension");
  WriteFile(
      Dir.File("map.tmx"),
      Tmx("<tileset firstgid=\"5\" source=\"sets/terrain.tsx\" name=\"ignored\"/>"
          "<tileset firstgid=\"20\" name=\"inner\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\">"
          "<image source=\"tiles\" width=\"16\" height=\"16\"/>"
          "<tile id=\"1\"><properties><property name=\"solid\" value=\"true\"/></properties>"
          "<animation><frame tileid=\"0\" duration=\"100\"/><frame tileid=\"3\" duration=\"50\"/></animation>"
          "<objectgroup><object id=\"1\" width=\"8\" height=\"8\"/></objectgroup></tile>"
          "<tile id=\"7\"/></tileset>"));
  TLogCapture Log;
  // Log is set up before this line because reading happens in the constructor, and messages logged
  // there are checked below.
  const TZelmarTiledMapData Map(FilenameToUriSafe(Dir.File("map.tmx")));
  ASSERT_EQ(Map.Tilesets.size(), 2u);
  const TTileset &External = *Map.Tilesets[0];
  // firstgid comes from the map, since one tileset file may be used at different ids in different
  // maps. The name comes from the TSX file, and the one in the map is dropped.
  EXPECT_EQ(External.FirstGid, 5u);
  EXPECT_EQ(External.Url, FilenameToUriSafe(Dir.File("sets/terrain.tsx")));
  EXPECT_EQ(External.Name, "terrain");
  EXPECT_EQ(External.Spacing, 2u);
  EXPECT_EQ(External.TileOffset, TVector2Integer(4, -5));
  // ../art is taken relative to sets/terrain.tsx; resolved against the map it would point outside
  // the temporary directory.
  EXPECT_EQ(External.Image.Url, FilenameToUriSafe(Dir.File("art/terrain.png")));
  EXPECT_EQ(External.Image.Width, 96u);
  EXPECT_EQ(External.Columns, 3u);
  EXPECT_EQ(External.TileCount, 6u);
  // There is an entry for each tile id, though the file describes only tile 2, so a tile can be
  // reached by using its id as the index.
  ASSERT_EQ(External.Tiles.size(), 6u);
  for (size_t I = 0; I < External.Tiles.size(); ++I)
    EXPECT_EQ(External.Tiles[I]->Id, I);
  EXPECT_EQ(External.Tiles[2]->TileType, "grass");
  EXPECT_EQ(External.Tiles[2]->Terrain, (std::array<Integer, 4>{0, 1, 2, 3}));
  // Only the external image lacks a width and height. The inner tileset states both, so its file
  // is never opened as an image, which would not work because it holds plain text.
  EXPECT_EQ(Log.CountLines("Determining image size by loading it"), 1);

  const TTileset &Inner = *Map.Tilesets[1];
  // The extension .png is added only if the name as written does not exist; this file does, so its
  // URL is kept, unlike the icon in LayersObjectsAndImages.
  EXPECT_EQ(Inner.Image.Url, FilenameToUriSafe(Dir.File("tiles")));
  // tilecount is given but columns is not, so it is computed as 16 / 8 = 2.
  EXPECT_EQ(Inner.Columns, 2u);
  ASSERT_EQ(Inner.Tiles.size(), 4u);
  const TTile &Tile1 = *Inner.Tiles[1];
  ASSERT_EQ(Tile1.Properties.size(), 1u);
  ASSERT_EQ(Tile1.Animation.size(), 2u);
  EXPECT_EQ(Tile1.Animation[1].TileId, 3u);
  EXPECT_EQ(Tile1.Animation[1].Duration, 50u);
  ASSERT_TRUE(Tile1.ObjectGroup);
  EXPECT_EQ(Tile1.ObjectGroup->Objects.size(), 1u);
  EXPECT_TRUE(Inner.Tiles[3]->Properties.empty());
  // The tileset has 4 tiles, so id 7 is dropped with a warning and the list stays at 4 entries.
  EXPECT_EQ(Log.WarningText(), "Tile id 7 is outside of allowed range 0..3\n");
}

TEST(TiledMap, TerrainWithAnEmptyCornerFails)
{
  // "0,,1,2" splits into 0, 1, 2 and an empty fourth corner.
  const std::string Message = MessageOf<ETiledMapReadError>(
      [] { Read(Tmx("<tileset tilecount=\"1\"><tile id=\"0\" terrain=\"0,,1,2\"/></tileset>")); });
  EXPECT_EQ(Message, "\"\" is an invalid integer");
}

// Each case must fail with the exact message, the URL given to Read and the line of the offending
// element.
TEST(TiledMap, ErrorsCarryUrlAndPosition)
{
  struct TCase {
    const char *Name;
    std::string Text;
    std::string Message;
    Int64 Line;
  };
  // The size cases use numbers that would mislead 32-bit arithmetic: 65536 * 65536 is 2^32, which
  // wraps to 0 and would pass a check made on the wrapped product. The limits must also be applied
  // before memory is reserved. The cut zlib case keeps the two header bytes, so it fails for
  // ending early and not for its header.
  const TCase Cases[] = {
      {"root", "<tileset/>", "Root element of TMX file must be <map>", 1},
      {"duplicate tile", Tmx("<tileset tilecount=\"3\">\n<tile id=\"1\"/>\n<tile id=\"1\"/></tileset>"),
       "Multiple tiles have the same id", 5},
      {"integer", Tmx("<layer id=\"x1\"/>"), "\"x1\" is an invalid integer", 3},
      {"negative width", "<map width=\"-1\"/>", "\"-1\" is an invalid integer", 1},
      {"float", Tmx("<layer opacity=\"1,5\"/>"), "\"1,5\" is an invalid float", 3},
      {"colour", Tmx("<layer color=\"#12345\"/>"), "Invalid color hex string: \"12345\"", 3},
      {"points", Tmx("<objectgroup><object>\n<polygon points=\"0,0 1,2,3\"/></object></objectgroup>"),
       "Unexpected vector format in Tiled map: 1,2,3", 4},
      {"csv", Tmx("<layer><data encoding=\"csv\">1,two</data></layer>"), "\"two\" is an invalid integer", 3},
      {"zlib",
       Tmx("<layer><data encoding=\"base64\" compression=\"zlib\">" + Base64("not zlib at all") +
           "</data></layer>"),
       "Invalid zlib data in Tiled map: incorrect header check", 3},
      {"zlib cut",
       Tmx("<layer><data encoding=\"base64\" compression=\"zlib\">" +
           Base64(Zlib(LittleEndian({1, 2, 3, 4})).substr(0, 6)) + "</data></layer>"),
       "Invalid zlib data in Tiled map: the compressed data ends early", 3},
      {"map too big", "<map width=\"65536\" height=\"65536\"/>",
       "Tiled map of 65536 x 65536 tiles is larger than the maximum of 16777216 tiles", 1},
      {"too many tiles", Tmx("<tileset tilecount=\"4294967295\"/>"),
       "Tilesets of Tiled map have more than the maximum of 1048576 tiles", 3},
      {"computed tile count",
       Tmx("<tileset tilewidth=\"1\" tileheight=\"1\"><image width=\"65535\" "
           "height=\"65535\"/></tileset>"),
       "Tilesets of Tiled map have more than the maximum of 1048576 tiles", 3},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    try {
      Read(Case.Text, "file:///maps/bad.tmx");
      // Reached only if Read returned normally; it records a failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no exception";
    } catch (const ETiledMapReadError &E) {
      EXPECT_EQ(E.Message(), Case.Message);
      EXPECT_EQ(E.Url(), "file:///maps/bad.tmx");
      EXPECT_EQ(E.Position().Line, Case.Line);
    }
  }
  // Malformed XML is the XML layer's error, with the URL and the line.
  try {
    Read("<map>\n<layer></map>", "file:///maps/bad.tmx");
    ADD_FAILURE() << "no exception";
  } catch (const EDataError &E) {
    EXPECT_EQ(E.Url(), "file:///maps/bad.tmx");
    EXPECT_EQ(E.Position().Line, 2);
  }
}

// A 2 x 2 map has room for 4 ids. Extra ones are cut in each encoding with the same warning, and
// the layer keeps exactly 4 values.
TEST(TiledMap, DataBeyondTheMapIsCutWithAWarning)
{
  const std::vector<Cardinal> Five = {1, 2, 3, 4, 5};
  const std::string Cases[] = {
      "<data encoding=\"csv\">1,2,3,4,5</data>",
      "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/></data>",
      "<data encoding=\"base64\">" + Base64(LittleEndian(Five)) + "</data>",
      "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Zlib(LittleEndian(Five))) + "</data>",
      // A zlib bomb: 16 MiB of zeros for a 2 x 2 map stops after 16 bytes.
      "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Zlib(std::string(16 << 20, '\0'))) +
          "</data>",
  };
  for (const std::string &Data : Cases) {
    // Only the start of the data names the case, because the last one is a long base64 text.
    SCOPED_TRACE(Data.substr(0, 60));
    TLogCapture Log;
    const auto Map = Read(Tmx(TilesetOf16 + "<layer>" + Data + "</layer>"));
    EXPECT_EQ(Map->Layers[0]->Data->Data.size(), 4u);
    EXPECT_EQ(Log.WarningText(),
              "Tiled data holds more than 4 tile ids (the cells of the map); the rest is ignored\n");
  }
}

// Each layer has a different flaw, and none of them stops the reading of the next. Comparing the
// whole warning text also checks that the warnings come in layer order and that nothing else is
// logged.
TEST(TiledMap, DataWarningsKeepReading)
{
  TLogCapture Log;
  const auto Map = Read(Tmx("<layer><data encoding=\"base64\">" + Base64(LittleEndian({7}) + "ab") +
                                "</data></layer>"
                                "<layer><data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer>"
                                "<layer><data encoding=\"hex\"><tile gid=\"2\"/></data></layer>"
                                "<layer><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" "
                                "height=\"2\">1,2,3,4</chunk></data></layer>",
                            "width=\"2\" height=\"2\""));
  ASSERT_EQ(Map->Layers.size(), 4u);
  // The data is 6 bytes: one whole id (7) and 2 bytes left over. Having fewer ids than cells
  // brings no warning of its own.
  EXPECT_EQ(Map->Layers[0]->Data->Data, std::vector<Cardinal>{7});
  EXPECT_TRUE(Map->Layers[1]->Data->Data.empty());
  // With an unknown encoding the reader falls back to tile elements and so still finds gid 2,
  // whereas an unknown compression leaves the layer empty.
  EXPECT_EQ(Map->Layers[2]->Data->Data, std::vector<Cardinal>{2});
  EXPECT_TRUE(Map->Layers[3]->Data->Data.empty());
  EXPECT_EQ(Log.WarningText(), "Tiled data ends with 2 bytes that make no whole tile id; they are ignored\n"
                               "Invalid Tiled compression \"zstd\"\n"
                               "Invalid Tiled encoding \"hex\"\n"
                               "Tiled data in chunks (of an infinite map) is not read\n");
}

TEST(TiledMap, ChunkedAndEmptyDataAreTheSameInEveryEncoding)
{
  const std::string Chunk = "<chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">";
  struct TEncoding {
    const char *Name, *Attributes;
    std::string ChunkData;
  };
  const TEncoding Encodings[] = {
      {"xml", "", "<tile gid=\"1\"/>"},
      {"csv", " encoding=\"csv\"", "1,2,3,4"},
      {"base64", " encoding=\"base64\"", Base64(LittleEndian({1, 2, 3, 4}))},
      {"zlib", " encoding=\"base64\" compression=\"zlib\"", Base64(Zlib(LittleEndian({1, 2, 3, 4})))},
      {"gzip", " encoding=\"base64\" compression=\"gzip\"", Base64(Gzip(LittleEndian({1, 2, 3, 4})))},
  };
  for (const TEncoding &Encoding : Encodings) {
    SCOPED_TRACE(Encoding.Name);
    TLogCapture Log;
    // Used for three layers: one with a chunk, one with no content and one with only white space.
    // The last two must not reach a number parser or decompressor that would reject empty input,
    // and only the first may warn.
    const std::string Open = std::string("<layer><data") + Encoding.Attributes + ">";
    // An infinite map's layer: its data is in chunks, skipped with one warning.
    const auto Map = Read(Tmx(Open + "\n  " + Chunk + Encoding.ChunkData + "</chunk>\n</data></layer>" +
                                  Open + "</data></layer>" + Open + "\n  \n</data></layer>",
                              "width=\"2\" height=\"2\""));
    ASSERT_EQ(Map->Layers.size(), 3u);
    for (const auto &Layer : Map->Layers)
      EXPECT_TRUE(Layer->Data->Data.empty());
    // The empty layers are empty, never an error.
    EXPECT_EQ(Log.WarningText(), "Tiled data in chunks (of an infinite map) is not read\n");
  }
}

// Covers tilesets that lead back to themselves, a chain that is too long, a file of the wrong kind
// and a missing file.
TEST(TiledMap, ExternalTilesetLoopsAndNesting)
{
  TTempDir Dir;
  const std::string MapUrl = FilenameToUriSafe(Dir.File("map.tmx"));
  // A tileset that names itself, and two that name each other.
  WriteFile(Dir.File("self.tsx"), "<tileset source=\"self.tsx\"/>");
  WriteFile(Dir.File("a.tsx"), "<tileset source=\"b.tsx\"/>");
  WriteFile(Dir.File("b.tsx"), "<tileset source=\"a.tsx\"/>");
  for (const char *Name : {"self.tsx", "a.tsx"}) {
    SCOPED_TRACE(Name);
    WriteFile(Dir.File("map.tmx"), Tmx(std::string("<tileset firstgid=\"1\" source=\"") + Name + "\"/>"));
    try {
      TZelmarTiledMapData Map(MapUrl);
      ADD_FAILURE() << "no exception";
    } catch (const ETiledMapReadError &E) {
      // The name in the message is the file that was about to be opened a second time. For a.tsx
      // the way is map, a, b and back to a, so the loop is found although no single file names
      // itself.
      EXPECT_EQ(E.Message(),
                "Tileset \"" + UriDisplay(FilenameToUriSafe(Dir.File(Name))) + "\" refers to itself");
      EXPECT_NE(E.Url().find(".tsx"), std::string::npos);
      EXPECT_EQ(E.Position().Line, 1);
    }
  }
  // A chain deeper than the budget.
  const Integer Saved = Limits().TiledMaxTilesetNesting;
  Limits().TiledMaxTilesetNesting = 2;
  WriteFile(Dir.File("c1.tsx"), "<tileset source=\"c2.tsx\"/>");
  WriteFile(Dir.File("c2.tsx"), "<tileset source=\"c3.tsx\"/>");
  WriteFile(Dir.File("c3.tsx"), "<tileset name=\"deep\" tilecount=\"1\"/>");
  WriteFile(Dir.File("map.tmx"), Tmx("<tileset firstgid=\"1\" source=\"c1.tsx\"/>"));
  const std::string Message = MessageOf<ETiledMapReadError>([&] { TZelmarTiledMapData Map(MapUrl); });
  Limits().TiledMaxTilesetNesting = Saved;
  EXPECT_EQ(Message, "External tilesets nest deeper than the maximum of 2 levels");
  // The same three files load under the normal limit, and the name comes from the innermost
  // tileset of the chain.
  const TZelmarTiledMapData Deep(MapUrl);
  EXPECT_EQ(Deep.Tilesets[0]->Name, "deep");
  // A TSX whose root is not a tileset.
  WriteFile(Dir.File("map.tmx"), Tmx("<tileset firstgid=\"1\" source=\"map.tmx\"/>"));
  EXPECT_EQ(MessageOf<ETiledMapReadError>([&] { TZelmarTiledMapData Map(MapUrl); }),
            "Root element of TSX file must be <tileset>");
  // A missing TSX is the download's error.
  WriteFile(Dir.File("map.tmx"), Tmx("<tileset firstgid=\"1\" source=\"missing.tsx\"/>"));
  EXPECT_THROW(TZelmarTiledMapData Map(MapUrl), EDataError);
}

// Copies the whole set of limits, since three of them are changed, and puts it back at the end.
TEST(TiledMap, BudgetsOfLayersTilesetsAndData)
{
  const TZelmarLimits Saved = Limits();
  Limits().TiledMaxLayers = 2;
  Limits().TiledMaxTilesets = 1;
  Limits().TiledMaxDataValues = 5;
  // The three elements are of different kinds, so this shows that one count covers them together.
  EXPECT_EQ(MessageOf<ETiledMapReadError>([] { Read(Tmx("<layer/><objectgroup/><imagelayer/>")); }),
            "Tiled map has more than the maximum of 2 layers");
  EXPECT_EQ(MessageOf<ETiledMapReadError>([] { Read(Tmx("<tileset/><tileset/>")); }),
            "Tiled map has more than the maximum of 1 tilesets");
  // Each layer alone has 4 ids and fits the budget of 5; together they have 8. The sum over the
  // map is what is limited.
  EXPECT_EQ(MessageOf<ETiledMapReadError>([] {
              Read(Tmx("<layer><data encoding=\"csv\">1,2,3,4</data></layer>"
                       "<layer><data encoding=\"csv\">1,2,3,4</data></layer>"));
            }),
            "Tiled map holds more than the maximum of 5 tile ids in its data");
  Limits() = Saved;
}

// Lookup by gid relies on ascending firstgid, so the reader sorts the tilesets and warns once. Gid
// 11 is the second value, cell (1, 1), and belongs to the tileset that starts at 10, as frame 1.
TEST(TiledMap, TilesetsOutOfOrderAreSorted)
{
  TLogCapture Log;
  const auto Map = Read(Tmx("<tileset firstgid=\"10\" name=\"b\" tilecount=\"5\"/>"
                            "<tileset firstgid=\"1\" name=\"a\" tilecount=\"9\"/>"
                            "<layer><data encoding=\"csv\">2,11,0,0</data></layer>"));
  EXPECT_EQ(Map->Tilesets[0]->Name, "a");
  EXPECT_EQ(Log.CountWarnings("not in the order of increasing firstgid"), 1);
  const TTileset *Tileset;
  Integer Frame;
  bool H, V, D;
  ASSERT_TRUE(Map->TileRenderData({1, 1}, *Map->Layers[0], Tileset, Frame, H, V, D));
  EXPECT_EQ(Tileset->Name, "b");
  EXPECT_EQ(Frame, 1);
}

// With a tile size of 0 the columns cannot be worked out by division, so the count stays 0 and
// even tile 0 is out of range. The upper bound is printed as 0 - 1 in signed arithmetic, hence
// 0..-1.
TEST(TiledMap, TilesetWithoutTileSizeWarns)
{
  TLogCapture Log;
  const auto Map = Read(Tmx("<tileset name=\"z\"><image source=\"a.png\" width=\"64\" height=\"64\"/><tile "
                            "id=\"0\"/></tileset>"));
  EXPECT_EQ(Map->Tilesets[0]->TileCount, 0u);
  EXPECT_TRUE(Map->Tilesets[0]->Tiles.empty());
  EXPECT_EQ(Log.WarningText(),
            "Tileset \"z\" has a tile width or height of 0: its columns and tile count cannot "
            "be computed from its image\n"
            "Tile id 0 is outside of allowed range 0..-1\n");
}

// The XML size budget applies to the map and its tilesets as a sum. The comment pads big.tsx to
// about 650 bytes: any one document is well below 2000, but four readings and the map are above
// it. A file used several times counts each time.
TEST(TiledMap, DocumentsOfOneMapShareTheReadBudget)
{
  TTempDir Dir;
  const std::string Set =
      "<tileset name=\"big\" tilecount=\"1\"><!--" + std::string(600, 'x') + "--></tileset>";
  WriteFile(Dir.File("big.tsx"), Set);
  std::string Body;
  for (int I = 0; I < 4; ++I)
    Body += "<tileset firstgid=\"" + std::to_string(I + 1) + "\" source=\"big.tsx\"/>";
  WriteFile(Dir.File("map.tmx"), Tmx(Body));
  const std::string Url = FilenameToUriSafe(Dir.File("map.tmx"));
  // Loads once under the normal limit first, which shows that the later failure is due to the
  // budget. It also shows that naming one file four times side by side is not taken for a loop.
  EXPECT_EQ(TZelmarTiledMapData(Url).Tilesets.size(), 4u);
  const Int64 Saved = Limits().XmlMaxReadSize;
  Limits().XmlMaxReadSize = 2000; // less than the map and its four tilesets together
  try {
    TZelmarTiledMapData Map(Url);
    ADD_FAILURE() << "no exception";
  } catch (const EDataError &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
    // The error names the tileset being read when the budget ran out, not the map that refers to
    // it.
    EXPECT_EQ(E.Url(), FilenameToUriSafe(Dir.File("big.tsx")));
  }
  Limits().XmlMaxReadSize = Saved;
}

// Two tilesets cut the same 64 x 32 image differently: tiles of 16 give 4 * 2 = 8, which fills
// gids 1..8 before the second starts at 9, and tiles of 32 give 2 * 1 = 2.
TEST(TiledMap, TilesetImageSizeIsLoadedOncePerImage)
{
  TTempDir Dir;
  {
    TRGBImage Image(64, 32, 1);
    SaveImage(Image, FilenameToUriSafe(Dir.File("t.png")));
  }
  WriteFile(Dir.File("map.tmx"), Tmx("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image "
                                     "source=\"t.png\"/></tileset><tileset firstgid=\"9\" tilewidth=\"32\" "
                                     "tileheight=\"32\"><image source=\"t.png\"/></tileset>"));
  TLogCapture Log;
  const TZelmarTiledMapData Map(FilenameToUriSafe(Dir.File("map.tmx")));
  EXPECT_EQ(Map.Tilesets[0]->TileCount, 8u);
  EXPECT_EQ(Map.Tilesets[1]->TileCount, 2u);
  EXPECT_EQ(Map.Tilesets[1]->Image.Width, 64u);
  // The second tileset got its width of 64 without another load, so the size found for an image is
  // remembered while the map is read.
  EXPECT_EQ(Log.CountLines("Determining image size by loading it"), 1);
}
