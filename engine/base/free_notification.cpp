#include "engine/base/free_notification.h"

#include <algorithm>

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
  if (FDestroyedFlag)
    *FDestroyedFlag = true;
  SetObserved(nullptr);
}

void TFreeNotificationObserver::SetObserved(TComponent *Value)
{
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
    Restore();
    throw;
  }
  Restore();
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
  for (const TEntry &E : FList)
    E.Object->RemoveFreeNotification(this);
  FList.clear();
}

void TZelmarComponentNotification::AddCallback(TComponent *CallbackObject, const TComponentEvent &Callback)
{
  if (!CallbackObject || Callback.Object() != static_cast<void *>(CallbackObject))
    throw EZelmarComponentNotification(
        "You can only add callbacks from TComponent instances to TZelmarComponentNotification.");
  FList.push_back({Callback, CallbackObject});
  CallbackObject->FreeNotification(this);
}

bool TZelmarComponentNotification::HasEntryOf(const TComponent *Object) const
{
  return std::any_of(FList.begin(), FList.end(), [Object](const TEntry &E) { return E.Object == Object; });
}

void TZelmarComponentNotification::RemoveCallback(const TComponentEvent &Callback)
{
  TComponent *Object = nullptr;
  for (auto I = FList.size(); I-- > 0;)
    if (FList[I].Callback == Callback) {
      Object = FList[I].Object;
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(I));
    }
  // The link with the object is shared by all of its callbacks.
  if (Object && !HasEntryOf(Object))
    Object->RemoveFreeNotification(this);
}

void TZelmarComponentNotification::NotifyAll(TComponent *Component)
{
  const std::size_t Count = FList.size();
  for (std::size_t I = 0; I < Count; ++I) {
    if (I >= FList.size())
      break; // entries removed during this pass
    const TComponentEvent Callback = FList[I].Callback;
    Callback(Component);
  }
}

void TZelmarComponentNotification::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    for (auto I = FList.size(); I-- > 0;)
      if (FList[I].Object == AComponent)
        FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(I));
}

} // namespace zelmar
