// An X3D Script node handling 100,000 events (a float in, y := value * 2 + 1 out
// through a ROUTE to a field of another node; also y := 5 * 2 + 1), beside the same
// ZelmarScript evaluated directly: as an expression over a variable, and as the
// program's function called with ExecuteFunction, by name and found once (as the
// Script node calls it); and, for what the events alone cost,
// the same float sent through a ROUTE between two fields without a script. The
// event benchmarks report the heap allocations per event in steady state
// ("allocs/event", counted by heap_counter.h), which must be 0.

#include <benchmark/benchmark.h>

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

/* The Script node's events with Body as the function of set_x. */
void ScriptNodeEvents(benchmark::State &State, const std::string &Body)
{
  TBenchScene Scene;
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF S Script {
  inputOnly SFFloat set_x
  outputOnly SFFloat y
  url "zelmarscript: function set_x(value, time) )" + Body + R"("
}
DEF Target ComposedShader { inputOutput SFFloat level 0 }
ROUTE S.y TO Target.set_level
)",
                                                            "file:///bench/script.x3dv"));
  TAttach Attach{&Scene};
  Root->EnumerateNodes(TX3DNodeProc::Method<&TAttach::Attach>(&Attach), false);
  auto *Script = static_cast<TScriptNode *>(Root->FindNodeByName(TScriptNode::StaticClass(), "S", false));
  auto *Level = static_cast<TSFFloat *>(
      Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Target", false)->FieldByName("level"));
  Script->SetInitialized(true);
  TX3DEvent *In = Script->EventByName("set_x");
  TSFFloat Carrier(Script, false, "set_x", 0);
  double Sum = 0;
  In->Send(Carrier, Scene.NextEventTime()); // the first event finds the function and makes the carriers
  const long Before = HeapAllocations();
  for (auto _ : State) {
    for (int I = 0; I < EventsPerIteration; ++I) {
      Carrier.SetValue(static_cast<Single>(I & 1023));
      In->Send(Carrier, Scene.NextEventTime());
      Sum += Level->Value();
    }
  }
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

void BM_ScriptExpressionDirect(benchmark::State &State)
{
  TZelScriptFloat Value(true);
  Value.SetName("value");
  TZelScriptValue *Variables[] = {&Value};
  TZelScriptExpressionOwner E = ParseExpression("value * 2 + 1", Variables);
  double Sum = 0;
  for (auto _ : State) {
    for (int I = 0; I < EventsPerIteration; ++I) {
      Value.SetValue(static_cast<Single>(I & 1023));
      Sum += static_cast<double>(static_cast<TZelScriptFloat *>(E->Execute())->Value());
    }
  }
  benchmark::DoNotOptimize(Sum);
  State.SetItemsProcessed(State.iterations() * EventsPerIteration);
}
BENCHMARK(BM_ScriptExpressionDirect)->Unit(benchmark::kMillisecond);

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
