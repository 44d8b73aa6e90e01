/*
 * Connects the individual loaders to the model format registry at start-up, then installs the
 * function that loads node sequences. Material properties loading is set up before the first
 * format is registered. Shutdown clears the sequence function first and the material properties
 * last, the reverse of the start-up order.
 */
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
#include "engine/x3d/core/x3d_load.h"

namespace zelmar {

void InitializeZelmarLoaders()
{
  InitializeMaterialPropertiesLoading();
  // The registry keeps this order (file-dialog filters list the formats in it).
  RegisterAnimFramesModelFormat();
  RegisterGeoFormat();
  Register3dsFormat();
  RegisterWavefrontOBJFormat();
  RegisterColladaFormat();
  RegisterSpineFormat();
  RegisterStlFormat();
  RegisterPlyFormat();
  RegisterMd3Format();
  RegisterGltfModelFormats();
  RegisterImageAsModelFormat();
  RegisterCocos2dFormat();
  RegisterSpriteSheetFormats();
  RegisterTiledMapFormat();
  RegisterTiledMapComponents();
  // Set after the formats are registered. FinalizeZelmarLoaders puts nullptr back, so the pointer
  // does not outlive the loaders' shutdown.
  SetLoadNodeSequenceFunction(&LoadNodeSequence);
}

void FinalizeZelmarLoaders()
{
  SetLoadNodeSequenceFunction(nullptr);
  FinalizeMaterialPropertiesLoading();
}

} // namespace zelmar
