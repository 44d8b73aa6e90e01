// zelmar ui render DESIGN.json OUT.png [WxH]: renders a design of controls offscreen.

#include <cstdio>

#include "tools/zelmar/commands.h"

namespace zelmar::tool {

int RunUi(const TArgs &Args)
{
  (void)Args;
  std::fprintf(stderr, "usage: zelmar ui render DESIGN.json OUT.png [WxH]\n");
  return 2;
}

} // namespace zelmar::tool
