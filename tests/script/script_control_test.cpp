// Control functions, programs with user functions, and the execution budget.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/limits.h"
#include "engine/script/script_core_functions.h"
#include "engine/script/script_float_math.h"
#include "script/script_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Writeable integer variables i, n and a string s for the tables. */
struct TVariables {
  TZelScriptInteger I{true}, N{true};
  TZelScriptString S{true};
  TZelScriptFloat F{true};
  TZelScriptValue *Items[4] = {&I, &N, &S, &F};
  TVariables()
  {
    I.SetName("i");
    N.SetName("n");
    S.SetName("s");
    F.SetName("f");
  }
};

/* Restores the budgets after a test that narrows them. */
struct TLimitsGuard {
  TZelmarLimits Saved = Limits();
  ~TLimitsGuard() { Limits() = Saved; }
};

} // namespace

TEST(ScriptControl, Table)
{
  struct TCase {
    const char *Text;
    const char *Expected;
  } Cases[] = {
      {"if(1 < 2, 'yes', 'no')", "string 'yes'"},
      {"if(false, 1 div 0, 5)", "integer 5"},
      {"when(true, 7)", "integer 7"},
      {"when(false, 7)", "boolean false"},
      {"while(false, 1)", "boolean false"},
      {"while(1, 1)", "EZelScriptError: \"while\" function \"condition\" must return a boolean value"},
      {"n := 0; while(n < 5, n := n + 1)", "integer 5"},
      {"for(i, 5, 1, 7)", "boolean false"},
      {"n := 0; for(i, 1, 3, n := n + i); n * 100 + i", "integer 603"},
      {"for(i, 1, 3, i := 10)", "integer 10"},
      {"n := 0; for(i, 1, 3, i := 10; n := n + 1); n", "integer 3"},
      {"for(i, 4294967297, 4294967298, i)", "integer 2"},
      {"coalesce('', 'a', 'b')", "string 'a'"},
      {"coalesce('', '')", "string ''"},
      {"coalesce('', 5)", "integer 5"},
      {"coalesce(5, '')",
       "EZelScriptError: Invalid type conversion: argument 0 of \"coalesce\" must be a string, "
       "but is TZelScriptInteger"},
      {"coalesce()",
       "EZelScriptFunctionNoHandler: Function \"coalesce\" is not defined for this combination of "
       "arguments: ()"},
      {"1; 2; 'three'", "string 'three'"},
      {"i := n := 5; i + n", "integer 10"},
      {"f := 3; f", "float 3"},
      {"i := 3.5",
       "EZelScriptAssignError: Assignment from TZelScriptFloat to TZelScriptInteger not possible"},
      {"s := 'a'; s := s + s; s := s + s", "string 'aaaa'"},
  };
  for (const TCase &C : Cases) {
    TVariables V;
    EXPECT_EQ(EvalScript(C.Text, V.Items), C.Expected) << C.Text;
  }
}

TEST(ScriptControl, ForEndsAtTheIntegerMaximum)
{
  TVariables V;
  V.N.SetValue(0);
  EXPECT_EQ(EvalScript("for(i, 2147483645, 2147483647, n := n + 1); n", V.Items), "integer 3");
  EXPECT_EQ(V.I.Value(), 2147483647);
  // Bounds keep their low 32 bits: -1 as the last value of a range from 2^31 - 1 runs nothing.
  EXPECT_EQ(EvalScript("for(i, 2147483647, 4294967295, 1)", V.Items), "boolean false");
  EXPECT_EQ(EvalScript("for(1, 1, 2, 3)", V.Items),
            "EZelScriptParserError: Argument 0 of function for must be a writeable operand (but is not)");
}

TEST(ScriptControl, BudgetEndsRunawayLoops)
{
  TLimitsGuard Guard;
  TVariables V;
  Limits().ScriptMaxLoopIterations = 1000;
  EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
            "EZelScriptLimitError: ZelmarScript execution exceeded 1000 loop iterations");
  // Nested loops share one budget per execution, and the next execution starts afresh.
  EXPECT_EQ(EvalScript("for(i, 1, 40, for(n, 1, 40, 0))", V.Items),
            "EZelScriptLimitError: ZelmarScript execution exceeded 1000 loop iterations");
  EXPECT_EQ(EvalScript("for(i, 1, 30, for(n, 1, 30, 0)); i", V.Items), "integer 30");
  EXPECT_EQ(EvalScript("for(i, 1, 30, for(n, 1, 30, 0)); i", V.Items), "integer 30");

  Limits().ScriptMaxLoopIterations = std::numeric_limits<Int64>::max();
  Limits().ScriptMaxExecuteSeconds = 0.05;
  EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
            "EZelScriptLimitError: ZelmarScript execution exceeded 0.05 seconds");

  Limits().ScriptMaxStringLength = 1000;
  EXPECT_EQ(EvalScript("s := 'ab'; while(true, s := s + s)", V.Items),
            "EZelScriptLimitError: ZelmarScript string of 1024 bytes exceeds the limit of 1000 bytes");
}

TEST(ScriptControl, SceneBudgetIsTheLowerOfTheTwo)
{
  TLimitsGuard Guard;
  TVariables V;
  Limits().ScriptMaxLoopIterations = 1000;
  Limits().SceneScriptMaxLoopIterations = 100;
  {
    TZelScriptSceneBudgetScope Scene;
    EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
              "EZelScriptLimitError: ZelmarScript execution exceeded 100 loop iterations");
    // The general budget is the lower one now; Limits() itself is unchanged.
    Limits().SceneScriptMaxLoopIterations = 5000;
    EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
              "EZelScriptLimitError: ZelmarScript execution exceeded 1000 loop iterations");
    EXPECT_EQ(Limits().ScriptMaxLoopIterations, 1000);
    Limits().SceneScriptMaxLoopIterations = 100;
    Limits().ScriptMaxLoopIterations = std::numeric_limits<Int64>::max();
    Limits().ScriptMaxExecuteSeconds = 10;
    Limits().SceneScriptMaxEventSeconds = 0.05;
    EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
              "EZelScriptLimitError: ZelmarScript execution exceeded 100 loop iterations");
    Limits().SceneScriptMaxLoopIterations = std::numeric_limits<Int64>::max();
    EXPECT_EQ(EvalScript("while(true, 1)", V.Items),
              "EZelScriptLimitError: ZelmarScript execution exceeded 0.05 seconds");
  }
  // Outside the scope only the general budget counts.
  Limits().ScriptMaxLoopIterations = 1000;
  Limits().SceneScriptMaxLoopIterations = 100;
  EXPECT_EQ(EvalScript("for(i, 1, 500, 0); i", V.Items), "integer 500");
}

TEST(ScriptPrograms, ExecuteFunction)
{
  TZelScriptInteger Total(true, 0);
  Total.SetName("total");
  TZelScriptValue *Vars[] = {&Total};
  std::unique_ptr<TZelScriptProgram> P = ParseProgram("function add(x) total := total + x\n"
                                                      "function twice(a, b) a := a * 2; b := b * 2\n"
                                                      "function fail(x) x div 0",
                                                      Vars);
  ASSERT_EQ(P->Functions.size(), 3u);
  EXPECT_EQ(P->Functions[0]->Name, "add");
  EXPECT_EQ(P->Functions.IndexOfName("TWICE"), 1);

  TZelScriptInteger Five(true, 5);
  TZelScriptValue *One[] = {&Five};
  P->ExecuteFunction("ADD", One, false);
  P->ExecuteFunction("add", One, false);
  EXPECT_EQ(Total.Value(), 10);

  // Parameters are passed by reference.
  TZelScriptInteger A(true, 3);
  TZelScriptFloat B(true, 1.5L);
  TZelScriptValue *Two[] = {&A, &B};
  P->ExecuteFunction("twice", Two, false);
  EXPECT_EQ(A.Value(), 6);
  EXPECT_EQ(B.Value(), 3.0L);

  EXPECT_EQ(MessageOf<EZelScriptError>([&] { P->ExecuteFunction("add", Two, false); }),
            "ZelmarScript function \"add\" requires 1 parameters, but passed 2 parameters");
  EXPECT_EQ(MessageOf<EZelScriptMissingFunction>([&] { P->ExecuteFunction("nothing", One, false); }),
            "ZelmarScript function \"nothing\" is not defined");
  P->ExecuteFunction("nothing", One, true);

  // The bindings are undone when the body raises.
  EXPECT_EQ(MessageOf<EZelScriptAnyMathError>([&] { P->ExecuteFunction("fail", One, false); }),
            "Integer error EDivByZero: Division by zero");
  for (const auto &F : P->Functions)
    for (TZelScriptValue *Param : F->Parameters.Items())
      EXPECT_EQ(static_cast<TZelScriptParameterValue *>(Param)->Value(), nullptr);
  EXPECT_EQ(MessageOf<EZelScriptError>([&] { P->Functions[0]->Body->Execute(); }),
            "ZelmarScript parameter \"x\" is not bound");
}

TEST(ScriptControl, BudgetEndsLoopsOverCompiledFloatCalls)
{
  // Bodies computed through the float kernels still count every iteration.
  TLimitsGuard Guard;
  TZelScriptFloat X(true), A(true, 1.5L), B(true, 0.5L);
  X.SetName("x");
  A.SetName("a");
  B.SetName("b");
  TZelScriptValue *Vars[] = {&X, &A, &B};
  TZelScriptExpressionOwner E =
      ParseExpression("x := 0; while(x < 1000000000, x := x + a * b - sin(b))", Vars);
  Limits().ScriptMaxLoopIterations = 1000;
  for (int Round = 0; Round < 2; Round++)
    EXPECT_EQ(MessageOf<EZelScriptLimitError>([&] { E->Execute(); }),
              "ZelmarScript execution exceeded 1000 loop iterations");
  Limits().ScriptMaxLoopIterations = std::numeric_limits<Int64>::max();
  Limits().ScriptMaxExecuteSeconds = 0.05;
  EXPECT_EQ(MessageOf<EZelScriptLimitError>([&] { E->Execute(); }),
            "ZelmarScript execution exceeded 0.05 seconds");
}

TEST(ScriptPrograms, ParameterKindsChangeBetweenCalls)
{
  // A parameter bound to an integer, then a float, then an integer again: every
  // call site drops what it cached for the other kind.
  TZelScriptFloat R(true);
  R.SetName("r");
  TZelScriptValue *Vars[] = {&R};
  std::unique_ptr<TZelScriptProgram> P = ParseProgram("function f(x) r := x * 2 + sin(x) + 1\n"
                                                      "function g(x) r := x div 2",
                                                      Vars);
  TZelScriptInteger Five(true, 5), Nine(true, 9);
  TZelScriptFloat Quarter(true, 0.25L);
  TZelScriptString Text(true, "a");
  TZelScriptValue *IntegerArgument[] = {&Five}, *FloatArgument[] = {&Quarter}, *StringArgument[] = {&Text};
  for (int Round = 0; Round < 3; Round++) {
    P->ExecuteFunction("f", IntegerArgument, false);
    EXPECT_EQ(R.Value(), 11 + SinExtended(5.0L));
    P->ExecuteFunction("f", FloatArgument, false);
    EXPECT_EQ(R.Value(), 0.5L + SinExtended(0.25L) + 1);
  }
  Quarter.SetValue(2.5L);
  P->ExecuteFunction("f", FloatArgument, false);
  EXPECT_EQ(R.Value(), 5 + SinExtended(2.5L) + 1);
  EXPECT_EQ(MessageOf<EZelScriptFunctionNoHandler>([&] { P->ExecuteFunction("f", StringArgument, false); }),
            "Function \"multiply (*)\" is not defined for this combination of arguments: (TZelScriptString, "
            "TZelScriptFloat)");
  P->ExecuteFunction("f", IntegerArgument, false);
  EXPECT_EQ(R.Value(), 11 + SinExtended(5.0L));

  TZelScriptValue *NineArgument[] = {&Nine};
  P->ExecuteFunction("g", NineArgument, false);
  EXPECT_EQ(R.Value(), 4);
  EXPECT_EQ(MessageOf<EZelScriptFunctionNoHandler>([&] { P->ExecuteFunction("g", FloatArgument, false); }),
            "Function \"int division (div)\" is not defined for this combination of arguments: "
            "(TZelScriptFloat, TZelScriptFloat)");
  P->ExecuteFunction("g", NineArgument, false);
  EXPECT_EQ(R.Value(), 4);
}

TEST(ScriptPrograms, EnvironmentReachesEveryExpression)
{
  std::unique_ptr<TZelScriptProgram> P = ParseProgram("function f(x) sin(x) + 1");
  P->Environment().BaseUrl = "file:///scene/";
  auto *Body = dynamic_cast<TZelScriptFunction *>(P->Functions[0]->Body);
  ASSERT_NE(Body, nullptr);
  EXPECT_EQ(Body->Environment(), &P->Environment());
  EXPECT_EQ(Body->Arguments()[0]->Environment(), &P->Environment());
  EXPECT_EQ(Body->Arguments()[1]->Environment(), &P->Environment());
  EXPECT_EQ(P->Functions[0]->Parameters[0]->Environment(), &P->Environment());
  TZelScriptExpressionOwner Loose = ParseExpression("1 + 2", {});
  EXPECT_EQ(Loose->Environment(), nullptr);
}

TEST(ScriptPrograms, FunctionBodiesGiveTheFirstEvaluationsOutcomeForEveryParameterKind)
{
  // A body run again reads its parameters through the float codes when they
  // are bound to values of the kinds of its first run, else through the
  // handlers: either way, the outcome (result bits, changed arguments, error)
  // must be a freshly parsed program's on its first run.
  const char *Bodies[] = {
      "r := x * 2 + 1",
      "r := x",
      "r := 2",
      "r := x * y",
      "r := y - x * 3",
      "r := sin(x) * y - n",
      "r := x / y",
      "r := max(x, y, 3)",
      "r := -x",
      "r := x ^ 2",
      "r := x * x + y * y",
      "r := (r := x * 2) + 1",
      "r := x * 2; r := r + y",
      "x := x * 2 + y",
      "r := x div 2",
      "r := lerp(x, y, 0.5)",
      "r := sqrt(abs(x)) + cos(y * n)",
      "r := x + y + n",
      "x * 2 + 1",
      // Arithmetic on literals gives one number: kept from the first run.
      "r := 5 * 2 + 1",
      "r := x * (2 + 3) - 1.5 * 2",
      "r := sin(0.5) * x + max(2, 3.5, -1)",
      "r := x + 7 % 0",
      "r := -(2 * 3) + x / (4 - 4.0)",
      "r := 9223372036854775807 + 1 + x",
      "r := x * (n + 1)",
      // A parameter and a literal computed in place by their caller.
      "r := x * 2.5 - y / 4",
      "r := 1 - x * 3",
      "r := (x - 1) * (y + 2.5)",
      "r := x * n - y * 2",
      "r := sin(x + 1) / (y - 9223372036854775807)",
  };
  TZelScriptFloat R(true);
  TZelScriptInteger N(true, 3);
  R.SetName("r");
  N.SetName("n");
  TZelScriptValue *Vars[] = {&R, &N};
  // Argument kinds: float, integer, string; an integer 0 and a float 0 for the divisions.
  struct TArgument {
    const char *Kind;
    Extended Float;
    Int64 Integer;
  };
  const TArgument Arguments[] = {{"float", 1.5L, 0},    {"integer", 0, 7}, {"float", -2.25L, 0},
                                 {"integer", 0, 0},     {"float", 0, 0},   {"string", 0, 0},
                                 {"float", 1e4000L, 0}, {"integer", 0, -4}};
  struct TArgumentValue {
    TZelScriptFloat F{true};
    TZelScriptInteger I{true};
    TZelScriptString S{true, "a"};
    TZelScriptValue *Set(const TArgument &A)
    {
      F.SetValue(A.Float);
      I.SetValue(A.Integer);
      S.SetValue("a");
      return A.Kind[0] == 'f'   ? static_cast<TZelScriptValue *>(&F)
             : A.Kind[0] == 'i' ? static_cast<TZelScriptValue *>(&I)
                                : &S;
    }
  };
  TArgumentValue X, Y;
  auto Run = [&](TZelScriptProgram &P, const TArgument &AX, const TArgument &AY) {
    R.SetValue(7);
    TZelScriptValue *Parameters[] = {X.Set(AX), Y.Set(AY)};
    std::string Text;
    try {
      P.ExecuteFunction("f", Parameters, false);
      Text = "ok";
    } catch (const EZelScriptError &Error) {
      Text = Error.ClassName() + ": " + Error.Message();
    }
    // The result and the arguments as bits (a NaN compares unequal to itself):
    // the 10 bytes of the x87 format, read in place.
    std::string Raw;
    for (const Extended *V : {&R.Value(), &X.F.Value(), &Y.F.Value()})
      Raw.append(reinterpret_cast<const char *>(V), 10);
    return Text + " r=" + DescribeScriptValue(&R) + " x=" + DescribeScriptValue(Parameters[0]) +
           " y=" + DescribeScriptValue(Parameters[1]) + " raw=" + Raw + std::to_string(X.I.Value());
  };
  // The first run decides what a body computes through float codes: it starts
  // with parameters of each kind, then every pair of kinds follows, flipping
  // between runs.
  const int FirstKinds[] = {0, 1, 5};
  for (const char *Body : Bodies) {
    const std::string Source = std::string("function f(x, y) ") + Body;
    for (int FirstX : FirstKinds)
      for (int FirstY : FirstKinds) {
        std::unique_ptr<TZelScriptProgram> Reused = ParseProgram(Source, Vars);
        Run(*Reused, Arguments[FirstX], Arguments[FirstY]);
        for (const TArgument &AX : Arguments)
          for (const TArgument &AY : Arguments) {
            std::unique_ptr<TZelScriptProgram> Fresh = ParseProgram(Source, Vars);
            const std::string Expected = Run(*Fresh, AX, AY);
            EXPECT_EQ(Run(*Reused, AX, AY), Expected)
                << Body << " first " << Arguments[FirstX].Kind << ", " << Arguments[FirstY].Kind << "; x "
                << AX.Kind << " y " << AY.Kind;
          }
      }
  }
}

// Arithmetic on literals is computed once; on the host's variables (also read-only
// ones, which the host changes between runs) at every run.
TEST(ScriptPrograms, ArithmeticOnVariablesFollowsThemAndOnLiteralsIsKept)
{
  TZelScriptFloat R(true);
  TZelScriptInteger K(false, 2);
  TZelScriptFloat H(false, 0.5L);
  R.SetName("r");
  K.SetName("k");
  H.SetName("h");
  TZelScriptValue *Vars[] = {&R, &K, &H};
  std::unique_ptr<TZelScriptProgram> P = ParseProgram("function f(x) r := x * (k + 1) + (h * 2) + (3 - 1)\n"
                                                      "function g(x) r := 5 * 2 + k\n"
                                                      "function h(x) r := x * k - 1 - x / k",
                                                      Vars);
  TZelScriptFloat X(true, 1.5L);
  TZelScriptValue *Parameters[] = {&X};
  for (int Round = 0; Round < 3; Round++) { // the first run goes through the handlers
    K.SetValue(2 + Round);
    H.SetValue(0.5L * Round);
    P->ExecuteFunction("f", Parameters, false);
    EXPECT_EQ(R.Value(), 1.5L * (3 + Round) + Round + 2) << Round;
    P->ExecuteFunction("g", Parameters, false);
    EXPECT_EQ(R.Value(), 12 + Round) << Round;
    P->ExecuteFunction("h", Parameters, false);
    EXPECT_EQ(R.Value(), 1.5L * (2 + Round) - 1 - 1.5L / (2 + Round)) << Round;
  }
}

TEST(ScriptPrograms, RepeatedCallsSearchNoHandlerAndStayBound)
{
  TZelScriptFloat R(true);
  R.SetName("r");
  TZelScriptValue *Vars[] = {&R};
  std::unique_ptr<TZelScriptProgram> P = ParseProgram("function f(x, t) r := x * 2 + 1", Vars);
  TZelScriptFloat X(true), T(true);
  TZelScriptValue *Parameters[] = {&X, &T};
  P->ExecuteFunction("f", Parameters, false);
  // The integer constants are promoted at every call; the handlers found for
  // that are kept, so no further search runs.
  const Int64 Start = FunctionHandlers().SearchCount();
  for (int I = 0; I < 100; I++) {
    X.SetValue(I);
    P->ExecuteFunction("F", Parameters, false);
    EXPECT_EQ(R.Value(), 2 * I + 1);
  }
  EXPECT_EQ(FunctionHandlers().SearchCount(), Start);
  // Unbound after each call, also on the fast path.
  EXPECT_EQ(static_cast<TZelScriptParameterValue *>(P->Functions[0]->Parameters[0])->Value(), nullptr);
  // A float fault inside the body is reported as before, the target assigned.
  X.SetValue(std::numeric_limits<Extended>::infinity());
  EXPECT_EQ(MessageOf<EZelScriptAnyMathError>([&] { P->ExecuteFunction("f", Parameters, false); }),
            "Floating point error");
  EXPECT_EQ(R.Value(), std::numeric_limits<Extended>::infinity());
}

// A parameter bound with a single beside its float value: the float routines read the
// single; a plain SetValue binds the value alone again.
TEST(ScriptPrograms, FloatRoutinesReadTheSingleBoundBesideAParameter)
{
  TZelScriptFloat R(true);
  R.SetName("r");
  TZelScriptValue *Vars[] = {&R};
  std::unique_ptr<TZelScriptProgram> P =
      ParseProgram("function f(x) r := x * 2 + 1\nfunction g(x) r := -x\nfunction h(x) r := max(x, 1)", Vars);
  TZelScriptFloat X(true, 100);
  TZelScriptValue *Parameters[] = {&X};
  const long double Own = 100;
  for (std::size_t I = 0; I < 3; ++I) {
    TZelScriptUserFunction &F = *P->Functions[I];
    P->ExecuteFunction(F.Name, Parameters, false); // sets up the routines
    auto &Parameter = static_cast<TZelScriptParameterValue &>(*F.Parameters[0]);
    const auto Expected = [I](long double V) { return I == 0 ? V * 2 + 1 : I == 1 ? -V : std::max(V, 1.0L); };
    for (const Single Number : {0.1f, -0.0f, 1e-40f, std::numeric_limits<Single>::max()}) {
      Parameter.SetSingleValue(&X, &Number);
      F.Body->Execute();
      EXPECT_EQ(R.Value(), Expected(Number)) << F.Name << " " << Number;
      EXPECT_EQ(std::signbit(R.Value()), std::signbit(Expected(Number))) << F.Name;
      Parameter.SetValue(&X);
      EXPECT_EQ(Parameter.SingleNumber(), nullptr);
      F.Body->Execute();
      EXPECT_EQ(R.Value(), Expected(Own)) << F.Name;
    }
    Parameter.SetValue(nullptr);
  }
}

TEST(ScriptPrograms, FunctionNamesMatchTheFirstIgnoringCase)
{
  std::unique_ptr<TZelScriptProgram> P =
      ParseProgram("function Foo(x) x\nfunction foo(x) x\nfunction bar(x) x");
  EXPECT_EQ(P->Functions.IndexOfName("foo"), 0);
  EXPECT_EQ(P->Functions.IndexOfName("FOO"), 0);
  EXPECT_EQ(P->Functions.IndexOfName("Bar"), 2);
  EXPECT_EQ(P->Functions.IndexOfName("fo"), -1);
  EXPECT_EQ(P->Functions.IndexOfName("fooo"), -1);
}
