#include "engine/script/script_functions.h"

#include <algorithm>

#include "engine/base/format.h"

namespace zelmar {

namespace detail {
constinit TClassInfo ZelScriptFunctionClass("TZelScriptFunction", &ZelScriptExpressionClass, nullptr,
                                            &IsScriptFunctionInstance<TZelScriptFunction>);
} // namespace detail

namespace {

std::unique_ptr<TZelScriptFunctionHandlers> GFunctionHandlers;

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
  return FLastResult;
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
