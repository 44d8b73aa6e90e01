/*
 * Splits ZelmarScript text into tokens, one per NextToken call. NextToken skips blanks and
 * comments, then picks a reader by the next character: a quote, a digit, an operator, and
 * otherwise a word. The readers share FPosition, a 1-based index of the next unread character, and
 * put the token's kind and value into the FToken fields. Words are looked up among the registered
 * functions, so handlers must be registered before a lexer is constructed. Errors carry the
 * position where reading stopped.
 */
#include "engine/script/script_lexer.h"

#include <limits>

#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

// Indexed by the number of the token kind, so the order must match TToken exactly.
constexpr const char *TokenNames[] = {"end of stream",
                                      "integer",
                                      "float",
                                      "boolean",
                                      "string",
                                      "identifier",
                                      "built-in function",
                                      "function",
                                      "-",
                                      "+",
                                      "*",
                                      "/",
                                      "div",
                                      "^",
                                      "%",
                                      ">",
                                      "<",
                                      ">=",
                                      "<=",
                                      "=",
                                      "<>",
                                      "(",
                                      ")",
                                      "[",
                                      "]",
                                      ",",
                                      ";",
                                      ":="};

// An operator's spelling and the token it yields.
struct TOperator {
  const char *Text;
  TToken Token;
};
// Tried in this order: two-character comparisons before their prefixes.
constexpr TOperator Operators[] = {
    {"<>", tokNotEqual},  {"<=", tokLesserEqual}, {">=", tokGreaterEqual}, {"<", tokLesser},
    {">", tokGreater},    {"=", tokEqual},        {"+", tokPlus},          {"-", tokMinus},
    {"*", tokMultiply},   {"/", tokFDivide},      {"div", tokIDivide},     {",", tokComma},
    {"(", tokLParen},     {")", tokRParen},       {"^", tokPower},         {"[", tokLQaBracket},
    {"]", tokRQaBracket}, {"%", tokModulo},       {";", tokSemicolon},     {":=", tokAssignment}};

// ASCII letters only, independent of the locale; bytes of accented letters are refused in words.
bool IsLetter(char C)
{
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsDigit(char C)
{
  return C >= '0' && C <= '9';
}

} // namespace

std::string TokenName(TToken Token)
{
  // A negative kind becomes a huge index here, so the one comparison below catches both ends of
  // the range and gives "?".
  const auto I = static_cast<std::size_t>(Token);
  return I < std::size(TokenNames) ? TokenNames[I] : "?";
}

// Lexer.Position() is the next unread character, so an error about a complete token points just
// past that token.
EZelScriptSyntaxError::EZelScriptSyntaxError(const TZelScriptLexer &Lexer, const std::string &Message)
    : EZelScriptSyntaxError(Lexer.Position(), Lexer.Text(), Message)
{
}

EZelScriptSyntaxError::EZelScriptSyntaxError(Integer Position, std::string Text, const std::string &Message)
    : EZelScriptError(Message), FLexerTextPosition(Position), FLexerText(std::move(Text))
{
  // Converts the 1-based position to a 0-based offset: 5 becomes 4. FLexerText is used because
  // Text has already been moved from. Below 1 no data position is set.
  if (Position >= 1)
    SetPosition(TDataPosition::InText(FLexerText, Int64(Position) - 1));
}

TZelScriptLexer::TZelScriptLexer(std::string Text) : FText(std::move(Text))
{
  // Positions can reach the size plus 1, just past the last character, and that must still fit in
  // Integer.
  if (FText.size() >= static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
    throw EZelScriptLexerError(1, "", "ZelmarScript text is too long");
  NextToken();
}

// Only the function class is reset; the other value fields keep what earlier tokens left there, so
// they are to be read according to the returned kind. At the end of the text repeated calls keep
// giving tokEnd.
TToken TZelScriptLexer::NextToken()
{
  FTokenFunctionClass = nullptr;
  // Loops because blanks and comments can alternate before a token.
  for (;;) {
    if (!Inside(FPosition))
      break;
    const char C = At(FPosition);
    if (C == '\t' || C == '\n' || C == '\r' || C == ' ')
      FPosition++;
    else if (C == '{') {
      // Comments do not nest: the first closing brace ends them. The end of the text is tested
      // after each step, before the loop condition reads the next character.
      while (At(FPosition) != '}') {
        FPosition++;
        if (!Inside(FPosition))
          throw EZelScriptLexerError(*this, "Unfinished comment");
      }
      FPosition++;
    } else
      break;
  }

  if (!Inside(FPosition))
    FToken = tokEnd;
  else if (At(FPosition) == '\'')
    ReadString();
  else if (IsDigit(At(FPosition)))
    ReadNumber();
  else if (!ReadOperator())
    ReadWord();
  return FToken;
}

// Collects the text between quotes, where a doubled quote stands for one quote character: 'it''s'
// gives it's. The first pass appends "it" and finds a quote right after the closing one; it adds a
// quote and the second pass appends "s".
void TZelScriptLexer::ReadString()
{
  FToken = tokString;
  FTokenString.clear();
  for (;;) {
    // FPosition is the 1-based position of a quote, which equals the 0-based index of the
    // character after it, so the search starts behind that quote.
    const std::size_t Close = FText.find('\'', static_cast<std::size_t>(FPosition));
    if (Close == std::string::npos)
      throw EZelScriptLexerError(*this, "Unfinished string");
    const auto Open = static_cast<std::size_t>(FPosition); // 0-based index just past the opening quote
    FTokenString.append(FText, Open, Close - Open);
    // Close is 0-based, so adding 2 gives the 1-based position after the closing quote.
    FPosition = static_cast<Integer>(Close) + 2;
    if (Inside(FPosition) && At(FPosition) == '\'')
      FTokenString += '\'';
    else
      break;
  }
}

// Reads digits with an optional fraction. A sign is a separate token and there is no exponent
// form: 1.5e3 gives the float 1.5 followed by the word e3.
void TZelScriptLexer::ReadNumber()
{
  const Integer Start = FPosition;
  // Unsigned, so that too many digits wrap around instead of causing undefined signed overflow.
  QWord Value = 0;
  while (Inside(FPosition) && IsDigit(At(FPosition))) {
    Value = Value * 10 + static_cast<QWord>(At(FPosition) - '0');
    FPosition++;
  }
  FToken = tokInteger;
  // Set before the dot is looked for, so 12.75 leaves 12 here as its integer part.
  FTokenInteger = static_cast<Int64>(Value);
  if (!(Inside(FPosition) && At(FPosition) == '.'))
    return;
  FPosition++;
  // A dot must be followed by a digit; "1." is an error.
  if (!(Inside(FPosition) && IsDigit(At(FPosition))))
    throw EZelScriptLexerError(*this, "Digit expected");
  while (Inside(FPosition) && IsDigit(At(FPosition)))
    FPosition++;
  // The whole text through one correctly rounded decimal conversion, so that
  // neither many fraction digits nor a large integer part lose the value.
  FToken = tokFloat;
  Extended F;
  if (!TryStrToFloatWithDot(std::string_view(FText).substr(static_cast<std::size_t>(Start - 1),
                                                           static_cast<std::size_t>(FPosition - Start)),
                            F))
    throw EZelScriptLexerError(*this, "Digit expected");
  FTokenFloat = F;
}

// Takes the first table entry that the remaining text starts with: "<=5" matches "<=" and moves on
// by 2. Without a match nothing changes and the caller tries a word.
bool TZelScriptLexer::ReadOperator()
{
  const std::string_view Rest = std::string_view(FText).substr(static_cast<std::size_t>(FPosition - 1));
  for (const TOperator &Op : Operators) {
    const std::string_view T = Op.Text;
    if (Rest.substr(0, T.size()) == T) {
      FToken = Op.Token;
      FPosition += static_cast<Integer>(T.size());
      return true;
    }
  }
  return false;
}

// The order of the tests sets the priority: the keyword, then registered functions, then
// constants. A registered function named like a constant would hide it. A word that matches
// nothing stays an identifier.
void TZelScriptLexer::ReadWord()
{
  const char First = At(FPosition);
  if (!IsLetter(First) && First != '_')
    throw EZelScriptLexerError(
        *this, Format("Invalid character \"%s\" not allowed in ZelmarScript", {std::string(1, First)}));
  const Integer Start = FPosition;
  while (Inside(FPosition) && (IsLetter(At(FPosition)) || IsDigit(At(FPosition)) || At(FPosition) == '_'))
    FPosition++;
  FTokenString =
      FText.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(FPosition - Start));
  FToken = tokIdentifier;

  const auto Is = [this](std::string_view Word) { return SameTexts(FTokenString, Word, true); };
  if (Is("function")) {
    FToken = tokFunctionKeyword;
    return;
  }
  if (TZelScriptFunctionClass C = FunctionHandlers().SearchFunctionShortName(FTokenString)) {
    FToken = tokFunctionName;
    FTokenFunctionClass = C;
    return;
  }
  if (Is("pi")) {
    FToken = tokFloat;
    FTokenFloat = 3.14159265358979323846264338327950288L;
    // The integer part is set by hand, as ReadNumber does for written floats.
    FTokenInteger = 3;
    return;
  }
  if (Is("enat")) {
    FToken = tokFloat;
    FTokenFloat = 2.71828182845905L;
    FTokenInteger = 2;
    return;
  }
  if (Is("false") || Is("true")) {
    FToken = tokBoolean;
    FTokenBoolean = Is("true");
    return;
  }
  static constexpr const char *ActionKeys[] = {"HOME", "END", "PGUP", "PGDN", "UP", "DOWN", "LEFT", "RIGHT"};
  if (HasPrefix("ACTION_KEY_", FTokenString, true)) {
    // 11 is the length of "ACTION_KEY_". F1 to F12 give 1 to 12, and the named keys follow from 13
    // (HOME) to 20 (RIGHT). Another ending leaves the word an identifier.
    const std::string_view Key = std::string_view(FTokenString).substr(11);
    for (int i = 1; i <= 12; i++)
      if (SameTexts(Key, "F" + std::to_string(i), true)) {
        FToken = tokInteger;
        FTokenInteger = i;
        return;
      }
    for (int i = 0; i < 8; i++)
      if (SameTexts(Key, ActionKeys[i], true)) {
        FToken = tokInteger;
        FTokenInteger = 13 + i;
        return;
      }
  }
}

std::string TZelScriptLexer::TokenDescription() const
{
  std::string Result = TokenName(FToken);
  switch (FToken) {
  case tokInteger:
    Result += Format(" %d", {FTokenInteger});
    break;
  case tokFloat:
    Result += " " + FloatToStrWithDot(FTokenFloat);
    break;
  case tokBoolean:
    Result += FTokenBoolean ? " True" : " False";
    break;
  case tokString:
    Result += " '" + FTokenString + "'";
    break;
  case tokIdentifier:
    Result += " " + FTokenString;
    break;
  // The class pointer is set whenever this kind is, so it can be dereferenced here.
  case tokFunctionName:
    Result += " " + FunctionClassName(*FTokenFunctionClass);
    break;
  default:
    break;
  }
  return Result;
}

// Tests the current token without moving on; the caller still has to call NextToken.
void TZelScriptLexer::CheckTokenIs(TToken Token) const
{
  if (FToken != Token)
    throw EZelScriptParserError(
        *this, Format("Expected \"%s\", but got \"%s\"", {TokenName(Token), TokenDescription()}));
}

} // namespace zelmar
