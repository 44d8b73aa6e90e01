#pragma once
// glTF 2.0 import into an X3D node graph: one Transform per glTF node, a Group per
// mesh with a Shape per primitive, PhysicalMaterial (or UnlitMaterial, or a Phong
// Material when the options ask) appearances with textures, Viewpoints for cameras,
// and TimeSensor-driven interpolators for animations. Registered in the model format
// registry for "model/gltf-binary" (.glb) and "model/gltf+json" (.gltf).
//
// Node trees that are not strict trees are handled safely: a node reached a second
// time is shared (never expanded again), a node reached while it is being read (a
// cycle) is refused with a warning.

#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_load.h"

namespace zelmar {

class TX3DRootNode;

/* Reads a glTF (JSON, embedded or binary) from Stream; BaseUrl is its own URL. Raises
   EInvalidGltf for an unreadable document. The caller owns the result. */
TX3DRootNode *LoadGltf(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers the two glTF formats in the model format registry. */
void RegisterGltfModelFormats();

} // namespace zelmar
