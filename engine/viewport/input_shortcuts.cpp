#include "engine/viewport/input_shortcuts.h"

#include <cstdio>

#include "engine/base/exceptions.h"
#include "engine/files/config.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

std::string NoZeroChar(const std::string &S)
{
  return S.size() == 1 && S[0] == '\0' ? std::string() : S;
}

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

bool MouseMatches(const TInputMouseBinding &M, TZelmarMouseButton Button, TModifierKeys Held)
{
  return M.Use && M.Button == Button && (Held * M.CheckModifiers) == M.Modifiers;
}

std::string WithSlash(const std::string &Path)
{
  return Path.empty() || Path.back() == '/' ? Path : Path + "/";
}

} // namespace

void TInputShortcut::AssignDefault(TKey Key1, TKey Key2, const std::string &KeyString, bool MouseButtonUse,
                                   TZelmarMouseButton MouseButton, TMouseWheelDirection MouseWheel)
{
  FDefault = SimpleBinding(Key1, Key2, KeyString, MouseButtonUse, MouseButton, MouseWheel);
  MakeDefault();
}

void TInputShortcut::Assign(TKey Key1, TKey Key2, const std::string &KeyString, bool MouseButtonUse,
                            TZelmarMouseButton MouseButton, TMouseWheelDirection MouseWheel)
{
  FCurrent = SimpleBinding(Key1, Key2, KeyString, MouseButtonUse, MouseButton, MouseWheel);
}

void TInputShortcut::MakeClear(bool ClearAlsoDefaults)
{
  FCurrent = TInputBinding();
  if (ClearAlsoDefaults)
    FDefault = TInputBinding();
}

void TInputShortcut::Add(const TInputPressRelease &NewEvent)
{
  switch (NewEvent.EventType) {
  case itKey:
    if (FCurrent.Key1 == keyNone)
      FCurrent.Key1 = NewEvent.Key;
    else if (FCurrent.Key2 == keyNone)
      FCurrent.Key2 = NewEvent.Key;
    else {
      FCurrent.Key2 = FCurrent.Key1;
      FCurrent.Key1 = NewEvent.Key;
    }
    return;
  case itMouseButton:
    FCurrent.Mouse1.Use = true;
    FCurrent.Mouse1.Button = NewEvent.MouseButton;
    FCurrent.Mouse1.CheckModifiers = {};
    FCurrent.Mouse1.Modifiers = {};
    return;
  case itMouseWheel:
    FCurrent.MouseWheel = NewEvent.MouseWheel();
    return;
  case itGameController:
    throw EInternalError("TInputShortcut.Add: TODO: adding controller button not implemented");
  }
  throw EInternalError("TInputShortcut.Add: NewEvent.EventType?");
}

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
  auto &C = const_cast<TZelmarContainer &>(Container);
  const TKeysPressed &Keys = C.Pressed();
  if ((FCurrent.Key1 != keyNone && Keys.Keys(FCurrent.Key1)) ||
      (FCurrent.Key2 != keyNone && Keys.Keys(FCurrent.Key2)) ||
      (FCurrent.KeyString.size() == 1 && Keys.Characters(FCurrent.KeyString[0])))
    return true;
  const TModifierKeys Held = Keys.ModifiersDown();
  for (const TInputMouseBinding *M : {&FCurrent.Mouse1, &FCurrent.Mouse2})
    if (M->Use && C.MousePressed().Contains(M->Button) && (Held * M->CheckModifiers) == M->Modifiers)
      return true;
  return false;
}

bool TInputShortcut::IsKey(TKey Key, const std::string &KeyString) const
{
  if (Key != keyNone && (Key == FCurrent.Key1 || Key == FCurrent.Key2))
    return true;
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
    return IsKey(Event.Key, Event.KeyString);
  case itMouseButton:
    return IsMouseButton(Event.MouseButton, Event.ModifiersDown);
  case itMouseWheel:
    return IsMouseWheel(Event.MouseWheel());
  default:
    return false;
  }
}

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
  const std::string P = WithSlash(ConfigPath) + FName;
  SetDeleteKey(Config, P + "/key1", FCurrent.Key1, FDefault.Key1);
  SetDeleteKey(Config, P + "/key2", FCurrent.Key2, FDefault.Key2);
  Config.SetDeleteValueBoolean(P + "/mouse_button_use", FCurrent.Mouse1.Use, FDefault.Mouse1.Use);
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
  const std::string P = WithSlash(ConfigPath) + FName;
  const auto Button = [&](const std::string &Key, TZelmarMouseButton Default) {
    const Integer V = Config.GetValueInteger(P + Key, Integer(Default));
    return V >= Integer(buttonLeft) && V <= Integer(buttonExtra2) ? TZelmarMouseButton(V) : Default;
  };
  FCurrent.Key1 = GetKey(Config, P + "/key1", FDefault.Key1);
  FCurrent.Key2 = GetKey(Config, P + "/key2", FDefault.Key2);
  FCurrent.Mouse1.Use = Config.GetValueBoolean(P + "/mouse_button_use", FDefault.Mouse1.Use);
  FCurrent.Mouse1.Button = Button("/mouse_button", FDefault.Mouse1.Button);
  FCurrent.Mouse2.Use = Config.GetValueBoolean(P + "/mouse_button2_use", FDefault.Mouse2.Use);
  FCurrent.Mouse2.Button = Button("/mouse_button2", FDefault.Mouse2.Button);
  const Integer W = Config.GetValueInteger(P + "/mouse_wheel", Integer(FDefault.MouseWheel));
  FCurrent.MouseWheel =
      W >= Integer(mwNone) && W <= Integer(mwRight) ? TMouseWheelDirection(W) : FDefault.MouseWheel;
}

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

bool TInputShortcutList::FindConflict(std::string &Description) const
{
  for (std::size_t I = 0; I < FItems.size(); ++I)
    for (std::size_t J = I + 1; J < FItems.size(); ++J) {
      const TInputBinding &A = FItems[I]->Current();
      const TInputShortcut &B = *FItems[J];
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
  const std::string P = WithSlash(ConfigPath) + "inputs/";
  for (const TInputShortcut *S : FItems)
    S->SaveToConfig(Config, P);
}

void TInputShortcutList::LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath)
{
  std::string Conflict;
  if (FindConflict(Conflict))
    throw EInternalError("Default key/mouse shortcuts layout has conflicts: " + Conflict);
  const std::string P = WithSlash(ConfigPath) + "inputs/";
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
    RestoreDefaults();
  }
}

} // namespace zelmar
