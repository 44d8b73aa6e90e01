#pragma once
// TZelmarView: a full-size control with a lifecycle (Start, Resume, Pause,
// Stop) driven by the container's view stack, with an optional design loaded
// while it runs. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarContainer;
class TZelmarComponentFactory;
class TZelmarView;

/* A non-owning list of views. */
class TZelmarViewList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TZelmarView *operator[](Integer Index) const { return FItems[Index]; }
  Integer IndexOf(const TZelmarView *View) const;
  bool Contains(const TZelmarView *View) const { return IndexOf(View) >= 0; }
  void Add(TZelmarView *View) { FItems.push_back(View); }
  void Remove(const TZelmarView *View);
  void Delete(Integer Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  TZelmarView *First() const { return FItems.empty() ? nullptr : FItems.front(); }
  TZelmarView *Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  bool SameAs(const TZelmarViewList &Other) const { return FItems == Other.FItems; }
  /* "View stack (%d views):" and one line per view with its address. */
  std::string ToString() const;

private:
  std::vector<TZelmarView *> FItems;
};

class TZelmarView : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarView, TZelmarUserInterface)
public:
  explicit TZelmarView(TComponent *AOwner);
  ~TZelmarView() override;
  static void PublishProperties(TPropertyBuilder<TZelmarView> &P);
  /* A view without owner that frees itself when stopped. */
  static TZelmarView *CreateUntilStopped();

  /* The view entered the stack: its design is loaded, it is not yet in Controls. */
  virtual void Start() {}
  /* The view left the stack (already removed from Controls). */
  virtual void Stop() {}
  /* The view became the front view. */
  virtual void Resume() {}
  /* The view stops being the front view. */
  virtual void Pause() {}
  /* Right after Stop, before the design is freed. */
  virtual void AfterStop() {}

  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  void Render() override;
  Integer ContainerWidth() const override;
  Integer ContainerHeight() const override;
  TRectangle ContainerRect() const override;
  bool ContainerSizeKnown() const override { return true; }
  Single UIScale() const override;

  /* The container the view was started in, else MainContainer(); raises
     Exception when there is none. (Hides the control's plain Container.) */
  TZelmarContainer *Container() const;
  bool Active() const { return FActive; }
  bool InterceptInput() const { return FInterceptInput; }
  void SetInterceptInput(bool Value) { FInterceptInput = Value; }
  bool FreeWhenStopped() const { return FFreeWhenStopped; }
  void SetFreeWhenStopped(bool Value) { FFreeWhenStopped = Value; }
  /* Owner of components that are freed when the view stops (created on first call). */
  TComponent *FreeAtStop();
  const std::string &DesignUrl() const { return FDesignUrl; }
  void SetDesignUrl(const std::string &Value);
  bool DesignPreload() const { return FDesignPreload; }
  void SetDesignPreload(bool Value);
  /* The design's component of that name; raises when the design is not loaded
     (and, with Required, when there is no such component). */
  TComponent *DesignedComponent(const std::string &AName, bool Required = true) const;
  TZelmarUserInterface *DesignRoot() const { return FDesignRoot; }
  /* Event runs at the update after the next render. */
  void WaitForRenderAndCall(const TNotifyEvent &Event) { FWaitingForRender.Add(Event); }
  /* Loads a design under a new owner (owned by FinalOwner) and inserts its root at the front. */
  void InsertUserInterface(const std::string &ADesignUrl, TComponent *FinalOwner, TZelmarUserInterface *&Ui,
                           TComponent *&UiOwner);
  void InsertUserInterface(const std::string &ADesignUrl, TComponent *FinalOwner, TComponent *&UiOwner);

  /* On the main container. */
  static void Push(TZelmarView *View);
  static void Pop();
  static void Pop(TZelmarView *Expected);
  /* Log the lifecycle. */
  static bool Log;

  void BeforeDestruction() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TZelmarContainer;
  class TDesignOwner;
  void InternalStart(TZelmarContainer *AContainer);
  void InternalStop();
  void InternalResume();
  void InternalPause();
  void RemoveFromStack();
  void LoadDesign();
  void UnloadDesign();
  void FreePreload();
  void CreatePreload();
  void SetStartContainer(TZelmarContainer *Value);

  TZelmarContainer *FStartContainer = nullptr;
  bool FInterceptInput = false;
  bool FFreeWhenStopped = false;
  TComponent *FFreeAtStop = nullptr;
  std::string FDesignUrl;
  TZelmarUserInterface *FDesignRoot = nullptr;
  TComponent *FDesignOwner = nullptr;
  bool FDesignPreload = false;
  TZelmarComponentFactory *FPreloadFactory = nullptr;
  TComponent *FPreloadOwner = nullptr;
  TNotifyEventList FWaitingForRender;
  TNotifyEventList FAfterRender;
  bool FActive = false;
};

} // namespace zelmar
