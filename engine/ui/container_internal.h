#pragma once
// Helpers shared by the container's sources: holding a control during a
// dispatch (so that freeing it is deferred), the event scope that names the
// operation being called, and the deferred frees.

#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

/* Whether Control may still receive calls: not being destroyed, no free requested. */
inline bool ControlAlive(const TZelmarUserInterface *Control)
{
  return Control && !Control->FreeDeferred() && !Control->ComponentState().Contains(csDestroying);
}

/* Keeps Control alive while a dispatch uses it: freeing it meanwhile is deferred. */
class TControlHold {
public:
  explicit TControlHold(TZelmarUserInterface *AControl) : FControl(AControl) { ++FControl->FHoldDepth; }
  ~TControlHold() { --FControl->FHoldDepth; }
  TControlHold(const TControlHold &) = delete;
  TControlHold &operator=(const TControlHold &) = delete;

private:
  TZelmarUserInterface *FControl;
};

/* Marks that the container is inside Control's operation Name. */
class TControlEventScope {
public:
  TControlEventScope(TZelmarUserInterface *AControl, const char *Name)
      : FControl(AControl), FOldName(AControl->FEventName)
  {
    ++FControl->FEventDepth;
    FControl->FEventName = Name;
  }
  ~TControlEventScope()
  {
    --FControl->FEventDepth;
    FControl->FEventName = FOldName;
  }
  TControlEventScope(const TControlEventScope &) = delete;
  TControlEventScope &operator=(const TControlEventScope &) = delete;

private:
  TZelmarUserInterface *FControl;
  const char *FOldName;
};

/* Calls Call() (an operation of Control named Name) inside an event scope and
   a hold; a control whose free was requested by the call counts as handled. */
template <class F> bool CallControlEvent(TZelmarUserInterface *Control, const char *Name, F &&Call)
{
  TControlHold Hold(Control);
  TControlEventScope Scope(Control, Name);
  const bool Result = Call();
  return Result || Control->FreeDeferred();
}

/* PrefetchForPasses of every control of List (a children list or the container's
   top-level list), before a pass visits them. */
template <class TList> void PrefetchControls(const TList &List)
{
  for (Integer I = 0; I < List.Count(); ++I)
    List.Items(I)->PrefetchForPasses();
}

/* What a pass over the tree (update, pointer motion, focus) keeps of a control while it
   visits the control's children: its Rect and the left bottom of its RenderRectWithBorder,
   as the render pass keeps them, so that a child's hit test costs a constant instead of
   computing every ancestor's rectangle again. Computed on first need (Refresh), from the top
   down. The pass runs the controls' own code (Update, Motion), which may move things: every
   change the container hears of (ControlVisibleChange, a new UI scale of a control or of the
   container, another default font, another container size) releases all holds at once
   (TZelmarContainer::LayoutChanged), and the next Refresh computes them again, so a hit test
   answers what a full computation answers. */
class TPassLayoutHold {
public:
  /* Up: the hold of Control's parent in the same pass, nullptr for a top-level control. */
  TPassLayoutHold(TZelmarContainer &Container, TZelmarUserInterface *Control, TPassLayoutHold *Up);
  ~TPassLayoutHold();
  TPassLayoutHold(const TPassLayoutHold &) = delete;
  TPassLayoutHold &operator=(const TPassLayoutHold &) = delete;

  /* Holds the control, after the holds above it, unless held; false when it cannot be held
     now (computing it changed the layout). */
  bool Refresh();
  void Release();
  /* Whether the container's size or context differs from the one the top hold saw. */
  bool ContainerChanged() const;

private:
  friend class TZelmarContainer;
  TZelmarContainer &FContainer;
  TZelmarUserInterface *FControl;
  TPassLayoutHold *FUp;
  TPassLayoutHold *FRoot;
  /* The container's chain of holds, innermost first (holds of nested passes included). */
  TPassLayoutHold *FPrevious;
  bool FHeld = false;
  bool FOldOriginCached = false;
  TVector2 FOldOrigin{};
  /* Of the top hold: the container as it was when the hold was computed. */
  Integer FContainerWidth = 0, FContainerHeight = 0;
  bool FContainerGLInitialized = false;
};

/* Increments a depth counter for its lifetime. */
struct TDepthScope {
  explicit TDepthScope(Integer &ADepth) : Depth(ADepth) { ++Depth; }
  ~TDepthScope() { --Depth; }
  Integer &Depth;
};

/* Frees the controls whose free was deferred, once no dispatch holds them. */
void FreeDeferredControls();

} // namespace zelmar
