#include "engine/viewport/viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gl/render_context.h"
#include "engine/render/render_caches.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/orientation.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/walk_navigation.h"

namespace zelmar {

namespace {

/* Every scene of the tree under Transform that exists, depth first. */
void CollectScenes(TZelmarTransform *Transform, std::vector<TZelmarScene *> &Scenes)
{
  if (Transform == nullptr || !Transform->Exists())
    return;
  if (auto *Scene = dynamic_cast<TZelmarScene *>(Transform))
    Scenes.push_back(Scene);
  for (Integer I = 0; I < Transform->Count(); ++I)
    CollectScenes(Transform->Items(I), Scenes);
}

} // namespace

TNavigationType NavigationTypeFromTypes(const std::vector<std::string> &Types)
{
  for (const std::string &T : Types) {
    if (T == "WALK")
      return TNavigationType::ntWalk;
    if (T == "FLY")
      return TNavigationType::ntFly;
    if (T == "NONE")
      return TNavigationType::ntNone;
    if (T == "EXAMINE")
      return TNavigationType::ntExamine;
    if (T == "LOOKAT") {
      WriteWarning("X3D", "TODO: Navigation type \"LOOKAT\" is not yet supported, treating like \"EXAMINE\"");
      return TNavigationType::ntExamine;
    }
    if (T == "ARCHITECTURE" || T == "TURNTABLE")
      return TNavigationType::ntTurntable;
    if (T == "2D" || T == "PLANE" || T == "PLANE_create3000.de" || T == "PLANE_create3000.github.io")
      return TNavigationType::nt2D;
    if (T == "ANY")
      continue;
    WriteWarning("X3D", "Unknown NavigationInfo.type \"" + T + "\"");
  }
  return TNavigationType::ntExamine;
}

TZelmarRootTransform::TZelmarRootTransform(TComponent *AOwner) : TZelmarAbstractRootTransform(AOwner) {}

bool TZelmarRootTransform::ShapeIsTransparent(TObject *, PTriangle)
{
  return false;
}

TZelmarViewport::TZelmarViewport(TComponent *AOwner)
    : TZelmarUserInterface(AOwner), FCache(std::make_unique<TRendererCache>())
{
  FItems = new TZelmarRootTransform(this);
  FItems->SetName("Items");
  FCamera = TZelmarCamera::InternalCreateNonDesign(this);
  FItems->Add(FCamera);
  FItems->SetMainCamera(FCamera);
}

TZelmarViewport::~TZelmarViewport()
{
  // The scenes' GL resources refer to this viewport's cache.
  GLContextClose();
}

TZelmarNavigation *TZelmarViewport::Navigation() const
{
  for (Integer I = ControlsCount() - 1; I >= 0; --I)
    if (auto *N = dynamic_cast<TZelmarNavigation *>(Controls(I)))
      return N;
  return nullptr;
}

void TZelmarViewport::SetNavigation(TZelmarNavigation *Value)
{
  for (Integer I = ControlsCount() - 1; I >= 0; --I)
    if (auto *N = dynamic_cast<TZelmarNavigation *>(Controls(I)))
      RemoveControl(N);
  if (Value != nullptr)
    InsertBack(Value);
}

TZelmarScene *TZelmarViewport::FirstScene() const
{
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  return Scenes.empty() ? nullptr : Scenes.front();
}

TNavigationType TZelmarViewport::NavigationType() const
{
  TZelmarNavigation *N = Navigation();
  if (N == nullptr || N->Input().Empty())
    return TNavigationType::ntNone;
  if (dynamic_cast<TZelmar2DNavigation *>(N) != nullptr)
    return TNavigationType::nt2D;
  if (auto *E = dynamic_cast<TZelmarExamineNavigation *>(N))
    return E->Turntable() ? TNavigationType::ntTurntable : TNavigationType::ntExamine;
  if (auto *W = dynamic_cast<TZelmarWalkNavigation *>(N))
    return W->Gravity ? TNavigationType::ntWalk : TNavigationType::ntFly;
  return TNavigationType::ntNone;
}

TBox3D TZelmarViewport::ItemsBoundingBox() const
{
  TBox3D Box = TBox3D::Empty();
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes) {
    const TBox3D Local = Scene->LocalBoundingBox();
    if (!Local.IsEmpty())
      Box = Box + Local.Transform(Scene->WorldTransform());
  }
  return Box;
}

void TZelmarViewport::AssignDefaultCamera()
{
  FAutoCamera = false;
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes) {
    TProjectionType ProjectionType;
    TVector3 P, D, U, G;
    if (Scene->GetViewpoint(ProjectionType, P, D, U, G) == nullptr)
      continue;
    const TRenderCamera C = SceneCamera(*Scene, 1);
    const TMatrix4 &M = Scene->WorldTransform();
    FCamera->SetWorldView(M.MultPoint(C.Position), M.MultDirection(C.Direction), M.MultDirection(C.Up),
                          M.MultDirection(G));
    return;
  }
  const TBox3D Box = ItemsBoundingBox();
  TVector3 Position, Direction, Up, GravityUp;
  CameraViewpointForWholeScene(Box, 2, 1, false, true, Position, Direction, Up, GravityUp);
  FCamera->SetWorldView(Position, Direction, Up, GravityUp);
}

void TZelmarViewport::ApplyProjection(const TRectangle &Rect)
{
  if (FAutoCamera)
    AssignDefaultCamera();
  RenderContext()->SetViewport(Rect);
  const Single W = std::max(EffectiveWidthWithoutBorder(), 1.0f);
  const Single H = std::max(EffectiveHeightWithoutBorder(), 1.0f);
  const TBox3DEvent Box = TBox3DEvent::Method<&TZelmarViewport::BoxProvider>(this);
  FCamera->InternalProjection(FProjection, Box, Box, W, H);
  const Single Aspect = Single(Rect.Width) / Single(Rect.Height);
  FCamera->SetProjectionMatrix(FProjection.Matrix(Aspect));
  RenderContext()->SetProjectionMatrix(FCamera->ProjectionMatrix());
}

void TZelmarViewport::Render()
{
  const TRectangle Rect = RenderRect().Round();
  if (Rect.Width <= 0 || Rect.Height <= 0)
    return;
  ApplyProjection(Rect);
  // The clear must not reach outside the rectangle.
  const bool Scissor = Container() == nullptr || !Rect.Equals(ContainerRect());
  if (Scissor)
    RenderContext()->ScissorEnable(Rect);
  RenderContext()->Clear({cbColor, cbDepth}, FBackgroundColor);

  TRenderCamera RenderCamera;
  FCamera->GetWorldView(RenderCamera.Position, RenderCamera.Direction, RenderCamera.Up);
  RenderCamera.Matrix = FCamera->ViewMatrix();
  RenderCamera.ProjectionMatrix = FCamera->ProjectionMatrix();
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  TRenderer Renderer(*FCache);
  for (TZelmarScene *Scene : Scenes)
    Scene->Render(Renderer, RenderCamera, Scene->WorldTransform());

  if (Scissor)
    RenderContext()->ScissorDisable();
}

void TZelmarViewport::GLContextClose()
{
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes)
    Scene->GLContextClose();
  TZelmarUserInterface::GLContextClose();
}

void TZelmarViewport::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  if (FItems->Paused())
    return;
  TRemoveType RemoveMe = rtNone;
  if (FItems->Exists())
    FItems->Update(SecondsPassed * FItems->TimeScale(), RemoveMe);
  if (FItems->VisibleChangeCounter() > FLastVisibleChange) {
    FLastVisibleChange = FItems->VisibleChangeCounter();
    VisibleChange({chRender});
  }
}

// TZelmarAutoNavigationViewport ----------------------------------------------------

TZelmarExamineNavigation *TZelmarAutoNavigationViewport::OwnExamineNavigation()
{
  if (FOwnExamine == nullptr)
    FOwnExamine = new TZelmarExamineNavigation(this);
  return FOwnExamine;
}

TZelmarWalkNavigation *TZelmarAutoNavigationViewport::OwnWalkNavigation()
{
  if (FOwnWalk == nullptr)
    FOwnWalk = new TZelmarWalkNavigation(this);
  return FOwnWalk;
}

TZelmar2DNavigation *TZelmarAutoNavigationViewport::Own2DNavigation()
{
  if (FOwn2D == nullptr)
    FOwn2D = new TZelmar2DNavigation(this);
  return FOwn2D;
}

void TZelmarAutoNavigationViewport::SetNavigationType(TNavigationType Value)
{
  if (FSettingType)
    return;
  FSettingType = true;
  switch (Value) {
  case TNavigationType::ntExamine:
  case TNavigationType::ntTurntable: {
    TZelmarExamineNavigation *N = OwnExamineNavigation();
    if (Navigation() != N)
      SetNavigation(N);
    N->SetInput(AllNavigationInputs);
    N->SetTurntable(Value == TNavigationType::ntTurntable);
    break;
  }
  case TNavigationType::ntWalk:
  case TNavigationType::ntFly:
  case TNavigationType::ntNone: {
    TZelmarWalkNavigation *N = OwnWalkNavigation();
    if (Navigation() != N)
      SetNavigation(N);
    N->SetInput(Value == TNavigationType::ntNone ? TNavigationInputs() : AllNavigationInputs);
    N->RotationsFollowGravityUp = true;
    N->MovesFollowGravityUp = Value == TNavigationType::ntWalk;
    N->Gravity = Value == TNavigationType::ntWalk;
    break;
  }
  case TNavigationType::nt2D:
    if (Navigation() != Own2DNavigation())
      SetNavigation(Own2DNavigation());
    break;
  default:
    FSettingType = false;
    throw EInternalError("TZelmarViewport.SetNavigationType: Value?");
  }
  FSettingType = false;
}

void TZelmarAutoNavigationViewport::ApplyNavigationSettings(const TZelmarScene &Scene)
{
  const TZelmarSceneCore::TNavigationSettings S = Scene.NavigationSettings();
  const TMatrix4 &M = Scene.WorldTransform();
  for (TZelmarExamineNavigation *E :
       {OwnExamineNavigation(), static_cast<TZelmarExamineNavigation *>(Own2DNavigation())}) {
    E->SetRadius(S.Radius);
    E->SetAutoCenterOfRotation(S.AutoCenterOfRotation);
    E->SetCenterOfRotation(M.MultPoint(S.CenterOfRotation));
  }
  TZelmarWalkNavigation *W = OwnWalkNavigation();
  W->SetRadius(S.Radius);
  W->PreferredHeight = S.PreferredHeight;
  W->ClimbHeight = S.ClimbHeight;
  W->HeadBobbing = S.HeadBobbing;
  W->HeadBobbingTime = S.HeadBobbingTime;
  W->MoveSpeed = S.MoveSpeed;
  W->ClampPreferredHeight();
}

void TZelmarAutoNavigationViewport::AssignDefaultNavigation()
{
  TZelmarScene *Scene = FirstScene();
  if (Scene == nullptr) {
    OwnExamineNavigation()->SetRadius(0.1f);
    SetNavigation(OwnExamineNavigation());
    return;
  }
  SetNavigationType(NavigationTypeFromTypes(Scene->NavigationSettings().Types));
  ApplyNavigationSettings(*Scene);
}

void TZelmarAutoNavigationViewport::ApplyProjection(const TRectangle &Rect)
{
  if (FAutoNavigation && Navigation() == nullptr)
    AssignDefaultNavigation();
  TZelmarViewport::ApplyProjection(Rect);
}

} // namespace zelmar
