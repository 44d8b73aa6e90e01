// ZelmarScript lexer and parser: expressions, non-assignment expressions,
// programs and constant expressions from any text. Nothing is executed but
// the constant expressions (which have no variables and so no loops to run).

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/script/script_parser.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

template <class F> void Try(F Call)
{
  try {
    Call();
  } catch (const Exception &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  Limits().ScriptMaxLoopIterations = 10000;
  Limits().ScriptMaxExecuteSeconds = 1;
  const std::string Text(reinterpret_cast<const char *>(Data), Size);

  TZelScriptInteger X(true, 3);
  TZelScriptFloat Y(true, 0.5L);
  TZelScriptString S(true, "s");
  X.SetName("x");
  Y.SetName("y");
  S.SetName("s");
  TZelScriptValue *Vars[] = {&X, &Y, &S};

  Try([&] {
    TZelScriptLexer Lexer(Text);
    while (Lexer.Token() != tokEnd) {
      Lexer.TokenDescription();
      ZELMAR_FUZZ_CHECK(Lexer.Position() >= 1 && Lexer.Position() <= static_cast<Integer>(Text.size()) + 1);
      Lexer.NextToken();
    }
  });
  Try([&] { ParseExpression(Text, Vars); });
  Try([&] { ParseNonAssignmentExpression(Text, Vars); });
  Try([&] { ParseProgram(Text, Vars); });
  Try([&] { ParseConstantFloatExpression(Text); });
  Try([&] { ParseConstantIntExpression(Text); });
  // The parser never frees the caller's variables.
  ZELMAR_FUZZ_CHECK(!X.OwnedByParent() && !Y.OwnedByParent() && !S.OwnedByParent());
  return 0;
}
