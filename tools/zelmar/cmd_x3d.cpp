#include <cstdio>
#include <memory>

#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/files/download.h"
#include "engine/x3d/x3d_lexer.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Prints the version and every token of the classic-encoding file at Url, each with
   the line and column just after it (the position the lexer's errors report). */
int PrintTokens(const std::string &Url)
{
  const auto Open = [&](bool Gzip) {
    TStreamOptions Options;
    if (Gzip)
      Options.Include(TStreamOption::soGzip);
    return std::make_unique<TBufferedReadStream>(Download(Url, Options));
  };
  std::unique_ptr<TX3DLexer> Lexer;
  try {
    try {
      Lexer = std::make_unique<TX3DLexer>(Open(false));
    } catch (const EGzipCompressed &) {
      Lexer = std::make_unique<TX3DLexer>(Open(true));
    }
  } catch (EX3DClassicReadError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
  Lexer->SetUrl(Url);
  std::printf("version %d.%d\n", Lexer->Version().Major, Lexer->Version().Minor);
  for (; Lexer->Token() != vtEnd; Lexer->NextToken())
    std::printf("%lld:%lld %s\n", static_cast<long long>(Lexer->Stream().Line()),
                static_cast<long long>(Lexer->Stream().Column()), Lexer->DescribeToken().c_str());
  return 0;
}

} // namespace

int RunX3D(const TArgs &Args)
{
  if (!Args.empty() && Args[0] == "nodes")
    return RunX3DNodes(TArgs(Args.begin() + 1, Args.end()));
  if (Args.size() != 2 || Args[0] != "tokens")
    return Fail("usage: zelmar x3d tokens FILE   (a classic-encoding X3D, VRML or Inventor file or URL)");
  try {
    return PrintTokens(Args[1]);
  } catch (const EX3DClassicReadError &E) {
    std::fflush(stdout);
    return Fail(E.Message());
  }
}

} // namespace zelmar::tool
