/*
 * Shows Tiled maps in two ways: as a transform holding an X3D scene, and as a user interface
 * control drawing sprites. In the transform, ReloadMap reads the URL, has a converter build a node
 * graph from the map and the settings, and hands that graph to the child scene; tile animations
 * are time sensors in the graph. The control keeps the parsed map itself, hangs one sprite on each
 * usable tileset and walks the cells on every Render. Both keep the map in FMap, null without a
 * loaded map, and both take tile positions from its geometry methods.
 */
#include "engine/loaders/tiled_map_components.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/serializable_components.h"
#include "engine/files/uri.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_images.h"
#include "engine/gl/primitives_2d.h"
#include "engine/loaders/tiled_map.h"
#include "engine/loaders/tiled_x3d.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/callable_delegate.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

// These 31 names match bits 0 to 30, the ones ReloadMap passes on to the converter; a change to
// one needs the same change to the other.
const char *const LayerIndexNames[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                       "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                       "22", "23", "24", "25", "26", "27", "28", "29", "30"};

} // namespace

constexpr TEnumTypeInfo EnumTypeInfo(TLayerIndex)
{
  return {"TLayerIndex", LayerIndexNames};
}

// The scene gets no component owner, so the destructor must delete it. No graph exists yet, so the
// UpdateSmoothScaling call here sets just the render options.
TZelmarTiledMap::TZelmarTiledMap(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FScene = new TZelmarScene(nullptr);
  FScene->MarkTransient();
  Add(FScene);
  UpdateSmoothScaling();
  FUrlWatch.Init(TSimpleNotifyEvent::Method<&TZelmarTiledMap::UrlFileChanged>(this));
}

TZelmarTiledMap::~TZelmarTiledMap()
{
  if (FScene != nullptr) {
    Remove(FScene);
    delete FScene; // never owned by a component: this transform is its only holder
    FScene = nullptr;
  }
  // The layers hold raw pointers to switch nodes of the graph that went with the scene. They are
  // cleared so that none dangles while the map itself is destroyed.
  if (FMap)
    for (const auto &Layer : FMap->Layers)
      Layer->SwitchNode = nullptr;
}

void TZelmarTiledMap::BeforeDestruction()
{
  FUrlWatch.Unwatch(FUrl);
  TZelmarTransform::BeforeDestruction();
}

void TZelmarTiledMap::PublishProperties(TPropertyBuilder<TZelmarTiledMap> &P)
{
  using T = TZelmarTiledMap;
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property("SmoothScaling", &T::SmoothScaling, &T::SetSmoothScaling).Default(false);
  P.Property("SmoothScalingSafeBorder", &T::SmoothScalingSafeBorder, &T::SetSmoothScalingSafeBorder)
      .Default(false);
  P.Property("ForceTilesetSpacing", &T::ForceTilesetSpacing, &T::SetForceTilesetSpacing).Default(false);
  P.Property("Layers", &T::Layers, &T::SetLayers).Default(AllLayers);
  P.Property("LayersZDistance", &T::LayersZDistance, &T::SetLayersZDistance).Default(10.0f);
}

TPropertySections TZelmarTiledMap::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName,
                     {"Url", "SmoothScaling", "SmoothScalingSafeBorder", "Layers", "ForceTilesetSpacing"}))
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

void TZelmarTiledMap::SetUrl(const std::string &Value)
{
  if (FUrl == Value)
    return;
  // FUrl is assigned nowhere else in this class, so this call both moves the watch and stores the
  // new URL. It must come before ReloadMap, which reads FUrl.
  FUrlWatch.ChangeUrl(FUrl, Value);
  try {
    ReloadMap();
  } catch (const Exception &E) {
    // In a running program the caller gets the error; in the editor it becomes a warning, so a
    // design with a broken map can still be opened. Either way FUrl keeps the new value, and
    // setting the same URL again returns early without another try.
    if (!InsideEditor())
      throw;
    WriteWarning("TZelmarTiledMap",
                 "Failed to load tiledmap \"" + UriDisplay(FUrl) + "\": " + std::string(E.what()));
  }
}

void TZelmarTiledMap::UrlFileChanged()
{
  // Called by the file monitor, which has no one to tell an error to: a file saved
  // half-way or broken leaves the map empty until it is saved again.
  try {
    ReloadMap();
  } catch (const Exception &E) {
    WriteWarning("TZelmarTiledMap",
                 "Failed to load tiledmap \"" + UriDisplay(FUrl) + "\": " + std::string(E.what()));
  }
}

void TZelmarTiledMap::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  // Filters can be changed on the finished graph, so the map is not read again and running
  // animations are not restarted.
  FSmoothScaling = Value;
  UpdateSmoothScaling();
}

void TZelmarTiledMap::SetSmoothScalingSafeBorder(bool Value)
{
  if (FSmoothScalingSafeBorder == Value)
    return;
  // The converter uses this value while it builds the graph, so a change means a full reload, as
  // for the tileset spacing, the layer set and the layer distance. An error in the reload passes
  // to the caller.
  FSmoothScalingSafeBorder = Value;
  ReloadMap();
}

void TZelmarTiledMap::SetForceTilesetSpacing(bool Value)
{
  if (FForceTilesetSpacing == Value)
    return;
  FForceTilesetSpacing = Value;
  ReloadMap();
}

void TZelmarTiledMap::SetLayers(TLayers Value)
{
  if (FLayers == Value)
    return;
  FLayers = Value;
  ReloadMap();
}

void TZelmarTiledMap::SetLayersZDistance(Single Value)
{
  if (FLayersZDistance == Value)
    return;
  FLayersZDistance = Value;
  ReloadMap();
}

// Drops the old scene content and map first, then builds the new ones in locals. If reading or
// converting throws, FMap is still null and the scene empty, so no half-built map is ever visible
// to the other methods.
void TZelmarTiledMap::ReloadMap()
{
  FScene->Load(nullptr, true);
  FMap.reset();
  if (FUrl.empty())
    return;
  auto NewMap = std::make_unique<TZelmarTiledMapData>(FUrl);
  TZelmarTiledMapConverter Converter(*NewMap);
  Converter.SmoothScalingSafeBorder = FSmoothScalingSafeBorder;
  Converter.ForceTilesetSpacing = FForceTilesetSpacing;
  // Keeps bits 0 to 30 and clears bit 31, which has no entry in LayerIndexNames.
  Converter.Layers = Cardinal(FLayers.Bits() & 0x7FFFFFFFu);
  Converter.LayersZDistance = FLayersZDistance;
  Converter.ConvertMap();
  // Moving the pointer leaves the map object at its address, so the reference the converter was
  // given stays valid for the call below.
  FMap = std::move(NewMap);
  FScene->Load(Converter.ReleaseRootNode(), true);
  // The new graph brings new texture properties nodes, so the filters must be applied again after
  // each load.
  UpdateSmoothScaling();
  // Each reload starts the animations, even if StopAnimations was called before it.
  PlayAnimations();
}

void TZelmarTiledMap::UpdateSmoothScaling()
{
  // The scene's render options decide for textures asking for the default filters, as
  // the converter's do; their texture properties get the same filters, so that a copy
  // of the graph (InternalBuildNodeInside) keeps them.
  FScene->RenderOptions()->SetMinificationFilter(AutoMinification(FSmoothScaling ? minLinear : minNearest));
  FScene->RenderOptions()->SetMagnificationFilter(AutoMagnification(FSmoothScaling ? magLinear : magNearest));
  if (FScene->RootNode() == nullptr)
    return;
  auto Set = CallableDelegate<void(TX3DNode *)>([this](TX3DNode *Node) {
    auto *Properties = static_cast<TTexturePropertiesNode *>(Node);
    Properties->SetMinificationFilter(AutoMinification(FSmoothScaling ? minLinear : minNearest));
    Properties->SetMagnificationFilter(AutoMagnification(FSmoothScaling ? magLinear : magNearest));
  });
  FScene->RootNode()->EnumerateNodesOfClass(TTexturePropertiesNode::StaticClass(), Set.Delegate(), false);
  FScene->ChangedAll();
}

// The result is in map pixels with Y up and has the size of the tileset's tiles, which can differ
// from the map's grid. Tiled counts the tile offset with Y down, hence the minus: a render
// position of (64, 32) with offset (4, 8) gives the corner (68, 24). Without a map every index is
// rejected.
TFloatRectangle TZelmarTiledMap::TileRectangle(const TVector2Integer &TilePosition,
                                               Integer TilesetIndex) const
{
  if (!FMap || TilesetIndex < 0 || std::size_t(TilesetIndex) >= FMap->Tilesets.size())
    throw EArgumentException(FormatWithDot("Invalid tileset index %d", {TilesetIndex}));
  const TTileset &Tileset = *FMap->Tilesets[std::size_t(TilesetIndex)];
  const TVector2 P = FMap->TileRenderPosition(TilePosition) +
                     TVector2(Single(Tileset.TileOffset.X), -Single(Tileset.TileOffset.Y));
  return TFloatRectangle{P.X, P.Y, Single(Tileset.TileWidth), Single(Tileset.TileHeight)};
}

namespace {

// Searches the graph anew on each call, because a reload replaces the nodes. Don't keep the
// pointers past the next load; without a graph the list is empty.
std::vector<TTimeSensorNode *> TimeSensors(TZelmarScene &Scene)
{
  std::vector<TTimeSensorNode *> Result;
  auto Add = CallableDelegate<void(TX3DNode *)>(
      [&Result](TX3DNode *Node) { Result.push_back(static_cast<TTimeSensorNode *>(Node)); });
  if (Scene.RootNode() != nullptr)
    Scene.RootNode()->EnumerateNodesOfClass(TTimeSensorNode::StaticClass(), Add.Delegate(), false);
  return Result;
}

} // namespace

void TZelmarTiledMap::PlayAnimations()
{
  // Time sensors work through X3D events, so event processing is switched on before they start.
  FScene->SetProcessEvents(true);
  for (TTimeSensorNode *Sensor : TimeSensors(*FScene))
    Sensor->Start(true, true, 0);
}

void TZelmarTiledMap::StopAnimations(bool ResetToInitialState)
{
  for (TTimeSensorNode *Sensor : TimeSensors(*FScene)) {
    Sensor->Stop();
    // Stopping comes first, so that the sensor is no longer running when it is given time 0 to go
    // back to its start.
    if (ResetToInitialState)
      Sensor->FakeTime(false, true, nullptr, 0);
  }
}

bool TZelmarTiledMap::HasAnimations() const
{
  return !TimeSensors(*FScene).empty();
}

TX3DNode *TZelmarTiledMap::InternalBuildNodeInside()
{
  // The caller gets a separate copy, so changes to it don't touch the displayed scene. The layers'
  // SwitchNode pointers still lead to the scene's own graph, not to the copy.
  return FScene->RootNode() != nullptr ? FScene->RootNode()->DeepCopy() : nullptr;
}

TZelmarTiledMapControl::TZelmarTiledMapControl(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetClipChildren(true);
  // Exposes the origin vector as a published object whose reads and writes go through GetOrigin
  // and SetOriginValue, which is why OriginPersistent is published without a setter.
  FOriginPersistent = UnownedPersistentWrapper<TZelmarVector2Persistent, &TZelmarTiledMapControl::GetOrigin,
                                               &TZelmarTiledMapControl::SetOriginValue>(this);
}

TZelmarTiledMapControl::~TZelmarTiledMapControl()
{
  // The map doesn't free what a renderer attached to its tilesets, so letting FMap go by itself
  // would leak the sprites.
  FreeMap();
}

void TZelmarTiledMapControl::PublishProperties(TPropertyBuilder<TZelmarTiledMapControl> &P)
{
  using T = TZelmarTiledMapControl;
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property("Scale", &T::Scale, &T::SetScale).Default(1.0f);
  P.Property("ObjectsVisible", &T::ObjectsVisible, &T::SetObjectsVisible).Default(true);
  P.Property("SmoothScaling", &T::SmoothScaling, &T::SetSmoothScaling).Default(false);
  P.Property("SmoothScalingSafeBorder", &T::SmoothScalingSafeBorder, &T::SetSmoothScalingSafeBorder)
      .Default(false);
  P.Property("OriginPersistent", &T::OriginPersistent);
}

TPropertySections TZelmarTiledMapControl::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"Url", "SmoothScaling", "SmoothScalingSafeBorder"}))
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

void TZelmarTiledMapControl::SetUrl(const std::string &Value)
{
  if (FUrl == Value)
    return;
  FUrl = Value;
  // The old map goes before the new one is read. If reading throws, the error reaches the caller,
  // and the control is left with the new URL and no map.
  FreeMap();
  if (!Value.empty())
    FMap = std::make_unique<TZelmarTiledMapData>(Value);
  LoadTilesetSprites();
}

void TZelmarTiledMapControl::SetScale(Single Value)
{
  if (FScale == Value)
    return;
  FScale = Value;
  VisibleChange({chRectangle});
}

void TZelmarTiledMapControl::SetOrigin(const TVector2 &Value)
{
  // The comparison is exact, so even the smallest scroll step is stored and redrawn.
  if (TVector2::PerfectlyEquals(FOrigin, Value))
    return;
  FOrigin = Value;
  VisibleChange({chRectangle});
}

void TZelmarTiledMapControl::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FSmoothScaling = Value;
  // Existing sprites are updated in place, with no reload. Tilesets that LoadTilesetSprites passed
  // over have a null RendererData and are skipped.
  if (FMap)
    for (const auto &Tileset : FMap->Tilesets)
      if (auto *Sprite = static_cast<TSprite *>(Tileset->RendererData))
        Sprite->SetSmoothScaling(Value);
  VisibleChange({chRectangle});
}

void TZelmarTiledMapControl::SetSmoothScalingSafeBorder(bool Value)
{
  if (FSmoothScalingSafeBorder == Value)
    return;
  FSmoothScalingSafeBorder = Value;
  if (FMap)
    for (const auto &Tileset : FMap->Tilesets)
      if (auto *Sprite = static_cast<TSprite *>(Tileset->RendererData))
        Sprite->SmoothScalingSafeBorder = Value;
  VisibleChange({chRectangle});
}

void TZelmarTiledMapControl::FreeMap()
{
  if (!FMap)
    return;
  for (const auto &Tileset : FMap->Tilesets) {
    // The cast holds because LoadTilesetSprites is the one place here that sets RendererData, and
    // it stores a TSprite.
    delete static_cast<TSprite *>(Tileset->RendererData); // the control owns the sprites
    Tileset->RendererData = nullptr;
  }
  FMap.reset();
}

void TZelmarTiledMapControl::LoadTilesetSprites()
{
  if (!FMap)
    return;
  for (const auto &Tileset : FMap->Tilesets) {
    if (Tileset->TileCount == 0 || Tileset->Columns == 0) {
      WriteWarning("Tiled", "Empty Tileset");
      // RendererData stays null for this tileset, and Render then leaves out its tiles.
      continue;
    }
    // The unique_ptr frees the sprite if a later step throws; after release the tileset's raw
    // pointer holds it until FreeMap.
    std::unique_ptr<TSprite> Sprite =
        TSprite::CreateWithCellSize(Tileset->Image.Url, Tileset->TileCount, Tileset->Columns,
                                    Tileset->TileWidth, Tileset->TileHeight, FSmoothScaling, false, false);
    Sprite->OutWidth = Single(Tileset->TileWidth);
    Sprite->OutHeight = Single(Tileset->TileHeight);
    Sprite->MarginLeft = Tileset->Margin;
    Sprite->MarginTop = Tileset->Margin;
    Sprite->GapX = Tileset->Spacing;
    Sprite->GapY = Tileset->Spacing;
    Sprite->GapBelow = true;
    Sprite->SmoothScalingSafeBorder = FSmoothScalingSafeBorder;
    Tileset->RendererData = Sprite.release();
  }
}

// Goes from map pixels to control units by subtracting the origin and scaling, then, if asked, to
// container pixels. With origin (16, 0) and scale 2, a 32 by 32 tile at (64, 32) becomes (96, 64)
// sized 64 by 64; UI scale 1.5 and a control corner at (10, 20) then give (154, 116) sized 96 by
// 96. FMap must not be null, which the callers check.
TFloatRectangle TZelmarTiledMapControl::TileScreenRectangle(const TVector2Integer &TilePosition,
                                                            bool ContainerCoordinates, Single Width,
                                                            Single Height)
{
  const TVector2 P = FMap->TileRenderPosition(TilePosition) - FOrigin;
  TFloatRectangle R{P.X, P.Y, Width, Height};
  R = R.ScaleAroundOrigin(FScale);
  if (ContainerCoordinates)
    R = R.ScaleAroundOrigin(UIScale()).Translate(RenderRect().LeftBottom());
  return R;
}

TFloatRectangle TZelmarTiledMapControl::TileRectangle(const TVector2Integer &TilePosition,
                                                      bool ContainerCoordinates)
{
  if (!FMap)
    return TFloatRectangle::Empty();
  // Uses the map's grid size, whereas Render passes the tile size of the tileset's sprite.
  return TileScreenRectangle(TilePosition, ContainerCoordinates, Single(FMap->TileWidth),
                             Single(FMap->TileHeight));
}

bool TZelmarTiledMapControl::PositionToTile(const TVector2 &Position, bool ContainerCoordinates,
                                            TVector2Integer &TilePosition)
{
  if (!FMap)
    return false;
  const TVector2 Local = ContainerCoordinates ? ContainerToLocalPosition(Position) : Position;
  // Undoes TileScreenRectangle in reverse order: with scale 2 and origin (16, 0), the local point
  // (96, 64) becomes (48, 32), then map position (64, 32). TilePosition can be filled in even when
  // the result is false.
  return FMap->PositionToTile(Local / FScale + FOrigin, TilePosition);
}

// Takes a point in file coordinates, with Y down from the map's top, and flips it. With 10 rows of
// 32 pixels the map is 320 high, so Y = 20 lies 300 above the bottom, or 600 at scale 2 with a
// zero origin. The product is taken in 64 bits because two 32-bit factors could wrap.
TVector2 TZelmarTiledMapControl::ScreenPoint(const TVector2 &MapPoint)
{
  const Single MapHeight = Single(Int64(FMap->Height) * FMap->TileHeight);
  return LocalToContainerPosition(
      TVector2((MapPoint.X - FOrigin.X) * FScale, (MapHeight - MapPoint.Y - FOrigin.Y) * FScale));
}

void TZelmarTiledMapControl::Render()
{
  TZelmarUserInterface::Render();
  if (!FMap)
    return;
  TDrawableImage::BatchingBegin();
  try {
    const TFloatRectangle R = RenderRect();
    if (FMap->BackgroundColor.W != 0)
      DrawRectangle(R, FMap->BackgroundColor);
    for (const auto &Layer : FMap->Layers) {
      // TLayer is also the base of the other layer kinds, so tile layers are found by exclusion. A
      // new subclass would be drawn as a tile layer unless it is added here.
      if (!Layer->Visible() || dynamic_cast<const TObjectGroupLayer *>(Layer.get()) ||
          dynamic_cast<const TImageLayer *>(Layer.get()))
        continue;
      // Row Height - 1 is the top one, so rows are drawn from top to bottom and lower tiles cover
      // upper ones where they overlap. The counters are signed because an unsigned Y would never
      // fall below 0 and the loop would not end.
      for (Int64 Y = Int64(FMap->Height) - 1; Y >= 0; --Y)
        for (Int64 X = 0; X < Int64(FMap->Width); ++X) {
          const TVector2Integer Cell = Vector2Integer(Integer(X), Integer(Y));
          const TTileset *Tileset = nullptr;
          Integer Frame = 0;
          bool H = false, V = false, D = false, Hexagonal120 = false;
          if (!FMap->TileRenderData(Cell, *Layer, Tileset, Frame, H, V, D, Hexagonal120))
            continue;
          auto *Sprite = static_cast<TSprite *>(Tileset->RendererData);
          if (Sprite == nullptr)
            continue;
          // One sprite serves all cells of its tileset, so frame, mirroring and rotation must be
          // set for each cell; anything left out would carry over from the cell drawn before.
          Sprite->SetCurrentFrame(Cardinal(Frame));
          Sprite->MirrorX = H;
          Sprite->MirrorY = V;
          // Hexagonal maps turn tiles clockwise by 60 and 120 degrees instead.
          const Integer Turn = FMap->TileTurnDegrees(D, Hexagonal120);
          // Converts clockwise degrees to radians with the sign reversed: 60 becomes about -1.047,
          // and both flags together, 180, about -3.142. TileTurnDegrees gives 0 for the other
          // orientations, so there the diagonal flag is tested directly.
          if (FMap->Orientation == TMapOrientation::moHexagonal)
            Sprite->SetRotation(Single(-double(Turn) * 3.14159265358979323846 / 180.0));
          else
            Sprite->SetRotation(D ? 1.5707964f : 0);
          const TFloatRectangle Rect = TileScreenRectangle(Cell, true, Sprite->OutWidth, Sprite->OutHeight);
          if (Rect.Collides(R))
            Sprite->Draw(Rect);
        }
    }
  } catch (...) {
    // Batching has to be closed on the error path too, or it would stay open for whatever is drawn
    // next.
    TDrawableImage::BatchingEnd();
    throw;
  }
  TDrawableImage::BatchingEnd();
  // Objects are drawn after the batch has ended, so that their outlines lie over the tiles.
  if (FObjectsVisible)
    RenderObjects();
}

void TZelmarTiledMapControl::RenderObjects()
{
  const TVector4 Color(1, 0.65f, 0, 1);
  for (const auto &Layer : FMap->Layers) {
    const auto *Group = dynamic_cast<const TObjectGroupLayer *>(Layer.get());
    if (Group == nullptr || !Layer->Visible())
      continue;
    for (const auto &Object : Group->Objects) {
      if (!Object->Visible)
        continue;
      // Still in file coordinates with Y down; ScreenPoint does the flip for every shape below.
      const TVector2 Base = Layer->Offset + Object->Position;
      std::vector<TVector2> Points;
      switch (Object->Primitive) {
      case TTiledObjectPrimitive::topRectangle: {
        // With Y down, the object's position is its top-left corner, so the lower-left corner lies
        // Height further down. On a map 320 high at scale 1 with a zero origin, an object at (10,
        // 20) sized 30 by 40 gives A = (10, 260) and B = (40, 300) in the control, a rectangle
        // with positive sides.
        const TVector2 A = ScreenPoint(Base + TVector2(0, Object->Height));
        const TVector2 B = ScreenPoint(Base + TVector2(Object->Width, 0));
        DrawRectangleOutline(TFloatRectangle{A.X, A.Y, B.X - A.X, B.Y - A.Y}, Color, 1);
        break;
      }
      case TTiledObjectPrimitive::topPoint: {
        const TVector2 P = ScreenPoint(Base);
        DrawPrimitive2D(pmPoints, std::span<const TVector2>(&P, 1), Color);
        break;
      }
      case TTiledObjectPrimitive::topPolygon:
      case TTiledObjectPrimitive::topPolyline:
        // Points is null for other shapes and may be empty; the count check also protects the
        // front() call below.
        if (Object->Points && Object->Points->Count() > 0) {
          for (Int64 I = 0; I < Object->Points->Count(); ++I)
            Points.push_back(ScreenPoint(Base + (*Object->Points)[I]));
          // A line strip doesn't close itself, so a polygon repeats its first point: a triangle is
          // sent as four points. A polyline stays open.
          if (Object->Primitive == TTiledObjectPrimitive::topPolygon)
            Points.push_back(Points.front());
          DrawPrimitive2D(pmLineStrip, Points, Color);
        }
        break;
      case TTiledObjectPrimitive::topEllipse:
        break;
      }
    }
  }
}

void RegisterTiledMapComponents()
{
  // The control is kept for the designs that name it; the transform shows a map in a
  // viewport's world instead.
  auto Control = std::make_unique<TRegisteredComponent>();
  // The control goes through a full info record because it has to set the Obsolete flag; the
  // transform needs just its class and a caption.
  Control->ComponentClass = &TZelmarTiledMapControl::StaticClassInfo();
  Control->Caption = {"Tiled Map Control"};
  Control->Obsolete = true;
  RegisterSerializableComponentInfo(std::move(Control));
  RegisterSerializableComponent(TZelmarTiledMap::StaticClassInfo(), std::string("Tiled Map"));
}

} // namespace zelmar
