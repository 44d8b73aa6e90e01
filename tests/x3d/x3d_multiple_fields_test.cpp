/*
 * Checks the fields that hold lists of values, and with them the matrix and image fields and the
 * field registry, mainly by turning values into text and back. Saved writes a whole field with its
 * name and layout, ValueText gives the bare value, and ParseText or ParseXMLAttribute fills a
 * field from text. The version pair {3, 3} selects the X3D rules and {1, 0} those of VRML 1.0,
 * which are stricter about commas. Fields stand alone with a null parent except in the test of
 * sending, where a node and a scene are needed to see changes reported. X3DFieldsManager() is one
 * registry shared by the tests, so extra classes are registered in a separate instance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/images/images.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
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

// Returns an empty string when the writer skips the field, which happens if WhenDefault is false
// and the field holds its default. With true the field is written in any case, so layout tests
// need not care about defaults.
std::string Saved(TX3DField &Field, TX3DEncoding Encoding, bool WhenDefault = true)
{
  TStringStream S;
  TX3DWriter W(S, {3, 3}, Encoding);
  // One level of indentation, as inside a node; it is the leading tab in the expected texts.
  W.IncIndent();
  Field.FieldSaveToStream(W, WhenDefault);
  return S.DataString();
}

} // namespace

TEST(X3DMultipleFields, ClassesAndRoundTrips)
{
  // The rows also cover input forms: commas count as white space, 0x10 is read as 16, a single
  // item needs no brackets, and colour components such as 2 and -1 are not clamped. The double 0.1
  // and the single 0.1 print differently, because the single is widened to double first.
  struct TCase {
    TX3DFieldClass Class;
    const char *X3DType;
    const char *Classic; // read, then written back as XML
    const char *Xml;
  } Cases[] = {
      {TMFBool::StaticClass(), "MFBool", "[TRUE FALSE, TRUE]", "true false true"},
      {TMFLong::StaticClass(), "MFLong", "[1 -2 0x10]", "1 -2 16"},
      {TMFInt32::StaticClass(), "MFInt32", "7", "7"},
      {TMFFloat::StaticClass(), "MFFloat", "[0 0.5 1]", "0 0.5 1"},
      {TMFDouble::StaticClass(), "MFDouble", "[0.1]", "0.10000000000000001"},
      {TMFTime::StaticClass(), "MFTime", "[]", ""},
      {TMFVec2f::StaticClass(), "MFVec2f", "[1 2, 3 4]", "1 2 3 4"},
      {TMFVec3f::StaticClass(), "MFVec3f", "[1 0.5 0.1]", "1 0.5 0.10000000149011612"},
      {TMFColor::StaticClass(), "MFColor", "2 -1 0.5", "2 -1 0.5"},
      {TMFVec4f::StaticClass(), "MFVec4f", "[1 2 3 4 5 6 7 8]", "1 2 3 4 5 6 7 8"},
      {TMFColorRGBA::StaticClass(), "MFColorRGBA", "[1 1 1 0.5]", "1 1 1 0.5"},
      {TMFVec2d::StaticClass(), "MFVec2d", "[0.1 1]", "0.10000000000000001 1"},
      {TMFVec3d::StaticClass(), "MFVec3d", "[1 2 3]", "1 2 3"},
      {TMFVec4d::StaticClass(), "MFVec4d", "[1 2 3 4]", "1 2 3 4"},
      {TMFRotation::StaticClass(), "MFRotation", "[0 1 0 1.5, 1 0 0 0]", "0 1 0 1.5 1 0 0 0"},
      {TMFString::StaticClass(), "MFString", "[\"a\" \"b c\"]", "'\"a\" \"b c\"'"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.X3DType);
    EXPECT_EQ(std::string(X3DTypeOf(C.Class)), C.X3DType);
    EXPECT_TRUE(C.Class->InheritsFrom(TX3DMultField::StaticClass()));
    // The field has to be exposed (third argument true), as the next line uses its output event.
    const std::unique_ptr<TX3DField> F = CreateUndefinedField(C.Class, nullptr, true, "v");
    EXPECT_EQ(F->EventOut()->FieldClass(), C.Class);
    ParseText(*F, C.Classic);
    EXPECT_EQ(ValueText(*F, xeXML), C.Xml);
    // The classic text written reads back to an equal value; so does the XML text.
    const std::unique_ptr<TX3DField> Back = CreateUndefinedField(C.Class, nullptr, true, "v");
    ParseText(*Back, ValueText(*F, xeClassic));
    EXPECT_TRUE(Back->Equals(*F)) << ValueText(*F, xeClassic);
    const std::unique_ptr<TX3DField> FromXml = CreateUndefinedField(C.Class, nullptr, true, "v");
    TX3DReader R("", {3, 3});
    // The XML text of an MFString includes the single quotes that delimit the attribute.
    // ParseXMLAttribute expects what stands between them, so that row needs its own text.
    std::string Attribute = C.Xml;
    if (C.Class == TMFString::StaticClass())
      Attribute = "\"a\" \"b c\"";
    FromXml->ParseXMLAttribute(Attribute, R);
    EXPECT_TRUE(FromXml->Equals(*F));
  }
}

TEST(X3DMultipleFields, BracketsAndVrml1Commas)
{
  TMFBool B(nullptr, false, "b");
  ParseText(B, "[]");
  EXPECT_EQ(B.Count(), 0);
  ParseText(B, "TRUE");
  // Parsing replaces the old items and does not append, so the count follows the latest text
  // alone.
  EXPECT_EQ(B.Count(), 1);
  // VRML 1.0 requires commas between items but accepts one after the last.
  ParseText(B, "[TRUE, FALSE,]", {1, 0});
  EXPECT_EQ(B.Count(), 2);
  // Column 12 is where the lexer stands after reading FALSE, which fills columns 7 to 11; the
  // position is the end of the unexpected token, not its start.
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] {
              ParseText(B, "[TRUE FALSE]", {1, 0});
            }),
            "Error at line 1 column 12: Expected \",\", got keyword \"FALSE\"");
  EXPECT_EQ(B.Count(), 1); // the items read before the error stay
  EXPECT_THROW(ParseText(B, "[TRUE"), EX3DParserError);
  TMFString S(nullptr, false, "url");
  ParseText(S, "\"one.png\"");
  EXPECT_EQ(S.Count(), 1);
  // Strings follow the same comma rule in VRML 1.0: a space between them is not enough, though X3D
  // accepts it.
  EXPECT_THROW(ParseText(S, "[\"a\" \"b\"]", {1, 0}), EX3DParserError);
  ParseText(S, "[\"a\", \"b\"]", {1, 0});
  EXPECT_EQ(S.Count(), 2);
}

TEST(X3DMultipleFields, ClassicLayout)
{
  TMFBool B(nullptr, false, "b", {true, false, true});
  EXPECT_EQ(Saved(B, xeClassic), "\tb [\n\t\tTRUE,\n\t\tFALSE,\n\t\tTRUE,\n\t]\n");
  EXPECT_EQ(Saved(B, xeXML), "\n\tb=\"true false true\"");
  TMFBool Empty(nullptr, false, "e");
  EXPECT_EQ(Saved(Empty, xeClassic), "\te []\n");
  TMFLong One(nullptr, false, "i", {-5});
  // A single item is written without brackets on the field's own line, and breaking lines after
  // negative numbers must not change that.
  One.SetBreakLineAfterNegative(true);
  EXPECT_EQ(Saved(One, xeClassic), "\ti -5\n");

  TMFInt32 Faces(nullptr, false, "coordIndex", {0, 1, 2, -1, 2, 3, 0, -1});
  // Without the break option all integers share one line; with it a line ends after each negative
  // number, which puts one face of an index list on a line.
  EXPECT_EQ(Saved(Faces, xeClassic), "\tcoordIndex [\n\t\t0, 1, 2, -1, 2, 3, 0, -1,\n\t]\n");
  Faces.SetBreakLineAfterNegative(true);
  EXPECT_EQ(Saved(Faces, xeClassic), "\tcoordIndex [\n\t\t0, 1, 2, -1,\n\t\t2, 3, 0, -1,\n\t]\n");
  TMFInt32 Negatives(nullptr, false, "n", {-1, -1});
  // Two negative numbers in a row check that a break is made after each and that no blank line
  // appears at the end.
  Negatives.SetBreakLineAfterNegative(true);
  EXPECT_EQ(Saved(Negatives, xeClassic), "\tn [\n\t\t-1,\n\t\t-1,\n\t]\n");

  // More than ten items: no indentation on the item lines.
  TMFFloat Keys(nullptr, false, "key", {0, 0.5, 1});
  EXPECT_EQ(Saved(Keys, xeClassic), "\tkey [\n\t\t0, 0.5, 1,\n\t]\n");
  // This brings the list to 3 + 9 = 12 items. The item line loses its tabs, but the closing
  // bracket keeps its own.
  Keys.Items().AddRange({1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(Saved(Keys, xeClassic), "\tkey [\n0, 0.5, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9,\n\t]\n");
  TMFVec2f Ten(nullptr, false, "p");
  for (int i = 0; i < 10; ++i)
    Ten.Items().Add(TVector2(Single(i), 0));
  EXPECT_EQ(test::SplitLines(Saved(Ten, xeClassic))[10], "\t\t9 0,");
  Ten.Items().Add(TVector2(10, 0));
  EXPECT_EQ(test::SplitLines(Saved(Ten, xeClassic))[11], "10 0,");

  TMFString S(nullptr, false, "string", {"a\"b\\c", "it's <&>"});
  // Classic encoding escapes the double quote and the backslash; the apostrophe and the XML
  // characters stay as they are.
  EXPECT_EQ(Saved(S, xeClassic), "\tstring [\n\t\t\"a\\\"b\\\\c\",\n\t\t\"it's <&>\",\n\t]\n");
  // Two escapes are stacked: the string list turns a quote into \" first, then XML turns that
  // quote into &quot;. The apostrophe must be escaped as well, because single quotes delimit the
  // attribute.
  EXPECT_EQ(Saved(S, xeXML), "\n\tstring='\"a\\&quot;b\\\\c\" \"it&apos;s &lt;&amp;&gt;\"'");
  TMFString NoStrings(nullptr, false, "s");
  EXPECT_EQ(ValueText(NoStrings, xeXML), "''");
  EXPECT_EQ(ValueText(NoStrings, xeClassic), "[]");
}

TEST(X3DMultipleFields, SinglePrecisionTextReadsBackBitIdentical)
{
  // A single-precision value is written with 17 significant digits of its exact value
  // (widened to double), the same text in both encodings, so the text reads back to the
  // same bits in single and multiple fields; -0 is written as "0" and reads back as +0.
  struct TCase {
    const char *Name;
    Single Value;
    const char *Text;
  } Cases[] = {
      {"two tenths", 0.2f, "0.20000000298023224"},
      {"eight tenths", 0.8f, "0.80000001192092896"},
      {"a third", 1.0f / 3.0f, "0.3333333432674408"},
      {"small, exponent form", 1e-7f, "1.0000000116860974E-7"},
      {"large, exponent form", 3.4e38f, "3.3999999521443642E38"},
      {"largest", std::numeric_limits<Single>::max(), "3.4028234663852886E38"},
      {"smallest normal", std::numeric_limits<Single>::min(), "1.1754943508222875E-38"},
      {"smallest subnormal", std::numeric_limits<Single>::denorm_min(), "1.4012984643248171E-45"},
      {"negative", -0.2f, "-0.20000000298023224"},
      {"negative zero", -0.0f, "0"},
  };
  // Values are compared as bits, since == treats -0 and +0 as equal and would hide a lost sign.
  const auto Bits = [](Single V) { return std::bit_cast<std::uint32_t>(V); };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // The comparison with 0 holds for -0 too, so that row expects the bits of +0.
    const std::uint32_t Expected = Bits(C.Value == 0 ? 0.0f : C.Value);
    TSFFloat Single1(nullptr, false, "f", C.Value);
    // The value stands first and last, with a plain 1 between, so that a wrong separator or a
    // shifted component shows up.
    TSFVec3f Vector(nullptr, false, "v", TVector3(C.Value, 1, C.Value));
    TMFFloat Floats(nullptr, false, "m", {C.Value, 1, C.Value});
    TMFColor Colors(nullptr, false, "c", {TVector3(C.Value, 1, C.Value), TVector3(1, C.Value, 0)});
    for (TX3DEncoding Encoding : {xeClassic, xeXML}) {
      SCOPED_TRACE(Encoding == xeClassic ? "classic" : "XML");
      EXPECT_EQ(ValueText(Single1, Encoding), C.Text);
      EXPECT_EQ(ValueText(Vector, Encoding), std::string(C.Text) + " 1 " + C.Text);
      // Each field read back from its text, in the encoding it was written in.
      const auto ReadBack = [&](TX3DField &Field) {
        // The new field has the class of the one written, which is what makes the static casts
        // below valid.
        std::unique_ptr<TX3DField> F = CreateUndefinedField(Field.ClassType(), nullptr, false, "r");
        const std::string Text = ValueText(Field, Encoding);
        if (Encoding == xeClassic)
          ParseText(*F, Text);
        else {
          TX3DReader R("", {3, 3});
          F->ParseXMLAttribute(Text, R);
        }
        return F;
      };
      // The field returned by ReadBack is a temporary that lives to the end of this statement. Its
      // value is therefore read at once, and the vector below is copied.
      EXPECT_EQ(Bits(static_cast<TSFFloat &>(*ReadBack(Single1)).Value()), Expected);
      const TVector3 V = static_cast<TSFVec3f &>(*ReadBack(Vector)).Value();
      EXPECT_EQ(Bits(V.X), Expected);
      EXPECT_EQ(Bits(V.Z), Expected);
      // Here the field must be kept in a variable, because FloatItems is a reference into it.
      const std::unique_ptr<TX3DField> F = ReadBack(Floats);
      const TSingleList &FloatItems = static_cast<TMFFloat &>(*F).Items();
      ASSERT_EQ(FloatItems.Count(), 3);
      EXPECT_EQ(Bits(FloatItems.Items(0)), Expected);
      EXPECT_EQ(Bits(FloatItems.Items(2)), Expected);
      const std::unique_ptr<TX3DField> CF = ReadBack(Colors);
      const TVector3List &ColorItems = static_cast<TMFColor &>(*CF).Items();
      ASSERT_EQ(ColorItems.Count(), 2);
      EXPECT_EQ(Bits(ColorItems.Items(0).X), Expected);
      EXPECT_EQ(Bits(ColorItems.Items(1).Y), Expected);
    }
  }
}

TEST(X3DMultipleFields, DefaultsOfZeroOneOrSeveralItems)
{
  // A default of zero or one item is remembered: the field equals it at first, not
  // after a change, again once set back, and the writer skips it while it holds it. A
  // default of several items is not remembered, so the field is always written.
  struct TCase {
    const char *Name;
    std::initializer_list<Single> Default;
    bool Remembered;
  } Cases[] = {
      {"no items", {}, true},
      {"one item", {0.5f}, true},
      {"several items", {0.25f, 1.6f, 0.75f}, false},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TMFFloat F(nullptr, false, "f", C.Default);
    const std::vector<Single> Default(C.Default);
    EXPECT_EQ(F.EqualsDefaultValue(), C.Remembered);
    // With WhenDefault false, an empty text means that the writer skipped the field.
    EXPECT_EQ(Saved(F, xeClassic, false).empty(), C.Remembered);
    F.Items().Add(2);
    EXPECT_FALSE(F.EqualsDefaultValue());
    EXPECT_NE(Saved(F, xeClassic, false), "");
    // The default survives the change made above, so setting the old items back makes the field
    // equal to it again.
    F.SendArray(Default);
    EXPECT_EQ(F.EqualsDefaultValue(), C.Remembered);
    EXPECT_EQ(Saved(F, xeXML, false).empty(), C.Remembered);
    // From here on no default is known, and even equal items no longer count as default.
    F.UnassignDefaultValue();
    EXPECT_FALSE(F.EqualsDefaultValue());
  }
}

TEST(X3DMultipleFields, DefaultsAndComparisons)
{
  TMFVec3f None(nullptr, false, "p", {});
  EXPECT_TRUE(None.EqualsDefaultValue());
  None.Items().Add(TVector3(1, 2, 3));
  EXPECT_FALSE(None.EqualsDefaultValue());
  TMFVec3f One(nullptr, false, "p", {TVector3(1, 2, 3)});
  EXPECT_TRUE(One.EqualsDefaultValue());
  // The item is changed in place through the list, without telling the field; the comparison must
  // therefore look at the items themselves and not at a "changed" flag.
  One.Items()[0].Y = 5;
  EXPECT_FALSE(One.EqualsDefaultValue());
  TMFVec3f Two(nullptr, false, "p", {TVector3(1, 2, 3), TVector3(4, 5, 6)});
  EXPECT_FALSE(Two.EqualsDefaultValue());
  TMFVec3d D(nullptr, false, "d", {TVector3Double(-0.0, 0, 0)});
  D.Items()[0].X = 0;
  EXPECT_TRUE(D.EqualsDefaultValue()); // double vectors compare components, 0 == -0

  // Equals allows a small tolerance: 1.00005 and 1 differ by 0.00005 and still count as equal.
  TMFVec3f A(nullptr, false, "p", {TVector3(1, 2, 3)}), B(nullptr, false, "p", {TVector3(1.00005f, 2, 3)});
  EXPECT_TRUE(A.Equals(B));
  // False means "not known to be equal", so even a field compared with itself gives it. Callers
  // must not read it as a difference.
  EXPECT_FALSE(A.FastEqualsValue(A)); // generic lists never compare fast
  TMFColor C(nullptr, false, "p", {TVector3(1, 2, 3)});
  EXPECT_TRUE(A.Equals(C));
  // Assign takes over the name and the default along with the items: Copy began as "x" without
  // items, and afterwards its one item equals its default and the error message below calls it
  // "p".
  TMFVec3f Copy(nullptr, false, "x");
  Copy.Assign(&C);
  EXPECT_EQ(Copy.Count(), 1);
  EXPECT_TRUE(Copy.EqualsDefaultValue());
  TMFFloat F(nullptr, false, "f");
  EXPECT_EQ(test::MessageOf<EX3DFieldAssignInvalidClass>([&] { Copy.AssignValue(F); }),
            "Cannot assign VRML/X3D field p (MFVec3f) from f (MFFloat)");
  EXPECT_THROW(Copy.Assign(&F), Exception);

  // Strings are compared with regard to case.
  TMFString S1(nullptr, false, "s", {"A"}), S2(nullptr, false, "s", {"a"});
  EXPECT_FALSE(S1.Equals(S2));
  EXPECT_TRUE(S1.EqualsDefaultValue());
  TMFInt32 I(nullptr, false, "i", {1});
  TMFLong L(nullptr, false, "l");
  // AssignValue accepts an MFInt32 for an MFLong, so the classes need not be identical, just
  // compatible.
  L.AssignValue(I);
  EXPECT_EQ(L.Items()[0], 1);
  EXPECT_FALSE(L.CanAssignLerp());
  EXPECT_TRUE(F.CanAssignLerp());
}

TEST(X3DMultipleFields, CheckedAccessAndIndexWarnings)
{
  TMFVec3f V(nullptr, false, "point", {TVector3(1, 2, 3), TVector3(4, 5, 6), TVector3(7, 8, 9)});
  TLogCapture W;
  EXPECT_EQ(V.ItemsChecked(1).Y, 5);
  // Reading outside the list does not throw: it logs a warning and gives a zero vector, so a
  // faulty model can still be shown.
  const TVector3 Zero = V.ItemsChecked(5);
  EXPECT_EQ(Zero.X, 0);
  EXPECT_EQ(W.Warnings(),
            std::vector<std::string>{
                "X3D: Invalid index 5 (should be less than count 3) for field point (type: MFVec3f)"});
  // Writing to a negative index adds no warning; the count stays at the one from the read above.
  V.SetItemsChecked(-1, TVector3(1, 1, 1));
  EXPECT_EQ(W.Warnings().size(), 1u);
  TMFString S(nullptr, false, "url", {"a"});
  // Index 1 in a list of one item is one past the end and already invalid.
  EXPECT_EQ(S.ItemsChecked(1), "");
  EXPECT_EQ(W.Warnings().size(), 2u);

  TMFInt32 Index(nullptr, false, "coordIndex");
  TMFInt32 Other(nullptr, false, "coordIndex");
  // A second capture starts its own list, so the earlier two warnings do not shift the positions
  // checked below.
  TLogCapture W2;
  // Twelve reports give ten warnings: nine ordinary ones, then a tenth announcing silence.
  // Together with the one from Other that makes 11. Other has the same name but still warns, so
  // the counter belongs to the field object and not to its name.
  for (int i = 0; i < 12; ++i)
    Index.WarningWrongVertexIndex("IndexedFaceSet", 7, 3);
  Other.WarningWrongVertexIndex("IndexedLineSet", 7, 3);
  ASSERT_EQ(W2.Warnings().size(), 11u);
  EXPECT_EQ(W2.Warnings()[8],
            "X3D: Wrong vertex index in indexed node IndexedFaceSet (not enough points in Coordinate "
            "node defined: index is 7, we have only 3 vertices)");
  EXPECT_EQ(W2.Warnings()[9],
            "X3D: Wrong vertex index in indexed node IndexedFaceSet reported for the 10th time. "
            "Further warnings regarding this field will not be reported (to avoid wasting time on "
            "printing countless warnings...)");
  EXPECT_NE(W2.Warnings()[10].find("IndexedLineSet"), std::string::npos);
  // The counter goes on after the warnings stop.
  EXPECT_EQ(Index.WrongIndexWarnings(), 12);
}

TEST(X3DMultipleFields, InterpolationAndAngles)
{
  TMFVec3f A(nullptr, false, "a", {TVector3(0, 0, 0), TVector3(2, 2, 2)}),
      B(nullptr, false, "b", {TVector3(2, 2, 2), TVector3(4, 4, 4)}), R(nullptr, false, "r");
  // The empty result list is resized to two items; the second is halfway between 2 and 4, thus 3.
  R.AssignLerp(0.5, A, B);
  ASSERT_EQ(R.Count(), 2);
  EXPECT_EQ(R.Items()[1].Y, 3);
  TMFVec3f Three(nullptr, false, "c", {TVector3(0, 0, 0), TVector3(0, 0, 0), TVector3(0, 0, 0)});
  // Lists of different lengths are refused, and the result keeps the two items it had.
  EXPECT_EQ(test::MessageOf<Exception>([&] { R.AssignLerp(0.5, A, Three); }),
            "Different lists length: 2 and 3, cannot do AssignLerp on the lists");
  EXPECT_EQ(R.Count(), 2);
  TMFColor C(nullptr, false, "c", {TVector3(4, 4, 4), TVector3(4, 4, 4)});
  // An MFColor can be the second operand for an MFVec3f: 0 + 0.25 * (4 - 0) = 1. The MFFloat below
  // holds another item type and fails the cast.
  R.AssignLerp(0.25, A, C);
  EXPECT_EQ(R.Items()[0].X, 1);
  TMFFloat F(nullptr, false, "f");
  EXPECT_THROW(R.AssignLerp(0.5, A, F), EInvalidCast);

  TMFRotation R1(nullptr, false, "r", {TVector4(1, 0, 0, 1)}),
      R2(nullptr, false, "r", {TVector4(0, 1, 0, 1)}), RR(nullptr, false, "r");
  RR.AssignLerp(0.5, R1, R2);
  EXPECT_EQ(RR.Items()[0].X, 0.5f); // linear, not normalised
  EXPECT_EQ(RR.Items()[0].Y, 0.5f);
  TMFVec3d D1(nullptr, false, "d", {TVector3Double(0, 0, 0)}),
      D2(nullptr, false, "d", {TVector3Double(1, 1, 1)}), DD(nullptr, false, "d");
  // A fraction narrowed to single precision would give 0.10000000149011612 here, so the exact
  // comparison with 0.1 would fail.
  DD.AssignLerp(0.1, D1, D2);
  EXPECT_EQ(DD.Items()[0].X, 0.1); // the fraction stays double

  TMFFloat Angles(nullptr, false, "skyAngle");
  Angles.SetAngle(true);
  TMFFloat Plain(nullptr, false, "key");
  TX3DReader Reader("", {3, 3});
  // One degree counts as pi / 180 from now on, so 90 becomes about 1.5708 in a field marked as an
  // angle. The unmarked field read with the same reader keeps 90.
  Reader.UnitConversion("angle", "degree", std::numbers::pi / 180);
  for (TMFFloat *Field : {&Angles, &Plain}) {
    // Parsing consumes the lexer's input, so every field gets a fresh lexer.
    TX3DLexer L("[90 45]", {3, 3});
    Field->ParseValue(L, Reader);
  }
  EXPECT_NEAR(Angles.Items()[0], 1.5708, 1e-4);
  EXPECT_EQ(Plain.Items()[0], 90);
}

TEST(X3DMultipleFields, SendingWholeValues)
{
  // The scene is declared before the node and so outlives it; the fields, declared later still,
  // are destroyed before the node they belong to.
  TTestScene Scene;
  TTestNode Node;
  TMFColor C(&Node, true, "color", {TVector3(1, 1, 1)});
  const TVector3 Values[] = {TVector3(1, 1, 1)};
  // Not in a scene: assigned directly, a change even for the same items (no scene to tell here).
  C.SetValueFromIsClause(true);
  C.SendArray(Values);
  EXPECT_FALSE(C.ValueFromIsClause());
  Node.SetScene(&Scene);
  C.SendArray(Values);
  EXPECT_EQ(Scene.Changes.size(), 1u); // lists never compare equal: always a change
  TX3DFieldClass Sent = nullptr;
  test::TTestReceiver R;
  // The receiver notes the class of the value sent, which must be the field's own class TMFColor
  // and not a general list class.
  R.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) { Sent = Value.ClassType(); };
  C.AddNotification(R.Receiver());
  TVector3List List;
  List.Add(TVector3(0, 1, 0));
  List.Add(TVector3(0, 0, 1));
  C.SendList(List);
  EXPECT_EQ(Sent, TMFColor::StaticClass());
  EXPECT_EQ(C.Count(), 2);

  // MFString compares fast: an equal list is no change.
  TMFString S(&Node, true, "url", {"a.png"});
  const std::string Same[] = {"a.png"};
  TMFString Temp(nullptr, false, "url", {"a.png"});
  // Earlier changes are dropped, so that an empty list afterwards proves that this Send reported
  // nothing.
  Scene.Changes.clear();
  // The qualified name selects the base class version, which takes a whole field and compares it
  // before sending.
  S.TX3DField::Send(Temp);
  EXPECT_TRUE(Scene.Changes.empty());
  Node.SetScene(nullptr);
  S.SendArray(Same);
  EXPECT_TRUE(Scene.Changes.empty());
}

TEST(X3DMultipleFields, StringAttributeRepairs)
{
  TMFString S(nullptr, false, "url");
  TX3DReader R("", {3, 3});
  TLogCapture W;
  S.ParseXMLAttribute("\"a.png\" \"b.png\"", R);
  EXPECT_EQ(S.Count(), 2);
  EXPECT_TRUE(W.Warnings().empty());
  // Text without quotes does not parse as a string list, so all of it becomes one string,
  // replacing the two items read before. The expected warning is given up to the colon; the cause
  // follows it.
  S.ParseXMLAttribute("a.png", R);
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.Items()[0], "a.png");
  EXPECT_EQ(
      W.CountWarnings(
          "X3D: Error when reading MFString field \"url\" value. Possibly missing double quotes (treating "
          "as a single string): "),
      1);
  // The closing quote is missing, so the whole attribute is kept raw as one item, quotes included.
  // The well-formed first string is not saved separately.
  S.ParseXMLAttribute("\"a.png\" \"b.png", R);
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.Items()[0], "\"a.png\" \"b.png");
  EXPECT_EQ(W.Warnings().size(), 2u);
}

TEST(X3DFieldsManager, LookupsAndOrder)
{
  TX3DFieldsManager &M = X3DFieldsManager();
  EXPECT_EQ(&X3DFieldsManager(), &M);
  EXPECT_EQ(M.X3DTypeToClass("SFVec3f"), TSFVec3f::StaticClass());
  // Type names are case-sensitive, and an unknown name gives null instead of an exception.
  EXPECT_EQ(M.X3DTypeToClass("sfvec3f"), nullptr);
  EXPECT_EQ(M.X3DTypeToClass("MFColorRGBA"), TMFColorRGBA::StaticClass());
  // The 44 field classes, then SFNode and MFNode, which the X3D start-up adds.
  EXPECT_EQ(M.X3DTypeToClass("SFNode"), TSFNode::StaticClass());
  EXPECT_EQ(M.X3DTypeToClass("MFNode"), TMFNode::StaticClass());
  EXPECT_EQ(M.Entries().Count(), 46u);
  // Indices start at 0, so the 44 built-in classes fill 0 to 43 and SFNode, added after them, is
  // at 44.
  EXPECT_EQ(M.Entries()[44].FieldClass, TSFNode::StaticClass());
  EXPECT_EQ(M.Entries()[0].FieldClass, TSFBitMask::StaticClass());
  EXPECT_EQ(M.Entries()[2].FieldClass, TSFBool::StaticClass());
  // Every entry answers its own X3D type name, and creates a field of its class.
  for (std::size_t i = 0; i < M.Entries().Count(); ++i) {
    const TX3DFieldClass C = M.Entries()[i].FieldClass;
    EXPECT_EQ(M.X3DTypeToClass(X3DTypeOf(C)), C);
    EXPECT_EQ(CreateUndefinedField(C, nullptr, false, "f")->ClassType(), C);
  }
  // A second registration under a taken name keeps the first one winning.
  TX3DFieldsManager Own;
  // The count is read from the new manager itself, so the test does not depend on how many classes
  // a fresh one holds. Both repeated registrations add an entry, hence Count + 2.
  const std::size_t Count = Own.Entries().Count();
  Own.RegisterClass(TSFColor::StaticClass());
  TX3DFieldClass Twice[] = {TMFTime::StaticClass()};
  Own.RegisterClasses(Twice);
  EXPECT_EQ(Own.Entries().Count(), Count + 2);
  EXPECT_EQ(Own.X3DTypeToClass("SFColor"), TSFColor::StaticClass());
}

TEST(X3DMatrixFields, SingleMatrices)
{
  TSFMatrix4f M(nullptr, false, "matrix", TMatrix4::Identity());
  // The numbers fill Data[0] first, then Data[1] and so on; the thirteenth, 5, lands in
  // Data[3][0], where the translation begins.
  ParseText(M, "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
  EXPECT_EQ(M.Value().Data[3][0], 5);
  EXPECT_EQ(M.Value().Data[3][2], 7);
  EXPECT_EQ(Saved(M, xeClassic), "\tmatrix 1 0 0 0\n\t\t0 1 0 0\n\t\t0 0 1 0\n\t\t5 6 7 1\n\n");
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseText(M, "1 2 x"); }),
            "Error at line 1 column 6: Expected float number, got identifier (unquoted in X3D file) \"x\"");
  // Numbers are stored as they are read, so a failed parse leaves a mix: the first two elements
  // are new and the rest, including the translation, are still the old ones used further down.
  EXPECT_EQ(M.Value().Data[0][1], 2); // read before the error

  TSFMatrix3f A(nullptr, false, "m", TMatrix3::Identity());
  EXPECT_TRUE(A.EqualsDefaultValue());
  // The test for the default is exact and sees -0 as different from 0, so such a matrix is still
  // written. Equals has a tolerance and accepts it, as it does 1.00001 for 1 below.
  TMatrix3 NegZero = TMatrix3::Identity();
  NegZero.Data[0][1] = -0.0f;
  A.SetValue(NegZero);
  EXPECT_FALSE(A.EqualsDefaultValue());
  EXPECT_TRUE(A.Equals(TSFMatrix3f(nullptr, false, "m", TMatrix3::Identity())));
  TMatrix3 Near = TMatrix3::Identity();
  Near.Data[1][1] = 1.00001f;
  TSFMatrix3f B(nullptr, false, "m", Near);
  EXPECT_TRUE(A.Equals(B));
  EXPECT_FALSE(A.FastEqualsValue(B));
  TSFMatrix3f Zero(nullptr, false, "z", TMatrix3{}), Id(nullptr, false, "i", TMatrix3::Identity());
  A.AssignLerp(0.5, Id, Zero);
  EXPECT_EQ(A.Value().Data[2][2], 0.5f);
  EXPECT_EQ(A.Value().Data[2][1], 0);
  // Assign copies the value, not the default.
  TSFMatrix3f Target(nullptr, false, "t", TMatrix3::Identity());
  Target.Assign(&Id);
  EXPECT_TRUE(Target.EqualsDefaultValue());
  // The name, unlike the default, is seen to change: the target was called "t".
  EXPECT_EQ(Target.Name(), "i");
  TSFMatrix Vrml1(nullptr, false, "matrix");
  EXPECT_EQ(std::string(Vrml1.X3DType()), "SFMatrix");
  // The VRML 1.0 matrix accepts a 4x4 single-precision value and refuses a 3x3 one. Element [3][1]
  // is 6, still from the first text parsed into M.
  Vrml1.AssignValue(M);
  EXPECT_EQ(Vrml1.Value().Data[3][1], 6);
  EXPECT_THROW(Vrml1.AssignValue(A), EX3DFieldAssignInvalidClass);
  TSFMatrix4d D(nullptr, false, "d");
  ParseText(D, "0.1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  EXPECT_EQ(D.Value().Data[0][0], 0.1);
  EXPECT_EQ(ValueText(D, xeXML), "0.10000000000000001 0 0 0\n\t0 1 0 0\n\t0 0 1 0\n\t0 0 0 1\n");
}

TEST(X3DMatrixFields, MatrixLists)
{
  TMFMatrix3f One(nullptr, false, "m", {TMatrix3::Identity()});
  EXPECT_EQ(ValueText(One, xeClassic), "1 0 0\n0 1 0\n0 0 1");
  TMFMatrix3f Two(nullptr, false, "m", {TMatrix3::Identity(), TMatrix3{}});
  // Indentation is added in front of an item, not of every row in it, so the second and third rows
  // start at the left margin. Line breaks count as white space, and the text still reads back.
  EXPECT_EQ(Saved(Two, xeClassic), "\tm [\n\t\t1 0 0\n0 1 0\n0 0 1,\n\t\t0 0 0\n0 0 0\n0 0 0,\n\t]\n");
  TMFMatrix3f Back(nullptr, false, "m");
  ParseText(Back, ValueText(Two, xeClassic));
  EXPECT_TRUE(Back.Equals(Two));
  TMFMatrix4d D1(nullptr, false, "d", {TMatrix4Double::Identity()}),
      D2(nullptr, false, "d", {TMatrix4Double{}}), DD(nullptr, false, "d");
  DD.AssignLerp(0.1, D1, D2);
  EXPECT_EQ(DD.Items()[0].Data[0][0], 0.9);
  EXPECT_EQ(std::string(TMFMatrix4d::StaticClass()->Name()), "TMFMatrix4d");
  EXPECT_EQ(X3DFieldsManager().X3DTypeToClass("SFMatrix"), TSFMatrix::StaticClass());
  EXPECT_EQ(X3DFieldsManager().X3DTypeToClass("MFMatrix4d"), TMFMatrix4d::StaticClass());
}

TEST(X3DImageField, ReadWriteAndBudget)
{
  TSFImage F(nullptr, false, "image");
  EXPECT_TRUE(F.Value().IsEmpty());
  // An image without pixels is written with width 0, height 0 and one component.
  EXPECT_EQ(ValueText(F, xeClassic), "0 0 1");
  // With a width of 0 no pixels follow, and the component count 7 is not rejected.
  ParseText(F, "0 5 7");
  EXPECT_TRUE(F.Value().IsEmpty());
  // Decimal and hexadecimal numbers may be mixed: 16711680 is 0xFF0000, red, and 0xFF00 is green.
  // The highest byte of a number is the first component.
  ParseText(F, "2 1 3 16711680 0xFF00");
  ASSERT_NE(dynamic_cast<TRGBImage *>(&F.Value()), nullptr);
  // The pointer refers to the field's current image, so it must not be used after the next
  // ParseText.
  const Byte *P = F.Value().RawPixels();
  EXPECT_EQ(std::vector<int>(P, P + 6), (std::vector<int>{255, 0, 0, 0, 255, 0}));
  EXPECT_EQ(Saved(F, xeClassic), "\timage 2 1 3\n\t\t0xFF0000 0x00FF00 \n");
  // 33023 is 0x80FF: intensity 0x80, alpha 0xFF.
  ParseText(F, "1 1 2 33023");
  EXPECT_EQ(ValueText(F, xeClassic), "1 1 2\n\t0x80FF ");
  // 511 is 0x1FF, more than one component can hold; the low byte 0xFF is kept.
  ParseText(F, "1 1 1 511");
  EXPECT_EQ(F.Value().RawPixels()[0], 255);
  ParseText(F, "1 1 4 0x11223344");
  EXPECT_EQ(ValueText(F, xeXML), "1 1 4\n\t0x11223344 ");
  // The 5 is in column 5, but the lexer has already read the next token, so the error gives column
  // 8.
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseText(F, "1 1 5 0"); }),
            "Error at line 1 column 8: Invalid components count for SFImage : is 5, should be 1, 2, 3 or 4.");
  // A huge header allocates nothing: over the budget it is refused, under it the
  // input must hold every pixel.
  EXPECT_NE(test::MessageOf<EX3DParserError>([&] {
              ParseText(F, "4294967295 4294967295 4 1 2 3");
            }).find("SFImage too large"),
            std::string::npos);
  // 100 million pixels are announced and three follow. The failed read also discards the 1 x 1
  // image from before, which leaves the field empty.
  EXPECT_THROW(ParseText(F, "10000 10000 4 1 2 3"), EX3DParserError);
  EXPECT_TRUE(F.Value().IsEmpty());

  // Equality looks at the pixels; Assign copies the image.
  TSFImage A(nullptr, false, "i"), B(nullptr, false, "i");
  // The pixels are the bytes 0 0 1 and 0 0 2, so the first text for B differs in the very last
  // byte; a comparison of sizes alone would miss it.
  ParseText(A, "2 1 3 1 2");
  ParseText(B, "2 1 3 1 3");
  EXPECT_FALSE(A.Equals(B));
  ParseText(B, "2 1 3 1 2");
  EXPECT_TRUE(A.Equals(B));
  EXPECT_FALSE(A.FastEqualsValue(A));
  TSFImage C(nullptr, false, "c");
  C.Assign(&A);
  // Changing A's first byte must not show in C. If both shared one image, they would still be
  // equal below.
  A.Value().RawPixels()[0] = 99;
  EXPECT_EQ(C.Value().RawPixels()[2], 1);
  EXPECT_FALSE(A.Equals(C));
  TEncodedImage *Same = &C.Value();
  // Setting null is ignored: the field keeps its image, the same object, so Value() can go on
  // returning a reference.
  C.SetValue(nullptr);
  EXPECT_EQ(&C.Value(), Same);
  EXPECT_EQ(X3DFieldsManager().X3DTypeToClass("SFImage"), TSFImage::StaticClass());
  // Still 46: the classes registered twice went into a separate manager and did not reach the
  // shared one.
  EXPECT_EQ(X3DFieldsManager().Entries().Count(), 46u);
}
