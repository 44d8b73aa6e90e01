#pragma once
// Locale-independent float text, lookups in string arrays, choices by a condition,
// file-name manipulation, symbolic links, raw memory and console output.
// Numbers always use "." as decimal separator and no thousands separator.

#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/base_types.h"
#include "engine/base/format.h"

namespace zelmar {

// Float text conversion -------------------------------------------------------

/* General float format with up to 15 significant digits: "0.1", "1E20". */
std::string FloatToStrWithDot(Extended Value);
/* The float formatting of FloatToStrF with the given kind, precision (up to 21
   significant digits) and digits, at long double precision. */
std::string FloatToStrFormatWithDot(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
/* Fixed notation with Digits decimals (general format with 20 significant digits
   from 1E20 up), then (only when the text has a ".") trailing "0" characters and a
   trailing "." removed from the fraction: 2.50 gives "2.5", 100 gives "100",
   1.5E30 stays "1.5E30". The value is formatted at long double precision. */
std::string FloatToStrFixedTrimmed(Extended Value, Byte Digits);

/* Parses S with "." as decimal point, an optional sign and exponent; the whole text
   must be the number ("Nan", "Inf" and "+Inf" as Format writes them are accepted).
   Returns false on failure, when Value is 0. */
bool TryStrToFloatWithDot(std::string_view S, Single &Value);
bool TryStrToFloatWithDot(std::string_view S, Double &Value);
bool TryStrToFloatWithDot(std::string_view S, Extended &Value);
/* The same parse; raises EConvertError ""abc" is an invalid float" on failure. */
Extended StrToFloatWithDot(std::string_view S);
/* The same parse; Default on failure. */
Extended StrToFloatDefWithDot(std::string_view S, Extended Default);

// Strings and choices ---------------------------------------------------------

/* Index (from 0) of the first element equal to Value (byte for byte), -1 when none. */
Integer ArrayIndexOfString(std::string_view Value, std::span<const std::string> Values);
Integer ArrayIndexOfString(std::string_view Value, std::initializer_list<std::string_view> Values);
bool ArrayContainsString(std::string_view Value, std::span<const std::string> Values);
bool ArrayContainsString(std::string_view Value, std::initializer_list<std::string_view> Values);
/* With IgnoreCase, compares after ASCII upper-case conversion. */
Integer ArrayIndexOfStringCase(std::string_view Value, std::span<const std::string> Values, bool IgnoreCase);
Integer ArrayIndexOfStringCase(std::string_view Value, std::initializer_list<std::string_view> Values,
                               bool IgnoreCase);

inline std::string ChooseString(bool Condition, const std::string &A, const std::string &B)
{
  return Condition ? A : B;
}
inline Integer ChooseInteger(bool Condition, Integer A, Integer B)
{
  return Condition ? A : B;
}
inline Cardinal ChooseCardinal(bool Condition, Cardinal A, Cardinal B)
{
  return Condition ? A : B;
}
inline Extended ChooseFloat(bool Condition, Extended A, Extended B)
{
  return Condition ? A : B;
}
inline Byte ChooseByte(bool Condition, Byte A, Byte B)
{
  return Condition ? A : B;
}

// File names ------------------------------------------------------------------
// Directory separators are "/" and "\"; "." starts an extension.

/* Whether C separates directories ("/" or "\"). */
inline bool IsPathDelimiter(char C)
{
  return C == '/' || C == '\\';
}
/* The file name after the last directory separator. */
std::string ExtractFileName(std::string_view Name);
/* The directory part up to and including the last separator ("" when none). */
std::string ExtractFilePath(std::string_view Name);
/* The last extension with its "." ("" when none): ".png". */
std::string ExtractFileExt(std::string_view Name);
/* Name with its last extension replaced by Extension (which includes its "."). */
std::string ChangeFileExt(std::string_view Name, std::string_view Extension);

/* Name without its last extension. */
std::string RemoveFileExtension(std::string_view Name);
/* ".tar.gz" for "a.tar.gz", ".gz" for "a.gz", "" without an extension. */
std::string ExtractDoubleExtension(std::string_view Name);
/* The file name without directory and without its last extension. */
std::string ExtractBareFileName(std::string_view Name);
/* NewPath followed by the file name part of Name. */
std::string ChangeFilePath(std::string_view Name, std::string_view NewPath);
/* Path with "/" appended unless it ends with a separator ("" gives "/"). */
std::string EnsureTrailingPathDelimiter(std::string_view Path);
/* Path without one trailing separator. */
std::string RemoveTrailingPathDelimiter(std::string_view Path);
/* Index (from 1) is within S and S has Ch there. */
bool CharIs(std::string_view S, Integer Index, char Ch);
/* Index (from 1) is within S and S has a character of Chars there. */
bool CharInSetAt(std::string_view S, Integer Index, const TSetOfChars &Chars);
/* Path starts with "/". */
bool IsPathAbsolute(std::string_view Path);
/* The same as IsPathAbsolute on this platform. */
bool IsPathAbsoluteOnDrive(std::string_view Path);
/* Name is "." or "..". */
bool IsSpecialDirName(std::string_view Name);
/* RemoveFileExtension(Name) + Suffix + the last extension: "dir/img.png" with
   "_small" gives "dir/img_small.png". */
std::string AppendToFileName(std::string_view Name, std::string_view Suffix);

/* The target of the symbolic link Path; raises EOSError "readlink: ..." on failure. */
std::string ReadSymbolicLink(const std::string &Path);

// Memory and pointers ---------------------------------------------------------

inline void *OffsetPointer(void *P, Integer Offset)
{
  return static_cast<Byte *>(P) + Offset;
}
inline const void *OffsetPointer(const void *P, Integer Offset)
{
  return static_cast<const Byte *>(P) + Offset;
}
/* P1 - P2 in bytes. */
inline Int64 PointerDifference(const void *P1, const void *P2)
{
  return static_cast<Int64>(reinterpret_cast<PtrUInt>(P1) - reinterpret_cast<PtrUInt>(P2));
}
inline Int64 PointerDifference(Int64 P1, Int64 P2)
{
  return static_cast<Int64>(static_cast<QWord>(P1) - static_cast<QWord>(P2));
}

/* A new block of Size bytes (std::malloc) with every byte Value; free it with
   FreeMemAndNil. Raises EArgumentOutOfRangeException for a negative Size and
   std::bad_alloc when memory runs out. */
void *GetFilledMem(Integer Size, Byte Value);
/* Frees a block of GetFilledMem (std::free) and sets P to nullptr. */
template <class T> inline void FreeMemAndNil(T *&P)
{
  if (P) {
    std::free(const_cast<std::remove_cv_t<T> *>(P));
    P = nullptr;
  }
}
/* Index of the first of Size bytes that differs from Value, -1 when all equal it. */
Integer IndexOfDifferentByte(const void *Data, Integer Size, Byte Value);
bool IsMemFilledWithByte(const void *Data, Integer Size, Byte Value);
/* Count 16-bit (32-bit) items all equal to Value. */
bool IsMemFilledWithWord(const void *Data, Integer Count, Word Value);
bool IsMemFilledWithDWord(const void *Data, Integer Count, Cardinal Value);

// Console output --------------------------------------------------------------
// Each line is flushed at once, so it keeps its order with direct writes to the
// same descriptors.

void WriteErrOutputLine(std::string_view S);
void WriteOutputLine(std::string_view S);
void WriteErrOutputLineFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args);
void WriteOutputLineFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args);
void WriteOutputLines(std::span<const std::string> Lines);
/* Ends the process with exit code 0 through std::exit (atexit handlers and static
   destructors run; the program registers its shutdown sequence with std::atexit). */
[[noreturn]] void HaltProgram();

} // namespace zelmar
