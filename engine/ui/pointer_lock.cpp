/*
 * Turns motion of a system pointer confined to a window into endless relative motion, and keeps
 * the touch list and the gesture that opens the run-time inspector. Setting the lock flag goes
 * through LockedChanged, which resets the tracking state; MotionDelta then turns each motion into
 * a delta, moving the pointer back to the centre when it strays and cancelling that jump in a
 * later delta. The lock reaches its control through a small observer component, so a freed control
 * is never left dangling.
 */
#include "engine/ui/pointer_lock.h"

#include <cmath>
#include <memory>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

// TZelmarAbstractPointerLock --------------------------------------------------------

/* Clears the lock's control when that control is freed. */
class TZelmarAbstractPointerLock::TObserver : public TComponent {
public:
  // Has no owner, so the lock itself must delete it.
  TObserver() : TComponent(nullptr) {}
  TZelmarUserInterface *Control = nullptr;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control)
      Control = nullptr;
  }
};

TZelmarAbstractPointerLock::TZelmarAbstractPointerLock(TZelmarContainer *AContainer)
    : FContainer(AContainer), FObserver(new TObserver())
{
}

TZelmarAbstractPointerLock::~TZelmarAbstractPointerLock()
{
  // Must come before the delete: it withdraws the free notification, so the control does not keep
  // a pointer to a dead observer.
  SetControl(nullptr);
  delete FObserver;
}

TZelmarUserInterface *TZelmarAbstractPointerLock::Control() const
{
  return FObserver->Control;
}

void TZelmarAbstractPointerLock::SetControl(TZelmarUserInterface *Value)
{
  if (FObserver->Control == Value)
    return;
  // The old control is unsubscribed first; otherwise the observer would stay registered with a
  // control it no longer tracks.
  if (FObserver->Control)
    FObserver->Control->RemoveFreeNotification(FObserver);
  FObserver->Control = Value;
  if (Value)
    Value->FreeNotification(FObserver);
}

void TZelmarAbstractPointerLock::SetLocked(bool Value)
{
  if (FLocked == Value)
    return;
  // Flushed while FLocked still has its old value, because MotionDelta returns zero or a real
  // delta depending on it. A container being destroyed is not asked to deliver motion.
  if (!FContainer->ComponentState().Contains(csDestroying))
    FContainer->FlushPendingMotion();
  FLocked = Value;
  LockedChanged();
}

// There is no early return, so listeners are called even if the lock was already off; they see
// Locked() as false.
void TZelmarAbstractPointerLock::ReleaseLock()
{
  if (!FContainer->ComponentState().Contains(csDestroying))
    FContainer->FlushPendingMotion();
  FLocked = false;
  FReleasedListeners.CallAll(this);
}

// TZelmarDesktopPointerLock ---------------------------------------------------------

void TZelmarDesktopPointerLock::LockedChanged()
{
  if (Locked()) {
    // State left from an earlier lock would otherwise distort the first delta of this one.
    FResetRequested = false;
    FWarpPending = false;
    FCorrection = TVector2(0, 0);
    Container()->SetPointerLockCursor(mcForceNone);
  } else
    Container()->SetPointerLockCursor(mcDefault);
  Container()->ControlVisibleChange(nullptr, {chCursor}, false);
}

TVector2 TZelmarDesktopPointerLock::MotionDelta(const TInputMotion &Event)
{
  TZelmarContainer &C = *Container();
  if (!Locked() || !C.Focused())
    return TVector2(0, 0);
  const TVector2 Center(static_cast<Single>(C.Width() / 2), static_cast<Single>(C.Height() / 2));
  // After ResetMotionTracking one motion is swallowed, since its old position may have no relation
  // to the new one.
  if (FResetRequested) {
    FResetRequested = false;
    FWarpPending = false;
    FCorrection = TVector2(0, 0);
    return TVector2(0, 0);
  }
  TVector2 D = Event.Position - Event.OldPosition;
  const Single W = static_cast<Single>(C.Width()), H = static_cast<Single>(C.Height());
  const TVector2 Offset = Event.Position - Center;
  // The jump counts as arrived once a motion lands within an eighth of the window size from the
  // centre.
  if (FWarpPending && std::fabs(Offset.X) < W / 8 && std::fabs(Offset.Y) < H / 8)
    FWarpPending = false;
  if (!FWarpPending && C.PointerLockMotionValid(D)) {
    // Takes the jump back out. With an 800x600 window, a motion from x 590 to 610 is 210 from the
    // centre, so it returns 20 and stores -210. If the next goes from 610 to 405, the raw -205
    // becomes 5.
    D = D - FCorrection;
    FCorrection = TVector2(0, 0);
  }
  if (std::fabs(Offset.X) < W / 4 && std::fabs(Offset.Y) < H / 4)
    return D;
  // While a warp is pending the pointer is sent back again, but the correction is not added twice
  // for one jump.
  if (!FWarpPending)
    FCorrection = FCorrection + (Center - Event.Position);
  C.SetMousePosition(Center);
  FWarpPending = true;
  return D;
}

// TTouchList -------------------------------------------------------------------------

Integer TTouchList::FindFingerIndex(Cardinal FingerIndex) const
{
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].FingerIndex == FingerIndex)
      return static_cast<Integer>(I);
  return -1;
}

TVector2 TTouchList::GetFingerIndexPosition(Cardinal FingerIndex) const
{
  const Integer I = FindFingerIndex(FingerIndex);
  return I < 0 ? TVector2(0, 0) : FItems[I].Position;
}

void TTouchList::SetFingerIndexPosition(Cardinal FingerIndex, const TVector2 &Position)
{
  const Integer I = FindFingerIndex(FingerIndex);
  // Updating in place keeps one entry per finger; a new finger goes to the end.
  if (I >= 0)
    FItems[I].Position = Position;
  else
    FItems.push_back({FingerIndex, Position});
}

void TTouchList::RemoveFingerIndex(Cardinal FingerIndex)
{
  const Integer I = FindFingerIndex(FingerIndex);
  // Later touches move down one index, so indices found earlier become stale.
  if (I >= 0)
    FItems.erase(FItems.begin() + I);
}

// TInputInspector ----------------------------------------------------------------------

bool TInputInspector::IsPressed(const TInputPressRelease &Event) const
{
  return Event.IsKey(Key) && Event.ModifiersDown == Modifiers;
}

bool TInputInspector::IsGestureActivated(TZelmarContainer &Container, Single SecondsPassed)
{
  if (PressFingers != 0 && ApplicationProperties().TouchDevice() &&
      Container.TouchesCount() >= PressFingers) {
    FAccumulatedTime += SecondsPassed;
    if (FAccumulatedTime >= PressTime) {
      // Restarting the count makes a continued hold fire again: with PressTime 1.0 and steps of
      // 0.25, on the fourth call and then the eighth.
      FAccumulatedTime = 0;
      return true;
    }
    return false;
  }
  // Too few fingers at any call discards the time gathered, so separate short presses do not add
  // up.
  FAccumulatedTime = 0;
  return false;
}

std::string TInputInspector::ToString() const
{
  std::string Result;
  if (Key != keyNone) {
    // Modifiers are shown only with a key, in the order Ctrl, Shift, Alt.
    for (TModifierKey m : {mkCtrl, mkShift, mkAlt})
      if (Modifiers.Contains(m))
        Result += KeyToStr(ModifierToKey(m)) + "+";
    Result += KeyToStr(Key);
  }
  if (PressFingers != 0) {
    const std::string Fingers = Format("Press %d fingers", {PressFingers});
    Result = Result.empty() ? Fingers : Result + " / " + Fingers;
  }
  return Result;
}

namespace {
TInputInspector *GlobalInputInspector = nullptr;
}

TInputInspector &InputInspector()
{
  if (!GlobalInputInspector)
    GlobalInputInspector = new TInputInspector(nullptr);
  return *GlobalInputInspector;
}

void EnableInputInspectorForDebug()
{
  // Modifiers and PressTime keep their current values; by default that means a plain F8 or a
  // one-second hold.
  InputInspector().Key = keyF8;
  InputInspector().PressFingers = 3;
}

void detail::FinalizeInputInspector()
{
  delete GlobalInputInspector;
  // Cleared so that a later InputInspector() call creates a new object with default settings;
  // references obtained earlier are invalid.
  GlobalInputInspector = nullptr;
}

// T3DConnexionDevice ---------------------------------------------------------------------

T3DConnexionDevice::T3DConnexionDevice(const std::string &) {}

void T3DConnexionDevice::GetSensorRotation(Double &X, Double &Y, Double &Z, Double &Angle) const
{
  X = Y = Z = Angle = 0;
}

void T3DConnexionDevice::GetSensorTranslation(Double &X, Double &Y, Double &Z, Double &Length) const
{
  X = Y = Z = Length = 0;
}

} // namespace zelmar
