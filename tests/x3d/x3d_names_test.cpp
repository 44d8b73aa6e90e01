/*
 * Checks the conversion between free text and X3D names, and a few helpers for paths, scales and
 * texture lookup. Encoding leaves a usable name alone; otherwise it puts a prefix in front and
 * writes each character that cannot stand in a name as its decimal code between dollar signs.
 * Decoding undoes this only for text that carries the prefix. Bad input is reported through
 * warnings while a result is still returned, so most tests hold a log capture and check both text
 * and warnings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/x3d/fields/x3d_names.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {
const std::string P = "ZelmarEncoded_";
}

// Digits, minus and plus are refused only in first place: "a-1+b" passes, "1st" does not. The
// empty name counts as valid.
TEST(X3DNames, Validity)
{
  struct TCase {
    const char *Name;
    bool Valid;
  } Cases[] = {{"", true},     {"Cube", true}, {"a-1+b", true},   {"caf\xC3\xA9", true}, {"1st", false},
               {"-a", false},  {"+a", false},  {"my box", false}, {"a.b", false},        {"a:b", false},
               {"a#b", false}, {"a|b", false}, {"a\tb", false},   {"a$b", true},         {"a'b", false}};
  for (const TCase &C : Cases)
    EXPECT_EQ(IsValidX3DName(C.Name), C.Valid) << C.Name;
}

TEST(X3DNames, EncodeAndDecodeExamples)
{
  TLogCapture W;
  EXPECT_EQ(EncodeX3DName("Cube"), "Cube");
  EXPECT_EQ(EncodeX3DName("my box"), P + "my$32$box");
  EXPECT_EQ(EncodeX3DName("a.b"), P + "a$46$b");
  // The prefix alone cures a bad first character, so the digit needs no code.
  EXPECT_EQ(EncodeX3DName("1st"), P + "1st");
  // Codes are of code points, not bytes: C3 A9 is one character, 3 * 64 + 41 = 233.
  EXPECT_EQ(EncodeX3DName("caf\xC3\xA9 x"), P + "caf$233$$32$x");
  // Once a name is encoded, its own dollar signs become $36$, or decoding would take them for the
  // start of a code.
  EXPECT_EQ(EncodeX3DName("$ a"), P + "$36$$32$a");
  // A keyword of the classic encoding would be read back as the keyword.
  EXPECT_EQ(EncodeX3DName("NULL"), P + "NULL");
  EXPECT_EQ(EncodeX3DName("TO"), P + "TO");
  EXPECT_EQ(EncodeX3DName("field"), P + "field");
  // Keywords are matched with their case, so this one passes unchanged.
  EXPECT_EQ(EncodeX3DName("Null"), "Null");
  EXPECT_EQ(DecodeX3DName(P + "NULL"), "NULL");
  EXPECT_EQ(W.Warnings().size(), 0u);

  EXPECT_EQ(DecodeX3DName(P + "my$32$box"), "my box");
  EXPECT_EQ(DecodeX3DName("plain$32$"), "plain$32$");
  // The prefix alone encodes nothing: it is a name of its own, never the empty one.
  EXPECT_EQ(DecodeX3DName(P), P);
  EXPECT_EQ(W.Warnings().size(), 0u);
  // A failed decode still drops the prefix and returns the rest untouched, codes included.
  EXPECT_EQ(DecodeX3DName(P + "a$46b"), "a$46b");
  EXPECT_EQ(DecodeX3DName(P + "a$x$b"), "a$x$b");
  ASSERT_EQ(W.Warnings().size(), 2u);
  EXPECT_EQ(W.Warnings()[0], ": No matching $ found in encoded X3D name a$46b. Invalid encoding of X3D name, "
                             "assuming not encoded at all.");
  EXPECT_EQ(W.Warnings()[1], ": Invalid UTF-8 code in encoded X3D name a$x$b. Invalid encoding of X3D name, "
                             "assuming not encoded at all.");
}

TEST(X3DNames, EncodingTwiceWarns)
{
  TLogCapture W;
  EXPECT_EQ(EncodeX3DName(P + "abc"), P + "abc");
  ASSERT_EQ(W.Warnings().size(), 1u);
  EXPECT_NE(W.Warnings()[0].find("it seems like you encode it twice (EncodeX3DName)"), std::string::npos);
}

TEST(X3DNames, CodesOutsideUnicodeAreInvalid)
{
  TLogCapture W;
  // 1114112 is one past the last code point; 55296 and 57343 are the two ends of the surrogate
  // range. The b form holds one byte, so 256 is too large.
  for (const char *Code : {"$1114112$", "$55296$", "$57343$", "$-5$", "$$", "$99999999999$", "$b256$", "$b$"})
    EXPECT_EQ(DecodeX3DName(P + "a" + Code), std::string("a") + Code) << Code;
  EXPECT_EQ(W.CountWarnings("Invalid UTF-8 code in encoded X3D name"), 8);
  // The nearest valid neighbours of those limits are accepted, and so is code 0, which a plain
  // literal could not append.
  EXPECT_EQ(DecodeX3DName(P + "$1114111$$55295$$57344$$0$"),
            std::string("\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80") + std::string(1, '\0'));
}

TEST(X3DNames, EveryKindOfCharacterRoundTrips)
{
  TLogCapture W;
  std::string AllAscii;
  for (int c = 0; c < 128; ++c)
    AllAscii.push_back(static_cast<char>(c));
  const std::string Names[] = {
      "Cube",
      "my box",
      AllAscii,
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
      std::string("zero\0byte", 9),
      "$dollar$ and $b1$ text",
      "1.5",
      // Invalid UTF-8 (stray continuation, overlong, surrogate, above U+10FFFF,
      // truncated) in names that need encoding; valid names stay as they are.
      "a \x80z",
      "a \xC0\xAFz",
      "a \xED\xA0\x80z",
      "a \xF5\x80\x80\x80z",
      "trunc \xE2\x82",
      "valid\xFF",
  };
  for (const std::string &N : Names) {
    const std::string E = EncodeX3DName(N);
    EXPECT_TRUE(IsValidX3DName(E)) << E;
    EXPECT_EQ(DecodeX3DName(E), N) << E;
  }
  // Texts differing only after an invalid byte encode differently.
  EXPECT_NE(EncodeX3DName("x \xFF"
                          "a"),
            EncodeX3DName("x \xFF"
                          "b"));
  // An invalid byte is written with a b, which keeps byte 255 apart from code point 255. The
  // literal is split because the hex escape would otherwise swallow the a.
  EXPECT_EQ(EncodeX3DName("x \xFF"
                          "a"),
            P + "x$32$$b255$a");
  EXPECT_EQ(EncodeX3DName("valid\xFF"), "valid\xFF");
  // One warning per name, not per byte: five names from the list and the three calls above.
  EXPECT_EQ(W.CountWarnings("it is not valid UTF-8"), 8);
  EXPECT_EQ(W.CountWarnings("Invalid UTF-8 code"), 0);
}

TEST(X3DNames, SlashesAndAverageScale)
{
  EXPECT_EQ(BackslashesToSlashes("C:\\art\\Wood.PNG"), "C:/art/Wood.PNG");
  // An axis with a zero divisor adds nothing but still counts: (2 + 2 + 0) / 3.
  EXPECT_FLOAT_EQ(AverageScale(Vector3(2, 4, 6), Vector3(1, 2, 0)), 4.0f / 3);
  EXPECT_FLOAT_EQ(AverageScale(Vector3(3, 3, 3), Vector3(1, 1, 1)), 3);
}

TEST(X3DNames, SearchTextureFile)
{
  test::TTempDir Dir;
  std::filesystem::create_directories(Dir.File("textures"));
  test::WriteFile(Dir.File("textures/wood.png"), "x");
  test::WriteFile(Dir.File("Exact.png"), "x");
  test::WriteFile(Dir.File("lower.jpg"), "x");
  const std::string Model = "file://" + Dir.Path() + "/model.3ds";

  TLogCapture W;
  EXPECT_EQ(SearchTextureFile(Model, "Exact.png"), "Exact.png");
  EXPECT_EQ(W.Warnings().size(), 0u);
  // The folders of the URL are dropped and the lower-case file name is found under textures.
  EXPECT_EQ(SearchTextureFile(Model, "C:\\art\\Wood.PNG"), "textures/wood.png");
  ASSERT_EQ(W.Warnings().size(), 1u);
  EXPECT_EQ(W.Warnings()[0],
            "Texture: Exact texture URL \"C:/art/Wood.PNG\" not found, using instead \"textures/wood.png\"");
  EXPECT_EQ(SearchTextureFile(Model, "LOWER.JPG"), "lower.jpg");
  // When nothing is found, the URL comes back with its slashes converted and no warning is added,
  // so the count stays at two.
  EXPECT_EQ(SearchTextureFile(Model, "sub\\missing.png"), "sub/missing.png");
  EXPECT_EQ(W.Warnings().size(), 2u);
  EXPECT_EQ(SearchTextureFile(Dir.Path() + "/model.obj", "wood.png"), "textures/wood.png");
}
