/*
 * Evaluates the control flow of scripts, and finds and starts named user functions. A handler gets
 * the arguments evaluated ahead of it in Args and calls Evaluate itself on those in F.Arguments()
 * that depend on a condition or repeat. Results are lent from the evaluated expressions, except
 * for a new false boolean where no body ran. RegisterControlHandlers ties the handlers to argument
 * types, on which their unchecked casts of Args rest. Running a program's function by name goes
 * through FindFunction to the inline ExecuteFunction in the header, which binds the parameters.
 */
#include "engine/script/script_control.h"

#include "engine/base/format.h"
#include "engine/base/string_utils.h"

namespace zelmar {

// The number before the last must agree with the handler: it is how many leading arguments the
// handler takes from Args, with -1 where it takes them all. The last number is 1 for the two
// functions that write to their first argument.
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSequence, "", "sequence (;)", ";", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptAssignment, "", "assignment (:=)", ":=", -1, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptIf, "if", nullptr, "", 1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptWhen, "when", nullptr, "", 1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptWhile, "while", nullptr, "", 0, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptFor, "for", nullptr, "", 3, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCoalesce, "coalesce", nullptr, "", 0, 0)

namespace {

using TArgs = std::span<TZelScriptValue *const>;

void SetFalseResult(TZelScriptValue *&AResult, bool &ParentOfResult)
{
  CreateResult<TZelScriptBoolean>(AResult, ParentOfResult).SetValue(false);
}

void HandleSequence(const void *, TZelScriptFunction &, TArgs Args, TZelScriptValue *&AResult,
                    bool &ParentOfResult)
{
  SetBorrowedResult(AResult, ParentOfResult, Args.back());
}

void HandleAssignment(const void *, TZelScriptFunction &, TArgs Args, TZelScriptValue *&AResult,
                      bool &ParentOfResult)
{
  // The target's own AssignValue decides which sources it accepts; the target is then the result,
  // so an enclosing expression sees the value as stored.
  Args[0]->AssignValue(*Args[1]);
  SetBorrowedResult(AResult, ParentOfResult, Args[0]);
}

void HandleIf(const void *, TZelScriptFunction &F, TArgs Args, TZelScriptValue *&AResult,
              bool &ParentOfResult)
{
  const bool Condition = static_cast<TZelScriptBoolean *>(Args[0])->Value();
  // Only the chosen branch is evaluated, so side effects of the other never happen.
  SetBorrowedResult(AResult, ParentOfResult, F.Arguments()[Condition ? 1 : 2]->Evaluate());
}

void HandleWhen(const void *, TZelScriptFunction &F, TArgs Args, TZelScriptValue *&AResult,
                bool &ParentOfResult)
{
  if (static_cast<TZelScriptBoolean *>(Args[0])->Value())
    SetBorrowedResult(AResult, ParentOfResult, F.Arguments()[1]->Evaluate());
  else
    SetFalseResult(AResult, ParentOfResult);
}

void HandleWhile(const void *, TZelScriptFunction &F, TArgs, TZelScriptValue *&AResult, bool &ParentOfResult)
{
  TZelScriptBudgetScope Budget;
  TZelScriptValue *Body = nullptr;
  // The condition is evaluated afresh before each pass, so its type is tested here each time too.
  for (;;) {
    TZelScriptValue *Condition = F.Arguments()[0]->Evaluate();
    if (!Condition->ClassInfo().InheritsFrom(TZelScriptBoolean::StaticClassInfo()))
      throw EZelScriptError("\"while\" function \"condition\" must return a boolean value");
    if (!static_cast<TZelScriptBoolean *>(Condition)->Value())
      break;
    ScriptLoopIteration();
    // Only the last pass's value is kept, as a pointer, and it must outlive the final evaluation
    // of the condition.
    Body = F.Arguments()[1]->Evaluate();
  }
  if (Body)
    SetBorrowedResult(AResult, ParentOfResult, Body);
  else
    SetFalseResult(AResult, ParentOfResult);
}

void HandleFor(const void *, TZelScriptFunction &F, TArgs Args, TZelScriptValue *&AResult,
               bool &ParentOfResult)
{
  TZelScriptBudgetScope Budget;
  auto &Variable = static_cast<TZelScriptInteger &>(*Args[0]);
  // The bounds are narrowed to their low 32 bits; the counter is wider, so a
  // last value of the 32-bit maximum still ends the loop.
  const Int64 First = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(static_cast<TZelScriptInteger *>(Args[1])->Value())));
  const Int64 Last = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(static_cast<TZelScriptInteger *>(Args[2])->Value())));
  TZelScriptValue *Body = nullptr;
  for (Int64 Counter = First; Counter <= Last; Counter++) {
    ScriptLoopIteration();
    // The variable is set from Counter on each pass, so a body that writes to it cannot skip or
    // repeat passes. From 1 to 3 it is left at 3, not 4, if the body leaves it alone; with First
    // above Last it is never written.
    Variable.SetValue(Counter);
    Body = F.Arguments()[3]->Evaluate();
  }
  if (Body)
    SetBorrowedResult(AResult, ParentOfResult, Body);
  else
    SetFalseResult(AResult, ParentOfResult);
}

void HandleCoalesce(const void *, TZelScriptFunction &F, TArgs, TZelScriptValue *&AResult,
                    bool &ParentOfResult)
{
  const auto &Arguments = F.Arguments();
  // Stops at the first non-empty string, leaving later arguments unevaluated. With three
  // arguments, 0 and 1 are tested here and 2 is the fallback, returned even when empty. The index
  // in the error message counts from 0.
  for (std::size_t i = 0; i + 1 < Arguments.size(); i++) {
    TZelScriptValue *V = Arguments[i]->Evaluate();
    if (!V->ClassInfo().InheritsFrom(TZelScriptString::StaticClassInfo()))
      throw EZelScriptError(
          Format("Invalid type conversion: argument %d of \"coalesce\" must be a string, but is %s",
                 {Integer(i), V->ClassName()}));
    if (!static_cast<TZelScriptString *>(V)->Value().empty()) {
      SetBorrowedResult(AResult, ParentOfResult, V);
      return;
    }
  }
  SetBorrowedResult(AResult, ParentOfResult, Arguments.back()->Evaluate());
}

} // namespace

TZelScriptUserFunction::~TZelScriptUserFunction()
{
  // Copying is deleted in the class, so no second object can free the same Body.
  FreeOwnedExpression(Body);
}

Integer TZelScriptUserFunctionList::IndexOfName(std::string_view Name) const
{
  // The name as written is the usual case: compared as bytes first (a short
  // loop; a library call would cost more than the names' few bytes).
  const auto SameBytes = [](std::string_view A, std::string_view B) {
    for (std::size_t i = 0; i < A.size(); i++)
      if (A[i] != B[i])
        return false;
    return true;
  };
  for (std::size_t i = 0; i < size(); i++) {
    const std::string &Candidate = (*this)[i]->Name;
    // The length test comes first because SameBytes indexes B up to A's length; ignoring ASCII
    // case never changes a length, so it rejects no match. The earliest entry wins even over a
    // later exact one: with "Run" then "run", looking up "run" gives 0.
    if (Candidate.size() == Name.size() && (SameBytes(Candidate, Name) || SameTexts(Candidate, Name, true)))
      return Integer(i);
  }
  return -1;
}

void TZelScriptProgram::ExecuteFunction(const std::string &FunctionName,
                                        std::span<TZelScriptValue *const> Parameters,
                                        bool IgnoreMissingFunction)
{
  TZelScriptUserFunction *Function = FindFunction(FunctionName);
  if (Function == nullptr) {
    if (IgnoreMissingFunction)
      return;
    throw EZelScriptMissingFunction(Format("ZelmarScript function \"%s\" is not defined", {FunctionName}));
  }
  ExecuteFunction(*Function, FunctionName, Parameters);
}

TZelScriptUserFunction *TZelScriptProgram::FindFunction(std::string_view Name) const
{
  const Integer Index = Functions.IndexOfName(Name);
  // The list holds unique_ptrs, so this pointer survives growth of the vector but not removal of
  // the entry.
  return Index == -1 ? nullptr : Functions[Index].get();
}

void TZelScriptProgram::RaiseParameterCount(const TZelScriptUserFunction &Function,
                                            std::string_view FunctionName, std::size_t Count)
{
  throw EZelScriptError(
      Format("ZelmarScript function \"%s\" requires %d parameters, but passed %d parameters",
             {std::string(FunctionName), QWord(Function.Parameters.Count()), QWord(Count)}));
}

void RegisterControlHandlers()
{
  TZelScriptFunctionHandlers &H = FunctionHandlers();
  const TZelScriptValueClass V = &TZelScriptValue::StaticClassInfo();
  const TZelScriptValueClass B = &TZelScriptBoolean::StaticClassInfo();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  const TZelScriptValueClass S = &TZelScriptString::StaticClassInfo();
  H.RegisterHandler({&HandleSequence}, TZelScriptSequence::StaticClassInfo(), std::vector{V}, true);
  // Static, so its address stays valid after this function returns.
  static constexpr TZelScriptFloatKernel AssignKernel{TZelScriptFloatKernel::foAssign};
  H.RegisterHandler({&HandleAssignment, nullptr, &AssignKernel}, TZelScriptAssignment::StaticClassInfo(),
                    std::vector{V, V}, false);
  H.RegisterHandler({&HandleIf}, TZelScriptIf::StaticClassInfo(), std::vector{B, V, V}, false);
  H.RegisterHandler({&HandleWhen}, TZelScriptWhen::StaticClassInfo(), std::vector{B, V}, false);
  H.RegisterHandler({&HandleWhile}, TZelScriptWhile::StaticClassInfo(), std::vector{B, V}, false);
  H.RegisterHandler({&HandleFor}, TZelScriptFor::StaticClassInfo(), std::vector{I, I, I, V}, false);
  H.RegisterHandler({&HandleCoalesce}, TZelScriptCoalesce::StaticClassInfo(), std::vector{S}, true);
}

} // namespace zelmar
