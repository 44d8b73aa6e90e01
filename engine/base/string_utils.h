#pragma once
// Searching, cutting, splitting, joining and editing of strings.
// Strings are 8-bit (UTF-8 handled byte by byte): a "character" is one byte.
// Positions are 1-based; 0 means not found.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

class TStringList;
class TStringStringMap;

ZELMAR_DECLARE_EXCEPTION(EInvalidChar, Exception)

// ---------------------------------------------------------------------------
// Pieces and single characters

/* The part of S from From to the end (empty when From is past the end). */
std::string CopyToEnd(std::string_view S, Integer From);
/* The part of S from From to To, both included, clipped to S. */
std::string CopyRange(std::string_view S, Integer From, Integer To);
/* In place: deletes the characters From .. To. */
void DeleteCharRange(std::string &S, Integer From, Integer To);
/* The last N characters of S; the whole S when it is shorter. */
std::string LastChars(std::string_view S, Integer N);
/* Position is within S and S[Position] = Ch. */
bool CharAtIs(std::string_view S, Integer Position, char Ch);
/* Position is within S and S[Position] is in Chars. */
bool CharAtIsInSet(std::string_view S, Integer Position, const TSetOfChars &Chars);
/* 'A' .. 'Z' lowered, every other byte unchanged. */
constexpr char AsciiLowerChar(char Ch)
{
  return (Ch >= 'A' && Ch <= 'Z') ? static_cast<char>(Ch + 32) : Ch;
}
/* The value of the hexadecimal digit Ch (0-9, A-F, a-f), or -1 for any other byte. */
constexpr int HexDigitValue(char Ch)
{
  if (Ch >= '0' && Ch <= '9')
    return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F')
    return Ch - 'A' + 10;
  if (Ch >= 'a' && Ch <= 'f')
    return Ch - 'a' + 10;
  return -1;
}
/* The upper-case hexadecimal digit of the low 4 bits of Value. */
constexpr char HexDigitChar(unsigned Value)
{
  return "0123456789ABCDEF"[Value & 15];
}

// ---------------------------------------------------------------------------
// Searching

/* First position >= Start holding Ch; 0 when none. */
Integer CharPos(char Ch, std::string_view S, Integer Start = 1);
/* Last position holding Ch; 0 when none. */
Integer CharLastPos(char Ch, std::string_view S);
/* First position whose character is in Chars. */
Integer CharSetPos(const TSetOfChars &Chars, std::string_view S);
/* First position >= Start whose character is in Chars. */
Integer CharSetPosFrom(const TSetOfChars &Chars, std::string_view S, Integer Start);
/* Last position whose character is in Chars. */
Integer CharSetLastPos(const TSetOfChars &Chars, std::string_view S);
/* First position of S whose character occurs anywhere in Chars. */
Integer AnyCharPos(std::string_view Chars, std::string_view S);
/* Start of the last occurrence of Sub in S; length(S) + 1 for an empty Sub. */
Integer LastSubstringPos(std::string_view Sub, std::string_view S);
Integer CharCount(std::string_view S, char Ch);
Integer CharSetCount(std::string_view S, const TSetOfChars &Chars);

enum TFindTextOption { ftoMatchCase, ftoWholeWord, ftoBackwards };
using TFindTextOptions = TEnumSet<TFindTextOption>;

/* Search of Sub in the Count characters of Text beginning at Start.
   Without ftoMatchCase ASCII letters compare without case; with ftoWholeWord
   the match must be bordered by WordBorders characters or the ends of Text. */
Integer FindInText(std::string_view Sub, std::string_view Text, Integer Start, Integer Count,
                   TFindTextOptions Options, const TSetOfChars &WordBorders);

// ---------------------------------------------------------------------------
// Prefixes, suffixes and comparison (case-insensitive forms fold ASCII letters only)

bool HasPrefix(std::string_view Prefix, std::string_view S, bool IgnoreCase);
bool HasSuffix(std::string_view Suffix, std::string_view S, bool IgnoreCase);
std::string RemovePrefix(std::string_view Prefix, std::string_view S, bool IgnoreCase);
std::string RemoveSuffix(std::string_view Suffix, std::string_view S, bool IgnoreCase);
bool HasPrefixAndSuffix(std::string_view Prefix, std::string_view Suffix, std::string_view S,
                        bool IgnoreCase);
std::string RemovePrefixAndSuffix(std::string_view Prefix, std::string_view Suffix, std::string_view S,
                                  bool IgnoreCase);
/* Negative, 0 or positive, comparing bytes (folded to upper case when IgnoreCase). */
Integer CompareTexts(std::string_view A, std::string_view B, bool IgnoreCase);
bool SameTexts(std::string_view A, std::string_view B, bool IgnoreCase);

// ---------------------------------------------------------------------------
// Tokens, splitting and joining

/* Skips delimiters from Position and returns the following run of non-delimiters,
   leaving Position one past the delimiter that ended it; empty at the end of S. */
std::string NextToken(std::string_view S, Integer &Position, const TSetOfChars &Delimiters);
/* The first token at or after Position. */
std::string TokenStartingAt(std::string_view S, Integer Position, const TSetOfChars &Delimiters);
/* Every token in order; never an empty string. */
std::vector<std::string> SplitTokens(std::string_view S, const TSetOfChars &Delimiters);
/* The parts between occurrences of Delimiter, empty parts kept ("" gives one empty part). */
std::vector<std::string> SplitByChar(std::string_view S, char Delimiter);
/* Number of maximal runs of non-delimiters. */
Integer CountTokens(std::string_view S, const TSetOfChars &Delimiters);
std::string JoinStrings(std::span<const std::string> Items, char Separator);
std::string JoinStrings(std::span<const std::string> Items, std::string_view Separator);
std::string JoinStrings(const TStringList &Items, char Separator);
std::string JoinStrings(const TStringList &Items, std::string_view Separator);
/* Part when S is empty, else S + Separator + Part. */
std::string AppendWithSeparator(std::string_view S, std::string_view Separator, std::string_view Part);

// ---------------------------------------------------------------------------
// Replacing and removing

/* Every non-overlapping occurrence of FromText, left to right, replaced by ToText. */
void ReplaceAllInPlace(std::string &S, std::string_view FromText, std::string_view ToText, bool IgnoreCase);
std::string ReplaceChar(std::string_view S, char FromChar, char ToChar);
std::string ReplaceCharSet(std::string_view S, const TSetOfChars &Chars, char ToChar);
std::string RemoveChars(std::string_view S, const TSetOfChars &Chars);
/* Each character found in FromChars at index I becomes ToChars[I]. */
std::string TranslateChars(std::string_view S, std::string_view FromChars, std::string_view ToChars);
/* One left-to-right pass: at each position the first matching pattern is replaced
   by the value of the same index. Raises Exception when the counts differ. */
std::string ReplaceAllPatterns(std::string_view S, std::span<const std::string> Patterns,
                               std::span<const std::string> Values, bool IgnoreCase);
/* The map's keys are the patterns and its values the replacements, in its order. */
std::string ReplaceAllPatterns(std::string_view S, const TStringStringMap &Patterns, bool IgnoreCase);
std::string ReplaceAllPatterns(std::string_view S, const TStringList &Patterns, const TStringList &Values,
                               bool IgnoreCase);
/* Every "%" doubled, for passing arbitrary text as a format. */
std::string EscapePercent(std::string_view S);
/* S up to its first "#". */
std::string TextBeforeHash(std::string_view S);
std::string TrimRightChars(std::string_view S, const TSetOfChars &Chars);
/* Every run of tab, LF, CR and space replaced by one space (nothing trimmed). */
std::string CollapseWhitespace(std::string_view S);
/* S without one final CR LF, or else one final LF. */
std::string RemoveTrailingNewline(std::string_view S);
/* Word wrapping at MaxColumn, breaking at BreakChars (which are dropped) or
   cutting long words; OnBreak and AfterLineBreak follow each break. */
std::string WrapToWidth(std::string_view S, Integer MaxColumn, const TSetOfChars &BreakChars,
                        std::string_view OnBreak, std::string_view AfterLineBreak);
std::string WrapToWidth(std::string_view S, Integer MaxColumn, const TSetOfChars &BreakChars);
/* In place: appends Count raw bytes. */
void AppendBuffer(std::string &S, const void *Buffer, std::size_t Count);

// ---------------------------------------------------------------------------
// Characters for people and checks

/* Bytes below 32 and 128 .. 255 as "#" + decimal code, others as themselves. */
std::string CharToReadable(char Ch);
std::string StringToReadable(std::string_view S);
/* Reports each character of S not in AllowedChars: raises EInvalidChar for the first
   when RaiseOnInvalid, else writes a warning per character. */
void SCheckChars(std::string_view S, const TSetOfChars &AllowedChars, bool RaiseOnInvalid);
/* 0 .. 9 random upper-case letters followed by 3 random digits. */
std::string RandomLetterDigitName();

// ---------------------------------------------------------------------------
// Short names compared fast

/* A == B without a library call for texts of up to 16 bytes (the names of node classes
   and fields): the first and last words of two texts of one length, overlapping when
   shorter than two words. */
[[gnu::always_inline]] inline bool SameShortText(std::string_view A, std::string_view B)
{
  const std::size_t N = A.size();
  if (B.size() != N)
    return false;
  const char *const P = A.data();
  const char *const Q = B.data();
  const auto Load64 = [](const char *At) {
    std::uint64_t W;
    std::memcpy(&W, At, sizeof(W));
    return W;
  };
  const auto Load32 = [](const char *At) {
    std::uint32_t W;
    std::memcpy(&W, At, sizeof(W));
    return W;
  };
  if (N >= 8) {
    if (Load64(P) != Load64(Q) || Load64(P + N - 8) != Load64(Q + N - 8))
      return false;
    return N <= 16 || std::memcmp(P + 8, Q + 8, N - 16) == 0;
  }
  if (N >= 4)
    return Load32(P) == Load32(Q) && Load32(P + N - 4) == Load32(Q + N - 4);
  for (std::size_t I = 0; I < N; ++I)
    if (P[I] != Q[I])
      return false;
  return true;
}

} // namespace zelmar
