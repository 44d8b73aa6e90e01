// Values, Execute and its fault translation, typed results, assignment, and
// the handler registry: matching, promotion, caches and result reuse.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/script/script_control.h"
#include "engine/script/script_core_functions.h"
#include "engine/script/script_initialization.h"
#include "script/script_test_support.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

// Runs small script expressions and value objects, then compares text, exact bits or object
// identity. Most tests name variables on their own stack, hand them to ParseExpression and call
// Execute, while EvalScript gives the outcome as text, errors included. The registry behind
// FunctionHandlers() is shared by the tests: two of them register functions of their own in it,
// and one empties it and refills it before leaving. Search counts are therefore taken as
// differences. A result pointer belongs to the tree or is a variable itself, so the tests that
// compare pointers keep the tree alive.
TEST(ScriptValues, TypedResultsWarnAndReturnTheDefault)
{
  // The capture has to exist before the first typed call, because the final check compares the
  // whole list of warnings in order.
  test::TLogCapture Warnings;
  TZelScriptExpressionOwner One = ParseExpression("1", {});
  // An integer result is not widened here: AsFloat gives back its default 2.5, not 1.0, and logs a
  // warning.
  EXPECT_EQ(One->AsFloat(2.5L), 2.5L);
  // This is the one call whose type matches, so it returns the real value 1 and adds nothing to
  // the warnings; its default 7 is not used.
  EXPECT_EQ(One->AsInt(7), 1);
  EXPECT_EQ(One->AsString("d"), "d");
  EXPECT_EQ(One->AsBool(true), true);
  TZelScriptExpressionOwner Bad = ParseExpression("1 div 0", {});
  // A fault during evaluation does not escape from the typed call. It becomes the fourth warning,
  // and the caller receives the default 9.
  EXPECT_EQ(Bad->AsInt(9), 9);
  EXPECT_EQ(Warnings.Warnings(), (std::vector<std::string>{
                                     "ZelmarScript: ZelmarScript expression result is not float",
                                     "ZelmarScript: ZelmarScript expression result is not string",
                                     "ZelmarScript: ZelmarScript expression result is not boolean",
                                     "ZelmarScript: Error when executing ZelmarScript expression: Integer "
                                     "error EDivByZero: Division by zero",
                                 }));
}

TEST(ScriptValues, Assignment)
{
  TZelScriptFloat F(true);
  TZelScriptInteger I(true, 3);
  // A float accepts an integer by widening, 3 to 3.0, and the assignment also sets the
  // ValueAssigned flag.
  F.AssignValue(I);
  EXPECT_EQ(F.Value(), 3.0L);
  EXPECT_TRUE(F.ValueAssigned());
  TZelScriptFloat ThreeAndHalf(false, 3.5L);
  // The reverse is refused whatever the number, since it could lose the fraction. The check after
  // it shows that the failed assignment left the target at 3.
  EXPECT_EQ(MessageOf<EZelScriptAssignError>([&] { I.AssignValue(ThreeAndHalf); }),
            "Assignment from TZelScriptFloat to TZelScriptInteger not possible");
  EXPECT_EQ(I.Value(), 3);
  TZelScriptString S(true);
  TZelScriptBoolean B(true);
  EXPECT_EQ(MessageOf<EZelScriptAssignError>([&] { S.AssignValue(B); }),
            "Assignment from TZelScriptBoolean to TZelScriptString not possible");
  EXPECT_EQ(MessageOf<EZelScriptAssignError>([&] { B.AssignValue(I); }),
            "Assignment from TZelScriptInteger to TZelScriptBoolean not possible");
}

TEST(ScriptValues, NonFiniteResultsAndTryExecute)
{
  // The tree is nothing but the variable, with no operator that could fail, so the error below
  // shows that Execute checks the final value itself.
  TZelScriptFloat X(true, std::numeric_limits<Extended>::infinity());
  X.SetName("x");
  TZelScriptValue *Vars[] = {&X};
  TZelScriptExpressionOwner E = ParseExpression("x", Vars);
  EXPECT_EQ(MessageOf<EZelScriptAnyMathError>([&] { E->Execute(); }), "Floating point error");
  // TryExecute turns a math fault into a null pointer, so its callers must test the result before
  // using it.
  EXPECT_EQ(E->TryExecute(), nullptr);
  X.SetValue(std::nan(""));
  EXPECT_EQ(E->TryExecute(), nullptr);
  X.SetValue(1);
  // With a finite value the same tree works again, and the result is the variable object itself,
  // not a new value.
  EXPECT_EQ(E->TryExecute(), &X);
  // Other errors pass through TryExecute.
  TZelScriptExpressionOwner Bad = ParseExpression("writeln(1)", {});
  EXPECT_THROW(Bad->TryExecute(), EZelScriptFunctionNoHandler);
  // The tree is unchanged after a fault and runs again.
  TZelScriptExpressionOwner Div = ParseExpression("7 div 0", {});
  EXPECT_EQ(Div->TryExecute(), nullptr);
  EXPECT_EQ(Div->TryExecute(), nullptr);
}

TEST(ScriptValues, VariablesOutliveTheTreesThatNameThem)
{
  auto X = std::make_unique<TZelScriptInteger>(true, 4);
  X->SetName("x");
  TZelScriptValue *Vars[] = {X.get()};
  // The name occurs three times in the tree, and the tree is destroyed at once. If it freed its
  // leaves, X would be deleted here and again by its unique_ptr.
  ParseExpression("x * x + x", Vars).reset();
  EXPECT_FALSE(X->OwnedByParent());
  EXPECT_EQ(EvalScript("x * x + x", Vars), "integer 20");
  EXPECT_EQ(X->Value(), 4);
}

TEST(ScriptValues, PromoteToFloatKeepsOneObject)
{
  TZelScriptInteger I(false, 5);
  TZelScriptFloat &F = I.PromoteToFloat();
  EXPECT_EQ(F.Value(), 5.0L);
  // The number is 2^53 + 1, which a double would round to 9007199254740992. SetValue works
  // although the value was made non-writeable, so that flag does not bind C++ callers.
  I.SetValue(9007199254740993); // exact in 64-bit significands, not in doubles
  // A second promotion returns the same object brought up to date, so a reference from an earlier
  // call changes its value along with it.
  EXPECT_EQ(&I.PromoteToFloat(), &F);
  EXPECT_EQ(F.Value(), 9007199254740993.0L);
  EXPECT_FALSE(F.Writeable());
}

TEST(ScriptValues, VirtualConstructor)
{
  for (const TClassInfo *C : {&TZelScriptInteger::StaticClassInfo(), &TZelScriptFloat::StaticClassInfo(),
                              &TZelScriptBoolean::StaticClassInfo(), &TZelScriptString::StaticClassInfo()}) {
    // No tree adopts this value, so the unique_ptr must free it, even though the value reports
    // that a parent owns it.
    std::unique_ptr<TZelScriptValue> V(CreateScriptValue(*C, true));
    EXPECT_EQ(&V->ClassInfo(), C);
    EXPECT_TRUE(V->Writeable());
    EXPECT_TRUE(V->OwnedByParent());
    EXPECT_FALSE(V->ValueAssigned());
  }
  std::unique_ptr<TZelScriptValue> S(CreateScriptValue(TZelScriptString::StaticClassInfo(), false));
  EXPECT_EQ(DescribeScriptValue(S.get()), "string ''");
  // The base value class and function classes have class info too, but this route refuses to build
  // them and throws instead of returning null.
  EXPECT_THROW(CreateScriptValue(TZelScriptValue::StaticClassInfo(), false), EInvalidOperation);
  EXPECT_THROW(CreateScriptValue(TZelScriptSin::StaticClassInfo(), false), EInvalidOperation);
}

TEST(ScriptValues, ValueListFindsNamesExactly)
{
  TZelScriptValueList List;
  auto *A = new TZelScriptInteger(true, 1);
  A->SetName("Speed");
  List.Add(A);
  EXPECT_EQ(List.FindByName("Speed"), A);
  // Variable lists compare names by exact case, unlike SearchFunctionShortName, for which "SIN"
  // and "sin" are the same function.
  EXPECT_EQ(List.FindByName("speed"), nullptr);
}

TEST(ScriptHandlers, PromotionAndNoHandlerMessages)
{
  // No handler takes an integer with a float, so the integer is promoted and the call is matched
  // again: 1.0 + 2.5 gives 3.5.
  EXPECT_EQ(EvalScript("1 + 2.5"), "float 3.5");
  // The message lists the classes after promotion, which is why the integer 1 appears as
  // TZelScriptFloat.
  EXPECT_EQ(EvalScript("1 + 'a'"),
            "EZelScriptFunctionNoHandler: Function \"add (+)\" is not defined for this "
            "combination of arguments: (TZelScriptFloat, TZelScriptString)");
  // The unevaluated branches of "if" show as "anything".
  EXPECT_EQ(EvalScript("if(1, 2, 3)"), "EZelScriptFunctionNoHandler: Function \"if\" is not defined for this "
                                       "combination of arguments: (TZelScriptFloat, anything, anything)");
}

TEST(ScriptHandlers, LookupIgnoresCase)
{
  TZelScriptFunctionHandlers &H = FunctionHandlers();
  EXPECT_EQ(H.SearchFunctionShortName("sin"), &TZelScriptSin::StaticClassInfo());
  EXPECT_EQ(H.SearchFunctionShortName("SIN"), &TZelScriptSin::StaticClassInfo());
  EXPECT_EQ(H.SearchFunctionShortName("sIn"), &TZelScriptSin::StaticClassInfo());
  EXPECT_EQ(H.SearchFunctionShortName("character_FROM_code"),
            &TZelScriptCharacterFromCode::StaticClassInfo());
  // A name that is not found gives null, not an exception. The lookup wants the whole short name,
  // so "sinus" fails although it begins with "sin".
  EXPECT_EQ(H.SearchFunctionShortName(""), nullptr);
  EXPECT_EQ(H.SearchFunctionShortName("sinus"), nullptr);
  // A function has two names: scripts call it by the short name "sin", while error messages use
  // the class name "sinus".
  EXPECT_EQ(FunctionClassName(TZelScriptSin::StaticClassInfo()), "sinus");
  EXPECT_EQ(FunctionClassName(TZelScriptMax::StaticClassInfo()), "max");
}

TEST(ScriptHandlers, RegistrationOrderAndCount)
{
  // 103 registrations of the control functions and the core library: one list
  // per function class, in order of first registration. Counted on a registry
  // holding only those two (the vector, array and image groups extend some lists).
  FreeFunctionHandlers();
  // Control functions go in first, and the index checks below depend on it: the sequence function
  // is list 0 and addition is list 7.
  RegisterControlHandlers();
  RegisterCoreHandlers();
  // A failed ASSERT returns from the test early, so the refill sits in a destructor. Without it,
  // later tests would run on the reduced registry.
  struct TRestore {
    ~TRestore() { InitializeZelmarScript(); }
  } Restore;
  const auto &Lists = FunctionHandlers().Lists();
  // This must be an ASSERT, because the code below indexes up to list 59. Further lists are
  // tolerated, and the sum covers the first 60.
  ASSERT_GE(Lists.Count(), 60u);
  std::size_t Count = 0;
  for (std::size_t i = 0; i < 60; i++)
    Count += Lists[i].Items.size();
  EXPECT_EQ(Count, 103u);
  EXPECT_EQ(Lists[0].FunctionClass, &TZelScriptSequence::StaticClassInfo());
  EXPECT_EQ(Lists[7].FunctionClass, &TZelScriptAdd::StaticClassInfo());
  EXPECT_EQ(Lists[59].FunctionClass, &TZelScriptDeg::StaticClassInfo());
  // A second registration that the first already accepts changes nothing.
  const TZelScriptHandlerList *Add;
  Integer Index;
  ASSERT_TRUE(FunctionHandlers().SearchFunctionClass(TZelScriptAdd::StaticClassInfo(), Add, Index));
  // Add points at the live list in the registry, so its size has to be saved as a number before
  // the second registration.
  const std::size_t Before = Add->Items.size();
  const TZelScriptValueClass Ints[] = {&TZelScriptInteger::StaticClassInfo(),
                                       &TZelScriptInteger::StaticClassInfo()};
  FunctionHandlers().RegisterHandler({}, TZelScriptAdd::StaticClassInfo(), Ints, false);
  EXPECT_EQ(Add->Items.size(), Before);
}

namespace {

// A test function evaluating only its first argument, to see matching of unevaluated ones.
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptTestFirstOnly)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptTestFirstOnly, "test_first_only", nullptr, "", 1, 0)

void ReturnFirst(const void *, TZelScriptFunction &, std::span<TZelScriptValue *const> A, TZelScriptValue *&R,
                 bool &P)
{
  // The result is the argument object itself, marked as borrowed, so the call must neither free it
  // nor write into it later.
  SetBorrowedResult(R, P, A[0]);
}

// Swaps between returning its argument and a new value, to check result reuse.
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptTestSwitch)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptTestSwitch, "test_switch", nullptr, "", -1, 0)

void Switch(const void *, TZelScriptFunction &, std::span<TZelScriptValue *const> A, TZelScriptValue *&R,
            bool &P)
{
  // The cast holds because the function is registered for TZelScriptInteger alone, and arguments
  // are matched before a handler runs.
  auto *I = static_cast<TZelScriptInteger *>(A[0]);
  // An even argument is returned as it is, and an odd one gives a new value ten times as large: 2
  // yields the argument, 3 yields 30.
  if (I->Value() % 2 == 0)
    SetBorrowedResult(R, P, I);
  else
    CreateResult<TZelScriptInteger>(R, P).SetValue(I->Value() * 10);
}

} // namespace

TEST(ScriptHandlers, UnevaluatedArgumentsMatchAnything)
{
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  const TZelScriptValueClass Classes[] = {I, I, I};
  // The handler must be registered before the expression is parsed, since a call of a function
  // without handlers is refused when it is built.
  FunctionHandlers().RegisterHandler({&ReturnFirst}, TZelScriptTestFirstOnly::StaticClassInfo(), Classes,
                                     false);
  // Three classes are registered, yet four arguments match, because those after the first are not
  // evaluated and have no class to compare.
  EXPECT_EQ(EvalScript("test_first_only(1, 2, 3, 4)"), "integer 1");
  EXPECT_EQ(
      EvalScript("test_first_only(1, 2)"),
      "EZelScriptFunctionNoHandler: Function \"test_first_only\" is not defined for this combination of "
      "arguments: (TZelScriptFloat, anything)");
}

TEST(ScriptHandlers, CachesSearchOncePerArgumentClasses)
{
  TZelScriptInteger X(true, 1);
  X.SetName("x");
  TZelScriptValue *Vars[] = {&X};
  TZelScriptExpressionOwner E = ParseExpression("x + 1", Vars);
  // The counter runs for the whole registry, so it is read after parsing and just before the loop;
  // other searches stay out of the difference.
  const Int64 Start = FunctionHandlers().SearchCount();
  for (int i = 0; i < 5; i++)
    E->Execute();
  EXPECT_EQ(FunctionHandlers().SearchCount() - Start, 1);

  // A promoted call searches twice the first time (failure cached too), then never.
  TZelScriptExpressionOwner P = ParseExpression("x + 1.5", Vars);
  // The first run searches for (integer, float), fails, promotes x and searches for (float,
  // float). Both outcomes are remembered, so the other four runs add nothing.
  const Int64 Start2 = FunctionHandlers().SearchCount();
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(static_cast<TZelScriptFloat *>(P->Execute())->Value(), 2.5L);
  EXPECT_EQ(FunctionHandlers().SearchCount() - Start2, 2);

  // The same result object is reused.
  TZelScriptValue *First = E->Execute();
  // The value changes but its class does not, so the cached handler and the result object both
  // stay. Anyone who needs an old result after another Execute must copy it first.
  X.SetValue(41);
  EXPECT_EQ(E->Execute(), First);
  EXPECT_EQ(static_cast<TZelScriptInteger *>(First)->Value(), 42);
}

TEST(ScriptHandlers, RepeatedFloatEvaluationMatchesTheFirst)
{
  // Evaluated again, a float expression skips the value objects: it must give
  // the bits a freshly parsed tree gives on its first evaluation.
  TZelScriptFloat A(true), B(true), C(true);
  TZelScriptInteger N(true);
  A.SetName("a");
  B.SetName("b");
  C.SetName("c");
  N.SetName("n");
  TZelScriptValue *Vars[] = {&A, &B, &C, &N};
  // The text mixes float and integer operands, calls and operators. sqrt(abs(a)) keeps negative
  // values of a in range, and 1 + n is not zero for the chosen n: 4, -3, 1, 11 and 1073741825.
  const std::string Text = "a * b + sin(c) - max(a, 2, n) / (1 + n) + lerp(0.5, a, b) - cos(a) ^ 2 + "
                           "(c % 0.75) * -b + sqrt(abs(a)) - min(c, 1) + deg(n) / 3";
  TZelScriptExpressionOwner Reused = ParseExpression(Text, Vars);
  struct TCase {
    Extended A, B, C;
    Int64 N;
  };
  const TCase Cases[] = {{1.5L, 2.5L, 0.25L, 3},
                         {-7.25L, 1e3L, 12.5L, -4},
                         {0, 0.1L, -3, 0},
                         {1e-30L, -1e30L, 77, 10},
                         {2.75L, 3.5L, 1e5L, 1 << 30}};
  TZelScriptValue *Result = nullptr;
  for (const TCase &Case : Cases) {
    A.SetValue(Case.A);
    B.SetValue(Case.B);
    C.SetValue(Case.C);
    N.SetValue(Case.N);
    // A new tree for each case makes its Execute a first evaluation, the reference that the reused
    // tree has to match.
    TZelScriptExpressionOwner Fresh = ParseExpression(Text, Vars);
    const Extended Expected = static_cast<TZelScriptFloat *>(Fresh->Execute())->Value();
    // Two rounds make sure that even the first case is evaluated again by the reused tree, whose
    // first run would otherwise be the one compared.
    for (int Round = 0; Round < 2; Round++) {
      TZelScriptValue *R = Reused->Execute();
      if (!Result)
        Result = R;
      EXPECT_EQ(R, Result); // one result object throughout
      EXPECT_EQ(static_cast<TZelScriptFloat *>(R)->Value(), Expected) << Case.A;
    }
  }
  // A NaN on the way is still caught at the end.
  A.SetValue(-1);
  C.SetValue(std::numeric_limits<Extended>::quiet_NaN());
  EXPECT_THROW(Reused->Execute(), EZelScriptAnyMathError);
  C.SetValue(0.5L);
  // The fault leaves nothing behind in the tree: with c back at 0.5 the same object evaluates
  // normally.
  EXPECT_NO_THROW(Reused->Execute());
}

TEST(ScriptHandlers, FloatCodesMatchTheHandlersForEveryOperandKind)
{
  // Float and integer variables, integer constants, calls of + - * / on two
  // float variables (computed in place by their caller) and other calls, on
  // either side; the result must be the bits of a fresh tree's first evaluation.
  TZelScriptFloat A(true), B(true), C(true);
  TZelScriptInteger N(true);
  A.SetName("a");
  B.SetName("b");
  C.SetName("c");
  N.SetName("n");
  TZelScriptValue *Vars[] = {&A, &B, &C, &N};
  // Mirrored pairs such as "n - a * b" and "a * b - n" put each operand kind on both sides, since
  // subtraction and division would expose swapped operands.
  const char *Texts[] = {
      "a * b",
      "a - b",
      "a / b",
      "a + b",
      "(a + b) * (a - b)",
      "a / b - c * a",
      "sin(a * b)",
      "cos(a - c) / b",
      "n - a * b",
      "a * b - n",
      "n / a",
      "a / n",
      "2 - a",
      "a - 2",
      "(a / b) / (c / a)",
      "a - sin(b)",
      "sin(b) - a",
      "n - sin(b)",
      "sin(b) / n",
      "sin(a) * cos(b)",
      "a * b * c * n",
      "a * b + c * a + b / c",
      "-(a * b)",
      "sqrt(abs(a / c))",
      "max(a * b, c, n)",
      "lerp(a / b, c - a, n * c)",
      "(a * b) ^ 2",
      "(a * b) % (c + 1)",
      "a * b + sin(c)",
      "sin(c) - a / b",
      "n * sin(a)",
      "sin(a) * cos(b)",
      "sin(cos(a))",
      "max(sin(a), a * b, n)",
      "a + sin(b) + c",
  };
  struct TCase {
    Extended A, B, C;
    Int64 N;
  };
  // The last case lies far beyond the range of a double. There a * b would be about -1e8000, more
  // than an 80-bit float can hold, so error outcomes are compared as well as values.
  const TCase Cases[] = {{1.5L, 2.5L, 0.25L, 3},       {-7.25L, 1e3L, 12.5L, -4},
                         {0.1L, 3, 1e-300L, 7},        {1e-30L, -1e30L, 77, 10},
                         {2.75L, 3.5L, 1e5L, 1 << 30}, {1e4000L, -1e4000L, 0.5L, 2}};
  for (const char *Text : Texts) {
    TZelScriptExpressionOwner Reused = ParseExpression(Text, Vars);
    for (const TCase &Case : Cases) {
      A.SetValue(Case.A);
      B.SetValue(Case.B);
      C.SetValue(Case.C);
      N.SetValue(Case.N);
      // Outcomes as text (value or error) and, for floats, the exact bits.
      auto Outcome = [](TZelScriptExpression &E, Extended &Bits) {
        try {
          TZelScriptValue *V = E.Execute();
          // Bits is written for float results alone. After an error or another type it keeps the
          // caller's 0 on both sides, and the text decides.
          if (auto F = dynamic_cast<TZelScriptFloat *>(V))
            Bits = F->Value();
          return DescribeScriptValue(V);
        } catch (const EZelScriptError &Error) {
          // Errors are turned into text, so the reused tree must fail with the same class and
          // message as the fresh one.
          return Error.ClassName() + ": " + Error.Message();
        }
      };
      TZelScriptExpressionOwner Fresh = ParseExpression(Text, Vars);
      Extended Expected = 0;
      const std::string ExpectedText = Outcome(*Fresh, Expected);
      for (int Round = 0; Round < 2; Round++) {
        Extended Got = 0;
        // The text comes first because it covers errors, but it may show fewer digits than the
        // value has; the next check compares the numbers themselves.
        EXPECT_EQ(Outcome(*Reused, Got), ExpectedText) << Text << " a=" << Case.A;
        EXPECT_EQ(Got, Expected) << Text << " a=" << Case.A;
      }
    }
  }
}

TEST(ScriptHandlers, ResultKindChangesDoNotOverwriteBorrowedValues)
{
  FunctionHandlers().RegisterHandler({&Switch}, TZelScriptTestSwitch::StaticClassInfo(),
                                     std::vector<TZelScriptValueClass>{&TZelScriptInteger::StaticClassInfo()},
                                     false);
  TZelScriptInteger X(true, 2);
  X.SetName("x");
  TZelScriptValue *Vars[] = {&X};
  TZelScriptExpressionOwner E = ParseExpression("test_switch(x)", Vars);
  EXPECT_EQ(E->Execute(), &X);
  // The result slot still points at X from the previous run. If the handler reused that slot for
  // its new value, 30 would be written into the variable.
  X.SetValue(3);
  TZelScriptValue *R = E->Execute();
  EXPECT_NE(R, &X);
  EXPECT_EQ(static_cast<TZelScriptInteger *>(R)->Value(), 30);
  EXPECT_EQ(X.Value(), 3);
  // Going back to an even number checks the other direction: the slot that held an owned value
  // must again give X itself.
  X.SetValue(4);
  EXPECT_EQ(E->Execute(), &X);
}

TEST(ScriptHandlers, CreateValueIfNeeded)
{
  TZelScriptValue *V = nullptr;
  bool Parent = false;
  CreateValueIfNeeded(V, Parent, TZelScriptFloat::StaticClassInfo());
  ASSERT_NE(V, nullptr);
  EXPECT_TRUE(Parent);
  EXPECT_FALSE(V->Writeable());
  TZelScriptValue *Same = V;
  // The slot already holds an owned value of the wanted class, so it is kept and the pointer does
  // not change.
  CreateValueIfNeeded(V, Parent, TZelScriptFloat::StaticClassInfo());
  EXPECT_EQ(V, Same);
  // Another class is wanted, so the float is replaced by a string value. The pointer in Same is
  // not used from here on.
  CreateValueIfNeeded(V, Parent, TZelScriptString::StaticClassInfo());
  EXPECT_EQ(V->ClassName(), "TZelScriptString");
  // A borrowed value is dropped, not freed.
  TZelScriptInteger Borrowed(true);
  TZelScriptValue *B = &Borrowed;
  bool NotOwned = false;
  // The class already matches, but the value is not owned, so a new one is made anyway. The flag
  // then turns true, as the slot now holds an owned value.
  CreateValueIfNeeded(B, NotOwned, TZelScriptInteger::StaticClassInfo());
  EXPECT_NE(B, &Borrowed);
  EXPECT_TRUE(NotOwned);
  // The created values belong to no call here, so the test frees them itself. Borrowed lives on
  // the stack and must not be passed to this function.
  FreeOwnedExpression(B);
  FreeOwnedExpression(V);
}

namespace {
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptTestUnregistered)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptTestUnregistered, "test_unregistered", nullptr, "", -1, 0)
} // namespace

TEST(ScriptHandlers, CallsWithoutHandlersAreRefused)
{
  TZelScriptExpression *One[] = {new TZelScriptInteger(false, 1)};
  // The refusal comes from the constructor, so a function with no handlers fails when the tree is
  // built, not when it runs.
  EXPECT_EQ(MessageOf<EZelScriptFunctionNoHandler>([&] { TZelScriptTestUnregistered F(One); }),
            "No handler defined for function \"test_unregistered\"");
  // The writeable check names the argument and the function.
  TZelScriptExpression *Args[] = {new TZelScriptInteger(false, 1), new TZelScriptInteger(false, 2)};
  // Arguments are counted from 0. The left operand was made with false, meaning not writeable,
  // which is what the constructor rejects.
  EXPECT_EQ(MessageOf<EZelScriptFunctionArgumentsError>([&] { TZelScriptAssignment A(Args); }),
            "Argument 0 of function assignment (:=) must be a writeable operand (but is not)");
}
