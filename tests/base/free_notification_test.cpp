#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/free_notification.h"
#include "support/log_capture.h"

using namespace zelmar;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using zelmar::test::TLogCapture;

namespace {

/* Handlers for the observer tests; each test sets what the handler does. */
struct THandler {
  int Calls = 0;
  TComponent *SeenObserved = nullptr;
  bool SeenInside = false;
  bool FreeObserver = false;
  bool ChangeFlag = false;
  TComponent *FreeAlso = nullptr;
  bool RaisedInternal = false;

  void Handle(TFreeNotificationObserver *Sender)
  {
    ++Calls;
    SeenObserved = Sender->Observed();
    SeenInside = Sender->InsideNotification();
    if (ChangeFlag) {
      try {
        Sender->SetEnableFreeingFromNotification(!Sender->EnableFreeingFromNotification());
      } catch (const EInternalError &) {
        RaisedInternal = true;
      }
    }
    if (FreeAlso) {
      TComponent *Other = FreeAlso;
      FreeAlso = nullptr;
      Sender->SetObserved(Other);
      delete Other; // a second notification for the same observer
    }
    if (FreeObserver)
      delete Sender;
  }
  TFreeNotificationEvent Event() { return TFreeNotificationEvent::Method<&THandler::Handle>(this); }
};

/* A component with callbacks for TZelmarComponentNotification. */
class TListener : public TComponent {
public:
  using TComponent::TComponent;
  std::vector<std::string> *Log = nullptr;
  TComponent *FreeOnCall = nullptr;
  void First(TComponent *C)
  {
    Log->push_back(Name() + ".First(" + C->Name() + ")");
    if (FreeOnCall) {
      TComponent *F = FreeOnCall;
      FreeOnCall = nullptr;
      delete F;
    }
  }
  void Second(TComponent *C) { Log->push_back(Name() + ".Second(" + C->Name() + ")"); }
};

} // namespace

TEST(FreeNotificationObserver, HandlerRunsOnceAndObservedIsCleared)
{
  THandler H;
  TFreeNotificationObserver O(nullptr);
  O.SetOnFreeNotification(H.Event());
  auto *Target = new TComponent(nullptr);
  O.SetObserved(Target);
  O.SetObserved(Target); // same value: nothing
  EXPECT_EQ(O.Observed(), Target);
  delete Target;
  EXPECT_EQ(H.Calls, 1);
  EXPECT_EQ(H.SeenObserved, Target);
  EXPECT_TRUE(H.SeenInside);
  EXPECT_EQ(O.Observed(), nullptr);
  EXPECT_FALSE(O.InsideNotification());

  // Without a handler Observed is cleared too; a re-target stops the old watch.
  TFreeNotificationObserver Quiet(nullptr);
  auto *A = new TComponent(nullptr);
  auto *B = new TComponent(nullptr);
  Quiet.SetObserved(A);
  Quiet.SetObserved(B);
  delete A;
  EXPECT_EQ(Quiet.Observed(), B);
  delete B;
  EXPECT_EQ(Quiet.Observed(), nullptr);
}

TEST(FreeNotificationObserver, ObserverFreedBeforeObserved)
{
  auto *O = new TFreeNotificationObserver(nullptr);
  auto *Target = new TComponent(nullptr);
  O->SetObserved(Target);
  delete O;
  delete Target; // must not reach the freed observer (ASan)
}

TEST(FreeNotificationObserver, GuardedHandlerThatFreesTheObserverIsSafe)
{
  THandler H;
  H.FreeObserver = true;
  auto *O = new TFreeNotificationObserver(nullptr);
  O->SetOnFreeNotification(H.Event());
  auto *Target = new TComponent(nullptr);
  O->SetObserved(Target);
  TLogCapture Warnings;
  delete Target; // the observer is not written to after its handler freed it (ASan)
  EXPECT_THAT(Warnings.WarningText(),
              HasSubstr("TFreeNotificationObserver is being freed while processing OnFreeNotification."));
  EXPECT_EQ(H.Calls, 1);
}

TEST(FreeNotificationObserver, FreeingModeHandler)
{
  THandler H;
  H.FreeObserver = true;
  auto *O = new TFreeNotificationObserver(nullptr);
  O->SetEnableFreeingFromNotification(true);
  O->SetOnFreeNotification(H.Event());
  auto *Target = new TComponent(nullptr);
  O->SetObserved(Target);
  TLogCapture Warnings;
  delete Target;
  EXPECT_EQ(Warnings.WarningText(), ""); // no warning in this mode
  EXPECT_EQ(H.Calls, 1);
  EXPECT_FALSE(H.SeenInside);

  // A handler in this mode that neither frees the observer nor re-targets it
  // still leaves no pointer to the freed component.
  THandler Lazy;
  TFreeNotificationObserver O2(nullptr);
  O2.SetEnableFreeingFromNotification(true);
  O2.SetOnFreeNotification(Lazy.Event());
  auto *Target2 = new TComponent(nullptr);
  O2.SetObserved(Target2);
  delete Target2;
  EXPECT_EQ(O2.Observed(), nullptr);
}

TEST(FreeNotificationObserver, GuardedModeRefusesReentryAndFlagChanges)
{
  THandler H;
  H.ChangeFlag = true;
  TFreeNotificationObserver O(nullptr);
  O.SetOnFreeNotification(H.Event());
  auto *Target = new TComponent(nullptr);
  O.SetObserved(Target);
  delete Target;
  EXPECT_TRUE(H.RaisedInternal);
  EXPECT_FALSE(O.EnableFreeingFromNotification());

  // The handler watches and frees another component: the nested notification
  // raises the internal error, which cannot leave the freed component's destructor.
  THandler H2;
  H2.FreeAlso = new TComponent(nullptr);
  TFreeNotificationObserver O2(nullptr);
  O2.SetOnFreeNotification(H2.Event());
  auto *Target2 = new TComponent(nullptr);
  O2.SetObserved(Target2);
  TLogCapture Warnings;
  delete Target2;
  EXPECT_THAT(
      Warnings.WarningText(),
      HasSubstr(
          "We got TFreeNotificationObserver.Notification during OnFreeNotification on the same instance."));
  EXPECT_EQ(H2.Calls, 1);
  EXPECT_EQ(O2.Observed(), nullptr);
  EXPECT_FALSE(O2.InsideNotification());
}

TEST(ZelmarComponentNotification, AddAndRemoveCallbacks)
{
  std::vector<std::string> Log;
  TComponent Owner(nullptr);
  auto *L = new TListener(&Owner);
  L->SetName("L");
  L->Log = &Log;
  TComponent Subject(nullptr);
  Subject.SetName("S");
  TZelmarComponentNotification N(nullptr);

  try {
    N.AddCallback(nullptr, TComponentEvent::Method<&TListener::First>(L));
    ADD_FAILURE();
  } catch (const EZelmarComponentNotification &E) {
    EXPECT_EQ(E.Message(),
              "You can only add callbacks from TComponent instances to TZelmarComponentNotification.");
  }
  EXPECT_THROW(N.AddCallback(&Owner, TComponentEvent::Method<&TListener::First>(L)),
               EZelmarComponentNotification);
  EXPECT_EQ(N.Count(), 0);

  N.AddCallback<&TListener::First>(L);
  N.AddCallback<&TListener::First>(L);
  N.AddCallback<&TListener::Second>(L);
  N.NotifyAll(&Subject);
  EXPECT_THAT(Log, ElementsAre("L.First(S)", "L.First(S)", "L.Second(S)"));
  N.RemoveCallback<&TListener::First>(L); // both entries
  EXPECT_EQ(N.Count(), 1);

  // The remaining callback of L still goes when L is freed.
  delete L;
  EXPECT_EQ(N.Count(), 0);
  Log.clear();
  N.NotifyAll(&Subject); // nothing left to call (ASan)
  EXPECT_TRUE(Log.empty());
}

TEST(ZelmarComponentNotification, ComponentFreedDuringNotifyAll)
{
  std::vector<std::string> Log;
  TComponent Subject(nullptr);
  Subject.SetName("S");
  auto *A = new TListener(nullptr);
  A->SetName("A");
  auto *B = new TListener(nullptr);
  B->SetName("B");
  auto *C = new TListener(nullptr);
  C->SetName("C");
  for (TListener *X : {A, B, C})
    X->Log = &Log;
  TZelmarComponentNotification N(nullptr);
  N.AddCallback<&TListener::First>(A);
  N.AddCallback<&TListener::Second>(B);
  N.AddCallback<&TListener::Second>(C);
  A->FreeOnCall = B; // B's entry goes; C moves to index 1 and is called, index 2 is gone
  N.NotifyAll(&Subject);
  EXPECT_THAT(Log, ElementsAre("A.First(S)", "C.Second(S)"));
  EXPECT_EQ(N.Count(), 2);

  Log.clear();
  C->FreeOnCall = A; // A comes first and frees nobody; then C's turn
  N.AddCallback<&TListener::First>(C);
  A->FreeOnCall = C; // A frees C: both of C's entries go, the pass ends early
  N.NotifyAll(&Subject);
  EXPECT_THAT(Log, ElementsAre("A.First(S)"));
  EXPECT_EQ(N.Count(), 1);
  delete A;
  EXPECT_EQ(N.Count(), 0);
}

TEST(ZelmarComponentNotification, NotificationFreedBeforeItsCallbackObjects)
{
  std::vector<std::string> Log;
  auto *L = new TListener(nullptr);
  L->Log = &Log;
  auto *N = new TZelmarComponentNotification(nullptr);
  N->AddCallback<&TListener::First>(L);
  delete N;
  delete L; // must not reach the freed list (ASan)
}
