#include <cstdio>

#include "engine/base/exceptions.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

int RunInfo(const TArgs &)
{
  std::printf("%s\n", VersionInformationText("zelmar", ZelmarEngineVersion).c_str());
  return 0;
}

} // namespace zelmar::tool
