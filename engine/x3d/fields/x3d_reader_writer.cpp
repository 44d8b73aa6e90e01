/*
 * Implements the contexts carried through reading and writing a scene, and the number routines
 * that fields share. Floats are written by extracting 17 decimal digits with exact 128-bit integer
 * arithmetic, falling back to std::to_chars for magnitudes that do not fit, and then laying the
 * digits out in plain or exponent form. The writer keeps one flag that suppresses the next
 * indentation, which WriteIndent consumes and Writeln clears. The parse routines check the current
 * token, take its value and only then advance the lexer, so each leaves it on the token after the
 * number.
 */
#include "engine/x3d/fields/x3d_reader_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

using TUInt128 = unsigned __int128;

// Powers 5^0 to 5^27, the last below 2^63. Only powers of five are needed because 10^K is 5^K ×
// 2^K, and the power of two is applied as a shift.
constexpr std::uint64_t Pow5Table[28] = {1ull,
                                         5ull,
                                         25ull,
                                         125ull,
                                         625ull,
                                         3125ull,
                                         15625ull,
                                         78125ull,
                                         390625ull,
                                         1953125ull,
                                         9765625ull,
                                         48828125ull,
                                         244140625ull,
                                         1220703125ull,
                                         6103515625ull,
                                         30517578125ull,
                                         152587890625ull,
                                         762939453125ull,
                                         3814697265625ull,
                                         19073486328125ull,
                                         95367431640625ull,
                                         476837158203125ull,
                                         2384185791015625ull,
                                         11920928955078125ull,
                                         59604644775390625ull,
                                         298023223876953125ull,
                                         1490116119384765625ull,
                                         7450580596923828125ull};

constexpr std::uint64_t Pow10_16 = 10000000000000000ull;
constexpr std::uint64_t Pow10_17 = 100000000000000000ull;

/* Mantissa × 10^K rounded to an integer, halves to even, exactly; Mantissa × 2^BinExponent
   is the value. False when the exact product does not fit 128 bits. */
bool ScaledRound(std::uint64_t Mantissa, int BinExponent, int K, std::uint64_t &Result)
{
  if (K >= 0) {
    if (K >= int(std::size(Pow5Table)))
      return false;
    // Mantissa < 2^53 and 5^K < 2^63: the product fits.
    const TUInt128 P = TUInt128(Mantissa) * Pow5Table[K];
    // Mantissa × 2^BinExponent × 10^K equals P × 2^Shift, so all that remains is a shift left, or
    // a rounded shift right.
    const int Shift = K + BinExponent;
    if (Shift >= 0) {
      // Any bit that a left shift would push past 64 bits means the result does not fit.
      if (Shift >= 64 || (P >> (64 - Shift)) != 0)
        return false;
      Result = std::uint64_t(P << Shift);
      return true;
    }
    const int Drop = -Shift;
    if (Drop >= 127)
      return false;
    // Q is the integer part and Rest the exact bits dropped, so ties are detected exactly.
    const TUInt128 Q = P >> Drop;
    const TUInt128 Rest = P - (Q << Drop);
    const TUInt128 Half = TUInt128(1) << (Drop - 1);
    if (Q >> 64)
      return false;
    Result = std::uint64_t(Q);
    // A tie goes up only from an odd result: 2.5 stays 2, while 3.5 becomes 4.
    if (Rest > Half || (Rest == Half && (Result & 1)))
      ++Result;
    return true;
  }
  // The value is an integer here (it is at least 10^17 > 2^53).
  if (BinExponent < 0 || std::bit_width(Mantissa) + BinExponent > 127 || -K > 38)
    return false;
  const TUInt128 V = TUInt128(Mantissa) << BinExponent;
  TUInt128 D = 1;
  for (int i = 0; i < -K; ++i)
    D *= 10;
  const TUInt128 Q = V / D;
  const TUInt128 Rest = V - Q * D;
  if (Q >> 64)
    return false;
  Result = std::uint64_t(Q);
  if (Rest * 2 > D || (Rest * 2 == D && (Result & 1)))
    ++Result;
  return true;
}

/* The 17 significant digits of the positive finite A, rounded halves to even, as an
   integer in [10^16, 10^17), and the decimal exponent of the first digit. False for
   magnitudes beyond the 128-bit products (below about 1E-11 or above about 1E38). */
bool Decimal17(Double A, std::uint64_t &Digits, int &Exponent)
{
  // A is positive, so the sign bit is zero and the shift by 52 leaves the exponent field alone.
  const std::uint64_t Bits = std::bit_cast<std::uint64_t>(A);
  const int BiasedExponent = int(Bits >> 52);
  std::uint64_t Mantissa = Bits & ((std::uint64_t(1) << 52) - 1);
  int BinExponent;
  if (BiasedExponent == 0) {
    // Subnormals have no implicit leading bit and share the smallest exponent.
    BinExponent = -1074;
  } else {
    Mantissa |= std::uint64_t(1) << 52;
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, because the mantissa is treated as
    // an integer.
    BinExponent = BiasedExponent - 1075;
  }
  // A lies in [2^(L-1), 2^L): its decimal exponent is floor((L-1) log10 2) or one more.
  const int L = int(std::bit_width(Mantissa)) + BinExponent;
  // 78913 / 2^18 approximates log10 2, and the right shift rounds down for negative values too.
  // For 1000, L is 10 and E comes out as 2; N is then 10^17, so the step below raises E to 3 and N
  // becomes 10^16.
  int E = ((L - 1) * 78913) >> 18;
  std::uint64_t N;
  if (!ScaledRound(Mantissa, BinExponent, 16 - E, N))
    return false;
  // Fewer than 17 digits means the estimate was one too high.
  if (N < Pow10_16) {
    --E;
    if (!ScaledRound(Mantissa, BinExponent, 16 - E, N))
      return false;
  }
  if (N >= Pow10_17) {
    // Either the exponent is one more, or the value rounded up to the next power of ten.
    ++E;
    // Scales again from the exact value instead of dividing N by ten, which would round twice.
    if (!ScaledRound(Mantissa, BinExponent, 16 - E, N))
      return false;
    // Rounding can still carry up to 10^17 itself; dividing that by ten is exact.
    if (N >= Pow10_17) {
      N /= 10;
      ++E;
    }
  }
  Digits = N;
  Exponent = E;
  return true;
}

// Two characters for each number 00 to 99, so the pair for n starts at index 2 * n.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/* Writes the Count lowest decimal digits of V (Count even) to Out, most significant first. */
void WriteDigitPairs(char *Out, std::uint32_t V, int Count)
{
  // Fills from the right and keeps leading zeros: V = 1234 with Count 4 writes "34" at offset 2,
  // then "12" at offset 0.
  for (int i = Count - 2; i >= 0; i -= 2) {
    std::memcpy(Out + i, DigitPairs + 2 * (V % 100), 2);
    V /= 100;
  }
}

} // namespace

void AppendX3DFloat(std::string &Dest, Double Value)
{
  if (std::isnan(Value)) {
    const TFormatArg Arg(Value);
    FormatAppend(Dest, X3DFloatFormat, TFormatArgs(&Arg, 1));
    return;
  }
  if (std::isinf(Value)) {
    // Beyond every floating-point range, so it reads back as the same infinity.
    Dest += Value > 0 ? "1E99999" : "-1E99999";
    return;
  }
  // Also true for negative zero, which is therefore written without its sign. Zero has to leave
  // here because it has no leading digit for the code below to scale.
  if (Value == 0) {
    Dest += '0';
    return;
  }
  // "%g" of FormatWithDot, without parsing the format: 17 significant digits,
  // trailing zeros removed, plain for decimal exponents -5 .. 16, else "1.5E20".
  char Digits[20];
  int Count = 17;
  // Has to start at 0: Decimal17 sets it only on success, and the fallback accumulates the
  // exponent digits into it.
  int Exponent = 0;
  std::uint64_t N;
  if (Decimal17(std::fabs(Value), N, Exponent)) {
    // Splitting N lets the digit routine work on 32-bit values. N is at least 10^16, so the first
    // digit is not zero.
    const auto High = std::uint32_t(N / 100000000u); // 9 digits
    const auto Low = std::uint32_t(N % 100000000u);  // 8 digits
    Digits[0] = char('0' + High / 100000000u);
    WriteDigitPairs(Digits + 1, High % 100000000u, 8);
    WriteDigitPairs(Digits + 9, Low, 8);
  } else {
    char Buf[40];
    // Precision 16 gives one digit before the point and 16 after it, matching the 17 digits of the
    // fast path.
    const char *End =
        std::to_chars(Buf, Buf + sizeof(Buf), std::fabs(Value), std::chars_format::scientific, 16).ptr;
    Count = 0;
    const char *P = Buf;
    // Collects the digits without the point; P then steps over "e" and the exponent's sign, which
    // this format includes even when positive.
    for (; *P != 'e'; ++P)
      if (*P != '.')
        Digits[Count++] = *P;
    ++P;
    const bool NegativeExponent = *P == '-';
    ++P;
    for (; P < End; ++P)
      Exponent = Exponent * 10 + (*P - '0');
    if (NegativeExponent)
      Exponent = -Exponent;
  }
  // The digits are significant ones, so dropping trailing zeros does not change the value; the
  // first digit stays.
  while (Count > 1 && Digits[Count - 1] == '0')
    --Count;
  // Both digit paths worked on the absolute value, so the sign is added here.
  if (std::signbit(Value))
    Dest += '-';
  if (Exponent > -6 && Exponent < 17) {
    if (Exponent >= 0) {
      const int IntLength = Exponent + 1;
      // Digits that end before the units place are padded: "15" with exponent 3 gives "1500".
      // Otherwise the point goes inside: "125" with exponent 1 gives "12.5".
      if (Count <= IntLength) {
        Dest.append(Digits, size_t(Count));
        Dest.append(size_t(IntLength - Count), '0');
      } else {
        Dest.append(Digits, size_t(IntLength));
        Dest += '.';
        Dest.append(Digits + IntLength, size_t(Count - IntLength));
      }
    } else {
      Dest += "0.";
      // "25" with exponent -4 takes three zeros after the point and gives "0.00025".
      Dest.append(size_t(-Exponent - 1), '0');
      Dest.append(Digits, size_t(Count));
    }
  } else {
    // A single digit gets no point, so 0.000001 is written as "1E-6".
    Dest += Digits[0];
    if (Count > 1) {
      Dest += '.';
      Dest.append(Digits + 1, size_t(Count - 1));
    }
    Dest += 'E';
    // A finite double's decimal exponent needs at most four characters, such as "-324".
    char ExponentText[8];
    Dest.append(ExponentText, std::to_chars(ExponentText, ExponentText + sizeof(ExponentText), Exponent).ptr);
  }
}

std::string X3DFloatToString(Double Value)
{
  std::string Result;
  AppendX3DFloat(Result, Value);
  return Result;
}

// TX3DWriter ------------------------------------------------------------------------

TX3DWriter::TX3DWriter(TStream &Stream, const TX3DVersion &Version, TX3DEncoding Encoding)
    : FStream(Stream), FVersion(Version), FEncoding(Encoding)
{
}

void TX3DWriter::Writeln(std::string_view S)
{
  Write(S);
  Write("\n");
  // A discarded indent is one that would follow on the same line; a value that wrote
  // none (a number after a declaration) must not take the next line's.
  FNextIndentDiscarded = false;
}

// A discard lasts for one call: it is cleared here and the following WriteIndent indents again.
void TX3DWriter::WriteIndent(std::string_view S)
{
  if (FNextIndentDiscarded)
    FNextIndentDiscarded = false;
  else
    Write(FIndent);
  Write(S);
}

// Writes the line feed directly, since WriteIndent has already cleared the discard flag.
void TX3DWriter::WritelnIndent(std::string_view S)
{
  WriteIndent(S);
  Write("\n");
}

// TX3DReader ------------------------------------------------------------------------

TX3DReader::TX3DReader(const std::string &BaseUrl, const TX3DVersion &Version)
    : FVersion(Version), FBaseUrl(BaseUrl)
{
}

// The TObject base starts fresh instead of being copied. The factors are copied by value, so a
// later UNIT statement applied to one reader leaves the other unchanged.
TX3DReader::TX3DReader(const TX3DReader &Source)
    : TObject(), FVersion(Source.FVersion), FBaseUrl(Source.FBaseUrl),
      FAngleConversionFactor(Source.FAngleConversionFactor),
      FLengthConversionFactor(Source.FLengthConversionFactor)
{
}

// The unit's name is ignored. A factor replaces the previous one for its category and is not
// multiplied with it.
void TX3DReader::UnitConversion(const std::string &Category, const std::string &, Extended ConversionFactor)
{
  // Only warns; the factor still takes effect in older versions.
  if (FVersion.Major < 3 || (FVersion.Major == 3 && FVersion.Minor < 3))
    WriteWarning("X3D", "UNIT declaration found, but X3D version is < 3.3");
  if (Category == "angle")
    FAngleConversionFactor = ConversionFactor;
  else if (Category == "length")
    FLengthConversionFactor = ConversionFactor;
  else if (Category != "force" && Category != "mass")
    WriteWarning("X3D", FormatWithDot("UNIT category \"%s\" unknown. Only the categories the X3D standard "
                                      "lists as base units are allowed",
                                      {Category}));
}

// Value routines ----------------------------------------------------------------------

Extended ParseFloat(TX3DLexer &Lexer)
{
  Lexer.CheckTokenIs(NumberTokens, "float number");
  // The value is read before NextToken, which moves the lexer off this token.
  const Extended Result = Lexer.TokenFloat();
  Lexer.NextToken();
  return Result;
}

Single ParseFloatSingle(TX3DLexer &Lexer)
{
  // The membership test handles the usual case inline; CheckTokenIs is called just for a wrong
  // token, to raise its error.
  if (!NumberTokens.Contains(Lexer.Token())) [[unlikely]]
    Lexer.CheckTokenIs(NumberTokens, "float number");
  const Single Result = Lexer.TokenSingle();
  Lexer.NextToken();
  return Result;
}

Double ParseFloatDouble(TX3DLexer &Lexer)
{
  if (!NumberTokens.Contains(Lexer.Token())) [[unlikely]]
    Lexer.CheckTokenIs(NumberTokens, "float number");
  const Double Result = Lexer.TokenDouble();
  Lexer.NextToken();
  return Result;
}

void ParseFloatArray(std::span<Single> Values, TX3DLexer &Lexer)
{
  // An empty span consumes no token. If a token is not a number, the elements before it have
  // already been stored.
  for (Single &V : Values)
    V = ParseFloatSingle(Lexer);
}

void ParseFloatArray(std::span<Double> Values, TX3DLexer &Lexer)
{
  for (Double &V : Values)
    V = ParseFloatDouble(Lexer);
}

Cardinal ParseUnsigned32(TX3DLexer &Lexer)
{
  Lexer.CheckTokenIs(vtInteger);
  const Int64 Value = Lexer.TokenInteger();
  // Values out of range are reported and then wrap modulo 2^32: -1 becomes 4294967295 and
  // 4294967296 becomes 0.
  if (Value < 0 || Value > Int64(4294967295))
    WriteWarning("X3D", FormatWithDot("Expected unsigned 32-bit integer, but got %d", {Value}));
  Lexer.NextToken();
  return static_cast<Cardinal>(static_cast<QWord>(Value));
}

} // namespace zelmar
