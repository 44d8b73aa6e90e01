#pragma once
// The X11 colour names (the rgb.txt table of the X Window System), as XPM files use them.

#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar {

/* The colour of an X11 colour name ("SteelBlue1", "steel blue", "gray85"): ASCII case and
   spaces are ignored. False for an unknown name. */
bool FindX11Color(std::string_view Name, Byte &R, Byte &G, Byte &B);

} // namespace zelmar
