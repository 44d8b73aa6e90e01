#pragma once
// Two components showing a Tiled map (TZelmarTiledMapData):
// - TZelmarTiledMap ("Tiled Map"), a transform: the map converted to X3D
//   (TZelmarTiledMapConverter) and shown by an internal transient TZelmarScene, its only
//   child, with the tile animations playing. Any change of Url or of a conversion
//   setting converts the map again; a change of the file at Url too (the URL is watched;
//   a changed file that cannot be read is a warning and leaves the map empty).
// - TZelmarTiledMapControl ("Tiled Map Control"), a user-interface control drawing the
//   map itself every frame: one sprite per tileset, the cells of the visible tile layers
//   that meet the control's rectangle, and optionally the outlines of the objects. The
//   map point Origin (map pixels, Y up) lies at the control's lower-left corner; Scale
//   turns map pixels into control pixels.
// Both register for component files in InitializeZelmarLoaders. Main thread only.
//
// TZelmarTiledMap's SmoothScaling sets the filters of the internal scene's render options
// and of the converted textures' texture properties (kept by a copy of the graph).

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/files/file_monitor.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/rectangles.h"
#include "engine/transform/transform.h"
#include "engine/ui/user_interface.h"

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
  /* The file at Url changed: ReloadMap, its errors a warning (the map stays empty). */
  void UrlFileChanged();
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

class TZelmarTiledMapControl : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarTiledMapControl, TZelmarUserInterface)
public:
  explicit TZelmarTiledMapControl(TComponent *AOwner);
  ~TZelmarTiledMapControl() override;
  static void PublishProperties(TPropertyBuilder<TZelmarTiledMapControl> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* URL of the TMX file. A different value frees the map, reads the new one (when not
     empty) and makes a sprite per tileset; errors of reading propagate. */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  /* The same as SetUrl. */
  void LoadFromFile(const std::string &Value) { SetUrl(Value); }
  /* Map pixels to control pixels. */
  Single Scale() const { return FScale; }
  void SetScale(Single Value);
  /* The map point (map pixels, Y up) shown at the control's lower-left corner. */
  const TVector2 &Origin() const { return FOrigin; }
  void SetOrigin(const TVector2 &Value);
  /* Draw the outlines of the object groups' objects. */
  bool ObjectsVisible() const { return FObjectsVisible; }
  void SetObjectsVisible(bool Value) { FObjectsVisible = Value; }
  /* Linear scaling of the tile images, else nearest. */
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);
  /* With smooth scaling, each tile's source rectangle shrunk by 0.51 pixel. */
  bool SmoothScalingSafeBorder() const { return FSmoothScalingSafeBorder; }
  void SetSmoothScalingSafeBorder(bool Value);
  TZelmarVector2Persistent *OriginPersistent() const { return FOriginPersistent.get(); }

  /* The map read from Url; null when nothing is loaded. */
  TZelmarTiledMapData *Map() const { return FMap.get(); }
  /* The tile under Position (container pixels when ContainerCoordinates, else local);
     false without a map or outside it. */
  bool PositionToTile(const TVector2 &Position, bool ContainerCoordinates, TVector2Integer &TilePosition);
  /* Where the tile is drawn (the map's tile size); the empty rectangle (0, 0, -1, -1)
     without a map. */
  TFloatRectangle TileRectangle(const TVector2Integer &TilePosition, bool ContainerCoordinates);
  /* The map drawn over the control: background colour, visible tile layers (cells that
     meet the control's rectangle), object outlines. */
  void Render() override;

private:
  void FreeMap();
  void LoadTilesetSprites();
  TFloatRectangle TileScreenRectangle(const TVector2Integer &TilePosition, bool ContainerCoordinates,
                                      Single Width, Single Height);
  TVector2 ScreenPoint(const TVector2 &MapPoint);
  void RenderObjects();
  TVector2 GetOrigin() { return FOrigin; }
  void SetOriginValue(const TVector2 &Value) { SetOrigin(Value); }
  std::string FUrl;
  Single FScale = 1;
  TVector2 FOrigin{0, 0};
  bool FObjectsVisible = true;
  bool FSmoothScaling = false;
  bool FSmoothScalingSafeBorder = false;
  std::unique_ptr<TZelmarTiledMapData> FMap;
  std::unique_ptr<TZelmarVector2Persistent> FOriginPersistent;
};

/* Registers TZelmarTiledMap and TZelmarTiledMapControl for component files; the
   control's entry is obsolete (designs naming it still load). */
void RegisterTiledMapComponents();

} // namespace zelmar
