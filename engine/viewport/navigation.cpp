#include "engine/viewport/navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/transform/camera.h"
#include "engine/transform/orientation.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

const TVector3 XAxis(1, 0, 0), YAxis(0, 1, 0), ZAxis(0, 0, 1);

TQuaternion Q(const TVector3 &Axis, Single Angle)
{
  return QuatFromAxisAngle(Axis, Angle, false);
}

bool SameQuaternion(const TQuaternion &A, const TQuaternion &B)
{
  return A.Vector.X == B.Vector.X && A.Vector.Y == B.Vector.Y && A.Vector.Z == B.Vector.Z && A.Real == B.Real;
}

bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

} // namespace

// TZelmarNavigation ------------------------------------------------------------------

TZelmarNavigation::TZelmarNavigation(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetFullSize(true);
}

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

TZelmarCamera *TZelmarNavigation::Camera()
{
  TZelmarViewport *V = Viewport();
  if (V == nullptr)
    throw EViewportNotAssigned("Viewport not assigned, cannot get Camera properties (from " + Name() + " " +
                               ClassName() + ")");
  // In design mode the author's own camera moves, never the design's.
  return V->EffectiveCamera();
}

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

TBox3D TZelmarNavigation::EffectiveNavigationBox()
{
  if (FNavigationBox.IsEmpty())
    if (TZelmarViewport *V = Viewport())
      return V->ItemsBoundingBox();
  return FNavigationBox;
}

bool TZelmarNavigation::MoveTo(const TVector3 &NewPos)
{
  // Collisions with the world are not checked yet: every move is allowed.
  Camera()->SetTranslation(NewPos);
  return true;
}

bool TZelmarNavigation::Move(const TVector3 &Delta)
{
  return MoveTo(Camera()->Translation() + Delta);
}

bool TZelmarNavigation::Zoom(Single Factor)
{
  if (!Active())
    return false;
  TZelmarCamera *C = Camera();
  if (C->ProjectionType() == ptOrthographic) {
    TZelmarOrthographic *O = C->Orthographic();
    if (O->Width() == 0 && O->Height() == 0) {
      WriteWarningUncategorized("Scaling orthographic view is not possible without setting "
                                "Camera.Orthographic.Width / Camera.Orthographic.Height to non-zero");
      return false;
    }
    const Single Scale = std::exp(-Factor / 30);
    O->SetWidth(O->Width() * Scale);
    O->SetHeight(O->Height() * Scale);
    return true;
  }
  const TBox3D Box = EffectiveNavigationBox();
  if (Box.IsEmpty())
    return false;
  const TVector3 Delta = C->Direction() * (Box.AverageSize(false, 1) * Factor * (1.0f / 30));
  return Move(Delta);
}

bool TZelmarNavigation::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (Event.EventType == itMouseButton && MouseDraggingEnabled()) {
    FDragStart = Container() != nullptr ? Container()->MousePosition() : Event.Position;
    FDragFinger = Event.FingerIndex;
    return false;
  }
  if (Event.EventType == itMouseWheel && Event.MouseWheelVertical && FZoomEnabled)
    return Zoom(Event.MouseWheelScroll);
  return false;
}

bool TZelmarNavigation::Release(const TInputPressRelease &Event)
{
  if (Event.EventType == itMouseButton)
    FDragFinger = -1;
  return TZelmarUserInterface::Release(Event);
}

// TZelmarExamineNavigation ------------------------------------------------------------

TZelmarExamineNavigation::TZelmarExamineNavigation(TComponent *AOwner) : TZelmarNavigation(AOwner)
{
  SetZoomEnabled(true);
  FGestures.OnGesture = [this](TZelmarPinchPanGestureRecognizer &R) { GestureChanged(R); };
  const TModifierKeys CtrlShift{mkCtrl, mkShift};
  Input_Rotate.AssignDefault(keyNone, keyNone, "", true, buttonLeft);
  Input_Rotate.Current().Mouse1.CheckModifiers = CtrlShift;
  Input_Move.AssignDefault(keyNone, keyNone, "", true, buttonMiddle);
  Input_Move.Current().Mouse1.CheckModifiers = CtrlShift;
  Input_Move.Current().Mouse2 = TInputMouseBinding{true, buttonLeft, CtrlShift, TModifierKeys{mkShift}};
  Input_Zoom.AssignDefault(keyNone, keyNone, "", true, buttonRight);
  Input_Zoom.Current().Mouse1.CheckModifiers = CtrlShift;
  Input_Zoom.Current().Mouse2 = TInputMouseBinding{true, buttonLeft, CtrlShift, TModifierKeys{mkCtrl}};
}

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
  return Box.IsEmpty() ? TVector3(0, 0, 0) : Box.Center();
}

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
  if (!Active() || !Event.ModifiersDown.Empty())
    return Base;
  if (!EffectiveInput().Contains(niNormal))
    return Base;
  if (Event.IsKey(keySpace) || Event.IsMouseButton(buttonLeft))
    return StopRotating();
  return false;
}

void TZelmarExamineNavigation::DragRotation(const TInputMotion &Event)
{
  const TExamineVectors Old = ExamineVectors();
  TExamineVectors V = Old;
  const Single DpiValue = Dpi();
  const TVector2 O = Event.OldPosition, N = Event.Position;
  const auto R = [&](Single K) {
    const TQuaternion A = Q(YAxis, (N.X - O.X) * K / DpiValue);
    const TQuaternion B = Q(XAxis, (O.Y - N.Y) * K / DpiValue);
    return FTurntable ? (B * V.Rotations) * A : (B * A) * V.Rotations;
  };
  if (Container() == nullptr || !ContainerSizeKnown()) {
    V.Rotations = R(FRotationSpeed);
  } else if (FTurntable) {
    V.Rotations = R(DpiValue * 2 * Single(M_PI) / Single(ContainerWidth()) * FRotationSpeed);
  } else {
    // Trackball: near the centre the drag tumbles the model, near the edge it rolls it.
    const Single HW = Single(ContainerWidth()) / 2, HH = Single(ContainerHeight()) / 2;
    const Single A0 = std::atan2((O.Y - HH) / HH, (O.X - HW) / HW);
    const Single A1 = std::atan2((N.Y - HH) / HH, (N.X - HW) / HW);
    Single U = A0 - A1;
    if (U < -Single(M_PI))
      U += 2 * Single(M_PI);
    else if (U > Single(M_PI))
      U -= 2 * Single(M_PI);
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
  if (Event.Pressed.Empty() || !MouseDraggingEnabled() || DragFinger() != Event.FingerIndex || !Active())
    return false;
  bool Result = false;
  if (FRotationEnabled && DragHeld(Input_Rotate, Event)) {
    DragRotation(Event);
    Result = true;
  }
  if (ZoomEnabled() && DragHeld(Input_Zoom, Event) &&
      Zoom((Event.OldPosition.Y - Event.Position.Y) * 30 / (2 * Dpi())))
    Result = true;
  if (FMoveEnabled && DragHeld(Input_Move, Event)) {
    DragMove(Event.OldPosition - Event.Position);
    Result = true;
  }
  return Result;
}

bool TZelmarExamineNavigation::SensorRotation(Double X, Double Y, Double Z, Double Angle,
                                              Single SecondsPassed)
{
  if (!EffectiveInput().Contains(ni3dMouse) || !FRotationEnabled)
    return false;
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
    TKeysPressed &Keys = C->Pressed();
    const TModifierKeys Mods = Keys.ModifiersDown();
    const TBox3D Box = EffectiveNavigationBox();
    const Single Step = Box.AverageSize(false, 1) * FKeysMoveSpeed * SecondsPassed;
    // Per axis: the key that decreases and the one that increases.
    const TKey MoveKeys[3][2] = {
        {keyArrowLeft, keyArrowRight}, {keyArrowDown, keyArrowUp}, {keyNone, keyNone}};
    const TKey RotateKeys[3][2] = {
        {keyArrowUp, keyArrowDown}, {keyArrowLeft, keyArrowRight}, {keyNone, keyNone}};
    const TVector3 Axes[3] = {XAxis, YAxis, ZAxis};
    if (FMoveEnabled && Mods == TModifierKeys{mkCtrl}) {
      for (int I = 0; I < 3; ++I) {
        if (MoveKeys[I][1] != keyNone && Keys.Keys(MoveKeys[I][1])) {
          V.Translation[I] += Step;
          HandleInput = false;
        }
        if (MoveKeys[I][0] != keyNone && Keys.Keys(MoveKeys[I][0])) {
          V.Translation[I] -= Step;
          HandleInput = false;
        }
      }
    } else if (FRotationEnabled && Mods.Empty()) {
      for (int I = 0; I < 3; ++I)
        for (int Sign = 0; Sign < 2; ++Sign) {
          const TKey Key = RotateKeys[I][Sign];
          if (Key == keyNone || !Keys.Keys(Key))
            continue;
          const Single S = Sign == 1 ? 1.0f : -1.0f;
          if (FRotationAccelerate)
            FRotationVelocity[I] = std::clamp(
                FRotationVelocity[I] + S * FRotationAccelerationSpeed * SecondsPassed, -6.0f, 6.0f);
          else
            V.Rotations = Q(Axes[I], S * FRotationSpeed * SecondsPassed) * V.Rotations;
          HandleInput = false;
        }
    }
  }
  if (!SameQuaternion(V.Rotations, Old.Rotations) || !SameVector(V.Translation, Old.Translation))
    SetExamineVectors(V);
  if (HandleInput && C != nullptr && EffectiveInput().Contains(niNormal)) {
    TKeysPressed &Keys = C->Pressed();
    if (Keys.Keys(keyNumpadPlus) || Keys.Characters('+')) {
      Zoom(300 * SecondsPassed);
      HandleInput = false;
    } else if (Keys.Keys(keyNumpadMinus) || Keys.Characters('-')) {
      Zoom(-300 * SecondsPassed);
      HandleInput = false;
    }
  }
}

} // namespace zelmar
