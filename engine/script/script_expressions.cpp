/*
 * Runs script expressions and implements the scalar values they work on. Execute takes one of two
 * paths: a float routine called directly when its guards hold, or Evaluate inside a budget scope;
 * both turn a NaN or infinite float result into a script error. TryExecute and the As methods sit
 * on top of it and replace some of those errors with null or a default. ScriptLoopIteration counts
 * into the single Budget that nested executions share, and only the opening of an outermost scope
 * resets it.
 */
#include "engine/script/script_expressions.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

// The running execution's budget. Main thread only, like the rest of the language.
struct TBudget {
  // Number of TZelScriptBudgetScope objects alive; the one that finds 0 here starts a fresh
  // budget.
  int Depth = 0;
  Int64 Iterations = 0;
  // Deadline has a meaning only while this is true.
  bool Timed = false;
  std::chrono::steady_clock::time_point Deadline;
};
constinit TBudget Budget;

/* The loop and time budgets of the running execution. */
Int64 MaxLoopIterations()
{
  const TZelmarLimits &L = Limits();
  // Taking the minimum means a scene scope can lower the script limit but not raise it: with
  // limits of 1000 and 200 the result is 200 inside a scene scope and 1000 outside; with 1000 and
  // 5000 it is 1000 in both.
  return detail::SceneScriptBudgetDepth > 0
             ? std::min(L.ScriptMaxLoopIterations, L.SceneScriptMaxLoopIterations)
             : L.ScriptMaxLoopIterations;
}
Double MaxExecuteSeconds()
{
  const TZelmarLimits &L = Limits();
  return detail::SceneScriptBudgetDepth > 0
             ? std::min(L.ScriptMaxExecuteSeconds, L.SceneScriptMaxEventSeconds)
             : L.ScriptMaxExecuteSeconds;
}

} // namespace

namespace detail {
constinit int SceneScriptBudgetDepth = 0;
} // namespace detail

namespace detail {
// This class and TZelScriptValue are abstract, so they have no creation hook; the concrete kinds
// below pass CreateValue.
constinit TClassInfo ZelScriptExpressionClass("TZelScriptExpression", nullptr, nullptr,
                                              &detail::IsInstanceOf<TZelScriptExpression>);
constinit TClassInfo ZelScriptValueClass("TZelScriptValue", &ZelScriptExpressionClass, nullptr,
                                         &detail::IsInstanceOf<TZelScriptValue>);
constinit TClassInfo ZelScriptParameterValueClass("TZelScriptParameterValue", &ZelScriptValueClass,
                                                  &detail::CreateValue<TZelScriptParameterValue>,
                                                  &detail::IsInstanceOf<TZelScriptParameterValue>);
constinit TClassInfo ZelScriptIntegerClass("TZelScriptInteger", &ZelScriptValueClass,
                                           &detail::CreateValue<TZelScriptInteger>,
                                           &detail::IsInstanceOf<TZelScriptInteger>);
constinit TClassInfo ZelScriptFloatClass("TZelScriptFloat", &ZelScriptValueClass,
                                         &detail::CreateValue<TZelScriptFloat>,
                                         &detail::IsInstanceOf<TZelScriptFloat>);
constinit TClassInfo ZelScriptBooleanClass("TZelScriptBoolean", &ZelScriptValueClass,
                                           &detail::CreateValue<TZelScriptBoolean>,
                                           &detail::IsInstanceOf<TZelScriptBoolean>);
constinit TClassInfo ZelScriptStringClass("TZelScriptString", &ZelScriptValueClass,
                                          &detail::CreateValue<TZelScriptString>,
                                          &detail::IsInstanceOf<TZelScriptString>);
} // namespace detail

TZelScriptMessage ScriptMessageHandler = nullptr;

// TZelScriptBudgetScope -----------------------------------------------------

TZelScriptBudgetScope::TZelScriptBudgetScope()
{
  // Resetting only at depth 0 keeps one total across nesting: if an expression has looped 600
  // times and then executes another that loops 500 times, the count reaches 1100 rather than
  // restarting.
  if (Budget.Depth++ == 0) {
    Budget.Iterations = 0;
    Budget.Timed = false;
  }
}

TZelScriptBudgetScope::~TZelScriptBudgetScope()
{
  // Also reached when an execution throws, so the depth returns to 0 and the next outermost scope
  // resets the counters.
  --Budget.Depth;
}

void ScriptLoopIteration()
{
  const Int64 n = ++Budget.Iterations;
  // The iteration equal to the limit still passes; the next one throws. The limit is looked up
  // afresh on each iteration, so a scene scope opened midway takes effect at once.
  if (n > MaxLoopIterations())
    throw EZelScriptLimitError(
        Format("ZelmarScript execution exceeded %d loop iterations", {MaxLoopIterations()}));
  // The clock is read only by executions that loop, and then every 1024 iterations.
  if ((n & 1023) == 1) {
    const auto Now = std::chrono::steady_clock::now();
    // The clock is read at iterations 1, 1025, 2049 and so on. The first reading only sets the
    // deadline, so time spent before the first loop iteration is not counted, and the deadline
    // then stays fixed for the rest of the execution.
    if (!Budget.Timed) {
      Budget.Timed = true;
      Budget.Deadline = Now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(MaxExecuteSeconds()));
    } else if (Now > Budget.Deadline)
      throw EZelScriptLimitError("ZelmarScript execution exceeded " + FloatToStrWithDot(MaxExecuteSeconds()) +
                                 " seconds");
  }
}

void CheckScriptStringLength(std::size_t Length)
{
  // A string of exactly the limit passes.
  if (Length > static_cast<QWord>(Limits().ScriptMaxStringLength))
    throw EZelScriptLimitError(Format("ZelmarScript string of %d bytes exceeds the limit of %d bytes",
                                      {QWord(Length), Limits().ScriptMaxStringLength}));
}

// TZelScriptExpression --------------------------------------------------------

TZelScriptValue *TZelScriptExpression::Execute()
{
  if (FloatCodeApplies()) {
    // Nothing inside loops or raises: no budget, and the check is made on
    // the number in its register rather than on the stored 80-bit value.
    const Extended V = FFloatCode(*this);
    // The number is stored before it is checked, so when the error is raised FFloatResult, which
    // for an assignment is its target, already holds the NaN or infinity.
    FFloatResult->SetValue(V);
    // V - V is 0, or NaN when V is infinite or NaN (std::isfinite would load the 80-bit
    // maximum).
    if (__builtin_isnan(V - V)) [[unlikely]]
      throw EZelScriptAnyMathError("Floating point error");
    return FFloatResult;
  }
  return ExecuteThroughEvaluate();
}

bool TZelScriptExpression::FloatCodeAppliesWithFloats(
    std::span<const TZelScriptParameterValue *const> Floats) const
{
  if (!FFloatCode)
    return false;
  // Looks at the guards alone and not at what is bound now, which is why the answer stays true for
  // later bindings. A routine reading x and y fails for Floats holding only x, and any integer
  // guard fails too; a routine without guards passes.
  for (std::uint32_t i = 0; i < FFloatGuardsCount; i++) {
    const TFloatGuard &G = FFloatGuards[i];
    if (G.BoundKind != TZelScriptNumberKind::nkFloat ||
        std::find(Floats.begin(), Floats.end(), G.Parameter) == Floats.end())
      return false;
  }
  return true;
}

void TZelScriptExpression::RaiseFloatError()
{
  throw EZelScriptAnyMathError("Floating point error");
}

TZelScriptValue *TZelScriptExpression::ExecuteThroughEvaluate()
{
  // Declared outside the try so that the budget stays open for the whole evaluation and closes on
  // every way out.
  TZelScriptBudgetScope Scope;
  TZelScriptValue *Result;
  try {
    Result = Evaluate();
  } catch (const EDivByZero &E) {
    // Only division faults are translated; script errors raised inside Evaluate, such as an
    // exceeded limit, pass through with their own class.
    throw EZelScriptAnyMathError(Format("Integer error %s: %s", {E.ClassName(), E.Message()}));
  }
  // Every floating-point exception is masked (the C++ default, never changed
  // in the engine), so the flags a fault leaves only record and never trap:
  // nothing to clear here, and reading them would cost more than a small
  // expression's whole evaluation.
  if (Result && Result->IsFloatValue() && !static_cast<TZelScriptFloat *>(Result)->IsFinite())
    throw EZelScriptAnyMathError("Floating point error");
  return Result;
}

TZelScriptValue *TZelScriptExpression::TryExecute()
{
  try {
    return Execute();
  } catch (const EZelScriptAnyMathError &) {
    // An exceeded limit or an unbound parameter is not a math error, so it still reaches the
    // caller.
    return nullptr;
  }
}

namespace {

template <class TKind, class TResult>
TResult ExecuteAs(TZelScriptExpression &E, const TResult &Default, const char *KindName)
{
  TZelScriptValue *V;
  try {
    V = E.Execute();
  } catch (const EZelScriptError &Error) {
    WriteWarning("ZelmarScript", "Error when executing ZelmarScript expression: " + Error.Message());
    return Default;
  }
  // The cast demands the exact kind: an expression yielding the integer 3 gives AsFloat its
  // Default and a warning, not 3.0. A null result fails the cast as well. The value is returned as
  // a copy, so it outlives the borrowed result.
  if (auto K = dynamic_cast<TKind *>(V))
    return K->Value();
  WriteWarning("ZelmarScript", std::string("ZelmarScript expression result is not ") + KindName);
  return Default;
}

} // namespace

Extended TZelScriptExpression::AsFloat(Extended Default)
{
  return ExecuteAs<TZelScriptFloat>(*this, Default, "float");
}

Int64 TZelScriptExpression::AsInt(Int64 Default)
{
  return ExecuteAs<TZelScriptInteger>(*this, Default, "int");
}

std::string TZelScriptExpression::AsString(const std::string &Default)
{
  return ExecuteAs<TZelScriptString>(*this, Default, "string");
}

bool TZelScriptExpression::AsBool(bool Default)
{
  return ExecuteAs<TZelScriptBoolean>(*this, Default, "boolean");
}

void FreeOwnedExpression(TZelScriptExpression *Expression)
{
  if (!Expression)
    return;
  // Only values can be exempt from deletion; every other node is deleted.
  if (auto V = dynamic_cast<TZelScriptValue *>(Expression); V && !V->OwnedByParent())
    return;
  delete Expression;
}

// Values ----------------------------------------------------------------------

TZelScriptValue *CreateScriptValue(const TClassInfo &ValueClass, bool Writeable)
{
  // Must come before the static_cast below, which is valid only for descendants of
  // TZelScriptValue.
  if (!ValueClass.InheritsFrom(detail::ZelScriptValueClass))
    throw EInvalidOperation(Format("CreateScriptValue: %s is no script value class", {ValueClass.Name()}));
  auto *V = static_cast<TZelScriptValue *>(ValueClass.Create());
  // The creation hooks construct with Writeable false, so the requested flag has to be set
  // afterwards.
  V->SetWriteable(Writeable);
  return V;
}

void TZelScriptValue::RaiseAssignError(const TZelScriptValue &Source) const
{
  throw EZelScriptAssignError(
      Format("Assignment from %s to %s not possible", {Source.ClassName(), ClassName()}));
}

TZelScriptValue *TZelScriptParameterValue::Evaluate()
{
  if (!FValue)
    throw EZelScriptError(Format("ZelmarScript parameter \"%s\" is not bound", {Name()}));
  // Returns the result of the bound value itself. A number bound through SetSingleValue is not
  // consulted here.
  return FValue->Evaluate();
}

void TZelScriptParameterValue::AssignValue(TZelScriptValue &Source)
{
  if (!FValue)
    throw EZelScriptError(Format("ZelmarScript parameter \"%s\" is not bound", {Name()}));
  // Writes through to the bound value, so the caller's variable changes.
  FValue->AssignValue(Source);
}

TZelScriptInteger::~TZelScriptInteger()
{
  // Defined here because TZelScriptFloat is still an incomplete type where the header declares
  // this class.
  delete FPromotedFloat;
}

void TZelScriptInteger::AssignValue(TZelScriptValue &Source)
{
  // Nothing is converted: even the float 2.0 raises. An unevaluated TZelScriptParameterValue fails
  // the cast too, here and in the other kinds, so pass the result of its Evaluate.
  if (auto I = dynamic_cast<TZelScriptInteger *>(&Source))
    SetValue(I->Value());
  else
    RaiseAssignError(Source);
}

TZelScriptFloat &TZelScriptInteger::PromoteToFloat()
{
  if (!FPromotedFloat)
    FPromotedFloat = new TZelScriptFloat(false);
  // Refreshed on each call because FValue may have changed. The object is shared: after promoting
  // 3, then setting 5 and promoting again, a reference kept from the first call also reads 5.0.
  FPromotedFloat->SetValue(static_cast<Extended>(FValue));
  return *FPromotedFloat;
}

bool TZelScriptFloat::IsFinite() const
{
  // The x87 extended format: a 64-bit significand, then the sign and the
  // 15-bit exponent, all ones for infinities and NaNs. Loading the whole
  // 80-bit value into a register would cost more than an addition.
  static_assert(std::numeric_limits<Extended>::digits == 64 && std::endian::native == std::endian::little);
  std::uint16_t SignAndExponent;
  std::memcpy(&SignAndExponent, reinterpret_cast<const unsigned char *>(&FValue) + 8, sizeof SignAndExponent);
  // The mask drops the sign bit. For 1.0 the field is 0x3FFF, so it is finite; for negative
  // infinity it is 0xFFFF, which masks to 0x7FFF and is not.
  return (SignAndExponent & 0x7FFF) != 0x7FFF;
}

void TZelScriptFloat::AssignValue(TZelScriptValue &Source)
{
  // Integers widen to float here, while TZelScriptInteger refuses floats.
  if (auto F = dynamic_cast<TZelScriptFloat *>(&Source))
    SetValue(F->Value());
  else if (auto I = dynamic_cast<TZelScriptInteger *>(&Source))
    SetValue(static_cast<Extended>(I->Value()));
  else
    RaiseAssignError(Source);
}

void TZelScriptBoolean::AssignValue(TZelScriptValue &Source)
{
  if (auto B = dynamic_cast<TZelScriptBoolean *>(&Source))
    SetValue(B->Value());
  else
    RaiseAssignError(Source);
}

void TZelScriptString::SetConcatenation(std::string_view A, std::string_view B)
{
  const char *Begin = FValue.data(), *End = FValue.data() + FValue.size();
  const auto Inside = [&](std::string_view S) { return !S.empty() && S.data() >= Begin && S.data() < End; };
  // A view into FValue would be overwritten by assign before it is read. With FValue "cd", A "ab"
  // and B viewing FValue, the direct way would give "abab"; building a temporary first gives
  // "abcd".
  if (Inside(A) || Inside(B))
    FValue = std::string(A) + std::string(B);
  else {
    FValue.assign(A);
    FValue.append(B);
  }
  // FValue was changed without SetValue, so the flag must be set by hand.
  SetValueAssigned(true);
}

void TZelScriptString::AssignValue(TZelScriptValue &Source)
{
  if (auto S = dynamic_cast<TZelScriptString *>(&Source))
    SetValue(S->Value());
  else
    RaiseAssignError(Source);
}

// Lists -----------------------------------------------------------------------

void TZelScriptExpressionList::FreeContents()
{
  // Iterates by reference so that the nulls land in the list, which makes a second call harmless.
  // An owned node may appear only once, or it would be deleted twice.
  for (auto &E : *this) {
    FreeOwnedExpression(E);
    E = nullptr;
  }
}

TZelScriptValueList::~TZelScriptValueList()
{
  // Deletes without asking OwnedByParent, so a value that also sits in an expression tree needs
  // that flag false to avoid a second delete.
  if (FOwnsObjects)
    for (TZelScriptValue *V : FItems)
      delete V;
}

TZelScriptValue *TZelScriptValueList::FindByName(const std::string &Name) const
{
  // Unnamed values have an empty name, so searching for an empty string finds the first of them.
  for (TZelScriptValue *V : FItems)
    if (V->Name() == Name)
      return V;
  return nullptr;
}

} // namespace zelmar
