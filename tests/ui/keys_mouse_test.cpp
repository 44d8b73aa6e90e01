/*
 * Checks the names, ordinals and descriptions of keys and modifiers, the input event records, the
 * table of pressed keys, and the storing of keys in a config. Conversions run through tables of
 * literal expectations, so a changed enumerator or wording fails on its own row. Event records are
 * made by the Input... helpers or filled field by field, then queried and described. The
 * pressed-key table is driven through a sequence of presses and releases in which the later
 * expectations depend on the earlier calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/config.h"
#include "engine/ui/keys_mouse.h"

using namespace zelmar;

namespace {

TEST(KeysMouse, OrdinalsAndNames)
{
  struct TCase {
    TKey Key;
    int Ordinal;
    const char *Name;
  };
  // Ordinals are compared with literal numbers, so inserting or reordering an enumerator fails
  // here. Some reserved slots have a name of their own: 164 reads "Pad A", while 178 falls back to
  // "Reserved_178".
  const TCase Cases[] = {
      {keyNone, 0, "None"},
      {keyPrintScreen, 1, "Print Screen"},
      {keyBackSpace, 8, "BackSpace"},
      {keyEnter, 13, "Enter"},
      {keyPlus, 19, "Plus"},
      {keyReserved_20, 20, "Reserved_20"},
      {keyEscape, 27, "Escape"},
      {keySpace, 32, "Space"},
      {keyPageUp, 33, "Page Up"},
      {keyArrowDown, 40, "Down"},
      {keyDelete, 46, "Delete"},
      {key0, 48, "0"},
      {key9, 57, "9"},
      {keyA, 65, "A"},
      {keyZ, 90, "Z"},
      {keyLeftBracket, 91, "["},
      {keyRightBracket, 93, "]"},
      {keyNumpadPlus, 107, "Numpad Plus"},
      {keyNumpadMinus, 109, "Numpad Minus"},
      {keyF1, 112, "F1"},
      {keyF12, 123, "F12"},
      {keyNumpad0, 140, "Numpad 0"},
      {keyNumpadPageDown, 152, "Numpad PageDown"},
      {keyNumpadEnter, 161, "Numpad Enter"},
      {keyNumpadDivide, 163, "Numpad Divide"},
      {keyReserved_164, 164, "Pad A"},
      {keyReserved_177, 177, "Pad Down"},
      {keyReserved_178, 178, "Reserved_178"},
      {keyComma, 188, "Comma"},
      {keyPeriod, 190, "Period"},
      {keyReserved_191, 191, "Reserved_191"},
  };
  for (const TCase &c : Cases) {
    EXPECT_EQ(static_cast<int>(c.Key), c.Ordinal) << c.Name;
    EXPECT_EQ(KeyToStr(c.Key), c.Name);
    // The second argument is what an unknown name returns. It differs from the expected key in
    // every row but the last, so there a failed lookup cannot pass as a hit.
    EXPECT_EQ(StrToKey(c.Name, keyReserved_191), c.Key) << c.Name;
  }
  // Every name leads back to its own key (no two keys share one).
  for (int k = 0; k < KeyCount; ++k)
    EXPECT_EQ(StrToKey(KeyToStr(static_cast<TKey>(k)), keyNone), k);
  // Lookup is case-sensitive: "Page Up" is a name and "page up" is not, so the fallback comes
  // back.
  EXPECT_EQ(StrToKey("page up", keyNone), keyNone);
  EXPECT_EQ(StrToKey("", keyF5), keyF5);
}

TEST(KeysMouse, KeyToStrWithModifiers)
{
  // The prefix order is fixed as Shift, Alt, Ctrl, whatever order the set was written in.
  EXPECT_EQ(KeyToStr(keyA, {mkCtrl, mkShift}), "Shift+Ctrl+A");
  EXPECT_EQ(KeyToStr(keyA, {mkCtrl, mkShift, mkAlt}), "Shift+Alt+Ctrl+A");
  // The third argument writes Ctrl as Command. With keyNone, below, the modifiers are dropped
  // altogether.
  EXPECT_EQ(KeyToStr(keyF4, {mkCtrl}, true), "Command+F4");
  EXPECT_EQ(KeyToStr(keyNone, {mkCtrl}), "None");
  EXPECT_EQ(ModifierKeysToNiceStr({mkCtrl, mkAlt}), "[Ctrl, Alt]");
  // The bracketed list has its own order, Ctrl, Shift, Alt, which differs from the prefix order
  // used by KeyToStr.
  EXPECT_EQ(ModifierKeysToNiceStr({mkAlt, mkShift, mkCtrl}), "[Ctrl, Shift, Alt]");
  EXPECT_EQ(ModifierKeysToNiceStr({}), "[]");
}

TEST(KeysMouse, CharToNiceStr)
{
  struct TCase {
    char C;
    TModifierKeys Modifiers;
    // Decides how a character shared by a key and a Ctrl combination reads: character 8 is
    // "BackSpace" when true and "Ctrl+H" when false, H being the eighth letter.
    bool BackSpaceTabEnter;
    bool CtrlIsCommand;
    const char *Expected;
  };
  // Case stands for Shift, so 'a' gives "A" and 'A' gives "Shift+A". Control characters count from
  // Ctrl+A at 1. Modifiers passed in are merged with those the character implies: 13 with mkCtrl
  // gives "Ctrl+Enter".
  const TCase Cases[] = {
      {'\0', {}, true, false, "#0"},
      {'a', {}, true, false, "A"},
      {'A', {}, true, false, "Shift+A"},
      {'\x01', {}, true, false, "Ctrl+A"},
      {'\x01', {}, true, true, "Command+A"},
      {'\x08', {}, false, false, "Ctrl+H"},
      {'\x08', {}, true, false, "BackSpace"},
      {'\x09', {}, true, false, "Tab"},
      {'\x0d', {}, true, false, "Enter"},
      {'\x0d', {mkCtrl}, true, false, "Ctrl+Enter"},
      {'\x1b', {}, true, false, "Esc"},
      {' ', {}, true, false, "Space"},
      {'\x7f', {}, true, false, "Delete"},
      {'1', {mkAlt}, true, false, "Alt+1"},
      {'z', {mkShift, mkCtrl}, true, false, "Shift+Ctrl+Z"},
      {'%', {}, true, false, "%"},
  };
  for (const TCase &c : Cases)
    EXPECT_EQ(CharToNiceStr(c.C, c.Modifiers, c.BackSpaceTabEnter, c.CtrlIsCommand), c.Expected)
        << static_cast<int>(c.C);
  EXPECT_EQ(KeyStringToNiceStr(""), "none");
  EXPECT_EQ(KeyStringToNiceStr("b"), "B");
  // These two bytes are one UTF-8 letter. The string is longer than one char, so it passes through
  // unchanged instead of being described byte by byte.
  EXPECT_EQ(KeyStringToNiceStr("\xc4\x85"), "\xc4\x85");
}

TEST(KeysMouse, PressReleaseQueries)
{
  // Ctrl+A arrives as key A together with character 1, so the same event answers to both the key
  // and the string.
  const TInputPressRelease a = InputKey(TVector2(1, 2), keyA, "\x01", {mkCtrl});
  EXPECT_TRUE(a.IsKey(keyA));
  EXPECT_TRUE(a.IsKey(keyA, {mkCtrl}));
  // Each modifier asked for must be held, and Shift is not. Without a modifier argument, as in the
  // first query, the held Ctrl does not matter.
  EXPECT_FALSE(a.IsKey(keyA, {mkCtrl, mkShift}));
  EXPECT_FALSE(a.IsKey(keyNone));
  EXPECT_TRUE(a.IsKey("\x01"));
  EXPECT_EQ(a.KeyCharacter(), '\x01');
  EXPECT_EQ(a.Description(), "key A, character Ctrl+A, modifiers pressed [Ctrl]");
  EXPECT_EQ(a.MouseWheel(), mwNone);

  // keyNone and the string #0 never match, whatever the event holds.
  const TInputPressRelease none = InputKey(TVector2(0, 0), keyNone, std::string(1, '\0'));
  EXPECT_FALSE(none.IsKey(keyNone));
  EXPECT_FALSE(none.IsKey(std::string(1, '\0')));
  EXPECT_FALSE(none.IsKey(""));
  // KeyCharacter needs a string of exactly one char; for "ab" it returns the zero character.
  EXPECT_EQ(InputKey(TVector2(0, 0), keyA, "ab").KeyCharacter(), '\0');

  TInputPressRelease click = InputMouseButton(TVector2(5, 6), buttonRight, 2);
  EXPECT_TRUE(click.IsMouseButton(buttonRight));
  EXPECT_FALSE(click.IsMouseButton(buttonLeft));
  // The event holds no key, yet asking for keyNone must still be false, or a mouse click would
  // match an unassigned shortcut.
  EXPECT_FALSE(click.IsKey(keyNone));
  EXPECT_EQ(click.FingerIndex, 2);
  EXPECT_EQ(click.Description(), "mouse right");
  click.KeyRepeated = true;
  click.ModifiersDown = {mkShift, mkAlt};
  EXPECT_EQ(click.Description(), "mouse right, key repeated, modifiers pressed [Shift, Alt]");

  // A negative vertical amount means down, and a positive horizontal one, below, means left. The
  // description prints the amount with two decimals.
  const TInputPressRelease wheel = InputMouseWheel(TVector2(0, 0), -1.5f, true);
  EXPECT_TRUE(wheel.IsMouseWheel(mwDown));
  EXPECT_EQ(wheel.Description(), "mouse wheel down (amount -1.50, vertical: True)");
  EXPECT_EQ(InputMouseWheel(TVector2(0, 0), 2, false).MouseWheel(), mwLeft);

  TInputPressRelease pad;
  pad.EventType = itGameController;
  pad.ControllerButton = gbSouth;
  pad.ControllerButtonCaption = "A";
  pad.ControllerIndex = 1;
  EXPECT_EQ(pad.Description(), "button gbSouth \"A\" on controller 1");
  // The meaning is optional: the description above leaves it out until this field is set.
  pad.ControllerButtonMeaning = gmConfirm;
  EXPECT_TRUE(pad.IsControllerMeaning(gmConfirm));
  EXPECT_TRUE(pad.IsControllerButton(gbSouth));
  EXPECT_EQ(pad.Description(), "button gbSouth \"A\" (meaning: gmConfirm) on controller 1");

  // Description has no text for this event type and throws instead of returning an empty or
  // misleading string.
  pad.EventType = static_cast<TInputPressReleaseType>(9);
  EXPECT_THROW(pad.Description(), EInternalError);
}

TEST(KeysMouse, WheelDirection)
{
  // Zero is grouped with the negative amounts, giving down or right, so there is always a
  // direction.
  EXPECT_EQ(MouseWheelDirection(0, true), mwDown);
  EXPECT_EQ(MouseWheelDirection(0, false), mwRight);
  EXPECT_EQ(MouseWheelDirection(0.1f, true), mwUp);
  EXPECT_EQ(MouseWheelDirection(-3, false), mwRight);
  EXPECT_EQ(MouseWheelDirectionStr(mwLeft), "left");
  EXPECT_EQ(MouseButtonStr(buttonExtra2), "extra2");
}

TEST(KeysMouse, Motion)
{
  const TInputMotion m = InputMotion(TVector2(10, 10), TVector2(13, 6), {buttonLeft}, 3);
  // Delta is the new position minus the old: 13 - 10 = 3 and 6 - 10 = -4. Movement is a separate
  // field and stays zero here.
  EXPECT_EQ(m.Delta.X, 3);
  EXPECT_EQ(m.Delta.Y, -4);
  EXPECT_TRUE(m.Movement.IsPerfectlyZero());
  EXPECT_TRUE(m.Pressed.Contains(buttonLeft));
  EXPECT_EQ(m.FingerIndex, 3);
  EXPECT_EQ(m.ToString(), "motion from " + TVector2(10, 10).ToString() + " to " + TVector2(13, 6).ToString());
}

TEST(KeysMouse, KeysPressedMovesCharacterBetweenKeys)
{
  TKeysPressed k;
  k.KeyDown(keyA, "a");
  EXPECT_TRUE(k.Keys(keyA));
  EXPECT_TRUE(k.Characters('a'));
  EXPECT_TRUE(k.Strings("a"));
  // A character belongs to one key at a time. Key B takes 'a' over, so key A stays pressed but no
  // longer has a character.
  k.KeyDown(keyB, "a");
  EXPECT_EQ(k.CharactersKeys('a'), keyB);
  EXPECT_EQ(k.KeysCharacters(keyA), '\0');
  // KeyUp returns the string the key still held. Key A lost its character to B, so the result is
  // empty and 'a' stays down until B is released.
  EXPECT_EQ(k.KeyUp(keyA), "");
  EXPECT_FALSE(k.Keys(keyA));
  EXPECT_TRUE(k.Characters('a'));
  EXPECT_EQ(k.KeyUp(keyB), "a");
  EXPECT_FALSE(k.Characters('a'));
  EXPECT_EQ(k.CharactersKeys('a'), keyNone);

  // A repeated press keeps the first character; a multi-character string gives none.
  k.KeyDown(keyC, "c");
  k.KeyDown(keyC, "x");
  EXPECT_EQ(k.KeysCharacters(keyC), 'c');
  EXPECT_FALSE(k.Characters('x'));
  k.KeyDown(keyD, "dd");
  EXPECT_TRUE(k.Keys(keyD));
  EXPECT_EQ(k.KeysCharacters(keyD), '\0');
  // keyNone is ignored as a press, so its character must not be recorded either.
  k.KeyDown(keyNone, "n");
  EXPECT_FALSE(k.Characters('n'));
  // High bytes index safely.
  k.KeyDown(keyE, "\xe9");
  // Where char is signed this value is -23, which would index before the start of a table unless
  // converted to unsigned first.
  EXPECT_TRUE(k.Characters('\xe9'));
  EXPECT_EQ(k.KeyUp(keyE), "\xe9");

  k.KeyDown(keyCtrl, "");
  k.KeyDown(keyAlt, "");
  EXPECT_EQ(k.ModifiersDown(), TModifierKeys({mkCtrl, mkAlt}));
  EXPECT_EQ(ModifiersDown(&k), TModifierKeys({mkCtrl, mkAlt}));
  EXPECT_TRUE(ModifiersDown(nullptr).Empty());
  // Keys C, D, Ctrl and Alt are still down here; Clear must drop their characters and modifiers
  // too.
  k.Clear();
  EXPECT_FALSE(k.Keys(keyC));
  EXPECT_FALSE(k.Characters('c'));
  EXPECT_TRUE(k.ModifiersDown().Empty());
}

TEST(KeysMouse, ConfigStoresKeyNames)
{
  TZelmarConfig c(nullptr);
  EXPECT_EQ(GetKey(c, "keys/fire", keySpace), keySpace);
  SetKey(c, "keys/fire", keyPageUp);
  // The config holds the readable name, not the ordinal.
  EXPECT_EQ(c.GetValue("keys/fire", ""), "Page Up");
  EXPECT_EQ(GetKey(c, "keys/fire", keySpace), keyPageUp);
  c.SetValue("keys/fire", "no such key");
  // An unknown name in the config yields the default, just as a missing entry does.
  EXPECT_EQ(GetKey(c, "keys/fire", keySpace), keySpace);
  // A value equal to the default removes the entry, so the path reads as absent; any other value,
  // as below, is written.
  SetDeleteKey(c, "keys/fire", keySpace, keySpace);
  EXPECT_EQ(c.GetValue("keys/fire", "absent"), "absent");
  SetDeleteKey(c, "keys/fire", keyF2, keySpace);
  EXPECT_EQ(c.GetValue("keys/fire", "absent"), "F2");
}

} // namespace
