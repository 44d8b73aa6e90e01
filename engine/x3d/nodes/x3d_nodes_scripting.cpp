#include "engine/x3d/nodes/x3d_nodes_scripting.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/script/script_parser.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"

namespace zelmar {

namespace {
const TX3DAccessTypes AllAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};

bool IsRemoteUrl(const std::string &Url)
{
  const std::string Protocol = UriProtocol(Url);
  return Protocol == "http" || Protocol == "https";
}

} // namespace

// TScriptNode ---------------------------------------------------------------------------------

void TScriptNode::AfterCreate()
{
  TAbstractScriptNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  FdUrl->EventOut()->AddNotification(TX3DEventReceive::Method<&TScriptNode::UrlChanged>(this));
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  SetCDataField(FdUrl);
}

void TScriptNode::UrlChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  SetInitialized(false);
  SetInitialized(true);
}

void TScriptNode::InterfaceDeclarationAdded(TX3DInterfaceDeclaration &Declaration)
{
  TAbstractScriptNode::InterfaceDeclarationAdded(Declaration);
  const auto Receiver = TX3DEventReceive::Method<&TScriptNode::EventReceived>(this);
  if (TX3DEvent *Event = Declaration.Event()) {
    if (Event->InEvent())
      Event->AddNotification(Receiver);
  } else if (TX3DField *Field = Declaration.Field()) {
    if (Field->Exposed())
      Field->EventOut()->AddNotification(Receiver);
  }
}

TX3DTime TScriptNode::SceneEventTime()
{
  return Scene() ? Scene()->NextEventTime() : TX3DTime{0, 0};
}

bool TScriptNode::RemoteScriptRefused(const std::string &Url)
{
  if (!IsRemoteUrl(BaseUrl()) && !IsRemoteUrl(Url))
    return false;
  TX3DEventsEngine *S = Scene();
  if (S && S->RemoteScriptsAllowed())
    return false;
  bool &Done = S ? S->RemoteScriptsWarningDone : FRemoteWarningDone;
  WriteWarningOnce(Done, "X3D",
                   "Scripts of remote scenes do not run (the scene does not allow them): Script node " +
                       DescriptiveName() + " from \"" + UriDisplay(BaseUrl()) + "\" ignored");
  return true;
}

void TScriptNode::SetInitialized(bool Value)
{
  if (Value == FInitialized)
    return;
  if (!Value) {
    ExecuteScript("shutdown", nullptr, SceneEventTime());
    FInitialized = false;
    ForgetEventHandlers();
    return;
  }
  for (const std::string &Item : FdUrl->Items()) {
    const std::string Url = ResolveRelativeUrl(Item);
    if (RemoteScriptRefused(Url))
      return;
    if (LoadScriptUrl(Url)) {
      FInitialized = true;
      ExecuteScript("initialize", nullptr, SceneEventTime());
      return;
    }
  }
  WriteWarning("X3D", "Script node ignored: no supported protocol found");
}

bool TScriptNode::LoadScriptUrl(const std::string &Url)
{
  try {
    std::string MimeType;
    const TStreamPtr Stream = DownloadWithMimeType(Url, {}, MimeType);
    if (MimeType == "application/javascript" || MimeType == "text/javascript" ||
        MimeType == "application/x-javascript" || MimeType == "text/ecmascript" || MimeType == "text/plain") {
      WriteWarning("X3D", "ECMAScript is not yet implemented, ignoring URL \"" + UriDisplay(Url) + "\"");
      return false;
    }
    if (MimeType == "text/x-zelmarscript") {
      CompileZelmarScript(ReadStreamToString(*Stream));
      FScriptType = TScriptType::stZelmarScript;
      return true;
    }
    if (MimeType == "text/x-zelmar-compiled") {
      ForgetEventHandlers();
      FCompiledScriptHandlers = std::make_unique<TZelmarStringList>();
      FCompiledScriptHandlers->SetText(ReadStreamToString(*Stream));
      FScriptType = TScriptType::stCompiled;
      return true;
    }
    WriteWarning("X3D", "Script MIME type not recognized in URL \"" + UriDisplay(Url) + "\": " + MimeType);
  } catch (const Exception &E) {
    WriteWarning("X3D", "Exception " + E.ClassName() + " when loading Script from URL \"" + UriDisplay(Url) +
                            "\": " + E.Message());
  }
  return false;
}

void TScriptNode::CompileZelmarScript(const std::string &Text)
{
  if (FRunDepth > 0) {
    // A run of the old program is on the stack (its events changed url): free it after.
    FRetiredPrograms.push_back(std::move(FProgram));
    FRetiredValueLists.push_back(std::move(FValueList));
    FRetired = true;
  }
  ForgetEventHandlers();
  FProgram.reset();
  FValueList = std::make_unique<TZelScriptX3DValueList>();
  // Declared fields are made when declared.
  for (Integer I = 0; I < FieldsCount(); ++I)
    if (TX3DField *F = FieldIfMade(I); F && F->InterfaceDeclaration() != nullptr)
      FValueList->Add(F);
  for (Integer I = 0; I < EventsCount(); ++I)
    if (Events(I)->InterfaceDeclaration() != nullptr && !Events(I)->InEvent())
      FValueList->Add(Events(I));
  FProgram = ParseProgram(Text, *FValueList);
  FValueList->PlanCopies(*FProgram);
  FProgram->Environment().BaseUrl = BaseUrl();
  // Scene scripts are outside data: no reading of files or URLs.
  FProgram->Environment().AllowUrlAccess = false;
}

std::size_t TScriptNode::ReceivedSlotOf(TX3DFieldClass Class, const TX3DField &Value)
{
  std::size_t Slot = 0;
  while (Slot < FReceivedValues.size() && FReceivedValues[Slot].Class != Class) // one entry per class
    ++Slot;
  if (Slot == FReceivedValues.size())
    FReceivedValues.push_back({Class, ScriptValueFromFieldProc(Class),
                               std::unique_ptr<TZelScriptValue>(CreateScriptValueForField(Value))});
  return Slot;
}

// Inlined into the event receiver, as RunZelmarScript.
[[gnu::always_inline]] inline TZelScriptValue &TScriptNode::ReceivedScriptValue(const TX3DField &Value,
                                                                                std::size_t &Slot)
{
  const TX3DFieldClass Class = Value.ClassType();
  // FReceivedValues only grows: a slot once found stays valid.
  if (Slot == NoReceivedSlot || FReceivedValues[Slot].Class != Class) [[unlikely]]
    Slot = ReceivedSlotOf(Class, Value);
  const TReceivedValue &Entry = FReceivedValues[Slot];
  Entry.From(*Entry.Value, Value);
  Entry.Value->SetValueAssigned(false);
  return *Entry.Value;
}

void TScriptNode::FindReceivedValue(const TX3DField &Value, TEventHandler &Handler)
{
  const TReceivedValue &Entry = FReceivedValues[ReceivedSlotOf(Value.ClassType(), Value)];
  Handler.Received = Entry.Value.get();
  Handler.ReceivedFrom = Entry.From;
  Handler.ReceivedType = &typeid(Value);
}

// Inlined into the event receiver.
[[gnu::always_inline]] inline TZelScriptValue &TScriptNode::ReceivedScriptValue(const TX3DField &Value,
                                                                                TEventHandler &Handler)
{
  // Values of one class have one script value: known by their type after the first.
  if (Handler.ReceivedType != &typeid(Value)) [[unlikely]]
    FindReceivedValue(Value, Handler);
  TZelScriptValue &Received = *Handler.Received;
  Handler.ReceivedFrom(Received, Value);
  Received.SetValueAssigned(false);
  return Received;
}

namespace {

/* The function an event calls: an inputOutput field's is named after the field, not
   its _changed event. */
const std::string &FunctionNameOf(const TX3DEvent &Event)
{
  // Most inputs of a Script node are inputOnly events, of no field.
  if (const TX3DField *Owner = Event.ParentExposedField()) [[unlikely]]
    return Owner->Name();
  return Event.Name();
}

} // namespace

std::unique_ptr<TScriptNode::THandlerPlan> TScriptNode::MakePlan(const std::string &FunctionName)
{
  auto Plan = std::make_unique<THandlerPlan>();
  TZelScriptUserFunction *Function = FProgram->FindFunction(FunctionName);
  Plan->Function = Function;
  Plan->FunctionName = &FunctionName;
  if (Function != nullptr && Function->Body != nullptr) {
    Plan->Referenced = FValueList->ReferencedBindings(*Function->Body);
    // Another parameter count goes the general way, which reports it.
    if (Function->Parameters.Count() == 2) {
      const std::vector<const TZelScriptValue *> Leaves = ScriptExpressionLeaves(*Function->Body);
      const auto Read = [&Leaves](TZelScriptValue *Parameter) {
        return std::binary_search(Leaves.begin(), Leaves.end(), Parameter)
                   ? static_cast<TZelScriptParameterValue *>(Parameter)
                   : nullptr;
      };
      Plan->Planned = true;
      Plan->ValueParameter = Read(Function->Parameters[0]);
      Plan->TimeParameter = Read(Function->Parameters[1]);
      if (!FTimeValue)
        FTimeValue = std::make_unique<TZelScriptFloat>(true);
    }
  }
  return Plan;
}

void TScriptNode::RetirePlan(std::unique_ptr<THandlerPlan> Plan)
{
  // A run of the plan's function may be on the stack, its write-back still to come.
  if (Plan && FRunDepth > 0) {
    FRetiredPlans.push_back(std::move(Plan));
    FRetired = true;
  }
}

void TScriptNode::ForgetEventHandlers()
{
  for (TEventHandler &Handler : FEventHandlers)
    RetirePlan(std::move(Handler.Plan));
  FEventHandlers.clear();
}

TScriptNode::TEventHandler &TScriptNode::AddEventHandler(const TX3DEvent &Event)
{
  FEventHandlers.push_back({&Event, MakePlan(FunctionNameOf(Event)), nullptr, nullptr, nullptr});
  return FEventHandlers.back();
}

[[gnu::always_inline]] inline void TScriptNode::EndRun()
{
  if (--FRunDepth == 0 && FRetired) [[unlikely]] {
    FRetired = false;
    FRetiredPlans.clear();
    FRetiredPrograms.clear();
    FRetiredValueLists.clear();
  }
}

template <class TBind, class TExecute, class TUnbind, class TWriteBack>
[[gnu::always_inline]] inline void TScriptNode::RunGuarded(TBind &&Bind, TExecute &&Execute, TUnbind &&Unbind,
                                                           TWriteBack &&WriteBack)
{
  // The program and its values stay alive during the run even when a sent event
  // changes url (which compiles a new program): they are freed by EndRun.
  ++FRunDepth;
  TZelScriptX3DValueList &Values = *FValueList;
  try {
    Bind();
    Values.BeforeExecute();
    bool Failed = false;
    try {
      TZelScriptSceneBudgetScope Budget;
      Execute();
    } catch (const EZelScriptError &E) {
      Failed = true;
      Unbind();
      WriteWarning("X3D", "Error when executing ZelmarScript: " + E.Message());
    }
    if (!Failed) {
      Unbind();
      WriteBack(Values);
    } else if (!Values.InsideAfterExecute())
      Values.ForgetAssigned();
  } catch (...) {
    // What the runs assigned is not sent (a run inside a write-back: by the one outside).
    Unbind();
    if (!Values.InsideAfterExecute())
      Values.ForgetAssigned();
    EndRun();
    throw;
  }
  EndRun();
}

[[gnu::always_inline]] inline void
TScriptNode::RunZelmarScript(TX3DEventsEngine &S, TZelScriptUserFunction &Function,
                             const std::string &FunctionName, TZelScriptValue *Received, const TX3DTime &Time,
                             const THandlerPlan *Plan)
{
  TZelScriptValue *Parameters[2];
  std::size_t Count = 0;
  RunGuarded(
      [&] {
        if (Received != nullptr)
          Parameters[Count++] = Received;
        if (!FTimeValue) [[unlikely]]
          FTimeValue = std::make_unique<TZelScriptFloat>(true);
        FTimeValue->SetValue(S.GetTime());
        Parameters[Count++] = FTimeValue.get();
      },
      [&] {
        TZelScriptProgram::ExecuteFunction(Function, FunctionName,
                                           std::span<TZelScriptValue *const>(Parameters, Count));
      },
      [] {},
      [&](TZelScriptX3DValueList &Values) {
        if (Plan != nullptr)
          Values.AfterExecute(Time, Plan->Referenced, TZelScriptNarrowedResult{});
        else
          Values.AfterExecute(Time);
      });
}

[[gnu::always_inline]] inline void TScriptNode::RunPlanned(TX3DEventsEngine &S, TEventHandler &Handler,
                                                           const TX3DField &Value, const TX3DTime &Time)
{
  // RunZelmarScript with the parameters bound here, only those the body reads (no
  // count check, no time read for a body that does not read it).
  THandlerPlan &Plan = *Handler.Plan;
  // A float result (y := ...) is written back from its narrowed number.
  TZelScriptNarrowedResult Narrowed;
  // The received SFFloat's script value, for the float plan.
  TZelScriptValue *ReceivedFloat = nullptr;
  RunGuarded(
      [&] {
        if (Plan.ValueParameter != nullptr) {
          TZelScriptValue &Received = ReceivedScriptValue(Value, Handler);
          if (&typeid(Value) == &typeid(TSFFloat))
            ReceivedFloat = &Received;
          Plan.ValueParameter->SetValue(&Received);
        }
        if (Plan.TimeParameter != nullptr) {
          FTimeValue->SetValue(S.GetTime());
          Plan.TimeParameter->SetValue(FTimeValue.get());
        }
      },
      [&] { Plan.Function->Body->Execute(Narrowed); }, [&] { UnbindPlanned(Plan); },
      [&](TZelScriptX3DValueList &Values) {
        if (!Plan.FloatPlanChecked) [[unlikely]]
          CheckFloatPlan(Plan, Values, ReceivedFloat);
        Values.AfterExecute(Time, Plan.Referenced, Narrowed);
      });
}

void TScriptNode::UnbindPlanned(const THandlerPlan &Plan)
{
  if (Plan.ValueParameter != nullptr)
    Plan.ValueParameter->SetValue(nullptr);
  if (Plan.TimeParameter != nullptr)
    Plan.TimeParameter->SetValue(nullptr);
}

void TScriptNode::CheckFloatPlan(THandlerPlan &Plan, TZelScriptX3DValueList &Values,
                                 TZelScriptValue *Received)
{
  // The body's float routine (if any) and its guards are as they will stay: the run
  // evaluated it.
  Plan.FloatPlanChecked = true;
  if (Plan.ValueParameter != nullptr && Received == nullptr)
    return;
  const TZelScriptParameterValue *const Floats[] = {Plan.ValueParameter, Plan.TimeParameter};
  TZelScriptExpression &Body = *Plan.Function->Body;
  if (!Body.FloatCodeAppliesWithFloats(Floats))
    return;
  Plan.FloatBinding = Values.SingleEventBinding(Body.FloatResult());
  if (Plan.FloatBinding == nullptr)
    return;
  if (Plan.ValueParameter != nullptr) {
    // The value of SFFloats (of FReceivedValues, which only grows).
    Plan.FloatReceived = static_cast<TZelScriptFloat *>(Received);
    FSingleReceived = Plan.FloatReceived;
  }
  Plan.FloatRoutine = Body.NumberRoutine();
  Plan.FloatResult = Body.FloatResult();
  Plan.FloatPlan = true;
}

void TScriptNode::FloatPlanFailed(const THandlerPlan &Plan, const EZelScriptError &E)
{
  // As RunGuarded after a failed Execute (outside a write-back).
  UnbindPlanned(Plan);
  WriteWarning("X3D", "Error when executing ZelmarScript: " + E.Message());
  FValueList->ForgetAssigned();
}

[[gnu::always_inline]] inline void TScriptNode::RunFloatPlan(TX3DEventsEngine &S, const THandlerPlan &Plan,
                                                             const TX3DTime &Time)
{
  // RunPlanned of a float plan: its float routine applies (the parameters are bound to
  // floats) and raises no budget error (it has no loop), so no guard and no budget;
  // the run assigns only the plan's output, sent from the narrowed number.
  ++FRunDepth;
  TZelScriptX3DValueList &Values = *FValueList;
  // The received SFFloat is in FSingleNumber already, bound beside FloatReceived
  // (FSingleReceived): the float routine reads the single.
  if (Plan.FloatReceived != nullptr)
    Plan.ValueParameter->SetSingleValue(Plan.FloatReceived, &FSingleNumber);
  try {
    if (Plan.TimeParameter != nullptr) {
      FTimeValue->SetValue(S.GetTime());
      Plan.TimeParameter->SetValue(FTimeValue.get());
    }
    Values.BeforeExecute();
    Single Number;
    try {
      Number = TZelScriptExpression::ExecuteFloatRoutineToSingle(Plan.FloatRoutine, *Plan.FloatResult);
    } catch (const EZelScriptError &E) {
      FloatPlanFailed(Plan, E);
      EndRun();
      return;
    }
    UnbindPlanned(Plan);
    Values.SendSingleResult(Time, *Plan.FloatBinding, Number);
  } catch (...) {
    UnbindPlanned(Plan);
    if (!Values.InsideAfterExecute())
      Values.ForgetAssigned();
    EndRun();
    throw;
  }
  EndRun();
}

void TScriptNode::EventReceived(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  // An SFFloat's number is kept for the float plan first (see FSingleReceived).
  const bool SingleValue = &typeid(Value) == &typeid(TSFFloat);
  if (SingleValue && FSingleReceived != nullptr)
    FSingleNumber = static_cast<const TSFFloat &>(Value).Value();
  TX3DEventsEngine *S = TX3DNode::Scene();
  // The plan of the event's function and the received value's slot are made at the
  // first event. Handlers exist only while a ZelmarScript program runs (initialised,
  // with its values): they go with it (ForgetEventHandlers).
  TEventHandler *Handler = nullptr;
  for (TEventHandler &H : FEventHandlers)
    if (H.Event == &Event) {
      Handler = &H;
      break;
    }
  if (Handler != nullptr && S != nullptr) [[likely]] {
    // Renamed since: names are interned (the same name is the same string).
    const THandlerPlan &Plan = *Handler->Plan;
    if (Plan.FloatPlan && Plan.FunctionName == &FunctionNameOf(Event) &&
        (Plan.FloatReceived == nullptr || SingleValue) && !FValueList->InsideAfterExecute()) [[likely]] {
      RunFloatPlan(*S, Plan, Time);
      return;
    }
  }
  EventReceivedGenerally(Event, Value, Time, S, Handler);
}

bool TScriptNode::FloatPlanned(const TX3DEvent &Event) const
{
  for (const TEventHandler &H : FEventHandlers)
    if (H.Event == &Event)
      return H.Plan->FloatPlan && H.Plan->FunctionName == &FunctionNameOf(Event);
  return false;
}

void TScriptNode::EventReceivedGenerally(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time,
                                         TX3DEventsEngine *S, TEventHandler *Handler)
{
  if (Handler == nullptr) {
    if (!FInitialized || S == nullptr || FScriptType != TScriptType::stZelmarScript || !FProgram ||
        !FValueList) {
      ExecuteScript(FunctionNameOf(Event), &Value, Time);
      return;
    }
    Handler = &AddEventHandler(Event);
  } else if (S == nullptr)
    return; // nothing runs outside a scene
  else if (Handler->Plan->FunctionName != &FunctionNameOf(Event)) {
    // Renamed since (names are interned: the same name is the same string).
    RetirePlan(std::exchange(Handler->Plan, MakePlan(FunctionNameOf(Event))));
  }
  const THandlerPlan &Plan = *Handler->Plan;
  if (Plan.Planned) [[likely]] {
    RunPlanned(*S, *Handler, Value, Time);
    return;
  }
  if (Plan.Function == nullptr)
    return; // a missing function is no error
  TZelScriptValue &Received = ReceivedScriptValue(Value, *Handler);
  RunZelmarScript(*S, *Plan.Function, *Plan.FunctionName, &Received, Time, &Plan);
}

void TScriptNode::ExecuteScript(const std::string &FunctionName, const TX3DField *ReceivedValue,
                                const TX3DTime &Time)
{
  TX3DEventsEngine *S = Scene();
  if (!FInitialized || S == nullptr)
    return;
  if (FScriptType == TScriptType::stCompiled) {
    if (!FCompiledScriptHandlers)
      return;
    const std::string Prefix = FunctionName + "=";
    const TZelmarStringList &Lines = *FCompiledScriptHandlers;
    for (Integer I = 0; I < Lines.Count(); ++I)
      if (Lines[I].starts_with(Prefix)) {
        S->ExecuteCompiledScript(Lines[I].substr(Prefix.size()), const_cast<TX3DField *>(ReceivedValue));
        return;
      }
    for (Integer I = 0; I < Lines.Count(); ++I)
      if (Lines[I] == FunctionName) {
        S->ExecuteCompiledScript(FunctionName, const_cast<TX3DField *>(ReceivedValue));
        return;
      }
    return;
  }
  if (!FProgram || !FValueList)
    return;
  TZelScriptUserFunction *Function = FProgram->FindFunction(FunctionName);
  if (Function == nullptr)
    return; // a missing function is no error
  TZelScriptValue *Received = nullptr;
  if (ReceivedValue != nullptr) {
    std::size_t Slot = NoReceivedSlot;
    Received = &ReceivedScriptValue(*ReceivedValue, Slot);
  }
  RunZelmarScript(*S, *Function, FunctionName, Received, Time, nullptr);
}

void TScriptNode::ResetLastEventTimes()
{
  if (FInitialized && FScriptType == TScriptType::stZelmarScript && FValueList)
    FValueList->ResetLastEventTimes();
}

void TValueTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  EventTrigger->AddNotification(TX3DEventReceive::Method<&TValueTriggerNode::ReceiveTrigger>(this));
}

void TValueTriggerNode::ReceiveTrigger(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (!static_cast<const TSFBool &>(Value).Value() || !Enabled())
    return;
  std::unordered_set<const TX3DField *> Declared;
  for (Integer I = 0; I < InterfaceDeclarationsCount(); ++I)
    if (TX3DField *F = InterfaceDeclarations(I)->Field())
      Declared.insert(F);
  for (Integer I = 0; I < FieldsCount(); ++I) {
    TX3DField *F = FieldIfMade(I);
    if (F && Declared.count(F) != 0 && F->EventOut() != nullptr)
      F->EventOut()->Send(*F, Time);
  }
}

} // namespace zelmar
