// Edits through the container's press path: typing UTF-8, Backspace, the
// clipboard, limits, the numeric forms and the caret blink on the test clock.

#include <gtest/gtest.h>

#include <string>

#include "engine/controls/clipboard.h"
#include "engine/controls/edits.h"
#include "engine/controls/theme.h"
#include "engine/fonts/abstract_font.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Sends synthesized key presses to edit controls and checks the text, the value and the caret that
// result. Most tests put an edit into the container of TEditFixture, which counts OnChange calls
// and moves a test clock, so blinking needs no real waiting. Others call Press on the edit
// directly, with no container. This point lies inside an edit inserted by the fixture and is the
// position given to the key events.
const TVector2 Over(10, 10);

TInputPressRelease Type(const std::string &S, TKey Key = keyNone, TModifierKeys Modifiers = {})
{
  return InputKey(Over, Key, S, Modifiers);
}

struct TEditFixture {
  THeadlessContainer C;
  Integer Changes = 0;
  void Changed(TObject *) { ++Changes; }
  void Add(TZelmarEdit &E)
  {
    E.SetWidth(200);
    // The handler is bound to the address of this fixture, so the fixture must stay where it is
    // while the edit is in use.
    E.OnChange = TNotifyEvent::Method<&TEditFixture::Changed>(this);
    C.Controls().InsertFront(&E);
  }
  // The clock moves first, so the update already sees the new time.
  void Frame(double Seconds)
  {
    C.Clock.Advance(Seconds);
    C.EventUpdate();
  }
};

TEST(Edit, TypingAndBackspaceWorkOnUtf8Characters)
{
  TEditFixture T;
  TZelmarEdit E(nullptr);
  T.Add(E);
  // Backspace on an empty text is still taken as handled, but reports no change.
  EXPECT_TRUE(T.C.EventPress(InputKey(Over, keyBackSpace, "\b")));
  EXPECT_EQ(T.Changes, 0);
  for (const char *S : {"a", "\xC3\xA9", "\xE2\x82\xAC"}) // a, e acute, euro
    EXPECT_TRUE(T.C.EventPress(Type(S)));
  EXPECT_EQ(E.Text(), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(T.C.EventPress(InputKey(Over, keyBackSpace, "\b")));
  EXPECT_EQ(E.Text(), "a\xC3\xA9");
  EXPECT_TRUE(T.C.EventPress(InputKey(Over, keyNone, "\b")));
  EXPECT_EQ(E.Text(), "a");
  // Three typed characters and two deletions; the Backspace on the empty text did not count.
  EXPECT_EQ(T.Changes, 5);
  // From code: no OnChange.
  E.SetText("xyz");
  EXPECT_EQ(T.Changes, 5);
}

TEST(Edit, ControlCharactersAndLimits)
{
  TEditFixture T;
  TZelmarEdit E(nullptr);
  T.Add(E);
  for (char C = 1; C <= 27; ++C) {
    // Backspace, code 8, is left out because it edits and is handled. The other codes from 1 to 27
    // are refused, and 28 is the first one typed as text.
    if (C != '\b') { // Backspace
      EXPECT_FALSE(T.C.EventPress(Type(std::string(1, C)))) << Integer(C);
    }
  }
  EXPECT_EQ(E.Text(), "");
  EXPECT_TRUE(T.C.EventPress(Type(std::string(1, char(28)))));
  EXPECT_EQ(E.Text().size(), 1u);
  E.SetText("abc");
  E.MaxLength = 3;
  EXPECT_FALSE(T.C.EventPress(Type("d")));
  Clipboard().SetAsText("a much longer text");
  EXPECT_TRUE(T.C.EventPress(Type("\x16", keyV, {mkCtrl})));
  // MaxLength stops typing but not pasting: all 18 characters arrive, and they replace "abc"
  // instead of following it.
  EXPECT_EQ(E.Text(), "a much longer text");
  // A restricted edit drops what it does not allow, also from the clipboard.
  E.AllowedChars = TSetOfChars{'a', 'e'};
  EXPECT_TRUE(T.C.EventPress(Type("\x16", keyV, {mkCtrl})));
  // The only allowed letters in the clipboard text are the first "a", the "e" of "longer" and the
  // "e" of "text".
  EXPECT_EQ(E.Text(), "aee");
  // A disabled edit takes nothing.
  E.SetEnabled(false);
  EXPECT_FALSE(T.C.EventPress(InputKey(Over, keyBackSpace, "\b")));
  EXPECT_EQ(E.Text(), "aee");
}

TEST(Edit, CopyInOnePasteInAnother)
{
  TEditFixture T;
  TZelmarEdit A(nullptr), B(nullptr);
  A.SetText("copied");
  Clipboard().SetAsText("");
  // Ctrl+Shift+C is not a copy.
  EXPECT_FALSE(A.Press(Type("\x03", keyC, {mkCtrl, mkShift})));
  EXPECT_EQ(Clipboard().AsText(), "");
  EXPECT_TRUE(A.Press(Type("\x03", keyC, {mkCtrl})));
  EXPECT_EQ(Clipboard().AsText(), "copied");
  EXPECT_TRUE(B.Press(Type("\x16", keyV, {mkCtrl})));
  EXPECT_EQ(B.Text(), "copied");
  EXPECT_TRUE(B.Press(Type("\x18", keyX, {mkCtrl})));
  EXPECT_EQ(B.Text(), "");
  EXPECT_EQ(Clipboard().AsText(), "copied");
}

TEST(Edit, NumericEditsAcceptOnlyWhatTheyRead)
{
  TEditFixture T;
  TZelmarFloatEdit F(nullptr);
  T.Add(F);
  EXPECT_EQ(F.Text(), "0");
  // The starting "0" is removed, or the typed digits would follow it.
  F.SetText("");
  for (const char *S : {"1", ",", "5", "\xC3\xA9", "e", "."}) // ',' is no decimal point here
    T.C.EventPress(Type(S));
  EXPECT_EQ(F.Text(), "15.");
  T.C.EventPress(Type("2"));
  EXPECT_FLOAT_EQ(F.Value(), 15.2f);
  F.SetValue(1.5f);
  EXPECT_EQ(F.Text(), "1.5");
  F.SetValue(2);
  EXPECT_EQ(F.Text(), "2");
  // With -1 the value is written with all the digits it needs, here three.
  F.SetDecimalDigits(-1);
  F.SetValue(0.125f);
  EXPECT_EQ(F.Text(), "0.125");
  F.SetText("junk");
  EXPECT_EQ(F.Value(), 0);
  F.Min = -1;
  F.Max = 1;
  F.SetText("3.5");
  // The range applies when the value is read: 3.5 is above Max and gives 1.
  EXPECT_EQ(F.Value(), 1);

  TZelmarIntegerEdit I(nullptr);
  EXPECT_EQ(I.Text(), "0");
  I.SetText("25");
  EXPECT_EQ(I.Value(), 25); // default Min 1 > Max 0: no range
  I.Min = 0;
  I.Max = 10;
  EXPECT_EQ(I.Value(), 10);
  I.SetFocused(true);
  // Focusing rewrites the text to the value held in range, so "25" has become "10".
  EXPECT_EQ(I.Text(), "10");
  I.Max = 100;
  for (const char *S : {"+7", "-12", "99999999999999999999", "1-2", ""}) {
    I.SetText(S);
    // Min above Max switches the range off again, so -12 is read as it stands.
    I.Min = 1;
    I.Max = 0;
    // A leading sign is read, while a number too large for the type, a sign in the middle and an
    // empty text all give 0.
    const Int64 Expected = std::string(S) == "+7" ? 7 : std::string(S) == "-12" ? -12 : 0;
    EXPECT_EQ(I.Value(), Expected) << S;
  }
  I.SetText("");
  EXPECT_FALSE(I.Press(Type("\xC3\xA9")));
}

TEST(Edit, CaretBlinksOnlyWhileFocused)
{
  TEditFixture T;
  TZelmarEdit E(nullptr);
  T.Add(E);
  // Moves the pointer off the edit, since hovering is what focuses it.
  T.C.EventMotion(InputMotion(Over, TVector2(500, 500), {}, 0));
  T.C.FlushPendingMotion();
  T.Frame(0.1);
  ASSERT_FALSE(E.Focused());
  // Idle and unfocused: no redraw requests at all.
  const Integer Idle = T.C.Invalidations;
  for (Integer I = 0; I < 20; ++I)
    T.Frame(0.1);
  EXPECT_EQ(T.C.Invalidations, Idle);
  EXPECT_FALSE(E.CaretVisible());

  // The pointer over it focuses it: the caret shows and blinks twice a second.
  T.C.EventMotion(InputMotion(TVector2(500, 500), Over, {}, 0));
  T.C.FlushPendingMotion();
  ASSERT_TRUE(E.Focused());
  T.C.EventPress(Type("x"));
  EXPECT_TRUE(E.CaretVisible());
  // Counted from the typed "x", the checks fall at 0.3, 0.6, 1.1 and 1.7 seconds: shown, hidden,
  // shown, hidden, as the caret changes every half second.
  T.Frame(0.3);
  EXPECT_TRUE(E.CaretVisible());
  const Integer Before = T.C.Invalidations;
  T.Frame(0.3);
  EXPECT_FALSE(E.CaretVisible());
  EXPECT_GT(T.C.Invalidations, Before);
  T.Frame(0.5);
  EXPECT_TRUE(E.CaretVisible());
  // Typing shows it at once.
  T.Frame(0.6);
  EXPECT_FALSE(E.CaretVisible());
  T.C.EventPress(Type("y"));
  EXPECT_TRUE(E.CaretVisible());
}

TEST(Edit, TakesInputAndSizesToItsFont)
{
  TEditFixture T;
  TZelmarEdit E(nullptr);
  T.Add(E);
  bool HandleInput = true;
  // The flag goes in as true and comes back false, which tells the caller that the edit claims the
  // input.
  E.Update(0.1f, HandleInput);
  EXPECT_FALSE(HandleInput);
  const TVector4 Corners = Theme().Corners(tiEdit);
  EXPECT_FLOAT_EQ(E.EffectiveHeight(), 8 + E.Font()->Height() + Corners[0] + Corners[2]);
  E.SetFrame(false);
  E.SetPaddingVertical(2);
  // Without the frame the theme's corners no longer count, and a padding of 2 adds 4, as it
  // applies above and below.
  EXPECT_FLOAT_EQ(E.EffectiveHeight(), 12 + E.Font()->Height());
  E.CaptureAllInput = true;
  // This point is far outside the 200 wide edit and is accepted only because of CaptureAllInput.
  EXPECT_TRUE(E.ReceivesEventsAt(TVector2(700, 500)));
  bool W = true, H = true;
  std::string Reason;
  // Both flags go in as true, and the edit clears the one for height because it sizes its height
  // itself.
  E.DesignTimeResizeAllowed(W, H, Reason);
  EXPECT_TRUE(W);
  EXPECT_FALSE(H);
  EXPECT_NE(Reason.find("Turn off \"TZelmarEdit.AutoSizeHeight\" to change height."), std::string::npos);
}

} // namespace
