#include "engine/x3d/fields/x3d_lexer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/x3d/fields/x3d_names.h"

namespace zelmar {

bool LogLexerTokens = false;

namespace {

// Character classes of the current dialect, one byte of flags per byte value.
enum : Byte {
  ccWhite = 1,
  ccName = 2,
  ccNameFirst = 4,
  ccDigit = 8,
  ccHexDigit = 16,
};

// Dialects in which a keyword is recognised.
enum : Byte { dlVrml1 = 1, dlVrml2 = 2, dlX3D = 4 };

struct TKeywordInfo {
  const char *Text;
  Byte Dialects;
};

constexpr TKeywordInfo Keywords[X3DKeywordCount] = {
    {"DEF", dlVrml1 | dlVrml2 | dlX3D},
    {"EXTERNPROTO", dlVrml2 | dlX3D},
    {"FALSE", dlVrml1 | dlVrml2 | dlX3D},
    {"IS", dlVrml2 | dlX3D},
    {"NULL", dlVrml2 | dlX3D},
    {"PROTO", dlVrml2 | dlX3D},
    {"ROUTE", dlVrml2 | dlX3D},
    {"TO", dlVrml2 | dlX3D},
    {"TRUE", dlVrml1 | dlVrml2 | dlX3D},
    {"USE", dlVrml1 | dlVrml2 | dlX3D},
    {"eventIn", dlVrml2},
    {"eventOut", dlVrml2},
    {"exposedField", dlVrml2},
    {"field", dlVrml2},
    {"AS", dlVrml2 | dlX3D},
    {"EXPORT", dlVrml2 | dlX3D},
    {"IMPORT", dlVrml2 | dlX3D},
    {"COMPONENT", dlX3D},
    {"META", dlVrml2 | dlX3D},
    {"PROFILE", dlX3D},
    {"UNIT", dlX3D},
    {"inputOnly", dlX3D},
    {"outputOnly", dlX3D},
    {"inputOutput", dlX3D},
    {"initializeOnly", dlX3D},
};

constexpr size_t KeywordLength(const char *Text)
{
  size_t n = 0;
  while (Text[n])
    ++n;
  return n;
}

constexpr std::array<size_t, X3DKeywordCount> MakeKeywordLengths()
{
  std::array<size_t, X3DKeywordCount> Result{};
  for (Integer k = 0; k < X3DKeywordCount; ++k)
    Result[size_t(k)] = KeywordLength(Keywords[k].Text);
  return Result;
}

constexpr std::array<size_t, X3DKeywordCount> KeywordLengths = MakeKeywordLengths();
constexpr size_t MaxKeywordLength = 14; // "initializeOnly"

/* A peek-character stream over memory the caller keeps alive: the whole text is the
   window, nothing is copied. */
class TTextPeekCharStream : public TPeekCharStream {
  ZELMAR_CLASS_NAME(TTextPeekCharStream)
public:
  explicit TTextPeekCharStream(std::string_view Text) : TPeekCharStream(nullptr, false), FSize(Text.size())
  {
    const Byte *Begin = reinterpret_cast<const Byte *>(Text.data());
    SetWindow(Begin, Begin + Text.size(), 0);
  }
  Int64 Read(void *Buffer, Int64 Count) override
  {
    const Int64 N = std::min<Int64>(Count, FEnd - FCur);
    if (N <= 0)
      return 0;
    std::memcpy(Buffer, FCur, static_cast<size_t>(N));
    FCur += N;
    return N;
  }
  Int64 Size() override { return static_cast<Int64>(FSize); }

protected:
  Integer PeekCharSlow() override { return -1; }
  Integer ReadCharSlow() override { return -1; }

private:
  size_t FSize;
};

bool StartsWithIgnoringCase(std::string_view S, std::string_view Prefix)
{
  if (S.size() < Prefix.size())
    return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    char a = S[i], b = Prefix[i];
    if (a >= 'a' && a <= 'z')
      a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
      b = static_cast<char>(b - 'a' + 'A');
    if (a != b)
      return false;
  }
  return true;
}

bool IsSignatureWhiteSpace(char C)
{
  return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

/* Decimal digits to a 32-bit integer, raising EConvertError like the general conversion. */
Integer SignatureNumber(std::string_view Digits)
{
  Integer Value = 0;
  const auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  if (Digits.empty() || R.ec != std::errc() || R.ptr != Digits.data() + Digits.size())
    throw EConvertError("\"" + std::string(Digits) + "\" is an invalid integer");
  return Value;
}

std::string InvalidIntegerMessage(std::string_view Text)
{
  return "\"" + std::string(Text) + "\" is an invalid integer";
}

std::string InvalidFloatMessage(std::string_view Text)
{
  return "\"" + std::string(Text) + "\" is an invalid float";
}

/* Converts decimal float text (an optional sign, digits, "." and an exponent): the
   nearest double, or, outside the double range, the extended value (Extended true). */
bool ConvertFloat(std::string_view Text, Double &D, Extended &L, bool &IsExtended)
{
  const char *First = Text.data();
  const char *Last = First + Text.size();
  if (First < Last && *First == '+')
    ++First;
  if (First == Last)
    return false;
  const auto R = std::from_chars(First, Last, D, std::chars_format::general);
  if (R.ptr != Last)
    return false;
  IsExtended = false;
  if (R.ec == std::errc())
    return true;
  if (R.ec != std::errc::result_out_of_range)
    return false;
  const auto R2 = std::from_chars(First, Last, L, std::chars_format::general);
  if (R2.ptr != Last || (R2.ec != std::errc() && R2.ec != std::errc::result_out_of_range))
    return false;
  if (R2.ec == std::errc::result_out_of_range) {
    // Beyond even the extended range: infinity or zero with the text's sign.
    const size_t e = Text.find_first_of("eE");
    const bool Huge = e != std::string_view::npos && Text.find('-', e) == std::string_view::npos;
    L = Huge ? std::numeric_limits<Extended>::infinity() : 0.0L;
    if (*First == '-')
      L = -L;
  }
  IsExtended = true;
  return true;
}

/* Reads bytes from the stream one at a time, collecting them in Text. */
struct TStreamReader {
  TPeekCharStream &S;
  std::string &Text;
  Integer Peek() { return S.PeekChar(); }
  void Take() { Text.push_back(static_cast<char>(S.ReadChar())); }
};

/* The number grammar, from its first byte (a sign, a digit or a period; with
   PeriodTaken the period is already taken): the integer part (the first byte and its
   digits), then "x" and hexadecimal digits after exactly "0", "-0" or "+0", or a
   fraction and an exponent ("e" or "E", exactly one byte, digits). Collects the
   number's bytes from the stream; ScanNumber below then reads them. */
template <class TReader> void CollectNumber(TReader &R, const Byte *CharClass, bool PeriodTaken)
{
  const auto Digits = [&](Byte Class) {
    for (Integer c = R.Peek(); c >= 0 && (CharClass[c] & Class); c = R.Peek())
      R.Take();
  };
  bool Fraction = PeriodTaken;
  if (!Fraction) {
    const Integer First = R.Peek();
    R.Take();
    if (First == '.')
      Fraction = true;
    else {
      const Integer Second = R.Peek();
      Digits(ccDigit);
      const Integer Next = R.Peek();
      if (Next == 'x' && ((R.Text.size() == 1 && First == '0') ||
                          (R.Text.size() == 2 && (First == '-' || First == '+') && Second == '0'))) {
        R.Take();
        Digits(ccHexDigit);
        return;
      }
      if (Next == '.') {
        R.Take();
        Fraction = true;
      } else if (Next != 'e' && Next != 'E')
        return;
    }
  }
  if (Fraction) {
    Digits(ccDigit);
    const Integer Next = R.Peek();
    if (Next != 'e' && Next != 'E')
      return;
  }
  R.Take(); // the "e"
  if (R.Peek() < 0)
    return;
  R.Take(); // exactly one byte: the sign or the first digit
  Digits(ccDigit);
}

enum TNumberKind { nkInteger, nkHex, nkFloat, nkEndInExponent };

/* What ScanNumber found. Mantissa holds the decimal digits (integer part and fraction)
   and Exponent10 the power of ten to apply to it; Exact is false when there were more
   than 19 digits (Mantissa then holds nothing of use) or an exponent too long to hold. */
struct TNumberScan {
  TNumberKind Kind;
  size_t Length;
  size_t HexStart;
  bool Negative;
  bool Exact;
  std::uint64_t Mantissa;
  Integer Exponent10;
};

/* A decimal digit: the ccDigit class of every character class table. */
[[gnu::always_inline]] inline bool IsDecimalDigit(Byte c)
{
  return Byte(c - '0') < 10;
}

/* Scans the number grammar of CollectNumber over the bytes [P, E). When the number
   may go on past E and the input does not end there (AtEnd false) it returns false
   and the caller reads the number from the stream. */
[[gnu::always_inline]] inline bool ScanNumber(const Byte *P, const Byte *E, bool AtEnd, const Byte *CharClass,
                                              TNumberScan &R)
{
  const Byte *const Start = P;
  // The byte at P, -1 at the end of the input; Overflow when past E but not at the end.
#define ZELMAR_PEEK(c)                                                                                       \
  if (P < E) [[likely]]                                                                                      \
    c = *P;                                                                                                  \
  else if (AtEnd)                                                                                            \
    c = -1;                                                                                                  \
  else                                                                                                       \
    return false;
  Integer c;
  // Digits accumulate with wrap-around: past 19 of them Exact is false and the value unused.
  std::uint64_t Mantissa = 0;
  const auto Digits = [&]() __attribute__((always_inline))
  {
    const Byte *const First = P;
    while (P < E && IsDecimalDigit(*P)) {
      Mantissa = Mantissa * 10 + std::uint64_t(*P - '0');
      ++P;
    }
    return static_cast<Integer>(P - First);
  };
  const Integer First = *P++;
  R.Negative = First == '-';
  bool Fraction = First == '.';
  Integer IntegerDigits = 0;
  if (!Fraction) {
    if (IsDecimalDigit(static_cast<Byte>(First))) {
      Mantissa = std::uint64_t(First - '0');
      IntegerDigits = 1;
    }
    IntegerDigits += Digits();
    ZELMAR_PEEK(c)
    if (c == 'x' && ((P - Start == 1 && First == '0') ||
                     (P - Start == 2 && (First == '-' || First == '+') && Start[1] == '0'))) {
      ++P;
      R.HexStart = static_cast<size_t>(P - Start);
      for (;;) {
        ZELMAR_PEEK(c)
        if (c < 0 || !(CharClass[c] & ccHexDigit))
          break;
        ++P;
      }
      R.Kind = nkHex;
      R.Length = static_cast<size_t>(P - Start);
      return true;
    }
    if (c == '.') {
      ++P;
      Fraction = true;
    } else if (c != 'e' && c != 'E') {
      R.Kind = nkInteger;
      R.Length = static_cast<size_t>(P - Start);
      R.Exact = IntegerDigits > 0 && IntegerDigits <= 18;
      R.Mantissa = Mantissa;
      R.Exponent10 = 0;
      return true;
    }
  }
  Integer FractionDigits = 0;
  if (Fraction) {
    FractionDigits = Digits();
    ZELMAR_PEEK(c)
    if (c != 'e' && c != 'E') {
      const Integer AllDigits = IntegerDigits + FractionDigits;
      R.Kind = nkFloat;
      R.Length = static_cast<size_t>(P - Start);
      R.Exact = AllDigits > 0 && AllDigits <= 19;
      R.Mantissa = Mantissa;
      R.Exponent10 = -FractionDigits;
      return true;
    }
  }
  const Integer AllDigits = IntegerDigits + FractionDigits;
  bool Exact = AllDigits > 0 && AllDigits <= 19;
  ++P; // the "e"
  ZELMAR_PEEK(c)
  if (c < 0) {
    R.Kind = nkEndInExponent;
    R.Length = static_cast<size_t>(P - Start);
    return true;
  }
  ++P; // exactly one byte: the sign or the first digit
  bool ExponentNegative = false;
  Integer Exponent = 0, ExponentDigits = 0;
  if (c == '-' || c == '+')
    ExponentNegative = c == '-';
  else if (c >= '0' && c <= '9') {
    Exponent = c - '0';
    ExponentDigits = 1;
  } else
    Exact = false; // not a number: the conversion reports it
  for (;;) {
    ZELMAR_PEEK(c)
    if (c < 0 || !(CharClass[c] & ccDigit))
      break;
    if (Exponent < 100000)
      Exponent = Exponent * 10 + (c - '0');
    ++ExponentDigits;
    ++P;
  }
#undef ZELMAR_PEEK
  R.Kind = nkFloat;
  R.Length = static_cast<size_t>(P - Start);
  R.Exact = Exact && ExponentDigits > 0 && Exponent < 100000;
  R.Mantissa = Mantissa;
  R.Exponent10 = (ExponentNegative ? -Exponent : Exponent) - FractionDigits;
  return true;
}

/* Powers of ten that doubles hold exactly. */
constexpr double ExactPowersOf10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/* A scanned float whose mantissa and power of ten doubles hold exactly: one correctly
   rounded operation then gives the nearest double, as the full conversion would. */
[[gnu::always_inline]] inline bool ExactFloat(const TNumberScan &N, double &Value)
{
  if (!(N.Exact && N.Mantissa <= (std::uint64_t(1) << 53) && N.Exponent10 >= -22 && N.Exponent10 <= 22))
    return false;
  double V = static_cast<double>(N.Mantissa);
  V = N.Exponent10 < 0 ? V / ExactPowersOf10[-N.Exponent10] : V * ExactPowersOf10[N.Exponent10];
  Value = N.Negative ? -V : V;
  return true;
}

} // namespace

// Rounding ---------------------------------------------------------------------------

namespace {

/* Rounds to T with overflow to infinity from Limit (the largest finite value plus half
   of its unit in the last place) on. */
template <class T> T RoundExtended(Extended Value)
{
  constexpr Extended Max = std::numeric_limits<T>::max();
  if (Value > Max || Value < -Max) {
    const Extended HalfUlp =
        std::ldexp(Extended(1), std::numeric_limits<T>::max_exponent - std::numeric_limits<T>::digits - 1);
    const bool Inf = Value >= Max + HalfUlp || Value <= -(Max + HalfUlp);
    const T Magnitude = Inf ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
    return Value < 0 ? -Magnitude : Magnitude;
  }
  return static_cast<T>(Value);
}

} // namespace

Single ExtendedToSingle(Extended Value)
{
  return RoundExtended<Single>(Value);
}

Double ExtendedToDouble(Extended Value)
{
  return RoundExtended<Double>(Value);
}

Single DoubleToSingleOutOfRange(Double Value)
{
  return RoundExtended<Single>(Value);
}

// Token and keyword texts -------------------------------------------------------

std::string TokenDescription(TX3DToken Token)
{
  switch (Token) {
  case vtKeyword:
    return "keyword";
  case vtName:
    return "name";
  case vtOpenCurlyBracket:
    return "\"{\"";
  case vtCloseCurlyBracket:
    return "\"}\"";
  case vtOpenSqBracket:
    return "\"[\"";
  case vtCloseSqBracket:
    return "\"]\"";
  case vtOpenBracket:
    return "\"(\"";
  case vtCloseBracket:
    return "\")\"";
  case vtBar:
    return "\"|\"";
  case vtComma:
    return "\",\"";
  case vtPeriod:
    return "\".\"";
  case vtColon:
    return "\":\"";
  case vtFloat:
    return "float";
  case vtInteger:
    return "integer";
  case vtString:
    return "string";
  case vtEnd:
    return "end of stream";
  }
  return "unknown token";
}

const char *KeywordText(TX3DKeyword Keyword)
{
  return Keywords[Keyword].Text;
}

// Exceptions ------------------------------------------------------------------------

EX3DClassicReadError::EX3DClassicReadError(const TX3DLexer &Lexer, const std::string &Message)
    : EX3DClassicReadError(Lexer.Stream().DataPosition(), Message, Lexer.Url())
{
}

EX3DClassicReadError::EX3DClassicReadError(Int64 Line, Int64 Column, const std::string &Message,
                                           const std::string &Url)
    : EX3DClassicReadError(TDataPosition::AtLine(Line, Column), Message, Url)
{
}

EX3DClassicReadError::EX3DClassicReadError(const TDataPosition &Position, const std::string &Message,
                                           const std::string &Url)
    : EX3DError(FormatWithDot("Error at line %d column %d: ", {Position.Line, Position.Column}) + Message,
                Url, Position)
{
}

// TX3DLexer -------------------------------------------------------------------------

TX3DLexer::TX3DLexer(TOwnedOrBorrowed<TPeekCharStream> Stream) : FStream(std::move(Stream))
{
  ReadSignature();
  InitCharClasses();
  NextToken();
}

TX3DLexer::TX3DLexer(TOwnedOrBorrowed<TPeekCharStream> Stream, const TX3DVersion &Version)
    : FStream(std::move(Stream)), FVersion(Version)
{
  InitCharClasses();
  NextToken();
}

TX3DLexer::TX3DLexer(std::string_view Text, const TX3DVersion &Version)
    : FTextStream(std::make_unique<TTextPeekCharStream>(Text)), FStream(*FTextStream), FVersion(Version),
      FWindowIsAll(true)
{
  InitCharClasses();
  NextToken();
}

TX3DLexer::~TX3DLexer() = default;

void TX3DLexer::RaiseLexerError(const std::string &Message) const
{
  throw EX3DLexerError(*this, Message);
}

void TX3DLexer::ReadSignature()
{
  TPeekCharStream &S = *FStream;
  // The line up to its first LF or CR (not consumed), at most MaxX3DSignatureLineLength bytes.
  std::string Line;
  bool LineEnd = false;
  while (!LineEnd && Line.size() < size_t(MaxX3DSignatureLineLength)) {
    const std::span<const Byte> W = S.Window();
    if (W.empty())
      break;
    size_t n = std::min(W.size(), size_t(MaxX3DSignatureLineLength) - Line.size());
    for (size_t i = 0; i < n; ++i)
      if (W[i] == '\n' || W[i] == '\r') {
        n = i;
        LineEnd = true;
        break;
      }
    Line.append(reinterpret_cast<const char *>(W.data()), n);
    S.Consume(static_cast<Int64>(n));
  }
  if (Line.size() < 2)
    RaiseLexerError("Unexpected end of file on the signature line");
  if (Byte(Line[0]) == 0x1F && Byte(Line[1]) == 0x8B)
    throw EGzipCompressed("Stream is compressed by gzip");
  if (!LineEnd && Line.size() >= size_t(MaxX3DSignatureLineLength))
    RaiseLexerError("VRML signature error : unrecognized signature");
  if (S.ReadChar() < 0)
    RaiseLexerError("Unexpected end of file on the 1st line");

  std::string_view L = Line;
  if (L.substr(0, 3) == "\xEF\xBB\xBF")
    L.remove_prefix(3);
  const auto CheckEncoding = [&](std::string_view Rest) {
    size_t i = 0;
    while (i < Rest.size() && IsSignatureWhiteSpace(Rest[i]))
      ++i;
    size_t j = i;
    while (j < Rest.size() && !IsSignatureWhiteSpace(Rest[j]))
      ++j;
    if (Rest.substr(i, j - i) != "utf8")
      RaiseLexerError("VRML 2.0 / X3D incorrect signature: only utf8 encoding supported");
  };

  if (StartsWithIgnoringCase(L, "#Inventor ")) {
    const std::string_view Rest = L.substr(10);
    if (!StartsWithIgnoringCase(Rest, "V1.0 ascii")) {
      size_t n = Rest.size();
      while (n > 0 && Byte(Rest[n - 1]) <= ' ')
        --n;
      RaiseLexerError(FormatWithDot(
          "Inventor format detected, version \"%s\", but only Inventor 1.0 ascii files are supported",
          {Rest.substr(0, n)}));
    }
    FVersion = {0, 0};
  } else if (StartsWithIgnoringCase(L, "#VRML V1.0 ")) {
    if (!StartsWithIgnoringCase(L.substr(11), "ascii"))
      RaiseLexerError("Wrong VRML 1.0 signature: VRML 1.0 files must have \"ascii\" encoding");
    FVersion = {1, 0};
  } else if (StartsWithIgnoringCase(L, "#VRML Draft #2 V2.0 ")) {
    CheckEncoding(L.substr(20));
    FVersion = {2, 0};
  } else if (StartsWithIgnoringCase(L, "#VRML V2.0 ")) {
    CheckEncoding(L.substr(11));
    FVersion = {2, 0};
  } else if (StartsWithIgnoringCase(L, "#X3D ")) {
    std::string_view Rest = L.substr(5);
    const std::string Prefix = "Inventor / VRML / X3D Incorrect signature: ";
    size_t i = 0;
    while (i < Rest.size() && IsSignatureWhiteSpace(Rest[i]))
      ++i;
    if (i >= Rest.size() || Rest[i] != 'V')
      RaiseLexerError(Prefix + "Expected \"V\" and version number");
    ++i;
    const auto DigitRun = [&] {
      const size_t Start = i;
      while (i < Rest.size() && Rest[i] >= '0' && Rest[i] <= '9')
        ++i;
      return Rest.substr(Start, i - Start);
    };
    TX3DVersion V;
    try {
      V.Major = SignatureNumber(DigitRun());
    } catch (const EConvertError &E) {
      RaiseLexerError(Prefix + "Incorrect major version number: " + E.Message());
    }
    if (i >= Rest.size() || Rest[i] != '.')
      RaiseLexerError(Prefix + "Expected \".\" between major and minor version number");
    ++i;
    try {
      V.Minor = SignatureNumber(DigitRun());
    } catch (const EConvertError &E) {
      RaiseLexerError(Prefix + "Incorrect minor version number: " + E.Message());
    }
    while (i < Rest.size() && IsSignatureWhiteSpace(Rest[i]))
      ++i;
    Rest.remove_prefix(i);
    if (V.Major < 3)
      RaiseLexerError("Wrong X3D major version number, should be >= 3");
    CheckEncoding(Rest);
    FVersion = V;
  } else
    RaiseLexerError("VRML signature error : unrecognized signature");
}

namespace {

/* The character classes of one dialect: VRML 1.0 (and Inventor), VRML 2.0, X3D. */
constexpr std::array<Byte, 256> MakeCharClasses(bool Vrml1, bool X3D)
{
  std::array<Byte, 256> Result{};
  for (Integer c = 0; c < 256; ++c) {
    Byte Class = 0;
    const bool NotName = c <= 31 || c == ' ' || c == '"' || c == '#' || c == '\'' || c == ',' || c == '.' ||
                         c == '[' || c == '\\' || c == ']' || c == '{' || c == '}' ||
                         (Vrml1 && (c == '(' || c == ')' || c == '|')) || (X3D && c == ':');
    if (!NotName) {
      Class |= ccName;
      if (c != '+' && c != '-' && !(c >= '0' && c <= '9'))
        Class |= ccNameFirst;
    }
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || (!Vrml1 && c == ','))
      Class |= ccWhite;
    if (c >= '0' && c <= '9')
      Class |= ccDigit | ccHexDigit;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
      Class |= ccHexDigit;
    Result[c] = Class;
  }
  return Result;
}

// Made at compile time: a lexer is made for every field value of the XML encoding.
constexpr std::array<Byte, 256> CharClassesVrml1 = MakeCharClasses(true, false);
constexpr std::array<Byte, 256> CharClassesVrml2 = MakeCharClasses(false, false);
constexpr std::array<Byte, 256> CharClassesX3D = MakeCharClasses(false, true);

} // namespace

// TX3DQuickValues ----------------------------------------------------------------------

[[gnu::always_inline]] inline bool TX3DQuickValues::SkipWhiteSpace()
{
  const Byte *P = reinterpret_cast<const Byte *>(FPos);
  const Byte *const E = reinterpret_cast<const Byte *>(FEnd);
  while (P < E && (CharClassesX3D[*P] & ccWhite))
    ++P;
  FPos = reinterpret_cast<const char *>(P);
  return P == E;
}

bool TX3DQuickValues::AtEnd()
{
  return SkipWhiteSpace();
}

namespace {

/* The usual forms of a number at P (after white space): an optional sign, digits and
   an optional fraction, with at most 18 digits (below 2^53 after the period too: one
   exact operation converts it), followed by white space or the end. P moves past it;
   false (P unchanged) for any other text. */
[[gnu::always_inline]] inline bool ReadUsualNumber(const Byte *&P, const Byte *const E, bool &IsInteger,
                                                   Int64 &Int, Double &Float)
{
  const Byte C = *P;
  const Byte *Q = P + (C == '-' || C == '+');
  std::uint64_t Mantissa = 0;
  const Byte *const IntegerStart = Q;
  while (Q < E && IsDecimalDigit(*Q)) {
    Mantissa = Mantissa * 10 + std::uint64_t(*Q - '0');
    ++Q;
  }
  const std::ptrdiff_t IntegerDigits = Q - IntegerStart;
  if (Q == E || (CharClassesX3D[*Q] & ccWhite)) {
    if (IntegerDigits > 0 && IntegerDigits <= 18) [[likely]] {
      IsInteger = true;
      Int = C == '-' ? -Int64(Mantissa) : Int64(Mantissa);
      P = Q;
      return true;
    }
  } else if (*Q == '.') {
    ++Q;
    const Byte *const FractionStart = Q;
    while (Q < E && IsDecimalDigit(*Q)) {
      Mantissa = Mantissa * 10 + std::uint64_t(*Q - '0');
      ++Q;
    }
    const std::ptrdiff_t FractionDigits = Q - FractionStart;
    const std::ptrdiff_t AllDigits = IntegerDigits + FractionDigits;
    if ((Q == E || (CharClassesX3D[*Q] & ccWhite)) && AllDigits > 0 && AllDigits <= 18 &&
        Mantissa <= (std::uint64_t(1) << 53)) [[likely]] {
      const double V = static_cast<double>(Mantissa) / ExactPowersOf10[FractionDigits];
      IsInteger = false;
      Float = C == '-' ? -V : V;
      P = Q;
      return true;
    }
  }
  return false;
}

/* A number read as the lexer's value for one item of type T (Single, Double or a
   32-bit integer); false for a float or an out-of-range integer read as an integer. */
template <class T>
[[gnu::always_inline]] inline bool ConvertNumber(bool IsInteger, Int64 Int, Double Float, T &Value)
{
  if constexpr (std::is_same_v<T, Single>)
    Value = IsInteger ? Single(Int) : DoubleToSingle(Float);
  else if constexpr (std::is_same_v<T, Double>)
    Value = IsInteger ? Double(Int) : Float;
  else {
    if (!IsInteger || Int < INT32_MIN || Int > INT32_MAX)
      return false;
    Value = static_cast<T>(Int);
  }
  return true;
}

} // namespace

[[gnu::always_inline]] inline bool TX3DQuickValues::ReadNumber(bool &IsInteger, Int64 &Int, Double &Float)
{
  const Byte *P = reinterpret_cast<const Byte *>(FPos);
  const Byte *const E = reinterpret_cast<const Byte *>(FEnd);
  while (P < E && (CharClassesX3D[*P] & ccWhite))
    ++P;
  if (P < E && ReadUsualNumber(P, E, IsInteger, Int, Float)) [[likely]] {
    FPos = reinterpret_cast<const char *>(P);
    return true;
  }
  FPos = reinterpret_cast<const char *>(P);
  return ReadOtherNumber(IsInteger, Int, Float);
}

/* Any other number, after the white space: the whole grammar. */
[[gnu::noinline]] bool TX3DQuickValues::ReadOtherNumber(bool &IsInteger, Int64 &Int, Double &Float)
{
  const Byte *const P = reinterpret_cast<const Byte *>(FPos);
  const Byte *const E = reinterpret_cast<const Byte *>(FEnd);
  if (P == E)
    return false;
  const Byte C = *P;
  if (!((CharClassesX3D[C] & ccDigit) || C == '-' || C == '+' || C == '.'))
    return false;
  TNumberScan N;
  ScanNumber(P, E, true, CharClassesX3D.data(), N); // the text ends at E: it always scans
  const Byte *const After = P + N.Length;
  if (After < E && !(CharClassesX3D[*After] & ccWhite))
    return false;
  if (N.Kind == nkInteger) {
    if (!N.Exact)
      return false;
    IsInteger = true;
    Int = N.Negative ? -Int64(N.Mantissa) : Int64(N.Mantissa);
  } else if (N.Kind == nkFloat) {
    if (!ExactFloat(N, Float))
      return false;
    IsInteger = false;
  } else
    return false;
  FPos = reinterpret_cast<const char *>(After);
  return true;
}

namespace {

/* Fractions Mantissa / Divisor for every Mantissa below Count, in type T as a number's
   own conversion makes them (the division of doubles, then the plain conversion): the
   values of "d.d" and "d.dd" by a load instead of a division. */
template <class T, size_t Count> constexpr std::array<T, Count> MakeShortFractions(double Divisor)
{
  std::array<T, Count> Result{};
  for (size_t I = 0; I < Count; ++I)
    Result[I] = static_cast<T>(static_cast<double>(I) / Divisor);
  return Result;
}
template <class T> constexpr std::array<T, 100> Tenths = MakeShortFractions<T, 100>(ExactPowersOf10[1]);
template <class T> constexpr std::array<T, 1000> Hundredths = MakeShortFractions<T, 1000>(ExactPowersOf10[2]);

/* The usual forms of a number at P (not at E, after white space) read straight into
   one item of type T (Single, Double or a 32-bit integer), with the value the
   general way gives: an optional sign, digits and for the floating types an optional
   fraction, followed by white space or the end; at most 18 digits for the floating
   types (below 2^53 with a fraction: one exact division converts it) and 9 for the
   integers (always in range). P moves past the number and the one white space
   character after it; false (P unchanged) for any other text. */
template <class T>
[[gnu::always_inline]] inline bool ReadUsualItem(const Byte *&P, const Byte *const E, T &Value)
{
  constexpr bool IsFloat = !std::is_same_v<T, std::int32_t>;
  constexpr size_t MaxDigits = IsFloat ? 18 : 9;
  const Byte First = *P;
  const Byte *Q = P;
  const Byte *IntegerStart = P;
  Byte C = First;
  // Digits accumulate with wrap-around: past the limit the value is not used. C is the
  // byte at Q while Q is not at the end.
  std::uint64_t Mantissa = 0;
  size_t IntegerDigits;
  if (unsigned(C - '0') <= 9) [[likely]] {
    // The commonest number of all ("0 1 0", "0 1 2 -1"): one digit and white space.
    Q = P + 1;
    if (Q == E) [[unlikely]] {
      Value = static_cast<T>(Integer(C - '0'));
      P = Q;
      return true;
    }
    if (CharClassesX3D[*Q] & ccWhite) {
      Value = static_cast<T>(Integer(C - '0'));
      P = Q + 1;
      return true;
    }
    Mantissa = unsigned(C - '0');
    C = *Q;
    // The next commonest, a fraction after one digit ("0.8", "1.25"), straight to it;
    // one or two digits of it followed by white space read without the loop.
    if (IsFloat && C == '.') {
      if constexpr (IsFloat) {
        if (const std::ptrdiff_t Left = E - P; Left >= 3) {
          const unsigned F1 = unsigned(P[2] - '0');
          if (F1 <= 9) {
            if (Left == 3 || (CharClassesX3D[P[3]] & ccWhite)) {
              Value = Tenths<T>[Mantissa * 10 + F1];
              P += Left == 3 ? 3 : 4;
              return true;
            }
            const unsigned F2 = unsigned(P[3] - '0');
            if (F2 <= 9 && (Left == 4 || (CharClassesX3D[P[4]] & ccWhite))) {
              Value = Hundredths<T>[Mantissa * 100 + F1 * 10 + F2];
              P += Left == 4 ? 4 : 5;
              return true;
            }
          }
        }
      }
      IntegerDigits = 1;
      goto Fraction;
    }
  } else {
    if (C == '-' || C == '+') {
      if (++Q == E)
        return false;
      C = *Q;
      // A signed digit alone ("-1" of an index list), as the loop below reads it.
      if (unsigned(C - '0') <= 9) {
        const Byte *const After = Q + 1;
        if (After == E || (CharClassesX3D[*After] & ccWhite)) {
          const Integer Digit = Integer(C - '0');
          Value = static_cast<T>(First == '-' ? -Digit : Digit);
          P = After + (After != E);
          return true;
        }
      }
    }
    if (unsigned(C - '0') > 9 && !(IsFloat && C == '.'))
      return false;
    IntegerStart = Q;
  }
  while (unsigned(C - '0') <= 9) {
    Mantissa = Mantissa * 10 + unsigned(C - '0');
    if (++Q == E)
      break;
    C = *Q;
  }
  IntegerDigits = static_cast<size_t>(Q - IntegerStart);
  if (Q == E || (CharClassesX3D[C] & ccWhite)) {
    if (IntegerDigits - 1 >= MaxDigits) [[unlikely]] // none, or too many
      return false;
    const Int64 Int = First == '-' ? -Int64(Mantissa) : Int64(Mantissa);
    Value = static_cast<T>(Int);
  } else {
    if (!IsFloat || C != '.')
      return false;
  Fraction:
    const Byte *const FractionStart = ++Q;
    while (Q != E) {
      C = *Q;
      if (unsigned(C - '0') > 9)
        break;
      Mantissa = Mantissa * 10 + unsigned(C - '0');
      ++Q;
    }
    const size_t FractionDigits = static_cast<size_t>(Q - FractionStart);
    if (!(Q == E || (CharClassesX3D[C] & ccWhite)) || IntegerDigits + FractionDigits - 1 >= MaxDigits ||
        Mantissa > (std::uint64_t(1) << 53)) [[unlikely]]
      return false;
    // At most 2^53: within the single range, so the plain conversion is the rounding.
    const double V = static_cast<double>(Mantissa) / ExactPowersOf10[FractionDigits];
    Value = static_cast<T>(First == '-' ? -V : V);
  }
  P = Q + (Q != E);
  return true;
}

} // namespace

#if defined(__SSE2__)

/* Runs of one-digit numbers ("0 0 1, 1 0 1", "0 1 2 -1"), 16 bytes at a time: while the
   next 16 bytes hold only digits, white space and minus signs, every digit alone
   (white space after it, white space or a minus before it) and every minus sign right
   before a digit, the numbers of the first 15 bytes (at most 8) go straight to Out.
   P starts where a number may start (after white space) and stays so. */
template <class T>
[[gnu::always_inline]] inline void ReadDigitBlocks(const Byte *&P, const Byte *const E, T *&Out,
                                                   T *const OutEnd)
{
  constexpr unsigned First15 = 0x7FFF;
  while (E - P >= 16 && OutEnd - Out >= 8) {
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i *>(P));
    const __m128i Values = _mm_sub_epi8(X, _mm_set1_epi8('0'));
    const __m128i Digit = _mm_cmpeq_epi8(_mm_min_epu8(Values, _mm_set1_epi8(9)), Values);
    const __m128i Minus = _mm_cmpeq_epi8(X, _mm_set1_epi8('-'));
    const __m128i White = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(X, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(X, _mm_set1_epi8(','))),
        _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(X, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(X, _mm_set1_epi8('\r'))),
            _mm_cmpeq_epi8(X, _mm_set1_epi8('\t'))));
    const unsigned D = unsigned(_mm_movemask_epi8(Digit));
    const unsigned M = unsigned(_mm_movemask_epi8(Minus));
    const unsigned W = unsigned(_mm_movemask_epi8(White));
    // Nothing else; in the first 15 bytes a digit followed by white space and a minus by
    // a digit. A digit is then preceded by white space, a minus or the start (P), and so
    // is a minus.
    if ((D | M | W) != 0xFFFF || ((D & ~(W >> 1)) | (M & ~(D >> 1))) & First15)
      return;
    // The digits' values, negated after a minus sign, as bytes.
    const __m128i Negate = _mm_slli_si128(Minus, 1);
    alignas(16) signed char Numbers[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(Numbers),
                    _mm_sub_epi8(_mm_xor_si128(Values, Negate), Negate));
    for (unsigned Bits = D & First15; Bits != 0; Bits &= Bits - 1)
      *Out++ = static_cast<T>(Integer(Numbers[__builtin_ctz(Bits)]));
    // A minus in the last of the 15 bytes belongs to the number after them.
    P += 15 - ((M >> 14) & 1);
  }
}

#endif

template <class T, bool Blocks> Int64 TX3DQuickValues::ReadRunFrom(T *const Start, T *Out, T *const OutEnd)
{
  // The position in locals while the usual forms last, so that it stays in registers.
  // Anything else continues in ReadOtherThenRun, a tail call both ways: this loop calls
  // nothing, and keeps its values in registers that need no saving.
  const Byte *P = reinterpret_cast<const Byte *>(FPos);
  const Byte *const E = reinterpret_cast<const Byte *>(FEnd);
  while (Out != OutEnd) {
    for (;;) {
      if (P == E)
        goto Done;
      if (!(CharClassesX3D[*P] & ccWhite))
        break;
      ++P;
    }
#if defined(__SSE2__)
    if constexpr (Blocks) {
      // A one-digit number followed by white space: maybe a run of them.
      if (const Byte C = *P; unsigned(C - '0') <= 9 && E - P >= 2 && (CharClassesX3D[P[1]] & ccWhite)) {
        *Out++ = static_cast<T>(Integer(C - '0'));
        P += 2;
        ReadDigitBlocks(P, E, Out, OutEnd);
        continue;
      }
    }
#endif
    if (!ReadUsualItem(P, E, *Out)) [[unlikely]] {
      FPos = reinterpret_cast<const char *>(P);
      return ReadOtherThenRun<T, Blocks>(Start, Out, OutEnd);
    }
    ++Out;
  }
Done:
  FPos = reinterpret_cast<const char *>(P);
  return static_cast<Int64>(Out - Start);
}

template <class T, bool Blocks>
[[gnu::noinline]] Int64 TX3DQuickValues::ReadOtherThenRun(T *const Start, T *Out, T *const OutEnd)
{
  bool IsInteger;
  Int64 Int;
  Double Float;
  if (!ReadOtherNumber(IsInteger, Int, Float) || !ConvertNumber(IsInteger, Int, Float, *Out))
    return -1;
  return ReadRunFrom<T, Blocks>(Start, Out + 1, OutEnd);
}

// Called from the header's inline readers.
template Int64 TX3DQuickValues::ReadRunFrom<Single, false>(Single *, Single *, Single *);
template Int64 TX3DQuickValues::ReadRunFrom<Double, false>(Double *, Double *, Double *);
template Int64 TX3DQuickValues::ReadRunFrom<std::int32_t, false>(std::int32_t *, std::int32_t *,
                                                                 std::int32_t *);
template Int64 TX3DQuickValues::ReadRunFrom<Single, true>(Single *, Single *, Single *);
template Int64 TX3DQuickValues::ReadRunFrom<Double, true>(Double *, Double *, Double *);
template Int64 TX3DQuickValues::ReadRunFrom<std::int32_t, true>(std::int32_t *, std::int32_t *,
                                                                std::int32_t *);

bool TX3DQuickValues::ReadExtended(Extended &Value)
{
  bool IsInteger;
  Int64 Int;
  Double Float;
  if (!ReadNumber(IsInteger, Int, Float))
    return false;
  Value = IsInteger ? Extended(Int) : Extended(Float);
  return true;
}

bool TX3DQuickValues::ReadInt32(std::int32_t &Value)
{
  bool IsInteger;
  Int64 Int;
  Double Float;
  const char *const Start = FPos;
  if (!ReadNumber(IsInteger, Int, Float))
    return false;
  if (!IsInteger || Int < INT32_MIN || Int > INT32_MAX) {
    FPos = Start;
    return false;
  }
  Value = static_cast<std::int32_t>(Int);
  return true;
}

bool TX3DQuickValues::ReadBool(bool &Value)
{
  if (SkipWhiteSpace())
    return false;
  const Byte *const P = reinterpret_cast<const Byte *>(FPos);
  const Byte *const E = reinterpret_cast<const Byte *>(FEnd);
  const Byte *After = P;
  while (After < E && (CharClassesX3D[*After] & ccName))
    ++After;
  if (After < E && !(CharClassesX3D[*After] & ccWhite))
    return false;
  // Compared at their known lengths: inline word compares, no library call.
  const size_t Length = static_cast<size_t>(After - P);
  if (Length == 4 && (std::memcmp(P, "TRUE", 4) == 0 || std::memcmp(P, "true", 4) == 0))
    Value = true;
  else if (Length == 5 && (std::memcmp(P, "FALSE", 5) == 0 || std::memcmp(P, "false", 5) == 0))
    Value = false;
  else
    return false;
  FPos = reinterpret_cast<const char *>(After);
  return true;
}

void TX3DLexer::InitCharClasses()
{
  FVrml1 = FVersion.Major <= 1;
  FX3D = FVersion.Major >= 3;
  FDialect = FVrml1 ? dlVrml1 : (FX3D ? dlX3D : dlVrml2);
  FCharClass = FVrml1 ? CharClassesVrml1.data() : (FX3D ? CharClassesX3D.data() : CharClassesVrml2.data());
}

bool TX3DLexer::SkipWhiteSpaceAndComments()
{
  TPeekCharStream &S = *FStream;
  for (;;) {
    std::span<const Byte> W = S.Window();
    if (W.empty())
      return false;
    const Byte *P = W.data(), *E = P + W.size();
    while (P < E && (FCharClass[*P] & ccWhite))
      ++P;
    S.Consume(P - W.data());
    if (P == E)
      continue;
    if (*P != '#')
      return true;
    // A comment runs to the next line feed or carriage return (white space itself).
    for (;;) {
      W = S.Window();
      if (W.empty())
        return false;
      P = W.data();
      E = P + W.size();
      while (P < E && *P != '\n' && *P != '\r')
        ++P;
      S.Consume(P - W.data());
      if (P < E)
        break;
    }
  }
}

namespace {

[[gnu::noinline]] void LogToken(const TX3DLexer &Lexer)
{
  WriteLog("X3D lexer", Lexer.DescribeToken());
}

} // namespace

inline void TX3DLexer::FinishToken()
{
  if (LogLexerTokens) [[unlikely]]
    LogToken(*this);
}

TX3DToken TX3DLexer::NextToken()
{
  {
    // The usual cases first, scanned in the buffer: white space, then a number that
    // converts exactly on the spot, a name, or a bracket.
    TPeekCharStream &S = *FStream;
    const std::span<const Byte> W = S.Window();
    const Byte *P = W.data(), *E = P + W.size();
    while (P < E && (FCharClass[*P] & ccWhite))
      ++P;
    if (P < E) [[likely]] {
      const Byte C = *P;
      const Byte Class = FCharClass[C];
      if ((Class & ccDigit) || C == '-') {
        TNumberScan N;
        if (ScanNumber(P, E, FWindowIsAll, FCharClass, N)) {
          if (N.Kind == nkInteger && N.Exact) {
            FToken = vtInteger;
            FTokenInteger = N.Negative ? -Int64(N.Mantissa) : Int64(N.Mantissa);
            FFloatKind = fkInteger;
            S.Consume(P + N.Length - W.data());
            FinishToken();
            return FToken;
          }
          if (N.Kind == nkFloat && ExactFloat(N, FTokenDouble)) {
            FToken = vtFloat;
            FFloatKind = fkDouble;
            S.Consume(P + N.Length - W.data());
            FinishToken();
            return FToken;
          }
        }
      } else if (Class & ccNameFirst) {
        const Byte *NameEnd = P + 1;
        while (NameEnd < E && (FCharClass[*NameEnd] & ccName))
          ++NameEnd;
        // A name that may go on in the next buffer is read by ReadName.
        if (NameEnd < E || FWindowIsAll) {
          FTokenName.assign(reinterpret_cast<const char *>(P), static_cast<size_t>(NameEnd - P));
          S.Consume(NameEnd - W.data());
          SetNameToken();
          FinishToken();
          return FToken;
        }
      } else {
        switch (C) {
        case '{':
          FToken = vtOpenCurlyBracket;
          ++FBracketDepth;
          break;
        case '}':
          FToken = vtCloseCurlyBracket;
          --FBracketDepth;
          break;
        case '[':
          FToken = vtOpenSqBracket;
          ++FBracketDepth;
          break;
        case ']':
          FToken = vtCloseSqBracket;
          --FBracketDepth;
          break;
        default:
          FToken = vtEnd;
        }
        if (FToken != vtEnd) {
          S.Consume(P + 1 - W.data());
          FinishToken();
          return FToken;
        }
      }
    }
    S.Consume(P - W.data());
  }
  if (!SkipWhiteSpaceAndComments()) {
    FToken = vtEnd;
    FinishToken();
    return FToken;
  }
  TPeekCharStream &S = *FStream;
  const Integer C = S.PeekChar();
  if (!FVrml1) {
    if (C == '.') {
      const std::span<const Byte> W = S.Window();
      if (W.size() >= 2) {
        if (!(FCharClass[W[1]] & ccDigit)) {
          S.Consume(1);
          FToken = vtPeriod;
          FinishToken();
          return FToken;
        }
      } else {
        S.ReadChar();
        const Integer Next = S.PeekChar();
        if (Next < 0 || !(FCharClass[Next] & ccDigit)) {
          FToken = vtPeriod;
          FinishToken();
          return FToken;
        }
        // A number whose period is already taken.
        FText.assign(1, '.');
        TStreamReader R{S, FText};
        CollectNumber(R, FCharClass, true);
        TNumberScan N;
        ScanNumber(reinterpret_cast<const Byte *>(FText.data()),
                   reinterpret_cast<const Byte *>(FText.data()) + FText.size(), true, FCharClass, N);
        SetNumber(&N, FText);
        FinishToken();
        return FToken;
      }
    } else if (C == ':' && FX3D) {
      S.Consume(1);
      FToken = vtColon;
      FinishToken();
      return FToken;
    }
  } else {
    TX3DToken Punctuation = vtEnd;
    switch (C) {
    case '(':
      Punctuation = vtOpenBracket;
      break;
    case ')':
      Punctuation = vtCloseBracket;
      break;
    case ',':
      Punctuation = vtComma;
      break;
    case '|':
      Punctuation = vtBar;
      break;
    default:
      break;
    }
    if (Punctuation != vtEnd) {
      S.Consume(1);
      FToken = Punctuation;
      FinishToken();
      return FToken;
    }
  }
  switch (C) {
  case '"':
    ReadString();
    break;
  case '+':
  case '-':
  case '.':
  case '0':
  case '1':
  case '2':
  case '3':
  case '4':
  case '5':
  case '6':
  case '7':
  case '8':
  case '9':
    ReadNumber();
    break;
  case '[':
    S.Consume(1);
    FToken = vtOpenSqBracket;
    ++FBracketDepth;
    break;
  case ']':
    S.Consume(1);
    FToken = vtCloseSqBracket;
    --FBracketDepth;
    break;
  case '{':
    S.Consume(1);
    FToken = vtOpenCurlyBracket;
    ++FBracketDepth;
    break;
  case '}':
    S.Consume(1);
    FToken = vtCloseCurlyBracket;
    --FBracketDepth;
    break;
  default:
    if (FCharClass[C] & ccNameFirst)
      ReadName();
    else {
      S.Consume(1);
      RaiseLexerError(FormatWithDot("Illegal character in stream : %s (#%d)", {char(C), C}));
    }
  }
  FinishToken();
  return FToken;
}

void TX3DLexer::ReadName()
{
  TPeekCharStream &S = *FStream;
  // The first byte is a name-first character; then every name character.
  std::span<const Byte> W = S.Window();
  const Byte *P = W.data() + 1, *E = W.data() + W.size();
  while (P < E && (FCharClass[*P] & ccName))
    ++P;
  FTokenName.assign(reinterpret_cast<const char *>(W.data()), static_cast<size_t>(P - W.data()));
  S.Consume(P - W.data());
  while (P == E) {
    W = S.Window();
    if (W.empty())
      break;
    P = W.data();
    E = P + W.size();
    while (P < E && (FCharClass[*P] & ccName))
      ++P;
    FTokenName.append(reinterpret_cast<const char *>(W.data()), static_cast<size_t>(P - W.data()));
    S.Consume(P - W.data());
  }

  SetNameToken();
}

void TX3DLexer::SetNameToken()
{
  FToken = vtName;
  const size_t N = FTokenName.size();
  if (N < 2 || N > MaxKeywordLength)
    return;
  // Most names are no keyword: the first byte and the length rule them out.
  const char First = FTokenName[0];
  for (Integer k = 0; k < X3DKeywordCount; ++k)
    if (Keywords[k].Text[0] == First && KeywordLengths[k] == N &&
        std::memcmp(FTokenName.data(), Keywords[k].Text, N) == 0) {
      if (Keywords[k].Dialects & FDialect) {
        FToken = vtKeyword;
        FTokenKeyword = TX3DKeyword(k);
      }
      return;
    }
  if (FX3D) {
    if (FTokenName == "true") {
      FToken = vtKeyword;
      FTokenKeyword = vkTRUE;
    } else if (FTokenName == "false") {
      FToken = vtKeyword;
      FTokenKeyword = vkFALSE;
    }
  }
}

void TX3DLexer::ReadNumber()
{
  TPeekCharStream &S = *FStream;
  const std::span<const Byte> W = S.Window();
  TNumberScan N;
  if (ScanNumber(W.data(), W.data() + W.size(), FWindowIsAll, FCharClass, N)) [[likely]] {
    // Consuming keeps the bytes in place until the next read from the stream.
    S.Consume(static_cast<Int64>(N.Length));
    SetNumber(&N, std::string_view(reinterpret_cast<const char *>(W.data()), N.Length));
    return;
  }
  // The number reaches the end of the buffer: collect it byte by byte, then scan it.
  FText.clear();
  TStreamReader R{S, FText};
  CollectNumber(R, FCharClass, false);
  ScanNumber(reinterpret_cast<const Byte *>(FText.data()),
             reinterpret_cast<const Byte *>(FText.data()) + FText.size(), true, FCharClass, N);
  SetNumber(&N, FText);
}

void TX3DLexer::SetNumber(const void *Scan, std::string_view Text)
{
  const TNumberScan &N = *static_cast<const TNumberScan *>(Scan);
  switch (N.Kind) {
  case nkInteger: {
    if (N.Exact) [[likely]] {
      FToken = vtInteger;
      FTokenInteger = N.Negative ? -Int64(N.Mantissa) : Int64(N.Mantissa);
      FFloatKind = fkInteger;
      return;
    }
    const char *First = Text.data();
    const char *Last = First + Text.size();
    if (First < Last && *First == '+')
      ++First;
    Int64 Value;
    const auto R = std::from_chars(First, Last, Value);
    if (First < Last && R.ec == std::errc() && R.ptr == Last) {
      FToken = vtInteger;
      FTokenInteger = Value;
      FFloatKind = fkInteger;
      return;
    }
    bool IsExtended;
    if (!ConvertFloat(Text, FTokenDouble, FTokenExtended, IsExtended))
      RaiseLexerError(
          FormatWithDot("Trying to treat \"%s\" as 64-bit integer failed (%s), trying to treat it "
                        "as a float also failed (%s)",
                        {Text, InvalidIntegerMessage(Text), InvalidFloatMessage(Text)}));
    FToken = vtFloat;
    FFloatKind = IsExtended ? fkExtended : fkDouble;
    return;
  }
  case nkFloat: {
    if (ExactFloat(N, FTokenDouble)) {
      FToken = vtFloat;
      FFloatKind = fkDouble;
      return;
    }
    bool IsExtended;
    if (!ConvertFloat(Text, FTokenDouble, FTokenExtended, IsExtended))
      RaiseLexerError(InvalidFloatMessage(Text));
    FToken = vtFloat;
    FFloatKind = IsExtended ? fkExtended : fkDouble;
    return;
  }
  case nkHex:
    try {
      const std::string_view Digits = std::string_view(Text).substr(N.HexStart);
      const size_t FirstSignificant = Digits.find_first_not_of('0');
      // 64 bits hold 16 hexadecimal digits: more would wrap around silently.
      if (FirstSignificant != std::string_view::npos && Digits.size() - FirstSignificant > 16)
        RaiseLexerError("Hexadecimal integer constant \"" + std::string(Text) + "\" does not fit in 64 bits");
      const Int64 Value = StrHexToInt(Digits);
      FTokenInteger = N.Negative ? Int64(QWord(0) - QWord(Value)) : Value;
    } catch (const EConvertError &E) {
      RaiseLexerError(E.Message());
    }
    FToken = vtInteger;
    FFloatKind = fkInteger;
    return;
  case nkEndInExponent:
    RaiseLexerError("Unexpected end of file in the middle of real constant");
  }
}

void TX3DLexer::ReadString()
{
  TPeekCharStream &S = *FStream;
  S.Consume(1); // the opening double quote
  FTokenString.clear();
  for (;;) {
    const std::span<const Byte> W = S.Window();
    if (W.empty())
      RaiseLexerError("Unexpected end of file in the middle of string token");
    const Byte *P = W.data(), *E = P + W.size();
    while (P < E && *P != '"' && *P != '\\')
      ++P;
    FTokenString.append(reinterpret_cast<const char *>(W.data()), static_cast<size_t>(P - W.data()));
    S.Consume(P - W.data());
    if (P == E)
      continue;
    if (S.ReadChar() == '"')
      break;
    const Integer Escaped = S.ReadChar();
    if (Escaped < 0)
      RaiseLexerError("Unexpected end of file in the middle of string token");
    if (Escaped == '"' || Escaped == '\\')
      FTokenString.push_back(static_cast<char>(Escaped));
    else {
      WriteWarning("X3D",
                   FormatWithDot("Invalid X3D file: Invalid sequence in a string: \"\\%s\". Backslash "
                                 "must be followed by another backslash or double quote, for SFString and "
                                 "MFString (in X3D classic (VRML) encoding) and for MFString (in X3D XML "
                                 "encoding).",
                                 {char(Escaped)}));
      FTokenString.push_back('\\');
      FTokenString.push_back(static_cast<char>(Escaped));
    }
  }
  FToken = vtString;
}

void TX3DLexer::NextTokenAsName()
{
  if (!SkipWhiteSpaceAndComments())
    FToken = vtEnd;
  else {
    TPeekCharStream &S = *FStream;
    FTokenName.clear();
    FTokenName.push_back(static_cast<char>(S.ReadChar()));
    for (;;) {
      const std::span<const Byte> W = S.Window();
      if (W.empty())
        break;
      const Byte *P = W.data(), *E = P + W.size();
      while (P < E && !(FCharClass[*P] & ccWhite) && *P != '[' && *P != ']' && *P != '{' && *P != '}')
        ++P;
      FTokenName.append(reinterpret_cast<const char *>(W.data()), static_cast<size_t>(P - W.data()));
      S.Consume(P - W.data());
      if (P < E)
        break;
    }
    FToken = vtName;
  }
  FinishToken();
  CheckTokenIs(vtName);
}

void TX3DLexer::NextTokenAsString()
{
  if (!SkipWhiteSpaceAndComments())
    FToken = vtEnd;
  else {
    TPeekCharStream &S = *FStream;
    if (S.PeekChar() == '"')
      ReadString();
    else {
      FTokenString.clear();
      for (;;) {
        const std::span<const Byte> W = S.Window();
        if (W.empty())
          break;
        const Byte *P = W.data(), *E = P + W.size();
        while (P < E && !(FCharClass[*P] & ccWhite))
          ++P;
        FTokenString.append(reinterpret_cast<const char *>(W.data()), static_cast<size_t>(P - W.data()));
        S.Consume(P - W.data());
        if (P < E)
          break;
      }
      FToken = vtString;
    }
  }
  FinishToken();
  CheckTokenIs(vtString);
}

std::string TX3DLexer::TokenX3DName() const
{
  return DecodeX3DName(FTokenName);
}

void TX3DLexer::CheckTokenIs(TX3DToken Token) const
{
  if (FToken != Token)
    CheckTokenIs(Token, TokenDescription(Token));
}

void TX3DLexer::CheckTokenIs(TX3DToken Token, const std::string &Description) const
{
  if (FToken != Token)
    throw EX3DParserError(*this, "Expected " + Description + ", got " + DescribeToken());
}

void TX3DLexer::CheckTokenIs(TX3DTokens Tokens, const std::string &Description) const
{
  if (!Tokens.Contains(FToken))
    throw EX3DParserError(*this, "Expected " + Description + ", got " + DescribeToken());
}

void TX3DLexer::CheckTokenIsKeyword(TX3DKeyword Keyword) const
{
  if (!TokenIsKeyword(Keyword))
    throw EX3DParserError(
        *this, FormatWithDot("Expected keyword \"%s\", got %s", {KeywordText(Keyword), DescribeToken()}));
}

std::string TX3DLexer::DescribeToken() const
{
  switch (FToken) {
  case vtKeyword:
    return std::string("keyword \"") + KeywordText(FTokenKeyword) + "\"";
  case vtName:
    return "identifier (unquoted in X3D file) \"" + FTokenName + "\"";
  case vtFloat:
    return "float " + FloatToStrWithDot(TokenFloat());
  case vtInteger:
    return "integer " + IntToStrInBase10(FTokenInteger);
  case vtString:
    return "string \"" + FTokenString + "\"";
  default:
    return TokenDescription(FToken);
  }
}

// String encoders ---------------------------------------------------------------------

std::string EncodeClassicString(std::string_view S, bool AddQuotes)
{
  std::string Result;
  Result.reserve(S.size() + 2);
  if (AddQuotes)
    Result.push_back('"');
  for (const char c : S) {
    if (c == '\\' || c == '"')
      Result.push_back('\\');
    Result.push_back(c);
  }
  if (AddQuotes)
    Result.push_back('"');
  return Result;
}

namespace {

std::string EncodeXml(std::string_view S, bool Multi)
{
  std::string Result;
  Result.reserve(S.size() + 2);
  Result.push_back('"');
  for (const char c : S)
    switch (c) {
    case '&':
      Result += "&amp;";
      break;
    case '"':
      Result += Multi ? "\\&quot;" : "&quot;";
      break;
    case '\'':
      Result += "&apos;";
      break;
    case '<':
      Result += "&lt;";
      break;
    case '>':
      Result += "&gt;";
      break;
    case '\n':
      Result += "&#xA;";
      break;
    case '\r':
      Result += "&#xD;";
      break;
    case '\\':
      Result += Multi ? "\\\\" : "\\";
      break;
    default:
      Result.push_back(c);
    }
  Result.push_back('"');
  return Result;
}

} // namespace

std::string EncodeXmlString(std::string_view S)
{
  return EncodeXml(S, false);
}

std::string EncodeXmlMultiString(std::string_view S)
{
  return EncodeXml(S, true);
}

} // namespace zelmar
