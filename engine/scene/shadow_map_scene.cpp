// The scene core's part of shadow maps: its two properties and the setup step of the
// rebuild (shadow_map_setup.h does the setup itself).

#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shadow_map_setup.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

void TZelmarSceneCore::SetShadowMaps(bool Value)
{
  if (FShadowMaps == Value)
    return;
  FShadowMaps = Value;
  FShadowMapsProcessingPending = true;
  ScheduleChangedAll();
}

void TZelmarSceneCore::SetShadowMapsDefaultSize(Cardinal Value)
{
  if (FShadowMapsDefaultSize == Value)
    return;
  FShadowMapsDefaultSize = Value;
  if (FShadowMaps) {
    FShadowMapsProcessingPending = true;
    ScheduleChangedAll();
  }
}

void TZelmarSceneCore::ProcessShadowMaps()
{
  if (!FShadowMapsProcessingPending && !FShadowMapsUsed)
    return;
  ++FShadowMapsSetupCount;
  ProcessShadowMapsReceivers(FRootNode, *FShapes, FShadowMaps, FShadowMapsDefaultSize, FShadowMapsUsed);
  if (FShadowMapsUsed)
    WriteLogUncategorizedFormat("Scene %s (%s) is using shadow maps", {Name(), UriDisplay(FUrl)});
  FShadowMapsProcessingPending = false;
}

} // namespace zelmar
