/*
 * Turns a transform's world view and a set of projection settings into what a viewport needs: view
 * matrices, near and far distances, angles of view and pick rays. Changes to the projection
 * properties and the two settings sub-objects end in VisibleChangeHere, which calls the viewport's
 * OnCameraChanged. InternalProjection resolves automatic values and stores the effective ones,
 * which the getters, the design info and the editor gizmo read. SetProjectionMatrix builds the
 * frustum from the view at that moment, so it belongs after the frame's view changes. Update
 * advances the animation begun by AnimateTo.
 */
#include "engine/transform/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/rays.h"
#include "engine/math/vectors.h"
#include "engine/math/vectors_free_functions.h"

namespace zelmar {

// The given angle applies along one axis and the other is derived from the window's aspect ratio.
// In an 800 x 600 window faSmallest picks Vertical: the height keeps the angle and the width gets
// it adjusted by 800 / 600. A square window takes Vertical under both faSmallest and faLargest.
TVector2 ViewpointAngleOfView(TFieldOfViewAxis FieldOfViewAxis, Single FieldOfView, Single WindowWidth,
                              Single WindowHeight)
{
  // Keep the angle inside (0, pi): beyond it the tangents flip.
  constexpr Single MinAngle = 0.01f;
  const Single MaxAngle = std::numbers::pi_v<Single> - 0.01f;
  // NaN is tested first because std::clamp would hand it through unchanged.
  const Single Angle = std::isnan(FieldOfView) ? TZelmarPerspective::DefaultFieldOfView
                                               : std::clamp(FieldOfView, MinAngle, MaxAngle);
  // The negated comparisons catch NaN sizes as well as zero and negative ones, so both divisions
  // below have a positive divisor.
  if (!(WindowWidth > 0) || !(WindowHeight > 0))
    return TVector2(Angle, Angle);
  const auto Horizontal = [&]() {
    return TVector2(Angle, AdjustViewAngleRadToAspectRatio(Angle, WindowHeight / WindowWidth));
  };
  const auto Vertical = [&]() {
    return TVector2(AdjustViewAngleRadToAspectRatio(Angle, WindowWidth / WindowHeight), Angle);
  };
  switch (FieldOfViewAxis) {
  case faSmallest:
    return WindowWidth < WindowHeight ? Horizontal() : Vertical();
  case faLargest:
    return WindowWidth > WindowHeight ? Horizontal() : Vertical();
  case faHorizontal:
    return Horizontal();
  case faVertical:
    return Vertical();
  }
  return Vertical();
}

TZelmarCamera::TZelmarCamera(TComponent *AOwner) : TZelmarCamera(AOwner, InsideEditor()) {}

// The sub-objects get this camera as their owner; the defaulted destructor deletes none of them
// itself.
TZelmarCamera::TZelmarCamera(TComponent *AOwner, bool WithGizmo) : TZelmarTransform(AOwner)
{
  SetOrientation(otUpYDirectionMinusZ);
  FViewFrustum.Init(FProjectionMatrix);
  FPerspective = new TZelmarPerspective(this);
  FPerspective->SetName("Perspective");
  FPerspective->SetSubComponent(true);
  FPerspective->OnChange = TNotifyEvent::Method<&TZelmarCamera::SettingChanged>(this);
  FOrthographic = new TZelmarOrthographic(this);
  FOrthographic->SetName("Orthographic");
  FOrthographic->SetSubComponent(true);
  FOrthographic->OnChange = TNotifyEvent::Method<&TZelmarCamera::SettingChanged>(this);
  // Has to follow the creation of FPerspective and FOrthographic, since UpdateGizmoCoord reads
  // both. Create may return nullptr, which UpdateGizmoCoord accepts.
  if (WithGizmo && CameraGizmoHooks().Create != nullptr) {
    FGizmo = CameraGizmoHooks().Create(*this);
    UpdateGizmoCoord();
  }
  FGravityUpPersistent = new TZelmarVector3Persistent(this);
  FGravityUpPersistent->SetName("GravityUpPersistent");
  FGravityUpPersistent->SetSubComponent(true);
  // The published vector works through these callbacks on FGravityUp, so there is one value to
  // keep, and a write through it is normalized by SetGravityUp.
  FGravityUpPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarCamera::GetGravityUpValue>(this));
  FGravityUpPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarCamera::SetGravityUpValue>(this));
  FGravityUpPersistent->SetDefaultValue(TVector3(0, 1, 0));
}

TZelmarCamera::~TZelmarCamera() = default;

TZelmarCamera *TZelmarCamera::InternalCreateNonDesign(TComponent *AOwner)
{
  return new TZelmarCamera(AOwner, false);
}

// The function-local static is built on the first call, so start-up code can fill the hooks
// whatever the order in which static objects are initialised.
TCameraGizmoHooks &CameraGizmoHooks()
{
  static TCameraGizmoHooks Hooks;
  return Hooks;
}

// Works in camera space, looking along -Z with Y up. Corners run bottom left, bottom right, top
// right, top left; the (I + 1) % 4 loops and the top edge from C[3] to C[2] rely on that order.
std::vector<TVector3> CameraGizmoLinePoints(TProjectionType ProjectionType, Single Near, Single Far,
                                            const TFloatRectangle &Rect, const TVector2 &FieldOfView)
{
  TVector2 C[4];
  Single D;
  switch (ProjectionType) {
  case ptPerspective: {
    // A near distance such as 0.06 would make the pyramid tiny, so it is drawn at least 1 deep;
    // with an angle of pi / 2 the half size is then tan(pi / 4) * 1 = 1.
    D = std::max(Near, 1.0f);
    const Single HX = std::tan(FieldOfView.X / 2) * D, HY = std::tan(FieldOfView.Y / 2) * D;
    C[0] = {-HX, -HY};
    C[1] = {HX, -HY};
    C[2] = {HX, HY};
    C[3] = {-HX, HY};
    break;
  }
  case ptOrthographic:
    D = Near;
    C[0] = {Rect.Left, Rect.Bottom};
    C[1] = {Rect.Right(), Rect.Bottom};
    C[2] = {Rect.Right(), Rect.Top()};
    C[3] = {Rect.Left, Rect.Top()};
    break;
  default:
    throw EInternalError("TZelmarCamera.UpdateGizmoCoord:ProjectionType?");
  }
  const auto NearPoint = [&](const TVector2 &P) { return TVector3(P.X, P.Y, -D); };
  const auto FarPoint = [&](const TVector2 &P) { return TVector3(P.X, P.Y, -Far); };
  const Single EdgeX = C[2].X - C[3].X;
  // The triangle stands on the middle fifth of the top edge. For an edge from x = -1 to 1, A and B
  // lie at -0.2 and 0.2 and the apex is 0.2 above the edge.
  const TVector3 A(C[3].X + 0.4f * EdgeX, C[2].Y, -D), B(C[3].X + 0.6f * EdgeX, C[2].Y, -D);
  const TVector3 Apex(C[3].X + 0.5f * EdgeX, C[2].Y + 0.5f * PointsDistance(A, B), -D);
  std::vector<TVector3> Points;
  const TVector3 Origin(0, 0, 0);
  switch (ProjectionType) {
  case ptPerspective:
    for (int I = 0; I < 4; ++I)
      Points.insert(Points.end(), {Origin, NearPoint(C[I])});
    for (int I = 0; I < 4; ++I)
      Points.insert(Points.end(), {NearPoint(C[I]), NearPoint(C[(I + 1) % 4])});
    break;
  case ptOrthographic:
    for (int I = 0; I < 4; ++I)
      Points.insert(Points.end(), {NearPoint(C[I]), NearPoint(C[(I + 1) % 4])});
    for (int I = 0; I < 4; ++I)
      Points.insert(Points.end(), {FarPoint(C[I]), FarPoint(C[(I + 1) % 4])});
    for (int I = 0; I < 4; ++I)
      Points.insert(Points.end(), {NearPoint(C[I]), FarPoint(C[I])});
    break;
  default:
    throw EInternalError("TZelmarCamera.UpdateGizmoCoord:ProjectionType 2?");
  }
  Points.insert(Points.end(), {A, Apex, Apex, B});
  return Points;
}

void TZelmarCamera::UpdateGizmoCoord()
{
  if (FGizmo == nullptr || CameraGizmoHooks().SetLines == nullptr)
    return;
  const Single Near = EffectiveProjectionNear(), Far = EffectiveProjectionFar();
  const TFloatRectangle &Rect = FOrthographic->EffectiveRect();
  const TVector2 &FieldOfView = FPerspective->EffectiveFieldOfView();
  if (FGizmoCache.Valid && FGizmoCache.Near == Near && FGizmoCache.Far == Far &&
      FGizmoCache.Rect.Left == Rect.Left && FGizmoCache.Rect.Bottom == Rect.Bottom &&
      FGizmoCache.Rect.Width == Rect.Width && FGizmoCache.Rect.Height == Rect.Height &&
      TVector2::PerfectlyEquals(FGizmoCache.FieldOfView, FieldOfView))
    return;
  FGizmoCache.Valid = true;
  FGizmoCache.Near = Near;
  FGizmoCache.Far = Far;
  FGizmoCache.Rect = Rect;
  FGizmoCache.FieldOfView = FieldOfView;
  CameraGizmoHooks().SetLines(*FGizmo, CameraGizmoLinePoints(FProjectionType, Near, Far, Rect, FieldOfView));
}

void TZelmarCamera::LocalRender(TRenderParams &Params)
{
  UpdateGizmoCoord();
  TZelmarTransform::LocalRender(Params);
}

void TZelmarCamera::PublishProperties(TPropertyBuilder<TZelmarCamera> &P)
{
  using T = TZelmarCamera;
  P.Property("ProjectionNear", &T::ProjectionNear, &T::SetProjectionNear).Default(0.0f);
  P.Property("ProjectionFar", &T::ProjectionFar, &T::SetProjectionFar).Default(0.0f);
  P.Property("ProjectionType", &T::ProjectionType, &T::SetProjectionType)
      .Enum("TProjectionType", {"ptOrthographic", "ptPerspective"})
      .Default(ptPerspective);
  P.Property("Perspective", &T::Perspective);
  P.Property("Orthographic", &T::Orthographic);
  P.Property("GravityUpPersistent", &T::GravityUpPersistent);
}

void TZelmarCamera::SettingChanged(TObject *)
{
  VisibleChangeHere({vcVisibleGeometry});
}

void TZelmarCamera::SetProjectionNear(Single Value)
{
  // An equal value sends no notification. The stored effective near stays as it was until
  // InternalSetEffectiveProjection runs again.
  if (FProjectionNear == Value)
    return;
  FProjectionNear = Value;
  VisibleChangeHere({vcVisibleGeometry});
}

void TZelmarCamera::SetProjectionFar(Single Value)
{
  if (FProjectionFar == Value)
    return;
  FProjectionFar = Value;
  VisibleChangeHere({vcVisibleGeometry});
}

void TZelmarCamera::SetProjectionType(TProjectionType Value)
{
  if (FProjectionType == Value)
    return;
  FProjectionType = Value;
  VisibleChangeHere({vcVisibleGeometry});
}

void TZelmarCamera::SetGravityUp(const TVector3 &Value)
{
  const Single L = VecLength(Value);
  // Keeping a zero vector avoids a division by 0; (0, 0, 2) becomes (0, 0, 1).
  FGravityUp = L != 0 ? Value / L : Value;
}

void TZelmarCamera::SetWorldView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                                 const TVector3 &AGravityUp)
{
  TZelmarTransform::SetWorldView(APosition, ADirection, AUp, true);
  SetGravityUp(AGravityUp);
}

TMatrix4 TZelmarCamera::ViewMatrix() const
{
  return LookDirMatrix(GetWorldView());
}

TMatrix4 TZelmarCamera::ViewRotationMatrix() const
{
  const TViewVectors V = GetWorldView();
  return FastLookDirMatrix(V.Direction, V.Up);
}

TMatrix4 TZelmarCamera::InverseViewMatrix() const
{
  TMatrix4 Result;
  if (!ViewMatrix().TryInverse(Result))
    throw Exception("Cannot invert camera matrix, possibly it contains scaling to zero");
  return Result;
}

void TZelmarCamera::SetProjectionMatrix(const TMatrix4 &Value)
{
  FProjectionMatrix = Value;
  // The frustum is a snapshot: a later move of the camera leaves it unchanged until this method is
  // called again.
  FViewFrustum.Init(FProjectionMatrix, ViewMatrix());
}

void TZelmarCamera::ScreenRay(const TFloatRectangle &ViewportRect, const TVector2 &WindowPosition,
                              const TProjection &Projection, TVector3 &RayOrigin,
                              TVector3 &RayDirection) const
{
  const TViewVectors V = GetWorldView();
  // The position is made relative to the viewport's Left and Bottom: with Left = 100, a window X
  // of 150 becomes 50. The projection is the caller's, not the stored matrix.
  PrimaryRay(WindowPosition.X - ViewportRect.Left, WindowPosition.Y - ViewportRect.Bottom, ViewportRect.Width,
             ViewportRect.Height, V.Translation, V.Direction, V.Up, Projection, RayOrigin, RayDirection);
}

void TZelmarCamera::AnimateTo(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                              double Time)
{
  // Starts from the current view, so a call during a running animation continues from the point
  // reached instead of jumping back.
  FAnimationBegin = GetWorldView();
  FAnimationEnd = TViewVectors{APosition, ADirection, AUp};
  FAnimationEndTime = Time;
  FAnimationCurrentTime = 0;
  // When the view already matches the target within tolerance nothing is animated, and an
  // animation still running is dropped.
  FAnimating = !(SameVectorTolerant(FAnimationBegin.Translation, APosition) &&
                 SameVectorTolerant(FAnimationBegin.Direction, ADirection) &&
                 SameVectorTolerant(FAnimationBegin.Up, AUp));
}

void TZelmarCamera::AnimateTo(const TZelmarCamera &OtherCamera, double Time)
{
  const TViewVectors V = OtherCamera.GetWorldView();
  AnimateTo(V.Translation, V.Direction, V.Up, Time);
}

void TZelmarCamera::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarTransform::Update(SecondsPassed, RemoveMe);
  if (!FAnimating)
    return;
  FAnimationCurrentTime += SecondsPassed;
  // Past the end the exact target is set once, so a long frame cannot overshoot. With a Time of 0
  // the first positive step lands here.
  if (FAnimationCurrentTime > FAnimationEndTime) {
    FAnimating = false;
    TZelmarTransform::SetWorldView(FAnimationEnd.Translation, FAnimationEnd.Direction, FAnimationEnd.Up,
                                   true);
  } else {
    // Half a second into a 2 second animation gives 0.25. The test avoids 0 / 0 when both times
    // are 0. At exactly the end time F is 1, and the animation ends on a later positive step.
    const Single F =
        static_cast<Single>(FAnimationEndTime > 0 ? FAnimationCurrentTime / FAnimationEndTime : 1);
    // The blended direction and up need not be perpendicular in between, hence the final true,
    // which adjusts up. Gravity up is not animated.
    TZelmarTransform::SetWorldView(Lerp(F, FAnimationBegin.Translation, FAnimationEnd.Translation),
                                   Lerp(F, FAnimationBegin.Direction, FAnimationEnd.Direction),
                                   Lerp(F, FAnimationBegin.Up, FAnimationEnd.Up), true);
  }
}

Single TZelmarCamera::EffectiveProjectionNear() const
{
  // A stored 0 is read as not computed yet, so a property already set, say 0.5, shows before the
  // first InternalProjection.
  return (FEffectiveProjectionNear == 0 && FProjectionNear != 0) ? FProjectionNear : FEffectiveProjectionNear;
}

Single TZelmarCamera::EffectiveProjectionFar() const
{
  return (FEffectiveProjectionFar == 0 && FProjectionFar != 0) ? FProjectionFar : FEffectiveProjectionFar;
}

void TZelmarCamera::InternalSetEffectiveProjection(Single ANear, Single AFar)
{
  FEffectiveProjectionNear = ANear;
  FEffectiveProjectionFar = AFar;
}

void TZelmarCamera::InternalProjection(TProjection &Projection, const TBox3DEvent &BoxWithoutGizmos,
                                       const TBox3DEvent &BoxWithExcluded, Single ViewportWidth,
                                       Single ViewportHeight)
{
  (void)BoxWithoutGizmos; // used with the editor's gizmo only
  Projection.ProjectionType = FProjectionType;
  Projection.PerspectiveAnglesRad = ViewpointAngleOfView(
      FPerspective->FieldOfViewAxis(), FPerspective->FieldOfView(), ViewportWidth, ViewportHeight);
  FPerspective->InternalSetEffectiveFieldOfView(Projection.PerspectiveAnglesRad);

  Single AutoNear = 0, AutoFar = 0;
  // The box provider is called just for an orthographic camera whose near or far is 0 or less;
  // perspective needs no box.
  if (FProjectionType == ptOrthographic && (FProjectionNear <= 0 || FProjectionFar <= 0)) {
    const TBox3D Box = BoxWithExcluded.Assigned() ? BoxWithExcluded() : TBox3D::Empty();
    if (Box.IsEmpty()) {
      AutoNear = -10;
      AutoFar = 10;
    } else {
      const TViewVectors V = GetWorldView();
      Single MinDistance, MaxDistance;
      Box.DirectionDistances(V.Translation, V.Direction, MinDistance, MaxDistance);
      // Distances run from the camera along its direction and are widened: a box spanning 5 to 20
      // gives near 4 and far (20 + 1) * 1.1 = 23.1.
      AutoNear = MinDistance - 1;
      AutoFar = static_cast<Single>((Extended(MaxDistance) + 1) * Extended(1.1));
    }
  }

  Projection.ProjectionNear = FProjectionNear;
  // A perspective near has to be positive, so 0 or less becomes 0.1 * 0.6 = 0.06. An orthographic
  // near below 0 is kept as given, and 0 takes AutoNear.
  if (FProjectionNear == 0 || (FProjectionType == ptPerspective && FProjectionNear < 0))
    Projection.ProjectionNear = FProjectionType == ptPerspective ? 0.1f * 0.6f : AutoNear;
  // Here 0 or less is automatic for both types; perspective then passes 0, meaning no far plane.
  if (FProjectionFar > 0)
    Projection.ProjectionFar = FProjectionFar;
  else
    Projection.ProjectionFar = FProjectionType == ptPerspective ? 0 : AutoFar;
  InternalSetEffectiveProjection(Projection.ProjectionNear, Projection.ProjectionFar);
  Projection.Dimensions = FOrthographic->InternalUpdateEffectiveRect(ViewportWidth, ViewportHeight);
}

void TZelmarCamera::Assign(TPersistent *Source)
{
  auto *S = dynamic_cast<TZelmarCamera *>(Source);
  if (!S) {
    TZelmarTransform::Assign(Source);
    return;
  }
  // For a camera source the inherited Assign is not called, so just the values listed here are
  // copied; a running animation, for one, stays behind. Going through the setters keeps gravity up
  // normalized and reports changed projection values.
  SetTranslation(S->Translation());
  SetRotation(S->Rotation());
  SetGravityUp(S->GravityUp());
  SetProjectionNear(S->ProjectionNear());
  SetProjectionFar(S->ProjectionFar());
  SetProjectionType(S->ProjectionType());
  FPerspective->SetFieldOfView(S->Perspective()->FieldOfView());
  FPerspective->SetFieldOfViewAxis(S->Perspective()->FieldOfViewAxis());
  FOrthographic->SetOrigin(S->Orthographic()->Origin());
  FOrthographic->SetWidth(S->Orthographic()->Width());
  FOrthographic->SetHeight(S->Orthographic()->Height());
}

void TZelmarCamera::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarTransform::SerializeExtras(SerializationProcess);
  TVector3 Position(0, 0, 0), Dir(0, 0, -1), UpValue(0, 1, 0);
  SerializeVector(SerializationProcess, "InitialPositionPersistent", Position, TVector3(0, 0, 0), false);
  SerializeVector(SerializationProcess, "InitialDirectionPersistent", Dir, TVector3(0, 0, -1), false);
  SerializeVector(SerializationProcess, "InitialUpPersistent", UpValue, TVector3(0, 1, 0), false);
  // If any of the three left its default, all are applied as one world view, so a lone position
  // also brings direction (0, 0, -1) and up (0, 1, 0). Otherwise the view stays as the inherited
  // call left it.
  if (!TVector3::PerfectlyEquals(Position, TVector3(0, 0, 0)) ||
      !TVector3::PerfectlyEquals(Dir, TVector3(0, 0, -1)) ||
      !TVector3::PerfectlyEquals(UpValue, TVector3(0, 1, 0)))
    TZelmarTransform::SetWorldView(Position, Dir, UpValue, true);
}

TPropertySections TZelmarCamera::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "GravityUpPersistent" || PropertyName == "ProjectionFar" ||
      PropertyName == "ProjectionNear" || PropertyName == "ProjectionType" ||
      PropertyName == "Orthographic" || PropertyName == "Perspective")
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

void TZelmarCamera::CollectDesignInfo(std::vector<std::string> &Lines)
{
  TZelmarTransform::CollectDesignInfo(Lines);
  Lines.push_back(Format("EffectiveProjectionNear: %f", {EffectiveProjectionNear()}));
  Lines.push_back(Format(
      "EffectiveProjectionFar: %f%s",
      {EffectiveProjectionFar(), EffectiveProjectionFar() == 0 ? " (infinity: no far clipping plane)" : ""}));
}

void TZelmarCamera::VisibleChangeHere(TVisibleChanges Changes)
{
  TZelmarTransform::VisibleChangeHere(Changes);
  // Proc runs inside this call, after the inherited handling, and just for changes that carry
  // vcVisibleGeometry, as the projection setters send.
  if (Changes.Contains(vcVisibleGeometry) && OnCameraChanged.Proc)
    OnCameraChanged.Proc(this, OnCameraChanged.Data);
}

} // namespace zelmar
