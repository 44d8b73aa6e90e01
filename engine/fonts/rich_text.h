#pragma once
// TRichText: plain text or a small HTML subset (<b>, <i>, <font color/size>,
// <small>, <br>, <p>, comments, five entities) as lines of styled runs for one
// font; wraps them to a width and prints them. Styles act on a
// TZelmarFontFamily: bold and italic switch its flags, colour and size commands
// change the print colour and the family's Size, both restored at the end of
// every pass over the text.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarAbstractFont;
class TZelmarFontFamily;

enum TTextPropertyCommandKind {
  pcBold,
  pcBoldEnd,
  pcItalic,
  pcItalicEnd,
  pcFontColor,
  pcFontSize,
  pcFontEnd,
  pcSmall,
  pcSmallEnd
};

/* One run of a line: a string or a style command. */
struct TTextProperty {
  bool IsCommand = false;
  std::string S;
  TTextPropertyCommandKind Kind = pcBold;
  TVector4 Color{0, 0, 0, 1};
  Integer HtmlFontSize = 0;
  Single FontSizeFactor = 1;
};

struct TTextLine {
  std::vector<TTextProperty> Runs;
  bool WidthKnown = false;
  Single Width = 0;
  /* The stored width; raises Exception "Line width not known yet" before it was computed. */
  Single KnownWidth() const;
};

class TRichText {
public:
  TRichText(TZelmarAbstractFont *Font, std::span<const std::string> Text, bool Html);
  TRichText(TZelmarAbstractFont *Font, std::string_view Text, bool Html);
  ~TRichText();
  TRichText(const TRichText &) = delete;
  TRichText &operator=(const TRichText &) = delete;

  Integer Count() const { return Integer(FLines.size()); }
  const TTextLine &Line(Integer I) const { return FLines[std::size_t(I)]; }
  /* The widest line (computed on first use, again after Wrap). */
  Single Width();
  Integer DisplayChars();
  void Wrap(Single MaxWidth);
  void Print(Single X0, Single Y0, const TVector4 &Color, Single LineSpacing,
             THorizontalPosition TextHorizontalAlignment, Integer MaxDisplayChars);
  TZelmarFontFamily &Font() const { return *FFont; }

private:
  struct TPass;
  void Parse(std::span<const std::string> Text, bool Html);
  void ParseLine(const std::string &L);

  std::vector<TTextLine> FLines;
  bool FWidthKnown = false;
  Single FWidth = 0;
  TZelmarFontFamily *FFont = nullptr;
  std::unique_ptr<TZelmarFontFamily> FOwnedFont;
};

} // namespace zelmar
