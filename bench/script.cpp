// ZelmarScript evaluation beside muParser, in one binary, with the heap
// allocations of the script's steady state counted.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <muParser.h>

#include "engine/script/script_float_math.h"
#include "engine/script/script_parser.h"
#include "heap_counter.h"

using namespace zelmar;

namespace {

/* Runs Execute of Text N times after one warm-up run, counting allocations.
   The loop around Execute is muParser's loop below, on doubles: long double
   counters kept across the call would add two chains of 80-bit stores and
   loads per iteration (several nanoseconds) that are no part of Execute. */
void ExecuteSteadily(benchmark::State &State, const char *Text)
{
  TZelScriptFloat A(true), B(true), C(true);
  A.SetName("a");
  B.SetName("b");
  C.SetName("c");
  TZelScriptValue *Vars[] = {&A, &B, &C};
  TZelScriptExpressionOwner E = ParseExpression(Text, Vars);
  A.SetValue(1.5L);
  B.SetValue(2.5L);
  C.SetValue(0.25L);
  E->Execute();
  const long Before = HeapAllocations();
  double Sum = 0;
  double X = 0;
  for (auto _ : State) {
    A.SetValue(X);
    X += 0.001;
    Sum += static_cast<double>(static_cast<TZelScriptFloat *>(E->Execute())->Value());
  }
  benchmark::DoNotOptimize(Sum);
  const long Count = HeapAllocations() - Before;
  State.counters["allocations"] = static_cast<double>(Count);
  if (Count != 0)
    State.SkipWithError("Execute allocated in the steady state");
}

void BM_ScriptExecute(benchmark::State &State)
{
  ExecuteSteadily(State, "a*b+sin(c)");
}
BENCHMARK(BM_ScriptExecute);

void BM_ScriptExecuteNoSin(benchmark::State &State)
{
  ExecuteSteadily(State, "a*b+c");
}
BENCHMARK(BM_ScriptExecuteNoSin);

void BM_ScriptExecuteMixedKinds(benchmark::State &State)
{
  // Integers promoted to floats, comparisons and a branch.
  ExecuteSteadily(State, "if(a * 2 > 1, max(a, 3) + b * 2 - 1, c)");
}
BENCHMARK(BM_ScriptExecuteMixedKinds);

void BM_ScriptExecuteLongDoubleCounters(benchmark::State &State)
{
  // BM_ScriptExecute with the loop's counters in long double, as this
  // benchmark first measured: the difference is the cost of those counters.
  TZelScriptFloat A(true), B(true), C(true);
  A.SetName("a");
  B.SetName("b");
  C.SetName("c");
  TZelScriptValue *Vars[] = {&A, &B, &C};
  TZelScriptExpressionOwner E = ParseExpression("a*b+sin(c)", Vars);
  A.SetValue(1.5L);
  B.SetValue(2.5L);
  C.SetValue(0.25L);
  E->Execute();
  long double Sum = 0;
  long double X = 0;
  for (auto _ : State) {
    A.SetValue(X);
    X += 0.001L;
    Sum += static_cast<TZelScriptFloat *>(E->Execute())->Value();
  }
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_ScriptExecuteLongDoubleCounters);

void BM_ScriptLoop(benchmark::State &State)
{
  TZelScriptInteger I(true), N(true);
  I.SetName("i");
  N.SetName("n");
  TZelScriptValue *Vars[] = {&I, &N};
  TZelScriptExpressionOwner E = ParseExpression("n := 0; for(i, 1, 1000, n := n + i * i)", Vars);
  E->Execute();
  const long Before = HeapAllocations();
  for (auto _ : State)
    benchmark::DoNotOptimize(E->Execute());
  State.counters["allocations"] = static_cast<double>(HeapAllocations() - Before);
  State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(BM_ScriptLoop);

void BM_ScriptParse(benchmark::State &State)
{
  TZelScriptFloat A(true), B(true), C(true);
  A.SetName("a");
  B.SetName("b");
  C.SetName("c");
  TZelScriptValue *Vars[] = {&A, &B, &C};
  for (auto _ : State)
    benchmark::DoNotOptimize(ParseExpression("a*b+sin(c) - max(a, b, 2) / (1 + c ^ 2)", Vars));
}
BENCHMARK(BM_ScriptParse);

void BM_MuParserEval(benchmark::State &State)
{
  double A = 1.5, B = 2.5, C = 0.25;
  mu::Parser P;
  P.DefineVar("a", &A);
  P.DefineVar("b", &B);
  P.DefineVar("c", &C);
  P.SetExpr("a*b+sin(c)");
  P.Eval();
  double Sum = 0, X = 0;
  for (auto _ : State) {
    A = X;
    X += 0.001;
    Sum += P.Eval();
  }
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_MuParserEval);

void BM_MuParserEvalNoSin(benchmark::State &State)
{
  double A = 1.5, B = 2.5, C = 0.25;
  mu::Parser P;
  P.DefineVar("a", &A);
  P.DefineVar("b", &B);
  P.DefineVar("c", &C);
  P.SetExpr("a*b+c");
  P.Eval();
  double Sum = 0, X = 0;
  for (auto _ : State) {
    A = X;
    X += 0.001;
    Sum += P.Eval();
  }
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_MuParserEvalNoSin);

void BM_LongDoubleSin(benchmark::State &State)
{
  // The extended-precision sine the script's Sin computes, alone.
  long double X = 0.25L, Sum = 0;
  for (auto _ : State) {
    Sum += std::sin(X);
    X += 0.001L;
  }
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_LongDoubleSin);

/* The three sines alone, on arguments read from a table (no argument
   computed just before the call): the script's own extended-precision sine,
   the C library's long double sine and the double sine muParser calls. */
struct TSineArguments {
  long double Extended[1024];
  double Double[1024];
  TSineArguments()
  {
    for (int i = 0; i < 1024; i++) {
      Extended[i] = 0.25L + i * 0.0005L;
      Double[i] = static_cast<double>(Extended[i]);
    }
  }
};
const TSineArguments SineArguments;

void BM_SinExtendedTable(benchmark::State &State)
{
  long double Sum = 0;
  unsigned i = 0;
  for (auto _ : State)
    Sum += SinExtended(SineArguments.Extended[i++ & 1023]);
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_SinExtendedTable);

void BM_LongDoubleSinTable(benchmark::State &State)
{
  long double Sum = 0;
  unsigned i = 0;
  for (auto _ : State)
    Sum += std::sin(SineArguments.Extended[i++ & 1023]);
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_LongDoubleSinTable);

void BM_DoubleSinTable(benchmark::State &State)
{
  double Sum = 0;
  unsigned i = 0;
  for (auto _ : State)
    Sum += std::sin(SineArguments.Double[i++ & 1023]);
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_DoubleSinTable);

} // namespace
