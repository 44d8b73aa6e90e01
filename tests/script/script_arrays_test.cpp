// Arrays, strings as byte arrays and splines: expressions and their results or exact errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/script/script_arrays.h"
#include "script/script_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Both members are borrowed pointers, so whatever they point at must outlive the run of the table.
// String literals always do; a text built with c_str() must stay alive until ExpectArrayTable
// returns.
struct TArrayCase {
  const char *Text;
  const char *Expected;
};

/* DescribeScriptValue, with arrays as "TZelScriptInt32Array array(1 2)". */
std::string EvalArray(const std::string &Text, std::span<TZelScriptValue *const> Variables = {})
{
  // Parsing and execution share one try block, so an expression refused at either stage becomes
  // text that a table row can compare. Without it, the first expected error would end the whole
  // test.
  try {
    TZelScriptExpressionOwner E = ParseExpression(Text, Variables);
    // V is a raw pointer that is not freed here, and its text is built while E, the owner of the
    // expression, is still in scope.
    TZelScriptValue *V = E->Execute();
    std::string Result;
    // The first helper that recognises the value fills Result, and the class name goes in front.
    // That name is what tells otherwise equal items apart: array(1 2) could be an Int32 or a
    // Single array.
    if (ScriptArrayValueText(V, Result) || ScriptVectorValueText(V, Result))
      return V->ClassName() + " " + Result;
    return DescribeScriptValue(V);
  } catch (const Exception &Error) {
    // The class name is part of the compared text, so a row fails if the right message comes with
    // a different exception type.
    return Error.ClassName() + ": " + Error.Message();
  }
}

// Rows run from top to bottom on the same variables, so a row that changes a variable sets the
// starting state of those after it. Reordering or removing rows can change later results.
void ExpectArrayTable(const std::vector<TArrayCase> &Cases, std::span<TZelScriptValue *const> Variables = {})
{
  // EXPECT_EQ records a mismatch and carries on, and the streamed expression text shows which row
  // failed.
  for (const TArrayCase &C : Cases)
    EXPECT_EQ(EvalArray(C.Text, Variables), C.Expected) << C.Text;
}

// Rows that append to this prefix take c_str() of a temporary string. The temporary lives until
// the end of the full ExpectArrayTable call, so the pointer is valid while the rows run; a table
// stored in a variable first would be left with dangling pointers.
const std::string ArrNoHandler = "EZelScriptFunctionNoHandler: Function ";

/* A writeable variable that the test keeps. */
template <class T> std::unique_ptr<T> Variable(const char *Name)
{
  auto V = std::make_unique<T>(true);
  V->SetName(Name);
  // The returned unique_ptr owns the variable, and one variable serves many expressions parsed in
  // turn, so none of them may take it over as a child to free.
  V->SetOwnedByParent(false);
  return V;
}

} // namespace

TEST(ScriptArrays, BuildReadAndConcatenate)
{
  // Item types decide the array class: one float among integers gives a Single array, while mixing
  // numbers and booleans has no handler. Integers keep their low 32 bits, so 4294967297 (2^32 + 1)
  // is stored as 1, and as an index it reads item 1, which is 6, with no range error. Reading 0.1
  // back from a Single array no longer equals the literal, because storing it rounded it.
  ExpectArrayTable({
      {"array(1, 2, 3)", "TZelScriptInt32Array array(1 2 3)"},
      {"array(1, 2.5)", "TZelScriptSingleArray array(1 2.5)"},
      {"array_d(1, 2)", "TZelScriptDoubleArray array_d(1 2)"},
      {"array(true, false)", "TZelScriptBooleanArray array(true false)"},
      {"array('a', 'bc')", "TZelScriptStringArray array('a' 'bc')"},
      {"array(vector(1, 2), vector(3, 4))", "TZelScriptVec2fArray array(vector(1 2) vector(3 4))"},
      {"array(vector_d(1, 2, 3))", "TZelScriptVec3dArray array(vector(1 2 3))"},
      {"array(1, true)", (ArrNoHandler + "\"array\" is not defined for this combination of arguments: "
                                         "(TZelScriptFloat, TZelScriptBoolean)")
                             .c_str()},
      {"array()", "EZelScriptFunctionNoHandler: Function \"array\" is not defined for this combination of "
                  "arguments: ()"},
      {"array(4294967297)", "TZelScriptInt32Array array(1)"},
      {"array_get(array(0.1), 0) = 0.1", "boolean false"},
      {"array_get(array_d(0.1), 0) = float(0.1)", "boolean false"},
      {"array_get_count(array(5, 6, 7))", "integer 3"},
      {"array_get(array(5, 6, 7), 2)", "integer 7"},
      {"array_get(array(5, 6, 7), -1)", "EZelScriptError: Invalid index -1 for array_get, array count is 3"},
      {"array_get(array(5, 6, 7), 3)", "EZelScriptError: Invalid index 3 for array_get, array count is 3"},
      {"array_get(array(5, 6, 7), 4294967297)", "integer 6"},
      {"array_get(array(vector(1, 2, 3, 4)), 0)", "TZelScriptVec4f vector(1 2 3 4)"},
      {"array(1, 2) + array(3, 4, 5)", "TZelScriptInt32Array array(1 2 3 4 5)"},
      {"array('a') + array('b') + array('c')", "TZelScriptStringArray array('a' 'b' 'c')"},
      {"array(1, 2) + array(1.5)", (ArrNoHandler + "\"add (+)\" is not defined for this combination of "
                                                   "arguments: (TZelScriptInt32Array, TZelScriptSingleArray)")
                                       .c_str()},
      {"array_set(array(1, 2), 0, 5)", "EZelScriptParserError: Argument 0 of function array_set must be a "
                                       "writeable operand (but is not)"},
  });
}

TEST(ScriptArrays, ChangeInPlace)
{
  auto A = Variable<TZelScriptInt32Array>("a");
  auto F = Variable<TZelScriptSingleArray>("f");
  auto D = Variable<TZelScriptDoubleArray>("d");
  A->Value().Assign({1, 2, 3});
  // These are borrowed pointers; the unique_ptr variables above must stay alive for as long as the
  // table runs.
  TZelScriptValue *Vars[] = {A.get(), F.get(), D.get()};
  // The rows follow a from 1 2 3 to 1 9 3, then to empty, then to 0 0. The bare "a" row shows that
  // the failed calls before it left the items alone, and growing from empty yields zeros, not the
  // old items. The result of array_set_count is not writeable, so calls that change an array
  // cannot be nested.
  ExpectArrayTable(
      {
          {"array_set(a, 1, 9)", "TZelScriptInt32Array array(1 9 3)"},
          {"array_set(a, 3, 9)", "EZelScriptError: Invalid index 3 for array_set, array count is 3"},
          {"array_set_count(a, -1)",
           "EZelScriptError: Invalid count -1 for array_set_count (should be non-negative)"},
          {"a", "TZelScriptInt32Array array(1 9 3)"},
          {"array_set_count(a, 0)", "TZelScriptInt32Array array()"},
          {"array_get(a, 0)", "EZelScriptError: Invalid index 0 for array_get, array count is 0"},
          {"array_set_count(a, 2)", "TZelScriptInt32Array array(0 0)"},
          // An integer item in a float array.
          {"array_set(array_set_count(f, 1), 0, 3)",
           "EZelScriptParserError: Argument 0 of function array_set "
           "must be a writeable operand (but is not)"},
          {"array_set_count(f, 1)", "TZelScriptSingleArray array(0)"},
          {"array_set(f, 0, 3)", "TZelScriptSingleArray array(3)"},
          {"array_set(f, 0, 2.5)", "TZelScriptSingleArray array(2.5)"},
          {"d := f",
           "EZelScriptAssignError: Assignment from TZelScriptSingleArray to TZelScriptDoubleArray not "
           "possible"},
      },
      Vars);

  // Assignment copies the items.
  auto B = Variable<TZelScriptInt32Array>("b");
  // The table left a as 0 0, so b receives two zeros. Writing 42 into a must then leave item 0 of
  // b at 0; a shared buffer would show 42.
  B->AssignValue(*A);
  A->Value().ItemsArray()[0] = 42;
  EXPECT_EQ(B->Value().ItemsArray()[0], 0);
}

TEST(ScriptArrays, StringsAsByteArrays)
{
  auto S = Variable<TZelScriptString>("s");
  S->SetValue("abc");
  TZelScriptValue *Vars[] = {S.get()};
  // Counts and indexes are in bytes: the two-byte UTF-8 character \xc5\xbc counts as 2. In the row
  // with index 5 and value 'xy' both arguments are wrong, so the message reveals which check comes
  // first. The successful rows take s from abc to abz to ab.
  ExpectArrayTable(
      {
          {"array_get_count('')", "integer 0"},
          {"array_get_count('\xc5\xbc')", "integer 2"},
          {"array_get('abc', 1)", "string 'b'"},
          {"array_get('abc', 3)", "EZelScriptError: Invalid index 3 for array_get, array count is 3"},
          {"array_set(s, 0, 'xy')",
           "EZelScriptError: Invalid value as the last array_set argument: given array is a string, so value "
           "is "
           "expected to be a character (that is, a string of length exactly 1). But given value is \"xy\" "
           "(length 2)"},
          {"array_set(s, 0, '')",
           "EZelScriptError: Invalid value as the last array_set argument: given array is a string, so value "
           "is "
           "expected to be a character (that is, a string of length exactly 1). But given value is \"\" "
           "(length 0)"},
          // The index is checked before the value.
          {"array_set(s, 5, 'xy')", "EZelScriptError: Invalid index 5 for array_set, array count is 3"},
          {"array_set(s, 2, 'z')", "string 'abz'"},
          {"array_set_count(s, 2)", "string 'ab'"},
          {"array_set_count(s, -1)",
           "EZelScriptError: Invalid count -1 for array_set_count (should be non-negative)"},
          {"array_set_count('abc', 1)",
           "EZelScriptParserError: Argument 0 of function array_set_count must be "
           "a writeable operand (but is not)"},
      },
      Vars);
  // The rows after the cut to two bytes all fail, so s must still hold ab.
  EXPECT_EQ(S->Value(), "ab");
}

TEST(ScriptArrays, Splines)
{
  // Without loop, a position outside the keys takes the end value: -1 gives 3 and 9 gives 6. With
  // loop, keys 0 to 2 have period 2, so 2.5 matches 0.5 and -0.5 matches 1.5. In the
  // hermite_spline row both values are 0 and the first tangent is 1, leaving t^3 - 2t^2 + t, which
  // is 0.125 at 0.5. One float literal such as 2.0 is enough to make a whole list a Single array,
  // the type these functions accept; array_d lists have no handler.
  ExpectArrayTable({
      {"catmull_rom_spline(0.5, false, array(0.0), array(0.0))", "float 0"},
      {"hermite_tense_spline(7, false, array(1.0), array(5.0))", "float 5"},
      {"catmull_rom_spline(-1, false, array(0, 1, 2.0), array(3, 4, 6.0))", "float 3"},
      {"catmull_rom_spline(9, false, array(0, 1, 2.0), array(3, 4, 6.0))", "float 6"},
      {"catmull_rom_spline(1, false, array(0, 1, 2.0), array(3, 4, 6.0))", "float 4"},
      {"hermite_tense_spline(0.5, false, array(0, 1.0), array(0, 10.0))", "float 5"},
      {"hermite_spline(0.5, false, array(0, 1.0), array(0, 0.0), array(1, 0.0))", "float 0.125"},
      {"catmull_rom_spline(2.5, true, array(0, 1, 2.0), array(3, 4, 3.0)) = "
       "catmull_rom_spline(0.5, true, array(0, 1, 2.0), array(3, 4, 3.0))",
       "boolean true"},
      {"catmull_rom_spline(-0.5, true, array(0, 1, 2.0), array(3, 4, 3.0)) = "
       "catmull_rom_spline(1.5, true, array(0, 1, 2.0), array(3, 4, 3.0))",
       "boolean true"},
      {"catmull_rom_spline(0.5, false, array(0, 1.0), array(1.0))",
       "EZelScriptError: CatmullRomSpline: Arguments and Values lists must have equal count"},
      {"hermite_spline(0.5, false, array(0, 1.0), array(1, 2.0), array(1.0))",
       "EZelScriptError: HermiteSpline: Arguments and Values and Tangents lists must have equal count"},
      {"hermite_tense_spline(0.5, false, array(0, 1.0), array(1.0))",
       "EZelScriptError: HermiteTenseSpline: Arguments and Values lists must have equal count"},
      {"catmull_rom_spline(0.5, false, array_d(0, 1), array_d(1, 2))",
       (ArrNoHandler + "\"catmull_rom_spline\" is not defined for this combination of arguments: "
                       "(TZelScriptFloat, TZelScriptBoolean, TZelScriptDoubleArray, TZelScriptDoubleArray)")
           .c_str()},
      // Equal first and last keys with loop: a math error, not a hang.
      {"catmull_rom_spline(5, true, array(1, 1.0), array(1, 2.0))",
       "EZelScriptAnyMathError: Floating point error"},
  });
}

TEST(ScriptArrays, SizeBudget)
{
  // The limit is shared state reached through Limits(), so it is saved here and put back after the
  // table; otherwise later tests in the same process would run with 1024 bytes.
  const Int64 Saved = Limits().ScriptMaxArrayBytes;
  Limits().ScriptMaxArrayBytes = 1024;
  auto A = Variable<TZelScriptInt32Array>("a");
  auto S = Variable<TZelScriptStringArray>("s");
  auto T = Variable<TZelScriptString>("t");
  auto I = Variable<TZelScriptInteger>("i");
  TZelScriptValue *Vars[] = {A.get(), S.get(), T.get(), I.get()};
  // An Int32 item takes 4 bytes, so 256 items fill the 1024 bytes exactly and 257 need 1028. The
  // huge count reports 2^64 - 1, a size held at the maximum and not wrapped round to a small one
  // that would pass. Text inside string items counts too: two empty items fit, but storing t,
  // doubled four times to 16 times its length, does not. A plain string has its own, larger limit,
  // which is why t itself can grow past 1024 bytes.
  ExpectArrayTable(
      {
          {"array_set_count(a, 256); array_get_count(a)", "integer 256"},
          {"array_set_count(a, 257)",
           "EZelScriptLimitError: ZelmarScript array of 1028 bytes exceeds the limit of 1024 bytes"},
          {"array_set_count(a, 9223372036854775807)",
           "EZelScriptLimitError: ZelmarScript array of 18446744073709551615 bytes exceeds the limit of 1024 "
           "bytes"},
          {"a + a", "EZelScriptLimitError: ZelmarScript array of 2048 bytes exceeds the limit of 1024 bytes"},
          // Doubling in a loop ends at the budget.
          {"for(i, 1, 100, a := a + a)",
           "EZelScriptLimitError: ZelmarScript array of 2048 bytes exceeds the limit of 1024 bytes"},
          {"array_set_count(s, 2)", "TZelScriptStringArray array('' '')"},
          {"t := 'x' + 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'; "
           "t := t + t; t := t + t; t := t + t; t := t + t; array_set(s, 0, t)",
           "EZelScriptLimitError: ZelmarScript array of 1104 bytes exceeds the limit of 1024 bytes"},
          {"array_set_count(t, 9223372036854775807)",
           "EZelScriptLimitError: ZelmarScript string of "
           "9223372036854775807 bytes exceeds the limit of 67108864 "
           "bytes"},
      },
      Vars);
  Limits().ScriptMaxArrayBytes = Saved;
  // The oversized resizes, a + a and the loop all failed before a was changed, so it keeps the 256
  // items from the first row.
  EXPECT_EQ(A->Value().Count(), 256);
}
