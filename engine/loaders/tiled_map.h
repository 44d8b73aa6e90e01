#pragma once
// A map of the Tiled map editor (TMX, with tilesets embedded or in external
// TSX files) read into plain objects: the map, its tilesets with their tiles,
// its layers (tile layers, object groups, image layers), objects, images and
// custom properties; and the geometry of the map's tiles (which tile lies in a
// layer cell, where a tile is drawn, which tile lies under a point) in the
// orthogonal, isometric, staggered and hexagonal orientations.
//
// The reader is tolerant: unknown elements and attributes are skipped, unknown
// enumerated values warn (category "Tiled") and keep the default. A wrong root
// element, duplicate tile ids, malformed numbers, colours or point lists, and
// data beyond the budgets of Limits() ("Tiled maps") raise ETiledMapReadError
// with the URL of the file and the position of the element. Main thread only.
//
//   TZelmarTiledMapData Map("zelmar-data:/maps/level1.tmx");
//   const TTileset *Tileset; Integer Frame; bool H, V, D;
//   if (Map.TileRenderData({3, 4}, *Map.Layers[0], Tileset, Frame, H, V, D)) ...

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

/* A Tiled map or tileset that cannot be read: the message, the URL of the TMX
   or TSX file and the position of the element at fault. */
ZELMAR_DECLARE_EXCEPTION(ETiledMapReadError, EDataError)

class TDOMElement;
class TSwitchNode;
class TTiledMapReader;

enum class TMapOrientation { moOrthogonal, moIsometric, moStaggered, moHexagonal };
enum class TStaggerAxis { saX, saY };
enum class TStaggerIndex { siOdd, siEven };
enum class TMapRenderOrder { roRightDown, roRightUp, roLeftDown, roLeftUp };
enum class TEncodingType { etNone, etBase64, etCSV };
enum class TCompressionType { ctNone, ctGzip, ctZlib };
enum class TObjectsDrawOrder { odIndex, odTopDown };
enum class TTiledObjectPrimitive { topRectangle, topPoint, topEllipse, topPolygon, topPolyline };

/* The XML text of each value ("orthogonal", "x", "odd", "right-down", ...). */
std::string MapOrientationToStr(TMapOrientation Value);

/* Bits of a global tile id (gid) in layer data. */
constexpr Cardinal TiledHorizontalFlipBit = 0x80000000u;
constexpr Cardinal TiledVerticalFlipBit = 0x40000000u;
constexpr Cardinal TiledDiagonalFlipBit = 0x20000000u;
/* On hexagonal maps Tiled turns a tile by 60 degrees clockwise for the diagonal flip bit
   and by 120 degrees for this one; other orientations ignore it. */
constexpr Cardinal TiledHexagonal120Bit = 0x10000000u;
/* The tile id part of a gid: the tile's index plus its tileset's FirstGid; 0 for no tile.
   The four high bits are flags, as Tiled reads them. */
constexpr Cardinal TiledTileIdMask = 0x0FFFFFFFu;

/* A custom property ("property" element). */
struct TProperty {
  std::string Name;
  std::string Value;
  std::string ValueType;
};
using TPropertyList = std::vector<TProperty>;

/* The content of a "data" element: tile ids (gids) row by row from the top
   row of the map, each row from left to right. */
class TData {
public:
  TEncodingType Encoding = TEncodingType::etNone;
  TCompressionType Compression = TCompressionType::ctNone;
  std::vector<Cardinal> Data;
};

/* An "image" element. */
class TImage {
public:
  std::string Format;
  /* "source" resolved against the file's URL (".png" added when it has no
     extension and names no existing file); empty without "source". */
  std::string Url;
  TVector3 Trans = TVector3(1, 0, 1);
  Cardinal Width = 0;
  Cardinal Height = 0;
  /* The embedded "data" child; null without one. */
  std::unique_ptr<TData> Data;
};

struct TFrame {
  Cardinal TileId = 0;
  Cardinal Duration = 0; // milliseconds
};
using TAnimation = std::vector<TFrame>;

class TObjectGroupLayer;

/* A "tile" element of a tileset; a tileset holds one for each of its tiles. */
class TTile {
public:
  TTile();
  ~TTile();
  Cardinal Id = 0;
  std::string TileType;
  std::array<Integer, 4> Terrain{};
  Single Probability = 1;
  TPropertyList Properties;
  TImage Image;
  /* The tile's collision shapes; null without an "objectgroup" child. */
  std::unique_ptr<TObjectGroupLayer> ObjectGroup;
  TAnimation Animation;
};

/* An "object" element. Position and sizes are pixels with Y down, as in the file. */
class TTiledObject {
public:
  Integer Id = 0;
  std::string Name;
  std::string ObjectType;
  TVector2 Position;
  Single Width = 0;
  Single Height = 0;
  Single Rotation = 0; // degrees
  Cardinal Gid = 0;
  bool Visible = true;
  TPropertyList Properties;
  /* The "points" of a polygon or polyline; null for the other shapes. */
  std::unique_ptr<TVector2List> Points;
  TTiledObjectPrimitive Primitive = TTiledObjectPrimitive::topRectangle;
  /* An "image" child; null without one. */
  std::unique_ptr<TImage> Image;
};

/* Changes the visibility of the X3D switch a converter made for a layer
   (whichChoice 0 or -1). Filled by the library that builds those nodes; null
   until then. */
extern void (*TiledLayerSwitchVisibility)(TSwitchNode *Switch, bool Visible);

/* A tile layer ("layer" element), and the base of the two other layer kinds. */
class TLayer {
public:
  virtual ~TLayer();
  virtual std::string ClassName() const { return "TLayer"; }

  Integer Id = 0;
  std::string Name;
  std::string LayerClass;
  Single Opacity = 1;
  bool Locked = false;
  /* Pixels, from "offsetx" and "offsety". */
  TVector2 Offset;
  TPropertyList Properties;
  /* The "data" child; null without one. */
  std::unique_ptr<TData> Data;
  TVector3 Color;
  /* The X3D switch a converter made for this layer; not owned. */
  TSwitchNode *SwitchNode = nullptr;

  bool Visible() const { return FVisible; }
  /* On a change, also shows or hides SwitchNode (TiledLayerSwitchVisibility). */
  void SetVisible(bool Value);

  /* Reads the layer from its element. */
  virtual void Load(const TDOMElement &Element, TTiledMapReader &Reader);

protected:
  void LoadLayerPart(const TDOMElement &Element, TTiledMapReader &Reader);

private:
  bool FVisible = true;
};
using TLayerList = std::vector<std::unique_ptr<TLayer>>;

/* An "objectgroup" element. */
class TObjectGroupLayer : public TLayer {
public:
  std::string ClassName() const override { return "TObjectGroupLayer"; }
  TObjectsDrawOrder DrawOrder = TObjectsDrawOrder::odTopDown;
  std::vector<std::unique_ptr<TTiledObject>> Objects;
  void Load(const TDOMElement &Element, TTiledMapReader &Reader) override;
};

/* An "imagelayer" element. */
class TImageLayer : public TLayer {
public:
  std::string ClassName() const override { return "TImageLayer"; }
  /* Null without an "image" child. */
  std::unique_ptr<TImage> Image;
  void Load(const TDOMElement &Element, TTiledMapReader &Reader) override;
};

/* Declared for the terrain types of a tileset; the reader makes none. */
struct TTerrain {
  std::string Name;
  Cardinal Tile = 0;
  TPropertyList Properties;
};
using TTerrainList = std::vector<TTerrain>;

class TTileset {
public:
  TTileset();
  ~TTileset();
  Cardinal FirstGid = 1;
  /* The TSX file of an external tileset; empty for one embedded in the map. */
  std::string Url;
  std::string Name;
  Cardinal TileWidth = 0;
  Cardinal TileHeight = 0;
  Cardinal Spacing = 0;
  Cardinal Margin = 0;
  Cardinal TileCount = 0;
  Cardinal Columns = 0;
  TVector2Integer TileOffset;
  TPropertyList Properties;
  TImage Image;
  /* After reading: exactly TileCount tiles, the tile at index i with Id i. */
  std::vector<std::unique_ptr<TTile>> Tiles;
  /* What a renderer attaches to the tileset; owned and freed by the renderer. */
  TObject *RendererData = nullptr;
};
using TTilesetList = std::vector<std::unique_ptr<TTileset>>;

class TZelmarTiledMapData : public TObject {
  ZELMAR_CLASS_NAME(TZelmarTiledMapData)
public:
  /* Reads the TMX document in Stream; BaseUrl resolves the files it names
     and appears in messages. */
  TZelmarTiledMapData(TStream &Stream, const std::string &BaseUrl);
  /* Reads the TMX document at Url (gzip-decompressed when its MIME type says so). */
  explicit TZelmarTiledMapData(const std::string &Url);
  ~TZelmarTiledMapData() override;
  TZelmarTiledMapData(const TZelmarTiledMapData &) = delete;
  TZelmarTiledMapData &operator=(const TZelmarTiledMapData &) = delete;

  /* Reads the TMX document at Url into this map: its tilesets and layers are
     added to those already here. */
  void LoadFromUrl(const std::string &Url);

  std::string Version;
  TMapOrientation Orientation = TMapOrientation::moOrthogonal;
  Cardinal Width = 0;  // tiles
  Cardinal Height = 0; // tiles
  Cardinal TileWidth = 0;
  Cardinal TileHeight = 0;
  Cardinal HexSideLength = 0;
  TStaggerAxis StaggerAxis = TStaggerAxis::saX;
  TStaggerIndex StaggerIndex = TStaggerIndex::siOdd;
  TVector4 BackgroundColor;
  TMapRenderOrder RenderOrder = TMapRenderOrder::roRightDown;
  std::string BaseUrl;
  TTilesetList Tilesets;
  TPropertyList Properties;
  TLayerList Layers;

  // Geometry. Tile positions count X from the left and Y from the bottom row
  // (row Height - 1 is the first row of the file); map positions are pixels
  // with X to the right and Y up.

  /* 0 <= X < Width and 0 <= Y < Height. */
  bool TileWithinMap(const TVector2Integer &TilePosition) const;
  /* The lower-left corner of the rectangle where the tile is drawn. */
  TVector2 TileRenderPosition(const TVector2Integer &TilePosition) const;
  /* The tile under Position; false when it lies outside the map (TilePosition
     still holds it), or when no tile can be told (a tile size of 0, or a
     position so far away that the tile position exceeds the integer range). */
  bool PositionToTile(const TVector2 &Position, TVector2Integer &TilePosition) const;
  /* The tile at TilePosition of Layer: its tileset, its index there (Frame) and
     its flips. False for an empty cell, a cell outside the map or beyond the
     layer's data, and a tile id that lies in no tileset's range. */
  bool TileRenderData(const TVector2Integer &TilePosition, const TLayer &Layer, const TTileset *&Tileset,
                      Integer &Frame, bool &HorizontalFlip, bool &VerticalFlip, bool &DiagonalFlip) const;
  /* The same, with the TiledHexagonal120Bit of the cell. */
  bool TileRenderData(const TVector2Integer &TilePosition, const TLayer &Layer, const TTileset *&Tileset,
                      Integer &Frame, bool &HorizontalFlip, bool &VerticalFlip, bool &DiagonalFlip,
                      bool &Hexagonal120) const;
  /* How far a tile with these flags is turned clockwise, in degrees: on hexagonal maps
     60 for the diagonal flip plus 120 for Hexagonal120 (Tiled's hexagonal rotations,
     after the horizontal and vertical flips); 0 on the other maps, whose diagonal flip
     swaps the tile's axes instead. */
  Integer TileTurnDegrees(bool DiagonalFlip, bool Hexagonal120) const;
  /* The tileset of a tile id: the last one whose FirstGid is at most TileId,
     walking in order. Null when the map has no tileset or TileId lies below
     the first one's FirstGid. */
  const TTileset *GidToTileset(Cardinal TileId) const;
  /* Whether two tiles of the map touch: sides only, or (CornersAreNeighbours)
     corners too, as the orientation lays the tiles out. */
  bool TileNeighbours(const TVector2Integer &Tile1, const TVector2Integer &Tile2,
                      bool CornersAreNeighbours) const;

private:
  friend class TTiledMapReader;
  /* Whether row Y is shifted by half a tile (staggered and hexagonal maps). */
  bool RowShifted(Integer Y) const;
};

} // namespace zelmar
