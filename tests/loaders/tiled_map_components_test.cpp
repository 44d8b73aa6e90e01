// The Tiled map transform: a map converted and shown by its internal scene, converted
// again when its URL or a conversion setting changes, its tile animations playing; its
// settings in component files.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/base/exceptions.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/file_monitor.h"
#include "engine/files/serializable_components.h"
#include "engine/files/uri.h"
#include "engine/gl/gl_images.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/tiled_map.h"
#include "engine/loaders/tiled_map_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/callable_delegate.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace tiled_map_components_test {

/* A 2 x 2 map of 16 x 16 tiles in two layers; tile 1 of its 32 x 16 tileset (offset 3, 4)
   is animated. */
std::string MapFile(const TTempDir &Dir)
{
  // At 32 x 16 the image holds exactly two tiles of 16 x 16, matching the tilecount and columns
  // below.
  SaveImage(TRGBImage(32, 16), Dir.File("ts.png"));
  // Layer data holds global tile numbers: 0 is an empty cell, 1 is tile 0 of this tileset and 2 is
  // tile 1, the animated one. The ground layer 1,1,1,2 therefore shows the animation in its last
  // cell. One cycle takes 100 + 300 = 400 milliseconds, a number the first test looks for in the
  // sensor's name.
  WriteFile(Dir.File("m.tmx"),
            "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" "
            "height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n"
            "<tileset firstgid=\"1\" name=\"ts\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" "
            "columns=\"2\"><tileoffset x=\"3\" y=\"4\"/><image source=\"ts.png\" width=\"32\" height=\"16\"/>"
            "<tile id=\"1\"><animation><frame tileid=\"0\" duration=\"100\"/>"
            "<frame tileid=\"1\" duration=\"300\"/></animation></tile></tileset>\n"
            "<layer name=\"ground\"><data encoding=\"csv\">1,1,1,2</data></layer>\n"
            "<layer name=\"top\"><data encoding=\"csv\">1,0,0,0</data></layer>\n</map>\n");
  return FilenameToUriSafe(Dir.File("m.tmx"));
}

/* A fresh file monitor that watches and checks, for one test. */
struct TFileMonitorSandbox {
  // The monitor is global, so it is thrown away and made anew to drop whatever earlier tests
  // watched. It then has to be allowed and switched on before a map is loaded, because the tests
  // depend on files being watched from the first SetUrl.
  TFileMonitorSandbox()
  {
    FinalizeFileMonitor();
    InitializeFileMonitor();
    FileMonitor().MakePossiblyEnabled();
    FileMonitor().SetEnabled(true);
  }
  // Leaves a new monitor that this sandbox hasn't switched on, so later tests don't inherit its
  // watches. Tests declare the sandbox before the map; locals are destroyed in reverse order, so
  // the map is gone before its monitor is replaced.
  ~TFileMonitorSandbox()
  {
    FinalizeFileMonitor();
    InitializeFileMonitor();
  }
  /* The watched URLs that have callbacks. */
  std::vector<std::string> Watched() const
  {
    std::vector<std::string> Result;
    // Entries without callbacks can stay in the list of files, so counting the entries would not
    // show what is really being watched.
    for (const auto &[Url, Info] : FileMonitor().Files())
      if (Info->OnChanged.Count() > 0)
        Result.push_back(Url);
    return Result;
  }
};

/* The map node the converter made (the root's only child), or null. */
TTransformNode *MapNode(const TZelmarTiledMap &Map)
{
  // The root is null until a map is loaded and again after it is cleared, so this is tested before
  // the children are counted. Callers can use the null result to mean that nothing is shown.
  if (Map.Scene()->RootNode() == nullptr || Map.Scene()->RootNode()->FdChildren->Count() != 1)
    return nullptr;
  return dynamic_cast<TTransformNode *>(Map.Scene()->RootNode()->FdChildren->Items(0));
}

/* Z of the layer node under the switch Index of the map node. */
Single LayerZ(const TZelmarTiledMap &Map, Int64 Index)
{
  // Goes from the map node to the layer's switch and on to the transform below it. None of these
  // steps is checked, so a map must be shown and Index must be below ConvertedLayers. With the
  // default distance, index 1 gives 10.
  auto *Switch = dynamic_cast<TSwitchNode *>(MapNode(Map)->FdChildren->Items(Index));
  return dynamic_cast<TTransformNode *>(Switch->FdChildren->Items(0))->FdTranslation->Value().Z;
}

TEST(TiledMapComponents, UrlConvertsTheMapIntoTheInternalScene)
{
  TTempDir Dir;
  const std::string Url = MapFile(Dir);
  TZelmarTiledMap Map(nullptr);
  EXPECT_EQ(Map.Map(), nullptr);
  EXPECT_EQ(Map.Scene()->RootNode(), nullptr);
  // The internal scene exists from construction on as the only child, though it is empty. Loading
  // fills this scene and doesn't add another child.
  ASSERT_EQ(Map.Count(), 1);
  EXPECT_EQ(Map.Items(0), Map.Scene());

  Map.SetUrl(Url);
  ASSERT_NE(Map.Map(), nullptr);
  ASSERT_NE(MapNode(Map), nullptr);
  EXPECT_EQ(MapNode(Map)->FdChildren->Count(), 2);
  // Layers are spaced along Z by their position times the distance: 1 * 10, where 10 is the
  // default.
  EXPECT_EQ(LayerZ(Map, 1), 10);
  // The animated tile's time sensor plays.
  EXPECT_TRUE(Map.HasAnimations());
  EXPECT_TRUE(Map.Scene()->ProcessEvents());
  // The 400 in the name is the length of the animation, 100 + 300 milliseconds from the two frames
  // in the map file. Changing those durations in MapFile changes this name too.
  TTimeSensorNode *Sensor = Map.Scene()->AnimationNode("TimeSensor_0_400");
  ASSERT_NE(Sensor, nullptr);
  EXPECT_TRUE(Sensor->IsActive());
  EXPECT_TRUE(Sensor->FdEnabled->Value());
  Map.StopAnimations(true);
  EXPECT_FALSE(Sensor->FdEnabled->Value());

  // The same URL again changes nothing.
  TX3DRootNode *Root = Map.Scene()->RootNode();
  Map.SetUrl(Url);
  EXPECT_EQ(Map.Scene()->RootNode(), Root);

  // A conversion setting converts again.
  Map.SetLayersZDistance(5);
  EXPECT_EQ(LayerZ(Map, 1), 5);
  // Layer 0 is taken out of a copy of the full set, leaving "top". It now has Z 0, although it is
  // the second layer of the map: the distance is multiplied by the position among the converted
  // layers, otherwise Z would be 1 * 5 = 5.
  TLayers WithoutGround = AllLayers;
  WithoutGround.Exclude(TLayerIndex(0));
  Map.SetLayers(WithoutGround);
  EXPECT_EQ(MapNode(Map)->FdChildren->Count(), 1);
  EXPECT_EQ(LayerZ(Map, 0), 0);

  // Smooth scaling chooses the filters of the tiles' textures.
  const auto Filters = [&Map] {
    std::string Result;
    auto Add = CallableDelegate<void(TX3DNode *)>([&Result](TX3DNode *Node) {
      // The cast needs no check because the enumeration is asked for nodes of this class.
      auto *P = static_cast<TTexturePropertiesNode *>(Node);
      Result += P->MinificationFilter() == AutoMinification(minLinear) &&
                        P->MagnificationFilter() == AutoMagnification(magLinear)
                    ? "linear "
                    : (P->MinificationFilter() == AutoMinification(minNearest) ? "nearest " : "other ");
    });
    Map.Scene()->RootNode()->EnumerateNodesOfClass(TTexturePropertiesNode::StaticClass(), Add.Delegate(),
                                                   false);
    return Result;
  };
  EXPECT_EQ(Filters(), "nearest ");
  // The scene's render options have to follow the setting as well as the nodes of the tiles, so
  // both are compared before and after the change.
  EXPECT_EQ(Map.Scene()->RenderOptions()->MinificationFilter(), AutoMinification(minNearest));
  Map.SetSmoothScaling(true);
  EXPECT_EQ(Filters(), "linear ");
  EXPECT_EQ(Map.Scene()->RenderOptions()->MinificationFilter(), AutoMinification(minLinear));
  EXPECT_EQ(Map.Scene()->RenderOptions()->MagnificationFilter(), AutoMagnification(magLinear));

  // An empty URL frees the map and empties the scene.
  Map.SetUrl("");
  EXPECT_EQ(Map.Map(), nullptr);
  EXPECT_EQ(Map.Scene()->RootNode(), nullptr);
  EXPECT_FALSE(Map.HasAnimations());
}

/* The number of layer switches the converter made, 0 without a map node. */
Int64 ConvertedLayers(const TZelmarTiledMap &Map)
{
  return MapNode(Map) ? MapNode(Map)->FdChildren->Count() : 0;
}

TEST(TiledMapComponents, AnotherUrlReplacesTheMapAndItsWatch)
{
  const std::string Examples = "/usr/share/doc/tiled/examples/";
  // The numbers expected below are those of these two example maps, so the test makes sense just
  // where the package has put them.
  if (!std::filesystem::exists(Examples + "desert.tmx") ||
      !std::filesystem::exists(Examples + "perspective_walls.tmx"))
    GTEST_SKIP() << "Debian's tiled package is not installed";
  TFileMonitorSandbox Monitor;
  const std::string Desert = FilenameToUriSafe(Examples + "desert.tmx");
  const std::string Walls = FilenameToUriSafe(Examples + "perspective_walls.tmx");
  TZelmarTiledMap Map(nullptr);
  Map.SetUrl(Desert);
  ASSERT_NE(Map.Map(), nullptr);
  EXPECT_EQ(Map.Map()->Width, 40u);
  EXPECT_EQ(Map.Map()->TileWidth, 32u);
  EXPECT_EQ(Map.Map()->Layers.size(), 1u);
  EXPECT_EQ(Map.Map()->Tilesets.at(0)->Name, "Desert");
  EXPECT_EQ(ConvertedLayers(Map), 1);
  // Compares the complete list, so a second watched URL would fail as much as a missing one. The
  // monitor keeps URLs in a normalized form, and the expected one has to be brought into it first.
  EXPECT_EQ(Monitor.Watched(), std::vector<std::string>{NormalizeWatchedUrl(Desert)});

  Map.SetUrl(Walls);
  ASSERT_NE(Map.Map(), nullptr);
  EXPECT_EQ(Map.Map()->BaseUrl, Walls);
  EXPECT_EQ(Map.Map()->Width, 32u);
  EXPECT_EQ(Map.Map()->Height, 32u);
  EXPECT_EQ(Map.Map()->TileWidth, 31u);
  EXPECT_EQ(Map.Map()->Layers.size(), 3u);
  EXPECT_EQ(Map.Map()->Layers[2]->Name, "Walls level 3");
  EXPECT_EQ(ConvertedLayers(Map), 3);
  // The third layer, at index 2, lies at 2 * 10 = 20 with the default distance.
  EXPECT_EQ(LayerZ(Map, 2), 20);
  // Only the map shown is watched.
  EXPECT_EQ(Monitor.Watched(), std::vector<std::string>{NormalizeWatchedUrl(Walls)});

  Map.SetUrl("");
  EXPECT_TRUE(Monitor.Watched().empty());
}

/* The two forms of the map file "r.tmx" in Dir: a 2 x 1 map of one layer, or a 3 x 2 map
   of two. */
void WriteReloadedMap(const TTempDir &Dir, bool Second, time_t ModifiedTime)
{
  SaveImage(TRGBImage(16, 16), Dir.File("one.png"));
  const std::string Tileset =
      "<tileset firstgid=\"1\" name=\"one\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" "
      "columns=\"1\"><image source=\"one.png\" width=\"16\" height=\"16\"/></tileset>\n";
  WriteFile(Dir.File("r.tmx"),
            Second ? "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" "
                     "tileheight=\"16\">\n" +
                         Tileset +
                         "<layer name=\"a\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer>\n"
                         "<layer name=\"b\"><data encoding=\"csv\">0,1,0,0,0,0</data></layer>\n</map>\n"
                   : "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" "
                     "tileheight=\"16\">\n" +
                         Tileset + "<layer name=\"a\"><data encoding=\"csv\">1,1</data></layer>\n</map>\n");
  // The first entry is the access time and the second the modification time. Setting them by hand
  // makes successive versions differ clearly in time; two quick writes could otherwise carry the
  // same time, and the monitor could take the file for unchanged.
  const struct timespec Times[2] = {{ModifiedTime, 0}, {ModifiedTime, 0}};
  // A failed ASSERT leaves this helper alone, not the test that called it, though the failure is
  // still recorded.
  ASSERT_EQ(utimensat(AT_FDCWD, Dir.File("r.tmx").c_str(), Times, 0), 0);
}

TEST(TiledMapComponents, ChangedFileIsReloaded)
{
  TFileMonitorSandbox Monitor;
  TTempDir Dir;
  WriteReloadedMap(Dir, false, 1000000000);
  TZelmarTiledMap Map(nullptr);
  Map.SetUrl(FilenameToUriSafe(Dir.File("r.tmx")));
  ASSERT_NE(Map.Map(), nullptr);
  EXPECT_EQ(Map.Map()->Width, 2u);
  EXPECT_EQ(ConvertedLayers(Map), 1);

  // An unchanged file is not read again.
  const TZelmarTiledMapData *Before = Map.Map();
  // The check is called directly, so the test needs no waiting and decides itself when the monitor
  // looks. The file's time hasn't moved, so the map object must remain the same one.
  FileMonitor().CheckChanges();
  EXPECT_EQ(Map.Map(), Before);

  // The later time is what makes the monitor see a change. The new form differs in width, height
  // and number of layers, so the checks can tell a real reload from a kept map.
  WriteReloadedMap(Dir, true, 1000000100);
  FileMonitor().CheckChanges();
  ASSERT_NE(Map.Map(), nullptr);
  EXPECT_EQ(Map.Map()->Width, 3u);
  EXPECT_EQ(Map.Map()->Height, 2u);
  EXPECT_EQ(Map.Map()->Layers.size(), 2u);
  EXPECT_EQ(ConvertedLayers(Map), 2);
  EXPECT_EQ(LayerZ(Map, 1), 10);

  // A file saved broken leaves the map empty with a warning (the monitor's caller has no
  // one to tell an error to); saved right again, it is shown again.
  {
    TLogCapture Log;
    // The data has "x" where a tile number belongs, and the elements are not closed. The text is
    // written without the helper, so its modification time has to be set here as well.
    WriteFile(Dir.File("r.tmx"), "<map width=\"3\"><layer><data encoding=\"csv\">1,x</data>");
    const struct timespec Times[2] = {{1000000200, 0}, {1000000200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Dir.File("r.tmx").c_str(), Times, 0), 0);
    EXPECT_NO_THROW(FileMonitor().CheckChanges());
    EXPECT_NE(Log.WarningText().find("Failed to load tiledmap"), std::string::npos) << Log.WarningText();
  }
  // The old map must not stay behind when the new text can't be read; both the data and the scene
  // are dropped.
  EXPECT_EQ(Map.Map(), nullptr);
  EXPECT_EQ(Map.Scene()->RootNode(), nullptr);
  // The URL isn't set again here. The map can come back just because its file is still being
  // watched after the failed load.
  WriteReloadedMap(Dir, false, 1000000300);
  FileMonitor().CheckChanges();
  ASSERT_NE(Map.Map(), nullptr);
  EXPECT_EQ(Map.Map()->Width, 2u);
  EXPECT_EQ(ConvertedLayers(Map), 1);
}

TEST(TiledMapComponents, TileRectangleUsesTheTilesetOffsetAndSize)
{
  TTempDir Dir;
  TZelmarTiledMap Map(nullptr);
  // Without a map there is no tileset to take a size from, so even index 0 is refused.
  EXPECT_THROW(Map.TileRectangle({0, 0}, 0), EArgumentException);
  Map.SetUrl(MapFile(Dir));
  // Position (1, 1) starts at 16, 16. The tileset offset of 3, 4 is added to X, giving 19, but
  // subtracted from Y, giving 12, because Tiled counts offsets downwards while Y here goes up.
  const TFloatRectangle R = Map.TileRectangle({1, 1}, 0);
  EXPECT_EQ(R.Left, 16 + 3);
  EXPECT_EQ(R.Bottom, 16 - 4);
  EXPECT_EQ(R.Width, 16);
  EXPECT_EQ(R.Height, 16);
  // The map has one tileset, so 0 is the sole valid index; one past the end and a negative one are
  // both refused.
  EXPECT_THROW(Map.TileRectangle({0, 0}, 1), EArgumentException);
  EXPECT_THROW(Map.TileRectangle({0, 0}, -1), EArgumentException);
}

TEST(TiledMapComponents, FailingUrlRaisesAndLeavesTheSceneEmpty)
{
  TTempDir Dir;
  TZelmarTiledMap Map(nullptr);
  // A good map is loaded first, so the checks after the failure show that the previous map was
  // really removed and not that there was none.
  Map.SetUrl(MapFile(Dir));
  WriteFile(Dir.File("bad.tmx"), "<notamap/>");
  EXPECT_ANY_THROW(Map.SetUrl(FilenameToUriSafe(Dir.File("bad.tmx"))));
  EXPECT_EQ(Map.Map(), nullptr);
  EXPECT_EQ(Map.Scene()->RootNode(), nullptr);

  // Inside an editor the failure is a warning.
  const TZelmarApplicationMode Mode = ApplicationMode();
  SetApplicationMode(TZelmarApplicationMode::appDesign);
  TZelmarTiledMap InEditor(nullptr);
  TLogCapture Log;
  EXPECT_NO_THROW(InEditor.SetUrl(FilenameToUriSafe(Dir.File("bad.tmx"))));
  SetApplicationMode(Mode);
  EXPECT_NE(Log.WarningText().find("Failed to load tiledmap"), std::string::npos) << Log.WarningText();
  EXPECT_EQ(InEditor.Scene()->RootNode(), nullptr);
}

TEST(TiledMapComponents, ComponentFilesKeepTheSettings)
{
  TTempDir Dir;
  const std::string Url = MapFile(Dir);
  std::string Text;
  {
    // The owner frees the map at the end of this block. Text alone survives, so what the second
    // half finds must have come out of the file text.
    TComponent Owner(nullptr);
    auto *Map = new TZelmarTiledMap(&Owner);
    Map->SetName("Level");
    Map->SetUrl(Url);
    Text = ComponentToJsonText(Map);
    // The default distance is not written, nor the internal scene.
    EXPECT_EQ(Text.find("LayersZDistance"), std::string::npos) << Text;
    // The internal scene has to stay out of the file: the loaded map makes its own, and a written
    // one would come back as a second child, against the count of 1 expected below.
    EXPECT_EQ(Text.find("TZelmarScene"), std::string::npos) << Text;
    Map->SetLayersZDistance(5);
    Map->SetSmoothScaling(true);
    Text = ComponentToJsonText(Map);
    EXPECT_NE(Text.find("LayersZDistance"), std::string::npos) << Text;
  }
  TComponent Owner(nullptr);
  auto *Map = dynamic_cast<TZelmarTiledMap *>(ComponentLoadFromString(Text, &Owner));
  ASSERT_NE(Map, nullptr) << Text;
  EXPECT_EQ(Map->Url(), Url);
  EXPECT_EQ(Map->LayersZDistance(), 5);
  EXPECT_TRUE(Map->SmoothScaling());
  ASSERT_NE(MapNode(*Map), nullptr);
  // Layer 1 at a distance of 5 gives 1 * 5. This shows that the loaded distance reached the
  // conversion and wasn't merely stored in the property.
  EXPECT_EQ(LayerZ(*Map, 1), 5);
  EXPECT_EQ(Map->Count(), 1) << "only its own internal scene";
  EXPECT_TRUE(Map->PropertySections("Url").Contains(psBasic));
  EXPECT_TRUE(Map->PropertySections("ForceTilesetSpacing").Contains(psBasic));
  EXPECT_FALSE(Map->PropertySections("LayersZDistance").Contains(psBasic));
}

/* A 16 x 16 orthogonal map of 4 x 4 tiles with one red tile; a second, empty tileset; a
   rectangle object. */
std::string ControlMap(const TTempDir &Dir)
{
  TRGBImage Tile(16, 16);
  // 256 is 16 * 16, so the loop fills the whole tile. Both numbers have to change together.
  for (Cardinal I = 0; I < 256; ++I)
    Tile.Pixels()[I] = TVector3Byte(255, 0, 0);
  SaveImage(Tile, Dir.File("red.png"));
  // The layer has 4 * 4 = 16 cells with the red tile in the first and the last. The second tileset
  // declares no tiles and has no image; it is there to bring out the control's warning about an
  // empty tileset.
  WriteFile(Dir.File("c.tmx"),
            "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
            "height=\"4\" tilewidth=\"16\" tileheight=\"16\">\n"
            "<tileset firstgid=\"1\" name=\"red\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" "
            "columns=\"1\" spacing=\"0\" margin=\"0\"><image source=\"red.png\" width=\"16\" "
            "height=\"16\"/></tileset>\n"
            "<tileset firstgid=\"2\" name=\"none\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"0\" "
            "columns=\"0\"/>\n"
            "<layer name=\"ground\"><data encoding=\"csv\">1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1</data></layer>\n"
            "<objectgroup name=\"things\"><object id=\"1\" x=\"8\" y=\"8\" width=\"16\" "
            "height=\"16\"/></objectgroup>\n</map>\n");
  return FilenameToUriSafe(Dir.File("c.tmx"));
}

TEST(TiledMapComponents, ControlPlacesTilesByScaleAndOrigin)
{
  TTempDir Dir;
  TZelmarTiledMapControl Control(nullptr);
  EXPECT_TRUE(Control.ClipChildren());
  // With no map loaded the queries don't raise, unlike TileRectangle of the transform: this one
  // gives a rectangle of size -1 x -1, and PositionToTile answers false.
  EXPECT_EQ(Control.TileRectangle({0, 0}, false), TFloatRectangle(0, 0, -1, -1));
  TVector2Integer Tile;
  EXPECT_FALSE(Control.PositionToTile(TVector2(1, 1), false, Tile));

  TLogCapture Log;
  Control.SetUrl(ControlMap(Dir));
  ASSERT_NE(Control.Map(), nullptr);
  EXPECT_NE(Log.WarningText().find("Empty Tileset"), std::string::npos) << Log.WarningText();
  // One sprite for the tileset with tiles, sized and spaced as the tileset.
  auto *Sprite = dynamic_cast<TSprite *>(Control.Map()->Tilesets[0]->RendererData);
  ASSERT_NE(Sprite, nullptr);
  EXPECT_EQ(Sprite->OutWidth, 16);
  EXPECT_EQ(Sprite->OutHeight, 16);
  EXPECT_EQ(Sprite->FrameCount(), 1u);
  EXPECT_TRUE(Sprite->GapBelow);
  EXPECT_EQ(Control.Map()->Tilesets[1]->RendererData, nullptr);
  // The sprite was made when the map was loaded, so the setters have to pass their value on to
  // existing sprites as well as to those made later.
  Control.SetSmoothScaling(true);
  EXPECT_TRUE(Sprite->SmoothScaling());
  Control.SetSmoothScalingSafeBorder(true);
  EXPECT_TRUE(Sprite->SmoothScalingSafeBorder);

  Control.SetScale(2);
  Control.SetOrigin(TVector2(16, 0));
  // The origin is subtracted in map units before scaling. Tile (1, 0) starts at 16, so (16 - 16) *
  // 2 = 0, and its size is 16 * 2 = 32. Tile (2, 1) starts at 32, 16 and lands at (32 - 16) * 2 =
  // 32 and 16 * 2 = 32.
  EXPECT_EQ(Control.TileRectangle({1, 0}, false), TFloatRectangle(0, 0, 32, 32));
  EXPECT_EQ(Control.TileRectangle({2, 1}, false), TFloatRectangle(32, 32, 32, 32));
  // Local (10, 20) at scale 0.5 is map point (20, 40): tile (1, 2).
  Control.SetScale(0.5f);
  Control.SetOrigin(TVector2(0, 0));
  ASSERT_TRUE(Control.PositionToTile(TVector2(10, 20), false, Tile));
  // The map point is divided by the tile size and rounded down: 20 / 16 = 1.25 gives 1, and 40 /
  // 16 = 2.5 gives 2.
  EXPECT_EQ(Tile.X, 1);
  EXPECT_EQ(Tile.Y, 2);

  // The same URL changes nothing; an empty one frees the map.
  TZelmarTiledMapData *Loaded = Control.Map();
  Control.SetUrl(Control.Url());
  EXPECT_EQ(Control.Map(), Loaded);
  Control.SetUrl("");
  EXPECT_EQ(Control.Map(), nullptr);
}

TEST(TiledMapComponents, ControlSettingsInComponentFiles)
{
  TTempDir Dir;
  const std::string Url = ControlMap(Dir);
  std::string Text;
  {
    TComponent Owner(nullptr);
    auto *Control = new TZelmarTiledMapControl(&Owner);
    Control->SetName("MapView");
    Control->SetUrl(Url);
    Control->SetScale(3);
    Control->SetOrigin(TVector2(5, 6));
    // The values set here differ from those a new control is expected to have, so finding them
    // again after loading shows that they were written and read.
    Control->SetObjectsVisible(false);
    Text = ComponentToJsonText(Control);
  }
  TComponent Owner(nullptr);
  auto *Control = dynamic_cast<TZelmarTiledMapControl *>(ComponentLoadFromString(Text, &Owner));
  ASSERT_NE(Control, nullptr) << Text;
  EXPECT_EQ(Control->Url(), Url);
  EXPECT_EQ(Control->Scale(), 3);
  EXPECT_TRUE(TVector2::PerfectlyEquals(Control->Origin(), TVector2(5, 6))) << Text;
  EXPECT_FALSE(Control->ObjectsVisible());
  // Reading the URL from the text also loads the map, so a control from a file is ready without
  // another call.
  EXPECT_NE(Control->Map(), nullptr);
  EXPECT_TRUE(Control->PropertySections("SmoothScalingSafeBorder").Contains(psBasic));
  EXPECT_FALSE(Control->PropertySections("Scale").Contains(psBasic));
}

TEST(TiledMapComponents, RegisteredWithTheirCaptionsTheControlObsolete)
{
  // The checks inside the loop run just for matching entries, so a class missing from the registry
  // would pass unnoticed. Counting the matches and expecting exactly 1 catches both a missing and
  // a doubled registration.
  int Transform = 0, Control = 0;
  for (const auto &Entry : SerializableComponentRegistry()) {
    // Classes are recognised by the address of their class info, so neither a caption nor a class
    // name takes part in the match.
    if (Entry->ComponentClass == &TZelmarTiledMap::StaticClassInfo()) {
      ++Transform;
      EXPECT_EQ(Entry->Caption, std::vector<std::string>{"Tiled Map"});
      EXPECT_FALSE(Entry->Obsolete);
    }
    if (Entry->ComponentClass == &TZelmarTiledMapControl::StaticClassInfo()) {
      ++Control;
      EXPECT_EQ(Entry->Caption, std::vector<std::string>{"Tiled Map Control"});
      EXPECT_TRUE(Entry->Obsolete);
    }
  }
  EXPECT_EQ(Transform, 1);
  EXPECT_EQ(Control, 1);
  // An obsolete entry still names its class for the design reader.
  EXPECT_EQ(FindSerializableClass("TZelmarTiledMapControl"), &TZelmarTiledMapControl::StaticClassInfo());
}

} // namespace tiled_map_components_test
