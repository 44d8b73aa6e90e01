/*
 * Renders printf-like formats and single floating-point values as text, raising EConvertError when
 * a format and its arguments do not fit together. Format, FormatAppend and FormatWithDot lead to
 * FormatCore, apart from a shortcut in Format for the simplest cases. FormatCore walks the format,
 * picks arguments by a running index and hands each to the code for its kind; the FloatToStr
 * functions go directly to the same float appenders. The appenders write to a TOutput local to the
 * call, copied into the result at the end, so an exception leaves no partial text. Digits come
 * from std::to_chars, which ignores the locale, so the decimal separator is a point.
 */
#include "engine/base/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/exceptions.h"

namespace zelmar {

namespace {

// Being noreturn lets FormatCore call this in branches that leave a variable such as mag without a
// value.
[[noreturn]] void RaiseInvalid(std::string_view Fmt)
{
  throw EConvertError("Format \"" + std::string(Fmt) + "\" invalid or incompatible with argument");
}

[[noreturn]] void RaiseNoArgument(std::string_view Fmt)
{
  throw EConvertError("Invalid argument index in format \"" + std::string(Fmt) + "\"");
}

/* Output of the formatter: a stack block that moves to the heap only when it
   overflows, so a short result costs one allocation at most (none within the
   string's small-string buffer). */
class TOutput {
public:
  TOutput() = default;
  // FData may point into FInline of the same object, so a copied pointer would refer to the other
  // object's block.
  TOutput(const TOutput &) = delete;
  TOutput &operator=(const TOutput &) = delete;

  size_t Size() const { return FSize; }
  const char *Data() const { return FData; }
  char *Data() { return FData; }

  /* Room for N more bytes; returns where they go. Commit them with Advance. */
  char *Reserve(size_t N)
  {
    // Growing may move the block, so a pointer obtained earlier must not be used after another
    // call that reserves room. FSize stays as it was until the caller commits.
    if (FSize + N > FCapacity)
      GrowTo(FSize + N);
    return FData + FSize;
  }
  void Advance(size_t N) { FSize += N; }
  void SetSize(size_t N) { FSize = N; }

  void Append(const char *P, size_t N)
  {
    std::memcpy(Reserve(N), P, N);
    FSize += N;
  }
  void Append(std::string_view S) { Append(S.data(), S.size()); }
  void Push(char C)
  {
    *Reserve(1) = C;
    ++FSize;
  }
  void Fill(size_t N, char C)
  {
    std::memset(Reserve(N), C, N);
    FSize += N;
  }
  /* Inserts N copies of C at Pos. */
  void InsertFill(size_t Pos, size_t N, char C)
  {
    // FData is read only after this call, which may have replaced it. With "-42", Pos 1 and N 3,
    // the tail "42" moves right and the text becomes "-00042".
    Reserve(N);
    std::memmove(FData + Pos + N, FData + Pos, FSize - Pos);
    std::memset(FData + Pos, C, N);
    FSize += N;
  }

private:
  void GrowTo(size_t Needed)
  {
    // At least doubling keeps moves rare when text grows byte by byte: from 256 bytes, a need of
    // 300 gives 512 and a need of 1000 gives 1000.
    const size_t capacity = std::max(Needed, FCapacity * 2);
    // Only the first move copies by hand; later ones rely on resize keeping the content of the
    // heap string.
    if (FData == FInline) {
      FHeap.resize(capacity);
      std::memcpy(FHeap.data(), FInline, FSize);
    } else {
      FHeap.resize(capacity);
    }
    FData = FHeap.data();
    FCapacity = capacity;
  }

  char FInline[256];
  // Points to FInline until the first overflow, then to the characters of FHeap, whose size equals
  // FCapacity from then on.
  char *FData = FInline;
  size_t FSize = 0;
  size_t FCapacity = sizeof(FInline);
  std::string FHeap;
};

void AppendUnsigned(TOutput &Out, std::uint64_t V, int Base)
{
  // 64 bytes hold a 64-bit value even in base 2, so to_chars cannot run out of room. It writes
  // lower-case letters, which base 16 turns into upper case below.
  char *p = Out.Reserve(64);
  char *end = std::to_chars(p, p + 64, V, Base).ptr;
  if (Base == 16)
    for (char *c = p; c < end; ++c)
      if (*c >= 'a')
        *c = static_cast<char>(*c - ('a' - 'A'));
  Out.Advance(static_cast<size_t>(end - p));
}

/* Precision limits of the float types: the significant digits that read back to
   the same value, and room for the longest fixed-notation text (integer digits of
   the largest value, sign, point and 18 decimals). */
template <class T> struct TFloatLimits;
template <> struct TFloatLimits<double> {
  static constexpr int MaxPrecision = 17;
  static constexpr size_t MaxFixedLength = 309 + 21;
};
template <> struct TFloatLimits<long double> {
  // 21 significant digits and 4933 integer digits match an 80-bit extended long double with its
  // 64-bit mantissa.
  static constexpr int MaxPrecision = 21;
  static constexpr size_t MaxFixedLength = 4933 + 21;
};

/* Decimal digits of |V| rounded to Precision significant digits (at most the
   type's MaxPrecision), without trailing zeros (at least one digit), and the
   decimal exponent. */
struct TDecimal {
  char Digits[32];
  int Count = 0;
  int Exponent = 0;
  bool IsZero() const { return Count == 1 && Digits[0] == '0'; }
};

// V must be finite: the digit loop stops at the 'e' of scientific notation, so callers rule out
// infinity and NaN first. For 1500 with Precision 3 the buffer holds "1.50e+03", which gives
// Digits "15", Count 2 and Exponent 3. Digits has no terminating null, so it is usable only
// together with Count.
template <class T> void ToDecimal(T V, int Precision, TDecimal &D)
{
  char buf[64];
  // The precision of to_chars counts digits after the point, hence Precision - 1. Rounding may
  // carry into the exponent: 999.9 at 3 digits becomes "1.00e+03".
  const char *end =
      std::to_chars(buf, buf + sizeof(buf), std::fabs(V), std::chars_format::scientific, Precision - 1).ptr;
  const char *p = buf;
  D.Count = 0;
  while (*p != 'e') {
    if (*p != '.')
      D.Digits[D.Count++] = *p;
    ++p;
  }
  while (D.Count > 1 && D.Digits[D.Count - 1] == '0')
    --D.Count;
  ++p; // 'e'
  const bool negative = *p == '-';
  ++p;
  int e = 0;
  for (; p < end; ++p)
    e = e * 10 + (*p - '0');
  D.Exponent = negative ? -e : e;
}

template <class T> bool AppendNonFinite(TOutput &Out, T V)
{
  if (std::isnan(V)) {
    Out.Append("Nan", 3);
    return true;
  }
  if (std::isinf(V)) {
    Out.Append(V > 0 ? "+Inf" : "-Inf", 4);
    return true;
  }
  return false;
}

// Exponent 5 with AlwaysSign and MinDigits 3 gives "+005"; without them it gives "5".
void AppendExponent(TOutput &Out, int Exponent, bool AlwaysSign, int MinDigits)
{
  if (Exponent < 0)
    Out.Push('-');
  else if (AlwaysSign)
    Out.Push('+');
  char buf[8];
  const char *end = std::to_chars(buf, buf + sizeof(buf), Exponent < 0 ? -Exponent : Exponent).ptr;
  const int n = static_cast<int>(end - buf);
  if (n < MinDigits)
    Out.Fill(static_cast<size_t>(MinDigits - n), '0');
  Out.Append(buf, static_cast<size_t>(n));
}

/* General format: Precision significant digits, trailing zeros removed; plain
   notation when -6 < exponent < Precision, else "1.5E20" with at least
   ExponentDigits exponent digits. */
template <class T> void AppendGeneral(TOutput &Out, T V, int Precision, int ExponentDigits = 0)
{
  if (AppendNonFinite(Out, V))
    return;
  TDecimal d;
  ToDecimal(V, Precision, d);
  // Tested before the sign is written, so negative zero prints as "0".
  if (d.IsZero()) {
    Out.Push('0');
    return;
  }
  if (std::signbit(V))
    Out.Push('-');
  const int exp = d.Exponent;
  // This is the exponent after rounding: at Precision 3, 999.9 prints as "1E3". 0.00001 has
  // exponent -5 and stays plain, while 0.000001 becomes "1E-6".
  if (exp > -6 && exp < Precision) {
    if (exp >= 0) {
      const int intLen = exp + 1;
      // 1500 has digits "15" and intLen 4, so two zeros are filled back in. 12.5 has digits "125"
      // and intLen 2, so the point goes after "12".
      if (d.Count <= intLen) {
        Out.Append(d.Digits, static_cast<size_t>(d.Count));
        Out.Fill(static_cast<size_t>(intLen - d.Count), '0');
      } else {
        Out.Append(d.Digits, static_cast<size_t>(intLen));
        Out.Push('.');
        Out.Append(d.Digits + intLen, static_cast<size_t>(d.Count - intLen));
      }
    } else {
      Out.Append("0.", 2);
      Out.Fill(static_cast<size_t>(-exp - 1), '0');
      Out.Append(d.Digits, static_cast<size_t>(d.Count));
    }
  } else {
    Out.Push(d.Digits[0]);
    if (d.Count > 1) {
      Out.Push('.');
      Out.Append(d.Digits + 1, static_cast<size_t>(d.Count - 1));
    }
    Out.Push('E');
    AppendExponent(Out, exp, false, ExponentDigits);
  }
}

/* Fixed notation with Decimals (0..18) digits after the point. */
template <class T> void AppendFixed(TOutput &Out, T V, int Decimals)
{
  if (AppendNonFinite(Out, V))
    return;
  // Most values have few integer digits: reserve for the longest text only when
  // the value may need it, so that the inline block of TOutput suffices.
  const size_t room = std::fabs(V) < T(1e40)
                          ? size_t(40 + 21)
                          : TFloatLimits<T>::MaxFixedLength + static_cast<size_t>(Decimals);
  // The room has to cover the longest result, because the code below relies on to_chars
  // succeeding. 61 bytes cover 40 integer digits, sign, point and 18 decimals.
  char *p = Out.Reserve(room);
  const char *end = std::to_chars(p, p + room, V, std::chars_format::fixed, Decimals).ptr;
  size_t n = static_cast<size_t>(end - p);
  // A negative value that rounds to zero prints without sign.
  if (p[0] == '-' && std::all_of(p + 1, p + n, [](char c) { return c == '0' || c == '.'; })) {
    // The text is not committed yet, so the sign can be dropped in place: -0.001 with two decimals
    // goes from "-0.00" to "0.00".
    std::memmove(p, p + 1, n - 1);
    --n;
  }
  Out.Advance(n);
}

/* Scientific notation: Precision significant digits, "E", a sign, at least
   ExponentDigits exponent digits. */
template <class T> void AppendScientific(TOutput &Out, T V, int Precision, int ExponentDigits)
{
  if (AppendNonFinite(Out, V))
    return;
  char buf[64];
  const char *end =
      std::to_chars(buf, buf + sizeof(buf), V, std::chars_format::scientific, Precision - 1).ptr;
  // The mantissa is copied as it stands, so trailing zeros stay, unlike in AppendGeneral: 1500
  // with Precision 3 and ExponentDigits 3 gives "1.50E+003".
  const char *e = static_cast<const char *>(std::memchr(buf, 'e', static_cast<size_t>(end - buf)));
  Out.Append(buf, static_cast<size_t>(e - buf));
  Out.Push('E');
  int exp = 0;
  // from_chars accepts a minus but no plus, so a '+' is skipped along with the 'e' and a '-' is
  // left to be read.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exp);
  AppendExponent(Out, exp, true, ExponentDigits);
}

template <class T> int ClampPrecision(int Precision)
{
  return std::clamp(Precision, 1, TFloatLimits<T>::MaxPrecision);
}

/* "%f", "%g" or "%e" of a float argument, at the argument's own precision. */
template <class T> void AppendFloatItem(TOutput &Out, char Type, T V, int Precision)
{
  // A negative Precision means that the format gave none or that a "*" argument was negative; "%g"
  // and "%e" treat 0 the same way. For "%e" the precision counts all significant digits, not
  // decimals: "%.3e" of 1234.5 gives "1.23E+003".
  switch (Type) {
  case 'g':
    AppendGeneral(Out, V, Precision <= 0 ? TFloatLimits<T>::MaxPrecision : ClampPrecision<T>(Precision));
    break;
  case 'e':
    AppendScientific(Out, V, Precision <= 0 ? 15 : ClampPrecision<T>(Precision), 3);
    break;
  default:
    AppendFixed(Out, V, Precision < 0 ? 2 : std::min(Precision, 18));
    break;
  }
}

/* FloatToStrF for both float types. */
template <class T> void AppendFloatF(TOutput &Out, T Value, TFloatFormat Format, int Precision, int Digits)
{
  // Taken before the clamp, so a caller may allow more integer digits than MaxPrecision: ffFixed
  // with Precision 30 and Digits 2 prints the double 1e20 as "100000000000000000000.00".
  const int fixedLimit = std::max(Precision, 1);
  Precision = ClampPrecision<T>(Precision);
  // Digits is the minimum number of exponent digits for ffGeneral and ffExponent, but the number
  // of decimals for ffFixed and ffNumber.
  const int exponentDigits = std::clamp(Digits, 0, 4);
  switch (Format) {
  case ffGeneral:
    AppendGeneral(Out, Value, Precision, exponentDigits);
    break;
  case ffExponent:
    AppendScientific(Out, Value, Precision, exponentDigits);
    break;
  case ffFixed:
  case ffNumber: {
    // More integer digits than Precision: general format instead. Below 10^(limit - 1)
    // that cannot be, whatever the rounding, so only large values pay for the digits.
    if (std::isfinite(Value) && Value != 0) {
      // With fixedLimit 15 the bound becomes 10^14. The loop stops short of the type's maximum so
      // that the product never turns infinite.
      T smallBound = 1;
      for (int i = 1; i < fixedLimit && smallBound < std::numeric_limits<T>::max() / 10; ++i)
        smallBound *= 10;
      if (!(std::fabs(Value) < smallBound)) {
        TDecimal d;
        ToDecimal(Value, TFloatLimits<T>::MaxPrecision, d);
        // With Precision 15, 1e16 has exponent 16 and prints as "1E16"; 2e14 has exponent 14, thus
        // 15 integer digits, and stays fixed. The break leaves the switch, so AppendFixed does not
        // add a second text.
        if (d.Exponent >= fixedLimit) {
          AppendGeneral(Out, Value, Precision);
          break;
        }
      }
    }
    AppendFixed(Out, Value, std::clamp(Digits, 0, 18));
    break;
  }
  }
}

// argIndex is the next argument to use. An index such as "1:" moves it, each "*" and the item
// itself advance it by one, and later items go on from there. "%1:s %0:s" with "a" and "b" gives
// "b a". Surplus arguments are ignored; a missing one raises.
void FormatCore(TOutput &Out, std::string_view Fmt, TFormatArgs Args)
{
  using K = TFormatArg::TKind;
  size_t argIndex = 0;
  const char *const fmt = Fmt.data();
  const size_t n = Fmt.size();
  size_t i = 0;
  while (i < n) {
    const char *pct = static_cast<const char *>(std::memchr(fmt + i, '%', n - i));
    if (!pct) {
      Out.Append(fmt + i, n - i);
      break;
    }
    const size_t p = static_cast<size_t>(pct - fmt);
    if (p > i)
      Out.Append(fmt + i, p - i);
    i = p + 1;
    if (i >= n)
      RaiseInvalid(Fmt);
    if (fmt[i] == '%') {
      Out.Push('%');
      ++i;
      continue;
    }

    // %[index:][-][width][.precision]type; width and precision may be "*".
    auto readNumber = [&](int &Value) -> bool {
      // fmt[i] must exist, so callers test i < n first. When the result is false nothing has been
      // consumed. A "*" takes its argument ahead of the value: "%*d" with 5 and 42 gives three
      // spaces and "42".
      if (fmt[i] == '*') {
        if (argIndex >= Args.size())
          RaiseNoArgument(Fmt);
        const TFormatArg &a = Args[argIndex++];
        if (a.Kind() == K::Integer)
          Value = static_cast<int>(std::clamp<std::int64_t>(a.AsInteger(), -100000, 100000));
        else if (a.Kind() == K::Unsigned)
          Value = static_cast<int>(std::min<std::uint64_t>(a.AsUnsigned(), 100000));
        else
          RaiseInvalid(Fmt);
        ++i;
        return true;
      }
      if (fmt[i] >= '0' && fmt[i] <= '9') {
        int v = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
          // The limit is tested after each digit, so v cannot overflow an int. A literal above
          // 100000 raises, whereas a "*" argument is clamped.
          v = v * 10 + (fmt[i] - '0');
          if (v > 100000)
            RaiseInvalid(Fmt);
          ++i;
        }
        Value = v;
        return true;
      }
      return false;
    };

    int width = -1, precision = -1, number = 0;
    bool leftAlign = false;
    if (fmt[i] >= '0' && fmt[i] <= '9') {
      // Leading digits may be an index or a width, and only a following ':' tells. For "%5d" the
      // position is put back and the digits are read again as the width; digits do not touch
      // argIndex, so restoring i is enough.
      const size_t save = i;
      if (readNumber(number) && i < n && fmt[i] == ':') {
        argIndex = static_cast<size_t>(number);
        ++i;
      } else {
        i = save;
      }
    }
    if (i < n && fmt[i] == '-') {
      leftAlign = true;
      ++i;
    }
    if (i < n && readNumber(number))
      width = number;
    if (i < n && fmt[i] == '.') {
      // A point without a number means precision 0, so "%.f" prints no decimals.
      ++i;
      if (i >= n || !readNumber(precision))
        precision = 0;
    }
    if (i >= n)
      RaiseInvalid(Fmt);
    char type = fmt[i++];
    if (type >= 'A' && type <= 'Z')
      type = static_cast<char>(type + ('a' - 'A'));
    if (argIndex >= Args.size())
      RaiseNoArgument(Fmt);
    // Taken after any "*" arguments, which therefore precede the value in the list.
    const TFormatArg &arg = Args[argIndex++];

    const size_t start = Out.Size();
    switch (type) {
    case 'd':
    case 'u': {
      std::uint64_t mag;
      if (arg.Kind() == K::Integer) {
        const std::int64_t v = arg.AsInteger();
        // "%u" shows the two's complement bits at the argument's own width: -1 with 32 bits gives
        // 4294967295. The mask is skipped for 64 bits, since shifting by the full width is
        // undefined.
        if (type == 'u' && v < 0) {
          mag = static_cast<std::uint64_t>(v);
          if (arg.Bits() < 64)
            mag &= (std::uint64_t(1) << arg.Bits()) - 1;
        } else if (v < 0) {
          Out.Push('-');
          // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
          // magnitude does not fit a signed one.
          mag = 0 - static_cast<std::uint64_t>(v);
        } else {
          mag = static_cast<std::uint64_t>(v);
        }
      } else if (arg.Kind() == K::Unsigned) {
        mag = arg.AsUnsigned();
      } else {
        RaiseInvalid(Fmt);
      }
      // Measured after the sign, so that precision zeros go between sign and digits: "%.5d" of -42
      // gives "-00042".
      const size_t digitsStart = Out.Size();
      AppendUnsigned(Out, mag, 10);
      const size_t digits = Out.Size() - digitsStart;
      if (precision > 0 && digits < static_cast<size_t>(precision))
        Out.InsertFill(digitsStart, static_cast<size_t>(precision) - digits, '0');
      break;
    }
    case 'x': {
      std::uint64_t v;
      if (arg.Kind() == K::Integer) {
        v = static_cast<std::uint64_t>(arg.AsInteger());
        // Cutting to the argument's width avoids leading F digits from sign extension: -1 with 16
        // bits gives "FFFF".
        if (arg.Bits() < 64)
          v &= (std::uint64_t(1) << arg.Bits()) - 1;
      } else if (arg.Kind() == K::Unsigned) {
        v = arg.AsUnsigned();
      } else {
        RaiseInvalid(Fmt);
      }
      AppendUnsigned(Out, v, 16);
      const size_t digits = Out.Size() - start;
      if (precision > 0 && digits < static_cast<size_t>(precision))
        Out.InsertFill(start, static_cast<size_t>(precision) - digits, '0');
      break;
    }
    case 'f':
    case 'n':
    case 'm':
    case 'g':
    case 'e':
      // No thousands separator: "%n" and "%m" are "%f".
      if (arg.Kind() != K::Float)
        RaiseInvalid(Fmt);
      if (arg.IsExtended())
        AppendFloatItem(Out, type, arg.AsExtended(), precision);
      else
        AppendFloatItem(Out, type, arg.AsFloat(), precision);
      break;
    case 's':
      if (arg.Kind() == K::String) {
        std::string_view s = arg.AsString();
        // Precision is a maximum length in bytes: "%.3s" of "abcdef" gives "abc". It has no effect
        // on a Char argument.
        if (precision >= 0 && s.size() > static_cast<size_t>(precision))
          s = s.substr(0, static_cast<size_t>(precision));
        Out.Append(s);
      } else if (arg.Kind() == K::Char) {
        Out.Push(arg.AsChar());
      } else {
        RaiseInvalid(Fmt);
      }
      break;
    case 'p': {
      if (arg.Kind() != K::Pointer)
        RaiseInvalid(Fmt);
      AppendUnsigned(Out, arg.AsPointer(), 16);
      const size_t digits = Out.Size() - start;
      // Two digits per byte, so a pointer has a constant width: 16 digits where pointers have 8
      // bytes.
      if (digits < sizeof(void *) * 2)
        Out.InsertFill(start, sizeof(void *) * 2 - digits, '0');
      break;
    }
    default:
      RaiseInvalid(Fmt);
    }
    const size_t len = Out.Size() - start;
    // Padding comes last and counts from start, so spaces go before a sign: "%6d" of -42 gives
    // three spaces and "-42". A negative "*" width pads nothing; only '-' in the format aligns
    // left.
    if (width > 0 && len < static_cast<size_t>(width)) {
      const size_t pad = static_cast<size_t>(width) - len;
      if (leftAlign)
        Out.Fill(pad, ' ');
      else
        Out.InsertFill(start, pad, ' ');
    }
  }
}

} // namespace

std::string FloatToStrG17(double Value)
{
  // 17 significant digits let a double read back unchanged, at the price of texts such as
  // "0.10000000000000001" for 0.1.
  TOutput out;
  AppendGeneral(out, Value, 17);
  return std::string(out.Data(), out.Size());
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
  TOutput out;
  AppendFloatF(out, Value, Format, Precision, Digits);
  return std::string(out.Data(), out.Size());
}

std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits)
{
  TOutput out;
  AppendFloatF(out, Value, Format, Precision, Digits);
  return std::string(out.Data(), out.Size());
}

void FormatAppend(std::string &Dest, std::string_view Fmt, TFormatArgs Args)
{
  // Formatting into a separate buffer leaves Dest unchanged when FormatCore raises, and lets Fmt
  // be a view of Dest itself.
  TOutput out;
  FormatCore(out, Fmt, Args);
  Dest.append(out.Data(), out.Size());
}

std::string Format(std::string_view Fmt, TFormatArgs Args)
{
  // "%d" or "%s" alone, the most frequent formats, need no parsing.
  if (Fmt.size() == 2 && Fmt[0] == '%' && Args.size() == 1) {
    using K = TFormatArg::TKind;
    const TFormatArg &arg = Args[0];
    // Other kinds, and "%D" or "%S", fall through to FormatCore, which converts them or raises.
    // The longest 64-bit number takes 20 characters, so buf is large enough.
    if (Fmt[1] == 'd' && (arg.Kind() == K::Integer || arg.Kind() == K::Unsigned)) {
      char buf[24];
      const char *end = arg.Kind() == K::Integer
                            ? std::to_chars(buf, buf + sizeof(buf), arg.AsInteger()).ptr
                            : std::to_chars(buf, buf + sizeof(buf), arg.AsUnsigned()).ptr;
      return std::string(buf, static_cast<size_t>(end - buf));
    }
    if (Fmt[1] == 's' && arg.Kind() == K::String)
      return std::string(arg.AsString());
  }
  TOutput out;
  FormatCore(out, Fmt, Args);
  return std::string(out.Data(), out.Size());
}

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  return Format(Fmt, TFormatArgs(Args.begin(), Args.size()));
}

std::string FormatWithDot(std::string_view Fmt, TFormatArgs Args)
{
  // Format already writes a point whatever the locale, so nothing more is needed here.
  return Format(Fmt, Args);
}

std::string FormatWithDot(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  return Format(Fmt, TFormatArgs(Args.begin(), Args.size()));
}

} // namespace zelmar
