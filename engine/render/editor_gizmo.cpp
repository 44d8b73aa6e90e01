/*
 * Builds the design-time gizmo from a hidden pickable box, an icon turned to the camera and an
 * optional line drawing, and installs the hooks through which a camera gets one. LocalRender notes
 * whether the camera was orthographic and LocalRayCollision reads that note, so picking follows
 * the last rendering. A camera gizmo starts with empty lines; the second hook fills them later by
 * walking the drawing's node graph down to its coordinates. Bounding boxes are empty while a
 * process-wide counter is above zero.
 */
#include "engine/render/editor_gizmo.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/math/colors.h"
#include "engine/math/vectors.h"
#include "engine/render/image_transform.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/billboard.h"
#include "engine/transform/camera.h"
#include "engine/transform/render_params.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

namespace {

/* Never in the parent's box, not picked, not colliding, no shadow. */
void GizmoPartSetup(TZelmarTransform &T)
{
  T.SetExcludeFromParentBoundingBox(true);
  T.SetPickable(false);
  T.SetCollides(false);
  T.SetCastShadows(false);
}

} // namespace

Integer &GizmoBoundsDisabled()
{
  // A counter rather than a flag lets several TGizmoBoundsOff overlap: the boxes return when the
  // last one is gone.
  static Integer Counter = 0;
  return Counter;
}

TInternalZelmarEditorGizmo::TInternalZelmarEditorGizmo(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  MarkTransient();

  FSelectBox = new TZelmarBox(this);
  FSelectBox->SetSize(TVector3(1, 1, 1));
  // This has to come before the calls below. It turns picking off and takes the box out of the
  // parent's bounds, and for this part both are then switched back on.
  GizmoPartSetup(*FSelectBox);
  FSelectBox->SetVisible(false);
  FSelectBox->SetPickable(true);
  FSelectBox->SetExcludeFromParentBoundingBox(false);
  Add(FSelectBox);

  FGizmoImage = new TZelmarImageTransform(this);
  FGizmoImage->SetSize(TVector2(1, 1));
  FGizmoImage->SetMipmaps(true);
  FGizmoImage->SetExists(false);
  GizmoPartSetup(*FGizmoImage);
  Add(FGizmoImage);

  FGizmoBillboard = new TZelmarBillboard(this);
  // As in an X3D Billboard, a zero axis turns the image fully towards the viewer instead of around
  // one fixed axis.
  FGizmoBillboard->SetAxisOfRotation(TVector3(0, 0, 0));
  FGizmoImage->AddBehavior(FGizmoBillboard);
}

void TInternalZelmarEditorGizmo::SetImageUrl(const std::string &Url)
{
  FGizmoImage->SetUrl(Url);
  FGizmoImage->SetExists(!Url.empty());
}

void TInternalZelmarEditorGizmo::SetVisualization(TX3DRootNode *Node)
{
  // The scene is made at the first call, so a gizmo without a drawing has no such child. Later
  // calls load the new node into the same scene.
  if (!FVisualizationScene) {
    FVisualizationScene = new TZelmarScene(this);
    GizmoPartSetup(*FVisualizationScene);
    Add(FVisualizationScene);
  }
  FVisualizationScene->Load(Node, true);
}

TShapeNode *TInternalZelmarEditorGizmo::CreateLinesShape(TCoordinateNode *&Coordinate)
{
  auto *Lines = TLineSetNode::Create();
  Lines->SetMode(lmPair);
  Coordinate = TCoordinateNode::Create();
  Lines->SetCoord(Coordinate);
  auto *Material = TUnlitMaterialNode::Create();
  Material->SetEmissiveColor(HexToColorRGB("FC9C2D"));
  auto *Appearance = TAppearanceNode::Create();
  Appearance->SetMaterial(Material);
  auto *Shape = TShapeNode::Create();
  Shape->SetGeometry(Lines);
  Shape->SetAppearance(Appearance);
  return Shape;
}

TShapeNode *TInternalZelmarEditorGizmo::CreateLinesShape(const std::vector<TVector3> &Points)
{
  TCoordinateNode *Coordinate;
  TShapeNode *Shape = CreateLinesShape(Coordinate);
  Coordinate->SetPoint(Points);
  return Shape;
}

const TVector3 &TInternalZelmarEditorGizmo::SelectBoxTranslation() const
{
  return FSelectBox->Translation();
}

void TInternalZelmarEditorGizmo::SetSelectBoxTranslation(const TVector3 &Value)
{
  FSelectBox->SetTranslation(Value);
}

TBox3D TInternalZelmarEditorGizmo::LocalBoundingBox() const
{
  if (GizmoBoundsDisabled() > 0)
    return TBox3D::Empty();
  return TZelmarTransform::LocalBoundingBox();
}

void TInternalZelmarEditorGizmo::LocalRender(TRenderParams &Params)
{
  const TRenderingCamera *Rendering = Params.RenderingCamera;
  // Stored before the early return below, so that picking gets the current value even when nothing
  // is drawn. Without a rendering camera it becomes false.
  FOrthographicSeen = Rendering && Rendering->Camera && Rendering->Camera->ProjectionType() == ptOrthographic;
  if (!FOrthographicSeen && Rendering) {
    const TVector3 Origin = Params.Transformation->Transform.MultPoint(TVector3(0, 0, 0));
    // Both points are in world space. The squared distance is compared with 1 squared, which saves
    // a square root.
    if (PointsDistanceSqr(Origin, Rendering->View.Translation) <= 1)
      return;
  }
  TZelmarTransform::LocalRender(Params);
}

std::unique_ptr<TRayCollision>
TInternalZelmarEditorGizmo::LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  // The ray is in the gizmo's own space, so the gizmo stands at the origin. The test mirrors the
  // one in LocalRender, so that a gizmo hidden for being too near does not catch the click.
  if (!FOrthographicSeen && PointsDistanceSqr(RayOrigin, TVector3(0, 0, 0)) <= 1)
    return nullptr;
  return TZelmarTransform::LocalRayCollision(RayOrigin, RayDirection, TrianglesToIgnoreFunc);
}

TInternalZelmarEditorGizmo *CreateEditorGizmo(TZelmarTransform &Parent, const std::string &ImageUrl)
{
  // Callers have to check for nullptr, the normal answer outside the editor.
  if (!InsideEditor())
    return nullptr;
  auto *Gizmo = new TInternalZelmarEditorGizmo(&Parent);
  Gizmo->SetImageUrl(ImageUrl);
  Parent.Add(Gizmo);
  return Gizmo;
}

namespace {

/* The camera's gizmo: no icon, its select box in front of the camera, and a line drawing. */
TZelmarTransform *CreateCameraGizmo(TZelmarCamera &Camera)
{
  TInternalZelmarEditorGizmo *Gizmo = CreateEditorGizmo(Camera, "");
  if (Gizmo == nullptr)
    return nullptr;
  Gizmo->SetIgnoreParentScale(true);
  TCoordinateNode *Coordinate;
  TX3DRootNode *Lines = TX3DRootNode::Create();
  // The lines have no points yet. The returned Coordinate is not kept: SetCameraGizmoLines finds
  // the node again through the scene.
  Lines->AddChildren(TInternalZelmarEditorGizmo::CreateLinesShape(Coordinate));
  Gizmo->SetVisualization(Lines);
  Gizmo->SetSelectBoxTranslation(TVector3(0, 0, -0.5f));
  return Gizmo;
}

/* The Coordinate node of the gizmo's line drawing (the first shape's LineSet). */
TCoordinateNode *GizmoLinesCoordinate(TInternalZelmarEditorGizmo &Gizmo)
{
  TZelmarScene *Scene = Gizmo.VisualizationScene();
  if (Scene == nullptr || Scene->RootNode() == nullptr || Scene->RootNode()->FdChildren->Count() == 0)
    return nullptr;
  // Relies on the graph built by CreateCameraGizmo, with the line shape as the root's first child.
  // A change there needs one here, as a mismatch gives nullptr and the lines silently stay as they
  // are.
  auto *Shape = dynamic_cast<TShapeNode *>(Scene->RootNode()->FdChildren->Items(0));
  auto *Lines = Shape != nullptr ? dynamic_cast<TLineSetNode *>(Shape->Geometry()) : nullptr;
  return Lines != nullptr ? dynamic_cast<TCoordinateNode *>(Lines->Coord()) : nullptr;
}

void SetCameraGizmoLines(TZelmarTransform &Gizmo, const std::vector<TVector3> &Points)
{
  // The hook passes a plain transform, so its type is checked; another kind of transform is
  // ignored.
  if (auto *EditorGizmo = dynamic_cast<TInternalZelmarEditorGizmo *>(&Gizmo))
    if (TCoordinateNode *Coordinate = GizmoLinesCoordinate(*EditorGizmo))
      Coordinate->SetPoint(Points);
}

} // namespace

void InstallCameraGizmo()
{
  CameraGizmoHooks().Create = &CreateCameraGizmo;
  CameraGizmoHooks().SetLines = &SetCameraGizmoLines;
}

void UninstallCameraGizmo()
{
  CameraGizmoHooks().Create = nullptr;
  CameraGizmoHooks().SetLines = nullptr;
}

} // namespace zelmar
