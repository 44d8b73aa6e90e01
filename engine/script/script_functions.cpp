/*
 * Holds the registry that maps script function classes to handlers, and evaluates the calls that
 * use it. Constructing a function looks up its handler list, so its handlers must be registered
 * before that. Evaluation first goes through a handler: the eager arguments are evaluated, their
 * classes pick the handler, and the choice is kept for as long as the classes stay the same. After
 * the first successful run the function tries once to build a float routine, a template instance
 * chosen by the kinds of its operands, which then yields the number without the handler. Inner
 * calls are evaluated before outer ones, so an outer routine can build on the routines of its
 * arguments.
 */
#include "engine/script/script_functions.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"

namespace zelmar {

namespace detail {
// Constant-initialised, so other static objects can refer to it whatever order their constructors
// run in.
constinit TClassInfo ZelScriptFunctionClass("TZelScriptFunction", &ZelScriptExpressionClass, nullptr,
                                            &IsScriptFunctionInstance<TZelScriptFunction>);
} // namespace detail

namespace {

// Null until FunctionHandlers() is first called, and null again after FreeFunctionHandlers().
TGlobalOwner<TZelScriptFunctionHandlers> GFunctionHandlers;

// Compares classes by identity, not by inheritance, and a null entry equals only another null.
// Remembered search results depend on this: a derived class may lead to a different handler.
bool SameClasses(std::span<const TZelScriptValueClass> A, std::span<const TZelScriptValueClass> B)
{
  if (A.size() != B.size())
    return false;
  for (std::size_t i = 0; i < A.size(); i++)
    if (A[i] != B[i])
      return false;
  return true;
}

// Tells whether a call with the classes C fits H. With declared classes (Float, Integer) and a
// variable count, a call (Float, Integer, Integer) fits, because its third argument is checked
// against the last declared class; a call (Float) fails for being shorter than the two declared.
bool Accepts(const TZelScriptRegisteredHandler &H, std::span<const TZelScriptValueClass> C)
{
  const std::size_t K = H.ArgumentClasses.size();
  if (C.size() < K)
    return false;
  for (std::size_t j = 0; j < C.size(); j++) {
    // An argument that was not evaluated beforehand has no class to compare, so it does not rule
    // the handler out.
    if (!C[j])
      continue;
    if (j < K) {
      // A handler declared for a base class also takes values of derived classes.
      if (!C[j]->InheritsFrom(*H.ArgumentClasses[j]))
        return false;
    } else if (!(H.VariableArgumentsCount && K > 0 && C[j]->InheritsFrom(*H.ArgumentClasses[K - 1])))
      return false;
  }
  return true;
}

} // namespace

const TZelScriptFunctionClassData &FunctionClassData(const TClassInfo &FunctionClass)
{
  // A class without this data is not a script function class. The exception reports a programming
  // error, so callers need no null check.
  const auto *Data = FunctionClass.ClassData<TZelScriptFunctionClassData>();
  if (!Data)
    throw EInternalError(Format("%s is no ZelmarScript function class", {FunctionClass.Name()}));
  return *Data;
}

std::string FunctionClassName(const TClassInfo &FunctionClass)
{
  const auto &Data = FunctionClassData(FunctionClass);
  // The display name is optional; the short name stands in when it is null.
  return Data.DisplayName ? Data.DisplayName : Data.ShortName;
}

std::string FunctionClassShortName(const TClassInfo &FunctionClass)
{
  return FunctionClassData(FunctionClass).ShortName;
}

// Registry ----------------------------------------------------------------------

TRegistryKeys TZelScriptHandlerList::RegistryKeys() const
{
  const char *Short = FunctionClassData(*FunctionClass).ShortName;
  // An empty short name gives default keys instead of a name. Such a class is still found by
  // SearchFunctionClass, which compares addresses.
  return *Short ? TRegistryKeys::OfName(Short) : TRegistryKeys();
}

TZelScriptFunctionHandlers::TZelScriptFunctionHandlers() : FLists(TRegistryRules{rrNameIgnoreCase}) {}

TZelScriptFunctionHandlers::~TZelScriptFunctionHandlers() = default;

// Adds a handler unless one already registered for the same function class accepts its argument
// classes; then the new one is silently dropped. Searches take the first match, so handlers for
// specific classes must be registered before those for their base classes. The class information
// is kept by address and must outlive the registry.
void TZelScriptFunctionHandlers::RegisterHandler(TZelScriptFunctionHandler Handler,
                                                 const TClassInfo &FunctionClass,
                                                 std::span<const TZelScriptValueClass> ArgumentClasses,
                                                 bool VariableArgumentsCount)
{
  auto H = std::make_unique<TZelScriptRegisteredHandler>();
  H->Handler = Handler;
  H->FunctionClass = &FunctionClass;
  H->ArgumentClasses.assign(ArgumentClasses.begin(), ArgumentClasses.end());
  H->VariableArgumentsCount = VariableArgumentsCount;

  const TZelScriptHandlerList *Found;
  Integer Index;
  TZelScriptHandlerList *List;
  if (SearchFunctionClass(FunctionClass, Found, Index)) {
    TZelScriptRegisteredHandler *Existing;
    Integer HandlerIndex;
    if (SearchArgumentClasses(*Found, H->ArgumentClasses, Existing, HandlerIndex))
      return;
    // The search hands out a const list; the index reaches the same entry for modification.
    List = &FLists[Index];
  } else {
    auto NewList = std::make_unique<TZelScriptHandlerList>();
    NewList->FunctionClass = &FunctionClass;
    List = &FLists.Add(std::move(NewList));
  }
  // Each handler is a separate heap object, so the pointers that functions keep to it stay valid
  // while the list grows.
  List->Items.push_back(std::move(H));
}

bool TZelScriptFunctionHandlers::SearchFunctionClass(const TClassInfo &FunctionClass,
                                                     const TZelScriptHandlerList *&Handlers,
                                                     Integer &Index) const
{
  // Only the class itself matches: a class derived from a registered one does not find its base's
  // list.
  for (std::size_t i = 0; i < FLists.Count(); i++)
    if (FLists[i].FunctionClass == &FunctionClass) {
      Handlers = &FLists[i];
      Index = Integer(i);
      return true;
    }
  Handlers = nullptr;
  Index = -1;
  return false;
}

bool TZelScriptFunctionHandlers::SearchArgumentClasses(const TZelScriptHandlerList &Handlers,
                                                       std::span<const TZelScriptValueClass> ArgumentClasses,
                                                       TZelScriptRegisteredHandler *&Handler, Integer &Index)
{
  // Counts the scans actually made, including those from RegisterHandler; answers taken from a
  // cache do not count.
  ++FSearchCount;
  // Registration order decides: the first handler that accepts the classes wins, even if a later
  // one fits more closely.
  for (std::size_t i = 0; i < Handlers.Items.size(); i++)
    if (Accepts(*Handlers.Items[i], ArgumentClasses)) {
      Handler = Handlers.Items[i].get();
      Index = Integer(i);
      return true;
    }
  Handler = nullptr;
  Index = -1;
  return false;
}

// Repeats the last answer while the list and the argument classes are unchanged. A failed search
// is remembered as well, so asking again for an unsupported combination does not scan the list.
bool TZelScriptFunctionHandlers::SearchArgumentClasses(const TZelScriptHandlerList &Handlers,
                                                       std::span<const TZelScriptValueClass> ArgumentClasses,
                                                       TZelScriptRegisteredHandler *&Handler, Integer &Index,
                                                       TZelScriptSearchArgumentClassesCache &Cache)
{
  if (!Cache.IsCached || Cache.Handlers != &Handlers ||
      !SameClasses(Cache.ArgumentClasses, ArgumentClasses)) {
    Cache.Found = SearchArgumentClasses(Handlers, ArgumentClasses, Cache.Handler, Cache.Index);
    Cache.Handlers = &Handlers;
    // Copied, because the caller's span refers to an array that it overwrites at its next
    // evaluation.
    Cache.ArgumentClasses.assign(ArgumentClasses.begin(), ArgumentClasses.end());
    Cache.IsCached = true;
  }
  Handler = Cache.Handler;
  Index = Cache.Index;
  return Cache.Found;
}

TZelScriptFunctionClass TZelScriptFunctionHandlers::SearchFunctionShortName(std::string_view Text) const
{
  const TZelScriptHandlerList *List = FLists.FindName(Text);
  // Null when no function class has this short name.
  return List ? List->FunctionClass : nullptr;
}

TZelScriptFunctionHandlers &FunctionHandlers()
{
  // Created on first use, so registration code in other static initialisers does not depend on the
  // order in which they run.
  if (!GFunctionHandlers)
    GFunctionHandlers = std::make_unique<TZelScriptFunctionHandlers>();
  return *GFunctionHandlers;
}

void FreeFunctionHandlers()
{
  // Functions keep raw pointers to their handler list and handler, so none may be evaluated after
  // this.
  GFunctionHandlers.reset();
}

// Makes Value an owned object of exactly NeededClass. An owned value of that class is reused with
// its old contents, which saves an allocation at each evaluation; a borrowed one is replaced but
// not freed, as it belongs to someone else.
void CreateValueIfNeeded(TZelScriptValue *&Value, bool &ParentOfValue, const TClassInfo &NeededClass)
{
  if (Value && ParentOfValue && &Value->ClassInfo() == &NeededClass)
    return;
  if (Value && ParentOfValue)
    FreeOwnedExpression(Value);
  // Cleared before Create: if that throws, the caller is left with no value rather than with a
  // pointer to a freed one.
  Value = nullptr;
  ParentOfValue = false;
  Value = static_cast<TZelScriptValue *>(NeededClass.Create());
  ParentOfValue = true;
}

void SetBorrowedResult(TZelScriptValue *&AResult, bool &ParentOfResult, TZelScriptValue *Value)
{
  // The same object again changes nothing, not even the ownership flag. Without this test an owned
  // result handed back would be freed and then still pointed to.
  if (AResult == Value)
    return;
  if (ParentOfResult)
    FreeOwnedExpression(AResult);
  AResult = Value;
  ParentOfResult = false;
}

// TZelScriptFunction --------------------------------------------------------------

const TClassInfo &TZelScriptFunction::StaticClassInfo()
{
  return detail::ZelScriptFunctionClass;
}

// Takes over the arguments even when construction fails, so the caller must not free them after an
// exception.
TZelScriptFunction::TZelScriptFunction(const TClassInfo &Class,
                                       std::span<TZelScriptExpression *const> Arguments)
    : FClass(&Class), FData(nullptr)
{
  FArguments.assign(Arguments.begin(), Arguments.end());
  try {
    FData = &FunctionClassData(Class);
    CheckArguments();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the arguments have to
    // be released here.
    FArguments.FreeContents();
    throw;
  }
}

TZelScriptFunction::~TZelScriptFunction()
{
  FArguments.FreeContents();
  // A borrowed result, such as the target variable of an assignment, belongs to someone else and
  // may already have gone with the arguments above; it is not touched.
  if (FParentOfResult)
    FreeOwnedExpression(FLastResult);
}

void TZelScriptFunction::CheckArguments()
{
  for (std::size_t i = 0; i < FArguments.size(); i++)
    if (ArgumentMustBeWriteable(Integer(i))) {
      // The argument must itself be a value object. The result of a nested call does not qualify,
      // whatever it evaluates to.
      auto V = dynamic_cast<TZelScriptValue *>(FArguments[i]);
      if (!V || !V->Writeable())
        throw EZelScriptFunctionArgumentsError(Format(
            "Argument %d of function %s must be a writeable operand (but is not)", {Integer(i), Name()}));
    }
  Integer Index;
  if (!FunctionHandlers().SearchFunctionClass(*FClass, FHandlers, Index))
    throw EZelScriptFunctionNoHandler(Format("No handler defined for function \"%s\"", {Name()}));
  // Sized once here, so that evaluation only overwrites the entries.
  FArgumentValues.assign(FArguments.size(), nullptr);
  FArgumentClasses.assign(FArguments.size(), nullptr);
}

TZelScriptValue *TZelScriptFunction::Evaluate()
{
  if (FloatCodeApplies()) {
    // For an assignment FFloatResult is the target variable, so SetValue performs the assignment
    // itself.
    FFloatResult->SetValue(FFloatCode(*this));
    return FFloatResult;
  }
  return EvaluateThroughHandler();
}

TZelScriptValue *TZelScriptFunction::EvaluateThroughHandler()
{
  const std::size_t N = FArguments.size();
  const int E = FData->EagerArgumentsCount;
  // With N = 3, E = 1 evaluates only the first argument and E = -1 all three; E = 2 with N = 1 is
  // cut down to 1. The handler receives null for the arguments not evaluated.
  const std::size_t Eager = E == -1 ? N : std::min(N, std::size_t(E));
  // The usual case, checked while evaluating: the classes the last
  // successful search was made for.
  bool Cached = FResolvedHandler != nullptr;
  for (std::size_t i = 0; i < Eager; i++) {
    TZelScriptValue *V = FArguments[i]->Evaluate();
    const TClassInfo *C = &V->ClassInfo();
    FArgumentValues[i] = V;
    FArgumentClasses[i] = C;
    // FResolvedClasses is empty until a search has been made. Cached starts as false in that case,
    // and the short circuit keeps the index from being used.
    Cached = Cached && FResolvedClasses[i] == C;
  }
  for (std::size_t i = Eager; i < N; i++) {
    FArgumentValues[i] = nullptr;
    FArgumentClasses[i] = nullptr;
    Cached = Cached && FResolvedClasses[i] == nullptr;
  }

  TZelScriptRegisteredHandler *Handler;
  if (Cached) {
    Handler = FResolvedHandler;
    // The loop above has refilled FArgumentValues with the original integers, so the promotion is
    // repeated each time. The cast holds because the classes equal those for which the positions
    // were recorded.
    if (FResolvedPromotes)
      for (std::size_t i = 0; i < N; i++)
        if (FPromotedArguments[i])
          FArgumentValues[i] = &static_cast<TZelScriptInteger *>(FArgumentValues[i])->PromoteToFloat();
  } else
    Handler = SearchHandler();
  // The handler may replace the result and its ownership flag, since both are passed by reference;
  // an owned result left in place can be reused next time.
  Handler->Handler.Code(Handler->Handler.Context, *this, FArgumentValues, FLastResult, FParentOfResult);
  // Only now are the result's class and the bindings of parameters known, and the set-up needs
  // both. If the handler throws, the set-up is left for a later evaluation.
  if (!FFloatKernelChecked)
    SetUpFloatKernel(*Handler);
  return FLastResult;
}

// The float kernels' routines. Values stay in x87 registers between the
// operations; what costs is moving an 80-bit value through memory (many times
// an addition on current processors), which happens only where a register
// must survive a call. So a routine reads variables in place, computes a
// call operand before loading a variable operand, and calls unary functions
// with the variable's own storage. The operations are the handlers' own, in
// the same order, so both give the same bits.
struct TFloatCodes {
  using TOperand = TZelScriptFunction::TFloatOperand;
  using TCode = TZelScriptFunction::TFloatCode; // named through the class whose friend this is
  using TOperation = TZelScriptFloatKernel::TOperation;
  /* Computed in place by the caller: okPair, a call of + - * / on two float
     values; okUnaryFloat, a call of a unary routine on a float value.
     okParameterFloat: a parameter bound to a float value. A parameter bound
     to an integer value has no routines of its own: the general ones read it. */
  enum TKind { okFloat, okInteger, okCall, okPair, okUnaryFloat, okParameterFloat, okParameterInteger };

  template <TOperation Operation> [[gnu::always_inline]] static Extended Apply(Extended X, Extended Y)
  {
    if constexpr (Operation == TZelScriptFloatKernel::foAdd)
      return X + Y;
    else if constexpr (Operation == TZelScriptFloatKernel::foSubtract)
      return X - Y;
    else if constexpr (Operation == TZelScriptFloatKernel::foMultiply)
      return X * Y;
    else
      return X / Y;
  }

  /* The number of a parameter bound to a float value, in place. */
  [[gnu::always_inline]] static const Extended &ParameterFloat(const TOperand &O)
  {
    // The cast is valid only while the parameter is bound to a float. FloatOperandOf records a
    // guard for that whenever it sets ParameterIsFloat.
    return static_cast<const TZelScriptFloat *>(O.Parameter->Value())->Value();
  }
  /* The number of a parameter bound to a float value: the single bound beside it
     where there is one (see SetSingleValue), else the float's own. */
  [[gnu::always_inline]] static Extended ParameterNumber(const TOperand &O)
  {
    if (const Single *Number = O.Parameter->SingleNumber())
      return *Number;
    return ParameterFloat(O);
  }

  // The kind is fixed at compile time and not checked here, so it must be what KindOf gives for O.
  // The okPair and okUnaryFloat branches read fields that Flatten fills in.
  template <TKind Kind> [[gnu::always_inline]] static Extended Get(const TOperand &O)
  {
    if constexpr (Kind == okFloat)
      return *O.Float;
    else if constexpr (Kind == okParameterFloat)
      return ParameterNumber(O);
    else if constexpr (Kind == okInteger)
      return static_cast<Extended>(O.Integer->Value());
    else if constexpr (Kind == okCall)
      return O.Function->FFloatCode(*O.Function);
    else if constexpr (Kind == okUnaryFloat)
      return O.Unary(*O.Float);
    else {
      switch (O.Operation) {
      case TZelScriptFloatKernel::foAdd:
        return Apply<TZelScriptFloatKernel::foAdd>(*O.Float, *O.Second);
      case TZelScriptFloatKernel::foSubtract:
        return Apply<TZelScriptFloatKernel::foSubtract>(*O.Float, *O.Second);
      case TZelScriptFloatKernel::foMultiply:
        return Apply<TZelScriptFloatKernel::foMultiply>(*O.Float, *O.Second);
      // Only division is left: IsPair admits the routines of the four arithmetic operations and no
      // others.
      default:
        return Apply<TZelScriptFloatKernel::foDivide>(*O.Float, *O.Second);
      }
    }
  }
  static Extended Get(const TOperand &O)
  {
    // The function must be tested first. Flatten also sets Float on a call, to the call's first
    // operand, and testing Float earlier would return that operand instead of the call's result.
    if (O.Function)
      return O.Function->FFloatCode(*O.Function);
    if (O.Float)
      return *O.Float;
    if (O.Parameter) {
      if (O.ParameterIsFloat)
        return ParameterNumber(O);
      return static_cast<Extended>(static_cast<const TZelScriptInteger *>(O.Parameter->Value())->Value());
    }
    return static_cast<Extended>(O.Integer->Value());
  }
  // A pair is not counted although it stands for a script call: its arithmetic is done in place,
  // so no register has to survive a call.
  static constexpr bool Calls(TKind Kind) { return Kind == okCall || Kind == okUnaryFloat; }

  template <TOperation Operation, TKind Kind0, TKind Kind1> static Extended Binary(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const TOperand *O = F.FFloatOperands.data();
    // For a - f(b) the call runs first and a is loaded afterwards; the operands still reach Apply
    // in their written order. An assignment inside the call could change a in between, but
    // FloatOperandOf refuses assignments as operands.
    if constexpr (Calls(Kind1) && !Calls(Kind0)) {
      const Extended Y = Get<Kind1>(O[1]);
      return Apply<Operation>(Get<Kind0>(O[0]), Y);
    } else {
      const Extended X = Get<Kind0>(O[0]);
      return Apply<Operation>(X, Get<Kind1>(O[1]));
    }
  }

  template <TOperation Operation> static Extended Nary(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const TOperand *O = F.FFloatOperands.data();
    const std::size_t N = F.FFloatOperands.size();
    // Folds from the left: 10, 3, 2 under subtraction gives (10 - 3) - 2 = 5. There is at least
    // one operand, since SetUpFloatKernel refuses calls without arguments; a single one is
    // returned unchanged.
    Extended V = Get(O[0]);
    for (std::size_t i = 1; i < N; i++)
      V = Apply<Operation>(V, Get(O[i]));
    return V;
  }

  template <TKind Kind> static Extended Unary(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const TOperand &O = F.FFloatOperands[0];
    if constexpr (Kind == okFloat)
      return F.FFloatKernel->Unary(*O.Float);
    else if constexpr (Kind == okParameterFloat) {
      // The kernel routine takes an extended value, so a single has to be widened into a local
      // first; a parameter without one is read in the float's own storage.
      if (const Single *Number = O.Parameter->SingleNumber()) {
        const Extended X = *Number;
        return F.FFloatKernel->Unary(X);
      }
      return F.FFloatKernel->Unary(ParameterFloat(O));
    } else {
      const Extended X = Get<Kind>(O);
      return F.FFloatKernel->Unary(X);
    }
  }
  static Extended UnaryOfAny(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const Extended X = Get(F.FFloatOperands[0]);
    return F.FFloatKernel->Unary(X);
  }

  /* An assignment: the source's number (the one operand); the caller stores it in the target. */
  template <TKind Kind> static Extended Assign(TZelScriptExpression &E)
  {
    return Get<Kind>(static_cast<TZelScriptFunction &>(E).FFloatOperands[0]);
  }
  static Extended AssignAny(TZelScriptExpression &E)
  {
    return Get(static_cast<TZelScriptFunction &>(E).FFloatOperands[0]);
  }

  static Extended Compute(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const std::size_t N = F.FFloatOperands.size();
    // The buffer was sized at set-up and belongs to this function, so nested Compute calls do not
    // overwrite each other's values.
    Extended *Values = F.FFloatArguments.data();
    for (std::size_t i = 0; i < N; i++)
      Values[i] = Get(F.FFloatOperands[i]);
    return F.FFloatKernel->Compute(Values, N);
  }

  // Recognises a pair by the address of its routine. Only the instances with two plain float
  // operands qualify, so two pointers and the operation describe the whole call.
  static bool IsPair(TCode Code)
  {
    return Code == &Binary<TZelScriptFloatKernel::foAdd, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foSubtract, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foMultiply, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foDivide, okFloat, okFloat>;
  }
  static TKind KindOf(const TOperand &O)
  {
    // The order of the tests makes the answer the same before and after Flatten, which gives a
    // call a Float as well. Both Flatten and For rely on that.
    if (O.Parameter)
      return O.ParameterIsFloat ? okParameterFloat : okParameterInteger;
    if (!O.Function)
      return O.Float ? okFloat : okInteger;
    if (IsPair(O.Function->FFloatCode))
      return okPair;
    return O.Function->FFloatCode == &Unary<okFloat> ? okUnaryFloat : okCall;
  }
  /* Copies into O what its caller needs to compute O's call in place. */
  static void Flatten(TOperand &O)
  {
    // O must hold a function. What is copied are pointers to the floats, not their numbers, so
    // later changes of the variables are seen; they stay valid as long as the inner function does.
    const TZelScriptFunction &F = *O.Function;
    switch (KindOf(O)) {
    case okPair:
      O.Float = F.FFloatOperands[0].Float;
      O.Second = F.FFloatOperands[1].Float;
      O.Operation = F.FFloatKernel->Operation;
      break;
    case okUnaryFloat:
      O.Float = F.FFloatOperands[0].Float;
      O.Unary = F.FFloatKernel->Unary;
      break;
    default:
      break;
    }
  }

  /* Code<Kind>() for the given kind; null for okParameterInteger (the caller
     then takes a general routine). */
  template <template <TKind> class TPick> static TCode ForKind(TKind Kind)
  {
    switch (Kind) {
    case okFloat:
      return TPick<okFloat>::Code();
    case okInteger:
      return TPick<okInteger>::Code();
    case okPair:
      return TPick<okPair>::Code();
    case okUnaryFloat:
      return TPick<okUnaryFloat>::Code();
    case okParameterFloat:
      return TPick<okParameterFloat>::Code();
    case okParameterInteger:
      return nullptr;
    case okCall:
      break;
    }
    return TPick<okCall>::Code();
  }
  template <TKind Kind> struct TUnaryPick {
    static TCode Code() { return &Unary<Kind>; }
  };
  template <TKind Kind> struct TAssignPick {
    static TCode Code() { return &Assign<Kind>; }
  };
  // Fixes the operation and the second kind, and leaves TFirst as the template over one kind that
  // ForKind expects.
  template <TOperation Operation, TKind Kind1> struct TBinaryPick {
    template <TKind Kind0> struct TFirst {
      static TCode Code() { return &Binary<Operation, Kind0, Kind1>; }
    };
  };
  // Turns two kinds known at run time into one Binary instance: the switch fixes the second,
  // ForKind the first. For a + f(b), with f a unary kernel and both variables floats, this gives
  // Binary<foAdd, okFloat, okUnaryFloat>.
  template <TOperation Operation> static TCode ArithmeticFor(std::span<const TOperand> Operands)
  {
    if (Operands.size() != 2)
      return &Nary<Operation>;
    const TKind Kind0 = KindOf(Operands[0]);
    TCode Code = nullptr;
    switch (KindOf(Operands[1])) {
    case okFloat:
      Code = ForKind<TBinaryPick<Operation, okFloat>::template TFirst>(Kind0);
      break;
    case okInteger:
      Code = ForKind<TBinaryPick<Operation, okInteger>::template TFirst>(Kind0);
      break;
    case okPair:
      Code = ForKind<TBinaryPick<Operation, okPair>::template TFirst>(Kind0);
      break;
    case okUnaryFloat:
      Code = ForKind<TBinaryPick<Operation, okUnaryFloat>::template TFirst>(Kind0);
      break;
    case okParameterFloat:
      Code = ForKind<TBinaryPick<Operation, okParameterFloat>::template TFirst>(Kind0);
      break;
    case okParameterInteger:
      break;
    case okCall:
      Code = ForKind<TBinaryPick<Operation, okCall>::template TFirst>(Kind0);
      break;
    }
    // Null means that one operand is a parameter bound to an integer; Nary reads such operands
    // through the general Get.
    return Code ? Code : &Nary<Operation>;
  }

  /* The routine for Kernel on Operands. */
  static TCode For(const TZelScriptFloatKernel &Kernel, std::span<const TOperand> Operands)
  {
    switch (Kernel.Operation) {
    case TZelScriptFloatKernel::foUnary:
      // Reading the first operand needs no check: set-up accepts a unary kernel only with exactly
      // one argument, and gives an assignment exactly one operand.
      if (TCode Code = ForKind<TUnaryPick>(KindOf(Operands[0])))
        return Code;
      return &UnaryOfAny;
    case TZelScriptFloatKernel::foAssign:
      if (TCode Code = ForKind<TAssignPick>(KindOf(Operands[0])))
        return Code;
      return &AssignAny;
    case TZelScriptFloatKernel::foAdd:
      return ArithmeticFor<TZelScriptFloatKernel::foAdd>(Operands);
    case TZelScriptFloatKernel::foSubtract:
      return ArithmeticFor<TZelScriptFloatKernel::foSubtract>(Operands);
    case TZelScriptFloatKernel::foMultiply:
      return ArithmeticFor<TZelScriptFloatKernel::foMultiply>(Operands);
    case TZelScriptFloatKernel::foDivide:
      return ArithmeticFor<TZelScriptFloatKernel::foDivide>(Operands);
    case TZelScriptFloatKernel::foCompute:
      break;
    }
    return &Compute;
  }
};

TZelScriptExpression::TFloatRoutine TZelScriptFunction::NumberRoutine()
{
  if (FFloatCode != nullptr && FFloatKernel->Operation == TZelScriptFloatKernel::foAssign) {
    // Assign<okCall> returns its source call's number as it is.
    TFloatOperand &Source = FFloatOperands[0];
    // Returning the source's own routine saves a call layer. For a pair or a unary call on a
    // float, Assign does the work in place, so it is kept.
    if (TFloatCodes::KindOf(Source) == TFloatCodes::okCall)
      return {Source.Function->FFloatCode, Source.Function};
  }
  // The routine is null if no float code was set up.
  return {FFloatCode, this};
}

// Tells whether E is built only from literals and arithmetic, so that its value cannot change. 2 *
// (3 + 1) qualifies when both operators have float kernels; 2 * x does not, because a variable is
// writeable or not owned by its parent.
bool TZelScriptFunction::IsConstantArithmetic(const TZelScriptExpression &E)
{
  const TClassInfo *C = &E.ClassInfo();
  if (C == &TZelScriptFloat::StaticClassInfo() || C == &TZelScriptInteger::StaticClassInfo()) {
    const auto &V = static_cast<const TZelScriptValue &>(E);
    return !V.Writeable() && V.OwnedByParent(); // variables are the host's (not owned)
  }
  const auto *F = dynamic_cast<const TZelScriptFunction *>(&E);
  if (F == nullptr || F->FHandlers == nullptr)
    return false;
  bool Pure = false;
  // One handler with a kernel other than assignment is enough to count the function as arithmetic,
  // whichever handler the call itself uses.
  for (const auto &H : F->FHandlers->Items)
    if (const TZelScriptFloatKernel *K = H->Handler.FloatKernel;
        K && K->Operation != TZelScriptFloatKernel::foAssign)
      Pure = true;
  if (!Pure)
    return false;
  for (const TZelScriptExpression *Argument : F->FArguments)
    if (Argument == nullptr || !IsConstantArithmetic(*Argument))
      return false;
  return true;
}

// Describes how to read one argument without evaluating it through its handler; false if there is
// no such way. It may add guards and folded constants to this function, so a caller that gives up
// after any operand must clear both lists.
bool TZelScriptFunction::FloatOperandOf(TZelScriptExpression &Argument, TZelScriptValue *Evaluated,
                                        TFloatOperand &Operand)
{
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  const TClassInfo &IntegerClass = TZelScriptInteger::StaticClassInfo();
  // Exactly these classes: a variable of another class could evaluate otherwise.
  const TClassInfo *C = &Argument.ClassInfo();
  Operand = {nullptr, nullptr, nullptr};
  if (C == &FloatClass)
    Operand.Float = &static_cast<TZelScriptFloat &>(Argument).Value();
  else if (C == &IntegerClass)
    Operand.Integer = &static_cast<TZelScriptInteger &>(Argument);
  else if (C == &TZelScriptParameterValue::StaticClassInfo()) {
    // A parameter may be bound to another kind next time: a guard checks it.
    const auto &P = static_cast<TZelScriptParameterValue &>(Argument);
    // An unbound parameter has no number to read, and so no float code is built on it.
    const TZelScriptValue *Bound = P.Value();
    const TClassInfo *BoundClass = Bound ? &Bound->ClassInfo() : nullptr;
    if (BoundClass != &FloatClass && BoundClass != &IntegerClass)
      return false;
    Operand.Parameter = &P;
    Operand.ParameterIsFloat = BoundClass == &FloatClass;
    AddFloatGuard(
        {&P, Operand.ParameterIsFloat ? TZelScriptNumberKind::nkFloat : TZelScriptNumberKind::nkInteger});
  } else if (auto *F = dynamic_cast<TZelScriptFunction *>(&Argument);
             F && F->FFloatCode && F->FFloatKernel->Operation != TZelScriptFloatKernel::foAssign) {
    // An assignment has an effect: it is never computed in place.
    Operand.Function = F;
    // The inner routine is called directly, without passing through the inner function's Evaluate,
    // so its conditions must be checked by the outer function too.
    for (const TFloatGuard &G : F->FFloatGuardList)
      AddFloatGuard(G);
  } else if (Evaluated != nullptr && IsConstantArithmetic(Argument)) {
    // The number of its evaluation just made, kept apart (nothing else changes it).
    const TClassInfo *EvaluatedClass = &Evaluated->ClassInfo();
    // Reached for constant calls without float code of their own: if 2 + 3 evaluated to the
    // integer 5, its result is no float and it got no routine, but the 5 can be read here.
    if (EvaluatedClass == &FloatClass) {
      auto Constant =
          std::make_unique<TZelScriptFloat>(false, static_cast<TZelScriptFloat *>(Evaluated)->Value());
      Operand.Float = &Constant->Value();
      // Moving the pointer into the list does not move the constant, so the address taken before
      // stays valid.
      FFoldedConstants.push_back(std::move(Constant));
    } else if (EvaluatedClass == &IntegerClass) {
      auto Constant =
          std::make_unique<TZelScriptInteger>(false, static_cast<TZelScriptInteger *>(Evaluated)->Value());
      Operand.Integer = Constant.get();
      FFoldedConstants.push_back(std::move(Constant));
    } else
      return false;
  } else
    return false;
  return true;
}

void TZelScriptFunction::AddFloatGuard(const TFloatGuard &Guard)
{
  for (const TFloatGuard &G : FFloatGuardList)
    if (G.Parameter == Guard.Parameter)
      return; // the same parameter, bound to the same value during one evaluation
  FFloatGuardList.push_back(Guard);
}

void TZelScriptFunction::SetUpFloatKernel(const TZelScriptRegisteredHandler &Handler)
{
  // Set before any test, so there is a single attempt; a function refused here keeps using its
  // handler.
  FFloatKernelChecked = true;
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  const std::size_t N = FArguments.size();
  const int E = FData->EagerArgumentsCount;
  const TZelScriptFloatKernel *Kernel = Handler.Handler.FloatKernel;
  // All arguments must be eager. The routine reads every operand, whereas an argument beyond the
  // eager ones has no value here and may be one that the handler leaves unevaluated.
  if (!Kernel || N == 0 || (E != -1 && std::size_t(E) < N) || !FLastResult)
    return;
  std::vector<TFloatOperand> Operands;
  TZelScriptFloat *Result;
  if (Kernel->Operation == TZelScriptFloatKernel::foAssign) {
    // The target is a float variable (its class exactly), the result.
    if (N != 2 || FParentOfResult || FLastResult != FArguments[0] ||
        &FArguments[0]->ClassInfo() != &FloatClass)
      return;
    Result = static_cast<TZelScriptFloat *>(FLastResult);
    // Only the source is an operand, so operand 0 is argument 1 here.
    Operands.resize(1);
    if (!FloatOperandOf(*FArguments[1], FArgumentValues[1], Operands[0])) {
      // Drops what a partly successful attempt may have added.
      FFloatGuardList.clear();
      FFoldedConstants.clear();
      return;
    }
  } else {
    // The result must be an owned float, because the routine's number is stored in that object or
    // in a float standing in for it; a borrowed result could be someone's variable.
    if (!FParentOfResult || &FLastResult->ClassInfo() != &FloatClass ||
        (Kernel->Operation == TZelScriptFloatKernel::foUnary     ? !Kernel->Unary || N != 1
         : Kernel->Operation == TZelScriptFloatKernel::foCompute ? !Kernel->Compute
                                                                 : false))
      return;
    Result = static_cast<TZelScriptFloat *>(FLastResult);
    Operands.resize(N);
    for (std::size_t i = 0; i < N; i++)
      if (!FloatOperandOf(*FArguments[i], FArgumentValues[i], Operands[i])) {
        FFloatGuardList.clear();
        FFoldedConstants.clear();
        return;
      }
    // With guards, evaluation can return to the handler, which may free or replace FLastResult. A
    // float of its own keeps FFloatResult valid throughout.
    if (!FFloatGuardList.empty()) {
      FGuardedResult = std::make_unique<TZelScriptFloat>(false);
      Result = FGuardedResult.get();
    }
  }
  for (TFloatOperand &O : Operands)
    if (O.Function)
      TFloatCodes::Flatten(O);
  FFloatOperands = std::move(Operands);
  if (Kernel->Operation == TZelScriptFloatKernel::foCompute)
    FFloatArguments.assign(N, 0.0L);
  FFloatKernel = Kernel;
  FFloatResult = Result;
  // Taken once the list is complete: a further AddFloatGuard could move its storage and leave this
  // pointer dangling.
  FFloatGuards = FFloatGuardList.data();
  FFloatGuardsCount = static_cast<std::uint32_t>(FFloatGuardList.size());
  // Set last, because a non-null FFloatCode is what tells NumberRoutine and outer functions that
  // the kernel, operands and guards are ready.
  FFloatCode = TFloatCodes::For(*Kernel, FFloatOperands);
}

// Searches with the actual classes first, then with integers taken as floats. A call (Integer,
// Float) with a handler only for (Float, Float) fails the first search and succeeds in the second,
// and its first value is then converted.
TZelScriptRegisteredHandler *TZelScriptFunction::SearchHandler()
{
  TZelScriptFunctionHandlers &Registry = FunctionHandlers();
  TZelScriptRegisteredHandler *Handler;
  Integer Index;
  // Cleared first, so that a search that throws leaves no old handler paired with the new classes.
  FResolvedHandler = nullptr;
  // Recorded before the promotion below rewrites FArgumentClasses, since the next evaluation
  // compares the original classes.
  FResolvedClasses.assign(FArgumentClasses.begin(), FArgumentClasses.end());
  if (Registry.SearchArgumentClasses(*FHandlers, FArgumentClasses, Handler, Index, FHandlerCache)) {
    FResolvedHandler = Handler;
    FResolvedPromotes = false;
    return Handler;
  }
  const TClassInfo &IntegerClass = TZelScriptInteger::StaticClassInfo();
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  for (auto &C : FArgumentClasses)
    if (C && C->InheritsFrom(IntegerClass))
      C = &FloatClass;
  // Uses a cache of its own: sharing one would let the two searches overwrite each other's
  // answers.
  if (!Registry.SearchArgumentClasses(*FHandlers, FArgumentClasses, Handler, Index, FFloatHandlerCache)) {
    // The list shows the classes after promotion, so an integer argument appears under the float
    // class's name.
    std::string List = "(";
    for (std::size_t i = 0; i < FArgumentClasses.size(); i++) {
      if (i > 0)
        List += ", ";
      List += FArgumentClasses[i] ? FArgumentClasses[i]->Name() : "anything";
    }
    List += ")";
    throw EZelScriptFunctionNoHandler(
        Format("Function \"%s\" is not defined for this combination of arguments: %s", {Name(), List}));
  }
  // The argument classes decide which values are promoted, so the same
  // classes next time promote the same arguments.
  FPromotedArguments.assign(FArgumentValues.size(), 0);
  FResolvedPromotes = false;
  for (std::size_t i = 0; i < FArgumentValues.size(); i++) {
    TZelScriptValue *&V = FArgumentValues[i];
    // Tests the value's own class, because FArgumentClasses no longer tells integers from floats
    // at this point.
    if (V && V->ClassInfo().InheritsFrom(IntegerClass)) {
      V = &static_cast<TZelScriptInteger *>(V)->PromoteToFloat();
      FPromotedArguments[i] = 1;
      FResolvedPromotes = true;
    }
  }
  FResolvedHandler = Handler;
  return Handler;
}

} // namespace zelmar
