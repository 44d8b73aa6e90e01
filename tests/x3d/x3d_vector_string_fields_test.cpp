/*
 * Checks how single-value fields (vectors, colours, rotations, strings, enumerations and the VRML
 * 1 bit masks and enumerations) read, write, compare, copy and send their values. Most tests build
 * a field without a node, feed it text through ParseText and compare the value or the text from
 * ValueText. Where sending matters, a test node, scene and receiver record what arrives. Warnings
 * are counted through TLogCapture, which has to exist before the call that logs. Several tests
 * reuse one field on purpose, so later expectations depend on the value left by earlier steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <typeinfo>

#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "support/test_env.h"
#include "support/log_capture.h"
#include "x3d/x3d_test_nodes.h"

namespace zelmar {
// Exact comparisons for the expectations below.
static bool operator==(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}
// Both operators sit in namespace zelmar so that the comparison inside EXPECT_EQ can find them
// through the types of its arguments.
static bool operator==(const TVector4 &A, const TVector4 &B)
{
  return TVector4::PerfectlyEquals(A, B);
}
} // namespace zelmar

using namespace zelmar;
using zelmar::test::ParseText;
using zelmar::test::TLogCapture;
using zelmar::test::TTestNode;
using zelmar::test::TTestReceiver;
using zelmar::test::TTestScene;
using zelmar::test::ValueText;

TEST(X3DVectorFields, ParseAndWriteBothEncodings)
{
  // Numbers are written with up to 17 significant digits, and singles are widened first: 0.1
  // becomes 0.10000000149011612 as a single but 0.10000000000000001 as a double. Hexadecimal 0x10
  // reads as 16. Colour components outside 0 to 1 are not clamped, and a rotation axis of length 2
  // is not normalised.
  struct TCase {
    TX3DFieldClass Class;
    const char *X3DType;
    const char *Text;
    const char *Written; // the same in both encodings
  } Cases[] = {
      {TSFVec2f::StaticClass(), "SFVec2f", "1 -2.5", "1 -2.5"},
      {TSFVec3f::StaticClass(), "SFVec3f", "1 0.5 0.1", "1 0.5 0.10000000149011612"},
      {TSFVec4f::StaticClass(), "SFVec4f", "0 0 0 1e20", "0 0 0 1.0000000200408773E20"},
      {TSFVec2d::StaticClass(), "SFVec2d", "0x10 -7", "16 -7"},
      {TSFVec3d::StaticClass(), "SFVec3d", "1 0.5 0.1", "1 0.5 0.10000000000000001"},
      {TSFVec4d::StaticClass(), "SFVec4d", "1e-7 2 3 4", "9.9999999999999995E-8 2 3 4"},
      {TSFColor::StaticClass(), "SFColor", "2 -1 0.5", "2 -1 0.5"},
      {TSFColorRGBA::StaticClass(), "SFColorRGBA", "1 1 1 0.25", "1 1 1 0.25"},
      {TSFRotation::StaticClass(), "SFRotation", "0 0 2 1", "0 0 2 1"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string(C.X3DType) + " " + C.Text);
    EXPECT_EQ(std::string(X3DTypeOf(C.Class)), C.X3DType);
    const std::unique_ptr<TX3DField> F = CreateUndefinedField(C.Class, nullptr, true, "v");
    EXPECT_EQ(F->EventIn()->FieldClass(), C.Class);
    ParseText(*F, C.Text);
    EXPECT_EQ(ValueText(*F, xeClassic), C.Written);
    EXPECT_EQ(ValueText(*F, xeXML), C.Written);
    // A second field reads the written text back. The exact comparison shows that the digits are
    // enough to restore the value without loss.
    const std::unique_ptr<TX3DField> Back = CreateUndefinedField(C.Class, nullptr, false, "v");
    TX3DReader R("", {3, 3});
    Back->ParseXMLAttribute(C.Written, R);
    EXPECT_TRUE(Back->FastEqualsValue(*F));
    EXPECT_EQ(F->SaveToXmlValue(), sxAttribute);
  }
  EXPECT_NE(dynamic_cast<TSFColorEvent *>(TSFColor(nullptr, true, "c").EventOut()), nullptr);
  EXPECT_NE(dynamic_cast<TSFRotationEvent *>(TSFRotation(nullptr, true, "r").EventOut()), nullptr);
}

TEST(X3DVectorFields, PartialValuesAndErrors)
{
  TSFVec3f V(nullptr, false, "v", {9, 9, 9});
  // The column is the one after the offending token: the text has seven characters, so the error
  // is reported at column 8.
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseText(V, "1 2 \"x\""); }),
            "Error at line 1 column 8: Expected float number, got string \"x\"");
  // Components are stored as they are read, so the error at the third number leaves the first two
  // replaced and the old 9 in place.
  EXPECT_EQ(V.Value(), TVector3(1, 2, 9));
  // An XML attribute: extra numbers are not looked at; too few warn and keep what was read.
  TX3DReader R("", {3, 3});
  V.ParseXMLAttribute("4 5 6 7", R);
  EXPECT_EQ(V.Value(), TVector3(4, 5, 6));
  TLogCapture W;
  V.ParseXMLAttribute("1 2", R);
  // The 6 is left over from the attribute read before.
  EXPECT_EQ(V.Value(), TVector3(1, 2, 6));
  EXPECT_EQ(W.CountWarnings("VRML/X3D: Error when reading field \"v\" value:"), 1);
}

TEST(X3DVectorFields, EqualityDefaultsAndAssign)
{
  // Equals has a tolerance for singles: a difference of 0.00005 passes and 0.001 does not.
  // FastEqualsValue allows no such difference.
  TSFVec3f A(nullptr, false, "p", {1, 2, 3}), B(nullptr, false, "p", {1.00005f, 2, 3}),
      C(nullptr, false, "p", {1.001f, 2, 3});
  EXPECT_TRUE(A.Equals(B));
  EXPECT_FALSE(A.FastEqualsValue(B));
  EXPECT_FALSE(A.Equals(C));
  // Doubles are compared far more tightly: 5e-13 still passes, 2e-12 fails.
  TSFVec3d D1(nullptr, false, "p", {1, 2, 3}), D2(nullptr, false, "p", {1 + 5e-13, 2, 3}),
      D3(nullptr, false, "p", {1 + 2e-12, 2, 3});
  EXPECT_TRUE(D1.Equals(D2));
  EXPECT_FALSE(D1.Equals(D3));
  TSFColor Col(nullptr, false, "p", {1, 2, 3});
  EXPECT_TRUE(A.Equals(Col)); // a TSFColor is a TSFVec3f
  // The numbers agree, but a double vector is another class, so the fields differ.
  EXPECT_FALSE(A.Equals(TSFVec3d(nullptr, false, "p", {1, 2, 3})));

  EXPECT_TRUE(A.EqualsDefaultValue());
  TX3DField &Field = A;
  TStringStream S;
  TX3DWriter Wr(S, {3, 3}, xeClassic);
  Field.FieldSaveToStream(Wr);
  // A field that still has its default value writes nothing at all.
  EXPECT_EQ(S.DataString(), "");
  // Without a default there is nothing to match, so the same value is now written.
  A.UnassignDefaultValue();
  Field.FieldSaveToStream(Wr);
  EXPECT_EQ(S.DataString(), "p 1 2 3\n");
  TSFVec3f NegZero(nullptr, false, "z", {0, 0, 0});
  // Negative zero counts as the default zero, while a NaN equals nothing and so can never match.
  NegZero.SetValue({-0.0f, 0, 0});
  EXPECT_TRUE(NegZero.EqualsDefaultValue());
  NegZero.SetValue({std::nanf(""), 0, 0});
  EXPECT_FALSE(NegZero.EqualsDefaultValue());

  // Colours and vectors assign to each other; other sizes do not.
  TSFVec3f V(nullptr, false, "v");
  V.Assign(&Col);
  EXPECT_EQ(V.Value(), TVector3(1, 2, 3));
  TSFColor Col2(nullptr, false, "c");
  Col2.Assign(&V);
  EXPECT_EQ(Col2.Value(), TVector3(1, 2, 3));
  TSFVec2f V2(nullptr, false, "w");
  EXPECT_EQ(test::MessageOf<Exception>([&] { V.Assign(&V2); }), "Cannot assign a TSFVec2f to a TSFVec3f.");
  // The message calls this field p because the assignment from Col copied its name along with the
  // value. V2 was refused, so it left no trace.
  EXPECT_EQ(test::MessageOf<EX3DFieldAssignInvalidClass>([&] { V.AssignValue(V2); }),
            "Cannot assign VRML/X3D field p (SFVec3f) from w (SFVec2f)");

  // Interpolation.
  TSFVec3f L1(nullptr, false, "a", {0, 0, 0}), L2(nullptr, false, "b", {4, 8, 12});
  // A quarter of the way from zero to (4, 8, 12) is (1, 2, 3), which singles hold exactly, so an
  // exact comparison is fine.
  V.AssignLerp(0.25, L1, L2);
  EXPECT_EQ(V.Value(), TVector3(1, 2, 3));
  // Factor 0 must give the first operand itself.
  V.AssignLerp(0, L2, L1);
  EXPECT_EQ(V.Value(), L2.Value());
  EXPECT_THROW(V.AssignLerp(0.5, L1, V2), EInvalidCast);
}

TEST(X3DVectorFields, SendsKeepTheClass)
{
  TTestScene Scene;
  TTestNode Node(&Scene);
  TSFColor C(&Node, true, "diffuseColor", {0, 0, 0});
  C.SetChangeKind(chVisibleNonGeometry);
  TX3DFieldClass Received = nullptr;
  TTestReceiver R;
  // Notes the class of the field object that carries the value, because the sender below passes
  // only a bare TVector3.
  R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) { Received = Value.ClassType(); };
  C.AddNotification(R.Receiver());
  C.Send(TVector3(1, 0, 0));
  EXPECT_EQ(Received, TSFColor::StaticClass());
  EXPECT_EQ(C.Value(), TVector3(1, 0, 0));
  TSFVec3f P(&Node, true, "translation", {1, 2, 3});
  // Replaces the component at index 1, the Y, and keeps the other two.
  P.SendComponent(1, 5);
  EXPECT_EQ(P.Value(), TVector3(1, 5, 3));
  // Sending straight to the input event of an exposed field sets the field too. The time is taken
  // from the scene.
  static_cast<TSFVec3fEvent &>(*P.EventIn()).Send(TVector3(7, 8, 9), Scene.NextEventTime());
  EXPECT_EQ(P.Value(), TVector3(7, 8, 9));
  // Every changed value is reported, also of a field without a change kind.
  EXPECT_EQ(Scene.Changes, (std::vector<std::string>{"diffuseColor:Visible Non-Geometry", "translation:None",
                                                     "translation:None"}));
}

TEST(X3DRotationField, ValuesAndUnits)
{
  TSFRotation Rot(nullptr, false, "orientation");
  TX3DReader R("", {3, 3});
  // Angles are given in degrees from here on. Only the fourth number is converted, so 90 is stored
  // as about 1.5708 and the axis stays 0 1 0.
  R.UnitConversion("angle", "degree", std::numbers::pi / 180);
  TX3DLexer L("0 1 0 90", {3, 3});
  Rot.ParseValue(L, R);
  EXPECT_NEAR(Rot.RotationRad(), 1.5708, 1e-4);
  // Writing does not undo the conversion: the text holds radians.
  EXPECT_EQ(ValueText(Rot, xeClassic), "0 1 0 1.5707963705062866");
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseText(Rot, "0 1 0"); }),
            "Error at line 1 column 6: Expected float number, got end of stream");

  Rot.SetValueDeg({0, 1, 0, 180});
  EXPECT_EQ(Rot.RotationRad(), std::numbers::pi_v<Single>);
  EXPECT_NEAR(Rot.ValueDeg().W, 180, 1e-4);
  Rot.SetValue({0, 0, 2, 1});
  EXPECT_EQ(Rot.Value(), TVector4(0, 0, 2, 1));

  // A quarter turn around Z carries the X axis onto the Y axis. The results are compared with a
  // tolerance because the sine and cosine are rounded.
  TSFRotation Quarter(nullptr, false, "q", {0, 0, 1}, std::numbers::pi_v<Single> / 2);
  const TVector3 P = Quarter.RotatedPoint({1, 0, 0});
  EXPECT_NEAR(P.X, 0, 1e-6);
  EXPECT_NEAR(P.Y, 1, 1e-6);
  TTestNode Node;
  // An axis of zero length defines no rotation, so the point comes back unchanged and a warning is
  // logged. The field gets a node so that the warning can say Node.rotation.
  TSFRotation Zero(&Node, false, "rotation", {0, 0, 0}, 1);
  TLogCapture W;
  EXPECT_EQ(Zero.RotatedPoint({1, 0, 0}), TVector3(1, 0, 0));
  EXPECT_EQ(W.CountWarnings("X3D: SFRotation field (Node.rotation) specifies rotation around zero vector"),
            1);
}

TEST(X3DRotationField, CompareAssignAndInterpolate)
{
  TSFRotation A(nullptr, false, "r", {0, 1, 0}, 1), B(nullptr, false, "r", {0, 1, 0}, 1.00005f);
  EXPECT_TRUE(A.Equals(B));
  EXPECT_FALSE(A.FastEqualsValue(B));
  // Equivalent rotations written differently are different values.
  TSFRotation Scaled(nullptr, false, "r", {0, 2, 0}, 1);
  EXPECT_FALSE(A.Equals(Scaled));

  // Assign copies the value, not the default.
  TSFRotation Dst(nullptr, false, "d", {1, 0, 0}, 0);
  Dst.Assign(&B);
  EXPECT_EQ(Dst.Value(), B.Value());
  // The name travels with the value, as it does for vectors.
  EXPECT_EQ(Dst.Name(), "r");
  EXPECT_FALSE(Dst.EqualsDefaultValue());
  // Setting the original value again matches the default, which shows that Assign left the default
  // of Dst alone.
  Dst.SetValue({1, 0, 0, 0});
  EXPECT_TRUE(Dst.EqualsDefaultValue());

  TSFRotation From(nullptr, false, "a", {0, 1, 0}, 0), To(nullptr, false, "b", {0, 1, 0}, 3);
  // With a common axis only the angle is interpolated: halfway from 0 to 3 is 1.5, and the axis
  // stays exact.
  Dst.AssignLerp(0.5, From, To);
  EXPECT_EQ(Dst.Axis(), TVector3(0, 1, 0));
  EXPECT_NEAR(Dst.RotationRad(), 1.5, 1e-6);
  // The short way round, through 0.
  From.SetRotationRad(0.1f);
  To.SetRotationRad(6.2f);
  Dst.AssignLerp(0.5, From, To);
  // Brings the angle into the range from -pi to pi, so a result just below a full turn counts as
  // close to 0 too.
  const Single Wrapped = std::remainder(Dst.RotationRad(), 2 * std::numbers::pi_v<Single>);
  EXPECT_LT(std::fabs(Wrapped), 0.1f);
  // Different axes: through quaternions.
  TSFRotation X(nullptr, false, "x", {1, 0, 0}, 0), Y(nullptr, false, "y", {0, 1, 0}, 1);
  Dst.AssignLerp(1, X, Y);
  // Compared with a tolerance, since going through quaternions and back rounds the numbers.
  EXPECT_TRUE(Dst.Equals(TSFRotation(nullptr, false, "r", {0, 1, 0}, 1)));
  TSFVec4f Vec(nullptr, false, "v");
  EXPECT_THROW(Dst.AssignLerp(0.5, X, Vec), EInvalidCast);
  EXPECT_THROW(Dst.AssignValue(Vec), EX3DFieldAssignInvalidClass);

  // An event can send without belonging to a field or node. It wraps the vector in a TSFRotation,
  // which the cast in the receiver relies on.
  TSFRotationEvent E(nullptr, "set_rotation", true);
  TVector4 Got;
  TTestReceiver R;
  R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
    Got = static_cast<const TSFRotation &>(Value).Value();
  };
  E.AddNotification(R.Receiver());
  E.Send(TVector4(0, 1, 0, 1.5f), {0, 0});
  EXPECT_EQ(Got, TVector4(0, 1, 0, 1.5f));
}

TEST(X3DStringFields, EncodingsAndRepairs)
{
  TSFString S(nullptr, false, "description");
  // Without the C++ escapes the input is "a\\b\"c", and the lexer turns it into a\b"c. Classic
  // encoding escapes both characters again, while XML leaves the backslash and writes the quote as
  // an entity.
  ParseText(S, "\"a\\\\b\\\"c\"");
  EXPECT_EQ(S.Value(), "a\\b\"c");
  EXPECT_EQ(ValueText(S, xeClassic), "\"a\\\\b\\\"c\"");
  EXPECT_EQ(ValueText(S, xeXML), "\"a\\b&quot;c\"");
  // A line break may stand as it is in a classic string. In an XML attribute a reader would turn
  // it into a space, so it has to be written as a character reference.
  S.SetValue("<&'>\nx");
  EXPECT_EQ(ValueText(S, xeClassic), "\"<&'>\nx\"");
  EXPECT_EQ(ValueText(S, xeXML), "\"&lt;&amp;&apos;&gt;&#xA;x\"");
  EXPECT_EQ(S.SaveToXmlValue(), sxAttributeCustomQuotes);
  // The field writer leaves the quotes to the value.
  TStringStream Out;
  TX3DWriter W(Out, {3, 3}, xeXML);
  S.FieldSaveToStream(W);
  EXPECT_EQ(Out.DataString(), "\ndescription=\"&lt;&amp;&apos;&gt;&#xA;x\"");
  EXPECT_THROW(ParseText(S, "abc"), EX3DParserError);

  TX3DReader R("", {3, 3});
  {
    TLogCapture Warnings;
    // Quotes around a whole XML value are taken as leftovers from classic encoding and removed
    // with a warning. Here nothing remains between them.
    S.ParseXMLAttribute("\"\"", R);
    EXPECT_EQ(S.Value(), "");
    EXPECT_EQ(Warnings.CountWarnings(
                  "X3D: X3D XML: found extra quotes around SFString value. Assuming this is a mistake, "
                  "and stripping quotes from '\"\"'."),
              1);
    // A single quote character cannot be both the opening and the closing one, so it is kept as
    // the value.
    S.ParseXMLAttribute("\"", R);
    EXPECT_EQ(S.Value(), "\"");
    // These quotes do not enclose the whole value, so they belong to the text.
    S.ParseXMLAttribute("no \"quotes\" around", R);
    EXPECT_EQ(S.Value(), "no \"quotes\" around");
    EXPECT_EQ(Warnings.Warnings().size(), 1u);
  }

  TSFString A(nullptr, false, "n", "Abc"), B(nullptr, false, "n", "abc");
  EXPECT_FALSE(A.Equals(B));
  EXPECT_TRUE(A.EqualsDefaultValue());
  EXPECT_FALSE(A.CanAssignLerp());
  TSFInt32 I(nullptr, false, "i");
  EXPECT_THROW(A.AssignValue(I), EX3DFieldAssignInvalidClass);
}

namespace {

// The position in the table is the enumeration index: AUTO is 0 and BLEND is 3.
constexpr const char *AlphaModes[] = {"AUTO", "OPAQUE", "MASK", "BLEND"};
constexpr const char *MixedNames[] = {"auto", "Blend"};

} // namespace

TEST(X3DStringFields, Enumerations)
{
  TSFStringEnum Mode(nullptr, true, "alphaMode", AlphaModes, 0);
  EXPECT_TRUE(Mode.AllNamesUppercase());
  EXPECT_EQ(Mode.Value(), "AUTO");
  EXPECT_EQ(Mode.EnumValue(), 0);
  EXPECT_EQ(Mode.DefaultEnumValue(), 0);
  EXPECT_EQ(std::string(Mode.X3DType()), "SFString");
  // Its values travel as plain strings.
  EXPECT_EQ(Mode.ExposedEventsFieldClass(), TSFString::StaticClass());
  EXPECT_EQ(Mode.EventIn()->FieldClass(), TSFString::StaticClass());
  {
    TLogCapture W;
    ParseText(Mode, "\"blend\"");
    // With a table entirely in upper case, matching ignores case, so the index is found. The text
    // keeps its spelling and is written back that way.
    EXPECT_EQ(Mode.EnumValue(), 3);
    EXPECT_EQ(Mode.Value(), "blend");
    EXPECT_EQ(ValueText(Mode, xeClassic), "\"blend\"");
    EXPECT_EQ(W.Warnings(), std::vector<std::string>{
                                "X3D: Field \"alphaMode\" value should be uppercase, but is not: \"blend\""});
    // An unknown word is kept as text, but the index falls back to the default, 0.
    ParseText(Mode, "\"foo\"");
    EXPECT_EQ(Mode.EnumValue(), 0);
    EXPECT_EQ(Mode.Value(), "foo");
    EXPECT_EQ(W.CountWarnings("X3D: Unknown \"alphaMode\" field value: \"foo\""), 1);
    // One warning came from "blend", and "foo" adds two: it is neither upper case nor known.
    EXPECT_EQ(W.Warnings().size(), 3u);
  }
  // Received values recompute the index.
  Mode.Send("MASK");
  EXPECT_EQ(Mode.EnumValue(), 2);
  // Text and index are kept in step whichever of the two is set.
  Mode.SendEnumValue(1);
  EXPECT_EQ(Mode.Value(), "OPAQUE");
  Mode.SetEnumValue(3);
  EXPECT_EQ(Mode.Value(), "BLEND");
  Mode.SetDefaultEnumValue(3);
  EXPECT_TRUE(Mode.EqualsDefaultValue());
  // Only the text is compared, so a plain string field and an enumeration can be equal in both
  // directions.
  TSFString Plain(nullptr, false, "alphaMode", "BLEND");
  EXPECT_TRUE(Plain.Equals(Mode));
  EXPECT_TRUE(Mode.Equals(Plain));

  TSFStringEnum Mixed(nullptr, false, "m", MixedNames, 1);
  EXPECT_FALSE(Mixed.AllNamesUppercase());
  TLogCapture W;
  Mixed.SetValue("blend");
  EXPECT_EQ(Mixed.EnumValue(), 1); // the default index
  // A match with "Blend" would also have given index 1, so the warning is what shows that a table
  // with mixed case is matched exactly.
  EXPECT_EQ(W.CountWarnings("Unknown"), 1);
  EXPECT_EQ(W.CountWarnings("uppercase"), 0);
  // Made without a table: the text only.
  const std::unique_ptr<TX3DField> Undefined =
      CreateUndefinedField(TSFStringEnum::StaticClass(), nullptr, false, "u");
  auto &U = static_cast<TSFStringEnum &>(*Undefined);
  U.AssignValue(Plain);
  EXPECT_EQ(U.Value(), "BLEND");
  // Without a table there is no valid index, so it is -1, and the unmatched text causes no further
  // warning.
  EXPECT_EQ(U.EnumValue(), -1);
  EXPECT_EQ(W.Warnings().size(), 1u);
}

namespace {

// The position is the flag number: SIDES is 0, TOP is 1 and BOTTOM is 2.
constexpr const char *CylinderParts[] = {"SIDES", "TOP", "BOTTOM"};
constexpr bool NoParts[] = {false, false, false};
constexpr const char *OnOff[] = {"DEFAULT", "ON", "OFF"};

} // namespace

TEST(X3DVrml1Fields, BitMasks)
{
  TSFBitMask M(nullptr, false, "parts", CylinderParts, "NONE", "ALL", NoParts);
  // Names are written in table order, whatever order they were read in, so "( TOP | SIDES )" comes
  // back as "(SIDES|TOP)". Setting every flag one by one gives the same text as the single word
  // ALL.
  struct TCase {
    const char *Text;
    const char *Written;
  } Cases[] = {{"ALL", "ALL"},         {"NONE", "NONE"},
               {"( NONE )", "NONE"},   {"( TOP | SIDES )", "(SIDES|TOP)"},
               {"BOTTOM", "(BOTTOM)"}, {"(SIDES|TOP|BOTTOM)", "ALL"}};
  for (const TCase &C : Cases) {
    ParseText(M, C.Text, {1, 0});
    EXPECT_EQ(ValueText(M, xeClassic, {1, 0}), C.Written) << C.Text;
  }
  TSFBitMask NoAll(nullptr, false, "parts", CylinderParts, "NONE", "", NoParts);
  ParseText(NoAll, "(SIDES|TOP|BOTTOM)", {1, 0});
  EXPECT_EQ(ValueText(NoAll, xeClassic, {1, 0}), "(SIDES|TOP|BOTTOM)");
  EXPECT_EQ(
      test::MessageOf<EX3DParserError>([&] {
        // Names are matched with their case, so "top" is not TOP.
        ParseText(M, "top", {1, 0});
      }),
      "Error at line 1 column 4: Expected bit mask constant, got identifier (unquoted in X3D file) \"top\"");
  EXPECT_NE(test::MessageOf<EX3DParserError>([&] {
              // A bar promises another name, so a closing bracket right after it is an error.
              ParseText(M, "( TOP | )", {1, 0});
            }).find("Expected bit mask constant"),
            std::string::npos);
  EXPECT_THROW(ParseText(M, "( TOP SIDES )", {1, 0}), EX3DParserError);
  EXPECT_TRUE(M.GetFlags(1)); // read before the error
  // An index far beyond the three names reads as false and does not fail.
  EXPECT_FALSE(M.GetFlags(40));

  TSFBitMask Copy(nullptr, false, "x");
  Copy.Assign(&M);
  EXPECT_TRUE(Copy.Equals(M));
  EXPECT_FALSE(Copy.EqualsDefaultValue());
  // Flipping a single flag is enough to make the two masks differ.
  Copy.SetFlags(2, !Copy.GetFlags(2));
  EXPECT_FALSE(Copy.Equals(M));
  // A field that is not exposed has no events.
  EXPECT_EQ(Copy.EventIn(), nullptr);
  TSFBitMask Exposed(nullptr, true, "e");
  // Compares the exact type, as a dynamic_cast would also accept a class derived from TX3DEvent.
  EXPECT_EQ(typeid(*Exposed.EventIn()), typeid(TX3DEvent));
  EXPECT_EQ(Exposed.EventIn()->FieldClass(), TSFBitMask::StaticClass());
  // Without names: no word reads.
  EXPECT_THROW(ParseText(Exposed, "ALL", {1, 0}), EX3DParserError);
  EXPECT_EQ(ValueText(Exposed, xeClassic), "");
}

TEST(X3DVrml1Fields, Enumerations)
{
  // The value is the position in the table, so ON is 1 and OFF is 2.
  TSFEnum E(nullptr, false, "mode", OnOff, 0);
  ParseText(E, "ON", {1, 0});
  EXPECT_EQ(E.Value(), 1);
  EXPECT_EQ(ValueText(E, xeClassic), "ON");
  EXPECT_FALSE(E.EqualsDefaultValue());
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] {
              ParseText(E, "on", {1, 0});
            }),
            "Error at line 1 column 3: Expected enumerated type constant, got identifier (unquoted in X3D "
            "file) \"on\"");
  // The text form is the name; the bare index is refused.
  EXPECT_THROW(ParseText(E, "1", {1, 0}), EX3DParserError);
  static constexpr const char *Other[] = {"A", "B"};
  // Its default 1 stands for "B" here, while E holds 1 for "ON". The fields are still equal, as
  // names and numbers agree.
  TSFEnum F(nullptr, false, "mode", Other, 1);
  EXPECT_TRUE(E.Equals(F)); // tables are not compared
  TSFEnum Undefined(nullptr, false, "u");
  EXPECT_THROW(ParseText(Undefined, "ON", {1, 0}), EX3DParserError);
  // Without a table no word can be read, but any number can be set, and the writer falls back to
  // the number itself.
  Undefined.SetValue(5);
  EXPECT_EQ(ValueText(Undefined, xeClassic), "5");
  TTestScene Scene;
  TTestNode Node(&Scene);
  TSFEnum Sent(&Node, true, "mode", OnOff, 0);
  Sent.Send(2);
  EXPECT_EQ(Sent.Value(), 2);
  EXPECT_EQ(ValueText(Sent, xeClassic), "OFF");
}
