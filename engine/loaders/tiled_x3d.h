#pragma once
// A Tiled map (TZelmarTiledMapData) turned into an X3D node graph in map pixels,
// X to the right, Y up, tile row 0 at the bottom: one Switch (holding one
// Transform) per converted layer, stacked along +Z; tile layers as unlit,
// textured QuadSets (one per tileset per layer, one per animated tile per
// layer); tile animations as STEP texture-coordinate interpolators driven by
// looping TimeSensors (one per layer and total duration, named
// "TimeSensor_<layer index>_<milliseconds>"); object groups as Polyline2D
// outlines. Image layers, ellipses, object rotation and tile objects are not
// converted. Problems in the data are warnings (category "Tiled"): the item is
// left out and the conversion goes on. Main thread only.
//
//   TZelmarTiledMapData Map("level1.tmx");
//   TZelmarTiledMapConverter Converter(Map);
//   Converter.ConvertMap();
//   TX3DNodeOwner<TX3DRootNode> Root(Converter.RootNode());

#include <cstdint>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/streams.h"

namespace zelmar {

class TTransformNode;
class TX3DRootNode;
class TZelmarTiledMapData;
struct TZelmarSceneLoadOptions;

class TZelmarTiledMapConverter {
public:
  /* Map must outlive ConvertMap; it is not owned. */
  explicit TZelmarTiledMapConverter(TZelmarTiledMapData &Map);
  /* Frees RootNode unless the caller took it (ReleaseRootNode). */
  ~TZelmarTiledMapConverter();
  TZelmarTiledMapConverter(const TZelmarTiledMapConverter &) = delete;
  TZelmarTiledMapConverter &operator=(const TZelmarTiledMapConverter &) = delete;

  /* Shrink texture rectangles by 0.51 pixel instead of 0.01 pixel. */
  bool SmoothScalingSafeBorder = false;
  /* Rebuild every tileset image with a one-pixel border of its own edge pixels around
     each tile (margin 1, spacing 2; the tilesets' margin, spacing and image size are
     changed to match) and show it in a PixelTexture, so smooth scaling never blends in
     a neighbouring tile. */
  bool ForceTilesetSpacing = false;
  /* Bit i set: the layer of index i (0..30) is converted. Layers of index 31
     and above are always converted. */
  Cardinal Layers = 0x7FFFFFFFu;
  /* Z distance between successive converted layers. */
  Single LayersZDistance = 10;

  /* Converts the map; call once. Sets each converted layer's SwitchNode. */
  void ConvertMap();

  TTransformNode *MapNode() const { return FMapNode; }
  TX3DRootNode *RootNode() const { return FRootNode; }
  /* The result; the caller owns it and the converter forgets it. */
  TX3DRootNode *ReleaseRootNode();

private:
  class TLayerConversion;
  TZelmarTiledMapData &FMap;
  TX3DRootNode *FRootNode = nullptr;
  TTransformNode *FMapNode = nullptr;
};

/* Reads the TMX document in Stream and converts it with default settings.
   The map reader's exceptions pass on. The caller owns the result. */
TX3DRootNode *LoadTiledMap(TStream &Stream, const std::string &BaseUrl,
                           const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-tiled-map" (".tmx") with the model format registry
   and lets TLayer::SetVisible show and hide the converted layers' switches. */
void RegisterTiledMapFormat();

} // namespace zelmar
