#pragma once
// TZelmarLabel: lines of plain or HTML text, optionally wrapped to MaxWidth,
// aligned, padded, by default sized to its text. Plain text is measured once
// per change and printed directly by the font; rich text is built once per
// layout change. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ui_font.h"

namespace zelmar {

class TRichText;

class TZelmarLabel : public TZelmarUserInterfaceFont {
  ZELMAR_PUBLISHED(TZelmarLabel, TZelmarUserInterfaceFont)
public:
  explicit TZelmarLabel(TComponent *AOwner);
  ~TZelmarLabel() override;
  static void PublishProperties(TPropertyBuilder<TZelmarLabel> &P);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  const std::vector<std::string> &Text() const { return FText; }
  void SetText(const std::vector<std::string> &Value);
  /* Text as one string, lines joined by line feeds, without a final break. */
  std::string Caption() const;
  void SetCaption(const std::string &Value);
  Single PaddingHorizontal() const { return FPaddingHorizontal; }
  void SetPaddingHorizontal(Single Value);
  Single PaddingVertical() const { return FPaddingVertical; }
  void SetPaddingVertical(Single Value);
  Single Padding() const { return FPadding; }
  void SetPadding(Single Value);
  Single LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(Single Value);
  bool Html() const { return FHtml; }
  void SetHtml(bool Value);
  bool Frame() const { return FFrame; }
  void SetFrame(bool Value) { FFrame = Value; }
  Single MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Single Value);
  THorizontalPosition Alignment() const { return FAlignment; }
  void SetAlignment(THorizontalPosition Value);
  TVerticalPosition VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalPosition Value);
  Integer MaxDisplayChars() const { return FMaxDisplayChars; }
  void SetMaxDisplayChars(Integer Value);
  bool CaptionTranslate() const { return FCaptionTranslate; }
  void SetCaptionTranslate(bool Value) { FCaptionTranslate = Value; }
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  const TVector4 &FrameColor() const { return FFrameColor; }
  void SetFrameColor(const TVector4 &Value);
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }
  TZelmarColorPersistent *FrameColorPersistent() const { return FFrameColorPersistent; }

  /* Characters the label would show (for MaxDisplayChars typewriter effects). */
  Integer DisplayChars();

  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void Render() override;
  void FontChanged() override;
  void UIScaleChanged() override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  std::string MainText() const { return Caption(); }
  void SetMainText(const std::string &Value) override { SetCaption(Value); }

  /* Times the plain text was measured (each measures every line once). */
  static QWord MeasureCount();

protected:
  void Loaded() override;

private:
  void TextChanged();
  void DropCache();
  TRichText &RichText();
  /* The widest plain line, measured once per change. */
  Single PlainTextWidth();
  TVector4 GetColorValue() { return FColor; }
  void SetColorValue(const TVector4 &Value) { SetColor(Value); }
  TVector4 GetFrameColorValue() { return FFrameColor; }
  void SetFrameColorValue(const TVector4 &Value) { SetFrameColor(Value); }

  bool FAutoSize = true;
  std::vector<std::string> FText;
  Single FPaddingHorizontal = 0, FPaddingVertical = 0, FPadding = 0;
  Single FLineSpacing = 2;
  bool FHtml = false;
  bool FFrame = false;
  Single FMaxWidth = 0;
  THorizontalPosition FAlignment = hpLeft;
  TVerticalPosition FVerticalAlignment = vpBottom;
  Integer FMaxDisplayChars = -1;
  bool FCaptionTranslate = true;
  TVector4 FColor{0, 0, 0, 1};
  TVector4 FFrameColor{1, 1, 1, 1};
  TZelmarColorPersistent *FColorPersistent = nullptr;
  TZelmarColorPersistent *FFrameColorPersistent = nullptr;
  std::unique_ptr<TRichText> FRichText;
  bool FPlainWidthValid = false;
  Single FPlainWidth = 0;
};

/* The label inside a tooltip box. */
class TZelmarLabelTooltip : public TZelmarLabel {
  ZELMAR_PUBLISHED(TZelmarLabelTooltip, TZelmarLabel)
public:
  using TZelmarLabel::TZelmarLabel;
  static void PublishProperties(TPropertyBuilder<TZelmarLabelTooltip> &) {}
};

} // namespace zelmar
