/*
 * Turns a Tiled map into an X3D graph and registers that conversion as the loader of .tmx models.
 * ConvertMap rebuilds the tileset images first if spacing is asked for, then gives each layer it
 * converts a switch holding a transform. Each tile layer gets its own TLayerConversion, which
 * gathers cells into one quad set per tileset and one per animated tile, and adds the
 * interpolators after the last cell. Appearances and refused tilesets are shared by all layers of
 * one conversion. The converter holds the graph until ReleaseRootNode, while the map's layers keep
 * plain pointers to its switches.
 */
#include "engine/loaders/tiled_x3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_2d_common.h"
#include "engine/loaders/tiled_map.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_model_formats.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

constexpr const char *Category = "Tiled";

using TTexCoords = std::array<TVector2, 4>;

/* Staggered and hexagonal maps with the stagger axis X shift columns, not rows. */
bool ColumnsStaggered(const TZelmarTiledMapData &Map)
{
  return (Map.Orientation == TMapOrientation::moStaggered ||
          Map.Orientation == TMapOrientation::moHexagonal) &&
         Map.StaggerAxis == TStaggerAxis::saX;
}

/* Where a cell's tile is drawn (its lower-left corner). Like
   TZelmarTiledMapData::TileRenderPosition, but with columns staggered. */
TVector2 CellPosition(const TZelmarTiledMapData &Map, const TVector2Integer &Cell)
{
  if (!ColumnsStaggered(Map))
    return Map.TileRenderPosition(Cell);
  const double TW = Map.TileWidth, TH = Map.TileHeight;
  const double ColumnWidth = Map.Orientation == TMapOrientation::moStaggered
                                 ? TW * 0.5
                                 : TW - (TW - double(Map.HexSideLength)) * 0.5;
  // Shifted columns lie half a tile lower in the file (Y down); counted from
  // the bottom, the others lie half a tile higher.
  const bool Shifted = (Map.StaggerIndex == TStaggerIndex::siEven) == ((Cell.X & 1) == 0);
  // With staggered 64 x 32 tiles and an odd stagger index, cell (3, 0) lies at (96, 0) and its
  // neighbour (2, 0) half a tile higher, at (64, 16).
  return TVector2(static_cast<Single>(Cell.X * ColumnWidth),
                  static_cast<Single>(Cell.Y * TH + (Shifted ? 0 : TH * 0.5)));
}

/* The place of the cell at index Index of the layer data (file order) in the order of
   drawing, which its depth follows. Rows are drawn from the top, each from the left;
   with columns staggered, as Tiled does, each row in two passes: the columns shifted up,
   then those shifted down, so that tiles lower on the screen cover the ones above. */
Int64 DrawingRank(const TZelmarTiledMapData &Map, Int64 Index)
{
  if (!ColumnsStaggered(Map))
    return Index;
  const Int64 Width = Map.Width, Row = Index / Width, X = Index % Width;
  // The columns shifted down (CellPosition): odd ones, or even ones with "even".
  const bool EvenDown = Map.StaggerIndex == TStaggerIndex::siEven;
  const bool Down = ((X & 1) == 0) == EvenDown;
  const Int64 UpCount = EvenDown ? Width / 2 : (Width + 1) / 2;
  // X / 2 numbers the columns within one pass, and the second pass starts after UpCount. With
  // Width 5 and odd columns down, columns 0, 2, 4 get places 0, 1, 2 and columns 1, 3 get 3, 4, so
  // no two cells share a place.
  return Row * Width + (Down ? UpCount : 0) + X / 2;
}

// P holds the corners lower-left, lower-right, upper-right, upper-left. The diagonal flip has to
// come first: diagonal then horizontal turns corners a, b, c, d into b, c, d, a, a quarter turn
// clockwise, while the opposite order would turn the tile the other way.
void ApplyTileFlips(TTexCoords &P, bool Horizontal, bool Vertical, bool Diagonal)
{
  if (Diagonal)
    std::swap(P[0], P[2]);
  if (Horizontal) {
    std::swap(P[0], P[1]);
    std::swap(P[2], P[3]);
  }
  if (Vertical) {
    std::swap(P[0], P[3]);
    std::swap(P[1], P[2]);
  }
}

// The point lists of one quad set. Both lists grow by four entries per cell and must stay in step,
// as a texture point belongs to the corner of the same index.
struct TTilesetNodes {
  TCoordinateNode *Coord = nullptr;
  TTextureCoordinateNode *TexCoord = nullptr;
};

/* The appearances made for the tilesets during one ConvertMap, and the
   tilesets refused (with a warning, once). */
struct TTilesetAppearances {
  std::unordered_map<const TTileset *, TAppearanceNode *> Items;
  std::unordered_map<const TTileset *, bool> Refused;
  /* With ForceTilesetSpacing: the tileset images rebuilt with a border per tile, until a
     texture takes them. */
  std::unordered_map<const TTileset *, std::unique_ptr<TZelmarImage>> SpacedImages;
};

/* The tileset image rebuilt with every tile surrounded by a one-pixel border of its own
   edge pixels (margin 1, spacing 2), so that filtering at a tile's edge never reads its
   neighbour; the tileset's margin, spacing and image size become those of the new image.
   Null (with a warning) when the image holds no whole tile. */
std::unique_ptr<TZelmarImage> AddTilesetSpacing(TTileset &Tileset)
{
  const std::unique_ptr<TZelmarImage> Source = LoadImage(Tileset.Image.Url);
  // Signed 64-bit values let margins larger than the image give a count below 1, where unsigned
  // ones would wrap to a huge number.
  const Int64 TW = Tileset.TileWidth, TH = Tileset.TileHeight, S = Tileset.Spacing, M = Tileset.Margin;
  const Int64 SW = Source->Width(), SH = Source->Height();
  // The caller checked that the tiles have a size.
  const Int64 Columns = (S + SW - 2 * M) / (TW + S), Rows = (S + SH - 2 * M) / (TH + S);
  // A row of n tiles takes n * TW + (n - 1) * S + 2 * M pixels, hence the S added to the image
  // size above. An image 131 wide with 32-pixel tiles, spacing 1 and margin 0 gives (1 + 131) / 33
  // = 4 columns.
  if (Columns < 1 || Rows < 1) {
    WriteWarning(Category, "Tileset image \"" + UriDisplay(Tileset.Image.Url) +
                               "\" holds no whole tile, its spacing is left as it is");
    return nullptr;
  }
  const Int64 NW = Columns * (TW + 2), NH = Rows * (TH + 2);
  std::unique_ptr<TZelmarImage> Result =
      TZelmarImage::CreateZeroed(Source->ClassType(), Cardinal(NW), Cardinal(NH));
  const auto Copy = [&](Int64 X, Int64 Y, Int64 SourceX, Int64 SourceY, Int64 Width, Int64 Height) {
    Result->DrawFrom(*Source, Integer(X), Integer(Y), Integer(SourceX), Integer(SourceY), Integer(Width),
                     Integer(Height), dmOverwrite);
  };
  for (Int64 R = 0; R < Rows; ++R)
    for (Int64 C = 0; C < Columns; ++C) {
      // Lower-left corners, image rows counted from the bottom.
      const Int64 SX = M + (TW + S) * C, SY = SH - (M + (TH + S) * R + TH);
      // The tile's place in the new image, inside its border. With two rows of 32-pixel tiles NH
      // is 68, and the top row starts at 68 - 33 = 35, which leaves pixel row 67 for the border
      // above it.
      const Int64 DX = 1 + (TW + 2) * C, DY = NH - (1 + (TH + 2) * R + TH);
      Copy(DX, DY, SX, SY, TW, TH);
      // Four edge strips, then four single corner pixels. The corners are needed because linear
      // filtering at a tile's corner also reads the diagonal neighbour.
      Copy(DX - 1, DY, SX, SY, 1, TH);
      Copy(DX + TW, DY, SX + TW - 1, SY, 1, TH);
      Copy(DX, DY - 1, SX, SY, TW, 1);
      Copy(DX, DY + TH, SX, SY + TH - 1, TW, 1);
      Copy(DX - 1, DY - 1, SX, SY, 1, 1);
      Copy(DX + TW, DY - 1, SX + TW - 1, SY, 1, 1);
      Copy(DX - 1, DY + TH, SX, SY + TH - 1, 1, 1);
      Copy(DX + TW, DY + TH, SX + TW - 1, SY + TH - 1, 1, 1);
    }
  // Logged before the assignments below, which overwrite the old size the message reports.
  WriteLog(Category, "Added spacing to tileset image \"" + UriDisplay(Tileset.Image.Url) +
                         "\", new margin 1, new spacing 2, old size " + std::to_string(Tileset.Image.Width) +
                         " x " + std::to_string(Tileset.Image.Height) + " -> new size " + std::to_string(NW) +
                         " x " + std::to_string(NH));
  // TileTextureCoords computes from these fields, so they have to describe the rebuilt image and
  // not the file at Url. The change is made in the map data itself and outlasts the conversion.
  Tileset.Margin = 1;
  Tileset.Spacing = 2;
  Tileset.Image.Width = Cardinal(NW);
  Tileset.Image.Height = Cardinal(NH);
  return Result;
}

// What one animated tile needs within one layer. It has a quad set of its own because the
// interpolator replaces the whole list of texture points, which would overwrite the tiles that do
// not move.
struct TAnimationNodes {
  TCoordinateNode *Coord = nullptr;
  TTextureCoordinateNode *TexCoord = nullptr;
  TCoordinateInterpolator2DNode *Interpolator = nullptr;
  const TTileset *Tileset = nullptr;
  const TAnimation *Animation = nullptr;
  std::uint64_t Duration = 0;
  /* The flips of each cell showing the tile (bit 0 horizontal, 1 vertical, 2 diagonal). */
  std::vector<std::uint8_t> CellFlips;
};

} // namespace

// The state of converting a single tile layer. The nodes it remembers are children of that layer's
// transform, so an instance must not be used for a second layer.
class TZelmarTiledMapConverter::TLayerConversion {
public:
  TLayerConversion(TZelmarTiledMapConverter &AConverter, TTilesetAppearances &AAppearances,
                   TTransformNode *ALayerNode, Integer ALayerIndex)
      : Converter(AConverter), Map(AConverter.FMap), Appearances(AAppearances), LayerNode(ALayerNode),
        LayerIndex(ALayerIndex)
  {
  }

  void ConvertTileLayer(const TLayer &Layer);

private:
  TZelmarTiledMapConverter &Converter;
  TZelmarTiledMapData &Map;
  TTilesetAppearances &Appearances;
  TTransformNode *LayerNode;
  Integer LayerIndex;
  std::unordered_map<const TTileset *, TTilesetNodes> TilesetNodes;
  // Keyed by the total length in milliseconds: animations of equal length in a layer share one
  // sensor and so run in step.
  std::map<std::uint64_t, TTimeSensorNode *> TimeSensors;
  /* In the order of the first cell, so the graph does not depend on pointer values. */
  std::vector<std::unique_ptr<TAnimationNodes>> Animations;
  // A null value marks an animation lasting 0 ms that has already been warned about in this layer.
  std::unordered_map<const TAnimation *, TAnimationNodes *> AnimationByTile;

  TTexCoords TileTextureCoords(const TTileset &Tileset, Int64 Frame) const;
  /* A shape of a new QuadSet with the tileset's appearance, added to the layer node. */
  void NewQuadSet(const TTileset &Tileset, TCoordinateNode *&Coord, TTextureCoordinateNode *&TexCoord);
  void ConvertTile(const TLayer &Layer, const TVector2Integer &Cell, Int64 CellNumber, double CellCount);
  void FinishAnimation(TAnimationNodes &Nodes);
};

TTexCoords TZelmarTiledMapConverter::TLayerConversion::TileTextureCoords(const TTileset &Tileset,
                                                                         Int64 Frame) const
{
  double Left = 0, Bottom = 0;
  const double TW = Tileset.TileWidth, TH = Tileset.TileHeight;
  if (Frame >= 0 && Frame < static_cast<Int64>(Tileset.Tiles.size()) && Tileset.Columns > 0) {
    // The place in the image follows from the tile's Id, not from its index in Tiles. With 8
    // columns, 32-pixel tiles, spacing 2 and margin 1, Id 10 is column 2 of row 1: Left is 2 * 34
    // + 1 = 69 and Bottom 34 + 1 = 35.
    const Int64 Id = Tileset.Tiles[static_cast<size_t>(Frame)]->Id;
    Left = double(Id % Tileset.Columns) * (TW + Tileset.Spacing) + Tileset.Margin;
    Bottom = double(Id / Tileset.Columns) * (TH + Tileset.Spacing) + Tileset.Margin;
  } else
    WriteWarning(Category, "Invalid frame id " + std::to_string(Frame));
  // Linear filtering reads up to half a pixel around a sample, so 0.51 keeps it inside the tile.
  // The 0.01 only stops rounding from picking a pixel of the neighbouring tile.
  const double Border = Converter.SmoothScalingSafeBorder ? 0.51 : 0.01;
  // The caller checked that the image has a size.
  const double IW = Tileset.Image.Width, IH = Tileset.Image.Height;
  const double L = (Left + Border) / IW, W = (TW - 2 * Border) / IW;
  const double H = (TH - 2 * Border) / IH;
  // Bottom is measured downwards from the image's top, while texture coordinates go up. For an
  // image 128 high, Bottom 35 and 32-pixel tiles, the rectangle begins 128 - 35 - 32 = 61 pixels
  // above the lower edge, plus the border.
  const double B = 1 - (Bottom + Border) / IH - H;
  // Counter-clockwise from the lower-left corner, the order that ApplyTileFlips and the quad
  // corners in ConvertTile expect.
  TTexCoords P = {TVector2(Single(L), Single(B)), TVector2(Single(L + W), Single(B)),
                  TVector2(Single(L + W), Single(B + H)), TVector2(Single(L), Single(B + H))};
  return P;
}

void TZelmarTiledMapConverter::TLayerConversion::NewQuadSet(const TTileset &Tileset, TCoordinateNode *&Coord,
                                                            TTextureCoordinateNode *&TexCoord)
{
  const std::string &BaseUrl = Map.BaseUrl;
  // A reference to the map's entry, so the appearance created below is stored for later quad sets
  // and layers.
  TAppearanceNode *&Appearance = Appearances.Items[&Tileset];
  if (!Appearance) {
    TAbstractTexture2DNode *Texture;
    const auto Spaced = Appearances.SpacedImages.find(&Tileset);
    // The entry is null when AddTilesetSpacing found no whole tile; the texture then loads the
    // unchanged file.
    if (Spaced != Appearances.SpacedImages.end() && Spaced->second) {
      TPixelTextureNode *Pixels = TPixelTextureNode::Create("", BaseUrl);
      // Moving the image out empties the entry. That works because the appearance is kept: this
      // branch runs once per tileset, and later quad sets reuse the texture.
      Pixels->FdImage->SetValue(std::move(Spaced->second));
      Texture = Pixels;
    } else {
      TImageTextureNode *File = TImageTextureNode::Create("", BaseUrl);
      File->SetUrl(std::span<const std::string>(&Tileset.Image.Url, 1));
      Texture = File;
    }
    Texture->SetTextureProperties(Make2DTextureProperties(BaseUrl, true));
    Appearance = Make2DAppearance(BaseUrl, Texture);
    Appearance->SetX3DName(Tileset.Name);
  }
  TShapeNode *Shape = TShapeNode::Create("", BaseUrl);
  Shape->SetAppearance(Appearance);
  TQuadSetNode *Geometry = TQuadSetNode::Create("", BaseUrl);
  // Both sides are drawn, so the map can also be seen from behind.
  Geometry->SetSolid(false);
  Coord = TCoordinateNode::Create("", BaseUrl);
  TexCoord = TTextureCoordinateNode::Create("", BaseUrl);
  Geometry->SetCoord(Coord);
  Geometry->SetTexCoord(TexCoord);
  Shape->SetGeometry(Geometry);
  LayerNode->FdChildren->Add(Shape);
}

void TZelmarTiledMapConverter::TLayerConversion::ConvertTile(const TLayer &Layer, const TVector2Integer &Cell,
                                                             Int64 CellNumber, double CellCount)
{
  const TTileset *Tileset = nullptr;
  Integer Frame = 0;
  bool H = false, V = false, D = false, Hexagonal120 = false;
  if (!Map.TileRenderData(Cell, Layer, Tileset, Frame, H, V, D, Hexagonal120))
    return;
  // On hexagonal maps the diagonal flip is a turn of the quad, not of its texture.
  const Integer Turn = Map.TileTurnDegrees(D, Hexagonal120);
  if (Map.Orientation == TMapOrientation::moHexagonal)
    D = false;
  // A reference into the shared table, where a new entry starts as false. Setting it silences
  // further warnings about the tileset for the rest of the conversion, in other layers too.
  bool &Refused = Appearances.Refused[Tileset];
  if (Refused)
    return;
  if (Tileset->Columns == 0) {
    WriteWarning(Category,
                 "Tileset \"" + Tileset->Name +
                     "\" has zero columns, likely because the tileset does not specify the image with "
                     "all tiles packed. This is not supported now, skipping the tileset.");
    Refused = true;
    return;
  }
  if (Tileset->Image.Width == 0 || Tileset->Image.Height == 0 || Tileset->TileWidth == 0 ||
      Tileset->TileHeight == 0) {
    WriteWarning(Category,
                 "Tileset \"" + Tileset->Name +
                     "\" does not give the size of its image or of its tiles, skipping the tileset.");
    Refused = true;
    return;
  }
  // TileRenderData compared the frame with TileCount, but the Tiles list can be shorter. Only this
  // cell is skipped; the tileset stays in use.
  if (Frame < 0 || Frame >= static_cast<Int64>(Tileset->Tiles.size())) {
    WriteWarning(Category, "Invalid tile index " + std::to_string(Frame) +
                               " requested to be shown at map position (" + std::to_string(Cell.X) + " " +
                               std::to_string(Cell.Y) +
                               "). This may happen if your \".tsx\" file has incorrect (outdated, too small) "
                               "\"tilecount\".");
    return;
  }
  // Quads are grouped by tileset, so their order in the graph does not follow the order of drawing
  // and depth has to decide which tile covers which. Depths run from just above 0 to 1: in a 20 x
  // 10 map the first cell gets 0.005 and the last 1. A LayersZDistance above 1 therefore keeps the
  // layers apart.
  const Single Z = static_cast<Single>(double(CellNumber + 1) / CellCount);

  const TTile &Tile = *Tileset->Tiles[static_cast<size_t>(Frame)];
  TCoordinateNode *Coord = nullptr;
  TTextureCoordinateNode *TexCoord = nullptr;
  TAnimationNodes *Animated = nullptr;
  if (!Tile.Animation.empty()) {
    const auto Found = AnimationByTile.find(&Tile.Animation);
    if (Found != AnimationByTile.end())
      Animated = Found->second;
    else {
      std::uint64_t Duration = 0;
      for (const TFrame &F : Tile.Animation)
        Duration += F.Duration;
      if (Duration == 0) {
        WriteWarning(Category, "Animation of tile " + std::to_string(Tile.Id) + " in tileset \"" +
                                   Tileset->Name + "\" lasts 0 ms, showing the tile without animation.");
        // Remembered as null, so the warning comes once per layer and the tile goes into the
        // tileset's ordinary quad set. It also keeps a zero duration out of the divisions in
        // FinishAnimation.
        AnimationByTile.emplace(&Tile.Animation, nullptr);
      } else {
        auto Nodes = std::make_unique<TAnimationNodes>();
        Nodes->Tileset = Tileset;
        Nodes->Animation = &Tile.Animation;
        Nodes->Duration = Duration;
        NewQuadSet(*Tileset, Nodes->Coord, Nodes->TexCoord);
        // The plain pointer stays valid when Animations grows, because the vector moves the owning
        // pointers and not the nodes structure.
        Animated = Nodes.get();
        AnimationByTile.emplace(&Tile.Animation, Animated);
        Animations.push_back(std::move(Nodes));
      }
    }
  }
  if (Animated) {
    Coord = Animated->Coord;
    TexCoord = Animated->TexCoord;
    // No return follows this point, so each entry gets its four corners and four texture points
    // below. A cell skipped after this line would shift the flips of the later quads.
    Animated->CellFlips.push_back(static_cast<std::uint8_t>((H ? 1 : 0) | (V ? 2 : 0) | (D ? 4 : 0)));
  } else {
    TTilesetNodes &Nodes = TilesetNodes[Tileset];
    if (!Nodes.Coord)
      NewQuadSet(*Tileset, Nodes.Coord, Nodes.TexCoord);
    Coord = Nodes.Coord;
    TexCoord = Nodes.TexCoord;
  }

  const TVector2 Position = CellPosition(Map, Cell);
  // The tileset's offset counts Y downwards, hence the minus for B. The size is the tileset's and
  // not the map's, so larger tiles reach beyond their cell to the right and upwards.
  const Single L = Position.X + Single(Tileset->TileOffset.X);
  const Single B = Position.Y - Single(Tileset->TileOffset.Y);
  const Single R = L + Single(Tileset->TileWidth), T = B + Single(Tileset->TileHeight);
  TVector3List &Points = Coord->FdPoint->Items();
  const TVector2 Corners[4] = {TVector2(L, B), TVector2(R, B), TVector2(R, T), TVector2(L, T)};
  if (Turn == 0)
    for (const TVector2 &C : Corners)
      Points.Add(TVector3(C.X, C.Y, Z));
  else {
    // Clockwise on the screen (Y up) around the middle of the tile.
    const double Angle = -double(Turn) * 3.14159265358979323846 / 180.0;
    const double Cos = std::cos(Angle), Sin = std::sin(Angle);
    const double MX = (double(L) + R) * 0.5, MY = (double(B) + T) * 0.5;
    for (const TVector2 &C : Corners) {
      const double DX = C.X - MX, DY = C.Y - MY;
      Points.Add(TVector3(Single(MX + DX * Cos - DY * Sin), Single(MY + DX * Sin + DY * Cos), Z));
    }
  }
  // Animated tiles get these points as well; they show until the interpolator sends its first
  // value.
  TTexCoords TexPoints = TileTextureCoords(*Tileset, Frame);
  ApplyTileFlips(TexPoints, H, V, D);
  TVector2List &TexList = TexCoord->FdPoint->Items();
  for (const TVector2 &P : TexPoints)
    TexList.Add(P);
}

// Adds the sensor, interpolator and routes that play one animated tile. Call it once per animation
// and only after the layer's last cell, as each key needs a value for every quad.
void TZelmarTiledMapConverter::TLayerConversion::FinishAnimation(TAnimationNodes &Nodes)
{
  const std::string &BaseUrl = Map.BaseUrl;
  TTimeSensorNode *&Sensor = TimeSensors[Nodes.Duration];
  if (!Sensor) {
    // The layer index and the duration together make the name differ from that of any other sensor
    // of this conversion.
    Sensor = TTimeSensorNode::Create(
        "TimeSensor_" + std::to_string(LayerIndex) + "_" + std::to_string(Nodes.Duration), BaseUrl);
    Sensor->SetCycleInterval(double(Nodes.Duration) / 1000.0);
    Sensor->SetLoop(true);
    LayerNode->FdChildren->Add(Sensor);
  }
  TCoordinateInterpolator2DNode *Interpolator = TCoordinateInterpolator2DNode::Create("", BaseUrl);
  // Step interpolation holds a frame until the next key; blending between keys would slide the
  // texture across the tiles in between.
  Interpolator->SetInterpolation(inStep);
  TSingleList &Keys = Interpolator->FdKey->Items();
  TVector2List &Values = Interpolator->FdKeyValue->Items();
  // Every key holds one set of four texture coordinates per cell, built here
  // once all cells are known (linear in cells times frames).
  std::uint64_t Time = 0;
  for (const TFrame &F : *Nodes.Animation) {
    // A key is the start of its frame, so it is added before Time moves on. Frames of 100 and 300
    // ms give the keys 0 and 0.25.
    Keys.Add(Single(double(Time) / double(Nodes.Duration)));
    Time += F.Duration;
    const TTexCoords Base = TileTextureCoords(*Nodes.Tileset, static_cast<Int64>(F.TileId));
    // Values are grouped by frame and, within it, by quad in the order they were added. Two frames
    // and three cells make 24 points, the first 12 of them for the first key.
    for (const std::uint8_t Flips : Nodes.CellFlips) {
      TTexCoords P = Base;
      ApplyTileFlips(P, (Flips & 1) != 0, (Flips & 2) != 0, (Flips & 4) != 0);
      for (const TVector2 &V : P)
        Values.Add(V);
    }
  }
  LayerNode->FdChildren->Add(Interpolator);
  TX3DRootNode *Root = Converter.FRootNode;
  // The sensor's fraction drives the interpolator, whose output replaces the texture points of the
  // animated quad set.
  Root->AddRouteBetween(Sensor->EventFraction_changed, Interpolator->EventSet_fraction);
  Root->AddRouteBetween(Interpolator->EventValue_changed, Nodes.TexCoord->FdPoint);
}

void TZelmarTiledMapConverter::TLayerConversion::ConvertTileLayer(const TLayer &Layer)
{
  if (!Layer.Data || Map.Width == 0 || Map.Height == 0)
    return;
  // Cells in file order, but only as many as the data holds: missing cells are empty.
  const Int64 Width = Map.Width, Height = Map.Height;
  const Int64 Count = std::min<Int64>(Width * Height, static_cast<Int64>(Layer.Data->Data.size()));
  // Taken from the whole map and not from Count, so layers with short data get the same depth per
  // cell as full ones.
  const double CellCount = double(Width) * double(Height);
  for (Int64 I = 0; I < Count; ++I) {
    // The first row of the file is the top one, which has the highest Y. In a 20 x 10 map item 183
    // becomes cell (3, 0), the inverse of the index computed in TileRenderData.
    const TVector2Integer Cell(static_cast<Integer>(I % Width), static_cast<Integer>(Height - 1 - I / Width));
    ConvertTile(Layer, Cell, DrawingRank(Map, I), CellCount);
  }
  for (const auto &Nodes : Animations)
    FinishAnimation(*Nodes);
}

namespace {

void ConvertObjectGroupLayer(const TZelmarTiledMapData &Map, TTransformNode *LayerNode,
                             const TObjectGroupLayer &Layer)
{
  const std::string &BaseUrl = Map.BaseUrl;
  TAppearanceNode *Appearance = nullptr;
  const double MapHeight = double(Map.Height) * double(Map.TileHeight);
  for (const auto &Object : Layer.Objects) {
    if (!Object->Visible)
      continue;
    TVector2List Points;
    switch (Object->Primitive) {
    // The outline is drawn as a line strip, so the first corner is repeated to close it.
    case TTiledObjectPrimitive::topRectangle: {
      const Single W = Object->Width, H = Object->Height;
      for (const TVector2 &P :
           {TVector2(0, 0), TVector2(W, 0), TVector2(W, H), TVector2(0, H), TVector2(0, 0)})
        Points.Add(P);
      break;
    }
    // A point has no size; it is shown as a square 2 pixels wide around its position.
    case TTiledObjectPrimitive::topPoint:
      for (const TVector2 &P :
           {TVector2(-1, -1), TVector2(-1, 1), TVector2(1, 1), TVector2(1, -1), TVector2(-1, -1)})
        Points.Add(P);
      break;
    case TTiledObjectPrimitive::topPolygon:
    case TTiledObjectPrimitive::topPolyline:
      if (Object->Points) {
        for (Int64 I = 0; I < Object->Points->Count(); ++I)
          Points.Add((*Object->Points)[I]);
        if (Object->Primitive == TTiledObjectPrimitive::topPolygon && Points.Count() > 0)
          Points.Add(Points[0]);
      }
      break;
    case TTiledObjectPrimitive::topEllipse:
      WriteWarning(Category, "Not supported yet: Ellipse object primitive. Ignored.");
      break;
    }
    // Object points count Y downwards from the object's position, so they are mirrored for the
    // Y-up graph.
    for (Int64 I = 0; I < Points.Count(); ++I)
      Points[I] = TVector2(Points[I].X, -Points[I].Y);
    // Made at the first visible object and shared by the rest of the layer, whose colour it
    // carries.
    if (!Appearance) {
      Appearance = TAppearanceNode::Create("", BaseUrl);
      TUnlitMaterialNode *Material = TUnlitMaterialNode::Create("", BaseUrl);
      Material->SetEmissiveColor(Layer.Color);
      Appearance->SetMaterial(Material);
    }
    TTransformNode *ObjectNode = TTransformNode::Create("", BaseUrl);
    // The position counts down from the map's top edge: with 10 rows of 32 pixels, an object at Y
    // 50 is placed at 320 - 50 = 270.
    ObjectNode->SetTranslation(
        TVector3(Object->Position.X, static_cast<Single>(MapHeight - double(Object->Position.Y)), 0));
    TPolyline2DNode *Line = TPolyline2DNode::Create("", BaseUrl);
    Line->SetLineSegments(Points);
    TShapeNode *Shape = TShapeNode::Create("", BaseUrl);
    Shape->SetGeometry(Line);
    Shape->SetAppearance(Appearance);
    ObjectNode->FdChildren->Add(Shape);
    LayerNode->FdChildren->Add(ObjectNode);
  }
}

void SwitchVisibility(TSwitchNode *Switch, bool Visible)
{
  // Choice 0 is the layer's transform, the only child ConvertMap gives the switch; -1 shows no
  // child.
  Switch->SetWhichChoice(Visible ? 0 : -1);
}

} // namespace

TZelmarTiledMapConverter::TZelmarTiledMapConverter(TZelmarTiledMapData &Map) : FMap(Map)
{
  FRootNode = TX3DRootNode::Create("", Map.BaseUrl);
  FMapNode = TTransformNode::Create("", Map.BaseUrl);
  FRootNode->FdChildren->Add(FMapNode);
}

TZelmarTiledMapConverter::~TZelmarTiledMapConverter()
{
  TX3DNodeOwner<TX3DRootNode> Free(FRootNode);
}

// Hands the graph to the caller. ConvertMap must not run afterwards, because animations add their
// routes to the root node, which is null by then.
TX3DRootNode *TZelmarTiledMapConverter::ReleaseRootNode()
{
  TX3DRootNode *Result = FRootNode;
  FRootNode = nullptr;
  return Result;
}

// Works on the map node made in the constructor, so a second call would append all layers once
// more.
void TZelmarTiledMapConverter::ConvertMap()
{
  TTilesetAppearances Appearances;
  for (const auto &Tileset : FMap.Tilesets) {
    if (Tileset->TileCount == 0 || Tileset->Columns == 0) {
      WriteWarning(Category, "Empty Tileset");
      continue;
    }
    // AddTilesetSpacing divides by the tile sizes plus the spacing, so tilesets without a tile
    // size are left out.
    if (ForceTilesetSpacing && Tileset->TileWidth != 0 && Tileset->TileHeight != 0 &&
        !Tileset->Image.Url.empty())
      Appearances.SpacedImages[Tileset.get()] = AddTilesetSpacing(*Tileset);
  }
  Single Z = 0;
  for (size_t I = 0; I < FMap.Layers.size(); ++I) {
    TLayer &Layer = *FMap.Layers[I];
    // Layers skipped here or below do not advance Z, so the converted ones stay evenly spaced:
    // with a distance of 10 they lie at 0, 10, 20 and so on.
    if (!Layer.Visible())
      continue;
    // The set covers the indices 0 to 30 only; layers from 31 on are converted whatever it holds.
    // A set with the bits 0 and 2 skips layer 1.
    if (I <= 30 && (Layers & (Cardinal(1) << I)) == 0)
      continue;
    TTransformNode *LayerNode = TTransformNode::Create("", FMap.BaseUrl);
    TSwitchNode *Switch = TSwitchNode::Create("", FMap.BaseUrl);
    Switch->FdChildren->Add(LayerNode);
    Switch->SetWhichChoice(0);
    // Lets the visibility of the layer be switched later without a new conversion. The pointer
    // does not own the node and must be cleared if the graph leaves the map behind.
    Layer.SwitchNode = Switch;
    // An image layer matches neither branch: it gets an empty transform but still takes its step
    // in Z.
    if (const auto *Objects = dynamic_cast<const TObjectGroupLayer *>(&Layer))
      ConvertObjectGroupLayer(FMap, LayerNode, *Objects);
    else if (!dynamic_cast<const TImageLayer *>(&Layer)) {
      TLayerConversion Conversion(*this, Appearances, LayerNode, static_cast<Integer>(I));
      Conversion.ConvertTileLayer(Layer);
    }
    FMapNode->FdChildren->Add(Switch);
    LayerNode->SetTranslation(TVector3(Layer.Offset.X, -Layer.Offset.Y, Z));
    Z += LayersZDistance;
  }
}

// The map lives only during this call, and the converter, declared after it, is destroyed before
// it. The caller receives the graph and owns it.
TX3DRootNode *LoadTiledMap(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  TZelmarTiledMapData Map(Stream, BaseUrl);
  TZelmarTiledMapConverter Converter(Map);
  Converter.ConvertMap();
  // The graph outlives the map: forget the switches.
  for (const auto &Layer : Map.Layers)
    Layer->SwitchNode = nullptr;
  return Converter.ReleaseRootNode();
}

void RegisterTiledMapFormat()
{
  // Gives the map code a way to show and hide layers through a function pointer, without knowing
  // the X3D nodes.
  TiledLayerSwitchVisibility = &SwitchVisibility;
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadTiledMap;
  Format->MimeTypes = {"application/x-tiled-map"};
  Format->FileFilters = "Tiled Map (*.tmx)";
  Format->Extensions = {".tmx"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
