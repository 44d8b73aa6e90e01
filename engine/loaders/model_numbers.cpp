#include "engine/loaders/model_numbers.h"

#include <charconv>
#include <system_error>

#include "engine/base/text_utils.h"

namespace zelmar {

bool TryParseModelFloat(std::string_view Token, Single &Value)
{
  if (!Token.empty() && Token.front() == '+')
    Token.remove_prefix(1);
  if (Token.empty())
    return false;
  const auto [End, Error] = std::from_chars(Token.data(), Token.data() + Token.size(), Value);
  return Error == std::errc() && End == Token.data() + Token.size();
}

Single ParseModelFloat(std::string_view Token)
{
  Single Value;
  if (TryParseModelFloat(Token, Value))
    return Value;
  return static_cast<Single>(StrToFloatWithDot(Token));
}

} // namespace zelmar
