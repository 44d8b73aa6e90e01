#pragma once
// ZelmarScript control functions (sequence, assignment, if, when, while, for,
// coalesce), whose handlers choose which arguments to evaluate, and programs:
// named user functions with parameters, run by ExecuteFunction.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/script_functions.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EZelScriptMissingFunction, EZelScriptError)

ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSequence)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptAssignment)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptIf)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptWhen)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptWhile)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptFor)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCoalesce)

/* A named entry point of a program. */
class TZelScriptUserFunction {
public:
  TZelScriptUserFunction() = default;
  ~TZelScriptUserFunction();
  TZelScriptUserFunction(const TZelScriptUserFunction &) = delete;
  TZelScriptUserFunction &operator=(const TZelScriptUserFunction &) = delete;

  std::string Name;
  /* One writeable TZelScriptParameterValue per parameter, in declaration order. */
  TZelScriptValueList Parameters;
  /* Owned; released with FreeOwnedExpression. */
  TZelScriptExpression *Body = nullptr;
};

class TZelScriptUserFunctionList : public std::vector<std::unique_ptr<TZelScriptUserFunction>> {
public:
  /* The first function whose Name equals Name ignoring ASCII case, or -1. */
  Integer IndexOfName(std::string_view Name) const;
};

class TZelScriptProgram {
public:
  TZelScriptUserFunctionList Functions;
  /* Given to every expression of the program. */
  TZelScriptEnvironment &Environment() { return FEnvironment; }

  /* Runs the named user function (name ignoring ASCII case) with Parameters
     bound by reference, through Execute. A missing function is ignored when
     IgnoreMissingFunction, else raises EZelScriptMissingFunction; a wrong
     count raises EZelScriptError. The bindings are undone on every exit. */
  void ExecuteFunction(const std::string &FunctionName, std::span<TZelScriptValue *const> Parameters,
                       bool IgnoreMissingFunction);
  /* The function whose name equals Name ignoring ASCII case, or null. Valid as
     long as the program. */
  TZelScriptUserFunction *FindFunction(std::string_view Name) const;
  /* Runs Function (one of Functions, found before) as ExecuteFunction does;
     FunctionName is the name it was called by, for the messages. */
  [[gnu::always_inline]] static void ExecuteFunction(TZelScriptUserFunction &Function,
                                                     std::string_view FunctionName,
                                                     std::span<TZelScriptValue *const> Parameters)
  {
    if (Function.Parameters.Count() != Parameters.size()) [[unlikely]]
      RaiseParameterCount(Function, FunctionName, Parameters.size());
    // As long as Parameters (checked): a caller's constant count unrolls the loops.
    const std::span<TZelScriptValue *const> Bound = Function.Parameters.Items().first(Parameters.size());
    for (std::size_t i = 0; i < Parameters.size(); i++)
      static_cast<TZelScriptParameterValue *>(Bound[i])->SetValue(Parameters[i]);
    // The bindings are undone on every exit.
    try {
      Function.Body->Execute();
    } catch (...) {
      Unbind(Bound);
      throw;
    }
    Unbind(Bound);
  }

private:
  [[noreturn]] static void RaiseParameterCount(const TZelScriptUserFunction &Function,
                                               std::string_view FunctionName, std::size_t Count);
  static void Unbind(std::span<TZelScriptValue *const> Bound)
  {
    for (TZelScriptValue *P : Bound)
      static_cast<TZelScriptParameterValue *>(P)->SetValue(nullptr);
  }

  TZelScriptEnvironment FEnvironment;
};

/* Registers the handlers of the control functions (the first step of the script library's start-up). */
void RegisterControlHandlers();

} // namespace zelmar
