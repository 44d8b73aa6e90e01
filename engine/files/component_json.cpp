#include "engine/files/component_json.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/format.h"
#include "engine/files/component_json_internal.h"

namespace zelmar {

namespace {

/* Nesting beyond which the text writer refuses a document (its recursion is
   small per level; documents made by the design writer stay far below). */
constexpr Integer MaxTextNesting = 2000;

void AppendIndent(std::string &Out, Integer Indent)
{
  Out.append(static_cast<std::size_t>(Indent), ' ');
}

void AppendQuoted(std::string &Out, const std::string &S)
{
  static const char Hex[] = "0123456789ABCDEF";
  Out += '"';
  for (char C : S) {
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\b':
      Out += "\\b";
      break;
    case '\t':
      Out += "\\t";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\f':
      Out += "\\f";
      break;
    case '\r':
      Out += "\\r";
      break;
    default:
      if (static_cast<unsigned char>(C) < 0x20) {
        Out += "\\u00";
        Out += Hex[(static_cast<unsigned char>(C) >> 4) & 0xF];
        Out += Hex[static_cast<unsigned char>(C) & 0xF];
      } else
        Out += C;
    }
  }
  Out += '"';
}

/* One digit, a point, 16 digits, "E", the exponent's sign and three digits. */
void AppendFloat(std::string &Out, double V)
{
  if (!std::isfinite(V)) {
    // JSON has no infinities or NaN.
    Out += "null";
    return;
  }
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V, std::chars_format::scientific, 16);
  const char *E = static_cast<const char *>(std::memchr(Buf, 'e', static_cast<std::size_t>(R.ptr - Buf)));
  if (!E) {
    Out.append(Buf, R.ptr);
    return;
  }
  Out.append(Buf, static_cast<std::size_t>(E - Buf));
  Out += 'E';
  const char *Digits = E + 1;
  if (*Digits == '+' || *Digits == '-')
    Out += *Digits++;
  else
    Out += '+';
  const auto Count = R.ptr - Digits;
  for (auto I = Count; I < 3; ++I)
    Out += '0';
  Out.append(Digits, static_cast<std::size_t>(R.ptr - Digits));
}

void AppendValue(std::string &Out, const TJson &V, Integer Indent, Integer Nesting)
{
  if (Nesting > MaxTextNesting)
    throw EInvalidComponentFile("Design JSON is nested too deeply to write");
  switch (V.type()) {
  case TJson::value_t::object: {
    if (V.empty()) {
      Out += "{}";
      return;
    }
    Out += "{\n";
    bool First = true;
    for (const auto &Member : V.items()) {
      if (!First)
        Out += ",\n";
      First = false;
      AppendIndent(Out, Indent + 2);
      AppendQuoted(Out, Member.key());
      Out += " : ";
      AppendValue(Out, Member.value(), Indent + 2, Nesting + 1);
    }
    Out += '\n';
    AppendIndent(Out, Indent);
    Out += '}';
    return;
  }
  case TJson::value_t::array: {
    Out += "[\n";
    bool First = true;
    for (const TJson &Element : V) {
      if (!First)
        Out += ",\n";
      First = false;
      AppendIndent(Out, Indent + 2);
      AppendValue(Out, Element, Indent + 2, Nesting + 1);
    }
    if (!First)
      Out += '\n';
    AppendIndent(Out, Indent);
    Out += ']';
    return;
  }
  case TJson::value_t::string:
    AppendQuoted(Out, V.get_ref<const std::string &>());
    return;
  case TJson::value_t::boolean:
    Out += V.get<bool>() ? "true" : "false";
    return;
  case TJson::value_t::number_integer: {
    char Buf[32];
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V.get<std::int64_t>());
    Out.append(Buf, R.ptr);
    return;
  }
  case TJson::value_t::number_unsigned: {
    char Buf[32];
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V.get<std::uint64_t>());
    Out.append(Buf, R.ptr);
    return;
  }
  case TJson::value_t::number_float:
    AppendFloat(Out, V.get<double>());
    return;
  default:
    Out += "null";
    return;
  }
}

/* The library's message without its "[json.exception.x.y] " prefix. */
std::string JsonErrorText(const std::exception &E)
{
  std::string S = E.what();
  if (!S.empty() && S[0] == '[') {
    const auto Close = S.find("] ");
    if (Close != std::string::npos)
      S.erase(0, Close + 2);
  }
  return S;
}

} // namespace

TDesignLoadLimits &DesignLoadLimits()
{
  static TDesignLoadLimits Limits;
  return Limits;
}

void TDesignJsonDeleter::operator()(TDesignJson *Json) const
{
  delete Json;
}

const char *JsonTypeName(const TJson &Value)
{
  switch (Value.type()) {
  case TJson::value_t::null:
    return "Null";
  case TJson::value_t::object:
    return "Object";
  case TJson::value_t::array:
    return "Array";
  case TJson::value_t::string:
    return "String";
  case TJson::value_t::boolean:
    return "Boolean";
  case TJson::value_t::number_integer:
  case TJson::value_t::number_unsigned:
  case TJson::value_t::number_float:
    return "Number";
  default:
    return "Unknown";
  }
}

TDesignJsonPtr ParseDesignJson(std::string_view Text)
{
  TJson Value;
  try {
    Value = TJson::parse(Text.begin(), Text.end());
  } catch (const TJson::exception &E) {
    throw EInvalidComponentFile("Invalid JSON in component file: " + JsonErrorText(E));
  }
  if (!Value.is_object())
    throw EInvalidComponentFile("Component JSON file should contain an object");
  return MakeDesignJson(std::move(Value));
}

std::string DesignJsonToText(const TDesignJson &Json)
{
  std::string Out;
  AppendValue(Out, Json.Value, 0, 0);
  return Out;
}

TDesignJsonPtr ComponentToJson(TComponent *Component)
{
  return MakeDesignJson(WriteDesignObject(Component));
}

std::string ComponentToJsonText(TComponent *Component)
{
  return DesignJsonToText(*ComponentToJson(Component));
}

std::string MakeUniqueName(const TComponent &Owner, const std::string &Name)
{
  std::size_t DigitsStart = Name.size();
  while (DigitsStart > 0 && Name[DigitsStart - 1] >= '0' && Name[DigitsStart - 1] <= '9')
    --DigitsStart;
  std::string Base = Name.substr(0, DigitsStart);
  Int64 N = 0;
  if (DigitsStart < Name.size()) {
    const char *First = Name.data() + DigitsStart;
    const char *Last = Name.data() + Name.size();
    const auto R = std::from_chars(First, Last, N);
    // Digits that do not fit: the whole name is the base.
    if (R.ec != std::errc() || R.ptr != Last || N >= (Int64(1) << 62)) {
      Base = Name;
      N = 0;
    }
  }
  for (;;) {
    ++N;
    std::string Candidate = Base + std::to_string(N);
    if (!Owner.FindComponent(Candidate))
      return Candidate;
  }
}

} // namespace zelmar
