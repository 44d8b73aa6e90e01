#include "engine/loaders/tiled_map_components.h"

#include <initializer_list>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/serializable_components.h"
#include "engine/files/uri.h"
#include "engine/loaders/tiled_map.h"
#include "engine/loaders/tiled_x3d.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/callable_delegate.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

bool InNames(const std::string &Name, std::initializer_list<const char *> Names)
{
  for (const char *N : Names)
    if (Name == N)
      return true;
  return false;
}

const char *const LayerIndexNames[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                       "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                       "22", "23", "24", "25", "26", "27", "28", "29", "30"};

} // namespace

constexpr TEnumTypeInfo EnumTypeInfo(TLayerIndex)
{
  return {"TLayerIndex", LayerIndexNames};
}

TZelmarTiledMap::TZelmarTiledMap(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FScene = new TZelmarScene(nullptr);
  FScene->MarkTransient();
  Add(FScene);
  UpdateSmoothScaling();
  FUrlWatch.Init(TSimpleNotifyEvent::Method<&TZelmarTiledMap::ReloadMap>(this));
}

TZelmarTiledMap::~TZelmarTiledMap()
{
  if (FScene != nullptr) {
    Remove(FScene);
    delete FScene; // never owned by a component: this transform is its only holder
    FScene = nullptr;
  }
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
  if (InNames(PropertyName,
              {"Url", "SmoothScaling", "SmoothScalingSafeBorder", "Layers", "ForceTilesetSpacing"}))
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

void TZelmarTiledMap::SetUrl(const std::string &Value)
{
  if (FUrl == Value)
    return;
  FUrlWatch.ChangeUrl(FUrl, Value);
  try {
    ReloadMap();
  } catch (const Exception &E) {
    if (!InsideEditor())
      throw;
    WriteWarning("TZelmarTiledMap",
                 "Failed to load tiledmap \"" + UriDisplay(FUrl) + "\": " + std::string(E.what()));
  }
}

void TZelmarTiledMap::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FSmoothScaling = Value;
  UpdateSmoothScaling();
}

void TZelmarTiledMap::SetSmoothScalingSafeBorder(bool Value)
{
  if (FSmoothScalingSafeBorder == Value)
    return;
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
  Converter.Layers = Cardinal(FLayers.Bits() & 0x7FFFFFFFu);
  Converter.LayersZDistance = FLayersZDistance;
  Converter.ConvertMap();
  FMap = std::move(NewMap);
  FScene->Load(Converter.ReleaseRootNode(), true);
  UpdateSmoothScaling();
  PlayAnimations();
}

void TZelmarTiledMap::UpdateSmoothScaling()
{
  // The converter's textures ask for the default filters; the choice is made here, on
  // their texture properties.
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

TFloatRectangle TZelmarTiledMap::TileRectangle(const TVector2Integer &TilePosition,
                                               Integer TilesetIndex) const
{
  if (!FMap || TilesetIndex < 0 || std::size_t(TilesetIndex) >= FMap->Tilesets.size())
    throw EArgumentException(FormatWithDot("Invalid tileset index %d", {TilesetIndex}));
  const TTileset &Tileset = *FMap->Tilesets[std::size_t(TilesetIndex)];
  const TVector2 P = FMap->TileRenderPosition(TilePosition) +
                     TVector2(Single(Tileset.TileOffset.X), -Single(Tileset.TileOffset.Y));
  return TFloatRectangle(P.X, P.Y, Single(Tileset.TileWidth), Single(Tileset.TileHeight));
}

namespace {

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
  FScene->SetProcessEvents(true);
  for (TTimeSensorNode *Sensor : TimeSensors(*FScene))
    Sensor->Start(true, true, 0);
}

void TZelmarTiledMap::StopAnimations(bool ResetToInitialState)
{
  for (TTimeSensorNode *Sensor : TimeSensors(*FScene)) {
    Sensor->Stop();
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
  return FScene->RootNode() != nullptr ? FScene->RootNode()->DeepCopy() : nullptr;
}

void RegisterTiledMapComponents()
{
  RegisterSerializableComponent(TZelmarTiledMap::StaticClassInfo(), std::string("Tiled Map"));
}

} // namespace zelmar
