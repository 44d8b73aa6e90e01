#include <cstdio>
#include <string>

#include "engine/files/config.h"
#include "engine/files/uri.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int Usage()
{
  return Fail("usage: zelmar config get FILE PATH | set FILE PATH VALUE   (PATH like display/width)");
}

int Get(TZelmarConfig &Config, const std::string &File, const std::string &Path)
{
  // Two different defaults tell an absent value from a stored one.
  const std::string value = Config.GetValue(Path, "");
  if (value.empty() && Config.GetValue(Path, "-") == "-")
    return Fail("no value \"" + Path + "\" in \"" + File + "\"");
  std::printf("%s\n", value.c_str());
  return 0;
}

} // namespace

int RunConfig(const TArgs &Args)
{
  if (Args.size() < 3)
    return Usage();
  const std::string &action = Args[0];
  if (!((action == "get" && Args.size() == 3) || (action == "set" && Args.size() == 4)))
    return Usage();
  int result;
  {
    // Errors (unreadable file, not a configuration) raise here, so that the
    // tool never replaces a file it could not read.
    TZelmarConfig config(nullptr);
    config.SetUrl(AbsoluteUri(Args[1]));
    if (action == "get") {
      result = Get(config, Args[1], Args[2]);
    } else {
      config.SetValue(Args[2], Args[3]);
      config.Flush();
      result = 0;
    }
  }
  return result;
}

} // namespace zelmar::tool
