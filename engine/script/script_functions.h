#pragma once
// ZelmarScript function calls and the process-wide handler registry.
//
// A function class carries only its names (TZelScriptFunctionClassData, kept
// in its TClassInfo); what a call computes is the first handler registered for
// the function class whose argument classes accept the classes of the
// evaluated arguments, retried with integers promoted to floats. Each call
// caches both lookups, and handlers reuse the call's result object, so
// evaluating a call again with arguments of the same classes allocates nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/registry.h"
#include "engine/script/script_expressions.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EZelScriptFunctionArgumentsError, EZelScriptError)
ZELMAR_DECLARE_EXCEPTION(EZelScriptFunctionNoHandler, EZelScriptError)

class TZelScriptFunction;

/* A class reference to a TZelScriptFunction descendant. */
using TZelScriptFunctionClass = const TClassInfo *;

/* The class-level names and rules of a function class, kept as its TClassInfo's ClassData. */
struct TZelScriptFunctionClassData {
  /* How scripts call the function by name; empty for operator-only classes. */
  const char *ShortName;
  /* The name used in messages; null means ShortName. */
  const char *DisplayName;
  /* The binary operator mapped to the class, empty when none. */
  const char *InfixOperatorName;
  /* Leading arguments evaluated before the handler runs; -1 for all. */
  int EagerArgumentsCount;
  /* Bit i set: argument i must be a writeable value. */
  std::uint32_t WriteableArguments;
  /* Builds a call taking over Arguments (see TZelScriptFunction's constructor). */
  TZelScriptFunction *(*Create)(std::span<TZelScriptExpression *const> Arguments);
};

/* The data of a function class; raises EInternalError for a class that is none. */
const TZelScriptFunctionClassData &FunctionClassData(const TClassInfo &FunctionClass);
/* The class-level operations, callable on a class reference. */
std::string FunctionClassName(const TClassInfo &FunctionClass);
std::string FunctionClassShortName(const TClassInfo &FunctionClass);

/* The handler signature. Context is what was given at registration. AResult and
   ParentOfResult are the call's LastResult and ParentOfResult, in and out. */
using TZelScriptHandlerCode = void (*)(const void *Context, TZelScriptFunction &AFunction,
                                       std::span<TZelScriptValue *const> Arguments, TZelScriptValue *&AResult,
                                       bool &ParentOfResult);
/* Optional beside a handler whose arguments are all floats (integers promoted)
   and whose result is a float: the same computation on plain numbers, with no
   other effect. Calls whose arguments are float or integer values, parameters
   bound to them, or calls computed this way, then skip the value objects when
   evaluated again (only the outermost such call stores its result; a call
   reading parameters checks first that they are bound to values of the same
   classes as at its first evaluation, else it runs its handler). */
struct TZelScriptFloatKernel {
  enum TOperation : std::uint8_t {
    foCompute, // Compute on all the arguments
    foUnary,   // Unary on the one argument
    foAdd,     // the arguments added, subtracted, multiplied or divided from left to right
    foSubtract,
    foMultiply,
    foDivide,
    foAssign // argument 1 stored in argument 0 (a float variable), which is the result
  };
  TOperation Operation = foCompute;
  Extended (*Compute)(const Extended *Arguments, std::size_t Count) = nullptr;
  Extended (*Unary)(const Extended &Argument) = nullptr;
};
struct TZelScriptFunctionHandler {
  TZelScriptHandlerCode Code = nullptr;
  const void *Context = nullptr;
  const TZelScriptFloatKernel *FloatKernel = nullptr;
};

class TZelScriptRegisteredHandler {
public:
  TZelScriptFunctionHandler Handler;
  TZelScriptFunctionClass FunctionClass = nullptr;
  TZelScriptValueClassArray ArgumentClasses;
  /* The last argument class repeats for any further arguments. */
  bool VariableArgumentsCount = false;
};

/* The handlers of one function class, in registration order. */
class TZelScriptHandlerList {
public:
  TZelScriptFunctionClass FunctionClass = nullptr;
  std::vector<std::unique_ptr<TZelScriptRegisteredHandler>> Items;
  /* Found by the class's ShortName, ignoring ASCII case; operator-only classes have no key. */
  TRegistryKeys RegistryKeys() const;
};

struct TZelScriptSearchArgumentClassesCache {
  bool IsCached = false;
  const TZelScriptHandlerList *Handlers = nullptr;
  TZelScriptValueClassArray ArgumentClasses;
  bool Found = false;
  Integer Index = -1;
  TZelScriptRegisteredHandler *Handler = nullptr;
};

class TZelScriptFunctionHandlers {
public:
  TZelScriptFunctionHandlers();
  ~TZelScriptFunctionHandlers();
  TZelScriptFunctionHandlers(const TZelScriptFunctionHandlers &) = delete;
  TZelScriptFunctionHandlers &operator=(const TZelScriptFunctionHandlers &) = delete;

  /* Adds a handler unless one already registered for FunctionClass accepts
     ArgumentClasses (the earlier registration wins). */
  void RegisterHandler(TZelScriptFunctionHandler Handler, const TClassInfo &FunctionClass,
                       std::span<const TZelScriptValueClass> ArgumentClasses, bool VariableArgumentsCount);
  /* The handler list of exactly this class (no inheritance). */
  bool SearchFunctionClass(const TClassInfo &FunctionClass, const TZelScriptHandlerList *&Handlers,
                           Integer &Index) const;
  /* The first handler of Handlers accepting ArgumentClasses (a null class accepts anything). */
  bool SearchArgumentClasses(const TZelScriptHandlerList &Handlers,
                             std::span<const TZelScriptValueClass> ArgumentClasses,
                             TZelScriptRegisteredHandler *&Handler, Integer &Index);
  /* The same through Cache, searching only when the list or the classes differ from the cached ones. */
  bool SearchArgumentClasses(const TZelScriptHandlerList &Handlers,
                             std::span<const TZelScriptValueClass> ArgumentClasses,
                             TZelScriptRegisteredHandler *&Handler, Integer &Index,
                             TZelScriptSearchArgumentClassesCache &Cache);
  /* The function class whose ShortName equals Text ignoring ASCII case, or null. */
  TZelScriptFunctionClass SearchFunctionShortName(std::string_view Text) const;

  /* The handler lists in the order their classes were first registered. */
  const TRegistry<TZelScriptHandlerList> &Lists() const { return FLists; }
  /* How many argument searches ran (cache misses included, hits not). */
  Int64 SearchCount() const { return FSearchCount; }

private:
  TRegistry<TZelScriptHandlerList> FLists;
  Int64 FSearchCount = 0;
};

/* The process-wide registry, created on first use. */
TZelScriptFunctionHandlers &FunctionHandlers();
/* Frees the registry (the script library's finalisation). */
void FreeFunctionHandlers();

/* The first step of a handler producing a new value: keeps Value when it is
   owned (ParentOfValue) and of exactly NeededClass, else releases it and makes
   a new, not writeable NeededClass value owned by the caller. */
void CreateValueIfNeeded(TZelScriptValue *&Value, bool &ParentOfValue, const TClassInfo &NeededClass);

/* A handler returning an existing value: releases the previous result when
   owned, then makes Value the (borrowed) result. */
void SetBorrowedResult(TZelScriptValue *&AResult, bool &ParentOfResult, TZelScriptValue *Value);
/* A handler producing a new value of kind T: CreateValueIfNeeded, answering the result. */
template <class T> T &CreateResult(TZelScriptValue *&AResult, bool &ParentOfResult)
{
  if (!(AResult && ParentOfResult && &AResult->ClassInfo() == &T::StaticClassInfo()))
    CreateValueIfNeeded(AResult, ParentOfResult, T::StaticClassInfo());
  return static_cast<T &>(*AResult);
}

/* One call of a built-in function or operator: owns its argument expressions. */
class TZelScriptFunction : public TZelScriptExpression {
public:
  static const TClassInfo &StaticClassInfo();
  const TClassInfo &ClassInfo() const override { return *FClass; }

  ~TZelScriptFunction() override;
  TFloatRoutine NumberRoutine() override;
  TZelScriptFunction(const TZelScriptFunction &) = delete;
  TZelScriptFunction &operator=(const TZelScriptFunction &) = delete;

  const TZelScriptExpressionList &Arguments() const { return FArguments; }
  TZelScriptValue *LastResult() const { return FLastResult; }
  bool ParentOfResult() const { return FParentOfResult; }

  std::string Name() const { return FunctionClassName(*FClass); }
  std::string ShortName() const { return FData->ShortName; }
  std::string InfixOperatorName() const { return FData->InfixOperatorName; }
  int EagerArgumentsCount() const { return FData->EagerArgumentsCount; }
  bool ArgumentMustBeWriteable(Integer Index) const
  {
    return Index < 32 && (FData->WriteableArguments >> Index & 1u);
  }

  /* Evaluates the eager arguments, finds the handler and runs it. Raises
     EZelScriptFunctionNoHandler "Function "%s" is not defined for this
     combination of arguments: %s" when none accepts the arguments. */
  TZelScriptValue *Evaluate() override;

protected:
  /* Takes over Arguments (also when it raises: they are released then) and
     runs CheckArguments. Raises EZelScriptFunctionArgumentsError for a
     non-writeable argument where one is needed, and EZelScriptFunctionNoHandler
     "No handler defined for function "%s"" when the class has no handler. */
  TZelScriptFunction(const TClassInfo &Class, std::span<TZelScriptExpression *const> Arguments);

private:
  void CheckArguments();
  /* Evaluate when the call has no float kernel routine (kept apart: the fast
     path then saves no registers). */
  TZelScriptValue *EvaluateThroughHandler();
  /* The registry search through both caches (with promotion); raises when
     nothing matches. Records the outcome for FResolvedClasses. */
  TZelScriptRegisteredHandler *SearchHandler();
  /* After the first evaluation: uses Handler's float kernel from now on when
     the arguments allow it (their classes cannot change afterwards). */
  void SetUpFloatKernel(const TZelScriptRegisteredHandler &Handler);

  struct TFloatOperand;
  /* Operand for Argument, when the float kernel can read it (adding the guards it
     needs); Evaluated is the value Argument gave in the evaluation just made. */
  bool FloatOperandOf(TZelScriptExpression &Argument, TZelScriptValue *Evaluated, TFloatOperand &Operand);
  void AddFloatGuard(const TFloatGuard &Guard);
  /* Whether every evaluation of E gives the same number without an effect: a number
     literal (a value the parser made, which nothing assigns), or a call of a pure
     arithmetic function (one with a float kernel: + - * /, the float functions, min,
     max, lerp...; not an assignment) on such expressions. */
  static bool IsConstantArithmetic(const TZelScriptExpression &E);

  /* One argument of a call computed by its float kernel: a float value's
     number, an integer value, or such a call (exactly one is set). */
  struct TFloatOperand {
    const Extended *Float;
    const TZelScriptInteger *Integer;
    TZelScriptFunction *Function;
    /* Or a parameter, bound to a float (ParameterIsFloat) or an integer value
       (what the call's guards check). */
    const TZelScriptParameterValue *Parameter = nullptr;
    bool ParameterIsFloat = false;
    /* Copied from Function when it is computed in place by the caller: the
       numbers of its float value arguments (Float holds the first), and its
       operation or its unary routine. */
    const Extended *Second = nullptr;
    TZelScriptFloatKernel::TOperation Operation = TZelScriptFloatKernel::foCompute;
    Extended (*Unary)(const Extended &Argument) = nullptr;
  };
  friend struct TFloatCodes;

  const TClassInfo *FClass;
  const TZelScriptFunctionClassData *FData;
  TZelScriptExpressionList FArguments;
  TZelScriptValue *FLastResult = nullptr;
  bool FParentOfResult = false;
  const TZelScriptHandlerList *FHandlers = nullptr;
  TZelScriptValuesArray FArgumentValues;
  TZelScriptValueClassArray FArgumentClasses;
  TZelScriptSearchArgumentClassesCache FHandlerCache;
  TZelScriptSearchArgumentClassesCache FFloatHandlerCache;
  /* The handler the last successful search found for the argument classes
     FResolvedClasses (null when none), with or without promotion: while the
     classes stay the same, the call runs it at once. FPromotedArguments[i] is
     1 where argument i is promoted. */
  TZelScriptRegisteredHandler *FResolvedHandler = nullptr;
  TZelScriptValueClassArray FResolvedClasses;
  std::vector<std::uint8_t> FPromotedArguments;
  bool FResolvedPromotes = false;
  bool FFloatKernelChecked = false;
  /* Set with FFloatCode (the routine for this kernel and these operand kinds)
     and FFloatResult (FLastResult) when the call is computed by its kernel. */
  const TZelScriptFloatKernel *FFloatKernel = nullptr;
  std::vector<TFloatOperand> FFloatOperands;
  std::vector<Extended> FFloatArguments;
  /* The guards of FFloatCode: the parameters it reads, its own and its
     operand calls'. */
  std::vector<TFloatGuard> FFloatGuardList;
  /* FFloatResult of a guarded call: its handler may replace LastResult by a
     value of another kind when a parameter is bound to one. */
  std::unique_ptr<TZelScriptFloat> FGuardedResult;
  /* The values of the operands whose every evaluation gives the same number
     (arithmetic on number literals, see FloatOperandOf), read by FFloatCode. */
  std::vector<std::unique_ptr<TZelScriptValue>> FFoldedConstants;
};

namespace detail {
extern constinit TClassInfo ZelScriptFunctionClass;
template <class T> TZelScriptFunction *CreateScriptFunction(std::span<TZelScriptExpression *const> Arguments)
{
  return new T(Arguments);
}
template <class T> bool IsScriptFunctionInstance(const TObject *Object)
{
  return dynamic_cast<const T *>(Object) != nullptr;
}
} // namespace detail

} // namespace zelmar

/* Declares the function class Name (inside namespace zelmar). */
#define ZELMAR_DECLARE_SCRIPT_FUNCTION(Name)                                                                 \
  class Name : public TZelScriptFunction {                                                                   \
  public:                                                                                                    \
    static const TClassInfo &StaticClassInfo();                                                              \
    explicit Name(std::span<TZelScriptExpression *const> Arguments)                                          \
        : TZelScriptFunction(StaticClassInfo(), Arguments)                                                   \
    {                                                                                                        \
    }                                                                                                        \
  };

/* Defines the class data of a function class declared with ZELMAR_DECLARE_SCRIPT_FUNCTION
   (inside namespace zelmar, in one .cpp). DisplayName null: the ShortName. */
#define ZELMAR_DEFINE_SCRIPT_FUNCTION(Name, ShortName, DisplayName, Infix, Eager, WriteableMask)             \
  namespace {                                                                                                \
  constexpr TZelScriptFunctionClassData Name##Data{                                                          \
      ShortName, DisplayName, Infix, Eager, WriteableMask, &detail::CreateScriptFunction<Name>};             \
  constinit TClassInfo Name##Info(#Name, &detail::ZelScriptFunctionClass, nullptr,                           \
                                  &detail::IsScriptFunctionInstance<Name>, &Name##Data);                     \
  }                                                                                                          \
  const TClassInfo &Name::StaticClassInfo()                                                                  \
  {                                                                                                          \
    return Name##Info;                                                                                       \
  }
