#pragma once
// Collada documents (.dae, versions 1.4 and 1.5, and the older form) read into an X3D
// node graph: effects and materials become Appearances with Material nodes (diffuse
// textures from the image library), mesh primitives IndexedFaceSets and
// IndexedLineSets, visual scene nodes nested Transform and MatrixTransform nodes,
// cameras Viewpoints, lights light nodes; skin controllers show their geometry in its
// bind shape.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("duck.dae"));
//
// The XML is read without DTD or entity expansion. Array counts never allocate up
// front; a face naming a vertex, normal or texture coordinate that does not exist is
// dropped with one warning per file; a library node instancing itself is refused.
// Image names and the document's "base" are followed as model_references.h allows. Warnings use the category
// "Collada". Main thread only.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* Reads a Collada document. Raises EXMLReadError for malformed XML, ECheckFailed when
   the root element is not <COLLADA>, EConvertError for a bad number where one is
   required. The caller owns the result. */
TX3DRootNode *LoadCollada(TStream &Stream, const std::string &BaseUrl,
                          const TZelmarSceneLoadOptions *Options);

/* Registers "model/vnd.collada+xml" (".dae") with the model format registry. */
void RegisterColladaFormat();

} // namespace zelmar
