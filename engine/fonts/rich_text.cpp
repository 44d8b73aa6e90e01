/*
 * Turns plain or HTML text into lines of runs, each run being a string or a command, then
 * measures, wraps and prints them. Parsing happens once, in the constructor; Width, Wrap and Print
 * each walk the runs in order with a fresh TPass. Commands change the font family itself, so what
 * a string measures depends on the commands before it, including those on earlier lines. Wrap
 * discards the measured widths, and Print measures first when the alignment needs them.
 */
#include "engine/fonts/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/fonts/font_wrapping.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/unicode.h"

namespace zelmar {

// Line widths are filled in by TRichText::Width and dropped by Wrap; asking in between raises
// instead of returning a stale number.
Single TTextLine::KnownWidth() const
{
  if (!WidthKnown)
    throw Exception("Line width not known yet");
  return Width;
}

/* One walk over the text: the colour, the base size, the stack of font commands
   and the bold and italic counts. The family's flags and size are restored at the end. */
struct TRichText::TPass {
  TZelmarFontFamily &Font;
  TVector4 Color;
  // Fixed for the whole walk, so font size commands do not compound: 50% inside 50% is still half
  // of the base size.
  Single BaseSize;
  struct TFontState {
    TVector4 Color;
    Single Size;
  };
  std::vector<TFontState> FontStack;
  Integer BoldCount = 0, ItalicCount = 0;
  bool SavedBold, SavedItalic;
  Single SavedSize;

  TPass(TZelmarFontFamily &AFont, const TVector4 &AColor)
      : Font(AFont), Color(AColor), BaseSize(AFont.EffectiveSize()), SavedBold(AFont.IsBold()),
        SavedItalic(AFont.IsItalic()), SavedSize(AFont.Size())
  {
    // The walk starts from regular text even if the caller left the family bold or italic.
    Font.SetIsBold(false);
    Font.SetIsItalic(false);
  }
  // Also runs when an exception ends the walk early, so the caller gets the family back as it was.
  ~TPass()
  {
    Font.SetIsBold(SavedBold);
    Font.SetIsItalic(SavedItalic);
    // An unclosed size command must not resize the family for later text.
    Font.SetSize(SavedSize);
  }

  // Saves colour and size together, so one closing command restores both, whichever of them the
  // opening one changed.
  void Push() { FontStack.push_back({Color, Font.EffectiveSize()}); }

  void Execute(const TTextProperty &C)
  {
    switch (C.Kind) {
    case pcBold:
      // A count, not a flag, so nested tags work: in <b><b>x</b>y</b> the y is still bold.
      ++BoldCount;
      Font.SetIsBold(BoldCount > 0);
      break;
    case pcBoldEnd:
      if (BoldCount > 0) {
        --BoldCount;
        Font.SetIsBold(BoldCount > 0);
      } else
        WriteWarning("HTML", "Mismatched </b>");
      break;
    case pcItalic:
      ++ItalicCount;
      Font.SetIsItalic(ItalicCount > 0);
      break;
    case pcItalicEnd:
      if (ItalicCount > 0) {
        --ItalicCount;
        Font.SetIsItalic(ItalicCount > 0);
      } else
        WriteWarning("HTML", "Mismatched </i>");
      break;
    case pcFontColor:
      Push();
      Color = C.Color;
      break;
    case pcFontSize:
      Push();
      // Zero marks a percentage size. Otherwise level 3 is the base size and each level away from
      // it is a factor of 0.825: with a base of 20, level 1 gives 20 * 0.825 * 0.825 = 13.6 and
      // level 5 gives about 29.4.
      if (C.HtmlFontSize == 0)
        Font.SetSize(C.FontSizeFactor * BaseSize);
      else if (C.HtmlFontSize < 3)
        Font.SetSize(BaseSize * Single(std::pow(0.825, 3 - C.HtmlFontSize)));
      else if (C.HtmlFontSize == 3)
        Font.SetSize(BaseSize);
      else
        Font.SetSize(BaseSize * Single(std::pow(1.0 / 0.825, C.HtmlFontSize - 3)));
      break;
    case pcSmall:
      Push();
      // Relative to the current size, so nested small commands do compound: 20, then 16.5, then
      // 13.6.
      Font.SetSize(Font.EffectiveSize() * 0.825f);
      break;
    case pcFontEnd:
    case pcSmallEnd:
      // Both closing tags share one stack and undo the latest font or small command, whichever it
      // was. With nothing open they only warn.
      if (!FontStack.empty()) {
        Color = FontStack.back().Color;
        Font.SetSize(FontStack.back().Size);
        FontStack.pop_back();
      } else
        WriteWarning("HTML", "Mismatched </font> or </small>");
      break;
    default:
      throw EInternalError("TTextPropertyCommand.Print unknown enum");
    }
  }
};

TRichText::TRichText(TZelmarAbstractFont *Font, std::span<const std::string> Text, bool Html)
{
  // Bold and italic commands need a family to act on. A given family is used directly and changed
  // during each walk; any other font is wrapped in a private family as its regular member.
  if (auto *Family = dynamic_cast<TZelmarFontFamily *>(Font))
    FFont = Family;
  else {
    FOwnedFont = std::make_unique<TZelmarFontFamily>(nullptr);
    FOwnedFont->SetRegular(Font);
    FFont = FOwnedFont.get();
  }
  Parse(Text, Html);
}

TRichText::TRichText(TZelmarAbstractFont *Font, std::string_view Text, bool Html)
    : TRichText(Font, SplitTextLines(Text), Html)
{
}

TRichText::~TRichText() = default;

void TRichText::Parse(std::span<const std::string> Text, bool Html)
{
  for (const std::string &L : Text)
    if (Html)
      ParseLine(L);
    else {
      // Plain text becomes one run per line, with tags and entities left as literal characters.
      TTextLine Line;
      TTextProperty Run;
      Run.S = L;
      Line.Runs.push_back(Run);
      FLines.push_back(std::move(Line));
    }
}

namespace {

bool At(const std::string &Lower, std::size_t P, std::string_view What)
{
  return Lower.compare(P, What.size(), What) == 0;
}

TTextProperty Command(TTextPropertyCommandKind Kind)
{
  TTextProperty R;
  R.IsCommand = true;
  R.Kind = Kind;
  return R;
}

TTextProperty StringRun(std::string S)
{
  TTextProperty R;
  R.S = std::move(S);
  return R;
}

/* The element at P of the lower-case line (P at '&' or '<'); false when the
   byte is plain text. Next: the position after the element. */
bool ParseElement(const std::string &Lower, std::size_t P, TTextProperty &Run, std::size_t &Next)
{
  static constexpr std::pair<std::string_view, char> Entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
  if (Lower[P] == '&') {
    // The result is a finished string that is not parsed again, so &amp;lt; shows as &lt;. An
    // unknown entity stays as typed.
    for (const auto &[Name, Ch] : Entities)
      if (At(Lower, P, Name)) {
        Run = StringRun(std::string(1, Ch));
        Next = P + Name.size();
        return true;
      }
    return false;
  }
  if (At(Lower, P, "<!")) {
    if (!At(Lower, P, "<!--"))
      return false;
    // The search starts after the opening four characters, so their dashes cannot also close the
    // comment. An unclosed comment is shown as text.
    const std::size_t End = Lower.find("-->", P + 4);
    if (End == std::string::npos)
      return false;
    Run = StringRun("");
    Next = End + 3;
    return true;
  }
  if (At(Lower, P, "</p>")) {
    Run = StringRun("");
    Next = P + 4;
    return true;
  }
  static constexpr std::pair<std::string_view, TTextPropertyCommandKind> Commands[] = {
      {"<b>", pcBold},        {"</b>", pcBoldEnd},  {"<i>", pcItalic},       {"</i>", pcItalicEnd},
      {"</font>", pcFontEnd}, {"<small>", pcSmall}, {"</small>", pcSmallEnd}};
  for (const auto &[Name, Kind] : Commands)
    if (At(Lower, P, Name)) {
      Run = Command(Kind);
      Next = P + Name.size();
      return true;
    }
  static constexpr std::string_view ColorPrefix = "<font color=\"#";
  static constexpr std::string_view SizePrefix = "<font size=\"";
  if (At(Lower, P, ColorPrefix)) {
    const std::size_t Start = P + ColorPrefix.size();
    const std::size_t End = Lower.find("\">", Start);
    if (End == std::string::npos)
      return false;
    const std::string Value = Lower.substr(Start, End - Start);
    // Six digits are red, green and blue with alpha 1; eight include alpha. For example, ff8000
    // gives 1, 0.502, 0, 1.
    if (Value.size() != 6 && Value.size() != 8)
      return false;
    Run = Command(pcFontColor);
    for (std::size_t I = 0; I < Value.size() / 2; ++I)
      Run.Color[Integer(I)] = Single(StrHexToInt(std::string_view(Value).substr(I * 2, 2))) / 255.0f;
    if (Value.size() == 6)
      Run.Color.W = 1;
    Next = End + 2;
    return true;
  }
  if (At(Lower, P, SizePrefix)) {
    const std::size_t Start = P + SizePrefix.size();
    const std::size_t End = Lower.find("\">", Start);
    if (End == std::string::npos)
      return false;
    const std::string Value = Lower.substr(Start, End - Start);
    Run = Command(pcFontSize);
    if (!Value.empty() && Value.back() == '%') {
      Single Percent;
      // Last stops before the percent sign, and the number must fill everything up to it. 80%
      // gives a factor of 0.8.
      const char *First = Value.data(), *Last = Value.data() + Value.size() - 1;
      const auto R = std::from_chars(First, Last, Percent);
      if (R.ec != std::errc() || R.ptr != Last || !std::isfinite(Percent))
        return false;
      Run.HtmlFontSize = 0;
      Run.FontSizeFactor = Percent / 100;
    } else {
      const bool Relative = !Value.empty() && (Value[0] == '+' || Value[0] == '-');
      // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
      const char *First = Value.data() + (!Value.empty() && Value[0] == '+' ? 1 : 0);
      Integer N;
      const auto R = std::from_chars(First, Value.data() + Value.size(), N);
      if (Value.empty() || R.ec != std::errc() || R.ptr != Value.data() + Value.size())
        return false;
      // Signed values count from level 3: +2 gives 5 and -1 gives 2. The sum is 64-bit so that a
      // huge number cannot overflow before it is clamped.
      const Int64 Level = Relative ? Int64(N) + 3 : Int64(N);
      // Clamping to 1..7 also keeps 0 free as the mark of a percentage size.
      Run.HtmlFontSize = Integer(std::clamp<Int64>(Level, 1, 7));
    }
    Next = End + 2;
    return true;
  }
  return false;
}

} // namespace

void TRichText::ParseLine(const std::string &L)
{
  // Used for matching tags in any letter case. Only single ASCII bytes change, so positions in
  // Lower and L agree and UTF-8 sequences stay intact; the displayed text is cut from L.
  std::string Lower = L;
  for (char &Ch : Lower)
    if (Ch >= 'A' && Ch <= 'Z')
      Ch = char(Ch - 'A' + 'a');
  TTextLine Current;
  std::size_t P = 0, Last = 0;
  // Adds the plain text between Last and P as a run. It must be called before the element at P is
  // stored, or the text would come after it.
  auto Flush = [&]() {
    if (Last < P)
      Current.Runs.push_back(StringRun(L.substr(Last, P - Last)));
  };
  while (P < L.size()) {
    if (L[P] != '&' && L[P] != '<') {
      ++P;
      continue;
    }
    std::size_t Next;
    if (At(Lower, P, "<p>")) {
      Flush();
      FLines.push_back(std::move(Current));
      // The extra empty line separates paragraphs: A<p>B gives the lines A, an empty one and B.
      FLines.emplace_back();
      Current = TTextLine();
      Next = P + 3;
    } else if (At(Lower, P, "<br>") || At(Lower, P, "<br/>") || At(Lower, P, "<br />")) {
      Flush();
      FLines.push_back(std::move(Current));
      Current = TTextLine();
      Next = P + (At(Lower, P, "<br>") ? 4 : At(Lower, P, "<br/>") ? 5 : 6);
    } else {
      TTextProperty Run;
      if (!ParseElement(Lower, P, Run, Next)) {
        // An unrecognised element is ordinary text; only its first byte is passed over, so a tag
        // right behind it is still found.
        ++P;
        continue;
      }
      Flush();
      Current.Runs.push_back(std::move(Run));
    }
    P = Next;
    Last = P;
  }
  P = L.size();
  Flush();
  // Runs even for empty input, so each source line yields at least one line.
  FLines.push_back(std::move(Current));
}

Single TRichText::Width()
{
  if (!FWidthKnown) {
    // Colour does not affect the width, so any value will do. The commands still have to run, as
    // bold and size do affect it.
    TPass Pass(*FFont, TVector4(0, 0, 0, 1));
    FWidth = 0;
    for (TTextLine &Line : FLines) {
      Single W = 0;
      for (const TTextProperty &Run : Line.Runs)
        if (Run.IsCommand)
          Pass.Execute(Run);
        else
          W += FFont->TextWidth(Run.S);
      Line.Width = W;
      Line.WidthKnown = true;
      FWidth = std::max(FWidth, W);
    }
    FWidthKnown = true;
  }
  return FWidth;
}

Integer TRichText::DisplayChars()
{
  Integer Result = 0;
  for (const TTextLine &Line : FLines)
    for (const TTextProperty &Run : Line.Runs)
      if (!Run.IsCommand)
        Result += UTF8Length(Run.S);
  // Counts characters, not bytes: commands and line breaks add nothing, and an entity such as
  // &amp; counts as one. This is the same measure as MaxDisplayChars in Print.
  return Result;
}

void TRichText::Wrap(Single MaxWidth)
{
  const Single M = std::isfinite(MaxWidth) ? std::ceil(MaxWidth) : MaxWidth;
  TPass Pass(*FFont, TVector4(0, 0, 0, 1));
  // The size is read again on each turn because lines are inserted during the loop; the rest of a
  // split line is visited next and may be split again.
  for (std::size_t I = 0; I < FLines.size(); ++I) {
    Single X = 0;
    for (std::size_t J = 0; J < FLines[I].Runs.size(); ++J) {
      TTextProperty &Run = FLines[I].Runs[J];
      if (Run.IsCommand) {
        Pass.Execute(Run);
        continue;
      }
      Integer FitBytes;
      if (!FitCharacters(*FFont, Run.S, M, X, FitBytes))
        continue;
      std::string Kept, Rest;
      SplitAtBreak(Run.S, FitBytes, Kept, Rest);
      Run.S = Kept;
      TTextLine NewLine;
      // The unfitting rest and all runs after it move to a new line. The pass goes on without a
      // restart, so bold opened before the break still applies there.
      NewLine.Runs.push_back(StringRun(Rest));
      auto &Runs = FLines[I].Runs;
      NewLine.Runs.insert(NewLine.Runs.end(), std::make_move_iterator(Runs.begin() + std::ptrdiff_t(J) + 1),
                          std::make_move_iterator(Runs.end()));
      Runs.erase(Runs.begin() + std::ptrdiff_t(J) + 1, Runs.end());
      FLines.insert(FLines.begin() + std::ptrdiff_t(I) + 1, std::move(NewLine));
      // The insert may have moved the lines in memory, so Run and Runs must not be used any more.
      // This line is finished anyway.
      break;
    }
  }
  // The lines changed: widths are measured again when asked for.
  FWidthKnown = false;
  for (TTextLine &Line : FLines)
    Line.WidthKnown = false;
}

void TRichText::Print(Single X0, Single Y0, const TVector4 &Color, Single LineSpacing,
                      THorizontalPosition TextHorizontalAlignment, Integer MaxDisplayChars)
{
  // Must come before the walk below, because KnownWidth raises for a line that has not been
  // measured.
  if (TextHorizontalAlignment == hpMiddle || TextHorizontalAlignment == hpRight)
    Width();
  TPass Pass(*FFont, Color);
  // Taken once, before any command runs, so a size command does not change the line spacing.
  const Single H = FFont->Height();
  const Integer Count = this->Count();
  for (Integer I = 0; I < Count; ++I) {
    const TTextLine &Line = FLines[std::size_t(I)];
    // Y0 belongs to the last line and earlier ones lie above it. With three lines, H 20,
    // LineSpacing 4 and Y0 10, they are at 58, 34 and 10.
    const Single Y = (H + LineSpacing) * Single(Count - 1 - I) + Y0;
    Single X;
    switch (TextHorizontalAlignment) {
    case hpLeft:
      X = X0;
      break;
    case hpMiddle:
      X = X0 - Line.KnownWidth() * 0.5f;
      break;
    case hpRight:
      X = X0 - Line.KnownWidth();
      break;
    default:
      throw EInternalError("TRichText.Print: TextHorizontalAlignment unknown");
    }
    for (const TTextProperty &Run : Line.Runs) {
      if (Run.IsCommand) {
        Pass.Execute(Run);
        continue;
      }
      if (MaxDisplayChars == -1)
        FFont->Print(X, Y, Pass.Color, Run.S);
      else {
        // The limit is used up across runs and lines. With 7 left, Hello prints whole and leaves
        // 2, then World prints as Wo and later strings print empty.
        const Integer N = UTF8Length(Run.S);
        if (MaxDisplayChars >= N) {
          FFont->Print(X, Y, Pass.Color, Run.S);
          MaxDisplayChars -= N;
        } else {
          FFont->Print(X, Y, Pass.Color, UTF8Copy(Run.S, 1, MaxDisplayChars));
          MaxDisplayChars = 0;
        }
      }
      // Advances by the whole run even when it was cut, and alignment uses the full line width, so
      // text does not shift as the limit grows.
      X += FFont->TextWidth(Run.S);
    }
  }
}

} // namespace zelmar
