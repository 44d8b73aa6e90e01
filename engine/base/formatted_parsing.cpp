/*
 * Turns text into typed values and fills placeholders in text, each by a left-to-right scan.
 * ParseFormatted and TryParseFormatted lead to a TParser made for that one call, whose Run steps
 * through format and data together, matching literal characters and letting Directive convert data
 * into the next target. Its two cursors and the target counter are the state that changes on the
 * way. The percent and counter functions keep no state: they copy unmatched text to a result and
 * report a replacement count, by which FormatCounterPattern decides on the older syntax and
 * HasCounterPattern finds its answer.
 */
#include "engine/base/formatted_parsing.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

// Tab, line feed, carriage return and space.
constexpr TSetOfChars WhiteSpaceChars{'\t', '\n', '\r', ' '};

bool IsWhite(char c)
{
  return WhiteSpaceChars.Contains(c);
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

std::string Quoted(std::string_view S)
{
  return "\"" + std::string(S) + "\"";
}

// 32-bit decimal integer with an optional sign; EConvertError otherwise.
Integer StrToInt32(const std::string &S)
{
  // from_chars takes a leading minus but no plus, so one plus is dropped first. "+12" gives 12,
  // while a lone "+" leaves nothing to convert and raises.
  std::string_view Digits = S;
  if (!Digits.empty() && Digits[0] == '+')
    Digits.remove_prefix(1);
  Integer Value = 0;
  const auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  // R.ptr must reach the end, which refuses "12a", and a value outside the range, such as
  // "2147483648", sets R.ec.
  if (Digits.empty() || Digits[0] == '+' || R.ec != std::errc() || R.ptr != Digits.data() + Digits.size())
    throw EConvertError(Quoted(S) + " is an invalid integer");
  return Value;
}

// Converting a finite value beyond the range of T is undefined in C++, so it becomes an infinity
// of the same sign instead: with T = float, 1e39 gives +infinity. NaN and infinities fail the
// isfinite test and take the plain cast.
template <class T> T NarrowFloat(Extended V)
{
  if (std::isfinite(V) && std::fabs(V) > static_cast<Extended>(std::numeric_limits<T>::max()))
    return V > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
  return static_cast<T>(V);
}

// Apart from "string", these are the names TypedDirective accepts, so a mismatch message shows the
// specifier that would fit.
const char *KindName(TDeformatTarget::TKind Kind)
{
  switch (Kind) {
  case TDeformatTarget::TKind::Integer:
    return "integer";
  case TDeformatTarget::TKind::Cardinal:
    return "cardinal";
  case TDeformatTarget::TKind::Single:
    return "single";
  case TDeformatTarget::TKind::Double:
    return "double";
  case TDeformatTarget::TKind::Extended:
    return "extended";
  case TDeformatTarget::TKind::String:
    return "string";
  }
  return "?";
}

// Good for a single run: nothing resets the cursors or N. The data, format and targets are
// borrowed views and must outlive the parser.
class TParser {
public:
  TParser(std::string_view Data, std::string_view Format, TDeformatTargets Targets, bool IgnoreCase,
          bool RelaxedWhitespace)
      : FData(Data), FFormat(Format), FTargets(Targets), FIgnoreCase(IgnoreCase), FRelaxed(RelaxedWhitespace)
  {
  }

  Integer Run();

private:
  // 1-based positions in Format and Data, as in the messages.
  std::string_view FData, FFormat;
  TDeformatTargets FTargets;
  bool FIgnoreCase, FRelaxed;
  // Each is the position of the next unread character; size() + 1 means that text is used up.
  std::size_t FI = 1, DI = 1;
  // Index of the next target and, at the same time, the number of targets filled so far.
  Integer N = 0;

  // F and D index without a check, so the caller must already know that the position is inside the
  // text.
  char F() const { return FFormat[FI - 1]; }
  char D() const { return FData[DI - 1]; }
  bool DataEnded() const { return DI > FData.size(); }

  void SkipDataWhite()
  {
    while (!DataEnded() && IsWhite(D()))
      ++DI;
  }

  [[noreturn]] void Fail(const std::string &Message) const { throw EDeformatError(Message); }

  // Needs an unread character in both texts. A mismatch throws before either cursor moves.
  void MatchLiteral()
  {
    const char a = D(), b = F();
    if (!(FIgnoreCase ? AsciiLowerChar(a) == AsciiLowerChar(b) : a == b))
      Fail(zelmar::Format("data (%s) and format (%s) don't match", {FData, FFormat}));
    ++DI;
    ++FI;
  }

  // The next target, checked to exist and to be of the kind the directive writes.
  const TDeformatTarget &Target(TDeformatTarget::TKind Kind) const
  {
    if (static_cast<std::size_t>(N) >= FTargets.size())
      Fail(zelmar::Format("format (%s) has more value directives than the %d targets given",
                          {FFormat, static_cast<Integer>(FTargets.size())}));
    const TDeformatTarget &T = FTargets[static_cast<std::size_t>(N)];
    // Pointer() is untyped, so this comparison is what makes the static_cast in the Read methods
    // valid.
    if (T.Kind() != Kind)
      Fail(zelmar::Format("target %d of format (%s) has type %s, but its directive writes %s",
                          {N + 1, FFormat, KindName(T.Kind()), KindName(Kind)}));
    return T;
  }

  // Takes one optional sign and the digits after it: "-12ab" from position 1 gives "-12" and
  // leaves DI at 4. A sign without digits passes here and is refused by StrToInt32.
  std::string ReadIntegerText()
  {
    if (DataEnded() || !(D() == '+' || D() == '-' || IsDigit(D())))
      Fail(
          zelmar::Format("integer not found in data '%s' on position %d", {FData, static_cast<Integer>(DI)}));
    const std::size_t Start = DI++;
    while (!DataEnded() && IsDigit(D()))
      ++DI;
    return std::string(FData.substr(Start - 1, DI - Start));
  }

  // Only the first character is checked strictly, so ".5" is refused here. After it, digits,
  // signs, dots and exponent letters are taken in any order, and StrToFloatWithDot gets the whole
  // run: "1.5e-3,x" yields "1.5e-3", and "1-2" yields "1-2".
  std::string ReadFloatText()
  {
    if (DataEnded() || !(D() == '+' || D() == '-' || IsDigit(D())))
      Fail(zelmar::Format("float not found in data '%s' on position %d", {FData, static_cast<Integer>(DI)}));
    const std::size_t Start = DI++;
    while (!DataEnded() &&
           (IsDigit(D()) || D() == '+' || D() == '-' || D() == '.' || D() == 'e' || D() == 'E'))
      ++DI;
    return std::string(FData.substr(Start - 1, DI - Start));
  }

  // Stops only at whitespace or the end of the data, whatever literal follows in the format:
  // "%s,%d" on "ab,5" puts all of "ab,5" into the string. The result is empty when DI is already
  // on whitespace.
  std::string ReadWord()
  {
    const std::size_t Start = DI;
    while (!DataEnded() && !IsWhite(D()))
      ++DI;
    return std::string(FData.substr(Start - 1, DI - Start));
  }

  // The target is checked before data is consumed and written only after the conversion succeeded,
  // so an error leaves it unchanged. N moves last to stay equal to the number of targets written.
  void ReadInteger(TDeformatTarget::TKind Kind)
  {
    const TDeformatTarget &T = Target(Kind);
    const Integer Value = StrToInt32(ReadIntegerText());
    // The text is read as a signed number first, so "-1" is stored as 4294967295 and "3000000000"
    // raises.
    if (Kind == TDeformatTarget::TKind::Cardinal)
      *static_cast<Cardinal *>(T.Pointer()) = static_cast<Cardinal>(Value);
    else
      *static_cast<Integer *>(T.Pointer()) = Value;
    ++N;
  }

  void ReadFloat(TDeformatTarget::TKind Kind)
  {
    const TDeformatTarget &T = Target(Kind);
    const Extended Value = StrToFloatWithDot(ReadFloatText());
    // The text is converted once at the widest type and narrowed only when stored. The default
    // case is Extended, the one other kind that callers pass.
    switch (Kind) {
    case TDeformatTarget::TKind::Single:
      *static_cast<Single *>(T.Pointer()) = NarrowFloat<Single>(Value);
      break;
    case TDeformatTarget::TKind::Double:
      *static_cast<Double *>(T.Pointer()) = NarrowFloat<Double>(Value);
      break;
    default:
      *static_cast<Extended *>(T.Pointer()) = Value;
      break;
    }
    ++N;
  }

  void ReadString()
  {
    const TDeformatTarget &T = Target(TDeformatTarget::TKind::String);
    *static_cast<std::string *>(T.Pointer()) = ReadWord();
    ++N;
  }

  // Must run between stepping over a "%" and the next F(), or a format ending in "%" would be
  // indexed past its end.
  void CheckFormatNotEnded() const
  {
    if (FI > FFormat.size())
      Fail("Unexpected end of format : " + Quoted(FFormat));
  }

  void Directive();
  void TypedDirective();
};

void TParser::TypedDirective()
{
  // FI is on the "." that opens the type name.
  ++FI;
  const std::size_t NameStart = FI;
  // find counts from 0 and FI from 1. For "%.single." NameStart is 3, the search starts at index 2
  // and Close is 8; the name is the 6 characters from index 2, and FI becomes 10, just behind the
  // closing dot.
  const std::size_t Close = FFormat.find('.', NameStart - 1);
  if (Close == std::string_view::npos)
    Fail("type specifier incorrect in  format '" + std::string(FFormat) + "'");
  const std::string Name(FFormat.substr(NameStart - 1, Close - (NameStart - 1)));
  FI = Close + 2;
  using K = TDeformatTarget::TKind;
  // The comparison is exact, so "Single" or an empty name ends in the error below.
  if (Name == "single")
    ReadFloat(K::Single);
  else if (Name == "double")
    ReadFloat(K::Double);
  else if (Name == "extended")
    ReadFloat(K::Extended);
  else if (Name == "integer")
    ReadInteger(K::Integer);
  else if (Name == "cardinal")
    ReadInteger(K::Cardinal);
  else
    Fail("Incorrect type specifier " + Quoted(Name));
}

void TParser::Directive()
{
  // FI is on the "%".
  ++FI;
  CheckFormatNotEnded();
  // A number that does not convert, such as "99999999999" for "%d", raises EConvertError, which
  // becomes EDeformatError here. Errors from Fail already have that type and pass this handler
  // untouched.
  try {
    switch (F()) {
    case '%':
      // "%%" compares the second "%" with the data like any literal; Run calls Directive only
      // while data is left, so D() is valid.
      MatchLiteral();
      break;
    case 'd':
      ++FI;
      ReadInteger(TDeformatTarget::TKind::Integer);
      break;
    case 'f':
      ++FI;
      ReadFloat(TDeformatTarget::TKind::Extended);
      break;
    case 's':
      ++FI;
      ReadString();
      break;
    case '.':
      TypedDirective();
      break;
    default:
      Fail("incorrect format specifier after " + Quoted("%") + " sign : '" + std::string(FFormat) + "'");
    }
  } catch (const EConvertError &E) {
    throw EDeformatError("convert error - " + E.Message());
  }
}

Integer TParser::Run()
{
  if (FRelaxed)
    SkipDataWhite();
  while (FI <= FFormat.size()) {
    // Data ending first is no error; the count tells how far the parse got. A pending "%s" still
    // counts, with an empty string: on "5", "%d%s" returns 2 but "%d%d" returns 1. Literal text
    // left in the format is not compared.
    if (DataEnded()) {
      if (F() == '%') {
        ++FI;
        CheckFormatNotEnded();
        if (F() == 's') {
          *static_cast<std::string *>(Target(TDeformatTarget::TKind::String).Pointer()) = std::string();
          ++N;
        }
      }
      return N;
    }
    // One whitespace character in the data is enough for a whole run in the format, and both runs
    // are then skipped, whatever their lengths. Without FRelaxed, whitespace goes to MatchLiteral
    // and must agree character by character.
    if (FRelaxed && IsWhite(F())) {
      if (!IsWhite(D()))
        Fail("Whitespace not found in data " + Quoted(FData) + " as requested by format " + Quoted(FFormat));
      while (FI <= FFormat.size() && IsWhite(F()))
        ++FI;
      SkipDataWhite();
      continue;
    }
    if (F() != '%')
      MatchLiteral();
    else
      Directive();
  }
  // Without this skip, "5 " would be reported as too long for "%d".
  if (FRelaxed)
    SkipDataWhite();
  if (!DataEnded())
    Fail(zelmar::Format("data '%s' too long - unexpected end of format '%s'", {FData, FFormat}));
  return N;
}

} // namespace

// ---------------------------------------------------------------------------
// ParseFormatted

Integer TryParseFormatted(std::string_view Data, std::string_view Format, TDeformatTargets Targets,
                          bool IgnoreCase, bool RelaxedWhitespace)
{
  return TParser(Data, Format, Targets, IgnoreCase, RelaxedWhitespace).Run();
}

Integer TryParseFormatted(std::string_view Data, std::string_view Format,
                          std::initializer_list<TDeformatTarget> Targets, bool IgnoreCase,
                          bool RelaxedWhitespace)
{
  // The span points into the array behind the initializer list, which lives until this call has
  // returned.
  return TryParseFormatted(Data, Format, TDeformatTargets(Targets.begin(), Targets.size()), IgnoreCase,
                           RelaxedWhitespace);
}

void ParseFormatted(std::string_view Data, std::string_view Format, TDeformatTargets Targets, bool IgnoreCase,
                    bool RelaxedWhitespace)
{
  const Integer Filled = TryParseFormatted(Data, Format, Targets, IgnoreCase, RelaxedWhitespace);
  // The count also falls short when Format has fewer directives than there are targets. The
  // parameter Format hides the function of that name, hence the qualified call.
  if (static_cast<std::size_t>(Filled) < Targets.size())
    throw EDeformatError(
        zelmar::Format("Unexpected end of Data (%s) - format (%s) not fully evaluated", {Data, Format}));
}

void ParseFormatted(std::string_view Data, std::string_view Format,
                    std::initializer_list<TDeformatTarget> Targets, bool IgnoreCase, bool RelaxedWhitespace)
{
  ParseFormatted(Data, Format, TDeformatTargets(Targets.begin(), Targets.size()), IgnoreCase,
                 RelaxedWhitespace);
}

// ---------------------------------------------------------------------------
// ReplacePercentPatterns

std::string ReplacePercentPatterns(std::string_view Format, std::span<const TPercentReplacement> Replacements,
                                   Integer &ReplacementsDone, bool ErrorOnUnknown, char PercentChar,
                                   bool IgnoreCase)
{
  std::string Result;
  ReplacementsDone = 0;
  auto UnknownMessage = [&](const std::string &Sequence) {
    return "Unknown format pattern in format " + Quoted(Format) + ", wrong sequence is : " + Sequence;
  };
  std::size_t Pos = 0;
  while (Pos < Format.size()) {
    const std::size_t P = Format.find(PercentChar, Pos);
    if (P == std::string_view::npos) {
      Result += Format.substr(Pos);
      break;
    }
    Result += Format.substr(Pos, P - Pos);
    // A PercentChar in last place has no partner, so it is handled before Format[P + 1] is read.
    if (P + 1 == Format.size()) {
      if (ErrorOnUnknown)
        throw EUnknownPercentFormat(
            UnknownMessage(std::string(1, PercentChar) + " at the end of the format string"));
      Result += PercentChar;
      break;
    }
    const char Ch = Format[P + 1];
    // Tested before the table, so an entry whose Pattern is PercentChar itself is never used. A
    // doubled character does not add to ReplacementsDone.
    if (Ch == PercentChar) {
      Result += PercentChar;
    } else {
      const TPercentReplacement *Found = nullptr;
      for (const TPercentReplacement &R : Replacements)
        if (IgnoreCase ? AsciiLowerChar(R.Pattern) == AsciiLowerChar(Ch) : R.Pattern == Ch) {
          Found = &R;
          break;
        }
      if (Found) {
        Result += Found->Replacement;
        ++ReplacementsDone;
      } else {
        if (ErrorOnUnknown)
          throw EUnknownPercentFormat(UnknownMessage(std::string{PercentChar, Ch}));
        Result += PercentChar;
        Result += Ch;
      }
    }
    // Scanning resumes in Format behind the pair, so inserted text is not searched for patterns.
    // With 'n' mapped to "X", "a%nb%%" becomes "aXb%" with one replacement.
    Pos = P + 2;
  }
  return Result;
}

std::string ReplacePercentPatterns(std::string_view Format, std::span<const TPercentReplacement> Replacements,
                                   bool ErrorOnUnknown, char PercentChar, bool IgnoreCase)
{
  // Needs no initial value, since the called overload zeroes it before use.
  Integer Ignored;
  return ReplacePercentPatterns(Format, Replacements, Ignored, ErrorOnUnknown, PercentChar, IgnoreCase);
}

// ---------------------------------------------------------------------------
// Counter patterns

namespace {

// Counter zero-filled to the width written by Digits (a digit run), capped.
std::string CounterText(Integer Counter, std::string_view Digits)
{
  // The digit run itself must fit an Integer, otherwise EConvertError goes up to the caller; the
  // cap applies after that, so "500" gives width 32.
  const Integer Width = StrToInt32(std::string(Digits));
  return IntToStrZeroPad(Counter, std::min(Width, MaxCounterPatternWidth));
}

} // namespace

std::string FormatCounterPattern(std::string_view S, Integer Counter, bool AllowOldPercentSyntax,
                                 Integer &ReplacementsDone)
{
  static constexpr std::string_view Opening = "@counter(";
  ReplacementsDone = 0;
  if (S.empty())
    return {};
  std::string Result;
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    const std::size_t At = S.find(Opening, Pos);
    if (At == std::string_view::npos) {
      Result += S.substr(Pos);
      break;
    }
    // For "f_@counter(4).png" and counter 7, At is 2, DigitsStart 11 and DigitsEnd 12, where the
    // ")" stands; the result is "f_0007.png".
    const std::size_t DigitsStart = At + Opening.size();
    std::size_t DigitsEnd = DigitsStart;
    while (DigitsEnd < S.size() && IsDigit(S[DigitsEnd]))
      ++DigitsEnd;
    // At least one digit and the closing parenthesis are required, so "@counter()" and
    // "@counter(4" stay as text.
    if (DigitsEnd > DigitsStart && DigitsEnd < S.size() && S[DigitsEnd] == ')') {
      Result += S.substr(Pos, At - Pos);
      Result += CounterText(Counter, S.substr(DigitsStart, DigitsEnd - DigitsStart));
      ++ReplacementsDone;
      Pos = DigitsEnd + 1;
    } else {
      // Not a pattern here; a later "@counter(" may still start one.
      Result += S.substr(Pos, At + 1 - Pos);
      // Only the "@" is passed over, so the search can find an opening inside the rejected text's
      // tail: "@counter(@counter(2)" with counter 5 gives "@counter(05".
      Pos = At + 1;
    }
  }
  // One replaced "@counter" pattern keeps the older syntax off, so a "%d" beside it stays as it
  // is. The fallback starts again from S and sets the count anew.
  if (ReplacementsDone == 0 && AllowOldPercentSyntax)
    return FormatCounterPercent(S, Counter, ReplacementsDone);
  return Result;
}

std::string FormatCounterPattern(std::string_view S, Integer Counter, bool AllowOldPercentSyntax)
{
  Integer Ignored;
  return FormatCounterPattern(S, Counter, AllowOldPercentSyntax, Ignored);
}

std::string FormatCounterPercent(std::string_view S, Integer Counter, Integer &ReplacementsDone)
{
  std::string Result;
  ReplacementsDone = 0;
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    const std::size_t P = S.find('%', Pos);
    if (P == std::string_view::npos) {
      Result += S.substr(Pos);
      break;
    }
    Result += S.substr(Pos, P - Pos);
    if (P + 1 == S.size()) {
      Result += '%';
      break;
    }
    const char Next = S[P + 1];
    // Becomes a single "%" without being counted, so the text can change while ReplacementsDone
    // stays 0.
    if (Next == '%') {
      Result += '%';
      Pos = P + 2;
    } else if (Next == 'd') {
      Result += std::to_string(Counter);
      ++ReplacementsDone;
      Pos = P + 2;
    } else if (!IsDigit(Next)) {
      // An unknown pair is copied whole, and the scan goes on behind its second character.
      Result += '%';
      Result += Next;
      Pos = P + 2;
    } else {
      std::size_t DigitsEnd = P + 1;
      while (DigitsEnd < S.size() && IsDigit(S[DigitsEnd]))
        ++DigitsEnd;
      const std::string_view Digits = S.substr(P + 1, DigitsEnd - (P + 1));
      if (DigitsEnd < S.size() && S[DigitsEnd] == 'd') {
        Result += CounterText(Counter, Digits);
        ++ReplacementsDone;
      } else {
        // "%", the digits and the character after them (if any) pass unchanged.
        Result += S.substr(P, std::min(DigitsEnd + 1, S.size()) - P);
      }
      // The character after the digits is consumed even when it is "%", so "%5%d" comes out
      // unchanged. At the end of the text Pos lands past S.size() and the loop stops.
      Pos = DigitsEnd + 1;
    }
  }
  return Result;
}

bool HasCounterPattern(std::string_view S, bool AllowOldPercentSyntax)
{
  // Text with only the older syntax, such as "f%4d.png", is answered false here. Once "@counter"
  // occurs, a "%d" can still count through the fallback: "@counter%d" is true when the older
  // syntax is allowed.
  if (S.find("@counter") == std::string_view::npos)
    return false;
  Integer ReplacementsDone;
  // Only the count matters, so the counter value 0 is arbitrary and the text is dropped.
  FormatCounterPattern(S, 0, AllowOldPercentSyntax, ReplacementsDone);
  return ReplacementsDone > 0;
}

} // namespace zelmar
