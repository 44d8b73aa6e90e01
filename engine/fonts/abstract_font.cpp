/*
 * Builds aligned, multi-line and word-wrapped text out of the one-line primitives that a concrete
 * font supplies: TextWidth, TextHeight, TextHeightBase and Print. Plain text is split into lines,
 * measured as a block, aligned to a rectangle and printed line by line, while HTML text and
 * PrintBrokenString go through a TRichText built on the same font. Line positions rest on
 * Height(), which comes from a cache keyed by FSize and dropped by setting FMeasuredSize to -1.
 * PushProperties and PopProperties must balance, and a pop restores size and outline through their
 * setters so that the cache follows.
 */
#include "engine/fonts/abstract_font.h"

#include <algorithm>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/fonts/font_wrapping.h"
#include "engine/fonts/rich_text.h"
#include "engine/fonts/unicode.h"
#include "engine/gl/render_context.h"

namespace zelmar {

// A break ends a line rather than separating two, so a trailing break adds no empty entry. The
// text a, LF, LF, b, LF gives "a", an empty line and "b"; empty text gives no lines at all.
std::vector<std::string> SplitTextLines(std::string_view Text)
{
  std::vector<std::string> Result;
  std::size_t Start = 0, I = 0;
  while (I < Text.size()) {
    if (Text[I] == '\r' || Text[I] == '\n') {
      Result.emplace_back(Text.substr(Start, I - Start));
      // Steps over the LF of a CR LF pair, so that the pair ends one line instead of adding an
      // empty one.
      if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
        ++I;
      Start = I + 1;
    }
    ++I;
  }
  if (Start < Text.size())
    Result.emplace_back(Text.substr(Start));
  return Result;
}

TZelmarAbstractFont::TZelmarAbstractFont(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  ApplicationProperties(true)->OnGLContextClose().Add(
      TGLContextEvent::Method<&TZelmarAbstractFont::ContextClose>(this));
  FContextCloseRegistered = true;
}

TZelmarAbstractFont::~TZelmarAbstractFont()
{
  // The callback registered in the constructor holds this pointer, so it has to leave the list
  // before the font is gone. Passing false and testing the result copes with there being no
  // properties object at this point.
  if (FContextCloseRegistered)
    if (TZelmarApplicationProperties *Properties = ApplicationProperties(false))
      Properties->OnGLContextClose().Remove(
          TGLContextEvent::Method<&TZelmarAbstractFont::ContextClose>(this));
  // Concrete fonts release their own resources in their destructors: a virtual call
  // here would reach only this class.
  if (!FPropertiesStack.empty())
    WriteWarningUncategorized(
        "TZelmarAbstractFont.FPropertiesStack not empty, possibly internal error: "
        "Push/PopProperties calls not balanced, or we break because of exception in the "
        "middle of rendering");
}

void TZelmarAbstractFont::PublishProperties(TPropertyBuilder<TZelmarAbstractFont> &P)
{
  // The strings in the three Stored tests repeat the initial values of the fields in the class, so
  // a default changed in one place must be changed in the other.
  P.Property("MeasureHeight", &TZelmarAbstractFont::MeasureHeight, &TZelmarAbstractFont::SetMeasureHeight)
      .Stored([](const TZelmarAbstractFont &F) { return F.MeasureHeight() != "AOHIypq"; });
  P.Property("MeasureCapHeight", &TZelmarAbstractFont::MeasureCapHeight,
             &TZelmarAbstractFont::SetMeasureCapHeight)
      .Stored([](const TZelmarAbstractFont &F) { return F.MeasureCapHeight() != "HI"; });
  P.Property("MeasureDescenderHeight", &TZelmarAbstractFont::MeasureDescenderHeight,
             &TZelmarAbstractFont::SetMeasureDescenderHeight)
      .Stored([](const TZelmarAbstractFont &F) { return F.MeasureDescenderHeight() != "ya"; });
}

void TZelmarAbstractFont::SetSize(Single Value)
{
  // No cache reset is needed here: UpdateMeasured compares FMeasuredSize with FSize and notices
  // the new size at the next request.
  if (FSize != Value)
    FSize = Value;
}

void TZelmarAbstractFont::SetOutline(Cardinal Value)
{
  if (FOutline != Value) {
    FOutline = Value;
    // The outline is not part of the cache key, yet a font may count it in its text heights, as
    // TZelmarBitmapFont does, so the cache has to be dropped explicitly.
    FMeasuredSize = -1;
  }
}

void TZelmarAbstractFont::SetMeasureHeight(const std::string &Value)
{
  if (FMeasureHeight != Value) {
    FMeasureHeight = Value;
    FMeasuredSize = -1;
  }
}

void TZelmarAbstractFont::SetMeasureCapHeight(const std::string &Value)
{
  if (FMeasureCapHeight != Value) {
    FMeasureCapHeight = Value;
    FMeasuredSize = -1;
  }
}

void TZelmarAbstractFont::SetMeasureDescenderHeight(const std::string &Value)
{
  if (FMeasureDescenderHeight != Value) {
    FMeasureDescenderHeight = Value;
    FMeasuredSize = -1;
  }
}

// Derives the three metrics from sample strings. The descender is the height of the first sample
// character minus that of the second: if "y" is 14 high and "a" is 10, the result is 4. A negative
// difference becomes 0, and an empty sample gives 0 without a warning.
void TZelmarAbstractFont::Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight)
{
  AHeight = TextHeight(FMeasureHeight);
  ACapHeight = TextHeightBase(FMeasureCapHeight);
  // Counts Unicode characters, not bytes, so a sample of two accented letters is accepted too.
  const Integer N = UTF8Length(FMeasureDescenderHeight);
  if (N == 2) {
    const std::string First = UTF8Copy(FMeasureDescenderHeight, 1, 1);
    const std::string Second = UTF8Copy(FMeasureDescenderHeight, 2, 1);
    ADescenderHeight = std::max(0.0f, TextHeight(First) - TextHeight(Second));
  } else {
    ADescenderHeight = 0;
    if (N != 0)
      WriteWarningUncategorizedFormat(
          "MeasureDescenderHeight must have 0 or 2 Unicode characters, but has %d: \"%s\"",
          {N, FMeasureDescenderHeight});
  }
}

// Height, CapHeight and DescenderHeight come through here, so a change of size costs one Measure
// call however often they are read afterwards. The initial -1 differs from the initial size 0,
// which makes the first request measure.
void TZelmarAbstractFont::UpdateMeasured()
{
  if (FMeasuredSize != FSize) {
    Measure(FMeasuredHeight, FMeasuredCapHeight, FMeasuredDescenderHeight);
    // Set only after Measure returns: if it throws, the old key stays and the next request
    // measures again.
    FMeasuredSize = FSize;
  }
}

Single TZelmarAbstractFont::Height()
{
  UpdateMeasured();
  return FMeasuredHeight;
}

Single TZelmarAbstractFont::CapHeight()
{
  UpdateMeasured();
  return FMeasuredCapHeight;
}

Single TZelmarAbstractFont::DescenderHeight()
{
  UpdateMeasured();
  return FMeasuredDescenderHeight;
}

Single TZelmarAbstractFont::MaxTextWidth(std::span<const std::string> Strings, bool Html)
{
  if (Html) {
    // Rich text does its own parsing, so the width is that of the laid-out text and not of the raw
    // strings with their markup.
    TRichText Text(this, Strings, true);
    return Text.Width();
  }
  // Starting from 0 makes an empty list 0 wide.
  Single Result = 0;
  for (const std::string &S : Strings)
    Result = std::max(Result, TextWidth(S));
  return Result;
}

void TZelmarAbstractFont::PushProperties()
{
  // Order must match the fields of TSavedProperties. The measure strings are not saved, so a
  // change to them outlasts the matching pop.
  FPropertiesStack.push_back({FSize, FOutline, FOutlineColor, FOutlineHighQuality, FTargetImage});
}

void TZelmarAbstractFont::PopProperties()
{
  if (FPropertiesStack.empty())
    throw Exception(
        "Cannot do TZelmarAbstractFont.PopProperties, stack empty. Every PopProperties should match "
        "previous PushProperties");
  // A copy, not a reference, because pop_back destroys the entry before its values are used.
  const TSavedProperties P = FPropertiesStack.back();
  FPropertiesStack.pop_back();
  // The virtual SetSize lets a subclass react to the restored size, and SetOutline drops the
  // cached metrics if the outline differs.
  SetSize(P.Size);
  SetOutline(P.Outline);
  FOutlineColor = P.OutlineColor;
  FOutlineHighQuality = P.OutlineHighQuality;
  FTargetImage = P.TargetImage;
}

void TZelmarAbstractFont::FontSizeChanged()
{
  // The cache is dropped before the listeners run, so one that asks for Height() gets the new
  // value.
  FMeasuredSize = -1;
  FSizeChangeListeners.CallAll(this);
}

void TZelmarAbstractFont::AddFontSizeChangeNotification(const TNotifyEvent &Event)
{
  FSizeChangeListeners.Add(Event);
}

void TZelmarAbstractFont::RemoveFontSizeChangeNotification(const TNotifyEvent &Event)
{
  FSizeChangeListeners.Remove(Event);
}

void TZelmarAbstractFont::PrintRect(const TFloatRectangle &Rect, const TVector4 &Color, std::string_view S,
                                    THorizontalPosition HorizontalAlignment,
                                    TVerticalPosition VerticalAlignment)
{
  // The block starts at the origin and only its size matters at first; the two Align calls then
  // move it, one axis each, matching the same edge or middle of the block and of Rect.
  TFloatRectangle Block{0, 0, TextWidth(S), TextHeight(S)};
  Block = Block.Align(HorizontalAlignment, Rect, HorizontalAlignment);
  Block = Block.Align(VerticalAlignment, Rect, VerticalAlignment);
  Print(Block.Left, Block.Bottom, Color, S);
}

namespace {

TFloatRectangle ToFloat(const TRectangle &R)
{
  // An empty rectangle becomes the float type's own empty value, and its coordinates are not
  // carried over.
  if (R.IsEmpty())
    return TFloatRectangle::Empty();
  return {Single(R.Left), Single(R.Bottom), Single(R.Width), Single(R.Height)};
}

} // namespace

void TZelmarAbstractFont::PrintRect(const TRectangle &Rect, const TVector4 &Color, std::string_view S,
                                    THorizontalPosition HorizontalAlignment,
                                    TVerticalPosition VerticalAlignment)
{
  PrintRect(ToFloat(Rect), Color, S, HorizontalAlignment, VerticalAlignment);
}

// Two alignments are at work: HorizontalAlignment places the whole block within Rect, and
// TextHorizontalAlignment places each line within the block.
void TZelmarAbstractFont::PrintRectMultiline(const TFloatRectangle &Rect, const TVector4 &Color,
                                             std::string_view Text, THorizontalPosition HorizontalAlignment,
                                             TVerticalPosition VerticalAlignment, bool Html,
                                             Integer LineSpacing, THorizontalPosition TextHorizontalAlignment)
{
  const std::vector<std::string> Lines = SplitTextLines(Text);
  if (Lines.empty())
    return;
  const Single LineHeight = Height() + Single(LineSpacing);
  // Spacing lies between lines only, so the last one is taken off again: 3 lines of height 20 with
  // spacing 5 give 25 * 3 - 5 = 70.
  const Single BlockHeight = LineHeight * Single(Lines.size()) - Single(LineSpacing);
  const Single BlockWidth = MaxTextWidth(Lines, Html);
  TFloatRectangle Block{0, 0, BlockWidth, BlockHeight};
  Block = Block.Align(HorizontalAlignment, Rect, HorizontalAlignment);
  Block = Block.Align(VerticalAlignment, Rect, VerticalAlignment);
  // PrintStrings reads its X0 as the left end, middle or right end of each line depending on the
  // alignment, so the matching point of the block is passed.
  Single X;
  switch (TextHorizontalAlignment) {
  case hpLeft:
    X = Block.Left;
    break;
  case hpMiddle:
    X = Block.Center().X;
    break;
  case hpRight:
    X = Block.Right();
    break;
  default:
    throw EInternalError("TextHorizontalAlignment? in TZelmarAbstractFont.PrintRectMultiline");
  }
  PrintStrings(X, Block.Bottom, Color, Lines, Html, Single(LineSpacing), TextHorizontalAlignment);
}

void TZelmarAbstractFont::PrintRectMultiline(const TRectangle &Rect, const TVector4 &Color,
                                             std::string_view Text, THorizontalPosition HorizontalAlignment,
                                             TVerticalPosition VerticalAlignment, bool Html,
                                             Integer LineSpacing, THorizontalPosition TextHorizontalAlignment)
{
  PrintRectMultiline(ToFloat(Rect), Color, Text, HorizontalAlignment, VerticalAlignment, Html, LineSpacing,
                     TextHorizontalAlignment);
}

void TZelmarAbstractFont::PrintStrings(Single X0, Single Y0, const TVector4 &Color,
                                       std::span<const std::string> Strings, bool Html, Single LineSpacing,
                                       THorizontalPosition TextHorizontalAlignment)
{
  if (Html) {
    TRichText Text(this, Strings, true);
    Text.Print(X0, Y0, Color, LineSpacing, TextHorizontalAlignment, -1);
    return;
  }
  TRectangle Scissor;
  // The context pointer is tested first, so without a current context no line is skipped.
  const bool Clipping = RenderContext() && RenderContext()->FinalScissor(Scissor) && !Scissor.IsEmpty();
  const Integer Count = Integer(Strings.size());
  for (Integer I = 0; I < Count; ++I) {
    const std::string &Line = Strings[std::size_t(I)];
    // Y grows upwards and the first string is the top one, so it gets the largest offset. With 3
    // lines, height 20, spacing 5 and Y0 = 100 the lines land at 150, 125 and 100.
    const Single Y = (Height() + LineSpacing) * Single(Count - 1 - I) + Y0;
    // Skips a line whose band from Y to Y + Height() lies wholly above or below the scissor,
    // before its width is measured, which keeps long scrolled lists cheap.
    if (Clipping && (Single(Scissor.Top()) < Y || Single(Scissor.Bottom) > Y + Height()))
      continue;
    Single X;
    switch (TextHorizontalAlignment) {
    case hpLeft:
      X = X0;
      break;
    case hpMiddle:
      X = X0 - TextWidth(Line) * 0.5f;
      break;
    case hpRight:
      X = X0 - TextWidth(Line);
      break;
    default:
      throw EInternalError("TZelmarAbstractFont.PrintStrings: TextHorizontalAlignment unknown");
    }
    Print(X, Y, Color, Line);
  }
}

Integer TZelmarAbstractFont::PrintBrokenString(Single X0, Single Y0, const TVector4 &Color,
                                               std::string_view S, Single MaxLineWidth, bool PositionsFirst,
                                               Single LineSpacing, bool Html)
{
  TRichText Text(this, S, Html);
  Text.Wrap(MaxLineWidth);
  // Y0 is then the baseline of the first line, while TRichText::Print gets that of the last one.
  // With 3 lines, height 20, spacing 5 and Y0 = 100, the block is printed from 50.
  if (PositionsFirst)
    Y0 -= (Height() + LineSpacing) * Single(Text.Count() - 1);
  Text.Print(X0, Y0, Color, LineSpacing, hpLeft, -1);
  return Text.Count();
}

Integer TZelmarAbstractFont::PrintBrokenString(const TFloatRectangle &Rect, const TVector4 &Color,
                                               std::string_view S, Single LineSpacing,
                                               THorizontalPosition AlignHorizontal,
                                               TVerticalPosition AlignVertical, bool Html)
{
  TRichText Text(this, S, Html);
  // Wrapping has to come before the positions are worked out, since both Text.Width() and
  // Text.Count() depend on it.
  Text.Wrap(Rect.Width);
  Single X, Y;
  switch (AlignHorizontal) {
  case hpLeft:
    X = Rect.Left;
    break;
  case hpMiddle:
    X = Rect.Left + (Rect.Width - Text.Width()) * 0.5f;
    break;
  case hpRight:
    X = Rect.Right() - Text.Width();
    break;
  default:
    throw EInternalError("PrintBrokenString.AlignHorizontal?");
  }
  // Spacing is counted once per line here, the last included: 3 lines of 20 with spacing 5 take
  // 75.
  const Single BlockHeight = (Height() + LineSpacing) * Single(Text.Count());
  switch (AlignVertical) {
  case vpBottom:
    Y = Rect.Bottom;
    break;
  case vpMiddle:
    Y = Rect.Bottom + (Rect.Height - BlockHeight) * 0.5f;
    break;
  case vpTop:
    Y = Rect.Top() - BlockHeight;
    break;
  default:
    throw EInternalError("PrintBrokenString.AlignVertical?");
  }
  // AlignHorizontal has moved the block as a whole; the lines inside it stay left-aligned.
  Text.Print(X, Y, Color, LineSpacing, hpLeft, -1);
  return Text.Count();
}

Integer TZelmarAbstractFont::PrintBrokenString(const TRectangle &Rect, const TVector4 &Color,
                                               std::string_view S, Single LineSpacing,
                                               THorizontalPosition AlignHorizontal,
                                               TVerticalPosition AlignVertical, bool Html)
{
  return PrintBrokenString(ToFloat(Rect), Color, S, LineSpacing, AlignHorizontal, AlignVertical, Html);
}

void TZelmarAbstractFont::BreakLines(std::string_view Unbroken, std::vector<std::string> &Broken,
                                     Single MaxLineWidth)
{
  BreakLines(SplitTextLines(Unbroken), Broken, MaxLineWidth);
}

void TZelmarAbstractFont::BreakLines(std::span<const std::string> Unbroken, std::vector<std::string> &Broken,
                                     Single MaxLineWidth)
{
  // Remembered before the insert, so that lines already in Broken are not wrapped again. Unbroken
  // must not refer to elements of Broken, as the insert may move them while they are read.
  const Integer First = Integer(Broken.size());
  Broken.insert(Broken.end(), Unbroken.begin(), Unbroken.end());
  BreakLines(Broken, MaxLineWidth, First);
}

/* How many leading characters of Line fit Width (at least one for a non-empty
   line), with the byte length of those characters; false when the whole line fits. */
bool FitCharacters(TZelmarAbstractFont &Font, std::string_view Line, Single MaxWidth, Single &X,
                   Integer &FitBytes)
{
  const char *P = Line.data();
  const char *End = P + Line.size();
  // The first character is accepted however wide it is. Otherwise a width smaller than one
  // character would split off nothing and BreakLines would never end.
  bool First = true;
  while (P < End) {
    const Integer L = UTF8CharacterLength(P, Integer(End - P));
    const Single W = Font.TextWidth(std::string_view(P, std::size_t(L)));
    // A line exactly as wide as MaxWidth still fits. FitBytes falls on a character boundary, so a
    // split there leaves no partial UTF-8 sequence.
    if (!First && X + W > MaxWidth) {
      FitBytes = Integer(P - Line.data());
      return true;
    }
    First = false;
    X += W;
    P += L;
  }
  FitBytes = Integer(Line.size());
  return false;
}

// Splits at the last blank that fits and drops that blank: "ab cd" with FitBytes 4 gives "ab" and
// "cd". Without a blank it cuts at FitBytes and loses nothing: "abcd" with 3 gives "abc" and "d",
// and the result is false. Comparing single bytes is enough, because the bytes of a multi-byte
// UTF-8 character never equal an ASCII one.
bool SplitAtBreak(std::string_view Line, Integer FitBytes, std::string &Kept, std::string &Rest)
{
  // The last tab, line feed, carriage return or space among the characters that fit.
  for (Integer B = FitBytes - 1; B >= 0; --B) {
    const char Ch = Line[std::size_t(B)];
    if (Ch == '\t' || Ch == '\n' || Ch == '\r' || Ch == ' ') {
      Kept = std::string(Line.substr(0, std::size_t(B)));
      Rest = std::string(Line.substr(std::size_t(B) + 1));
      return true;
    }
  }
  Kept = std::string(Line.substr(0, std::size_t(FitBytes)));
  Rest = std::string(Line.substr(std::size_t(FitBytes)));
  return false;
}

void TZelmarAbstractFont::BreakLines(std::vector<std::string> &Broken, Single MaxLineWidth,
                                     Integer FirstToBreak)
{
  // The size is read again on each pass because the loop adds lines. A negative FirstToBreak
  // starts at the first line.
  for (Integer I = std::max(0, FirstToBreak); I < Integer(Broken.size()); ++I) {
    const std::string Line = Broken[std::size_t(I)];
    Single X = 0;
    Integer FitBytes;
    if (!FitCharacters(*this, Line, MaxLineWidth, X, FitBytes))
      continue;
    std::string Kept, Rest;
    SplitAtBreak(Line, FitBytes, Kept, Rest);
    Broken[std::size_t(I)] = Kept;
    // The rest becomes the next line and is itself checked on the next pass. With characters 10
    // wide and a limit of 60, "aaa bb cc" becomes "aaa" and "bb cc", and the second then fits.
    // Rest is always shorter than Line, so the loop ends.
    Broken.insert(Broken.begin() + I + 1, Rest);
  }
}

std::string TZelmarAbstractFont::EscapeHtml(std::string_view S)
{
  std::string Result;
  Result.reserve(S.size());
  // One pass over the source, so the ampersand of an inserted entity is not escaped again. Other
  // bytes, UTF-8 sequences included, are copied unchanged.
  for (char Ch : S)
    switch (Ch) {
    case '&':
      Result += "&amp;";
      break;
    case '<':
      Result += "&lt;";
      break;
    case '>':
      Result += "&gt;";
      break;
    case '\'':
      Result += "&apos;";
      break;
    case '"':
      Result += "&quot;";
      break;
    default:
      Result += Ch;
    }
  return Result;
}

} // namespace zelmar
