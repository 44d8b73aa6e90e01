#pragma once
// Reading parsed JSON values (nlohmann::ordered_json) through plain functions.
// The JSON library is all templates: every source that uses it directly compiles
// its parser and accessors again, which under the sanitizers costs tens of seconds
// a file. Readers include this header (with the library's forward declarations
// only) and leave the templates to json_access.cpp.

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

using TJson = nlohmann::ordered_json;

/* Raised in place of the JSON library's own exceptions, with their message. */
ZELMAR_DECLARE_EXCEPTION(EJsonError, Exception)

/* A parsed JSON document: owns its root value. */
class TJsonDocument {
public:
  TJsonDocument();
  TJsonDocument(TJsonDocument &&) noexcept;
  TJsonDocument &operator=(TJsonDocument &&) noexcept;
  ~TJsonDocument();
  const TJson &Root() const { return *FRoot; }

private:
  friend TJsonDocument ParseJsonDocument(const std::string &, Integer, void (*)(Integer));
  std::unique_ptr<TJson> FRoot;
};

/* Parses Text, comments allowed. When the nesting passes MaxDepth, calls
   TooDeep(MaxDepth), which raises the reader's own error. Broken JSON raises
   EJsonError with the library's message. */
TJsonDocument ParseJsonDocument(const std::string &Text, Integer MaxDepth, void (*TooDeep)(Integer MaxDepth));

bool JsonIsNull(const TJson &J);
/* The value a parse with a callback left out. */
bool JsonIsDiscarded(const TJson &J);
bool JsonIsObject(const TJson &J);
bool JsonIsArray(const TJson &J);
bool JsonIsString(const TJson &J);
bool JsonIsBoolean(const TJson &J);
bool JsonIsNumber(const TJson &J);
bool JsonIsNumberInteger(const TJson &J);
bool JsonIsNumberUnsigned(const TJson &J);
bool JsonIsNumberFloat(const TJson &J);

/* Elements of an array, members of an object, 0 for null, 1 for other values. */
std::size_t JsonSize(const TJson &J);
/* Element Index of an array (below JsonSize); EJsonError for other values. */
const TJson &JsonItem(const TJson &J, std::size_t Index);
/* The member Name of an object, or null when absent or J is no object. */
const TJson *JsonMember(const TJson &J, const char *Name);
/* Member Index of an object (below JsonSize): its key and value. */
const std::string &JsonMemberKey(const TJson &J, std::size_t Index);
const TJson &JsonMemberValue(const TJson &J, std::size_t Index);

/* The value converted as the library converts it (EJsonError for another type). */
Double JsonDouble(const TJson &J);
Single JsonSingle(const TJson &J);
Int64 JsonInt64(const TJson &J);
QWord JsonQWord(const TJson &J);
bool JsonBool(const TJson &J);
std::string JsonString(const TJson &J);
/* The compact JSON text of the value. */
std::string JsonDump(const TJson &J);

/* The elements of an array for a range-for: for (const TJson &Item : JsonItems(A)). */
class TJsonItems {
public:
  class TIterator {
  public:
    TIterator(const TJson &J, std::size_t Index) : FJson(&J), FIndex(Index) {}
    const TJson &operator*() const { return JsonItem(*FJson, FIndex); }
    TIterator &operator++()
    {
      ++FIndex;
      return *this;
    }
    bool operator!=(const TIterator &Other) const { return FIndex != Other.FIndex; }

  private:
    const TJson *FJson;
    std::size_t FIndex;
  };
  explicit TJsonItems(const TJson &J) : FJson(J), FSize(JsonIsArray(J) ? JsonSize(J) : 0) {}
  TIterator begin() const { return TIterator(FJson, 0); }
  TIterator end() const { return TIterator(FJson, FSize); }

private:
  const TJson &FJson;
  std::size_t FSize;
};

inline TJsonItems JsonItems(const TJson &J)
{
  return TJsonItems(J);
}

/* One member of an object. */
struct TJsonMember {
  const std::string &Key;
  const TJson &Value;
};

/* The members of an object, in document order, for a range-for:
   for (const TJsonMember &M : JsonMembers(O)). Nothing for other values. */
class TJsonMembers {
public:
  class TIterator {
  public:
    TIterator(const TJson &J, std::size_t Index) : FJson(&J), FIndex(Index) {}
    TJsonMember operator*() const { return {JsonMemberKey(*FJson, FIndex), JsonMemberValue(*FJson, FIndex)}; }
    TIterator &operator++()
    {
      ++FIndex;
      return *this;
    }
    bool operator!=(const TIterator &Other) const { return FIndex != Other.FIndex; }

  private:
    const TJson *FJson;
    std::size_t FIndex;
  };
  explicit TJsonMembers(const TJson &J) : FJson(J), FSize(JsonIsObject(J) ? JsonSize(J) : 0) {}
  TIterator begin() const { return TIterator(FJson, 0); }
  TIterator end() const { return TIterator(FJson, FSize); }

private:
  const TJson &FJson;
  std::size_t FSize;
};

inline TJsonMembers JsonMembers(const TJson &J)
{
  return TJsonMembers(J);
}

} // namespace zelmar
