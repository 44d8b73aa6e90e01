#pragma once
// TZelScriptLexer: the tokens of ZelmarScript source text (literals, operators,
// the keyword "function", built-in constants and the names of the registered
// built-in functions), and the syntax errors that carry a text position.

#include <string>

#include "engine/base/base_types.h"
#include "engine/script/script_functions.h"

namespace zelmar {

class TZelScriptLexer;

/* A lexer or parser error; LexerTextPosition is the 1-based position in LexerText
   (also given as the data error's Position). */
class EZelScriptSyntaxError : public EZelScriptError {
public:
  EZelScriptSyntaxError(const TZelScriptLexer &Lexer, const std::string &Message);
  /* Position is 1-based in Text; Position() becomes its line, column and offset. */
  EZelScriptSyntaxError(Integer Position, std::string Text, const std::string &Message);
  std::string ClassName() const override { return "EZelScriptSyntaxError"; }
  Integer LexerTextPosition() const { return FLexerTextPosition; }
  const std::string &LexerText() const { return FLexerText; }

private:
  Integer FLexerTextPosition;
  std::string FLexerText;
};
ZELMAR_DECLARE_EXCEPTION(EZelScriptLexerError, EZelScriptSyntaxError)
ZELMAR_DECLARE_EXCEPTION(EZelScriptParserError, EZelScriptSyntaxError)

/* Token kinds, in this order. */
enum TToken : std::int32_t {
  tokEnd,
  tokInteger,
  tokFloat,
  tokBoolean,
  tokString,
  tokIdentifier,
  tokFunctionName,
  tokFunctionKeyword,
  tokMinus,
  tokPlus,
  tokMultiply,
  tokFDivide,
  tokIDivide,
  tokPower,
  tokModulo,
  tokGreater,
  tokLesser,
  tokGreaterEqual,
  tokLesserEqual,
  tokEqual,
  tokNotEqual,
  tokLParen,
  tokRParen,
  tokLQaBracket,
  tokRQaBracket,
  tokComma,
  tokSemicolon,
  tokAssignment
};

/* The name of a token kind in messages ("end of stream", "integer", ">=" ...). */
std::string TokenName(TToken Token);

class TZelScriptLexer {
public:
  /* Reads the first token at once (so a lexical error there raises here).
     A text beyond the 32-bit position range raises EZelScriptLexerError. */
  explicit TZelScriptLexer(std::string Text);

  TToken Token() const { return FToken; }
  /* An integer token's value; a float token's integer part. */
  Int64 TokenInteger() const { return FTokenInteger; }
  Extended TokenFloat() const { return FTokenFloat; }
  bool TokenBoolean() const { return FTokenBoolean; }
  /* A string token's text (quotes removed) or an identifier. */
  const std::string &TokenString() const { return FTokenString; }
  TZelScriptFunctionClass TokenFunctionClass() const { return FTokenFunctionClass; }
  /* 1-based index of the next character to read. */
  Integer Position() const { return FPosition; }
  const std::string &Text() const { return FText; }

  /* Reads the next token; raises EZelScriptLexerError on a lexical error. */
  TToken NextToken();
  /* The current token for messages: "integer 5", "string 'a'", "end of stream" ... */
  std::string TokenDescription() const;
  /* Raises EZelScriptParserError "Expected "%s", but got "%s"" unless the current token is Token. */
  void CheckTokenIs(TToken Token) const;

private:
  char At(Integer Position) const { return FText[static_cast<std::size_t>(Position - 1)]; }
  bool Inside(Integer Position) const { return Position <= static_cast<Integer>(FText.size()); }
  void ReadString();
  void ReadNumber();
  bool ReadOperator();
  void ReadWord();

  TToken FToken = tokEnd;
  Int64 FTokenInteger = 0;
  Extended FTokenFloat = 0;
  bool FTokenBoolean = false;
  std::string FTokenString;
  TZelScriptFunctionClass FTokenFunctionClass = nullptr;
  Integer FPosition = 1;
  std::string FText;
};

} // namespace zelmar
