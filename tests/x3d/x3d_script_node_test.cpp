// The Script node running ZelmarScript: declared fields and events as script
// variables, functions called by event name, outputs sent along ROUTEs, url loading,
// compiled handlers, and the safety of scene scripts (per-event budget, no file or
// URL access, scripts of remote scenes refused unless the scene allows them).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/script/script_control.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

using test::TLogCapture;

class TScriptScene : public TX3DEventsEngine {
public:
  Double Seconds = 5;
  Cardinal Ticks = 0;
  std::vector<std::string> CompiledCalls;
  Double GetTime() override { return Seconds; }
  TX3DTime NextEventTime() override { return {Seconds, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
  void ExecuteCompiledScript(const std::string &HandlerName, TX3DField *Value) override
  {
    CompiledCalls.push_back(HandlerName + (Value ? ":value" : ""));
  }
};

/* A scene file read into a graph whose nodes belong to Scene; the scripts start. */
class ScriptTest : public ::testing::Test {
protected:
  TScriptScene Scene;
  TX3DNodeOwner<TX3DRootNode> Root;

  void Load(const std::string &Body, const std::string &BaseUrl = "file:///scenes/test.x3dv",
            bool Start = true)
  {
    Root.reset(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n" + Body, BaseUrl));
    Root->EnumerateNodes(TX3DNodeProc::Method<&ScriptTest::Attach>(this), false);
    if (Start)
      SetScriptsInitialized(true);
  }
  void Attach(TX3DNode *Node) { Node->SetScene(&Scene); }
  /* Sends Url to the url field of S, as a route would. */
  void SetUrl(TScriptNode &S, const std::string &Url)
  {
    TMFString NewUrl(&S, false, "url", {Url});
    S.FdUrl->EventIn()->Send(NewUrl, Scene.NextEventTime());
  }
  void SetScriptsInitialized(bool Value)
  {
    for (TScriptNode *S : Scripts())
      S->SetInitialized(Value);
  }
  std::vector<TScriptNode *> Scripts()
  {
    std::vector<TScriptNode *> Result;
    Root->EnumerateNodes(TX3DNodeProc::Method<&ScriptTest::CollectScript>(this), false);
    Result.swap(FScripts);
    return Result;
  }
  void CollectScript(TX3DNode *Node)
  {
    if (auto *S = dynamic_cast<TScriptNode *>(Node))
      FScripts.push_back(S);
  }
  /* Loads one Script S whose SFFloat input set_x runs Body, with the SFFloat output y. */
  TScriptNode &LoadFloatScript(const std::string &Body)
  {
    Load("DEF S Script {\n  inputOnly SFFloat set_x\n  outputOnly SFFloat y\n"
         "  url \"zelmarscript: function set_x(value, time) " +
         Body + "\"\n}");
    return Script("S");
  }
  TScriptNode &Script(const std::string &Name)
  {
    return *static_cast<TScriptNode *>(Root->FindNodeByName(TScriptNode::StaticClass(), Name, false));
  }
  /* Sends Value to the input event or exposed field In of the Script Name. */
  void SendFloat(const std::string &Name, const std::string &In, Single Value)
  {
    TX3DNode &S = Script(Name);
    TSFFloat Carrier(&S, false, In, Value);
    TX3DFieldOrEvent *Target = S.FieldOrEventByName(In, false);
    ASSERT_NE(Target, nullptr) << In;
    TX3DEvent *Event = dynamic_cast<TX3DEvent *>(Target);
    if (Event == nullptr)
      Event = static_cast<TX3DField *>(Target)->EventIn();
    Event->Send(Carrier, Scene.NextEventTime());
  }
  Single FloatField(const std::string &Name, const std::string &Field)
  {
    return static_cast<TSFFloat *>(Script(Name).FieldByName(Field, false))->Value();
  }

private:
  std::vector<TScriptNode *> FScripts;
};

const char *const DoublerScene = R"(
DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  initializeOnly SFFloat factor 2
  inputOutput SFFloat calls 0
  url "zelmarscript:
function initialize(time)
  calls := 100 + time
function set_x(value, time)
  y := value * factor + 1
"
}
DEF Receiver Script {
  inputOutput SFFloat speed 0
  inputOutput SFFloat lastTime 0
  url "zelmarscript:
function speed(value, time)
  lastTime := time
"
}
ROUTE S.y TO Receiver.set_speed
)";

TEST_F(ScriptTest, InputEventRunsItsFunctionAndTheOutputTravelsAlongTheRoute)
{
  TLogCapture Log;
  Load(DoublerScene);
  EXPECT_TRUE(Script("S").Initialized());
  // initialize ran with the scene time and set the inputOutput field.
  EXPECT_FLOAT_EQ(FloatField("S", "calls"), 105);
  SendFloat("S", "set_x", 3);
  EXPECT_FLOAT_EQ(FloatField("Receiver", "speed"), 7);
  // The receiving inputOutput field called its function "speed" with (value, time).
  EXPECT_FLOAT_EQ(FloatField("Receiver", "lastTime"), 5);
  SendFloat("S", "set_x", -1);
  EXPECT_FLOAT_EQ(FloatField("Receiver", "speed"), -1);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST_F(ScriptTest, ShutdownRunsOnStopAndNothingRunsAfterIt)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOutput SFFloat state 0
  url "zelmarscript:
function set_x(value, time) state := value
function shutdown(time) state := -1
" })");
  SetScriptsInitialized(false);
  EXPECT_FALSE(Script("S").Initialized());
  EXPECT_FLOAT_EQ(FloatField("S", "state"), -1);
  SendFloat("S", "set_x", 9);
  EXPECT_FLOAT_EQ(FloatField("S", "state"), -1);
}

struct TUrlCase {
  const char *Name;
  const char *Url;
  bool Initialized;
  int EcmaWarnings;
  int NoProtocolWarnings;
};

TEST_F(ScriptTest, UrlItemsAreTriedInOrder)
{
  const TUrlCase Cases[] = {
      {"javascript then zelmarscript",
       R"("javascript: x = 1" "zelmarscript: function set_x(value, time) y := value")", true, 1, 0},
      {"only ecmascript", R"("ecmascript: x = 1")", false, 1, 1},
      {"no initialize function", R"("zelmarscript: function other(time) y := 1")", true, 0, 0},
      {"syntax error then nothing", R"("zelmarscript: function set_x(value, time) y := (")", false, 0, 1},
  };
  for (const TUrlCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    Load(std::string("DEF S Script { inputOnly SFFloat set_x outputOnly SFFloat y url [ ") + C.Url + " ] }");
    EXPECT_EQ(Script("S").Initialized(), C.Initialized);
    EXPECT_EQ(Log.CountWarnings("ECMAScript is not yet implemented"), C.EcmaWarnings);
    EXPECT_EQ(Log.CountWarnings("no supported protocol found"), C.NoProtocolWarnings);
    EXPECT_EQ(static_cast<int>(Log.Warnings().size()),
              C.EcmaWarnings + C.NoProtocolWarnings + (C.Initialized || C.EcmaWarnings ? 0 : 1))
        << Log.WarningText();
  }
}

TEST_F(ScriptTest, ScriptErrorIsAWarningAndSendsNothing)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript:
function set_x(value, time)
  y := value;
  y := 1 div 0
" })");
  int Sent = 0;
  struct TCounter {
    int *Count;
    void Receive(TX3DEvent &, const TX3DField &, const TX3DTime &) { ++*Count; }
  } Counter{&Sent};
  Script("S").EventByName("y")->AddNotification(TX3DEventReceive::Method<&TCounter::Receive>(&Counter));
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Sent, 0);
  EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript"), 1) << Log.WarningText();
}

TEST_F(ScriptTest, AssignedOutputIsSentOnceWithTheTimeOfTheEvent)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript: function set_x(value, time) y := value; y := value + 1"
})");
  std::vector<TX3DTime> Times;
  struct TTimes {
    std::vector<TX3DTime> *Times;
    void Receive(TX3DEvent &, const TX3DField &, const TX3DTime &T) { Times->push_back(T); }
  } Recorder{&Times};
  Script("S").EventByName("y")->AddNotification(TX3DEventReceive::Method<&TTimes::Receive>(&Recorder));
  SendFloat("S", "set_x", 3);
  ASSERT_EQ(Times.size(), 1u);
  EXPECT_EQ(Times[0].PlusTicks, Scene.Ticks);
}

TEST_F(ScriptTest, CompiledHandlersAreCalledByTheScene)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat start
  inputOnly SFFloat stop
  inputOnly SFFloat other
  url "compiled:
start=onStart
stop"
})");
  SendFloat("S", "start", 1);
  SendFloat("S", "stop", 1);
  SendFloat("S", "other", 1);
  EXPECT_EQ(Scene.CompiledCalls, (std::vector<std::string>{"onStart:value", "stop:value"}));
}

TEST_F(ScriptTest, NewUrlShutsTheOldScriptDownAndInitializesTheNew)
{
  Load(R"(DEF S Script {
  inputOutput SFFloat runs 0
  url "zelmarscript: function shutdown(time) runs := runs + 1"
})");
  auto &S = Script("S");
  TLogCapture Log;
  EXPECT_TRUE(S.Initialized());
  TMFString NewUrl(&S, false, "url", {"zelmarscript: function initialize(time) runs := runs + 10"});
  S.FdUrl->EventIn()->Send(NewUrl, Scene.NextEventTime());
  EXPECT_TRUE(S.Initialized());
  EXPECT_FLOAT_EQ(FloatField("S", "runs"), 11) << Log.WarningText();
}

// What the node keeps from event to event ---------------------------------------------------------

/* Counts the values an event sends and keeps the last one. */
struct TFloatRecorder {
  int Count = 0;
  Single Last = 0;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    ++Count;
    Last = static_cast<const TSFFloat &>(Value).Value();
  }
  /* Records what the event Name of Node sends from now on. */
  void Listen(TX3DNode &Node, const std::string &Name)
  {
    Node.EventByName(Name)->AddNotification(TX3DEventReceive::Method<&TFloatRecorder::Receive>(this));
  }
};

/* Keeps the last value an SFDouble event sends. */
struct TTestDoubleReceiver {
  Double *Last;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    *Last = static_cast<const TSFDouble &>(Value).Value();
  }
};

// An SFFloat output that a float routine computes (the narrowed number goes straight
// into the carrier): the events of one time send it once, the next time again; an
// output of another kind in the same program goes the general way beside it.
TEST_F(ScriptTest, FloatOutputOfOneTimeIsSentOnce)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_n
  outputOnly SFFloat y
  outputOnly SFInt32 n
  url "zelmarscript:
function set_x(value, time) y := value * 2 + 1
function set_n(value, time) n := 4; y := value
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DEvent *In = S.EventByName("set_x");
  const TX3DTime First = Scene.NextEventTime();
  for (const Single X : {1.0f, 2.0f}) {
    TSFFloat Carrier(&S, false, "set_x", X);
    In->Send(Carrier, First);
  }
  EXPECT_EQ(Y.Count, 1);
  EXPECT_EQ(Y.Last, 3);
  EXPECT_EQ(Log.CountLines("Potential loop avoided"), 1) << Log.LogText();
  SendFloat("S", "set_x", 0.1f);
  EXPECT_EQ(Y.Count, 2);
  EXPECT_EQ(Y.Last, static_cast<Single>(static_cast<long double>(0.1f) * 2 + 1));
  SendFloat("S", "set_n", 5);
  EXPECT_EQ(Y.Count, 3);
  EXPECT_EQ(Y.Last, 5);
  SendFloat("S", "set_x", -4);
  EXPECT_EQ(Y.Count, 4);
  EXPECT_EQ(Y.Last, -7);
  EXPECT_EQ(Log.CountLines("Potential loop avoided"), 1) << Log.LogText();
}

// A float output whose send runs the script again: what that run assigned is sent
// after it in the same write-back, outputs declared before and after it alike.
TEST_F(ScriptTest, RunInsideAFloatOutputsSendIsWrittenBackAfterIt)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_z
  outputOnly SFFloat before
  outputOnly SFFloat y
  outputOnly SFFloat after
  url "zelmarscript:
function set_x(value, time) y := value * 2 + 1
function set_z(value, time) before := value + 0.5; after := value - 0.5
"
}
ROUTE S.y TO S.set_z
)");
  auto &S = Script("S");
  TFloatRecorder Y, Before, After;
  Y.Listen(S, "y");
  Before.Listen(S, "before");
  After.Listen(S, "after");
  for (const Single X : {1.0f, 4.0f}) {
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, X * 2 + 1);
    EXPECT_EQ(Before.Last, X * 2 + 1.5f);
    EXPECT_EQ(After.Last, X * 2 + 0.5f);
  }
  EXPECT_EQ(Y.Count, 2);
  EXPECT_EQ(Before.Count, 2);
  EXPECT_EQ(After.Count, 2);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
  EXPECT_EQ(Log.CountLines("Potential loop avoided"), 0) << Log.LogText();
}

TEST_F(ScriptTest, EventsCallTheFunctionsOfTheCurrentProgram)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  outputOnly MFString newUrl
  url "zelmarscript: function set_x(value, time) y := value + 1"
}
ROUTE S.newUrl TO S.set_url)");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 4);
  // Function names ignore case.
  SetUrl(S, "zelmarscript: function SET_X(value, time) y := value * 10");
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 30);
  // A program without the function: nothing runs, nothing is sent, no warning.
  SetUrl(S, "zelmarscript: function other(value, time) y := 0");
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Count, 2);
  // A wrong parameter count is reported at every event.
  SetUrl(S, "zelmarscript: function set_x(value) y := value");
  SendFloat("S", "set_x", 3);
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(
      Log.CountWarnings("ZelmarScript function \"set_x\" requires 1 parameters, but passed 2 parameters"), 2)
      << Log.WarningText();
  // The script replaces its own program while it runs: the next event runs the new one.
  SetUrl(S, "zelmarscript: function set_x(value, time) y := value - 1; "
            "newUrl := array('zelmarscript: function set_x(value, time) y := value * 100')");
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 2);
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 300);
  EXPECT_EQ(Y.Count, 4);
  EXPECT_EQ(static_cast<int>(Log.Warnings().size()), 2) << Log.WarningText();
}

// What an event calls follows the script loaded now: a ZelmarScript function, then a
// compiled handler, nothing while stopped, then the function of a new program.
TEST_F(ScriptTest, EventsFollowTheKindOfScriptLoadedNow)
{
  auto &S = LoadFloatScript("y := value + 1");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  SendFloat("S", "set_x", 1);
  EXPECT_EQ(Y.Last, 2);
  SetUrl(S, "compiled:\nset_x=onX");
  SendFloat("S", "set_x", 1);
  EXPECT_EQ(Scene.CompiledCalls, std::vector<std::string>{"onX:value"});
  EXPECT_EQ(Y.Count, 1);
  SetUrl(S, "zelmarscript: function set_x(value, time) y := value * 10");
  SendFloat("S", "set_x", 2);
  EXPECT_EQ(Y.Last, 20);
  S.SetInitialized(false);
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Count, 2);
  S.SetInitialized(true);
  SendFloat("S", "set_x", 4);
  EXPECT_EQ(Y.Last, 40);
  EXPECT_EQ(Scene.CompiledCalls.size(), 1u);
}

TEST_F(ScriptTest, RenamedFieldCallsTheFunctionOfItsNewName)
{
  Load(R"(DEF S Script {
  inputOutput SFFloat speed 0
  outputOnly SFFloat y
  url "zelmarscript:
function speed(value, time) y := 1
function pace(value, time) y := 2
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DField *Speed = S.FieldByName("speed");
  TSFFloat Value(&S, true, "pace", 5);
  Speed->EventIn()->Send(Value, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 1);
  // Assigning a whole field takes its name too, and the names of its events.
  Speed->Assign(&Value);
  ASSERT_EQ(Speed->Name(), "pace");
  Speed->EventIn()->Send(Value, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 2);
}

TEST_F(ScriptTest, ReceivedValuesAreFreshAtEveryEvent)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_a
  inputOnly SFInt32 set_n
  outputOnly SFFloat y
  url "zelmarscript:
function set_x(value, time) value := value * 2; y := value
function set_a(value, time) y := value + 0.5
function set_n(value, time) y := value + 0.25
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  // The handler changes its input variable: the next event brings its own value again.
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 6);
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 6);
  // Inputs of one field type share a value; another type has its own.
  SendFloat("S", "set_a", 5);
  EXPECT_EQ(Y.Last, 5.5);
  TSFLong N(&S, false, "set_n", 7);
  S.EventByName("set_n")->Send(N, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 7.25);
  SendFloat("S", "set_x", 1);
  EXPECT_EQ(Y.Last, 2);
  EXPECT_EQ(Y.Count, 5);
}

// A handler's run fills and binds only the parameters its body reads; between runs
// none is bound, also after a run that failed.
TEST_F(ScriptTest, HandlersGetThePartsOfTheEventTheyRead)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_t
  inputOnly SFFloat set_c
  inputOnly SFFloat set_bad
  outputOnly SFFloat y
  url "zelmarscript:
function set_x(value, time) y := value * 2
function set_t(value, time) y := time + 1
function set_c(value, time) y := 7
function set_bad(value, time) y := value / 0
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 6);
  Scene.Seconds = 10;
  SendFloat("S", "set_t", 3);
  EXPECT_EQ(Y.Last, 11);
  SendFloat("S", "set_c", 3);
  EXPECT_EQ(Y.Last, 7);
  SendFloat("S", "set_x", 4);
  EXPECT_EQ(Y.Last, 8);
  Scene.Seconds = 20;
  SendFloat("S", "set_t", 4);
  EXPECT_EQ(Y.Last, 21);
  SendFloat("S", "set_bad", 1);
  EXPECT_EQ(Y.Count, 5);
  EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript: Floating point error"), 1)
      << Log.WarningText();
  for (const auto &Function : S.Program()->Functions)
    for (TZelScriptValue *Parameter : Function->Parameters.Items())
      EXPECT_EQ(static_cast<TZelScriptParameterValue *>(Parameter)->Value(), nullptr)
          << Function->Name << " " << Parameter->Name();
}

// A float result goes out narrowed once from the extended number the run computed: to
// single precision for an SFFloat, to double precision for an SFDouble, as from the
// variable itself when the run is no single float routine.
TEST_F(ScriptTest, FloatResultsReachSingleAndDoubleOutputsExactly)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_d
  inputOnly SFFloat set_both
  outputOnly SFFloat y
  outputOnly SFDouble d
  url "zelmarscript:
function set_x(value, time) y := value / 3
function set_d(value, time) d := value / 3
function set_both(value, time) y := value / 7; d := y
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  Double D = 0;
  TTestDoubleReceiver DReceiver{&D};
  S.EventByName("d")->AddNotification(TX3DEventReceive::Method<&TTestDoubleReceiver::Receive>(&DReceiver));
  for (const Single X : {1.0f, 2.0f, 1e-3f}) {
    const long double Third = static_cast<long double>(X) / 3;
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, static_cast<Single>(Third)) << X;
    SendFloat("S", "set_d", X);
    EXPECT_EQ(D, static_cast<Double>(Third)) << X;
    ASSERT_NE(static_cast<Double>(static_cast<Single>(Third)), static_cast<Double>(Third));
  }
  const long double Seventh = 1.0L / 7;
  SendFloat("S", "set_both", 1);
  EXPECT_EQ(Y.Last, static_cast<Single>(Seventh));
  EXPECT_EQ(D, static_cast<Double>(Seventh));
  EXPECT_EQ(Y.Count, 4);
}

TEST_F(ScriptTest, AssignedValuesReachFieldsAndEvents)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  initializeOnly SFFloat plain 0
  inputOutput SFFloat exposed 0
  inputOutput MFFloat values [1 2 3]
  outputOnly MFFloat changed
  outputOnly SFFloat unused
  url "zelmarscript:
function set_x(value, time)
  plain := plain + value;
  exposed := value;
  array_set(values, 1, value);
  changed := values
"
})");
  auto &S = Script("S");
  TFloatRecorder Exposed, Unused;
  std::vector<std::vector<Single>> Changed;
  struct TListRecorder {
    std::vector<std::vector<Single>> *Lists;
    void Receive(TX3DEvent &, const TX3DField &V, const TX3DTime &)
    {
      const TSingleList &Items = static_cast<const TMFFloat &>(V).Items();
      Lists->emplace_back(Items.begin(), Items.end());
    }
  } ListRecorder{&Changed};
  S.FieldByName("exposed")->EventOut()->AddNotification(
      TX3DEventReceive::Method<&TFloatRecorder::Receive>(&Exposed));
  Unused.Listen(S, "unused");
  S.EventByName("changed")->AddNotification(TX3DEventReceive::Method<&TListRecorder::Receive>(&ListRecorder));
  SendFloat("S", "set_x", 4);
  SendFloat("S", "set_x", 5);
  // A plain field is set directly, every run reading the field anew.
  EXPECT_FLOAT_EQ(FloatField("S", "plain"), 9);
  // An exposed field goes through its input event (and so sends its _changed event).
  EXPECT_FLOAT_EQ(FloatField("S", "exposed"), 5);
  EXPECT_EQ(Exposed.Count, 2);
  // An MF field changed in place by the script is set, and what was sent is the changed list.
  const TSingleList &Values = static_cast<TMFFloat *>(S.FieldByName("values"))->Items();
  EXPECT_EQ(std::vector<Single>(Values.begin(), Values.end()), (std::vector<Single>{1, 5, 3}));
  EXPECT_EQ(Changed, (std::vector<std::vector<Single>>{{1, 4, 3}, {1, 5, 3}}));
  // An output the script never assigned is never sent.
  EXPECT_EQ(Unused.Count, 0);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST_F(ScriptTest, OutputThatRunsTheSameScriptAgainIsSentOncePerTime)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOutput SFFloat runs 0
  inputOutput SFFloat speed 0
  url "zelmarscript: function speed(value, time) speed := value + 1; runs := runs + 1"
})");
  auto &S = Script("S");
  TFloatRecorder Speed;
  S.FieldByName("speed")->EventOut()->AddNotification(
      TX3DEventReceive::Method<&TFloatRecorder::Receive>(&Speed));
  SendFloat("S", "speed", 1);
  // The run sends runs 1, then speed 2, which runs the function again inside that send.
  // That nested run reads no field anew and sends nothing itself; of what it assigned,
  // runs (already sent at this time) is not sent again: a loop avoided.
  EXPECT_FLOAT_EQ(FloatField("S", "speed"), 2);
  EXPECT_FLOAT_EQ(FloatField("S", "runs"), 1);
  EXPECT_EQ(Speed.Count, 2);
  EXPECT_EQ(Log.CountLines("Potential loop avoided"), 1) << Log.LogText();
  // The next event, at a later time, is sent again.
  SendFloat("S", "speed", 10);
  EXPECT_FLOAT_EQ(FloatField("S", "speed"), 11);
  EXPECT_FLOAT_EQ(FloatField("S", "runs"), 2);
  EXPECT_EQ(Speed.Count, 4);
  EXPECT_EQ(Log.CountLines("Potential loop avoided"), 2) << Log.LogText();
}

TEST_F(ScriptTest, WhatAFailingRunInsideASendAssignedIsSentAfterIt)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOutput SFFloat a 0
  inputOutput SFFloat speed 0
  outputOnly SFFloat y
  url "zelmarscript:
function speed(value, time)
  speed := value + 1;
  when(value > 1.5, a := value);
  y := 1 / (2 - value)
"
})");
  SendFloat("S", "speed", 1);
  // The run sends speed 2; that runs the function again, which assigns a and fails.
  // Its a is sent after the send returned.
  EXPECT_FLOAT_EQ(FloatField("S", "speed"), 2);
  EXPECT_FLOAT_EQ(FloatField("S", "a"), 2);
  EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript"), 1) << Log.WarningText();
}

TEST_F(ScriptTest, OutputAssignedOnlySometimesIsSentOnlyWhenAssigned)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  outputOnly SFFloat z
  url "zelmarscript: function set_x(value, time) when(value > 1, y := value); z := value"
})");
  auto &S = Script("S");
  TFloatRecorder Y, Z;
  Y.Listen(S, "y");
  Z.Listen(S, "z");
  for (const Single X : {0.5f, 2.0f, 0.25f, 3.0f})
    SendFloat("S", "set_x", X);
  EXPECT_EQ(Y.Count, 2);
  EXPECT_EQ(Y.Last, 3);
  EXPECT_EQ(Z.Count, 4);
  EXPECT_EQ(Z.Last, 3);
}

TEST_F(ScriptTest, ReplacedFunctionsReadAndWriteTheirOwnVariables)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOutput SFFloat speed 0
  initializeOnly SFFloat k 7
  outputOnly SFFloat y
  outputOnly SFFloat z
  url "zelmarscript:
function set_x(value, time) y := value
function speed(value, time) y := value + 1
function pace(value, time) z := value + k
"
})");
  auto &S = Script("S");
  TFloatRecorder Y, Z;
  Y.Listen(S, "y");
  Z.Listen(S, "z");
  SendFloat("S", "set_x", 1);
  SendFloat("S", "speed", 2);
  EXPECT_EQ(Y.Count, 2);
  EXPECT_EQ(Y.Last, 3);
  // The renamed field calls another function, which reads k and writes z.
  TX3DField *Speed = S.FieldByName("speed");
  TSFFloat Pace(&S, true, "pace", 0);
  Speed->Assign(&Pace);
  SendFloat("S", "pace", 2);
  EXPECT_EQ(Z.Count, 1);
  EXPECT_EQ(Z.Last, 9);
  EXPECT_EQ(Y.Count, 2);
  // A new program: the same event's function now reads k and writes z.
  TMFString NewUrl(&S, false, "url", {"zelmarscript: function set_x(value, time) z := value * k"});
  S.FdUrl->EventIn()->Send(NewUrl, Scene.NextEventTime());
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Z.Count, 2);
  EXPECT_EQ(Z.Last, 21);
  EXPECT_EQ(Y.Count, 2);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST_F(ScriptTest, RunInsideAWriteBackReadsTheFieldsAsTheRunOutsideFoundThem)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_a
  inputOnly SFFloat set_b
  inputOutput SFFloat k 1
  outputOnly SFFloat y
  outputOnly SFFloat z
  url "zelmarscript:
function set_a(value, time) y := value
function set_b(value, time) z := value + k
"
}
ROUTE S.y TO S.set_b)");
  auto &S = Script("S");
  TFloatRecorder Z;
  Z.Listen(S, "z");
  // Changed without an event: set_a, which does not read k, still copies it for set_b,
  // which runs inside set_a's write-back and copies nothing.
  static_cast<TSFFloat *>(S.FieldByName("k"))->SetValue(5);
  SendFloat("S", "set_a", 2);
  EXPECT_EQ(Z.Count, 1);
  EXPECT_EQ(Z.Last, 7);
}

TEST_F(ScriptTest, WhatAFailedRunAssignedIsNeverSentLater)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_a
  inputOnly SFFloat set_b
  inputOnly SFFloat set_c
  outputOnly SFFloat y
  outputOnly SFFloat w
  outputOnly SFFloat z
  url "zelmarscript:
function set_a(value, time) y := value; w := 1 / (2 - value)
function set_b(value, time) w := value
function set_c(value, time) z := value
"
}
ROUTE S.w TO S.set_c)");
  auto &S = Script("S");
  TFloatRecorder Y, Z;
  Y.Listen(S, "y");
  Z.Listen(S, "z");
  SendFloat("S", "set_a", 2);
  EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript"), 1) << Log.WarningText();
  // set_b's send of w runs set_c inside its write-back, whose next pass looks at every
  // output: the y of the failed run is not among the assigned ones.
  SendFloat("S", "set_b", 4);
  EXPECT_EQ(Z.Count, 1);
  EXPECT_EQ(Z.Last, 4);
  EXPECT_EQ(Y.Count, 0);
}

// Safety of scene scripts -----------------------------------------------------------------------

// Float plans: a body of one float routine into an SFFloat output runs, from its
// second event on, without guards or a search for what it assigned. -----------------------------

/* One float body and the number it computes from the received value and the time. */
struct TFloatBodyCase {
  const char *Body;
  long double (*Expected)(long double Value, long double Time);
};

TEST_F(ScriptTest, FloatPlansComputeWhatTheGeneralRunComputes)
{
  const TFloatBodyCase Cases[] = {
      {"y := value * 2 + 1", [](long double V, long double) { return V * 2 + 1; }},
      {"y := value / 3", [](long double V, long double) { return V / 3; }},
      {"y := time * 2 - value", [](long double V, long double T) { return T * 2 - V; }},
      {"y := 5 * 2 + 1", [](long double, long double) { return 11.0L; }},
      {"y := min(value, 3) - value * value",
       [](long double V, long double) { return std::min(V, 3.0L) - V * V; }},
  };
  for (const TFloatBodyCase &Case : Cases) {
    TLogCapture Log;
    auto &S = LoadFloatScript(Case.Body);
    TFloatRecorder Y;
    Y.Listen(S, "y");
    int Count = 0;
    for (const Single X : {1.0f, 0.1f, 7.0f, -2.5f, 1e-3f}) {
      Scene.Seconds += 0.25;
      SendFloat("S", "set_x", X);
      ++Count;
      EXPECT_EQ(Y.Last, static_cast<Single>(Case.Expected(X, Scene.Seconds))) << Case.Body << " " << X;
      EXPECT_TRUE(S.FloatPlanned(*S.EventByName("set_x"))) << Case.Body;
    }
    EXPECT_EQ(Y.Count, Count) << Case.Body;
    EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
  }
}

// A float plan belongs to the function and the program of its first event: a new
// program or a renamed field makes a new one.
TEST_F(ScriptTest, FloatPlanGoesWithItsProgramAndName)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOutput SFFloat speed 0
  outputOnly SFFloat y
  url "zelmarscript:
function set_x(value, time) y := value * 2
function speed(value, time) y := value + 100
function pace(value, time) y := value + 200
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DEvent &In = *S.EventByName("set_x");
  SendFloat("S", "set_x", 1);
  SendFloat("S", "set_x", 2);
  EXPECT_EQ(Y.Last, 4);
  ASSERT_TRUE(S.FloatPlanned(In));
  SetUrl(S, "zelmarscript: function set_x(value, time) y := value * 10");
  EXPECT_FALSE(S.FloatPlanned(In));
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 30);
  SendFloat("S", "set_x", 4);
  EXPECT_EQ(Y.Last, 40);
  EXPECT_TRUE(S.FloatPlanned(In));

  SetUrl(S, "zelmarscript:\nfunction speed(value, time) y := value + 100\nfunction pace(value, time) y := "
            "value + 200");
  TX3DField *Speed = S.FieldByName("speed");
  for (const Single X : {1.0f, 2.0f}) {
    TSFFloat Value(&S, false, "set_speed", X);
    Speed->EventIn()->Send(Value, Scene.NextEventTime());
  }
  EXPECT_EQ(Y.Last, 102);
  ASSERT_TRUE(S.FloatPlanned(*Speed->EventOut()));
  TSFFloat Renamed(&S, true, "pace", 5);
  Speed->Assign(&Renamed);
  ASSERT_EQ(Speed->Name(), "pace");
  EXPECT_FALSE(S.FloatPlanned(*Speed->EventOut()));
  Speed->EventIn()->Send(Renamed, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 205);
  Speed->EventIn()->Send(Renamed, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 205);
  EXPECT_TRUE(S.FloatPlanned(*Speed->EventOut()));
  EXPECT_EQ(Y.Count, 8);
}

// Values of another class than SFFloat reach a planned input the general way; the
// plan stays for the SFFloat values after them.
TEST_F(ScriptTest, FloatPlanTakesOtherValueClassesTheGeneralWay)
{
  auto &S = LoadFloatScript("y := value * 2 + 1");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DEvent &In = *S.EventByName("set_x");
  SendFloat("S", "set_x", 1);
  SendFloat("S", "set_x", 2);
  ASSERT_TRUE(S.FloatPlanned(In));
  TSFDouble D(&S, false, "set_x", 2.25);
  In.Send(D, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 5.5);
  TSFLong N(&S, false, "set_x", 4);
  In.Send(N, Scene.NextEventTime());
  EXPECT_EQ(Y.Last, 9);
  SendFloat("S", "set_x", 0.1f);
  EXPECT_EQ(Y.Last, static_cast<Single>(static_cast<long double>(0.1f) * 2 + 1));
  EXPECT_TRUE(S.FloatPlanned(In));
  EXPECT_EQ(Y.Count, 5);
}

// A float plan's routine reads the received number as the single it came in: every
// class of single (denormal, signed zero, the extremes) gives what the general run of
// the first event gives, through arithmetic, a unary function, an identity and a
// function of several arguments; a NaN or infinite result warns and sends nothing.
TEST_F(ScriptTest, FloatPlansReadEveryClassOfReceivedSingle)
{
  const TFloatBodyCase Cases[] = {
      {"y := value * 2 + 1", [](long double V, long double) { return V * 2 + 1; }},
      {"y := abs(value)", [](long double V, long double) { return std::fabs(V); }},
      {"y := -value", [](long double V, long double) { return -V; }},
      {"y := sqrt(value * value)", [](long double V, long double) { return std::sqrt(V * V); }},
      {"y := value", [](long double V, long double) { return V; }},
      {"y := max(value, value * 3)", [](long double V, long double) { return std::max(V, V * 3); }},
  };
  const Single Values[] = {1e-40f,
                           -0.0f,
                           std::numeric_limits<Single>::denorm_min(),
                           std::numeric_limits<Single>::min(),
                           std::numeric_limits<Single>::max(),
                           -std::numeric_limits<Single>::max(),
                           16777215.0f,
                           0.1f};
  for (const TFloatBodyCase &Case : Cases) {
    for (const Single X : Values) {
      TLogCapture Log;
      auto &S = LoadFloatScript(Case.Body);
      TFloatRecorder Y;
      Y.Listen(S, "y");
      // The first event runs generally, the second by the plan: the same bits.
      SendFloat("S", "set_x", X);
      const Single General = Y.Last;
      SendFloat("S", "set_x", X);
      ASSERT_TRUE(S.FloatPlanned(*S.EventByName("set_x"))) << Case.Body << " " << X;
      const Single Expected = static_cast<Single>(Case.Expected(X, 0));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(General), std::bit_cast<std::uint32_t>(Expected))
          << Case.Body << " " << X;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(Y.Last), std::bit_cast<std::uint32_t>(Expected))
          << Case.Body << " " << X;
      EXPECT_EQ(Y.Count, 2) << Case.Body << " " << X;
      EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();

      for (const Single Bad :
           {std::numeric_limits<Single>::quiet_NaN(), std::numeric_limits<Single>::infinity(),
            -std::numeric_limits<Single>::infinity()}) {
        SendFloat("S", "set_x", Bad);
        EXPECT_EQ(Y.Count, 2) << Case.Body << " " << Bad;
      }
      EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript"), 3) << Log.WarningText();
      SendFloat("S", "set_x", X);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(Y.Last), std::bit_cast<std::uint32_t>(Expected))
          << Case.Body << " " << X;
      EXPECT_TRUE(S.FloatPlanned(*S.EventByName("set_x"))) << Case.Body;
    }
  }
}

// Runs the general way between float-planned events read their own SFFloat: an event
// of a double output and an integer output, and a run inside the plan's own send.
TEST_F(ScriptTest, GeneralRunsBesideAFloatPlanReadTheirOwnValue)
{
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOnly SFFloat set_d
  inputOnly SFFloat set_n
  outputOnly SFFloat y
  outputOnly SFDouble d
  outputOnly SFInt32 n
  url "zelmarscript:
function set_x(value, time) y := value * 2 + 1
function set_d(value, time) d := value * 3
function set_n(value, time) n := round(value * 10)
"
})");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  Double D = 0;
  TTestDoubleReceiver DReceiver{&D};
  S.EventByName("d")->AddNotification(TX3DEventReceive::Method<&TTestDoubleReceiver::Receive>(&DReceiver));
  struct TLongReceiver {
    Integer Last = 0;
    void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
    {
      Last = static_cast<const TSFLong &>(Value).Value();
    }
  } N;
  S.EventByName("n")->AddNotification(TX3DEventReceive::Method<&TLongReceiver::Receive>(&N));
  TX3DEvent &In = *S.EventByName("set_x");
  SendFloat("S", "set_x", 1);
  SendFloat("S", "set_x", 2);
  ASSERT_TRUE(S.FloatPlanned(In));
  for (const Single X : {0.1f, -7.5f, 1e-40f}) {
    SendFloat("S", "set_x", 1000);
    SendFloat("S", "set_d", X);
    EXPECT_EQ(D, static_cast<Double>(static_cast<long double>(X) * 3)) << X;
    SendFloat("S", "set_n", X);
    EXPECT_EQ(N.Last, static_cast<Integer>(std::llround(static_cast<long double>(X) * 10))) << X;
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, static_cast<Single>(static_cast<long double>(X) * 2 + 1)) << X;
  }
  EXPECT_FALSE(S.FloatPlanned(*S.EventByName("set_d")));
  EXPECT_TRUE(S.FloatPlanned(In));
}

// A planned run that fails sends nothing, warns, and leaves nothing bound or assigned;
// so does one whose send raises (the exception reaches the sender).
TEST_F(ScriptTest, FloatPlanRunsThatFailLeaveNothingBehind)
{
  TLogCapture Log;
  auto &S = LoadFloatScript("y := 1 / value");
  struct TRaisingRecorder {
    TFloatRecorder Recorder;
    bool Raise = false;
    void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
    {
      if (Raise)
        throw std::runtime_error("receiver failed");
      Recorder.Receive(Event, Value, Time);
    }
  } Y;
  S.EventByName("y")->AddNotification(TX3DEventReceive::Method<&TRaisingRecorder::Receive>(&Y));
  TX3DEvent &In = *S.EventByName("set_x");
  const auto ExpectNothingLeft = [&] {
    for (const auto &Function : S.Program()->Functions)
      for (TZelScriptValue *Parameter : Function->Parameters.Items())
        EXPECT_EQ(static_cast<TZelScriptParameterValue *>(Parameter)->Value(), nullptr);
    for (TZelScriptValue *Value : S.ValueList()->Items())
      EXPECT_FALSE(Value->ValueAssigned()) << Value->Name();
    EXPECT_FALSE(S.ValueList()->InsideAfterExecute());
  };
  SendFloat("S", "set_x", 2);
  SendFloat("S", "set_x", 4);
  ASSERT_TRUE(S.FloatPlanned(In));
  SendFloat("S", "set_x", 0);
  EXPECT_EQ(Y.Recorder.Count, 2);
  EXPECT_EQ(Log.CountWarnings("Error when executing ZelmarScript: Floating point error"), 1)
      << Log.WarningText();
  ExpectNothingLeft();
  Y.Raise = true;
  EXPECT_THROW(SendFloat("S", "set_x", 5), std::runtime_error);
  ExpectNothingLeft();
  Y.Raise = false;
  SendFloat("S", "set_x", 8);
  EXPECT_EQ(Y.Recorder.Last, 0.125f);
  EXPECT_EQ(Y.Recorder.Count, 3);
  EXPECT_TRUE(S.FloatPlanned(In));
  ExpectNothingLeft();
  EXPECT_EQ(static_cast<int>(Log.Warnings().size()), 1) << Log.WarningText();
}

// What a planned run sends follows the receivers and routes of now, the loop guards of
// the output and of the routes, and the fields it reads as they are at its event.
TEST_F(ScriptTest, FloatPlanSendsAsTheGeneralRunSends)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat set_x
  inputOutput SFFloat factor 2
  outputOnly SFFloat y
  url "zelmarscript: function set_x(value, time) y := value * factor + 1"
}
DEF Receiver Fog { visibilityRange 0 }
ROUTE S.y TO Receiver.set_visibilityRange
ROUTE Receiver.visibilityRange_changed TO S.set_x
)");
  auto &S = Script("S");
  auto *Speed = static_cast<TSFFloat *>(
      Root->FindNodeByName(TX3DNode::StaticClass(), "Receiver", false)->FieldByName("visibilityRange"));
  TFloatRecorder Y, Z;
  Y.Listen(S, "y");
  TX3DEvent &In = *S.EventByName("set_x");
  // Each event goes around the loop once: the route back into set_x runs the script
  // again inside its write-back (the general way), the same at every event.
  int FirstLines = -1;
  for (const Single X : {1.0f, 2.0f, 3.0f}) {
    const int Lines = Log.CountLines("Potential");
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, X * 2 + 1);
    EXPECT_EQ(Speed->Value(), X * 2 + 1);
    if (FirstLines < 0)
      FirstLines = Log.CountLines("Potential") - Lines;
    else
      EXPECT_EQ(Log.CountLines("Potential") - Lines, FirstLines) << Log.LogText();
  }
  ASSERT_TRUE(S.FloatPlanned(In));
  EXPECT_EQ(Y.Count, 3);
  // A field the body reads is read at every run.
  TSFFloat Factor(&S, false, "set_factor", 10);
  S.FieldByName("factor")->EventIn()->Send(Factor, Scene.NextEventTime());
  SendFloat("S", "set_x", 1);
  EXPECT_EQ(Y.Last, 11);
  // A receiver added or removed counts from the next event.
  Z.Listen(S, "y");
  SendFloat("S", "set_x", 2);
  EXPECT_EQ(Y.Last, 21);
  EXPECT_EQ(Z.Last, 21);
  S.EventByName("y")->RemoveNotification(TX3DEventReceive::Method<&TFloatRecorder::Receive>(&Y));
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Count, 5);
  EXPECT_EQ(Z.Count, 2);
  EXPECT_EQ(Z.Last, 31);
  EXPECT_EQ(Speed->Value(), 31);
  // Two events of one time: the second is not sent.
  const int Before = Log.CountLines("Sending event y from Script ignored");
  const TX3DTime Same = Scene.NextEventTime();
  for (const Single X : {4.0f, 5.0f}) {
    TSFFloat Carrier(&S, false, "set_x", X);
    In.Send(Carrier, Same);
  }
  EXPECT_EQ(Z.Last, 41);
  EXPECT_EQ(Z.Count, 3);
  EXPECT_EQ(Log.CountLines("Sending event y from Script ignored"), Before + 1) << Log.LogText();
  EXPECT_TRUE(S.FloatPlanned(In));
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

// A planned run whose send replaces the program (the output reaches a script that
// changes url): the run ends on the old program and values, the next event runs the
// new one.
TEST_F(ScriptTest, FloatPlanWhoseSendReplacesTheProgram)
{
  TLogCapture Log;
  Load(R"x3d(DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript: function set_x(value, time) y := value * 2"
}
DEF T Script {
  inputOnly SFFloat set_y
  outputOnly MFString newUrl
  url "zelmarscript: function set_y(value, time)
    when(value = 6, newUrl := array('zelmarscript: function set_x(value, time) y := value * 100'))"
}
ROUTE S.y TO T.set_y
ROUTE T.newUrl TO S.set_url
)x3d");
  auto &S = Script("S");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DEvent &In = *S.EventByName("set_x");
  for (const Single X : {1.0f, 2.0f}) {
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, X * 2);
  }
  ASSERT_TRUE(S.FloatPlanned(In));
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Last, 6);
  EXPECT_FALSE(S.FloatPlanned(In));
  for (const Single X : {4.0f, 5.0f}) {
    SendFloat("S", "set_x", X);
    EXPECT_EQ(Y.Last, X * 100);
  }
  EXPECT_TRUE(S.FloatPlanned(In));
  EXPECT_EQ(Y.Count, 5);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

// A planned input runs nothing outside a scene or while the script is stopped.
TEST_F(ScriptTest, FloatPlanRunsOnlyInASceneAndWhileTheScriptRuns)
{
  auto &S = LoadFloatScript("y := value + 1");
  TFloatRecorder Y;
  Y.Listen(S, "y");
  TX3DEvent &In = *S.EventByName("set_x");
  SendFloat("S", "set_x", 1);
  SendFloat("S", "set_x", 2);
  ASSERT_TRUE(S.FloatPlanned(In));
  S.SetScene(nullptr);
  SendFloat("S", "set_x", 3);
  EXPECT_EQ(Y.Count, 2);
  S.SetScene(&Scene);
  SendFloat("S", "set_x", 4);
  EXPECT_EQ(Y.Last, 5);
  S.SetInitialized(false);
  EXPECT_FALSE(S.FloatPlanned(In));
  SendFloat("S", "set_x", 5);
  EXPECT_EQ(Y.Count, 3);
  S.SetInitialized(true);
  SendFloat("S", "set_x", 6);
  SendFloat("S", "set_x", 7);
  EXPECT_EQ(Y.Last, 8);
  EXPECT_EQ(Y.Count, 5);
  EXPECT_TRUE(S.FloatPlanned(In));
}

TEST_F(ScriptTest, EndlessLoopIsStoppedWithAWarningAndTheSceneGoesOn)
{
  TLogCapture Log;
  Load(R"(DEF S Script {
  inputOnly SFFloat spin
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript:
function spin(value, time) while(true, y := value)
function set_x(value, time) y := value
" })");
  const Int64 OldIterations = Limits().ScriptMaxLoopIterations;
  SendFloat("S", "spin", 1);
  EXPECT_EQ(Log.CountWarnings("exceeded"), 1) << Log.WarningText();
  // The per-event budget is lower than the general one and was given back.
  EXPECT_EQ(Limits().ScriptMaxLoopIterations, OldIterations);
  EXPECT_TRUE(Script("S").Initialized());
  struct TLast {
    Single Value = 0;
    void Receive(TX3DEvent &, const TX3DField &V, const TX3DTime &)
    {
      Value = static_cast<const TSFFloat &>(V).Value();
    }
  } Last;
  Script("S").EventByName("y")->AddNotification(TX3DEventReceive::Method<&TLast::Receive>(&Last));
  SendFloat("S", "set_x", 4);
  EXPECT_FLOAT_EQ(Last.Value, 4);
}

TEST_F(ScriptTest, SceneScriptsCannotReadFilesOrUrls)
{
  TLogCapture Log;
  Load(R"x(DEF S Script {
  outputOnly SFInt32 w
  url "zelmarscript: function initialize(time) w := image_width(image_load('file:///etc/hostname'))"
})x");
  EXPECT_EQ(Log.CountWarnings("image_load is not available"), 1) << Log.WarningText();
}

TEST_F(ScriptTest, ScriptsOfRemoteScenesRunOnlyWhenTheSceneAllowsThem)
{
  const char *const Body = R"(
DEF A Script { inputOutput SFFloat v 0 url "zelmarscript: function initialize(time) v := 1" }
DEF B Script { inputOutput SFFloat v 0 url "zelmarscript: function initialize(time) v := 1" }
)";
  {
    TLogCapture Log;
    Load(Body, "https://127.0.0.1:9/remote/scene.x3dv");
    EXPECT_FALSE(Script("A").Initialized());
    EXPECT_FALSE(Script("B").Initialized());
    EXPECT_FLOAT_EQ(FloatField("A", "v"), 0);
    EXPECT_EQ(Log.CountWarnings("Scripts of remote scenes do not run"), 1) << Log.WarningText();
    EXPECT_EQ(static_cast<int>(Log.Warnings().size()), 1) << Log.WarningText();
  }
  {
    // A local scene naming a script at an http URL is refused the same way, before any download.
    TLogCapture Log;
    Scene.RemoteScriptsWarningDone = false;
    Load(R"(DEF A Script { url "http://127.0.0.1:9/a.zelmarscript" })");
    EXPECT_FALSE(Script("A").Initialized());
    EXPECT_EQ(Log.CountWarnings("Scripts of remote scenes do not run"), 1) << Log.WarningText();
  }
  Scene.SetRemoteScriptsAllowed(true);
  TLogCapture Log;
  Load(Body, "http://127.0.0.1:9/remote/scene.x3dv");
  EXPECT_TRUE(Script("A").Initialized());
  EXPECT_FLOAT_EQ(FloatField("B", "v"), 1);
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

} // namespace
} // namespace zelmar
