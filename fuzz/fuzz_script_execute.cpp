// ZelmarScript execution under a small budget: the input is parsed as an
// expression with variables and executed twice (the second run reuses the
// results of the first), then as a program whose functions all run.

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/script/script_arrays.h"
#include "engine/script/script_images.h"
#include "engine/script/script_parser.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

// Runs Call and absorbs an engine Exception, so a script error ends just that step; an exception
// of another type still passes through.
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
  Limits().ScriptMaxLoopIterations = 20000;
  Limits().ScriptMaxExecuteSeconds = 1;
  Limits().ScriptMaxStringLength = 1 << 16;
  Limits().ScriptMaxArrayBytes = 1 << 16;
  Limits().MaxImagePixels = 1 << 16;
  Limits().MaxDownloadSize = 1 << 20;
  const std::string Text(reinterpret_cast<const char *>(Data), Size);

  TZelScriptInteger I(true, 3), N(true, 0);
  TZelScriptFloat F(true, 0.5L);
  TZelScriptBoolean B(true, true);
  TZelScriptString S(true, "ab");
  I.SetName("i");
  N.SetName("n");
  F.SetName("f");
  B.SetName("b");
  S.SetName("s");
  TZelScriptVec3f V(true);
  TZelScriptMatrix4f M(true);
  TZelScriptInt32Array A(true);
  TZelScriptSingleArray FA(true);
  V.SetName("v");
  M.SetName("m");
  A.SetName("a");
  FA.SetName("fa");
  TZelScriptImage Img(true);
  Img.SetName("img");
  // Both parses below share these objects, so the program starts from whatever values the
  // expression left in them.
  TZelScriptValue *Vars[] = {&I, &N, &F, &B, &S, &V, &M, &A, &FA, &Img};

  Try([&] {
    TZelScriptExpressionOwner E = ParseExpression(Text, Vars);
    // Each run has its own Try, so a first run that throws is still followed by the second. The
    // conversions below have none: if AsFloat throws, AsString is skipped.
    Try([&] { E->Execute(); });
    Try([&] { E->Execute(); });
    E->AsFloat();
    E->AsString();
  });
  Try([&] {
    std::unique_ptr<TZelScriptProgram> P = ParseProgram(Text, Vars);
    for (const auto &Function : P->Functions) {
      std::vector<std::unique_ptr<TZelScriptValue>> Owned;
      std::vector<TZelScriptValue *> Parameters;
      // Argument k is the integer k, so a function with three parameters gets 0, 1 and 2. Owned
      // keeps the values alive while Parameters passes plain pointers.
      for (std::size_t k = 0; k < Function->Parameters.Count(); k++) {
        Owned.push_back(std::make_unique<TZelScriptInteger>(true, Integer(k)));
        Parameters.push_back(Owned.back().get());
      }
      Try([&] { P->ExecuteFunction(Function->Name, Parameters, false); });
      // Checked whether the call returned or threw: a parameter still bound here would dangle once
      // Owned is destroyed at the end of this iteration.
      for (TZelScriptValue *Param : Function->Parameters.Items())
        ZELMAR_FUZZ_CHECK(static_cast<TZelScriptParameterValue *>(Param)->Value() == nullptr);
    }
  });
  return 0;
}
