#pragma once
// Edits: TZelmarEdit, a single-line text entry that appends typed UTF-8 text
// at the end, removes the last character with Backspace, copies, cuts and
// pastes the whole text through Clipboard(), and blinks a caret after the text
// while focused. TZelmarFloatEdit and TZelmarIntegerEdit accept only numbers
// and give the text a typed, optionally clamped Value. Main thread only.

#include <memory>
#include <string>

#include "engine/base/callback_lists.h"
#include "engine/controls/ui_font.h"

namespace zelmar {

class TScissor;

class TZelmarEdit : public TZelmarUserInterfaceFont {
  ZELMAR_PUBLISHED(TZelmarEdit, TZelmarUserInterfaceFont)
public:
  explicit TZelmarEdit(TComponent *AOwner);
  ~TZelmarEdit() override;
  static void PublishProperties(TPropertyBuilder<TZelmarEdit> &P);

  const std::string &Text() const { return FText; }
  /* Fires no OnChange. */
  void SetText(const std::string &Value);
  Single PaddingHorizontal() const { return FPaddingHorizontal; }
  void SetPaddingHorizontal(Single Value);
  Single PaddingVertical() const { return FPaddingVertical; }
  void SetPaddingVertical(Single Value);
  Single Padding() const { return FPadding; }
  void SetPadding(Single Value);
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value);
  const TVector4 &FocusedColor() const { return FFocusedColor; }
  void SetFocusedColor(const TVector4 &Value);
  const TVector4 &UnfocusedColor() const { return FUnfocusedColor; }
  void SetUnfocusedColor(const TVector4 &Value);
  const TVector4 &PlaceholderColor() const { return FPlaceholderColor; }
  void SetPlaceholderColor(const TVector4 &Value);
  bool Frame() const { return FFrame; }
  void SetFrame(bool Value);
  bool AutoSizeHeight() const { return FAutoSizeHeight; }
  void SetAutoSizeHeight(bool Value);
  const std::string &Placeholder() const { return FPlaceholder; }
  void SetPlaceholder(const std::string &Value);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  THorizontalPosition Alignment() const { return FAlignment; }
  void SetAlignment(THorizontalPosition Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TZelmarColorPersistent *BackgroundColorPersistent() const { return FBackgroundColorPersistent; }
  TZelmarColorPersistent *FocusedColorPersistent() const { return FFocusedColorPersistent; }
  TZelmarColorPersistent *UnfocusedColorPersistent() const { return FUnfocusedColorPersistent; }
  TZelmarColorPersistent *PlaceholderColorPersistent() const { return FPlaceholderColorPersistent; }

  /* Seconds since the last user edit; drives the caret blink. */
  Double LifeTime = 0;
  /* Maximum length in bytes that typing reaches; 0 unlimited. */
  Integer MaxLength = 0;
  /* Bytes that typing and pasting may add (a multi-byte character counts as #0). */
  TSetOfChars AllowedChars = TSetOfChars::Range(0, 255);
  bool CaptureAllInput = false;
  bool AutoOnScreenKeyboard = false;
  bool TextTranslate = true;
  bool PlaceholderTranslate = true;
  /* Fired after every user edit. */
  TNotifyEvent OnChange;
  virtual void DoChange();

  /* Whether the caret shows now (focused, enabled, first half of each second). */
  bool CaretVisible() const;

  bool Press(const TInputPressRelease &Event) override;
  void Render() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  bool ReceivesEventsAt(const TVector2 &Position) override;
  void SetFocused(bool Value) override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string GetMainText() const override { return FText; }
  void SetMainText(const std::string &Value) override { SetText(Value); }
  void TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent) override;

private:
  template <class V> void ChangeRender(V &Field, const V &Value);
  template <class V> void ChangeRect(V &Field, const V &Value);
  TVector4 GetBackgroundColorValue() { return FBackgroundColor; }
  void SetBackgroundColorValue(const TVector4 &Value) { SetBackgroundColor(Value); }
  TVector4 GetFocusedColorValue() { return FFocusedColor; }
  void SetFocusedColorValue(const TVector4 &Value) { SetFocusedColor(Value); }
  TVector4 GetUnfocusedColorValue() { return FUnfocusedColor; }
  void SetUnfocusedColorValue(const TVector4 &Value) { SetUnfocusedColor(Value); }
  TVector4 GetPlaceholderColorValue() { return FPlaceholderColor; }
  void SetPlaceholderColorValue(const TVector4 &Value) { SetPlaceholderColor(Value); }

  std::string FText;
  Single FPaddingHorizontal = 0, FPaddingVertical = 0, FPadding = 4;
  TVector4 FBackgroundColor{1, 1, 1, 1};
  TVector4 FFocusedColor{0, 0, 0, 1};
  TVector4 FUnfocusedColor{0.25f, 0.25f, 0.25f, 1};
  TVector4 FPlaceholderColor{0.75f, 0.75f, 0.75f, 1};
  TZelmarColorPersistent *FBackgroundColorPersistent = nullptr;
  TZelmarColorPersistent *FFocusedColorPersistent = nullptr;
  TZelmarColorPersistent *FUnfocusedColorPersistent = nullptr;
  TZelmarColorPersistent *FPlaceholderColorPersistent = nullptr;
  bool FFrame = true;
  std::unique_ptr<TScissor> FScissor;
  bool FAutoSizeHeight = true;
  std::string FPlaceholder;
  char FPasswordChar = 0;
  THorizontalPosition FAlignment = hpLeft;
  bool FEnabled = true;
  bool FCaretShown = false;
};

class TZelmarFloatEdit : public TZelmarEdit {
  ZELMAR_PUBLISHED(TZelmarFloatEdit, TZelmarEdit)
public:
  explicit TZelmarFloatEdit(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarFloatEdit> &P);

  /* The text read with '.' as the decimal point (0 when it does not parse),
     clamped to [Min, Max] when Min <= Max. */
  Single Value() const;
  /* Sets the text (fires no OnChange). */
  void SetValue(Single AValue);
  Integer DecimalDigits() const { return FDecimalDigits; }
  void SetDecimalDigits(Integer Value);
  /* Min > Max (the default) means no range. */
  Single Min = 1;
  Single Max = 0;

  void SetFocused(bool Value) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  Integer FDecimalDigits = 2;
};

class TZelmarIntegerEdit : public TZelmarEdit {
  ZELMAR_PUBLISHED(TZelmarIntegerEdit, TZelmarEdit)
public:
  explicit TZelmarIntegerEdit(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarIntegerEdit> &P);

  /* The text as a 64-bit integer (0 when it does not parse), clamped to
     [Min, Max] when Min <= Max. */
  Int64 Value() const;
  void SetValue(Int64 AValue);
  Int64 Min = 1;
  Int64 Max = 0;

  void SetFocused(bool Value) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
};

} // namespace zelmar
