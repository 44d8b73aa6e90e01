/*
 * Provides byte-oriented string helpers for copying, searching, comparing, tokenizing, replacing,
 * wrapping and making text readable. Character positions in parameters and results count from 1,
 * and a search returns 0 when it finds nothing, while the loops mostly use 0-based offsets and
 * convert at the edge. Prefix, suffix, equality, text search and replacement all go through one
 * bounds-checked matcher, and the copy functions share one clipping routine. Token reading keeps
 * its state in a position owned by the caller, which each call moves forward. Case folding covers
 * ASCII letters only, so multi-byte characters are handled as separate bytes.
 */
#include "engine/base/string_utils.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/string_list.h"

namespace zelmar {

namespace {

// Tab, line feed, carriage return and space.
constexpr TSetOfChars WhiteSpaceChars{'\t', '\n', '\r', ' '};

// Lower and upper case ASCII letters are 32 apart; bytes outside 'a' to 'z' come back unchanged.
constexpr char AsciiUpperChar(char Ch)
{
  return (Ch >= 'a' && Ch <= 'z') ? static_cast<char>(Ch - 32) : Ch;
}

bool SameChar(char A, char B, bool IgnoreCase)
{
  return IgnoreCase ? AsciiLowerChar(A) == AsciiLowerChar(B) : A == B;
}

// Whether Sub occurs in S at the 0-based Offset (S must have room for it).
bool MatchesAt(std::string_view S, std::size_t Offset, std::string_view Sub, bool IgnoreCase)
{
  // The first test must come before the subtraction, which is unsigned and would wrap for an
  // Offset past the end. An empty Sub matches at every offset up to and including S.size().
  if (Offset > S.size() || S.size() - Offset < Sub.size())
    return false;
  for (std::size_t i = 0; i < Sub.size(); ++i)
    if (!SameChar(S[Offset + i], Sub[i], IgnoreCase))
      return false;
  return true;
}

bool SameLength(std::string_view A, std::string_view B, bool IgnoreCase)
{
  return A.size() == B.size() && MatchesAt(A, 0, B, IgnoreCase);
}

// Copy of Count characters from the 1-based Index, clipped to S; an Index below 1 counts as 1.
std::string SafeCopy(std::string_view S, Int64 Index, Int64 Count)
{
  // Moving Index up to 1 leaves Count as it is, so Index 0 with Count 3 copies characters 1 to 3.
  if (Index < 1)
    Index = 1;
  const Int64 Len = static_cast<Int64>(S.size());
  if (Index > Len || Count <= 0)
    return {};
  // The limit is taken from the characters left rather than from Index + Count, which could
  // overflow for a huge Count. With Len 5 and Index 4 at most 2 characters remain.
  Count = std::min(Count, Len - Index + 1);
  return std::string(S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count)));
}

Integer ToPosition(std::size_t ZeroBased)
{
  return static_cast<Integer>(ZeroBased + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// Pieces and single characters

std::string CopyToEnd(std::string_view S, Integer From)
{
  // The full length is more than can remain after From; SafeCopy clips it.
  return SafeCopy(S, From, static_cast<Int64>(S.size()));
}

// Both ends are inclusive: 2 to 4 of "abcdef" gives "bcd". A To before From gives a count of zero
// or less and so an empty string. Widening To first keeps the subtraction from overflowing.
std::string CopyRange(std::string_view S, Integer From, Integer To)
{
  return SafeCopy(S, From, static_cast<Int64>(To) - From + 1);
}

void DeleteCharRange(std::string &S, Integer From, Integer To)
{
  const Int64 Len = static_cast<Int64>(S.size());
  Int64 Count = static_cast<Int64>(To) - From + 1;
  // A From outside the string leaves S untouched, unlike the copy functions, which move a low
  // start up to 1. Only a To past the end is clipped.
  if (From < 1 || From > Len || Count <= 0)
    return;
  Count = std::min(Count, Len - From + 1);
  S.erase(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(Count));
}

std::string LastChars(std::string_view S, Integer N)
{
  // This must precede the cast below, where a negative N would turn into a huge unsigned number.
  if (N <= 0)
    return {};
  if (static_cast<std::size_t>(N) >= S.size())
    return std::string(S);
  return std::string(S.substr(S.size() - static_cast<std::size_t>(N)));
}

bool CharAtIs(std::string_view S, Integer Position, char Ch)
{
  // The range tests run first, so S is never indexed with a position outside it; such a position
  // simply gives false.
  return Position >= 1 && static_cast<std::size_t>(Position) <= S.size() && S[Position - 1] == Ch;
}

bool CharAtIsInSet(std::string_view S, Integer Position, const TSetOfChars &Chars)
{
  return Position >= 1 && static_cast<std::size_t>(Position) <= S.size() && Chars.Contains(S[Position - 1]);
}

// ---------------------------------------------------------------------------
// Searching

Integer CharPos(char Ch, std::string_view S, Integer Start)
{
  // Start is raised to 1 before subtracting, so the unsigned index cannot wrap. A Start past the
  // end skips the loop and gives 0.
  for (std::size_t i = static_cast<std::size_t>(std::max<Integer>(Start, 1) - 1); i < S.size(); ++i)
    if (S[i] == Ch)
      return ToPosition(i);
  return 0;
}

Integer CharLastPos(char Ch, std::string_view S)
{
  // Running i from the size down to 1 and reading S[i - 1] avoids an unsigned counter passing
  // below zero, and i is then already the 1-based result.
  for (std::size_t i = S.size(); i > 0; --i)
    if (S[i - 1] == Ch)
      return static_cast<Integer>(i);
  return 0;
}

Integer CharSetPos(const TSetOfChars &Chars, std::string_view S)
{
  return CharSetPosFrom(Chars, S, 1);
}

Integer CharSetPosFrom(const TSetOfChars &Chars, std::string_view S, Integer Start)
{
  for (std::size_t i = static_cast<std::size_t>(std::max<Integer>(Start, 1) - 1); i < S.size(); ++i)
    if (Chars.Contains(S[i]))
      return ToPosition(i);
  return 0;
}

Integer CharSetLastPos(const TSetOfChars &Chars, std::string_view S)
{
  for (std::size_t i = S.size(); i > 0; --i)
    if (Chars.Contains(S[i - 1]))
      return static_cast<Integer>(i);
  return 0;
}

// Finds the earliest position in S that holds one of Chars; the order of Chars plays no part,
// since they are first gathered into a set.
Integer AnyCharPos(std::string_view Chars, std::string_view S)
{
  TSetOfChars Set;
  for (char c : Chars)
    Set.Include(c);
  return CharSetPos(Set, S);
}

Integer LastSubstringPos(std::string_view Sub, std::string_view S)
{
  if (Sub.size() > S.size())
    return 0;
  // Start is 1-based and begins at the last place where Sub still fits: for "ab" in "abcab" that
  // is 5 - 2 + 1 = 4, which matches at once. An empty Sub gives S.size() + 1.
  for (std::size_t Start = S.size() - Sub.size() + 1; Start >= 1; --Start)
    if (S.compare(Start - 1, Sub.size(), Sub) == 0)
      return static_cast<Integer>(Start);
  return 0;
}

Integer CharCount(std::string_view S, char Ch)
{
  return static_cast<Integer>(std::count(S.begin(), S.end(), Ch));
}

Integer CharSetCount(std::string_view S, const TSetOfChars &Chars)
{
  return static_cast<Integer>(std::count_if(S.begin(), S.end(), [&](char c) { return Chars.Contains(c); }));
}

Integer FindInText(std::string_view Sub, std::string_view Text, Integer Start, Integer Count,
                   TFindTextOptions Options, const TSetOfChars &WordBorders)
{
  if (Start < 1)
    Start = 1;
  // Only this window is searched, so a match must lie wholly inside it, but results are positions
  // in Text. Searching "one" in "one two one" with Start 5 and Count 7 gives the window "two one",
  // a last offset of 5, and the result 5 + 5 - 1 = 9.
  const std::string Window = SafeCopy(Text, Start, Count);
  const bool IgnoreCase = !Options.Contains(ftoMatchCase);
  const Int64 SubLen = static_cast<Int64>(Sub.size());
  const Int64 TextLen = static_cast<Int64>(Text.size());
  // Offsets past the end of the text cannot match, so a huge Count costs nothing.
  const Int64 LastOffset =
      std::min<Int64>(static_cast<Int64>(Count), static_cast<Int64>(Window.size())) - SubLen + 1;

  // Tests the 1-based window offset I.
  auto Matches = [&](Int64 I) {
    if (!MatchesAt(Window, static_cast<std::size_t>(I - 1), Sub, IgnoreCase))
      return false;
    if (Options.Contains(ftoWholeWord)) {
      // Word borders are looked up in Text, not in Window, so a character just outside the
      // searched range can still spoil a whole-word match. The start and end of Text count as
      // borders, and testing for them first keeps the lookups in range.
      const Int64 P = Start + I - 1;
      const bool LeftOk = P == 1 || WordBorders.Contains(Text[P - 2]);
      const Int64 AfterEnd = P + SubLen; // 1-based position just after the match
      const bool RightOk =
          AfterEnd - 1 == TextLen || (AfterEnd <= TextLen && WordBorders.Contains(Text[AfterEnd - 1]));
      if (!LeftOk || !RightOk)
        return false;
    }
    return true;
  };

  // Scanning down from the last offset returns the last match in the window. When Sub is longer
  // than the window, LastOffset is below 1 and neither loop runs.
  if (Options.Contains(ftoBackwards)) {
    for (Int64 I = LastOffset; I >= 1; --I)
      if (Matches(I))
        return static_cast<Integer>(Start + I - 1);
  } else {
    for (Int64 I = 1; I <= LastOffset; ++I)
      if (Matches(I))
        return static_cast<Integer>(Start + I - 1);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Prefixes, suffixes and comparison

bool HasPrefix(std::string_view Prefix, std::string_view S, bool IgnoreCase)
{
  return MatchesAt(S, 0, Prefix, IgnoreCase);
}

bool HasSuffix(std::string_view Suffix, std::string_view S, bool IgnoreCase)
{
  // The size test guards the unsigned subtraction that yields the offset.
  return Suffix.size() <= S.size() && MatchesAt(S, S.size() - Suffix.size(), Suffix, IgnoreCase);
}

// Takes off one occurrence at most: removing "a" from "aab" leaves "ab". Without a match S is
// returned whole.
std::string RemovePrefix(std::string_view Prefix, std::string_view S, bool IgnoreCase)
{
  if (HasPrefix(Prefix, S, IgnoreCase))
    return std::string(S.substr(Prefix.size()));
  return std::string(S);
}

std::string RemoveSuffix(std::string_view Suffix, std::string_view S, bool IgnoreCase)
{
  if (HasSuffix(Suffix, S, IgnoreCase))
    return std::string(S.substr(0, S.size() - Suffix.size()));
  return std::string(S);
}

bool HasPrefixAndSuffix(std::string_view Prefix, std::string_view Suffix, std::string_view S, bool IgnoreCase)
{
  // The length test stops prefix and suffix from sharing characters: "aba" does not count as
  // having prefix "ab" and suffix "ba". RemovePrefixAndSuffix relies on this, as its remaining
  // length would otherwise wrap.
  return S.size() >= Prefix.size() + Suffix.size() && HasPrefix(Prefix, S, IgnoreCase) &&
         HasSuffix(Suffix, S, IgnoreCase);
}

std::string RemovePrefixAndSuffix(std::string_view Prefix, std::string_view Suffix, std::string_view S,
                                  bool IgnoreCase)
{
  if (HasPrefixAndSuffix(Prefix, Suffix, S, IgnoreCase))
    return std::string(S.substr(Prefix.size(), S.size() - Prefix.size() - Suffix.size()));
  return std::string(S);
}

Integer CompareTexts(std::string_view A, std::string_view B, bool IgnoreCase)
{
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < N; ++i) {
    char ca = A[i], cb = B[i];
    // Folding to upper case affects the order of characters lying between 'Z' and 'a'. Comparing
    // "a" with "_" gives 65 - 95 = -30 here, but 97 - 95 = 2 when case matters.
    if (IgnoreCase) {
      ca = AsciiUpperChar(ca);
      cb = AsciiUpperChar(cb);
    }
    // Bytes are compared as unsigned, so those from 128 up sort after ASCII even where char is
    // signed. Callers should use only the sign of the result, since its size varies.
    if (ca != cb)
      return static_cast<Integer>(static_cast<unsigned char>(ca)) - static_cast<unsigned char>(cb);
  }
  // All shared characters are equal here, so the shorter text sorts first.
  if (A.size() == B.size())
    return 0;
  return A.size() < B.size() ? -1 : 1;
}

bool SameTexts(std::string_view A, std::string_view B, bool IgnoreCase)
{
  return SameLength(A, B, IgnoreCase);
}

// ---------------------------------------------------------------------------
// Tokens, splitting and joining

std::string NextToken(std::string_view S, Integer &Position, const TSetOfChars &Delimiters)
{
  if (Position < 1)
    Position = 1;
  const Int64 Len = static_cast<Int64>(S.size());
  Int64 P = Position;
  // Leading delimiters are skipped, so a run of them never yields an empty token. An empty result
  // therefore means that no token is left.
  while (P <= Len && Delimiters.Contains(S[P - 1]))
    ++P;
  if (P > Len) {
    Position = static_cast<Integer>(P);
    return {};
  }
  const Int64 TokenStart = P;
  while (P <= Len && !Delimiters.Contains(S[P - 1]))
    ++P;
  std::string Result(
      S.substr(static_cast<std::size_t>(TokenStart - 1), static_cast<std::size_t>(P - TokenStart)));
  // Position moves past the delimiter that ended the token. For "a,,b" with a comma, the first
  // call returns "a" and sets 3, the second returns "b" and sets 6; a further call returns an
  // empty string.
  Position = static_cast<Integer>(P + 1);
  return Result;
}

// Position is a by-value copy here, so the caller's variable does not move. Starting inside a
// token returns the rest of it.
std::string TokenStartingAt(std::string_view S, Integer Position, const TSetOfChars &Delimiters)
{
  return NextToken(S, Position, Delimiters);
}

std::vector<std::string> SplitTokens(std::string_view S, const TSetOfChars &Delimiters)
{
  std::vector<std::string> Result;
  Integer Position = 1;
  for (;;) {
    std::string Token = NextToken(S, Position, Delimiters);
    // Ending on an empty token is correct only because NextToken never returns one while tokens
    // remain.
    if (Token.empty())
      break;
    Result.push_back(std::move(Token));
  }
  return Result;
}

// Unlike SplitTokens, keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty S gives one
// empty string. Joining the pieces with the same delimiter restores S.
std::vector<std::string> SplitByChar(std::string_view S, char Delimiter)
{
  std::vector<std::string> Result;
  std::size_t P = 0;
  for (;;) {
    const std::size_t D = S.find(Delimiter, P);
    if (D == std::string_view::npos) {
      Result.emplace_back(S.substr(P));
      break;
    }
    Result.emplace_back(S.substr(P, D - P));
    // P may now equal S.size(); find then reports nothing and the substr above adds the empty last
    // piece.
    P = D + 1;
  }
  return Result;
}

Integer CountTokens(std::string_view S, const TSetOfChars &Delimiters)
{
  Integer Result = 0;
  bool InToken = false;
  for (char c : S) {
    const bool IsDelimiter = Delimiters.Contains(c);
    // A token is counted at its first character, which gives the number of tokens SplitTokens
    // would return without building them.
    if (!IsDelimiter && !InToken)
      ++Result;
    InToken = !IsDelimiter;
  }
  return Result;
}

std::string JoinStrings(std::span<const std::string> Items, char Separator)
{
  // The explicit length is needed because a lone char has no terminator. The view points at the
  // parameter, which outlives the call.
  return JoinStrings(Items, std::string_view(&Separator, 1));
}

std::string JoinStrings(std::span<const std::string> Items, std::string_view Separator)
{
  std::string Result;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (i > 0)
      Result += Separator;
    Result += Items[i];
  }
  return Result;
}

std::string JoinStrings(const TStringList &Items, char Separator)
{
  return JoinStrings(Items, std::string_view(&Separator, 1));
}

std::string JoinStrings(const TStringList &Items, std::string_view Separator)
{
  std::string Result;
  // A flag is used because testing Result for emptiness would lose the separator after empty
  // leading items: "" and "a" must join to ",a".
  bool First = true;
  for (const std::string &Item : Items) {
    if (!First)
      Result += Separator;
    Result += Item;
    First = false;
  }
  return Result;
}

std::string AppendWithSeparator(std::string_view S, std::string_view Separator, std::string_view Part)
{
  // Only an empty S drops the separator; an empty Part still leaves S followed by Separator.
  if (S.empty())
    return std::string(Part);
  std::string Result(S);
  Result += Separator;
  Result += Part;
  return Result;
}

// ---------------------------------------------------------------------------
// Replacing and removing

void ReplaceAllInPlace(std::string &S, std::string_view FromText, std::string_view ToText, bool IgnoreCase)
{
  // An empty FromText would match everywhere without moving i forward, so the loop would never
  // end.
  if (FromText.empty())
    return;
  std::string Result;
  std::size_t i = 0;
  bool Changed = false;
  while (i < S.size()) {
    // Matching looks only at the original S, never at inserted text, so a ToText that contains
    // FromText is not replaced again. Matches do not overlap: "aaa" with "aa" to "b" becomes "ba".
    if (MatchesAt(S, i, FromText, IgnoreCase)) {
      Result += ToText;
      i += FromText.size();
      Changed = true;
    } else {
      Result += S[i];
      ++i;
    }
  }
  if (Changed)
    S = std::move(Result);
}

std::string ReplaceChar(std::string_view S, char FromChar, char ToChar)
{
  std::string Result(S);
  std::replace(Result.begin(), Result.end(), FromChar, ToChar);
  return Result;
}

std::string ReplaceCharSet(std::string_view S, const TSetOfChars &Chars, char ToChar)
{
  std::string Result(S);
  for (char &c : Result)
    if (Chars.Contains(c))
      c = ToChar;
  return Result;
}

std::string RemoveChars(std::string_view S, const TSetOfChars &Chars)
{
  std::string Result;
  Result.reserve(S.size());
  for (char c : S)
    if (!Chars.Contains(c))
      Result += c;
  return Result;
}

// Maps each character to the one at the same index in ToChars. Characters whose index lies past
// the end of ToChars stay: "abc" to "xy" leaves 'c' alone. For a repeated character in FromChars
// the first entry counts.
std::string TranslateChars(std::string_view S, std::string_view FromChars, std::string_view ToChars)
{
  std::string Result(S);
  for (char &c : Result) {
    const std::size_t I = FromChars.find(c);
    if (I != std::string_view::npos && I < ToChars.size())
      c = ToChars[I];
  }
  return Result;
}

std::string ReplaceAllPatterns(std::string_view S, std::span<const std::string> Patterns,
                               std::span<const std::string> Values, bool IgnoreCase)
{
  if (Patterns.size() != Values.size())
    throw Exception("Amount of search and replace strings don't match");
  std::string Result;
  Result.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) {
    bool Replaced = false;
    // The first pattern that matches at this position wins, so a longer pattern must come before
    // its own prefix. All patterns apply in one pass over S, which makes swaps possible: "a" to
    // "b" and "b" to "a" turn "ab" into "ba".
    for (std::size_t p = 0; p < Patterns.size(); ++p) {
      if (!Patterns[p].empty() && MatchesAt(S, i, Patterns[p], IgnoreCase)) {
        Result += Values[p];
        i += Patterns[p].size();
        Replaced = true;
        break;
      }
    }
    if (!Replaced) {
      Result += S[i];
      ++i;
    }
  }
  return Result;
}

std::string ReplaceAllPatterns(std::string_view S, const TStringStringMap &Patterns, bool IgnoreCase)
{
  // Keys and Values both follow insertion order, so equal indexes belong to the same pair, and
  // that order decides which pattern wins.
  return ReplaceAllPatterns(S, Patterns.Keys(), Patterns.Values(), IgnoreCase);
}

std::string ReplaceAllPatterns(std::string_view S, const TStringList &Patterns, const TStringList &Values,
                               bool IgnoreCase)
{
  const std::vector<std::string> P(Patterns.begin(), Patterns.end()), V(Values.begin(), Values.end());
  return ReplaceAllPatterns(S, P, V, IgnoreCase);
}

std::string EscapePercent(std::string_view S)
{
  std::string Result;
  Result.reserve(S.size());
  for (char c : S) {
    Result += c;
    if (c == '%')
      Result += '%';
  }
  return Result;
}

std::string TextBeforeHash(std::string_view S)
{
  // Without a '#', find returns npos and substr takes the whole string.
  return std::string(S.substr(0, S.find('#')));
}

std::string TrimRightChars(std::string_view S, const TSetOfChars &Chars)
{
  std::size_t N = S.size();
  while (N > 0 && Chars.Contains(S[N - 1]))
    --N;
  return std::string(S.substr(0, N));
}

// Each run of whitespace becomes one space, including runs at the start and end, which are not
// trimmed.
std::string CollapseWhitespace(std::string_view S)
{
  std::string Result;
  Result.reserve(S.size());
  bool InRun = false;
  for (char c : S) {
    if (WhiteSpaceChars.Contains(c)) {
      if (!InRun)
        Result += ' ';
      InRun = true;
    } else {
      Result += c;
      InRun = false;
    }
  }
  return Result;
}

std::string RemoveTrailingNewline(std::string_view S)
{
  // The two-character ending is tested first, otherwise its carriage return would stay behind. At
  // most one line end is removed, and a lone carriage return is kept.
  if (S.ends_with("\r\n"))
    return std::string(S.substr(0, S.size() - 2));
  if (S.ends_with('\n'))
    return std::string(S.substr(0, S.size() - 1));
  return std::string(S);
}

std::string WrapToWidth(std::string_view S, Integer MaxColumn, const TSetOfChars &BreakChars,
                        std::string_view OnBreak, std::string_view AfterLineBreak)
{
  // Done counts the characters already emitted; I is the 1-based current position.
  const Int64 Len = static_cast<Int64>(S.size());
  const Int64 Column = std::max<Int64>(MaxColumn, 0);
  std::string Result;
  Int64 Done = 0;
  for (Int64 I = 1; I <= Len; ++I) {
    const char c = S[I - 1];
    if (c == '\n' || c == '\r') {
      // CR LF and LF CR pairs count as one line end. It is copied with its line, followed by
      // AfterLineBreak but not by OnBreak.
      if (I < Len && S[I] == (c == '\n' ? '\r' : '\n'))
        ++I;
      Result += S.substr(Done, I - Done);
      Result += AfterLineBreak;
      Done = I;
    } else if (I - Done > Column) {
      Int64 J = I;
      while (J > Done && !BreakChars.Contains(S[J - 1]))
        --J;
      if (J > Done) {
        Result += S.substr(Done, J - 1 - Done);
        Done = J;
      } else {
        // Without a break character the text is cut at the width: "abcdef" at width 3 gives "abc"
        // and "def".
        Result += S.substr(Done, Column);
        Done += Column;
      }
      Result += OnBreak;
      Result += AfterLineBreak;
    }
  }
  if (Done < Len)
    Result += S.substr(Done);
  return Result;
}

std::string WrapToWidth(std::string_view S, Integer MaxColumn, const TSetOfChars &BreakChars)
{
  return WrapToWidth(S, MaxColumn, BreakChars, "\n", "");
}

void AppendBuffer(std::string &S, const void *Buffer, std::size_t Count)
{
  // Buffer is not used when Count is 0, so it may be null then. Zero bytes inside the buffer are
  // copied too.
  if (Count > 0)
    S.append(static_cast<const char *>(Buffer), Count);
}

// ---------------------------------------------------------------------------
// Characters for people and checks

std::string CharToReadable(char Ch)
{
  const auto b = static_cast<unsigned char>(Ch);
  // Control characters and bytes from 128 up become "#" and their decimal value, such as "#10" for
  // a line feed. Going through unsigned char keeps high bytes from appearing negative.
  if (b < 32 || b >= 128)
    return "#" + std::to_string(b);
  return std::string(1, Ch);
}

std::string StringToReadable(std::string_view S)
{
  std::string Result;
  for (char c : S)
    Result += CharToReadable(c);
  return Result;
}

void SCheckChars(std::string_view S, const TSetOfChars &AllowedChars, bool RaiseOnInvalid)
{
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (AllowedChars.Contains(S[i]))
      continue;
    const std::string Message = Format("Invalid character \"%s\" at position %d in string \"%s\"",
                                       {std::string(1, S[i]), ToPosition(i), S});
    // When raising, the first invalid character ends the check; otherwise each one gets its own
    // warning.
    if (RaiseOnInvalid)
      throw EInvalidChar(Message);
    WriteWarning("SCheckChars", Message);
  }
}

std::string RandomLetterDigitName()
{
  std::string Result;
  // Drawn once before the loop, so the number of letters is fixed; the three digits always follow.
  const Int64 Letters = Random(10);
  for (Int64 i = 0; i < Letters; ++i)
    Result += static_cast<char>('A' + Random(26));
  for (int i = 0; i < 3; ++i)
    Result += static_cast<char>('0' + Random(10));
  return Result;
}

} // namespace zelmar
