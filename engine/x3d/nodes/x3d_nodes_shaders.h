#pragma once
// The nodes of the X3D Programmable shaders component. Their fields, accessors and
// registration are generated from tables/shaders.txt; their hand-written members stand in
// x3d_nodes_shaders_members.inc.

#include "engine/x3d/nodes/x3d_nodes_shaders_generated.h"

namespace zelmar {

/* The source text of a shader from Urls, the url list of Node: the first item that is
   itself source (it holds a line break and has no URL scheme) or that can be read
   (resolved against Node's base URL) gives it. A MIME type other than "text/plain"
   warns but is used; an unreadable item warns and the next is tried; empty when none. */
std::string LoadShaderSource(const TX3DNode &Node, const TStringList &Urls);

} // namespace zelmar
