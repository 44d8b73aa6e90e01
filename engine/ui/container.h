#pragma once
// TZelmarContainer: the root of the 2D user interface of one window. It hands
// input (press, release, motion), update and render passes to the tree of
// TZelmarUserInterface controls under Controls(), keeps the view stack, the
// focus (hover) list, the pointer captures, the UI scale and the tooltips.
//
// The container is abstract over its platform: a window (or a test) derives
// from it and overrides the platform operations (Width, Height, cursor,
// pointer warps, focus, redraw requests, screenshots). Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/timers.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TMemoryStream;
class TRenderContext;
class TRGBImage;
class TRGBAlphaImage;
class TZelmarView;
class TZelmarViewList;
class TZelmarAbstractPointerLock;
class TTouchList;
class T3DConnexionDevice;
class TZelmarContainer;
class TPassLayoutHold;

/* How the container computes UIScale. */
enum TUIScaling : Byte {
  usNone,
  usEncloseReferenceSize,
  usEncloseReferenceSizeAutoOrientation,
  usFitReferenceSize,
  usExplicitScale,
  usDpiScale
};
inline constexpr const char *UIScalingNames[] = {"usNone",
                                                 "usEncloseReferenceSize",
                                                 "usEncloseReferenceSizeAutoOrientation",
                                                 "usFitReferenceSize",
                                                 "usExplicitScale",
                                                 "usDpiScale"};
constexpr TEnumTypeInfo EnumTypeInfo(TUIScaling)
{
  return {"TUIScaling", UIScalingNames};
}

/* Screen areas covered by the system, in final pixels. */
struct TSafeBorderScaled {
  Single Top = 0, Right = 0, Bottom = 0, Left = 0;
  bool IsZero() const { return Top == 0 && Right == 0 && Bottom == 0 && Left == 0; }
};

using TContainerObjectEvent = TDelegate<void(TZelmarContainer *Container)>;

/* Hooks that libraries above this one fill at their start-up; each may stay empty. */
struct TContainerHooks {
  /* Polls the game controllers and sends their button changes to Container. */
  void (*UpdateGameControllers)(TZelmarContainer *Container) = nullptr;
  /* Reads a project settings file and applies it to Container (LoadProjectSettings). */
  void (*LoadSettingsFile)(TZelmarContainer *Container, const std::string &SettingsUrl) = nullptr;
};
TContainerHooks &ContainerHooks();

/* Pending view-stack operation. */
enum TPendingViewOperation : Byte { voSetView, voPushView, voPopView };

class TZelmarContainer : public TComponent {
  ZELMAR_PUBLISHED(TZelmarContainer, TComponent)
public:
  explicit TZelmarContainer(TComponent *AOwner);
  ~TZelmarContainer() override;

  // Platform operations: a window overrides these. ---------------------------

  /* Shows the cursor; empty here. */
  virtual void ApplyCursor(TMouseCursor Value);
  /* Moves the system pointer; empty here. */
  virtual void MovePointer(const TVector2 &Position);
  /* Whether a motion counts for the pointer lock; true here. */
  virtual bool PointerLockMotionValid(const TVector2 &Delta);
  /* Creates the pointer lock; the desktop lock here. */
  virtual std::unique_ptr<TZelmarAbstractPointerLock> CreatePointerLock();
  /* Sends "zelmar-show-keyboard", Text, "true"/"false" through the messaging service. */
  virtual void ShowOnScreenKeyboard(const std::string &Text, bool Password);
  /* Sends "zelmar-hide-keyboard". */
  virtual void HideOnScreenKeyboard();
  /* Requests a redraw; empty here. */
  virtual void Invalidate();
  /* Whether the rendering context is open; true here. */
  virtual bool GLInitialized() const;
  /* Size in pixels. */
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  /* (0, 0, Width, Height). */
  virtual TRectangle Rect() const;
  /* Whether the window has the input focus; true here. */
  virtual bool Focused() const;
  /* Runs EventBeforeRender and EventRender, then reads the rectangle of the colour buffer. */
  virtual std::unique_ptr<TRGBImage> SaveScreenRect(const TRectangle &SaveRect);
  /* The run-time inspector that ToggleInspector shows, owned by this container;
     nullptr here (no inspector: the gesture shows nothing). */
  virtual TZelmarUserInterface *CreateInspector();

  // Events from the window. -------------------------------------------------------

  /* A key, mouse button, wheel or game-controller press; returns whether handled. */
  bool EventPress(const TInputPressRelease &Event);
  bool EventRelease(const TInputPressRelease &Event);
  /* Queued and merged with the following motions of the same finger and buttons;
     delivered by FlushPendingMotion. */
  void EventMotion(const TInputMotion &Event);
  bool EventSensorRotation(Double X, Double Y, Double Z, Double Angle, Single SecondsPassed);
  bool EventSensorTranslation(Double X, Double Y, Double Z, Double Length, Single SecondsPassed);
  void EventOpen(Integer OpenWindowsCount);
  void EventClose(Integer OpenWindowsCount);
  void EventResize();
  void EventUpdate();
  void EventBeforeRender();
  void EventRender();
  /* Whether the application may sleep until the next input event. */
  bool AllowSuspendForInput();
  /* Delivers the queued motion, if any. */
  void FlushPendingMotion();

  // Controls, focus, capture. --------------------------------------------------------

  /* Top-level controls; index 0 is the back. */
  TInternalChildrenControls &Controls() { return *FControls; }
  const TZelmarUserInterfaceList &Focus() const;
  /* The last control of Focus, nullptr when empty. */
  TZelmarUserInterface *FocusFront() const;
  void UpdateFocusAndMouseCursor();
  /* Whether Control takes part in an event: not being destroyed, Exists,
     Visible and, when CheckPosition, receives events at Position. */
  bool PassEvents(TZelmarUserInterface *Control, const TVector2 &Position, bool CheckPosition = true) const;
  bool PassEvents(TZelmarUserInterface *Control, bool CheckPosition = true) const;
  /* Whether Control belongs to this container and exists with all its parents. */
  bool IsValidControl(TZelmarUserInterface *Control) const;
  void ControlVisibleChange(TZelmarUserInterface *Control, TZelmarUserInterfaceChanges Changes,
                            bool ChangeInitiatedByChildren);
  void ReleaseCapture(TZelmarUserInterface *Control);
  /* Makes Control the capturing control of finger FingerIndex, as a handled press
     does: it alone receives that finger's later motions and its release (until the
     last mouse button goes up). For a control that leaves a press unhandled yet
     follows the drag (a navigation). */
  void Capture(Cardinal FingerIndex, TZelmarUserInterface *Control);
  /* The control that captured finger FingerIndex, nullptr when none. */
  TZelmarUserInterface *CapturedControl(Cardinal FingerIndex) const;
  /* Forgets Control's tooltip, focus and captures. */
  void DetachControl(TZelmarUserInterface *Control);
  TZelmarUserInterface *ActiveEdit() const { return FActiveEdit; }
  void SetActiveEdit(TZelmarUserInterface *Edit, const std::string &Text, bool Password);
  void ClearActiveEdit(TZelmarUserInterface *Edit);
  TZelmarAbstractPointerLock &PointerLock() { return *FPointerLock; }

  const TVector2 &MousePosition() const { return FMousePosition; }
  /* Stores the position and, when GLInitialized and it differs, moves the system pointer. */
  void SetMousePosition(const TVector2 &Value);
  /* Stores the position without moving the system pointer. */
  void SetInternalMousePosition(const TVector2 &Value) { FMousePosition = Value; }
  TZelmarMouseButtons MousePressed() const { return FMousePressed; }
  TKeysPressed &Pressed() { return FPressed; }
  TTouchList &Touches() { return *FTouches; }
  Integer TouchesCount() const;
  TMouseCursor OverrideCursor() const { return FOverrideCursor; }
  void SetOverrideCursor(TMouseCursor Value);
  TMouseCursor PointerLockCursor() const { return FPointerLockCursor; }
  void SetPointerLockCursor(TMouseCursor Value) { FPointerLockCursor = Value; }
  /* The cursor last given to ApplyCursor. */
  TMouseCursor CurrentCursor() const { return FCurrentCursor; }
  /* Greater than zero while an event is being delivered to controls. */
  Integer EventsDepth() const { return FEventsDepth; }

  // Update, render, scaling. ------------------------------------------------------

  TFramesPerSecond &Fps() { return *FFps; }
  /* Replaces the frame counter (tests give one with their own clock). */
  void SetFps(std::unique_ptr<TFramesPerSecond> Value);
  TRenderContext &RenderContext();
  bool BackgroundEnable() const { return FBackgroundEnable; }
  void SetBackgroundEnable(bool Value) { FBackgroundEnable = Value; }
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value) { FBackgroundColor = Value; }
  bool UserInterfaceBatching() const { return FUserInterfaceBatching; }
  void SetUserInterfaceBatching(bool Value) { FUserInterfaceBatching = Value; }

  TUIScaling UIScaling() const { return FUIScaling; }
  void SetUIScaling(TUIScaling Value);
  Single UIReferenceWidth() const { return FUIReferenceWidth; }
  void SetUIReferenceWidth(Single Value);
  Single UIReferenceHeight() const { return FUIReferenceHeight; }
  void SetUIReferenceHeight(Single Value);
  Single UIExplicitScale() const { return FUIExplicitScale; }
  void SetUIExplicitScale(Single Value);
  Single Dpi() const { return FDpi; }
  void SetDpi(Single Value);
  Single UIScale() const { return FUIScale; }
  void UpdateUIScale();
  static Single UIScaleFor(TUIScaling Scaling, Single ReferenceWidth, Single ReferenceHeight,
                           Single ExplicitScale, Single ADpi, Single ContainerWidth, Single ContainerHeight);
  Single UnscaledWidth() const;
  Single UnscaledHeight() const;
  TFloatRectangle UnscaledRect() const;

  const TSafeBorderScaled &SafeBorderScaled() const { return FSafeBorderScaled; }
  /* SafeBorderScaled divided by UIScale (Top, Right, Bottom, Left in a TVector4). */
  TVector4 SafeBorder() const;
  Integer StatusBarHeight() const;
  TContainerObjectEvent OnSafeBorderChanged;

  Single TooltipDelay() const { return FTooltipDelay; }
  void SetTooltipDelay(Single Value) { FTooltipDelay = Value; }
  Integer TooltipDistance() const { return FTooltipDistance; }
  void SetTooltipDistance(Integer Value) { FTooltipDistance = Value; }
  /* The control whose tooltip is shown, nullptr when none. */
  TZelmarUserInterface *TooltipControl() const { return FTooltipShownControl; }
  const TVector2 &TooltipPosition() const { return FTooltipPosition; }
  void HideTooltip();

  TZelmarUserInterface *Inspector() const { return FInspector; }
  void ToggleInspector();

  /* The font of this container's controls that have no font of their own (a
     font component of the fonts library; nullptr when none). Not owned here; a
     freed font leaves nullptr. Font controls notice a change at their next render. */
  TComponent *DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(TComponent *Value);
  /* Applies a project settings file (UI scaling, default font, warm-up) through
     the controls library; raises EInternalError when that is not linked. */
  void LoadProjectSettings(const std::string &SettingsUrl);

  /* Prepares 2D drawing into ViewportRect (depth test off, viewport, orthographic projection). */
  static void RenderControlPrepare(const TRectangle &ViewportRect);
  /* Renders one control outside the normal pass, attached to this container for the duration. */
  void RenderControl(TZelmarUserInterface *Control, const TRectangle &ViewportRect);

  std::unique_ptr<TRGBImage> SaveScreenImage();
  void SaveScreen(const std::string &Url);
  /* Saves to the first free "<pictures><application>_screen_%d.png"; "" when
     the pictures directory is unknown. */
  std::string SaveScreenToDefaultFile();

  // View stack. --------------------------------------------------------------------

  void SetView(TZelmarView *View);
  void PushView(TZelmarView *View);
  void PopView();
  void PopView(TZelmarView *Expected);
  TZelmarView *FrontView() const;
  Integer ViewStackCount() const;
  TZelmarView *ViewStack(Integer Index) const;
  Integer ViewStackExpectedCount() const;
  TZelmarView *ViewStackExpected(Integer Index) const;
  void ProcessViewChanges();
  bool QueueViewChangesOnly() const { return FQueueViewChangesOnly; }
  void SetQueueViewChangesOnly(bool Value) { FQueueViewChangesOnly = Value; }
  Integer ViewChangesDepth() const { return FViewChangesDepth; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  /* The clock of tooltips; tests replace it. */
  virtual TTimerResult Now() const { return TimerNow(); }

private:
  friend class TZelmarUserInterface;
  friend class TZelmarView;
  friend class TInternalChildrenControls;
  friend class TZelmarDesktopPointerLock;
  friend class TZelmarAbstractPointerLock;
  friend class TPassLayoutHold;

  struct TPendingViewOperationRec {
    TPendingViewOperation Operation;
    TZelmarView *View;
  };

  bool DispatchPress(const TInputPressRelease &Event);
  bool RecursivePress(TZelmarUserInterface *C, const TInputPressRelease &Event);
  bool DispatchRelease(const TInputPressRelease &Event);
  bool RecursiveRelease(TZelmarUserInterface *C, const TInputPressRelease &Event);
  void DeliverMotion(TInputMotion Event);
  bool DispatchMotion(const TInputMotion &Event);
  bool RecursiveMotion(TZelmarUserInterface *C, const TInputMotion &Event, TPassLayoutHold *Up);
  bool RecursiveSensor(TZelmarUserInterface *C, bool Rotation, Double X, Double Y, Double Z, Double W,
                       Single SecondsPassed);
  void UpdateControls();
  void RecursiveUpdate(TZelmarUserInterface *C, bool &HandleInput, TPassLayoutHold *Up);
  void UpdateOnce(TZelmarUserInterface *C, bool &HandleInput);
  void RecursiveBeforeRender(TZelmarUserInterface *C);
  void RecursiveContextOpen(TZelmarUserInterface *C);
  void RecursiveContextClose(TZelmarUserInterface *C);
  bool RecursiveAllowSuspend(TZelmarUserInterface *C);
  void RecursiveFocus(TZelmarUserInterface *C, bool &AnythingForcesNoneCursor, TPassLayoutHold *Up);
  /* Up refreshed for a hit test of one of its children (nothing when nullptr), after
     noticing a new container size. */
  void RefreshLayoutHold(TPassLayoutHold *Up);
  /* Something that rectangles depend on may have changed: releases every TPassLayoutHold. */
  void LayoutChanged();
  void UpdateTooltip();
  void Update3DMouse();
  void RenderControlsPass();
  void ToggleInspectorIfGesture();
  void EndEvent();
  bool SafeBordersMessage(const std::vector<std::string> &Received, TMemoryStream *ReceivedStream);

  /* Removes the null entries of FFocus, renumbering the controls' FFocusIndex. */
  void CompactFocus() const;
  void DoSetView(TZelmarView *View);
  void DoPushView(TZelmarView *View);
  void DoPopView(bool ResumeNext);
  void CheckNoViewLifecycle(const char *Operation) const;
  bool ProcessQueueNow(bool EvenInsideEvent) const;

  std::unique_ptr<TInternalChildrenControls> FControls;
  /* The controls under the pointer, from the back. A control freed while in it leaves
     a null entry (DetachControl), removed by CompactFocus before the list is read. */
  mutable TZelmarUserInterfaceList FFocus;
  mutable Integer FFocusNulls = 0;
  TZelmarUserInterfaceList FNewFocus;
  QWord FFocusGeneration = 0;
  QWord FNewFocusGeneration = 0;
  std::map<Cardinal, TZelmarUserInterface *> FCapturedControls;
  TZelmarUserInterface *FActiveEdit = nullptr;
  std::unique_ptr<TZelmarAbstractPointerLock> FPointerLock;
  TVector2 FMousePosition{1, 1};
  TZelmarMouseButtons FMousePressed;
  std::unique_ptr<TTouchList> FTouches;
  TKeysPressed FPressed;
  TMouseCursor FOverrideCursor = mcDefault;
  TMouseCursor FPointerLockCursor = mcDefault;
  TMouseCursor FCurrentCursor = mcDefault;
  bool FFocusAndMouseCursorValid = false;
  bool FHasPendingMotion = false;
  TInputMotion FPendingMotion;
  Integer FEventsDepth = 0;
  TZelmarUserInterface *FInspector = nullptr;
  /* The innermost TPassLayoutHold of the passes running now, nullptr when none. */
  TPassLayoutHold *FLayoutHolds = nullptr;
  /* Counts LayoutChanged calls: a hold whose computation saw it move is not kept. */
  QWord FLayoutChanges = 0;
  TComponent *FDefaultFont = nullptr;

  std::unique_ptr<TFramesPerSecond> FFps;
  TRenderContext *FRenderContext = nullptr;
  bool FBackgroundEnable = true;
  TVector4 FBackgroundColor{0.1f, 0.1f, 0.1f, 1.0f};
  TUIScaling FUIScaling = usNone;
  Single FUIReferenceWidth = 0, FUIReferenceHeight = 0;
  Single FUIExplicitScale = 1;
  Single FDpi = 96;
  Single FUIScale = 1;
  TSafeBorderScaled FSafeBorderScaled;
  Single FTooltipDelay = 1;
  Integer FTooltipDistance = 10;
  bool FHasTooltipPosition = false;
  TVector2 FLastPositionForTooltip{};
  TTimerResult FLastPositionForTooltipTime;
  TVector2 FTooltipPosition{};
  TZelmarUserInterface *FTooltipShownControl = nullptr;
  std::unique_ptr<T3DConnexionDevice> F3DMouse;
  Single F3DMousePollTimer = 0;
  bool FUserInterfaceBatching = false;

  std::unique_ptr<TZelmarViewList> FViewStack;
  std::unique_ptr<TZelmarViewList> FViewStackExpected;
  std::vector<TPendingViewOperationRec> FPendingViewOperations;
  Integer FViewChangesDepth = 0;
  bool FQueueViewChangesOnly = false;
};

} // namespace zelmar
