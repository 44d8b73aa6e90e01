#pragma once
// PLY (Polygon File Format) models, text and binary in both byte orders, read into one
// X3D Shape: an IndexedFaceSet when the file has faces, else a PointSet of its
// vertices, with per-vertex normals and colours (also the colour and opacity of
// Gaussian-splat point files) when the vertex element declares them.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("scan.ply"));
//
// Record counts are bounded by the bytes that remain; a face naming a vertex that does
// not exist is dropped with one warning per file. Main thread only.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* Reads a PLY model. Raises EReadError for a bad header, a body that ends early, a
   record count that cannot fit in the remaining bytes or a float that is no integer
   where one is needed; EConvertError for a bad number in a text body. */
TX3DRootNode *LoadPly(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers "model/ply" (and "application/x-ply") with the model format registry. */
void RegisterPlyFormat();

} // namespace zelmar
