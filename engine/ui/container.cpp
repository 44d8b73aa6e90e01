// TZelmarContainer: construction, platform defaults and input dispatch.

#include "engine/ui/container.h"

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/messaging.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"
#include "engine/ui/container_internal.h"
#include "engine/ui/pointer_lock.h"
#include "engine/ui/view.h"

namespace zelmar {

// Created on the first call, so it can be filled during start-up regardless of the order in which
// static objects are constructed.
TContainerHooks &ContainerHooks()
{
  static TContainerHooks Hooks;
  return Hooks;
}

// Construction ---------------------------------------------------------------------

TZelmarContainer::TZelmarContainer(TComponent *AOwner) : TComponent(AOwner)
{
  // The null parent marks this as the top list, whose changes go straight to the container.
  FControls = std::make_unique<TInternalChildrenControls>(nullptr);
  FControls->SetContainer(this);
  FFps = std::make_unique<TFramesPerSecond>();
  FTouches = std::make_unique<TTouchList>();
  FViewStack = std::make_unique<TZelmarViewList>();
  FViewStackExpected = std::make_unique<TZelmarViewList>();
  FPointerLock = CreatePointerLock();
  // A failing 3D mouse driver must not prevent the container from being created: the error is
  // logged and F3DMouse stays null.
  try {
    F3DMouse = std::make_unique<T3DConnexionDevice>("Zelmar Control");
  } catch (const Exception &E) {
    WriteLog("3D Mouse",
             Format("Exception %s when initializing T3DConnexionDevice: %s", {E.ClassName(), E.Message()}));
  }
  if (TMessaging *M = Messaging())
    M->OnReceive().Add(TMessageReceivedEvent::Method<&TZelmarContainer::SafeBordersMessage>(this));
}

TZelmarContainer::~TZelmarContainer()
{
  Destroying();
  if (TMessaging *M = Messaging())
    M->OnReceive().Remove(TMessageReceivedEvent::Method<&TZelmarContainer::SafeBordersMessage>(this));
  // Queued view operations are dropped and the nesting state is reset first, so that taking the
  // views off the stack, top first, does not meet changes left from an unfinished switch.
  if (FViewStack) {
    FViewChangesDepth = 0;
    FQueueViewChangesOnly = false;
    FPendingViewOperations.clear();
    while (FViewStack->Count() > 0) {
      TZelmarView *Top = FViewStack->Last();
      Top->RemoveFromStack();
      // Removed explicitly as well, so that the loop gets shorter on each turn whatever
      // RemoveFromStack does with the list.
      FViewStack->Remove(Top);
    }
  }
  // The global current context would otherwise keep pointing to the object deleted next.
  if (FRenderContext && zelmar::RenderContext() == FRenderContext)
    SetRenderContext(nullptr);
  delete FRenderContext;
  FRenderContext = nullptr;
  if (FActiveEdit)
    FActiveEdit->RemoveFreeNotification(this);
  FActiveEdit = nullptr;
  // Unlinks the top controls but does not free them; they may outlive the container.
  FControls.reset();
  FFocus.Clear();
  FFocusNulls = 0;
  FNewFocus.Clear();
  FCapturedControls.clear();
  FPointerLock.reset();
}

// Platform defaults ---------------------------------------------------------------

void TZelmarContainer::ApplyCursor(TMouseCursor) {}

void TZelmarContainer::MovePointer(const TVector2 &) {}

bool TZelmarContainer::PointerLockMotionValid(const TVector2 &)
{
  return true;
}

std::unique_ptr<TZelmarAbstractPointerLock> TZelmarContainer::CreatePointerLock()
{
  return std::make_unique<TZelmarDesktopPointerLock>(this);
}

// Asks the platform side through a message; the password flag travels as the text "true" or
// "false". Without a messaging service the call does nothing.
void TZelmarContainer::ShowOnScreenKeyboard(const std::string &Text, bool Password)
{
  if (TMessaging *M = Messaging())
    M->Send({"zelmar-show-keyboard", Text, Password ? "true" : "false"});
}

void TZelmarContainer::HideOnScreenKeyboard()
{
  if (TMessaging *M = Messaging())
    M->Send({"zelmar-hide-keyboard"});
}

void TZelmarContainer::Invalidate() {}

bool TZelmarContainer::GLInitialized() const
{
  return true;
}

TRectangle TZelmarContainer::Rect() const
{
  const Integer W = Width(), H = Height();
  // A negative size becomes 0 first, since the cast to an unsigned type would turn -1 into a huge
  // width.
  return {0, 0, static_cast<Cardinal>(W > 0 ? W : 0), static_cast<Cardinal>(H > 0 ? H : 0)};
}

bool TZelmarContainer::Focused() const
{
  return true;
}

// Controls, focus, capture ---------------------------------------------------------

void TZelmarContainer::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  // The container does not own these components, so its pointers are cleared when one of them is
  // freed. The tests are independent because one component may be held by several of the fields.
  if (AComponent == FActiveEdit)
    FActiveEdit = nullptr;
  if (AComponent == FInspector)
    FInspector = nullptr;
  if (AComponent == FDefaultFont) {
    FDefaultFont = nullptr;
    if (FLayoutHolds)
      LayoutChanged();
  }
}

// Moves the free notification from the old font to the new one, so that Notification can clear the
// pointer when the font dies first.
void TZelmarContainer::SetDefaultFont(TComponent *Value)
{
  if (FDefaultFont == Value)
    return;
  if (FDefaultFont)
    FDefaultFont->RemoveFreeNotification(this);
  FDefaultFont = Value;
  if (FDefaultFont)
    FDefaultFont->FreeNotification(this);
  // The sizes of the controls that print with it change.
  if (FLayoutHolds)
    LayoutChanged();
}

void TZelmarContainer::LoadProjectSettings(const std::string &SettingsUrl)
{
  // The loader is a hook that another library installs; without it the call raises instead of
  // ignoring the settings.
  if (!ContainerHooks().LoadSettingsFile)
    throw EInternalError("Project settings need the controls library started");
  ContainerHooks().LoadSettingsFile(this, SettingsUrl);
}

const TZelmarUserInterfaceList &TZelmarContainer::Focus() const
{
  CompactFocus();
  return FFocus;
}

// Takes out the null entries that DetachControl leaves, in one pass, and renumbers the rest. [A,
// null, C] becomes [A, C] and the FFocusIndex of C goes from 2 to 1; a later DetachControl relies
// on this index. Does nothing while there are no nulls.
void TZelmarContainer::CompactFocus() const
{
  if (FFocusNulls == 0)
    return;
  FFocus.RemoveNulls();
  FFocusNulls = 0;
  for (Integer I = 0; I < FFocus.Count(); ++I)
    FFocus[I]->FFocusIndex = I;
}

TZelmarUserInterface *TZelmarContainer::FocusFront() const
{
  CompactFocus();
  return FFocus.Last();
}

// Looks at the control alone, not at its parents: the recursive passes come here from the top and
// have already tested those.
bool TZelmarContainer::PassEvents(TZelmarUserInterface *Control, const TVector2 &Position,
                                  bool CheckPosition) const
{
  return ControlAlive(Control) && Control->Exists() && Control->Visible() &&
         (!CheckPosition || Control->ReceivesEventsAt(Position));
}

bool TZelmarContainer::PassEvents(TZelmarUserInterface *Control, bool CheckPosition) const
{
  return PassEvents(Control, FMousePosition, CheckPosition);
}

// For controls that are not reached through the tree, such as the edited, pointer-locking or
// captured one. They may have moved to another container or been hidden through a parent since
// they were remembered, so the whole hierarchy counts.
bool TZelmarContainer::IsValidControl(TZelmarUserInterface *Control) const
{
  return Control && Control->Container() == this && ControlAlive(Control) && Control->ExistsInHierarchy();
}

void TZelmarContainer::ControlVisibleChange(TZelmarUserInterface *, TZelmarUserInterfaceChanges Changes,
                                            bool ChangeInitiatedByChildren)
{
  // Any change may move something (a theme or a caption changes a preferred size).
  if (FLayoutHolds)
    LayoutChanged();
  // A change passed up from a child still drops the layout holds above, but neither redraws nor
  // marks the focus as stale here.
  if (ChangeInitiatedByChildren)
    return;
  Invalidate();
  // Only marks focus and cursor as stale; recomputing at once would call SetFocused handlers in
  // the middle of a change.
  if (Changes.Contains(chRectangle) || Changes.Contains(chCursor) || Changes.Contains(chExists) ||
      Changes.Contains(chChildren))
    FFocusAndMouseCursorValid = false;
}

// Layout holds of the passes ------------------------------------------------------------

// GCC takes the chain's link to a pass's local for a dangling pointer, though the destructor
// unlinks it.
#pragma GCC diagnostic push
#if !defined(__clang__) // clang has no such warning
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
// Lets a pass over the tree keep the computed rectangle and origin of a parent while it visits the
// children. FUp is the hold of the parent control and FRoot the topmost one of the pass; FPrevious
// links the live holds of the container, nested passes included. Nothing is cached until Refresh.
// Holds must end in reverse order of creation, as locals do.
TPassLayoutHold::TPassLayoutHold(TZelmarContainer &Container, TZelmarUserInterface *Control,
                                 TPassLayoutHold *Up)
    : FContainer(Container), FControl(Control), FUp(Up), FRoot(Up ? Up->FRoot : this),
      FPrevious(Container.FLayoutHolds)
{
  Container.FLayoutHolds = this;
}
#pragma GCC diagnostic pop

TPassLayoutHold::~TPassLayoutHold()
{
  Release();
  FContainer.FLayoutHolds = FPrevious;
}

// Takes the hold again if it was released, parents first because the rectangle of a child depends
// on them. Returns false, with nothing held, when the layout changes during the computation.
bool TPassLayoutHold::Refresh()
{
  if (FHeld)
    return true;
  if (FUp && !FUp->Refresh())
    return false;
  TZelmarUserInterface &C = *FControl;
  // Rect and the other virtual calls below may themselves cause a layout change; comparing this
  // count afterwards tells whether the result is still valid.
  const QWord Changes = FContainer.FLayoutChanges;
  if (!FUp) {
    FContainerWidth = FContainer.Width();
    FContainerHeight = FContainer.Height();
    FContainerGLInitialized = FContainer.GLInitialized();
  }
  const TFloatRectangle Rect = C.Rect();
  if (FContainer.FLayoutChanges != Changes)
    return false;
  // Several holds, for example of a nested pass, can share one control. The first stores the
  // rectangle and the count keeps it valid until the last is released.
  if (C.FCachedRectCount == 0)
    C.FCachedRect = Rect;
  ++C.FCachedRectCount;
  // Remembers what an outer hold may have stored, so that Release can put it back.
  FOldOriginCached = C.FRenderOriginCached;
  FOldOrigin = C.FRenderOrigin;
  // Set before the next computation, so that a LayoutChanged inside it finds this hold in the
  // chain and releases it; the test below then sees FHeld false and gives up.
  FHeld = true;
  const TFloatRectangle R = C.RenderRectWithBorder();
  if (!FHeld)
    return false;
  if (FContainer.FLayoutChanges != Changes) {
    Release();
    return false;
  }
  C.FRenderOrigin = TVector2(R.Left, R.Bottom);
  C.FRenderOriginCached = true;
  return true;
}

// May be called repeatedly, since both LayoutChanged and the destructor do so; only the first call
// after a successful Refresh undoes anything.
void TPassLayoutHold::Release()
{
  if (!FHeld)
    return;
  FHeld = false;
  --FControl->FCachedRectCount;
  FControl->FRenderOriginCached = FOldOriginCached;
  FControl->FRenderOrigin = FOldOrigin;
}

// Asks for the container size directly, because a resize need not come through LayoutChanged. Only
// the root hold stores the size, and while it is not held there is nothing outdated to detect.
bool TPassLayoutHold::ContainerChanged() const
{
  const TPassLayoutHold &Top = *FRoot;
  return Top.FHeld &&
         (FContainer.Width() != Top.FContainerWidth || FContainer.Height() != Top.FContainerHeight ||
          FContainer.GLInitialized() != Top.FContainerGLInitialized);
}

void TZelmarContainer::LayoutChanged()
{
  ++FLayoutChanges;
  // Goes from the newest hold to the oldest, so that saved origins of the same control are
  // restored in the right order. The passes take their holds again through RefreshLayoutHold at
  // the next child.
  for (TPassLayoutHold *H = FLayoutHolds; H; H = H->FPrevious)
    H->Release();
}

void TZelmarContainer::RefreshLayoutHold(TPassLayoutHold *Up)
{
  if (!Up)
    return;
  if (Up->ContainerChanged())
    LayoutChanged();
  // The result can be ignored: without a hold the pass computes the positions each time, which is
  // slower but gives the same answer.
  Up->Refresh();
}

// One control may have captured several fingers, so the loop goes through the whole map; erase
// returns the next valid iterator.
void TZelmarContainer::ReleaseCapture(TZelmarUserInterface *Control)
{
  for (auto It = FCapturedControls.begin(); It != FCapturedControls.end();)
    if (It->second == Control)
      It = FCapturedControls.erase(It);
    else
      ++It;
}

void TZelmarContainer::Capture(Cardinal FingerIndex, TZelmarUserInterface *Control)
{
  if (Control == nullptr)
    FCapturedControls.erase(FingerIndex);
  else
    FCapturedControls[FingerIndex] = Control;
}

TZelmarUserInterface *TZelmarContainer::CapturedControl(Cardinal FingerIndex) const
{
  const auto It = FCapturedControls.find(FingerIndex);
  return It == FCapturedControls.end() ? nullptr : It->second;
}

// Removes the container's references to a control that leaves it: tooltip, focus, the focus list
// being built, and captures. Has to run while the control is still valid, as it calls
// SetTooltipExists and SetFocused.
void TZelmarContainer::DetachControl(TZelmarUserInterface *Control)
{
  if (Control == FTooltipShownControl) {
    Control->SetTooltipExists(false);
    FTooltipShownControl = nullptr;
  }
  // A control is in FFocus exactly when its mark equals the current generation, so no search is
  // needed to find out. The mark is cleared before SetFocused(false), so that a handler which
  // detaches the control again does not repeat this.
  if (Control->FFocusMark != 0 && Control->FFocusMark == FFocusGeneration) {
    Control->FFocusMark = 0;
    // Controls are in the focus lists once (their marks say so). A null entry in
    // place: freeing a large tree under the pointer stays linear in any order.
    const Integer I = Control->FFocusIndex;
    // The stored index is checked against the list before use; if it does not fit, the control is
    // searched for from the end.
    if (I >= 0 && I < FFocus.Count() && FFocus[I] == Control) {
      FFocus.ClearEntry(I);
      ++FFocusNulls;
    } else
      FFocus.RemoveLast(Control);
    Control->SetFocused(false);
  }
  if (Control->FNewFocusMark != 0 && Control->FNewFocusMark == FNewFocusGeneration) {
    Control->FNewFocusMark = 0;
    FNewFocus.RemoveLast(Control);
  }
  ReleaseCapture(Control);
}

void TZelmarContainer::SetActiveEdit(TZelmarUserInterface *Edit, const std::string &Text, bool Password)
{
  if (FActiveEdit != Edit) {
    TZelmarUserInterface *Old = FActiveEdit;
    if (Old)
      Old->RemoveFreeNotification(this);
    // The new edit is stored before the old one loses focus. If the old one then calls
    // ClearActiveEdit, it is no longer the active one and does not hide the keyboard that is about
    // to be shown.
    FActiveEdit = Edit;
    if (Edit)
      Edit->FreeNotification(this);
    if (Old)
      Old->SetFocused(false);
  }
  // Also done when the edit stays the same, so that a changed text or password mode reaches the
  // keyboard.
  ShowOnScreenKeyboard(Text, Password);
}

void TZelmarContainer::ClearActiveEdit(TZelmarUserInterface *Edit)
{
  // A control that is not the active edit cannot close the keyboard of another one.
  if (Edit && Edit == FActiveEdit) {
    HideOnScreenKeyboard();
    FActiveEdit->RemoveFreeNotification(this);
    FActiveEdit = nullptr;
  }
}

void TZelmarContainer::SetMousePosition(const TVector2 &Value)
{
  if (FMousePosition.X == Value.X && FMousePosition.Y == Value.Y)
    return;
  // Stored before the pointer is moved, so that code run by MovePointer already reads the new
  // position.
  FMousePosition = Value;
  if (GLInitialized())
    MovePointer(Value);
}

Integer TZelmarContainer::TouchesCount() const
{
  return FTouches->Count();
}

void TZelmarContainer::SetOverrideCursor(TMouseCursor Value)
{
  if (FOverrideCursor == Value)
    return;
  FOverrideCursor = Value;
  FFocusAndMouseCursorValid = false;
}

void TZelmarContainer::SetFps(std::unique_ptr<TFramesPerSecond> Value)
{
  // A null is ignored, so the container keeps its current counter.
  if (Value)
    FFps = std::move(Value);
}

TRenderContext &TZelmarContainer::RenderContext()
{
  // Created on first use and deleted by the destructor of the container.
  if (!FRenderContext)
    FRenderContext = new TRenderContext(nullptr);
  return *FRenderContext;
}

// Event helpers ----------------------------------------------------------------------

namespace {

TZelmarUserInterface *PointerLockControl(TZelmarContainer &C)
{
  TZelmarUserInterface *L = C.PointerLock().Control();
  return C.IsValidControl(L) ? L : nullptr;
}

} // namespace

// Has to follow the end of the TDepthScope of an event. Controls whose freeing was deferred may
// still be in use by an outer event, when a handler has sent another one, so they are freed only
// at depth 0.
void TZelmarContainer::EndEvent()
{
  if (FEventsDepth == 0)
    FreeDeferredControls();
  ProcessViewChanges();
}

// Press ------------------------------------------------------------------------------

bool TZelmarContainer::EventPress(const TInputPressRelease &Event)
{
  // Motion that is still waiting happened before this press and has to be delivered first, or the
  // controls would see the press at the old place.
  FlushPendingMotion();
  if (Event.EventType == itMouseButton) {
    // Finger 0 is the mouse pointer; other touches change only the list of touches.
    if (Event.FingerIndex == 0) {
      FMousePosition = Event.Position;
      FMousePressed.Include(Event.MouseButton);
    }
    FTouches->SetFingerIndexPosition(static_cast<Cardinal>(Event.FingerIndex), Event.Position);
  }
  ApplicationProperties().NotifyUserInteraction();
  bool Result;
  {
    TDepthScope Depth(FEventsDepth);
    Result = DispatchPress(Event);
  }
  EndEvent();
  return Result;
}

namespace {

/* The edited control, the pointer-locking one or a captured one: preview, then the event. */
bool CallPress(TZelmarUserInterface *C, const TInputPressRelease &Event)
{
  // The hold spans both calls, because the preview handler may free the control and ControlAlive
  // is asked about it afterwards.
  TControlHold Hold(C);
  return CallControlEvent(C, "PreviewPress", [&] { return C->PreviewPress(Event); }) ||
         (ControlAlive(C) && CallControlEvent(C, "Press", [&] { return C->Press(Event); }));
}

bool CallRelease(TZelmarUserInterface *C, const TInputPressRelease &Event)
{
  TControlHold Hold(C);
  return CallControlEvent(C, "PreviewRelease", [&] { return C->PreviewRelease(Event); }) ||
         (ControlAlive(C) && CallControlEvent(C, "Release", [&] { return C->Release(Event); }));
}

} // namespace

// Offers the press to the inspector shortcut, the active edit, the pointer-locking control and
// then the tree, front to back, until one handles it. The edit and the locking control get it
// wherever the pointer is.
bool TZelmarContainer::DispatchPress(const TInputPressRelease &Event)
{
  if (InputInspector().IsPressed(Event)) {
    ToggleInspector();
    return true;
  }
  TZelmarUserInterface *Edit = IsValidControl(FActiveEdit) ? FActiveEdit : nullptr;
  if (Edit && CallPress(Edit, Event))
    return true;
  TZelmarUserInterface *Lock = PointerLockControl(*this);
  if (Lock && Lock != Edit && CallPress(Lock, Event))
    return true;
  for (Integer I = FControls->Count() - 1; I >= 0; --I) {
    if (I >= FControls->Count())
      continue;
    if (RecursivePress(FControls->Items(I), Event))
      return true;
  }
  return false;
}

// The preview goes from the parent down to the children, the plain press from the children back
// up, so a parent can take the event before or after them.
bool TZelmarContainer::RecursivePress(TZelmarUserInterface *C, const TInputPressRelease &Event)
{
  if (!PassEvents(C, Event.Position, true))
    return false;
  TControlHold Hold(C);
  // These two have already been asked by DispatchPress and must not get the event twice; their
  // children are still visited.
  const bool Special = C == FActiveEdit || C == PointerLock().Control();
  bool Handled = false;
  if (!Special)
    Handled = CallControlEvent(C, "PreviewPress", [&] { return C->PreviewPress(Event); });
  if (!Handled) {
    for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
      if (I >= C->ControlsCount())
        continue;
      // Returns at once, so that the capture below belongs to the control that handled the press
      // and not to its parents.
      if (RecursivePress(C->Controls(I), Event))
        return true;
    }
    if (!Special && ControlAlive(C))
      Handled = CallControlEvent(C, "Press", [&] { return C->Press(Event); });
  }
  // The capture sends later motion and releases of this finger to the same control even outside
  // its rectangle. The handler may have removed the control, so it is checked again.
  if (Handled && Event.EventType == itMouseButton && IsValidControl(C))
    FCapturedControls[static_cast<Cardinal>(Event.FingerIndex)] = C;
  return Handled;
}

// Release ----------------------------------------------------------------------------

bool TZelmarContainer::EventRelease(const TInputPressRelease &Event)
{
  FlushPendingMotion();
  if (Event.EventType == itMouseButton) {
    if (Event.FingerIndex == 0) {
      FMousePosition = Event.Position;
      FMousePressed.Exclude(Event.MouseButton);
    }
    // A lifted finger is gone from a touch screen, while a mouse pointer stays where its button
    // was released.
    if (ApplicationProperties().TouchDevice())
      FTouches->RemoveFingerIndex(static_cast<Cardinal>(Event.FingerIndex));
    else
      FTouches->SetFingerIndexPosition(static_cast<Cardinal>(Event.FingerIndex), Event.Position);
  }
  ApplicationProperties().NotifyUserInteraction();
  bool Result;
  {
    TDepthScope Depth(FEventsDepth);
    Result = DispatchRelease(Event);
  }
  EndEvent();
  return Result;
}

bool TZelmarContainer::DispatchRelease(const TInputPressRelease &Event)
{
  TZelmarUserInterface *Edit = IsValidControl(FActiveEdit) ? FActiveEdit : nullptr;
  if (Edit && CallRelease(Edit, Event))
    return true;
  TZelmarUserInterface *Lock = PointerLockControl(*this);
  if (Lock && Lock != Edit && CallRelease(Lock, Event))
    return true;

  const Cardinal Finger = static_cast<Cardinal>(Event.FingerIndex);
  TZelmarUserInterface *Captured = nullptr;
  const auto It = FCapturedControls.find(Finger);
  if (It != FCapturedControls.end()) {
    Captured = It->second;
    if (!IsValidControl(Captured)) {
      FCapturedControls.erase(It);
      Captured = nullptr;
    } else if (FMousePressed.Empty())
      FCapturedControls.erase(It);
  }
  // The captured control alone gets the release, and its answer is final. If it is the edit or the
  // locking control, it was asked above and the tree gets its turn.
  if (Captured && Captured != FActiveEdit && Captured != PointerLock().Control())
    return CallRelease(Captured, Event);

  for (Integer I = FControls->Count() - 1; I >= 0; --I) {
    if (I >= FControls->Count())
      continue;
    if (RecursiveRelease(FControls->Items(I), Event))
      return true;
  }
  return false;
}

bool TZelmarContainer::RecursiveRelease(TZelmarUserInterface *C, const TInputPressRelease &Event)
{
  if (!PassEvents(C, Event.Position, true))
    return false;
  TControlHold Hold(C);
  const bool Special = C == FActiveEdit || C == PointerLock().Control();
  if (!Special && CallControlEvent(C, "PreviewRelease", [&] { return C->PreviewRelease(Event); }))
    return true;
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
    if (I >= C->ControlsCount())
      continue;
    if (RecursiveRelease(C->Controls(I), Event))
      return true;
  }
  return !Special && ControlAlive(C) && CallControlEvent(C, "Release", [&] { return C->Release(Event); });
}

// Motion ------------------------------------------------------------------------------

void TZelmarContainer::EventMotion(const TInputMotion &Event)
{
  // Joins motions of the same finger with the same buttons into one delivery. Moves from 10 to 12
  // and from 12 to 15 become a single one from 10 to 15: OldPosition stays that of the first, and
  // Movement adds up to 5.
  if (FHasPendingMotion && FPendingMotion.Pressed == Event.Pressed &&
      FPendingMotion.FingerIndex == Event.FingerIndex) {
    FPendingMotion.Position = Event.Position;
    FPendingMotion.Movement = FPendingMotion.Movement + Event.Movement;
    return;
  }
  FlushPendingMotion();
  FPendingMotion = Event;
  FHasPendingMotion = true;
}

void TZelmarContainer::FlushPendingMotion()
{
  if (!FHasPendingMotion)
    return;
  // Cleared before the delivery, so that an event sent by a handler does not deliver the same
  // motion again. DeliverMotion has its own copy, so the field may be refilled meanwhile.
  FHasPendingMotion = false;
  DeliverMotion(FPendingMotion);
}

void TZelmarContainer::DeliverMotion(TInputMotion Event)
{
  // Under a pointer lock the pointer may be moved back by the program, so the difference of
  // positions is not the real movement and the lock computes it.
  if (FPointerLock->Locked())
    Event.Delta = FPointerLock->MotionDelta(Event);
  else
    Event.Delta = Event.Position - Event.OldPosition;
  {
    TDepthScope Depth(FEventsDepth);
    DispatchMotion(Event);
  }
  // Updated after the handlers, which thus find the former position in the container and the new
  // one in the event; the focus update below needs the new one.
  if (Event.FingerIndex == 0)
    FMousePosition = Event.Position;
  FTouches->SetFingerIndexPosition(static_cast<Cardinal>(Event.FingerIndex), Event.Position);
  UpdateFocusAndMouseCursor();
  EndEvent();
}

bool TZelmarContainer::DispatchMotion(const TInputMotion &Event)
{
  TZelmarUserInterface *Edit = IsValidControl(FActiveEdit) ? FActiveEdit : nullptr;
  if (Edit) {
    TControlHold Hold(Edit);
    if (CallControlEvent(Edit, "Motion", [&] { return Edit->Motion(Event); }))
      return true;
  }
  TZelmarUserInterface *Lock = PointerLockControl(*this);
  if (Lock && Lock != Edit) {
    TControlHold Hold(Lock);
    if (CallControlEvent(Lock, "Motion", [&] { return Lock->Motion(Event); }))
      return true;
  }
  const Cardinal Finger = static_cast<Cardinal>(Event.FingerIndex);
  TZelmarUserInterface *Captured = nullptr;
  const auto It = FCapturedControls.find(Finger);
  if (It != FCapturedControls.end()) {
    Captured = It->second;
    if (!IsValidControl(Captured)) {
      FCapturedControls.erase(It);
      Captured = nullptr;
    }
  }
  if (Captured && Captured != FActiveEdit && Captured != PointerLock().Control()) {
    TControlHold Hold(Captured);
    CallControlEvent(Captured, "Motion", [&] { return Captured->Motion(Event); });
    // A captured finger belongs to its control: nothing behind it sees the motion, even when the
    // control does not handle it.
    return true;
  }
  PrefetchControls(*FControls);
  for (Integer I = FControls->Count() - 1; I >= 0; --I) {
    if (I >= FControls->Count())
      continue;
    if (RecursiveMotion(FControls->Items(I), Event, nullptr))
      return true;
  }
  return false;
}

bool TZelmarContainer::RecursiveMotion(TZelmarUserInterface *C, const TInputMotion &Event,
                                       TPassLayoutHold *Up)
{
  // A handler of the previous sibling may have changed the layout, so the parent's hold is renewed
  // before this control's position is tested.
  RefreshLayoutHold(Up);
  if (!PassEvents(C, Event.Position, true))
    return false;
  TControlHold Hold(C);
  if (C->ControlsCount() > 0) {
    PrefetchControls(*C->FChildren);
    // Ends with this block, before the control's own Motion handler runs.
    TPassLayoutHold Layout(*this, C, Up);
    for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
      if (I >= C->ControlsCount())
        continue;
      if (RecursiveMotion(C->Controls(I), Event, &Layout))
        return true;
    }
  }
  const bool Special = C == FActiveEdit || C == PointerLock().Control();
  return !Special && ControlAlive(C) && CallControlEvent(C, "Motion", [&] { return C->Motion(Event); });
}

// 3D mouse ------------------------------------------------------------------------------

bool TZelmarContainer::RecursiveSensor(TZelmarUserInterface *C, bool Rotation, Double X, Double Y, Double Z,
                                       Double W, Single SecondsPassed)
{
  // Sensor events go to what lies under the mouse; the active edit, the pointer lock and captures
  // play no part. W carries the angle of a rotation or the length of a translation.
  if (!PassEvents(C, FMousePosition, true))
    return false;
  TControlHold Hold(C);
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
    if (I >= C->ControlsCount())
      continue;
    if (RecursiveSensor(C->Controls(I), Rotation, X, Y, Z, W, SecondsPassed))
      return true;
  }
  if (!ControlAlive(C))
    return false;
  if (Rotation)
    return CallControlEvent(C, "SensorRotation",
                            [&] { return C->SensorRotation(X, Y, Z, W, SecondsPassed); });
  return CallControlEvent(C, "SensorTranslation",
                          [&] { return C->SensorTranslation(X, Y, Z, W, SecondsPassed); });
}

bool TZelmarContainer::EventSensorRotation(Double X, Double Y, Double Z, Double Angle, Single SecondsPassed)
{
  FlushPendingMotion();
  bool Result = false;
  {
    TDepthScope Depth(FEventsDepth);
    for (Integer I = FControls->Count() - 1; I >= 0 && !Result; --I)
      if (I < FControls->Count())
        Result = RecursiveSensor(FControls->Items(I), true, X, Y, Z, Angle, SecondsPassed);
  }
  EndEvent();
  return Result;
}

bool TZelmarContainer::EventSensorTranslation(Double X, Double Y, Double Z, Double Length,
                                              Single SecondsPassed)
{
  FlushPendingMotion();
  bool Result = false;
  {
    TDepthScope Depth(FEventsDepth);
    for (Integer I = FControls->Count() - 1; I >= 0 && !Result; --I)
      if (I < FControls->Count())
        Result = RecursiveSensor(FControls->Items(I), false, X, Y, Z, Length, SecondsPassed);
  }
  EndEvent();
  return Result;
}

// Focus and cursor ------------------------------------------------------------------------

void TZelmarContainer::RecursiveFocus(TZelmarUserInterface *C, bool &AnythingForcesNoneCursor,
                                      TPassLayoutHold *Up)
{
  RefreshLayoutHold(Up);
  if (!PassEvents(C, FMousePosition, true))
    return;
  // Counts for any control under the pointer, even one covered by others in front of it.
  if (C->Cursor() == mcForceNone)
    AnythingForcesNoneCursor = true;
  // The parent is added before its children and siblings from back to front, so the last entry of
  // the list is the frontmost. Unlike a press, this does not stop at the first hit.
  FNewFocus.Add(C);
  C->FNewFocusMark = FNewFocusGeneration;
  if (C->ControlsCount() == 0)
    return;
  PrefetchControls(*C->FChildren);
  TPassLayoutHold Layout(*this, C, Up);
  for (Integer I = 0; I < C->ControlsCount(); ++I)
    RecursiveFocus(C->Controls(I), AnythingForcesNoneCursor, &Layout);
}

void TZelmarContainer::UpdateFocusAndMouseCursor()
{
  // Membership of Focus and NewFocus is a mark on each control (the
  // generation of the list it was put in), so the comparison is linear.
  static QWord Generations = 0;
  // The counter is shared by the containers of the process, so a mark left by one of them does not
  // match a list of another. Generations start at 1, and 0 means "in no list".
  FNewFocusGeneration = ++Generations;
  FNewFocus.Clear();
  CompactFocus();
  bool AnythingForcesNoneCursor = false;
  if (!ComponentState().Contains(csDestroying)) {
    PrefetchControls(*FControls);
    for (Integer I = 0; I < FControls->Count(); ++I)
      RecursiveFocus(FControls->Items(I), AnythingForcesNoneCursor, nullptr);
    // Controls with special input go to the end of the list and so count as frontmost. The mark
    // tells whether the control is already there; if so, it is taken out first and stays listed
    // once.
    auto MoveToEnd = [this, &AnythingForcesNoneCursor](TZelmarUserInterface *C) {
      if (!ControlAlive(C))
        return;
      if (C->FNewFocusMark == FNewFocusGeneration)
        FNewFocus.Remove(C);
      FNewFocus.Add(C);
      C->FNewFocusMark = FNewFocusGeneration;
      if (C->Cursor() == mcForceNone)
        AnythingForcesNoneCursor = true;
    };
    // The order sets the rank: captured controls first, then the pointer-locking one, and the
    // active edit last, in front of the others.
    for (const auto &[Finger, C] : FCapturedControls)
      MoveToEnd(C);
    if (TZelmarUserInterface *L = PointerLockControl(*this))
      MoveToEnd(L);
    if (IsValidControl(FActiveEdit))
      MoveToEnd(FActiveEdit);
    if (!ApplicationProperties().TouchDevice()) {
      // Handlers of SetFocused may change the tree, and so both lists
      // (DetachControl): walk the live lists by index.
      for (Integer I = 0; I < FNewFocus.Count(); ++I) {
        TZelmarUserInterface *C = FNewFocus[I];
        // Only controls that were not in the old list are told, so one that stays under the
        // pointer gets no repeated SetFocused.
        const bool InFocus = C->FFocusMark != 0 && C->FFocusMark == FFocusGeneration;
        if (!InFocus && ControlAlive(C)) {
          TControlHold Hold(C);
          C->SetFocused(true);
        }
      }
      for (Integer I = 0; I < FFocus.Count(); ++I) {
        TZelmarUserInterface *C = FFocus[I];
        // Entries can be null here, because a handler may have detached a control during this very
        // loop.
        if (C && C->FNewFocusMark != FNewFocusGeneration) {
          TControlHold Hold(C);
          C->SetFocused(false);
        }
      }
    }
  }
  // The handlers may have left new nulls, and the loops below use each entry without a test.
  CompactFocus();
  // Marks of the old list are cleared first; the controls that remain in focus get the new
  // generation after the swap.
  for (TZelmarUserInterface *C : FFocus)
    C->FFocusMark = 0;
  FFocus.Swap(FNewFocus);
  FFocusGeneration = FNewFocusGeneration;
  for (Integer I = 0; I < FFocus.Count(); ++I) {
    FFocus[I]->FFocusMark = FFocusGeneration;
    FFocus[I]->FFocusIndex = I;
  }
  // With 0 here, DetachControl leaves FNewFocus alone until the next update.
  FNewFocusGeneration = 0;
  FNewFocus.Clear();

  TMouseCursor Cursor = mcDefault;
  // The frontmost control with a cursor of its own decides. After that each later rule wins over
  // the earlier: forced hiding, the override cursor, the cursor of the pointer lock. With a hand
  // in front, mcForceNone behind it and no override, the pointer is hidden.
  for (Integer I = FFocus.Count() - 1; I >= 0; --I)
    if (FFocus[I]->Cursor() != mcDefault) {
      Cursor = FFocus[I]->Cursor();
      break;
    }
  if (AnythingForcesNoneCursor)
    Cursor = mcForceNone;
  if (FOverrideCursor != mcDefault)
    Cursor = FOverrideCursor;
  if (FPointerLockCursor != mcDefault)
    Cursor = FPointerLockCursor;
  // Without the focus, or with the inspector open, the user needs to see the pointer, so a hidden
  // one is shown as the default cursor.
  if ((!Focused() || FInspector) && (Cursor == mcNone || Cursor == mcForceNone))
    Cursor = mcDefault;
  FCurrentCursor = Cursor;
  ApplyCursor(Cursor);
  FFocusAndMouseCursorValid = true;
}

} // namespace zelmar
