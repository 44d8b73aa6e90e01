#include "engine/loaders/loaders_initialization.h"

#include "engine/loaders/3ds_loader.h"
#include "engine/loaders/animation_frames.h"
#include "engine/loaders/cocos2d_loader.h"
#include "engine/loaders/collada_loader.h"
#include "engine/loaders/geo_loader.h"
#include "engine/loaders/gltf_import.h"
#include "engine/loaders/image_quad.h"
#include "engine/loaders/md3_loader.h"
#include "engine/loaders/material_properties.h"
#include "engine/loaders/obj_loader.h"
#include "engine/loaders/ply_loader.h"
#include "engine/loaders/spine_loader.h"
#include "engine/loaders/sprite_sheet.h"
#include "engine/loaders/stl_loader.h"
#include "engine/loaders/tiled_map_components.h"
#include "engine/loaders/tiled_x3d.h"

namespace zelmar {

void InitializeZelmarLoaders()
{
  InitializeMaterialPropertiesLoading();
  RegisterWavefrontOBJFormat();
  RegisterStlFormat();
  RegisterGltfModelFormats();
  RegisterAnimFramesModelFormat();
  RegisterPlyFormat();
  RegisterGeoFormat();
  Register3dsFormat();
  RegisterMd3Format();
  RegisterColladaFormat();
  RegisterImageAsModelFormat();
  RegisterSpriteSheetFormats();
  RegisterCocos2dFormat();
  RegisterTiledMapFormat();
  RegisterSpineFormat();
  RegisterTiledMapComponents();
}

void FinalizeZelmarLoaders()
{
  FinalizeMaterialPropertiesLoading();
}

} // namespace zelmar
