#pragma once
// The glTF 2.0 document: reading a .gltf (JSON, embedded or with external files) or
// .glb into the document kit's object model, and the engine's own range-checked
// decoding of accessors into plain arrays. The kit's own image decoding is off: an
// image keeps its encoded bytes (or its URI), and the engine's image layer decodes it.
//
// External resources are read as model_references.h allows their URI (resolved
// against the model's URL; a model read over http(s) stays on its host).
// Main thread only.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace tinygltf {
class Model;
}

namespace zelmar {

/* A glTF file the document kit cannot read (malformed JSON or GLB, missing buffer). */
ZELMAR_DECLARE_EXCEPTION(EInvalidGltf, Exception)

/* The parsed document; owns the kit's model. */
class TGltfDocument {
public:
  /* Reads Data (JSON or GLB, detected by the GLB magic). BaseUrl is the model's own
     URL: relative URIs resolve against it. Raises EInvalidGltf. */
  TGltfDocument(std::span<const Byte> Data, const std::string &BaseUrl);
  ~TGltfDocument();
  TGltfDocument(const TGltfDocument &) = delete;
  TGltfDocument &operator=(const TGltfDocument &) = delete;

  tinygltf::Model &Model() { return *FModel; }
  const tinygltf::Model &Model() const { return *FModel; }

private:
  std::unique_ptr<tinygltf::Model> FModel;
};

/* The document written as glTF JSON (indented when Pretty; buffers as data: URIs) or
   as GLB (Binary; buffer 0 becomes the binary chunk). Raises EInvalidGltf. */
std::string GltfWriteDocument(const tinygltf::Model &Model, bool Pretty, bool Binary);

/* The decoded values of one accessor, Components floats per element (integer
   components converted, normalized ones scaled to 0..1 or -1..1). False with a
   warning (category "glTF") when the accessor is missing, does not have Components
   components, or its count, stride or offset reach outside its buffer view or buffer. */
bool GltfReadAccessorFloats(const tinygltf::Model &Model, int Index, int Components,
                            std::vector<float> &Values, bool Vertex = false);
/* GltfReadAccessorFloats into the memory that Destination (called once, with the count
   of floats) gives: room for that many floats. A tightly packed float accessor is
   copied whole. */
bool GltfReadAccessorFloatsTo(const tinygltf::Model &Model, int Index, int Components,
                              const std::function<void *(size_t ValuesCount)> &Destination);
/* The same as unsigned integers (indices, joints): only integer component types. */
bool GltfReadAccessorUInts(const tinygltf::Model &Model, int Index, int Components,
                           std::vector<std::uint32_t> &Values);

} // namespace zelmar
