// The core library: operators and built-in functions on integers, floats,
// booleans and strings, as tables of expressions and results or errors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/script/script_core_functions.h"
#include "support/test_env.h"
#include "script/script_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Pairs a script expression with the exact text EvalScript must give for it: a type name and value
// such as "integer 3", or an error class and its message. Tests hand lists of these to
// ExpectTable, and use ParseExpression and Execute directly where text cannot show the point, such
// as a sign bit, object identity or a random range. Both members are borrowed pointers, so the
// strings behind them must live until ExpectTable returns.
struct TCase {
  const char *Text;
  const char *Expected;
};

// A mismatch does not stop the loop, and the streamed expression tells which row failed. No
// variables are passed, so rows can use only literals and what the core library defines.
void ExpectTable(const std::vector<TCase> &Cases)
{
  for (const TCase &C : Cases)
    EXPECT_EQ(EvalScript(C.Text), C.Expected) << C.Text;
}

// Rows append the quoted function name and argument types. The joined string is a temporary that
// lives until the ExpectTable call ends; moving such a table into a named variable would leave
// Expected dangling.
const std::string NoHandler = "EZelScriptFunctionNoHandler: Function ";
const std::string DivByZero = "EZelScriptAnyMathError: Integer error EDivByZero: Division by zero";

} // namespace

// Integer % keeps the dividend's sign (-7 % 3 is -1), while float % rounds the quotient down: -7 -
// (-3 * 3) is 2. Integer ^ keeps 32 unsigned bits, so 2 ^ 31 stays positive and 2 ^ 32 is 0. 1.0 /
// 0 raises as a whole expression, but as an operand of > its infinity compares normally. The error
// for 7.5 div 2 names two floats because the integer was promoted first.
TEST(ScriptCoreFunctions, Arithmetic)
{
  ExpectTable({
      {"7 / 2", "float 3.5"},
      {"7 div 2", "integer 3"},
      {"-7 div 2", "integer -3"},
      {"-7 % 3", "integer -1"},
      {"-7.0 % 3.0", "float 2"},
      {"7.5 % 2.0", "float 1.5"},
      {"7.5 div 2", (NoHandler + "\"int division (div)\" is not defined for this combination of arguments: "
                                 "(TZelScriptFloat, TZelScriptFloat)")
                        .c_str()},
      {"7 div 0", DivByZero.c_str()},
      {"7 % 0", DivByZero.c_str()},
      {"1.0 / 0", "EZelScriptAnyMathError: Floating point error"},
      {"1.0 / 0 > 5", "boolean true"},
      {"2 ^ 10", "integer 1024"},
      {"2 ^ 32", "integer 0"},
      {"2 ^ 31", "integer 2147483648"},
      {"0 ^ 0", "integer 1"},
      {"2 ^ -1", "EZelScriptError: Power function on integer operands expects both arguments to be >= 0"},
      {"2.0 ^ -1", "float 0.5"},
      {"(-8.0) ^ (1.0 / 3.0)", "EZelScriptAnyMathError: Floating point error"},
      {"2.0 ^ 0.5", "float 1.4142135623731"},
      {"1 + 2.5", "float 3.5"},
      {"10 - 1 - 2", "integer 7"},
      {"1 + 'a'", (NoHandler + "\"add (+)\" is not defined for this combination of arguments: "
                               "(TZelScriptFloat, TZelScriptString)")
                      .c_str()},
      {"'a' + 'b'", "string 'ab'"},
      {"-(2.5)", "float -2.5"},
  });
}

// Results wrap modulo 2^64: 3037000500 squared is 9223372037000250000, and subtracting 2^64 gives
// -9223372036709301616. The lowest integer has no positive counterpart, so negation and abs return
// it unchanged. The last row fixes left grouping: 33 div 2 is 16, whereas 100 div (3 div 2) would
// be 100.
TEST(ScriptCoreFunctions, IntegerWrapAround)
{
  ExpectTable({
      {"9223372036854775807 + 1", "integer -9223372036854775808"},
      {"-9223372036854775807 - 2", "integer 9223372036854775807"},
      {"4611686018427387904 * 4", "integer 0"},
      {"3037000500 * 3037000500", "integer -9223372036709301616"},
      {"sqr(3037000500)", "integer -9223372036709301616"},
      {"-(9223372036854775807 + 1)", "integer -9223372036854775808"},
      {"abs(9223372036854775807 + 1)", "integer -9223372036854775808"},
      // The two divisions x86 traps on are checked first.
      {"(9223372036854775807 + 1) div -1", DivByZero.c_str()},
      {"(9223372036854775807 + 1) % -1", DivByZero.c_str()},
      {"(9223372036854775807 + 1) div 1", "integer -9223372036854775808"},
      {"7 % -1", "integer 0"},
      {"100 div 3 div 2", "integer 16"},
  });
}

// round takes halves to the even neighbour and gives the lowest Int64 for NaN or values out of
// range. ceil keeps only 32 signed bits: 3000000001 - 4294967296 is -1294967295.
TEST(ScriptCoreFunctions, RoundingAndConversionToInteger)
{
  ExpectTable({
      {"round(2.5)", "integer 2"},
      {"round(3.5)", "integer 4"},
      {"round(-2.5)", "integer -2"},
      {"round(0.5)", "integer 0"},
      {"round(1.0 / 0 * 0 + 1.0 / 0 * 0)", "integer -9223372036854775808"},
      {"round(9223372036854775807.0 * 4)", "integer -9223372036854775808"},
      {"round(4611686018427387904.0)", "integer 4611686018427387904"},
      {"floor(-2.5)", "integer -3"},
      {"ceil(-2.5)", "integer -2"},
      {"int(-2.7)", "integer -2"},
      {"int(2.7)", "integer 2"},
      {"ceil(3000000000.5)", "integer -1294967295"},
      {"floor(0.0 / 0.0)", "integer 0"},
      {"sgn(-0.5)", "integer -1"},
      {"sgn(0.0 / 0.0)", "integer 0"},
      {"sgn(-12)", "integer -1"},
      {"abs(-0.0)", "float 0"},
      {"abs(-5)", "integer 5"},
  });
  // The sign bit is cleared, not just the value negated.
  TZelScriptExpressionOwner E = ParseExpression("abs(-0.0)", {});
  // -0.0 and 0.0 compare equal, so only signbit can tell them apart.
  EXPECT_FALSE(std::signbit(static_cast<TZelScriptFloat *>(E->Execute())->Value()));
}

// Mixed spellings such as SIN and sin show that case is ignored. Log takes the base first, and
// lerp the fraction first: 10 + 0.5 * (20 - 10) is 15. ArcCotan follows the sign of its argument
// instead of ranging from 0 to pi.
TEST(ScriptCoreFunctions, FloatFunctions)
{
  ExpectTable({
      {"Log(2, 8)", "float 3"},
      {"ArcCotan(0)", "float 1.5707963267949"},
      {"ArcCotan(-1)", "float -0.785398163397448"},
      {"deg(180)", "float 3.14159265358979"},
      {"lerp(0.5, 10, 20)", "float 15"},
      {"SIN(0)", "float 0"},
      {"sin(pi / 2)", "float 1"},
      {"cos(0)", "float 1"},
      {"Cotan(pi / 4)", "float 1"},
      {"Cotanh(1)", "float 1.31303528549933"},
      {"Log2(1024)", "float 10"},
      {"Ln(enat)", "float 1"},
      {"Power2(10)", "float 1024"},
      {"Power(2, 0.5)", "float 1.4142135623731"},
      {"Exp(0)", "float 1"},
      {"Sqrt(16)", "float 4"},
      {"Sqrt(-1)", "EZelScriptAnyMathError: Floating point error"},
      {"Sqrt(-1) = Sqrt(-1)", "boolean false"},
      {"Sqrt(-1) <> Sqrt(-1)", "boolean true"},
      {"ArcSin(2)", "EZelScriptAnyMathError: Floating point error"},
      {"sqr(1.5)", "float 2.25"},
      {"tanh(0)", "float 0"},
  });
}

TEST(ScriptCoreFunctions, MaxMinAndRandom)
{
  ExpectTable({
      {"max(3, 7, 5)", "integer 7"},
      {"max(1, 2.5)", "float 2.5"},
      {"min(4)", "integer 4"},
      {"min(3, 1, 2)", "integer 1"},
      {"max(1.0, 0.0 / 0.0) = max(1.0, 0.0 / 0.0)", "boolean false"},
      {"random(0)", "integer 0"},
      {"max()", (NoHandler + "\"max\" is not defined for this combination of arguments: ()").c_str()},
  });
  // Values vary, so only ranges are checked: a negative bound counts by magnitude, making
  // random(-5) give 0 to 4.
  for (int i = 0; i < 50; i++) {
    TZelScriptExpressionOwner E = ParseExpression("random(-5)", {});
    const Int64 N = static_cast<TZelScriptInteger *>(E->Execute())->Value();
    EXPECT_TRUE(N >= 0 && N < 5) << N;
    TZelScriptExpressionOwner F = ParseExpression("random()", {});
    const Extended X = static_cast<TZelScriptFloat *>(F->Execute())->Value();
    EXPECT_TRUE(X >= 0 && X < 1) << X;
  }
  // Negating the lowest Int64 leaves it negative, yet the result must still not be below zero.
  TZelScriptExpressionOwner E = ParseExpression("random(-9223372036854775807 - 1)", {});
  EXPECT_GE(static_cast<TZelScriptInteger *>(E->Execute())->Value(), 0);
}

// Strings outside the Int64 range are errors, not wrapped. The or function evaluates every
// argument, so a true first one does not hide the division by zero. The shortcut row needs no
// lookup to be installed.
TEST(ScriptCoreFunctions, ConversionsAndStrings)
{
  ExpectTable({
      {"int('12')", "integer 12"},
      {"int('-9223372036854775808')", "integer -9223372036854775808"},
      {"int('9223372036854775808')",
       "EZelScriptError: Error when converting string \"9223372036854775808\" to "
       "integer: \"9223372036854775808\" is an invalid integer"},
      {"int('1.5')",
       "EZelScriptError: Error when converting string \"1.5\" to integer: \"1.5\" is an invalid integer"},
      {"int('')",
       "EZelScriptError: Error when converting string \"\" to integer: \"\" is an invalid integer"},
      {"int(true)", "integer 1"},
      {"float('1.5')", "float 1.5"},
      {"float('1,5')",
       "EZelScriptError: Error when converting string \"1,5\" to float: \"1,5\" is an invalid float"},
      {"float(3)", "float 3"},
      {"float(false)", "float 0"},
      {"bool('TRUE')", "boolean true"},
      {"bool('yes')",
       "EZelScriptError: Error when converting string \"yes\" to boolean: invalid value, must be "
       "\"false\" or \"true\""},
      {"bool(0)", "boolean false"},
      {"bool(0.0 / 0.0)", "boolean true"},
      {"string(1.0)", "string '1'"},
      {"string(0.1)", "string '0.1'"},
      {"string(true)", "string 'true'"},
      {"string(-12)", "string '-12'"},
      {"character_from_code(65)", "string 'A'"},
      {"character_from_code(256)", "string ''"},
      {"character_from_code(-1)", "string ''"},
      {"'B' < 'a'", "boolean true"},
      {"'abc' > 'ab'", "boolean true"},
      {"'ab' = 'ab'", "boolean true"},
      {"false < true", "boolean true"},
      {"or(false, true)", "boolean true"},
      {"and(true, true, false)", "boolean false"},
      {"not(false)", "boolean true"},
      {"or(true, 1 div 0)", DivByZero.c_str()},
      {"writeln(5)", (NoHandler + "\"writeln\" is not defined for this combination of arguments: "
                                  "(TZelScriptFloat)")
                         .c_str()},
      {"shortcut('jump')", "string '(shortcut name \"jump\" undefined)'"},
  });
  // Kept out of the table because a C string would end at the NUL character; here it is joined as
  // a char.
  EXPECT_EQ(EvalScript("character_from_code(0)"), std::string("string '") + '\0' + "'");
}

TEST(ScriptCoreFunctions, WritelnPassesItsArgumentOn)
{
  TZelScriptString Text(false, "x");
  TZelScriptValue *Vars[] = {&Text};
  Text.SetName("t");
  TZelScriptExpressionOwner E = ParseExpression("writeln(t)", Vars);
  // Static storage lets the lambda below use it without a capture; clear() matters when the test
  // repeats in one process.
  static std::string Received;
  Received.clear();
  ScriptMessageHandler = [](const std::string &S) { Received += S + "|"; };
  // Compares addresses: writeln must return the argument object itself, not an equal copy.
  EXPECT_EQ(E->Execute(), &Text);
  // The handler is global, so it is reset both for the log check below and for later tests.
  ScriptMessageHandler = nullptr;
  EXPECT_EQ(Received, "x|");
  // Without a handler the text goes to the log.
  EXPECT_EQ(E->Execute(), &Text);
  EXPECT_NE(RecentLogLine(0).find("ZelmarScript: Writeln: x"), std::string::npos) << RecentLogLine(0);
}

TEST(ScriptCoreFunctions, ShortcutLookupInterface)
{
  // The returned status picks the message, and Description is used only for slFound. The
  // comparison is exact, so 'Jump' is undefined although 'jump' is found.
  SetScriptShortcutLookup([](const std::string &Name, std::string &Description) {
    if (Name == "gone")
      return slUnavailable;
    if (Name != "jump")
      return slNotFound;
    Description = "\"Space\" key";
    return slFound;
  });
  ExpectTable({
      {"shortcut('jump')", "string '\"Space\" key'"},
      {"shortcut('Jump')", "string '(shortcut name \"Jump\" undefined)'"},
      {"shortcut('gone')",
       "string 'input names not available (finalization of ZelmarInputs unit is already done)'"},
  });
  // Left installed, this lookup would change the shortcut('jump') row in ConversionsAndStrings.
  SetScriptShortcutLookup(nullptr);
}

TEST(ScriptCoreFunctions, UnsignedPower)
{
  EXPECT_EQ(UnsignedPower(2, 31), 2147483648u);
  EXPECT_EQ(UnsignedPower(2, 32), 0u);
  EXPECT_EQ(UnsignedPower(0, 0), 1u);
  EXPECT_EQ(UnsignedPower(3, 5), 243u);
  // Unsigned multiplication wraps modulo 2^32 by the language rules, so this plain loop yields the
  // low 32 bits of 7^100 to compare with.
  Cardinal Expected = 1;
  for (int i = 0; i < 100; i++)
    Expected *= 7;
  EXPECT_EQ(UnsignedPower(7, 100), Expected);
}
