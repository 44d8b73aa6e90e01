#pragma once
// Small pieces of the container's input machinery: the pointer lock (endless
// relative mouse motion for mouse-look), the list of touches, the key and
// touch gesture that toggles the run-time inspector, and the 3D-mouse device,
// which on this platform never connects. Main thread only.

#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TZelmarContainer;
class TZelmarUserInterface;

class TZelmarAbstractPointerLock : public TObject {
  ZELMAR_CLASS_NAME(TZelmarAbstractPointerLock)
public:
  explicit TZelmarAbstractPointerLock(TZelmarContainer *AContainer);
  ~TZelmarAbstractPointerLock() override;

  bool Locked() const { return FLocked; }
  /* When different: flushes the container's pending motion, stores, LockedChanged. */
  void SetLocked(bool Value);
  /* Unlocks without LockedChanged and tells the released listeners. */
  void ReleaseLock();
  void AddReleasedListener(const TNotifyEvent &Event) { FReleasedListeners.Add(Event); }
  void RemoveReleasedListener(const TNotifyEvent &Event) { FReleasedListeners.Remove(Event); }
  /* The control that holds the lock; cleared when it is freed. */
  TZelmarUserInterface *Control() const;
  void SetControl(TZelmarUserInterface *Value);

  virtual void LockedChanged() = 0;
  /* The motion's delta as the lock sees it. */
  virtual TVector2 MotionDelta(const TInputMotion &Event) = 0;
  virtual void ResetMotionTracking() {}

protected:
  TZelmarContainer *Container() const { return FContainer; }

private:
  class TObserver;
  TZelmarContainer *FContainer;
  bool FLocked = false;
  TNotifyEventList FReleasedListeners;
  TObserver *FObserver;
};

/* Keeps the system pointer near the middle of the window, hiding the jumps. */
class TZelmarDesktopPointerLock : public TZelmarAbstractPointerLock {
  ZELMAR_CLASS_NAME(TZelmarDesktopPointerLock)
public:
  using TZelmarAbstractPointerLock::TZelmarAbstractPointerLock;
  void LockedChanged() override;
  TVector2 MotionDelta(const TInputMotion &Event) override;
  void ResetMotionTracking() override { FResetRequested = true; }

private:
  bool FResetRequested = false;
  bool FWarpPending = false;
  TVector2 FCorrection{};
};

struct TTouch {
  Cardinal FingerIndex = 0;
  TVector2 Position{};
};

class TTouchList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TTouch &operator[](Integer Index) const { return FItems[Index]; }
  /* -1 when absent. */
  Integer FindFingerIndex(Cardinal FingerIndex) const;
  /* (0, 0) when absent. */
  TVector2 GetFingerIndexPosition(Cardinal FingerIndex) const;
  void SetFingerIndexPosition(Cardinal FingerIndex, const TVector2 &Position);
  void RemoveFingerIndex(Cardinal FingerIndex);
  void Clear() { FItems.clear(); }

private:
  std::vector<TTouch> FItems;
};

/* The key (with exact modifiers) or the number of fingers held for a time
   that toggles the run-time inspector. */
class TInputInspector : public TComponent {
  ZELMAR_PUBLISHED(TInputInspector, TComponent)
public:
  explicit TInputInspector(TComponent *AOwner) : TComponent(AOwner) {}

  TKey Key = keyNone;
  TModifierKeys Modifiers;
  Integer PressFingers = 0;
  Double PressTime = 1.0;
  /* Makes the inspector overlay for a container (Owner); filled at start-up by the
     library that has one, nullptr: no inspector. */
  TZelmarUserInterface *(*CreateInspector)(TComponent *Owner) = nullptr;

  /* A key event of Key (never for keyNone) with exactly Modifiers. */
  bool IsPressed(const TInputPressRelease &Event) const;
  /* True once the fingers were held for PressTime on a touch device. */
  bool IsGestureActivated(TZelmarContainer &Container, Single SecondsPassed);
  /* E.g. "F8 / Press 3 fingers". */
  std::string ToString() const override;

private:
  Double FAccumulatedTime = 0;
};

/* The global inspector configuration (created on first use; gesture off). */
TInputInspector &InputInspector();
/* Key F8 and three fingers. */
void EnableInputInspectorForDebug();

/* A 3D mouse. None connects on this platform: Loaded stays false. */
class T3DConnexionDevice {
public:
  explicit T3DConnexionDevice(const std::string &ApplicationName);
  bool Loaded() const { return FLoaded; }
  void GetSensorRotation(Double &X, Double &Y, Double &Z, Double &Angle) const;
  void GetSensorTranslation(Double &X, Double &Y, Double &Z, Double &Length) const;

private:
  bool FLoaded = false;
};

namespace detail {
void FinalizeInputInspector();
}

} // namespace zelmar
