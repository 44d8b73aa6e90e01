#pragma once
// 3D Studio binary models (.3ds) read into an X3D node graph: triangle meshes become
// Shapes with IndexedFaceSets (one per run of faces sharing a material), cameras
// Viewpoints, lights PointLights, materials Appearances with Material nodes.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("tower.3ds"));
//
// The whole file is read into memory. Every chunk must be at least its 6-byte header
// long and end within its parent. A face naming a vertex that does not exist is dropped
// with one warning per file. Texture files are followed as model_references.h
// allows. Main thread only.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

ZELMAR_DECLARE_EXCEPTION(EInvalid3dsFile, EDataError)
/* A face group names a material that no material chunk defines. */
ZELMAR_DECLARE_EXCEPTION(EMaterialNotInitialized, EInvalid3dsFile)

/* Reads a 3DS model. Raises EInvalid3dsFile for a malformed file, EReadError for one
   that ends early. The caller owns the result. */
TX3DRootNode *Load3ds(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers "image/x-3ds" with the model format registry. */
void Register3dsFormat();

} // namespace zelmar
