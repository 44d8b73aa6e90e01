/*
 * Checks the arguments of the design command, makes the file an absolute URI and turns on the log
 * before loading anything. Showing is left to ShowDesign, while roundtrip and po load the
 * components under a local Owner and print the text made from them.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/design_translation.h"
#include "engine/files/uri.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int Usage()
{
  return Fail("usage: zelmar design [show] FILE | roundtrip FILE | po FILE-OR-MASK");
}

void Print(const std::string &S)
{
  std::fwrite(S.data(), 1, S.size(), stdout);
}

} // namespace

int RunDesign(const TArgs &Args)
{
  // A lone argument is the file, unless it is an action word: a design named po needs "show po".
  if (Args.size() == 1) {
    if (Args[0] == "show" || Args[0] == "roundtrip" || Args[0] == "po")
      return Usage();
    ShowLogOnErrorOutput();
    return ShowDesign(AbsoluteUri(Args[0]));
  }
  if (Args.size() != 2)
    return Usage();
  const std::string &Action = Args[0];
  const std::string Url = AbsoluteUri(Args[1]);
  ShowLogOnErrorOutput();
  TComponent Owner(nullptr);
  if (Action == "show")
    return ShowDesign(Url);
  if (Action == "roundtrip") {
    Print(ComponentToJsonText(ComponentLoad(Url, &Owner)));
    return 0;
  }
  if (Action == "po") {
    // A mask is passed on as typed, not made absolute.
    if (Args[1].find_first_of("*?") != std::string::npos)
      Print(GenerateGetTextPo(Args[1]));
    else
      Print(GenerateGetTextPo(ComponentLoad(Url, &Owner), UriDeleteExt(ExtractUriName(Url))));
    return 0;
  }
  return Usage();
}

} // namespace zelmar::tool
