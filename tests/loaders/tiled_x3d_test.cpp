/*
 * Converts small Tiled maps, given as text, to X3D nodes and checks the resulting graph: one
 * switch with a transform for each converted layer, and below it quad sets, time sensors,
 * interpolators or outlines. Most tests build the text with Tmx, run Convert, and then reach the
 * geometry through LayerNode, ChildrenOf, Points and TexPoints. These helpers hand out pointers
 * and references into the graph, so the conversion result has to stay alive while they are used.
 * Coordinates are compared in pixels with Y pointing up, whereas the map text has Y pointing down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/tiled_map.h"
#include "engine/loaders/tiled_x3d.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace tiled_x3d_test {
namespace {

/* A 32 x 16 tileset of two 16 x 16 tiles; tile 1 animated (100 ms tile 0, 300 ms tile 1). */
const std::string Tileset =
    "<tileset firstgid=\"1\" name=\"ts\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" "
    "columns=\"2\"><image source=\"ts.png\" width=\"32\" height=\"16\"/>"
    "<tile id=\"1\"><animation><frame tileid=\"0\" duration=\"100\"/>"
    "<frame tileid=\"1\" duration=\"300\"/></animation></tile></tileset>\n";

// Size and Extra both end up as attributes of the map element, so orientation and stagger settings
// go into Extra. The tile size stays 16 x 16, and the expected numbers in the tests build on that.
std::string Tmx(const std::string &Body, const std::string &Size = "width=\"2\" height=\"2\"",
                const std::string &Extra = "")
{
  return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" tilewidth=\"16\" tileheight=\"16\" " + Size + " " +
         Extra + ">\n" + Body + "</map>\n";
}

// Keeps alive everything a test looks at after the converter is gone. MapNode is only a borrowed
// pointer into the graph that Root holds. Members are destroyed in reverse order, so the nodes are
// released before the map data, whose layers point at their switches.
struct TConverted {
  std::unique_ptr<TZelmarTiledMapData> Map;
  TX3DNodeOwner<TX3DRootNode> Root;
  TTransformNode *MapNode = nullptr;
};

bool Same(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}

bool Same(const TVector2 &A, const TVector2 &B)
{
  return TVector2::PerfectlyEquals(A, B);
}

TConverted Convert(const std::string &Text, Cardinal Layers = 0x7FFFFFFFu)
{
  TConverted R;
  TStringStream Stream(Text);
  // The map lives on the heap because the converter works on it by reference and the result is
  // then returned: moving the unique_ptr leaves the map at its address. The URI only gives
  // relative names such as ts.png a base, as the text itself comes from the stream.
  R.Map = std::make_unique<TZelmarTiledMapData>(Stream, "file:///tmp/m.tmx");
  TZelmarTiledMapConverter Converter(*R.Map);
  Converter.Layers = Layers;
  Converter.ConvertMap();
  R.MapNode = Converter.MapNode();
  R.Root.reset(Converter.ReleaseRootNode());
  return R;
}

TTransformNode *LayerNode(const TConverted &C, Int64 I)
{
  auto *Switch = dynamic_cast<TSwitchNode *>(C.MapNode->FdChildren->Items(I));
  EXPECT_TRUE(Switch);
  return dynamic_cast<TTransformNode *>(Switch->FdChildren->Items(0));
}

// Keeps the order of the children and passes over those of other types, so shapes, sensors and
// interpolators under one layer can be fetched separately.
template <class T> std::vector<T *> ChildrenOf(TAbstractGroupingNode *Group)
{
  std::vector<T *> Result;
  for (Int64 I = 0; I < Group->FdChildren->Count(); ++I)
    if (auto *Node = dynamic_cast<T *>(Group->FdChildren->Items(I)))
      Result.push_back(Node);
  return Result;
}

TQuadSetNode *QuadSet(TShapeNode *Shape)
{
  return dynamic_cast<TQuadSetNode *>(Shape->FdGeometry->Value());
}

const TVector3List &Points(TShapeNode *Shape)
{
  return dynamic_cast<TCoordinateNode *>(QuadSet(Shape)->FdCoord->Value())->FdPoint->Items();
}

// Runs parallel to Points: the texture coordinate at an index belongs to the point at the same
// index.
const TVector2List &TexPoints(TShapeNode *Shape)
{
  return dynamic_cast<TTextureCoordinateNode *>(QuadSet(Shape)->FdTexCoord->Value())->FdPoint->Items();
}

} // namespace

TEST(TiledX3D, TwoLayerMapGivesQuadSetsSwitchesAndDepth)
{
  TLogCapture Log;
  const TConverted C =
      Convert(Tmx(Tileset + "<layer name=\"ground\"><data encoding=\"csv\">1,1,1,1</data></layer>"
                            "<layer name=\"top\" offsetx=\"3\" offsety=\"4\"><data "
                            "encoding=\"csv\">0,0,0,536870913</data></layer>"));
  EXPECT_EQ(Log.WarningText(), "");
  ASSERT_EQ(C.MapNode->FdChildren->Count(), 2);
  TTransformNode *Ground = LayerNode(C, 0);
  EXPECT_TRUE(Same(Ground->FdTranslation->Value(), TVector3(0, 0, 0)));
  // The layer's offset of 4 pixels down becomes -4, as Y is turned round, and the second converted
  // layer lies 10 units in front of the first. Depth inside a layer reaches at most 1, so layers
  // cannot mix.
  EXPECT_TRUE(Same(LayerNode(C, 1)->FdTranslation->Value(), TVector3(3, -4, 10)));
  EXPECT_EQ(C.Map->Layers[0]->SwitchNode, C.MapNode->FdChildren->Items(0));

  const auto Shapes = ChildrenOf<TShapeNode>(Ground);
  ASSERT_EQ(Shapes.size(), 1u);
  const TVector3List &P = Points(Shapes[0]);
  // Four cells with four corners each. Cell 0 is the top left one of a map 32 pixels high, hence
  // its lower left corner at Y = 16; cell 3 is at the bottom right, with X = 16, Y = 0 and Z = 4 *
  // 0.25 = 1.
  ASSERT_EQ(P.Count(), 16);
  // File order: top row first, Z growing by 1 / cells.
  EXPECT_TRUE(Same(P[0], TVector3(0, 16, 0.25f)));
  EXPECT_TRUE(Same(P[2], TVector3(16, 32, 0.25f)));
  EXPECT_EQ(P[4].Z, 0.5f);
  EXPECT_TRUE(Same(P[12], TVector3(16, 0, 1.0f)));
  const TVector2List &T = TexPoints(Shapes[0]);
  ASSERT_EQ(T.Count(), 16);
  // Texture rectangles are drawn in by 0.01 pixel on each side, from 0.01 to 15.99 instead of 0 to
  // 16, which keeps sampling at an edge from reaching into the neighbouring tile.
  EXPECT_FLOAT_EQ(T[0].X, 0.01f / 32);
  EXPECT_FLOAT_EQ(T[1].X, 15.99f / 32);
  EXPECT_FLOAT_EQ(T[0].Y, 0.01f / 16);
  EXPECT_FLOAT_EQ(T[2].Y, 15.99f / 16);

  // The top layer's one cell: diagonally flipped, first and third texture coordinates swapped.
  const auto TopShapes = ChildrenOf<TShapeNode>(LayerNode(C, 1));
  ASSERT_EQ(TopShapes.size(), 1u);
  const TVector2List &Flipped = TexPoints(TopShapes[0]);
  ASSERT_EQ(Flipped.Count(), 4);
  EXPECT_TRUE(Same(Flipped[0], T[2]));
  EXPECT_TRUE(Same(Flipped[2], T[0]));
  // Both layers share the tileset's appearance.
  EXPECT_EQ(Shapes[0]->FdAppearance->Value(), TopShapes[0]->FdAppearance->Value());

  // Hiding a layer hides its switch.
  auto *Switch = dynamic_cast<TSwitchNode *>(C.MapNode->FdChildren->Items(1));
  // whichChoice is the index of the child shown, and -1 shows none. The layer reaches its switch
  // through SwitchNode, so SetVisible works on the finished graph without another conversion.
  EXPECT_EQ(Switch->FdWhichChoice->Value(), 0);
  C.Map->Layers[1]->SetVisible(false);
  EXPECT_EQ(Switch->FdWhichChoice->Value(), -1);
}

// Two ways to leave a layer out: the mask 0x7FFFFFFE has bit 0 cleared, and the second layer is
// invisible in the file. Neither gets a node, and SwitchNode stays null for both. The third layer
// then lies at Z = 0, since depth counts only the layers converted.
TEST(TiledX3D, LayerSelectionAndInvisibleLayers)
{
  const std::string Body = Tileset + "<layer><data encoding=\"csv\">1,1,1,1</data></layer>"
                                     "<layer visible=\"0\"><data encoding=\"csv\">1,1,1,1</data></layer>"
                                     "<layer><data encoding=\"csv\">1,1,1,1</data></layer>";
  const TConverted C = Convert(Tmx(Body), 0x7FFFFFFEu);
  ASSERT_EQ(C.MapNode->FdChildren->Count(), 1);
  EXPECT_EQ(LayerNode(C, 0)->FdTranslation->Value().Z, 0);
  EXPECT_EQ(C.Map->Layers[0]->SwitchNode, nullptr);
  EXPECT_EQ(C.Map->Layers[1]->SwitchNode, nullptr);
}

TEST(TiledX3D, AnimatedTilesShareOneSensorAndKeepOneSetPerCell)
{
  TLogCapture Log;
  // Cells 2 (animated) at three places, one horizontally flipped.
  const TConverted C =
      Convert(Tmx(Tileset + "<layer><data encoding=\"csv\">2,1,2,2147483650</data></layer>"));
  EXPECT_EQ(Log.WarningText(), "");
  TTransformNode *Layer = LayerNode(C, 0);
  const auto Sensors = ChildrenOf<TTimeSensorNode>(Layer);
  ASSERT_EQ(Sensors.size(), 1u);
  EXPECT_EQ(Sensors[0]->X3DName(), "TimeSensor_0_400");
  // One cycle lasts as long as all frames together: 100 ms + 300 ms = 0.4 s.
  EXPECT_DOUBLE_EQ(Sensors[0]->FdCycleInterval->Value(), 0.4);
  EXPECT_TRUE(Sensors[0]->FdLoop->Value());
  const auto Interpolators = ChildrenOf<TCoordinateInterpolator2DNode>(Layer);
  ASSERT_EQ(Interpolators.size(), 1u);
  const auto &Keys = Interpolators[0]->FdKey->Items();
  // A key is the moment its frame starts, as a fraction of the cycle: 0 for the first and 100 /
  // 400 = 0.25 for the second. Step interpolation makes the tile jump between frames, where a
  // linear one would slide across the texture.
  ASSERT_EQ(Keys.Count(), 2);
  EXPECT_EQ(Keys[0], 0.0f);
  EXPECT_EQ(Keys[1], 0.25f);
  EXPECT_EQ(Interpolators[0]->FdInterpolation->EnumValue(), inStep);
  const TVector2List &Values = Interpolators[0]->FdKeyValue->Items();
  // Two keys, three animated cells, four corners. The value for a key, cell and corner is at Key *
  // 12 + Cell * 4 + Corner, so 8 is the flipped cell at key 0 and 20 the same cell at key 1.
  ASSERT_EQ(Values.Count(), 2 * 3 * 4);
  const auto Shapes = ChildrenOf<TShapeNode>(Layer);
  ASSERT_EQ(Shapes.size(), 2u); // the static tile, the animated one
  // Here the animated shape comes first, with 3 * 4 = 12 points, and the static one second.
  const TVector2List &Static = TexPoints(Shapes[1]);
  // Key 0 shows tile 0 for every cell; the flipped cell's set is flipped.
  EXPECT_TRUE(Same(Values[0], Static[0]));
  // A horizontal flip exchanges left and right corners, so corner 0 of the flipped cell has what
  // corner 1 has in the plain tile.
  EXPECT_TRUE(Same(Values[8], Static[1]));
  // Key 1 shows tile 1: unflipped cells left to right, the flipped cell right to left.
  EXPECT_LT(Values[12].X, Values[13].X);
  EXPECT_GT(Values[20].X, Values[21].X);
  EXPECT_FLOAT_EQ(Values[12].X, 16.01f / 32);
  EXPECT_EQ(Points(Shapes[0]).Count(), 12);
  // One route takes the sensor's fraction to the interpolator, the other takes the interpolated
  // values on to the texture coordinates. All three cells share this pair.
  EXPECT_EQ(C.Root->RoutesCount(), 2);
}

TEST(TiledX3D, ObjectGroupsBecomeOutlines)
{
  TLogCapture Log;
  const TConverted C = Convert(Tmx("<objectgroup color=\"#ff0000\"><object x=\"10\" y=\"20\" width=\"4\" "
                                   "height=\"2\"/><object x=\"1\" y=\"2\"><polygon points=\"0,0 5,0 0,5\"/>"
                                   "</object><object x=\"1\" y=\"1\"><ellipse/></object>"
                                   "<object x=\"1\" y=\"1\" visible=\"0\"/></objectgroup>",
                                   "width=\"5\" height=\"5\"", ""));
  // An ellipse only gives a warning, but its transform is still created. That makes three
  // children: rectangle, polygon and ellipse. The invisible fourth object gets none.
  EXPECT_EQ(Log.CountWarnings("Ellipse"), 1);
  TTransformNode *Layer = LayerNode(C, 0);
  const auto Objects = ChildrenOf<TTransformNode>(Layer);
  ASSERT_EQ(Objects.size(), 3u);
  // The map is 5 * 16 = 80 pixels high, so an object at y = 20 from the top lands at 80 - 20 = 60.
  EXPECT_TRUE(Same(Objects[0]->FdTranslation->Value(), TVector3(10, 60, 0)));
  auto Line = [](TTransformNode *Object) {
    auto *Shape = dynamic_cast<TShapeNode *>(Object->FdChildren->Items(0));
    return dynamic_cast<TPolyline2DNode *>(Shape->FdGeometry->Value());
  };
  const TVector2List &Rect = Line(Objects[0])->FdLineSegments->Items();
  // A polyline does not close itself, so the first point is repeated at the end: 5 points for the
  // rectangle and 4 for the triangle. Points are relative to the object, with Y negated.
  ASSERT_EQ(Rect.Count(), 5);
  EXPECT_TRUE(Same(Rect[2], TVector2(4, -2)));
  const TVector2List &Polygon = Line(Objects[1])->FdLineSegments->Items();
  ASSERT_EQ(Polygon.Count(), 4);
  EXPECT_TRUE(Same(Polygon[3], Polygon[0]));
  EXPECT_TRUE(Same(Polygon[2], TVector2(0, -5)));
}

// Each map has something odd in it that must not stop the conversion. A case gives the warning
// expected and the number of quads left over, which shows that usable cells are still drawn.
TEST(TiledX3D, HostileMapsConvertWithWarnings)
{
  struct TCase {
    const char *Name;
    std::string Text;
    const char *Warning; // a part of the expected warning, or "" for none
    Int64 Quads;         // quads in the first layer's shapes, in total
  };
  const std::string NoColumns = "<tileset firstgid=\"1\" name=\"nc\" tilewidth=\"16\" tileheight=\"16\" "
                                "tilecount=\"2\" columns=\"0\"/>";
  const std::string ZeroAnimation =
      "<tileset firstgid=\"1\" name=\"z\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" columns=\"2\">"
      "<image source=\"ts.png\" width=\"32\" height=\"16\"/><tile id=\"0\"><animation><frame tileid=\"1\" "
      "duration=\"0\"/></animation></tile></tileset>";
  // The sizes in the header do not decide the work done: 4000 x 4000 cells with two gids of data
  // give two quads. Gid 99 and gid 0 give no quad and no warning. A tile whose animation lasts 0
  // ms is drawn as a static one, so both its cells count.
  const TCase Cases[] = {
      {"header far larger than the data",
       Tmx(Tileset + "<layer><data encoding=\"csv\">1,1</data></layer>", "width=\"4000\" height=\"4000\""),
       "", 2},
      {"gid with no tileset", Tmx(Tileset + "<layer><data encoding=\"csv\">1,99,0,1</data></layer>"), "", 2},
      {"tileset without columns", Tmx(NoColumns + "<layer><data encoding=\"csv\">1,1,1,1</data></layer>"),
       "zero columns", 0},
      {"tileset without columns, unused",
       Tmx(Tileset + "<tileset firstgid=\"3\" name=\"nc\" tilewidth=\"16\" tileheight=\"16\"/>" +
           "<layer><data encoding=\"csv\">1,1,1,1</data></layer>"),
       "Empty Tileset", 4},
      {"animation of duration 0", Tmx(ZeroAnimation + "<layer><data encoding=\"csv\">1,1,0,0</data></layer>"),
       "lasts 0 ms", 2},
      {"layer without data", Tmx(Tileset + "<layer/>"), "", 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Created anew for each case and before the conversion, so a warning is counted only for the
    // map that caused it.
    TLogCapture Log;
    const TConverted C = Convert(Case.Text);
    if (*Case.Warning)
      EXPECT_GE(Log.CountWarnings(Case.Warning), 1) << Log.WarningText();
    else
      EXPECT_EQ(Log.WarningText(), "");
    Int64 Quads = 0;
    // Four points make a quad. A layer without data still has its switch and transform, only with
    // no shapes below, so the loop adds nothing.
    for (TShapeNode *Shape : ChildrenOf<TShapeNode>(LayerNode(C, 0)))
      Quads += Points(Shape).Count() / 4;
    EXPECT_EQ(Quads, Case.Quads);
    // No case may leave a time sensor behind. This matters most for the animation of 0 ms, which
    // would give a cycle of length zero.
    EXPECT_TRUE(ChildrenOf<TTimeSensorNode>(LayerNode(C, 0)).empty());
  }
}

TEST(TiledX3D, StaggerAxisXShiftsColumns)
{
  const TConverted C = Convert(Tmx(Tileset + "<layer><data encoding=\"csv\">1,1,1,1</data></layer>",
                                   "width=\"2\" height=\"2\"",
                                   "orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"odd\""));
  const TVector3List &P = Points(ChildrenOf<TShapeNode>(LayerNode(C, 0))[0]);
  ASSERT_EQ(P.Count(), 16);
  // Top row (Y = 1): column 0 unshifted at 16 + 8, column 1 (odd, shifted down) at 16; columns 8 apart.
  EXPECT_TRUE(Same(P[0], TVector3(0, 24, 0.25f)));
  EXPECT_TRUE(Same(P[4], TVector3(8, 16, 0.5f)));
}

TEST(TiledX3D, ColumnsShiftedDownLieInFrontOfTheirRow)
{
  // Tiled draws a row staggered along columns in two passes, the columns shifted up
  // first: tiles lower on the screen cover the ones above (depth 1/4 per cell).
  const struct {
    const char *Attributes;
    float Z[4];
  } Cases[] = {
      {"orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"odd\"", {0.25f, 0.75f, 0.5f, 1}},
      {"orientation=\"hexagonal\" hexsidelength=\"8\" staggeraxis=\"x\" staggerindex=\"even\"",
       {0.75f, 0.25f, 1, 0.5f}},
      {"orientation=\"hexagonal\" hexsidelength=\"8\" staggeraxis=\"y\"", {0.25f, 0.5f, 0.75f, 1}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Attributes);
    const TConverted C = Convert(Tmx(Tileset + "<layer><data encoding=\"csv\">1,1,1,1</data></layer>",
                                     "width=\"4\" height=\"1\"", Case.Attributes));
    const TVector3List &P = Points(ChildrenOf<TShapeNode>(LayerNode(C, 0))[0]);
    ASSERT_EQ(P.Count(), 16);
    // The quads themselves stay in file order, so X * 4 is the first corner of column X; only
    // their Z changes with the drawing order.
    for (Int64 X = 0; X < 4; ++X)
      EXPECT_EQ(P[X * 4].Z, Case.Z[X]) << X;
  }
}

} // namespace tiled_x3d_test

namespace tiled_x3d_test {

// Texture filtering at a tile's edge would mix in pixels of its neighbour. With
// ForceTilesetSpacing the converter builds a larger image in which each tile has a border of one
// pixel repeating its own edge. The new width is 1 + 32 + 2 + 32 + 1 = 68 and the new height 1 +
// 32 + 1 = 34.
TEST(TiledX3D, ForcedTilesetSpacingBordersEveryTile)
{
  TTempDir Dir;
  // Two 32 x 32 tiles side by side, every pixel different (rows from the bottom).
  TRGBImage Source(64, 32);
  // X * 3 reaches 189 and Y * 7 reaches 217, so neither wraps around in a byte, and a pixel copied
  // from the wrong place shows up as a wrong colour.
  for (Cardinal Y = 0; Y < 32; ++Y)
    for (Cardinal X = 0; X < 64; ++X)
      Source.Pixels()[Y * 64 + X] = TVector3Byte(Byte(X * 3), Byte(Y * 7), Byte(X / 32 * 100 + 50));
  SaveImage(Source, Dir.File("ts.png"));
  const std::string Text = Tmx("<tileset firstgid=\"1\" name=\"ts\" tilewidth=\"32\" tileheight=\"32\" "
                               "tilecount=\"2\" columns=\"2\"><image source=\"ts.png\" width=\"64\" "
                               "height=\"32\"/></tileset>\n"
                               "<layer name=\"ground\"><data encoding=\"csv\">1,2</data></layer>",
                               "width=\"2\" height=\"1\"");
  TStringStream Stream(Text);
  // The map file is never written. Its URI only has to lie in the temporary directory, so that the
  // relative name ts.png leads to the image saved above.
  TZelmarTiledMapData Map(Stream, FilenameToUriSafe(Dir.File("m.tmx")));
  TZelmarTiledMapConverter Converter(Map);
  // Has to be set before ConvertMap, which reads the image and lays out the texture coordinates.
  Converter.ForceTilesetSpacing = true;
  TLogCapture Log;
  Converter.ConvertMap();
  TX3DNodeOwner<TX3DRootNode> Root(Converter.ReleaseRootNode());
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_NE(Log.LogText().find("new margin 1, new spacing 2, old size 64 x 32 -> new size 68 x 34"),
            std::string::npos)
      << Log.LogText();
  // The conversion changes the tileset in the map data as well, because the texture rectangles are
  // worked out from its margin and spacing.
  EXPECT_EQ(Map.Tilesets[0]->Margin, 1u);
  EXPECT_EQ(Map.Tilesets[0]->Spacing, 2u);

  const auto Shapes = ChildrenOf<TShapeNode>(dynamic_cast<TTransformNode *>(
      dynamic_cast<TSwitchNode *>(Converter.MapNode()->FdChildren->Items(0))->FdChildren->Items(0)));
  ASSERT_EQ(Shapes.size(), 1u);
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shapes[0]->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  // The bordered image exists only in memory, so the texture node carries the pixels itself
  // instead of naming a file.
  auto *Texture = dynamic_cast<TPixelTextureNode *>(Appearance->FdTexture->Value());
  ASSERT_NE(Texture, nullptr);
  const auto *Spaced = dynamic_cast<const TRGBImage *>(&Texture->FdImage->Value());
  ASSERT_NE(Spaced, nullptr);
  ASSERT_EQ(Spaced->Width(), 68u);
  ASSERT_EQ(Spaced->Height(), 34u);
  // Rows are stored from the bottom up, so Y = 0 is the lowest row in both images.
  const auto At = [](const TRGBImage &I, Cardinal X, Cardinal Y) { return I.Pixels()[Y * I.Width() + X]; };
  // X and Y are positions in the new image, SourceX and SourceY in the old one. Tile 0 starts at 1
  // and tile 1 at 1 + 32 + 2 = 35, so columns 33 and 34 are the borders between them: 33 repeats
  // the last column of tile 0 (31) and 34 the first of tile 1 (32).
  const struct {
    const char *Name;
    Cardinal X, Y, SourceX, SourceY;
  } Pixels[] = {
      {"inside tile 0", 1 + 5, 1 + 9, 5, 9},
      {"inside tile 1", 35 + 5, 1 + 9, 32 + 5, 9},
      {"left border", 0, 1 + 9, 0, 9},
      {"right border of tile 0", 33, 1 + 9, 31, 9},
      {"left border of tile 1", 34, 1 + 9, 32, 9},
      {"bottom border", 1 + 5, 0, 5, 0},
      {"top border", 1 + 5, 33, 5, 31},
      {"lower-left corner", 0, 0, 0, 0},
      {"upper-right corner", 67, 33, 63, 31},
  };
  for (const auto &P : Pixels) {
    SCOPED_TRACE(P.Name);
    EXPECT_EQ(At(*Spaced, P.X, P.Y), At(Source, P.SourceX, P.SourceY));
  }
  // Texture rectangles in the new image: tile 1 starts at 1 + 34.
  const TVector2List &T = TexPoints(Shapes[0]);
  ASSERT_EQ(T.Count(), 8);
  EXPECT_FLOAT_EQ(T[0].X, 1.01f / 68);
  EXPECT_FLOAT_EQ(T[4].X, 35.01f / 68);
  EXPECT_FLOAT_EQ(T[0].Y, 1.01f / 34);
}

} // namespace tiled_x3d_test

namespace tiled_x3d_test {

TEST(TiledX3D, HexagonalMapsTurnTilesWhereOthersFlipThem)
{
  // Tile 0 plain, diagonally flipped (a turn by 60 degrees on a hexagonal map), with the
  // 120-degree bit, and the animated tile 1 diagonally flipped.
  const std::string Cells = "1,536870913,268435457,536870914";
  TLogCapture Log;
  const TConverted C = Convert(Tmx(Tileset + "<layer><data encoding=\"csv\">" + Cells + "</data></layer>",
                                   "width=\"4\" height=\"1\"",
                                   "orientation=\"hexagonal\" hexsidelength=\"8\" staggeraxis=\"x\""));
  EXPECT_EQ(Log.WarningText(), "");
  const std::vector<TShapeNode *> Shapes = ChildrenOf<TShapeNode>(LayerNode(C, 0));
  // The three cells of tile 0 share the first shape, whatever their flags, which gives 12 points;
  // the animated cell has the second.
  ASSERT_EQ(Shapes.size(), 2u);
  const TVector3List &P = Points(Shapes[0]);
  const TVector2List &T = TexPoints(Shapes[0]);
  ASSERT_EQ(P.Count(), 12);
  // The same texture corners for each cell: the quad turns instead.
  for (Int64 I = 4; I < 12; ++I)
    EXPECT_TRUE(Same(T[I], T[I % 4])) << I;
  // Each corner turned clockwise around the middle of its 16 x 16 quad.
  const struct {
    Int64 Cell;
    double Degrees;
  } Turns[] = {{0, 0}, {1, 60}, {2, 120}};
  const double Pi = 3.14159265358979323846;
  for (const auto &Turn : Turns) {
    SCOPED_TRACE(Turn.Degrees);
    const TVector3 *Q = &P[Turn.Cell * 4];
    // Turning a quad around its middle leaves the mean of its corners where it was, so the middle
    // can be taken from the turned points.
    const double MX = (Q[0].X + Q[1].X + Q[2].X + Q[3].X) / 4, MY = (Q[0].Y + Q[1].Y + Q[2].Y + Q[3].Y) / 4;
    // A positive angle turns counterclockwise while Y points up, hence the minus sign. At 60
    // degrees the corner (-8, -8) goes to about (-10.93, 2.93).
    const double A = -Turn.Degrees * Pi / 180;
    const double Corners[4][2] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
    for (int K = 0; K < 4; ++K) {
      EXPECT_NEAR(Q[K].X - MX, Corners[K][0] * std::cos(A) - Corners[K][1] * std::sin(A), 1e-4) << K;
      EXPECT_NEAR(Q[K].Y - MY, Corners[K][0] * std::sin(A) + Corners[K][1] * std::cos(A), 1e-4) << K;
    }
  }

  // The animated cell's texture keys are not swapped either: its first key shows tile 0
  // as the plain cell does.
  const std::vector<TCoordinateInterpolator2DNode *> Interpolators =
      ChildrenOf<TCoordinateInterpolator2DNode>(LayerNode(C, 0));
  ASSERT_EQ(Interpolators.size(), 1u);
  const TVector2List &Keys = Interpolators[0]->FdKeyValue->Items();
  // Two keys for one cell with four corners; the first four values belong to key 0.
  ASSERT_EQ(Keys.Count(), 8);
  for (Int64 I = 0; I < 4; ++I)
    EXPECT_TRUE(Same(Keys[I], T[I])) << I;
  const TVector3List &AnimatedP = Points(Shapes[1]);
  // Corners 0 and 1 are the lower ones and have equal Y in an upright quad. After the turn by 60
  // degrees they lie about 2.93 above and 10.93 below the middle.
  EXPECT_GT(AnimatedP[0].Y, AnimatedP[1].Y) << "turned clockwise";

  // Other orientations keep the diagonal flip as a swap of texture corners, and ignore
  // the 120-degree bit (the tile id is below it, as Tiled reads it).
  const TConverted O = Convert(Tmx(Tileset + "<layer><data encoding=\"csv\">" + Cells + "</data></layer>",
                                   "width=\"4\" height=\"1\""));
  const std::vector<TShapeNode *> OShapes = ChildrenOf<TShapeNode>(LayerNode(O, 0));
  ASSERT_EQ(OShapes.size(), 2u);
  const TVector3List &OP = Points(OShapes[0]);
  const TVector2List &OT = TexPoints(OShapes[0]);
  ASSERT_EQ(OP.Count(), 12);
  // The third cell has the 120-degree bit but stands upright, from (32, 0) to (48, 16). Its own Z
  // is passed as the expected one, so only X and Y are compared.
  EXPECT_TRUE(Same(OP[8], TVector3(32, 0, OP[8].Z)));
  EXPECT_TRUE(Same(OP[10], TVector3(48, 16, OP[10].Z)));
  EXPECT_TRUE(Same(OT[4], OT[2]));
  EXPECT_TRUE(Same(OT[6], OT[0]));
  for (Int64 I = 8; I < 12; ++I)
    EXPECT_TRUE(Same(OT[I], OT[I - 8])) << I;
}

} // namespace tiled_x3d_test
