/*
 * Turns floating-point numbers into X3D text, writes indented output, and reads numbers from the
 * lexer's tokens. The parse routines share one contract: the current token must be the number, and
 * on return the lexer stands on the token after it. The reader object carries the version, base
 * URL and unit factors, which a copy takes over from its source.
 */
#include "engine/x3d/x3d_reader_writer.h"

#include <charconv>
#include <cmath>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace zelmar {

void AppendX3DFloat(std::string &Dest, Double Value)
{
  // Infinities and NaN must leave here: their text has no 'e', so the digit loop below would not
  // find its end.
  if (!std::isfinite(Value)) {
    const TFormatArg Arg(Value);
    FormatAppend(Dest, X3DFloatFormat, TFormatArgs(&Arg, 1));
    return;
  }
  // "%g" of FormatWithDot, without parsing the format: 17 significant digits,
  // trailing zeros removed, plain for decimal exponents -5 .. 16, else "1.5E20".
  char Buf[40];
  // Precision 16 counts the digits after the point, which makes 17 with the leading one. The sign
  // is left out by fabs and added later.
  const char *End =
      std::to_chars(Buf, Buf + sizeof(Buf), std::fabs(Value), std::chars_format::scientific, 16).ptr;
  char Digits[20];
  int Count = 0;
  const char *P = Buf;
  for (; *P != 'e'; ++P)
    if (*P != '.')
      Digits[Count++] = *P;
  // At least one digit stays, so zero ends up as the single digit 0.
  while (Count > 1 && Digits[Count - 1] == '0')
    --Count;
  ++P;
  const bool NegativeExponent = *P == '-';
  ++P;
  int Exponent = 0;
  for (; P < End; ++P)
    Exponent = Exponent * 10 + (*P - '0');
  if (NegativeExponent)
    Exponent = -Exponent;
  // Returns before the sign is written, so negative zero also gives "0".
  if (Count == 1 && Digits[0] == '0') {
    Dest += '0';
    return;
  }
  if (std::signbit(Value))
    Dest += '-';
  if (Exponent > -6 && Exponent < 17) {
    if (Exponent >= 0) {
      const int IntLength = Exponent + 1;
      // The digits end before the decimal point does, so zeros fill the gap: 1500 has digits 15
      // and exponent 3, giving "15" and two zeros. Otherwise the point goes inside the digits:
      // 12.5 has digits 125 and exponent 1, giving "12" and ".5".
      if (Count <= IntLength) {
        Dest.append(Digits, size_t(Count));
        Dest.append(size_t(IntLength - Count), '0');
      } else {
        Dest.append(Digits, size_t(IntLength));
        Dest += '.';
        Dest.append(Digits + IntLength, size_t(Count - IntLength));
      }
    } else {
      // Exponent -2 needs one zero after the point: 0.03125 has the digits 3125 and becomes "0." +
      // "0" + "3125".
      Dest += "0.";
      Dest.append(size_t(-Exponent - 1), '0');
      Dest.append(Digits, size_t(Count));
    }
  } else {
    Dest += Digits[0];
    if (Count > 1) {
      Dest += '.';
      Dest.append(Digits + 1, size_t(Count - 1));
    }
    Dest += 'E';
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
}

void TX3DWriter::WriteIndent(std::string_view S)
{
  // The flag works once: it suppresses a single indent and is cleared. Writeln does not touch it,
  // so it stays pending until the next indented write.
  if (FNextIndentDiscarded)
    FNextIndentDiscarded = false;
  else
    Write(FIndent);
  Write(S);
}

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

TX3DReader::TX3DReader(const TX3DReader &Source)
    : TObject(), FVersion(Source.FVersion), FBaseUrl(Source.FBaseUrl),
      FAngleConversionFactor(Source.FAngleConversionFactor),
      FLengthConversionFactor(Source.FLengthConversionFactor)
{
}

void TX3DReader::UnitConversion(const std::string &Category, const std::string &, Extended ConversionFactor)
{
  // An old version leads only to a warning; the factor below is stored all the same.
  if (FVersion.Major < 3 || (FVersion.Major == 3 && FVersion.Minor < 3))
    WriteWarning("X3D", "UNIT declaration found, but X3D version is < 3.3");
  if (Category == "angle")
    FAngleConversionFactor = ConversionFactor;
  else if (Category == "length")
    FLengthConversionFactor = ConversionFactor;
  else if (Category != "force" && Category != "mass")
    WriteWarning("X3D", FormatWithDot("UNIT category \"%s\" unknown. Only the categories listed in X3D "
                                      "specification as base units are allowed",
                                      {Category}));
}

// Value routines ----------------------------------------------------------------------

Extended ParseFloat(TX3DLexer &Lexer)
{
  Lexer.CheckTokenIs(NumberTokens, "float number");
  const Extended Result = Lexer.TokenFloat();
  Lexer.NextToken();
  return Result;
}

Single ParseFloatSingle(TX3DLexer &Lexer)
{
  // Tests the token set here first, so that the checking call is made only for a token that is not
  // a number.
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
  // Reads exactly as many numbers as the span has elements; an empty span leaves the lexer where
  // it is.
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
  // A value out of range is reported but still returned by its low 32 bits: -1 becomes 4294967295
  // and 4294967296 becomes 0.
  if (Value < 0 || Value > Int64(4294967295))
    WriteWarning("X3D", FormatWithDot("Expected unsigned 32-bit integer, but got %d", {Value}));
  Lexer.NextToken();
  return static_cast<Cardinal>(static_cast<QWord>(Value));
}

} // namespace zelmar
