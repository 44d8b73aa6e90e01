#pragma once
// TZelmarNavigation: the base of the controls that move a viewport's camera (a
// navigation works as an immediate child of a TZelmarViewport and covers it): the
// inputs in use, when it is active, moving and zooming the camera, the bookkeeping
// of a mouse drag. TZelmarExamineNavigation: examine a model, the camera seen as the
// inverse of a model transformation (translate, then rotate around the centre of
// rotation). The drag shortcuts decide: by default left drag rotates (trackball, or
// turntable), right drag or Ctrl+left zooms, middle or Shift+left moves, the wheel and +/- zoom, arrows
// rotate (with inertia when RotationAccelerate; Space or a left click stops the spin), Ctrl+arrows move. Main
// thread only.

#include <functional>

#include "engine/base/base_types.h"
#include "engine/math/boxes.h"
#include "engine/math/quaternions.h"
#include "engine/math/triangles.h"
#include "engine/ui/user_interface.h"
#include "engine/viewport/gestures.h"
#include "engine/viewport/input_shortcuts.h"

namespace zelmar {

class TZelmarViewport;
class TZelmarTransform;
class TZelmarCamera;

enum TNavigationInput : Byte { niNormal, niMouseDragging, niGesture, ni3dMouse };
using TNavigationInputs = TEnumSet<TNavigationInput>;
inline constexpr TNavigationInputs AllNavigationInputs{niNormal, niMouseDragging, niGesture, ni3dMouse};

ZELMAR_DECLARE_EXCEPTION(EViewportNotAssigned, Exception)

class TZelmarNavigation;
/* Asked after the world's collision answer (world coordinates); may refuse the move
   (false) or correct NewPos. */
using TMoveAllowedFunc =
    std::function<bool(TZelmarNavigation *Sender, const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                       TVector3 &NewPos, Single Radius, bool BecauseOfGravity)>;
/* A fall of FallHeight units ended. */
using TFallNotifyFunc = std::function<void(TZelmarNavigation *Sender, Single FallHeight)>;

class TZelmarNavigation : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarNavigation, TZelmarUserInterface)
public:
  explicit TZelmarNavigation(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarNavigation> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  TNavigationInputs Input() const { return FInput; }
  void SetInput(TNavigationInputs Value) { FInput = Value; }
  /* Legacy views of Input: no input at all; mouse dragging among the inputs. */
  bool InputsDisabled() const { return FInput.Empty(); }
  void SetInputsDisabled(bool Value) { FInput = Value ? TNavigationInputs() : AllNavigationInputs; }
  bool MouseDraggingInput() { return EffectiveInput().Contains(niMouseDragging); }
  void SetMouseDraggingInput(bool Value)
  {
    if (Value)
      FInput.Include(niMouseDragging);
    else
      FInput.Exclude(niMouseDragging);
  }
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value) { FRadius = Value; }
  const TBox3D &NavigationBox() const { return FNavigationBox; }
  void SetNavigationBox(const TBox3D &Value) { FNavigationBox = Value; }
  bool ZoomEnabled() const { return FZoomEnabled; }
  void SetZoomEnabled(bool Value) { FZoomEnabled = Value; }
  /* Moves and the ground below are checked against the world (true by default). */
  bool CheckCollisions() const { return FCheckCollisions; }
  void SetCheckCollisions(bool Value) { FCheckCollisions = Value; }

  /* The parent viewport; nullptr without parent. Another parent raises Exception once. */
  TZelmarViewport *Viewport();
  /* The viewport's effective camera (its design camera in design mode, else its Camera;
     may be nullptr); raises EViewportNotAssigned without viewport. */
  TZelmarCamera *Camera();
  /* In a viewport whose world is not paused (in design mode: as the viewport's current
     design navigation), with a camera that does not animate. */
  bool Active();
  TNavigationInputs EffectiveInput() { return Active() ? FInput : TNavigationInputs(); }
  /* NavigationBox, or the world's box when that is empty. */
  TBox3D EffectiveNavigationBox();
  /* The ground under Position (world coordinates) as the viewport sees it, when
     Active and CheckCollisions; otherwise IsAbove false and AboveHeight the largest
     Single. */
  void Height(const TVector3 &Position, bool &IsAbove, Single &AboveHeight, PTriangle &AboveGround);
  /* The camera's animation (Camera.AnimateTo). */
  void AnimateTo(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up, Single Seconds);
  void AnimateTo(TZelmarNavigation &OtherNavigation, Single Seconds);
  void AnimateTo(const TZelmarCamera &OtherCamera, Single Seconds);
  bool Animating();
  /* From another navigation: Radius, Input, Cursor and NavigationBox. */
  void Assign(TPersistent *Source) override;
  /* Moves the camera to NewPos (in the coordinates of the camera's parent) when
     MoveAllowed lets it, maybe corrected; false, not moving, when refused. */
  bool MoveTo(const TVector3 &NewPos, bool BecauseOfGravity = false, bool CheckClimbHeight = false);
  bool Move(const TVector3 &Delta, bool BecauseOfGravity = false, bool CheckClimbHeight = false);
  /* Whether the camera may move from OldPos to ProposedNewPos (world coordinates):
     the viewport's collision answer when Active and CheckCollisions, then
     OnMoveAllowed. NewPos is the corrected position. */
  virtual bool MoveAllowed(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                           bool BecauseOfGravity, bool CheckClimbHeight);
  TMoveAllowedFunc OnMoveAllowed;
  /* Called by the walk navigation when a fall ends lower than it began. */
  TFallNotifyFunc OnFall;
  /* The wheel directions that zoom (up: in, down: out), for descriptions and the
     user configuration; the wheel itself zooms through Zoom. */
  TInputShortcut Input_ZoomIn{"Zoom in", "Input_ZoomIn"};
  TInputShortcut Input_ZoomOut{"Zoom out", "Input_ZoomOut"};
  /* Positive zooms in: a perspective camera moves along its direction by the box's
     average size x Factor / 30; false when not active or the box is empty. */
  virtual bool Zoom(Single Factor);
  virtual bool MouseDraggingEnabled() { return EffectiveInput().Contains(niMouseDragging); }

  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;

protected:
  /* Every shortcut published by the navigation's class takes its binding as it is now
     as the one design files leave out: each navigation constructor ends with it. */
  void RememberInputsDesignDefaults();
  Integer DragFinger() const { return FDragFinger; }
  void CancelDrag() { FDragFinger = -1; }
  const TVector2 &DragStart() const { return FDragStart; }

private:
  TNavigationInputs FInput = AllNavigationInputs;
  Single FRadius = 0.25f;
  TBox3D FNavigationBox = TBox3D::Empty();
  bool FZoomEnabled = false;
  bool FCheckCollisions = true;
  bool FMisuseReported = false;
  Integer FDragFinger = -1;
  TVector2 FDragStart{};
};

/* The camera as the inverse of a model transformation. */
struct TExamineVectors {
  TVector3 Translation{};
  TQuaternion Rotations = QuatIdentity;
};

class TZelmarExamineNavigation : public TZelmarNavigation {
  ZELMAR_PUBLISHED(TZelmarExamineNavigation, TZelmarNavigation)
public:
  explicit TZelmarExamineNavigation(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarExamineNavigation> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  bool RotationEnabled() const { return FRotationEnabled; }
  void SetRotationEnabled(bool Value) { FRotationEnabled = Value; }
  bool MoveEnabled() const { return FMoveEnabled; }
  void SetMoveEnabled(bool Value) { FMoveEnabled = Value; }
  bool RotationAccelerate() const { return FRotationAccelerate; }
  /* A different value zeroes RotationVelocity. */
  void SetRotationAccelerate(bool Value);
  bool Turntable() const { return FTurntable; }
  void SetTurntable(bool Value) { FTurntable = Value; }
  bool AutoCenterOfRotation() const { return FAutoCenterOfRotation; }
  void SetAutoCenterOfRotation(bool Value) { FAutoCenterOfRotation = Value; }
  /* Dragging an orthographic view that looks along -Z (up +Y) moves the model
     exactly with the pointer. */
  bool ExactMovement() const { return FExactMovement; }
  void SetExactMovement(bool Value) { FExactMovement = Value; }
  /* Scale of moves by drag and pan, and by keys (units per second x the box's size). */
  Single DragMoveSpeed() const { return FDragMoveSpeed; }
  void SetDragMoveSpeed(Single Value) { FDragMoveSpeed = Value; }
  Single KeysMoveSpeed() const { return FKeysMoveSpeed; }
  void SetKeysMoveSpeed(Single Value) { FKeysMoveSpeed = Value; }
  /* Radians per second squared added to the spin while a rotation key is held. */
  Single RotationAccelerationSpeed() const { return FRotationAccelerationSpeed; }
  void SetRotationAccelerationSpeed(Single Value) { FRotationAccelerationSpeed = Value; }
  Single RotationSpeed() const { return FRotationSpeed; }
  void SetRotationSpeed(Single Value) { FRotationSpeed = Value; }
  Single ZoomSpeed() const { return FZoomSpeed; }
  void SetZoomSpeed(Single Value) { FZoomSpeed = Value; }
  const TVector3 &RotationVelocity() const { return FRotationVelocity; }
  void SetRotationVelocity(const TVector3 &Value) { FRotationVelocity = Value; }

  /* The centre of EffectiveNavigationBox with AutoCenterOfRotation, else the stored one. */
  TVector3 CenterOfRotation();
  void SetCenterOfRotation(const TVector3 &Value) { FCenterOfRotation = Value; }
  TExamineVectors ExamineVectors();
  void SetExamineVectors(const TExamineVectors &Value);
  /* Zeroes the spin; true when something was spinning. */
  bool StopRotating();
  /* NavigationBox := Box, Radius := ARadius, home view, near plane 0.6 x ARadius. */
  void Init(const TBox3D &Box, Single ARadius);
  /* Looks along -Z at NavigationBox. */
  void GoToHome();

  /* The mouse buttons (with modifier conditions) whose drag rotates, moves and zooms.
     Their defaults carry just the first button (left, middle, right); the current
     bindings require no Ctrl nor Shift, and Move and Zoom add left with exactly Shift
     and left with exactly Ctrl. */
  /* Keys: with Ctrl the Move ones move the model along an axis, without modifiers
     the Rotate ones turn it (or speed up its spin with RotationAccelerate); while
     ScaleLarger / ScaleSmaller are held the view zooms; Home goes to the home view;
     StopRotating stops the spin. */
  TInputShortcut Input_MoveXDec{"Move X decrease", "Input_MoveXDec"};
  TInputShortcut Input_MoveXInc{"Move X increase", "Input_MoveXInc"};
  TInputShortcut Input_MoveYDec{"Move Y decrease", "Input_MoveYDec"};
  TInputShortcut Input_MoveYInc{"Move Y increase", "Input_MoveYInc"};
  TInputShortcut Input_MoveZDec{"Move Z decrease", "Input_MoveZDec"};
  TInputShortcut Input_MoveZInc{"Move Z increase", "Input_MoveZInc"};
  TInputShortcut Input_RotateXDec{"Rotate X decrease", "Input_RotateXDec"};
  TInputShortcut Input_RotateXInc{"Rotate X increase", "Input_RotateXInc"};
  TInputShortcut Input_RotateYDec{"Rotate Y decrease", "Input_RotateYDec"};
  TInputShortcut Input_RotateYInc{"Rotate Y increase", "Input_RotateYInc"};
  TInputShortcut Input_RotateZDec{"Rotate Z decrease", "Input_RotateZDec"};
  TInputShortcut Input_RotateZInc{"Rotate Z increase", "Input_RotateZInc"};
  TInputShortcut Input_ScaleLarger{"Scale larger", "Input_ScaleLarger"};
  TInputShortcut Input_ScaleSmaller{"Scale smaller", "Input_ScaleSmaller"};
  TInputShortcut Input_Home{"Go to home view", "Input_Home"};
  TInputShortcut Input_StopRotating{"Stop rotating", "Input_StopRotating"};
  TInputShortcut Input_Rotate{"Rotate", "Input_Rotate"};
  TInputShortcut Input_Move{"Move", "Input_Move"};
  TInputShortcut Input_Zoom{"Zoom", "Input_Zoom"};
  TZelmarMouseButton MouseButtonRotate() const { return Input_Rotate.MouseButton(); }
  void SetMouseButtonRotate(TZelmarMouseButton Value) { Input_Rotate.SetMouseButton(Value); }
  TZelmarMouseButton MouseButtonMove() const { return Input_Move.MouseButton(); }
  void SetMouseButtonMove(TZelmarMouseButton Value) { Input_Move.SetMouseButton(Value); }
  TZelmarMouseButton MouseButtonZoom() const { return Input_Zoom.MouseButton(); }
  void SetMouseButtonZoom(TZelmarMouseButton Value) { Input_Zoom.SetMouseButton(Value); }

  bool Zoom(Single Factor) override;
  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  /* 3D-mouse (and on-screen joystick) input, with ni3dMouse: each axis of the rotation
     beyond 0.4 turns the model around it by RotationSpeed x SecondsPassed x Angle x the
     axis value (no roll with Turntable); each axis of the translation beyond 5 moves
     the model (X, Y) by the box's average size x value x SecondsPassed x Length / 5000,
     or zooms (Z). */
  bool SensorRotation(Double X, Double Y, Double Z, Double Angle, Single SecondsPassed) override;
  bool SensorTranslation(Double X, Double Y, Double Z, Double Length, Single SecondsPassed) override;
  /* Pinch zooms, a two-finger pan moves (fed from the presses, motions and releases
     while niGesture is in the inputs). */
  TZelmarPinchPanGestureRecognizer &GestureRecognizer() { return FGestures; }
  void Update(Single SecondsPassed, bool &HandleInput) override;
  bool AllowSuspendForInput() override { return false; }

protected:
  /* Moves the model by a drag of (OldPosition - Position) pixels. */
  void DragMove(const TVector2 &PixelDelta);
  /* Whether a button held in Event, with the container's modifiers, triggers Shortcut. */
  bool DragHeld(const TInputShortcut &Shortcut, const TInputMotion &Event) const;
  Single Dpi() const;

private:
  void DragRotation(const TInputMotion &Event);
  /* Moves by the world distance between the drag's two positions; false when the
     camera is not orthographic along -Z with up +Y. */
  bool ExactDragMove(const TInputMotion &Event);
  void GestureChanged(TZelmarPinchPanGestureRecognizer &Recognizer);

  bool FRotationEnabled = true;
  bool FMoveEnabled = true;
  bool FRotationAccelerate = true;
  bool FTurntable = false;
  bool FAutoCenterOfRotation = true;
  bool FExactMovement = true;
  Single FDragMoveSpeed = 1;
  Single FKeysMoveSpeed = 1;
  Single FRotationAccelerationSpeed = 5;
  Single FRotationSpeed = 1;
  Single FZoomSpeed = 1;
  TVector3 FRotationVelocity{};
  TVector3 FCenterOfRotation{};
  TZelmarPinchPanGestureRecognizer FGestures;
};

} // namespace zelmar
