/*
 * Keeps references to components from outliving them, by registering for free notifications and
 * reacting to opRemove. TFreeNotificationObserver watches one component and calls a handler when
 * it goes, while TZelmarComponentNotification keeps a list of callbacks and drops those whose
 * object is being freed. Both withdraw their registrations when destroyed. The observer's handler
 * may free the observer itself, so Notification and the destructor share a flag on the stack that
 * outlasts the object.
 */
#include "engine/base/free_notification.h"

namespace zelmar {

// TFreeNotificationObserver ------------------------------------------------------

TFreeNotificationObserver::TFreeNotificationObserver(TComponent *AOwner) : TComponent(AOwner) {}

TFreeNotificationObserver::~TFreeNotificationObserver()
{
  if (FInsideNotification)
    detail::WriteComponentWarning("TFreeNotificationObserver is being freed while processing "
                                  "OnFreeNotification. This will lead to undefined "
                                  "behavior later, as our instance will be invalid when OnFreeNotification "
                                  "ends. To fix this, either change "
                                  "TFreeNotificationObserver.EnableFreeingFromNotification to true, or make "
                                  "sure to not free this instance from "
                                  "inside OnFreeNotification.");
  // Tells a Notification call still running on this object that its members are gone.
  if (FDestroyedFlag)
    *FDestroyedFlag = true;
  SetObserved(nullptr);
}

void TFreeNotificationObserver::SetObserved(TComponent *Value)
{
  // Besides saving work, this keeps the same component from being registered twice.
  if (FObserved == Value)
    return;
  if (FObserved)
    FObserved->RemoveFreeNotification(this);
  FObserved = Value;
  if (FObserved)
    FObserved->FreeNotification(this);
}

void TFreeNotificationObserver::SetEnableFreeingFromNotification(bool Value)
{
  if (FEnableFreeingFromNotification == Value)
    return;
  // FInsideNotification is set only in the guarded mode, so a handler running in the freeing mode
  // may still change the setting.
  if (FInsideNotification)
    throw EInternalError("Cannot change TFreeNotificationObserver.EnableFreeingFromNotification from inside "
                         "OnFreeNotification event handler.");
  FEnableFreeingFromNotification = Value;
}

void TFreeNotificationObserver::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent || AComponent != FObserved)
    return;
  if (!FOnFreeNotification) {
    FObserved = nullptr; // the dying component needs no withdrawal
    return;
  }
  if (FInsideNotification) {
    // The component is being freed whatever happens next: never keep it.
    FObserved = nullptr;
    throw EInternalError(
        "We got TFreeNotificationObserver.Notification during OnFreeNotification on the same "
        "instance. This is invalid, as it could cause infinite recursion in event processing.");
  }

  // The handler may free this observer; the flag tells us so afterwards.
  bool Destroyed = false;
  // Calls can nest in the freeing mode, and the destructor sets only the innermost flag. Restore
  // therefore passes the news on to the outer call's flag, and touches members only if the
  // observer still exists.
  bool *const OuterFlag = FDestroyedFlag;
  FDestroyedFlag = &Destroyed;
  auto Restore = [&]() {
    if (OuterFlag && Destroyed)
      *OuterFlag = true;
    if (!Destroyed) {
      FDestroyedFlag = OuterFlag;
      FInsideNotification = false;
    }
  };
  const bool Guarded = !FEnableFreeingFromNotification;
  FInsideNotification = Guarded;
  try {
    FOnFreeNotification(this);
  } catch (...) {
    // A handler may free the observer and then throw, so the same check is needed on this path.
    Restore();
    throw;
  }
  Restore();
  // No member may be read beyond this point once the observer is gone.
  if (Destroyed)
    return;
  // Never keep a pointer to the freed component, also when a handler in the
  // freeing mode neither freed the observer nor changed Observed.
  if (FObserved == AComponent)
    SetObserved(nullptr);
}

// TZelmarComponentNotification ----------------------------------------------------

TZelmarComponentNotification::TZelmarComponentNotification(TComponent *AOwner) : TComponent(AOwner) {}

TZelmarComponentNotification::~TZelmarComponentNotification()
{
  // Withdrawal needs the entries to find the objects, so the list is cleared only afterwards.
  for (Integer I = 0; I < FList.Count(); ++I)
    ObjectOf(FList.Items(I))->RemoveFreeNotification(this);
  FList.Clear();
}

void TZelmarComponentNotification::AddCallback(TComponent *CallbackObject, const TComponentEvent &Callback)
{
  // ObjectOf later gets the component back from the stored callback, so the callback must belong
  // to the very object that is registered here.
  if (!CallbackObject || Callback.Object() != static_cast<void *>(CallbackObject))
    throw EZelmarComponentNotification(
        "You can only add callbacks from TComponent instances to TZelmarComponentNotification.");
  FList.Add(Callback);
  CallbackObject->FreeNotification(this);
}

bool TZelmarComponentNotification::HasEntryOf(const TComponent *Object) const
{
  for (Integer I = 0; I < FList.Count(); ++I)
    if (ObjectOf(FList.Items(I)) == Object)
      return true;
  return false;
}

void TZelmarComponentNotification::RemoveCallback(const TComponentEvent &Callback)
{
  // A callback that was not in the list leaves the registration alone.
  if (FList.RemoveAll(Callback) == 0)
    return;
  // The link with the object is shared by all of its callbacks.
  TComponent *Object = ObjectOf(Callback);
  // Checked after the removal: with two callbacks of one object, removing the first keeps the link
  // and removing the second withdraws it.
  if (!HasEntryOf(Object))
    Object->RemoveFreeNotification(this);
}

void TZelmarComponentNotification::NotifyAll(TComponent *Component)
{
  FList.CallAll(Component);
}

void TZelmarComponentNotification::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // Drops all entries of the dying component, so NotifyAll cannot call into it later.
  if (Operation == opRemove)
    FList.RemoveWhere([AComponent](const TComponentEvent &E) { return ObjectOf(E) == AComponent; });
}

} // namespace zelmar
