#pragma once
// TZelmarCheckbox: a square toggled by a click (or Space or Enter released over
// it) with a caption to its right, built of child controls (a square holder
// with three stacked theme images and a label). TZelmarTimer: an invisible
// control firing OnTimer at a fixed interval from its per-frame update.
// Main thread only.

#include <string>

#include "engine/base/callback_lists.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarImageControl;
class TZelmarLabel;
class TZelmarAbstractFont;

class TZelmarCheckbox : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarCheckbox, TZelmarUserInterface)
public:
  explicit TZelmarCheckbox(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarCheckbox> &P);

  bool Checked() const { return FChecked; }
  /* Fires no OnChange. */
  void SetChecked(bool Value);
  /* A press (button, Space or Enter) is in progress. */
  bool Pressed() const { return FPressed; }
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  Single CaptionMargin() const { return FCaptionMargin; }
  void SetCaptionMargin(Single Value);
  const TVector4 &TextColor() const { return FTextColor; }
  void SetTextColor(const TVector4 &Value);
  const TVector4 &CheckboxColor() const { return FCheckboxColor; }
  void SetCheckboxColor(const TVector4 &Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  Single FontSize() const { return FFontSize; }
  void SetFontSize(Single Value);
  Single CheckboxSize() const { return FCheckboxSize; }
  void SetCheckboxSize(Single Value);
  bool CaptionTranslate = true;
  TZelmarAbstractFont *CustomFont() const;
  void SetCustomFont(TZelmarAbstractFont *Value);
  const std::string &Tooltip() const;
  void SetTooltip(const std::string &Value);
  TZelmarColorPersistent *TextColorPersistent() const { return FTextColorPersistent; }
  TZelmarColorPersistent *CheckboxColorPersistent() const { return FCheckboxColorPersistent; }

  /* Fired after a user toggle. */
  TNotifyEvent OnChange;
  virtual void Changed();

  /* The internal controls (for tests and styling). */
  TZelmarUserInterface *CheckboxSquare() const { return FSquare; }
  TZelmarImageControl *ImageEmpty() const { return FImageEmpty; }
  TZelmarImageControl *ImageChecked() const { return FImageChecked; }
  TZelmarImageControl *ImagePressed() const { return FImagePressed; }
  TZelmarLabel *Label() const { return FLabel; }

  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string GetMainText() const override { return FCaption; }
  void SetMainText(const std::string &Value) override { SetCaption(Value); }
  void TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent) override;

private:
  static bool IsToggleEvent(const TInputPressRelease &Event);
  void AnchorLabel();
  TVector4 GetTextColorValue() { return FTextColor; }
  void SetTextColorValue(const TVector4 &Value) { SetTextColor(Value); }
  TVector4 GetCheckboxColorValue() { return FCheckboxColor; }
  void SetCheckboxColorValue(const TVector4 &Value) { SetCheckboxColor(Value); }

  bool FChecked = false;
  bool FPressed = false;
  std::string FCaption;
  Single FCaptionMargin = 10;
  TZelmarUserInterface *FSquare = nullptr;
  TZelmarImageControl *FImageEmpty = nullptr, *FImageChecked = nullptr, *FImagePressed = nullptr;
  TZelmarLabel *FLabel = nullptr;
  TVector4 FTextColor{0, 0, 0, 1};
  TVector4 FCheckboxColor{0, 0, 0, 1};
  TZelmarColorPersistent *FTextColorPersistent = nullptr;
  TZelmarColorPersistent *FCheckboxColorPersistent = nullptr;
  bool FAutoSize = true;
  Single FFontSize = 0;
  Single FCheckboxSize = 24;
};

class TZelmarTimer : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarTimer, TZelmarUserInterface)
public:
  using TZelmarUserInterface::TZelmarUserInterface;
  static void PublishProperties(TPropertyBuilder<TZelmarTimer> &P);

  /* Catch up on missed firings (a long frame fires several times). */
  bool CounteractDelays = false;
  Double IntervalSeconds() const { return FIntervalSeconds; }
  /* Resets the time remaining to the new interval. */
  void SetIntervalSeconds(Double Value);
  Double TimeRemaining() const { return FTimeRemaining; }
  TNotifyEvent OnTimer;
  virtual void TimerFired();

  void Update(Single SecondsPassed, bool &HandleInput) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  Double FIntervalSeconds = 0;
  Double FTimeRemaining = 0;
};

} // namespace zelmar
