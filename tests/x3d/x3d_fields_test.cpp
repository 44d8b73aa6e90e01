/*
 * Drives X3D fields directly, without loading a scene: text goes in through a lexer and reader,
 * comes back through a writer and is compared with literal strings, while errors are checked by
 * exception and warnings by a log capture. The later tests put exposed fields on a test node in a
 * test scene and send values through their events, comparing what the field stores, what listeners
 * hear and what the scene records as a change. Fields keep their state from step to step, so the
 * order of statements within a test matters. A log capture has to exist before the call whose
 * warnings it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "support/test_env.h"
#include "support/log_capture.h"
#include "x3d/x3d_test_nodes.h"

using namespace zelmar;
using zelmar::test::ParseText;
using zelmar::test::TLogCapture;
using zelmar::test::TTestNode;
using zelmar::test::TTestScene;
using zelmar::test::ValueText;

namespace {

// The one level of indent is the source of the tab in the expected texts. With WhenDefault false,
// a field that still has its default value gives an empty string.
std::string Saved(TX3DField &Field, TX3DEncoding Encoding, bool WhenDefault = false)
{
  TStringStream S;
  TX3DWriter W(S, {3, 3}, Encoding);
  W.IncIndent();
  Field.FieldSaveToStream(W, WhenDefault);
  return S.DataString();
}

// True means that the value is dropped. The cast is unchecked, so this may be set only on fields
// that receive TSFFloat values.
bool IgnoreAboveOne(TX3DField &, TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  return static_cast<const TSFFloat &>(Value).Value() > 1;
}

} // namespace

// Field classes ---------------------------------------------------------------------------------

TEST(X3DFieldClasses, NamesTypesAndCreators)
{
  struct TCase {
    TX3DFieldClass Class;
    const char *Name;
    const char *X3DType;
  } Cases[] = {
      {TSFBool::StaticClass(), "TSFBool", "SFBool"},       {TSFFloat::StaticClass(), "TSFFloat", "SFFloat"},
      {TSFDouble::StaticClass(), "TSFDouble", "SFDouble"}, {TSFTime::StaticClass(), "TSFTime", "SFTime"},
      {TSFLong::StaticClass(), "TSFLong", "SFLong"},       {TSFInt32::StaticClass(), "TSFInt32", "SFInt32"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Class->Name(), C.Name);
    EXPECT_EQ(std::string(X3DTypeOf(C.Class)), C.X3DType);
    EXPECT_TRUE(C.Class->InheritsFrom(TX3DSingleField::StaticClass()));
    // Created as exposed, since otherwise there would be no EventIn and EventOut to check below.
    const std::unique_ptr<TX3DField> F = CreateUndefinedField(C.Class, nullptr, true, "f");
    EXPECT_EQ(F->ClassType(), C.Class);
    EXPECT_EQ(F->ClassName(), C.Name);
    EXPECT_EQ(std::string(F->X3DType()), C.X3DType);
    // The exposed events carry the field's own class.
    EXPECT_EQ(F->EventIn()->FieldClass(), C.Class);
    EXPECT_EQ(F->EventOut()->FieldClass(), C.Class);
  }
  // The relation holds one way only: a time is a double, but a double is not a time.
  EXPECT_TRUE(TSFTime::StaticClass()->InheritsFrom(TSFDouble::StaticClass()));
  EXPECT_FALSE(TSFDouble::StaticClass()->InheritsFrom(TSFTime::StaticClass()));
  EXPECT_TRUE(TSFInt32::StaticClass()->InheritsFrom(TSFLong::StaticClass()));
  EXPECT_EQ(std::string(X3DTypeOf(TX3DField::StaticClass())), "XFAny");
  EXPECT_FALSE(CanCreateField(TX3DField::StaticClass()));
  // TX3DSingleField is only a base for the concrete classes, so asking for an instance is an
  // internal error and not a null result.
  EXPECT_THROW(CreateUndefinedField(TX3DSingleField::StaticClass(), nullptr, false, ""), EInternalError);
  // The typed event classes.
  TSFTime T(nullptr, true, "t");
  // EventIn returns the general event type; the cast shows that the object behind it is the typed
  // one, whose Send takes a plain value.
  EXPECT_NE(dynamic_cast<TSFTimeEvent *>(T.EventIn()), nullptr);
  TSFInt32 I(nullptr, true, "i");
  EXPECT_NE(dynamic_cast<TSFInt32Event *>(I.EventOut()), nullptr);
}

TEST(X3DFieldClasses, ChangesToText)
{
  EXPECT_EQ(ChangesToText({chTransform, chBBox}), "[Transform,BBox]");
  EXPECT_EQ(ChangesToText({}), "[]");
  // The set is listed in the order of its enumeration, not in the order written: chNone is given
  // last here but comes out first.
  EXPECT_EQ(ChangesToText({chShapeTreeVisible, chNone}), "[None,Shapes Tree Visible]");
  EXPECT_STREQ(ChangeDescription(chVisibleVRML1State),
               "VRML 1.0 State (but not affecting geometry or Coordinate)");
}

// Scalar values in both encodings ---------------------------------------------------------------

TEST(X3DScalarFields, ParseAndWriteBothEncodings)
{
  // Text is parsed, then written in both encodings. Numbers are written with up to 17 significant
  // digits, so they read back exactly. A single is widened first and shows its rounding: 0.1
  // becomes 0.10000000149011612 as TSFFloat but 0.10000000000000001 as TSFDouble. Exponents are
  // written with a capital E and no plus sign, and hexadecimal input comes back as decimal.
  struct TCase {
    TX3DFieldClass Class;
    const char *Text;
    const char *Classic; // written back
    const char *Xml;
  } Cases[] = {
      {TSFBool::StaticClass(), "TRUE", "TRUE", "true"},
      {TSFBool::StaticClass(), "FALSE", "FALSE", "false"},
      {TSFBool::StaticClass(), "true", "TRUE", "true"},
      {TSFFloat::StaticClass(), "0.5", "0.5", "0.5"},
      {TSFFloat::StaticClass(), "100", "100", "100"},
      {TSFFloat::StaticClass(), "0.1", "0.10000000149011612", "0.10000000149011612"},
      {TSFFloat::StaticClass(), "-2.5e-3", "-0.0024999999441206455", "-0.0024999999441206455"},
      {TSFDouble::StaticClass(), "0.1", "0.10000000000000001", "0.10000000000000001"},
      {TSFDouble::StaticClass(), "1e20", "1E20", "1E20"},
      {TSFDouble::StaticClass(), "1E-7", "9.9999999999999995E-8", "9.9999999999999995E-8"},
      {TSFTime::StaticClass(), "-1", "-1", "-1"},
      {TSFTime::StaticClass(), "12.25", "12.25", "12.25"},
      {TSFLong::StaticClass(), "-7", "-7", "-7"},
      {TSFInt32::StaticClass(), "0x7fffffff", "2147483647", "2147483647"},
      {TSFInt32::StaticClass(), "-2147483648", "-2147483648", "-2147483648"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string(X3DTypeOf(C.Class)) + " " + C.Text);
    const std::unique_ptr<TX3DField> F = CreateUndefinedField(C.Class, nullptr, false, "v");
    ParseText(*F, C.Text);
    EXPECT_EQ(ValueText(*F, xeClassic), C.Classic);
    EXPECT_EQ(ValueText(*F, xeXML), C.Xml);
    // Both written forms read back to the same value.
    const std::unique_ptr<TX3DField> Classic = CreateUndefinedField(C.Class, nullptr, false, "v");
    ParseText(*Classic, C.Classic);
    // FastEqualsValue has no tolerance, so a single lost digit in the written text would fail
    // here.
    EXPECT_TRUE(Classic->FastEqualsValue(*F));
    const std::unique_ptr<TX3DField> Xml = CreateUndefinedField(C.Class, nullptr, false, "v");
    TX3DReader R("", {3, 3});
    Xml->ParseXMLAttribute(C.Xml, R);
    EXPECT_TRUE(Xml->FastEqualsValue(*F));
  }
}

TEST(X3DScalarFields, ParseErrorsCarryUrlAndPosition)
{
  // The reader's URL reaches errors of a lexer that has none; a lexer's own URL wins.
  TSFFloat F(nullptr, false, "f");
  TX3DReader R("file:///scenes/a.x3dv", {3, 3});
  // The empty string stands for a lexer without an address of its own. The same reader serves both
  // rounds, so only the lexer's address decides the result.
  for (const char *LexerUrl : {"", "file:///scenes/b.x3dv"}) {
    TX3DLexer L("\n  TRUE", {3, 3});
    L.SetUrl(LexerUrl);
    try {
      F.Parse(L, R, false);
      // Reached only if Parse did not throw; without it a missing error would pass unnoticed.
      FAIL();
    } catch (const EDataError &E) {
      EXPECT_EQ(E.Url(), *LexerUrl ? LexerUrl : R.BaseUrl());
      EXPECT_EQ(E.Position().Line, 2);
      // The position is the one after the offending word: column 1, plus two spaces, plus the four
      // letters of TRUE.
      EXPECT_EQ(E.Position().Column, 7);
      EXPECT_NE(dynamic_cast<const EX3DParserError *>(&E), nullptr);
    }
  }
}

TEST(X3DScalarFields, BooleanDialects)
{
  TSFBool B(nullptr, false, "b");
  {
    TLogCapture W;
    // In VRML 1.0 the digits 0 and 1 are regular booleans and give no warning; version 2.0 below
    // still accepts them, but warns.
    ParseText(B, "1", {1, 0});
    EXPECT_TRUE(B.Value());
    EXPECT_TRUE(W.Warnings().empty());
    ParseText(B, "0", {2, 0});
    EXPECT_FALSE(B.Value());
    EXPECT_EQ(W.CountWarnings("X3D: In X3D and VRML >= 2.0 you cannot express boolean values as 0"), 1);
  }
  // "true" is a name in VRML 2.0.
  EXPECT_THROW(ParseText(B, "true", {2, 0}), EX3DParserError);
  // Only 0 and 1 are tolerated as numbers. Column 2 is again the place just after the one
  // character read.
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseText(B, "2"); }),
            "Error at line 1 column 2: Expected boolean constant (TRUE, FALSE), got integer 2");
  EXPECT_THROW(ParseText(B, "\"TRUE\""), EX3DParserError);
  B.SetValue(true);
  ParseText(B, "FALSE", {1, 0});
  EXPECT_FALSE(B.Value());
}

TEST(X3DScalarFields, NonNegativeAndAngles)
{
  TSFFloat F(nullptr, false, "ambientIntensity", -1);
  {
    TLogCapture W;
    // Setting the flag checks the value already held: -1 is negated to 1 with a warning, not
    // clamped to 0.
    F.SetMustBeNonnegative(true);
    EXPECT_EQ(F.Value(), 1);
    EXPECT_EQ(W.CountWarnings("Float field ambientIntensity cannot have value < 0 (has: -1.00), fixing"), 1);
    F.SetValue(-2.5f);
    EXPECT_EQ(F.Value(), 2.5f);
    EXPECT_EQ(W.CountWarnings("Setting float field ambientIntensity to value < 0 (given: -2.50) is invalid"),
              1);
    // NaN < 0 is false, so NaN is stored as it is and the count stays at the two earlier warnings.
    F.SetValue(std::numeric_limits<Single>::quiet_NaN());
    EXPECT_TRUE(std::isnan(F.Value()));
    EXPECT_EQ(W.Warnings().size(), 2u);
    F.SetValue(3);
    F.SetMustBeNonnegative(false);
    // Setting the flag again on a value that is already valid changes nothing and gives no
    // warning.
    F.SetMustBeNonnegative(true);
    EXPECT_EQ(F.Value(), 3);
    EXPECT_EQ(W.Warnings().size(), 2u);
  }
  TSFInt32 I(nullptr, false, "anisotropicDegree");
  I.SetMustBeNonnegative(true);
  {
    TLogCapture W;
    ParseText(I, "-7");
    EXPECT_EQ(I.Value(), 7);
    EXPECT_EQ(W.Warnings().size(), 1u);
    EXPECT_NE(W.WarningText().find("-7"), std::string::npos);
    EXPECT_NE(W.WarningText().find("anisotropicDegree"), std::string::npos);
  }
  {
    TLogCapture W;
    // This is 2 to the power 32, one more than 32 bits can hold even unsigned.
    ParseText(I, "4294967296");
    EXPECT_EQ(I.Value(), 1); // -1 through the non-negative setter
    EXPECT_EQ(W.CountWarnings("X3D: Integer in the file is out of 32-bit range: 4294967296"), 1);
  }
  TSFInt32 Plain(nullptr, false, "i");
  // One below the smallest 32-bit integer. Without the non-negative flag the replacement value -1
  // can be seen directly.
  ParseText(Plain, "-2147483649");
  EXPECT_EQ(Plain.Value(), -1);
  // A number with a fraction is refused by an integer field, not rounded.
  EXPECT_THROW(ParseText(Plain, "1.5"), EX3DParserError);

  // Angles take the reader's factor; other fields do not.
  TX3DReader R("", {3, 3});
  // The factor belongs to the reader, so one reader serves all three fields below while each has a
  // lexer of its own.
  R.UnitConversion("angle", "degree", 0.0174533);
  TSFFloat A(nullptr, false, "angle");
  A.SetAngle(true);
  TSFFloat NotAngle(nullptr, false, "x");
  TSFDouble D(nullptr, false, "d");
  D.SetAngle(true);
  for (TX3DField *Field : std::initializer_list<TX3DField *>{&A, &NotAngle, &D}) {
    TX3DLexer L("90", {3, 3});
    Field->ParseValue(L, R);
  }
  // 90 * 0.0174533 is about 1.5708; the field without the angle flag keeps 90.
  EXPECT_NEAR(A.Value(), 1.5708, 1e-4);
  EXPECT_EQ(NotAngle.Value(), 90);
  EXPECT_NEAR(D.Value(), 90 * 0.0174533, 1e-12);
}

TEST(X3DScalarFields, EqualityTolerances)
{
  // The tolerance is 1e-4 for TSFFloat and 1e-12 for TSFDouble, and it grows with the size of the
  // values above 1. For example 1 and 1 + 2e-12 differ by twice the tolerance as doubles, but as
  // singles both round to 1 and are equal.
  struct TCase {
    Double A, B;
    bool SingleEqual, DoubleEqual;
  } Cases[] = {
      {1.0, 1.00005, true, false},     {1.0, 1.0002, false, false},    {1.0, 1.0 + 5e-13, true, true},
      {1.0, 1.0 + 2e-12, true, false}, {0.0, 0.00009, true, false},    // absolute tolerance near zero
      {0.0, 0.00011, false, false},    {1000.0, 1000.09, true, false}, // relative: 1e-4 * 1000
      {1000.0, 1000.11, false, false}, {1e6, 1e6 + 5e-7, true, true},  // double: 1e-12 * 1e6 = 1e-6
      {1e6, 1e6 + 2e-6, true, false},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::to_string(C.A) + " " + std::to_string(C.B));
    TSFFloat F1(nullptr, false, "v", Single(C.A)), F2(nullptr, false, "v", Single(C.B));
    EXPECT_EQ(F1.Equals(F2), C.SingleEqual);
    TSFDouble D1(nullptr, false, "v", C.A), D2(nullptr, false, "v", C.B);
    EXPECT_EQ(D1.Equals(D2), C.DoubleEqual);
    // Equals allows a tolerance, but FastEqualsValue must agree with a plain comparison of the two
    // doubles, so near misses count as different.
    EXPECT_EQ(D1.FastEqualsValue(D2), C.A == C.B);
  }
  // Names, classes and the non-negative flag take part; FastEqualsValue looks at values only.
  TSFFloat A(nullptr, false, "a", 1), B(nullptr, false, "b", 1);
  EXPECT_FALSE(A.Equals(B));
  EXPECT_TRUE(A.FastEqualsValue(B));
  TSFFloat C(nullptr, false, "a", 1);
  C.SetMustBeNonnegative(true);
  EXPECT_FALSE(A.Equals(C));
  TSFTime T(nullptr, false, "d", 2);
  TSFDouble D(nullptr, false, "d", 2);
  // Class matters less than kind of value: a time and a double of the same name and value are
  // equal whichever side asks, while a float and an integer, tested below, are not.
  EXPECT_TRUE(T.Equals(D));
  EXPECT_TRUE(D.Equals(T));
  TSFInt32 I(nullptr, false, "a", 1);
  EXPECT_FALSE(A.Equals(I));
  EXPECT_FALSE(I.FastEqualsValue(A));
  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  TSFFloat N(nullptr, false, "n", NaN);
  // The constructor takes the value as default too, yet the field does not equal its default,
  // because NaN does not equal itself.
  EXPECT_FALSE(N.EqualsDefaultValue());
}

TEST(X3DScalarFields, AssignAndDefaults)
{
  TSFTime T(nullptr, false, "t", 5);
  TSFDouble D(nullptr, false, "d", 1);
  // AssignValue brings over the value only, so D keeps its own name.
  D.AssignValue(T);
  EXPECT_EQ(D.Value(), 5);
  EXPECT_EQ(D.Name(), "d");
  // Assigning in the opposite direction has to be accepted as well; there is nothing to compare,
  // since a throw would fail the test.
  T.AssignValue(D);
  TSFLong L(nullptr, false, "l", 3);
  TSFInt32 I(nullptr, false, "i");
  I.AssignValue(L);
  EXPECT_EQ(I.Value(), 3);
  TSFFloat F(nullptr, false, "f", 1);
  EXPECT_EQ(test::MessageOf<EX3DFieldAssignInvalidClass>([&] { D.AssignValue(F); }),
            "Cannot assign VRML/X3D field d (SFDouble) from f (SFFloat)");

  // Assign copies value, default and names; not Angle.
  TSFFloat Src(nullptr, true, "src", 4);
  Src.SetAngle(true);
  // The constructor made 4 both value and default. Moving the value to 6 lets the checks below
  // tell which of the two ended up where.
  Src.SetValue(6);
  TSFFloat Dst(nullptr, false, "dst");
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.Value(), 6);
  EXPECT_EQ(Dst.DefaultValue(), 4);
  EXPECT_TRUE(Dst.DefaultValueExists());
  EXPECT_EQ(Dst.Name(), "src");
  EXPECT_TRUE(Dst.Exposed());
  EXPECT_EQ(Dst.EventIn()->Name(), "set_src");
  EXPECT_FALSE(Dst.Angle());
  // L holds an integer, a kind of value that a float field cannot take over.
  EXPECT_ANY_THROW(Dst.Assign(&L));

  EXPECT_FALSE(Dst.EqualsDefaultValue());
  Dst.SetValue(4);
  EXPECT_TRUE(Dst.EqualsDefaultValue());
  // Without a default there is nothing to be equal to, so the answer is false even though the
  // value is still 4.
  Dst.UnassignDefaultValue();
  EXPECT_FALSE(Dst.EqualsDefaultValue());
  // Makes the present value the default, and by that also brings the default back into existence.
  Dst.AssignDefaultValueFromValue();
  EXPECT_TRUE(Dst.EqualsDefaultValue());
}

TEST(X3DScalarFields, Interpolation)
{
  TSFFloat A(nullptr, false, "a", 0), B(nullptr, false, "b", 8), F(nullptr, false, "f");
  // 0 + 0.25 * (8 - 0) = 2.
  F.AssignLerp(0.25, A, B);
  EXPECT_EQ(F.Value(), 2);
  // The field itself may be one of the ends.
  F.AssignLerp(0.5, F, B);
  EXPECT_EQ(F.Value(), 5);
  TSFDouble D1(nullptr, false, "a", 1), D2(nullptr, false, "b", 3), D(nullptr, false, "d");
  TSFTime T2(nullptr, false, "b", 3);
  D.AssignLerp(0.75, D1, T2);
  EXPECT_EQ(D.Value(), 2.5);
  // A derived class is accepted as an end, as with T2 above, but a single-precision field is not.
  EXPECT_THROW(D.AssignLerp(0.5, D1, A), EInvalidCast);
  TSFBool B1(nullptr, false, "a", false), B2(nullptr, false, "b", true), BB(nullptr, false, "c", false);
  // Factor 1 would select B2, which is true. A boolean cannot be interpolated, so the call leaves
  // BB as it was; code that needs a result has to ask CanAssignLerp first.
  BB.AssignLerp(1, B1, B2);
  EXPECT_FALSE(BB.Value());
  EXPECT_FALSE(BB.CanAssignLerp());
  EXPECT_TRUE(F.CanAssignLerp());
  EXPECT_FALSE(TSFInt32(nullptr, false, "i").CanAssignLerp());
}

// Writing the field with its name ---------------------------------------------------------------

TEST(X3DFieldBase, SaveLayoutDefaultsAndIsClauses)
{
  TSFFloat F(nullptr, false, "radius", 1);
  // The value equals the default 1, so nothing is written unless the caller asks for defaults, as
  // the next line does.
  EXPECT_EQ(Saved(F, xeClassic), "");
  EXPECT_EQ(Saved(F, xeClassic, true), "\tradius 1\n");
  EXPECT_EQ(F.SaveToXml(), sxNone);
  F.SetValue(2.5);
  EXPECT_EQ(Saved(F, xeClassic), "\tradius 2.5\n");
  // An XML attribute starts with its line break, whereas a classic field ends with one.
  EXPECT_EQ(Saved(F, xeXML), "\n\tradius=\"2.5\"");
  EXPECT_EQ(F.SaveToXml(), sxAttribute);
  // The name for the writer's major version.
  F.AddAlternativeName("size", 2);
  {
    TStringStream S;
    // Version 2.0 selects the alternative name. This writer had no IncIndent, hence no tab before
    // "size".
    TX3DWriter W(S, {2, 0}, xeClassic);
    F.FieldSaveToStream(W);
    EXPECT_EQ(S.DataString(), "size 2.5\n");
  }
  // A field without name writes its value alone; in XML nothing.
  TSFBool Unnamed(nullptr, false, "", true);
  EXPECT_EQ(Saved(Unnamed, xeClassic, true), "TRUE\n");
  EXPECT_EQ(Saved(Unnamed, xeXML, true), "");
  // A value from an IS clause is never written; any AssignValue clears the flag.
  F.SetValueFromIsClause(true);
  EXPECT_EQ(Saved(F, xeClassic, true), "");
  EXPECT_EQ(F.SaveToXml(), sxNone);
  F.AssignValue(TSFFloat(nullptr, false, "x", 3));
  EXPECT_FALSE(F.ValueFromIsClause());
  EXPECT_EQ(Saved(F, xeClassic), "\tradius 3\n");

  // IS clauses.
  TX3DLexer L("IS myRadius 5", {3, 3});
  TX3DReader R("", {3, 3});
  F.Parse(L, R, true);
  EXPECT_EQ(F.IsClauseNamesCount(), 1);
  EXPECT_EQ(F.IsClauseName(0), "myRadius");
  F.Parse(L, R, true);
  EXPECT_EQ(F.Value(), 5);
  TStringStream S;
  TX3DWriter W(S, {3, 3}, xeClassic);
  F.SaveIsClauses(W);
  EXPECT_EQ(S.DataString(), "radius IS myRadius\n");
  TSFFloat NoIs(nullptr, false, "n");
  // Asking for a clause when there are none raises an error with a text of its own for the empty
  // list, not an empty name.
  EXPECT_EQ(test::MessageOf<Exception>([&] { NoIs.IsClauseName(0); }),
            "IsClauseNames item index 0 does not exist, because IsClauseNames is empty");
}

TEST(X3DFieldBase, XmlAttributeErrorsBecomeWarnings)
{
  TSFInt32 I(nullptr, false, "count", 4);
  TX3DReader R("", {3, 3});
  TLogCapture W;
  // The parser's exception does not leave this call: it becomes one warning that contains its
  // text, and the field keeps the 4 it had. Column 4 is the place after the three letters.
  I.ParseXMLAttribute("abc", R);
  EXPECT_EQ(I.Value(), 4);
  ASSERT_EQ(W.Warnings().size(), 1u);
  EXPECT_EQ(W.Warnings()[0], "VRML/X3D: Error when reading field \"count\" value: Error at line 1 column 4: "
                             "Expected integer, got identifier "
                             "(unquoted in X3D file) \"abc\"");
}

TEST(X3DFieldBase, FileItemListOrder)
{
  TX3DFileItemList List;
  std::string Order;
  // Adds its tag to Order when saved and leaves the stream empty, so Order shows the sequence in
  // which the list visits its items.
  struct TItem : TX3DFileItem {
    std::string *Order;
    char Tag;
    TItem(std::string *O, char T, Integer Pos) : Order(O), Tag(T) { SetPositionInParent(Pos); }
    std::string ClassName() const override { return "TItem"; }
    void SaveToStream(TX3DWriter &) override { *Order += Tag; }
  };
  TItem A(&Order, 'a', 3), B(&Order, 'b', -1), C(&Order, 'c', 3);
  List.Add(&A);
  List.Add(&B);
  List.Add(&C);
  TStringStream S;
  TX3DWriter W(S, {3, 3}, xeClassic);
  List.SaveToStream(W);
  // Items go out by ascending position, so b with -1 comes first. Items a and c share position 3
  // and keep the order in which they were added.
  EXPECT_EQ(Order, "bac");
}

// Exposed events ------------------------------------------------------------------------------

TEST(X3DFieldBase, ExposedEventsAndNames)
{
  // Radius is left unexposed on purpose: the lookup of "set_radius" below must fail although the
  // list has a field of that name.
  TSFFloat Radius(nullptr, false, "radius", 1);
  TSFDouble TranslationField(nullptr, true, "translation", 0);
  TSFDouble *Translation = &TranslationField;
  TX3DFieldList Fields;
  Fields.Add(&Radius);
  Fields.Add(Translation);
  EXPECT_EQ(Translation->EventIn()->Name(), "set_translation");
  EXPECT_TRUE(Translation->EventIn()->InEvent());
  EXPECT_EQ(Translation->EventOut()->Name(), "translation_changed");
  EXPECT_EQ(Translation->EventOut()->ParentExposedField(), Translation);
  Translation->AddAlternativeName("position", 2);
  // An alternative name also gets the "set_" and "_changed" forms, so routes written with the
  // older name find the same events.
  EXPECT_TRUE(Translation->EventIn()->IsName("set_position"));
  EXPECT_TRUE(Translation->EventOut()->IsName("position_changed"));
  EXPECT_EQ(Fields.IndexOfName("position"), 1);

  TX3DEvent *E = nullptr;
  // The result is the index of the field, and E receives which of its two events was meant.
  EXPECT_EQ(Fields.IndexOfExposedEvent("set_translation", E), 1);
  EXPECT_EQ(E, Translation->EventIn());
  EXPECT_EQ(Fields.IndexOfExposedEvent("position_changed", E), 1);
  EXPECT_EQ(E, Translation->EventOut());
  // Cleared so that the check after the two failed lookups can show that E is not written when the
  // result is -1. The bare field name "translation" is no event name here.
  E = nullptr;
  EXPECT_EQ(Fields.IndexOfExposedEvent("set_radius", E), -1);
  EXPECT_EQ(Fields.IndexOfExposedEvent("translation", E), -1);
  EXPECT_EQ(E, nullptr);
  EXPECT_EQ(test::MessageOf<EX3DNotFound>([&] { Fields.ByName("nothing"); }),
            "Field name \"nothing\" not found");

  // Unexposing frees the events; exposing again makes new ones, without the old receivers.
  std::vector<std::string> Heard;
  test::TTestReceiver Counter("heard", &Heard);
  Translation->AddNotification(Counter.Receiver());
  // Frees both events, and with them the registration of Counter; pointers to the old events are
  // invalid from here on.
  Translation->SetExposed(false);
  EXPECT_EQ(Translation->EventIn(), nullptr);
  EXPECT_THROW(Translation->AddNotification(Counter.Receiver()), EInternalError);
  Translation->SetExposed(true);
  EXPECT_TRUE(Translation->EventIn()->IsName("set_position"));
  TSFDouble V(nullptr, false, "", 4);
  // The value still reaches the field through the new event although it has no node, but Heard
  // stays empty because receivers are not carried over.
  Translation->EventIn()->Send(V, {1, 0});
  EXPECT_EQ(Translation->Value(), 4);
  EXPECT_TRUE(Heard.empty());

  // Renaming by Assign renames the events.
  TSFDouble Other(nullptr, true, "scale", 1);
  Translation->Assign(&Other);
  EXPECT_EQ(Translation->EventIn()->Name(), "set_scale");
  EXPECT_EQ(Translation->EventOut()->Name(), "scale_changed");
}

TEST(X3DFieldBase, SendInsideAndOutsideScene)
{
  TTestScene Scene;
  TTestNode Node(&Scene);
  TSFFloat F(&Node, true, "transparency", 0);
  // The kind set here is what the scene receives with each change, and it gives the text after the
  // colon in Scene.Changes.
  F.SetChangeKind(chVisibleNonGeometry);
  std::vector<std::pair<Single, Cardinal>> Heard;
  test::TTestReceiver Listener;
  // Keeps the tick count along with the value, so that two sends of the same value can be told
  // apart: each Send takes the next time from the scene, hence 1 and 2.
  Listener.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &Time) {
    Heard.push_back({static_cast<const TSFFloat &>(Value).Value(), Time.PlusTicks});
  };
  F.AddNotification(Listener.Receiver());

  F.Send(0.5f);
  F.Send(0.5f); // the same value still goes out, but the scene hears no change
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0], std::make_pair(0.5f, 1u));
  EXPECT_EQ(Heard[1], std::make_pair(0.5f, 2u));
  EXPECT_EQ(Scene.Changes, std::vector<std::string>{"transparency:Visible Non-Geometry"});

  // The owner vetoes input.
  F.SetOnIgnoreInput(TX3DFieldIgnoreInput::Function(&IgnoreAboveOne));
  // 2 is above the limit of the callback: the value is neither stored nor passed on to listeners.
  F.Send(2.0f);
  EXPECT_EQ(F.Value(), 0.5f);
  EXPECT_EQ(Heard.size(), 2u);

  // Unlinked: the owner handles the input event itself.
  F.SetExposedEventsLinked(false);
  // 0.75 passes the callback, so only the missing link between the events keeps it from being
  // stored.
  F.Send(0.75f);
  EXPECT_EQ(F.Value(), 0.5f);
  F.SetExposedEventsLinked(true);

  // Outside a scene: assigned directly, no events.
  Node.SetScene(nullptr);
  Heard.clear();
  F.Send(0.25f);
  EXPECT_EQ(F.Value(), 0.25f);
  EXPECT_TRUE(Heard.empty());
  EXPECT_EQ(Scene.Changes.size(), 1u);
}

namespace {

/* An exposed field of class TField holding A receives B, then B again, then A in a
   field of the class TOther, through its input event; with a receiver on its output
   event (it sends every value on) and without one (its output event is not made). */
template <class TField, class TOther, class TValue>
void CheckExposedReceiveOnce(const TValue &A, const TValue &B, bool Listened)
{
  SCOPED_TRACE(std::string(X3DTypeOf(TField::StaticClass())) + (Listened ? " listened" : ""));
  TTestScene Scene;
  TTestNode Node(&Scene);
  TField F(&Node, true, "f", A);
  int Heard = 0;
  const TX3DField *Sent = nullptr;
  test::TTestReceiver Listener;
  Listener.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
    ++Heard;
    // Compares addresses, not values: listeners get the very object that was sent, so Sent has to
    // be set before each send.
    EXPECT_EQ(&Value, Sent); // passed on as it came
  };
  if (Listened)
    F.AddNotification(Listener.Receiver());
  else
    ASSERT_EQ(F.EventOutIfMade(), nullptr);
  // Set only so that the check after the first send can show that receiving a value clears it.
  F.SetValueFromIsClause(true);
  TField Carrier(&Node, false, "f", B);
  Sent = &Carrier;
  // A comes in as the stored value and B replaces it: the first of the two changes expected by the
  // scene.
  F.EventIn()->Send(Carrier, {1, 1});
  EXPECT_EQ(ValueText(F, xeClassic), ValueText(Carrier, xeClassic));
  EXPECT_FALSE(F.ValueFromIsClause());
  EXPECT_EQ(Scene.Changes.size(), 1u);
  // The same value is sent on, but the scene hears no change.
  F.EventIn()->Send(Carrier, {1, 2});
  EXPECT_EQ(Scene.Changes.size(), 1u);
  EXPECT_EQ(Heard, Listened ? 2 : 0);
  // A value of a class derived from the field's (or the field's of a derived class).
  TOther Derived(&Node, false, "f", A);
  Sent = &Derived;
  F.EventIn()->Send(Derived, {1, 3});
  EXPECT_EQ(ValueText(F, xeClassic), ValueText(Derived, xeClassic));
  EXPECT_EQ(Scene.Changes.size(), 2u);
  EXPECT_EQ(Heard, Listened ? 3 : 0);
}

// TOther falls back to TField for classes without a relative to test. Both runs must agree on
// stored values and scene changes; only the number of values heard may differ.
template <class TField, class TOther = TField, class TValue>
void CheckExposedReceive(const TValue &A, const TValue &B)
{
  CheckExposedReceiveOnce<TField, TOther>(A, B, true);
  CheckExposedReceiveOnce<TField, TOther>(A, B, false);
}

/* A field of TField that must be non-negative receives -2 (stored negated, with a
   warning) and then -2 again, through its input event. */
template <class TField> void CheckNonnegativeReceive(bool Listened)
{
  SCOPED_TRACE(std::string(X3DTypeOf(TField::StaticClass())) + (Listened ? " listened" : ""));
  TTestScene Scene;
  TTestNode Node(&Scene);
  TField F(&Node, true, "f", 5);
  F.SetMustBeNonnegative(true);
  int Heard = 0;
  test::TTestReceiver Listener;
  Listener.Action = [&](TX3DEvent &, const TX3DField &, const TX3DTime &) { ++Heard; };
  if (Listened)
    F.AddNotification(Listener.Receiver());
  TLogCapture W;
  // The carrier has no non-negative flag and really holds -2; the receiving field is the one that
  // negates it.
  TField Carrier(&Node, false, "f", -2);
  F.EventIn()->Send(Carrier, {1, 1});
  EXPECT_EQ(F.Value(), 2);
  EXPECT_EQ(W.Warnings().size(), 1u) << W.WarningText();
  EXPECT_EQ(Scene.Changes.size(), 1u);
  // -2 differs from the 2 stored: a change again.
  F.EventIn()->Send(Carrier, {1, 2});
  EXPECT_EQ(F.Value(), 2);
  // The incoming -2 is compared before it is negated. So the same value sent twice counts twice,
  // although the field holds 2 after both.
  EXPECT_EQ(Scene.Changes.size(), 2u);
  EXPECT_EQ(Heard, Listened ? 2 : 0);
}

} // namespace

TEST(X3DFieldBase, ExposedFieldsReceiveEveryKindOfValue)
{
  // Where two classes are named, the second is a relative of the first, tested in both directions
  // for most pairs. The value 1e300 does not fit in a single, so it would be lost on a path
  // through single precision. The vector pairs differ in one component, so a comparison that
  // skipped it would miss the change.
  CheckExposedReceive<TSFBool>(false, true);
  CheckExposedReceive<TSFFloat>(0.5f, -2.0f);
  CheckExposedReceive<TSFDouble, TSFTime>(0.5, 1e300);
  CheckExposedReceive<TSFTime, TSFDouble>(1.0, 2.0);
  CheckExposedReceive<TSFLong, TSFInt32>(3, -4);
  CheckExposedReceive<TSFInt32, TSFLong>(3, 4);
  CheckExposedReceive<TSFVec3f, TSFColor>(TVector3(1, 2, 3), TVector3(1, 2, 4));
  CheckExposedReceive<TSFColor, TSFVec3f>(TVector3(0, 0, 1), TVector3(0, 1, 0));
  CheckExposedReceive<TSFVec2d>(TVector2Double(1, 2), TVector2Double(-1, 2));
  CheckExposedReceive<TSFVec4f, TSFColorRGBA>(TVector4(1, 2, 3, 4), TVector4(1, 2, 3, 5));
  CheckExposedReceive<TSFRotation>(TVector4(0, 1, 0, 1), TVector4(0, 1, 0, 2));
  CheckExposedReceive<TSFString>(std::string("a"), std::string("b"));
}

TEST(X3DFieldBase, ExposedFieldsThatMustBeNonnegativeReceiveTheGeneralWay)
{
  // Runs each class with and without a listener, because the negation and the warning must not
  // depend on whether the output event has been made.
  for (const bool Listened : {true, false}) {
    CheckNonnegativeReceive<TSFFloat>(Listened);
    CheckNonnegativeReceive<TSFLong>(Listened);
  }
}

TEST(X3DFieldBase, ExposedFieldReceivingNaNHearsAChangeEveryTime)
{
  // NaN equals nothing, not even itself: each one is a change, as FastEqualsValue tells.
  TTestScene Scene;
  TTestNode Node(&Scene);
  TSFFloat F(&Node, true, "f", 0);
  const TSFFloat NaN(&Node, false, "f", std::numeric_limits<Single>::quiet_NaN());
  F.EventIn()->Send(NaN, {1, 1});
  F.EventIn()->Send(NaN, {1, 2});
  EXPECT_TRUE(std::isnan(F.Value()));
  EXPECT_EQ(Scene.Changes.size(), 2u);
}

// Animation blending ---------------------------------------------------------------------------

TEST(X3DFieldBase, BlendingPartials)
{
  TTestScene Scene;
  TTestNode Node(&Scene);
  TSFFloat F(&Node, true, "x", 4);
  // Fixes 4 as the base from which the partial values are measured. Without this call the first
  // partial takes a base itself and warns, as field g shows below.
  F.SaveResetValue();
  TPartialSend P1, P2;
  P1.SetPartial(0.25);
  P2.SetPartial(0.75);
  TSFFloatEvent &In = static_cast<TSFFloatEvent &>(*F.EventIn());
  In.Send(0, {1, 1}, &P1);
  // Each partial adds its share of the distance from the base: 4 + 0.25 * (0 - 4) + 0.75 * (8 - 4)
  // = 6. The sum waits in PartialValue and F itself is not yet written.
  In.Send(8, {1, 2}, &P2);
  ASSERT_NE(F.PartialReceived(), nullptr);
  ASSERT_NE(F.PartialReceived()->PartialValue, nullptr);
  EXPECT_EQ(static_cast<TSFFloat &>(*F.PartialReceived()->PartialValue).Value(), 6);
  // The sender records the field it has touched, so the fields that still need ApplyPartials can
  // be found from it.
  EXPECT_EQ(P1.AffectedFields().Count(), 1);
  EXPECT_EQ(P1.AffectedFields()[0], &F);
  EXPECT_TRUE(Scene.Changes.empty()); // nothing reported while accumulating
  // Writes the sum to the field, reports a single change for both partials and clears the sum and
  // the total, which makes the field ready for the next round.
  F.ApplyPartials();
  EXPECT_EQ(F.Value(), 6);
  EXPECT_EQ(F.PartialReceived()->PartialValue, nullptr);
  EXPECT_EQ(F.PartialReceived()->PartialsTotal, 0);
  EXPECT_EQ(Scene.Changes.size(), 1u);

  // Over 1.01 warns; a plain assignment ends the blending.
  {
    TLogCapture W;
    // The partials may exceed 1 slightly because of rounding. 1.02 is over the limit and warns,
    // while 1.01 below is still accepted, so the count stays at one.
    P1.SetPartial(1.02f);
    In.Send(0, {1, 3}, &P1);
    F.ApplyPartials();
    EXPECT_EQ(W.CountWarnings("During animation blending, the partials sum in > 1"), 1);
    P1.SetPartial(1.01f);
    In.Send(0, {1, 4}, &P1);
    F.ApplyPartials();
    EXPECT_EQ(W.Warnings().size(), 1u);
  }
  // Sent without a partial, so the blending state is dropped altogether and not just emptied as
  // ApplyPartials does.
  In.Send(1, {1, 5});
  EXPECT_EQ(F.PartialReceived(), nullptr);
  // The saved 4 outlives the end of the blending and can still be brought back.
  F.RestoreResetValue();
  EXPECT_EQ(F.Value(), 4);

  // Without a reset value the first partial takes one, with a warning.
  TSFFloat G(&Node, true, "g", 2);
  {
    TLogCapture W;
    P1.SetPartial(0.5);
    // The value held at this moment, 2, becomes the base. The warning names the node and the field
    // so that the missing SaveResetValue can be traced.
    static_cast<TSFFloatEvent &>(*G.EventIn()).Send(6, {2, 0}, &P1);
    EXPECT_EQ(W.CountWarnings("Initializing field \"Node.g\" reset value"), 1);
  }
  ASSERT_NE(G.ResetValue(), nullptr);
  G.ApplyPartials();
  EXPECT_EQ(G.Value(), 4); // 2 + 0.5 * (6 - 2)
  G.ForgetPartials();
  EXPECT_EQ(G.PartialReceived(), nullptr);

  // A field that cannot interpolate: ignored with the flag, a plain value without it.
  TSFBool B(&Node, true, "b", false);
  TPartialSend Ignore;
  Ignore.SetPartial(0.5);
  Ignore.SetIgnoreIfCannotLerp(true);
  // The boolean can take no half step, so with the flag set the whole send is dropped and B stays
  // false.
  B.Send(true, &Ignore);
  EXPECT_FALSE(B.Value());
  TPartialSend Take;
  Take.SetPartial(0.5);
  // Without the flag the partial of 0.5 is disregarded and true is stored in full; no blending
  // state is created for the field.
  B.Send(true, &Take);
  EXPECT_TRUE(B.Value());
  EXPECT_EQ(B.PartialReceived(), nullptr);
}
