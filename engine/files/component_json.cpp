#include "engine/files/component_json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/files/component_json_internal.h"

namespace zelmar {

namespace {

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
  // The writer's recursion is small per level; designs made by the design
  // writer stay far below the budget.
  if (Nesting > Limits().JsonMaxNestingDepth)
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

/* Builds the document from the parser's events. The library's own builder
   checks every new member against all earlier ones (quadratic in the members
   of one object); this one indexes the keys of large objects. A repeated key
   keeps its first position and takes the last value, as the library does. */
class TDocumentBuilder {
public:
  using string_t = TJson::string_t;
  using binary_t = TJson::binary_t;

  explicit TDocumentBuilder(TJson &Root) : FRoot(Root) {}

  bool null() { return Add(TJson()); }
  bool boolean(bool V) { return Add(TJson(V)); }
  bool number_integer(TJson::number_integer_t V) { return Add(TJson(V)); }
  bool number_unsigned(TJson::number_unsigned_t V) { return Add(TJson(V)); }
  bool number_float(TJson::number_float_t V, const string_t &) { return Add(TJson(V)); }
  bool string(string_t &V) { return Add(TJson(std::move(V))); }
  bool binary(binary_t &V) { return Add(TJson::binary(std::move(V))); }
  bool start_object(std::size_t) { return Open(TJson::object()); }
  bool start_array(std::size_t) { return Open(TJson::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t &V)
  {
    FKey = std::move(V);
    return true;
  }
  bool parse_error(std::size_t Position, const std::string &, const TJson::exception &E)
  {
    // Position counts bytes from 1.
    throw EInvalidComponentFile("Invalid JSON in component file: " + JsonErrorText(E), "",
                                TDataPosition::AtOffset(Position > 0 ? static_cast<Int64>(Position) - 1 : 0));
  }

private:
  struct TOpen {
    TJson *Value;
    std::unordered_map<std::string, std::size_t> Keys; // filled once the object is large
  };
  static constexpr std::size_t IndexFrom = 16;

  TJson *Add(TJson &&V)
  {
    if (FOpen.empty()) {
      FRoot = std::move(V);
      return &FRoot;
    }
    TOpen &Top = FOpen.back();
    if (Top.Value->is_array()) {
      auto &Array = *Top.Value->get_ptr<TJson::array_t *>();
      Array.push_back(std::move(V));
      return &Array.back();
    }
    TJson::object_t::Container &Object = *Top.Value->get_ptr<TJson::object_t *>();
    if (Object.size() >= IndexFrom && Top.Keys.empty())
      for (std::size_t I = 0; I < Object.size(); ++I)
        Top.Keys.emplace(Object[I].first, I);
    std::size_t Existing = Object.size();
    if (!Top.Keys.empty()) {
      const auto It = Top.Keys.find(FKey);
      if (It != Top.Keys.end())
        Existing = It->second;
    } else
      for (std::size_t I = 0; I < Object.size(); ++I)
        if (Object[I].first == FKey) {
          Existing = I;
          break;
        }
    if (Existing < Object.size()) {
      Object[Existing].second = std::move(V);
      return &Object[Existing].second;
    }
    if (!Top.Keys.empty())
      Top.Keys.emplace(FKey, Object.size());
    Object.emplace_back(std::move(FKey), std::move(V));
    return &Object.back().second;
  }
  bool Open(TJson &&V)
  {
    if (FOpen.size() >= static_cast<std::size_t>(Limits().JsonMaxNestingDepth))
      throw EInvalidComponentFile("Component JSON file is nested too deeply");
    TJson *Added = Add(std::move(V));
    FOpen.push_back({Added, {}});
    return true;
  }
  bool Close()
  {
    FOpen.pop_back();
    return true;
  }

  TJson &FRoot;
  std::vector<TOpen> FOpen;
  std::string FKey;
};

} // namespace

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
  TDocumentBuilder Builder(Value);
  try {
    TJson::sax_parse(Text.begin(), Text.end(), &Builder);
  } catch (const TJson::exception &E) {
    throw EInvalidComponentFile("Invalid JSON in component file: " + JsonErrorText(E));
  } catch (EInvalidComponentFile &E) {
    if (E.Position().Offset >= 0)
      E.SetPosition(TDataPosition::InText(Text, E.Position().Offset));
    throw;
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
