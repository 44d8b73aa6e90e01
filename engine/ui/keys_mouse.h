#pragma once
// The input vocabulary of the user interface: keys, modifiers, mouse buttons,
// wheel directions, cursors, press/release and motion records, the set of held
// keys, and the text forms of keys and events.

#include <array>
#include <string>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarConfig;

/* A keyboard key. The ordinals are fixed (configuration files store names,
   menu shortcuts store values); keyReserved_N stands at every ordinal N that
   has no key of its own. */
enum TKey : Byte {
  keyNone = 0,
  keyPrintScreen = 1,
  keyCapsLock = 2,
  keyScrollLock = 3,
  keyNumLock = 4,
  keyPause = 5,
  keyApostrophe = 6,
  keySemicolon = 7,
  keyBackSpace = 8,
  keyTab = 9,
  keySlash = 10,
  keyBackQuote = 11,
  keyMinus = 12,
  keyEnter = 13,
  keyEqual = 14,
  keyBackSlash = 15,
  keyShift = 16,
  keyCtrl = 17,
  keyAlt = 18,
  keyPlus = 19,
  keyReserved_20 = 20,
  keyReserved_21 = 21,
  keyReserved_22 = 22,
  keyReserved_23 = 23,
  keyReserved_24 = 24,
  keyReserved_25 = 25,
  keyReserved_26 = 26,
  keyEscape = 27,
  keyReserved_28 = 28,
  keyReserved_29 = 29,
  keyReserved_30 = 30,
  keyReserved_31 = 31,
  keySpace = 32,
  keyPageUp = 33,
  keyPageDown = 34,
  keyEnd = 35,
  keyHome = 36,
  keyArrowLeft = 37,
  keyArrowUp = 38,
  keyArrowRight = 39,
  keyArrowDown = 40,
  keyReserved_41 = 41,
  keyReserved_42 = 42,
  keyReserved_43 = 43,
  keyReserved_44 = 44,
  keyInsert = 45,
  keyDelete = 46,
  keyReserved_47 = 47,
  key0 = 48,
  key1 = 49,
  key2 = 50,
  key3 = 51,
  key4 = 52,
  key5 = 53,
  key6 = 54,
  key7 = 55,
  key8 = 56,
  key9 = 57,
  keyReserved_58 = 58,
  keyReserved_59 = 59,
  keyReserved_60 = 60,
  keyReserved_61 = 61,
  keyReserved_62 = 62,
  keyReserved_63 = 63,
  keyReserved_64 = 64,
  keyA = 65,
  keyB = 66,
  keyC = 67,
  keyD = 68,
  keyE = 69,
  keyF = 70,
  keyG = 71,
  keyH = 72,
  keyI = 73,
  keyJ = 74,
  keyK = 75,
  keyL = 76,
  keyM = 77,
  keyN = 78,
  keyO = 79,
  keyP = 80,
  keyQ = 81,
  keyR = 82,
  keyS = 83,
  keyT = 84,
  keyU = 85,
  keyV = 86,
  keyW = 87,
  keyX = 88,
  keyY = 89,
  keyZ = 90,
  keyLeftBracket = 91,
  keyReserved_92 = 92,
  keyRightBracket = 93,
  keyReserved_94 = 94,
  keyReserved_95 = 95,
  keyReserved_96 = 96,
  keyReserved_97 = 97,
  keyReserved_98 = 98,
  keyReserved_99 = 99,
  keyReserved_100 = 100,
  keyReserved_101 = 101,
  keyReserved_102 = 102,
  keyReserved_103 = 103,
  keyReserved_104 = 104,
  keyReserved_105 = 105,
  keyReserved_106 = 106,
  keyNumpadPlus = 107,
  keyReserved_108 = 108,
  keyNumpadMinus = 109,
  keyReserved_110 = 110,
  keyReserved_111 = 111,
  keyF1 = 112,
  keyF2 = 113,
  keyF3 = 114,
  keyF4 = 115,
  keyF5 = 116,
  keyF6 = 117,
  keyF7 = 118,
  keyF8 = 119,
  keyF9 = 120,
  keyF10 = 121,
  keyF11 = 122,
  keyF12 = 123,
  keyReserved_124 = 124,
  keyReserved_125 = 125,
  keyReserved_126 = 126,
  keyReserved_127 = 127,
  keyReserved_128 = 128,
  keyReserved_129 = 129,
  keyReserved_130 = 130,
  keyReserved_131 = 131,
  keyReserved_132 = 132,
  keyReserved_133 = 133,
  keyReserved_134 = 134,
  keyReserved_135 = 135,
  keyReserved_136 = 136,
  keyReserved_137 = 137,
  keyReserved_138 = 138,
  keyReserved_139 = 139,
  keyNumpad0 = 140,
  keyNumpad1 = 141,
  keyNumpad2 = 142,
  keyNumpad3 = 143,
  keyNumpad4 = 144,
  keyNumpad5 = 145,
  keyNumpad6 = 146,
  keyNumpad7 = 147,
  keyNumpad8 = 148,
  keyNumpad9 = 149,
  keyNumpadEnd = 150,
  keyNumpadDown = 151,
  keyNumpadPageDown = 152,
  keyNumpadLeft = 153,
  keyNumpadBegin = 154,
  keyNumpadRight = 155,
  keyNumpadHome = 156,
  keyNumpadUp = 157,
  keyNumpadPageUp = 158,
  keyNumpadInsert = 159,
  keyNumpadDelete = 160,
  keyNumpadEnter = 161,
  keyNumpadMultiply = 162,
  keyNumpadDivide = 163,
  keyReserved_164 = 164,
  keyReserved_165 = 165,
  keyReserved_166 = 166,
  keyReserved_167 = 167,
  keyReserved_168 = 168,
  keyReserved_169 = 169,
  keyReserved_170 = 170,
  keyReserved_171 = 171,
  keyReserved_172 = 172,
  keyReserved_173 = 173,
  keyReserved_174 = 174,
  keyReserved_175 = 175,
  keyReserved_176 = 176,
  keyReserved_177 = 177,
  keyReserved_178 = 178,
  keyReserved_179 = 179,
  keyReserved_180 = 180,
  keyReserved_181 = 181,
  keyReserved_182 = 182,
  keyReserved_183 = 183,
  keyReserved_184 = 184,
  keyReserved_185 = 185,
  keyReserved_186 = 186,
  keyReserved_187 = 187,
  keyComma = 188,
  keyReserved_189 = 189,
  keyPeriod = 190,
  keyReserved_191 = 191,
};
constexpr int KeyCount = 192;

enum TModifierKey : Byte { mkCtrl, mkShift, mkAlt };
using TModifierKeys = TEnumSet<TModifierKey>;
/* The key of each modifier: keyCtrl, keyShift, keyAlt. */
TKey ModifierToKey(TModifierKey Modifier);

enum TZelmarMouseButton : Byte { buttonLeft, buttonMiddle, buttonRight, buttonExtra1, buttonExtra2 };
using TZelmarMouseButtons = TEnumSet<TZelmarMouseButton>;

enum TMouseWheelDirection : Byte { mwNone, mwUp, mwDown, mwLeft, mwRight };

enum TMouseCursor : Byte {
  mcDefault,
  mcNone,
  mcForceNone,
  mcStandard,
  mcWait,
  mcText,
  mcHand,
  mcResizeVertical,
  mcResizeHorizontal,
  mcResizeTopLeft,
  mcResizeTop,
  mcResizeTopRight,
  mcResizeLeft,
  mcResizeRight,
  mcResizeBottomLeft,
  mcResizeBottom,
  mcResizeBottomRight
};

enum TInputPressReleaseType : Byte { itKey, itMouseButton, itMouseWheel, itGameController };

enum TGameControllerButton : Byte {
  gbNorth,
  gbEast,
  gbSouth,
  gbWest,
  gbLeftBumper,
  gbRightBumper,
  gbLeftStickClick,
  gbRightStickClick,
  gbDPadUp,
  gbDPadRight,
  gbDPadDown,
  gbDPadLeft,
  gbView,
  gbMenu,
  gbGuide,
  gbShare
};

enum TGameControllerButtonMeaning : Byte { gmNone, gmConfirm, gmCancel };

/* "left", "middle", "right", "extra1", "extra2". */
std::string MouseButtonStr(TZelmarMouseButton Button);
/* "none", "up", "down", "left", "right". */
std::string MouseWheelDirectionStr(TMouseWheelDirection Direction);
/* The identifiers, e.g. "gbSouth", "gmConfirm". */
std::string GameControllerButtonStr(TGameControllerButton Button);
std::string GameControllerButtonMeaningStr(TGameControllerButtonMeaning Meaning);

/* Scroll > 0: mwUp (vertical) or mwLeft; otherwise (also 0) mwDown or mwRight. */
TMouseWheelDirection MouseWheelDirection(Single Scroll, bool Vertical);

/* A key press or release, a mouse button, a wheel notch or a game-controller
   button. Every field not set by its constructor is zero. */
struct TInputPressRelease {
  TInputPressReleaseType EventType = itKey;
  TKey Key = keyNone;
  std::string KeyString;
  TModifierKeys ModifiersDown;
  bool KeyRepeated = false;
  TZelmarMouseButton MouseButton = buttonLeft;
  /* Finger of a touch; 0 for the mouse. */
  Integer FingerIndex = 0;
  /* Pointer position in container pixels, origin at the bottom-left. */
  TVector2 Position{};
  /* Signed amount, one notch = 1. */
  Single MouseWheelScroll = 0;
  bool MouseWheelVertical = false;
  TGameControllerButton ControllerButton = gbNorth;
  TGameControllerButtonMeaning ControllerButtonMeaning = gmNone;
  std::string ControllerButtonCaption;
  Integer ControllerIndex = 0;

  /* Key is not keyNone and this is the press or release of Key. */
  bool IsKey(TKey AKey) const;
  /* IsKey(AKey) with exactly these modifiers down. */
  bool IsKey(TKey AKey, TModifierKeys Modifiers) const;
  /* A key event that produced exactly AKeyString (never true for "" or the
     one-character string #0). */
  bool IsKey(const std::string &AKeyString) const;
  bool IsMouseButton(TZelmarMouseButton Button) const;
  bool IsMouseWheel(TMouseWheelDirection Direction) const;
  bool IsControllerButton(TGameControllerButton Button) const;
  bool IsControllerMeaning(TGameControllerButtonMeaning Meaning) const;
  /* mwNone unless itMouseWheel. */
  TMouseWheelDirection MouseWheel() const;
  /* The character when KeyString has exactly one, else #0. */
  char KeyCharacter() const;
  /* For messages, e.g. "key A, character Ctrl+A, modifiers pressed [Ctrl]".
     Raises EInternalError for an unknown EventType. */
  std::string Description() const;
  std::string ToString() const { return Description(); }
};

TInputPressRelease InputKey(const TVector2 &Position, TKey Key, const std::string &KeyString,
                            TModifierKeys ModifiersDown = {});
TInputPressRelease InputMouseButton(const TVector2 &Position, TZelmarMouseButton MouseButton,
                                    Integer FingerIndex, TModifierKeys ModifiersDown = {});
TInputPressRelease InputMouseWheel(const TVector2 &Position, Single Scroll, bool Vertical,
                                   TModifierKeys ModifiersDown = {});

/* A pointer (mouse or finger) motion. */
struct TInputMotion {
  TVector2 OldPosition{};
  TVector2 Position{};
  /* Sum of the movements of the motions merged into this one (zero from InputMotion). */
  TVector2 Movement{};
  /* Position - OldPosition from InputMotion; the container sets it on delivery. */
  TVector2 Delta{};
  TZelmarMouseButtons Pressed;
  Integer FingerIndex = 0;

  /* "motion from (x y) to (x y)". */
  std::string ToString() const;
};

TInputMotion InputMotion(const TVector2 &OldPosition, const TVector2 &Position, TZelmarMouseButtons Pressed,
                         Integer FingerIndex);

/* Which keys and characters are held. Characters are attributed to the key
   that produced them, so releasing a key releases its character. */
class TKeysPressed {
public:
  using TKeysBooleans = std::array<bool, KeyCount>;
  using TCharactersBooleans = std::array<bool, 256>;
  using TKeysBytes = std::array<char, KeyCount>;
  using TCharactersKeys = std::array<TKey, 256>;

  TKeysPressed() { Clear(); }

  bool Keys(TKey Key) const { return FKeys[Key]; }
  bool Characters(char C) const { return FCharacters[static_cast<unsigned char>(C)]; }
  /* Character the held key produced, #0 when none. */
  char KeysCharacters(TKey Key) const { return FKeysCharacters[Key]; }
  /* Key that produced the held character, keyNone when none. */
  TKey CharactersKeys(char C) const { return FCharactersKeys[static_cast<unsigned char>(C)]; }
  /* True only when S has one character and it is held. */
  bool Strings(const std::string &S) const;
  TModifierKeys ModifiersDown() const;

  void KeyDown(TKey Key, const std::string &KeyString);
  /* Returns the released character as a string ("" when the key held none). */
  std::string KeyUp(TKey Key);
  void Clear();

private:
  TKeysBooleans FKeys;
  TCharactersBooleans FCharacters;
  TKeysBytes FKeysCharacters;
  TCharactersKeys FCharactersKeys;
};

/* The modifiers whose key is held; empty for nullptr. */
TModifierKeys ModifiersDown(const TKeysPressed *Pressed);

/* The display name with modifier prefixes ("Shift+", "Alt+", "Ctrl+" or
   "Command+"), e.g. "Shift+Ctrl+A"; keyNone is "None". */
std::string KeyToStr(TKey Key, TModifierKeys Modifiers = {}, bool CtrlIsCommand = false);
/* The first key whose display name equals Name exactly, else Default. */
TKey StrToKey(const std::string &Name, TKey Default);
/* "[Ctrl, Shift, Alt]" in that order; "[]" for none. */
std::string ModifierKeysToNiceStr(TModifierKeys Modifiers);
/* "none" for "", CharToNiceStr for one character, else the string itself. */
std::string KeyStringToNiceStr(const std::string &KeyString, TModifierKeys Modifiers = {},
                               bool BackSpaceTabEnterString = true, bool CtrlIsCommand = false);
/* A character as the keys that type it: "A", "Shift+A", "Ctrl+A", "Space",
   "Esc", "BackSpace" (with BackSpaceTabEnterString), "#0". */
std::string CharToNiceStr(char C, TModifierKeys Modifiers = {}, bool BackSpaceTabEnterString = true,
                          bool CtrlIsCommand = false);

/* Keys in the user configuration, stored by display name without modifiers. */
TKey GetKey(const TZelmarConfig &Config, const std::string &Path, TKey Default);
void SetKey(TZelmarConfig &Config, const std::string &Path, TKey Key);
/* Deletes the entry when Key equals Default. */
void SetDeleteKey(TZelmarConfig &Config, const std::string &Path, TKey Key, TKey Default);

} // namespace zelmar
