#pragma once
// Shared by the design reader, writer and factory sources only: the JSON
// library is a heavy header and stays out of the public headers.

#include <nlohmann/json.hpp>

#include "engine/files/component_json.h"

namespace zelmar {

using TJson = nlohmann::ordered_json;

class TDesignJson {
public:
  TJson Value;
};

/* Wraps a JSON value (moved in). */
inline TDesignJsonPtr MakeDesignJson(TJson Value)
{
  TDesignJsonPtr Result(new TDesignJson());
  Result->Value = std::move(Value);
  return Result;
}

/* The design object of an instance, written by the design writer. */
TJson WriteDesignObject(TPersistent *Instance);

/* The JSON type name in messages: "Null", "Number", "String", "Boolean", "Array", "Object". */
const char *JsonTypeName(const TJson &Value);

} // namespace zelmar
