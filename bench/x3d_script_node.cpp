// An X3D Script node handling 100,000 events (a float in, y := value * 2 + 1 out
// through a ROUTE to a field of another node; also y := 5 * 2 + 1), beside the same
// ZelmarScript evaluated directly: as an expression over a variable, and as the
// program's function called with ExecuteFunction, by name and found once (as the
// Script node calls it); and, for what the events alone cost,
// the same float sent through a ROUTE between two fields without a script. The
// event benchmarks report the heap allocations per event in steady state
// ("allocs/event", counted by heap_counter.h), which must be 0.
//
// The goal: the Script node's events at most 2x the bare expression. BM_ScriptNodeRatio
// runs the two in alternating rounds and reports the minimum CPU time of each round of
// 100,000 (the thread's CPU clock) and their ratio; BM_ScriptNodeEvents and
// BM_ScriptExpressionDirect report each alone in the usual form.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/script/script_control.h"
#include "engine/script/script_parser.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "heap_counter.h"

using namespace zelmar;

namespace {

constexpr int EventsPerIteration = 100000;

void CountAllocations(benchmark::State &State, long Before)
{
  State.counters["allocs/event"] = benchmark::Counter(double(HeapAllocations() - Before) /
                                                      (double(State.iterations()) * EventsPerIteration));
}

class TBenchScene : public TX3DEventsEngine {
public:
  Cardinal Ticks = 0;
  Double GetTime() override { return 1; }
  TX3DTime NextEventTime() override { return {1, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
};

class TAttach {
public:
  TX3DEventsEngine *Scene;
  void Attach(TX3DNode *Node) { Node->SetScene(Scene); }
};

/* A Script node with Body as the function of set_x, its output routed to a field of
   another node, in a scene of its own; the first event sent (it finds the function and
   makes the carriers). */
class TScriptNodeSetup {
public:
  explicit TScriptNodeSetup(const std::string &Body)
      : Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript: function set_x(value, time) )" +
                                          Body + R"("
}
DEF Target ComposedShader { inputOutput SFFloat level 0 }
ROUTE S.y TO Target.set_level
)",
                                      "file:///bench/script.x3dv"))
  {
    TAttach Attach{&Scene};
    Root->EnumerateNodes(TX3DNodeProc::Method<&TAttach::Attach>(&Attach), false);
    Script = static_cast<TScriptNode *>(Root->FindNodeByName(TScriptNode::StaticClass(), "S", false));
    Level = static_cast<TSFFloat *>(
        Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Target", false)->FieldByName("level"));
    Script->SetInitialized(true);
    In = Script->EventByName("set_x");
    Carrier = std::make_unique<TSFFloat>(Script, false, "set_x", 0);
    In->Send(*Carrier, Scene.NextEventTime());
  }

  /* EventsPerIteration events; answers the sum of the target's values after each. */
  double Round()
  {
    // In locals, kept in registers across the sends (the members could change there).
    TX3DEvent &E = *In;
    TSFFloat &C = *Carrier;
    const TSFFloat &L = *Level;
    double Sum = 0;
    for (int I = 0; I < EventsPerIteration; ++I) {
      C.SetValue(static_cast<Single>(I & 1023));
      E.Send(C, Scene.NextEventTime());
      Sum += L.Value();
    }
    return Sum;
  }

private:
  TBenchScene Scene;
  TX3DNodeOwner<TX3DRootNode> Root;
  TScriptNode *Script;
  TSFFloat *Level;
  TX3DEvent *In;
  std::unique_ptr<TSFFloat> Carrier;
};

/* The Script node's events with Body as the function of set_x. */
void ScriptNodeEvents(benchmark::State &State, const std::string &Body)
{
  TScriptNodeSetup Setup(Body);
  double Sum = 0;
  const long Before = HeapAllocations();
  for (auto _ : State)
    Sum += Setup.Round();
  CountAllocations(State, Before);
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}

void BM_ScriptNodeEvents(benchmark::State &State)
{
  ScriptNodeEvents(State, "y := value * 2 + 1");
}
BENCHMARK(BM_ScriptNodeEvents)->Unit(benchmark::kMillisecond);

// A body of literals only: its number is the same at every event.
void BM_ScriptNodeConstantEvents(benchmark::State &State)
{
  ScriptNodeEvents(State, "y := 5 * 2 + 1");
}
BENCHMARK(BM_ScriptNodeConstantEvents)->Unit(benchmark::kMillisecond);

void BM_RouteOnlyEvents(benchmark::State &State)
{
  TBenchScene Scene;
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Source ComposedShader { inputOutput SFFloat level 0 }
DEF Target ComposedShader { inputOutput SFFloat level 0 }
ROUTE Source.level_changed TO Target.set_level
)",
                                                            "file:///bench/route.x3dv"));
  TAttach Attach{&Scene};
  Root->EnumerateNodes(TX3DNodeProc::Method<&TAttach::Attach>(&Attach), false);
  TX3DNode *Source = Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Source", false);
  auto *Level = static_cast<TSFFloat *>(
      Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Target", false)->FieldByName("level"));
  TX3DEvent *In = Source->FieldByName("level")->EventIn();
  TSFFloat Carrier(Source, false, "set_level", 0);
  double Sum = 0;
  const long Before = HeapAllocations();
  for (auto _ : State) {
    for (int I = 0; I < EventsPerIteration; ++I) {
      Carrier.SetValue(static_cast<Single>(I & 1023) * 2 + 1);
      In->Send(Carrier, Scene.NextEventTime());
      Sum += Level->Value();
    }
  }
  if (Level->Value() != static_cast<Single>((EventsPerIteration - 1) & 1023) * 2 + 1)
    State.SkipWithError("the ROUTE did not deliver");
  CountAllocations(State, Before);
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}
BENCHMARK(BM_RouteOnlyEvents)->Unit(benchmark::kMillisecond);

/* The expression of the Script node's function, value * 2 + 1, over a float variable. */
class TExpressionSetup {
public:
  TExpressionSetup() : Value(true)
  {
    Value.SetName("value");
    TZelScriptValue *Variables[] = {&Value};
    E = ParseExpression("value * 2 + 1", Variables);
  }

  double Round()
  {
    TZelScriptExpression &Expression = *E; // in a register, as the Script node's locals
    double Sum = 0;
    for (int I = 0; I < EventsPerIteration; ++I) {
      Value.SetValue(static_cast<Single>(I & 1023));
      Sum += static_cast<double>(static_cast<TZelScriptFloat *>(Expression.Execute())->Value());
    }
    return Sum;
  }

private:
  TZelScriptFloat Value;
  TZelScriptExpressionOwner E;
};

void BM_ScriptExpressionDirect(benchmark::State &State)
{
  TExpressionSetup Setup;
  double Sum = 0;
  for (auto _ : State)
    Sum += Setup.Round();
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}
BENCHMARK(BM_ScriptExpressionDirect)->Unit(benchmark::kMillisecond);

double ThreadSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* Seconds of one Round of Setup. */
template <class TSetup> double TimedRound(TSetup &Setup, double &Sum)
{
  const double Start = ThreadSeconds();
  Sum += Setup.Round();
  return ThreadSeconds() - Start;
}

void BM_ScriptNodeRatio(benchmark::State &State)
{
  TScriptNodeSetup Node("y := value * 2 + 1");
  TExpressionSetup Expression;
  double NodeSeconds = 1e30, ExpressionSeconds = 1e30, Sum = 0;
  for (auto _ : State)
    for (int Round = 0; Round < 30; ++Round) {
      ExpressionSeconds = std::min(ExpressionSeconds, TimedRound(Expression, Sum));
      NodeSeconds = std::min(NodeSeconds, TimedRound(Node, Sum));
    }
  benchmark::DoNotOptimize(Sum);
  State.counters["expression_ms"] = ExpressionSeconds * 1e3;
  State.counters["script_node_ms"] = NodeSeconds * 1e3;
  State.counters["node/expression"] = NodeSeconds / ExpressionSeconds;
}
BENCHMARK(BM_ScriptNodeRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptFunctionDirect(benchmark::State &State)
{
  TZelScriptFloat Y(true);
  Y.SetName("y");
  TZelScriptValue *Variables[] = {&Y};
  std::unique_ptr<TZelScriptProgram> Program =
      ParseProgram("function set_x(value, time) y := value * 2 + 1", Variables);
  TZelScriptFloat Value(true), Time(true, 1);
  TZelScriptValue *Parameters[] = {&Value, &Time};
  // Kept, as the Script node keeps the names of its functions.
  const std::string FunctionName = "set_x";
  double Sum = 0;
  for (auto _ : State) {
    for (int I = 0; I < EventsPerIteration; ++I) {
      Value.SetValue(static_cast<Single>(I & 1023));
      Program->ExecuteFunction(FunctionName, Parameters, true);
      Sum += static_cast<double>(Y.Value());
    }
  }
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}
BENCHMARK(BM_ScriptFunctionDirect)->Unit(benchmark::kMillisecond);

void BM_ScriptFunctionFoundOnce(benchmark::State &State)
{
  TZelScriptFloat Y(true);
  Y.SetName("y");
  TZelScriptValue *Variables[] = {&Y};
  std::unique_ptr<TZelScriptProgram> Program =
      ParseProgram("function set_x(value, time) y := value * 2 + 1", Variables);
  TZelScriptFloat Value(true), Time(true, 1);
  TZelScriptValue *Parameters[] = {&Value, &Time};
  TZelScriptUserFunction *Function = Program->FindFunction("set_x");
  double Sum = 0;
  for (auto _ : State) {
    for (int I = 0; I < EventsPerIteration; ++I) {
      Value.SetValue(static_cast<Single>(I & 1023));
      TZelScriptProgram::ExecuteFunction(*Function, "set_x", Parameters);
      Sum += static_cast<double>(Y.Value());
    }
  }
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}
BENCHMARK(BM_ScriptFunctionFoundOnce)->Unit(benchmark::kMillisecond);

} // namespace
