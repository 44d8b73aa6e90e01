#include <cstdio>
#include <string>

#include "engine/files/uri.h"
#include "engine/files/zip.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

/* zelmar zip ls FILE: the member files of an archive, one per line, in archive order. */
int RunZip(const TArgs &Args)
{
  if (Args.size() != 2 || Args[0] != "ls")
    return Fail("usage: zelmar zip ls FILE");
  {
    TZelmarZip zip;
    zip.Open(AbsoluteUri(Args[1]));
    for (const std::string &name : zip.Files())
      std::printf("%s\n", name.c_str());
  }
  return 0;
}

} // namespace zelmar::tool
