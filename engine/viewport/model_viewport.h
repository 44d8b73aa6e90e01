#pragma once
// One road for showing a model: "zelmar view" shows it in a window and "zelmar render"
// draws the same viewport offscreen, so the picture render writes is what the view
// shows at that moment (the camera, its projection and depth planes, LOD levels, the
// screen-space effects and the ScreenEffect nodes all come from the viewport).
// Main thread only; drawing needs the container's GL context current.

#include "engine/base/base_types.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

class TZelmarScene;

/* A container of a fixed size drawing into the GL context that is current (a hidden
   window's): its controls render offscreen and SaveScreenRect reads the back buffer. */
class TZelmarOffscreenContainer : public TZelmarContainer {
public:
  TZelmarOffscreenContainer(Integer AWidth, Integer AHeight);
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  bool GLInitialized() const override { return true; }

private:
  Integer FWidth, FHeight;
};

/* A full-size viewport showing one model: the camera is placed automatically on the
   first frame (at the bound viewpoint, the one the scene's InitialViewpointIndex chose),
   the navigation follows the model's NavigationInfo. A model without a viewpoint is
   framed whole, and then a perspective near plane is kept at least half-way from the
   camera to the model's bounding sphere while the camera is outside it (so depth steps
   at the model stay fine: a 2D map puts its drawing order in depth steps of
   1 / (cells in the map)); nearer, the camera's own plane holds. */
class TZelmarModelViewport : public TZelmarAutoNavigationViewport {
public:
  explicit TZelmarModelViewport(TComponent *AOwner);
  /* Puts Scene (loaded, in no world yet) into the world as the model shown. */
  void ShowModel(TZelmarScene *Scene);
  TZelmarScene *Model() const { return FModel; }
  /* The opening frames in Container (the viewport in it): a frame places the camera; a
     model without a viewpoint is then framed so that its bounding sphere fills the
     smaller side of the container; an update lets the world learn the camera (LOD
     levels, billboards, sensors). The next frame drawn (SaveScreenRect) is the model's
     first picture. */
  void ShowFirstFrames(TZelmarContainer &Container);

private:
  void ModelProjection(TProjection &Projection);
  TZelmarScene *FModel = nullptr;
  /* The camera framed the whole model (it has no viewpoint): the near plane follows it. */
  bool FFramed = false;
};

} // namespace zelmar
