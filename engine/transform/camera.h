#pragma once
// TZelmarCamera: the transform a viewport looks through. Its world position,
// direction and up are the view; on top of the transform it keeps the
// projection settings (type, near, far, TZelmarPerspective and
// TZelmarOrthographic), the gravity up used by navigation, the projection
// matrix and frustum the viewport gives it each frame, and a linear view
// animation. InternalProjection turns the settings, the viewport size and the
// world's box into the projection the viewport renders with. Main thread only.

#include <string>
#include <vector>

#include "engine/math/frustum.h"
#include "engine/math/projection.h"
#include "engine/math/rectangles.h"
#include "engine/transform/projection_settings.h"
#include "engine/transform/transform.h"

namespace zelmar {

/* The camera of a viewport. Projection types: ptOrthographic, ptPerspective. */
class TZelmarCamera : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarCamera, TZelmarTransform)
public:
  /* Produces no editor gizmo outside the editor. */
  explicit TZelmarCamera(TComponent *AOwner);
  ~TZelmarCamera() override;
  static void PublishProperties(TPropertyBuilder<TZelmarCamera> &P);
  /* The same initialisation, never with a gizmo (for cameras a viewport makes itself). */
  static TZelmarCamera *InternalCreateNonDesign(TComponent *AOwner);

  /* Near clipping distance; 0 or less: automatic. */
  Single ProjectionNear() const { return FProjectionNear; }
  void SetProjectionNear(Single Value);
  /* Far clipping distance; 0 or less: automatic (perspective: no far plane). */
  Single ProjectionFar() const { return FProjectionFar; }
  void SetProjectionFar(Single Value);
  TProjectionType ProjectionType() const { return FProjectionType; }
  void SetProjectionType(TProjectionType Value);
  TZelmarPerspective *Perspective() const { return FPerspective; }
  TZelmarOrthographic *Orthographic() const { return FOrthographic; }
  TZelmarVector3Persistent *GravityUpPersistent() const { return FGravityUpPersistent; }

  /* World up for gravity and navigation; stored normalized (a zero vector as it is). */
  const TVector3 &GravityUp() const { return FGravityUp; }
  void SetGravityUp(const TVector3 &Value);
  /* SetWorldView with AdjustUp, then SetGravityUp. */
  void SetWorldView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                    const TVector3 &AGravityUp);
  using TZelmarTransform::SetWorldView;

  /* Look-direction matrix of the world view, its rotation part, and its inverse
     (raises Exception when it cannot be inverted). */
  TMatrix4 ViewMatrix() const;
  TMatrix4 ViewRotationMatrix() const;
  TMatrix4 InverseViewMatrix() const;
  const TMatrix4 &ProjectionMatrix() const { return FProjectionMatrix; }
  /* Stores the matrix and recomputes ViewFrustum from it and ViewMatrix. */
  void SetProjectionMatrix(const TMatrix4 &Value);
  const TFrustum &ViewFrustum() const { return FViewFrustum; }
  /* The primary ray through WindowPosition (container pixels) of ViewportRect. */
  void ScreenRay(const TFloatRectangle &ViewportRect, const TVector2 &WindowPosition,
                 const TProjection &Projection, TVector3 &RayOrigin, TVector3 &RayDirection) const;

  /* Moves the world view linearly to the target over Time seconds. */
  void AnimateTo(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp, double Time);
  void AnimateTo(const TZelmarCamera &OtherCamera, double Time);
  bool Animating() const { return FAnimating; }

  /* The values the last InternalProjection computed (the property values before any). */
  Single EffectiveProjectionNear() const;
  Single EffectiveProjectionFar() const;
  void InternalSetEffectiveProjection(Single ANear, Single AFar);
  /* The projection for a viewport of ViewportWidth x ViewportHeight (unscaled
     UI units), with the world's box from the providers. */
  virtual void InternalProjection(TProjection &Projection, const TBox3DEvent &BoxWithoutGizmos,
                                  const TBox3DEvent &BoxWithExcluded, Single ViewportWidth,
                                  Single ViewportHeight);

  /* Copies the view and projection settings of another camera through the setters. */
  void Assign(TPersistent *Source) override;
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void CollectDesignInfo(std::vector<std::string> &Lines) override;
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;
  void VisibleChangeHere(TVisibleChanges Changes) override;
  /* With a gizmo, its lines follow the effective projection first. */
  void LocalRender(TRenderParams &Params) override;
  /* The design-time gizmo drawing the viewing volume: made (through CameraGizmoHooks) only
     inside the editor and not for InternalCreateNonDesign; nullptr elsewhere. */
  TZelmarTransform *InternalGizmo() const { return FGizmo; }

  /* Installed by the viewport that shows this camera. */
  using TCameraCallback = void (*)(TZelmarCamera *Camera, void *Data);
  struct TViewportCallback {
    TCameraCallback Proc = nullptr;
    void *Data = nullptr;
  };
  TViewportCallback OnCameraChanged, OnBoundViewpointChanged, OnBoundViewpointVectorsChanged,
      OnBoundNavigationInfoChanged;

private:
  TZelmarCamera(TComponent *AOwner, bool WithGizmo);
  /* Gives the gizmo's lines the effective projection, when it changed. */
  void UpdateGizmoCoord();
  void SettingChanged(TObject *Sender);
  TVector3 GetGravityUpValue() { return FGravityUp; }
  void SetGravityUpValue(const TVector3 &Value) { SetGravityUp(Value); }

  Single FProjectionNear = 0;
  Single FProjectionFar = 0;
  TProjectionType FProjectionType = ptPerspective;
  TZelmarPerspective *FPerspective = nullptr;
  TZelmarOrthographic *FOrthographic = nullptr;
  TZelmarVector3Persistent *FGravityUpPersistent = nullptr;
  TVector3 FGravityUp{0, 1, 0};
  TMatrix4 FProjectionMatrix = TMatrix4::Identity();
  TFrustum FViewFrustum{};
  Single FEffectiveProjectionNear = 0;
  Single FEffectiveProjectionFar = 0;
  bool FAnimating = false;
  double FAnimationEndTime = 0;
  double FAnimationCurrentTime = 0;
  TViewVectors FAnimationBegin{};
  TViewVectors FAnimationEnd{};
  TZelmarTransform *FGizmo = nullptr;
  /* The projection the gizmo's lines show (Valid false: none yet). */
  struct {
    bool Valid = false;
    Single Near = 0, Far = 0;
    TFloatRectangle Rect = TFloatRectangle::Empty();
    TVector2 FieldOfView{0, 0};
  } FGizmoCache;
};

/* The line pairs of a camera gizmo for the effective projection: the near rectangle at
   z = -d (perspective: d = max(Near, 1), half sizes tan(FieldOfView / 2) d; orthographic:
   d = Near, the corners of Rect), an "up" triangle on its top edge and, perspective, four
   lines from the origin to the near corners (20 points) or, orthographic, the far
   rectangle at z = -Far and the four lines joining the two (28 points). */
std::vector<TVector3> CameraGizmoLinePoints(TProjectionType ProjectionType, Single Near, Single Far,
                                            const TFloatRectangle &Rect, const TVector2 &FieldOfView);

/* Filled by the render library's start-up (the gizmo lives there). */
struct TCameraGizmoHooks {
  /* Makes Camera's gizmo (owned by the camera, IgnoreParentScale, a child) with a line
     drawing; nullptr when none can be made. */
  TZelmarTransform *(*Create)(TZelmarCamera &Camera) = nullptr;
  /* Replaces the points of the gizmo's line drawing (pairs of points). */
  void (*SetLines)(TZelmarTransform &Gizmo, const std::vector<TVector3> &Points) = nullptr;
};
TCameraGizmoHooks &CameraGizmoHooks();

/* The horizontal and vertical angles of view (radians) of a perspective with
   FieldOfView along FieldOfViewAxis in a WindowWidth x WindowHeight viewport. */
TVector2 ViewpointAngleOfView(TFieldOfViewAxis FieldOfViewAxis, Single FieldOfView, Single WindowWidth,
                              Single WindowHeight);

} // namespace zelmar
