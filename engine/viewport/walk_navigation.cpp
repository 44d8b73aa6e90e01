/*
 * Moves and turns a camera like a walking or flying person, and also configures a 2D navigation
 * and registers the navigation components. Press handles single events such as a jump or a wheel
 * step, while Update turns held keys and drags into moves each frame and then, outside the editor,
 * runs the gravity step. That step measures the height above the ground and tries jumping,
 * growing, falling, wobble recovery, knock-down and bobbing in turn until one acts. Moves leave
 * per-frame flags that the gravity step reads, so Update clears them before any input is handled.
 */
#include "engine/viewport/walk_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/files/serializable_components.h"
#include "engine/math/planes_lines.h"
#include "engine/math/vectors.h"
#include "engine/transform/camera.h"
#include "engine/transform/query_exclusion.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

constexpr Single Pi = Single(M_PI);

// There is no tolerance, so even a tiny movement counts as a difference; FallStep uses this to
// tell a blocked fall from a slow one.
bool SameExactly(const TVector3 &A, const TVector3 &B)
{
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

// Rounding with floor keeps the result between 0 and 1 for negative input too: Frac(-0.25) is
// 0.75.
Single Frac(Single X)
{
  return X - std::floor(X);
}

/* A published property read and written straight from a public field. */
template <class V>
void PublishField(TPropertyBuilder<TZelmarWalkNavigation> &P, const char *Name,
                  V TZelmarWalkNavigation::*Field, V Default)
{
  // Both lambdas capture the member pointer by value, so they stay usable after this call returns.
  P.Property(
       Name, [Field](TZelmarWalkNavigation &W) { return W.*Field; },
       [Field](TZelmarWalkNavigation &W, V Value) { W.*Field = Value; })
      .Default(Default);
}

// The result is never 0, which FallStep depends on: it reads a zero turn sign as "no side chosen
// yet".
Integer RandomPlusMinus()
{
  return Random(2) == 0 ? -1 : 1;
}

} // namespace

TZelmarWalkNavigation::TZelmarWalkNavigation(TComponent *AOwner) : TZelmarMouseLookNavigation(AOwner)
{
  Input_Forward.AssignDefault(keyW, keyArrowUp);
  Input_Backward.AssignDefault(keyS, keyArrowDown);
  Input_LeftRotate.AssignDefault(keyArrowLeft);
  Input_RightRotate.AssignDefault(keyArrowRight);
  Input_LeftStrafe.AssignDefault(keyA);
  Input_RightStrafe.AssignDefault(keyD);
  Input_MoveSpeedInc.AssignDefault(keyNumpadPlus, keyNone, "+");
  Input_MoveSpeedDec.AssignDefault(keyNumpadMinus, keyNone, "-");
  Input_Jump.AssignDefault(keySpace);
  Input_Crouch.AssignDefault(keyC);
  Input_Run.AssignDefault(keyShift);
  // The list also holds shortcuts that get no default binding above, such as Input_UpRotate and
  // Input_GravityUp.
  for (TInputShortcut *S : {&Input_Forward, &Input_Backward, &Input_LeftRotate, &Input_RightRotate,
                            &Input_LeftStrafe, &Input_RightStrafe, &Input_UpRotate, &Input_DownRotate,
                            &Input_IncreasePreferredHeight, &Input_DecreasePreferredHeight, &Input_GravityUp,
                            &Input_MoveSpeedInc, &Input_MoveSpeedDec, &Input_Jump, &Input_Crouch, &Input_Run})
    FInputs.Add(S);
  // This comes once the bindings and FInputs are complete; a shortcut bound later in the
  // constructor would miss it.
  RememberInputsDesignDefaults();
}

// Gives gravity's up direction in the coordinates of the camera's parent, where the moves take
// place. Without a unique parent or a world there is nothing to convert with, and the camera's own
// value is returned as it is.
TVector3 TZelmarWalkNavigation::ParentGravityUp()
{
  TZelmarCamera *C = Camera();
  if (C->UniqueParent() != nullptr && C->World() != nullptr) {
    // The conversion can change the length under a scaled parent, so the result is normalized
    // again; a zero vector is left alone because it has no direction.
    TVector3 G = C->UniqueParent()->WorldToLocalDirection(C->GravityUp());
    if (!G.IsPerfectlyZero())
      G.NormalizeInPlace();
    return G;
  }
  return C->GravityUp();
}

void TZelmarWalkNavigation::PublishProperties(TPropertyBuilder<TZelmarWalkNavigation> &P)
{
  using T = TZelmarWalkNavigation;
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(0.25f);
  PublishField(P, "RotationHorizontalSpeed", &T::RotationHorizontalSpeed, 2.6179938f);
  PublishField(P, "RotationVerticalSpeed", &T::RotationVerticalSpeed, 1.7453293f);
  PublishField(P, "MoveHorizontalSpeed", &T::MoveHorizontalSpeed, 1.0f);
  PublishField(P, "MoveVerticalSpeed", &T::MoveVerticalSpeed, 1.0f);
  PublishField(P, "MoveSpeed", &T::MoveSpeed, 1.0f);
  PublishField(P, "MoveSpeedMin", &T::MoveSpeedMin, 0.01f);
  PublishField(P, "MoveSpeedMax", &T::MoveSpeedMax, 10000.0f);
  PublishField(P, "MouseDraggingHorizontalRotationSpeed", &T::MouseDraggingHorizontalRotationSpeed,
               0.001745329f);
  PublishField(P, "MouseDraggingVerticalRotationSpeed", &T::MouseDraggingVerticalRotationSpeed, 0.001745329f);
  PublishField(P, "MouseDraggingMoveSpeed", &T::MouseDraggingMoveSpeed, 0.01f);
  P.Property(
       "MouseDragMode", [](T &W) { return W.MouseDragMode; },
       [](T &W, TMouseDragMode V) { W.MouseDragMode = V; })
      .Default(mdWalkRotate)
      .Enum("TMouseDragMode", {"mdWalkRotate", "mdRotate", "mdNone"});
  PublishField(P, "Gravity", &T::Gravity, true);
  PublishShortcut(P, "Input_Forward", &T::Input_Forward);
  PublishShortcut(P, "Input_Backward", &T::Input_Backward);
  PublishShortcut(P, "Input_LeftRotate", &T::Input_LeftRotate);
  PublishShortcut(P, "Input_RightRotate", &T::Input_RightRotate);
  PublishShortcut(P, "Input_LeftStrafe", &T::Input_LeftStrafe);
  PublishShortcut(P, "Input_RightStrafe", &T::Input_RightStrafe);
  PublishShortcut(P, "Input_UpRotate", &T::Input_UpRotate);
  PublishShortcut(P, "Input_DownRotate", &T::Input_DownRotate);
  PublishShortcut(P, "Input_IncreasePreferredHeight", &T::Input_IncreasePreferredHeight);
  PublishShortcut(P, "Input_DecreasePreferredHeight", &T::Input_DecreasePreferredHeight);
  PublishShortcut(P, "Input_GravityUp", &T::Input_GravityUp);
  PublishShortcut(P, "Input_MoveSpeedInc", &T::Input_MoveSpeedInc);
  PublishShortcut(P, "Input_MoveSpeedDec", &T::Input_MoveSpeedDec);
  PublishShortcut(P, "Input_Jump", &T::Input_Jump);
  PublishShortcut(P, "Input_Crouch", &T::Input_Crouch);
  PublishShortcut(P, "Input_Run", &T::Input_Run);
  PublishField(P, "PreferredHeight", &T::PreferredHeight, 1.6f);
  PublishField(P, "CrouchHeight", &T::CrouchHeight, 0.5f);
  PublishField(P, "GrowSpeed", &T::GrowSpeed, 1.0f);
  PublishField(P, "JumpMaxHeight", &T::JumpMaxHeight, 1.0f);
  PublishField(P, "JumpHorizontalSpeedMultiply", &T::JumpHorizontalSpeedMultiply, 2.0f);
  PublishField(P, "JumpTime", &T::JumpTime, 0.125f);
  PublishField(P, "RunMultiplier", &T::RunMultiplier, 2.0f);
  PublishField(P, "AllowSlowerRotations", &T::AllowSlowerRotations, true);
  PublishField(P, "CheckModsDown", &T::CheckModsDown, true);
  PublishField(P, "HeadBobbing", &T::HeadBobbing, 0.02f);
  PublishField(P, "HeadBobbingTime", &T::HeadBobbingTime, 0.5f);
  PublishField(P, "ClimbHeight", &T::ClimbHeight, 0.0f);
}

// Removes the vertical part of the view direction. Looking straight up or down leaves no
// horizontal part, so callers then get the vertical direction back unchanged.
TVector3 TZelmarWalkNavigation::HorizontalDirection()
{
  TVector3 D = Camera()->Direction();
  const TVector3 G = ParentGravityUp();
  if (!VectorsParallel(D, G))
    MakeVectorOrthogonal(D, G);
  return D;
}

void TZelmarWalkNavigation::SetCameraUp(const TVector3 &Value)
{
  Camera()->SetUpAdjusted(Value);
}

TPropertySections TZelmarWalkNavigation::PropertySections(const std::string &PropertyName) const
{
  // Names are matched exactly, so a property renamed in PublishProperties must be renamed here too
  // or it falls to the ancestor's choice of section.
  static const char *const Basic[] = {"Gravity",
                                      "MoveSpeed",
                                      "Radius",
                                      "CrouchHeight",
                                      "PreferredHeight",
                                      "MoveHorizontalSpeed",
                                      "MoveVerticalSpeed",
                                      "MouseDraggingHorizontalRotationSpeed",
                                      "MouseDraggingVerticalRotationSpeed",
                                      "MouseDraggingMoveSpeed",
                                      "MouseDragMode",
                                      "RotationHorizontalSpeed",
                                      "RotationVerticalSpeed"};
  for (const char *N : Basic)
    if (PropertyName == N)
      return {psBasic};
  return TZelmarMouseLookNavigation::PropertySections(PropertyName);
}

TVector3 TZelmarWalkNavigation::CameraPosition()
{
  return Camera()->Translation();
}

// Without a container there is no pressed state to read, and the answer is simply false.
bool TZelmarWalkNavigation::RunPressed()
{
  return Container() != nullptr && Input_Run.IsPressed(*Container());
}

void TZelmarWalkNavigation::RotateHorizontal(Single Angle)
{
  TurnHorizontal(Angle, RotationsFollowGravityUp);
}

// Turns the view around gravity's up or around the camera's own up, then shifts the position if a
// pivot distance is set. RotateHorizontal passes on the user's setting, while FallStep asks for
// the gravity axis whatever that setting is.
void TZelmarWalkNavigation::TurnHorizontal(Single Angle, bool FollowGravityUp)
{
  TZelmarCamera *C = Camera();
  TVector3 P, D, U;
  C->GetWorldView(P, D, U);
  TVector3 ND, NU = U;
  if (FollowGravityUp) {
    TVector3 Axis = C->GravityUp();
    // With the camera upside down the axis is flipped, so a positive angle still turns to the same
    // side as the viewer sees it.
    if (AngleRadBetweenVectors(U, Axis) > Pi / 2)
      Axis = -Axis;
    ND = RotatePointAroundAxisRad(Angle, D, Axis);
    NU = RotatePointAroundAxisRad(Angle, U, Axis);
  } else
    ND = RotatePointAroundAxisRad(Angle, D, U);
  TVector3 NP = P;
  if (RotationPivotDistance != 0) {
    TVector3 D0 = D, D1 = ND;
    // Both directions lose their vertical part, so the camera circles the pivot at a constant
    // height even when it looks up or down.
    if (FollowGravityUp) {
      if (!VectorsParallel(D0, C->GravityUp()))
        MakeVectorOrthogonal(D0, C->GravityUp());
      if (!VectorsParallel(D1, C->GravityUp()))
        MakeVectorOrthogonal(D1, C->GravityUp());
    }
    // The point at RotationPivotDistance ahead stays fixed. From the origin with distance 4,
    // turning the view from -Z to -X gives (0, 0, -4) - (-4, 0, 0) = (4, 0, -4), from where the
    // camera still faces (0, 0, -4).
    NP = P + D0 * RotationPivotDistance - D1 * RotationPivotDistance;
  }
  C->SetWorldView(NP, ND, NU, true);
}

void TZelmarWalkNavigation::RotateVertical(Single Angle)
{
  TZelmarCamera *C = Camera();
  TVector3 P, D, U;
  C->GetWorldView(P, D, U);
  TVector3 Axis = C->GravityUp();
  if (AngleRadBetweenVectors(U, Axis) > Pi / 2)
    Axis = -Axis;
  TVector3 Side = TVector3::CrossProduct(D, Axis);
  // Looking straight along gravity makes Side almost zero and useless as an axis; the camera's own
  // up then supplies it, and the angle limits below are skipped.
  const bool FollowGravity = RotationsFollowGravityUp && !Side.IsZero(1e-4f);
  if (FollowGravity) {
    // E is the angle between the view and up, and a positive Angle reduces it. With a minimum of
    // 10 degrees and E at 30, a request for 25 would leave 5, so it is cut to 20. The second test
    // mirrors this for looking down.
    if (MinAngleFromGravityUp != 0) {
      const Single E = AngleRadBetweenVectors(D, Axis);
      if (E - Angle < MinAngleFromGravityUp)
        Angle = E - MinAngleFromGravityUp;
      else if (E - Angle > Pi - MinAngleFromGravityUp)
        Angle = E - (Pi - MinAngleFromGravityUp);
    }
  } else
    Side = TVector3::CrossProduct(D, U);
  C->SetWorldView(P, RotatePointAroundAxisRad(Angle, D, Side), RotatePointAroundAxisRad(Angle, U, Side),
                  true);
}

// The distance is speed times seconds times Multiply, raised further by jumping and running; with
// both factors at their published default of 2, a running jump covers four times the ground.
void TZelmarWalkNavigation::MoveHorizontal(const TVector3 &Direction, Single SecondsPassed, Single Multiply)
{
  Single F = MoveSpeed * MoveHorizontalSpeed * SecondsPassed * Multiply;
  if (FJumping)
    F *= JumpHorizontalSpeedMultiply;
  if (RunPressed())
    F *= RunMultiplier;
  // The bobbing position advances at most once per Update; otherwise walking forward and strafing
  // together would bob twice as fast. One whole unit is a full bob, so a HeadBobbingTime of 0.5
  // gives two bobs a second.
  if (!FJumping && HeadBobbingActive() && !FBobbingAdvanced && HeadBobbingTime > 0) {
    FHeadBobbingPosition += SecondsPassed / HeadBobbingTime;
    FBobbingAdvanced = true;
  }
  TVector3 Dir = Direction;
  if (MovesFollowGravityUp) {
    const TVector3 G = ParentGravityUp();
    // A direction along gravity has no horizontal part, so no move is made and FMovedHorizontally
    // stays as it was.
    if (VectorsParallel(Dir, G))
      return;
    // The length from before flattening is put back afterwards, so looking steeply down does not
    // slow the walk.
    const Single L = Dir.Length();
    MakeVectorOrthogonal(Dir, G);
    if (!Dir.IsPerfectlyZero())
      Dir = Dir.AdjustToLength(L);
  }
  FMovedHorizontally = true;
  Move(Dir * F, false, true);
}

void TZelmarWalkNavigation::MoveVertical(Single Multiply, Single SecondsPassed)
{
  // Update calls this for the held jump and crouch keys even with gravity on; returning here
  // leaves those keys to jumping and crouching.
  if (Gravity)
    return;
  const TVector3 Up = MovesFollowGravityUp ? ParentGravityUp() : Camera()->Up();
  Single F = Multiply * MoveSpeed * MoveVerticalSpeed * SecondsPassed;
  if (RunPressed())
    F *= 2;
  Move(Up * F, false, false);
}

// The speed grows tenfold per second whatever the frame rate, since two half-second steps multiply
// to the same factor as one whole second. A wheel step of 1/30 second gives about 1.08. A speed
// already above the maximum is left alone, not lowered.
void TZelmarWalkNavigation::MoveSpeedIncrease(Single SecondsPassed)
{
  if (MoveSpeed < MoveSpeedMax)
    MoveSpeed = std::min(MoveSpeedMax, MoveSpeed * std::pow(10.0f, SecondsPassed));
}

void TZelmarWalkNavigation::MoveSpeedDecrease(Single SecondsPassed)
{
  if (MoveSpeed > MoveSpeedMin)
    MoveSpeed = std::max(MoveSpeedMin, MoveSpeed / std::pow(10.0f, SecondsPassed));
}

void TZelmarWalkNavigation::Straighten()
{
  TZelmarCamera *C = Camera();
  TVector3 P, D, U;
  C->GetWorldView(P, D, U);
  // Looking along gravity would leave nothing after the flattening below, so an arbitrary
  // horizontal direction is used instead.
  if (VectorsParallel(D, C->GravityUp()))
    D = AnyOrthogonalVector(C->GravityUp());
  C->SetWorldView(P, OrthogonalizedVector(D, C->GravityUp()), C->GravityUp(), false);
}

Single TZelmarWalkNavigation::EyeHeight() const
{
  const Single H = EyeHeightWithoutBobbing();
  if (!HeadBobbingActive())
    return H;
  // W is a triangle wave: -1 at a whole position, 1 half-way, then back to -1. With H at 1.6 and
  // HeadBobbing at 0.02 the eyes move between 1.568 and 1.632.
  const Single A = Frac(FHeadBobbingPosition);
  const Single W = A > 0.5f ? 1 - 4 * (A - 0.5f) : -1 + 4 * A;
  return H + H * HeadBobbing * W;
}

// Keeps the lowest eye height, crouched and at the bottom of a bob, just above the collision
// radius. With radius 0.25, HeadBobbing 0.02 and CrouchHeight 0.5 the minimum is 0.2525 / 0.49,
// about 0.515. It depends on all of these, so it has to run after they are set.
void TZelmarWalkNavigation::ClampPreferredHeight()
{
  // A zero divisor means no preferred height could meet the limit, so the value is kept.
  const Single Divisor = (1 - HeadBobbing) * CrouchHeight;
  if (Divisor == 0)
    return;
  const Single M = Radius() * 1.01f / Divisor;
  if (PreferredHeight < M)
    PreferredHeight = M;
}

// At a MoveSpeed of 1 the height changes by 0.2 units per second. Only the lower end is limited.
void TZelmarWalkNavigation::ChangePreferredHeight(Single Sign, Single SecondsPassed)
{
  PreferredHeight += Sign * MoveSpeed * SecondsPassed * 0.2f;
  ClampPreferredHeight();
}

bool TZelmarWalkNavigation::Height(const TVector3 &Position, Single &AboveHeight)
{
  // The largest float stands for "no ground known", so a caller that ignores the result without a
  // viewport or collision checks sees a huge drop and not a stale height.
  AboveHeight = std::numeric_limits<Single>::max();
  TZelmarViewport *V = Viewport();
  if (V == nullptr || !CheckCollisions())
    return false;
  // The guard needs a name: an unnamed temporary would be destroyed at once, before the query
  // below runs.
  const TQueryExclusion Exclusion(IgnoredTransform != nullptr ? IgnoredTransform : QueryExcludedTransform());
  PTriangle Ground = nullptr;
  return V->NavigationHeight(this, Position, AboveHeight, Ground);
}

// Passes a proposed move through the endless-fall test, the collision query, the climb limit and
// the application's callback, stopping at the first refusal. The two early returns leave NewPos
// unwritten, so check the result before using it.
bool TZelmarWalkNavigation::MoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                        TVector3 &NewPos, bool BecauseOfGravity, bool CheckClimbHeight)
{
  TZelmarViewport *V = Viewport();
  if (V == nullptr)
    return false;
  // Also without collision checks: there is nothing to stand on outside the world.
  if (BecauseOfGravity && V->PreventInfiniteFallingDown() && V->MoveFallsForever(OldPos, ProposedNewPos))
    return false;
  bool Result = true;
  NewPos = ProposedNewPos;
  if (CheckCollisions()) {
    {
      // The inner block ends this exclusion before Height, called below, sets up its own.
      const TQueryExclusion Exclusion(IgnoredTransform != nullptr ? IgnoredTransform
                                                                  : QueryExcludedTransform());
      Result = V->NavigationMoveAllowed(this, OldPos, ProposedNewPos, NewPos, Radius(), BecauseOfGravity);
    }
    // A ClimbHeight of 0 means no limit. The test also needs a ground height already measured by
    // the gravity step or by Jump.
    if (Result && Gravity && CheckClimbHeight && ClimbHeight != 0 && FIsAbove && ClimbHeight < FAboveHeight) {
      Single NewAbove;
      if (Height(NewPos, NewAbove)) {
        const TVector3 G = Camera()->GravityUp();
        // Rise is how much higher the ground is at the new position; the dot products take out the
        // camera's own change of height. On a level move with the height above ground going from
        // 1.6 to 1.1, Rise is 0.5, which a ClimbHeight of 0.3 refuses.
        const Single Rise =
            FAboveHeight - NewAbove - (TVector3::DotProduct(G, OldPos) - TVector3::DotProduct(G, NewPos));
        Result = Rise <= ClimbHeight;
      }
    }
  }
  // The callback runs only for moves still allowed, so it can refuse a move but cannot permit one
  // refused earlier. Its input is a copy, separate from the NewPos it is also given.
  if (Result && OnMoveAllowed) {
    const TVector3 Proposed = NewPos;
    Result = OnMoveAllowed(this, OldPos, Proposed, NewPos, Radius(), BecauseOfGravity);
  }
  return Result;
}

// Only starts a jump; JumpStep does the rising during later gravity steps. Refused while already
// jumping or falling, or without gravity.
bool TZelmarWalkNavigation::Jump()
{
  if (FJumping || FFalling || !Gravity)
    return false;
  // The height is measured afresh because a key press arrives outside the gravity step, whose last
  // measurement may be out of date.
  FIsAbove = Height(Camera()->WorldTranslation(), FAboveHeight);
  // More than 1 percent above eye height counts as being in the air.
  if (FAboveHeight > EyeHeight() + EyeHeight() * 0.01f)
    return false;
  FJumping = true;
  FJumpProgress = 0;
  return true;
}

void TZelmarWalkNavigation::Init(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up,
                                 const TVector3 &GravityUp, Single APreferredHeight, Single ARadius)
{
  PreferredHeight = APreferredHeight;
  // The clamp below uses both the radius and the preferred height, so both must be set by then.
  SetRadius(ARadius);
  ClampPreferredHeight();
  Camera()->SetWorldView(Position, Direction, Up, GravityUp);
  // A radius of 0.25 gives a near distance of 0.15, shorter than the collision radius, so a wall
  // straight ahead at that radius is not cut away.
  Camera()->SetProjectionNear(0.6f * ARadius);
}

void TZelmarWalkNavigation::Init(const TBox3D &Box, Single ARadius)
{
  SetRadius(ARadius);
  TZelmarCamera *C = Camera();
  TVector3 Position;
  if (Box.IsEmpty()) {
    // An empty box has no size to scale by, so the radius decides: 0.25 gives a height of 1.6 and
    // a position 1 unit along Z.
    PreferredHeight = std::max(1.6f, 4 * ARadius);
    Position = TVector3(0, 0, 4 * ARadius);
  } else {
    const Single Size = Box.AverageSize();
    PreferredHeight = 5 * Size;
    const TVector3 Center = Box.Center();
    Position = TVector3(Box.Data[0].X - Size, Center.Y, Center.Z);
  }
  ClampPreferredHeight();
  C->SetProjectionNear(0.6f * ARadius);
  C->SetWorldView(Position, TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
}

// Dragging gives way while mouse look is in use, so one mouse motion is not applied in both ways.
bool TZelmarWalkNavigation::MouseDraggingEnabled()
{
  return TZelmarNavigation::MouseDraggingEnabled() && !UsingMouseLook();
}

bool TZelmarWalkNavigation::Press(const TInputPressRelease &Event)
{
  if (TZelmarNavigation::Press(Event))
    return true;
  const TModifierKeys Mods =
      Container() != nullptr ? Container()->Pressed().ModifiersDown() : Event.ModifiersDown;
  // The run shortcut's own modifiers are subtracted first, so holding Shift to run does not block
  // other keys, while Ctrl still does.
  if (Event.EventType == itKey && CheckModsDown && !(Mods - Input_Run.Modifiers()).Empty())
    return false;
  // The inherited Press has already run, so any drag is cancelled here, and the press is reported
  // as unhandled.
  if (Event.EventType == itMouseButton && MouseDraggingEnabled() && MouseDragMode == mdNone) {
    CancelDrag();
    return false;
  }
  if (!EffectiveInput().Contains(niNormal) || !Active())
    return false;
  if (Input_GravityUp.IsEvent(Event)) {
    Straighten();
    return true;
  }
  // A refused jump does not consume the event; the checks below still get it.
  if (Input_Jump.IsEvent(Event) && Jump())
    return true;
  // A wheel step has no duration, so each counts as 1/30 second of a held key. At the default
  // 2.618 radians per second one step turns about 5 degrees, or a tenth of that with Ctrl alone
  // held.
  if (Event.EventType == itMouseWheel) {
    if (Input_MoveSpeedInc.IsEvent(Event)) {
      MoveSpeedIncrease(1.0f / 30);
      return true;
    }
    if (Input_MoveSpeedDec.IsEvent(Event)) {
      MoveSpeedDecrease(1.0f / 30);
      return true;
    }
    const Single K = Mods == TModifierKeys{mkCtrl} ? 0.1f : 1;
    if (Input_RightRotate.IsEvent(Event)) {
      RotateHorizontal(-RotationHorizontalSpeed / 30 * K);
      return true;
    }
    if (Input_LeftRotate.IsEvent(Event)) {
      RotateHorizontal(RotationHorizontalSpeed / 30 * K);
      return true;
    }
    if (Input_UpRotate.IsEvent(Event)) {
      RotateVertical(RotationVerticalSpeed / 30 * K);
      return true;
    }
    if (Input_DownRotate.IsEvent(Event)) {
      RotateVertical(-RotationVerticalSpeed / 30 * K);
      return true;
    }
  }
  return false;
}

bool TZelmarWalkNavigation::Motion(const TInputMotion &Event)
{
  if (TZelmarMouseLookNavigation::Motion(Event))
    return true;
  if (Event.FingerIndex != 0)
    return false;
  // No button held means the drag is over, even if its release was not seen here.
  if (Event.Pressed.Empty())
    CancelDrag();
  TZelmarContainer *C = Container();
  // Only mdRotate is handled per motion event; walking by drag depends on time and is done in
  // Update.
  if (DragFinger() != -1 && MouseDragMode == mdRotate && Active() && !UsingMouseLook() && C != nullptr) {
    // This needs MousePosition to still hold the position from before this motion. At the default
    // speed a drag of 100 units turns about 0.17 radians, or 10 degrees.
    const TVector2 D = Event.Position - C->MousePosition();
    if (D.X != 0)
      RotateHorizontal(-D.X * MouseDraggingHorizontalRotationSpeed);
    if (D.Y != 0)
      RotateVertical(D.Y * MouseDraggingVerticalRotationSpeed);
    return true;
  }
  return false;
}

// Delta is taken as angles in radians; neither time nor a rotation speed is applied here.
void TZelmarWalkNavigation::HandleMouseLookDelta(const TVector2 &Delta)
{
  RotateHorizontal(-Delta.X);
  RotateVertical(Delta.Y);
}

// Each call creates new bindings for the given controller and hands their ownership to the
// shortcuts. Nothing here removes bindings added earlier. The two halves of a stick axis go to
// opposite shortcuts, told apart by Positive.
void TZelmarWalkNavigation::AddGameControllerBindings(Integer ControllerIndex)
{
  const auto Axis = [ControllerIndex](TInputShortcut &S, TGameControllerAxis A, Integer Coord,
                                      bool Positive) {
    auto B = std::make_unique<TInputShortcutBindingControllerAxis>();
    B->Axis = A;
    B->Coord = Coord;
    B->Positive = Positive;
    B->ControllerIndex = ControllerIndex;
    S.Bindings().Add(std::move(B));
  };
  const auto Button = [ControllerIndex](TInputShortcut &S, TGameControllerButton Value) {
    auto B = std::make_unique<TInputShortcutBindingControllerButton>();
    B->Button = Value;
    B->ControllerIndex = ControllerIndex;
    S.Bindings().Add(std::move(B));
  };
  Axis(Input_Forward, gaLeftStick, 1, true);
  Axis(Input_Backward, gaLeftStick, 1, false);
  Axis(Input_RightStrafe, gaLeftStick, 0, true);
  Axis(Input_LeftStrafe, gaLeftStick, 0, false);
  Axis(Input_RightRotate, gaRightStick, 0, true);
  Axis(Input_LeftRotate, gaRightStick, 0, false);
  Axis(Input_UpRotate, gaRightStick, 1, true);
  Axis(Input_DownRotate, gaRightStick, 1, false);
  Button(Input_Jump, gbSouth);
  Button(Input_Crouch, gbEast);
  Button(Input_Run, gbLeftStickClick);
}

// Requires a container, which Update has checked before calling. Each key is applied on its own,
// so holding left and right together cancels out.
void TZelmarWalkNavigation::KeyRotations(Single SecondsPassed, Single K)
{
  const TZelmarContainer &C = *Container();
  if (Input_RightRotate.IsPressed(C))
    RotateHorizontal(-RotationHorizontalSpeed * SecondsPassed * K);
  if (Input_LeftRotate.IsPressed(C))
    RotateHorizontal(RotationHorizontalSpeed * SecondsPassed * K);
  if (Input_UpRotate.IsPressed(C))
    RotateVertical(RotationVerticalSpeed * SecondsPassed * K);
  if (Input_DownRotate.IsPressed(C))
    RotateVertical(-RotationVerticalSpeed * SecondsPassed * K);
}

// Delta runs from the start of the drag, not from the last frame, so the mouse works like a
// joystick: holding it still farther out keeps moving, and faster.
void TZelmarWalkNavigation::WalkDrag(const TVector2 &Delta, Single SecondsPassed)
{
  Single Dx = Delta.X, Ex = 0, Dy = Delta.Y, Ey = 0;
  // The first 5 units are a dead zone, taken off so that speed starts from zero. At the default
  // MouseDraggingMoveSpeed a drag of 25 units gives (25 - 5) * 0.01 = 0.2, which scales the
  // elapsed time.
  if (std::fabs(Dx) >= 5)
    Ex = (std::fabs(Dx) - 5) * MouseDraggingMoveSpeed;
  else
    Dx = 0;
  if (std::fabs(Dy) >= 5)
    Ey = (std::fabs(Dy) - 5) * MouseDraggingMoveSpeed;
  else
    Dy = 0;
  TZelmarCamera *Cam = Camera();
  const TZelmarMouseButtons Buttons = Container()->MousePressed();
  // The left button wins if both are held: it walks and turns, while the right one strafes and
  // moves vertically.
  if (Buttons.Contains(buttonLeft)) {
    if (Dy < -5)
      MoveHorizontal(-Cam->Direction(), Ey * SecondsPassed, 1);
    if (Dy > 5)
      MoveHorizontal(Cam->Direction(), Ey * SecondsPassed, 1);
    if (std::fabs(Dx) > 5)
      RotateHorizontal(-Dx * SecondsPassed * MouseDraggingHorizontalRotationSpeed);
  } else if (Buttons.Contains(buttonRight)) {
    if (Dx < -5)
      MoveHorizontal(TVector3::CrossProduct(Cam->Up(), Cam->Direction()), Ex * SecondsPassed, 1);
    if (Dx > 5)
      MoveHorizontal(TVector3::CrossProduct(Cam->Direction(), Cam->Up()), Ex * SecondsPassed, 1);
    if (Dy < -5)
      MoveVertical(-1, Ey * SecondsPassed);
    if (Dy > 5)
      MoveVertical(1, Ey * SecondsPassed);
  }
}

// Axis parts up to 0.4 are ignored, which filters out slight tilts, and the third component is not
// used. The result says whether this navigation accepts the device, not whether anything turned.
bool TZelmarWalkNavigation::SensorRotation(Double X, Double Y, Double, Double Angle, Single SecondsPassed)
{
  if (!EffectiveInput().Contains(ni3dMouse))
    return false;
  if (std::fabs(X) > 0.4)
    RotateVertical(Single(X * Angle * 2 * SecondsPassed));
  if (std::fabs(Y) > 0.4)
    RotateHorizontal(Single(Y * Angle * 2 * SecondsPassed));
  return true;
}

bool TZelmarWalkNavigation::SensorTranslation(Double X, Double Y, Double Z, Double Length,
                                              Single SecondsPassed)
{
  if (!EffectiveInput().Contains(ni3dMouse))
    return false;
  // Length multiplies the axis value once more, so if it grows with the push, pushing twice as far
  // along one axis moves four times as fast.
  const Double K = SecondsPassed * Length / 5000;
  TZelmarCamera *Cam = Camera();
  if (Z > 5)
    MoveHorizontal(-Cam->Direction(), Single(Z * K), 1);
  else if (Z < -5)
    MoveHorizontal(Cam->Direction(), Single(-Z * K), 1);
  // Swapping the operands of the cross product reverses the side, so the time passed on stays
  // positive in both branches.
  if (X > 5)
    MoveHorizontal(TVector3::CrossProduct(Cam->Direction(), Cam->Up()), Single(X * K), 1);
  else if (X < -5)
    MoveHorizontal(TVector3::CrossProduct(Cam->Up(), Cam->Direction()), Single(-X * K), 1);
  if (Y > 5)
    MoveVertical(1, Single(Y * K));
  else if (Y < -5)
    MoveVertical(-1, Single(-Y * K));
  return true;
}

void TZelmarWalkNavigation::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarMouseLookNavigation::Update(SecondsPassed, HandleInput);
  TZelmarContainer *C = Container();
  // An inactive navigation also skips the gravity step below, so a fall pauses until it is active
  // again.
  if (!Active())
    return;
  FBobbingAdvanced = false;
  FMovedHorizontally = false;
  if (HandleInput && C != nullptr) {
    const TModifierKeys Mods = C->Pressed().ModifiersDown();
    if (EffectiveInput().Contains(niNormal)) {
      // Input is claimed even when no key is held. The drag code further down still runs, because
      // the outer test has already been passed.
      HandleInput = false;
      // Crouching is updated before the modifier test, so holding Ctrl does not make the camera
      // stand up.
      FCrouching = Gravity && Input_Crouch.IsPressed(*C);
      if (CheckModsDown && !(Mods - Input_Run.Modifiers()).Empty()) {
        if (Mods == TModifierKeys{mkCtrl} && AllowSlowerRotations)
          KeyRotations(SecondsPassed, 0.1f);
      } else {
        KeyRotations(SecondsPassed, 1);
        TZelmarCamera *Cam = Camera();
        // Each move at its shortcut's pressure (a stick pushed half-way walks slower).
        const auto Pressed = [C](const TInputShortcut &S, bool Forced, Single &Factor) {
          if (S.IsPressed(*C, Factor))
            return true;
          // A forced move without a pressed key runs at full strength; without this, Factor would
          // not be given a defined value here.
          Factor = 1;
          return Forced;
        };
        Single F;
        if (Pressed(Input_Forward, ForceMoveForward, F))
          MoveHorizontal(Cam->Direction(), SecondsPassed, F);
        if (Pressed(Input_Backward, ForceMoveBackward, F))
          MoveHorizontal(-Cam->Direction(), SecondsPassed, F);
        if (Pressed(Input_RightStrafe, false, F))
          MoveHorizontal(TVector3::CrossProduct(Cam->Direction(), Cam->Up()), SecondsPassed, F);
        if (Pressed(Input_LeftStrafe, false, F))
          MoveHorizontal(TVector3::CrossProduct(Cam->Up(), Cam->Direction()), SecondsPassed, F);
        // This moves only without gravity; a jump under gravity is started by Press.
        if (Input_Jump.IsPressed(*C))
          MoveVertical(1, SecondsPassed);
        if (Input_Crouch.IsPressed(*C))
          MoveVertical(-1, SecondsPassed);
        if (Input_MoveSpeedInc.IsPressed(*C))
          MoveSpeedIncrease(SecondsPassed);
        if (Input_MoveSpeedDec.IsPressed(*C))
          MoveSpeedDecrease(SecondsPassed);
        if (Input_IncreasePreferredHeight.IsPressed(*C))
          ChangePreferredHeight(1, SecondsPassed);
        if (Input_DecreasePreferredHeight.IsPressed(*C))
          ChangePreferredHeight(-1, SecondsPassed);
      }
    }
    if (DragFinger() != -1 && MouseDraggingEnabled() && !C->MousePressed().Empty() &&
        (Mods - Input_Run.Modifiers()).Empty() && MouseDragMode == mdWalkRotate &&
        !TZelmarTouchNavigation::MouseOverTouchGizmo(*C)) {
      HandleInput = false;
      WalkDrag(C->MousePosition() - DragStart(), SecondsPassed);
    }
  }
  // This stands outside the input test, so a fall goes on while something else has taken the
  // input. In the editor gravity never moves the camera.
  if (!InsideEditor())
    GravityStep(SecondsPassed);
}

// Runs one frame of vertical motion and reports a finished fall. FAboveHeight, measured here, is
// what the steps below and the climb limit in MoveAllowed work with.
void TZelmarWalkNavigation::GravityStep(Single SecondsPassed)
{
  // Remembered at the start so that a fall is reported whichever step, or a switched-off Gravity,
  // ends it.
  const bool WasFalling = FFalling;
  if (!Gravity) {
    FFalling = false;
    WobbleRecovery(SecondsPassed);
  } else {
    FIsAbove = Height(Camera()->WorldTranslation(), FAboveHeight);
    const Single H = EyeHeightWithoutBobbing();
    // The band covers the whole bob plus 1 percent: with H at 1.6 and HeadBobbing at 0.02, roughly
    // 1.552 to 1.648. Without bobbing in the band, walking would seem to leave the ground.
    FOnGround = FIsAbove && (H - H * HeadBobbing) * 0.99f <= FAboveHeight &&
                FAboveHeight <= (H * HeadBobbing + H) * 1.01f;
    FWalkingOnGround = FOnGround && FMovedHorizontally;
    // Evaluation stops at the first step that returns true, so the order is a priority: a jump
    // holds off growing and falling, a knock-down waits for the wobble to end, and bobbing settles
    // only when nothing else acts.
    if (!(JumpStep(SecondsPassed) || GrowStep(SecondsPassed) || FallStep(SecondsPassed) ||
          WobbleRecovery(SecondsPassed) || KnockDownStep(SecondsPassed)))
      BobbingSettle(SecondsPassed);
  }
  if (WasFalling && !FFalling)
    FallEnded();
}

bool TZelmarWalkNavigation::JumpStep(Single SecondsPassed)
{
  if (!FJumping)
    return false;
  const Single Target = JumpMaxHeight * PreferredHeight;
  // By default a PreferredHeight of 1.6 makes Target 1.6, and a frame of 1/60 second adds about
  // 0.213. Seven steps reach 1.49; the eighth would pass the target, so it ends the jump without
  // moving. A JumpTime of 0 rises in one step.
  const Single D = JumpTime > 0 ? Target * SecondsPassed / JumpTime : Target;
  FJumpProgress += D;
  if (Target >= FJumpProgress)
    Move(ParentGravityUp() * D, false, false);
  else
    FJumping = false;
  return true;
}

// Raises the eyes when the ground is too close, as after a step up or on leaving a crouch. Its 1
// percent margin matches the one in FallStep, so a height between the two margins stays at rest.
bool TZelmarWalkNavigation::GrowStep(Single SecondsPassed)
{
  const Single E = EyeHeight();
  if (!(FAboveHeight < E - E * 0.01f))
    return false;
  // The rise is capped at what is missing, so the eyes never overshoot and start a fall.
  const Single D = std::min(MoveSpeed * MoveVerticalSpeed * GrowSpeed * SecondsPassed, E - FAboveHeight);
  Move(ParentGravityUp() * D, true, false);
  // Returning true ends the chain in GravityStep, so the wobble has to be unwound from here.
  WobbleRecovery(SecondsPassed);
  return true;
}

// Lowers the camera towards eye height and tracks the fall in FFalling, FFallStart and
// FCurrentFallSpeed. Returning false lets the later steps run, as on the ground or when something
// blocks the way.
bool TZelmarWalkNavigation::FallStep(Single SecondsPassed)
{
  const Single E = EyeHeight();
  if (E + E * 0.01f >= FAboveHeight) {
    FFalling = false;
    return false;
  }
  // A new fall must not start at the speed the last one ended with.
  if (!FFalling)
    FCurrentFallSpeed = FallSpeedInitial;
  const TVector3 Old = Camera()->Translation();
  const Single D =
      std::min(MoveSpeed * MoveVerticalSpeed * FCurrentFallSpeed * SecondsPassed, FAboveHeight - E);
  // A move that is accepted but leaves the position unchanged counts as blocked; otherwise a
  // camera resting on an edge would go on falling and gaining speed.
  if (!Move(-ParentGravityUp() * D, true, false) || SameExactly(Camera()->Translation(), Old)) {
    FFalling = false;
    return false;
  }
  // The fall begins only after a successful move, and its start is the position before that move,
  // so FallEnded counts the first step too.
  if (!FFalling) {
    FFallStart = Old;
    FCurrentFallSpeed = FallSpeedInitial;
    FFalling = true;
  }
  if (FAboveHeight < 1.1f * E) {
    // The landing is near: the grow step and the next frames settle the height.
    FFalling = false;
    return true;
  }
  // Above three times the initial speed the view wobbles, and above five times it also spins. The
  // side is picked once and kept until WobbleRecovery resets it, so the spin does not jitter.
  if (FallingCameraEffect && FCurrentFallSpeed > 3 * FallSpeedInitial) {
    if (FCurrentFallSpeed > 5 * FallSpeedInitial) {
      if (FFallTurnSign == 0)
        FFallTurnSign = RandomPlusMinus();
      TurnHorizontal(FFallTurnSign * (15 * Pi / 180) * SecondsPassed, true);
    }
    if (FFallWobbleAngle < 0)
      FFallWobbleAngle -= 50 * SecondsPassed;
    else if (FFallWobbleAngle > 0)
      FFallWobbleAngle += 50 * SecondsPassed;
    else
      FFallWobbleAngle = RandomPlusMinus() * 50 * SecondsPassed;
  }
  // The exponent applies the factor 50 times per second at any frame rate; a frame of 1/25 second
  // squares it.
  if (FallAcceleration != 1)
    FCurrentFallSpeed *= std::pow(FallAcceleration, 50 * SecondsPassed);
  return true;
}

bool TZelmarWalkNavigation::WobbleRecovery(Single SecondsPassed)
{
  // Read before the reset below, so the frame that finishes the recovery still counts as busy.
  const bool Result = FFallTurnSign != 0 || FFallWobbleAngle != 0;
  FFallTurnSign = 0;
  if (FFallWobbleAngle != 0) {
    // Whole turns are dropped at once, the rest returns at 350 degrees per second.
    const Single C = 350 * SecondsPassed + 360 * std::trunc(std::fabs(FFallWobbleAngle) / 360);
    // Clamping at zero stops the angle from swinging to the other side. At 730 degrees with 0.02
    // seconds, C is 7 + 720 = 727, which leaves 3.
    FFallWobbleAngle =
        FFallWobbleAngle >= 0 ? std::max(0.0f, FFallWobbleAngle - C) : std::min(0.0f, FFallWobbleAngle + C);
  }
  return Result;
}

// Only marks the state and picks a side; KnockDownStep tips the camera over in the following
// frames, and only while Gravity is on.
void TZelmarWalkNavigation::KnockDown()
{
  FKnockedDown = true;
  FKnockDownLeft = Random(2) == 0;
}

// Rolls the camera until its up direction is at a right angle to gravity, within 0.01 radians.
// While the view points along gravity there is no horizontal axis to roll around, so it stays
// knocked down and waits.
bool TZelmarWalkNavigation::KnockDownStep(Single SecondsPassed)
{
  if (!FKnockedDown)
    return false;
  TZelmarCamera *C = Camera();
  const TVector3 G = ParentGravityUp();
  const Single E = AngleRadBetweenVectors(C->Up(), G);
  if (std::fabs(E - Pi / 2) <= 0.01f)
    FKnockedDown = false;
  else if (!VectorsParallel(C->Direction(), G)) {
    // At 5 radians per second a quarter turn takes about 0.31 seconds; taking the remaining angle
    // as the limit prevents passing the target.
    Single Angle = std::min(5 * SecondsPassed, std::fabs(E - Pi / 2));
    if (!FKnockDownLeft)
      Angle = -Angle;
    TVector3 Axis = C->Direction();
    MakeVectorOrthogonal(Axis, G);
    C->SetUpAdjusted(RotatePointAroundAxisRad(Angle, C->Up(), Axis));
  }
  return true;
}

void TZelmarWalkNavigation::FallEnded()
{
  if (!OnFall)
    return;
  const TVector3 G = ParentGravityUp();
  // Both positions are projected onto a line along gravity, so sideways motion does not count:
  // going from height 5 to 2 while drifting 10 units reports 3.
  const TVector3 B = PointOnLineClosestToPoint(TVector3(0, 0, 0), G, FFallStart);
  const TVector3 E = PointOnLineClosestToPoint(TVector3(0, 0, 0), G, Camera()->Translation());
  const TVector3 Drop = B - E;
  // The zero test comes first because a zero vector cannot be normalized. If the camera ended
  // higher than it started, nothing is reported.
  if (!Drop.IsPerfectlyZero() && TVector3::DotProduct(Drop.Normalize(), G) > 0)
    OnFall(this, Drop.Length());
}

// Brings the bobbing position back to the nearest whole number once walking stops: 0.8 moves up to
// 1 and 0.3 down to 0, at 5 units per second. The eyes therefore come to rest at the low point of
// the bob.
void TZelmarWalkNavigation::BobbingSettle(Single SecondsPassed)
{
  if (!HeadBobbingActive() || FBobbingAdvanced)
    return;
  const Single A = Frac(FHeadBobbingPosition);
  if (A > 0.5f) {
    const Single R = 1 - A;
    if (R > 1e-4f)
      FHeadBobbingPosition += std::min(R, 5 * SecondsPassed);
  } else if (A > 1e-4f)
    FHeadBobbingPosition -= std::min(A, 5 * SecondsPassed);
}

// TZelmar2DNavigation -----------------------------------------------------------------

TZelmar2DNavigation::TZelmar2DNavigation(TComponent *AOwner) : TZelmarExamineNavigation(AOwner)
{
  SetRotationEnabled(false);
  Input_Move.SetMouse1(TInputMouseBinding{true, buttonLeft, {mkCtrl, mkShift}, {}});
  Input_Move.SetMouseButton2Use(false);
  // Dragging never zooms until the configuration or the application binds it again.
  Input_Zoom.MakeClear(false);
  // Called after the changes above so that they, including the cleared zoom, count among this
  // class's defaults.
  RememberInputsDesignDefaults();
}

namespace {

// Fly has no class of its own; switching Gravity off after creation is all that sets it apart from
// Walk.
void AfterCreateFly(TObject *Sender)
{
  if (auto *Walk = dynamic_cast<TZelmarWalkNavigation *>(Sender))
    Walk->Gravity = false;
}

} // namespace

void RegisterNavigationComponents()
{
  // Fly needs the full record because it carries a callback; the plain entries below use the short
  // form with only a class and a caption.
  auto Fly = std::make_unique<TRegisteredComponent>();
  Fly->ComponentClass = &TZelmarWalkNavigation::StaticClassInfo();
  Fly->Caption = {"Navigation", "Fly (Walk with Gravity=false)"};
  Fly->AfterCreate = TDelegate<void(TObject *)>::Function(AfterCreateFly);
  RegisterSerializableComponentInfo(std::move(Fly));
  RegisterSerializableComponent(TZelmarWalkNavigation::StaticClassInfo(),
                                std::vector<std::string>{"Navigation", "Walk"});
  RegisterSerializableComponent(TZelmarExamineNavigation::StaticClassInfo(),
                                std::vector<std::string>{"Navigation", "Examine"});
  RegisterSerializableComponent(TZelmar2DNavigation::StaticClassInfo(),
                                std::vector<std::string>{"Navigation", "2D"});
  // The extra bindings a navigation's shortcuts keep in design files.
  RegisterSerializableComponent(TInputShortcutBindingControllerAxis::StaticClassInfo(),
                                std::vector<std::string>{"Input", "Controller Axis Binding"});
  RegisterSerializableComponent(TInputShortcutBindingControllerButton::StaticClassInfo(),
                                std::vector<std::string>{"Input", "Controller Button Binding"});
}

} // namespace zelmar
