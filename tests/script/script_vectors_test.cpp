// Vector and matrix values: expressions and their results or exact errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/script/script_vectors.h"
#include "script/script_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Both members only point at text. Many rows pass c_str() of a temporary string, which lives until
// the end of the full ExpectVectorTable call, so a table must be written inside that call; kept in
// a variable first, its pointers would dangle.
struct TVectorCase {
  const char *Text;
  const char *Expected;
};

/* DescribeScriptValue, with vectors and matrices as "vector(1 2)". */
std::string EvalVector(const std::string &Text, std::span<TZelScriptValue *const> Variables = {})
{
  // Parsing and execution share one try, so a row can expect an error from either stage, such as
  // EZelScriptParserError from a bad operand or EZelScriptError from a bad index.
  try {
    TZelScriptExpressionOwner E = ParseExpression(Text, Variables);
    // V is a raw pointer that nothing here deletes; it is turned into text while E is still in
    // scope.
    TZelScriptValue *V = E->Execute();
    std::string Result;
    // The class name is put in front because the value text alone does not show the precision:
    // vector(1 2) reads the same for TZelScriptVec2f and TZelScriptVec2d. Results of other kinds,
    // such as the float from vector_get, fall through to DescribeScriptValue.
    if (ScriptVectorValueText(V, Result))
      return V->ClassName() + " " + Result;
    return DescribeScriptValue(V);
  } catch (const EZelScriptError &Error) {
    return Error.ClassName() + ": " + Error.Message();
  }
}

// Rows are evaluated without variables, so tests that write to a variable call EvalVector
// themselves. A mismatch does not stop the loop; the remaining rows still run, and the failure
// shows the row's expression.
void ExpectVectorTable(const std::vector<TVectorCase> &Cases)
{
  for (const TVectorCase &C : Cases)
    EXPECT_EQ(EvalVector(C.Text), C.Expected) << C.Text;
}

// A std::string, not a literal pointer, so that rows can append the rest of the message with +.
const std::string VecNoHandler = "EZelScriptFunctionNoHandler: Function ";

} // namespace

TEST(ScriptVectors, BuildAndArithmetic)
{
  // Operands must agree in size and precision, and a vector can be multiplied by a number but not
  // by another vector. Subtraction groups from the left: (5 - 1 - 1, 6 - 1 - 2) is (3, 3). max and
  // min choose per component, so max of (1, 5) and (3, 2) is (3, 5), a vector that was neither
  // argument. Dividing by zero yields infinities instead of an error, and = treats 0.0 and -0.0 as
  // equal.
  ExpectVectorTable({
      {"vector(1, 2)", "TZelScriptVec2f vector(1 2)"},
      {"vector(1, 2, 3)", "TZelScriptVec3f vector(1 2 3)"},
      {"vector_d(1, 2, 3, 4)", "TZelScriptVec4d vector(1 2 3 4)"},
      {"vector(1)", (VecNoHandler + "\"vector\" is not defined for this combination of arguments: "
                                    "(TZelScriptFloat)")
                        .c_str()},
      {"vector(1, 2, 3, 4, 5)",
       (VecNoHandler + "\"vector\" is not defined for this combination of arguments: (TZelScriptFloat, "
                       "TZelScriptFloat, TZelScriptFloat, TZelScriptFloat, TZelScriptFloat)")
           .c_str()},
      {"vector(1, 2) + vector(3, 4) + vector(5, 6)", "TZelScriptVec2f vector(9 12)"},
      {"vector(1, 2) + vector(1, 2, 3)", (VecNoHandler + "\"add (+)\" is not defined for this combination of "
                                                         "arguments: (TZelScriptVec2f, TZelScriptVec3f)")
                                             .c_str()},
      {"vector(1, 2) + vector_d(1, 2)", (VecNoHandler + "\"add (+)\" is not defined for this combination of "
                                                        "arguments: (TZelScriptVec2f, TZelScriptVec2d)")
                                            .c_str()},
      {"vector(5, 6) - vector(1, 1) - vector(1, 2)", "TZelScriptVec2f vector(3 3)"},
      {"-vector_d(1, -2)", "TZelScriptVec2d vector(-1 2)"},
      {"vector(1, 2) * 2", "TZelScriptVec2f vector(2 4)"},
      {"2 * vector(1, 2)", "TZelScriptVec2f vector(2 4)"},
      {"vector(1, 2) * vector(1, 2)",
       (VecNoHandler + "\"multiply (*)\" is not defined for this combination of "
                       "arguments: (TZelScriptVec2f, TZelScriptVec2f)")
           .c_str()},
      {"vector(1, 2) / 0", "TZelScriptVec2f vector(+Inf +Inf)"},
      {"vector(2, 4) / 2", "TZelScriptVec2f vector(1 2)"},
      {"lerp(0.5, vector(0, 10), vector(10, 20))", "TZelScriptVec2f vector(5 15)"},
      {"max(vector(1, 5), vector(3, 2))", "TZelScriptVec2f vector(3 5)"},
      {"min(vector(1, 5), vector(3, 2))", "TZelScriptVec2f vector(1 2)"},
      {"max(vector(1, 5), vector(3, 2), vector(0, 0))",
       (VecNoHandler + "\"max\" is not defined for this combination of arguments: (TZelScriptVec2f, "
                       "TZelScriptVec2f, TZelScriptVec2f)")
           .c_str()},
      {"vector(0.0, 0) = vector(-0.0, 0)", "boolean true"},
      {"vector(1, 2) <> vector(1, 2)", "boolean false"},
      {"vector(1, 2) <> vector(1, 3)", "boolean true"},
      // 0.1 rounded to single precision, then widened.
      {"vector_get(vector(0.1, 0), 0) = 0.1", "boolean false"},
  });
}

TEST(ScriptVectors, ComponentsAndMeasures)
{
  // Indexes count from zero and must be integers: 1.0 matches no handler, although integers are
  // accepted as float components. The index is taken in 32 bits, so 4294967297, which is 2^32 + 1,
  // selects component 1. The dot product is 4 + 10 + 18 = 32. The grayscale row allows a tolerance
  // because its weighted sum need not round to exactly 1.
  ExpectVectorTable({
      {"vector_get(vector(5, 6, 7), 2)", "float 7"},
      {"vector_get(vector(5, 6, 7), 3)",
       "EZelScriptError: Invalid index 3 for vector_get on 3-element vector"},
      {"vector_get(vector(5, 6), -1)",
       "EZelScriptError: Invalid index -1 for vector_get on 2-element vector"},
      {"vector_get(vector(5, 6), 4294967297)", "float 6"},
      {"vector_get(vector(5, 6), 1.0)",
       (VecNoHandler + "\"vector_get\" is not defined for this combination of "
                       "arguments: (TZelScriptVec2f, TZelScriptFloat)")
           .c_str()},
      {"vector_set(vector(1, 2), 0, 9)",
       "EZelScriptParserError: Argument 0 of function vector_set must be a writeable operand (but "
       "is not)"},
      {"vector_length(vector(3, 4))", "float 5"},
      {"vector_sqr_length(vector(3, 4))", "float 25"},
      {"vector_dot(vector(1, 2, 3), vector(4, 5, 6))", "float 32"},
      {"vector_get_count(vector(0, 0, 0, 0))", "integer 4"},
      {"vector_get_count(vector_d(0, 0))", "integer 2"},
      {"vector_cross(vector(1, 0, 0), vector(0, 1, 0))", "TZelScriptVec3f vector(0 0 1)"},
      {"vector_cross(vector_d(0, 1, 0), vector_d(1, 0, 0))", "TZelScriptVec3d vector(0 0 -1)"},
      {"abs(grayscale(vector(1, 1, 1)) - 1) < 0.000001", "boolean true"},
  });
}

TEST(ScriptVectors, SetChangesTheVariable)
{
  // Constructed with true, the vector is accepted as the writeable operand of vector_set, which
  // the computed vector(1, 2) in the table above is not.
  auto V = std::make_unique<TZelScriptVec2f>(true);
  V->SetName("v");
  // The unique_ptr owns the variable. An expression that took ownership would free it when
  // EvalVector returns, before V is read below and used in the second evaluation.
  V->SetOwnedByParent(false);
  V->SetValue({1, 2});
  TZelScriptValue *Vars[] = {V.get()};
  EXPECT_EQ(EvalVector("vector_set(v, 0, 9)", Vars), "TZelScriptVec2f vector(9 2)");
  // The expression is gone by now, so this shows that vector_set wrote to the variable itself and
  // not just to its result.
  EXPECT_EQ(V->Value().X, 9);
  // A failing set leaves the vector as it was.
  EXPECT_EQ(EvalVector("vector_set(v, 2, 5)", Vars),
            "EZelScriptError: Invalid index 2 for vector_set on 2-element vector");
  EXPECT_EQ(V->Value().Y, 2);

  TZelScriptVec3f Other;
  EXPECT_THROW(V->AssignValue(Other), EZelScriptAssignError);
  // EXPECT_THROW does not expose the message, so the assignment is repeated to read it. This block
  // alone would pass if nothing were thrown; the check above covers that.
  try {
    V->AssignValue(Other);
  } catch (const EZelScriptAssignError &E) {
    EXPECT_EQ(E.Message(), "Assignment from TZelScriptVec3f to TZelScriptVec2f not possible");
  }
}

TEST(ScriptVectors, Matrices)
{
  // These are script fragments pasted into larger expressions, and each inner vector is a column.
  // B's column 0 is (0, 1, 0), so A * B has A's column 1, (4, 5, 6), as its column 0.
  const std::string I3 = "matrix(vector(1, 0, 0), vector(0, 1, 0), vector(0, 0, 1))";
  const std::string A = "matrix(vector(1, 2, 3), vector(4, 5, 6), vector(7, 8, 10))";
  const std::string B = "matrix(vector(0, 1, 0), vector(-1, 0, 0), vector(0, 0, 2))";
  // Whole numbers this small are exact in single precision, so = can compare results without a
  // tolerance. For A, B and (1, 2, 3), B times the vector is (-2, 1, 6), and both groupings arrive
  // at (44, 49, 60). Unlike vectors, matrices holding 0.0 and -0.0 compare as different. A vector
  // is accepted to the right of a matrix, not to its left.
  ExpectVectorTable({
      {I3.c_str(), "TZelScriptMatrix3f matrix(vector(1 0 0) vector(0 1 0) vector(0 0 1))"},
      {(I3 + " * vector(1, 2, 3)").c_str(), "TZelScriptVec3f vector(1 2 3)"},
      {("matrix_get(" + I3 + ", 1)").c_str(), "TZelScriptVec3f vector(0 1 0)"},
      {("matrix_get(" + I3 + ", 3)").c_str(),
       "EZelScriptError: Invalid index 3 for matrix_get on 3-column matrix"},
      {("matrix_get_count(" + I3 + ")").c_str(), "integer 3"},
      {(A + " * " + B + " * vector(1, 2, 3) = " + A + " * (" + B + " * vector(1, 2, 3))").c_str(),
       "boolean true"},
      // Column-major: column 0 of A x B is A times column 0 of B.
      {("matrix_get(" + A + " * " + B + ", 0)").c_str(), "TZelScriptVec3f vector(4 5 6)"},
      {("2 * " + I3 + " = " + I3 + " + " + I3).c_str(), "boolean true"},
      {("(" + I3 + " * 2) / 2 = " + I3).c_str(), "boolean true"},
      {("-" + I3 + " - " + I3 + " = " + I3 + " * -2").c_str(), "boolean true"},
      {("lerp(0.5, " + I3 + ", " + I3 + " * 3) = " + I3 + " * 2").c_str(), "boolean true"},
      {"matrix(vector(0, 0, 0), vector(0, 0, 0), vector(0, 0, 0)) = "
       "matrix(vector(-0.0, 0, 0), vector(0, 0, 0), vector(0, 0, 0))",
       "boolean false"},
      {"matrix_get_count(matrix(vector_d(1, 0, 0, 0), vector_d(0, 1, 0, 0), vector_d(0, 0, 1, 0), "
       "vector_d(0, 0, 0, 1)))",
       "integer 4"},
      {("vector(1, 2, 3) * " + I3).c_str(),
       (VecNoHandler + "\"multiply (*)\" is not defined for this combination "
                       "of arguments: (TZelScriptVec3f, TZelScriptMatrix3f)")
           .c_str()},
      {("matrix_set(" + I3 + ", 0, vector(1, 1, 1))").c_str(),
       "EZelScriptParserError: Argument 0 of function matrix_set must be a writeable operand (but "
       "is not)"},
  });

  auto M = std::make_unique<TZelScriptMatrix3f>(true);
  M->SetName("m");
  M->SetOwnedByParent(false);
  TZelScriptValue *Vars[] = {M.get()};
  // M was never given a value, so the zero columns in the result show that a new matrix starts as
  // all zeros and that only column 2 was written.
  EXPECT_EQ(EvalVector("matrix_set(m, 2, vector(7, 8, 9))", Vars),
            "TZelScriptMatrix3f matrix(vector(0 0 0) vector(0 0 0) vector(7 8 9))");
  EXPECT_EQ(EvalVector("matrix_set(m, -1, vector(7, 8, 9))", Vars),
            "EZelScriptError: Invalid index -1 for matrix_set on 3-column matrix");
}

TEST(ScriptVectors, Orientations)
{
  // An orientation is a rotation axis followed by an angle in radians. Angle 0 looks along -Z with
  // +Y up, and a positive angle turns counterclockwise seen from the axis tip: pi / 2 about +Y
  // takes +X to -Z. Rows that go through sine and cosine measure the distance to the expected
  // vector, since rounding leaves small residues. For the up (0, 1, 1), dropping the part along
  // the direction leaves (0, 1, 0). With a shared axis, slerp blends just the angle: halfway from
  // 1 to 2 is 1.5.
  ExpectVectorTable({
      {"orientation_from_direction_up(vector(0, 0, -1), vector(0, 1, 0))", "TZelScriptVec4f vector(0 0 1 0)"},
      {"orientation_to_direction(vector(0, 0, 1, 0))", "TZelScriptVec3f vector(0 0 -1)"},
      {"orientation_to_up(vector(0, 0, 1, 0))", "TZelScriptVec3f vector(0 1 0)"},
      {"vector_length(rotate(vector(0, 1, 0, pi / 2), vector(1, 0, 0)) - vector(0, 0, -1)) < 0.00001",
       "boolean true"},
      {"rotate(vector_d(0, 1, 0, 1), vector(1, 0, 0))",
       (VecNoHandler + "\"rotate\" is not defined for this combination of arguments: (TZelScriptVec4d, "
                       "TZelScriptVec3f)")
           .c_str()},
      // Direction (1, 0, 0) with up (0, 1, 0): a quarter turn to the right about +Y.
      {"vector_length(orientation_to_direction(orientation_from_direction_up(vector(1, 0, 0), vector(0, 1, "
       "0))) "
       "- vector(1, 0, 0)) < 0.0001",
       "boolean true"},
      // An up that is not orthogonal is made so first.
      {"vector_length(orientation_to_up(orientation_from_direction_up(vector(0, 0, -1), vector(0, 1, 1))) - "
       "vector(0, 1, 0)) < 0.0001",
       "boolean true"},
      {"vector_length(orientation_to_up(orientation_from_direction_up(vector(0, -1, 0), vector(1, 0, 0))) - "
       "vector(1, 0, 0)) < 0.0001",
       "boolean true"},
      {"vector_length(slerp(0, vector(1, 0, 0, 0.5), vector(0, 1, 0, 1)) - vector(1, 0, 0, 0.5)) < 0.0001",
       "boolean true"},
      {"vector_length(slerp(1, vector(1, 0, 0, 0.5), vector(0, 1, 0, 1)) - vector(0, 1, 0, 1)) < 0.0001",
       "boolean true"},
      {"slerp(0.5, vector(0, 0, 1, 1), vector(0, 0, 1, 2))", "TZelScriptVec4f vector(0 0 1 1.5)"},
  });

  // The capture must exist before the evaluation, or the warning would be missed. A zero axis is
  // not an error: the vector comes back unchanged, with exactly one warning.
  TLogCapture Log;
  EXPECT_EQ(EvalVector("rotate(vector(0, 0, 0, 1), vector(1, 2, 3))"), "TZelScriptVec3f vector(1 2 3)");
  EXPECT_EQ(Log.CountWarnings("ZelmarScript: Rotation around zero vector"), 1) << Log.WarningText();
}
