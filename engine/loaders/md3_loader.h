#pragma once
// MD3 vertex-animated models (.md3) read into an X3D node graph: each frame is one
// child of a Switch, each animation a TimeSensor driving the Switch through an
// IntegerSequencer; tags (attachment points) become Transforms moved by interpolators.
// A "<model>_<skin>.skin" file beside the model assigns textures (the skin is "default"
// unless the URL anchor says "#skin:name"), and "animation.cfg" in the model's folder
// names frame ranges.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("models/head.md3#skin:red"));
//
// Header counts are signed 32-bit: negative ones are refused and every array is checked
// against the bytes that remain before it is allocated. A triangle naming a vertex that
// does not exist is dropped with one warning per file; animation.cfg entries with a
// negative first frame, no frames or a rate of 0 or less are dropped. Main thread only.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

ZELMAR_DECLARE_EXCEPTION(EInvalidMD3, EDataError)

/* Reads an MD3 model; the skin file and animation.cfg are looked up beside BaseUrl.
   Raises EInvalidMD3 for a malformed file, EReadError for one that ends early. The
   caller owns the result. */
TX3DRootNode *LoadMd3(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-md3" with the model format registry. */
void RegisterMd3Format();

} // namespace zelmar
