#pragma once
// Dialog views: full-screen views showing a message box in the middle of the
// window (a framed box with word-wrapped, scrollable text and a row of buttons at
// its bottom right) over a tinted rectangle that covers what is behind (with a
// still image of the screen under it when the dialog runs modally). The base
// TViewDialog lays out, draws and closes; each descendant has its own buttons,
// answering keys and answer. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ui_font.h"
#include "engine/ui/view.h"

namespace zelmar {

class TRGBImage;
class TRichText;
class TZelmarButton;
class TZelmarColorPersistent;
class TZelmarScrollView;

class TViewDialog : public TZelmarView {
  ZELMAR_PUBLISHED(TViewDialog, TZelmarView)
public:
  class TDialog;

  explicit TViewDialog(TComponent *AOwner);
  ~TViewDialog() override;
  static void PublishProperties(TPropertyBuilder<TViewDialog> &) {}

  /* The message lines. */
  std::vector<std::string> Text;
  /* The lines are rich text. */
  bool Html = false;
  THorizontalPosition Alignment = hpLeft;
  /* Set when the user answered. */
  bool Answered = false;
  /* Cover what is behind the dialog. */
  bool Background = true;
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value) { FBackgroundColor = Value; }
  TZelmarColorPersistent *BackgroundColorPersistent() const { return FBackgroundColorPersistent; }
  /* Also show a still image of the screen under the covering rectangle. */
  bool BackgroundScreenshot = false;
  /* Pop the view from the stack when answered. */
  bool PopOnAnswered = true;

  /* Text as one string (line breaks between lines); setting splits it. */
  std::string Caption() const;
  void SetCaption(const std::string &Value);

  /* The message box. */
  TDialog *Dialog() const { return FDialog; }
  /* Takes the screenshot now when the background is translucent (the modal
     runner calls it before Start, while the old controls are shown). */
  void PrepareBackground(TZelmarContainer &Container);

  void Start() override;
  void Stop() override;

protected:
  /* The descendant creates its buttons (owned by the view) with their handlers. */
  virtual void InitializeButtons(std::vector<TZelmarButton *> &) {}
  /* The box shows the typed text under the message. */
  virtual bool DrawInputText() { return false; }
  /* Every answer path: Answered, and the pop when PopOnAnswered. */
  void DoAnswered();
  /* A button owned by the view, with Caption and OnClick. */
  TZelmarButton *CreateButton(const std::string &ACaption, const TNotifyEvent &OnClick);

private:
  TVector4 GetBackgroundColorValue() { return FBackgroundColor; }
  void SetBackgroundColorValue(const TVector4 &Value) { FBackgroundColor = Value; }

  TVector4 FBackgroundColor;
  TZelmarColorPersistent *FBackgroundColorPersistent = nullptr;
  TDialog *FDialog = nullptr;
  std::unique_ptr<TRGBImage> FScreenshot;
};

/* The message box of a dialog view. */
class TViewDialog::TDialog : public TZelmarUserInterfaceFont {
  ZELMAR_PUBLISHED(TViewDialog::TDialog, TZelmarUserInterfaceFont)
public:
  explicit TDialog(TComponent *AOwner);
  ~TDialog() override;
  static void PublishProperties(TPropertyBuilder<TDialog> &) {}

  const std::string &InputText() const { return FInputText; }
  void SetInputText(const std::string &Value);
  const std::vector<TZelmarButton *> &Buttons() const { return FButtons; }
  Single MaxLineWidth() const { return FMaxLineWidth; }
  Integer AllLinesCount() const { return FAllLinesCount; }
  const std::vector<std::string> &InputLines() const { return FInputLines; }
  /* The scroll view holding the text. */
  TZelmarScrollView *ScrollView() const { return FScrollView; }
  /* The control inside the scroll view that prints the text. */
  TZelmarUserInterface *ScrollArea() const;

  /* Copies the view's text and settings and takes the buttons as children. */
  void Initialize(const std::vector<std::string> &AText, THorizontalPosition AAlignment, bool AHtml,
                  std::vector<TZelmarButton *> AButtons, bool ADrawInputText);

  void Resize() override;
  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void Render() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  bool ReceivesEventsAt(const TVector2 &) override { return true; }
  void FontChanged() override;

private:
  class TDialogScrollArea;
  friend class TDialogScrollArea;
  /* Rebuilds the wrapped text and places the scroll view and buttons. */
  void UpdateLayout();
  void RenderText(const TFloatRectangle &R);
  Single EffectiveScrollBarWidth() const;

  std::string FInputText;
  std::unique_ptr<TRichText> FWrappedText;
  std::vector<std::string> FInputLines;
  Single FMaxLineWidth = 0;
  Integer FAllLinesCount = 0;
  std::vector<std::string> FText;
  THorizontalPosition FAlignment = hpLeft;
  bool FDrawInputText = false;
  std::vector<TZelmarButton *> FButtons;
  double FLifeTime = 0;
  bool FHtml = false;
  TZelmarScrollView *FScrollView = nullptr;
  TDialogScrollArea *FScrollArea = nullptr;
};

/* "OK"; answered by Enter or Escape. */
class TViewDialogOK : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogOK, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogOK> &) {}
  bool Press(const TInputPressRelease &Event) override;

protected:
  void InitializeButtons(std::vector<TZelmarButton *> &Buttons) override;

private:
  void ButtonOKClick(TObject *) { DoAnswered(); }
};

/* "No", "Yes"; Y or Enter answer yes, N or Escape no. */
class TViewDialogYesNo : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogYesNo, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogYesNo> &) {}
  bool Answer = false;
  bool Press(const TInputPressRelease &Event) override;

protected:
  void InitializeButtons(std::vector<TZelmarButton *> &Buttons) override;

private:
  void ButtonYesClick(TObject *);
  void ButtonNoClick(TObject *);
};

/* One button per caption; a character of ButtonChars (either case) answers it. */
class TViewDialogChoice : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogChoice, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogChoice> &) {}
  /* The chosen button's character, #27 for a cancel. */
  char Answer = '\0';
  std::vector<std::string> ButtonCaptions;
  std::vector<char> ButtonChars;
  bool AllowCancel = false;
  bool Press(const TInputPressRelease &Event) override;

protected:
  void InitializeButtons(std::vector<TZelmarButton *> &Buttons) override;

private:
  void ButtonClick(TObject *Sender);
};

/* A line of text: Enter accepts (at least MinLength bytes), Escape cancels
   when CanCancel; other keys edit. */
class TViewDialogInput : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogInput, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogInput> &) {}
  TSetOfChars AllowedChars;
  Integer MinLength = 0;
  /* 0 = unlimited. */
  Integer MaxLength = 0;
  bool CanCancel = false;
  bool Cancelled = false;
  const std::string &InputText() const { return Dialog()->InputText(); }
  void SetInputText(const std::string &Value) { Dialog()->SetInputText(Value); }
  bool Press(const TInputPressRelease &Event) override;

protected:
  void InitializeButtons(std::vector<TZelmarButton *> &Buttons) override;
  bool DrawInputText() override { return true; }

private:
  void ButtonOKClick(TObject *);
  void ButtonCancelClick(TObject *);
};

/* Any key answers. */
class TViewDialogKey : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogKey, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogKey> &) {}
  TKey Answer = keyNone;
  bool Press(const TInputPressRelease &Event) override;
};

/* Any press (key, mouse button or wheel) answers. */
class TViewDialogPressEvent : public TViewDialog {
  ZELMAR_PUBLISHED(TViewDialogPressEvent, TViewDialog)
public:
  using TViewDialog::TViewDialog;
  static void PublishProperties(TPropertyBuilder<TViewDialogPressEvent> &) {}
  TInputPressRelease Answer;
  bool Press(const TInputPressRelease &Event) override;
};

/* The captions "OK", "Yes", "No", "Cancel" (translatable). */
std::string DialogCaptionOK();
std::string DialogCaptionYes();
std::string DialogCaptionNo();
std::string DialogCaptionCancel();
/* Registers the captions (the controls library's start-up). */
void RegisterDialogResourceStrings();

} // namespace zelmar
