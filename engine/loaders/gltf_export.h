#pragma once
// glTF 2.0 export of an X3D node graph, as JSON (".gltf", the binary data embedded as
// a base64 data URI) or binary GLB (".glb"): the transform hierarchy, triangle meshes
// (IndexedFaceSet, IndexedTriangleSet, TriangleSet, and other geometry through its
// proxy) with positions, normals and one set of texture coordinates, and one material
// per appearance. Animations, textures, cameras, lights and skins are not written.
//
//   SaveNode(*Root, "out.glb");
//
// The written file is always valid: normals or texture coordinates that cannot stand
// beside the positions (another count, their own indexes) are unwelded or omitted with
// a warning, out-of-range indexes are dropped with a warning, non-finite values become
// zero, and rotations are unit quaternions (a zero axis is the identity). Main thread only.

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneSaveOptions;

/* Writes Node as glTF; Binary chooses GLB. Options may be null. Raises EInvalidGltf or
   EStreamError when the document or the stream cannot be written; the stream is written only in the last
   step. */
void SaveGltf(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options, bool Binary);

} // namespace zelmar
