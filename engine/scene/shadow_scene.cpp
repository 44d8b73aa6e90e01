// The scene core's support of shadows: the two shadow-map properties and the setup step
// of the rebuild (shadow_map_setup.h does the setup itself), the kept main light for shadow
// volumes and whole-scene manifold answer, and the preparation of resources ahead of
// rendering.

#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/base/timers.h"
#include "engine/files/uri.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shadow_main_light.h"
#include "engine/scene/shadow_map_setup.h"
#include "engine/scene/shape_octree.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

void TZelmarSceneCore::SetShadowMaps(bool Value)
{
  if (FShadowMaps == Value)
    return;
  FShadowMaps = Value;
  // Set before the rebuild is asked for, so that ProcessShadowMaps finds it however soon the
  // rebuild runs. It makes the setup run even when no shape used a shadow map before.
  FShadowMapsProcessingPending = true;
  ScheduleChangedAll();
}

void TZelmarSceneCore::SetShadowMapsDefaultSize(Cardinal Value)
{
  if (FShadowMapsDefaultSize == Value)
    return;
  FShadowMapsDefaultSize = Value;
  // With shadow maps off the size has no effect yet. It is only stored, and switching them on
  // later sets the pending flag and uses it.
  if (FShadowMaps) {
    FShadowMapsProcessingPending = true;
    ScheduleChangedAll();
  }
}

void TZelmarSceneCore::ProcessShadowMaps()
{
  // While maps are in use each rebuild needs the setup again, since the shapes' lists do not
  // survive it. A scene whose last setup gave no shape a map skips the work until the flag is set.
  if (!FShadowMapsProcessingPending && !FShadowMapsUsed)
    return;
  ++FShadowMapsSetupCount;
  ProcessShadowMapsReceivers(FRootNode, *FShapes, FShadowMaps, FShadowMapsDefaultSize, FShadowMapsUsed);
  if (FShadowMapsUsed)
    WriteLogUncategorizedFormat("Scene %s (%s) is using shadow maps", {Name(), UriDisplay(FUrl)});
  // Cleared last, so a setup that raises stays pending.
  FShadowMapsProcessingPending = false;
}

// The scene core's kept main light and whole-scene manifold -------------------------------

const TMainLightForShadows &TZelmarSceneCore::MainLightForShadowsInfo() const
{
  // A search that found nothing is kept as well, with a null Node, so a scene without a main light
  // is not walked at each call.
  if (!FValidities.Contains(TSceneValidity::fvMainLightForShadows)) {
    TMainLightForShadows Found;
    FindMainLightForShadows(*this, Found); // a raise leaves it unknown: the next ask raises again
    FMainLightForShadows = Found;
    FValidities.Include(TSceneValidity::fvMainLightForShadows);
  }
  return FMainLightForShadows;
}

bool TZelmarSceneCore::MainLightForShadows(TVector4 &Position) const
{
  const TMainLightForShadows &Light = MainLightForShadowsInfo();
  if (Light.Node == nullptr)
    return false;
  Position = Light.Position;
  return true;
}

// Works from the kept node and transformation without a traversal, which suits a light whose own
// location or direction changed. A new transformation above the light is not picked up here; that
// needs a new search.
void TZelmarSceneCore::CalculateMainLightForShadowsPosition()
{
  if (FMainLightForShadows.Node != nullptr)
    FMainLightForShadows.Position =
        MainLightForShadowsPosition(*FMainLightForShadows.Node, FMainLightForShadows.Transform);
}

bool TZelmarSceneCore::DetectWholeSceneManifold(bool Recalculate)
{
  // Dropping the flag is enough to force the detection below. Otherwise the kept answer is
  // returned, whether it was true or false.
  if (Recalculate)
    FValidities.Exclude(TSceneValidity::fvDetectedWholeSceneManifold);
  if (!FValidities.Contains(TSceneValidity::fvDetectedWholeSceneManifold)) {
    ++FWholeSceneManifoldDetections;
    const TTimerResult Start = TimerNow();
    const TZelmarProfilerTime Section = Profiler().Start("Calculate DetectedWholeSceneManifold \"" + Name() +
                                                         "\" (" + UriDisplay(FUrl) + ")");
    FDetectedWholeSceneManifold = CalculateWholeSceneManifold();
    Profiler().Stop(Section);
    const double Seconds = TimerSecondsBetween(TimerNow(), Start);
    // Detections of up to a tenth of a second are not logged. The advice to set the property
    // follows only a positive result, since only then would setting it give the same answer.
    if (Seconds > 0.1) {
      WriteLogUncategorizedFormat("Auto-detecting WholeSceneManifold on scene %s %s took %f seconds.",
                                  {Name(), UriDisplay(FUrl), Seconds});
      if (FDetectedWholeSceneManifold)
        WriteLogUncategorized("  Moreover, the detection was successfull. Consider setting "
                              "RenderOptions.WholeSceneManifold to skip this detection in the future.");
    }
    FValidities.Include(TSceneValidity::fvDetectedWholeSceneManifold);
  }
  return FDetectedWholeSceneManifold;
}

// Resources ahead of rendering ------------------------------------------------------------

void TZelmarSceneCore::PrepareResources(TPrepareResourcesOptions Options, TPrepareParams &Params)
{
  // The inherited preparation goes first, then each option adds its own part.
  TZelmarTransform::PrepareResources(Options, Params);
  if (Options.Contains(prBoundingBox))
    (void)LocalBoundingBox();
  if (Options.Contains(prShadowVolume))
    PrepareShapesShadowVolumes();
  if (Options.Contains(prSpatial)) {
    (void)InternalOctreeRendering();
    (void)InternalOctreeDynamicCollisions();
    // Called for the tree it builds and keeps, so the first collision query does not have to wait
    // for it. A shape whose spatial structures do not include triangles returns null and builds
    // nothing.
    for (TShape *Shape : FShapes->TraverseList(false, false, false))
      (void)Shape->InternalOctreeTriangles();
  }
}

} // namespace zelmar
