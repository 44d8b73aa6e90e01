/*
 * Turns mouse, wheel, touch, key and 3D-mouse input into changes of a viewport's camera. Move and
 * perspective Zoom go through MoveTo and MoveAllowed, where the viewport and then a callback may
 * refuse or correct the step before the camera changes. Rotating and panning instead read the
 * camera as a model transformation, edit that and write it back as a whole view, with no collision
 * check. Press records the dragging finger, Motion acts on that finger alone and Release forgets
 * it, while Update applies the spin and the held keys. Active gates the input.
 */
#include "engine/viewport/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/transform/camera.h"
#include "engine/transform/orientation.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

const TVector3 XAxis(1, 0, 0), YAxis(0, 1, 0), ZAxis(0, 0, 1);

// Angle is in radians. The right factor of a quaternion product acts first, so Q(...) * Rotations
// turns the model around the camera's axes, while Rotations * Q(...) turns it around the model's
// own axis. The turntable branches below depend on that order.
TQuaternion Q(const TVector3 &Axis, Single Angle)
{
  return QuatFromAxisAngle(Axis, Angle, false);
}

/* Equal, or both not a number: a camera whose view is not finite (a world box reaching
   infinity) is not changed by an update without input. */
bool SameSingle(Single A, Single B)
{
  return A == B || (std::isnan(A) && std::isnan(B));
}

// An exact comparison per component, meant to detect whether an edit changed anything. A
// quaternion and its negation describe the same rotation but count as different here.
bool SameQuaternion(const TQuaternion &A, const TQuaternion &B)
{
  return SameSingle(A.Vector.X, B.Vector.X) && SameSingle(A.Vector.Y, B.Vector.Y) &&
         SameSingle(A.Vector.Z, B.Vector.Z) && SameSingle(A.Real, B.Real);
}

bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return SameSingle(A.X, B.X) && SameSingle(A.Y, B.Y) && SameSingle(A.Z, B.Z);
}

/* Each component equal within max(min(|a|, |b|) x 1e-4, 1e-4). */
bool SameValueVector(const TVector3 &A, const TVector3 &B)
{
  for (int I = 0; I < 3; ++I) {
    // Components up to 1 in size get the absolute tolerance 1e-4 and larger ones a relative one:
    // 1000 and 1000.05 match, as the tolerance there is 0.1, while 0 and 0.05 do not.
    const Single Tolerance = std::max(std::min(std::fabs(A[I]), std::fabs(B[I])) * 1e-4f, 1e-4f);
    if (std::fabs(A[I] - B[I]) > Tolerance)
      return false;
  }
  return true;
}

} // namespace

// TZelmarNavigation ------------------------------------------------------------------

TZelmarNavigation::TZelmarNavigation(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetFullSize(true);
  Input_ZoomIn.AssignDefault(keyNone, keyNone, "", false, buttonLeft, mwUp);
  Input_ZoomOut.AssignDefault(keyNone, keyNone, "", false, buttonLeft, mwDown);
  RememberInputsDesignDefaults();
}

// The Default values repeat the field initialisers in the class, so a change to one needs the same
// change to the other. The name strings are also what PropertySections compares against.
void TZelmarNavigation::PublishProperties(TPropertyBuilder<TZelmarNavigation> &P)
{
  using T = TZelmarNavigation;
  P.Property("CheckCollisions", &T::CheckCollisions, &T::SetCheckCollisions).Default(true);
  PublishShortcut(P, "Input_ZoomIn", &T::Input_ZoomIn);
  PublishShortcut(P, "Input_ZoomOut", &T::Input_ZoomOut);
}

void TZelmarNavigation::RememberInputsDesignDefaults()
{
  // Walks the published properties, so a shortcut that is not published keeps no design default.
  // The kind is tested first because only class-typed properties hold an instance to fetch and
  // cast.
  for (const TPropInfo *P : ClassInfo().Properties())
    if (P->Kind == tkClass)
      if (auto *S = dynamic_cast<TInputShortcut *>(PropertyGetInstance(this, P)))
        S->RememberDesignDefault();
}

TPropertySections TZelmarNavigation::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "CheckCollisions" || PropertyName == "ZoomEnabled")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

// The wrong kind of parent raises once per navigation; later calls return nullptr, so code that
// asks repeatedly, such as Active from every Update, does not raise each time. The flag is not
// reset when the parent changes.
TZelmarViewport *TZelmarNavigation::Viewport()
{
  if (Parent() == nullptr)
    return nullptr;
  if (auto *V = dynamic_cast<TZelmarViewport *>(Parent()))
    return V;
  if (!FMisuseReported) {
    FMisuseReported = true;
    throw Exception("TZelmarNavigation should be only added as an immediate child of TZelmarViewport, "
                    "otherwise it does not do anything");
  }
  return nullptr;
}

// The result may still be nullptr when the viewport has no effective camera. Input handlers are
// covered by testing Active first, which checks for the camera; other callers, such as AnimateTo
// or Init, need a viewport with a camera.
TZelmarCamera *TZelmarNavigation::Camera()
{
  TZelmarViewport *V = Viewport();
  if (V == nullptr)
    throw EViewportNotAssigned("Viewport not assigned, cannot get Camera properties (from " + Name() + " " +
                               ClassName() + ")");
  // In design mode the author's own camera moves, never the design's.
  return V->EffectiveCamera();
}

// EffectiveInput is empty whenever this is false, so dragging, gestures and 3D-mouse input stop
// together. An animating camera counts as inactive, which keeps user input from changing the view
// while the animation drives it.
bool TZelmarNavigation::Active()
{
  TZelmarViewport *V = Viewport();
  if (V == nullptr)
    return false;
  // In design mode only the current design navigation acts, also while the world is paused.
  if (V->DesignMode() ? V->InternalDesignNavigation() != this : V->Items()->Paused())
    return false;
  return V->EffectiveCamera() != nullptr && !V->EffectiveCamera()->Animating();
}

// The result can still be empty, without a viewport or with a world that has no extent, so callers
// that scale a step by its size test IsEmpty where that matters.
TBox3D TZelmarNavigation::EffectiveNavigationBox()
{
  if (FNavigationBox.IsEmpty())
    if (TZelmarViewport *V = Viewport())
      return V->ItemsBoundingBox();
  return FNavigationBox;
}

void TZelmarNavigation::Height(const TVector3 &Position, bool &IsAbove, Single &AboveHeight,
                               PTriangle &AboveGround)
{
  if (Active() && FCheckCollisions) {
    IsAbove = Viewport()->NavigationHeight(this, Position, AboveHeight, AboveGround);
    return;
  }
  IsAbove = false;
  AboveHeight = std::numeric_limits<Single>::max();
  AboveGround = nullptr;
}

void TZelmarNavigation::AnimateTo(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up,
                                  Single Seconds)
{
  Camera()->AnimateTo(Position, Direction, Up, Seconds);
}

void TZelmarNavigation::AnimateTo(TZelmarNavigation &OtherNavigation, Single Seconds)
{
  TVector3 P, D, U;
  // The other camera's view is read once, here, so the animation heads for where that camera is
  // now and does not follow it if it moves meanwhile.
  OtherNavigation.Camera()->GetWorldView(P, D, U);
  AnimateTo(P, D, U, Seconds);
}

void TZelmarNavigation::AnimateTo(const TZelmarCamera &OtherCamera, Single Seconds)
{
  Camera()->AnimateTo(OtherCamera, Seconds);
}

bool TZelmarNavigation::Animating()
{
  return Camera()->Animating();
}

void TZelmarNavigation::Assign(TPersistent *Source)
{
  // Another navigation as the source ends here without the inherited Assign, so the settings not
  // listed, such as ZoomEnabled, CheckCollisions and the callbacks, keep this object's values.
  if (auto *N = dynamic_cast<TZelmarNavigation *>(Source)) {
    FRadius = N->FRadius;
    FInput = N->FInput;
    SetCursor(N->Cursor());
    FNavigationBox = N->FNavigationBox;
    return;
  }
  TZelmarUserInterface::Assign(Source);
}

// Camera translations are relative to the camera's parent, while MoveAllowed works in world
// coordinates, so both ends are converted before the question and the answer is converted back.
// With a parent shifted by (10, 0, 0), a NewPos of (1, 0, 0) is asked as (11, 0, 0); if that is
// corrected to (10.5, 0, 0), the camera gets (0.5, 0, 0).
bool TZelmarNavigation::MoveTo(const TVector3 &NewPos, bool BecauseOfGravity, bool CheckClimbHeight)
{
  TZelmarCamera *C = Camera();
  TVector3 Old = C->Translation(), Proposed = NewPos;
  TZelmarTransform *Parent = C->World() != nullptr ? C->UniqueParent() : nullptr;
  if (Parent != nullptr) {
    Old = Parent->LocalToWorld(Old);
    Proposed = Parent->LocalToWorld(Proposed);
  }
  TVector3 Final;
  if (!MoveAllowed(Old, Proposed, Final, BecauseOfGravity, CheckClimbHeight))
    return false;
  if (Parent != nullptr)
    Final = Parent->WorldToLocal(Final);
  C->SetTranslation(Final);
  return true;
}

bool TZelmarNavigation::Move(const TVector3 &Delta, bool BecauseOfGravity, bool CheckClimbHeight)
{
  return MoveTo(Camera()->Translation() + Delta, BecauseOfGravity, CheckClimbHeight);
}

bool TZelmarNavigation::MoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                    bool BecauseOfGravity, bool)
{
  // NewPos starts as the proposal, so it is valid even when neither check runs. Each stage gets a
  // copy as its proposal because NewPos is also its output: the callback therefore sees the
  // position already corrected by the viewport, and is not asked at all once the viewport has
  // refused.
  NewPos = ProposedNewPos;
  bool Result = true;
  if (Active() && FCheckCollisions) {
    const TVector3 Proposed = NewPos;
    Result = Viewport()->NavigationMoveAllowed(this, OldPos, Proposed, NewPos, FRadius, BecauseOfGravity);
  }
  if (Result && OnMoveAllowed) {
    const TVector3 Proposed = NewPos;
    Result = OnMoveAllowed(this, OldPos, Proposed, NewPos, FRadius, BecauseOfGravity);
  }
  return Result;
}

bool TZelmarNavigation::Zoom(Single Factor)
{
  if (!Active())
    return false;
  TZelmarCamera *C = Camera();
  if (C->ProjectionType() == ptOrthographic) {
    TZelmarOrthographic *O = C->Orthographic();
    // Scaling multiplies the sizes, so two zeros could never change. When just one of them is zero
    // it stays zero and the other is scaled.
    if (O->Width() == 0 && O->Height() == 0) {
      WriteWarningUncategorized("Scaling orthographic view is not possible without setting "
                                "Camera.Orthographic.Width / Camera.Orthographic.Height to non-zero");
      return false;
    }
    // The exponential keeps the size positive for any finite Factor and makes steps combine: two
    // zooms by 3 equal one by 6, and zooming by 3 then -3 restores the size. A Factor of 3 scales
    // by exp(-0.1), about 0.905.
    const Single Scale = std::exp(-Factor / 30);
    O->SetWidth(O->Width() * Scale);
    O->SetHeight(O->Height() * Scale);
    return true;
  }
  const TBox3D Box = EffectiveNavigationBox();
  if (Box.IsEmpty())
    return false;
  // With an average box size of 10, a Factor of 3 moves the camera 1 unit forward and -3 moves it
  // 1 unit back. The step follows the box and not the distance to the model, so it does not shrink
  // on approach.
  const TVector3 Delta = C->Direction() * (Box.AverageSize(false, 1) * Factor) * (1.0f / 30);
  // Zooming out never collides: the camera came from there.
  const bool SavedCheckCollisions = FCheckCollisions;
  if (Factor < 0)
    FCheckCollisions = false;
  // The destructor puts the flag back on every way out, including an exception from Move or from
  // the callback. It runs after Move has finished, so the whole move sees the temporary value.
  // OnMoveAllowed is still asked when zooming out.
  struct TRestore {
    bool &Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } Restore{FCheckCollisions, SavedCheckCollisions};
  return Move(Delta);
}

bool TZelmarNavigation::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (Event.EventType == itMouseButton && MouseDraggingEnabled()) {
    FDragStart = Container() != nullptr ? Container()->MousePosition() : Event.Position;
    FDragFinger = Event.FingerIndex;
    // Unhandled, so that the subclass and the controls behind still see the press,
    // yet the drag's motions come here even once the pointer leaves the viewport.
    if (Container() != nullptr)
      Container()->Capture(static_cast<Cardinal>(Event.FingerIndex), this);
    return false;
  }
  // Zoom is virtual, so a subclass's speed factor applies to the wheel too. Its result decides
  // whether the event is handled: a wheel turn that cannot zoom is passed on.
  if (Event.EventType == itMouseWheel && Event.MouseWheelVertical && FZoomEnabled)
    return Zoom(Event.MouseWheelScroll);
  return false;
}

bool TZelmarNavigation::Release(const TInputPressRelease &Event)
{
  // -1 marks that no drag is in progress; Motion compares the finger of each event with this value
  // and ignores those that differ.
  if (Event.EventType == itMouseButton)
    FDragFinger = -1;
  return TZelmarUserInterface::Release(Event);
}

// TZelmarExamineNavigation ------------------------------------------------------------

TZelmarExamineNavigation::TZelmarExamineNavigation(TComponent *AOwner) : TZelmarNavigation(AOwner)
{
  // The base starts with zoom disabled, and its Press ignores the wheel until this is set.
  SetZoomEnabled(true);
  FGestures.OnGesture = [this](TZelmarPinchPanGestureRecognizer &R) { GestureChanged(R); };
  // Both modifiers are checked for every drag binding, so the three uses of the left button
  // exclude each other: plain left rotates, left with Shift moves, left with Ctrl zooms, and left
  // with both matches none of them.
  const TModifierKeys CtrlShift{mkCtrl, mkShift};
  Input_Rotate.AssignDefault(keyNone, keyNone, "", true, buttonLeft);
  Input_Rotate.SetMouseButtonCheckModifiers(CtrlShift);
  Input_Move.AssignDefault(keyNone, keyNone, "", true, buttonMiddle);
  Input_Move.SetMouseButtonCheckModifiers(CtrlShift);
  Input_Move.SetMouse2(TInputMouseBinding{true, buttonLeft, CtrlShift, TModifierKeys{mkShift}});
  Input_Zoom.AssignDefault(keyNone, keyNone, "", true, buttonRight);
  Input_Zoom.SetMouseButtonCheckModifiers(CtrlShift);
  Input_Zoom.SetMouse2(TInputMouseBinding{true, buttonLeft, CtrlShift, TModifierKeys{mkCtrl}});
  Input_MoveXDec.AssignDefault(keyArrowLeft);
  Input_MoveXInc.AssignDefault(keyArrowRight);
  Input_MoveYDec.AssignDefault(keyArrowDown);
  Input_MoveYInc.AssignDefault(keyArrowUp);
  Input_RotateXDec.AssignDefault(keyArrowUp);
  Input_RotateXInc.AssignDefault(keyArrowDown);
  Input_RotateYDec.AssignDefault(keyArrowLeft);
  Input_RotateYInc.AssignDefault(keyArrowRight);
  Input_ScaleLarger.AssignDefault(keyNumpadPlus, keyNone, "+");
  Input_ScaleSmaller.AssignDefault(keyNumpadMinus, keyNone, "-");
  Input_StopRotating.AssignDefault(keySpace, keyNone, "", true, buttonLeft);
  // Has to stay last: the modifier conditions and second mouse bindings set above must already be
  // in place to count as part of the design default.
  RememberInputsDesignDefaults();
}

void TZelmarExamineNavigation::PublishProperties(TPropertyBuilder<TZelmarExamineNavigation> &P)
{
  using T = TZelmarExamineNavigation;
  P.Property("RotationEnabled", &T::RotationEnabled, &T::SetRotationEnabled).Default(true);
  P.Property("MoveEnabled", &T::MoveEnabled, &T::SetMoveEnabled).Default(true);
  P.Property("RotationAccelerate", &T::RotationAccelerate, &T::SetRotationAccelerate).Default(true);
  P.Property("ExactMovement", &T::ExactMovement, &T::SetExactMovement).Default(true);
  P.Property("AutoCenterOfRotation", &T::AutoCenterOfRotation, &T::SetAutoCenterOfRotation).Default(true);
  P.Property("DragMoveSpeed", &T::DragMoveSpeed, &T::SetDragMoveSpeed).Default(1.0f);
  P.Property("KeysMoveSpeed", &T::KeysMoveSpeed, &T::SetKeysMoveSpeed).Default(1.0f);
  P.Property("RotationAccelerationSpeed", &T::RotationAccelerationSpeed, &T::SetRotationAccelerationSpeed)
      .Default(5.0f);
  P.Property("RotationSpeed", &T::RotationSpeed, &T::SetRotationSpeed).Default(1.0f);
  P.Property("ZoomSpeed", &T::ZoomSpeed, &T::SetZoomSpeed).Default(1.0f);
  PublishShortcut(P, "Input_MoveXDec", &T::Input_MoveXDec);
  PublishShortcut(P, "Input_MoveXInc", &T::Input_MoveXInc);
  PublishShortcut(P, "Input_MoveYDec", &T::Input_MoveYDec);
  PublishShortcut(P, "Input_MoveYInc", &T::Input_MoveYInc);
  PublishShortcut(P, "Input_MoveZDec", &T::Input_MoveZDec);
  PublishShortcut(P, "Input_MoveZInc", &T::Input_MoveZInc);
  PublishShortcut(P, "Input_RotateXDec", &T::Input_RotateXDec);
  PublishShortcut(P, "Input_RotateXInc", &T::Input_RotateXInc);
  PublishShortcut(P, "Input_RotateYDec", &T::Input_RotateYDec);
  PublishShortcut(P, "Input_RotateYInc", &T::Input_RotateYInc);
  PublishShortcut(P, "Input_RotateZDec", &T::Input_RotateZDec);
  PublishShortcut(P, "Input_RotateZInc", &T::Input_RotateZInc);
  PublishShortcut(P, "Input_ScaleLarger", &T::Input_ScaleLarger);
  PublishShortcut(P, "Input_ScaleSmaller", &T::Input_ScaleSmaller);
  PublishShortcut(P, "Input_Home", &T::Input_Home);
  PublishShortcut(P, "Input_StopRotating", &T::Input_StopRotating);
  PublishShortcut(P, "Input_Rotate", &T::Input_Rotate);
  PublishShortcut(P, "Input_Move", &T::Input_Move);
  PublishShortcut(P, "Input_Zoom", &T::Input_Zoom);
}

TPropertySections TZelmarExamineNavigation::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "MoveEnabled" || PropertyName == "RotationEnabled" ||
      PropertyName == "RotationAccelerate" || PropertyName == "ExactMovement")
    return {psBasic};
  return TZelmarNavigation::PropertySections(PropertyName);
}

// Modifiers are read at each motion and not at the press, so pressing Shift in the middle of a
// left drag switches from rotating to moving. Without a container no modifier counts as held, and
// bindings that need one do not match.
bool TZelmarExamineNavigation::DragHeld(const TInputShortcut &Shortcut, const TInputMotion &Event) const
{
  const TModifierKeys Mods =
      Container() != nullptr ? Container()->Pressed().ModifiersDown() : TModifierKeys();
  for (TZelmarMouseButton B : {buttonLeft, buttonMiddle, buttonRight, buttonExtra1, buttonExtra2})
    if (Event.Pressed.Contains(B) && Shortcut.IsMouseButton(B, Mods))
      return true;
  return false;
}

void TZelmarExamineNavigation::GestureChanged(TZelmarPinchPanGestureRecognizer &R)
{
  if (ZoomEnabled() && R.CurrentGesture() == gtPinch) {
    const Single F = R.PinchScale();
    // Makes pinching in and out symmetric around zero: a scale of 2 gives 1 and a scale of 0.5
    // gives 1 - 2 = -1. That becomes a zoom factor of 60 or -60, or 20 and -20 with the turntable,
    // before ZoomSpeed.
    const Single G = F > 1 ? F - 1 : 1 - 1 / F;
    Zoom(20 * G * (FTurntable ? 1 : 3));
  }
  if (FMoveEnabled && R.CurrentGesture() == gtPan && !EffectiveNavigationBox().IsEmpty()) {
    const Single DpiValue = Container() != nullptr ? Container()->Dpi() : 100;
    const Single M = FDragMoveSpeed * EffectiveNavigationBox().AverageSize(false, 1);
    TExamineVectors V = ExamineVectors();
    V.Translation =
        V.Translation - TVector3(M * R.PanDelta().X / (2 * DpiValue), M * R.PanDelta().Y / (2 * DpiValue), 0);
    SetExamineVectors(V);
  }
}

void TZelmarExamineNavigation::DragMove(const TVector2 &PixelDelta)
{
  const Single M = FDragMoveSpeed * EffectiveNavigationBox().AverageSize(false, 1);
  TExamineVectors V = ExamineVectors();
  // PixelDelta is old minus new, so subtracting it moves the model along with the pointer. A drag
  // of 2 x Dpi pixels covers one average box size: with size 10 at 96 dpi, 96 pixels move the
  // model 5 units at speed 1.
  V.Translation = V.Translation - TVector3(PixelDelta.X * M / (2 * Dpi()), PixelDelta.Y * M / (2 * Dpi()), 0);
  SetExamineVectors(V);
}

bool TZelmarExamineNavigation::Release(const TInputPressRelease &Event)
{
  if (TZelmarNavigation::Release(Event))
    return true;
  return EffectiveInput().Contains(niGesture) && FGestures.Release(Event);
}

void TZelmarExamineNavigation::SetRotationAccelerate(bool Value)
{
  // Update applies the velocity whether or not acceleration is on, so a spin left from the other
  // mode would go on turning the model if it were not cleared here.
  if (FRotationAccelerate != Value) {
    FRotationAccelerate = Value;
    FRotationVelocity = TVector3(0, 0, 0);
  }
}

TVector3 TZelmarExamineNavigation::CenterOfRotation()
{
  if (!FAutoCenterOfRotation)
    return FCenterOfRotation;
  const TBox3D Box = EffectiveNavigationBox();
  if (Box.IsEmpty())
    return TVector3(0, 0, 0);
  // A box reaching infinity has no centre (inf - inf): the origin then.
  const TVector3 Center = Box.Center();
  return std::isfinite(Center.X) && std::isfinite(Center.Y) && std::isfinite(Center.Z) ? Center
                                                                                       : TVector3(0, 0, 0);
}

// Inverse of SetExamineVectors, and both must see the same centre of rotation. Translation + C is
// where the centre lies in camera space, so changing Rotations alone turns the model around a
// centre that stays in place on screen. With C at the origin and the camera at (0, 0, 10) looking
// along -Z, Rotations is the identity and Translation is (0, 0, -10).
TExamineVectors TZelmarExamineNavigation::ExamineVectors()
{
  TVector3 P, D, U;
  Camera()->GetWorldView(P, D, U);
  TExamineVectors V;
  V.Rotations = OrientationQuaternionFromDirectionUp(D, U).Conjugate();
  const TVector3 C = CenterOfRotation();
  V.Translation = V.Rotations.Rotate(C - P) - C;
  return V;
}

void TZelmarExamineNavigation::SetExamineVectors(const TExamineVectors &Value)
{
  const TVector3 C = CenterOfRotation();
  // The inverse of the model transformation, read from the right: undo the translation, undo the
  // rotation, return to the centre. The camera is the origin looking along -Z with +Y up, carried
  // through this matrix; MultDirection leaves the translation out for the two directions.
  const TMatrix4 M = TranslationMatrix(C) * Value.Rotations.Conjugate().ToRotationMatrix() *
                     TranslationMatrix(-(Value.Translation + C));
  Camera()->SetWorldView(M.MultPoint(TVector3(0, 0, 0)), M.MultDirection(TVector3(0, 0, -1)),
                         M.MultDirection(TVector3(0, 1, 0)), true);
}

bool TZelmarExamineNavigation::StopRotating()
{
  if (FRotationVelocity.IsPerfectlyZero())
    return false;
  FRotationVelocity = TVector3(0, 0, 0);
  return true;
}

// The box has to be stored before GoToHome, which frames the scene from it. Needs a viewport with
// a camera. A radius of 0.25 gives a near plane of 0.15.
void TZelmarExamineNavigation::Init(const TBox3D &Box, Single ARadius)
{
  SetNavigationBox(Box);
  SetRadius(ARadius);
  GoToHome();
  Camera()->SetProjectionNear(ARadius * 0.6f);
}

void TZelmarExamineNavigation::GoToHome()
{
  TVector3 Position, Direction, Up, GravityUp;
  CameraViewpointForWholeScene(NavigationBox(), 2, 1, false, true, Position, Direction, Up, GravityUp);
  Camera()->SetWorldView(Position, Direction, Up, GravityUp);
}

// Wheel, drag, pinch, keys and 3D mouse all zoom through this override, so ZoomSpeed scales each
// of them exactly once.
bool TZelmarExamineNavigation::Zoom(Single Factor)
{
  return TZelmarNavigation::Zoom(Factor * FZoomSpeed);
}

Single TZelmarExamineNavigation::Dpi() const
{
  return Container() != nullptr ? Container()->Dpi() : 96;
}

bool TZelmarExamineNavigation::Press(const TInputPressRelease &Event)
{
  const bool Base = TZelmarNavigation::Press(Event);
  if (Base)
    return true;
  if (EffectiveInput().Contains(niGesture) && FGestures.Press(Event))
    return true;
  // Stop and home work only without modifiers, so a left press with Shift or Ctrl, which begins a
  // move or a zoom, does not stop the spin.
  if (!Active() || !Event.ModifiersDown.Empty())
    return Base;
  if (!EffectiveInput().Contains(niNormal))
    return Base;
  // When nothing is spinning this returns false, so an ordinary left click stays unhandled and
  // reaches the controls behind.
  if (Input_StopRotating.IsEvent(Event))
    return StopRotating();
  if (Input_Home.IsEvent(Event)) {
    GoToHome();
    return true;
  }
  return false;
}

void TZelmarExamineNavigation::DragRotation(const TInputMotion &Event)
{
  const TExamineVectors Old = ExamineVectors();
  TExamineVectors V = Old;
  const Single DpiValue = Dpi();
  const TVector2 O = Event.OldPosition, N = Event.Position;
  // K is the turn in radians per inch of drag, as pixels are divided by the dpi. With the
  // turntable the horizontal part acts first, around the model's own Y axis, and the vertical part
  // around the camera's X axis, so the model's axis never leans sideways. Otherwise both parts use
  // the camera's axes.
  const auto R = [&](Single K) {
    const TQuaternion A = Q(YAxis, (N.X - O.X) * K / DpiValue);
    const TQuaternion B = Q(XAxis, (O.Y - N.Y) * K / DpiValue);
    return FTurntable ? (B * V.Rotations) * A : (B * A) * V.Rotations;
  };
  if (Container() == nullptr || !ContainerSizeKnown()) {
    V.Rotations = R(FRotationSpeed);
  } else if (FTurntable) {
    // The dpi cancels out, so dragging across the full width is one full turn at speed 1: 200
    // pixels in a container 800 wide turn the model by a quarter.
    V.Rotations = R(DpiValue * 2 * Single(M_PI) / Single(ContainerWidth()) * FRotationSpeed);
  } else {
    // Trackball: near the centre the drag tumbles the model, near the edge it rolls it.
    const Single HW = Single(ContainerWidth()) / 2, HH = Single(ContainerHeight()) / 2;
    const Single A0 = std::atan2((O.Y - HH) / HH, (O.X - HW) / HW);
    const Single A1 = std::atan2((N.Y - HH) / HH, (N.X - HW) / HW);
    // The angle swept around the container's centre, brought to the short way round. Crossing the
    // cut of atan2 from 3.1 to -3.1 gives 6.2, which becomes about -0.08 instead of almost a full
    // turn.
    Single U = A0 - A1;
    if (U < -Single(M_PI))
      U += 2 * Single(M_PI);
    else if (U > Single(M_PI))
      U -= 2 * Single(M_PI);
    // W is the distance of the drag's midpoint from the centre in half-sizes, capped at 1. It
    // divides the drag between the two motions: at the centre W is 0 and there is no roll, at the
    // edge W is 1 and there is only roll, and halfway each gets half.
    const Single W =
        std::min(TVector2(((O.X + N.X) / 2 - HW) / HW, ((O.Y + N.Y) / 2 - HH) / HH).Length(), 1.0f);
    V.Rotations = Q(TVector3(0, 0, -1), W * U) * R((1 - W) * FRotationSpeed);
  }
  if (!SameQuaternion(V.Rotations, Old.Rotations))
    SetExamineVectors(V);
}

bool TZelmarExamineNavigation::Motion(const TInputMotion &Event)
{
  if (TZelmarUserInterface::Motion(Event))
    return true;
  if (EffectiveInput().Contains(niGesture) && FGestures.Motion(Event, Dpi()))
    return true;
  // Motions from a finger other than the one recorded by Press are ignored, as are those after
  // Release.
  if (Event.Pressed.Empty() || !MouseDraggingEnabled() || DragFinger() != Event.FingerIndex || !Active())
    return false;
  bool Result = false;
  if (FRotationEnabled && DragHeld(Input_Rotate, Event)) {
    DragRotation(Event);
    Result = true;
  }
  // 96 pixels of falling Y at 96 dpi give a factor of 15, half a box size forward in perspective
  // at ZoomSpeed 1. A zoom that fails does not mark the motion as handled.
  if (ZoomEnabled() && DragHeld(Input_Zoom, Event) &&
      Zoom((Event.OldPosition.Y - Event.Position.Y) * 30 / (2 * Dpi())))
    Result = true;
  if (FMoveEnabled && DragHeld(Input_Move, Event)) {
    if (!FExactMovement || EffectiveNavigationBox().IsEmpty() || !ExactDragMove(Event))
      DragMove(Event.OldPosition - Event.Position);
    Result = true;
  }
  return Result;
}

bool TZelmarExamineNavigation::ExactDragMove(const TInputMotion &Event)
{
  TZelmarViewport *V = Viewport();
  TZelmarCamera *C = Camera();
  if (V == nullptr || C->ProjectionType() != ptOrthographic ||
      !SameValueVector(C->Direction(), TVector3(0, 0, -1)) || !SameValueVector(C->Up(), TVector3(0, 1, 0)))
    return false;
  // Both positions are converted before the camera changes, since the conversion depends on the
  // current view. In this orientation the camera's X and Y match the world's, so the difference
  // can be added to Translation directly.
  const TVector2 W0 = V->PositionTo2DWorld(Event.OldPosition, true);
  const TVector2 W1 = V->PositionTo2DWorld(Event.Position, true);
  TExamineVectors Vectors = ExamineVectors();
  Vectors.Translation = Vectors.Translation + TVector3(W1.X - W0.X, W1.Y - W0.Y, 0);
  SetExamineVectors(Vectors);
  return true;
}

bool TZelmarExamineNavigation::SensorRotation(Double X, Double Y, Double Z, Double Angle,
                                              Single SecondsPassed)
{
  if (!EffectiveInput().Contains(ni3dMouse) || !FRotationEnabled)
    return false;
  // With speed 1, an Angle of 2 and 0.02 seconds, an axis value of 1 turns the model by 0.04
  // radians. Values within the 0.4 dead zone turn nothing, yet the event still counts as handled.
  const Double K = Double(FRotationSpeed) * SecondsPassed * Angle;
  const TExamineVectors Old = ExamineVectors();
  TExamineVectors V = Old;
  if (std::fabs(X) > 0.4)
    V.Rotations = Q(XAxis, Single(X * K)) * V.Rotations;
  if (std::fabs(Y) > 0.4) {
    const TQuaternion R = Q(YAxis, Single(Y * K));
    V.Rotations = FTurntable ? V.Rotations * R : R * V.Rotations;
  }
  if (std::fabs(Z) > 0.4 && !FTurntable)
    V.Rotations = Q(ZAxis, Single(Z * K)) * V.Rotations;
  if (!SameQuaternion(V.Rotations, Old.Rotations))
    SetExamineVectors(V);
  return true;
}

bool TZelmarExamineNavigation::SensorTranslation(Double X, Double Y, Double Z, Double Length,
                                                 Single SecondsPassed)
{
  if (!EffectiveInput().Contains(ni3dMouse) || !FMoveEnabled)
    return false;
  const TBox3D Box = EffectiveNavigationBox();
  if (Box.IsEmpty())
    return false;
  const Double S = Box.AverageSize(false, 1);
  const Double K = SecondsPassed * Length / 5000;
  if (std::fabs(X) > 5 || std::fabs(Y) > 5) {
    TExamineVectors V = ExamineVectors();
    if (std::fabs(X) > 5)
      V.Translation.X += Single(S * X * K);
    if (std::fabs(Y) > 5)
      V.Translation.Y += Single(S * Y * K);
    SetExamineVectors(V);
  }
  // Comes after SetExamineVectors, as Zoom starts from the camera's present position. The 30
  // cancels the division in Zoom, so in perspective Z moves the camera at half the rate of X and
  // Y, times ZoomSpeed.
  if (std::fabs(Z) > 5)
    Zoom(Single(Z * K * 30 * 0.5));
  return true;
}

void TZelmarExamineNavigation::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarNavigation::Update(SecondsPassed, HandleInput);
  if (!Active())
    return;
  const TExamineVectors Old = ExamineVectors();
  TExamineVectors V = Old;
  // The spin goes on without any key held and is not damped here; StopRotating, or keys turning
  // the other way, bring it down. Normalizing afterwards keeps the rounding errors of many small
  // products from building up in the quaternion.
  if (FRotationEnabled && !FRotationVelocity.IsPerfectlyZero()) {
    const TVector3 R = FRotationVelocity * (SecondsPassed * FRotationSpeed);
    if (R.X != 0)
      V.Rotations = Q(XAxis, R.X) * V.Rotations;
    if (R.Y != 0)
      V.Rotations = FTurntable ? V.Rotations * Q(YAxis, R.Y) : Q(YAxis, R.Y) * V.Rotations;
    if (R.Z != 0)
      V.Rotations = Q(ZAxis, R.Z) * V.Rotations;
    V.Rotations.LazyNormalizeInPlace();
  }
  TZelmarContainer *C = Container();
  if (HandleInput && C != nullptr && EffectiveInput().Contains(niNormal)) {
    const TModifierKeys Mods = C->Pressed().ModifiersDown();
    const TBox3D Box = EffectiveNavigationBox();
    const Single Step = Box.AverageSize(false, 1) * FKeysMoveSpeed * SecondsPassed;
    // Per axis: the shortcut that decreases and the one that increases.
    const TInputShortcut *const MoveKeys[3][2] = {{&Input_MoveXDec, &Input_MoveXInc},
                                                  {&Input_MoveYDec, &Input_MoveYInc},
                                                  {&Input_MoveZDec, &Input_MoveZInc}};
    const TInputShortcut *const RotateKeys[3][2] = {{&Input_RotateXDec, &Input_RotateXInc},
                                                    {&Input_RotateYDec, &Input_RotateYInc},
                                                    {&Input_RotateZDec, &Input_RotateZInc}};
    const TVector3 Axes[3] = {XAxis, YAxis, ZAxis};
    // Ctrl must be the only modifier, which is what lets the same arrow keys move here and rotate
    // below. When both keys of an axis are held, the two steps cancel.
    if (FMoveEnabled && Mods == TModifierKeys{mkCtrl}) {
      for (int I = 0; I < 3; ++I) {
        if (MoveKeys[I][1]->IsPressed(*C)) {
          V.Translation[I] += Step;
          HandleInput = false;
        }
        if (MoveKeys[I][0]->IsPressed(*C)) {
          V.Translation[I] -= Step;
          HandleInput = false;
        }
      }
    } else if (FRotationEnabled && Mods.Empty()) {
      for (int I = 0; I < 3; ++I)
        for (int Sign = 1; Sign >= 0; --Sign) {
          if (!RotateKeys[I][Sign]->IsPressed(*C))
            continue;
          const Single S = Sign == 1 ? 1.0f : -1.0f;
          // Only the velocity changes here, and the model starts to turn at the next Update, as
          // the spin was applied above. At 5 radians per second squared a key held from rest
          // reaches the limit of 6 after 1.2 seconds.
          if (FRotationAccelerate)
            FRotationVelocity[I] = std::clamp(
                FRotationVelocity[I] + S * FRotationAccelerationSpeed * SecondsPassed, -6.0f, 6.0f);
          else
            V.Rotations = Q(Axes[I], S * FRotationSpeed * SecondsPassed) * V.Rotations;
          HandleInput = false;
        }
    }
  }
  // Writing back only real changes keeps an idle navigation from altering the camera through the
  // rounding of the conversion there and back. It must precede the zoom below, because V was
  // computed from the camera's old position and would overwrite the zoom.
  if (!SameQuaternion(V.Rotations, Old.Rotations) || !SameVector(V.Translation, Old.Translation))
    SetExamineVectors(V);
  if (HandleInput && C != nullptr && EffectiveInput().Contains(niNormal)) {
    if (Input_ScaleLarger.IsPressed(*C)) {
      // 300 per second comes to 10 average box sizes per second in perspective at ZoomSpeed 1.
      // This runs only if no move or rotate key used the input in this update.
      Zoom(300 * SecondsPassed);
      HandleInput = false;
    } else if (Input_ScaleSmaller.IsPressed(*C)) {
      Zoom(-300 * SecondsPassed);
      HandleInput = false;
    }
  }
}

} // namespace zelmar
