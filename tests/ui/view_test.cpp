/*
 * Drives a container's view stack by hand and compares a string log of the views' lifecycle calls
 * with the expected order. Views are pushed, popped or replaced directly, or from inside event
 * handlers, where a change to a non-empty stack waits until the dispatch has ended. The remaining
 * tests cover who frees a view, intercepted input, callbacks after a render, fields filled from a
 * saved design, and pushing through a global hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/component_json_factory.h"
#include "engine/ui/ui_services.h"
#include "engine/ui/view.h"
#include "ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TLog = std::vector<std::string>;

TEST(ViewStack, PushPopSetLifecycleOrder)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingView A(Log, "A"), B(Log, "B"), D(Log, "D");
  C.PushView(&A);
  // Covering A only pauses it. It stays among the controls and is not stopped, so the later pop
  // brings it back with Resume alone.
  C.PushView(&B);
  EXPECT_EQ(Log, (TLog{"A.Start", "A.Resume", "A.Pause", "B.Start", "B.Resume"}));
  EXPECT_EQ(C.FrontView(), &B);
  EXPECT_EQ(C.Controls().Count(), 2);
  EXPECT_TRUE(B.Active());
  EXPECT_FALSE(A.Active());
  Log.clear();
  C.PopView();
  EXPECT_EQ(Log, (TLog{"B.Pause", "B.Stop", "A.Resume"}));
  EXPECT_EQ(C.Controls().IndexOf(&B), -1);
  C.PushView(&B);
  Log.clear();
  // Views below the front are stopped without being resumed.
  C.SetView(&D);
  EXPECT_EQ(Log, (TLog{"B.Pause", "B.Stop", "A.Stop", "D.Start", "D.Resume"}));
  EXPECT_EQ(C.ViewStackCount(), 1);
  Log.clear();
  C.SetView(&D);
  EXPECT_TRUE(Log.empty());
  C.SetView(nullptr);
  EXPECT_EQ(Log, (TLog{"D.Pause", "D.Stop"}));
}

/* Pushes a view from its press handler (or from Start). */
class TPushingView : public TRecordingView {
public:
  using TRecordingView::TRecordingView;
  TZelmarView *ToPush = nullptr;
  bool PushInStart = false;
  // The two entries bracket PushView: lifecycle calls logged after "push queued" prove that the
  // change was only queued, not carried out inside the handler.
  bool Press(const TInputPressRelease &Event) override
  {
    TRecordingView::Press(Event);
    Log.push_back("push requested");
    Container()->PushView(ToPush);
    Log.push_back("push queued");
    return true;
  }
  void Start() override
  {
    TRecordingView::Start();
    if (PushInStart)
      Container()->PushView(ToPush);
  }
};

TEST(ViewStack, ChangesFromEventsApplyAfterTheDispatch)
{
  THeadlessContainer C;
  // Declared before the views, as a view destroyed while still on the stack writes its Pause and
  // Stop to the log.
  TLog Log;
  TPushingView A(Log, "A");
  TRecordingView B(Log, "B");
  A.ToPush = &B;
  C.PushView(&A);
  Log.clear();
  EXPECT_TRUE(C.EventPress(InputKey(TVector2(5, 5), keyA, "a")));
  EXPECT_EQ(Log, (TLog{"push requested", "push queued", "A.Pause", "B.Start", "B.Resume"}));
  EXPECT_EQ(C.FrontView(), &B);
}

TEST(ViewStack, FirstViewStartsAtOnceEvenInsideAnUpdate)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingView A(Log, "A");
  struct TSetter : public TZelmarUserInterface {
    using TZelmarUserInterface::TZelmarUserInterface;
    TZelmarView *View = nullptr;
    TLog *Log = nullptr;
    void Update(Single, bool &) override
    {
      if (!View)
        return;
      Container()->SetView(View);
      Log->push_back("after SetView");
      View = nullptr;
    }
  } Setter(nullptr);
  Setter.View = &A;
  Setter.Log = &Log;
  C.Controls().InsertFront(&Setter);
  C.EventUpdate();
  // On an empty stack the change is not put off: both lifecycle calls are logged before SetView
  // returns.
  EXPECT_EQ(Log, (TLog{"A.Start", "A.Resume", "after SetView"}));
}

TEST(ViewStack, WarningsAndLifecycleErrors)
{
  test::TLogCapture Warnings;
  THeadlessContainer C;
  TLog Log;
  TRecordingView A(Log, "A"), B(Log, "B");
  C.SetQueueViewChangesOnly(true);
  C.PushView(&A);
  C.PushView(&A);
  EXPECT_EQ(Warnings.CountWarnings("Cannot push UI view TZelmarView, it is already in the stack"), 1);
  // B is not the front view, so this pop only warns and A stays. Both names in the message are
  // class names.
  C.PopView(&B);
  EXPECT_EQ(Warnings.CountWarnings("front (top-most) view is expected to be TZelmarView, but is TZelmarView"),
            1);
  C.SetQueueViewChangesOnly(false);
  C.ProcessViewChanges();
  EXPECT_EQ(C.ViewStackCount(), 1);
  C.PushView(nullptr);
  EXPECT_EQ(Warnings.CountWarnings("Doing PushView(nil)"), 1);

  TPushingView P(Log, "P");
  P.PushInStart = true;
  P.ToPush = &B;
  // P's Start pushes B while the push of P is still being carried out, and the nested change
  // raises the error.
  EXPECT_THROW(C.PushView(&P), EInternalError);
  // The stack stays consistent: the difference is reported and repaired.
  EXPECT_EQ(Warnings.CountWarnings("the actual view stack is different than expected view stack"), 0);
  EXPECT_EQ(C.ViewStackCount(), 2);
  EXPECT_EQ(C.ViewStackExpectedCount(), 2);
}

TEST(ViewStack, FreeWhenStoppedAndDirectDestruction)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingView Base(Log, "Base");
  C.PushView(&Base);
  auto *Temp = new TRecordingView(Log, "Temp");
  // The stack now frees the view once it is stopped, so the test neither deletes Temp nor touches
  // it after PopView.
  Temp->SetFreeWhenStopped(true);
  bool Freed = false;
  struct TWatch : public TComponent {
    bool *Flag;
    explicit TWatch(bool *F) : TComponent(nullptr), Flag(F) {}
    // FreeNotification below brings Temp's removal here, so the deletion is seen without reading
    // the freed object.
    void Notification(TComponent *, TOperation Operation) override
    {
      if (Operation == opRemove)
        *Flag = true;
    }
  } Watch(&Freed);
  Temp->FreeNotification(&Watch);
  C.PushView(Temp);
  Log.clear();
  C.PopView(Temp);
  EXPECT_TRUE(Freed);
  EXPECT_EQ(Log, (TLog{"Temp.Pause", "Temp.Stop", "Base.Resume"}));

  auto *Direct = new TRecordingView(Log, "Direct");
  C.PushView(Direct);
  Log.clear();
  // Deleting the front view takes it off the stack and out of the controls. It is paused and
  // stopped first, but Base logs no Resume, unlike after PopView.
  delete Direct;
  EXPECT_EQ(Log, (TLog{"Direct.Pause", "Direct.Stop"}));
  EXPECT_EQ(C.FrontView(), &Base);
  EXPECT_EQ(C.Controls().Count(), 1);
}

TEST(ViewStack, InterceptInputAndRenderCallbacks)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Behind(Log, "Behind");
  Behind.SetFullSize(true);
  C.Controls().InsertFront(&Behind);
  TRecordingView V(Log, "V");
  V.SetInterceptInput(true);
  C.PushView(&V);
  Log.clear();
  EXPECT_TRUE(C.EventPress(InputKey(TVector2(5, 5), keyA, "a")));
  EXPECT_TRUE(Log.empty());
  C.EventUpdate();
  EXPECT_EQ(Log.back(), "Behind.Update-");

  struct TCallback {
    int Calls = 0;
    void Call(TObject *) { ++Calls; }
  } Callback;
  // The callback needs a render first and then runs in the next update, not inside the render. It
  // fires once: a further update leaves the count at 1.
  V.WaitForRenderAndCall(TNotifyEvent::Method<&TCallback::Call>(&Callback));
  C.EventUpdate();
  EXPECT_EQ(Callback.Calls, 0);
  C.EventRender();
  EXPECT_EQ(Callback.Calls, 0);
  C.EventUpdate();
  EXPECT_EQ(Callback.Calls, 1);
  C.EventUpdate();
  EXPECT_EQ(Callback.Calls, 1);
}

/* A view with published fields that its design fills. */
class TDesignedView : public TZelmarView {
  ZELMAR_PUBLISHED(TDesignedView, TZelmarView)
public:
  using TZelmarView::TZelmarView;
  static void PublishProperties(TPropertyBuilder<TDesignedView> &P)
  {
    P.Field("Panel", &TDesignedView::Panel);
    P.Field("Mismatch", &TDesignedView::Mismatch);
  }
  TZelmarUserInterface *Panel = nullptr;
  // The design holds a plain TZelmarUserInterface under this name, which is no TDesignedView, so
  // binding warns and leaves null.
  TDesignedView *Mismatch = nullptr;
  bool PanelSetAtStart = false;
  void Start() override { PanelSetAtStart = Panel != nullptr; }
};

TEST(ViewStack, DesignFillsPublishedFields)
{
  test::TLogCapture Warnings;
  const std::string Url = "file://" + ::testing::TempDir() + "view-design.zelmar-user-interface";
  {
    TComponent Owner(nullptr);
    auto *Root = new TZelmarUserInterface(&Owner);
    Root->SetName("Root");
    Root->SetFullSize(true);
    auto *Panel = new TZelmarUserInterface(&Owner);
    Panel->SetName("Panel");
    auto *Mismatch = new TZelmarUserInterface(&Owner);
    Mismatch->SetName("Mismatch");
    Root->InsertFront(Panel);
    Root->InsertFront(Mismatch);
    UserInterfaceSave(Root, Url);
  }
  THeadlessContainer C;
  TDesignedView V(nullptr);
  V.SetDesignUrl(Url);
  // The design is not loaded until the view starts, so the lookup throws. Later, passing false
  // turns a missing name into null.
  EXPECT_THROW(V.DesignedComponent("Panel"), Exception);
  C.PushView(&V);
  EXPECT_TRUE(V.PanelSetAtStart);
  ASSERT_NE(V.Panel, nullptr);
  EXPECT_EQ(V.Panel->Name(), "Panel");
  EXPECT_EQ(V.Mismatch, nullptr);
  EXPECT_EQ(Warnings.CountWarnings("Cannot bind component \"Mismatch\""), 1);
  EXPECT_EQ(V.DesignedComponent("Panel"), V.Panel);
  EXPECT_EQ(V.DesignedComponent("Nothing", false), nullptr);
  EXPECT_EQ(V.ControlsCount(), 1);
  C.PopView();
  // Stopping the view unloads the design and resets the bound field, so Panel must not be used
  // after a pop.
  EXPECT_EQ(V.Panel, nullptr);
  EXPECT_EQ(V.ControlsCount(), 0);
  // Preloaded: the same result.
  V.SetDesignPreload(true);
  C.PushView(&V);
  EXPECT_NE(V.Panel, nullptr);
  C.PopView();
}

TEST(ViewStack, MainContainerHook)
{
  EXPECT_EQ(MainContainer(), nullptr);
  TLog Log;
  TRecordingView V(Log, "V");
  EXPECT_THROW(V.Container(), Exception);
  THeadlessContainer C;
  // A lambda without captures can reach the container only through a variable with static storage.
  static THeadlessContainer *Main = nullptr;
  Main = &C;
  OnMainContainer = TOnMainContainer::Function([]() -> TZelmarContainer * { return Main; });
  TZelmarView::Push(&V);
  EXPECT_EQ(C.FrontView(), &V);
  TZelmarView::Pop(&V);
  EXPECT_EQ(C.ViewStackCount(), 0);
  // The hook is global and would otherwise go on returning C after its destruction.
  OnMainContainer = TOnMainContainer();
}

} // namespace
