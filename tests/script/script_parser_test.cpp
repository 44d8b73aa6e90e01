// The lexer's tokens and errors, and the parser's grammar, precedence,
// variables, entry points, constant expressions and nesting limit.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/limits.h"
#include "engine/script/script_core_functions.h"
#include "script/script_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* The token descriptions of Text up to the end, or the lexer's error as "error: message at N". */
std::string Tokens(const std::string &Text)
{
  std::string Result;
  try {
    // The constructor already reads the first token and can throw, so it must stand inside the try
    // block: "#" fails right here.
    TZelScriptLexer Lexer(Text);
    // The current token is described before the lexer moves on. The end token leaves the loop and
    // is added after it, without a separator.
    while (Lexer.Token() != tokEnd) {
      Result += Lexer.TokenDescription() + " | ";
      Lexer.NextToken();
    }
    Result += Lexer.TokenDescription();
  } catch (const EZelScriptLexerError &E) {
    // Tokens read before the error stay in the result, so a row can check both them and the
    // position, which counts from 1.
    Result += "error: " + E.Message() + " at " + std::to_string(E.LexerTextPosition());
  }
  return Result;
}

} // namespace

TEST(ScriptLexer, Tokens)
{
  // Comments do not nest: the first "}" closes one, so in "{ a { b } c }" the rest is read as
  // code. A doubled quote stands for one quote inside a string. The longest operator is taken
  // first, which splits "<>=" into "<>" and "=". Constants and function names ignore case, while
  // "div" is recognised in lower case alone.
  struct TCase {
    const char *Text;
    const char *Expected;
  } Cases[] = {
      {"'it''s'", "string 'it's' | end of stream"},
      {"'a''b'", "string 'a'b' | end of stream"},
      {"''''", "string ''' | end of stream"},
      {"'a\nb'", "string 'a\nb' | end of stream"},
      {"{ note } 1", "integer 1 | end of stream"},
      {"{ open", "error: Unfinished comment at 7"},
      {"{ a { b } c }", "identifier c | error: Invalid character \"}\" not allowed in ZelmarScript at 13"},
      {"'open", "error: Unfinished string at 1"},
      {"'a''open", "error: Unfinished string at 4"},
      {"3.25", "float 3.25 | end of stream"},
      {"3.", "error: Digit expected at 3"},
      {"3.x", "error: Digit expected at 3"},
      {".5", "error: Invalid character \".\" not allowed in ZelmarScript at 1"},
      {"divide", "div | identifier ide | end of stream"},
      {"DIVIDE", "identifier DIVIDE | end of stream"},
      {"7 div 2", "integer 7 | div | integer 2 | end of stream"},
      {"PI Pi pi",
       "float 3.14159265358979 | float 3.14159265358979 | float 3.14159265358979 | end of stream"},
      {"TRUE false", "boolean True | boolean False | end of stream"},
      {"action_key_f5 ACTION_KEY_F12 Action_Key_Home action_key_right action_key_f13",
       "integer 5 | integer 12 | integer 13 | integer 20 | identifier action_key_f13 | end of stream"},
      {"x := 1", "identifier x | := | integer 1 | end of stream"},
      {"x : 1", "identifier x | error: Invalid character \":\" not allowed in ZelmarScript at 3"},
      {"x >= 1", "identifier x | >= | integer 1 | end of stream"},
      {"<><=>=<>=+-*/^%;,()[]",
       "<> | <= | >= | <> | = | + | - | * | / | ^ | % | ; | , | ( | ) | [ | ] | end of stream"},
      {" \t\r\n ", "end of stream"},
      {"", "end of stream"},
      {"Sin FUNCTION writeln",
       "built-in function sinus | function | built-in function writeln | end of stream"},
      {"_a1 a_b", "identifier _a1 | identifier a_b | end of stream"},
      {"#", "error: Invalid character \"#\" not allowed in ZelmarScript at 1"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(Tokens(C.Text), C.Expected) << C.Text;
}

TEST(ScriptLexer, Numbers)
{
  TZelScriptLexer A("3.25");
  // A float token also carries its integer part, so TokenInteger gives 3 for 3.25.
  EXPECT_EQ(A.TokenInteger(), 3);
  EXPECT_EQ(A.TokenFloat(), 3.25L);
  // Many fraction digits and a large integer part keep their value.
  TZelScriptLexer B("0.12345678901234567890123456789");
  // The expected value is the compiler's own long double literal, so the lexer must not lose
  // precision while it adds up many digits.
  EXPECT_EQ(B.TokenFloat(), 0.12345678901234567890123456789L);
  TZelScriptLexer C("1.00000000000000000000000000000000000000001");
  // The last digit lies far below the precision of the type, so the result must be exactly 1 and
  // the long fraction must not disturb it.
  EXPECT_EQ(C.TokenFloat(), 1.0L);
  TZelScriptLexer D("123456789012345678901234.5");
  EXPECT_EQ(D.TokenFloat(), 123456789012345678901234.5L);
  // Integers wrap as they accumulate.
  TZelScriptLexer E("18446744073709551617");
  EXPECT_EQ(E.Token(), tokInteger);
  // The text is 2^64 + 1, so the value wraps around to 1 without an error, and the token stays an
  // integer.
  EXPECT_EQ(E.TokenInteger(), 1);
  TZelScriptLexer F("'a'");
  // This moves past the only token, so the check below meets the end of the stream. CheckTokenIs
  // looks at the current token and does not advance by itself.
  F.NextToken();
  EXPECT_EQ(MessageOf<EZelScriptParserError>([&] { F.CheckTokenIs(tokRParen); }),
            "Expected \")\", but got \"end of stream\"");
}

TEST(ScriptParser, PrecedenceAndResults)
{
  // "^" has the same rank as "*" and groups from the left: 2 * 3 ^ 2 is (2 * 3) ^ 2 = 36, and 2 ^
  // 3 ^ 2 is 8 ^ 2 = 64. In the same way 17 % 5 ^ 2 is 2 ^ 2 = 4. Comparisons come last and can be
  // chained, so 1 < 2 = true compares the first result with true. An argument may be a sequence,
  // whose last value counts: max(1; 5, 3) is max(5, 3).
  struct TCase {
    const char *Text;
    const char *Expected;
  } Cases[] = {
      {"2 * 3 ^ 2", "integer 36"},
      {"2 ^ 3 ^ 2", "integer 64"},
      // Unary minus binds tighter than "^"; integer powers refuse a negative base.
      {"-2.0 ^ 2", "float 4"},
      {"-2 ^ 2", "EZelScriptError: Power function on integer operands expects both arguments to be >= 0"},
      {"1 - -1", "integer 2"},
      {"1 + 2 * 3", "integer 7"},
      {"(1 + 2) * 3", "integer 9"},
      {"10 - 4 - 3", "integer 3"},
      {"1 < 2 = true", "boolean true"},
      {"2 + 3 > 4", "boolean true"},
      // "div" binds like "*": the digits before the word are the left operand.
      {"7 div 2 * 2", "integer 6"},
      {"17 % 5 ^ 2", "integer 4"},
      {"sin()", "EZelScriptFunctionNoHandler: Function \"sinus\" is not defined for this combination of "
                "arguments: ()"},
      {"sin", "EZelScriptParserError: Expected \"(\", but got \"end of stream\""},
      {"1 +", "EZelScriptParserError: Incorrect expression factor: \"end of stream\""},
      {"1 2", "EZelScriptParserError: Expected \"end of stream\", but got \"integer 2\""},
      {"(1", "EZelScriptParserError: Expected \")\", but got \"end of stream\""},
      {"max(1, 2", "EZelScriptParserError: Expected \",\", but got \"end of stream\""},
      {"[1]", "EZelScriptParserError: Incorrect expression factor: \"[\""},
      {"nope + 1", "EZelScriptParserError: Undefined identifier \"nope\""},
      {"1 := 2",
       "EZelScriptParserError: Argument 0 of function assignment (:=) must be a writeable operand (but is "
       "not)"},
      {"'x' + function", "EZelScriptParserError: Incorrect expression factor: \"function\""},
      {"max(1; 5, 3)", "integer 5"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(EvalScript(C.Text), C.Expected) << C.Text;
}

TEST(ScriptParser, DivStartsAnyWordThatBeginsWithIt)
{
  // "divide" is the operator "div" and the variable "ide"; "DIVIDE" is one name.
  TZelScriptInteger Ide(false, 4), Upper(false, 9);
  Ide.SetName("ide");
  Upper.SetName("DIVIDE");
  TZelScriptValue *Vars[] = {&Ide, &Upper};
  // The text is read as 12 div ide, and with ide = 4 this gives 3.
  EXPECT_EQ(EvalScript("12 divide", Vars), "integer 3");
  EXPECT_EQ(EvalScript("DIVIDE", Vars), "integer 9");
  // The same word without a left operand begins with an operator, so the parser reports a bad
  // factor and does not look for a variable called divide.
  EXPECT_EQ(EvalScript("divide", Vars), "EZelScriptParserError: Incorrect expression factor: \"div\"");
}

TEST(ScriptParser, TreeShapes)
{
  TZelScriptExpressionOwner Sum = ParseExpression("1 + 2 + 3", {});
  auto *Outer = dynamic_cast<TZelScriptAdd *>(Sum.get());
  ASSERT_NE(Outer, nullptr);
  ASSERT_EQ(Outer->Arguments().size(), 2u);
  // Addition groups from the left, so the first argument of the outer node is the inner sum 1 + 2.
  EXPECT_NE(dynamic_cast<TZelScriptAdd *>(Outer->Arguments()[0]), nullptr);

  TZelScriptInteger X(true), Y(true), Z(true);
  X.SetName("x");
  Y.SetName("y");
  Z.SetName("z");
  TZelScriptValue *Vars[] = {&X, &Y, &Z};
  TZelScriptExpressionOwner Seq = ParseExpression("x; y; z", Vars);
  auto *S = dynamic_cast<TZelScriptSequence *>(Seq.get());
  ASSERT_NE(S, nullptr);
  // The three parts hang directly under one node instead of nesting in pairs, which is why long
  // sequences do not use up nesting depth.
  EXPECT_EQ(S->Arguments().size(), 3u);
  // The non-assignment parser stops after the first expression and requires the end of the text
  // there, so ";" counts as a stray token.
  EXPECT_EQ(MessageOf<EZelScriptParserError>([&] { ParseNonAssignmentExpression("x; y; z", Vars); }),
            "Expected \"end of stream\", but got \";\"");

  // Assignment groups from the right: y receives 5 first, and the result of that assignment then
  // goes to x.
  TZelScriptExpressionOwner Chain = ParseExpression("x := y := 5", Vars);
  Chain->Execute();
  EXPECT_EQ(X.Value(), 5);
  EXPECT_EQ(Y.Value(), 5);
  // A variable named X is found by x; the tree refers to the same object.
  TZelScriptInteger Upper(true, 8);
  Upper.SetName("X");
  TZelScriptValue *UpperVars[] = {&Upper};
  TZelScriptExpressionOwner Named = ParseExpression("x", UpperVars);
  // The root of the tree is the variable on the stack, so the owner must not delete it when it
  // goes out of scope.
  EXPECT_EQ(Named.get(), &Upper);
  // Inside parentheses and arguments, the non-assignment parser refuses ";" and ":=".
  EXPECT_EQ(MessageOf<EZelScriptParserError>([&] { ParseNonAssignmentExpression("(x := 1)", Vars); }),
            "Expected \")\", but got \":=\"");
}

TEST(ScriptParser, ExpressionTextInErrors)
{
  ErrorsIncludeExpressionText = true;
  EXPECT_EQ(MessageOf<EZelScriptParserError>([&] { ParseNonAssignmentExpression("1 +", {}); }),
            "Incorrect expression factor: \"end of stream\"\nThe error above is inside expression:\n1 +");
  // The flag is global. Left on, it would add the expression text to parser messages that other
  // tests compare exactly.
  ErrorsIncludeExpressionText = false;
}

TEST(ScriptParser, SyntaxErrorsSayWhere)
{
  static_assert(std::is_base_of_v<EDataError, EZelScriptError>, "a script is outside data");
  try {
    ParseNonAssignmentExpression("1 +\n  2 #", {});
    // This line is reached when nothing was thrown; without it, a missing error would let the test
    // pass with no checks made.
    ADD_FAILURE() << "no exception";
  } catch (const EZelScriptLexerError &E) {
    EXPECT_EQ(E.Position().Line, 2);
    // Offset counts bytes from 0, while the lexer's own position counts from 1.
    EXPECT_EQ(E.Position().Offset, E.LexerTextPosition() - 1);
    // Columns count from 1. The second line starts at offset 4, so "#" at offset 8 stands in
    // column 5.
    EXPECT_EQ(E.Position().Column, E.Position().Offset - 3); // the line starts after byte 3
    EXPECT_GE(E.Position().Offset, 8);
  }
}

TEST(ScriptParser, TypedAndConstantExpressions)
{
  // The expression yields the integer 6, which the constant parser converts to 6.0. AsFloat would
  // return its default for the same result.
  EXPECT_EQ(ParseConstantFloatExpression("2 * 3"), 6.0L);
  EXPECT_EQ(ParseConstantFloatExpression("  1.5"), 1.5L);
  EXPECT_EQ(ParseConstantIntExpression("7 div 2"), 3);
  // The fraction is cut off: rounding to the nearest integer would give 3.
  EXPECT_EQ(ParseConstantIntExpression("2.7"), 2);
  // Empty and blank texts are reported with a message of their own, without the prefix that parser
  // errors carry below.
  EXPECT_EQ(MessageOf<EZelScriptSyntaxError>([] { ParseConstantFloatExpression(""); }),
            "Empty string is not a valid float value");
  EXPECT_EQ(MessageOf<EZelScriptSyntaxError>([] { ParseConstantFloatExpression(" \t\n"); }),
            "Empty string is not a valid float value");
  EXPECT_EQ(MessageOf<EZelScriptSyntaxError>([] { ParseConstantIntExpression(""); }),
            "Empty string is not a valid integer value");
  // Lexer and parser errors come out as EZelScriptSyntaxError with a prefix naming the wanted
  // type, so callers have one class to catch for bad text.
  EXPECT_EQ(MessageOf<EZelScriptSyntaxError>([] { ParseConstantFloatExpression("1 +"); }),
            "Error when parsing constant float expression: Incorrect expression factor: \"end of stream\"");
  EXPECT_EQ(
      MessageOf<EZelScriptSyntaxError>([] { ParseConstantIntExpression("#"); }),
      "Error when parsing constant integer expression: Invalid character \"#\" not allowed in ZelmarScript");
  // Math faults keep their own class and message, so callers that catch just the syntax error will
  // not catch these.
  EXPECT_EQ(MessageOf<EZelScriptAnyMathError>([] { ParseConstantFloatExpression("1/0"); }),
            "Floating point error");
  EXPECT_EQ(MessageOf<EZelScriptAnyMathError>([] { ParseConstantIntExpression("1 div 0"); }),
            "Integer error EDivByZero: Division by zero");

  // The text parses to an integer expression, and the typed parser adds a conversion, so 3 comes
  // back as the string '3'.
  TZelScriptExpressionOwner S = ParseStringExpression("1 + 2", {});
  EXPECT_EQ(DescribeScriptValue(S->Execute()), "string '3'");
  TZelScriptExpressionOwner B = ParseBoolExpression("'true'", {});
  EXPECT_EQ(DescribeScriptValue(B->Execute()), "boolean true");
}

TEST(ScriptParser, Programs)
{
  TZelScriptInteger Speed(true);
  Speed.SetName("speed");
  TZelScriptValue *Vars[] = {&Speed};
  // No separator is needed between functions: a body ends where the next "function" keyword
  // begins.
  std::unique_ptr<TZelScriptProgram> P =
      ParseProgram("function a(x, speed) speed := x\nfunction b() speed := 2", Vars);
  ASSERT_EQ(P->Functions.size(), 2u);
  EXPECT_EQ(P->Functions[1]->Name, "b");
  // A parameter hides the program variable of the same name.
  TZelScriptInteger V(true, 7), W(true, 0);
  TZelScriptValue *Two[] = {&V, &W};
  // Values are matched to parameters by position: x is V and speed is W. The body writes 7
  // straight into W, so arguments can carry results back to the caller.
  P->ExecuteFunction("a", Two, false);
  EXPECT_EQ(W.Value(), 7);
  EXPECT_EQ(Speed.Value(), 0);
  // This function has no parameter called speed, so the name now reaches the program variable and
  // sets it to 2.
  P->ExecuteFunction("b", {}, false);
  EXPECT_EQ(Speed.Value(), 2);

  EXPECT_EQ(ParseProgram("")->Functions.size(), 0u);
  EXPECT_EQ(MessageOf<EZelScriptParserError>([] { ParseProgram("1 + 2"); }),
            "Expected \"end of stream\", but got \"integer 1\"");
  // Functions of a program are not callable from one another; inside b the name a is looked up as
  // an identifier and is not found.
  EXPECT_EQ(MessageOf<EZelScriptParserError>([] { ParseProgram("function a() 1 function b() a()"); }),
            "Undefined identifier \"a\"");
  EXPECT_EQ(MessageOf<EZelScriptParserError>([] { ParseProgram("function (x) 1"); }),
            "Expected \"identifier\", but got \"(\"");
  EXPECT_EQ(MessageOf<EZelScriptParserError>([] { ParseProgram("function f(x, 1) 1"); }),
            "Expected \"identifier\", but got \"integer 1\"");
  EXPECT_EQ(MessageOf<EZelScriptParserError>([] { ParseProgram("function f(x y) 1"); }),
            "Expected \",\", but got \"identifier y\"");
}

TEST(ScriptParser, NestingIsBounded)
{
  // The whole limits structure is copied, so that one assignment can restore it before the default
  // is tested below.
  const TZelmarLimits Saved = Limits();
  Limits().ScriptMaxNestingDepth = 50;
  const std::string Message =
      "EZelScriptParserError: ZelmarScript expression is nested deeper than 50 levels";
  auto Repeat = [](const std::string &S, int N) {
    std::string R;
    for (int i = 0; i < N; i++)
      R += S;
    return R;
  };
  // 40 levels pass and 60 fail, which leaves room on both sides of 50, so the test does not depend
  // on how many levels one parenthesis costs.
  EXPECT_EQ(EvalScript(Repeat("(", 40) + "1" + Repeat(")", 40)), "integer 1");
  EXPECT_EQ(EvalScript(Repeat("(", 60) + "1" + Repeat(")", 60)), Message);
  EXPECT_EQ(EvalScript(Repeat("-", 60) + "1"), Message);
  EXPECT_EQ(EvalScript(Repeat("abs(", 60) + "1" + Repeat(")", 60)), Message);
  // Chains count as nesting too, although the text looks flat: each further operator places the
  // sum so far one level lower in the tree.
  EXPECT_EQ(EvalScript("1" + Repeat(" + 1", 45)), "integer 46");
  EXPECT_EQ(EvalScript("1" + Repeat(" + 1", 60)), Message);
  EXPECT_EQ(EvalScript("1" + Repeat(" ^ 1", 60)), Message);
  EXPECT_EQ(EvalScript("1" + Repeat(" < 1", 60)), Message);
  // Sequences are flat, however long.
  EXPECT_EQ(EvalScript("1" + Repeat("; 1", 500)), "integer 1");
  Limits() = Saved;
  // The default is deep enough for real scripts and far from the stack's end.
  EXPECT_EQ(EvalScript("1" + Repeat(" + 1", 900)), "integer 901");
  // With 100000 levels the depth has to be checked during parsing itself, because recursing
  // through the whole text first could exhaust the stack.
  EXPECT_EQ(EvalScript(Repeat("(", 100000) + "1" + Repeat(")", 100000)),
            "EZelScriptParserError: ZelmarScript expression is nested deeper than 1000 levels");
  // A chain this long is refused as well, since evaluating or freeing such a one-sided tree would
  // otherwise go equally deep.
  EXPECT_EQ(EvalScript("1" + Repeat(" + 1", 100000)),
            "EZelScriptParserError: ZelmarScript expression is nested deeper than 1000 levels");
}
