#pragma once
// The engine's locale-independent Format: Pascal-style format strings
// ("%d", "%5.2f", "%.8x", "%s", "%g", "%e", "%n", "%p", "%u", "%%", "%0:s", "%*d")
// with "." as decimal separator and no thousands separator on every machine.
// A format item that does not match its argument raises EConvertError.
// "%d" signed decimal; "%.Nd" at least N digits; "%x" upper-case hexadecimal
// (negative 8/16/32-bit arguments as their unsigned bits), "%.Nx" at least N digits;
// "%f" two decimals unless a precision (at most 18) is given; "%n" and "%m" as "%f";
// "%g" 17 significant digits (see FloatToStrG17), "%.Ng" N digits; "%e" 15 digits
// and a signed three-digit exponent ("1.00000000000000E+000"). A long double
// argument is formatted at its own precision: "%g" gives it 21 significant digits
// (enough to read the same value back) and "%.Ng" / "%.Ne" up to 21; "%s" a string or
// character, "%.Ns" at most N bytes; width pads with blanks, "-" on the right.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelmar {

/* One argument of Format. Built implicitly from integers, floats, characters,
   strings and pointers; holds a view of string arguments, so it lives only
   as long as the full expression that calls Format. */
class TFormatArg {
public:
  enum class TKind : std::uint8_t { Integer, Unsigned, Float, Char, String, Pointer };

  template <class T, std::enable_if_t<
                         std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>, int> = 0>
  constexpr TFormatArg(T V) : FKind(TKind::Integer), FBits(sizeof(T) * 8), FInt(V)
  {
  }
  template <class T, std::enable_if_t<
                         std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
  constexpr TFormatArg(T V) : FKind(TKind::Unsigned), FBits(sizeof(T) * 8), FUInt(V)
  {
  }
  constexpr TFormatArg(bool V) : FKind(TKind::Integer), FBits(32), FInt(V ? 1 : 0) {}
  constexpr TFormatArg(char V) : FKind(TKind::Char), FBits(8), FChar(V) {}
  constexpr TFormatArg(float V) : FKind(TKind::Float), FFloat(V) {}
  constexpr TFormatArg(double V) : FKind(TKind::Float), FFloat(V) {}
  constexpr TFormatArg(long double V) : FKind(TKind::Float), FExtended(true), FLongDouble(V) {}
  constexpr TFormatArg(const char *V)
      : FKind(TKind::String), FStr(V ? std::string_view(V) : std::string_view())
  {
  }
  constexpr TFormatArg(std::string_view V) : FKind(TKind::String), FStr(V) {}
  TFormatArg(const std::string &V) : FKind(TKind::String), FStr(V) {}
  template <class T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
  constexpr TFormatArg(T *V) : FKind(TKind::Pointer), FPtr(reinterpret_cast<std::uintptr_t>(V))
  {
  }
  constexpr TFormatArg(std::nullptr_t) : FKind(TKind::Pointer), FPtr(0) {}

  constexpr TKind Kind() const { return FKind; }
  /* Width in bits of an integer argument (8, 16, 32 or 64). */
  constexpr unsigned Bits() const { return FBits; }
  constexpr std::int64_t AsInteger() const { return FInt; }
  constexpr std::uint64_t AsUnsigned() const { return FUInt; }
  /* A float argument as double (a long double one rounded). */
  constexpr double AsFloat() const { return FExtended ? static_cast<double>(FLongDouble) : FFloat; }
  /* Whether a float argument is a long double (kept at its own precision). */
  constexpr bool IsExtended() const { return FExtended; }
  constexpr long double AsExtended() const { return FExtended ? FLongDouble : FFloat; }
  constexpr char AsChar() const { return FChar; }
  constexpr std::string_view AsString() const { return FKind == TKind::String ? FStr : std::string_view(); }
  constexpr std::uintptr_t AsPointer() const { return FPtr; }

private:
  TKind FKind;
  bool FExtended = false;
  unsigned FBits = 64;
  union {
    std::int64_t FInt;
    std::uint64_t FUInt;
    double FFloat;
    long double FLongDouble;
    char FChar;
    std::uintptr_t FPtr;
    std::string_view FStr;
  };
};

using TFormatArgs = std::span<const TFormatArg>;

/* Formats Fmt with Args. Raises EConvertError for a bad format or a mismatched argument. */
std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args = {});
std::string Format(std::string_view Fmt, TFormatArgs Args);
/* Same as Format: this Format is always locale-independent with "." as decimal separator. */
std::string FormatWithDot(std::string_view Fmt, std::initializer_list<TFormatArg> Args = {});
std::string FormatWithDot(std::string_view Fmt, TFormatArgs Args);
/* Appends the formatted text to Dest (no temporary string). */
void FormatAppend(std::string &Dest, std::string_view Fmt, TFormatArgs Args);

/* Float text formats of FloatToStrF. */
enum TFloatFormat {
  ffGeneral,  // Precision significant digits, trailing zeros removed; "1.5E20" beyond -6 < exponent <
              // Precision
  ffExponent, // "1.50000000000000E+020": Precision significant digits, signed exponent of at least Digits
              // digits
  ffFixed,    // Digits (0..18) decimals; general format when the integer part has more than Precision digits
  ffNumber,   // ffFixed (this formatter writes no thousands separator)
};

/* A float as text with "." as decimal separator. Precision counts significant
   digits (1..17 for double, 1..21 for long double); Digits is the number of
   decimals (ffFixed, ffNumber) or the minimum exponent digits (ffGeneral,
   ffExponent, 0..4). NaN and infinities are "Nan", "+Inf", "-Inf". */
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);

/* Float text as "%g" without precision: 17 significant digits, plain notation
   when the decimal exponent e satisfies -6 < e < 17, else "1E20"-style. */
std::string FloatToStrG17(double Value);

} // namespace zelmar
