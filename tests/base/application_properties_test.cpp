/*
 * Checks the process-wide application properties object: how it is created and finalized, its
 * defaults, the order in which notifications reach callbacks, the one-shot choice between debug
 * and release, and the standard option parsers. The fixture finalizes the singleton around its
 * tests, so each starts without an instance. Callbacks write into shared records such as GCalls
 * and GOrder, which are cleared before the call being measured and then compared with an expected
 * sequence. Two tests without the fixture run the change-safe lists on their own, and one test
 * covers calls queued by another thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"

using namespace zelmar;

namespace {

// Finalizing on both sides matters because the instance outlives a test body: SetUp drops one left
// by earlier code, and TearDown drops the lists that still hold events bound to objects local to
// the test.
class ApplicationPropertiesTest : public testing::Test {
protected:
  void SetUp() override { FinalizeApplicationProperties(); }
  void TearDown() override { FinalizeApplicationProperties(); }
};

std::vector<std::string> GCalls;
// Each recording callback overwrites this, so after a pass it tells what the last callback saw,
// not what all of them saw.
bool GOpenDuringCall = false;

struct TNamed {
  std::string Name;
  void Notify(TObject *)
  {
    GCalls.push_back(Name);
    GOpenDuringCall = ApplicationProperties().GLContextOpen();
  }
  // The event is bound to this object's address, so the object must stay alive and in place while
  // a notification can still reach it.
  TNotifyEvent Event() { return TNotifyEvent::Method<&TNamed::Notify>(this); }
};

void P1()
{
  GCalls.push_back("P1");
  GOpenDuringCall = ApplicationProperties().GLContextOpen();
}
void P2()
{
  GCalls.push_back("P2");
  GOpenDuringCall = ApplicationProperties().GLContextOpen();
}

} // namespace

TEST_F(ApplicationPropertiesTest, SingletonCreatedOnlyWhenAsked)
{
  EXPECT_EQ(ApplicationProperties(false), nullptr);
  // Asked a second time, because an instance made by the first call would show up here.
  EXPECT_EQ(ApplicationProperties(false), nullptr);
  TZelmarApplicationProperties *a = ApplicationProperties(true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ApplicationProperties(true), a);
  EXPECT_EQ(&ApplicationProperties(), a);
  EXPECT_EQ(ApplicationProperties(false), a);
}

TEST_F(ApplicationPropertiesTest, FreshInstanceDefaults)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  EXPECT_EQ(app.FrameRateLimit(), 120.0f);
  EXPECT_FALSE(app.TouchDevice());
  EXPECT_TRUE(app.FileAccessReliable());
  EXPECT_FALSE(app.GLContextOpen());
  EXPECT_EQ(app.Version(), "");
  EXPECT_EQ(app.Caption(), "");
  EXPECT_FALSE(app.InitializedDebug());
  EXPECT_FALSE(app.InitializedRelease());
  EXPECT_EQ(app.PendingFree(), nullptr);
  EXPECT_TRUE(app.ExceptionsOnLoadErrors());
  EXPECT_EQ(app.ClassName(), "TZelmarApplicationProperties");
}

TEST_F(ApplicationPropertiesTest, ContextCloseCallsObjectsThenProceduresBackward)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  TNamed m1{"M1"}, m2{"M2"};
  // Registration order is P1, P2 and M1, M2. Closing takes the object list first and walks both
  // lists from the end, which gives M2, M1, P2, P1: the mirror image of opening, so what was set
  // up last is torn down first.
  app.OnGLContextClose().Add(TGLContextEvent::Function(&P1));
  app.OnGLContextClose().Add(TGLContextEvent::Function(&P2));
  app.OnGLContextCloseObject().Add(m1.Event());
  app.OnGLContextCloseObject().Add(m2.Event());
  app.NotifyGLContextOpen();
  // The open before this line puts the context in the open state that the callbacks report. The
  // clear drops names left by other tests.
  GCalls.clear();
  app.NotifyGLContextClose();
  EXPECT_EQ(GCalls, (std::vector<std::string>{"M2", "M1", "P2", "P1"}));
  EXPECT_TRUE(GOpenDuringCall); // still open while the last callback ran
  EXPECT_FALSE(app.GLContextOpen());
}

TEST_F(ApplicationPropertiesTest, ContextOpenCallsProceduresThenObjects)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  TNamed m1{"M1"};
  app.OnGLContextOpenObject().Add(m1.Event());
  app.OnGLContextOpen().Add(TGLContextEvent::Function(&P1));
  app.OnGLContextOpen().Add(TGLContextEvent::Function(&P2));
  // P2 stands in both the early and the normal list, while P1 and M1 are only in the normal ones.
  // A lone P2 after the early notification therefore proves that the two are kept apart.
  app.OnGLContextEarlyOpen().Add(TGLContextEvent::Function(&P2));
  GCalls.clear();
  app.NotifyGLContextEarlyOpen();
  EXPECT_EQ(GCalls, (std::vector<std::string>{"P2"}));
  // The context already counts as open during the early notification, before NotifyGLContextOpen
  // has been called.
  EXPECT_TRUE(GOpenDuringCall);
  GCalls.clear();
  app.NotifyGLContextOpen();
  EXPECT_EQ(GCalls, (std::vector<std::string>{"P1", "P2", "M1"}));
}

TEST_F(ApplicationPropertiesTest, OtherNotificationsPassThisObjectAsSender)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  // The lambda below has no capture, so it can reach this record only because it is static. A
  // static also survives a repeated run in the same process, hence the clear.
  static std::vector<TObject *> senders;
  senders.clear();
  const auto record = TNotifyEvent::Function([](TObject *Sender) { senders.push_back(Sender); });
  app.OnInitializeJavaActivity().Add(record);
  app.OnPause().Add(record);
  app.OnResume().Add(record);
  app.OnUserInteraction().Add(record);
  app.NotifyJavaActivityInitialize();
  app.NotifyPause();
  app.NotifyResume();
  app.NotifyUserInteraction();
  // Four notifications with one callback each make four entries; a lost or doubled call would
  // change the length.
  EXPECT_EQ(senders, std::vector<TObject *>(4, &app));
}

TEST_F(ApplicationPropertiesTest, DebugAndReleaseAreAOneShotSwitch)
{
  static int calls = 0;
  calls = 0;
  const auto proc = TProcedure::Function([] { ++calls; });
  {
    TZelmarApplicationProperties &app = ApplicationProperties();
    // Before the choice is made the callback is only stored, so calls stays 0 until
    // InitializeDebug raises it to 1.
    app.AddInitializeDebugCallback(proc);
    EXPECT_EQ(calls, 0);
    app.InitializeDebug();
    EXPECT_EQ(calls, 1);
    // After the switch: called at once, and kept.
    app.AddInitializeDebugCallback(proc);
    EXPECT_EQ(calls, 2);
    // Duplicates are kept: the same proc now stands in the list twice.
    EXPECT_EQ(app.OnInitializeDebug().Count(), 2);
    // Written as try and catch because the message is compared too. FAIL reports the case where
    // nothing was thrown and leaves the test function.
    try {
      app.InitializeRelease();
      FAIL();
    } catch (const Exception &E) {
      EXPECT_STREQ(
          E.what(),
          "Cannot call InitializeRelease after InitializeDebug or InitializeRelease was already called");
    }
    // The refused call leaves the earlier choice as it was.
    EXPECT_TRUE(app.InitializedDebug());
    EXPECT_FALSE(app.InitializedRelease());
  }
  // The choice holds for the life of an instance, so the release half needs a new one. Each half
  // has its own scope because the first app reference ends with the old instance.
  FinalizeApplicationProperties();
  {
    TZelmarApplicationProperties &app = ApplicationProperties();
    app.InitializeRelease();
    app.AddInitializeDebugCallback(proc);
    EXPECT_EQ(calls, 2); // release mode never calls it
    try {
      app.InitializeDebug();
      FAIL();
    } catch (const Exception &E) {
      EXPECT_STREQ(
          E.what(),
          "Cannot call InitializeDebug after InitializeRelease or InitializeDebug was already called");
    }
    // Repeating the same mode is refused as well, not only changing to the other one.
    EXPECT_THROW(app.InitializeRelease(), Exception);
    EXPECT_FALSE(app.InitializedDebug());
    EXPECT_TRUE(app.InitializedRelease());
  }
}

TEST_F(ApplicationPropertiesTest, WarningAndLogCallbacks)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  app.NotifyLog("nobody listens"); // an empty OnLog: nothing happens
  static std::vector<std::string> got;
  got.clear();
  app.OnWarning().Add(TWarningEvent::Function(
      [](const std::string &C, const std::string &M) { got.push_back(C + "|" + M); }));
  app.OnLog().Add(TLogEvent::Function([](const std::string &M) { got.push_back(M); }));
  app.NotifyWarning("Images", "bad");
  app.NotifyLog("line\n");
  // The warning arrives as two separate strings, joined here by the callback; the log text arrives
  // with its newline untouched.
  EXPECT_EQ(got, (std::vector<std::string>{"Images|bad", "line\n"}));
}

TEST_F(ApplicationPropertiesTest, WarningToErrorOutput)
{
  SetApplicationName("demo");
  TZelmarApplicationProperties &app = ApplicationProperties();
  testing::internal::CaptureStderr();
  app.WarningToErrorOutput("Images", "bad");
  // With an empty category its "category: " part is left out altogether, so the text follows
  // "Warning: " directly.
  app.WarningToErrorOutput("", "plain");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "demo: Warning: Images: bad\ndemo: Warning: plain\n");
}

TEST_F(ApplicationPropertiesTest, ApplicationNameAndVersionInformation)
{
  EXPECT_EQ(GetApplicationName(), "test_base"); // the executable, without extension
  SetApplicationName("admiral_fudge");
  EXPECT_EQ(GetApplicationName(), "admiral_fudge");
  ApplicationProperties().SetVersion("0.14");
  const std::string info = ApplicationProperties().VersionInformation();
  // A search by rfind from position 0 can match only at the start, so this is a prefix test. What
  // follows the last dot is left open.
  EXPECT_EQ(info.rfind("admiral_fudge version 0.14.", 0), 0u) << info;
  FinalizeApplicationProperties();
  // Finalizing also discards the name that was set, so the name comes from the executable again.
  EXPECT_EQ(GetApplicationName(), "test_base");
}

// A callback removed while its list is being called is not called, and no other
// callback is skipped or called twice (these lists never raise for it).
namespace {

// One change made in the middle of a pass, with the ids that this same pass must still call.
// Change receives three operations instead of the list because the list type differs between runs.
// Remove takes the id of an entry, not its current position: Remove(1), Remove(3) takes out
// entries 1 and 3 even though the first removal shifts the rest, leaving 0 and 2.
struct TListScenario {
  const char *Name;
  // Runs at the call of entry 0 (with the list's add/remove operations).
  std::function<void(std::function<void(int)> Remove, std::function<void()> Clear,
                     std::function<void(int)> InsertFront)>
      Change;
  std::vector<int> Expected;
};

std::vector<int> GOrder;

// A holds the parameter types of the event, so the same scenarios serve callbacks of different
// signatures. Args are only passed through to CallAll; the entries ignore them.
template <class TList, class TEvent, class... A> void RunScenarios(A... Args)
{
  const TListScenario scenarios[] = {
      {"removes itself", [](auto Remove, auto, auto) { Remove(0); }, {0, 1, 2, 3}},
      {"removes the next", [](auto Remove, auto, auto) { Remove(1); }, {0, 2, 3}},
      {"removes two later ones", [](auto Remove, auto, auto) { Remove(1), Remove(3); }, {0, 2}},
      {"clears the list", [](auto, auto Clear, auto) { Clear(); }, {0}},
      {"inserts at the front", [](auto, auto, auto InsertFront) { InsertFront(9); }, {0, 1, 2, 3}},
  };
  for (const auto &s : scenarios) {
    TList list;
    // The local class and the lambdas without captures cannot use automatic variables of this
    // function, so statics carry the state to them. They are set anew for each scenario because
    // list is a new object each time.
    static TList *current;
    static const TListScenario *scenario;
    static std::vector<TEvent> events;
    current = &list;
    scenario = &s;
    events.clear();
    struct TEntry {
      int Id;
      void Call(A...)
      {
        // The id is recorded before any change. Entry 0 is the first in the list, so its change
        // happens while 1, 2 and 3 are still to come.
        GOrder.push_back(Id);
        if (Id == 0)
          scenario->Change([](int I) { current->Remove(events[static_cast<size_t>(I)]); },
                           [] { current->Clear(); },
                           [](int I) { current->Insert(0, events[static_cast<size_t>(I)]); });
      }
    };
    // Only 0 to 3 are added to the list; 9 is there for the scenario that inserts at the front.
    // Being static, the entries keep the addresses that the events are bound to.
    static TEntry entries[10] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}};
    for (auto &e : entries)
      events.push_back(TEvent::template Method<&TEntry::Call>(&e));
    for (int i = 0; i < 4; ++i)
      list.Add(events[static_cast<size_t>(i)]);
    GOrder.clear();
    EXPECT_NO_THROW(list.CallAll(Args...)) << s.Name;
    EXPECT_EQ(GOrder, s.Expected) << s.Name;
  }
}

} // namespace

TEST(ChangeSafeCallbackLists, RemovalDuringCallAllSkipsOnlyTheRemoved)
{
  RunScenarios<TGLContextEventList, TGLContextEvent>();
  // The reference types are given explicitly so that Call gets the same parameters as the event.
  // The temporary strings live until RunScenarios returns.
  RunScenarios<TWarningEventList, TWarningEvent, const std::string &, const std::string &>(std::string("C"),
                                                                                           std::string("M"));
  RunScenarios<TLogEventList, TLogEvent, const std::string &>(std::string("M"));
}

TEST(ChangeSafeCallbackLists, CallBackwardWhileRemovingAndDuplicates)
{
  // Static so that the lambda b can reach the list and a without a capture. Both records are
  // emptied first because statics keep their content when the test is repeated.
  static TGLContextEventList list;
  static std::string order;
  order.clear();
  list.Clear();
  static const auto a = TGLContextEvent::Function([] { order += "a"; });
  static const auto b = TGLContextEvent::Function([] {
    order += "b";
    list.Remove(a); // the first of the two a entries
  });
  list.Add(a);
  list.Add(a);
  list.Add(b);
  list.CallBackward();
  // b runs first, removes the a at index 0; the a at index 1 still runs once.
  EXPECT_EQ(order, "ba");
  // One a and b are left, so the valid indexes are 0 and 1 and index 2 raises.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Items(2), EArgumentOutOfRangeException);
}

TEST_F(ApplicationPropertiesTest, CallsQueuedByOtherThreadsRunOnTheMainThread)
{
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread t([&] {
    for (int i = 0; i < 3; ++i)
      QueueInMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  // The join comes before any queued call is run, so ranOn is never touched by two threads at
  // once.
  t.join();
  EXPECT_TRUE(ranOn.empty());
  CheckSynchronize();
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, mainThread));
  // A second step finds nothing left: a queued call runs once.
  CheckSynchronize();
  EXPECT_EQ(ranOn.size(), 3u);

  // A failing call raises; the calls after it wait for the next step.
  int later = 0;
  QueueInMainThread([] { throw ECheckFailed("queued failure"); });
  QueueInMainThread([&] { ++later; });
  EXPECT_THROW(CheckSynchronize(), ECheckFailed);
  EXPECT_EQ(later, 0);
  // The failed call has left the queue, so this step does not raise again and runs only the later
  // one.
  CheckSynchronize();
  EXPECT_EQ(later, 1);
}

namespace {

void ParseA()
{
  GCalls.push_back("ParseA");
}
std::string HelpA()
{
  return "  --a";
}
void ParseB()
{
  GCalls.push_back("ParseB");
}

} // namespace

TEST_F(ApplicationPropertiesTest, StandardOptionParsersKeepTheirOrderOnce)
{
  TZelmarApplicationProperties &app = ApplicationProperties();
  // A parser pairs a parse function with a help function; the latter may be null, as in B.
  const TStandardOptionParser A{&ParseA, &HelpA}, B{&ParseB, nullptr};
  EXPECT_TRUE(app.StandardOptionParsers().empty());
  app.AddStandardOptionParser(A);
  app.AddStandardOptionParser(B);
  app.AddStandardOptionParser(A); // a library started twice adds nothing more
  ASSERT_EQ(app.StandardOptionParsers(), (std::vector<TStandardOptionParser>{A, B}));
  GCalls.clear();
  for (const TStandardOptionParser &P : app.StandardOptionParsers())
    P.Parse();
  EXPECT_EQ(GCalls, (std::vector<std::string>{"ParseA", "ParseB"}));
  app.RemoveStandardOptionParser(A);
  // Removing a parser that is no longer there changes nothing, and B keeps its place.
  app.RemoveStandardOptionParser(A);
  EXPECT_EQ(app.StandardOptionParsers(), (std::vector<TStandardOptionParser>{B}));
}
