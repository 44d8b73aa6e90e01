#pragma once
// ZelmarScript expressions and the four scalar values (integer, float, boolean,
// string), the parameter value of user functions, the lists of expressions and
// values, the program environment, the script exceptions and the execution
// budget.
//
// Ownership: an expression tree owns its nodes; FreeOwnedExpression frees a
// node unless it is a value whose OwnedByParent is false (variables handed to
// the parser). Evaluate and Execute return borrowed values. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

/* Base of the script errors: the script is outside data (an X3D file's, a
   user's), so its errors are data errors; a syntax error knows its place. */
ZELMAR_DECLARE_EXCEPTION(EZelScriptError, EDataError)
ZELMAR_DECLARE_EXCEPTION(EZelScriptAssignError, EZelScriptError)
ZELMAR_DECLARE_EXCEPTION(EZelScriptAnyMathError, EZelScriptError)
/* A loop, time or size budget of Limits() exceeded while executing. */
ZELMAR_DECLARE_DATA_ERROR(EZelScriptLimitError, EZelScriptError, TDataFailure::dfTooLarge)

class TZelScriptValue;
class TZelScriptFloat;
class TZelScriptParameterValue;

namespace detail {
extern constinit TClassInfo ZelScriptExpressionClass;
extern constinit TClassInfo ZelScriptValueClass;
extern constinit TClassInfo ZelScriptParameterValueClass;
extern constinit TClassInfo ZelScriptIntegerClass;
extern constinit TClassInfo ZelScriptFloatClass;
extern constinit TClassInfo ZelScriptBooleanClass;
extern constinit TClassInfo ZelScriptStringClass;

// The class-reference hooks of a script value class T (constructed with T(false)).
template <class T> bool IsInstanceOf(const TObject *Object)
{
  return dynamic_cast<const T *>(Object) != nullptr;
}
template <class T> TObject *CreateValue(TObject *)
{
  return new T(false);
}
} // namespace detail

/* Per-program data shared by its expressions. */
class TZelScriptEnvironment {
public:
  /* Against which relative URLs inside scripts are resolved. */
  std::string BaseUrl;
  /* Whether the functions that read URLs (image_load) may run; scripts that come
     with scenes run with false. */
  bool AllowUrlAccess = true;
};

/* The exact class of a value among the two number kinds (both final), or neither:
   what the float routines' guards check. */
enum class TZelScriptNumberKind : std::uint8_t { nkNone, nkFloat, nkInteger };

/* A float result narrowed to the two field precisions while still in a register: a
   caller that stores it right away into a single or double field reads it from here
   rather than reloading the stored 80-bit value (a store and reload of that size
   waits for the store to complete, several nanoseconds). */
struct TZelScriptNarrowedResult {
  /* The result whose number the other members hold; null (and they unset) when the
     float routine did not compute it. */
  const TZelScriptValue *Value = nullptr;
  Single AsSingle;
  Double AsDouble;
};

/* A class reference to a TZelScriptValue descendant (TClassInfo::Create gives a
   new, not writeable value holding the kind's zero value). */
using TZelScriptValueClass = const TClassInfo *;
using TZelScriptValueClassArray = std::vector<TZelScriptValueClass>;
using TZelScriptValuesArray = std::vector<TZelScriptValue *>;

class TZelScriptExpression : public TObject {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptExpressionClass; }
  /* The class reference of this object. */
  virtual const TClassInfo &ClassInfo() const = 0;
  std::string ClassName() const override { return ClassInfo().Name(); }

  /* The program environment the parser gave, or null. Not owned. */
  TZelScriptEnvironment *Environment() const { return FEnvironment; }
  void SetEnvironment(TZelScriptEnvironment *Value) { FEnvironment = Value; }

  /* Computes the expression. The result is borrowed: valid until the next
     evaluation of this expression. Arithmetic faults are not translated. */
  virtual TZelScriptValue *Evaluate() = 0;

  /* Evaluates under the execution budget (Limits()). Integer faults become
     EZelScriptAnyMathError "Integer error %s: %s"; a NaN or infinite float
     result raises EZelScriptAnyMathError "Floating point error". */
  TZelScriptValue *Execute();
  /* Execute; when the float routine computed the result, Narrowed holds it and its
     number narrowed to single and to double precision (else Narrowed.Value is null). */
  TZelScriptValue *Execute(TZelScriptNarrowedResult &Narrowed);
  /* Execute, but null for EZelScriptAnyMathError. */
  TZelScriptValue *TryExecute();

  /* Whether Execute computes this expression by its float routine at every evaluation
     while each parameter of Floats is bound to a float value: the routine is set up
     (by the first evaluation) and every parameter it reads is one of Floats, read as
     a float. What holds once holds for the tree's life. */
  bool FloatCodeAppliesWithFloats(std::span<const TZelScriptParameterValue *const> Floats) const;
  /* The value the float routine stores its number in (an assignment's target); null
     without a routine. */
  TZelScriptFloat *FloatResult() const { return FFloatResult; }
  /* A float routine and the expression it is called with. */
  using TFloatCode = Extended (*)(TZelScriptExpression &Expression);
  struct TFloatRoutine {
    TFloatCode Code = nullptr;
    TZelScriptExpression *Expression = nullptr;
  };
  /* What computes the number of this expression's float routine: of an assignment
     from a call computed by its own routine, that call's routine (the assignment
     only passes the number on); else this expression's. */
  virtual TFloatRoutine NumberRoutine() { return {FFloatCode, this}; }
  /* Execute of an expression whose float routine applies (see
     FloatCodeAppliesWithFloats; not checked) through Routine, its NumberRoutine,
     and Result, its FloatResult: the result narrowed to single precision. */
  static Single ExecuteFloatRoutineToSingle(const TFloatRoutine &Routine, TZelScriptFloat &Result);

  /* The scalar result; on a script error or a result of another kind, logs a
     warning under "ZelmarScript" and returns Default. No conversion. */
  Extended AsFloat(Extended Default = 0.0L);
  Int64 AsInt(Int64 Default = 0);
  std::string AsString(const std::string &Default = "");
  bool AsBool(bool Default = false);

protected:
  /* FFloatCode computes the expression's float result on plain numbers: no loop,
     no error, no allocation. The caller stores the number in FFloatResult, which
     is the whole effect (for an assignment, FFloatResult is its target).
     Set (with FFloatResult, the owned value Evaluate stores the number in) by
     expressions that can be computed so; Execute then runs it directly. */
  TFloatCode FFloatCode = nullptr;
  TZelScriptFloat *FFloatResult = nullptr;
  /* A parameter FFloatCode reads, and the exact class of the value it must be
     bound to for FFloatCode to apply (else the expression is evaluated through
     its handlers). */
  struct TFloatGuard {
    const TZelScriptParameterValue *Parameter;
    TZelScriptNumberKind BoundKind;
  };
  /* FFloatGuardsCount guards, all of which must hold (none: always applies). */
  const TFloatGuard *FFloatGuards = nullptr;
  std::uint32_t FFloatGuardsCount = 0;
  /* Whether FFloatCode applies now: set, and every guard holds. */
  bool FloatCodeApplies() const;

private:
  /* Execute for expressions without FFloatCode. */
  TZelScriptValue *ExecuteThroughEvaluate();
  /* The error of a float routine's NaN or infinite result. */
  [[noreturn, gnu::cold]] static void RaiseFloatError();

  TZelScriptEnvironment *FEnvironment = nullptr;
};

/* Frees Expression unless it is null or a value with OwnedByParent false. */
void FreeOwnedExpression(TZelScriptExpression *Expression);

/* Deleter for expressions the caller owns (parse results). */
struct TFreeOwnedExpression {
  void operator()(TZelScriptExpression *Expression) const { FreeOwnedExpression(Expression); }
};
using TZelScriptExpressionOwner = std::unique_ptr<TZelScriptExpression, TFreeOwnedExpression>;

/* An expression whose evaluation is the object itself. */
class TZelScriptValue : public TZelScriptExpression {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptValueClass; }

  explicit TZelScriptValue(bool Writeable) : FWriteable(Writeable) {}
  TZelScriptValue *Evaluate() override { return this; }

  /* Whether the expression containing this value frees it (true after creation). */
  bool OwnedByParent() const { return FOwnedByParent; }
  void SetOwnedByParent(bool Value) { FOwnedByParent = Value; }
  /* The variable name, empty for constants and results. */
  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) { FName = Value; }
  /* Set by every value setter; cleared only by its users. */
  bool ValueAssigned() const { return FValueAssigned; }
  void SetValueAssigned(bool Value) { FValueAssigned = Value; }
  /* Whether the value may be the target of an assignment or a "for" loop. */
  bool Writeable() const { return FWriteable; }
  void SetWriteable(bool Value) { FWriteable = Value; }

  /* Copies Source's value in through this kind's setter. Raises
     EZelScriptAssignError "Assignment from %s to %s not possible". */
  virtual void AssignValue(TZelScriptValue &Source) = 0;

  /* Whether this is a TZelScriptFloat (no virtual call). */
  bool IsFloatValue() const { return FNumberKind == TZelScriptNumberKind::nkFloat; }
  /* Whether this is a TZelScriptFloat, a TZelScriptInteger or neither (no virtual call). */
  TZelScriptNumberKind NumberKind() const { return FNumberKind; }

protected:
  [[noreturn]] void RaiseAssignError(const TZelScriptValue &Source) const;
  /* Set by the constructors of TZelScriptFloat and TZelScriptInteger. */
  TZelScriptNumberKind FNumberKind = TZelScriptNumberKind::nkNone;

private:
  bool FOwnedByParent = true;
  bool FValueAssigned = false;
  bool FWriteable;
  std::string FName;
};

/* The virtual constructor of the value kinds: a new value of ValueClass (a
   TZelScriptValue descendant) holding the kind's zero value. Raises
   EInvalidOperation for a class that cannot be created. */
TZelScriptValue *CreateScriptValue(const TClassInfo &ValueClass, bool Writeable);

/* One parameter of a user function, bound to the caller's value during a call. */
class TZelScriptParameterValue : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptParameterValueClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptParameterValue(bool Writeable = false) : TZelScriptValue(Writeable) {}

  /* The bound value, null between calls. Not owned. */
  TZelScriptValue *Value() const { return FValue; }
  void SetValue(TZelScriptValue *Value)
  {
    FValue = Value;
    FSingleNumber = nullptr;
  }
  /* Binds Value, a float value, with *Number, a single: the float routines read that
     as the parameter's number, not Value's own (which need not hold it). An 80-bit
     number costs a slow store and reload on the way in; a single does not. */
  void SetSingleValue(TZelScriptValue *Value, const Single *Number)
  {
    FValue = Value;
    FSingleNumber = Number;
  }
  /* The single bound by SetSingleValue, else null. */
  const Single *SingleNumber() const { return FSingleNumber; }

  /* The bound value's evaluation; EZelScriptError when unbound. */
  TZelScriptValue *Evaluate() override;
  void AssignValue(TZelScriptValue &Source) override;

private:
  TZelScriptValue *FValue = nullptr;
  const Single *FSingleNumber = nullptr;
};

inline bool TZelScriptExpression::FloatCodeApplies() const
{
  if (!FFloatCode)
    return false;
  for (std::uint32_t i = 0; i < FFloatGuardsCount; i++) {
    const TZelScriptValue *Bound = FFloatGuards[i].Parameter->Value();
    if (!Bound || Bound->NumberKind() != FFloatGuards[i].BoundKind)
      return false;
  }
  return true;
}

class TZelScriptInteger final : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptIntegerClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptInteger(bool Writeable = false, Int64 Value = 0)
      : TZelScriptValue(Writeable), FValue(Value)
  {
    FNumberKind = TZelScriptNumberKind::nkInteger;
  }
  ~TZelScriptInteger() override;

  Int64 Value() const { return FValue; }
  void SetValue(Int64 Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  void AssignValue(TZelScriptValue &Source) override;
  /* The same not writeable float on every call (owned by this value), holding
     this integer's current value. */
  TZelScriptFloat &PromoteToFloat();

private:
  Int64 FValue;
  TZelScriptFloat *FPromotedFloat = nullptr;
};

class TZelScriptFloat final : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptFloatClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptFloat(bool Writeable = false, Extended Value = 0.0L)
      : TZelScriptValue(Writeable), FValue(Value)
  {
    FNumberKind = TZelScriptNumberKind::nkFloat;
  }

  /* By reference, so that the number can be read in place (see SinExtended). */
  const Extended &Value() const { return FValue; }
  void SetValue(Extended Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  /* Whether Value is neither infinite nor NaN; reads only the exponent bits. */
  bool IsFinite() const;
  /* Accepts a float or an integer (converted exactly). */
  void AssignValue(TZelScriptValue &Source) override;

private:
  Extended FValue;
};

// Inline: the X3D Script node runs a body's float routine through it at every event.
inline TZelScriptValue *TZelScriptExpression::Execute(TZelScriptNarrowedResult &Narrowed)
{
  if (FloatCodeApplies()) [[likely]] {
    const Extended V = FFloatCode(*this);
    FFloatResult->SetValue(V);
    // V - V is 0, or NaN when V is infinite or NaN (see Execute()).
    if (__builtin_isnan(V - V)) [[unlikely]]
      RaiseFloatError();
    Narrowed.AsSingle = static_cast<Single>(V);
    Narrowed.AsDouble = static_cast<Double>(V);
    Narrowed.Value = FFloatResult;
    return FFloatResult;
  }
  Narrowed.Value = nullptr;
  return ExecuteThroughEvaluate();
}

inline Single TZelScriptExpression::ExecuteFloatRoutineToSingle(const TFloatRoutine &Routine,
                                                                TZelScriptFloat &Result)
{
  const Extended V = Routine.Code(*Routine.Expression);
  Result.SetValue(V);
  if (__builtin_isnan(V - V)) [[unlikely]]
    RaiseFloatError();
  return static_cast<Single>(V);
}

class TZelScriptBoolean : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptBooleanClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptBoolean(bool Writeable = false, bool Value = false)
      : TZelScriptValue(Writeable), FValue(Value)
  {
  }

  bool Value() const { return FValue; }
  void SetValue(bool Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  void AssignValue(TZelScriptValue &Source) override;

private:
  bool FValue;
};

class TZelScriptString : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptStringClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptString(bool Writeable = false, std::string Value = "")
      : TZelScriptValue(Writeable), FValue(std::move(Value))
  {
  }

  const std::string &Value() const { return FValue; }
  void SetValue(const std::string &Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  void SetValue(std::string &&Value)
  {
    FValue = std::move(Value);
    SetValueAssigned(true);
  }
  /* Sets A followed by B, reusing the storage held. */
  void SetConcatenation(std::string_view A, std::string_view B);
  void AssignValue(TZelScriptValue &Source) override;

private:
  std::string FValue;
};

/* Expressions, not owned by the list. */
class TZelScriptExpressionList : public std::vector<TZelScriptExpression *> {
public:
  /* FreeOwnedExpression on every item, each item set to null (the count stays). */
  void FreeContents();
};

/* Values, owned by the list unless created with OwnsObjects false. */
class TZelScriptValueList {
public:
  explicit TZelScriptValueList(bool OwnsObjects = true) : FOwnsObjects(OwnsObjects) {}
  ~TZelScriptValueList();
  TZelScriptValueList(const TZelScriptValueList &) = delete;
  TZelScriptValueList &operator=(const TZelScriptValueList &) = delete;

  void Add(TZelScriptValue *Value) { FItems.push_back(Value); }
  std::size_t Count() const { return FItems.size(); }
  TZelScriptValue *operator[](std::size_t Index) const { return FItems[Index]; }
  std::span<TZelScriptValue *const> Items() const { return FItems; }
  /* The first item whose Name equals Name byte for byte, or null. */
  TZelScriptValue *FindByName(const std::string &Name) const;

private:
  bool FOwnsObjects;
  std::vector<TZelScriptValue *> FItems;
};

/* Receives the text of writeln. */
using TZelScriptMessage = void (*)(const std::string &Text);
/* Where writeln sends its text; unset (null) by default: then it goes to the log. */
extern TZelScriptMessage ScriptMessageHandler;

/* Counts one loop iteration against the budget of the running execution
   (Limits().ScriptMaxLoopIterations and ScriptMaxExecuteSeconds); raises
   EZelScriptLimitError beyond it. */
void ScriptLoopIteration();
/* Raises EZelScriptLimitError when a string of Length bytes exceeds Limits().ScriptMaxStringLength. */
void CheckScriptStringLength(std::size_t Length);

/* Opens the execution budget for its lifetime when no execution is running;
   nested scopes share the outermost one. */
class TZelScriptBudgetScope {
public:
  TZelScriptBudgetScope();
  ~TZelScriptBudgetScope();
  TZelScriptBudgetScope(const TZelScriptBudgetScope &) = delete;
  TZelScriptBudgetScope &operator=(const TZelScriptBudgetScope &) = delete;
};

namespace detail {
/* The scene-script budget scopes alive. */
extern constinit int SceneScriptBudgetDepth;
} // namespace detail

/* While one lives, the budget of the executions is the lower of the script budget
   and the per-event budget of scene scripts of Limits() (SceneScriptMaxLoopIterations,
   SceneScriptMaxEventSeconds). Limits() itself is unchanged; an execution that does
   not loop never reads them. */
class TZelScriptSceneBudgetScope {
public:
  TZelScriptSceneBudgetScope() { ++detail::SceneScriptBudgetDepth; }
  ~TZelScriptSceneBudgetScope() { --detail::SceneScriptBudgetDepth; }
  TZelScriptSceneBudgetScope(const TZelScriptSceneBudgetScope &) = delete;
  TZelScriptSceneBudgetScope &operator=(const TZelScriptSceneBudgetScope &) = delete;
};

} // namespace zelmar
