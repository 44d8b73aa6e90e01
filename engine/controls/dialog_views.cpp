/*
 * Runs a message box as a view of its own: the view covers the screen, the box inside it lays out
 * and prints the text, and the descendants turn keys and clicks into an answer. Start builds the
 * background, asks the descendant for its buttons and hands them to the box with copies of the
 * message and settings, so those must be set before the view starts. The box measures everything
 * in UpdateLayout, and its preferred size and text printing rely on those results. An answer is
 * stored in the descendant first, then DoAnswered marks the view as answered and may pop it.
 */
#include "engine/controls/dialog_views.h"

#include <algorithm>
#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/resource_strings.h"
#include "engine/controls/button.h"
#include "engine/controls/clipboard.h"
#include "engine/controls/image_control.h"
#include "engine/controls/panels.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/theme.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/abstract_font.h"
#include "engine/fonts/rich_text.h"
#include "engine/gl/image_persistent.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

const char *const CharEscape = "\x1b";
const char *const CharEnter = "\r";

// Accepts "\n", "\r" and "\r\n" as line breaks. Empty lines inside the text are kept, so "a\n\nb"
// gives three lines.
std::vector<std::string> SplitLines(const std::string &S)
{
  std::vector<std::string> Result;
  std::string Line;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\r' || S[I] == '\n') {
      Result.push_back(Line);
      Line.clear();
      // Skips the second half of "\r\n", which would otherwise count as a further, empty line.
      if (S[I] == '\r' && I + 1 < S.size() && S[I + 1] == '\n')
        ++I;
    } else
      Line += S[I];
  }
  // A break at the very end adds no line: "a\n" gives just "a", and an empty string gives no lines
  // at all.
  if (!Line.empty())
    Result.push_back(Line);
  return Result;
}

/* Removes the last UTF-8 character. */
void RemoveLastCharacter(std::string &S)
{
  // UTF-8 continuation bytes have the form 10xxxxxx. They go first, then the lead byte below: for
  // "é" (C3 A9) the loop drops A9 and the next step drops C3. An empty string stays empty.
  while (!S.empty() && (static_cast<unsigned char>(S.back()) & 0xC0) == 0x80)
    S.pop_back();
  if (!S.empty())
    S.pop_back();
}

bool IsKeyString(const TInputPressRelease &Event, const char *S)
{
  return Event.EventType == itKey && Event.KeyString == S;
}

} // namespace

// Captions --------------------------------------------------------------------------

void RegisterDialogResourceStrings()
{
  RegisterResourceString("zelmar_controls.SDialogOk", "OK");
  RegisterResourceString("zelmar_controls.SDialogYes", "Yes");
  RegisterResourceString("zelmar_controls.SDialogNo", "No");
  RegisterResourceString("zelmar_controls.SDialogCancel", "Cancel");
}

namespace {

// Looks the caption up at each call, so a dialog gets the text that is current when its buttons
// are made. Before registration it falls back to Original. Name must match the one used in
// RegisterDialogResourceStrings, or the fallback is used for good.
std::string Caption(const char *Name, const char *Original)
{
  if (TResourceString *S = FindResourceString(Name))
    return S->Text();
  return Original;
}

} // namespace

std::string DialogCaptionOK()
{
  return Caption("zelmar_controls.SDialogOk", "OK");
}

std::string DialogCaptionYes()
{
  return Caption("zelmar_controls.SDialogYes", "Yes");
}

std::string DialogCaptionNo()
{
  return Caption("zelmar_controls.SDialogNo", "No");
}

std::string DialogCaptionCancel()
{
  return Caption("zelmar_controls.SDialogCancel", "Cancel");
}

// The scrolled text ----------------------------------------------------------------

/* Prints the input lines and the message. */
class TViewDialog::TDialog::TDialogScrollArea : public TZelmarUserInterface {
public:
  TDialogScrollArea(TComponent *AOwner, TDialog &ABox) : TZelmarUserInterface(AOwner), Box(ABox)
  {
    SetFullSize(true);
  }
  TDialog &Box;
  // Passes this control's own rectangle, not the box's, so the text is placed relative to the
  // content of the scroll view.
  void Render() override { Box.RenderText(RenderRect()); }
};

// TViewDialog::TDialog ----------------------------------------------------------------

TViewDialog::TDialog::TDialog(TComponent *AOwner) : TZelmarUserInterfaceFont(AOwner)
{
  if (Theme().DialogFont())
    SetCustomFont(Theme().DialogFont());
  AnchorHorizontal(hpMiddle, 0);
  AnchorVertical(vpMiddle, 0);
  FScrollView = new TZelmarScrollView(this);
  FScrollView->EnableDragging = true;
  FScrollArea = new TDialogScrollArea(this, *this);
  FScrollView->ScrollArea()->InsertFront(FScrollArea);
  // UpdateLayout sets the size of this area by hand, and FScrollArea in turn fills the area, so
  // the size must not be derived from the children.
  FScrollView->ScrollArea()->SetAutoSizeToChildren(false);
  InsertFront(FScrollView);
}

// Defined here because the header just forward-declares TRichText, and unique_ptr needs the
// complete type to delete it.
TViewDialog::TDialog::~TDialog() = default;

TZelmarUserInterface *TViewDialog::TDialog::ScrollArea() const
{
  return FScrollView->ScrollArea();
}

Single TViewDialog::TDialog::EffectiveScrollBarWidth() const
{
  return FScrollView->EffectiveScrollBarWidth();
}

// The typed text is stored here even before the view starts; Initialize lays it out later. A
// change can alter the number and width of lines, hence the rectangle change and not a mere
// redraw.
void TViewDialog::TDialog::SetInputText(const std::string &Value)
{
  if (FInputText == Value)
    return;
  FInputText = Value;
  if (Container())
    UpdateLayout();
  VisibleChange({chRectangle});
}

// Runs at each start of the view, so it must also cope with buttons left from the previous run.
void TViewDialog::TDialog::Initialize(const std::vector<std::string> &AText, THorizontalPosition AAlignment,
                                      bool AHtml, std::vector<TZelmarButton *> AButtons, bool ADrawInputText)
{
  FText = AText;
  FAlignment = AAlignment;
  FHtml = AHtml;
  // Start creates a new set of buttons each time, so those of the last run are freed here. A
  // button passed in again is spared.
  for (TZelmarButton *Old : FButtons)
    if (std::find(AButtons.begin(), AButtons.end(), Old) == AButtons.end())
      delete Old;
  FButtons = std::move(AButtons);
  for (TZelmarButton *B : FButtons)
    InsertFront(B);
  FDrawInputText = ADrawInputText;
  // Restarts the blink, so the caret is visible in the first half second.
  FLifeTime = 0;
  // The layout comes first because ComputePreferredSize reads the line width and count that it
  // stores.
  UpdateLayout();
  VisibleChange({chRectangle});
}

void TViewDialog::TDialog::FontChanged()
{
  TZelmarUserInterfaceFont::FontChanged();
  // The wrapping was measured with the old font. RenderText sees the null pointer and lays the
  // text out again before printing.
  FWrappedText.reset();
}

void TViewDialog::TDialog::Resize()
{
  TZelmarUserInterfaceFont::Resize();
  UpdateLayout();
}

// Works in two units: text widths, M and the parent rectangle are in scaled pixels, while anchors
// and sizes set on controls are unscaled. Without a font nothing can be measured and the earlier
// layout stays.
void TViewDialog::TDialog::UpdateLayout()
{
  TZelmarAbstractFont *F = Font();
  if (!F)
    return;
  const Single Scale = UIScale();
  const Single M = 10 * Scale;
  const TFloatRectangle R = ParentRect();
  // Leaves a margin outside and inside the box on both sides, plus the scroll bar. With a parent
  // 800 wide, scale 1 and a bar of 20 this is 800 - 20 - 20 - 20 = 740. ComputePreferredSize then
  // gets 20 + 740 + 20 = 780, exactly its upper limit. The maximum keeps a tiny window from giving
  // a negative width.
  const Single MaxTextWidth = std::max(0.0f, R.Width - 2 * M - 2 * M - EffectiveScrollBarWidth() * Scale);

  // Wraps afresh from FText, not from lines already wrapped, so lines broken for a narrow window
  // join again in a wider one.
  FWrappedText = std::make_unique<TRichText>(F, std::span<const std::string>(FText), FHtml);
  FWrappedText->Wrap(MaxTextWidth);
  FMaxLineWidth = FWrappedText->Width();
  FAllLinesCount = FWrappedText->Count();

  Single ButtonsWidth = 0;
  for (TZelmarButton *B : FButtons)
    ButtonsWidth += B->EffectiveWidth() * Scale + M;
  // The loop adds a gap after each button, and the last one has no neighbour. Two buttons of 100
  // at scale 1 need 110 + 110 - 10 = 210, and the box is made at least that wide.
  if (ButtonsWidth > 0)
    ButtonsWidth -= M;
  FMaxLineWidth = std::max(FMaxLineWidth, ButtonsWidth);

  FInputLines.clear();
  if (FDrawInputText) {
    F->BreakLines(FInputText, FInputLines, MaxTextWidth);
    // Empty input still takes one line, so the caret has a place and the box does not grow at the
    // first character.
    if (FInputLines.empty())
      FInputLines.emplace_back();
    Single Widest = 0;
    for (const std::string &L : FInputLines)
      Widest = std::max(Widest, F->TextWidth(L));
    // Room for the caret is counted whether or not it is shown at the moment, so blinking does not
    // change the width.
    FMaxLineWidth = std::max(FMaxLineWidth, Widest + F->TextWidth("|"));
    FAllLinesCount += static_cast<Integer>(FInputLines.size());
  }

  // Unscaled, unlike the sum of the same name in ComputePreferredSize: the 20 is a margin of 10
  // below and above the tallest button. Without buttons it stays 0 and the scroll view takes the
  // whole box.
  Single ButtonsHeight = 0;
  for (TZelmarButton *B : FButtons)
    ButtonsHeight = std::max(ButtonsHeight, B->EffectiveHeight() + 20);
  FScrollView->AnchorHorizontal(hpLeft, 0);
  FScrollView->AnchorVertical(vpBottom, ButtonsHeight);
  FScrollView->SetWidth(EffectiveWidth());
  FScrollView->SetHeight(std::max(0.0f, EffectiveHeight() - ButtonsHeight));
  TZelmarUserInterface *Area = FScrollView->ScrollArea();
  // The text height is in pixels, so it is divided by the scale before the margins are added. Ten
  // lines of 30 with a descender of 6 at scale 2 give 306 / 2 + 20 = 173.
  Area->SetHeight((static_cast<Single>(FAllLinesCount) * F->Height() + F->DescenderHeight()) / Scale + 20);
  Area->SetWidth(EffectiveWidth());

  // Places the buttons from the right edge leftwards, starting with the last in the list. With two
  // buttons of 100 the last sits at -10 and the first at -120, so the list order reads from left
  // to right.
  Single X = -10;
  for (auto It = FButtons.rbegin(); It != FButtons.rend(); ++It) {
    TZelmarButton *B = *It;
    B->AnchorVertical(vpBottom, 10);
    B->AnchorHorizontal(hpRight, X);
    X -= B->EffectiveWidth() + 10;
  }
}

// Answers in scaled pixels from the values UpdateLayout stored. Both sizes stop short of the
// parent by a margin on each side; text that no longer fits is reached by scrolling.
void TViewDialog::TDialog::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarAbstractFont *F = Font();
  const Single Scale = UIScale();
  const Single M = 10 * Scale;
  const TFloatRectangle R = ParentRect();
  PreferredWidth = std::min(R.Width - 2 * M, 2 * M + FMaxLineWidth + Scale * EffectiveScrollBarWidth());
  Single ButtonsHeight = 0;
  for (TZelmarButton *B : FButtons)
    ButtonsHeight = std::max(ButtonsHeight, B->EffectiveHeight() * Scale + 2 * M);
  const Single TextHeight = F ? static_cast<Single>(FAllLinesCount) * F->Height() + F->DescenderHeight() : 0;
  PreferredHeight = std::min(R.Height - 2 * M, TextHeight + 2 * M + ButtonsHeight + 2);
}

void TViewDialog::TDialog::Render()
{
  TZelmarUserInterfaceFont::Render();
  // Draws the frame alone. The text comes from the scroll area, a child control, through
  // RenderText.
  Theme().Draw(RenderRect(), tiWindow, UIScale());
}

void TViewDialog::TDialog::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterfaceFont::Update(SecondsPassed, HandleInput);
  FLifeTime += SecondsPassed;
  // A box with input redraws on each update so that the caret can blink. Other boxes ask for
  // nothing here.
  if (FDrawInputText)
    VisibleChange({chRender});
}

// Prints from the bottom up: the input lines from last to first, then the message above them. Y
// carries the height already used from one part to the next.
void TViewDialog::TDialog::RenderText(const TFloatRectangle &R)
{
  TZelmarAbstractFont *F = Font();
  if (!F)
    return;
  if (!FWrappedText)
    UpdateLayout();
  const Single M = 10 * UIScale();
  Single X = R.Left + M;
  Single Y = R.Bottom + M;
  const TZelmarTheme &T = Theme();
  if (FDrawInputText) {
    // The caret shows in the first half of each second: at 3.2 seconds the remainder 0.2 shows it,
    // at 3.7 it is hidden.
    const bool Caret = std::fmod(FLifeTime, 1.0) < 0.5;
    // The index is signed because the loop ends by going below zero.
    for (Integer I = static_cast<Integer>(FInputLines.size()) - 1; I >= 0; --I) {
      const bool Last = I == static_cast<Integer>(FInputLines.size()) - 1;
      std::string Line = FInputLines[static_cast<size_t>(I)];
      Single LineWidth = F->TextWidth(Line);
      // Counts the caret even while it is hidden; otherwise a centred or right-aligned line would
      // jump sideways with each blink.
      if (Last)
        LineWidth += F->TextWidth("|");
      if (Last && Caret)
        Line += "|";
      Single LineX = X;
      if (FAlignment == hpMiddle)
        LineX = X + (FMaxLineWidth - LineWidth) / 2;
      else if (FAlignment == hpRight)
        LineX = X + FMaxLineWidth - LineWidth;
      F->Print(LineX, Y, T.DialogInputTextColor, Line);
      Y += F->Height();
    }
  }
  // For the message X is the point to align to, not the left edge: the centre, the right margin or
  // the left margin.
  switch (FAlignment) {
  case hpMiddle:
    X = (R.Left + R.Right()) / 2;
    break;
  case hpRight:
    X = R.Right() - M;
    break;
  default:
    X = R.Left + M;
    break;
  }
  FWrappedText->Print(X, Y, T.DialogTextColor, 0, FAlignment, -1);
}

// TViewDialog ------------------------------------------------------------------------------

TViewDialog::TViewDialog(TComponent *AOwner) : TZelmarView(AOwner)
{
  const TZelmarTheme &T = Theme();
  // The opaque colour has W = 1, which also switches off the screenshot in PrepareBackground and
  // Start, as nothing would show through.
  FBackgroundColor =
      T.ErrorDialogBackground ? Vector4(T.DialogBackgroundOpaqueColor, 1) : T.DialogBackgroundTint;
  // Exposes FBackgroundColor through the two callbacks, so the colour itself stays in the view's
  // field.
  FBackgroundColorPersistent = new TZelmarColorPersistent(this);
  FBackgroundColorPersistent->SetSubComponent(true);
  FBackgroundColorPersistent->SetName("BackgroundColorPersistent");
  FBackgroundColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TViewDialog::GetBackgroundColorValue>(this));
  FBackgroundColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TViewDialog::SetBackgroundColorValue>(this));
  // The box exists from construction on, so input text can be set before Start and read after
  // Stop.
  FDialog = new TDialog(this);
}

// Placed here for the same reason as the box's destructor: TRGBImage is incomplete in the header.
TViewDialog::~TViewDialog() = default;

std::string TViewDialog::Caption() const
{
  std::string Result;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (I > 0)
      Result += '\n';
    Result += Text[I];
  }
  return Result;
}

// The box takes its copy of Text in Start, so a caption set while the dialog is shown appears at
// the next start.
void TViewDialog::SetCaption(const std::string &Value)
{
  Text = SplitLines(Value);
}

void TViewDialog::PrepareBackground(TZelmarContainer &AContainer)
{
  if (Background && BackgroundScreenshot && FBackgroundColor.W != 1)
    FScreenshot = AContainer.SaveScreenImage();
}

TZelmarButton *TViewDialog::CreateButton(const std::string &ACaption, const TNotifyEvent &OnClick)
{
  auto *B = new TZelmarButton(this);
  B->SetCaption(ACaption);
  B->OnClick = OnClick;
  return B;
}

// Each InsertFront puts a control above the earlier ones, so the order is screenshot, tint, box.
// The first two are owned by FreeAtStop() and made anew at each start, while the box is reused.
void TViewDialog::Start()
{
  TZelmarView::Start();
  if (Background) {
    if (BackgroundScreenshot && FBackgroundColor.W != 1) {
      // Takes over the image saved by PrepareBackground and leaves FScreenshot empty, so a later
      // start cannot show an old screen. Without a saved image the screen is captured now.
      std::unique_ptr<TRGBImage> Screen = std::move(FScreenshot);
      if (!Screen) {
        TZelmarContainer *C = TZelmarUserInterface::Container();
        Screen = C ? C->SaveScreenImage() : TZelmarView::Container()->SaveScreenImage();
      }
      auto *Image = new TZelmarImageControl(FreeAtStop());
      Image->SetStretch(true);
      Image->SetFullSize(true);
      Image->Content()->SetImage(TOwnedOrBorrowed<TEncodedImage>(std::move(Screen)));
      InsertFront(Image);
    }
    auto *Rectangle = new TZelmarRectangleControl(FreeAtStop());
    Rectangle->SetFullSize(true);
    Rectangle->SetColor(FBackgroundColor);
    InsertFront(Rectangle);
  }
  std::vector<TZelmarButton *> Buttons;
  InitializeButtons(Buttons);
  // Must precede Initialize, which measures the buttons for the layout.
  for (TZelmarButton *B : Buttons)
    B->SetMinWidth(100);
  FDialog->Initialize(Text, Alignment, Html, std::move(Buttons), DrawInputText());
  InsertFront(FDialog);
  if (Theme().ErrorDialogBackground)
    UseFallbackThemeAndFont(FDialog);
  SetInterceptInput(true);
}

void TViewDialog::Stop()
{
  // Takes the box out without freeing it, so the view can start again and the typed text stays
  // readable.
  RemoveControl(FDialog);
  TZelmarView::Stop();
}

// Descendants must store their answer before calling this, since the view may be popped inside.
void TViewDialog::DoAnswered()
{
  Answered = true;
  if (!PopOnAnswered)
    return;
  TZelmarContainer *C = TZelmarUserInterface::Container();
  // Pops just when this view is at the front, so an answer given while another view is on top
  // leaves the stack alone.
  if (C && C->FrontView() == this)
    C->PopView(this);
}

// TViewDialogOK ------------------------------------------------------------------------------

void TViewDialogOK::InitializeButtons(std::vector<TZelmarButton *> &Buttons)
{
  Buttons.push_back(
      CreateButton(DialogCaptionOK(), TNotifyEvent::Method<&TViewDialogOK::ButtonOKClick>(this)));
}

bool TViewDialogOK::Press(const TInputPressRelease &Event)
{
  const bool Result = TViewDialog::Press(Event);
  if (IsKeyString(Event, CharEnter) || IsKeyString(Event, CharEscape)) {
    DoAnswered();
    return true;
  }
  return Result;
}

// TViewDialogYesNo -----------------------------------------------------------------------------

void TViewDialogYesNo::InitializeButtons(std::vector<TZelmarButton *> &Buttons)
{
  // "No" goes first, so "Yes" ends up at the right edge of the box.
  Buttons.push_back(
      CreateButton(DialogCaptionNo(), TNotifyEvent::Method<&TViewDialogYesNo::ButtonNoClick>(this)));
  Buttons.push_back(
      CreateButton(DialogCaptionYes(), TNotifyEvent::Method<&TViewDialogYesNo::ButtonYesClick>(this)));
}

void TViewDialogYesNo::ButtonYesClick(TObject *)
{
  Answer = true;
  DoAnswered();
}

void TViewDialogYesNo::ButtonNoClick(TObject *)
{
  Answer = false;
  DoAnswered();
}

bool TViewDialogYesNo::Press(const TInputPressRelease &Event)
{
  const bool Result = TViewDialog::Press(Event);
  // The keys are fixed, whatever language the captions are in, and run the same handlers as the
  // buttons.
  if (Event.IsKey(keyY) || Event.IsKey(keyEnter)) {
    ButtonYesClick(this);
    return true;
  }
  if (Event.IsKey(keyN) || Event.IsKey(keyEscape)) {
    ButtonNoClick(this);
    return true;
  }
  return Result;
}

// TViewDialogChoice ----------------------------------------------------------------------------

void TViewDialogChoice::InitializeButtons(std::vector<TZelmarButton *> &Buttons)
{
  // Captions and characters are paired by index, so the check must come before the loop reads
  // ButtonChars[I].
  Check(ButtonCaptions.size() == ButtonChars.size(),
        "In TViewDialogChoice, ButtonCaptions must have the same length as ButtonChars");
  for (size_t I = 0; I < ButtonCaptions.size(); ++I) {
    TZelmarButton *B =
        CreateButton(ButtonCaptions[I], TNotifyEvent::Method<&TViewDialogChoice::ButtonClick>(this));
    // The tag carries the answer to ButtonClick. Going through unsigned char keeps it
    // non-negative: byte 0xE9 is stored as 233 and cast back there.
    B->SetTag(static_cast<unsigned char>(ButtonChars[I]));
    Buttons.push_back(B);
  }
}

void TViewDialogChoice::ButtonClick(TObject *Sender)
{
  if (auto *B = dynamic_cast<TComponent *>(Sender))
    Answer = static_cast<char>(B->Tag());
  DoAnswered();
}

bool TViewDialogChoice::Press(const TInputPressRelease &Event)
{
  const bool Result = TViewDialog::Press(Event);
  if (Event.EventType != itKey)
    return Result;
  // Compares both cases but answers with the character as listed: with 'y' in ButtonChars, typing
  // "Y" gives 'y'. If two buttons share a letter, the first wins.
  for (char C : ButtonChars) {
    const std::string Lower(1, static_cast<char>(std::tolower(static_cast<unsigned char>(C))));
    const std::string Upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(C))));
    if (Event.KeyString == Lower || Event.KeyString == Upper) {
      Answer = C;
      DoAnswered();
      return true;
    }
  }
  if (AllowCancel && Event.KeyString == CharEscape) {
    Answer = '\x1b';
    DoAnswered();
    return true;
  }
  return Result;
}

// TViewDialogInput ------------------------------------------------------------------------------

void TViewDialogInput::InitializeButtons(std::vector<TZelmarButton *> &Buttons)
{
  if (CanCancel)
    Buttons.push_back(CreateButton(DialogCaptionCancel(),
                                   TNotifyEvent::Method<&TViewDialogInput::ButtonCancelClick>(this)));
  Buttons.push_back(
      CreateButton(DialogCaptionOK(), TNotifyEvent::Method<&TViewDialogInput::ButtonOKClick>(this)));
}

// Sends an Enter key through Press, so a click obeys the same MinLength test as the keyboard. Text
// that is too short leaves the dialog open.
void TViewDialogInput::ButtonOKClick(TObject *)
{
  TZelmarContainer *C = TZelmarUserInterface::Container();
  Press(InputKey(C ? C->MousePosition() : TVector2{}, keyEnter, CharEnter));
}

void TViewDialogInput::ButtonCancelClick(TObject *)
{
  TZelmarContainer *C = TZelmarUserInterface::Container();
  Press(InputKey(C ? C->MousePosition() : TVector2{}, keyEscape, CharEscape));
}

// The local Text is the typed input and hides the view's message lines of the same name. Editing
// keys count as handled even when they change nothing.
bool TViewDialogInput::Press(const TInputPressRelease &Event)
{
  const bool Result = TViewDialog::Press(Event);
  if (Event.EventType != itKey)
    return Result;
  std::string Text = InputText();
  if (Event.KeyString == "\b" || Event.IsKey(keyBackSpace)) {
    if (!Text.empty()) {
      TZelmarContainer *C = TZelmarUserInterface::Container();
      // Ctrl with Backspace clears the whole input; Backspace alone takes one character.
      if (C && C->Pressed().ModifiersDown().Contains(mkCtrl))
        Text.clear();
      else
        RemoveLastCharacter(Text);
      SetInputText(Text);
    }
    return true;
  }
  if (Event.KeyString == CharEnter) {
    // The length is in bytes, so "é" counts as 2.
    if (static_cast<Integer>(Text.size()) >= MinLength) {
      Cancelled = false;
      DoAnswered();
    }
    return true;
  }
  if (Event.KeyString == CharEscape || Event.IsKey(keyEscape)) {
    if (CanCancel) {
      Cancelled = true;
      DoAnswered();
    }
    return true;
  }
  if (Event.IsKey(keyC, {mkCtrl}) || Event.IsKey(keyX, {mkCtrl})) {
    if (!Text.empty()) {
      Clipboard().SetAsText(Text);
      if (Event.Key == keyX)
        SetInputText("");
    }
    return true;
  }
  // Pasting replaces the input and drops the bytes that AllowedChars does not contain.
  if (Event.IsKey(keyV, {mkCtrl})) {
    std::string Pasted;
    for (char C : Clipboard().AsText())
      if (AllowedChars.Contains(C))
        Pasted += C;
    SetInputText(Pasted);
    return true;
  }
  if (!Event.KeyString.empty()) {
    // A key string of several bytes is tested as '\0', so such characters are accepted just when
    // AllowedChars contains '\0'.
    const char C = Event.KeyString.size() == 1 ? Event.KeyString[0] : '\0';
    if (AllowedChars.Contains(C) && (MaxLength == 0 || static_cast<Integer>(Text.size()) < MaxLength)) {
      SetInputText(Text + Event.KeyString);
      return true;
    }
  }
  return Result;
}

// TViewDialogKey, TViewDialogPressEvent ----------------------------------------------------------

bool TViewDialogKey::Press(const TInputPressRelease &Event)
{
  const bool Result = TViewDialog::Press(Event);
  // A key event without a key code, keyNone, is no answer and leaves the dialog waiting.
  if (Event.EventType == itKey && Event.Key != keyNone) {
    Answer = Event.Key;
    DoAnswered();
    return true;
  }
  return Result;
}

bool TViewDialogPressEvent::Press(const TInputPressRelease &Event)
{
  // The result of the base is ignored: whatever it did with the press, the event is kept as the
  // answer.
  TViewDialog::Press(Event);
  Answer = Event;
  DoAnswered();
  return true;
}

} // namespace zelmar
