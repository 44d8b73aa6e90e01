/*
 * Evaluates one script expression, or runs one function of a script program, and prints the
 * resulting values. For a run, the command line texts become script values through ArgumentValue,
 * the function works on them, and ValueText then shows what they hold. Messages the script writes
 * meanwhile arrive through the global ScriptMessageHandler, which is replaced just for the call.
 * RunScript wraps all this and turns script errors into a failed command.
 */
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_utils.h"
#include "engine/base/text_utils.h"
#include "engine/files/uri.h"
#include "engine/script/script_arrays.h"
#include "engine/script/script_images.h"
#include "engine/script/script_parser.h"
#include "engine/script/script_vectors.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int Usage()
{
  return Fail("usage: zelmar script eval EXPRESSION | run FILE [FUNCTION [ARGUMENT...]]");
}

/* The value as the "string" function writes it. */
std::string ValueText(TZelScriptValue *V)
{
  if (auto I = dynamic_cast<TZelScriptInteger *>(V))
    return std::to_string(I->Value());
  if (auto F = dynamic_cast<TZelScriptFloat *>(V))
    return FloatToStrWithDot(F->Value());
  if (auto B = dynamic_cast<TZelScriptBoolean *>(V))
    return B->Value() ? "true" : "false";
  if (auto S = dynamic_cast<TZelScriptString *>(V))
    return S->Value();
  std::string Text;
  // Each helper fills Text and returns true for a kind it knows; a value none of them takes is
  // shown by its class name.
  if (ScriptVectorValueText(V, Text) || ScriptArrayValueText(V, Text) || ScriptImageValueText(V, Text))
    return Text;
  return V->ClassName();
}

/* An argument as the script value its text reads as: integer, float, boolean, else string. */
TZelScriptValue *ArgumentValue(const std::string &Text)
{
  Int64 I;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), I);
  // The whole text has to be consumed: 12 is an integer, 12.5 stops at the dot and goes on to the
  // float test, and a number too large for Int64 does so too.
  if (Error == std::errc() && End == Text.data() + Text.size() && !Text.empty())
    return new TZelScriptInteger(true, I);
  Extended F;
  if (TryStrToFloatWithDot(Text, F))
    return new TZelScriptFloat(true, F);
  if (Text == "true" || Text == "false")
    return new TZelScriptBoolean(true, Text == "true");
  return new TZelScriptString(true, Text);
}

void PrintLine(const std::string &Text)
{
  std::printf("%s\n", Text.c_str());
}

int RunScriptCommand(const TArgs &Args)
{
  if (Args.size() == 2 && Args[0] == "eval") {
    TZelScriptExpressionOwner E = ParseExpression(Args[1]);
    std::printf("%s\n", ValueText(E->Execute()).c_str());
    return 0;
  }
  if (Args.size() >= 2 && Args[0] == "run") {
    std::unique_ptr<TZelScriptProgram> Program = ParseProgram(ReadUrlToString(AbsoluteUri(Args[1])));
    const std::string Function = Args.size() >= 3 ? Args[2] : "main";
    TZelScriptValueList Values;
    for (std::size_t i = 3; i < Args.size(); i++)
      Values.Add(ArgumentValue(Args[i]));
    // The handler is global, so it is put back on both ways out; the rethrow lets RunScript still
    // see the error.
    const TZelScriptMessage Previous = ScriptMessageHandler;
    ScriptMessageHandler = &PrintLine;
    try {
      Program->ExecuteFunction(Function, Values.Items(), false);
    } catch (...) {
      ScriptMessageHandler = Previous;
      throw;
    }
    ScriptMessageHandler = Previous;
    // Parameters are passed by reference: show what the function left in them.
    for (std::size_t i = 0; i < Values.Count(); i++)
      std::printf("%s\n", ValueText(Values[i]).c_str());
    return 0;
  }
  return Usage();
}

} // namespace

int RunScript(const TArgs &Args)
{
  // Exceptions of other types pass on to the caller.
  try {
    return RunScriptCommand(Args);
  } catch (const EZelScriptError &E) {
    // Script errors are the script's fault: their message alone says what went wrong.
    return Fail(E.Message());
  }
}

} // namespace zelmar::tool
