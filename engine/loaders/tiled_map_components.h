#pragma once
// Two components showing a Tiled map (TZelmarTiledMapData):
// - TZelmarTiledMap ("Tiled Map"), a transform: the map converted to X3D
//   (TZelmarTiledMapConverter) and shown by an internal transient TZelmarScene, its only
//   child, with the tile animations playing. Any change of Url or of a conversion
//   setting converts the map again; a change of the file at Url too (the URL is watched).
// - TZelmarTiledMapControl ("Tiled Map Control"), a user-interface control drawing the
//   map itself every frame: one sprite per tileset, the cells of the visible tile layers
//   that meet the control's rectangle, and optionally the outlines of the objects. The
//   map point Origin (map pixels, Y up) lies at the control's lower-left corner; Scale
//   turns map pixels into control pixels.
// Both register for component files in InitializeZelmarLoaders. Main thread only.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/files/file_monitor.h"
#include "engine/math/rectangles.h"
#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarScene;
class TZelmarTiledMapData;
class TX3DNode;

/* A layer index 0..30; a set of them (bit i: layer i) chooses the layers converted. */
enum class TLayerIndex : Byte {};
using TLayers = TEnumSet<TLayerIndex>;
/* Every layer of index 0..30. */
inline constexpr TLayers AllLayers = TLayers::FromBits(0x7FFFFFFFu);

class TZelmarTiledMap : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarTiledMap, TZelmarTransform)
public:
  explicit TZelmarTiledMap(TComponent *AOwner);
  ~TZelmarTiledMap() override;
  static void PublishProperties(TPropertyBuilder<TZelmarTiledMap> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void BeforeDestruction() override;

  /* URL of the TMX file; empty shows nothing. A different value is watched and loaded:
     errors of reading and converting propagate (inside an editor they are a warning and
     the map stays empty). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  /* Linear texture filtering of the tiles, else nearest (no new conversion). */
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);
  /* Passed to the converter; a change converts the map again. */
  bool SmoothScalingSafeBorder() const { return FSmoothScalingSafeBorder; }
  void SetSmoothScalingSafeBorder(bool Value);
  bool ForceTilesetSpacing() const { return FForceTilesetSpacing; }
  void SetForceTilesetSpacing(bool Value);
  TLayers Layers() const { return FLayers; }
  void SetLayers(TLayers Value);
  Single LayersZDistance() const { return FLayersZDistance; }
  void SetLayersZDistance(Single Value);

  /* The map read from Url; null when nothing is loaded. */
  TZelmarTiledMapData *Map() const { return FMap.get(); }
  /* The internal scene showing the converted map (never written to component files). */
  TZelmarScene *Scene() const { return FScene; }

  /* Where the tile at TilePosition lies with the tiles of tileset TilesetIndex (their
     offset and size). Raises EArgumentException "Invalid tileset index %d" without a map
     or for an index past the tilesets. */
  TFloatRectangle TileRectangle(const TVector2Integer &TilePosition, Integer TilesetIndex) const;
  /* Every time sensor of the scene starts looping forwards (events are processed). */
  void PlayAnimations();
  /* Every time sensor stops; with ResetToInitialState each also sends its state at time
     0 once, so every animated tile shows its first frame. */
  void StopAnimations(bool ResetToInitialState = false);
  bool HasAnimations() const;

  /* A deep copy of the internal scene's root node, or null without one. */
  TX3DNode *InternalBuildNodeInside() override;

private:
  void ReloadMap();
  void UpdateSmoothScaling();
  std::string FUrl;
  bool FSmoothScaling = false;
  bool FSmoothScalingSafeBorder = false;
  bool FForceTilesetSpacing = false;
  TLayers FLayers = AllLayers;
  Single FLayersZDistance = 10;
  std::unique_ptr<TZelmarTiledMapData> FMap;
  TZelmarScene *FScene = nullptr;
  TUrlWatch FUrlWatch;
};

/* Registers TZelmarTiledMap and TZelmarTiledMapControl for component files. */
void RegisterTiledMapComponents();

} // namespace zelmar
