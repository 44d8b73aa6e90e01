#include <cstdio>
#include <string>

#include "engine/files/data_locations.h"
#include "engine/files/files_initialization.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int Usage()
{
  return Fail("usage: zelmar url combine BASE REL | resolve URL... | mime URL... | tofile URL...");
}

void PrintLine(const std::string &S)
{
  std::printf("%s\n", S.c_str());
}

/* The real URL of an engine-scheme URL (zelmar-data:, zelmar-config:). */
std::string Resolve(const std::string &Url)
{
  return ResolveZelmarConfigUrl(ResolveZelmarDataUrl(Url), true);
}

} // namespace

int RunUrl(const TArgs &Args)
{
  if (Args.empty())
    return Usage();
  const std::string &action = Args[0];
  InitializeZelmarFiles();
  int result = 0;
  if (action == "combine" && Args.size() == 3)
    PrintLine(CombineUri(Args[1], Args[2]));
  else if (action == "resolve" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(Resolve(Args[i]));
  else if (action == "mime" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(UriMimeType(Args[i]));
  else if (action == "tofile" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(UriToFilenameSafe(Args[i]));
  else
    result = Usage();
  FinalizeZelmarFiles();
  return result;
}

} // namespace zelmar::tool
