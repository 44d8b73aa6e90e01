// XML attribute values read straight from their text (ParseXMLAttributeQuick, through
// ParseXMLAttribute) against the classic lexer reading the same text: equal values to
// the bit and the same warnings, for plain and malformed texts of every field type
// the quick path serves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

template <class T> void AppendRaw(std::string &Out, const T &Value)
{
  Out.append(reinterpret_cast<const char *>(&Value), sizeof(Value));
}

template <class T> bool SingleBytes(const TX3DField &F, std::string &Out)
{
  const auto *X = dynamic_cast<const T *>(&F);
  if (X)
    AppendRaw(Out, X->Value());
  return X != nullptr;
}

template <class T> bool ListBytes(const TX3DField &F, std::string &Out)
{
  const auto *X = dynamic_cast<const T *>(&F);
  if (!X)
    return false;
  AppendRaw(Out, X->Count());
  for (Integer I = 0; I < X->Count(); ++I)
    AppendRaw(Out, typename T::TItemType(X->Items().Items(I)));
  return true;
}

/* The value of F as its bytes (a list with its count first). */
std::string ValueBytes(const TX3DField &F)
{
  std::string Out;
  const bool Known = SingleBytes<TSFBool>(F, Out) || SingleBytes<TSFFloat>(F, Out) ||
                     SingleBytes<TSFDouble>(F, Out) || SingleBytes<TSFLong>(F, Out) ||
                     SingleBytes<TSFVec2f>(F, Out) || SingleBytes<TSFVec3f>(F, Out) ||
                     SingleBytes<TSFVec4f>(F, Out) || SingleBytes<TSFVec2d>(F, Out) ||
                     SingleBytes<TSFVec3d>(F, Out) || SingleBytes<TSFVec4d>(F, Out) ||
                     SingleBytes<TSFRotation>(F, Out) || ListBytes<TX3DBoolMultField>(F, Out) ||
                     ListBytes<TX3DLongMultField>(F, Out) || ListBytes<TX3DFloatMultField>(F, Out) ||
                     ListBytes<TX3DDoubleMultField>(F, Out) || ListBytes<TX3DVec2fMultField>(F, Out) ||
                     ListBytes<TX3DVec3fMultField>(F, Out) || ListBytes<TX3DVec4fMultField>(F, Out) ||
                     ListBytes<TX3DVec3dMultField>(F, Out) || ListBytes<TX3DRotationMultField>(F, Out);
  EXPECT_TRUE(Known) << F.X3DType();
  return Out;
}

/* The classic reading of an attribute: a lexer over the text, its error as the warning
   that ParseXMLAttribute writes. */
void ReadWithLexer(TX3DField &F, std::string_view Text, TX3DReader &R)
{
  try {
    TX3DLexer Lexer(Text, R.Version());
    F.ParseXMLAttributeLexer(Lexer, R);
  } catch (const EX3DClassicReadError &E) {
    WriteWarning("VRML/X3D", "Error when reading field \"" + F.Name() + "\" value: " + E.Message());
  }
}

struct TOutcome {
  std::string Bytes;
  std::vector<std::string> Warnings;
};

/* Field (a fresh one of Class, prepared by Prepare) read from Text either way. */
template <class TPrepare>
TOutcome Read(TX3DFieldClass Class, std::string_view Text, TX3DReader &R, bool Lexer, TPrepare &&Prepare)
{
  const std::unique_ptr<TX3DField> F = CreateUndefinedField(Class, nullptr, false, "v");
  Prepare(*F);
  TLogCapture Log;
  if (Lexer)
    ReadWithLexer(*F, Text, R);
  else
    F->ParseXMLAttribute(Text, R);
  return {ValueBytes(*F), Log.Warnings()};
}

const std::vector<TX3DFieldClass> &FieldClasses()
{
  static const std::vector<TX3DFieldClass> Classes = {
      TSFBool::StaticClass(),      TSFFloat::StaticClass(),    TSFDouble::StaticClass(),
      TSFTime::StaticClass(),      TSFInt32::StaticClass(),    TSFVec2f::StaticClass(),
      TSFVec3f::StaticClass(),     TSFVec4f::StaticClass(),    TSFVec3d::StaticClass(),
      TSFColor::StaticClass(),     TSFRotation::StaticClass(), TMFBool::StaticClass(),
      TMFInt32::StaticClass(),     TMFFloat::StaticClass(),    TMFDouble::StaticClass(),
      TMFVec2f::StaticClass(),     TMFVec3f::StaticClass(),    TMFColor::StaticClass(),
      TMFColorRGBA::StaticClass(), TMFVec3d::StaticClass(),    TMFRotation::StaticClass()};
  return Classes;
}

/* Texts of every kind: plain values in the forms the classic grammar allows, and texts
   the quick reading must leave to the lexer (hexadecimal and long numbers, comments,
   brackets, strings, glued tokens, cut numbers, out-of-range integers). */
const std::vector<std::string> &Texts()
{
  static const std::vector<std::string> T = {
      "",
      "   ",
      "0",
      "-0",
      "-0.0",
      "1",
      "+1",
      "-1",
      ".5",
      "5.",
      "-.5",
      "+.5",
      "1e3",
      "1E-3",
      "1.5e+2",
      "0.1",
      "3.4028235e38",
      "3.5e38",
      "1e-46",
      "1e22",
      "1e23",
      "9007199254740993",
      "123456789012345678",
      "1234567890123456789",
      "0.12345678901234567890123",
      "1e400",
      "-1e400",
      "1e-400",
      "0x1F",
      "-0x10",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "1.5",
      "0 1",
      "1 0 1",
      "0.8 0.2 0.5",
      "1,2,3",
      "1, 2, 3,",
      " 1\t2\n3\r4 ",
      "0 1 0 1.57",
      "1 2 3 4",
      "1 2 3 4 5 6",
      "0 0 0, 1 0 0, 1 1 0, 0 1 0",
      "0 1 2 3 -1 4 5 6 7 -1",
      "1 2 3 4 5 6 7 8",
      "TRUE",
      "FALSE",
      "true",
      "false",
      "TRUE FALSE true",
      "True",
      "TRUEx",
      "TRUE,FALSE",
      "1 # comment",
      "# all comment",
      "[1 2 3]",
      "1 [2]",
      "\"1\"",
      "1.5.5",
      "1-2",
      "1e",
      "1e+",
      "1ex",
      ".",
      "-",
      "+",
      "- 1",
      "1,,2",
      "1;2",
      "abc",
      "1 abc",
      "1:2",
      "{1}",
      "1\\2",
      // The edges of the short decimal forms: 18 and 19 digits, mantissas about 2^53,
      // leading zeros, a fraction of zeros.
      "999999999999999999",
      "-999999999999999999",
      "12345678901234567.8",
      "0.000000000000000001",
      "0.9007199254740992",
      "900719925474099.3",
      "0.9007199254740993",
      "000123.4500",
      "-0.",
      "0.000",
      "16777217",
      "16777217.0",
      "0.30000000000000004",
      "1.",
      "1.e2",
      // The edges of the one-pass item reading: integers of 9 and 10 digits (the 32-bit
      // fields take 9 at once), signs without digits, separators of every kind, a number
      // cut by the end of the text.
      "999999999",
      "-999999999",
      "1000000000",
      "-1000000000",
      "0000000001",
      "000000000000000000001",
      "1234567890123456789.5",
      "123456789012345678.5",
      "0.123456789012345678",
      "9007199254740993.5",
      "-.",
      "+.",
      "-.e1",
      ".e1",
      "-,1",
      "1\t,\t2,\n3",
      ",1 ,2",
      "1 2 3\t",
      "7",
      "-7",
      "0.5",
      "12.25",
      "1 2.",
      "1 -",
      "1 -.",
      // A fraction right after one digit (taken straight to the fraction): cut, glued,
      // doubled periods, 16 and 17 digits about 2^53, singles near a halfway point.
      "7.",
      "7.x",
      "7.5x",
      "7..5",
      "0.8,0.2",
      "9.999999999999999",
      "9.0071992547409925",
      "1.0000000596046448",
      "1.000000059604645",
      "1.00000017881393",
      "3.14159265358979",
      "2.5 -2.5 +2.5",
      "0.1e1",
      // A signed digit alone (taken at once): glued, with an exponent, at the end.
      "-7x",
      "-1e1",
      "+7 -0 -9,",
      "0 -1",
      "-1-1",
  };
  static const std::vector<std::string> WithLists = [] {
    // Lists about the runs of 64 items that lists are read in (64 items of 1, 2, 3 and 4
    // numbers), whole, cut, or with a token the quick reading leaves to the lexer after
    // the first run.
    std::vector<std::string> Result = T;
    for (const int Count : {63, 64, 65, 127, 128, 129, 191, 192, 193, 255, 256, 257, 385, 1000}) {
      std::string Integers, Decimals;
      for (int I = 0; I < Count; ++I) {
        Integers += std::to_string(I % 7 - 1) + (I % 3 == 2 ? ", " : " ");
        Decimals += std::to_string(I % 5) + (I % 2 ? ".25 " : " ");
      }
      Result.insert(Result.end(), {Integers, Decimals, Integers + "x", Integers + "0.5", Integers + "1e1"});
    }
    // Lists of as many numbers as their length allows (a digit and a separator each),
    // about the size up to which a list is read at once into room sized from its text,
    // whole, with one separator more, or with a token the lexer reads.
    for (const int Count : {2047, 2048, 2049, 4095, 4096, 4097}) {
      std::string Dense;
      for (int I = 0; I < Count; ++I)
        Dense += std::to_string(I % 10) + (I + 1 < Count ? " " : "");
      Result.insert(Result.end(), {Dense, Dense + " ", Dense + " 7x", Dense + "x"});
    }
    // A long list with wide white space between its numbers (far fewer numbers than
    // its length allows).
    std::string Spaced;
    for (int I = 0; I < 300; ++I)
      Spaced += std::to_string(I) + ",\n          ";
    Result.push_back(Spaced);
    return Result;
  }();
  return WithLists;
}

} // namespace

TEST(X3DXmlAttributeValues, QuickReadingEqualsTheLexerToTheBit)
{
  TX3DReader R("", {4, 0});
  int Quick = 0, Cases = 0;
  for (const TX3DFieldClass Class : FieldClasses())
    for (const std::string &Text : Texts()) {
      SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + Text + "\"");
      const auto None = [](TX3DField &) {};
      const TOutcome A = Read(Class, Text, R, false, None);
      const TOutcome B = Read(Class, Text, R, true, None);
      EXPECT_EQ(A.Bytes, B.Bytes);
      EXPECT_EQ(A.Warnings, B.Warnings);
      const std::unique_ptr<TX3DField> F = CreateUndefinedField(Class, nullptr, false, "v");
      ++Cases;
      if (F->ParseXMLAttributeQuick(Text, R)) {
        ++Quick;
        // Whatever the quick reading takes, the lexer reads without a warning.
        EXPECT_TRUE(B.Warnings.empty());
        EXPECT_EQ(ValueBytes(*F), B.Bytes);
      }
    }
  // Most plain texts take the quick way for some field class.
  EXPECT_GT(Quick, Cases / 10);
}

TEST(X3DXmlAttributeValues, QuickReadingStopsAtTheEndOfTheView)
{
  // Each text as a view into a longer buffer whose next bytes would extend its last
  // number: the values are those of the text alone.
  TX3DReader R("", {4, 0});
  for (const TX3DFieldClass Class : FieldClasses())
    for (const std::string &Text : Texts()) {
      SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + Text + "\"");
      const auto None = [](TX3DField &) {};
      const std::string Buffer = Text + "75.5e1 x";
      const TOutcome A = Read(Class, std::string_view(Buffer.data(), Text.size()), R, false, None);
      const TOutcome B = Read(Class, Text, R, true, None);
      EXPECT_EQ(A.Bytes, B.Bytes);
      EXPECT_EQ(A.Warnings, B.Warnings);
    }
}

TEST(X3DXmlAttributeValues, WhichTextsTakeTheQuickWay)
{
  struct TCase {
    TX3DFieldClass Class;
    const char *Text;
    bool Quick;
  } Cases[] = {
      {TSFFloat::StaticClass(), "0.5", true},
      {TSFFloat::StaticClass(), " +.5 ", true},
      {TSFFloat::StaticClass(), "5.", true},
      {TSFFloat::StaticClass(), "1e3", true},
      {TSFFloat::StaticClass(), "0x10", false},                      // hexadecimal
      {TSFFloat::StaticClass(), "0.12345678901234567890123", false}, // more digits than held
      {TSFFloat::StaticClass(), "1e400", false},                     // beyond double
      {TSFFloat::StaticClass(), "1 # c", false},                     // comment
      {TSFFloat::StaticClass(), "", false},                          // the lexer's error
      {TSFInt32::StaticClass(), "-2147483648", true},
      {TSFInt32::StaticClass(), "2147483648", false}, // the lexer's range warning
      {TSFInt32::StaticClass(), "1.0", false},
      {TSFInt32::StaticClass(), "-999999999", true},
      {TSFInt32::StaticClass(), "1234567890", true}, // ten digits: the general scan
      {TMFFloat::StaticClass(), "1\t,2,\t3 ", true},
      {TMFFloat::StaticClass(), "0.25 1.5e3 -.5", true},
      {TMFFloat::StaticClass(), "1 2.5x", false},
      {TSFBool::StaticClass(), "true", true},
      {TSFBool::StaticClass(), "FALSE", true},
      {TSFBool::StaticClass(), "1", false}, // the lexer's warning for 0 and 1
      {TSFVec3f::StaticClass(), "1,2,3", true},
      {TSFVec3f::StaticClass(), "1 2", false},
      {TSFVec3f::StaticClass(), "1 2 3 4", false}, // the lexer leaves the rest unread
      {TSFRotation::StaticClass(), "0 1 0 3.14", true},
      {TMFVec3f::StaticClass(), "0 0 0, 1 0 0", true},
      {TMFVec3f::StaticClass(), "0 0 0, 1 0", false},
      {TMFInt32::StaticClass(), "0 1 2 -1", true},
      {TMFBool::StaticClass(), "TRUE false", true},
      {TMFString::StaticClass(), "\"a\"", false}, // strings never
      {TSFMatrix3f::StaticClass(), "1 0 0 0 1 0 0 0 1", false},
      {TMFMatrix3f::StaticClass(), "1 0 0 0 1 0 0 0 1", false},
  };
  TX3DReader R("", {4, 0});
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string(X3DTypeOf(C.Class)) + " \"" + C.Text + "\"");
    const std::unique_ptr<TX3DField> F = CreateUndefinedField(C.Class, nullptr, false, "v");
    EXPECT_EQ(F->ParseXMLAttributeQuick(C.Text, R), C.Quick);
  }
}

TEST(X3DXmlAttributeValues, AnglesAndNonNegativeFloatsAsTheLexer)
{
  // Angles scaled by the reader's factor (unit "angle" in degrees), a non-negative
  // float fixing a negative value with its warning: the same either way.
  TX3DReader R("", {4, 0});
  R.UnitConversion("angle", "degree", 0.017453292519943295L);
  struct TCase {
    TX3DFieldClass Class;
    const char *Text;
    bool Angle;
    bool NonNegative;
  } Cases[] = {
      {TSFFloat::StaticClass(), "90", true, false},
      {TSFFloat::StaticClass(), "0.1", true, false},
      {TSFDouble::StaticClass(), "45.5", true, false},
      {TSFRotation::StaticClass(), "0 1 0 180", false, false},
      {TMFRotation::StaticClass(), "0 1 0 90 1 0 0 -30", false, false},
      {TMFFloat::StaticClass(), "90 180", true, false},
      {TSFFloat::StaticClass(), "-2.5", false, true},
      {TSFFloat::StaticClass(), "-0", false, true},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string(X3DTypeOf(C.Class)) + " \"" + C.Text + "\"");
    const auto Prepare = [&C](TX3DField &F) {
      if (auto *S = dynamic_cast<TSFFloat *>(&F)) {
        S->SetAngle(C.Angle);
        S->SetMustBeNonnegative(C.NonNegative);
      } else if (auto *D = dynamic_cast<TSFDouble *>(&F))
        D->SetAngle(C.Angle);
      else if (auto *M = dynamic_cast<TMFFloat *>(&F))
        M->SetAngle(C.Angle);
    };
    const TOutcome A = Read(C.Class, C.Text, R, false, Prepare);
    const TOutcome B = Read(C.Class, C.Text, R, true, Prepare);
    EXPECT_EQ(A.Bytes, B.Bytes);
    EXPECT_EQ(A.Warnings, B.Warnings);
  }
}

TEST(X3DXmlAttributeValues, ValuesOfTheForms)
{
  // A few values spelled out, so that a fault shared by both ways shows too.
  TX3DReader R("", {4, 0});
  TSFVec3f V(nullptr, false, "v");
  V.ParseXMLAttribute("+.5,5. -1e-1", R);
  EXPECT_EQ(V.Value()[0], 0.5f);
  EXPECT_EQ(V.Value()[1], 5.0f);
  EXPECT_EQ(V.Value()[2], -0.1f);
  TSFDouble D(nullptr, false, "d");
  D.ParseXMLAttribute("-0", R);
  EXPECT_EQ(D.Value(), 0.0);
  D.ParseXMLAttribute("-0.0", R);
  EXPECT_TRUE(std::signbit(D.Value()));
  D.ParseXMLAttribute("0.1", R);
  EXPECT_EQ(D.Value(), 0.1);
  TMFInt32 I(nullptr, false, "i");
  I.ParseXMLAttribute("0 1 2 -1,-2147483648", R);
  ASSERT_EQ(I.Count(), 5);
  EXPECT_EQ(I.Items().Items(3), -1);
  EXPECT_EQ(I.Items().Items(4), INT32_MIN);
  // A malformed list keeps the items read before the fault, as the lexer does.
  TMFVec2f L(nullptr, false, "l");
  TLogCapture Log;
  L.ParseXMLAttribute("1 2 3 4 5", R);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(Log.CountWarnings("Error when reading field \"l\" value"), 1) << Log.WarningText();
}

TEST(X3DXmlAttributeValues, LoggedTokensComeFromTheLexer)
{
  // With token logging on, every attribute goes through a lexer: the same log lines.
  TX3DReader R("", {4, 0});
  LogLexerTokens = true;
  std::vector<std::string> Lines[2];
  for (int Way = 0; Way < 2; ++Way) {
    TMFVec3f F(nullptr, false, "v");
    TLogCapture Log;
    if (Way == 0)
      F.ParseXMLAttribute("0 0 0, 1 0.5 -2", R);
    else
      ReadWithLexer(F, "0 0 0, 1 0.5 -2", R);
    Lines[Way] = Log.Lines();
  }
  LogLexerTokens = false;
  EXPECT_EQ(Lines[0], Lines[1]);
  int Tokens = 0;
  for (const std::string &L : Lines[0])
    Tokens += L.find("X3D lexer") != std::string::npos;
  EXPECT_EQ(Tokens, 7); // six numbers and the end
}

namespace {

/* A number in one of the forms the quick reading serves or just misses: a sign or none,
   up to 20 integer digits, a fraction of up to 20 digits, an exponent; digits near the
   edges (runs of 9 and 0, one digit) more often than at random. */
std::string GeneratedNumber(std::mt19937 &Random)
{
  const auto Pick = [&Random](unsigned N) { return unsigned(Random() % N); };
  const auto Digits = [&](unsigned Count) {
    std::string D;
    const unsigned Style = Pick(4);
    for (unsigned I = 0; I < Count; ++I)
      D += Style == 0 ? '9' : Style == 1 ? char('0' + (I == 0 ? Pick(10) : 0)) : char('0' + Pick(10));
    return D;
  };
  std::string S;
  const unsigned Sign = Pick(6);
  if (Sign == 0)
    S += '-';
  else if (Sign == 1)
    S += '+';
  const unsigned IntegerDigits = Pick(3) == 0 ? Pick(21) : 1 + Pick(3);
  S += Digits(IntegerDigits);
  if (Pick(2) == 0 || IntegerDigits == 0) {
    S += '.';
    S += Digits(Pick(3) == 0 ? Pick(21) : Pick(7));
  }
  if (Pick(8) == 0) {
    S += Pick(2) ? 'e' : 'E';
    const unsigned ExponentSign = Pick(3);
    if (ExponentSign == 1)
      S += '-';
    else if (ExponentSign == 2)
      S += '+';
    S += std::to_string(Pick(2) ? Pick(40) : Pick(400));
  }
  return S;
}

} // namespace

TEST(X3DXmlAttributeValues, GeneratedNumbersReadAsTheLexerReadsThem)
{
  // Texts of one to five generated numbers with separators of every kind, read by every
  // number field class either way, with angle factors of 1 and of degrees.
  std::mt19937 Random(20261220);
  const TX3DFieldClass Classes[] = {
      TSFFloat::StaticClass(), TSFDouble::StaticClass(),   TSFInt32::StaticClass(), TSFVec3f::StaticClass(),
      TSFVec3d::StaticClass(), TSFRotation::StaticClass(), TMFFloat::StaticClass(), TMFInt32::StaticClass(),
      TMFVec3f::StaticClass(), TMFRotation::StaticClass(), TMFDouble::StaticClass()};
  const char *const Separators[] = {" ", ", ", ",", "\t", "\n  ", "  "};
  TX3DReader Plain("", {4, 0});
  TX3DReader Degrees("", {4, 0});
  Degrees.UnitConversion("angle", "degree", 0.017453292519943295L);
  int Quick = 0;
  const int Cases = 1000;
  for (int Case = 0; Case < Cases; ++Case) {
    std::string Text = Random() % 4 == 0 ? " " : "";
    const int Numbers = 1 + int(Random() % 5);
    for (int N = 0; N < Numbers; ++N) {
      if (N > 0)
        Text += Separators[Random() % std::size(Separators)];
      Text += GeneratedNumber(Random);
    }
    for (TX3DReader *R : {&Plain, &Degrees})
      for (const TX3DFieldClass Class : Classes) {
        SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + Text + "\"");
        const auto Prepare = [R, &Degrees](TX3DField &F) {
          if (R != &Degrees)
            return;
          if (auto *S = dynamic_cast<TSFFloat *>(&F))
            S->SetAngle(true);
          else if (auto *D = dynamic_cast<TSFDouble *>(&F))
            D->SetAngle(true);
          else if (auto *M = dynamic_cast<TMFFloat *>(&F))
            M->SetAngle(true);
        };
        const TOutcome A = Read(Class, Text, *R, false, Prepare);
        const TOutcome B = Read(Class, Text, *R, true, Prepare);
        ASSERT_EQ(A.Bytes, B.Bytes);
        ASSERT_EQ(A.Warnings, B.Warnings);
        const std::unique_ptr<TX3DField> F = CreateUndefinedField(Class, nullptr, false, "v");
        Quick += F->ParseXMLAttributeQuick(Text, *R);
      }
  }
  // A good share of the texts takes the quick way.
  EXPECT_GT(Quick, Cases * 2);
}

TEST(X3DXmlAttributeValues, ValuesAloneOfEveryCount)
{
  // A count of numbers followed by nothing but white space: fewer, more or anything
  // after them fails, whether the count fits the short run or not.
  struct TCase {
    const char *Text;
    size_t Count;
    bool Read;
  };
  const TCase Cases[] = {
      {"1.5", 1, true},         {" 1.5 \n", 1, true},
      {"1.5 2", 1, false},      {"", 1, false},
      {"1 2 3 4", 4, true},     {"1 2 3 4 5", 4, false},
      {"1 2 3", 4, false},      {"1 2 3 4 x", 4, false},
      {"1 2 3 4 5 6", 6, true}, {"1 2 3 4 5 6 7", 6, false},
      {"1 2 3 4 5", 6, false},  {"1 2 3 4 5 6 x", 6, false},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string("\"") + C.Text + "\" as " + std::to_string(C.Count));
    std::vector<Single> Singles(C.Count, -7);
    std::vector<Double> Doubles(C.Count, -7);
    TX3DQuickValues S(C.Text), D(C.Text);
    EXPECT_EQ(S.ReadSinglesAlone(Singles), C.Read);
    EXPECT_EQ(D.ReadDoublesAlone(Doubles), C.Read);
    if (C.Read)
      for (size_t I = 0; I < C.Count; ++I) {
        const Double Expected = C.Count == 1 ? 1.5 : Double(I + 1);
        EXPECT_EQ(Singles[I], Single(Expected));
        EXPECT_EQ(Doubles[I], Expected);
      }
  }
}

TEST(X3DXmlAttributeValues, RunsOfOneDigitNumbersReadAsTheLexerReadsThem)
{
  // Long texts made mostly of one-digit numbers, signed or not, with separators of every
  // kind and, now and then, a token that breaks the run (two digits, a fraction, a glued
  // sign, a word) at any place, read by the list classes either way, also as views into
  // a longer buffer whose next bytes would extend the last number.
  std::mt19937 Random(20261221);
  const auto Pick = [&Random](unsigned N) { return unsigned(Random() % N); };
  const char *const Separators[] = {" ", " ", " ", ", ", ",", "\t", "\n", "\r\n  ", "  ,  "};
  const char *const Breakers[] = {"12", "0.5", "-", "--1", "1-", "- 1", "+1",
                                  "-0", "1-1", "x", "1e2", "#",  "[",   "-12"};
  const TX3DFieldClass Classes[] = {TMFInt32::StaticClass(),  TMFFloat::StaticClass(),
                                    TMFDouble::StaticClass(), TMFVec3f::StaticClass(),
                                    TMFVec2f::StaticClass(),  TMFVec3d::StaticClass()};
  TX3DReader R("", {4, 0});
  int Quick = 0;
  const int Cases = 400;
  for (int Case = 0; Case < Cases; ++Case) {
    std::string Text = Pick(3) == 0 ? Separators[Pick(std::size(Separators))] : "";
    const int Numbers = 1 + int(Pick(Pick(2) ? 30 : 200));
    const bool Break = Pick(3) == 0;
    for (int N = 0; N < Numbers; ++N) {
      if (N > 0)
        Text += Separators[Pick(std::size(Separators))];
      if (Break && Pick(20) == 0)
        Text += Breakers[Pick(std::size(Breakers))];
      else {
        if (Pick(4) == 0)
          Text += '-';
        Text += char('0' + Pick(10));
      }
    }
    if (Pick(4) == 0)
      Text += Separators[Pick(std::size(Separators))];
    const std::string Buffer = Text + "75.5e1 x";
    for (const TX3DFieldClass Class : Classes) {
      SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + Text + "\"");
      const auto None = [](TX3DField &) {};
      const TOutcome A = Read(Class, std::string_view(Buffer.data(), Text.size()), R, false, None);
      const TOutcome B = Read(Class, Text, R, true, None);
      ASSERT_EQ(A.Bytes, B.Bytes);
      ASSERT_EQ(A.Warnings, B.Warnings);
      const std::unique_ptr<TX3DField> F = CreateUndefinedField(Class, nullptr, false, "v");
      Quick += F->ParseXMLAttributeQuick(Text, R);
    }
  }
  // Most texts take the quick way for some class.
  EXPECT_GT(Quick, Cases);
}

TEST(X3DXmlAttributeValues, ShortFractionsReadAsTheLexerReadsThem)
{
  // One digit, a period and a few digits, at the end of the text or before white space
  // or another character, read by the number classes either way, also as views into a
  // longer buffer whose next bytes would extend them.
  const char *const Texts[] = {"0.5",        "0.25",        "0.125",
                               "9.9",        "9.99",        "1.",
                               "1.,",        "0.5 ",        "0.25 ",
                               "0.5,1",      "0.25,1",      "0.5x",
                               "0.25x",      "0.2.5",       "0.5-1",
                               "-0.5",       "+0.25",       "0.05",
                               "0.00",       "7.0 8",       "1.5\t2",
                               "3.25\n4",    "0.5  ",       " 0.75",
                               "0.5e1",      "0.25e1",      "0.5 0.25 0.125 1.5 2.75, 3.5",
                               "5.5 6.25 7", "0.1 0.2 0.3", "0.7 0.8 0.9 1.0"};
  const TX3DFieldClass Classes[] = {TSFFloat::StaticClass(),    TSFDouble::StaticClass(),
                                    TSFVec3f::StaticClass(),    TSFVec3d::StaticClass(),
                                    TSFRotation::StaticClass(), TMFFloat::StaticClass(),
                                    TMFVec3f::StaticClass(),    TMFDouble::StaticClass()};
  TX3DReader R("", {4, 0});
  for (const char *Text : Texts)
    for (const char *After : {"", "75", "5 x", " "}) {
      const std::string T = Text, Buffer = T + After;
      for (const TX3DFieldClass Class : Classes) {
        SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + T + "\" before \"" + After + "\"");
        const auto None = [](TX3DField &) {};
        const TOutcome A = Read(Class, std::string_view(Buffer.data(), T.size()), R, false, None);
        const TOutcome B = Read(Class, T, R, true, None);
        EXPECT_EQ(A.Bytes, B.Bytes);
        EXPECT_EQ(A.Warnings, B.Warnings);
      }
    }
}

TEST(X3DXmlAttributeValues, EveryShortFractionReadAsTheLexerReadsIt)
{
  // Every "d.d" and "d.dd" alone in single and double fields, and all of them in one
  // list, each way.
  std::vector<std::string> Fractions;
  for (int I = 0; I < 100; ++I)
    Fractions.push_back(std::to_string(I / 10) + "." + std::to_string(I % 10));
  for (int I = 0; I < 1000; ++I)
    Fractions.push_back(std::to_string(I / 100) + "." + std::to_string(I / 10 % 10) + std::to_string(I % 10));
  TX3DReader R("", {4, 0});
  const auto None = [](TX3DField &) {};
  std::string All;
  for (const std::string &Text : Fractions) {
    All += Text + (All.size() % 3 ? " " : ", ");
    for (const TX3DFieldClass Class : {TSFFloat::StaticClass(), TSFDouble::StaticClass()}) {
      SCOPED_TRACE(std::string(X3DTypeOf(Class)) + " \"" + Text + "\"");
      const TOutcome A = Read(Class, Text, R, false, None);
      const TOutcome B = Read(Class, Text, R, true, None);
      ASSERT_EQ(A.Bytes, B.Bytes);
      ASSERT_TRUE(A.Warnings.empty() && B.Warnings.empty());
    }
  }
  for (const TX3DFieldClass Class :
       {TMFFloat::StaticClass(), TMFDouble::StaticClass(), TMFVec2f::StaticClass()}) {
    SCOPED_TRACE(X3DTypeOf(Class));
    const TOutcome A = Read(Class, All, R, false, None);
    const TOutcome B = Read(Class, All, R, true, None);
    EXPECT_EQ(A.Bytes, B.Bytes);
    EXPECT_TRUE(A.Warnings.empty() && B.Warnings.empty());
  }
}

TEST(X3DXmlAttributeValues, ListsReadAtOnceStayOrdinaryLists)
{
  // Lists read from short texts (into room sized from the text) and read again, grown,
  // copied, assigned and freed in any order, on a reader making many of them.
  TX3DReader R("", {4, 0});
  const auto Components = [](const TVector3 &V) { return std::vector<Single>{V.X, V.Y, V.Z}; };
  std::vector<std::unique_ptr<TMFVec3f>> Fields;
  for (int I = 0; I < 4000; ++I) {
    Fields.push_back(std::make_unique<TMFVec3f>(nullptr, false, "v"));
    Fields.back()->ParseXMLAttribute(std::to_string(I) + " 0.5 -1, 2 3 4", R);
  }
  for (size_t I = 0; I < Fields.size(); I += 2)
    Fields[I].reset();
  TMFInt32 Indexes(nullptr, false, "i");
  Indexes.ParseXMLAttribute("0 1 2 -1", R);
  Indexes.ParseXMLAttribute("5 6", R); // read again over its own room
  EXPECT_EQ(Indexes.Items().ToArray(), (std::vector<std::int32_t>{5, 6}));
  Indexes.Items().Add(7);
  EXPECT_EQ(Indexes.Items().ToArray(), (std::vector<std::int32_t>{5, 6, 7}));
  for (size_t I = 1; I < Fields.size(); I += 2) {
    const TVector3List &Items = Fields[I]->Items();
    ASSERT_EQ(Items.Count(), 2) << I;
    EXPECT_EQ(Components(Items[0]), (std::vector<Single>{Single(I), 0.5f, -1})) << I;
    EXPECT_EQ(Components(Items[1]), (std::vector<Single>{2, 3, 4})) << I;
  }
  TMFVec3f Copy(nullptr, false, "c");
  Copy.AssignValue(*Fields[1]);
  Fields[1]->Items().Add(TVector3(7, 8, 9));
  Fields[1].reset();
  EXPECT_EQ(Copy.Items().Count(), 2);
  EXPECT_EQ(Components(Copy.Items()[0]), (std::vector<Single>{1, 0.5f, -1}));
  Fields[3]->ParseXMLAttribute("", R);
  EXPECT_EQ(Fields[3]->Items().Count(), 0);
}
