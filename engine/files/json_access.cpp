/*
 * Parses JSON text into a tree and answers questions about its values, turning the library's
 * exceptions into EJsonError. ParseJsonDocument sends the parser's events through
 * TDepthLimitedSax, which counts open containers and passes the events on to the library's
 * builder; the finished tree belongs to the returned TJsonDocument. The accessors hand out
 * converted copies or references into that tree, so the document has to outlive the references
 * taken from it.
 */
#include "engine/files/json_access.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace zelmar {

// A new document holds a JSON null, so Root() works before anything is parsed. A document that was
// moved from owns no root, and Root() must not be called on it.
TJsonDocument::TJsonDocument() : FRoot(std::make_unique<TJson>()) {}

TJsonDocument::TJsonDocument(TJsonDocument &&) noexcept = default;

TJsonDocument &TJsonDocument::operator=(TJsonDocument &&) noexcept = default;

// Defined here because destroying the unique_ptr needs the complete TJson type.
TJsonDocument::~TJsonDocument() = default;

namespace {

/* The library's DOM builder with a nesting limit. A parse callback would do the same check,
   but the library's callback builder scans every member of an object's parent after each
   object (for values the callback dropped), which makes an array of n objects cost n^2.
   Depth is as the callback sees it: the containers around a value, key or opened container. */
class TDepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<TJson> {
public:
  using TBase = nlohmann::detail::json_sax_dom_parser<TJson>;
  TDepthLimitedSax(TJson &Root, Integer MaxDepth, void (*TooDeep)(Integer))
      : TBase(Root, true), FMaxDepth(MaxDepth), FTooDeep(TooDeep)
  {
  }
  // The parser is a template on the handler's type, so these non-virtual methods hide the base
  // ones without overriding them; sax_parse has to be given a pointer to this class, not to its
  // base.
  bool null() { return Check() && TBase::null(); }
  bool boolean(bool Value) { return Check() && TBase::boolean(Value); }
  bool number_integer(TJson::number_integer_t Value) { return Check() && TBase::number_integer(Value); }
  bool number_unsigned(TJson::number_unsigned_t Value) { return Check() && TBase::number_unsigned(Value); }
  bool number_float(TJson::number_float_t Value, const TJson::string_t &Text)
  {
    return Check() && TBase::number_float(Value, Text);
  }
  bool string(TJson::string_t &Value) { return Check() && TBase::string(Value); }
  bool binary(TJson::binary_t &Value) { return Check() && TBase::binary(Value); }
  bool start_object(std::size_t Count) { return Open() && TBase::start_object(Count); }
  bool key(TJson::string_t &Value) { return Check() && TBase::key(Value); }
  bool end_object()
  {
    --FDepth;
    return TBase::end_object();
  }
  bool start_array(std::size_t Count) { return Open() && TBase::start_array(Count); }
  bool end_array()
  {
    --FDepth;
    return TBase::end_array();
  }

private:
  Integer FMaxDepth;
  void (*FTooDeep)(Integer);
  Integer FDepth = 0;

  bool Check()
  {
    // With MaxDepth 1, [[]] passes, as the inner array opens at depth 1, but [[1]] calls TooDeep,
    // since the 1 sits at depth 2.
    if (FDepth > FMaxDepth)
      FTooDeep(FMaxDepth);
    return true;
  }
  bool Open()
  {
    Check();
    ++FDepth;
    return true;
  }
};

} // namespace

TJsonDocument ParseJsonDocument(const std::string &Text, Integer MaxDepth, void (*TooDeep)(Integer MaxDepth))
{
  TJsonDocument Result;
  try {
    TDepthLimitedSax Sax(*Result.FRoot, MaxDepth, TooDeep);
    // The last two arguments demand that the whole text is consumed and let comments be skipped.
    // What TooDeep raises passes the handler below unless it derives from the library's exception.
    TJson::sax_parse(Text, &Sax, nlohmann::json::input_format_t::json, true, true);
  } catch (const nlohmann::json::exception &E) {
    throw EJsonError(E.what());
  }
  return Result;
}

bool JsonIsNull(const TJson &J)
{
  return J.is_null();
}

bool JsonIsDiscarded(const TJson &J)
{
  return J.is_discarded();
}

bool JsonIsObject(const TJson &J)
{
  return J.is_object();
}

bool JsonIsArray(const TJson &J)
{
  return J.is_array();
}

bool JsonIsString(const TJson &J)
{
  return J.is_string();
}

bool JsonIsBoolean(const TJson &J)
{
  return J.is_boolean();
}

bool JsonIsNumber(const TJson &J)
{
  return J.is_number();
}

bool JsonIsNumberInteger(const TJson &J)
{
  // Also true for unsigned values: 5 is both integer and unsigned, -5 is integer but not unsigned,
  // and 5.0 is a float.
  return J.is_number_integer();
}

bool JsonIsNumberUnsigned(const TJson &J)
{
  return J.is_number_unsigned();
}

bool JsonIsNumberFloat(const TJson &J)
{
  return J.is_number_float();
}

std::size_t JsonSize(const TJson &J)
{
  return J.size();
}

const TJson &JsonItem(const TJson &J, std::size_t Index)
{
  try {
    // at() checks the index; on another type operator[] raises the library's usual message.
    return J.is_array() ? J.at(Index) : J[Index];
  } catch (const nlohmann::json::exception &E) {
    throw EJsonError(E.what());
  }
}

const TJson *JsonMember(const TJson &J, const char *Name)
{
  if (!J.is_object())
    return nullptr;
  const auto It = J.find(Name);
  return It == J.end() ? nullptr : &*It;
}

namespace {

const TJson::object_t &ObjectOf(const TJson &J)
{
  try {
    return J.get_ref<const TJson::object_t &>();
  } catch (const nlohmann::json::exception &E) {
    throw EJsonError(E.what());
  }
}

} // namespace

const std::string &JsonMemberKey(const TJson &J, std::size_t Index)
{
  const TJson::object_t &O = ObjectOf(J);
  if (Index >= O.size())
    throw EJsonError("JSON member index out of range");
  // ordered_json keeps its members in a vector, so this steps straight to the position.
  return (O.begin() + std::ptrdiff_t(Index))->first;
}

const TJson &JsonMemberValue(const TJson &J, std::size_t Index)
{
  const TJson::object_t &O = ObjectOf(J);
  if (Index >= O.size())
    throw EJsonError("JSON member index out of range");
  return (O.begin() + std::ptrdiff_t(Index))->second;
}

namespace {

template <typename T> T Get(const TJson &J)
{
  try {
    return J.get<T>();
  } catch (const nlohmann::json::exception &E) {
    throw EJsonError(E.what());
  }
}

} // namespace

Double JsonDouble(const TJson &J)
{
  return Get<Double>(J);
}

Single JsonSingle(const TJson &J)
{
  return Get<Single>(J);
}

Int64 JsonInt64(const TJson &J)
{
  // A fraction is cut off towards zero: 2.9 gives 2.
  return Get<Int64>(J);
}

QWord JsonQWord(const TJson &J)
{
  // A negative integer wraps as in a C++ cast: -1 gives 18446744073709551615.
  return Get<QWord>(J);
}

bool JsonBool(const TJson &J)
{
  return Get<bool>(J);
}

std::string JsonString(const TJson &J)
{
  return Get<std::string>(J);
}

std::string JsonDump(const TJson &J)
{
  try {
    return J.dump();
  } catch (const nlohmann::json::exception &E) {
    throw EJsonError(E.what());
  }
}

} // namespace zelmar
