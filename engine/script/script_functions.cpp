#include "engine/script/script_functions.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"

namespace zelmar {

namespace detail {
constinit TClassInfo ZelScriptFunctionClass("TZelScriptFunction", &ZelScriptExpressionClass, nullptr,
                                            &IsScriptFunctionInstance<TZelScriptFunction>);
} // namespace detail

namespace {

TGlobalOwner<TZelScriptFunctionHandlers> GFunctionHandlers;

bool SameClasses(std::span<const TZelScriptValueClass> A, std::span<const TZelScriptValueClass> B)
{
  if (A.size() != B.size())
    return false;
  for (std::size_t i = 0; i < A.size(); i++)
    if (A[i] != B[i])
      return false;
  return true;
}

bool Accepts(const TZelScriptRegisteredHandler &H, std::span<const TZelScriptValueClass> C)
{
  const std::size_t K = H.ArgumentClasses.size();
  if (C.size() < K)
    return false;
  for (std::size_t j = 0; j < C.size(); j++) {
    if (!C[j])
      continue;
    if (j < K) {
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
  const auto *Data = FunctionClass.ClassData<TZelScriptFunctionClassData>();
  if (!Data)
    throw EInternalError(Format("%s is no ZelmarScript function class", {FunctionClass.Name()}));
  return *Data;
}

std::string FunctionClassName(const TClassInfo &FunctionClass)
{
  const auto &Data = FunctionClassData(FunctionClass);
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
  return *Short ? TRegistryKeys::OfName(Short) : TRegistryKeys();
}

TZelScriptFunctionHandlers::TZelScriptFunctionHandlers() : FLists(TRegistryRules{rrNameIgnoreCase}) {}

TZelScriptFunctionHandlers::~TZelScriptFunctionHandlers() = default;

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
    List = &FLists[Index];
  } else {
    auto NewList = std::make_unique<TZelScriptHandlerList>();
    NewList->FunctionClass = &FunctionClass;
    List = &FLists.Add(std::move(NewList));
  }
  List->Items.push_back(std::move(H));
}

bool TZelScriptFunctionHandlers::SearchFunctionClass(const TClassInfo &FunctionClass,
                                                     const TZelScriptHandlerList *&Handlers,
                                                     Integer &Index) const
{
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
  ++FSearchCount;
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

bool TZelScriptFunctionHandlers::SearchArgumentClasses(const TZelScriptHandlerList &Handlers,
                                                       std::span<const TZelScriptValueClass> ArgumentClasses,
                                                       TZelScriptRegisteredHandler *&Handler, Integer &Index,
                                                       TZelScriptSearchArgumentClassesCache &Cache)
{
  if (!Cache.IsCached || Cache.Handlers != &Handlers ||
      !SameClasses(Cache.ArgumentClasses, ArgumentClasses)) {
    Cache.Found = SearchArgumentClasses(Handlers, ArgumentClasses, Cache.Handler, Cache.Index);
    Cache.Handlers = &Handlers;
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
  return List ? List->FunctionClass : nullptr;
}

TZelScriptFunctionHandlers &FunctionHandlers()
{
  if (!GFunctionHandlers)
    GFunctionHandlers = std::make_unique<TZelScriptFunctionHandlers>();
  return *GFunctionHandlers;
}

void FreeFunctionHandlers()
{
  GFunctionHandlers.reset();
}

void CreateValueIfNeeded(TZelScriptValue *&Value, bool &ParentOfValue, const TClassInfo &NeededClass)
{
  if (Value && ParentOfValue && &Value->ClassInfo() == &NeededClass)
    return;
  if (Value && ParentOfValue)
    FreeOwnedExpression(Value);
  Value = nullptr;
  ParentOfValue = false;
  Value = static_cast<TZelScriptValue *>(NeededClass.Create());
  ParentOfValue = true;
}

void SetBorrowedResult(TZelScriptValue *&AResult, bool &ParentOfResult, TZelScriptValue *Value)
{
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

TZelScriptFunction::TZelScriptFunction(const TClassInfo &Class,
                                       std::span<TZelScriptExpression *const> Arguments)
    : FClass(&Class), FData(nullptr)
{
  FArguments.assign(Arguments.begin(), Arguments.end());
  try {
    FData = &FunctionClassData(Class);
    CheckArguments();
  } catch (...) {
    FArguments.FreeContents();
    throw;
  }
}

TZelScriptFunction::~TZelScriptFunction()
{
  FArguments.FreeContents();
  if (FParentOfResult)
    FreeOwnedExpression(FLastResult);
}

void TZelScriptFunction::CheckArguments()
{
  for (std::size_t i = 0; i < FArguments.size(); i++)
    if (ArgumentMustBeWriteable(Integer(i))) {
      auto V = dynamic_cast<TZelScriptValue *>(FArguments[i]);
      if (!V || !V->Writeable())
        throw EZelScriptFunctionArgumentsError(Format(
            "Argument %d of function %s must be a writeable operand (but is not)", {Integer(i), Name()}));
    }
  Integer Index;
  if (!FunctionHandlers().SearchFunctionClass(*FClass, FHandlers, Index))
    throw EZelScriptFunctionNoHandler(Format("No handler defined for function \"%s\"", {Name()}));
  FArgumentValues.assign(FArguments.size(), nullptr);
  FArgumentClasses.assign(FArguments.size(), nullptr);
}

TZelScriptValue *TZelScriptFunction::Evaluate()
{
  if (FFloatCode) {
    FFloatResult->SetValue(FFloatCode(*this));
    return FFloatResult;
  }
  return EvaluateThroughHandler();
}

TZelScriptValue *TZelScriptFunction::EvaluateThroughHandler()
{
  const std::size_t N = FArguments.size();
  const int E = FData->EagerArgumentsCount;
  const std::size_t Eager = E == -1 ? N : std::min(N, std::size_t(E));
  // The usual case, checked while evaluating: the classes found by the last
  // successful search without promotion.
  bool Cached = FHandlerCache.IsCached && FHandlerCache.Found;
  for (std::size_t i = 0; i < Eager; i++) {
    TZelScriptValue *V = FArguments[i]->Evaluate();
    const TClassInfo *C = &V->ClassInfo();
    FArgumentValues[i] = V;
    FArgumentClasses[i] = C;
    Cached = Cached && FHandlerCache.ArgumentClasses[i] == C;
  }
  for (std::size_t i = Eager; i < N; i++) {
    FArgumentValues[i] = nullptr;
    FArgumentClasses[i] = nullptr;
    Cached = Cached && FHandlerCache.ArgumentClasses[i] == nullptr;
  }

  TZelScriptRegisteredHandler *Handler;
  if (Cached && FHandlerCache.Handlers == FHandlers)
    Handler = FHandlerCache.Handler;
  else
    Handler = SearchHandler();
  Handler->Handler.Code(Handler->Handler.Context, *this, FArgumentValues, FLastResult, FParentOfResult);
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
     values; okUnaryFloat, a call of a unary routine on a float value. */
  enum TKind { okFloat, okInteger, okCall, okPair, okUnaryFloat };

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

  template <TKind Kind> [[gnu::always_inline]] static Extended Get(const TOperand &O)
  {
    if constexpr (Kind == okFloat)
      return *O.Float;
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
      default:
        return Apply<TZelScriptFloatKernel::foDivide>(*O.Float, *O.Second);
      }
    }
  }
  static Extended Get(const TOperand &O)
  {
    if (O.Function)
      return O.Function->FFloatCode(*O.Function);
    if (O.Float)
      return *O.Float;
    return static_cast<Extended>(O.Integer->Value());
  }
  static constexpr bool Calls(TKind Kind) { return Kind == okCall || Kind == okUnaryFloat; }

  template <TOperation Operation, TKind Kind0, TKind Kind1> static Extended Binary(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const TOperand *O = F.FFloatOperands.data();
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
    else {
      const Extended X = Get<Kind>(O);
      return F.FFloatKernel->Unary(X);
    }
  }

  static Extended Compute(TZelScriptExpression &E)
  {
    auto &F = static_cast<TZelScriptFunction &>(E);
    const std::size_t N = F.FFloatOperands.size();
    Extended *Values = F.FFloatArguments.data();
    for (std::size_t i = 0; i < N; i++)
      Values[i] = Get(F.FFloatOperands[i]);
    return F.FFloatKernel->Compute(Values, N);
  }

  static bool IsPair(TCode Code)
  {
    return Code == &Binary<TZelScriptFloatKernel::foAdd, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foSubtract, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foMultiply, okFloat, okFloat> ||
           Code == &Binary<TZelScriptFloatKernel::foDivide, okFloat, okFloat>;
  }
  static TKind KindOf(const TOperand &O)
  {
    if (!O.Function)
      return O.Float ? okFloat : okInteger;
    if (IsPair(O.Function->FFloatCode))
      return okPair;
    return O.Function->FFloatCode == &Unary<okFloat> ? okUnaryFloat : okCall;
  }
  /* Copies into O what its caller needs to compute O's call in place. */
  static void Flatten(TOperand &O)
  {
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

  /* Code<Kind>() for the given kind. */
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
    case okCall:
      break;
    }
    return TPick<okCall>::Code();
  }
  template <TKind Kind> struct TUnaryPick {
    static TCode Code() { return &Unary<Kind>; }
  };
  template <TOperation Operation, TKind Kind1> struct TBinaryPick {
    template <TKind Kind0> struct TFirst {
      static TCode Code() { return &Binary<Operation, Kind0, Kind1>; }
    };
  };
  template <TOperation Operation> static TCode ArithmeticFor(std::span<const TOperand> Operands)
  {
    if (Operands.size() != 2)
      return &Nary<Operation>;
    const TKind Kind0 = KindOf(Operands[0]);
    switch (KindOf(Operands[1])) {
    case okFloat:
      return ForKind<TBinaryPick<Operation, okFloat>::template TFirst>(Kind0);
    case okInteger:
      return ForKind<TBinaryPick<Operation, okInteger>::template TFirst>(Kind0);
    case okPair:
      return ForKind<TBinaryPick<Operation, okPair>::template TFirst>(Kind0);
    case okUnaryFloat:
      return ForKind<TBinaryPick<Operation, okUnaryFloat>::template TFirst>(Kind0);
    case okCall:
      break;
    }
    return ForKind<TBinaryPick<Operation, okCall>::template TFirst>(Kind0);
  }

  /* The routine for Kernel on Operands. */
  static TCode For(const TZelScriptFloatKernel &Kernel, std::span<const TOperand> Operands)
  {
    switch (Kernel.Operation) {
    case TZelScriptFloatKernel::foUnary:
      return ForKind<TUnaryPick>(KindOf(Operands[0]));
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

void TZelScriptFunction::SetUpFloatKernel(const TZelScriptRegisteredHandler &Handler)
{
  FFloatKernelChecked = true;
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  const TClassInfo &IntegerClass = TZelScriptInteger::StaticClassInfo();
  const std::size_t N = FArguments.size();
  const int E = FData->EagerArgumentsCount;
  const TZelScriptFloatKernel *Kernel = Handler.Handler.FloatKernel;
  if (!Kernel || N == 0 || (E != -1 && std::size_t(E) < N) || !FParentOfResult || !FLastResult ||
      &FLastResult->ClassInfo() != &FloatClass ||
      (Kernel->Operation == TZelScriptFloatKernel::foUnary     ? !Kernel->Unary || N != 1
       : Kernel->Operation == TZelScriptFloatKernel::foCompute ? !Kernel->Compute
                                                               : false))
    return;
  std::vector<TFloatOperand> Operands;
  Operands.reserve(N);
  for (TZelScriptExpression *A : FArguments) {
    // Exactly these classes: a parameter may be bound to another kind next time.
    const TClassInfo *C = &A->ClassInfo();
    if (C == &FloatClass)
      Operands.push_back({&static_cast<TZelScriptFloat *>(A)->Value(), nullptr, nullptr});
    else if (C == &IntegerClass)
      Operands.push_back({nullptr, static_cast<TZelScriptInteger *>(A), nullptr});
    else if (auto *F = dynamic_cast<TZelScriptFunction *>(A); F && F->FFloatCode)
      Operands.push_back({nullptr, nullptr, F});
    else
      return;
  }
  for (TFloatOperand &O : Operands)
    if (O.Function)
      TFloatCodes::Flatten(O);
  FFloatOperands = std::move(Operands);
  if (Kernel->Operation == TZelScriptFloatKernel::foCompute)
    FFloatArguments.assign(N, 0.0L);
  FFloatKernel = Kernel;
  FFloatResult = static_cast<TZelScriptFloat *>(FLastResult);
  FFloatCode = TFloatCodes::For(*Kernel, FFloatOperands);
}

TZelScriptRegisteredHandler *TZelScriptFunction::SearchHandler()
{
  TZelScriptFunctionHandlers &Registry = FunctionHandlers();
  TZelScriptRegisteredHandler *Handler;
  Integer Index;
  if (Registry.SearchArgumentClasses(*FHandlers, FArgumentClasses, Handler, Index, FHandlerCache))
    return Handler;
  const TClassInfo &IntegerClass = TZelScriptInteger::StaticClassInfo();
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  for (auto &C : FArgumentClasses)
    if (C && C->InheritsFrom(IntegerClass))
      C = &FloatClass;
  if (!Registry.SearchArgumentClasses(*FHandlers, FArgumentClasses, Handler, Index, FFloatHandlerCache)) {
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
  for (auto &V : FArgumentValues)
    if (V && V->ClassInfo().InheritsFrom(IntegerClass))
      V = &static_cast<TZelScriptInteger *>(V)->PromoteToFloat();
  return Handler;
}

} // namespace zelmar
