#pragma once
// The contexts passed down while reading (TX3DReader: version, base URL, UNIT
// factors) and writing (TX3DWriter: stream, version, encoding, indentation) a scene
// file, and the value routines the field classes share: reading one float or
// unsigned 32-bit integer from the lexer, the format of written floats, and the
// packing of integer pixels into bytes.

#include <span>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

enum TX3DEncoding { xeClassic, xeXML };

/* The format of every float that a field writes, through FormatWithDot: "%g" (up to
   17 significant digits, "." as separator, exponent only for decimal exponents of 17
   and above or -6 and below). */
inline constexpr std::string_view X3DFloatFormat = "%g";

/* Appends Value formatted with X3DFloatFormat to Dest. */
void AppendX3DFloat(std::string &Dest, Double Value);
/* Value formatted with X3DFloatFormat. */
std::string X3DFloatToString(Double Value);

class TX3DWriter : public TObject {
  ZELMAR_CLASS_NAME(TX3DWriter)
public:
  /* Writes to Stream (not owned: the caller keeps it alive). */
  TX3DWriter(TStream &Stream, const TX3DVersion &Version, TX3DEncoding Encoding);
  ~TX3DWriter() override = default;
  TX3DWriter(const TX3DWriter &) = delete;
  TX3DWriter &operator=(const TX3DWriter &) = delete;

  TStream &Stream() const { return FStream; }
  const TX3DVersion &Version() const { return FVersion; }
  TX3DEncoding Encoding() const { return FEncoding; }
  /* One tab per nesting level. */
  const std::string &Indent() const { return FIndent; }
  bool NextIndentDiscarded() const { return FNextIndentDiscarded; }

  /* The bytes of S (UTF-8), no terminator. Stream errors propagate. */
  void Write(std::string_view S) { FStream.WriteBuffer(S.data(), static_cast<Int64>(S.size())); }
  /* S and a line feed. */
  void Writeln(std::string_view S);
  void Writeln() { Writeln(""); }
  /* The indentation (unless the next one was discarded), then S. */
  void WriteIndent(std::string_view S);
  /* WriteIndent (S) and a line feed. */
  void WritelnIndent(std::string_view S);
  void IncIndent() { FIndent.push_back('\t'); }
  /* Removes the last indentation character (nothing when there is none). */
  void DecIndent()
  {
    if (!FIndent.empty())
      FIndent.pop_back();
  }
  /* The next WriteIndent writes no indentation (text continues the current line). */
  void DiscardNextIndent() { FNextIndentDiscarded = true; }

private:
  TStream &FStream;
  TX3DVersion FVersion;
  TX3DEncoding FEncoding;
  std::string FIndent;
  bool FNextIndentDiscarded = false;
};

class TX3DReader : public TObject {
  ZELMAR_CLASS_NAME(TX3DReader)
public:
  TX3DReader(const std::string &BaseUrl, const TX3DVersion &Version);
  /* A reader with Source's version, base URL and factors ("CreateCopy"). */
  explicit TX3DReader(const TX3DReader &Source);
  TX3DReader &operator=(const TX3DReader &) = delete;

  const TX3DVersion &Version() const { return FVersion; }
  void SetVersion(const TX3DVersion &Value) { FVersion = Value; }
  const std::string &BaseUrl() const { return FBaseUrl; }
  void SetBaseUrl(const std::string &Value) { FBaseUrl = Value; }
  /* Multiplier of angles read (a UNIT statement for "angle"); 1 by default. */
  Extended AngleConversionFactor() const { return FAngleConversionFactor; }
  /* Multiplier of lengths (a UNIT statement for "length"); 1 by default. */
  Extended LengthConversionFactor() const { return FLengthConversionFactor; }

  /* Applies one UNIT statement: "angle" and "length" set their factor, "force" and
     "mass" are accepted without effect, others warn; before X3D 3.3 it warns first. */
  void UnitConversion(const std::string &Category, const std::string &Name, Extended ConversionFactor);

private:
  TX3DVersion FVersion;
  std::string FBaseUrl;
  Extended FAngleConversionFactor = 1;
  Extended FLengthConversionFactor = 1;
};

/* The current number token (vtFloat or vtInteger, else EX3DParserError "Expected
   float number, got ..."), then the next token. */
Extended ParseFloat(TX3DLexer &Lexer);
/* ParseFloat rounded to single or double precision (ExtendedToSingle and
   ExtendedToDouble of it), without extended arithmetic. */
Single ParseFloatSingle(TX3DLexer &Lexer);
Double ParseFloatDouble(TX3DLexer &Lexer);
/* ParseFloat for every element, in order. */
void ParseFloatArray(std::span<Single> Values, TX3DLexer &Lexer);
void ParseFloatArray(std::span<Double> Values, TX3DLexer &Lexer);
/* The current integer token (else EX3DParserError "Expected integer, got ..."), then
   the next token; outside 0..4294967295 it warns and keeps the low 32 bits. */
Cardinal ParseUnsigned32(TX3DLexer &Lexer);

/* An integer pixel of 1..4 components into bytes, most significant byte first:
   grayscale; grayscale, alpha; red, green, blue; red, green, blue, alpha. */
inline void PackPixel1(Cardinal Value, Byte *Destination)
{
  Destination[0] = Byte(Value);
}
inline void PackPixel2(Cardinal Value, Byte *Destination)
{
  Destination[0] = Byte(Value >> 8);
  Destination[1] = Byte(Value);
}
inline void PackPixel3(Cardinal Value, Byte *Destination)
{
  Destination[0] = Byte(Value >> 16);
  Destination[1] = Byte(Value >> 8);
  Destination[2] = Byte(Value);
}
inline void PackPixel4(Cardinal Value, Byte *Destination)
{
  Destination[0] = Byte(Value >> 24);
  Destination[1] = Byte(Value >> 16);
  Destination[2] = Byte(Value >> 8);
  Destination[3] = Byte(Value);
}

} // namespace zelmar
