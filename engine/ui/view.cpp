// TZelmarView and the container's view stack.

#include "engine/ui/view.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/files/component_json_factory.h"
#include "engine/ui/container.h"
#include "engine/ui/ui_services.h"

namespace zelmar {

bool TZelmarView::Log = false;

// TZelmarViewList -------------------------------------------------------------------------

Integer TZelmarViewList::IndexOf(const TZelmarView *View) const
{
  // Gives the first match, or -1 for a view that is not listed, which Contains and Remove test
  // for.
  const auto It = std::find(FItems.begin(), FItems.end(), View);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

void TZelmarViewList::Remove(const TZelmarView *View)
{
  const Integer I = IndexOf(View);
  if (I >= 0)
    Delete(I);
}

std::string TZelmarViewList::ToString() const
{
  std::string Result = Format("View stack (%d views):", {Count()}) + "\n";
  for (TZelmarView *V : FItems)
    Result += Format("  0x%.16x", {static_cast<QWord>(reinterpret_cast<std::uintptr_t>(V))}) + "\n";
  return Result;
}

// TZelmarView -------------------------------------------------------------------------------

/* Owns a loaded design. */
class TZelmarView::TDesignOwner : public TComponent {
public:
  // The base gets no owner, so the holder of FDesignOwner has to delete this object; UnloadDesign
  // does that. View is a plain back pointer and must outlive it.
  explicit TDesignOwner(TZelmarView *AView) : TComponent(nullptr), View(AView) {}
  TZelmarView *View;

protected:
  /* Keeps the view's published fields in step when designed components go or
     are renamed (binding at load is the factory's, through the property table). */
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    // The field is found by the component's name and set to null before the component is gone, so
    // the view keeps no dangling pointer.
    if (Operation == opRemove)
      ClearField(AComponent->Name());
  }
  void ValidateRename(TComponent *AComponent, const std::string &CurName, const std::string &NewName) override
  {
    TComponent::ValidateRename(AComponent, CurName, NewName);
    // A rename moves the binding: renaming ButtonA to ButtonB sets the field ButtonA to null and
    // points the field ButtonB, if the view publishes one, at the component. An empty new name
    // just drops the old binding.
    ClearField(CurName);
    if (!NewName.empty())
      if (const TFieldInfo *Field = View->ClassInfo().FindField(NewName))
        Field->Set(*View, AComponent);
  }

public:
  void ClearField(const std::string &FieldName)
  {
    if (FieldName.empty())
      return;
    if (const TFieldInfo *Field = View->ClassInfo().FindField(FieldName))
      Field->Set(*View, nullptr);
  }
};

TZelmarView::TZelmarView(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetFullSize(true);
}

// Leaving the stack comes first because the stop still uses the design. BeforeDestruction has
// normally done it already, and then RemoveFromStack returns early; virtual calls made from here
// would no longer reach a descendant's Stop.
TZelmarView::~TZelmarView()
{
  RemoveFromStack();
  UnloadDesign();
  FreePreload();
}

void TZelmarView::PublishProperties(TPropertyBuilder<TZelmarView> &P)
{
  P.Property("FullSize", &TZelmarView::FullSize, &TZelmarView::SetFullSize)
      .Default(true)
      .Sections({psBasic, psLayout});
}

// With no owner, the view is deleted by DoPopView after its Stop, so the pointer must not be used
// once the view was popped.
TZelmarView *TZelmarView::CreateUntilStopped()
{
  auto *V = new TZelmarView(nullptr);
  V->SetFreeWhenStopped(true);
  return V;
}

// A started view sticks to the container it was started in, even when that is not the main one.
// Before the start and after InternalStop the main container is the fallback.
TZelmarContainer *TZelmarView::Container() const
{
  if (FStartContainer)
    return FStartContainer;
  if (TZelmarContainer *Main = MainContainer())
    return Main;
  throw Exception(
      "Assign Application.MainWindow (if you use ZelmarWindow) or TZelmarControl.MainControl (if you "
      "use ZelmarControl) before starting TZelmarView");
}

bool TZelmarView::Press(const TInputPressRelease &Event)
{
  // The base is called first in both modes, so the view's own handling still happens;
  // FInterceptInput then reports the event as handled even when nothing used it. Release and
  // Motion do the same.
  return TZelmarUserInterface::Press(Event) || FInterceptInput;
}

bool TZelmarView::Release(const TInputPressRelease &Event)
{
  return TZelmarUserInterface::Release(Event) || FInterceptInput;
}

bool TZelmarView::Motion(const TInputMotion &Event)
{
  return TZelmarUserInterface::Motion(Event) || FInterceptInput;
}

void TZelmarView::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  if (FInterceptInput)
    HandleInput = false;
  if (FAfterRender.Empty())
    return;
  // The events move to a local list first, so that no event runs twice, even if one of them raises
  // or causes a render that fills FAfterRender again.
  TNotifyEventList Calls;
  Calls.AddRange(FAfterRender);
  FAfterRender.Clear();
  // A view with FreeWhenStopped could be popped, and so deleted, by one of its own events while
  // this method still runs. Raising the container's depth makes SetView, PushView and PopView
  // throw during the calls. Other views survive a pop and need no such lock.
  TZelmarContainer *C = FFreeWhenStopped ? FStartContainer : nullptr;
  if (C)
    ++C->FViewChangesDepth;
  try {
    Calls.CallAll(this);
  } catch (...) {
    if (C)
      --C->FViewChangesDepth;
    throw;
  }
  if (C)
    --C->FViewChangesDepth;
}

void TZelmarView::Render()
{
  TZelmarUserInterface::Render();
  // An event added before this frame's render reaches FAfterRender here, after the base has
  // rendered, and runs in the following Update.
  FAfterRender.AddRange(FWaitingForRender);
  FWaitingForRender.Clear();
}

Integer TZelmarView::ContainerWidth() const
{
  return Container()->Width();
}

Integer TZelmarView::ContainerHeight() const
{
  return Container()->Height();
}

TRectangle TZelmarView::ContainerRect() const
{
  return Container()->Rect();
}

Single TZelmarView::UIScale() const
{
  return EnableUIScaling() ? Container()->UIScale() : 1.0f;
}

TComponent *TZelmarView::FreeAtStop()
{
  if (!FFreeAtStop)
    FFreeAtStop = new TComponent(this);
  return FFreeAtStop;
}

void TZelmarView::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarUserInterface::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  if (AComponent == FFreeAtStop)
    FFreeAtStop = nullptr;
  // The container is going away while the view runs in it. The view is stopped first, since
  // RemoveFromStack needs FStartContainer, and the pointer is cleared afterwards.
  if (AComponent == FStartContainer) {
    RemoveFromStack();
    FStartContainer = nullptr;
  }
}

void TZelmarView::SetStartContainer(TZelmarContainer *Value)
{
  if (FStartContainer == Value)
    return;
  if (FStartContainer)
    FStartContainer->RemoveFreeNotification(this);
  FStartContainer = Value;
  if (FStartContainer)
    FStartContainer->FreeNotification(this);
}

// Designs ---------------------------------------------------------------------------------------

void TZelmarView::SetDesignUrl(const std::string &Value)
{
  if (FDesignUrl == Value)
    return;
  // The old design and its preload go before the new URL is stored. A view that is already started
  // gets the new design at once; otherwise loading waits for InternalStart.
  UnloadDesign();
  FreePreload();
  FDesignUrl = Value;
  if (FDesignPreload)
    CreatePreload();
  if (FStartContainer)
    LoadDesign();
}

void TZelmarView::SetDesignPreload(bool Value)
{
  if (FDesignPreload == Value)
    return;
  FDesignPreload = Value;
  FreePreload();
  if (Value)
    CreatePreload();
}

// Builds a factory for the URL and loads one instance of the design with it, which is kept but not
// inserted into the view. LoadDesign later reuses the factory to build the instance that is shown.
void TZelmarView::CreatePreload()
{
  if (FDesignUrl.empty())
    return;
  FPreloadFactory = new TZelmarComponentFactory(nullptr);
  try {
    FPreloadFactory->SetUrl(FDesignUrl);
    FPreloadOwner = new TComponent(nullptr);
    FPreloadFactory->ComponentLoad(FPreloadOwner);
  } catch (...) {
    FreePreload();
    throw;
  }
}

void TZelmarView::FreePreload()
{
  delete FPreloadOwner;
  FPreloadOwner = nullptr;
  delete FPreloadFactory;
  FPreloadFactory = nullptr;
}

void TZelmarView::LoadDesign()
{
  if (FDesignUrl.empty())
    return;
  // FDesignOwner is set before loading, so that UnloadDesign in the handler can free what was
  // created if the load or the root check fails.
  auto *Owner = new TDesignOwner(this);
  FDesignOwner = Owner;
  try {
    // Published component fields of the view named like designed components
    // receive them through the class's property table (a class mismatch warns).
    TComponent *Root;
    if (FPreloadFactory)
      Root = FPreloadFactory->ComponentLoad(Owner, this);
    else {
      TZelmarComponentFactory Factory(nullptr);
      Factory.SetUrl(FDesignUrl);
      Root = Factory.ComponentLoad(Owner, this);
    }
    auto *Ui = dynamic_cast<TZelmarUserInterface *>(Root);
    if (!Ui)
      throw EInvalidCast(Format("Design \"%s\" root is %s, not a TZelmarUserInterface",
                                {FDesignUrl, Root ? Root->ClassName() : std::string("nil")}));
    FDesignRoot = Ui;
    InsertFront(Ui);
  } catch (...) {
    UnloadDesign();
    throw;
  }
}

void TZelmarView::UnloadDesign()
{
  FDesignRoot = nullptr;
  auto *Owner = static_cast<TDesignOwner *>(FDesignOwner);
  FDesignOwner = nullptr;
  if (!Owner)
    return;
  // The fields are cleared by hand because, once the base destructor of Owner runs, a virtual call
  // no longer reaches TDesignOwner::Notification, and the view would keep pointers to freed
  // components.
  for (Integer I = 0; I < Owner->ComponentCount(); ++I)
    Owner->ClearField(Owner->Components(I)->Name());
  delete Owner;
}

void TZelmarView::BeforeDestruction()
{
  // While the whole object exists, so that Pause and Stop of descendants run.
  RemoveFromStack();
  TZelmarUserInterface::BeforeDestruction();
}

TComponent *TZelmarView::DesignedComponent(const std::string &AName, bool Required) const
{
  if (!FDesignOwner)
    throw Exception(
        "DesignedComponent can only be used if the desing was loaded, which means that TZelmarView has "
        "started and DesignUrl is not empty");
  TComponent *Result = FDesignOwner->FindComponent(AName);
  if (!Result && Required)
    throw EComponentNotFound(Format("Cannot find component named \"%s\"", {AName}));
  return Result;
}

void TZelmarView::InsertUserInterface(const std::string &ADesignUrl, TComponent *FinalOwner,
                                      TZelmarUserInterface *&Ui, TComponent *&UiOwner)
{
  UiOwner = new TComponent(FinalOwner);
  Ui = UserInterfaceLoad(ADesignUrl, UiOwner);
  InsertFront(Ui);
}

void TZelmarView::InsertUserInterface(const std::string &ADesignUrl, TComponent *FinalOwner,
                                      TComponent *&UiOwner)
{
  TZelmarUserInterface *Ui;
  InsertUserInterface(ADesignUrl, FinalOwner, Ui, UiOwner);
}

// Lifecycle -------------------------------------------------------------------------------------

void TZelmarView::InternalStart(TZelmarContainer *AContainer)
{
  const std::string Description = "Started view " + Name() + ": " + ClassName();
  // Events left from an earlier run of the view must not fire in this one.
  FWaitingForRender.Clear();
  FAfterRender.Clear();
  AContainer->Fps().ZeroNextSecondsPassed();
  // Container() has to give this container while the design loads and Start runs, hence the
  // assignment before both.
  SetStartContainer(AContainer);
  const TTimerResult StartTime = TimerNow();
  LoadDesign();
  Start();
  // Covers a view that left the stack while Start ran; it must not enter Controls, because its
  // stop has already passed.
  if (AContainer->FViewStack->Contains(this))
    AContainer->Controls().InsertFront(this);
  if (Log)
    WriteLog("TZelmarView",
             Format("%s: %f seconds", {Description, TimerSecondsBetween(TimerNow(), StartTime)}));
}

void TZelmarView::InternalStop()
{
  TZelmarContainer *C = FStartContainer;
  // A container under destruction is not asked to change its control list. Otherwise the view
  // leaves Controls before Stop, the reverse of the order in InternalStart.
  if (C && !C->ComponentState().Contains(csDestroying))
    C->Controls().Remove(this);
  // Stop and AfterStop run while the design, FStartContainer and FFreeAtStop are still in place,
  // so they may use DesignedComponent and Container.
  Stop();
  AfterStop();
  UnloadDesign();
  SetStartContainer(nullptr);
  delete FFreeAtStop;
  FFreeAtStop = nullptr;
  if (Log)
    WriteLog("TZelmarView", "Stopped: " + Name() + ": " + ClassName());
}

void TZelmarView::InternalResume()
{
  if (Log)
    WriteLog("TZelmarView", "Resuming: " + Name() + ": " + ClassName());
  if (FActive)
    WriteWarning("TZelmarView", "Resuming view that is already resumed, submit a bug");
  // Set before Resume, while InternalPause clears it after Pause, so Active() is true inside both
  // methods.
  FActive = true;
  Resume();
}

void TZelmarView::InternalPause()
{
  if (Log)
    WriteLog("TZelmarView", "Paused: " + Name() + ": " + ClassName());
  if (!FActive)
    WriteWarning("TZelmarView", "Pausing view that is already paused, submit a bug");
  Pause();
  FActive = false;
}

void TZelmarView::RemoveFromStack()
{
  // Kept in a local because InternalStop sets FStartContainer to null and the stack is still
  // needed afterwards.
  TZelmarContainer *C = FStartContainer;
  if (!C || !C->FViewStack || !C->FViewStack->Contains(this))
    return;
  // A view below the front one was paused when the next one was pushed, so it gets no second
  // Pause.
  if (C->FrontView() == this)
    Pause();
  FActive = false;
  InternalStop();
  C->FViewStack->Remove(this);
}

void TZelmarView::Push(TZelmarView *View)
{
  TZelmarContainer *C = MainContainer();
  if (!C)
    throw Exception(
        "Assign Application.MainWindow (if you use ZelmarWindow) or TZelmarControl.MainControl (if you "
        "use ZelmarControl) before starting TZelmarView");
  C->PushView(View);
}

void TZelmarView::Pop()
{
  TZelmarContainer *C = MainContainer();
  if (!C)
    throw Exception(
        "Assign Application.MainWindow (if you use ZelmarWindow) or TZelmarControl.MainControl (if you "
        "use ZelmarControl) before starting TZelmarView");
  C->PopView();
}

void TZelmarView::Pop(TZelmarView *Expected)
{
  TZelmarContainer *C = MainContainer();
  if (!C)
    throw Exception(
        "Assign Application.MainWindow (if you use ZelmarWindow) or TZelmarControl.MainControl (if you "
        "use ZelmarControl) before starting TZelmarView");
  C->PopView(Expected);
}

// The container's view stack ---------------------------------------------------------------------

TZelmarView *TZelmarContainer::FrontView() const
{
  return FViewStack->Last();
}
Integer TZelmarContainer::ViewStackCount() const
{
  return FViewStack->Count();
}
TZelmarView *TZelmarContainer::ViewStack(Integer Index) const
{
  return (*FViewStack)[Index];
}
Integer TZelmarContainer::ViewStackExpectedCount() const
{
  return FViewStackExpected->Count();
}
TZelmarView *TZelmarContainer::ViewStackExpected(Integer Index) const
{
  return (*FViewStackExpected)[Index];
}

// The depth is above zero while ProcessViewChanges runs and while Update calls the events of a
// view with FreeWhenStopped. A change requested then would alter the stack under the running code,
// so it is refused with an exception.
void TZelmarContainer::CheckNoViewLifecycle(const char *Operation) const
{
  if (FViewChangesDepth != 0)
    throw EInternalError(Format("Cannot do TZelmarContainer.%s during view lifecycle method "
                                "(TZelmarView.Start/Resume/Pause/Stop)",
                                {Operation}));
}

// Decides between applying a change at once and leaving it queued. FQueueViewChangesOnly wins over
// the rest; otherwise a change waits while an event is being handled, unless the caller passes
// EvenInsideEvent.
bool TZelmarContainer::ProcessQueueNow(bool EvenInsideEvent) const
{
  if (FQueueViewChangesOnly)
    return false;
  return FEventsDepth == 0 || EvenInsideEvent;
}

void TZelmarContainer::SetView(TZelmarView *View)
{
  CheckNoViewLifecycle("SetView");
  FPendingViewOperations.push_back({voSetView, View});
  // The expected stack changes at once, so later requests in the same event are checked against
  // what the queue will lead to.
  FViewStackExpected->Clear();
  if (View)
    FViewStackExpected->Add(View);
  // With an empty stack there is no running view to stop in the middle of an event, so the first
  // view may start even inside one.
  if (ProcessQueueNow(FViewStack->Count() == 0))
    ProcessViewChanges();
}

void TZelmarContainer::PushView(TZelmarView *View)
{
  CheckNoViewLifecycle("PushView");
  if (!View) {
    WriteWarning("TZelmarView",
                 "Doing PushView(nil) is allowed for backward compatibility, but it does nothing. "
                 "Avoid doing this.");
    return;
  }
  // Checked against the expected stack, not the actual one. After PushView(A) was queued, a second
  // PushView(A) is refused although A has not started; after a queued pop of A, pushing A again is
  // accepted.
  if (FViewStackExpected->Contains(View)) {
    WriteWarning("TZelmarView",
                 Format("Cannot push UI view %s, it is already in the stack", {View->ClassName()}));
    return;
  }
  FPendingViewOperations.push_back({voPushView, View});
  FViewStackExpected->Add(View);
  if (ProcessQueueNow(false))
    ProcessViewChanges();
}

void TZelmarContainer::PopView()
{
  CheckNoViewLifecycle("PopView");
  FPendingViewOperations.push_back({voPopView, nullptr});
  if (FViewStackExpected->Count() > 0)
    FViewStackExpected->Delete(FViewStackExpected->Count() - 1);
  if (ProcessQueueNow(false))
    ProcessViewChanges();
}

void TZelmarContainer::PopView(TZelmarView *Expected)
{
  if (FViewStackExpected->Count() == 0) {
    WriteWarning("TZelmarView", "Cannot pop UI view, stack is empty");
    return;
  }
  TZelmarView *Front = FViewStackExpected->Last();
  if (Front != Expected) {
    WriteWarning("TZelmarView",
                 Format("Cannot pop UI view, front (top-most) view is expected to be %s, but is %s",
                        {Expected ? Expected->ClassName() : std::string("nil"), Front->ClassName()}));
    return;
  }
  PopView();
}

void TZelmarContainer::ProcessViewChanges()
{
  if (FPendingViewOperations.empty())
    return;
  if (FViewChangesDepth != 0)
    throw EInternalError("TZelmarContainer.ProcessViewChanges called recursively");
  ++FViewChangesDepth;
  // Runs on success and on failure. The queue is dropped, so operations after a failed one are not
  // tried again, and the expected stack is set back to the actual one; without that, later checks
  // in PushView and PopView would compare against a stack that was not reached.
  auto Finish = [this] {
    --FViewChangesDepth;
    FPendingViewOperations.clear();
    if (!FViewStack->SameAs(*FViewStackExpected)) {
      WriteWarning(
          "TZelmarContainer",
          "After processing pending view changes, the actual view stack is different than expected view "
          "stack. This indicates there were issues when applying view changes, e.g. exceptions raised from "
          "view lifecycle methods (Start, Resume, Pause, Stop) or the lifecycle methods tried to change the "
          "view stack.\nActual view stack: \n" +
              FViewStack->ToString() + "\nExpected view stack: \n" + FViewStackExpected->ToString());
      *FViewStackExpected = *FViewStack;
    }
  };
  try {
    // Operations queued meanwhile are refused (the lifecycle check), so the queue is stable.
    for (size_t I = 0; I < FPendingViewOperations.size(); ++I) {
      const TPendingViewOperationRec Op = FPendingViewOperations[I];
      switch (Op.Operation) {
      case voSetView:
        DoSetView(Op.View);
        break;
      case voPushView:
        DoPushView(Op.View);
        break;
      case voPopView:
        DoPopView(true);
        break;
      default:
        throw EInternalError("TZelmarContainer.ProcessViewChanges: unknown operation");
      }
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TZelmarContainer::DoPushView(TZelmarView *View)
{
  if (FViewStack->Contains(View)) {
    WriteWarning(
        "TZelmarView",
        Format("Pushing view %s that is already in the view stack. This was already checked in PushView, "
               "and it seemed OK, but in current view stack this is an error. This likely indicates "
               "current view stack has unexpected state, due to exceptions raised from view lifecycle "
               "methods (Start, Resume, Pause, Stop).",
               {View->ClassName()}));
    return;
  }
  if (FViewStack->Count() > 0)
    FViewStack->Last()->InternalPause();
  // The view has to be in the stack before InternalStart, which puts it in Controls just when it
  // finds it there.
  FViewStack->Add(View);
  View->InternalStart(this);
  View->InternalResume();
}

void TZelmarContainer::DoPopView(bool ResumeNext)
{
  TZelmarView *Top = FViewStack->Last();
  if (!Top)
    return;
  // DoSetView pops with ResumeNext false: the top view is active and gets paused, while those
  // below were paused by earlier pushes and go straight to Stop. For the stack A, B this means
  // Pause and Stop for B, and Stop alone for A.
  if (ResumeNext || Top->Active())
    Top->InternalPause();
  Top->InternalStop();
  if (FViewStack->Last() == Top)
    FViewStack->Delete(FViewStack->Count() - 1);
  else
    WriteWarning(
        "TZelmarView",
        "Front view is no longer front after its Stop method. Do not change view stack from view Stop "
        "methods.");
  // InternalStop has set FStartContainer to null, so the RemoveFromStack calls made during this
  // deletion return at once.
  if (Top->FreeWhenStopped())
    delete Top;
  if (ResumeNext && FViewStack->Count() > 0)
    FViewStack->Last()->InternalResume();
}

void TZelmarContainer::DoSetView(TZelmarView *View)
{
  // Setting the view that already runs alone is no restart: neither Stop nor Start is called.
  if ((FViewStack->Count() == 0 && !View) || (FViewStack->Count() == 1 && FViewStack->Last() == View))
    return;
  while (FViewStack->Count() > 0)
    DoPopView(false);
  if (View)
    DoPushView(View);
}

} // namespace zelmar
