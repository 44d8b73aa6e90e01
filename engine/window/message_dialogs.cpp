/*
 * Puts modal questions over a window and returns their answers. The public functions pass their
 * text to a templated core, which makes a dialog view owned by the window, fills it, runs it with
 * RunDialog and copies the answer out before the view is freed. Numbers, vectors and colors are
 * built on the text question: the current value is formatted, edited as a string and parsed back,
 * and the caller's variable is written after the parse has succeeded. RunDialog runs the
 * application's own loop, so other callbacks can run, and the window can close, while a question
 * is open.
 */
#include "engine/window/message_dialogs.h"

#include <memory>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/file_filters.h"
#include "engine/base/format.h"
#include "engine/base/text_utils.h"
#include "engine/controls/dialog_views.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/math/colors.h"
#include "engine/script/script_lexer.h"
#include "engine/script/script_parser.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_modes.h"

namespace zelmar {

namespace {

// Shared by the decimal questions and, as a part of the larger set, by the hexadecimal one.
const TSetOfChars Digits = TSetOfChars::Range('0', '9');

/* A dialog view of class T owned by W, freed on every path. */
template <class T> struct TDialogHolder {
  // The window is passed as the view's owner, but the holder deletes the view at the end of its
  // scope, so the view does not stay with the window after the question.
  explicit TDialogHolder(TZelmarWindow &W) : View(new T(&W)) {}
  ~TDialogHolder() { delete View; }
  // A copy would hold the same pointer, and the second destructor would delete the view again.
  TDialogHolder(const TDialogHolder &) = delete;
  TDialogHolder &operator=(const TDialogHolder &) = delete;
  T *operator->() const { return View; }
  T &operator*() const { return *View; }
  T *View;
};

// The two SetText overloads are what lets one core template serve both kinds of text: a single
// string goes in through SetCaption, a span of lines straight into Text.
void SetText(TViewDialog &D, const std::string &Text, THorizontalPosition Alignment, bool Html)
{
  D.SetCaption(Text);
  D.Alignment = Alignment;
  D.Html = Html;
}

// assign replaces the lines the view had, so the dialog shows just the ones passed in.
void SetText(TViewDialog &D, std::span<const std::string> Text, THorizontalPosition Alignment, bool Html)
{
  D.Text.assign(Text.begin(), Text.end());
  D.Alignment = Alignment;
  D.Html = Html;
}

// TText is std::string or a span of strings. The holder is a local, so the view is also freed when
// RunDialog throws; the other cores rely on the same thing.
template <class TText>
void DialogOKCore(TZelmarWindow &W, const TText &Text, THorizontalPosition A, bool Html)
{
  TDialogHolder<TViewDialogOK> D(W);
  SetText(*D, Text, A, Html);
  RunDialog(W, *D);
}

template <class TText>
bool DialogYesNoCore(TZelmarWindow &W, const TText &Text, THorizontalPosition A, bool Html)
{
  TDialogHolder<TViewDialogYesNo> D(W);
  SetText(*D, Text, A, Html);
  RunDialog(W, *D);
  // The result is copied before D goes out of scope and deletes the view it is read from. If the
  // loop ended because the window closed, this is the value the view held without an answer.
  return D->Answer;
}

// Captions and characters are parallel lists: with captions "Save", "Discard" and characters 's',
// 'd', choosing the second button gives 'd'. AllowCancel decides whether the question can be left
// without choosing a button.
template <class TText>
char DialogChoiceCore(TZelmarWindow &W, const TText &Text, std::span<const std::string> ButtonCaptions,
                      std::span<const char> ButtonChars, THorizontalPosition A, bool Html, bool AllowCancel)
{
  TDialogHolder<TViewDialogChoice> D(W);
  SetText(*D, Text, A, Html);
  D->ButtonCaptions.assign(ButtonCaptions.begin(), ButtonCaptions.end());
  D->ButtonChars.assign(ButtonChars.begin(), ButtonChars.end());
  D->AllowCancel = AllowCancel;
  RunDialog(W, *D);
  return D->Answer;
}

/* Runs an input dialog; false when cancelled. */
template <class TText>
bool DialogInputCore(TZelmarWindow &W, const TText &Text, std::string &Answer, Integer MinLength,
                     Integer MaxLength, const TSetOfChars &AllowedChars, THorizontalPosition A, bool Html,
                     bool CanCancel)
{
  TDialogHolder<TViewDialogInput> D(W);
  SetText(*D, Text, A, Html);
  // Answer works in both directions: here it is the text the user starts from, and after an
  // accepted dialog it receives the edited text.
  D->SetInputText(Answer);
  D->MinLength = MinLength;
  D->MaxLength = MaxLength;
  D->AllowedChars = AllowedChars;
  D->CanCancel = CanCancel;
  RunDialog(W, *D);
  // Tested before the text is read, so a cancelled question leaves the caller's string as it was.
  if (D->Cancelled)
    return false;
  Answer = D->InputText();
  return true;
}

// Returns the key as a TKey, while DialogPressEventCore below returns a whole TInputPressRelease.
template <class TText>
TKey DialogKeyCore(TZelmarWindow &W, const TText &Text, THorizontalPosition A, bool Html)
{
  TDialogHolder<TViewDialogKey> D(W);
  SetText(*D, Text, A, Html);
  RunDialog(W, *D);
  return D->Answer;
}

template <class TText>
TInputPressRelease DialogPressEventCore(TZelmarWindow &W, const TText &Text, THorizontalPosition A, bool Html)
{
  TDialogHolder<TViewDialogPressEvent> D(W);
  SetText(*D, Text, A, Html);
  RunDialog(W, *D);
  return D->Answer;
}

/* The decimal answer of a number question; false above 2147483647. */
bool DecimalAnswer(const std::string &S, Cardinal &Value)
{
  // An empty text has no digits and would otherwise pass the loop and count as 0.
  if (S.empty())
    return false;
  // The limit is tested after every digit, so V is at most 2147483647 before it is multiplied and
  // cannot overflow 64 bits. "42" gives 4, then 42; "2147483648" reaches 214748364 after nine
  // digits and fails on the tenth.
  Int64 V = 0;
  for (char C : S) {
    if (C < '0' || C > '9')
      return false;
    V = V * 10 + (C - '0');
    if (V > 2147483647)
      return false;
  }
  // Reached for an accepted number only; the failing returns leave Value untouched.
  Value = static_cast<Cardinal>(V);
  return true;
}

// One wording for the asking-again and the giving-up variants of the decimal question.
std::string InvalidIntegerMessage(const std::string &S)
{
  return Format("\"%s\" is an invalid integer", {S});
}

// Adapts DialogYesNo to TAskYesNoFunc, which takes two parameters. Html is off, so characters such
// as '<' in an exception message are not taken as markup.
bool AskYesNoForReport(TZelmarWindow &W, const std::string &Message)
{
  return DialogYesNo(W, Message, hpLeft, false);
}

} // namespace

// Has to run before an exception report can ask its question in a window.
void InitializeMessageDialogs()
{
  SetAskYesNoHandler(&AskYesNoForReport);
}

void RunDialog(TZelmarWindow &W, TViewDialog &Dialog)
{
  // The background is prepared before TGLMode takes the window over, while the window still has
  // its usual content. PopOnAnswered is off because the loop below watches Answered itself and
  // Stop is called at the end.
  Dialog.BackgroundScreenshot = true;
  Dialog.PopOnAnswered = false;
  Dialog.PrepareBackground(W.Container());
  Dialog.Start();
  // An exception is kept here instead of passing straight through, so that the mode ends and the
  // pressed keys are cleared before the caller sees it.
  std::exception_ptr Failure;
  {
    // The inner scope ends the mode, and gives the window back, before the code that follows it
    // runs. The loop passes false for WaitForEvent so that its conditions are tested after each
    // step, and true for WaitToLimitFps so that it does not spin at full speed.
    TGLMode Mode(W);
    try {
      W.Container().Controls().InsertFront(&Dialog);
      // A closed window or an ended application answers nothing: stop then
      // rather than wait for an answer that cannot come.
      while (!Dialog.Answered && !W.Closed() && !Application()->Terminated())
        Application()->ProcessEvents(false, true);
    } catch (...) {
      Failure = std::current_exception();
    }
  }
  // Keys and buttons may have gone down or up while the dialog had the window, so the container's
  // record of what is held can be out of date. Without this a key could seem to stay pressed after
  // the question.
  W.Container().Pressed().Clear();
  if (Failure)
    std::rethrow_exception(Failure);
  Dialog.Stop();
}

// This and the following pairs of overloads differ in the type of Text alone, from which the
// core's template argument is deduced.
void DialogOK(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment, bool Html)
{
  DialogOKCore(W, Text, Alignment, Html);
}

void DialogOK(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment, bool Html)
{
  DialogOKCore(W, Text, Alignment, Html);
}

bool DialogYesNo(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment, bool Html)
{
  return DialogYesNoCore(W, Text, Alignment, Html);
}

bool DialogYesNo(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment,
                 bool Html)
{
  return DialogYesNoCore(W, Text, Alignment, Html);
}

char DialogChoice(TZelmarWindow &W, const std::string &Text, std::span<const std::string> ButtonCaptions,
                  std::span<const char> ButtonChars, THorizontalPosition Alignment, bool Html,
                  bool AllowCancel)
{
  return DialogChoiceCore(W, Text, ButtonCaptions, ButtonChars, Alignment, Html, AllowCancel);
}

char DialogChoice(TZelmarWindow &W, std::span<const std::string> Text,
                  std::span<const std::string> ButtonCaptions, std::span<const char> ButtonChars,
                  THorizontalPosition Alignment, bool Html, bool AllowCancel)
{
  return DialogChoiceCore(W, Text, ButtonCaptions, ButtonChars, Alignment, Html, AllowCancel);
}

// The last argument turns cancelling off, so the core's bool result carries no news and is
// dropped. Result starts as the initial text and is overwritten with the entered one.
std::string DialogInput(TZelmarWindow &W, const std::string &Text, const std::string &Answer,
                        Integer MinLength, Integer MaxLength, const TSetOfChars &AllowedChars,
                        THorizontalPosition Alignment, bool Html)
{
  std::string Result = Answer;
  DialogInputCore(W, Text, Result, MinLength, MaxLength, AllowedChars, Alignment, Html, false);
  return Result;
}

std::string DialogInput(TZelmarWindow &W, std::span<const std::string> Text, const std::string &Answer,
                        Integer MinLength, Integer MaxLength, const TSetOfChars &AllowedChars,
                        THorizontalPosition Alignment, bool Html)
{
  std::string Result = Answer;
  DialogInputCore(W, Text, Result, MinLength, MaxLength, AllowedChars, Alignment, Html, false);
  return Result;
}

// Same core as DialogInput, but with cancelling allowed; the bool result tells an accepted text
// from a cancelled one.
bool DialogInputQuery(TZelmarWindow &W, const std::string &Text, std::string &Answer, Integer MinLength,
                      Integer MaxLength, const TSetOfChars &AllowedChars, THorizontalPosition Alignment,
                      bool Html)
{
  return DialogInputCore(W, Text, Answer, MinLength, MaxLength, AllowedChars, Alignment, Html, true);
}

bool DialogInputQuery(TZelmarWindow &W, std::span<const std::string> Text, std::string &Answer,
                      Integer MinLength, Integer MaxLength, const TSetOfChars &AllowedChars,
                      THorizontalPosition Alignment, bool Html)
{
  return DialogInputCore(W, Text, Answer, MinLength, MaxLength, AllowedChars, Alignment, Html, true);
}

TKey DialogKey(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment, bool Html)
{
  return DialogKeyCore(W, Text, Alignment, Html);
}

TKey DialogKey(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment, bool Html)
{
  return DialogKeyCore(W, Text, Alignment, Html);
}

TInputPressRelease DialogPressEvent(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment,
                                    bool Html)
{
  return DialogPressEventCore(W, Text, Alignment, Html);
}

TInputPressRelease DialogPressEvent(TZelmarWindow &W, std::span<const std::string> Text,
                                    THorizontalPosition Alignment, bool Html)
{
  return DialogPressEventCore(W, Text, Alignment, Html);
}

// The variant with an output parameter; Event is assigned after the dialog has ended, so an
// exception from the loop leaves it unchanged.
void DialogPressEvent(TZelmarWindow &W, const std::string &Text, TInputPressRelease &Event,
                      THorizontalPosition Alignment, bool Html)
{
  Event = DialogPressEventCore(W, Text, Alignment, Html);
}

Cardinal DialogInputCardinal(TZelmarWindow &W, const std::string &Text, const std::string &AnswerDefault,
                             THorizontalPosition Alignment, bool Html)
{
  // The rejected text is the starting text of the next round, so the user can correct it instead
  // of typing it again. For "3000000000" the message appears and the question returns with
  // "3000000000" in it.
  std::string Answer = AnswerDefault;
  for (;;) {
    // A minimum length of 1 keeps the empty text out, and a maximum of 0 sets no upper limit; the
    // size of the number is checked by DecimalAnswer.
    Answer = DialogInput(W, Text, Answer, 1, 0, Digits, Alignment, Html);
    Cardinal Value = 0;
    if (DecimalAnswer(Answer, Value))
      return Value;
    DialogOK(W, InvalidIntegerMessage(Answer), hpLeft, false);
  }
}

Cardinal DialogInputCardinal(TZelmarWindow &W, const std::string &Text, Cardinal AnswerDefault,
                             THorizontalPosition Alignment, bool Html)
{
  return DialogInputCardinal(W, Text, std::to_string(AnswerDefault), Alignment, Html);
}

bool DialogInputQueryCardinal(TZelmarWindow &W, const std::string &Text, Cardinal &Value,
                              THorizontalPosition Alignment, bool Html)
{
  // Unlike DialogInputCardinal this asks once: a number that is too large shows the message and
  // ends with false, the same result as a cancel.
  std::string Answer = std::to_string(Value);
  if (!DialogInputQuery(W, Text, Answer, 1, 0, Digits, Alignment, Html))
    return false;
  Cardinal NewValue = 0;
  if (!DecimalAnswer(Answer, NewValue)) {
    DialogOK(W, InvalidIntegerMessage(Answer), hpLeft, false);
    return false;
  }
  Value = NewValue;
  return true;
}

bool DialogInputQueryHex(TZelmarWindow &W, const std::string &Text, Cardinal &Value, Cardinal MaxWidth,
                         THorizontalPosition Alignment, bool Html)
{
  // Padded to four digits: 255 is offered as "00FF", while 74565 needs five and is offered as
  // "12345".
  std::string Answer = IntToHexText(static_cast<QWord>(Value), 4);
  // Lower-case letters are accepted in typing, although the offered text is in upper case.
  const TSetOfChars HexDigits = Digits + TSetOfChars::Range('A', 'F') + TSetOfChars::Range('a', 'f');
  if (!DialogInputQuery(W, Text, Answer, 1, static_cast<Integer>(MaxWidth), HexDigits, Alignment, Html))
    return false;
  Value = static_cast<Cardinal>(StrHexToInt(Answer));
  return true;
}

bool DialogInputQueryExtended(TZelmarWindow &W, const std::string &Text, Extended &Value,
                              const std::string &ValueAsString, THorizontalPosition Alignment, bool Html)
{
  // A given ValueAsString is offered in place of the number, for instance "1/3" instead of a long
  // decimal fraction. Value itself is then not shown.
  std::string Answer = ValueAsString.empty() ? FloatToStrWithDot(Value) : ValueAsString;
  // Characters and length are left open because the answer may be an expression; the parser
  // decides what is valid.
  if (!DialogInputQuery(W, Text, Answer, 0, 0, AllChars, Alignment, Html))
    return false;
  // Both handlers just store their text, so the message is shown in one place after the exception
  // has been dealt with. Exceptions of other types go on to the caller.
  std::string Error;
  try {
    Value = ParseConstantFloatExpression(Answer);
    return true;
  } catch (const EZelScriptSyntaxError &E) {
    Error = E.Message();
  } catch (const EConvertError &E) {
    Error = E.Message();
  }
  DialogOK(W, "Invalid floating point value : " + Error, hpLeft, false);
  return false;
}

bool DialogInputQuerySingle(TZelmarWindow &W, const std::string &Text, Single &Value,
                            const std::string &ValueAsString, THorizontalPosition Alignment, bool Html)
{
  // Asks in Extended and narrows at the end. V is a copy, so a cancelled or invalid answer leaves
  // Value alone.
  Extended V = Value;
  if (!DialogInputQueryExtended(W, Text, V, ValueAsString, Alignment, Html))
    return false;
  Value = static_cast<Single>(V);
  return true;
}

bool DialogInputQueryDouble(TZelmarWindow &W, const std::string &Text, Double &Value,
                            const std::string &ValueAsString, THorizontalPosition Alignment, bool Html)
{
  Extended V = Value;
  if (!DialogInputQueryExtended(W, Text, V, ValueAsString, Alignment, Html))
    return false;
  Value = static_cast<Double>(V);
  return true;
}

bool DialogInputQueryVector3(TZelmarWindow &W, const std::string &Text, TVector3 &Value,
                             THorizontalPosition Alignment, bool Html)
{
  // The components are offered in the form the parser reads back: (1, 0.5, 0) becomes "1 0.5 0".
  std::string Answer = Format("%g %g %g", {Value.X, Value.Y, Value.Z});
  if (!DialogInputQuery(W, Text, Answer, 0, 0, AllChars, Alignment, Html))
    return false;
  try {
    // A conversion error is thrown before the assignment, so Value keeps its old components.
    Value = Vector3FromString(Answer);
    return true;
  } catch (const EConvertError &E) {
    DialogOK(W, "Invalid vector 3 value : " + E.Message(), hpLeft, false);
    return false;
  }
}

bool DialogInputQueryVector4(TZelmarWindow &W, const std::string &Text, TVector4 &Value,
                             THorizontalPosition Alignment, bool Html)
{
  // Same path as the three-component question, with W as the fourth number.
  std::string Answer = Format("%g %g %g %g", {Value.X, Value.Y, Value.Z, Value.W});
  if (!DialogInputQuery(W, Text, Answer, 0, 0, AllChars, Alignment, Html))
    return false;
  try {
    Value = Vector4FromString(Answer);
    return true;
  } catch (const EConvertError &E) {
    DialogOK(W, "Invalid vector 4 value : " + E.Message(), hpLeft, false);
    return false;
  }
}

// The window's questions ---------------------------------------------------------------

void TZelmarWindow::ShowMessageOK(const std::string &Text, TWindowMessageType)
{
  DialogOK(*this, Text, hpLeft, false);
}

bool TZelmarWindow::AskYesNo(const std::string &Text, TWindowMessageType)
{
  return DialogYesNo(*this, Text, hpLeft, false);
}

// The file is asked for as a plain line of text. The open/save flag and the filters are unnamed
// here and have no effect on the question.
bool TZelmarWindow::AskFileName(const std::string &Title, std::string &FileName, bool, TFileFilterList *)
{
  return DialogInputQuery(*this, Title, FileName, 0, 0, AllChars, hpLeft, false);
}

bool TZelmarWindow::AskFileNameUrl(const std::string &Title, std::string &Url, bool OpenDialog,
                                   TFileFilterList *FileFilters)
{
  std::string FileName = UriToFilenameSafe(Url);
  // For opening, only the directory is offered: "/data/maps/level.txt" becomes "/data/maps/", and
  // a name without a slash becomes empty. For saving, the full name is kept as a suggestion.
  if (OpenDialog) {
    const size_t Slash = FileName.rfind('/');
    FileName = Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
  }
  if (!AskFileName(Title, FileName, OpenDialog, FileFilters))
    return false;
  Url = FilenameToUriSafe(FileName);
  return true;
}

bool TZelmarWindow::AskFileNameUrl(const std::string &Title, std::string &Url, bool OpenDialog,
                                   const std::string &FileFilters)
{
  // The list lives on this stack frame, which outlasts the nested call that gets its address.
  TFileFilterList Filters;
  Filters.AddFiltersFromString(FileFilters);
  return AskFileNameUrl(Title, Url, OpenDialog, &Filters);
}

void TZelmarWindow::SaveScreenDialog(const std::string &DefaultUrl)
{
  std::string Url = DefaultUrl;
  if (!AskFileNameUrl("Save screen to file", Url, false, &SaveableImageFilters()))
    return;
  // A failed save is shown to the user instead of passing on. The engine's Exception is caught
  // first to use its own Message(); other standard exceptions give what().
  try {
    FContainer->SaveScreen(Url);
  } catch (const Exception &E) {
    ShowMessageOK("Unable to save screen: " + E.Message(), mtError);
  } catch (const std::exception &E) {
    ShowMessageOK(std::string("Unable to save screen: ") + E.what(), mtError);
  }
}

bool TZelmarWindow::AskColor(TVector4 &Color)
{
  // The four answers collect in a copy. The || chain stops at the first cancelled or invalid one,
  // so giving up at Blue leaves Color as it was, Red and Green included.
  TVector4 C = Color;
  if (!DialogInputQuerySingle(*this, "Input Red value:", C.X) ||
      !DialogInputQuerySingle(*this, "Input Green value:", C.Y) ||
      !DialogInputQuerySingle(*this, "Input Blue value:", C.Z) ||
      !DialogInputQuerySingle(*this, "Input Alpha value:", C.W))
    return false;
  Color = C;
  return true;
}

bool TZelmarWindow::AskColor(TVector3 &Color)
{
  // Borrows the four-component question with alpha starting at 1, and takes back just the XYZ
  // part.
  TVector4 C = Vector4(Color, 1);
  if (!AskColor(C))
    return false;
  Color = C.XYZ;
  return true;
}

bool TZelmarWindow::AskColor(TVector3Byte &Color)
{
  // Bytes are offered on the scale from 0 to 1: 255 becomes 1 and 51 becomes 0.2. Vector3Byte
  // turns the answer back into bytes.
  TVector4 C(Color.X / 255.0f, Color.Y / 255.0f, Color.Z / 255.0f, 1);
  if (!AskColor(C))
    return false;
  Color = Vector3Byte(C.XYZ);
  return true;
}

} // namespace zelmar
