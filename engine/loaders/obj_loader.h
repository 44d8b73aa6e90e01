#pragma once
// Wavefront OBJ models with their MTL material libraries, read into an X3D node
// graph: one Shape with an IndexedFaceSet per run of faces sharing a material and the
// same kinds of indices; every face set shares one Coordinate, TextureCoordinate and
// Normal node. Polylines ("l") become IndexedLineSets on the same coordinates, points
// ("p") PointSets; both are unlit, in their material's diffuse colour. UTF-16 files
// (with a byte order mark) are read as well as UTF-8 ones.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("house.obj"));
//
// Outside files (mtllib, texture maps) are followed only as model_references.h allows.
// A face naming a position, texture coordinate or normal that does not exist is
// dropped with one warning per file. Main thread only.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

ZELMAR_DECLARE_EXCEPTION(EInvalidOBJFile, EDataError)

/* OBJ materials become Material nodes (true, the default) or PhysicalMaterial nodes. */
extern bool WavefrontPhongMaterials;

/* Reads an OBJ model; MTL files and textures are resolved against BaseUrl. Raises
   EInvalidOBJFile or EConvertError for an unreadable file. The caller owns the result. */
TX3DRootNode *LoadWavefrontOBJ(TStream &Stream, const std::string &BaseUrl,
                               const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-wavefront-obj" with the model format registry. */
void RegisterWavefrontOBJFormat();

} // namespace zelmar
