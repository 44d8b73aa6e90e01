/*
 * Turns floats into text and back without the locale, looks strings up in lists, takes file names
 * apart, fills and checks raw memory, and writes console lines. The overloads for each job are
 * thin and lead to one shared helper: ParseFloat for parsing, IndexOf for lookups, WriteLine for
 * output. File name functions rest on two position finders, FileNameStart and ExtensionStart, and
 * the larger ones are built from the smaller. The functions keep no state of their own, and
 * failures are reported by return value or by exception, depending on the function.
 */
#include "engine/base/text_utils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/string_utils.h"

namespace zelmar {

// Float text conversion -------------------------------------------------------

std::string FloatToStrWithDot(Extended Value)
{
  return FloatToStrF(Value, ffGeneral, 15, 0);
}

std::string FloatToStrFormatWithDot(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits)
{
  return FloatToStrF(Value, Format, Precision, Digits);
}

std::string FloatToStrFixedTrimmed(Extended Value, Byte Digits)
{
  std::string s = FloatToStrFormatWithDot(Value, ffFixed, 20, Digits);
  // Only the fraction is trimmed: a large value comes in general format ("1.5E30"),
  // whose exponent keeps its zeros.
  const size_t exponent = s.find('E');
  // Trimming stops here, so the erase below cuts zeros out of the middle of the text and leaves an
  // exponent in place.
  const size_t mantissaEnd = exponent == std::string::npos ? s.size() : exponent;
  // npos is the largest size_t, so a text without "." fails this test. With Digits 0 the text
  // "100" therefore keeps its zeros instead of shrinking to "1".
  if (s.find('.') < mantissaEnd) {
    size_t n = mantissaEnd;
    while (n > 0 && s[n - 1] == '0')
      --n;
    // For "100.00" the loop stops at n = 4, just after the "."; this step makes it 3 and the
    // result is "100".
    if (n > 0 && s[n - 1] == '.')
      --n;
    s.erase(n, mantissaEnd - n);
  }
  return s;
}

namespace {

/* std::from_chars accepts neither a leading "+" nor blanks and always uses ".". */
template <class T> bool ParseFloat(std::string_view S, T &Value)
{
  // Set before any early return, so callers find 0 on every failure. The result is parsed into a
  // local and copied only after all checks pass.
  Value = 0;
  const char *first = S.data();
  const char *last = first + S.size();
  // Only one "+" is skipped. A second sign is refused here, because from_chars would take the rest
  // of "+-5" as -5.
  if (first < last && *first == '+') {
    ++first;
    if (first < last && (*first == '-' || *first == '+'))
      return false;
  }
  // Covers both an empty text and a lone "+".
  if (first == last)
    return false;
  T v;
  if constexpr (std::is_same_v<T, long double>) {
    // libstdc++ 12 reads "inf" and "nan" of a long double up to a NUL byte,
    // past the end of the text: parse a terminated copy.
    const std::string text(first, last);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
      return false;
  } else {
    // A number outside the range of T sets r.ec, so "1E39" fails for a Single. The r.ptr test
    // refuses trailing characters, as in "1.5x" or "1 ".
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last)
      return false;
  }
  Value = v;
  return true;
}

} // namespace

bool TryStrToFloatWithDot(std::string_view S, Single &Value)
{
  return ParseFloat(S, Value);
}
bool TryStrToFloatWithDot(std::string_view S, Double &Value)
{
  return ParseFloat(S, Value);
}
bool TryStrToFloatWithDot(std::string_view S, Extended &Value)
{
  return ParseFloat(S, Value);
}

Extended StrToFloatWithDot(std::string_view S)
{
  Extended v;
  if (!ParseFloat(S, v))
    throw EConvertError(FormatWithDot("\"%s\" is an invalid float", {S}));
  return v;
}

Extended StrToFloatDefWithDot(std::string_view S, Extended Default)
{
  Extended v;
  return ParseFloat(S, v) ? v : Default;
}

// Strings ---------------------------------------------------------------------

namespace {

// Linear search shared by the span and initializer_list overloads, so the first of several equal
// elements wins. The exact comparison includes the length, and an empty list gives -1.
template <class TRange> Integer IndexOf(std::string_view Value, const TRange &Values, bool IgnoreCase)
{
  Integer i = 0;
  for (const auto &v : Values) {
    if (IgnoreCase ? SameTexts(Value, v, true) : std::string_view(v) == Value)
      return i;
    ++i;
  }
  return -1;
}

} // namespace

Integer ArrayIndexOfString(std::string_view Value, std::span<const std::string> Values)
{
  return IndexOf(Value, Values, false);
}

Integer ArrayIndexOfString(std::string_view Value, std::initializer_list<std::string_view> Values)
{
  return IndexOf(Value, Values, false);
}

bool ArrayContainsString(std::string_view Value, std::span<const std::string> Values)
{
  return IndexOf(Value, Values, false) != -1;
}

bool ArrayContainsString(std::string_view Value, std::initializer_list<std::string_view> Values)
{
  return IndexOf(Value, Values, false) != -1;
}

Integer ArrayIndexOfStringCase(std::string_view Value, std::span<const std::string> Values, bool IgnoreCase)
{
  return IndexOf(Value, Values, IgnoreCase);
}

Integer ArrayIndexOfStringCase(std::string_view Value, std::initializer_list<std::string_view> Values,
                               bool IgnoreCase)
{
  return IndexOf(Value, Values, IgnoreCase);
}

// File names ------------------------------------------------------------------

namespace {

/* Position just after the last separator (0 when none). */
size_t FileNameStart(std::string_view Name)
{
  // i is one past the character under test, which lets an unsigned index run down to the start
  // without wrapping. "dir/img.png" gives 4; "dir/" also gives 4, its size, for which substr still
  // returns an empty text.
  for (size_t i = Name.size(); i > 0; --i)
    if (IsPathDelimiter(Name[i - 1]))
      return i;
  return 0;
}

/* Position of the "." of the last extension, or npos. */
size_t ExtensionStart(std::string_view Name)
{
  // The search ends at the file name, so the dot in "a.b/c" is not an extension. A leading dot
  // does count: ".profile" is all extension and has an empty bare name.
  const size_t start = FileNameStart(Name);
  for (size_t i = Name.size(); i > start; --i)
    if (Name[i - 1] == '.')
      return i - 1;
  return std::string_view::npos;
}

} // namespace

std::string ExtractFileName(std::string_view Name)
{
  return std::string(Name.substr(FileNameStart(Name)));
}

std::string ExtractFilePath(std::string_view Name)
{
  return std::string(Name.substr(0, FileNameStart(Name)));
}

std::string ExtractFileExt(std::string_view Name)
{
  const size_t p = ExtensionStart(Name);
  return p == std::string_view::npos ? std::string() : std::string(Name.substr(p));
}

std::string ChangeFileExt(std::string_view Name, std::string_view Extension)
{
  const size_t p = ExtensionStart(Name);
  // Extension is appended as given, with no "." added: "img.png" with "jpg" becomes "imgjpg". A
  // name without an extension simply gets it at the end.
  std::string result(p == std::string_view::npos ? Name : Name.substr(0, p));
  result += Extension;
  return result;
}

std::string RemoveFileExtension(std::string_view Name)
{
  return ChangeFileExt(Name, "");
}

std::string ExtractDoubleExtension(std::string_view Name)
{
  std::string ext = ExtractFileExt(Name);
  if (ext.empty())
    return ext;
  // For "a.tar.gz", ext is ".gz", the remaining "a.tar" yields ".tar", and the two are joined. Any
  // inner dot counts, so "v1.2.zip" gives ".2.zip".
  return ExtractFileExt(RemoveFileExtension(Name)) + ext;
}

std::string ExtractBareFileName(std::string_view Name)
{
  return RemoveFileExtension(ExtractFileName(Name));
}

std::string ChangeFilePath(std::string_view Name, std::string_view NewPath)
{
  // No separator is inserted: NewPath "out" with "a/b.png" gives "outb.png", so a directory must
  // be passed with its trailing separator.
  return std::string(NewPath) + ExtractFileName(Name);
}

std::string EnsureTrailingPathDelimiter(std::string_view Path)
{
  std::string result(Path);
  if (result.empty() || !IsPathDelimiter(result.back()))
    result.push_back('/');
  return result;
}

std::string RemoveTrailingPathDelimiter(std::string_view Path)
{
  // Takes off a single character, so "a//" becomes "a/" and the root "/" becomes an empty text.
  if (!Path.empty() && IsPathDelimiter(Path.back()))
    Path.remove_suffix(1);
  return std::string(Path);
}

bool CharIs(std::string_view S, Integer Index, char Ch)
{
  // The lower bound is tested first, so zero and negative indexes give false before the cast to
  // size_t could turn them into huge values.
  return Index >= 1 && static_cast<size_t>(Index) <= S.size() && S[static_cast<size_t>(Index) - 1] == Ch;
}

bool CharInSetAt(std::string_view S, Integer Index, const TSetOfChars &Chars)
{
  return Index >= 1 && static_cast<size_t>(Index) <= S.size() &&
         Chars.Contains(S[static_cast<size_t>(Index) - 1]);
}

bool IsPathAbsolute(std::string_view Path)
{
  // A leading backslash does not make a path absolute, although IsPathDelimiter accepts it as a
  // separator.
  return CharIs(Path, 1, '/');
}

bool IsPathAbsoluteOnDrive(std::string_view Path)
{
  return IsPathAbsolute(Path);
}

bool IsSpecialDirName(std::string_view Name)
{
  return Name == "." || Name == "..";
}

std::string AppendToFileName(std::string_view Name, std::string_view Suffix)
{
  // Only the last extension stays behind the suffix: "a.tar.gz" with "_x" gives "a.tar_x.gz".
  // Without an extension the suffix ends the name.
  return RemoveFileExtension(Name) + std::string(Suffix) + ExtractFileExt(Name);
}

std::string ReadSymbolicLink(const std::string &Path)
{
  std::vector<char> buffer(100);
  for (;;) {
    const ssize_t n = readlink(Path.c_str(), buffer.data(), buffer.size());
    OSCheck(n != -1, "readlink");
    // readlink cuts a long target silently and adds no NUL, so a completely filled buffer may hold
    // only part of it. A target of exactly 100 bytes is thus read again with 200, and the length
    // always comes from n.
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// Memory ----------------------------------------------------------------------

void *GetFilledMem(Integer Size, Byte Value)
{
  if (Size < 0)
    throw EArgumentOutOfRangeException(FormatWithDot("GetFilledMem: negative size %d", {Size}));
  // malloc(0) may return null, which the next test would take for exhausted memory; asking for one
  // byte gives an empty block a real pointer.
  void *p = std::malloc(Size == 0 ? 1 : static_cast<size_t>(Size));
  if (!p)
    throw std::bad_alloc();
  std::memset(p, Value, static_cast<size_t>(Size));
  return p;
}

Integer IndexOfDifferentByte(const void *Data, Integer Size, Byte Value)
{
  const auto *p = static_cast<const Byte *>(Data);
  // A Size of 0 or less skips the loop and gives -1, the same answer as for a uniform block.
  for (Integer i = 0; i < Size; ++i)
    if (p[i] != Value)
      return i;
  return -1;
}

bool IsMemFilledWithByte(const void *Data, Integer Size, Byte Value)
{
  const auto *p = static_cast<const Byte *>(Data);
  // Eight bytes at a time, then the rest.
  QWord pattern;
  // All eight bytes are equal, so the comparison does not depend on the byte order of the machine.
  std::memset(&pattern, Value, sizeof(pattern));
  Integer i = 0;
  // With Size 20 this loop compares offsets 0 and 8, and the last four bytes are left to the loop
  // below. An empty block counts as filled.
  for (; i + 8 <= Size; i += 8) {
    QWord v;
    // Copied rather than read through a QWord pointer, since Data need not be aligned to eight
    // bytes.
    std::memcpy(&v, p + i, 8);
    if (v != pattern)
      return false;
  }
  for (; i < Size; ++i)
    if (p[i] != Value)
      return false;
  return true;
}

bool IsMemFilledWithWord(const void *Data, Integer Count, Word Value)
{
  const auto *p = static_cast<const Byte *>(Data);
  for (Integer i = 0; i < Count; ++i) {
    Word v;
    // The offset is computed in size_t because twice a large Count would not fit an Integer. The
    // items are read in the machine's own byte order.
    std::memcpy(&v, p + 2 * static_cast<size_t>(i), 2);
    if (v != Value)
      return false;
  }
  return true;
}

bool IsMemFilledWithDWord(const void *Data, Integer Count, Cardinal Value)
{
  const auto *p = static_cast<const Byte *>(Data);
  for (Integer i = 0; i < Count; ++i) {
    Cardinal v;
    std::memcpy(&v, p + 4 * static_cast<size_t>(i), 4);
    if (v != Value)
      return false;
  }
  return true;
}

// Console output --------------------------------------------------------------

namespace {

void WriteLine(std::FILE *F, std::string_view S)
{
  // Holds the stream across the three calls, so that a line from another thread cannot land
  // between the text and its line break. The stdio lock is recursive, so the calls inside can take
  // it again.
  flockfile(F);
  std::fwrite(S.data(), 1, S.size(), F);
  std::fputc('\n', F);
  std::fflush(F);
  funlockfile(F);
}

} // namespace

void WriteErrOutputLine(std::string_view S)
{
  WriteLine(stderr, S);
}

void WriteOutputLine(std::string_view S)
{
  WriteLine(stdout, S);
}

void WriteErrOutputLineFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  WriteErrOutputLine(Format(Fmt, Args));
}

void WriteOutputLineFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  WriteOutputLine(Format(Fmt, Args));
}

void WriteOutputLines(std::span<const std::string> Lines)
{
  // The stream is locked per line, not for the whole list, so output of other threads may appear
  // between two lines.
  for (const std::string &line : Lines)
    WriteOutputLine(line);
}

void HaltProgram()
{
  std::exit(0);
}

} // namespace zelmar
