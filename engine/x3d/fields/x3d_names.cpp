/*
 * Turns arbitrary text into names the classic X3D grammar can hold and back again, and helps model
 * importers locate texture files. Encoding hands back a usable name as it is; otherwise it adds a
 * prefix and walks the text one UTF-8 sequence at a time, escaping awkward characters between
 * dollar signs. Decoding recognises the prefix, copies plain bytes and expands escapes, and
 * abandons the whole result at the first broken one. Both directions must agree on the prefix and
 * the escape format, so a change to one needs the matching change in the other.
 */
#include "engine/x3d/fields/x3d_names.h"

#include <cmath>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/find_files.h"
#include "engine/files/uri.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

namespace {

// The parameter is an unsigned Byte because a signed char would make UTF-8 bytes from 0x80 up
// negative, and the C <= 32 test would then reject them. As it stands they pass, so non-ASCII text
// can be a valid name.
bool IsInvalidNameChar(Byte C)
{
  switch (C) {
  case '"':
  case '#':
  case '\'':
  case '(':
  case ')':
  case ',':
  case '.':
  case ':':
  case '[':
  case ']':
  case '\\':
  case '{':
  case '}':
  case '|':
    return true;
  default:
    return C <= 32;
  }
}

// Stricter test for the first position only: "a1" is a valid name while "1a" is not.
bool IsInvalidFirstChar(Byte C)
{
  return IsInvalidNameChar(C) || C == '+' || C == '-' || (C >= '0' && C <= '9');
}

/* Decodes the UTF-8 sequence at S[I]: false for a byte that does not start a valid
   sequence (stray continuation, overlong form, surrogate, above U+10FFFF, truncated). */
bool DecodeUtf8(std::string_view S, size_t I, Cardinal &CodePoint, size_t &Length)
{
  const Byte B0 = Byte(S[I]);
  if (B0 < 0x80) {
    CodePoint = B0;
    Length = 1;
    return true;
  }
  // Low and High narrow the second byte alone; later bytes use the full 0x80..0xBF. After 0xE0,
  // for instance, a second byte below 0xA0 would spell a code point under 0x800, which belongs in
  // two bytes.
  Byte Low = 0x80, High = 0xBF;
  // Leads 0xC0 and 0xC1 are excluded because they could only give overlong forms of code points
  // below 0x80.
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Length = 2;
    CodePoint = B0 & 0x1F;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Length = 3;
    CodePoint = B0 & 0x0F;
    if (B0 == 0xE0)
      Low = 0xA0;
    else if (B0 == 0xED)
      High = 0x9F; // no surrogates
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Length = 4;
    CodePoint = B0 & 0x07;
    if (B0 == 0xF0)
      Low = 0x90;
    else if (B0 == 0xF4)
      High = 0x8F; // nothing above U+10FFFF
  } else
    return false;
  // Must come before the loop, which indexes up to S[I + Length - 1].
  if (I + Length > S.size())
    return false;
  for (size_t k = 1; k < Length; ++k) {
    const Byte B = Byte(S[I + k]);
    if (B < (k == 1 ? Low : 0x80) || B > (k == 1 ? High : 0xBF))
      return false;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    CodePoint = (CodePoint << 6) | (B & 0x3F);
  }
  return true;
}

// Does no checking of its own; DecodeX3DName rules out surrogates and values above 0x10FFFF before
// calling it. It is the inverse of DecodeUtf8: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string &Dest, Cardinal CodePoint)
{
  if (CodePoint < 0x80)
    Dest.push_back(static_cast<char>(CodePoint));
  else if (CodePoint < 0x800) {
    Dest.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
    Dest.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
  } else if (CodePoint < 0x10000) {
    Dest.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
    Dest.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
    Dest.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
  } else {
    Dest.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
    Dest.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
    Dest.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
    Dest.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
  }
}

/* Decimal digits only (at most Digits of them) to a number; false otherwise. */
bool DecimalCode(std::string_view S, size_t MaxDigits, Cardinal &Value)
{
  // The length limit also prevents overflow: the longest code accepted here has 7 digits, at most
  // 9999999.
  if (S.empty() || S.size() > MaxDigits)
    return false;
  Value = 0;
  for (const char c : S) {
    if (c < '0' || c > '9')
      return false;
    Value = Value * 10 + Cardinal(c - '0');
  }
  return true;
}

/* Whether S is a keyword of the classic encoding (in any of its versions): a name that
   is one would be read back as the keyword. */
bool IsClassicKeyword(std::string_view S)
{
  for (Integer K = 0; K < X3DKeywordCount; ++K)
    if (S == KeywordText(TX3DKeyword(K)))
      return true;
  return false;
}

} // namespace

bool IsValidX3DName(std::string_view S)
{
  if (S.empty())
    return true;
  if (IsInvalidFirstChar(Byte(S[0])))
    return false;
  for (const char c : S)
    if (IsInvalidNameChar(Byte(c)))
      return false;
  return true;
}

std::string EncodeX3DName(std::string_view S)
{
  if (S.substr(0, X3DNameEncodingPrefix.size()) == X3DNameEncodingPrefix)
    WriteWarningUncategorized(
        FormatWithDot("Encoding X3D name \"%s\", it seems like you encode it twice (EncodeX3DName)", {S}));
  // A keyword passes the character test, so it needs its own check; "TO" becomes
  // "ZelmarEncoded_TO".
  if (IsValidX3DName(S) && !IsClassicKeyword(S))
    return std::string(S);
  std::string Result(X3DNameEncodingPrefix);
  bool InvalidUtf8 = false;
  for (size_t i = 0; i < S.size();) {
    Cardinal CodePoint;
    size_t Length;
    if (!DecodeUtf8(S, i, CodePoint, Length)) {
      // Each byte outside valid UTF-8 gets its own escape, so nothing is lost.
      Result += "$b" + IntToStrInBase10(unsigned(Byte(S[i]))) + "$";
      InvalidUtf8 = true;
      ++i;
      continue;
    }
    // The test for values above 127 comes first, so the cast to Byte cannot cut off bits. "$" is
    // legal in a plain name but must be escaped here because it delimits escapes. "a b" becomes
    // the prefix and "a$32$b". A leading digit needs no escape, as the prefix now takes the first
    // position.
    if (CodePoint > 127 || CodePoint == '$' || IsInvalidNameChar(Byte(CodePoint)))
      Result += "$" + IntToStrInBase10(CodePoint) + "$";
    else
      Result.push_back(static_cast<char>(CodePoint));
    i += Length;
  }
  if (InvalidUtf8)
    WriteWarningUncategorized(FormatWithDot(
        "Encoding X3D name \"%s\", it is not valid UTF-8: the invalid bytes are written as $b<byte>$ "
        "(EncodeX3DName)",
        {S}));
  return Result;
}

std::string DecodeX3DName(std::string_view S)
{
  if (S.substr(0, X3DNameEncodingPrefix.size()) != X3DNameEncodingPrefix)
    return std::string(S);
  const std::string_view T = S.substr(X3DNameEncodingPrefix.size());
  // The prefix alone encodes nothing (the empty name is written as it is): a name of its own.
  if (T.empty())
    return std::string(S);
  std::string Result;
  Result.reserve(T.size());
  for (size_t i = 0; i < T.size();) {
    if (T[i] != '$') {
      Result.push_back(T[i++]);
      continue;
    }
    // Two adjacent dollar signs give an empty code, which fails both tests below and counts as a
    // broken encoding.
    const size_t Close = T.find('$', i + 1);
    if (Close == std::string_view::npos) {
      WriteWarningUncategorized(FormatWithDot("No matching $ found in encoded X3D name %s. Invalid encoding "
                                              "of X3D name, assuming not encoded at all.",
                                              {T}));
      return std::string(T);
    }
    const std::string_view Code = T.substr(i + 1, Close - i - 1);
    Cardinal Value;
    // A "b" code restores one raw byte. It must bypass AppendUtf8, which would turn 255 into the
    // two bytes C3 BF. A value such as "b300" falls through to the next test and fails there on
    // the letter.
    if (!Code.empty() && Code[0] == 'b' && DecimalCode(Code.substr(1), 3, Value) && Value <= 255)
      Result.push_back(static_cast<char>(Value));
    else if (DecimalCode(Code, 7, Value) && Value <= 0x10FFFF && !(Value >= 0xD800 && Value <= 0xDFFF))
      AppendUtf8(Result, Value);
    else {
      WriteWarningUncategorized(
          FormatWithDot("Invalid UTF-8 code in encoded X3D name %s. Invalid encoding of "
                        "X3D name, assuming not encoded at all.",
                        {T}));
      return std::string(T);
    }
    i = Close + 1;
  }
  return Result;
}

std::string BackslashesToSlashes(std::string_view S)
{
  std::string Result(S);
  for (char &c : Result)
    if (c == '\\')
      c = '/';
  return Result;
}

std::string SearchTextureFile(const std::string &BaseUrl, const std::string &TextureUrl)
{
  const std::string Dir = ExtractUriPath(BaseUrl);
  const std::string Url = BackslashesToSlashes(TextureUrl);

  // Tries one name in the model's directory and then in the two subdirectories; the first hit
  // wins, and Result is written only then.
  const auto Try = [&](const std::string &Name, std::string &Result) {
    static const char *const Subdirectories[] = {"", "textures/", "Textures/"};
    for (const char *Sub : Subdirectories) {
      std::string Found;
      if (SearchFileHard(Dir + Sub, Name, Found)) {
        // The subdirectory goes back in front so that the result stays relative to the model's
        // directory.
        Result = Sub + Found;
        return true;
      }
    }
    return false;
  };

  std::string Result;
  bool Found = Try(Url, Result);
  if (!Found) {
    // Paths stored by a modelling tool often do not exist here, so the bare file name is tried
    // next: "C:\maps\wood.png" is searched as "wood.png".
    const size_t Slash = Url.rfind('/');
    if (Slash != std::string::npos)
      Found = Try(Url.substr(Slash + 1), Result);
  }
  if (!Found)
    return Url;
  // Compared with the slash form, so changing backslashes alone causes no warning.
  if (Result != Url)
    WriteWarning("Texture",
                 FormatWithDot("Exact texture URL \"%s\" not found, using instead \"%s\"", {Url, Result}));
  return Result;
}

// The sum is divided by 3 even when an axis is skipped: A = (2, 4, 5) and B = (1, 2, 0) give (2 +
// 2 + 0) / 3, about 1.33.
Single AverageScale(const TVector3 &A, const TVector3 &B)
{
  Single Sum = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(B[i]) > 0.0001f)
      Sum += A[i] / B[i];
  return Sum / 3;
}

} // namespace zelmar
