#pragma once
// TZelmarWalkNavigation: first-person navigation for walking (Gravity on) and flying
// (Gravity off). Keys (input shortcuts) turn and move the camera at their speeds x
// the frame time, a left or right drag walks, turns and strafes, mouse look turns with
// every pointer movement. With gravity the eye stays at PreferredHeight above the
// ground: the camera falls (with acceleration), grows back, jumps, crouches and bobs
// its head while walking. World queries leave out the navigation's IgnoredTransform
// (the avatar) through a query exclusion. TZelmar2DNavigation: the examine navigation
// without rotation, for flat views (a left drag moves). Main thread only.

#include <functional>

#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/mouse_look_navigation.h"

namespace zelmar {

enum TMouseDragMode : Byte { mdWalkRotate, mdRotate, mdNone };

class TZelmarWalkNavigation : public TZelmarMouseLookNavigation {
  ZELMAR_PUBLISHED(TZelmarWalkNavigation, TZelmarMouseLookNavigation)
public:
  explicit TZelmarWalkNavigation(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarWalkNavigation> &P);

  // Speeds
  Single RotationHorizontalSpeed = 2.6179938f;
  Single RotationVerticalSpeed = 1.7453293f;
  Single MoveHorizontalSpeed = 1;
  Single MoveVerticalSpeed = 1;
  Single MoveSpeed = 1;
  Single MoveSpeedMin = 0.01f;
  Single MoveSpeedMax = 10000;
  Single MouseDraggingHorizontalRotationSpeed = 0.001745329f;
  Single MouseDraggingVerticalRotationSpeed = 0.001745329f;
  Single MouseDraggingMoveSpeed = 0.01f;
  TMouseDragMode MouseDragMode = mdWalkRotate;
  Single MinAngleFromGravityUp = 0.17453292f;
  Single RotationPivotDistance = 0;
  bool RotationsFollowGravityUp = true;
  bool MovesFollowGravityUp = true;
  bool AllowSlowerRotations = true;
  bool CheckModsDown = true;
  bool ForceMoveForward = false, ForceMoveBackward = false;
  // Vertical physics
  bool Gravity = true;
  Single PreferredHeight = 1.6f;
  Single CrouchHeight = 0.5f;
  Single GrowSpeed = 1;
  Single JumpMaxHeight = 1;
  Single JumpHorizontalSpeedMultiply = 2;
  Single JumpTime = 0.125f;
  Single RunMultiplier = 2;
  Single HeadBobbing = 0.02f;
  Single HeadBobbingTime = 0.5f;
  Single ClimbHeight = 0;
  Single FallSpeedInitial = 0.5f;
  Single FallAcceleration = 1.0833334f;
  /* A fast fall turns the camera slowly to a random side. */
  bool FallingCameraEffect = true;
  /* The avatar's transform, left out of the world queries (nullptr: none). */
  const TZelmarTransform *IgnoredTransform = nullptr;

  TInputShortcut Input_Forward{"Move forward", "Input_Forward"};
  TInputShortcut Input_Backward{"Move backward", "Input_Backward"};
  TInputShortcut Input_LeftRotate{"Turn left", "Input_LeftRotate"};
  TInputShortcut Input_RightRotate{"Turn right", "Input_RightRotate"};
  TInputShortcut Input_LeftStrafe{"Move left", "Input_LeftStrafe"};
  TInputShortcut Input_RightStrafe{"Move right", "Input_RightStrafe"};
  TInputShortcut Input_UpRotate{"Look up", "Input_UpRotate"};
  TInputShortcut Input_DownRotate{"Look down", "Input_DownRotate"};
  TInputShortcut Input_IncreasePreferredHeight{"Increase height", "Input_IncreasePreferredHeight"};
  TInputShortcut Input_DecreasePreferredHeight{"Decrease height", "Input_DecreasePreferredHeight"};
  TInputShortcut Input_GravityUp{"Straighten", "Input_GravityUp"};
  TInputShortcut Input_MoveSpeedInc{"Faster", "Input_MoveSpeedInc"};
  TInputShortcut Input_MoveSpeedDec{"Slower", "Input_MoveSpeedDec"};
  TInputShortcut Input_Jump{"Jump (or fly up)", "Input_Jump"};
  TInputShortcut Input_Crouch{"Crouch (or fly down)", "Input_Crouch"};
  TInputShortcut Input_Run{"Run", "Input_Run"};
  /* Every shortcut above, in that order. */
  const TInputShortcutList &Inputs() const { return FInputs; }
  TInputShortcutList &Inputs() { return FInputs; }

  // State
  bool Crouching() const { return FCrouching; }
  bool Jumping() const { return FJumping; }
  bool Falling() const { return FFalling; }
  bool OnGround() const { return FOnGround; }
  /* OnGround and moved horizontally in this frame. */
  bool WalkingOnGround() const { return FWalkingOnGround; }
  Single HeadBobbingPosition() const { return FHeadBobbingPosition; }
  /* Camera.Translation when the current fall began. */
  const TVector3 &FallStart() const { return FFallStart; }
  /* The speed factor of the current fall (x MoveSpeed x MoveVerticalSpeed). */
  Single CurrentFallSpeed() const { return FCurrentFallSpeed; }
  /* -1, 0 or +1: the side the camera turns to while falling fast. */
  Integer FallTurnSign() const { return FFallTurnSign; }
  /* Degrees: grows while falling fast, returns to 0 at 350 degrees per second after. */
  Single FallWobbleAngle() const { return FFallWobbleAngle; }
  bool KnockedDown() const { return FKnockedDown; }
  bool KnockDownLeft() const { return FKnockDownLeft; }
  /* Rolls the camera onto its side (to a random one) at 5 radians per second. */
  void KnockDown();
  /* Ends a fall in progress without OnFall. */
  void StopFalling() { FFalling = false; }

  TVector3 ParentGravityUp();
  /* The camera's direction made orthogonal to ParentGravityUp (as it is when the two
     are parallel). */
  TVector3 HorizontalDirection();
  /* Sets the camera's up, made orthogonal to its direction. */
  void SetCameraUp(const TVector3 &Value);
  void RotateHorizontal(Single Angle);
  void RotateVertical(Single Angle);
  void MoveHorizontal(const TVector3 &Direction, Single SecondsPassed, Single Multiply);
  void MoveVertical(Single Multiply, Single SecondsPassed);
  void MoveSpeedIncrease(Single SecondsPassed);
  void MoveSpeedDecrease(Single SecondsPassed);
  /* Binds one controller's (-1: any) sticks and buttons: left stick moves and
     strafes, right stick turns and looks, South jumps, East crouches, the left stick
     click runs. */
  void AddGameControllerBindings(Integer ControllerIndex);
  /* Straightens the camera's up to its GravityUp. */
  void Straighten();

  Single EyeHeightWithoutBobbing() const
  {
    return FCrouching ? PreferredHeight * CrouchHeight : PreferredHeight;
  }
  bool HeadBobbingActive() const { return Gravity && HeadBobbing != 0; }
  Single EyeHeight() const;
  /* Raises PreferredHeight to Radius x 1.01 / ((1 - HeadBobbing) x CrouchHeight); a
     zero divisor leaves it unchanged. */
  void ClampPreferredHeight();
  void ChangePreferredHeight(Single Sign, Single SecondsPassed);
  bool Jump();

  /* The ground under Position (world coordinates) without IgnoredTransform; none
     without CheckCollisions. */
  bool Height(const TVector3 &Position, Single &AboveHeight);
  /* Whether the camera may move from OldPos to NewPos (world), without IgnoredTransform;
     always, to ProposedNewPos, without CheckCollisions. Never a move of gravity that
     falls forever when the viewport's PreventInfiniteFallingDown is on. */
  bool MoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                   bool BecauseOfGravity, bool CheckClimbHeight) override;

  /* Radius, PreferredHeight (clamped), near plane, camera at Position looking along
     Direction. */
  void Init(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up,
            const TVector3 &GravityUp, Single APreferredHeight, Single ARadius);

  /* A view of Box from its -X side, PreferredHeight 5 x its average size (an empty
     box: from (0, 0, 4 x ARadius), PreferredHeight at least 1.6), looking along -Z
     with +Y up. */
  void Init(const TBox3D &Box, Single ARadius);

  TPropertySections PropertySections(const std::string &PropertyName) const override;
  bool MouseDraggingEnabled() override;
  bool Press(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  /* 3D-mouse (and on-screen joystick) input, with ni3dMouse: rotation X beyond 0.4
     looks up or down, Y turns, by value x Angle x 2 x SecondsPassed; translation Z
     beyond 5 moves backward (negative: forward), X to the right, Y up, each for
     |value| x SecondsPassed x Length / 5000 seconds of the move speed. */
  bool SensorRotation(Double X, Double Y, Double Z, Double Angle, Single SecondsPassed) override;
  bool SensorTranslation(Double X, Double Y, Double Z, Double Length, Single SecondsPassed) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  bool AllowSuspendForInput() override { return false; }

protected:
  /* Turns left/right by -Delta.X and looks up/down by Delta.Y (radians). */
  void HandleMouseLookDelta(const TVector2 &Delta) override;

private:
  /* A horizontal turn about GravityUp (FollowGravityUp) or the camera's up. */
  void TurnHorizontal(Single Angle, bool FollowGravityUp);
  void KeyRotations(Single SecondsPassed, Single K);
  void WalkDrag(const TVector2 &Delta, Single SecondsPassed);
  void GravityStep(Single SecondsPassed);
  bool JumpStep(Single SecondsPassed);
  bool GrowStep(Single SecondsPassed);
  bool FallStep(Single SecondsPassed);
  bool WobbleRecovery(Single SecondsPassed);
  bool KnockDownStep(Single SecondsPassed);
  void FallEnded();
  void BobbingSettle(Single SecondsPassed);
  TVector3 CameraPosition();
  bool RunPressed();

  TInputShortcutList FInputs;
  bool FCrouching = false, FJumping = false, FFalling = false, FOnGround = false, FWalkingOnGround = false;
  TVector3 FFallStart{};
  Integer FFallTurnSign = 0;
  Single FFallWobbleAngle = 0;
  bool FKnockedDown = false, FKnockDownLeft = false;
  Single FJumpProgress = 0, FCurrentFallSpeed = 0, FHeadBobbingPosition = 0;
  bool FIsAbove = false;
  Single FAboveHeight = 0;
  bool FBobbingAdvanced = false, FMovedHorizontally = false;
};

/* Registers the walk ("Fly" without gravity, and "Walk"), examine and 2D navigations
   for design files, under "Navigation". */
void RegisterNavigationComponents();

class TZelmar2DNavigation : public TZelmarExamineNavigation {
  ZELMAR_PUBLISHED(TZelmar2DNavigation, TZelmarExamineNavigation)
public:
  explicit TZelmar2DNavigation(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmar2DNavigation> &) {}
};

} // namespace zelmar
