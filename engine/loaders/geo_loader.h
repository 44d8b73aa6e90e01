#pragma once
// Videoscape GEO text models (a vertex list and polygons of vertex indices) read into
// one X3D Shape with an IndexedFaceSet of triangles (polygons are cut into fans).
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("old.geo"));
//
// Nothing is reserved from the header's counts; a triangle naming a vertex that does
// not exist is dropped with one warning per file. Main thread only.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* Reads a GEO model. Raises EConvertError for a bad number and EReadError for a first
   line that is neither a "3DG1"/"GOUR" header nor three numbers. */
TX3DRootNode *LoadGeo(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-geo" with the model format registry. */
void RegisterGeoFormat();

} // namespace zelmar
