/*
 * These tests run the X3D lexer over short texts and compare token descriptions, values, error
 * messages and positions with literal expectations. Input takes one of two routes: a whole file,
 * whose signature line picks the dialect, goes through a buffered stream, while a bare fragment is
 * lexed with an explicitly given version. Constructing a lexer already reads the first token, so
 * helpers and tests look at the current token before calling NextToken, and errors can come from
 * the constructor itself. Several tests repeat the same text with tiny buffers, or in memory, and
 * require identical results. The last test checks the string encoders, which do the reverse job of
 * writing escaped text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/character_streams.h"
#include "engine/base/format.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

// Inventor is told apart by major version 0, although its signature line says V1.0; SignatureLines
// expects {0, 0} for it. X3D3 stands for version 3.2.
constexpr TX3DVersion Inventor{0, 0}, Vrml1{1, 0}, Vrml2{2, 0}, X3D3{3, 2};

/* A lexer over a whole file (signature first), read through a buffer of BufferSize bytes. */
std::unique_ptr<TX3DLexer> FileLexer(const std::string &Text, Cardinal BufferSize = 1 << 16)
{
  // Ownership nests: the lexer takes the buffered stream, which takes the string stream, so the
  // returned pointer keeps the whole chain alive.
  return std::make_unique<TX3DLexer>(
      std::make_unique<TBufferedReadStream>(std::make_unique<TStringStream>(Text), BufferSize));
}

/* Every token of the lexer to the end, each as DescribeToken. */
std::vector<std::string> AllTokens(TX3DLexer &L)
{
  std::vector<std::string> Result;
  // The loop tests Token() before any NextToken(), because the first token is already current
  // after construction. Advancing first would lose it.
  for (; L.Token() != vtEnd; L.NextToken())
    Result.push_back(L.DescribeToken());
  return Result;
}

std::vector<std::string> Tokens(const std::string &Text, const TX3DVersion &Version)
{
  // This constructor takes the version as an argument, so Text starts directly with tokens and has
  // no signature line.
  TX3DLexer L(Text, Version);
  return AllTokens(L);
}

/* The message of the EX3DClassicReadError that lexing Text to its end raises. */
std::string LexError(const std::string &Text, const TX3DVersion &Version)
{
  // Construction sits inside the try because a bad first token, such as "1e", already fails there,
  // before AllTokens runs.
  try {
    TX3DLexer L(Text, Version);
    AllTokens(L);
  } catch (const EX3DClassicReadError &E) {
    return E.Message();
  }
  return "(no exception)";
}

std::string SignatureError(const std::string &Text)
{
  // The signature is checked during construction, so building the lexer and dropping it at once is
  // enough. An exception outside EX3DLexerError is not caught here and fails the calling test.
  try {
    FileLexer(Text);
  } catch (const EX3DLexerError &E) {
    return E.Message();
  }
  return "(no exception)";
}

using V = std::vector<std::string>;

} // namespace

TEST(X3DLexer, SignatureLines)
{
  struct TCase {
    std::string Text;
    TX3DVersion Version;
  } Cases[] = {
      {"#VRML V2.0 utf8\n", {2, 0}},
      {"#VRML V2.0 utf8 CosmoWorlds V1.0\r\n", {2, 0}},
      {"#vrml v2.0 utf8\n", {2, 0}},
      {"#VRML Draft #2 V2.0 utf8\n", {2, 0}},
      {"#VRML V1.0 ascii\n", {1, 0}},
      {"#VRML V1.0 ASCII\r", {1, 0}},
      {"#Inventor V1.0 ascii\n", {0, 0}},
      {"#X3D V3.0 utf8\n", {3, 0}},
      {"#X3D V3.3 utf8\n", {3, 3}},
      {"#X3D V4.0 utf8 more words\n", {4, 0}},
      {"#X3D  V3.12   utf8\n", {3, 12}},
      {"\xEF\xBB\xBF#X3D V4.1 utf8\n", {4, 1}},
      {"\xEF\xBB\xBF#VRML V2.0 utf8\n", {2, 0}},
  };
  for (const TCase &C : Cases) {
    auto L = FileLexer(C.Text);
    EXPECT_EQ(L->Version(), C.Version) << C.Text;
    // Nothing follows the signature in these texts, so the first token is already the end. This
    // also shows that trailing words and the line end, whether LF, CR or CRLF, are consumed with
    // the signature.
    EXPECT_EQ(L->Token(), vtEnd) << C.Text;
  }
}

TEST(X3DLexer, SignatureErrors)
{
  const std::string Prefix = "Error at line 2 column 1: ";
  struct TCase {
    std::string Text, Message;
  } Cases[] = {
      {"#VRML V2.0 utf8", "Error at line 1 column 16: Unexpected end of file on the 1st line"},
      {"#", "Error at line 1 column 2: Unexpected end of file on the signature line"},
      {"\n#VRML V2.0 utf8\n", "Error at line 1 column 1: Unexpected end of file on the signature line"},
      {"#x3d v3.2 utf8\n",
       Prefix + "Inventor / VRML / X3D Incorrect signature: Expected \"V\" and version number"},
      {"#X3D V2.0 utf8\n", Prefix + "Wrong X3D major version number, should be >= 3"},
      {"#X3D V3.2 UTF8\n", Prefix + "VRML 2.0 / X3D incorrect signature: only utf8 encoding supported"},
      {"#VRML V2.0 ascii\n", Prefix + "VRML 2.0 / X3D incorrect signature: only utf8 encoding supported"},
      {"#X3D V.2 utf8\n", Prefix + "Inventor / VRML / X3D Incorrect signature: Incorrect major version "
                                   "number: \"\" is an invalid integer"},
      {"#X3D V3 utf8\n", Prefix + "Inventor / VRML / X3D Incorrect signature: Expected \".\" between major "
                                  "and minor version number"},
      {"#X3D V3.x utf8\n", Prefix + "Inventor / VRML / X3D Incorrect signature: Incorrect minor version "
                                    "number: \"\" is an invalid integer"},
      {"#X3D V99999999999.0 utf8\n", Prefix +
                                         "Inventor / VRML / X3D Incorrect signature: Incorrect major version "
                                         "number: \"99999999999\" is an invalid integer"},
      {"#VRML V1.0 utf8\n", Prefix + "Wrong VRML 1.0 signature: VRML 1.0 files must have \"ascii\" encoding"},
      {"#Inventor V2.1 ascii  \n", Prefix + "Inventor format detected, version \"V2.1 ascii\", but only "
                                            "Inventor 1.0 ascii files are supported"},
      {"#VRML V3.0 utf8\n", Prefix + "VRML signature error : unrecognized signature"},
      {"hello\n", Prefix + "VRML signature error : unrecognized signature"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(SignatureError(C.Text), C.Message) << C.Text;
}

TEST(X3DLexer, GzipMagicAndBinaryInputEndEarly)
{
  // The explicit length 5 keeps the zero byte and the line end after it; built from the bare
  // literal, the string would stop before the zero.
  EXPECT_THROW(FileLexer(std::string("\x1F\x8B\x08\x00\n", 5)), EGzipCompressed);
  // A gzip stream whose first bytes hold no line end at all.
  EXPECT_THROW(FileLexer(std::string("\x1F\x8B") + std::string(100000, 'x')), EGzipCompressed);

  // A binary file without any line end is not read whole: the signature line is capped.
  TStringStream Source(std::string(1024 * 1024, 'A'));
  // With a 4096-byte buffer the amount read can be measured. The error at column 4097 means 4096
  // characters were taken, and the position check below allows at most two buffer fills, 8192
  // bytes, out of the 1 MiB source.
  TBufferedReadStream Stream(&Source, false, 4096);
  try {
    TX3DLexer L(Stream);
    FAIL() << "no exception";
  } catch (const EX3DLexerError &E) {
    EXPECT_EQ(E.Message(), "Error at line 1 column 4097: VRML signature error : unrecognized signature");
  }
  EXPECT_LE(Stream.CurrentPosition(), 8192);

  // A signature line just under the cap is still accepted.
  auto L = FileLexer("#VRML V2.0 utf8 " + std::string(MaxX3DSignatureLineLength - 17, 'c') + "\nDEF", 100);
  // "#VRML V2.0 utf8 " is 16 characters, so the padding brings the line to one below
  // MaxX3DSignatureLineLength. Reading DEF next proves that the long line was consumed completely,
  // here across many 100-byte fills.
  EXPECT_EQ(L->DescribeToken(), "keyword \"DEF\"");
}

TEST(X3DLexer, DialectPunctuationAndNames)
{
  // Parentheses and the bar are tokens in VRML 1.0 and Inventor, giving five tokens here. In VRML
  // 2.0 they are ordinary name characters, so the same text is a single name.
  EXPECT_EQ(Tokens("(A|B)", Vrml1), (V{"\"(\"", "identifier (unquoted in X3D file) \"A\"", "\"|\"",
                                       "identifier (unquoted in X3D file) \"B\"", "\")\""}));
  EXPECT_EQ(Tokens("(A|B)", Inventor).size(), 5u);
  EXPECT_EQ(Tokens("(A|B)", Vrml2), (V{"identifier (unquoted in X3D file) \"(A|B)\""}));
  // VRML 2.0 treats the comma as white space and drops it, whereas VRML 1.0 reports it as a token
  // of its own.
  EXPECT_EQ(Tokens("1,2", Vrml2), (V{"integer 1", "integer 2"}));
  EXPECT_EQ(Tokens("1,2", Vrml1), (V{"integer 1", "\",\"", "integer 2"}));
  EXPECT_EQ(Tokens("a:b", X3D3), (V{"identifier (unquoted in X3D file) \"a\"", "\":\"",
                                    "identifier (unquoted in X3D file) \"b\""}));
  EXPECT_EQ(Tokens("a:b", Vrml2), (V{"identifier (unquoted in X3D file) \"a:b\""}));
  EXPECT_EQ(Tokens("a.b", X3D3), (V{"identifier (unquoted in X3D file) \"a\"", "\".\"",
                                    "identifier (unquoted in X3D file) \"b\""}));
  // A period followed by a digit starts a number, otherwise it is a token by itself. That holds
  // for VRML 2.0; in VRML 1.0 a lone period is an invalid float, as NumberErrors checks.
  EXPECT_EQ(Tokens(". .5", Vrml2), (V{"\".\"", "float 0.5"}));
  EXPECT_EQ(Tokens(".5", Vrml1), (V{"float 0.5"}));
  EXPECT_EQ(Tokens("{ [ ] }", X3D3), (V{"\"{\"", "\"[\"", "\"]\"", "\"}\""}));
  EXPECT_EQ(Tokens("Transform{children[]}", X3D3),
            (V{"identifier (unquoted in X3D file) \"Transform\"", "\"{\"",
               "identifier (unquoted in X3D file) \"children\"", "\"[\"", "\"]\"", "\"}\""}));
  // Names may hold UTF-8, signs and digits after the first byte.
  EXPECT_EQ(Tokens("caf\xC3\xA9 a-1+b", X3D3), (V{"identifier (unquoted in X3D file) \"caf\xC3\xA9\"",
                                                  "identifier (unquoted in X3D file) \"a-1+b\""}));
  // A comment runs to the line end; white space includes CR.
  EXPECT_EQ(Tokens("a # b c\r d #e\n f #", Vrml2),
            (V{"identifier (unquoted in X3D file) \"a\"", "identifier (unquoted in X3D file) \"d\"",
               "identifier (unquoted in X3D file) \"f\""}));
}

TEST(X3DLexer, KeywordsDependOnTheDialect)
{
  struct TCase {
    const char *Word;
    TX3DVersion Version;
    bool Keyword;
  } Cases[] = {
      {"DEF", Vrml1, true},          {"USE", Inventor, true},       {"PROTO", Vrml1, false},
      {"PROTO", Vrml2, true},        {"field", Vrml2, true},        {"field", X3D3, false},
      {"exposedField", Vrml2, true}, {"exposedField", X3D3, false}, {"inputOutput", Vrml2, false},
      {"inputOutput", X3D3, true},   {"COMPONENT", Vrml2, false},   {"COMPONENT", X3D3, true},
      {"META", Vrml2, true},         {"UNIT", X3D3, true},          {"true", X3D3, true},
      {"true", Vrml2, false},        {"false", X3D3, true},         {"TRUE", Vrml1, true},
      {"Def", X3D3, false},          {"IS", Vrml2, true},           {"AS", Vrml1, false},
  };
  for (const TCase &C : Cases) {
    TX3DLexer L(C.Word, C.Version);
    EXPECT_EQ(L.Token() == vtKeyword, C.Keyword) << C.Word << " " << C.Version.Major;
    // TokenName keeps the spelling from the text even when the token is a keyword: "true" under
    // X3D stays "true" here, while DescribeToken prints the canonical upper-case form, as with
    // FALSE below.
    EXPECT_EQ(L.TokenName(), C.Word);
  }
  TX3DLexer L("true false initializeOnly", X3D3);
  EXPECT_TRUE(L.TokenIsKeyword(vkTRUE));
  L.NextToken();
  EXPECT_TRUE(L.TokenIsKeyword(TX3DKeywords{vkTRUE, vkFALSE}));
  EXPECT_EQ(L.DescribeToken(), "keyword \"FALSE\"");
  L.NextToken();
  EXPECT_TRUE(L.TokenIsKeyword(vkInitializeOnly));
  // Round trip between KeywordText and the lexer's lookup. Words that are plain names in this
  // dialect are passed over, since a vtName token has no keyword to compare.
  for (Integer k = 0; k < X3DKeywordCount; ++k) {
    TX3DLexer K(KeywordText(TX3DKeyword(k)), TX3DVersion{3, 0});
    if (K.Token() == vtKeyword) {
      EXPECT_EQ(K.TokenKeyword(), TX3DKeyword(k));
    }
  }
}

TEST(X3DLexer, NumbersAgreeWithFromChars)
{
  const char *Floats[] = {"0.5",   "-0.25", "+1.5", "1e5",  "1E-5", "-2.5e+10",
                          ".5",    "-.5",   "5.",   "1.e3", "0.1",  "3.14159265358979323846",
                          "1e308", "2e-308"};
  for (const char *T : Floats) {
    TX3DLexer L(T, X3D3);
    ASSERT_EQ(L.Token(), vtFloat) << T;
    // std::from_chars rejects a leading plus sign, which the lexer accepts, so the sign is skipped
    // for the reference value.
    const char *First = T[0] == '+' ? T + 1 : T;
    double Expected;
    std::from_chars(First, T + std::strlen(T), Expected);
    // The reference is rounded to double first and then widened. Within the double range the lexer
    // must therefore return the nearest double, not a more precise extended value; for "0.1" the
    // two differ.
    EXPECT_EQ(L.TokenFloat(), Extended(Expected)) << T;
    L.NextToken();
    EXPECT_EQ(L.Token(), vtEnd);
  }
  // Hexadecimal digits fill the 64 bits as a pattern, so sixteen F digits read as -1, while a
  // minus sign negates the value, making -0xff equal to -255. A leading zero does not mean octal:
  // "007" is 7.
  struct TIntCase {
    const char *Text;
    Int64 Value;
  } Ints[] = {{"0", 0},
              {"-0", 0},
              {"+17", 17},
              {"-42", -42},
              {"007", 7},
              {"9223372036854775807", INT64_MAX},
              {"-9223372036854775808", INT64_MIN},
              {"0x1F", 31},
              {"-0xff", -255},
              {"+0xFf", 255},
              {"0xFFFFFFFF", 4294967295},
              {"0xFFFFFFFFFFFFFFFF", -1},
              {"0x00000000000000000001", 1}}; // leading zeros widen nothing
  for (const TIntCase &C : Ints) {
    TX3DLexer L(C.Text, Vrml2);
    ASSERT_EQ(L.Token(), vtInteger) << C.Text;
    EXPECT_EQ(L.TokenInteger(), C.Value) << C.Text;
    // TokenFloat is also valid on an integer token, so callers that want a number need not branch
    // on the token kind.
    EXPECT_EQ(L.TokenFloat(), Extended(C.Value)) << C.Text;
  }
  // One above the largest 64-bit integer, and far beyond: floats.
  for (const char *T : {"9223372036854775808", "-9223372036854775809", "123456789012345678901234567890"}) {
    TX3DLexer L(T, X3D3);
    EXPECT_EQ(L.Token(), vtFloat) << T;
    double Expected;
    std::from_chars(T, T + std::strlen(T), Expected);
    EXPECT_EQ(L.TokenFloat(), Extended(Expected)) << T;
  }
  // Outside the double range the value is kept in extended precision.
  TX3DLexer Big("1e400 -1e-400 1e99999", X3D3);
  // The bound 1e399 is built as a product in Extended because a plain double literal of that size
  // would be infinity. The comparison needs Extended to have a wider range than double. 1e99999
  // exceeds even that range and becomes infinity.
  EXPECT_GT(Big.TokenFloat(), Extended(1e300) * Extended(1e99));
  Big.NextToken();
  EXPECT_LT(Big.TokenFloat(), 0);
  EXPECT_GT(Big.TokenFloat(), -1e-399L);
  Big.NextToken();
  EXPECT_TRUE(std::isinf(Big.TokenFloat()));

  // A hexadecimal constant needs exactly "0x" with a lower-case x. In "0X1F" and "00x1" the number
  // stops before the letter, and the rest becomes a name.
  EXPECT_EQ(Tokens("0X1F", X3D3), (V{"integer 0", "identifier (unquoted in X3D file) \"X1F\""}));
  EXPECT_EQ(Tokens("00x1", X3D3), (V{"integer 0", "identifier (unquoted in X3D file) \"x1\""}));
  // A number ends at the first character that cannot continue it, with no separator needed. The
  // second period of "1.5.5" starts 0.5, and the minus of "1-2" starts -2.
  EXPECT_EQ(Tokens("1.5.5", X3D3), (V{"float 1.5", "float 0.5"}));
  EXPECT_EQ(Tokens("1-2", X3D3), (V{"integer 1", "integer -2"}));
  EXPECT_EQ(Tokens("12abc", X3D3), (V{"integer 12", "identifier (unquoted in X3D file) \"abc\""}));
  EXPECT_EQ(Tokens("1e5 1E-5", X3D3), (V{"float 100000", "float 0.00001"}));
}

TEST(X3DLexer, RandomNumbersAgreeWithFromChars)
{
  // Shapes of number text: digits before and after the period, exponents, signs, long
  // mantissas and exponents past the exactly representable powers of ten.
  std::uint32_t Seed = 7;
  // A fixed seed repeats the same sequence in each run. The low 8 bits are dropped because the
  // lowest bit of this generator simply alternates, which would make Next() % 2 regular.
  const auto Next = [&Seed] {
    Seed = Seed * 1664525u + 1013904223u;
    return Seed >> 8;
  };
  const auto Digits = [&](unsigned N) {
    std::string D;
    for (unsigned i = 0; i < N; ++i)
      D.push_back(char('0' + Next() % 10));
    return D;
  };
  std::string Text;
  std::vector<std::string> Numbers;
  for (int i = 0; i < 20000; ++i) {
    // Digits may be asked for zero digits, leaving N empty or just "-". The next condition then
    // forces a period with at least one digit, for example "-.4", so that each generated text is a
    // valid number and not an error.
    std::string N = (Next() % 3 == 0) ? "-" : "";
    N += Digits(Next() % 22);
    if (Next() % 2 || N.empty() || N == "-")
      N += "." + Digits(1 + Next() % 20);
    if (Next() % 3 == 0)
      N += std::string(Next() % 2 ? "e" : "E") + (Next() % 2 ? "-" : "+") + std::to_string(Next() % 330);
    Numbers.push_back(N);
    Text += N + (Next() % 2 ? " " : "\n");
  }
  // Hand-picked edge cases. 1e22 is the largest power of ten a double holds exactly, and 1e23 must
  // be rounded. 9007199254740993 is 2^53 + 1, which has no exact double; it appears once as an
  // integer and once as a float.
  Numbers.push_back("1e22");
  Numbers.push_back("1e23");
  Numbers.push_back("9007199254740993");
  Numbers.push_back("9007199254740993.0");
  Numbers.push_back("-0.0");
  Numbers.push_back("0.000000000000000000000000000001");
  Numbers.push_back("123456789012345678.9e-5");
  // The 7 is the number of values pushed by hand above. The two must change together, or Text and
  // Numbers fall out of step and the comparison below fails.
  for (size_t i = Numbers.size() - 7; i < Numbers.size(); ++i)
    Text += Numbers[i] + " ";
  // A 7-byte buffer is shorter than many of the numbers, so they are split across refills; the
  // large buffer leaves most of them whole.
  for (Cardinal BufferSize : {7u, 1u << 16}) {
    auto L = FileLexer("#X3D V3.0 utf8\n" + Text, BufferSize);
    for (const std::string &N : Numbers) {
      ASSERT_TRUE(L->Token() == vtFloat || L->Token() == vtInteger) << N;
      // strtod: also the infinities and zeros beyond the double range.
      const double Expected = std::strtod(N.c_str(), nullptr);
      ASSERT_EQ(L->TokenDouble(), Expected) << N << " " << BufferSize;
      // The sign of zero is compared for floats alone. The text "-0" lexes as integer 0, which has
      // no negative zero, while strtod returns -0.0; the equality check above treats the two as
      // equal.
      if (L->Token() == vtFloat) {
        ASSERT_EQ(std::signbit(L->TokenDouble()), std::signbit(Expected)) << N;
      }
      // The single value must equal the double narrowed to float, that is, rounded twice, rather
      // than the text rounded directly to float.
      ASSERT_EQ(L->TokenSingle(), float(Expected)) << N;
      if (L->Token() == vtInteger) {
        Int64 I;
        std::from_chars(N.data(), N.data() + N.size(), I);
        ASSERT_EQ(L->TokenInteger(), I) << N;
      }
      L->NextToken();
    }
    EXPECT_EQ(L->Token(), vtEnd);
  }
}

TEST(X3DLexer, NumberErrors)
{
  // An error position is the place just after the last consumed character: "1e" is two characters
  // long, so the column is 3.
  EXPECT_EQ(LexError("1e", X3D3),
            "Error at line 1 column 3: Unexpected end of file in the middle of real constant");
  EXPECT_EQ(LexError("-", X3D3), "Error at line 1 column 2: Trying to treat \"-\" as 64-bit integer failed "
                                 "(\"-\" is an invalid integer), trying to treat it as a float also failed "
                                 "(\"-\" is an invalid float)");
  // rfind with start position 0 can match only at the beginning, so this compares the start of the
  // message and ignores its tail.
  EXPECT_EQ(LexError("1 +x", X3D3).rfind("Error at line 1 column 4: Trying to treat \"+\" as 64-bit", 0), 0u);
  EXPECT_EQ(LexError(". x", Vrml1), "Error at line 1 column 2: \".\" is an invalid float");
  EXPECT_EQ(LexError("0x", X3D3),
            "Error at line 1 column 3: StrHexToInt found unexpected end of string: no digits");
  // Wider than 64 bits would wrap around (0x10000000000000000 would read as 0).
  EXPECT_EQ(LexError("0x10000000000000000", X3D3),
            "Error at line 1 column 20: Hexadecimal integer constant \"0x10000000000000000\" does not fit "
            "in 64 bits");
  EXPECT_EQ(LexError("-0x10000000000000000", X3D3).find("does not fit in 64 bits") != std::string::npos,
            true);
  EXPECT_EQ(LexError("1ex", X3D3), "Error at line 1 column 4: \"1ex\" is an invalid float");
  EXPECT_EQ(LexError("1e+ 2", X3D3), "Error at line 1 column 4: \"1e+\" is an invalid float");
}

/* Every token of Text (descriptions with the exact double value), or the error that
   ends it, as one string; lexed in memory or through a stream of BufferSize bytes. */
std::string LexedForComparison(const std::string &Text, const TX3DVersion &Version, Cardinal BufferSize)
{
  // Result lives outside the try, so tokens read before a failure stay in the string and the error
  // message follows them. Two runs match only if they fail after the same tokens.
  std::string Result;
  try {
    std::unique_ptr<TX3DLexer> L;
    // BufferSize 0 selects the in-memory constructor; any other value goes through a stream.
    if (BufferSize == 0)
      L = std::make_unique<TX3DLexer>(Text, Version);
    else
      L = std::make_unique<TX3DLexer>(
          std::make_unique<TBufferedReadStream>(std::make_unique<TStringStream>(Text), BufferSize), Version);
    for (; L->Token() != vtEnd; L->NextToken()) {
      Result += L->DescribeToken();
      // Seventeen significant digits identify a double uniquely, so equal strings mean equal
      // finite values even where DescribeToken rounds.
      if (NumberTokens.Contains(L->Token()))
        Result += FormatWithDot(" %.17g", {L->TokenDouble()});
      Result += "; ";
    }
  } catch (const EX3DClassicReadError &E) {
    Result += E.Message();
  }
  return Result;
}

TEST(X3DLexer, FragmentsInMemoryLexLikeStreams)
{
  // A fragment in memory is scanned in place up to its last byte; a stream may end its
  // buffer anywhere. Numbers, names and errors at the very end must come out the same.
  const char *Fragments[] = {"0x1F",
                             "-0xff",
                             "+0xFf",
                             "0xFFFFFFFFFFFFFFFF",
                             "0x10000000000000000",
                             "0x",
                             "1e5",
                             "1E-5",
                             "-2.5e+10",
                             "1e400",
                             "-1e-400",
                             "1e99999",
                             "-1e99999",
                             "1e-99999",
                             "inf",
                             "-inf",
                             "+inf",
                             "nan",
                             "NaN",
                             "-nan",
                             "9223372036854775807",
                             "9223372036854775808",
                             "-9223372036854775809",
                             "123456789012345678901234567890",
                             "0.1",
                             "3.14159265358979323846",
                             ".5",
                             "5.",
                             "1.5.5",
                             "12abc",
                             "1-2",
                             "1e",
                             "1e+",
                             "1ex",
                             "-",
                             "+",
                             "-.",
                             "DEF",
                             "TRUE",
                             "true",
                             "initializeOnly",
                             "name_with.period",
                             "a{b}c[d]",
                             "1 2 3 -1",
                             "0.8 0.2 0.5, 1 0 0"};
  // The reference uses a 1-byte buffer, in which each character needs its own refill. The
  // in-memory scan and the large buffer must both reproduce it, including for words like "inf" and
  // "nan" that number parsers of the standard library would accept.
  for (const TX3DVersion &Version : {Vrml1, Vrml2, X3D3})
    for (const char *F : Fragments) {
      const std::string Reference = LexedForComparison(F, Version, 1);
      EXPECT_EQ(LexedForComparison(F, Version, 0), Reference) << F;
      EXPECT_EQ(LexedForComparison(F, Version, 1 << 16), Reference) << F;
    }
  // Agreement between the modes does not show that the text itself is right, so two results are
  // also pinned literally. The first -Inf comes from DescribeToken, the second from the appended
  // double.
  EXPECT_EQ(LexedForComparison("-1e99999", X3D3, 0), "float -Inf -Inf; ");
  EXPECT_EQ(LexedForComparison("1ex", X3D3, 0), "Error at line 1 column 4: \"1ex\" is an invalid float");
}

TEST(X3DLexer, StringsAndEscapes)
{
  TLogCapture W;
  // With the C++ escapes removed, the first string is "a\"b\\c", the second spans a real line
  // break, the third is empty, and the last holds a backslash followed by the letter n.
  TX3DLexer L("\"a\\\"b\\\\c\" \"line\nbreak\" \"\" \"x\\ny\"", X3D3);
  EXPECT_EQ(L.Token(), vtString);
  EXPECT_EQ(L.TokenString(), "a\"b\\c");
  L.NextToken();
  EXPECT_EQ(L.TokenString(), "line\nbreak");
  L.NextToken();
  EXPECT_EQ(L.TokenString(), "");
  // The two permitted escapes, the raw line break and the empty string must pass without a
  // warning. The fourth string is not read until the NextToken below.
  EXPECT_EQ(W.Warnings().size(), 0u);
  L.NextToken();
  // An unknown escape is tolerated: the backslash and the letter both stay in the value, and one
  // warning is logged instead of an exception.
  EXPECT_EQ(L.TokenString(), "x\\ny");
  ASSERT_EQ(W.Warnings().size(), 1u);
  EXPECT_EQ(W.Warnings()[0],
            "X3D: Invalid X3D file: Invalid sequence in a string: \"\\n\". Backslash must be "
            "followed by another backslash or double quote, for SFString and MFString (in X3D "
            "classic (VRML) encoding) and for MFString (in X3D XML encoding).");
  EXPECT_EQ(L.DescribeToken(), "string \"x\\ny\"");
  EXPECT_EQ(LexError("\"abc", X3D3),
            "Error at line 1 column 5: Unexpected end of file in the middle of string token");
  // A backslash as the last character leaves its escape unfinished and reports the same
  // end-of-file error, one column later than above.
  EXPECT_EQ(LexError("\"abc\\", X3D3),
            "Error at line 1 column 6: Unexpected end of file in the middle of string token");
}

TEST(X3DLexer, IllegalCharactersWithPosition)
{
  EXPECT_EQ(LexError("a\n  b \x01", X3D3),
            "Error at line 2 column 6: Illegal character in stream : \x01 (#1)");
  EXPECT_EQ(LexError("'", X3D3), "Error at line 1 column 2: Illegal character in stream : ' (#39)");
  EXPECT_EQ(LexError("a \\ b", Vrml2), "Error at line 1 column 4: Illegal character in stream : \\ (#92)");
}

TEST(X3DLexer, ForcedNamesAndStrings)
{
  TX3DLexer L("first 1.5x[ \"quoted string\" bare-word{ ", X3D3);
  // Forced reading overrides normal lexing, which would split "1.5x" into float 1.5 and name x.
  // The name still stops at "[", which remains the next token.
  L.NextTokenAsName();
  EXPECT_EQ(L.Token(), vtName);
  EXPECT_EQ(L.TokenName(), "1.5x");
  L.NextToken();
  EXPECT_EQ(L.Token(), vtOpenSqBracket);
  L.NextTokenAsString();
  EXPECT_EQ(L.TokenString(), "quoted string");
  // Without an opening quote the string runs to the next white space, so unlike a name it keeps
  // the "{".
  L.NextTokenAsString();
  EXPECT_EQ(L.TokenString(), "bare-word{");
  try {
    L.NextTokenAsName();
    FAIL();
  } catch (const EX3DParserError &E) {
    EXPECT_EQ(E.Message(), "Error at line 1 column 40: Expected name, got end of stream");
    // A data error: the position, with the byte offset, and the URL the lexer was given.
    const EDataError &Data = E;
    // The text has 39 characters and all are consumed, so the column, counted from one, is 40 and
    // the byte offset, counted from zero, is 39.
    EXPECT_EQ(Data.Position(), TDataPosition::AtLine(1, 40, 39));
    EXPECT_EQ(Data.Url(), "");
    EXPECT_EQ(Data.Failure(), TDataFailure::dfBroken);
  }
  // The lexer stays usable after a failed call at the end of input. The URL set now appears in the
  // next exception, with the line and column unchanged.
  L.SetUrl("file:///models/box.x3dv");
  try {
    L.NextTokenAsName();
    FAIL();
  } catch (const EX3DError &E) {
    EXPECT_EQ(E.Url(), "file:///models/box.x3dv");
    EXPECT_EQ(E.Position().Line, 1);
    EXPECT_EQ(E.Position().Column, 40);
    EXPECT_NE(E.Location().find("box.x3dv"), std::string::npos) << E.Location();
  }
  EXPECT_THROW(L.NextTokenAsString(), EX3DParserError);
}

TEST(X3DLexer, ChecksAndDescriptions)
{
  TX3DLexer L("DEF 12 -1.5 \"s\" name", X3D3);
  // The checks look at the current token without advancing, so a failed check can be followed by
  // another on the same token. Positions point just past it: column 4 for DEF, column 7 for 12.
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { L.CheckTokenIs(vtName); }),
            "Error at line 1 column 4: Expected name, got keyword \"DEF\"");
  EXPECT_NO_THROW(L.CheckTokenIsKeyword(vkDEF));
  L.NextToken();
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { L.CheckTokenIsKeyword(vkUSE); }),
            "Error at line 1 column 7: Expected keyword \"USE\", got integer 12");
  EXPECT_NO_THROW(L.CheckTokenIs(NumberTokens, "float number"));
  L.NextToken();
  EXPECT_EQ(L.DescribeToken(), "float -1.5");
  L.NextToken();
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { L.CheckTokenIs(NumberTokens, "float number"); }),
            "Error at line 1 column 16: Expected float number, got string \"s\"");
  L.NextToken();
  EXPECT_EQ(L.DescribeToken(), "identifier (unquoted in X3D file) \"name\"");
  L.NextToken();
  EXPECT_EQ(L.DescribeToken(), "end of stream");
  // Reading past the end is allowed and keeps returning vtEnd.
  EXPECT_EQ(L.NextToken(), vtEnd);

  const char *Descriptions[] = {"keyword", "name",    "\"{\"",  "\"}\"",        "\"[\"", "\"]\"",
                                "\"(\"",   "\")\"",   "\"|\"",  "\",\"",        "\".\"", "\":\"",
                                "float",   "integer", "string", "end of stream"};
  // The table is indexed by token value, so its rows must follow the enumeration order starting at
  // vtKeyword. A token kind added before vtEnd needs a row here, or the loop runs past the table.
  for (Integer t = vtKeyword; t <= vtEnd; ++t)
    EXPECT_EQ(TokenDescription(TX3DToken(t)), Descriptions[t]);
}

TEST(X3DLexer, SmallBuffersGiveTheSameTokens)
{
  const std::string Body = "DEF T Transform { translation 1 -2.5e3 0x1F\n"
                           "  # comment\n  children [ Shape { } ] url \"a\\\"b\" rotation .5 1e-2 +3 }\n"
                           "  veryLongNameThatCrossesTheBuffer 1234567890123 0.000123456789";
  auto Reference = FileLexer("#VRML V2.0 utf8\n" + Body);
  const std::vector<std::string> Expected = AllTokens(*Reference);
  // The fixed count guards the reference itself: if it stopped early, the small-buffer runs could
  // stop at the same place and still agree.
  ASSERT_EQ(Expected.size(), 24u);
  for (Cardinal Size : {1u, 2u, 3u, 5u, 7u, 16u}) {
    auto L = FileLexer("#VRML V2.0 utf8\n" + Body, Size);
    EXPECT_EQ(AllTokens(*L), Expected) << Size;
  }
  // The period token and a number starting with a period at a buffer edge.
  for (Cardinal Size : {1u, 2u, 3u, 17u, 18u, 19u}) {
    // The signature line takes 15 bytes, so a 17-byte buffer ends right after the period of "a.b".
    // Deciding between a period token and a number then needs the next byte from a new fill.
    auto L = FileLexer("#X3D V3.0 utf8\na.b .5 . 1.", Size);
    EXPECT_EQ(AllTokens(*L), (V{"identifier (unquoted in X3D file) \"a\"", "\".\"",
                                "identifier (unquoted in X3D file) \"b\"", "float 0.5", "\".\"", "float 1"}))
        << Size;
  }
}

TEST(X3DLexer, PositionsCountLinesAndColumns)
{
  auto L = FileLexer("#VRML V2.0 utf8\r\nShape {\n\tgeometry Box\n}\n");
  EXPECT_EQ(L->TokenName(), "Shape");
  EXPECT_EQ(L->Stream().Line(), 2);
  EXPECT_EQ(L->Stream().Column(), 6);
  L->NextToken();
  L->NextToken();
  L->NextToken();
  EXPECT_EQ(L->TokenName(), "Box");
  EXPECT_EQ(L->Stream().Line(), 3);
  // A tab counts as one column: tab, "geometry", a space and "Box" make 13 characters, which puts
  // the position at column 14.
  EXPECT_EQ(L->Stream().Column(), 14);
}

TEST(X3DLexer, LogsTokensWhenAsked)
{
  TLogCapture W;
  // The flag is global to the process. It is set before construction because the first token is
  // read there, and cleared again so that later tests do not log their tokens.
  LogLexerTokens = true;
  TX3DLexer L("a 1", X3D3);
  L.NextToken();
  LogLexerTokens = false;
  EXPECT_EQ(L.Token(), vtInteger);
}

TEST(X3DStringEncoders, ClassicAndXml)
{
  // Classic encoding puts a backslash before backslashes and double quotes and leaves line breaks
  // raw, matching what the lexer decodes in StringsAndEscapes. Passing false omits the surrounding
  // quotes.
  EXPECT_EQ(EncodeClassicString("a\\b\"c"), "\"a\\\\b\\\"c\"");
  EXPECT_EQ(EncodeClassicString("a\\b\"c", false), "a\\\\b\\\"c");
  EXPECT_EQ(EncodeClassicString("line\nbreak"), "\"line\nbreak\"");
  EXPECT_EQ(EncodeXmlString("<&'\">\n\r\\"), "\"&lt;&amp;&apos;&quot;&gt;&#xA;&#xD;\\\"");
  // Existing entities are not recognised, so each ampersand is encoded again; encoding a text
  // twice therefore changes it.
  EXPECT_EQ(EncodeXmlString("&amp;"), "\"&amp;amp;\"");
  // Two layers apply here: the quote first gets the backslash needed inside a multi-string, then
  // becomes an XML entity, giving \&quot;. EncodeXmlString has no first layer and leaves a
  // backslash single.
  EXPECT_EQ(EncodeXmlMultiString("a\"b\\c'"), "\"a\\&quot;b\\\\c&apos;\"");
}
