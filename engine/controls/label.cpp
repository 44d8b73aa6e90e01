/*
 * Measures and prints text along two paths. Plain text without a width limit uses the font
 * directly and a cached width, while HTML, wrapping, a character limit or special vertical
 * placement goes through a rich text object that is built on demand. Setters compare first, then
 * discard just the caches their value affects and announce the change. ComputePreferredSize and
 * Render use the same paddings, spacing and scale, so a change to the layout in one has to be made
 * in the other.
 */
#include "engine/controls/label.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/controls/theme.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/abstract_font.h"
#include "engine/fonts/rich_text.h"

namespace zelmar {

namespace {
// One counter shared by the labels of the whole program; it only grows, so a caller has to compare
// two readings.
QWord PlainMeasureCount = 0;
}

QWord TZelmarLabel::MeasureCount()
{
  return PlainMeasureCount;
}

TZelmarLabel::TZelmarLabel(TComponent *AOwner) : TZelmarUserInterfaceFont(AOwner)
{
  // Must precede the SetDefaultValue call below, which records FColor as the default: on a theme
  // with white label text, white is then the default colour.
  if (Theme().LabelTextWhite)
    FColor = {1, 1, 1, 1};
  // Owned by this label as a component; the destructor does not delete it explicitly.
  FColorPersistent = new TZelmarColorPersistent(this);
  FColorPersistent->SetSubComponent(true);
  FColorPersistent->SetName("ColorPersistent");
  // The callbacks keep FColor as the single stored value, and writes go through SetColor with its
  // comparison and redraw.
  FColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarLabel::GetColorValue>(this));
  FColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarLabel::SetColorValue>(this));
  FColorPersistent->SetDefaultValue(FColor);
  FFrameColorPersistent = new TZelmarColorPersistent(this);
  FFrameColorPersistent->SetSubComponent(true);
  FFrameColorPersistent->SetName("FrameColorPersistent");
  FFrameColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarLabel::GetFrameColorValue>(this));
  FFrameColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarLabel::SetFrameColorValue>(this));
  FFrameColorPersistent->SetDefaultValue(FFrameColor);
}

// Defined here because the header only forward-declares TRichText, and destroying the unique_ptr
// needs the complete type.
TZelmarLabel::~TZelmarLabel() = default;

void TZelmarLabel::PublishProperties(TPropertyBuilder<TZelmarLabel> &P)
{
  using T = TZelmarLabel;
  P.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true).Sections({psBasic, psLayout});
  P.Property("Text", &T::Text, &T::SetText).Sections({psBasic});
  // Not stored, because Caption is only another view of the lines in Text.
  P.Property("Caption", &T::Caption, &T::SetCaption).Stored(false).Sections({psBasic});
  P.Property("PaddingHorizontal", &T::PaddingHorizontal, &T::SetPaddingHorizontal).Default(0.0f);
  P.Property("PaddingVertical", &T::PaddingVertical, &T::SetPaddingVertical).Default(0.0f);
  P.Property("Padding", &T::Padding, &T::SetPadding).Default(0.0f);
  P.Property("LineSpacing", &T::LineSpacing, &T::SetLineSpacing).Default(2.0f).Sections({psBasic, psLayout});
  P.Property("Html", &T::Html, &T::SetHtml).Default(false).Sections({psBasic});
  // The older name of Html: read from old designs, never written.
  P.Property("Tags", &T::Html, &T::SetHtml).Default(false).Stored(false);
  P.Property("Frame", &T::Frame, &T::SetFrame).Default(false);
  P.Property("MaxWidth", &T::MaxWidth, &T::SetMaxWidth).Default(0.0f).Sections({psBasic});
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(hpLeft).Sections({psBasic, psLayout});
  P.Property("VerticalAlignment", &T::VerticalAlignment, &T::SetVerticalAlignment)
      .Default(vpBottom)
      .Sections({psBasic, psLayout});
  P.Property("MaxDisplayChars", &T::MaxDisplayChars, &T::SetMaxDisplayChars).Default(Integer(-1));
  P.Property("CaptionTranslate", &T::CaptionTranslate, &T::SetCaptionTranslate).Default(true);
  P.Property("ColorPersistent", &T::ColorPersistent).Sections({psBasic});
  P.Property("FrameColorPersistent", &T::FrameColorPersistent);
}

void TZelmarLabel::Loaded()
{
  TZelmarUserInterfaceFont::Loaded();
  // White is the initial frame colour, so the warning appears only if Frame is on or the colour
  // was changed.
  if (FFrame || !TVector4::PerfectlyEquals(FFrameColor, TVector4{1, 1, 1, 1}))
    WriteWarningUncategorized(
        "TZelmarLabel.Frame and FrameColor are deprecated. Instead: Use TZelmarLabel.Border, or place "
        "TZelmarLabel under a component like TZelmarRectangleControl or TZelmarImageControl that defines a "
        "background.");
}

// Drops only the rich text, which RichText() rebuilds at its next use. The plain width has its own
// flag, since padding, MaxWidth and Html do not alter it.
void TZelmarLabel::DropCache()
{
  FRichText.reset();
}

void TZelmarLabel::TextChanged()
{
  DropCache();
  FPlainWidthValid = false;
  VisibleChange({chRectangle});
}

void TZelmarLabel::SetAutoSize(bool Value)
{
  if (FAutoSize != Value) {
    FAutoSize = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetText(const std::vector<std::string> &Value)
{
  if (FText != Value) {
    FText = Value;
    TextChanged();
  }
}

std::string TZelmarLabel::Caption() const
{
  std::string Result;
  for (std::size_t I = 0; I < FText.size(); ++I)
    Result += (I ? "\n" : "") + FText[I];
  return Result;
}

// Accepts CR LF, CR or LF as a line break. "a\n\nb" gives "a", "" and "b"; a final break adds no
// empty line, so "a\n" comes back from Caption as "a"; an empty string gives no lines at all.
void TZelmarLabel::SetCaption(const std::string &Value)
{
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start < Value.size()) {
    std::size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string::npos)
      End = Value.size();
    Lines.push_back(Value.substr(Start, End - Start));
    Start = End;
    // CR is tested before LF so that a CR LF pair is consumed as one break, not two.
    if (Start < Value.size() && Value[Start] == '\r')
      ++Start;
    if (Start < Value.size() && Value[Start] == '\n')
      ++Start;
  }
  SetText(Lines);
}

// The paddings and the line spacing are part of the automatic size.
void TZelmarLabel::SetPaddingHorizontal(Single Value)
{
  if (FPaddingHorizontal != Value) {
    FPaddingHorizontal = Value;
    // Horizontal padding reduces the wrapping width, so the wrapped text is stale. Vertical
    // padding does not, which is why SetPaddingVertical keeps the cache.
    DropCache();
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetPaddingVertical(Single Value)
{
  if (FPaddingVertical != Value) {
    FPaddingVertical = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetPadding(Single Value)
{
  if (FPadding != Value) {
    FPadding = Value;
    DropCache();
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetLineSpacing(Single Value)
{
  if (FLineSpacing != Value) {
    // No cache is dropped: spacing is applied when sizing and printing, and is not held in the
    // rich text.
    FLineSpacing = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetHtml(bool Value)
{
  if (FHtml != Value) {
    FHtml = Value;
    // The HTML flag is given to TRichText when it is constructed, so an existing object cannot be
    // reused.
    DropCache();
    VisibleChange({chRender});
  }
}

void TZelmarLabel::SetMaxWidth(Single Value)
{
  if (FMaxWidth != Value) {
    FMaxWidth = Value;
    DropCache();
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetAlignment(THorizontalPosition Value)
{
  if (FAlignment != Value) {
    FAlignment = Value;
    // Alignment is read only in Render and leaves the preferred size alone, so a redraw is enough.
    VisibleChange({chRender});
  }
}

void TZelmarLabel::SetVerticalAlignment(TVerticalPosition Value)
{
  if (FVerticalAlignment != Value) {
    FVerticalAlignment = Value;
    VisibleChange({chRender});
  }
}

void TZelmarLabel::SetMaxDisplayChars(Integer Value)
{
  if (FMaxDisplayChars != Value) {
    FMaxDisplayChars = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarLabel::SetColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarLabel::SetFrameColor(const TVector4 &Value)
{
  if (!TVector4::PerfectlyEquals(FFrameColor, Value)) {
    FFrameColor = Value;
    VisibleChange({chRender});
  }
}

// Both caches hold measurements made with the old font.
void TZelmarLabel::FontChanged()
{
  TZelmarUserInterfaceFont::FontChanged();
  DropCache();
  FPlainWidthValid = false;
}

// The wrapping width is multiplied by the UI scale, so wrapped lines must be rebuilt, and the
// plain width is measured anew as well.
void TZelmarLabel::UIScaleChanged()
{
  TZelmarUserInterfaceFont::UIScaleChanged();
  DropCache();
  FPlainWidthValid = false;
}

// Callers check that Font() is not null first. The returned reference is good only until the next
// DropCache.
TRichText &TZelmarLabel::RichText()
{
  if (!FRichText) {
    FRichText = std::make_unique<TRichText>(Font(), std::span<const std::string>(FText), FHtml);
    if (FMaxWidth != 0) {
      const Single U = UIScale();
      // The limit includes the padding on both sides: MaxWidth 200, horizontal padding 5, padding
      // 3 and scale 2 leave 400 - 32 = 368. If nothing is left, the text stays unwrapped.
      const Single W = U * FMaxWidth - 2 * (FPaddingHorizontal + FPadding) * U;
      if (W > 0)
        FRichText->Wrap(W);
    }
  }
  return *FRichText;
}

Single TZelmarLabel::PlainTextWidth()
{
  if (!FPlainWidthValid) {
    ++PlainMeasureCount;
    FPlainWidth = Font()->MaxTextWidth(FText);
    FPlainWidthValid = true;
  }
  return FPlainWidth;
}

Integer TZelmarLabel::DisplayChars()
{
  // Counting uses the rich text even for a plain label, so this call may build it.
  if (FText.empty() || Font() == nullptr)
    return 0;
  return RichText().DisplayChars();
}

void TZelmarLabel::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterfaceFont::ComputePreferredSize(PreferredWidth, PreferredHeight);
  TZelmarAbstractFont *F = Font();
  // With AutoSize off, or no font, the base class's size stands.
  if (!FAutoSize || F == nullptr)
    return;
  const Single U = UIScale();
  const Single PH = (FPaddingHorizontal + FPadding) * U, PV = (FPaddingVertical + FPadding) * U;
  Single TextWidth;
  Integer Lines;
  // Wrapping can yield more lines than FText holds, so the count must come from the rich text
  // here.
  if (FHtml || FMaxWidth != 0) {
    TRichText &R = RichText();
    TextWidth = R.Width();
    Lines = R.Count();
  } else {
    TextWidth = PlainTextWidth();
    Lines = Integer(FText.size());
  }
  PreferredWidth = 2 * PH + TextWidth;
  // Three lines of height 20 with vertical padding 4, spacing 2, descender 5 and scale 1 give 8 +
  // 60 + 4 + 5 = 77. The max keeps an empty text from subtracting a spacing.
  PreferredHeight =
      2 * PV + Lines * F->Height() + std::max(Lines - 1, 0) * U * FLineSpacing + F->DescenderHeight();
}

void TZelmarLabel::Render()
{
  TZelmarUserInterfaceFont::Render();
  TZelmarAbstractFont *F = Font();
  // Returns before the frame is drawn, so a label without text shows no frame either.
  if (FText.empty() || F == nullptr)
    return;
  const Single U = UIScale();
  const Single PH = (FPaddingHorizontal + FPadding) * U, PV = (FPaddingVertical + FPadding) * U;
  const Single LS = U * FLineSpacing;
  const TFloatRectangle SR = RenderRect();
  if (FFrame)
    ThemeOf(*this).DrawColored(SR, tiLabel, U, FFrameColor);
  // X is an anchor, not always the left edge: the print calls also receive FAlignment and place
  // each line relative to it.
  Single X;
  switch (FAlignment) {
  case hpLeft:
    X = SR.Left + PH;
    break;
  case hpMiddle:
    X = SR.Left + SR.Width / 2;
    break;
  case hpRight:
    X = SR.Right() - PH;
    break;
  default:
    throw EInternalError("TZelmarLabel.Render: Alignment?");
  }
  Single Y = SR.Bottom + PV + F->DescenderHeight();
  // Direct printing starts from the bottom, so it serves only unlimited plain text that is
  // bottom-aligned or whose box was sized to it. Otherwise even plain text is printed as rich
  // text.
  if (!FHtml && FMaxWidth == 0 && (FAutoSize || FVerticalAlignment == vpBottom) && FMaxDisplayChars == -1) {
    F->PrintStrings(X, Y, FColor, FText, false, LS, FAlignment);
    return;
  }
  TRichText &R = RichText();
  if (!FAutoSize) {
    // Here a spacing is counted for the last line too: three lines of 20 with spacing 2 make 66,
    // so in a box 100 high the middle position starts 17 above the bottom. Bottom alignment keeps
    // the Y computed earlier.
    const Single B = R.Count() * (F->Height() + LS);
    if (FVerticalAlignment == vpMiddle)
      Y = SR.Bottom + (SR.Height - B) / 2;
    else if (FVerticalAlignment == vpTop)
      Y = SR.Top() - PV - F->DescenderHeight() - B;
  }
  R.Print(X, Y, FColor, LS, FAlignment, FMaxDisplayChars);
}

void TZelmarLabel::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterfaceFont::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  // An automatic size is recomputed from the text, so a manual one would not last.
  if (FAutoSize) {
    ResizeWidth = false;
    ResizeHeight = false;
    Reason +=
        (Reason.empty() ? "" : "\n") + std::string("Turn off \"TZelmarLabel.AutoSize\" to change size.");
  }
}

TPropertySections TZelmarLabel::PropertySections(const std::string &PropertyName) const
{
  // These lists repeat the sections given in PublishProperties, so a property moved to another
  // section must be changed in both.
  if (PropertyName == "Text" || PropertyName == "Caption" || PropertyName == "MaxWidth" ||
      PropertyName == "ColorPersistent" || PropertyName == "Html")
    return {psBasic};
  if (PropertyName == "Alignment" || PropertyName == "VerticalAlignment" || PropertyName == "LineSpacing" ||
      PropertyName == "AutoSize")
    return {psBasic, psLayout};
  return TZelmarUserInterfaceFont::PropertySections(PropertyName);
}

} // namespace zelmar
