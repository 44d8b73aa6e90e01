// Dialog views in a headless container: the answers of every kind through
// synthesized keys and clicks, the input rules, the layout of the box.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/controls/button.h"
#include "engine/controls/clipboard.h"
#include "engine/controls/dialog_views.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/theme.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A dialog shown the way the modal runner shows it: started, then inserted. */
template <class T> struct TDialogScene {
  // The layout test depends on this size: its bounds of 790 and 590 are 10 inside the window, and
  // 400, 300 is the centre.
  THeadlessContainer C{800, 600};
  T D{nullptr};
  // Lets the destructor skip the removal and Stop() when a test never called Show().
  bool Shown = false;

  // Set the dialog's properties before this call, because Start() checks them and the box with its
  // buttons is used right after it.
  void Show()
  {
    // The dialog is inserted as a plain control and not pushed as a view, so it must not pop
    // itself. It also stays in place for the checks after the answer.
    D.PopOnAnswered = false;
    D.Start();
    C.Controls().InsertFront(&D);
    Shown = true;
  }
  // Undoes Show() in reverse order. The container holds the address of D, so D has to leave it
  // before the members are destroyed.
  ~TDialogScene()
  {
    if (Shown) {
      C.Controls().Remove(&D);
      D.Stop();
    }
  }
  // Sends a press and its release, both with the modifiers currently held in the container. The
  // result tells only whether the press was handled. To type with Ctrl, a test first marks the key
  // as down in Pressed().
  bool Key(TKey K, const std::string &S = "")
  {
    const bool Handled = C.EventPress(InputKey(C.MousePosition(), K, S, C.Pressed().ModifiersDown()));
    C.EventRelease(InputKey(C.MousePosition(), K, S, C.Pressed().ModifiersDown()));
    return Handled;
  }
  /* A left click in the middle of the button with that caption. */
  void Click(const std::string &Caption)
  {
    // The ASSERT below returns from Click() only, so after a missing button the calling test still
    // goes on.
    TZelmarButton *B = Button(Caption);
    ASSERT_NE(B, nullptr) << Caption;
    const TFloatRectangle R = B->RenderRect();
    const TVector2 P(R.Left + R.Width / 2, R.Bottom + R.Height / 2);
    // The pointer is moved first and the pending motion flushed, so that the container knows what
    // lies under the pointer before the button goes down.
    C.EventMotion(InputMotion(C.MousePosition(), P, {}, 0));
    C.FlushPendingMotion();
    C.EventPress(InputMouseButton(P, buttonLeft, 0));
    C.EventRelease(InputMouseButton(P, buttonLeft, 0));
  }
  // Gives the first button with exactly this caption, or null. It needs the box, so it works only
  // after Show().
  TZelmarButton *Button(const std::string &Caption) const
  {
    for (TZelmarButton *B : D.Dialog()->Buttons())
      if (B->Caption() == Caption)
        return B;
    return nullptr;
  }
  std::vector<std::string> Captions() const
  {
    std::vector<std::string> Result;
    for (TZelmarButton *B : D.Dialog()->Buttons())
      Result.push_back(B->Caption());
    return Result;
  }
};

TEST(DialogViews, OkAnswersByEnterEscapeAndItsButton)
{
  // Way 0 presses Enter, 1 presses Escape and 2 clicks. Each pass needs a new scene, since
  // Answered stays set once the dialog is answered.
  for (int Way = 0; Way < 3; ++Way) {
    TDialogScene<TViewDialogOK> S;
    S.D.SetCaption("Saved.");
    S.Show();
    EXPECT_EQ(S.Captions(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(S.D.InterceptInput());
    // Another key only gets intercepted.
    EXPECT_TRUE(S.Key(keyA, "a"));
    EXPECT_FALSE(S.D.Answered);
    if (Way == 0)
      S.Key(keyEnter, "\r");
    else if (Way == 1)
      S.Key(keyEscape, "\x1b");
    else
      S.Click("OK");
    EXPECT_TRUE(S.D.Answered) << Way;
  }
}

TEST(DialogViews, YesNoAnswers)
{
  // A non-null Click selects the mouse way, and the key fields are then ignored.
  struct TCase {
    TKey Key;
    const char *KeyString;
    const char *Click;
    bool Answer;
  };
  const TCase Cases[] = {
      {keyEnter, "\r", nullptr, true}, {keyEscape, "\x1b", nullptr, false}, {keyY, "y", nullptr, true},
      {keyN, "n", nullptr, false},     {keyNone, "", "No", false},          {keyNone, "", "Yes", true},
  };
  for (const TCase &Case : Cases) {
    TDialogScene<TViewDialogYesNo> S;
    // Starts from the opposite of the expected answer, so a dialog that sets Answered but never
    // writes Answer fails. For Enter, which expects true, it starts at false.
    S.D.Answer = !Case.Answer;
    S.D.SetCaption("Quit?");
    S.Show();
    EXPECT_EQ(S.Captions(), (std::vector<std::string>{"No", "Yes"}));
    if (Case.Click)
      S.Click(Case.Click);
    else
      S.Key(Case.Key, Case.KeyString);
    EXPECT_TRUE(S.D.Answered) << Case.KeyString << (Case.Click ? Case.Click : "");
    EXPECT_EQ(S.D.Answer, Case.Answer) << Case.KeyString << (Case.Click ? Case.Click : "");
  }
}

TEST(DialogViews, ChoiceByCharacterEitherCaseButtonAndCancel)
{
  // Captions and characters are paired by index: "Save" goes with 's' and "Discard" with 'd'.
  // Show() comes last because Start() checks that both lists have the same length.
  auto Make = [](TDialogScene<TViewDialogChoice> &S, bool AllowCancel) {
    S.D.SetCaption("Unsaved changes.");
    S.D.ButtonCaptions = {"Save", "Discard"};
    S.D.ButtonChars = {'s', 'd'};
    S.D.AllowCancel = AllowCancel;
    S.Show();
  };
  {
    TDialogScene<TViewDialogChoice> S;
    Make(S, false);
    EXPECT_EQ(S.Captions(), (std::vector<std::string>{"Save", "Discard"}));
    S.Key(keyEscape, "\x1b"); // no cancel allowed
    EXPECT_FALSE(S.D.Answered);
    S.Key(keyD, "D");
    EXPECT_TRUE(S.D.Answered);
    // The answer is the entry of ButtonChars, not the typed character: "D" gives 'd'.
    EXPECT_EQ(S.D.Answer, 'd');
  }
  {
    TDialogScene<TViewDialogChoice> S;
    Make(S, true);
    S.Key(keyEscape, "\x1b");
    EXPECT_TRUE(S.D.Answered);
    // A cancel has no flag of its own here; it is reported as the escape character in Answer.
    EXPECT_EQ(S.D.Answer, '\x1b');
  }
  {
    TDialogScene<TViewDialogChoice> S;
    Make(S, true);
    S.Click("Save");
    EXPECT_TRUE(S.D.Answered);
    EXPECT_EQ(S.D.Answer, 's');
  }
  {
    TViewDialogChoice D(nullptr);
    D.ButtonCaptions = {"Save", "Discard"};
    D.ButtonChars = {'s'};
    try {
      // Two captions against one character: Start() throws, so no container is needed here.
      D.Start();
      FAIL() << "no exception";
    } catch (const ECheckFailed &E) {
      EXPECT_NE(std::string(E.what()).find(
                    "In TViewDialogChoice, ButtonCaptions must have the same length as ButtonChars"),
                std::string::npos);
    }
  }
}

TEST(DialogViews, InputEditingAndAccepting)
{
  TDialogScene<TViewDialogInput> S;
  S.D.SetCaption("Name:");
  S.D.MinLength = 1;
  S.D.MaxLength = 5;
  S.D.AllowedChars = TSetOfChars::Range('a', 'z');
  S.D.CanCancel = false;
  S.Show();
  // With CanCancel off the box has no Cancel button at all.
  EXPECT_EQ(S.Captions(), std::vector<std::string>{"OK"});
  // Empty: neither Enter nor OK accepts; Escape does not cancel.
  S.Key(keyEnter, "\r");
  S.Click("OK");
  S.Key(keyEscape, "\x1b");
  EXPECT_FALSE(S.D.Answered);
  // Allowed characters only, up to MaxLength bytes.
  for (const char *Ch : {"a", "B", "b", "1", "c", "d", "e", "f"})
    S.Key(keyNone, Ch);
  // "B" and "1" are outside a to z and dropped, and "f" is refused because five bytes are already
  // there.
  EXPECT_EQ(S.D.InputText(), "abcde");
  S.Key(keyBackSpace, "\b");
  EXPECT_EQ(S.D.InputText(), "abcd");
  // Ctrl+Backspace clears.
  S.C.Pressed().KeyDown(keyCtrl, "");
  S.Key(keyBackSpace, "\b");
  // Ctrl must be released before the "x" below, or Key() would send it as Ctrl+X, which cuts.
  S.C.Pressed().KeyUp(keyCtrl);
  EXPECT_EQ(S.D.InputText(), "");
  S.Key(keyX, "x");
  // One character now meets MinLength = 1, so the same click that was refused on the empty text is
  // accepted.
  S.Click("OK");
  EXPECT_TRUE(S.D.Answered);
  EXPECT_FALSE(S.D.Cancelled);
  EXPECT_EQ(S.D.InputText(), "x");
}

TEST(DialogViews, InputCancelClipboardAndUtf8)
{
  TDialogScene<TViewDialogInput> S;
  S.D.AllowedChars = AllChars;
  S.D.CanCancel = true;
  S.D.SetInputText("zażółć");
  S.Show();
  EXPECT_EQ(S.Captions(), (std::vector<std::string>{"Cancel", "OK"}));
  S.Key(keyBackSpace, "\b"); // one character of two bytes
  EXPECT_EQ(S.D.InputText(), "zażół");

  // Copy, cut, paste (the paste keeps only allowed characters).
  S.C.Pressed().KeyDown(keyCtrl, "");
  S.Key(keyC, "\x03");
  EXPECT_EQ(Clipboard().AsText(), "zażół");
  // The cut empties the text, so the paste below starts from nothing and its result shows only the
  // pasted characters.
  S.Key(keyX, "\x18");
  EXPECT_EQ(S.D.InputText(), "");
  S.C.Pressed().KeyUp(keyCtrl);
  S.D.AllowedChars = TSetOfChars::Range('0', '9');
  Clipboard().SetAsText("1a2 3");
  S.C.Pressed().KeyDown(keyCtrl, "");
  S.Key(keyV, "\x16");
  S.C.Pressed().KeyUp(keyCtrl);
  // From "1a2 3" the letter and the space are dropped and the digits keep their order.
  EXPECT_EQ(S.D.InputText(), "123");

  // Nothing allowed: typing adds nothing.
  S.D.AllowedChars = TSetOfChars();
  S.Key(keyNone, "7");
  EXPECT_EQ(S.D.InputText(), "123");

  S.Click("Cancel");
  EXPECT_TRUE(S.D.Answered);
  // Cancelling also counts as answering, so a caller has to look at Cancelled before using the
  // text.
  EXPECT_TRUE(S.D.Cancelled);
}

TEST(DialogViews, KeyAndPressEvent)
{
  {
    TDialogScene<TViewDialogKey> S;
    S.Show();
    EXPECT_TRUE(S.Captions().empty());
    // A mouse press does not answer the dialog that waits for a key.
    S.C.EventPress(InputMouseButton(TVector2(5, 5), buttonLeft, 0));
    EXPECT_FALSE(S.D.Answered);
    S.Key(keyF5);
    EXPECT_TRUE(S.D.Answered);
    EXPECT_EQ(S.D.Answer, keyF5);
  }
  {
    TDialogScene<TViewDialogPressEvent> S;
    S.Show();
    // The dialog for press events takes the wheel too, and keeps the whole event, position
    // included.
    S.C.EventPress(InputMouseWheel(TVector2(7, 8), -1, true));
    EXPECT_TRUE(S.D.Answered);
    EXPECT_TRUE(S.D.Answer.IsMouseWheel(mwDown));
    EXPECT_EQ(S.D.Answer.Position.X, 7);
  }
}

TEST(DialogViews, PushedDialogPopsItselfWhenAnswered)
{
  THeadlessContainer C;
  TViewDialogYesNo D(nullptr);
  C.PushView(&D);
  ASSERT_EQ(C.FrontView(), &D);
  EXPECT_EQ(C.Controls().IndexOf(&D), 0);
  C.EventPress(InputKey(C.MousePosition(), keyY, "y"));
  // PopOnAnswered keeps its default here, unlike in TDialogScene. The checks come after an update,
  // by which time the dialog must have left both the views and the controls.
  C.EventUpdate();
  EXPECT_TRUE(D.Answered);
  EXPECT_TRUE(D.Answer);
  EXPECT_EQ(C.FrontView(), nullptr);
  EXPECT_EQ(C.Controls().IndexOf(&D), -1);
}

TEST(DialogViews, BoxLayoutStaysInsideAndScrollsLongText)
{
  TDialogScene<TViewDialogYesNo> S;
  std::string Long;
  for (int I = 0; I < 200; ++I)
    Long += "Line " + std::to_string(I) +
            " of a long message that wraps at the width of the window, since it does not fit in one line of "
            "it.\n";
  S.D.SetCaption(Long);
  S.Show();
  TViewDialog::TDialog &Box = *S.D.Dialog();
  const TFloatRectangle R = Box.RenderRect();
  EXPECT_GE(R.Left, 10);
  EXPECT_GE(R.Bottom, 10);
  EXPECT_LE(R.Right(), 790);
  EXPECT_LE(R.Top(), 590);
  // The text is taller than its visible part, so the box stays within the window and the text
  // scrolls.
  EXPECT_GT(Box.ScrollArea()->EffectiveHeight(), Box.ScrollView()->EffectiveHeight());
  EXPECT_GT(Box.AllLinesCount(), 200);
  // The row of buttons: right-aligned, the last button rightmost, 10 apart.
  const TFloatRectangle No = S.Button("No")->RenderRect(), Yes = S.Button("Yes")->RenderRect();
  EXPECT_FLOAT_EQ(R.Right() - Yes.Right(), 10);
  EXPECT_FLOAT_EQ(Yes.Left - No.Right(), 10);
  EXPECT_FLOAT_EQ(Yes.Bottom - R.Bottom, 10);
  EXPECT_GE(Yes.Width, 100); // MinWidth

  // A short message gives a small box in the middle.
  TDialogScene<TViewDialogOK> Short;
  Short.D.SetCaption("Hi");
  Short.Show();
  const TFloatRectangle B = Short.D.Dialog()->RenderRect();
  EXPECT_LT(B.Width, 300);
  // The middle of the 800 by 600 window, with 1 allowed for rounding.
  EXPECT_NEAR(B.Left + B.Width / 2, 400, 1);
  EXPECT_NEAR(B.Bottom + B.Height / 2, 300, 1);
}

TEST(DialogViews, CaptionAndBackgroundColourFromTheTheme)
{
  TViewDialogOK D(nullptr);
  D.SetCaption("one\r\ntwo\nthree");
  // Both kinds of line break split the caption, and Caption() joins the lines again with a bare
  // line feed.
  EXPECT_EQ(D.Text, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(D.Caption(), "one\ntwo\nthree");
  EXPECT_FLOAT_EQ(D.BackgroundColor().W, Theme().DialogBackgroundTint.W);
  Theme().ErrorDialogBackground = true;
  TViewDialogOK E(nullptr);
  // The theme flag is read while the dialog is constructed, so E keeps the opaque colour although
  // the flag is cleared before the checks. Clearing it also keeps the shared theme unchanged for
  // other tests.
  Theme().ErrorDialogBackground = false;
  EXPECT_FLOAT_EQ(E.BackgroundColor().X, Theme().DialogBackgroundOpaqueColor.X);
  EXPECT_FLOAT_EQ(E.BackgroundColor().W, 1);
}

} // namespace
