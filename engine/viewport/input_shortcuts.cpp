/*
 * Matches keys, characters, mouse buttons, the wheel and controller bindings against named
 * shortcuts, either by polling the container (IsPressed) or by testing one event (IsEvent). A
 * shortcut keeps its current binding beside a default to return to and a design default that
 * decides whether it needs saving; further bindings sit in an owned list that is asked last.
 * Shortcuts outside igLocal enter themselves into global lists when built and leave them when
 * destroyed. Those lists sort, check for conflicts, and load or save the user's layout, and
 * FinalizeInputShortcuts frees them with the shortcuts they hold.
 */
#include "engine/viewport/input_shortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/controls/game_controllers.h"
#include "engine/files/config.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

// A string holding just the NUL character means no character and becomes empty, so later tests
// need to check for emptiness only.
std::string NoZeroChar(const std::string &S)
{
  return S.size() == 1 && S[0] == '\0' ? std::string() : S;
}

// Fills the first mouse button only; Mouse2 and the modifier sets keep what a new TInputBinding
// starts with. MouseButton is stored even when MouseButtonUse is false, but matching then ignores
// it.
TInputBinding SimpleBinding(TKey Key1, TKey Key2, const std::string &KeyString, bool MouseButtonUse,
                            TZelmarMouseButton MouseButton, TMouseWheelDirection MouseWheel)
{
  TInputBinding B;
  B.Key1 = Key1;
  B.Key2 = Key2;
  B.KeyString = NoZeroChar(KeyString);
  B.Mouse1.Use = MouseButtonUse;
  B.Mouse1.Button = MouseButton;
  B.MouseWheel = MouseWheel;
  return B;
}

// The product of two modifier sets is their intersection, so modifiers outside CheckModifiers are
// ignored. With CheckModifiers {Ctrl, Shift} and Modifiers {Shift}, holding Shift+Alt matches and
// Ctrl+Shift does not. A member of Modifiers that is not in CheckModifiers could never match.
bool MouseMatches(const TInputMouseBinding &M, TZelmarMouseButton Button, TModifierKeys Held)
{
  return M.Use && M.Button == Button && (Held * M.CheckModifiers) == M.Modifiers;
}

// An empty path stays empty, so that keys do not begin with a slash; "game" becomes "game/" and
// "game/" is left as it is.
std::string WithSlash(const std::string &Path)
{
  return Path.empty() || Path.back() == '/' ? Path : Path + "/";
}

// Each global shortcut is in All and in one of Groups. The group index is the group minus igBasic,
// so the three global groups must keep consecutive values in this order.
struct TGlobalInputs {
  TInputShortcutList All;
  TInputShortcutList Groups[3]; // igBasic, igItems, igOther
};

TGlobalOwner<TGlobalInputs> GGlobalInputs;

// Creates the lists on first use, so the first global shortcut needs no earlier setup call. After
// FinalizeInputShortcuts a new call starts again with empty lists.
TGlobalInputs &GlobalInputs()
{
  if (GGlobalInputs.get() == nullptr)
    GGlobalInputs.reset(std::make_unique<TGlobalInputs>());
  return *GGlobalInputs;
}

// Indexed by the axis value in ToString, so the order must follow the enumeration.
const char *const AxisNames[] = {"gaLeftStick", "gaRightStick", "gaLeftTrigger", "gaRightTrigger"};

} // namespace

// Names of the enumerations a design file stores (found by argument-dependent lookup
// while the property tables below are built).
inline constexpr const char *MouseButtonNames[] = {"buttonLeft", "buttonMiddle", "buttonRight",
                                                   "buttonExtra1", "buttonExtra2"};
static constexpr TEnumTypeInfo EnumTypeInfo(TZelmarMouseButton)
{
  return {"TZelmarMouseButton", MouseButtonNames};
}
inline constexpr const char *MouseWheelNames[] = {"mwNone", "mwUp", "mwDown", "mwLeft", "mwRight"};
static constexpr TEnumTypeInfo EnumTypeInfo(TMouseWheelDirection)
{
  return {"TMouseWheelDirection", MouseWheelNames};
}
inline constexpr const char *ModifierKeyNames[] = {"mkCtrl", "mkShift", "mkAlt"};
static constexpr TEnumTypeInfo EnumTypeInfo(TModifierKey)
{
  return {"TModifierKey", ModifierKeyNames};
}
// Shares AxisNames with ToString, so renaming an entry changes both the design files and the text
// by which bindings are compared.
static constexpr TEnumTypeInfo EnumTypeInfo(TGameControllerAxis)
{
  return {"TGameControllerAxis", AxisNames};
}
inline constexpr const char *ControllerButtonNames[] = {
    "gbNorth",      "gbEast",        "gbSouth",          "gbWest",
    "gbLeftBumper", "gbRightBumper", "gbLeftStickClick", "gbRightStickClick",
    "gbDPadUp",     "gbDPadRight",   "gbDPadDown",       "gbDPadLeft",
    "gbView",       "gbMenu",        "gbGuide",          "gbShare"};
static constexpr TEnumTypeInfo EnumTypeInfo(TGameControllerButton)
{
  return {"TGameControllerButton", ControllerButtonNames};
}

// Bindings ------------------------------------------------------------------------------

void TInputShortcutBindingControllerAxis::PublishProperties(
    TPropertyBuilder<TInputShortcutBindingControllerAxis> &P)
{
  using T = TInputShortcutBindingControllerAxis;
  P.Property(
       "Axis", [](const T &B) { return B.Axis; }, [](T &B, TGameControllerAxis V) { B.Axis = V; })
      .Default(gaLeftStick);
  P.Property(
       "Positive", [](const T &B) { return B.Positive; }, [](T &B, bool V) { B.Positive = V; })
      .Default(true);
  // Only 1 selects Y; with any other value ControllerPressed reads X.
  P.Property(
       "Coord", [](const T &B) { return B.Coord; }, [](T &B, Integer V) { B.Coord = V; })
      .Default(0);
  P.Property(
       "DeadZone", [](const T &B) { return B.DeadZone; }, [](T &B, Single V) { B.DeadZone = V; })
      .Default(0.1f);
  // The value -1 stands for any controller; 0 and above name one by its index.
  P.Property(
       "ControllerIndex", [](const T &B) { return B.ControllerIndex; },
       [](T &B, Integer V) { B.ControllerIndex = V; })
      .Default(-1);
}

void TInputShortcutBindingControllerButton::PublishProperties(
    TPropertyBuilder<TInputShortcutBindingControllerButton> &P)
{
  using T = TInputShortcutBindingControllerButton;
  P.Property(
       "Button", [](const T &B) { return B.Button; }, [](T &B, TGameControllerButton V) { B.Button = V; })
      .Default(gbNorth);
  P.Property(
       "ControllerIndex", [](const T &B) { return B.ControllerIndex; },
       [](T &B, Integer V) { B.ControllerIndex = V; })
      .Default(-1);
}

// The base binding is never pressed and matches no event; derived classes override what they
// support. Factor is still set, so a caller never reads it uninitialised.
bool TInputShortcutBinding::IsPressed(const TZelmarContainer &, Single &Factor) const
{
  Factor = 0;
  return false;
}

bool TInputShortcutBinding::IsEvent(const TInputPressRelease &) const
{
  return false;
}

// Index must be that of an existing controller, which IsPressed checks beforehand. Factor is
// written only when the result is true.
bool TInputShortcutBindingControllerAxis::ControllerPressed(Integer Index, Single &Factor) const
{
  const TGameController &C = *GameControllers().Items(Index);
  TVector2 V(0, 0); // an axis value outside the enumeration reads as centred
  switch (Axis) {
  case gaLeftStick:
    V = C.AxisLeft();
    break;
  case gaRightStick:
    V = C.AxisRight();
    break;
  case gaLeftTrigger:
    // A trigger has a single value, put in X, so a trigger binding needs Coord 0: Y stays 0 and
    // cannot exceed a dead zone of 0 or more.
    V = TVector2(C.AxisLeftTrigger(), 0);
    break;
  case gaRightTrigger:
    V = TVector2(C.AxisRightTrigger(), 0);
    break;
  }
  const Single Value = Coord == 1 ? V.Y : V.X;
  // The comparison is strict: a value exactly at the dead zone is not pressed. With Positive false
  // only the negative half of the axis counts.
  if (!(Positive ? Value > DeadZone : Value < -DeadZone))
    return false;
  // Rescales what lies beyond the dead zone to start from 0, so movement does not jump when the
  // zone is left. With a dead zone of 0.1, a value of 0.55 gives 0.45 / 0.9 = 0.5. A dead zone of
  // 1 or more would make the divisor zero or negative, hence the fixed 1.
  Factor = DeadZone < 1 ? (std::fabs(Value) - DeadZone) / (1 - DeadZone) : 1;
  return true;
}

bool TInputShortcutBindingControllerAxis::IsPressed(const TZelmarContainer &, Single &Factor) const
{
  Factor = 0;
  const Integer Count = GameControllers().Count();
  if (ControllerIndex == -1) {
    bool Result = false;
    for (Integer I = 0; I < Count; ++I) {
      Single F = 0;
      if (ControllerPressed(I, F)) {
        // The strongest controller wins: factors 0.3 and 0.8 give 0.8. This is why the loop does
        // not stop at the first pressed one.
        Factor = Result ? std::max(Factor, F) : F;
        Result = true;
      }
    }
    return Result;
  }
  // An index past the last controller, or a negative one other than -1, ends in the warning, which
  // is written again on each call.
  if (ControllerIndex >= 0 && ControllerIndex < Count)
    return ControllerPressed(ControllerIndex, Factor);
  WriteWarningUncategorized(Format(
      "TInputShortcutBindingControllerAxis refers to non-existing controller index %d", {ControllerIndex}));
  return false;
}

// ShouldSaveValue compares this text to detect changed bindings, so each stored property has to
// appear in it. A property left out could be edited without the shortcut being saved.
std::string TInputShortcutBindingControllerAxis::ToString() const
{
  return Format("Controller axis %s (positive %s, coord %d, deadzone %f, controller index %d): ",
                {AxisNames[Axis], Positive ? "True" : "False", Coord, DeadZone, ControllerIndex});
}

bool TInputShortcutBindingControllerButton::IsPressed(const TZelmarContainer &, Single &Factor) const
{
  Factor = 0;
  const Integer Count = GameControllers().Count();
  if (ControllerIndex == -1) {
    // A button has no strength, only 0 or 1, so the search can stop at the first controller that
    // holds it.
    for (Integer I = 0; I < Count; ++I)
      if (GameControllers().Items(I)->Pressed[Button]) {
        Factor = 1;
        return true;
      }
    return false;
  }
  if (ControllerIndex >= 0 && ControllerIndex < Count) {
    const bool Result = GameControllers().Items(ControllerIndex)->Pressed[Button];
    Factor = Result ? 1 : 0;
    return Result;
  }
  WriteWarningUncategorized(Format(
      "TInputShortcutBindingControllerButton refers to non-existing controller index %d", {ControllerIndex}));
  return false;
}

// Tests the event itself rather than the controller state, so it needs no lookup and an index
// without a controller simply does not match.
bool TInputShortcutBindingControllerButton::IsEvent(const TInputPressRelease &Event) const
{
  return Event.EventType == itGameController && Event.ControllerButton == Button &&
         (ControllerIndex == -1 || Event.ControllerIndex == ControllerIndex);
}

std::string TInputShortcutBindingControllerButton::ToString() const
{
  return Format("Controller button %s (controller index %d): ",
                {GameControllerButtonStr(Button), ControllerIndex});
}

// Null is ignored. When the list has an owner, the binding is inserted into it as a component, and
// Clear uses that ownership to decide what to free.
void TInputShortcutBindingList::Add(TInputShortcutBinding *Binding)
{
  if (Binding == nullptr)
    return;
  if (FOwner != nullptr)
    FOwner->InsertComponent(Binding);
  FItems.Add(Binding);
}

void TInputShortcutBindingList::Clear()
{
  // Each binding leaves the list as it is freed.
  while (FItems.Count() > 0) {
    TComponent *B = FItems.Last();
    // Frees bindings that belong to the list's owner or to nobody. One owned by another component
    // is only taken off the list, since its owner still holds it.
    if (B->Owner() == FOwner || B->Owner() == nullptr)
      delete B;
    else
      FItems.Delete(FItems.Count() - 1);
  }
}

bool TInputShortcutBindingList::IsPressed(const TZelmarContainer &Container, Single &Factor) const
{
  Factor = 0;
  // The cast holds because Add accepts nothing but TInputShortcutBinding. The first pressed
  // binding in list order gives Factor, even if a later one is pressed harder.
  for (TComponent *B : FItems)
    if (static_cast<const TInputShortcutBinding *>(B)->IsPressed(Container, Factor))
      return true;
  // A binding that is not pressed may still have written Factor, so it is reset to keep the rule
  // that false comes with 0.
  Factor = 0;
  return false;
}

bool TInputShortcutBindingList::IsEvent(const TInputPressRelease &Event) const
{
  return std::any_of(FItems.begin(), FItems.end(), [&](const TComponent *B) {
    return static_cast<const TInputShortcutBinding *>(B)->IsEvent(Event);
  });
}

std::string TInputShortcutBindingList::ToString() const
{
  std::string Result;
  for (const TComponent *B : FItems) {
    const std::string S = static_cast<const TInputShortcutBinding *>(B)->ToString();
    // Skipping empty texts keeps a stray " or " out of the result, and an empty result tells
    // Description that there is nothing to show.
    if (S.empty())
      continue;
    if (!Result.empty())
      Result += " or ";
    Result += S;
  }
  return Result;
}

// TInputShortcut ------------------------------------------------------------------------

TInputShortcut::TInputShortcut(TComponent *AOwner, const std::string &ACaption, const std::string &AName,
                               TInputGroup AGroup)
    : TZelmarComponent(AOwner), FCaption(ACaption), FGroup(AGroup)
{
  if (!AName.empty())
    SetName(AName);
  // A local shortcut is marked as a sub-component and enters no global list.
  SetSubComponent(AGroup == igLocal);
  if (AGroup != igLocal) {
    TGlobalInputs &G = GlobalInputs();
    // Taken before the shortcut is added, so the first one gets 0. SortByOrderInGroup uses it to
    // settle equal orders.
    FCreationIndex = static_cast<Integer>(G.All.Items().size());
    G.All.Add(this);
    G.Groups[AGroup - igBasic].Add(this);
  }
}

TInputShortcut::~TInputShortcut()
{
  // Bindings are freed first, while the shortcut that owns them is still whole.
  FBindings.Clear();
  // Tests the pointer instead of calling GlobalInputs(), which would create new lists just to
  // search them when they are already gone.
  if (FGroup != igLocal && GGlobalInputs.get() != nullptr) {
    GGlobalInputs->All.Remove(this);
    GGlobalInputs->Groups[FGroup - igBasic].Remove(this);
  }
}

// Properties of the current binding go through the setters and so end in Changed(). The Default
// ones write the default binding directly: they neither call Changed() nor alter the current
// binding.
void TInputShortcut::PublishProperties(TPropertyBuilder<TInputShortcut> &P)
{
  using T = TInputShortcut;
  // Keys by their key names (as in the user configuration: "W", "Up", "None").
  P.Property(
      "Key1", [](const T &S) { return KeyToStr(S.Key1()); },
      [](T &S, const std::string &V) { S.SetKey1(StrToKey(V, keyNone)); });
  // A key is stored by name, with keyNone as the fallback for a name that StrToKey cannot resolve.
  P.Property(
      "Key2", [](const T &S) { return KeyToStr(S.Key2()); },
      [](T &S, const std::string &V) { S.SetKey2(StrToKey(V, keyNone)); });
  P.Property("KeyString", &T::KeyString, &T::SetKeyString);
  // A view of KeyString: storing it too would let a file clear KeyString again.
  P.Property("Character", &T::Character, &T::SetCharacter).Stored(false);
  P.Property("MouseButtonUse", &T::MouseButtonUse, &T::SetMouseButtonUse);
  P.Property("MouseButton", &T::MouseButton, &T::SetMouseButton);
  P.Property("MouseButtonCheckModifiers", &T::MouseButtonCheckModifiers, &T::SetMouseButtonCheckModifiers);
  P.Property("MouseButtonModifiers", &T::MouseButtonModifiers, &T::SetMouseButtonModifiers);
  P.Property("MouseButton2Use", &T::MouseButton2Use, &T::SetMouseButton2Use);
  P.Property("MouseButton2", &T::MouseButton2, &T::SetMouseButton2);
  P.Property("MouseButton2CheckModifiers", &T::MouseButton2CheckModifiers, &T::SetMouseButton2CheckModifiers);
  P.Property("MouseButton2Modifiers", &T::MouseButton2Modifiers, &T::SetMouseButton2Modifiers);
  P.Property("MouseWheel", &T::MouseWheel, &T::SetMouseWheel);
  P.Property(
      "DefaultKey1", [](const T &S) { return KeyToStr(S.Default().Key1); },
      [](T &S, const std::string &V) { S.Default().Key1 = StrToKey(V, keyNone); });
  P.Property(
      "DefaultKey2", [](const T &S) { return KeyToStr(S.Default().Key2); },
      [](T &S, const std::string &V) { S.Default().Key2 = StrToKey(V, keyNone); });
  P.Property(
      "DefaultKeyString", [](const T &S) { return S.Default().KeyString; },
      [](T &S, const std::string &V) { S.Default().KeyString = V; });
  P.Property(
      "DefaultMouseButtonUse", [](const T &S) { return S.Default().Mouse1.Use; },
      [](T &S, bool V) { S.Default().Mouse1.Use = V; });
  P.Property(
      "DefaultMouseButton", [](const T &S) { return S.Default().Mouse1.Button; },
      [](T &S, TZelmarMouseButton V) { S.Default().Mouse1.Button = V; });
  P.Property(
      "DefaultMouseButtonCheckModifiers", [](const T &S) { return S.Default().Mouse1.CheckModifiers; },
      [](T &S, TModifierKeys V) { S.Default().Mouse1.CheckModifiers = V; });
  P.Property(
      "DefaultMouseButtonModifiers", [](const T &S) { return S.Default().Mouse1.Modifiers; },
      [](T &S, TModifierKeys V) { S.Default().Mouse1.Modifiers = V; });
  P.Property(
      "DefaultMouseButton2Use", [](const T &S) { return S.Default().Mouse2.Use; },
      [](T &S, bool V) { S.Default().Mouse2.Use = V; });
  P.Property(
      "DefaultMouseButton2", [](const T &S) { return S.Default().Mouse2.Button; },
      [](T &S, TZelmarMouseButton V) { S.Default().Mouse2.Button = V; });
  P.Property(
      "DefaultMouseButton2CheckModifiers", [](const T &S) { return S.Default().Mouse2.CheckModifiers; },
      [](T &S, TModifierKeys V) { S.Default().Mouse2.CheckModifiers = V; });
  P.Property(
      "DefaultMouseButton2Modifiers", [](const T &S) { return S.Default().Mouse2.Modifiers; },
      [](T &S, TModifierKeys V) { S.Default().Mouse2.Modifiers = V; });
  P.Property(
      "DefaultMouseWheel", [](const T &S) { return S.Default().MouseWheel; },
      [](T &S, TMouseWheelDirection V) { S.Default().MouseWheel = V; });
}

// Takes the state that ShouldSaveValue compares with. Bindings are remembered as text, so
// replacing one by another with the same text counts as no change.
void TInputShortcut::RememberDesignDefault()
{
  FDesignDefault = FCurrent;
  FDesignDefaultBindings = FBindings.ToString();
}

// The comparison is with the design default, not with FDefault. After Assign with a different key
// the shortcut needs saving, while after AssignDefault it does not.
bool TInputShortcut::ShouldSaveValue() const
{
  return !(FCurrent == FDesignDefault) || FBindings.ToString() != FDesignDefaultBindings;
}

void TInputShortcut::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  using TProcess = TSerializationProcess;
  // Bindings are objects of several classes, so they are stored as a list of children beside the
  // plain properties. The three callbacks list, add and clear them.
  SerializationProcess.SerializeList(
      "Bindings", TProcess::TListEnumerateEvent::Method<&TInputShortcut::BindingsEnumerate>(this),
      TProcess::TListAddEvent::Method<&TInputShortcut::BindingsAdd>(this),
      TProcess::TListClearEvent::Method<&TInputShortcut::BindingsClear>(this));
}

void TInputShortcut::BindingsEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (Integer I = 0; I < FBindings.Count(); ++I)
    Proc(&FBindings[I]);
}

void TInputShortcut::BindingsAdd(TComponent *NewComponent)
{
  // The list casts its items without checking, so a component of another class has to be stopped
  // here; it is reported and not added.
  if (auto *B = dynamic_cast<TInputShortcutBinding *>(NewComponent))
    FBindings.Add(B);
  else
    WriteWarningUncategorized("TInputShortcut: a binding of class " + NewComponent->ClassName() +
                              " is not an input shortcut binding; ignored");
}

#define ZELMAR_SHORTCUT_SETTER(Setter, Type, Field)                                                          \
  void TInputShortcut::Setter(Type Value)                                                                    \
  {                                                                                                          \
    FCurrent.Field = Value;                                                                                  \
    Changed();                                                                                               \
  }
ZELMAR_SHORTCUT_SETTER(SetKey1, TKey, Key1)
ZELMAR_SHORTCUT_SETTER(SetKey2, TKey, Key2)
ZELMAR_SHORTCUT_SETTER(SetMouseButtonUse, bool, Mouse1.Use)
ZELMAR_SHORTCUT_SETTER(SetMouseButton, TZelmarMouseButton, Mouse1.Button)
ZELMAR_SHORTCUT_SETTER(SetMouseButtonCheckModifiers, TModifierKeys, Mouse1.CheckModifiers)
ZELMAR_SHORTCUT_SETTER(SetMouseButtonModifiers, TModifierKeys, Mouse1.Modifiers)
ZELMAR_SHORTCUT_SETTER(SetMouseButton2Use, bool, Mouse2.Use)
ZELMAR_SHORTCUT_SETTER(SetMouseButton2, TZelmarMouseButton, Mouse2.Button)
ZELMAR_SHORTCUT_SETTER(SetMouseButton2CheckModifiers, TModifierKeys, Mouse2.CheckModifiers)
ZELMAR_SHORTCUT_SETTER(SetMouseButton2Modifiers, TModifierKeys, Mouse2.Modifiers)
ZELMAR_SHORTCUT_SETTER(SetMouseWheel, TMouseWheelDirection, MouseWheel)
ZELMAR_SHORTCUT_SETTER(SetMouse1, const TInputMouseBinding &, Mouse1)
ZELMAR_SHORTCUT_SETTER(SetMouse2, const TInputMouseBinding &, Mouse2)
#undef ZELMAR_SHORTCUT_SETTER

void TInputShortcut::SetKeyString(const std::string &Value)
{
  FCurrent.KeyString = Value;
  Changed();
}

// Handles one byte only, with NUL meaning none; a character that takes several bytes has to go
// through SetKeyString.
void TInputShortcut::SetCharacter(char Value)
{
  SetKeyString(Value == '\0' ? std::string() : std::string(1, Value));
}

void TInputShortcut::AssignDefault(TKey Key1, TKey Key2, const std::string &KeyString, bool MouseButtonUse,
                                   TZelmarMouseButton MouseButton, TMouseWheelDirection MouseWheel)
{
  // The order matters: MakeDefault copies FDefault into the current binding and clears Bindings,
  // and RememberDesignDefault then records that result. Recorded earlier, the old binding would
  // count as the design default.
  FDefault = SimpleBinding(Key1, Key2, KeyString, MouseButtonUse, MouseButton, MouseWheel);
  MakeDefault();
  RememberDesignDefault();
}

// Changes the current binding only. FDefault stays, so MakeDefault can undo this, and the design
// default stays, so ShouldSaveValue notices the difference.
void TInputShortcut::Assign(TKey Key1, TKey Key2, const std::string &KeyString, bool MouseButtonUse,
                            TZelmarMouseButton MouseButton, TMouseWheelDirection MouseWheel)
{
  FCurrent = SimpleBinding(Key1, Key2, KeyString, MouseButtonUse, MouseButton, MouseWheel);
  FBindings.Clear();
  Changed();
}

// Takes over the current binding and, if CopyDefaults is set, FDefault too. The design default is
// left alone, and the bindings this shortcut had are freed.
void TInputShortcut::Assign(const TInputShortcut &Source, bool CopyDefaults)
{
  if (CopyDefaults)
    FDefault = Source.FDefault;
  FCurrent = Source.FCurrent;
  FBindings.Clear();
  Changed();
}

void TInputShortcut::MakeDefault()
{
  FCurrent = FDefault;
  FBindings.Clear();
  Changed();
}

// Without ClearAlsoDefaults the shortcut reacts to nothing, but MakeDefault can still bring its
// binding back.
void TInputShortcut::MakeClear(bool ClearAlsoDefaults)
{
  FCurrent = TInputBinding();
  FBindings.Clear();
  if (ClearAlsoDefaults)
    FDefault = TInputBinding();
  Changed();
}

// Adds the input of an event to the current binding, as when a user picks a new key. A key takes a
// free slot if there is one, while a mouse button or wheel direction replaces the earlier one.
void TInputShortcut::Add(const TInputPressRelease &NewEvent)
{
  switch (NewEvent.EventType) {
  case itKey:
    if (FCurrent.Key1 == keyNone)
      FCurrent.Key1 = NewEvent.Key;
    else if (FCurrent.Key2 == keyNone)
      FCurrent.Key2 = NewEvent.Key;
    else {
      // With both slots taken, the newest key goes first and the oldest is dropped: W and Up plus
      // E become E and W. Key2 must be written before Key1 is overwritten, or W would be lost.
      FCurrent.Key2 = FCurrent.Key1;
      FCurrent.Key1 = NewEvent.Key;
    }
    Changed();
    return;
  case itMouseButton:
    FCurrent.Mouse1.Use = true;
    FCurrent.Mouse1.Button = NewEvent.MouseButton;
    // Empty sets make the button match whatever modifiers are held. Mouse2 is not changed.
    FCurrent.Mouse1.CheckModifiers = {};
    FCurrent.Mouse1.Modifiers = {};
    Changed();
    return;
  case itMouseWheel:
    FCurrent.MouseWheel = NewEvent.MouseWheel();
    Changed();
    return;
  case itGameController:
    throw EInternalError("TInputShortcut.Add: TODO: adding controller button not implemented");
  }
  throw EInternalError("TInputShortcut.Add: NewEvent.EventType?");
}

// Collects the modifiers whose own key is bound as Key1 or Key2. It says nothing about the
// modifier sets of the mouse bindings.
TModifierKeys TInputShortcut::Modifiers() const
{
  TModifierKeys Result;
  for (TModifierKey M : {mkCtrl, mkShift, mkAlt})
    if (ModifierToKey(M) == FCurrent.Key1 || ModifierToKey(M) == FCurrent.Key2)
      Result.Include(M);
  return Result;
}

bool TInputShortcut::IsPressed(const TZelmarContainer &Container) const
{
  Single Factor;
  return IsPressed(Container, Factor);
}

bool TInputShortcut::IsPressed(const TZelmarContainer &Container, Single &Factor) const
{
  auto &C = const_cast<TZelmarContainer &>(Container);
  const TKeysPressed &Keys = C.Pressed();
  // Keys, characters and mouse buttons are either held or not, so they report full strength; only
  // Bindings can give a value between 0 and 1.
  Factor = 1;
  // The keyNone tests keep an unused slot from being looked up. Characters are tracked one byte at
  // a time, so a longer KeyString can match in IsEvent but not here.
  if ((FCurrent.Key1 != keyNone && Keys.Keys(FCurrent.Key1)) ||
      (FCurrent.Key2 != keyNone && Keys.Keys(FCurrent.Key2)) ||
      (FCurrent.KeyString.size() == 1 && Keys.Characters(FCurrent.KeyString[0])))
    return true;
  const TModifierKeys Held = Keys.ModifiersDown();
  // Follows the rule of MouseMatches, but with the buttons and modifiers held now. The wheel is
  // not tested, because a turn is an event and not a lasting state.
  for (const TInputMouseBinding *M : {&FCurrent.Mouse1, &FCurrent.Mouse2})
    if (M->Use && C.MousePressed().Contains(M->Button) && (Held * M->CheckModifiers) == M->Modifiers)
      return true;
  // Also replaces the 1 set above: with no binding pressed, Factor becomes 0.
  return FBindings.IsPressed(Container, Factor);
}

bool TInputShortcut::IsKey(TKey Key, const std::string &KeyString) const
{
  // An unused slot holds keyNone too, so without this test an event that carries only text would
  // match each shortcut with a free slot.
  if (Key != keyNone && (Key == FCurrent.Key1 || Key == FCurrent.Key2))
    return true;
  // The same applies to text: an empty KeyString means unbound and must not equal the empty text
  // of an event.
  return !FCurrent.KeyString.empty() && FCurrent.KeyString == NoZeroChar(KeyString);
}

bool TInputShortcut::IsMouseButton(TZelmarMouseButton Button, TModifierKeys HeldModifiers) const
{
  return MouseMatches(FCurrent.Mouse1, Button, HeldModifiers) ||
         MouseMatches(FCurrent.Mouse2, Button, HeldModifiers);
}

bool TInputShortcut::IsEvent(const TInputPressRelease &Event) const
{
  switch (Event.EventType) {
  case itKey:
    if (IsKey(Event.Key, Event.KeyString))
      return true;
    // Leaves the switch instead of returning false, so that Bindings get their chance. Controller
    // events have no case of their own and are matched by Bindings alone.
    break;
  case itMouseButton:
    if (IsMouseButton(Event.MouseButton, Event.ModifiersDown))
      return true;
    break;
  case itMouseWheel:
    if (IsMouseWheel(Event.MouseWheel()))
      return true;
    break;
  default:
    break;
  }
  return FBindings.IsEvent(Event);
}

// Joins the active inputs with " or ", and falls back on DefaultText when there are none. Key1 W
// and Key2 Up give: key "W" or "Up".
std::string TInputShortcut::Description(const std::string &DefaultText) const
{
  std::vector<std::string> Parts;
  if (FCurrent.Key1 != keyNone && FCurrent.Key2 != keyNone)
    Parts.push_back("key \"" + KeyToStr(FCurrent.Key1) + "\" or \"" + KeyToStr(FCurrent.Key2) + "\"");
  else if (FCurrent.Key1 != keyNone || FCurrent.Key2 != keyNone)
    Parts.push_back("key \"" + KeyToStr(FCurrent.Key1 != keyNone ? FCurrent.Key1 : FCurrent.Key2) + "\"");
  if (!FCurrent.KeyString.empty())
    Parts.push_back("char \"" + KeyStringToNiceStr(FCurrent.KeyString) + "\"");
  for (const TInputMouseBinding *M : {&FCurrent.Mouse1, &FCurrent.Mouse2})
    if (M->Use) {
      std::string S = "mouse \"" + MouseButtonStr(M->Button) + "\"";
      if (!M->CheckModifiers.Empty())
        S += "+" + ModifierKeysToNiceStr(M->Modifiers);
      Parts.push_back(S);
    }
  if (FCurrent.MouseWheel != mwNone)
    Parts.push_back("wheel \"" + MouseWheelDirectionStr(FCurrent.MouseWheel) + "\"");
  if (const std::string B = FBindings.ToString(); !B.empty())
    Parts.push_back(B);
  if (Parts.empty())
    return DefaultText;
  std::string Result = Parts[0];
  for (std::size_t I = 1; I < Parts.size(); ++I)
    Result += " or " + Parts[I];
  return Result;
}

std::string TInputShortcut::Description() const
{
  return Description("\"" + FCaption + "\" key");
}

void TInputShortcut::SaveToConfig(TZelmarConfig &Config, const std::string &ConfigPath) const
{
  // The component name is part of the path, so shortcuts saved under one path need distinct names,
  // and renaming one detaches it from its saved settings.
  const std::string P = WithSlash(ConfigPath) + Name();
  SetDeleteKey(Config, P + "/key1", FCurrent.Key1, FDefault.Key1);
  SetDeleteKey(Config, P + "/key2", FCurrent.Key2, FDefault.Key2);
  Config.SetDeleteValueBoolean(P + "/mouse_button_use", FCurrent.Mouse1.Use, FDefault.Mouse1.Use);
  // Buttons and wheel directions are saved as numbers, so reordering their enumerations would
  // change the meaning of existing configurations. Each setting is passed with the same default
  // that LoadFromConfig falls back on.
  Config.SetDeleteValueInteger(P + "/mouse_button", Integer(FCurrent.Mouse1.Button),
                               Integer(FDefault.Mouse1.Button));
  Config.SetDeleteValueBoolean(P + "/mouse_button2_use", FCurrent.Mouse2.Use, FDefault.Mouse2.Use);
  Config.SetDeleteValueInteger(P + "/mouse_button2", Integer(FCurrent.Mouse2.Button),
                               Integer(FDefault.Mouse2.Button));
  Config.SetDeleteValueInteger(P + "/mouse_wheel", Integer(FCurrent.MouseWheel),
                               Integer(FDefault.MouseWheel));
}

void TInputShortcut::LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath)
{
  const std::string P = WithSlash(ConfigPath) + Name();
  // The number may come from a file edited by hand, so one outside the enumeration is replaced by
  // the default before it is cast.
  const auto Button = [&](const std::string &Key, TZelmarMouseButton Default) {
    const Integer V = Config.GetValueInteger(P + Key, Integer(Default));
    return V >= Integer(buttonLeft) && V <= Integer(buttonExtra2) ? TZelmarMouseButton(V) : Default;
  };
  // Reads into the current binding through the setters; a missing entry yields the default, not
  // the value the shortcut had before the call.
  SetKey1(GetKey(Config, P + "/key1", FDefault.Key1));
  SetKey2(GetKey(Config, P + "/key2", FDefault.Key2));
  SetMouseButtonUse(Config.GetValueBoolean(P + "/mouse_button_use", FDefault.Mouse1.Use));
  SetMouseButton(Button("/mouse_button", FDefault.Mouse1.Button));
  SetMouseButton2Use(Config.GetValueBoolean(P + "/mouse_button2_use", FDefault.Mouse2.Use));
  SetMouseButton2(Button("/mouse_button2", FDefault.Mouse2.Button));
  // The same range check as for the buttons, with mwNone as the lowest accepted value.
  const Integer W = Config.GetValueInteger(P + "/mouse_wheel", Integer(FDefault.MouseWheel));
  SetMouseWheel(W >= Integer(mwNone) && W <= Integer(mwRight) ? TMouseWheelDirection(W)
                                                              : FDefault.MouseWheel);
}

// TInputShortcutList ----------------------------------------------------------------------

void TInputShortcutList::Remove(TInputShortcut *Shortcut)
{
  const auto It = std::find(FItems.begin(), FItems.end(), Shortcut);
  if (It != FItems.end())
    FItems.erase(It);
}

// Orders 0, 5, 0 with creation indexes 1, 2, 3 end up as 1, 3, 2: by order first, then by age.
void TInputShortcutList::SortByOrderInGroup()
{
  std::stable_sort(FItems.begin(), FItems.end(), [](const TInputShortcut *A, const TInputShortcut *B) {
    if (A->OrderInGroup() != B->OrderInGroup())
      return A->OrderInGroup() < B->OrderInGroup();
    return A->CreationIndex() < B->CreationIndex();
  });
}

// If several shortcuts match, the earliest in the list wins; null means that none does.
TInputShortcut *TInputShortcutList::ShortcutForEvent(const TInputPressRelease &Event) const
{
  for (TInputShortcut *S : FItems)
    if (S->IsEvent(Event))
      return S;
  return nullptr;
}

TInputShortcut *TInputShortcutList::FindName(const std::string &Name) const
{
  for (TInputShortcut *S : FItems)
    if (S->Name() == Name)
      return S;
  return nullptr;
}

void TInputShortcutList::RestoreDefaults()
{
  for (TInputShortcut *S : FItems)
    S->MakeDefault();
}

// Compares each pair once and stops at the first clash. Description is written only when the
// result is true.
bool TInputShortcutList::FindConflict(std::string &Description) const
{
  for (std::size_t I = 0; I < FItems.size(); ++I)
    for (std::size_t J = I + 1; J < FItems.size(); ++J) {
      const TInputBinding &A = FItems[I]->Current();
      const TInputShortcut &B = *FItems[J];
      // The empty text restricts IsKey to the keys. For a mouse button, the modifiers that A
      // requires are treated as held: plain right and Shift+right do not clash when B checks
      // Shift, because {} differs from {Shift}.
      if ((A.Key1 != keyNone && B.IsKey(A.Key1, "")) || (A.Key2 != keyNone && B.IsKey(A.Key2, "")) ||
          (A.Mouse1.Use && B.IsMouseButton(A.Mouse1.Button, A.Mouse1.Modifiers)) ||
          (A.Mouse2.Use && B.IsMouseButton(A.Mouse2.Button, A.Mouse2.Modifiers))) {
        Description = "\"" + FItems[I]->Caption() + "\" conflicts with \"" + B.Caption() + "\"";
        return true;
      }
    }
  return false;
}

void TInputShortcutList::SaveToConfig(TZelmarConfig &Config, const std::string &ConfigPath) const
{
  // For the path "game" the first key becomes "game/inputs/", then the shortcut's name, then
  // "/key1". LoadFromConfig has to build the same prefix.
  const std::string P = WithSlash(ConfigPath) + "inputs/";
  for (const TInputShortcut *S : FItems)
    S->SaveToConfig(Config, P);
}

void TInputShortcutList::LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath)
{
  std::string Conflict;
  // A clash before anything is loaded comes from the program and not from the user, so it throws.
  // This expects the shortcuts to still have their defaults at the time of the call.
  if (FindConflict(Conflict))
    throw EInternalError("Default key/mouse shortcuts layout has conflicts: " + Conflict);
  // Sorts the global groups, whichever list is being loaded.
  for (TInputGroup G : {igBasic, igItems, igOther})
    InputsInGroup(G).SortByOrderInGroup();
  const std::string P = WithSlash(ConfigPath) + "inputs/";
  // The whole layout is loaded before it is checked. If a user swapped two keys, a check after the
  // first shortcut would find a clash that the second one removes.
  for (TInputShortcut *S : FItems)
    S->LoadFromConfig(Config, P);
  if (FindConflict(Conflict)) {
    std::fprintf(
        stderr,
        "Your key/mouse shortcuts layout has conflicts. This can happen if you just upgraded the game to "
        "newer version, and the newer version has new key/mouse shortcuts or has different default "
        "key/mouse shortcuts than previous version. It can also happen if you manually edited the "
        "configuration file. I will reset your key/mouse shortcuts to default now.\n\n"
        "Detailed conflict description: %s\n",
        Conflict.c_str());
    // Resets each shortcut in this list and not just the clashing pair, which returns to the
    // layout already checked above.
    RestoreDefaults();
  }
}

TInputShortcutList &AllInputs()
{
  return GlobalInputs().All;
}

// The reference points into the global lists, so it must not be kept beyond
// FinalizeInputShortcuts.
TInputShortcutList &InputsInGroup(TInputGroup Group)
{
  // Groups has no slot for igLocal, so the index below would fall outside the array.
  if (Group == igLocal)
    throw EInternalError("InputsInGroup: local shortcuts are in no global list");
  return GlobalInputs().Groups[Group - igBasic];
}

// Does nothing if no lists were created. Global shortcuts must come from new, since they are
// deleted here, and pointers to them are invalid afterwards.
void FinalizeInputShortcuts()
{
  if (GGlobalInputs.get() == nullptr)
    return;
  // Each shortcut takes itself out of the lists as it goes.
  while (!GGlobalInputs->All.Items().empty())
    delete GGlobalInputs->All.Items().back();
  // Comes last because the destructors above still take their shortcuts out of these lists; the
  // loop ends only because they do.
  GGlobalInputs.reset();
}

} // namespace zelmar
