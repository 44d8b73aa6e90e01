#pragma once
// The editor gizmo: a design-time transform that makes otherwise invisible
// components (lights, the camera, the viewport's grid) visible and selectable in
// a visual editor. It shows an icon that always faces the camera, an optional
// line drawing, and an invisible but pickable box that selects the owner. A
// gizmo is never saved, casts no shadow, does not collide, is hidden when the
// camera is within 1 unit of it, and stays out of the world's bounding box while
// the viewport measures that box. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarBox;
class TZelmarImageTransform;
class TZelmarBillboard;
class TZelmarScene;
class TX3DRootNode;
class TShapeNode;
class TCoordinateNode;

class TInternalZelmarEditorGizmo : public TZelmarTransform {
  ZELMAR_PUBLISHED(TInternalZelmarEditorGizmo, TZelmarTransform)
public:
  explicit TInternalZelmarEditorGizmo(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TInternalZelmarEditorGizmo> &P) { (void)P; }

  /* The icon; an empty URL hides it. */
  void SetImageUrl(const std::string &Url);
  /* Shows Node (the scene takes ownership) as the line drawing; a later call replaces it. */
  void SetVisualization(TX3DRootNode *Node);
  /* A Shape of a LineSet in pairs (each two points one segment), unlit in the
     gizmo colour; Coordinate receives its (empty) coordinates. */
  static TShapeNode *CreateLinesShape(TCoordinateNode *&Coordinate);
  static TShapeNode *CreateLinesShape(const std::vector<TVector3> &Points);

  const TVector3 &SelectBoxTranslation() const;
  void SetSelectBoxTranslation(const TVector3 &Value);

  TZelmarBox *SelectBox() const { return FSelectBox; }
  TZelmarImageTransform *GizmoImage() const { return FGizmoImage; }
  TZelmarBillboard *GizmoBillboard() const { return FGizmoBillboard; }
  /* nullptr until the first SetVisualization. */
  TZelmarScene *VisualizationScene() const { return FVisualizationScene; }
  /* The camera of the last render was orthographic. */
  bool OrthographicSeen() const { return FOrthographicSeen; }

  /* Empty while GizmoBoundsDisabled() is above zero. */
  TBox3D LocalBoundingBox() const override;
  /* Renders the children unless the camera is perspective and within 1 unit. */
  void LocalRender(TRenderParams &Params) override;
  std::unique_ptr<TRayCollision>
  LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;

private:
  TZelmarBox *FSelectBox = nullptr;
  TZelmarImageTransform *FGizmoImage = nullptr;
  TZelmarBillboard *FGizmoBillboard = nullptr;
  TZelmarScene *FVisualizationScene = nullptr;
  bool FOrthographicSeen = false;
};

/* Process-wide counter: while above zero every gizmo has an empty bounding box. The
   viewport raises it around the measure of its whole world (use TGizmoBoundsOff). */
Integer &GizmoBoundsDisabled();

/* Raises GizmoBoundsDisabled for its lifetime (also when the measure throws). */
class TGizmoBoundsOff {
public:
  TGizmoBoundsOff() { ++GizmoBoundsDisabled(); }
  ~TGizmoBoundsOff() { --GizmoBoundsDisabled(); }
  TGizmoBoundsOff(const TGizmoBoundsOff &) = delete;
  TGizmoBoundsOff &operator=(const TGizmoBoundsOff &) = delete;
};

/* The entry for components that show a gizmo (lights, the camera): inside the
   editor, makes a gizmo owned by and added as a child of Parent, with the icon
   ImageUrl (may be empty); outside the editor, does nothing and answers nullptr. */
TInternalZelmarEditorGizmo *CreateEditorGizmo(TZelmarTransform &Parent, const std::string &ImageUrl);

/* Fills CameraGizmoHooks() (camera.h): inside the editor a camera gets a gizmo with its
   select box at (0, 0, -0.5) and lines showing its viewing volume. The render library's
   start-up calls it; UninstallCameraGizmo clears the hooks. */
void InstallCameraGizmo();
void UninstallCameraGizmo();

} // namespace zelmar
