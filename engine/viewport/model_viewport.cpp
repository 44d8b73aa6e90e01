#include "engine/viewport/model_viewport.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"

namespace zelmar {

TZelmarOffscreenContainer::TZelmarOffscreenContainer(Integer AWidth, Integer AHeight)
    : TZelmarContainer(nullptr), FWidth(AWidth), FHeight(AHeight)
{
}

TZelmarModelViewport::TZelmarModelViewport(TComponent *AOwner) : TZelmarAutoNavigationViewport(AOwner)
{
  SetFullSize(true);
  SetAutoNavigation(true);
  OnProjection = TProjectionEvent::Method<&TZelmarModelViewport::ModelProjection>(this);
}

void TZelmarModelViewport::ShowModel(TZelmarScene *Scene)
{
  FModel = Scene;
  // The camera starts at the model's viewpoint (or a view of the whole model) and
  // follows the viewpoints it binds.
  SetAutoCamera(true);
  Items()->Add(Scene);
  AssignDefaultNavigation();
}

void TZelmarModelViewport::ModelProjection(TProjection &Projection)
{
  TZelmarCamera *Cam = EffectiveCamera();
  if (!FFramed || Projection.ProjectionType != ptPerspective || Cam == nullptr || FModel == nullptr)
    return;
  const TBox3D Box = ItemsBoundingBox();
  if (Box.IsEmpty())
    return;
  TVector3 Position, Direction, Up;
  Cam->GetWorldView(Position, Direction, Up);
  const Single Gap = (Position - Box.Center()).Length() - Box.Size().Length() / 2;
  if (std::isfinite(Gap) && Gap / 2 > Projection.ProjectionNear &&
      (Projection.ProjectionFar == 0 || Gap < Projection.ProjectionFar))
    Projection.ProjectionNear = Gap / 2;
}

void TZelmarModelViewport::ShowFirstFrames(TZelmarContainer &Container)
{
  // A first frame and an update: the camera is placed when the first frame is drawn,
  // and the world learns it on the next update.
  Container.EventUpdate();
  Container.EventBeforeRender();
  Container.EventRender();
  // Without a viewpoint, the whole model with its bounding sphere filling the smaller
  // side of the container.
  TProjectionType ProjectionType;
  TVector3 Position, Direction, Up, GravityUp;
  if (FModel != nullptr &&
      FModel->GetViewpoint(ProjectionType, Position, Direction, Up, GravityUp) == nullptr &&
      !FModel->LocalBoundingBox().IsEmpty() && Camera() != nullptr && Container.Height() > 0) {
    const TRenderCamera C = SceneCamera(*FModel, Single(Container.Width()) / Single(Container.Height()));
    const TMatrix4 &M = FModel->WorldTransform();
    // A box reaching infinity gives no camera: the viewport's stays.
    const auto Finite = [](const TVector3 &V) {
      return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
    };
    if (Finite(C.Position) && Finite(C.Direction) && Finite(C.Up)) {
      Camera()->SetWorldView(M.MultPoint(C.Position), M.MultDirection(C.Direction), M.MultDirection(C.Up),
                             M.MultDirection(C.Up));
      FFramed = true;
    }
  }
  Container.EventUpdate();
}

} // namespace zelmar
