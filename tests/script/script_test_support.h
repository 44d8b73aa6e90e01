#pragma once
// Evaluates ZelmarScript text for table tests: the result's kind and value as
// text, or the error's class and message.

#include <span>
#include <string>

#include "engine/base/text_utils.h"
#include "engine/script/script_parser.h"

namespace zelmar::test {

/* "integer 7", "float 3.5", "boolean true", "string 'ab'" (other kinds: the class name). */
inline std::string DescribeScriptValue(TZelScriptValue *V)
{
  if (auto I = dynamic_cast<TZelScriptInteger *>(V))
    return "integer " + std::to_string(I->Value());
  if (auto F = dynamic_cast<TZelScriptFloat *>(V))
    return "float " + FloatToStrWithDot(F->Value());
  if (auto B = dynamic_cast<TZelScriptBoolean *>(V))
    return B->Value() ? "boolean true" : "boolean false";
  if (auto S = dynamic_cast<TZelScriptString *>(V))
    return "string '" + S->Value() + "'";
  return V ? V->ClassName() : "null";
}

/* ParseExpression and Execute; an error gives "ClassName: message". */
inline std::string EvalScript(const std::string &Text, std::span<TZelScriptValue *const> Variables = {})
{
  try {
    TZelScriptExpressionOwner E = ParseExpression(Text, Variables);
    return DescribeScriptValue(E->Execute());
  } catch (const EZelScriptError &Error) {
    return Error.ClassName() + ": " + Error.Message();
  }
}

} // namespace zelmar::test
