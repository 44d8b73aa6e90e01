#pragma once
// Three small text languages: reading values out of text by a format with percent
// directives (ParseFormatted), one-character placeholders from a table
// (ReplacePercentPatterns), and numbered file-name patterns such as
// "frame_@counter(4).png" (FormatCounterPattern).

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EDeformatError, Exception)
ZELMAR_DECLARE_EXCEPTION(EUnknownPercentFormat, Exception)

/* One variable that ParseFormatted fills, with its type. Each value directive
   must meet a target of the type it writes:
     %d, %.integer.          Integer
     %.cardinal.             Cardinal (the 32 bits of an integer read as for %d)
     %f, %.extended.         Extended
     %.single. / %.double.   Single / Double
     %s                      std::string (characters up to whitespace or the end) */
class TDeformatTarget {
public:
  enum class TKind { Integer, Cardinal, Single, Double, Extended, String };

  TDeformatTarget(Integer &V) : FKind(TKind::Integer), FPtr(&V) {}
  TDeformatTarget(Cardinal &V) : FKind(TKind::Cardinal), FPtr(&V) {}
  TDeformatTarget(Single &V) : FKind(TKind::Single), FPtr(&V) {}
  TDeformatTarget(Double &V) : FKind(TKind::Double), FPtr(&V) {}
  TDeformatTarget(Extended &V) : FKind(TKind::Extended), FPtr(&V) {}
  TDeformatTarget(std::string &V) : FKind(TKind::String), FPtr(&V) {}

  TKind Kind() const { return FKind; }
  void *Pointer() const { return FPtr; }

private:
  TKind FKind;
  void *FPtr;
};

using TDeformatTargets = std::span<const TDeformatTarget>;

/* Reads values from Data as Format describes, filling Targets in directive order;
   returns how many were filled (fewer when Data ends early). With IgnoreCase ASCII
   letters of literal text match without case; with RelaxedWhitespace any whitespace
   run in Format matches any non-empty whitespace run in Data, and whitespace at the
   start and end of Data is skipped. Raises EDeformatError for text that does not
   match, for a directive with no target left or a target of another type;
   targets filled before an error keep their values. */
Integer TryParseFormatted(std::string_view Data, std::string_view Format, TDeformatTargets Targets,
                          bool IgnoreCase, bool RelaxedWhitespace);
Integer TryParseFormatted(std::string_view Data, std::string_view Format,
                          std::initializer_list<TDeformatTarget> Targets, bool IgnoreCase,
                          bool RelaxedWhitespace);
/* As TryParseFormatted, and raises EDeformatError when not every target was filled. */
void ParseFormatted(std::string_view Data, std::string_view Format, TDeformatTargets Targets, bool IgnoreCase,
                    bool RelaxedWhitespace);
void ParseFormatted(std::string_view Data, std::string_view Format,
                    std::initializer_list<TDeformatTarget> Targets, bool IgnoreCase, bool RelaxedWhitespace);

struct TPercentReplacement {
  char Pattern;
  std::string Replacement;
};

/* Replaces PercentChar + Pattern by the Replacement of the first matching entry and a
   doubled PercentChar by one. An unknown pair (or a PercentChar at the end) raises
   EUnknownPercentFormat when ErrorOnUnknown, else passes unchanged. */
std::string ReplacePercentPatterns(std::string_view Format, std::span<const TPercentReplacement> Replacements,
                                   Integer &ReplacementsDone, bool ErrorOnUnknown, char PercentChar,
                                   bool IgnoreCase);
std::string ReplacePercentPatterns(std::string_view Format, std::span<const TPercentReplacement> Replacements,
                                   bool ErrorOnUnknown, char PercentChar, bool IgnoreCase);

/* Widest zero filling a counter pattern may ask for; wider requests are cut to it
   (the digit count comes from data files). */
inline constexpr Integer MaxCounterPatternWidth = 32;

/* Replaces each "@counter(N)" by Counter zero-filled to N digits (N at most
   MaxCounterPatternWidth). When none was replaced and AllowOldPercentSyntax,
   applies FormatCounterPercent instead. */
std::string FormatCounterPattern(std::string_view S, Integer Counter, bool AllowOldPercentSyntax,
                                 Integer &ReplacementsDone);
std::string FormatCounterPattern(std::string_view S, Integer Counter, bool AllowOldPercentSyntax);
/* The older syntax alone: "%d", "%Nd" (zero-filled to N digits, at most
   MaxCounterPatternWidth) and "%%". */
std::string FormatCounterPercent(std::string_view S, Integer Counter, Integer &ReplacementsDone);
/* S contains "@counter" and FormatCounterPattern replaces at least one pattern in it. */
bool HasCounterPattern(std::string_view S, bool AllowOldPercentSyntax);

} // namespace zelmar
