#include "engine/ui/keys_mouse.h"

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/files/config.h"

namespace zelmar {

namespace {

const char *const KeyNames[KeyCount] = {
    "None",
    "Print Screen",
    "Caps Lock",
    "Scroll Lock",
    "Num Lock",
    "Pause",
    "Apostrophe",
    "Semicolon",
    "BackSpace",
    "Tab",
    "Slash",
    "BackQuote",
    "Minus",
    "Enter",
    "Equal",
    "BackSlash",
    "Shift",
    "Ctrl",
    "Alt",
    "Plus",
    "Reserved_20",
    "Reserved_21",
    "Reserved_22",
    "Reserved_23",
    "Reserved_24",
    "Reserved_25",
    "Reserved_26",
    "Escape",
    "Reserved_28",
    "Reserved_29",
    "Reserved_30",
    "Reserved_31",
    "Space",
    "Page Up",
    "Page Down",
    "End",
    "Home",
    "Left",
    "Up",
    "Right",
    "Down",
    "Reserved_41",
    "Reserved_42",
    "Reserved_43",
    "Reserved_44",
    "Insert",
    "Delete",
    "Reserved_47",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "Reserved_58",
    "Reserved_59",
    "Reserved_60",
    "Reserved_61",
    "Reserved_62",
    "Reserved_63",
    "Reserved_64",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "[",
    "Reserved_92",
    "]",
    "Reserved_94",
    "Reserved_95",
    "Reserved_96",
    "Reserved_97",
    "Reserved_98",
    "Reserved_99",
    "Reserved_100",
    "Reserved_101",
    "Reserved_102",
    "Reserved_103",
    "Reserved_104",
    "Reserved_105",
    "Reserved_106",
    "Numpad Plus",
    "Reserved_108",
    "Numpad Minus",
    "Reserved_110",
    "Reserved_111",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Reserved_124",
    "Reserved_125",
    "Reserved_126",
    "Reserved_127",
    "Reserved_128",
    "Reserved_129",
    "Reserved_130",
    "Reserved_131",
    "Reserved_132",
    "Reserved_133",
    "Reserved_134",
    "Reserved_135",
    "Reserved_136",
    "Reserved_137",
    "Reserved_138",
    "Reserved_139",
    "Numpad 0",
    "Numpad 1",
    "Numpad 2",
    "Numpad 3",
    "Numpad 4",
    "Numpad 5",
    "Numpad 6",
    "Numpad 7",
    "Numpad 8",
    "Numpad 9",
    "Numpad End",
    "Numpad Down",
    "Numpad PageDown",
    "Numpad Left",
    "Numpad Begin",
    "Numpad Right",
    "Numpad Home",
    "Numpad Up",
    "Numpad PageUp",
    "Numpad Insert",
    "Numpad Delete",
    "Numpad Enter",
    "Numpad Multiply",
    "Numpad Divide",
    "Pad A",
    "Pad B",
    "Pad X",
    "Pad Y",
    "Pad L",
    "Pad R",
    "Pad ZL",
    "Pad ZR",
    "Pad Plus",
    "Pad Minus",
    "Pad Left",
    "Pad Up",
    "Pad Right",
    "Pad Down",
    "Reserved_178",
    "Reserved_179",
    "Reserved_180",
    "Reserved_181",
    "Reserved_182",
    "Reserved_183",
    "Reserved_184",
    "Reserved_185",
    "Reserved_186",
    "Reserved_187",
    "Comma",
    "Reserved_189",
    "Period",
    "Reserved_191",
};

const char *const ControllerButtonNames[] = {
    "gbNorth",      "gbEast",        "gbSouth",          "gbWest",
    "gbLeftBumper", "gbRightBumper", "gbLeftStickClick", "gbRightStickClick",
    "gbDPadUp",     "gbDPadRight",   "gbDPadDown",       "gbDPadLeft",
    "gbView",       "gbMenu",        "gbGuide",          "gbShare"};

std::string OneCharacter(char C)
{
  return std::string(1, C);
}

} // namespace

TKey ModifierToKey(TModifierKey Modifier)
{
  switch (Modifier) {
  case mkCtrl:
    return keyCtrl;
  case mkShift:
    return keyShift;
  case mkAlt:
    return keyAlt;
  }
  return keyNone;
}

std::string MouseButtonStr(TZelmarMouseButton Button)
{
  static const char *const Names[] = {"left", "middle", "right", "extra1", "extra2"};
  return Names[Button];
}

std::string MouseWheelDirectionStr(TMouseWheelDirection Direction)
{
  static const char *const Names[] = {"none", "up", "down", "left", "right"};
  return Names[Direction];
}

std::string GameControllerButtonStr(TGameControllerButton Button)
{
  return ControllerButtonNames[Button];
}

std::string GameControllerButtonMeaningStr(TGameControllerButtonMeaning Meaning)
{
  static const char *const Names[] = {"gmNone", "gmConfirm", "gmCancel"};
  return Names[Meaning];
}

TMouseWheelDirection MouseWheelDirection(Single Scroll, bool Vertical)
{
  if (Scroll > 0)
    return Vertical ? mwUp : mwLeft;
  return Vertical ? mwDown : mwRight;
}

// TInputPressRelease --------------------------------------------------------

bool TInputPressRelease::IsKey(TKey AKey) const
{
  return AKey != keyNone && EventType == itKey && Key == AKey;
}

bool TInputPressRelease::IsKey(TKey AKey, TModifierKeys Modifiers) const
{
  return IsKey(AKey) && ModifiersDown == Modifiers;
}

bool TInputPressRelease::IsKey(const std::string &AKeyString) const
{
  if (AKeyString.empty() || AKeyString == std::string(1, '\0'))
    return false;
  return EventType == itKey && KeyString == AKeyString;
}

bool TInputPressRelease::IsMouseButton(TZelmarMouseButton Button) const
{
  return EventType == itMouseButton && MouseButton == Button;
}

bool TInputPressRelease::IsMouseWheel(TMouseWheelDirection Direction) const
{
  return EventType == itMouseWheel && MouseWheel() == Direction;
}

bool TInputPressRelease::IsControllerButton(TGameControllerButton Button) const
{
  return EventType == itGameController && ControllerButton == Button;
}

bool TInputPressRelease::IsControllerMeaning(TGameControllerButtonMeaning Meaning) const
{
  return EventType == itGameController && ControllerButtonMeaning == Meaning;
}

TMouseWheelDirection TInputPressRelease::MouseWheel() const
{
  if (EventType != itMouseWheel)
    return mwNone;
  return MouseWheelDirection(MouseWheelScroll, MouseWheelVertical);
}

char TInputPressRelease::KeyCharacter() const
{
  return KeyString.size() == 1 ? KeyString[0] : '\0';
}

std::string TInputPressRelease::Description() const
{
  std::string Result;
  switch (EventType) {
  case itKey:
    Result = Format("key %s, character %s", {KeyToStr(Key), KeyStringToNiceStr(KeyString, {}, true, false)});
    break;
  case itMouseButton:
    Result = "mouse " + MouseButtonStr(MouseButton);
    break;
  case itMouseWheel:
    Result = Format(
        "mouse wheel %s (amount %f, vertical: %s)",
        {MouseWheelDirectionStr(MouseWheel()), MouseWheelScroll, MouseWheelVertical ? "True" : "False"});
    break;
  case itGameController:
    Result = Format("button %s \"%s\"%s on controller %d",
                    {GameControllerButtonStr(ControllerButton), ControllerButtonCaption,
                     ControllerButtonMeaning != gmNone
                         ? " (meaning: " + GameControllerButtonMeaningStr(ControllerButtonMeaning) + ")"
                         : std::string(),
                     ControllerIndex});
    break;
  default:
    throw EInternalError("TInputPressRelease.Description: EventType?");
  }
  if (KeyRepeated)
    Result += ", key repeated";
  if (!ModifiersDown.Empty())
    Result += ", modifiers pressed " + ModifierKeysToNiceStr(ModifiersDown);
  return Result;
}

TInputPressRelease InputKey(const TVector2 &Position, TKey Key, const std::string &KeyString,
                            TModifierKeys ModifiersDown)
{
  TInputPressRelease Result;
  Result.EventType = itKey;
  Result.Position = Position;
  Result.Key = Key;
  Result.KeyString = KeyString;
  Result.ModifiersDown = ModifiersDown;
  return Result;
}

TInputPressRelease InputMouseButton(const TVector2 &Position, TZelmarMouseButton MouseButton,
                                    Integer FingerIndex, TModifierKeys ModifiersDown)
{
  TInputPressRelease Result;
  Result.EventType = itMouseButton;
  Result.Position = Position;
  Result.MouseButton = MouseButton;
  Result.FingerIndex = FingerIndex;
  Result.ModifiersDown = ModifiersDown;
  return Result;
}

TInputPressRelease InputMouseWheel(const TVector2 &Position, Single Scroll, bool Vertical,
                                   TModifierKeys ModifiersDown)
{
  TInputPressRelease Result;
  Result.EventType = itMouseWheel;
  Result.Position = Position;
  Result.MouseWheelScroll = Scroll;
  Result.MouseWheelVertical = Vertical;
  Result.ModifiersDown = ModifiersDown;
  return Result;
}

// TInputMotion ----------------------------------------------------------------

std::string TInputMotion::ToString() const
{
  return Format("motion from %s to %s", {OldPosition.ToString(), Position.ToString()});
}

TInputMotion InputMotion(const TVector2 &OldPosition, const TVector2 &Position, TZelmarMouseButtons Pressed,
                         Integer FingerIndex)
{
  TInputMotion Result;
  Result.OldPosition = OldPosition;
  Result.Position = Position;
  Result.Delta = Position - OldPosition;
  Result.Pressed = Pressed;
  Result.FingerIndex = FingerIndex;
  return Result;
}

// TKeysPressed ----------------------------------------------------------------

bool TKeysPressed::Strings(const std::string &S) const
{
  return S.size() == 1 && Characters(S[0]);
}

TModifierKeys TKeysPressed::ModifiersDown() const
{
  TModifierKeys Result;
  for (TModifierKey m : {mkCtrl, mkShift, mkAlt})
    if (FKeys[ModifierToKey(m)])
      Result.Include(m);
  return Result;
}

void TKeysPressed::KeyDown(TKey Key, const std::string &KeyString)
{
  if (Key != keyNone)
    FKeys[Key] = true;
  const char Ch = KeyString.size() == 1 ? KeyString[0] : '\0';
  if (Key == keyNone || Ch == '\0' || FKeysCharacters[Key] != '\0')
    return;
  const auto u = static_cast<unsigned char>(Ch);
  const TKey Previous = FCharactersKeys[u];
  if (Previous != keyNone)
    FKeysCharacters[Previous] = '\0';
  else
    FCharacters[u] = true;
  FKeysCharacters[Key] = Ch;
  FCharactersKeys[u] = Key;
}

std::string TKeysPressed::KeyUp(TKey Key)
{
  std::string Result;
  const char Ch = FKeysCharacters[Key];
  if (Ch != '\0') {
    const auto u = static_cast<unsigned char>(Ch);
    FCharacters[u] = false;
    FCharactersKeys[u] = keyNone;
    FKeysCharacters[Key] = '\0';
    Result = OneCharacter(Ch);
  }
  FKeys[Key] = false;
  return Result;
}

void TKeysPressed::Clear()
{
  FKeys.fill(false);
  FCharacters.fill(false);
  FKeysCharacters.fill('\0');
  FCharactersKeys.fill(keyNone);
}

TModifierKeys ModifiersDown(const TKeysPressed *Pressed)
{
  return Pressed ? Pressed->ModifiersDown() : TModifierKeys();
}

// Text forms -------------------------------------------------------------------

std::string KeyToStr(TKey Key, TModifierKeys Modifiers, bool CtrlIsCommand)
{
  if (Key == keyNone)
    return "None";
  std::string Result;
  if (Modifiers.Contains(mkShift))
    Result += "Shift+";
  if (Modifiers.Contains(mkAlt))
    Result += "Alt+";
  if (Modifiers.Contains(mkCtrl))
    Result += CtrlIsCommand ? "Command+" : "Ctrl+";
  return Result + KeyNames[Key];
}

TKey StrToKey(const std::string &Name, TKey Default)
{
  for (int k = 0; k < KeyCount; ++k)
    if (Name == KeyNames[k])
      return static_cast<TKey>(k);
  return Default;
}

std::string ModifierKeysToNiceStr(TModifierKeys Modifiers)
{
  std::string Result = "[";
  bool First = true;
  for (TModifierKey m : {mkCtrl, mkShift, mkAlt})
    if (Modifiers.Contains(m)) {
      if (!First)
        Result += ", ";
      Result += KeyNames[ModifierToKey(m)];
      First = false;
    }
  return Result + "]";
}

std::string KeyStringToNiceStr(const std::string &KeyString, TModifierKeys Modifiers,
                               bool BackSpaceTabEnterString, bool CtrlIsCommand)
{
  if (KeyString.empty())
    return "none";
  if (KeyString.size() == 1)
    return CharToNiceStr(KeyString[0], Modifiers, BackSpaceTabEnterString, CtrlIsCommand);
  return KeyString;
}

std::string CharToNiceStr(char C, TModifierKeys Modifiers, bool BackSpaceTabEnterString, bool CtrlIsCommand)
{
  if (C == '\0')
    return "#0";
  const auto u = static_cast<unsigned char>(C);
  const bool NamedControl = BackSpaceTabEnterString && (u == 8 || u == 9 || u == 13);
  std::string Result;
  if (Modifiers.Contains(mkShift) || (u >= 'A' && u <= 'Z'))
    Result += "Shift+";
  if (Modifiers.Contains(mkAlt))
    Result += "Alt+";
  if (Modifiers.Contains(mkCtrl) || (u >= 1 && u <= 26 && !NamedControl))
    Result += CtrlIsCommand ? "Command+" : "Ctrl+";
  if (NamedControl)
    Result += u == 8 ? "BackSpace" : (u == 9 ? "Tab" : "Enter");
  else if (u >= 1 && u <= 26)
    Result += static_cast<char>(u + 64);
  else if (u == 27)
    Result += "Esc";
  else if (u == ' ')
    Result += "Space";
  else if (u >= 'a' && u <= 'z')
    Result += static_cast<char>(u - 'a' + 'A');
  else if (u == 127)
    Result += "Delete";
  else
    Result += C;
  return Result;
}

// Configuration -----------------------------------------------------------------

TKey GetKey(const TZelmarConfig &Config, const std::string &Path, TKey Default)
{
  return StrToKey(Config.GetValue(Path, KeyToStr(Default)), Default);
}

void SetKey(TZelmarConfig &Config, const std::string &Path, TKey Key)
{
  Config.SetValue(Path, KeyToStr(Key));
}

void SetDeleteKey(TZelmarConfig &Config, const std::string &Path, TKey Key, TKey Default)
{
  Config.SetDeleteValue(Path, KeyToStr(Key), KeyToStr(Default));
}

} // namespace zelmar
