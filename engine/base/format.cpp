#include "engine/base/format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/exceptions.h"

namespace zelmar {

namespace {

[[noreturn]] void RaiseInvalid(std::string_view Fmt)
{
  throw EConvertError("Format \"" + std::string(Fmt) + "\" invalid or incompatible with argument");
}

[[noreturn]] void RaiseNoArgument(std::string_view Fmt)
{
  throw EConvertError("Invalid argument index in format \"" + std::string(Fmt) + "\"");
}

void AppendUnsigned(std::string &Dest, std::uint64_t V, int Base, bool Upper)
{
  char buf[72];
  auto r = std::to_chars(buf, buf + sizeof(buf), V, Base);
  if (Upper)
    for (char *p = buf; p < r.ptr; ++p)
      if (*p >= 'a' && *p <= 'z')
        *p = static_cast<char>(*p - 32);
  Dest.append(buf, r.ptr);
}

/* Significant digits (without trailing zeros) and decimal exponent of |V|,
   rounded to Precision significant digits. V must be finite. */
void DecimalDigits(double V, int Precision, std::string &Digits, int &Exponent)
{
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), std::fabs(V), std::chars_format::scientific, Precision - 1);
  const char *e = static_cast<const char *>(std::memchr(buf, 'e', static_cast<size_t>(r.ptr - buf)));
  Digits.clear();
  for (const char *p = buf; p < e; ++p)
    if (*p != '.')
      Digits.push_back(*p);
  while (Digits.size() > 1 && Digits.back() == '0')
    Digits.pop_back();
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, Exponent);
}

bool AppendNonFinite(std::string &Dest, double V)
{
  if (std::isnan(V)) {
    Dest += "Nan";
    return true;
  }
  if (std::isinf(V)) {
    Dest += V > 0 ? "+Inf" : "-Inf";
    return true;
  }
  return false;
}

/* General format with Precision significant digits. */
void AppendGeneral(std::string &Dest, double V, int Precision)
{
  if (AppendNonFinite(Dest, V))
    return;
  std::string digits;
  int exp;
  DecimalDigits(V, Precision, digits, exp);
  if (std::signbit(V) && !(digits == "0"))
    Dest.push_back('-');
  if (digits == "0") {
    Dest.push_back('0');
    return;
  }
  if (exp > -6 && exp < Precision) {
    if (exp >= 0) {
      const size_t intLen = static_cast<size_t>(exp) + 1;
      if (digits.size() <= intLen) {
        Dest += digits;
        Dest.append(intLen - digits.size(), '0');
      } else {
        Dest.append(digits, 0, intLen);
        Dest.push_back('.');
        Dest.append(digits, intLen, std::string::npos);
      }
    } else {
      Dest += "0.";
      Dest.append(static_cast<size_t>(-exp - 1), '0');
      Dest += digits;
    }
  } else {
    Dest.push_back(digits[0]);
    if (digits.size() > 1) {
      Dest.push_back('.');
      Dest.append(digits, 1, std::string::npos);
    }
    Dest.push_back('E');
    if (exp < 0)
      Dest.push_back('-');
    AppendUnsigned(Dest, static_cast<std::uint64_t>(exp < 0 ? -exp : exp), 10, false);
  }
}

void AppendFixed(std::string &Dest, double V, int Decimals)
{
  if (AppendNonFinite(Dest, V))
    return;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof(buf), V, std::chars_format::fixed, Decimals);
  if (r.ec != std::errc()) {
    AppendGeneral(Dest, V, 17);
    return;
  }
  // Negative zero after rounding prints without sign.
  const char *start = buf;
  if (buf[0] == '-') {
    bool allZero = true;
    for (const char *p = buf + 1; p < r.ptr; ++p)
      if (*p != '0' && *p != '.')
        allZero = false;
    if (allZero)
      start = buf + 1;
  }
  Dest.append(start, static_cast<size_t>(r.ptr - start));
}

/* Scientific: Precision significant digits, "E", sign, at least 3 exponent digits. */
void AppendScientific(std::string &Dest, double V, int Precision)
{
  if (AppendNonFinite(Dest, V))
    return;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), V, std::chars_format::scientific, Precision - 1);
  char *e = static_cast<char *>(std::memchr(buf, 'e', static_cast<size_t>(r.ptr - buf)));
  Dest.append(buf, e);
  Dest.push_back('E');
  Dest.push_back(e[1] == '-' ? '-' : '+');
  std::string_view expDigits(e + 2, static_cast<size_t>(r.ptr - (e + 2)));
  if (expDigits.size() < 3)
    Dest.append(3 - expDigits.size(), '0');
  Dest.append(expDigits);
}

} // namespace

std::string FloatToStrG17(double Value)
{
  std::string s;
  AppendGeneral(s, Value, 17);
  return s;
}

void FormatAppend(std::string &Dest, std::string_view Fmt, TFormatArgs Args)
{
  size_t argIndex = 0;
  const size_t n = Fmt.size();
  size_t i = 0;
  std::string item;
  while (i < n) {
    const char *pct = static_cast<const char *>(std::memchr(Fmt.data() + i, '%', n - i));
    if (!pct) {
      Dest.append(Fmt.data() + i, n - i);
      break;
    }
    const size_t p = static_cast<size_t>(pct - Fmt.data());
    Dest.append(Fmt.data() + i, p - i);
    i = p + 1;
    if (i >= n)
      RaiseInvalid(Fmt);
    if (Fmt[i] == '%') {
      Dest.push_back('%');
      ++i;
      continue;
    }

    // %[index:][-][width][.precision]type; width and precision may be "*".
    auto readNumber = [&](int &Value) -> bool {
      if (i < n && Fmt[i] == '*') {
        if (argIndex >= Args.size())
          RaiseNoArgument(Fmt);
        const TFormatArg &a = Args[argIndex++];
        if (a.Kind() == TFormatArg::TKind::Integer)
          Value = static_cast<int>(a.AsInteger());
        else if (a.Kind() == TFormatArg::TKind::Unsigned)
          Value = static_cast<int>(a.AsUnsigned());
        else
          RaiseInvalid(Fmt);
        ++i;
        return true;
      }
      if (i < n && Fmt[i] >= '0' && Fmt[i] <= '9') {
        long v = 0;
        while (i < n && Fmt[i] >= '0' && Fmt[i] <= '9') {
          v = v * 10 + (Fmt[i] - '0');
          if (v > 100000)
            RaiseInvalid(Fmt);
          ++i;
        }
        Value = static_cast<int>(v);
        return true;
      }
      return false;
    };

    int width = -1, precision = -1;
    bool leftAlign = false;
    int number;
    const size_t save = i;
    if (readNumber(number) && i < n && Fmt[i] == ':') {
      argIndex = static_cast<size_t>(number);
      ++i;
    } else {
      i = save;
    }
    if (i < n && Fmt[i] == '-') {
      leftAlign = true;
      ++i;
    }
    if (readNumber(number))
      width = number;
    if (i < n && Fmt[i] == '.') {
      ++i;
      if (!readNumber(precision))
        precision = 0;
    }
    if (i >= n)
      RaiseInvalid(Fmt);
    char type = Fmt[i++];
    if (type >= 'A' && type <= 'Z')
      type = static_cast<char>(type + 32);
    if (argIndex >= Args.size())
      RaiseNoArgument(Fmt);
    const TFormatArg &arg = Args[argIndex++];
    using K = TFormatArg::TKind;

    item.clear();
    switch (type) {
      case 'd':
      case 'u': {
        std::uint64_t mag;
        bool negative = false;
        if (arg.Kind() == K::Integer) {
          std::int64_t v = arg.AsInteger();
          if (type == 'u' && v < 0) {
            mag = arg.Bits() < 64 ? (static_cast<std::uint64_t>(v) & ((std::uint64_t(1) << arg.Bits()) - 1))
                                  : static_cast<std::uint64_t>(v);
          } else {
            negative = v < 0;
            mag = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
          }
        } else if (arg.Kind() == K::Unsigned) {
          mag = arg.AsUnsigned();
        } else {
          RaiseInvalid(Fmt);
        }
        if (negative)
          item.push_back('-');
        const size_t start = item.size();
        AppendUnsigned(item, mag, 10, false);
        if (precision > 0 && item.size() - start < static_cast<size_t>(precision))
          item.insert(start, static_cast<size_t>(precision) - (item.size() - start), '0');
        break;
      }
      case 'x': {
        std::uint64_t v;
        if (arg.Kind() == K::Integer) {
          v = static_cast<std::uint64_t>(arg.AsInteger());
          if (arg.Bits() < 64)
            v &= (std::uint64_t(1) << arg.Bits()) - 1;
        } else if (arg.Kind() == K::Unsigned) {
          v = arg.AsUnsigned();
        } else {
          RaiseInvalid(Fmt);
        }
        AppendUnsigned(item, v, 16, true);
        if (precision > 0 && item.size() < static_cast<size_t>(precision))
          item.insert(0, static_cast<size_t>(precision) - item.size(), '0');
        break;
      }
      case 'f':
      case 'n':
      case 'm':
        if (arg.Kind() != K::Float)
          RaiseInvalid(Fmt);
        AppendFixed(item, arg.AsFloat(), precision < 0 ? 2 : precision);
        break;
      case 'g':
        if (arg.Kind() != K::Float)
          RaiseInvalid(Fmt);
        AppendGeneral(item, arg.AsFloat(), precision <= 0 ? 17 : (precision > 17 ? 17 : precision));
        break;
      case 'e':
        if (arg.Kind() != K::Float)
          RaiseInvalid(Fmt);
        AppendScientific(item, arg.AsFloat(), precision <= 0 ? 15 : (precision > 17 ? 17 : precision));
        break;
      case 's':
        if (arg.Kind() == K::String) {
          std::string_view s = arg.AsString();
          if (precision >= 0 && s.size() > static_cast<size_t>(precision))
            s = s.substr(0, static_cast<size_t>(precision));
          item.append(s);
        } else if (arg.Kind() == K::Char) {
          item.push_back(arg.AsChar());
        } else {
          RaiseInvalid(Fmt);
        }
        break;
      case 'p':
        if (arg.Kind() != K::Pointer)
          RaiseInvalid(Fmt);
        AppendUnsigned(item, arg.AsPointer(), 16, true);
        if (item.size() < sizeof(void *) * 2)
          item.insert(0, sizeof(void *) * 2 - item.size(), '0');
        break;
      default:
        RaiseInvalid(Fmt);
    }
    if (width > 0 && item.size() < static_cast<size_t>(width)) {
      const size_t pad = static_cast<size_t>(width) - item.size();
      if (leftAlign) {
        Dest += item;
        Dest.append(pad, ' ');
      } else {
        Dest.append(pad, ' ');
        Dest += item;
      }
    } else {
      Dest += item;
    }
  }
}

std::string Format(std::string_view Fmt, TFormatArgs Args)
{
  std::string result;
  result.reserve(Fmt.size() + 16);
  FormatAppend(result, Fmt, Args);
  return result;
}

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  return Format(Fmt, TFormatArgs(Args.begin(), Args.size()));
}

std::string FormatWithDot(std::string_view Fmt, TFormatArgs Args) { return Format(Fmt, Args); }

std::string FormatWithDot(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  return Format(Fmt, TFormatArgs(Args.begin(), Args.size()));
}

} // namespace zelmar
