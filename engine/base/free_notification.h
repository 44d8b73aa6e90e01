#pragma once
// Weak references to components: TFreeNotificationObserver watches one
// component and calls an event when it is freed; TZelmarComponentNotification
// is a list of callbacks of components, each dropped when its component is freed.

#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"

namespace zelmar {

class TFreeNotificationObserver;

using TComponentEvent = TDelegate<void(TComponent *Component)>;
using TFreeNotificationEvent = TDelegate<void(TFreeNotificationObserver *Sender)>;

ZELMAR_DECLARE_EXCEPTION(EZelmarComponentNotification, Exception)

/* Watches one component (Observed) and calls OnFreeNotification when it is
   freed; Observed is then nullptr. The handler may free the observer. */
class TFreeNotificationObserver : public TComponent {
  ZELMAR_PUBLISHED(TFreeNotificationObserver, TComponent)
public:
  explicit TFreeNotificationObserver(TComponent *AOwner);
  ~TFreeNotificationObserver() override;

  TComponent *Observed() const { return FObserved; }
  /* Stops watching the current component and watches Value (nullptr: nothing). */
  void SetObserved(TComponent *Value);

  const TFreeNotificationEvent &OnFreeNotification() const { return FOnFreeNotification; }
  void SetOnFreeNotification(const TFreeNotificationEvent &Value) { FOnFreeNotification = Value; }

  /* Whether the handler is meant to free the observer. Cannot change inside the handler. */
  bool EnableFreeingFromNotification() const { return FEnableFreeingFromNotification; }
  void SetEnableFreeingFromNotification(bool Value);

  /* True while OnFreeNotification runs in the guarded mode. */
  bool InsideNotification() const { return FInsideNotification; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  TComponent *FObserved = nullptr;
  bool FInsideNotification = false;
  TFreeNotificationEvent FOnFreeNotification;
  bool FEnableFreeingFromNotification = false;
  /* Set while the handler runs: the destructor marks it, so nothing touches a freed observer. */
  bool *FDestroyedFlag = nullptr;
};

/* Callbacks of components, called by NotifyAll; a callback disappears when its
   component is freed. */
class TZelmarComponentNotification : public TComponent {
  ZELMAR_PUBLISHED(TZelmarComponentNotification, TComponent)
public:
  explicit TZelmarComponentNotification(TComponent *AOwner);
  ~TZelmarComponentNotification() override;

  /* Appends Callback, whose bound object must be CallbackObject (otherwise, or
     for nullptr, raises EZelmarComponentNotification); a callback already
     listed is listed again. */
  void AddCallback(TComponent *CallbackObject, const TComponentEvent &Callback);
  template <auto Method, class C> void AddCallback(C *Object)
  {
    static_assert(std::is_base_of_v<TComponent, C>, "callbacks must belong to components");
    AddCallback(Object, TComponentEvent::Method<Method>(Object));
  }
  /* Deletes every entry equal to Callback. The free notification of its object
     is withdrawn only when no other callback of that object remains. */
  void RemoveCallback(const TComponentEvent &Callback);
  template <auto Method, class C> void RemoveCallback(C *Object)
  {
    RemoveCallback(TComponentEvent::Method<Method>(Object));
  }
  /* Calls the callbacks first to last with Component (changes during the call,
     also by freeing a callback's component: see callback_lists.h). */
  void NotifyAll(TComponent *Component);
  Integer Count() const { return FList.Count(); }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  class TComponentEventList : public TCallbackList<TComponentEvent> {
  public:
    void CallAll(TComponent *Component) const { CallEach(false, Component); }
  };
  /* The component a listed callback belongs to (AddCallback checked it). */
  static TComponent *ObjectOf(const TComponentEvent &Callback)
  {
    return static_cast<TComponent *>(Callback.Object());
  }
  bool HasEntryOf(const TComponent *Object) const;
  TComponentEventList FList;
};

} // namespace zelmar
