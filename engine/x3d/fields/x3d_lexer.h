#pragma once
// TX3DLexer: the tokenizer of the classic (VRML-style) encoding shared by X3D,
// VRML 2.0 (VRML 97), VRML 1.0 and Inventor 1.0 files, its exceptions, and the
// string encoders that writers use.
//
// The lexer always holds one current token; parsers inspect it (Token,
// TokenName, TokenFloat ...), check it (CheckTokenIs) and move on (NextToken).
// The dialect comes from the signature line of a file, or from the caller for a
// fragment (an XML attribute, a string in memory):
//
//   TX3DLexer Lexer(std::make_unique<TBufferedReadStream>(std::move(File)));
//   while (Lexer.Token() != vtEnd) { ...; Lexer.NextToken(); }
//   TX3DLexer Attribute(AttributeText, Version); // lexes AttributeText in place
//
// Runs of bytes of one class (white space, names, digits, string text) are
// scanned in the stream's buffer (TPeekCharStream::Window), so tokens are not
// read byte by byte. Main thread only, one thread per lexer.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/owned_or_borrowed.h"

namespace zelmar {

class TX3DLexer;

/* The version of a file: Inventor 1.0 is 0.0, VRML 1.0 is 1.0, VRML 2.0 is 2.0,
   X3D is the major.minor of its signature (major 3 or more). */
struct TX3DVersion {
  Integer Major = 0;
  Integer Minor = 0;
  constexpr bool operator==(const TX3DVersion &) const = default;
};

/* Token kinds. */
enum TX3DToken {
  vtKeyword,
  vtName,
  vtOpenCurlyBracket,
  vtCloseCurlyBracket,
  vtOpenSqBracket,
  vtCloseSqBracket,
  vtOpenBracket,  // "(" (VRML 1.0 and Inventor)
  vtCloseBracket, // ")" (VRML 1.0 and Inventor)
  vtBar,          // "|" (VRML 1.0 and Inventor)
  vtComma,        // "," (VRML 1.0 and Inventor; white space later)
  vtPeriod,       // "." not followed by a digit (VRML 2.0 and X3D)
  vtColon,        // ":" (X3D)
  vtFloat,
  vtInteger,
  vtString,
  vtEnd
};
using TX3DTokens = TEnumSet<TX3DToken>;
inline constexpr TX3DTokens NumberTokens{vtFloat, vtInteger};

/* The text messages use for a kind: "keyword", "name", "float", "integer",
   "string", "end of stream", or the punctuation character between double quotes. */
std::string TokenDescription(TX3DToken Token);

/* Keywords of the classic encoding, in this order. */
enum TX3DKeyword {
  vkDEF,
  vkEXTERNPROTO,
  vkFALSE,
  vkIS,
  vkNULL,
  vkPROTO,
  vkROUTE,
  vkTO,
  vkTRUE,
  vkUSE,
  vkEventIn,
  vkEventOut,
  vkExposedField,
  vkField,
  vkAS,
  vkEXPORT,
  vkIMPORT,
  vkCOMPONENT,
  vkMETA,
  vkPROFILE,
  vkUNIT,
  vkInputOnly,
  vkOutputOnly,
  vkInputOutput,
  vkInitializeOnly
};
using TX3DKeywords = TEnumSet<TX3DKeyword>;
inline constexpr Integer X3DKeywordCount = vkInitializeOnly + 1;

/* The keyword as written in files ("DEF", "exposedField" ...). */
const char *KeywordText(TX3DKeyword Keyword);

/* Base of the X3D reading errors: data errors with the URL and position when known. */
ZELMAR_DECLARE_EXCEPTION(EX3DError, EDataError)

/* An error while reading the classic encoding. The message is "Error at line %d
   column %d: " + Message, with the position the lexer's stream reports (from 1);
   the URL is the lexer's. */
class EX3DClassicReadError : public EX3DError {
public:
  EX3DClassicReadError(const TX3DLexer &Lexer, const std::string &Message);
  EX3DClassicReadError(Int64 Line, Int64 Column, const std::string &Message, const std::string &Url = "");
  Int64 Line() const { return Position().Line; }
  Int64 Column() const { return Position().Column; }
  std::string ClassName() const override { return "EX3DClassicReadError"; }

private:
  EX3DClassicReadError(const TDataPosition &Position, const std::string &Message, const std::string &Url);
};

/* The input cannot be split into tokens. */
ZELMAR_DECLARE_EXCEPTION(EX3DLexerError, EX3DClassicReadError)
/* A token is not what the grammar allows at that place. */
ZELMAR_DECLARE_EXCEPTION(EX3DParserError, EX3DClassicReadError)
/* The input is gzip data ("Stream is compressed by gzip"); the caller reads it again
   decompressed. Not an EX3DError. */
ZELMAR_DECLARE_EXCEPTION(EGzipCompressed, Exception)

/* Value rounded to single or double precision the IEEE way (beyond the largest
   finite value: that value or an infinity), without the conversion of out-of-range
   values that C++ leaves undefined. */
Single ExtendedToSingle(Extended Value);
Double ExtendedToDouble(Extended Value);
Single DoubleToSingleOutOfRange(Double Value);
inline Single DoubleToSingle(Double Value)
{
  if (Value <= 3.4028234663852886e38 && Value >= -3.4028234663852886e38) [[likely]]
    return static_cast<Single>(Value);
  return DoubleToSingleOutOfRange(Value);
}

/* Bytes read for the signature line before giving up on a line end (a binary file). */
inline constexpr Integer MaxX3DSignatureLineLength = 4096;

/* When true, every token read is logged under "X3D lexer" (false at start). */
extern bool LogLexerTokens;

class TX3DLexer : public TObject {
  ZELMAR_CLASS_NAME(TX3DLexer)
public:
  /* Reads and checks the signature line (which sets Version), then the first token.
     Raises EX3DLexerError for a bad signature and EGzipCompressed for gzip data;
     an owned stream is freed then. */
  explicit TX3DLexer(TOwnedOrBorrowed<TPeekCharStream> Stream);
  /* A fragment without signature line in the given dialect ("CreateForPartialStream"). */
  TX3DLexer(TOwnedOrBorrowed<TPeekCharStream> Stream, const TX3DVersion &Version);
  /* A fragment held in memory ("CreateForPartialString"): Text is lexed in place and
     must outlive the lexer. */
  TX3DLexer(std::string_view Text, const TX3DVersion &Version);
  ~TX3DLexer() override;
  TX3DLexer(const TX3DLexer &) = delete;
  TX3DLexer &operator=(const TX3DLexer &) = delete;

  const TX3DVersion &Version() const { return FVersion; }
  /* The URL of the input, for the errors raised from now on (errors of the
     constructor get it from the caller: EDataError::SetUrlWhenUnknown). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value) { FUrl = Value; }
  TX3DToken Token() const { return FToken; }
  /* The keyword, when Token is vtKeyword. */
  TX3DKeyword TokenKeyword() const { return FTokenKeyword; }
  /* The last name read (also when it turned out to be a keyword). */
  const std::string &TokenName() const { return FTokenName; }
  /* A vtFloat's value; a vtInteger's value converted. Decimal text is held as its
     nearest double (every field stores single or double values); text beyond the
     double range keeps its extended value. */
  Extended TokenFloat() const
  {
    return FFloatKind == fkDouble ? Extended(FTokenDouble)
                                  : (FFloatKind == fkInteger ? Extended(FTokenInteger) : FTokenExtended);
  }
  /* TokenFloat rounded to double or single precision once, without extended
     arithmetic: what the double and single fields store. */
  Double TokenDouble() const
  {
    return FFloatKind == fkDouble
               ? FTokenDouble
               : (FFloatKind == fkInteger ? Double(FTokenInteger) : ExtendedToDouble(FTokenExtended));
  }
  Single TokenSingle() const
  {
    return FFloatKind == fkDouble
               ? DoubleToSingle(FTokenDouble)
               : (FFloatKind == fkInteger ? Single(FTokenInteger) : ExtendedToSingle(FTokenExtended));
  }
  Int64 TokenInteger() const { return FTokenInteger; }
  /* A vtString's value, escapes resolved. */
  const std::string &TokenString() const { return FTokenString; }
  /* TokenName decoded by DecodeX3DName. */
  std::string TokenX3DName() const;

  TPeekCharStream &Stream() const { return *FStream; }
  bool OwnsStream() const { return FStream.Owns(); }

  /* Reads the next token and returns its kind. */
  TX3DToken NextToken();
  /* Reads the next token as a name, whatever its characters: everything up to white
     space or one of [ ] { }. At the end raises "Expected name, got end of stream". */
  void NextTokenAsName();
  /* Reads the next token as a string, quoted or up to white space. At the end raises
     "Expected string, got end of stream". */
  void NextTokenAsString();

  bool TokenIsKeyword(TX3DKeyword Keyword) const { return FToken == vtKeyword && FTokenKeyword == Keyword; }
  bool TokenIsKeyword(TX3DKeywords Keywords) const
  {
    return FToken == vtKeyword && Keywords.Contains(FTokenKeyword);
  }
  /* Raise EX3DParserError "Expected <Description>, got <DescribeToken>" when the
     current token is not of the kind (the description of the kind by default). */
  void CheckTokenIs(TX3DToken Token) const;
  void CheckTokenIs(TX3DToken Token, const std::string &Description) const;
  void CheckTokenIs(TX3DTokens Tokens, const std::string &Description) const;
  /* Raises EX3DParserError "Expected keyword "%s", got %s" unless the current token is Keyword. */
  void CheckTokenIsKeyword(TX3DKeyword Keyword) const;
  /* The current token for messages ("keyword "DEF"", "float 1.5", "end of stream" ...). */
  std::string DescribeToken() const;
  /* Opening brackets ("[" and "{") read so far minus closing ones, the current token
     included: lets a reader skip to the end of a statement it cannot read. */
  Int64 BracketDepth() const { return FBracketDepth; }

private:
  void ReadSignature();
  void InitCharClasses();
  /* Skips white space and comments; false at the end of the input. */
  bool SkipWhiteSpaceAndComments();
  void ReadName();
  /* FTokenName read: the token becomes a keyword of the dialect or a name. */
  void SetNameToken();
  void ReadNumber();
  void ReadString();
  void FinishToken();
  /* Sets the token from a number read by the scanner (Scan) with its text. */
  void SetNumber(const void *Scan, std::string_view Text);
  [[noreturn]] void RaiseLexerError(const std::string &Message) const;

  std::unique_ptr<TPeekCharStream> FTextStream; // the in-place stream of a string fragment
  TOwnedOrBorrowed<TPeekCharStream> FStream;
  TX3DVersion FVersion;
  std::string FUrl;
  TX3DToken FToken = vtEnd;
  TX3DKeyword FTokenKeyword = vkDEF;
  std::string FTokenName;
  enum TFloatKind : Byte { fkDouble, fkInteger, fkExtended };
  TFloatKind FFloatKind = fkDouble;
  Double FTokenDouble = 0;
  Extended FTokenExtended = 0;
  Int64 FTokenInteger = 0;
  std::string FTokenString;
  std::string FText;                // number text read across buffer refills
  const Byte *FCharClass = nullptr; // one of the dialects' constant tables
  bool FVrml1 = false;              // major <= 1: VRML 1.0 or Inventor
  bool FX3D = false;                // major >= 3
  Byte FDialect = 0;                // the keyword dialect flag of the version
  /* The stream's window holds the rest of the input (a fragment in memory): a token
     that reaches the window's end ends there. */
  bool FWindowIsAll = false;
  Int64 FBracketDepth = 0;
};

/* Plain values read straight from the text of an XML attribute, without a lexer
   (X3D dialect): numbers that the lexer converts on the spot (the same scan and one
   exact operation) and the words TRUE, FALSE, true and false, each followed by white
   space (commas included) or the end. Anything else (a comment, a string, a bracket,
   a hexadecimal or long number, a number glued to the next token) makes the read
   return false: the caller then reads the whole text with a lexer, so that values,
   warnings and errors stay the lexer's. Values equal the lexer's TokenSingle,
   TokenDouble and TokenFloat to the bit. */
class TX3DQuickValues {
public:
  explicit TX3DQuickValues(std::string_view Text) : FPos(Text.data()), FEnd(Text.data() + Text.size()) {}
  /* Skips white space; true when nothing else is left. */
  bool AtEnd();
  // The run reader itself for one number and for vectors: no call layer between.
  bool ReadSingle(Single &Value) { return ReadRunFrom(&Value, &Value, &Value + 1) == 1; }
  bool ReadDouble(Double &Value) { return ReadRunFrom(&Value, &Value, &Value + 1) == 1; }
  bool ReadExtended(Extended &Value);
  /* ReadSingle or ReadDouble for every element, in order (the components of a vector). */
  bool ReadSingles(std::span<Single> Values) { return ReadRun(Values) == Int64(Values.size()); }
  bool ReadDoubles(std::span<Double> Values) { return ReadRun(Values) == Int64(Values.size()); }
  /* An integer within the 32-bit range. */
  bool ReadInt32(std::int32_t &Value);
  /* ReadSingle, ReadDouble or ReadInt32 followed by nothing but white space. */
  bool ReadSingleAlone(Single &Value) { return ReadAlone(std::span<Single>(&Value, 1)); }
  bool ReadDoubleAlone(Double &Value) { return ReadAlone(std::span<Double>(&Value, 1)); }
  bool ReadInt32Alone(std::int32_t &Value) { return ReadAlone(std::span<std::int32_t>(&Value, 1)); }
  /* ReadSingles or ReadDoubles followed by nothing but white space. */
  bool ReadSinglesAlone(std::span<Single> Values) { return ReadAlone(Values); }
  bool ReadDoublesAlone(std::span<Double> Values) { return ReadAlone(Values); }
  /* Numbers read as ReadSingle, ReadDouble or ReadInt32 reads them, into Values from
     its start, until the text ends or Values is full: the count read, or -1 when
     anything else comes first (the position is then undefined). */
  Int64 ReadSinglesToEnd(std::span<Single> Values) { return ReadLongRun(Values); }
  Int64 ReadDoublesToEnd(std::span<Double> Values) { return ReadLongRun(Values); }
  Int64 ReadInt32sToEnd(std::span<std::int32_t> Values) { return ReadLongRun(Values); }
  bool ReadBool(bool &Value);

private:
  bool SkipWhiteSpace();
  /* One number: an integer (IsInteger, in Int) or a float (in Float). */
  bool ReadNumber(bool &IsInteger, Int64 &Int, Double &Float);
  bool ReadOtherNumber(bool &IsInteger, Int64 &Int, Double &Float);
  /* Up to Values.size() numbers (Single, Double or std::int32_t), to the end of the
     text: the count read, or -1. */
  /* Values.size() numbers and the end. The run usually ends at the end of the text
     (a number takes the white space character after it). */
  template <class T> bool ReadAlone(std::span<T> Values)
  {
    return ReadRun(Values) == Int64(Values.size()) && (FPos == FEnd || AtEnd());
  }
  template <class T> Int64 ReadRun(std::span<T> Values)
  {
    return ReadRunFrom(Values.data(), Values.data(), Values.data() + Values.size());
  }
  /* ReadRun for runs that may be long (a list's): runs of one-digit numbers 16 bytes
     at a time where the machine allows. */
  template <class T> Int64 ReadLongRun(std::span<T> Values)
  {
    return ReadRunFrom<T, true>(Values.data(), Values.data(), Values.data() + Values.size());
  }
  /* ReadRun on from Out (Start: the run's first item); Blocks as ReadLongRun. */
  template <class T, bool Blocks = false> Int64 ReadRunFrom(T *Start, T *Out, T *OutEnd);
  /* The number at the position by the general scan, into *Out, then ReadRunFrom. */
  template <class T, bool Blocks> Int64 ReadOtherThenRun(T *Start, T *Out, T *OutEnd);

  const char *FPos;
  const char *FEnd;
};

/* Classic-encoding string: every backslash doubled, every double quote preceded by
   a backslash; wrapped in double quotes when AddQuotes. */
std::string EncodeClassicString(std::string_view S, bool AddQuotes = true);
/* XML attribute value in double quotes, with & " ' < > LF CR as entities. */
std::string EncodeXmlString(std::string_view S);
/* As EncodeXmlString, but a double quote becomes backslash + "&quot;" and a
   backslash two backslashes: one MFString item inside an attribute. */
std::string EncodeXmlMultiString(std::string_view S);

} // namespace zelmar
